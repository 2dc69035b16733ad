// examples/wave_beach: a waves-only run on a 1:50 plane beach from 30 m to
// dry land.  Every column gets its progress lines, the deep part included
// (crossed in steps of several columns), the heights grow by shoaling, lose
// energy to depth-limited breaking and are held to the depth where the waves
// break, and the march ends at the shore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cases/wave_field_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

TEST(ExampleCases, WaveBeachMarchesToTheShore) {
  for (bool inline_copy : {false, true}) {
    SCOPED_TRACE(inline_copy ? "inline" : "stand-alone");
    const std::string dir = zeb::test::fresh_dir(inline_copy ? "inline" : "standalone");
    zeb::test::copy_example_inputs("wave_beach", dir);
    std::vector<std::string> args = {"beach.sim"};
    if (inline_copy) args.push_back("inline");
    const auto r = zeb::test::run_zeb2d(dir, args, "", true);
    EXPECT_EQ(r.status, 0) << r.output;
    // imud 0 asks for a mud field, but the case has no mud file: the summary
    // of the stand-alone run says the muddy bottom is off.
    if (!inline_copy) {
      EXPECT_NE(r.output.find("Muddy Bottom Calculations:            OFF (no mud file 'mud.dat')"), std::string::npos)
          << r.output;
      EXPECT_EQ(r.output.find("ON (read from 'mud.dat')"), std::string::npos);
    }
    // The column heights, in order.
    std::vector<int> cols;
    std::vector<double> h;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("Column ", 0) == 0) cols.push_back(std::stoi(line.substr(7)));
      if (line.rfind("Average wave height = ", 0) == 0) h.push_back(std::stod(line.substr(22)));
    }
    ASSERT_EQ(cols.size(), 76u) << "columns 1 to 76, the first with a dry middle row";
    ASSERT_EQ(h.size(), 76u);
    for (int i = 1; i <= 76; ++i) EXPECT_EQ(cols[i - 1], i);
    EXPECT_EQ(h[75], 0.0) << "the shore";
    // The wave-field file: F6.2 heights in the stand-alone copy, F7.3 inline.
    zeb::test::expect_wave_file_rows(dir + "/beach_wave.out", 80, 9, h, inline_copy ? 0.0005 : 0.005);
    // Shoaling raises the height above the offshore one (by a fifth, to
    // about 1.0 m near 2 m depth) before breaking takes it down; where the
    // waves break the height stays below the depth limit (30 m - 0.4 m per
    // column): 0.8 of the depth in the stand-alone copy, sqrt(2) 0.64 of it
    // in the inline copy (k d below 0.46 here).
    EXPECT_GT(*std::max_element(h.begin(), h.end()), 1.15 * h[0]);
    const double limit = inline_copy ? std::sqrt(2.0) * 0.64 : 0.8;
    for (int i = 60; i <= 75; ++i) {
      const double depth = 30.0 - 0.4 * (i - 1);
      EXPECT_LE(h[i - 1], limit * depth + 1e-4) << "column " << i << " depth " << depth;
    }
  }
}

// The same example with option ikova 1 (KOVA output): only the inline copy
// has a KOVA writer, and the stand-alone copy writes its fields as ASCII
// only, so a stand-alone run writes no wave field file; its run summary says
// so beside "Output: KOVA", and the run still ends with status 0.
TEST(ExampleCases, WaveBeachStandAloneKovaOutputIsSaidToWriteNoField) {
  const std::string dir = zeb::test::fresh_dir("standalone_kova");
  zeb::test::copy_example_inputs("wave_beach", dir);
  std::istringstream in(zeb::test::read_lines(dir + "/beach.std").at(0));
  std::vector<std::string> opt;
  for (std::string t; in >> t;) opt.push_back(t);
  ASSERT_EQ(opt.size(), 25u);
  opt[21] = "1";  // ikova
  std::string line;
  for (const auto& t : opt) line += t + " ";
  zeb::test::write_file(dir + "/beach.std", line + "\n0\n");
  const auto r = zeb::test::run_zeb2d(dir, {"beach.sim"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Output:                               KOVA"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Note: only the inline wave model writes KOVA files (zeb2d <file>.sim inline); this run "
                          "writes no wave field file"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir + "/beach_wave.out")) << "no ASCII field file either";
}
