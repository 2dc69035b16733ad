// examples/wave_surf: a waves-only run on a 1:100 plane beach from 12 m to
// dry land under an onshore wind of 10 m/s.  The wind raises the heights
// above those of the same run without wind all the way in; depth-limited
// breaking takes the height down from its maximum short of the shore and
// holds it below the cap 0.8 d; the march ends at the shore.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cases/wave_field_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The column heights of a run of the example, the record's wind speed
// replaced by `wind`.
std::vector<double> surf_heights(const std::string& wind) {
  const std::string dir = zeb::test::fresh_dir("surf" + wind);
  zeb::test::copy_example_inputs("wave_surf", dir);
  std::string eng = zeb::test::read_file(dir + "/surf.eng");
  const std::string head = "2010010100 10.0 ";
  const auto at = eng.find(head);
  EXPECT_NE(at, std::string::npos) << "the record's header";
  if (at != std::string::npos) eng.replace(at, head.size(), "2010010100 " + wind + " ");
  zeb::test::write_file(dir + "/surf.eng", eng);
  const auto r = zeb::test::run_zeb2d(dir, {"surf.sim"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<double> h;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Average wave height = ", 0) == 0) h.push_back(std::stod(line.substr(22)));
  zeb::test::expect_wave_file_rows(dir + "/surf_wave.out", 70, 9, h, 0.005);
  return h;
}

}  // namespace

TEST(ExampleCases, WaveSurfGrowsUnderWindAndBreaks) {
  const std::vector<double> h = surf_heights("10.0"), calm = surf_heights("0.0");
  ASSERT_EQ(h.size(), 61u) << "columns 1 to 61, the first with a dry middle row";
  ASSERT_EQ(calm.size(), 61u);
  EXPECT_EQ(h[60], 0.0) << "the shore";
  auto depth = [](int i) { return 12.0 - 0.2 * (i - 1); };
  for (int i = 1; i <= 55; ++i) EXPECT_GT(h[i - 1], calm[i - 1]) << "column " << i << ", depth " << depth(i);
  const int top = static_cast<int>(std::max_element(h.begin(), h.end()) - h.begin()) + 1;
  EXPECT_GT(h[top - 1], 1.3 * h[0]) << "shoaling";
  EXPECT_GE(depth(top), 0.8) << "the height peaks short of the shore, at column " << top;
  for (int i = top; i <= 60; ++i) {
    EXPECT_LE(h[i], h[i - 1]) << "column " << i + 1 << ": the height falls through the surf zone";
    EXPECT_LE(h[i - 1], 0.8 * depth(i) + 1e-4) << "column " << i << " depth " << depth(i);
  }
}
