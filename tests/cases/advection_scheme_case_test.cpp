// The advection scheme chosen on the cards, as the bundled basin example
// runs with it: the scheme in force appears in the hydrodynamic summary; a
// word that names no scheme is reported and leaves the scheme as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

TEST(AdvectionSchemeCase, SummaryShowsTheSchemeInForce) {
  struct Case {
    const char* extra_cards;  // put before END_PARAMETERS
    const char* scheme;       // in force
    bool warned;
  };
  const Case cases[] = {
      {"", "EXPONENTIAL", false},
      {"ADVECTION_SCHEME CUBISTA\n", "CUBISTA", false},
      {"ADVECTION_SCHEME HLPA\nADVECTION_SCHEME QUICKEST\n", "HLPA", true},
      {"ADVECTION_SCHEME GAMMA\nUSE_ADVECTION_TERMS OFF\n", "NONE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra_cards);
    std::string dir = fresh_dir("advscheme");
    zeb::test::copy_example_inputs("basin", dir);
    std::string cards = read_file(dir + "/basin.zbcards");
    const auto end = cards.find("END_PARAMETERS");
    ASSERT_NE(end, std::string::npos);
    cards.insert(end, c.extra_cards);
    write_file(dir + "/basin.zbcards", cards);

    auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int line = find_line(log, "    Advection Scheme:");
    ASSERT_NE(line, -1);
    EXPECT_EQ(log[static_cast<std::size_t>(line)].substr(39), c.scheme);
    const int warning = find_line(log, " WARNING: Invalid advection scheme: QUICKEST");
    EXPECT_EQ(warning != -1, c.warned);
    EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
  }
}
