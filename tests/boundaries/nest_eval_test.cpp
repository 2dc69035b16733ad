// Nested boundaries from parent solutions written by the tests: exact
// reproduction of fields linear in x, y and t (and quadratic in t at order
// 2), a late parent start, velocities of a turned parent grid, ADCIRC
// parents, the parent step windows, gap filling and the nested time series.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "boundaries/nest_fixture.h"
#include "input/in_lib.h"

namespace zeb::nesttest {
namespace {

using zeb::test::fresh_dir;
using zeb::test::write_file;

// Child: 6 x 4 cells of 100 m from the origin; its west column is the
// nested string (centres x = 50, y = 50 .. 350).  Parent: 8 x 6 cells of
// 70 m placed at (-30, -20), so no child centre meets a parent centre and
// every boundary cell gets four bilinear weights.
constexpr int kNx = 6, kNy = 4;
const std::vector<int> kWest = {1, 7, 13, 19};

double linear_level(double x, double y, double t) { return 0.1 + 1.0e-3 * x + 2.0e-3 * y + 0.05 * t; }

// The parent's level field f(x, y, t) at its cell centres, hourly from 0 to 12 h.
void linear_parent(const std::string& dir, const std::function<double(double, double, double)>& f,
                   const std::string& cards_extra = "", const std::string& start = "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n") {
  const int ni = 8, nj = 6;
  const double d = 70.0, x0 = -30.0, y0 = -20.0;
  kova_block(dir + "/parent_grid.h5", ni, nj, d);
  write_file(dir + "/parent.zbcards",
             parent_cards("GRID_ORIGIN_X -30.0\nGRID_ORIGIN_Y -20.0\n" + cards_extra, start));
  kova_scalar(dir + "/parent_wse.h5", "Simulation/Water_Elevation", hours(13), [&](int k) {
    std::vector<float> v;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) v.push_back(static_cast<float>(f(x0 + (i - 0.5) * d, y0 + (j - 0.5) * d, k - 1.0)));
    return v;
  });
  kova_vector(dir + "/parent_vel.h5", "Simulation/Current_Velocity", hours(13), [&](int) {
    return std::vector<float>(2 * ni * nj, 0.0f);
  });
}

// Largest |imposed - f| over the string's cells at the times.
double worst_level_error(Model& m, const std::vector<float>& times, const std::function<double(double, double, double)>& f) {
  double worst = 0.0;
  for (float t : times) {
    eval_at(m, t);
    const auto& b = m.bnd.bnd_nh[0];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j);
      worst = std::max(worst, std::fabs(b.wse(j) - f(m.geo.xglob(c), m.geo.yglob(c), t)));
    }
  }
  return worst;
}

TEST(NestEval, LinearParentIsReproducedAtEveryBoundaryCellForOrdersOneAndTwo) {
  for (int order : {1, 2}) {
    const std::string dir = fresh_dir("order" + std::to_string(order));
    linear_parent(dir, linear_level);
    auto mp = child(dir, nested_block(order, false), kNx, kNy, 100.0f, {kWest});
    ASSERT_TRUE(mp);
    Model& m = *mp;
    ASSERT_EQ(m.bnd.nbnd_nh, 1);
    const auto& b = m.bnd.bnd_nh[0];
    for (int j = 1; j <= b.ncells; ++j) EXPECT_EQ(b.intpidx(1, j), 4) << "bilinear weights at cell " << j;
    const double err = worst_level_error(m, {0.0f, 0.25f, 0.5f, 1.3f, 2.75f, 5.0f, 7.9f}, linear_level);
    EXPECT_LT(err, 2e-5) << "order " << order << ": largest error " << err << " m, expected 0";
  }
}

TEST(NestEval, OrderTwoReproducesAQuadraticInTimeOrderOneDoesNot) {
  auto quad = [](double, double, double t) { return 0.2 + 0.01 * (t - 3.0) * (t - 3.0); };
  double err[3] = {};
  for (int order : {1, 2}) {
    const std::string dir = fresh_dir("q" + std::to_string(order));
    linear_parent(dir, quad);
    auto mp = child(dir, nested_block(order, false), kNx, kNy, 100.0f, {kWest});
    ASSERT_TRUE(mp);
    err[order] = worst_level_error(*mp, {0.5f, 1.5f, 2.25f, 3.6f, 6.1f}, quad);
  }
  EXPECT_LT(err[2], 2e-6) << "order 2: largest error " << err[2] << " m, expected 0";
  // Linear interpolation misses the curvature: 0.01 x 0.5 x 0.5 / 1 at mid-step.
  EXPECT_NEAR(err[1], 0.0025, 2e-5) << "order 1: largest error " << err[1] << " m";
}

