// The telescoping harbour run by the explicit solver: the harbour, about a
// minute of wave travel across, follows the 0.1 sin(wt) tide of its mouth in
// amplitude and phase on its 100 m cells and on the 50 m cells by the jetty,
// and writes its levels every hour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <vector>

#include "support/harmonic_fit.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

TEST(HarbourTelExplicitExample, FollowsTheTideAcrossTheRefinement) {
  const std::string dir = fresh_dir("harbour_tel_explicit");
  zeb::test::copy_example_inputs("harbour_tel_explicit", dir);
  auto r = run_zeb2d(dir, {"harbour_tel_explicit.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  const double w = 28.984104 * std::numbers::pi / 180.0;  // [rad/h]
  std::vector<zeb::test::HarmonicFit> fits(4, zeb::test::HarmonicFit(w));
  int rows = 0;
  double worst = 0.0, worst_t = 0.0;  // largest departure from the tide [m] and its time [h]
  for (const auto& l : read_lines(dir + "/harbour_tel_explicit_eta.txt")) {
    if (l.empty() || l[0] == '%') continue;
    std::istringstream in(l);
    double t;
    std::vector<double> v(4);
    in >> t >> v[0] >> v[1] >> v[2] >> v[3];
    ASSERT_TRUE(in) << l;
    for (int c = 0; c < 4; ++c) {
      fits[static_cast<std::size_t>(c)].add(t, v[static_cast<std::size_t>(c)]);
      // Every row lies within 1.5 mm of the mouth's tide, 0.1 sin(wt).
      const double off = std::fabs(v[static_cast<std::size_t>(c)] - 0.1 * std::sin(w * t));
      if (off > worst) {
        worst = off;
        worst_t = t;
      }
    }
    ++rows;
  }
  EXPECT_EQ(rows, 145);
  EXPECT_LT(worst, 0.0015) << "largest departure from the mouth's tide " << worst << " m at " << worst_t
                           << " h, expected below 0.0015 m";
  const char* name[4] = {"west (100 m)", "jetty_sw (50 m)", "jetty_se (50 m)", "jetty_n (50 m)"};
  for (int c = 0; c < 4; ++c) {
    const auto& f = fits[static_cast<std::size_t>(c)];
    EXPECT_NEAR(f.amplitude(), 0.1, 0.002) << name[c] << ": amplitude " << f.amplitude() << " m, expected 0.1";
    EXPECT_NEAR(f.phase_deg(), 90.0, 2.0) << name[c] << ": phase " << f.phase_deg() << " deg, expected 90";
  }
  const auto wse = zeb::test::read_kova_series(dir + "/harbour_tel_explicit_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(wse.times.size(), 13u);
  for (std::size_t k = 0; k < wse.times.size(); ++k) EXPECT_NEAR(wse.times[k], static_cast<double>(k), 1e-4);
}
