// The other bundled examples run end to end on their grids.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

TEST(ExampleCases, TelescopingAndMeshExamplesRun) {
  struct Case {
    const char* folder;
    const char* card;
    std::vector<std::string> summary;  // lines of the grid summary
    std::vector<std::string> files;    // files the run writes
  };
  const Case cases[] = {
      {"harbour_tel",
       "harbour.zbcards",
       {"   Grid File:                          harbour.tel", "   Active cells:                       73",
        "   Telescoping:                        ON"},
       {}},
      {"lagoon_mesh",
       "lagoon.zbcards",
       {"   Grid File:                          lagoon.2dm", "   Active cells:                       28"},
       {"lagoon_cell2cell.txt", "lagoon_geo.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string dir = fresh_dir(c.folder);
    for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/" + c.folder))
      if (f.path().filename() != "ZEB_DIAG.txt") fs::copy(f.path(), dir);
    for (const auto& f : c.files) fs::remove(dir + "/" + f);
    auto r = run_zeb2d(dir, {c.card}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    auto log = read_lines(dir + "/ZEB_DIAG.txt");
    for (const auto& l : c.summary) EXPECT_NE(find_line(log, l), -1) << l;
    EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
    for (const auto& f : c.files) EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
  }
}