TEST(NestEval, ParentStartingTwoHoursLateHoldsItsFirstLevelUntilHourTwo) {
  const std::string dir = fresh_dir("late");
  linear_parent(dir, linear_level, "", "STARTING_DATE_TIME 2020-01-01 02:00:00 UTC\n");
  // The parent block also names a telescoping grid (which the parent's card
  // file replaces): the child keeps its own grid.
  write_file(dir + "/other.tel", "");
  auto mp = child(dir, nested_block(2, false, "    GRID_FILE other.tel\n"), kNx, kNy, 100.0f, {kWest});
  ASSERT_TRUE(mp);
  Model& m = *mp;
  EXPECT_EQ(m.geo.ncells, kNx * kNy);
  EXPECT_EQ(m.geo.igridtype, 0);
  EXPECT_FLOAT_EQ(m.bnd.bnd_parsim[0].pstarthrs, 2.0f);
  auto first = [](double x, double y, double) { return linear_level(x, y, 0.0); };
  EXPECT_LT(worst_level_error(m, {0.0f, 1.0f, 1.9f, 2.0f}, first), 2e-5);
  // After hour 2 the parent's own clock runs from 0.
  auto shifted = [](double x, double y, double t) { return linear_level(x, y, t - 2.0); };
  EXPECT_LT(worst_level_error(m, {3.5f, 6.25f}, shifted), 2e-5);
}

// A parent of 20 x 20 cells of 100 m at (-500, 0) with a uniform velocity of
// 1 m/s along its own x axis; the child's west string reads it.
struct TurnCase {
  float parent_angle, child_angle;  // GRID_ANGLE cards [deg]
};

TEST(NestEval, VelocitiesOfATurnedParentArriveInTheChildsAxes) {
  for (const TurnCase& c : std::vector<TurnCase>{{30.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, 30.0f}, {0.0f, -45.0f}}) {
    SCOPED_TRACE("parent " + std::to_string(c.parent_angle) + " child " + std::to_string(c.child_angle));
    const std::string dir = fresh_dir("turn");
    const int n = 20;
    kova_block(dir + "/parent_grid.h5", n, n, 100.0);
    write_file(dir + "/parent.zbcards", parent_cards("GRID_ORIGIN_X -500\nGRID_ORIGIN_Y 0\nGRID_ANGLE " +
                                                     std::to_string(c.parent_angle) + "\n"));
    kova_scalar(dir + "/parent_wse.h5", "Simulation/Water_Elevation", hours(4),
                [&](int) { return std::vector<float>(n * n, 0.3f); });
    kova_vector(dir + "/parent_vel.h5", "Simulation/Current_Velocity", hours(4), [&](int) {
      std::vector<float> v;
      for (int k = 0; k < n * n; ++k) v.push_back(1.0f), v.push_back(0.0f);
      return v;
    });
    auto mp = child(dir, nested_block(1, true), kNx, kNy, 100.0f, {kWest}, {}, nullptr, c.child_angle);
    ASSERT_TRUE(mp);
    Model& m = *mp;
    eval_at(m, 1.5f);
    const auto& b = m.bnd.bnd_nhv[0];
    // The parent's x axis in global coordinates is (cos a_p, sin a_p) with
    // a_p = 360 - angle; in the child's axes it is turned back by a_c.
    const double d = (-c.parent_angle + c.child_angle) * std::numbers::pi / 180.0;
    for (int j = 1; j <= b.ncells; ++j) {
      EXPECT_NEAR(b.ubnd(j), std::cos(d), 1e-5) << "cell " << j;
      EXPECT_NEAR(b.vbnd(j), std::sin(d), 1e-5) << "cell " << j;
      EXPECT_NEAR(b.wse(j), 0.3f, 1e-6);
    }
  }
}

