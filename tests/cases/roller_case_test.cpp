// The roller in whole runs of the basin example: every log holds the roller
// block, and a flow-only run that asks for the roller is told it needs the
// inline wave model and runs without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// The basin case, one hour long, with the cards put before END_PARAMETERS.
std::string basin_with(const std::string& name, const std::vector<std::string>& cards) {
  const std::string dir = fresh_dir(name);
  const std::string src = std::string(ZEB_SOURCE_DIR) + "/examples/basin/";
  fs::copy(src + "basin.cart", dir + "/basin.cart");
  std::string text = read_file(src + "basin.zbcards");
  std::string extra;
  for (const auto& c : cards) extra += c + "\n";
  text.replace(text.find("END_PARAMETERS"), 0, extra);
  text.replace(text.find("DURATION_RUN          24.0"), 26, "DURATION_RUN          1.0 ");
  write_file(dir + "/basin.zbcards", text);
  return dir;
}

}  // namespace

TEST(RollerCase, FlowOnlyRunSwitchesTheRollerOff) {
  struct Case {
    std::string name;
    std::vector<std::string> cards;
    bool warned;
  };
  const Case cases[] = {
      {"plain", {}, false},
      {"asked", {"CALC_ROLLER ON", "ROLLER_SCHEME LAX", "ROLLER_COURANT 5"}, true},
  };
  for (const auto& c : cases) {
    const std::string dir = basin_with("roller_" + c.name, c.cards);
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    const int at = find_line(log, " Roller Model:");
    ASSERT_GE(at, 0) << c.name;
    EXPECT_EQ(log[at], " Roller Model:                         OFF") << c.name;
    EXPECT_TRUE(log[at + 1].empty() || log[at + 1].find("  Mass Flux:") == std::string::npos) << c.name;
    const int warn = find_line(log, "WARNING: The surface roller needs the inline wave model (run mode 3)");
    EXPECT_EQ(warn >= 0, c.warned) << c.name;
    if (c.warned) {
      EXPECT_LT(warn, at) << "the warning comes after the card pass, before the summaries";
      EXPECT_GE(find_line(log, "  Run mode: 2; CALC_ROLLER ON is ignored."), 0);
      EXPECT_LT(find_line(log, "Unknown cards found:"), 0) << "the roller cards are known";
    }
  }
}
