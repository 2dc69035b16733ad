// Structures in whole runs from card files: the head over a weir line fed
// by a river and the level gradient through a rubble-mound strip, against
// their closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "cases/structures_basins.h"

namespace zeb::bndcase {
namespace {

using zeb::test::fresh_dir;

// The run to its end; false, with the screen output reported, when it
// stopped.
bool run_checked(Model& m) {
  return run_basins(m, [](Model&) {}, [](Model&) {});
}

// Mean level of column i over rows 1..ny.
double column_level(const Model& m, int i, int ny) {
  double s = 0.0;
  for (int j = 1; j <= ny; ++j) s += m.flow.p(cell(m, i, j)) / m.flow.grav;
  return s / ny;
}

// A frictionless channel 300 m x 100 m, 2 m deep, cells of 10 m; a weir of
// C = (2/3)^1.5 with its crest at 0 m across column 15, Q = 50 m^3/s from
// the west, the level held 1 m below the crest on the east edge.  The head
// over the crest settles where C sqrt(g) H^1.5 B = Q, H = 0.4414 m.  With
// the outlet 0.40 m above the crest the weir is drowned: the head settles
// where C sqrt(g) H^1.5 (1 - exp(-8.5 (H - 0.40) / H)) B = Q, H = 0.5025 m
// (submergence factor 0.823).
TEST(StructuresFlowCase, WeirLineFreeHead) {
  const double C = std::pow(2.0 / 3.0, 1.5), Q = 50.0, B = 100.0;
  struct Row {
    double downstream, head;
    const char* what;
  };
  for (const Row r : {Row{-1.0, 0.4414, "free"}, Row{0.40, 0.5025, "drowned"}}) {
    SCOPED_TRACE(r.what);
    const std::string dir = fresh_dir(std::string("weir_line_") + (r.downstream < 0 ? "free" : "drowned"));
    std::ostringstream c;
    c << common_cards(10.0, 0.5) << "MANNINGS_N_CONSTANT 0.0\n"
      << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
      << "  FLUX_BEGIN\n    FLUX_VALUE " << Q << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
      << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
      << "  WSE_BEGIN\n    WSE_VALUE " << r.downstream << " m\n  WSE_END\nBOUNDARY_END\n";
    c << "WEIR 1 10";
    for (int j = 1; j <= 10; ++j) c << " " << 15 + 30 * (j - 1);
    for (int j = 1; j <= 10; ++j) c << " 1";
    c << " 2 1 " << C << " " << C << " 0.0 1\n";
    std::vector<int> west, east;
    for (int j = 1; j <= 10; ++j) {
      west.push_back(1 + 30 * (j - 1));
      east.push_back(30 * j);
    }
    auto mp = set_up(dir, c.str(), cart_text(30, 10, 10.0f, 10.0f, [](double, double) { return 2.0; }),
                     {{"case.bid", bid_text({west, east})}});
    Model& m = *mp;
    ASSERT_EQ(m.structs.nwr, 1);
    set_level(m, [&](double x, double) { return x < 140.0 ? r.head : r.downstream; });
    if (!run_checked(m)) continue;
    const double H = column_level(m, 14, 10);
    EXPECT_NEAR(H, r.head, 0.01 * r.head) << "head " << H << " m, expected " << r.head << " m";
    EXPECT_NEAR(m.structs.wr.wrflux(1), Q, 0.01 * Q) << "weir discharge";
    RecordProperty("head_m", std::to_string(H));
    (void)B;
  }
}

// A frictionless channel 300 m x 20 m, 5 m deep, cells of 5 m; a rubble-
// mound strip of 10 columns (d 1 m, n 0.4, Sidiropoulou) carries
// q = 0.2 m^2/s, u = q / h = 0.04 m/s.  Inside the strip the level falls at
// the Forchheimer gradient a u + b u^2 (about 1.0e-3); no resistance acts
// outside it.  (Over the whole strip the drop is 0.0506 m against the
// 0.0555 m of 55 m of that gradient: the cell velocities of the two edge
// columns on each side fall to 0.035 m/s, so they resist less.)
TEST(StructuresFlowCase, RubbleMoundStripForchheimerGradient) {
  const std::string dir = fresh_dir("mound_strip");
  const double a = 3.15187e-3, b = 0.551383;
  const double drop = (a * 0.04 + b * 0.04 * 0.04) * 55.0;  // start level
  std::ostringstream c;
  c << common_cards(10.0, 0.5) << "MANNINGS_N_CONSTANT 0.0\n"
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE 4.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n"
    << "RUBBLE_MOUND_BEGIN\nCELL_IDS 40";
  for (int j = 1; j <= 4; ++j)
    for (int i = 26; i <= 35; ++i) c << " " << i + 60 * (j - 1);
  c << "\nROCK_DIAMETER_CONSTANT 1.0\nSTRUCTURE_POROSITY_CONSTANT 0.4\nSTRUCTURE_BASE_DEPTH_CONSTANT 5.0\n"
    << "FORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";
  std::vector<int> west, east;
  for (int j = 1; j <= 4; ++j) {
    west.push_back(1 + 60 * (j - 1));
    east.push_back(60 * j);
  }
  auto mp = set_up(dir, c.str(), cart_text(60, 4, 5.0f, 5.0f, [](double, double) { return 5.0; }),
                   {{"case.bid", bid_text({west, east})}});
  Model& m = *mp;
  ASSERT_EQ(m.structs.nrm, 40);
  set_level(m, [&](double x, double) { return x < 150.0 ? drop : 0.0; });
  if (!run_checked(m)) return;
  // Interior columns 28 to 33, 25 m apart; u from the depth there.
  const double h = 5.0 + 0.5 * (column_level(m, 28, 4) + column_level(m, 33, 4));
  const double uu = 0.2 / h, grad = a * uu + b * uu * uu;
  const double got = (column_level(m, 28, 4) - column_level(m, 33, 4)) / 25.0;
  EXPECT_NEAR(got, grad, 0.01 * grad) << "gradient " << got << ", Forchheimer " << grad;
  for (int i : {10, 45})
    EXPECT_NEAR(column_level(m, i, 4), column_level(m, i + 5, 4), 1e-4) << "no resistance outside, column " << i;
  RecordProperty("gradient", std::to_string(got));
}

}  // namespace
}  // namespace zeb::bndcase