// ---- ADCIRC parents -------------------------------------------------------
// Two triangles over the child (0..600 x 0..400 m), nodes at the corners of
// a 700 x 500 m box from (-50, -50); fort.63/64 times in seconds.
std::string fort14() {
  return "box\n2 4\n1 -50 -50 10\n2 650 -50 10\n3 650 450 10\n4 -50 450 10\n1 3 1 2 3\n2 3 1 3 4\n";
}
// Node values a + b node at step k (time 3600 (k - 1) s).
std::string fort63(double a, double b, int steps) {
  std::ostringstream s;
  s << "run\n" << steps << " 4 3600 3600 1\n";
  for (int k = 1; k <= steps; ++k) {
    s << 3600.0 * (k - 1) << " " << k << "\n";
    for (int n = 1; n <= 4; ++n) s << n << " " << a + b * n + 0.1 * (k - 1) << "\n";
  }
  return s.str();
}
std::string fort64(double u, double v, int steps) {
  std::ostringstream s;
  s << "run\n" << steps << " 4 3600 3600 2\n";
  for (int k = 1; k <= steps; ++k) {
    s << 3600.0 * (k - 1) << " " << k << "\n";
    for (int n = 1; n <= 4; ++n) s << n << " " << u << " " << v << "\n";
  }
  return s.str();
}

std::string adcirc_block(int string_id, const std::string& sub) {
  return "BOUNDARY_BEGIN\n  CELLSTRING case.bid " + std::to_string(string_id) +
         "\n  WSE_BEGIN\n    WSE_NEST\n    TIME_INTERP_ORDER 1\n  WSE_END\n  VEL_BEGIN\n    VEL_NEST\n  VEL_END\n"
         "  PARENT_BEGIN\n    GRID_FILE \"" + sub + "/fort.14\"\n    WSE_SOLUTION \"" + sub + "/fort.63\"\n"
         "    VEL_SOLUTION \"" + sub + "/fort.64\"\n    RELATIVE_START_TIME 0.0 hrs\n    ORDER 1\n"
         "    HORIZONTAL_PROJECTION_BEGIN\n      DATUM NAD83\n      SYSTEM UTM\n      ZONE 18\n      UNITS METERS\n"
         "    HORIZONTAL_PROJECTION_END\n  PARENT_END\nBOUNDARY_END\n";
}

TEST(NestEval, TwoAdcircParentsDriveLevelAndVelocityEachFromItsOwnFiles) {
  const std::string dir = fresh_dir("adcirc");
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");
  // Nodes 1..4 carry a + b n: the level is the barycentric mean, computed
  // here from the triangle the point lies in.
  const std::string a = dir + "/a", b = dir + "/b";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a/fort.14", fort14()}, {"a/fort.15", ""}, {"a/fort.63", fort63(1.0, 0.0, 6)},
      {"a/fort.64", fort64(0.5, -0.25, 6)}, {"b/fort.14", fort14()}, {"b/fort.15", ""},
      {"b/fort.63", fort63(2.0, 0.0, 6)}, {"b/fort.64", fort64(-1.0, 0.75, 6)}};
  const std::string proj =
      "HORIZONTAL_PROJECTION_BEGIN\n  DATUM NAD83\n  SYSTEM UTM\n  ZONE 18\n  UNITS METERS\nHORIZONTAL_PROJECTION_END\n";
  auto mp = child(dir, proj + adcirc_block(1, a) + adcirc_block(2, b), kNx, kNy, 100.0f,
                  {kWest, {6, 12, 18, 24}}, files);
  ASSERT_TRUE(mp);
  Model& m = *mp;
  ASSERT_EQ(m.bnd.nbnd_parsim, 2);
  ASSERT_EQ(m.bnd.nbnd_nhv, 2);
  EXPECT_EQ(m.bnd.bnd_parsim[0].partype, 2);
  EXPECT_FLOAT_EQ(m.bnd.bnd_parsim[0].timefac, 1.0f / 3600.0f);
  for (float t : {0.0f, 0.5f, 2.25f, 4.0f}) {
    eval_at(m, t);
    const double expect_level[2] = {1.0 + 0.1 * t, 2.0 + 0.1 * t};
    const double expect_u[2] = {0.5, -1.0}, expect_v[2] = {-0.25, 0.75};
    for (int r = 0; r < 2; ++r) {
      const auto& b = m.bnd.bnd_nhv[static_cast<std::size_t>(r)];
      for (int j = 1; j <= b.ncells; ++j) {
        EXPECT_EQ(b.intpidx(1, j), 3);
        EXPECT_NEAR(b.wse(j), expect_level[r], 1e-5) << "string " << r + 1 << " cell " << j << " t " << t;
        EXPECT_NEAR(b.ubnd(j), expect_u[r], 1e-6);
        EXPECT_NEAR(b.vbnd(j), expect_v[r], 1e-6);
      }
    }
  }
  EXPECT_EQ(m.bnd.bnd_parsim[0].istepwse, 6);  // hour 4 needs steps up to hour 5
  EXPECT_EQ(m.bnd.bnd_parsim[1].istepwse, 6);
}

