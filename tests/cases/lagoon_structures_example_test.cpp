// examples/lagoon_structures: a lagoon joined to a tidal sea only through an
// EBB tide gate, a weir, a flap-gated culvert and a rubble-mound jetty.  The
// gate and the culvert let water out of the lagoon and never in, so over a
// tidal cycle the lagoon drains more easily than it fills and its mean level
// sits 1.10 cm below the sea's over the last M2 period, while the sea's mean
// is the datum; the culvert's discharge is never negative.  The sea at 35 ppt
// and the lagoon at 10 ppt meet only through the structures: the lagoon grows
// saltier and no value leaves [10, 35].
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

TEST(ExampleCases, LagoonStructuresPumpTheLagoonDown) {
  const std::string dir = zeb::test::fresh_dir("lagoon_structures");
  zeb::test::copy_example_inputs("lagoon_structures", dir);
  const auto r = zeb::test::run_zeb2d(dir, {"lagoon_structures.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto log = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");

  // One culvert line per step, never from the sea into the lagoon.
  int lines = 0;
  double qmin = 1e30, qmax = -1e30;
  const std::string tag = "   Culvert    1 Flow";
  for (const auto& l : log)
    if (const auto at = l.find(tag); at != std::string::npos) {
      ++lines;
      const double q = std::stod(l.substr(at + tag.size(), 12));
      qmin = std::min(qmin, q);
      qmax = std::max(qmax, q);
    }
  EXPECT_EQ(lines, 1500) << "25 h of 60 s steps";
  EXPECT_GE(qmin, 0.0) << "flap-gated culvert discharge";
  EXPECT_GT(qmax, 0.1) << "the culvert drains the lagoon on the ebb";

  // Half-hourly levels (DEK ASCII, 288 values in cell order, 24 to a row):
  // the mean of the sea (columns 1-8) and of the lagoon (columns 10-24) at
  // each output time, then their time means over the last M2 period (the
  // 12.42 h before the end, 12.58 h to 25 h), the half-hourly series taken
  // linearly between the outputs.
  const auto eta = zeb::test::read_lines(dir + "/ASCII_Solutions/lagoon_structures_eta.dat");
  std::vector<double> times, sea, lagoon;
  for (std::size_t i = 0; i < eta.size(); ++i) {
    if (eta[i].rfind("TS ", 0) != 0) continue;
    ASSERT_LT(i + 288, eta.size());
    times.push_back(std::stod(eta[i].substr(eta[i].find_last_of(' ') + 1)));
    double s = 0.0, l = 0.0;
    int ns = 0, nl = 0;
    for (int c = 0; c < 288; ++c) {
      const double v = std::stod(eta[i + 1 + c]);
      if (v < -900.0) continue;  // dry
      if (c % 24 < 8) s += v, ++ns;
      if (c % 24 >= 9) l += v, ++nl;
    }
    ASSERT_GT(ns, 0);
    ASSERT_GT(nl, 0);
    sea.push_back(s / ns);
    lagoon.push_back(l / nl);
  }
  ASSERT_EQ(sea.size(), 51u);
  const double period = 360.0 / 28.9841042;  // M2 [h]
  const double t1 = times.back(), t0 = t1 - period;
  const auto period_mean = [&](const std::vector<double>& v) {
    double sum = 0.0;
    for (std::size_t k = 1; k < times.size(); ++k) {
      const double a = std::max(times[k - 1], t0), b = times[k];
      if (b <= a) continue;
      const auto at = [&](double t) { return v[k - 1] + (v[k] - v[k - 1]) * (t - times[k - 1]) / (b - times[k - 1]); };
      sum += 0.5 * (at(a) + at(b)) * (b - a);
    }
    return sum / period;
  };
  const double sea_mean = period_mean(sea), lagoon_mean = period_mean(lagoon);
  std::printf("last M2 period: sea mean %.5f m, lagoon mean %.5f m\n", sea_mean, lagoon_mean);
  EXPECT_NEAR(sea_mean, 0.0, 0.001) << "the sea's tide has a mean of 0 [m]";
  EXPECT_NEAR(sea_mean - lagoon_mean, 0.0110, 0.0005) << "the lagoon's mean level below the sea's [m]";
  // Half-hourly salinity in the same layout: the lagoon's mean (columns 10-24).
  const auto sal = zeb::test::read_lines(dir + "/ASCII_Solutions/lagoon_structures_sal.dat");
  std::vector<double> lagoon_salt;
  double lo = 1e30, hi = -1e30;
  for (std::size_t i = 0; i < sal.size(); ++i) {
    if (sal[i].rfind("TS ", 0) != 0) continue;
    ASSERT_LT(i + 288, sal.size());
    double sum = 0.0;
    for (int c = 0; c < 288; ++c) {
      const double v = std::stod(sal[i + 1 + c]);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (c % 24 >= 9) sum += v;
    }
    lagoon_salt.push_back(sum / (12 * 15));
  }
  ASSERT_EQ(lagoon_salt.size(), 51u);
  std::printf("lagoon salinity %.3f -> %.3f ppt; range [%.4f, %.4f]\n", lagoon_salt.front(), lagoon_salt.back(), lo, hi);
  EXPECT_NEAR(lagoon_salt.front(), 10.0, 1e-6);
  EXPECT_GT(lagoon_salt.back(), 12.0) << "salt crosses into the lagoon";
  EXPECT_NEAR(lagoon_salt.back(), 16.0, 1.0) << "the lagoon's mean salinity after 25 hours [ppt]";
  EXPECT_GE(lo, 10.0 - 1e-3);
  EXPECT_LE(hi, 35.0 + 1e-3);
  for (std::size_t k = 25; k < sea.size(); ++k) {
    EXPECT_LE(lagoon[k], 0.51) << "the lagoon stays within the tide's range";
    EXPECT_GE(lagoon[k], -0.51) << "the lagoon stays within the tide's range";
  }
}
