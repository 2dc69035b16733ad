// The basin example run by zeb2d with its bottom roughness from a constant, a
// text dataset and a KOVA dataset: each is read and shown in the friction
// block of the log; inputs that cannot be used stop the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/kova_fixtures.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

constexpr int kFullCells = 60;  // 10 x 6

// The basin case with the friction cards put before END_PARAMETERS.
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

std::string manning_text() {
  std::string s = std::to_string(kFullCells) + " 1\n";
  for (int i = 0; i < kFullCells; ++i) s += "0.025\n";
  return s;
}

// The friction block of the log, from its heading to the next blank line.
std::vector<std::string> friction_block(const std::string& dir) {
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  std::vector<std::string> out;
  int at = find_line(log, "   Bottom and Wall Friction");
  if (at < 0) return out;
  for (int k = at; k < static_cast<int>(log.size()) && !log[k].empty(); ++k) out.push_back(log[k]);
  return out;
}

}  // namespace

TEST(FrictionCase, RoughnessInputsReadAndShown) {
  struct Case {
    std::string name;
    std::vector<std::string> cards;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"constant", {"MANNINGS_N_CONSTANT 0.025"}, {"     Constant Mannings N:                          0.025"}},
      {"text", {"MANNINGS_N_DATASET \"bay_n.TXT\""},
       {"     Mannings N File:                              bay_n.TXT",
        "     Mannings N Path:                              ASCII_Input"}},
      {"kova", {"MANNINGS_N_DATASET \"bay_n.h5\" \"Datasets/Mannings N\""},
       {"     Mannings N File:                              bay_n.h5",
        "     Mannings N Path:                              Datasets/Mannings N"}},
  };
  for (const auto& c : cases) {
    const std::string dir = basin_with("fric_" + c.name, c.cards);
    write_file(dir + "/bay_n.TXT", manning_text());
    zeb::test::write_kova_dataset(dir + "/bay_n.h5", true, "Datasets/Mannings N", 1,
                                  {{0.0, std::vector<float>(kFullCells, 0.025f)}});
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.output;
    const auto block = friction_block(dir);
    ASSERT_GE(block.size(), 3u) << c.name;
    for (std::size_t k = 0; k < c.shown.size(); ++k) EXPECT_EQ(block[k + 1], c.shown[k]) << c.name;
  }
}

TEST(FrictionCase, UnusableInputsStopTheRun) {
  struct Case {
    std::string name, card, message;
  };
  const Case cases[] = {
      {"dat", "MANNINGS_N_DATASET \"bay_n.dat\"", "Unsupported roughness dataset file: "},
      {"linear", "BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT",
       "ERROR: Linear bottom friction must be spatially constant"},
      {"method", "BED_FRICTION_COEF 7", "ERROR: Invalid bottom roughness method: 7"},
  };
  for (const auto& c : cases) {
    const std::string dir = basin_with("fric_bad_" + c.name, {c.card});
    write_file(dir + "/bay_n.dat", manning_text());
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, c.message, c.name);
  }
}