// ---- Step windows -----------------------------------------------------------
// A parent record reading an hourly KOVA dataset of 2 values, value = hour.
struct WindowFixture {
  Model m;
  PARSIM_TYPE p;
  explicit WindowFixture(const std::string& dir, int order, float shift = 0.0f) {
    // Written once per directory: an earlier fixture may hold it open.
    if (!std::filesystem::exists(dir + "/sol.h5"))
      kova_scalar(dir + "/sol.h5", "Simulation/Water_Elevation", hours(12),
                  [](int k) { return std::vector<float>{static_cast<float>(k - 1), 0.0f}; });
    p.wsefile = dir + "/sol.h5";
    p.wsepath = "Simulation/Water_Elevation";
    p.nparcell = 2;
    p.torder = order;
    p.timefac = 1.0f;
    p.pstarthrs = shift;
    p.timewse.allocate(order + 1);
    p.wsepar.allocate(2, order + 1);
  }
  std::vector<float> at(float t) {
    m.com.timehrs = t;
    PAR_WSE_EVAL(m, p);
    std::vector<float> w;
    for (int i = 1; i <= p.torder + 1; ++i) {
      w.push_back(p.timewse(i));
      EXPECT_FLOAT_EQ(p.wsepar(1, i), p.timewse(i) - p.pstarthrs) << "values follow their times";
    }
    return w;
  }
};

TEST(NestWindow, OrderOneHourlyParentMovesAsTheClockPassesItsSteps) {
  const std::string dir = fresh_dir("w");
  WindowFixture f(dir, 1);
  EXPECT_EQ(f.at(0.0f), (std::vector<float>{0.0f, 1.0f}));
  EXPECT_EQ(f.at(0.0f), (std::vector<float>{0.0f, 1.0f}));  // the same time reads nothing
  EXPECT_EQ(f.p.istepwse, 2);
  EXPECT_EQ(f.at(1.0f), (std::vector<float>{1.0f, 2.0f}));
  WindowFixture g(dir, 1);
  g.at(0.0f);
  EXPECT_EQ(g.at(2.5f), (std::vector<float>{2.0f, 3.0f}));
  EXPECT_EQ(g.p.istepwse, 4);
  WindowFixture h(dir, 2);
  EXPECT_EQ(h.at(0.0f), (std::vector<float>{0.0f, 1.0f, 2.0f}));
  EXPECT_EQ(h.at(1.5f), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(NestWindow, ANegativeShiftMapsParentHourTwoToHourZero) {
  const std::string dir = fresh_dir("s");
  WindowFixture f(dir, 1, -2.0f);
  EXPECT_EQ(f.at(0.0f), (std::vector<float>{0.0f, 1.0f}));
  EXPECT_FLOAT_EQ(f.p.wsepar(1, 1), 2.0f);
  EXPECT_EQ(f.p.istepwse, 4);
}

TEST(NestWindow, UnknownFormatAndShortParentStop) {
  const std::string dir = fresh_dir("e");
  WindowFixture f(dir, 1);
  f.p.wsefile = dir + "/levels.dat";
  EXPECT_NE(stop_text([&] { f.at(0.0f); }).find("Format not understood for file: " + dir + "/levels.dat"),
            std::string::npos);
  WindowFixture g(dir, 1);
  const std::string out = stop_text([&] { g.at(20.0f); });
  EXPECT_NE(out.find("Parent solution ends before the run needs its step 13"), std::string::npos) << out;
  EXPECT_NE(out.find(dir + "/sol.h5"), std::string::npos) << out;
}

// ---- Spatial weights, gaps, missing values -----------------------------------

TEST(NestValues, GapsAreFilledAlongTheStringFromTheirNearestValidCells) {
  Model m;
  Array<float> v(5);
  Array<int> gap(5);
  const float c1 = 1.0f, c5 = 3.0f;
  v(1) = c1, v(5) = c5;
  v(2) = v(3) = v(4) = -999.0f;
  gap(1) = gap(5) = 0;
  gap(2) = gap(3) = gap(4) = 1;
  INTERP_GAP(m, 5, gap, v);
  EXPECT_FLOAT_EQ(v(3), 0.5f * (c1 + c5));
  EXPECT_FLOAT_EQ(v(2), 0.75f * c1 + 0.25f * c5);
  EXPECT_FLOAT_EQ(v(4), 0.25f * c1 + 0.75f * c5);
  // One side only: its value.  No side: the warning per cell, -999 kept.
  v(5) = -999.0f, gap(5) = 1;
  v(2) = v(3) = v(4) = -999.0f;
  INTERP_GAP(m, 5, gap, v);
  EXPECT_FLOAT_EQ(v(5), c1);
  for (int j = 1; j <= 5; ++j) gap(j) = 1, v(j) = -999.0f;
  ::testing::internal::CaptureStdout();
  INTERP_GAP(m, 5, gap, v);
  const std::string out = ::testing::internal::GetCapturedStdout();
  int warnings = 0;
  for (auto at = out.find("Could not fill-in gap"); at != std::string::npos; at = out.find("Could not fill-in gap", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 5) << out;
  EXPECT_FLOAT_EQ(v(3), -999.0f);
}

TEST(NestValues, ParentValuesOfMinusNinetyDropOutAndAllDryGivesMissing) {
  // Two boundary cells, each with four parent points of weight 0.25.
  Array<int, 2> idx(5, 2);
  Array<float, 2> w(4, 2);
  for (int j = 1; j <= 2; ++j) {
    idx(1, j) = 4;
    for (int i = 1; i <= 4; ++i) idx(i + 1, j) = 4 * (j - 1) + i, w(i, j) = 0.25f;
  }
  Array<float, 2> par(8, 1);
  const float vals[8] = {1.0f, 2.0f, -90.0f, 4.0f, -999.0f, -999.0f, -999.0f, -999.0f};
  for (int i = 1; i <= 8; ++i) par(i, 1) = vals[i - 1];
  Array<float> out(2);
  INTERP_NEST(2, 4, idx, w, -999.0f, par, 1, out);
  EXPECT_FLOAT_EQ(out(1), (1.0f + 2.0f + 4.0f) / 3.0f);  // -90 dropped, weights renormalised
  EXPECT_FLOAT_EQ(out(2), -999.0f);
  INTERP_NEST(2, 4, idx, w, 0.0f, par, 1, out);
  EXPECT_FLOAT_EQ(out(2), 0.0f);  // a velocity with no valid point
  idx(1, 2) = 0;  // no parent point found at all
  INTERP_NEST(2, 4, idx, w, -999.0f, par, 1, out);
  EXPECT_FLOAT_EQ(out(2), -999.0f);
}

// A parent window of three hourly levels of one point, boundary of 1 cell
// with weight 1 on it.
struct OnePoint {
  Model m;
  PARSIM_TYPE p;
  Array<int> cells;
  Array<int, 2> idx;
  Array<float, 2> w;
  Array<float> times, wse, ubnd, vbnd, vtimes;
  Array<float, 2> nest, unest, vnest;
  OnePoint(const std::vector<float>& levels, const std::vector<float>& u) {
    const int n = static_cast<int>(levels.size());
    p.torder = p.vtorder = n - 1;
    p.nparcell = 1;
    p.timewse.allocate(n), p.wsepar.allocate(1, n), p.timevel.allocate(n);
    p.upar.allocate(1, n), p.vpar.allocate(1, n);
    for (int k = 1; k <= n; ++k) {
      p.timewse(k) = p.timevel(k) = static_cast<float>(k - 1);
      p.wsepar(1, k) = levels[static_cast<std::size_t>(k - 1)];
      p.upar(1, k) = u[static_cast<std::size_t>(k - 1)];
      p.vpar(1, k) = 0.0f;
    }
    cells.allocate(1), cells(1) = 1;
    idx.allocate(2, 1), idx(1, 1) = 1, idx(2, 1) = 1;
    w.allocate(1, 1), w(1, 1) = 1.0f;
    times.allocate(n), nest.allocate(1, n), wse.allocate(1);
    vtimes.allocate(n), unest.allocate(1, n), vnest.allocate(1, n), ubnd.allocate(1), vbnd.allocate(1);
    m.flow.iwet.allocate(1);
    m.flow.iwet(1) = 0;  // dry: no gap filling
  }
  float level(float t) {
    m.com.timehrs = t;
    NEST_WSE_EVAL(m, p, 1, cells, 1, idx, w, p.torder, times, nest, wse, false, "");
    return wse(1);
  }
  float speed(float t) {
    m.com.timehrs = t;
    NEST_VEL_EVAL(m, p, 1, cells, 1, idx, w, p.vtorder, vtimes, unest, vnest, ubnd, vbnd, false, "");
    return ubnd(1);
  }
};

TEST(NestValues, NestedValuesOfMinusNinetyNineDropOutInTime) {
  // Levels 1, missing, 3 at hours 0, 1, 2 (order 2): the missing one drops and
  // the weights of the other two are renormalised.
  OnePoint a({1.0f, -999.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  const float t = 0.5f;
  const float l0 = (t - 1) * (t - 2) / 2, l2 = t * (t - 1) / 2;
  EXPECT_NEAR(a.level(t), (l0 * 1.0f + l2 * 3.0f) / (l0 + l2), 1e-6);
  // Valid levels, negative ones too, keep the plain Lagrange weights.
  OnePoint b({1.0f, -5.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  const float l1 = -t * (t - 2);
  EXPECT_NEAR(b.level(t), l0 * 1.0f + l1 * -5.0f + l2 * 3.0f, 1e-5);
  // A missing level on a dry cell stays missing.
  OnePoint c({-999.0f, -999.0f, -999.0f}, {0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(c.level(0.5f), -999.0f);
}

TEST(NestValues, LargeForcingVelocitiesAreReportedAndKept) {
  OnePoint a({0.0f, 0.0f}, {3.5f, 3.5f});
  ::testing::internal::CaptureStdout();
  const float u = a.speed(0.5f);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(u, 3.5f);
  EXPECT_NE(out.find("Large forcing velocities found"), std::string::npos) << out;
  EXPECT_NE(out.find("   Cell: 1"), std::string::npos) << out;
  EXPECT_NE(out.find("   Interpolation Index: 1 1"), std::string::npos) << out;
  OnePoint b({0.0f, 0.0f}, {2.9f, 2.9f});
  ::testing::internal::CaptureStdout();
  b.speed(0.5f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().find("Large forcing"), std::string::npos);
}

// ---- Nested time series ---------------------------------------------------------

TEST(NestSeries, EveryLevelEnteringTheWindowIsWrittenAndReadsBack) {
  const std::string dir = fresh_dir("tsd");
  const int ni = 12, nj = 4;
  kova_block(dir + "/parent_grid.h5", ni, nj, 100.0);
  write_file(dir + "/parent.zbcards", parent_cards());
  // Level 0.01 k + 0.001 i at step k, column i; velocity (i / 10, -k / 10).
  kova_scalar(dir + "/parent_wse.h5", "Simulation/Water_Elevation", hours(8), [&](int k) {
    std::vector<float> v;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) v.push_back(0.01f * k + 0.001f * i);
    return v;
  });
  kova_vector(dir + "/parent_vel.h5", "Simulation/Current_Velocity", hours(8), [&](int k) {
    std::vector<float> v;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) v.push_back(0.1f * i), v.push_back(-0.1f * k);
    return v;
  });
  // A string of 10 cells along the child's south row (child 12 x 4 on the parent's cells).
  std::vector<int> south;
  for (int i = 2; i <= 11; ++i) south.push_back(i);
  auto mp = child(dir, nested_block(1, true, "", "    WSE_OUTPUT ON\n", "    VEL_OUTPUT ON\n"), ni, nj, 100.0f,
                  {south});
  ASSERT_TRUE(mp);
  Model& m = *mp;
  const std::string wfile = m.bnd.bnd_nhv[0].wseoutfile, vfile = m.bnd.bnd_nhv[0].veloutfile;
  EXPECT_EQ(std::filesystem::path(wfile).filename(), "Nest_bnd_wse1.tsd");
  EXPECT_EQ(std::filesystem::path(vfile).filename(), "Nest_bnd_vel1.tsd");
  for (float t : {0.0f, 0.5f, 1.0f, 2.5f, 3.0f}) eval_at(m, t);
  std::string title, name;
  int nvar = 0, nrows = 0;
  double ref = 0.0;
  Array<float> times;
  Array<float, 2> vals;
  READ_TSD(m, vfile, title, name, nvar, nrows, ref, times, vals);
  EXPECT_EQ(title, "Boundary Vel");
  EXPECT_EQ(nvar, 20);
  // Hours 0, 1 at the start, then 2 and 3 as the window moves past t = 2.5;
  // at t = 3.0 it holds hours 2 and 3 still.
  ASSERT_EQ(nrows, 4);
  for (int r = 1; r <= nrows; ++r) {
    EXPECT_NEAR(times(r), 3600.0f * (r - 1), 1e-3);
    for (int j = 1; j <= 10; ++j) {
      EXPECT_NEAR(vals(r, 2 * j - 1), 0.1f * (j + 1), 1e-4) << "row " << r << " cell " << j;
      EXPECT_NEAR(vals(r, 2 * j), -0.1f * r, 1e-4);
    }
  }
  READ_TSD(m, wfile, title, name, nvar, nrows, ref, times, vals);
  EXPECT_EQ(title, "Boundary WSE");
  EXPECT_EQ(nvar, 10);
  ASSERT_EQ(nrows, 4);
  for (int r = 1; r <= nrows; ++r)
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(vals(r, j), 0.01f * r + 0.001f * (j + 1), 1e-4);
}

}  // namespace
}  // namespace zeb::nesttest

namespace zeb::nesttest {
namespace {

TEST(NestSetupRoutines, AdcircParentWithoutProjectionIsTakenAsGeographic) {
  // A local child cannot take geographic coordinates: the warning comes, then
  // the conversion refuses the two datums.
  const std::string dir = fresh_dir("adproj");
  const std::string a = dir + "/a";
  std::filesystem::create_directories(a);
  std::string block = adcirc_block(1, a);
  block.erase(block.find("    HORIZONTAL_PROJECTION_BEGIN"),
              block.find("  PARENT_END") - block.find("    HORIZONTAL_PROJECTION_BEGIN"));
  std::string screen;
  auto mp = child(dir, block, kNx, kNy, 100.0f, {kWest},
                  {{"a/fort.14", fort14()}, {"a/fort.15", ""}, {"a/fort.63", fort63(1.0, 0.0, 3)},
                   {"a/fort.64", fort64(0.0, 0.0, 3)}},
                  &screen);
  EXPECT_FALSE(mp);
  const auto w = screen.find("No horizontal projection defined for ADCIRC grid");
  ASSERT_NE(w, std::string::npos) << screen;
  EXPECT_NE(screen.find("   Assuming Geographic, NAD83, Degrees", w), std::string::npos) << screen;
}

TEST(NestSetupRoutines, PerBoundarySetUpGivesTheWeightsOfTheSharedSetUp) {
  const std::string dir = fresh_dir("own");
  linear_parent(dir, linear_level);
  auto mp = child(dir, nested_block(1, false), kNx, kNy, 100.0f, {kWest});
  ASSERT_TRUE(mp);
  Model& m = *mp;
  const auto& b = m.bnd.bnd_nh[0];
  PARSIM_TYPE p;
  p.parctlfile = dir + "/parent.zbcards";
  int nintp = 0;
  Array<int, 2> idx;
  Array<float, 2> w;
  quiet([&] { NESTPARENTZEB_INIT(m, p, b.ncells, b.xbnd, b.ybnd, nintp, idx, w); });
  EXPECT_EQ(nintp, b.nintp);
  EXPECT_FLOAT_EQ(p.pstarthrs, 0.0f);
  for (int j = 1; j <= b.ncells; ++j)
    for (int i = 1; i <= nintp; ++i) {
      EXPECT_EQ(idx(i + 1, j), b.intpidx(i + 1, j));
      EXPECT_FLOAT_EQ(w(i, j), b.intpcoef(i, j));
    }
}

}  // namespace
}  // namespace zeb::nesttest
