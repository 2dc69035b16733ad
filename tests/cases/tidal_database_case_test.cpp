// Whole runs with a tidal-database boundary: a grid in NAD83 UTM zone 18 whose
// west string takes M2, K1 and O1 from a tiny EC2001 database in geographic
// NAD83 degrees.  Every step imposes at every cell of the string
//   eta = sum_k f_k A_k cos(T w_k + V_k - g_k)
// which the test computes on its own from the database numbers and the 2021
// row of the constituent table; the program's own stops are run through zeb2d.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/tdb_fixture.h"
#include "cases/open_boundary_cases.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using namespace tdb_test;

constexpr int kNx = 8, kNy = 6;
constexpr double kD2R = M_PI / 180.0;

// The database: equal constants at its four nodes.
struct Db {
  const char* name;
  double freq, a, g;
} const kDb[3] = {{"M2", kM2, 0.50, 40.0}, {"K1", kK1, 0.20, 200.0}, {"O1", kO1, 0.10, 310.0}};

// The 2021 row of the constituent table: f, V0+u [deg].
struct Row {
  double f, vu;
} const k2021[3] = {{0.993, 303.867}, {1.036, 2.485}, {1.058, 305.044}};

std::string cart() {
  std::string s = bndcase::cart_text(kNx, kNy, 500.0f, 500.0f, [](double, double) { return 10.0; });
  const std::string from = "GRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n";
  s.replace(s.find(from), from.size(), "GRID_ORIGIN_X 550000.0\nGRID_ORIGIN_Y 4420000.0\n");
  return s;
}

std::string cards(const std::string& dbname, const std::string& extra_block = "", bool grid_projection = true,
                  const std::string& dbpath = "db") {
  std::string s =
      "ZEB_VERSION 5.2\nGRID_FILE \"case.cart\"\nHYDRO_TIMESTEP 600 sec\n"
      "STARTING_DATE_TIME 2021-01-01 00:00:00 UTC\nDURATION_RUN 2 hrs\nDURATION_RAMP 0.0 hrs\n"
      "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nUSE_WALL_FRICTION OFF\n";
  if (grid_projection)
    s += "HORIZONTAL_PROJECTION_BEGIN\n  DATUM NAD83\n  COORDINATE_SYSTEM UTM\n  ZONE 18\n  UNITS METERS\n"
         "HORIZONTAL_PROJECTION_END\n";
  s += "BOUNDARY_BEGIN\n  CELLSTRING \"west.bid\" 1\n  WSE_BEGIN\n    WSE_CONSTITUENTS TIDAL_DATABASE\n  WSE_END\n" +
       extra_block +
       "  TIDAL_DATABASE_BEGIN\n    NAME " + dbname + "\n    PATH \"" + dbpath + "\"\n" +
       "    HORIZONTAL_PROJECTION_BEGIN\n      DATUM NAD83\n      COORDINATE_SYSTEM GEOGRAPHIC\n"
       "      UNITS DEGREES\n    HORIZONTAL_PROJECTION_END\n  TIDAL_DATABASE_END\nBOUNDARY_END\n";
  return s;
}

std::vector<std::pair<std::string, std::string>> files(double m2_freq = kM2) {
  std::vector<Con> cons;
  for (const auto& d : kDb) cons.push_back({d.name, d.name == std::string("M2") ? m2_freq : d.freq});
  const NodeField f = [](int k, double, double) { return NodeCon{kDb[k].a, kDb[k].g, 0.3, 10, 0.2, 20}; };
  std::vector<int> west;
  for (int j = 1; j <= kNy; ++j) west.push_back(1 + kNx * (j - 1));
  return {{"west.bid", bndcase::bid_text({west})},
          {"db/ec2001.grd", grid14_text(square_mesh())},
          {"db/ec2001.tdb", tdb_text(square_mesh(), cons, f)}};
}

std::string write_case(const std::string& name, const std::string& card_text,
                       const std::vector<std::pair<std::string, std::string>>& extra) {
  const std::string dir = test::fresh_dir(name);
  std::filesystem::create_directories(dir + "/db");
  test::write_file(dir + "/case.zbcards", card_text + "END_PARAMETERS\n");
  test::write_file(dir + "/case.cart", cart());
  for (const auto& f : extra) test::write_file(dir + "/" + f.first, f.second);
  return dir;
}

TEST(TidalDatabaseCase, EveryStepImposesTheDatabaseTideWithThe2021NodalCorrections) {
  const std::string dir = test::fresh_dir("run");
  std::filesystem::create_directories(dir + "/db");
  auto m = bndcase::set_up(dir, cards("EC2001", "", true, dir + "/db"), cart(), files());
  ASSERT_EQ(m->bnd.nbnd_nth, 1);
  const auto& r = m->bnd.bnd_nth[0];
  ASSERT_EQ(r.ncells, kNy);
  ASSERT_EQ(r.ncon, 3);

  // The record: the 2021 row, within the table's tolerances, and Pugh's
  // f(M2) = 1 - 0.037 cos N for the node's longitude N = 78.86 deg.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(kDb[k - 1].name);
    EXPECT_EQ(r.names[static_cast<std::size_t>(k - 1)], kDb[k - 1].name);
    EXPECT_NEAR(r.nodalf(k), k2021[k - 1].f, 0.0005) << "measured " << r.nodalf(k) << ", expected " << k2021[k - 1].f;
    EXPECT_NEAR(r.eqarg(k) / kD2R, k2021[k - 1].vu, 0.02) << "measured " << r.eqarg(k) / kD2R << " deg, expected "
                                                           << k2021[k - 1].vu;
    EXPECT_NEAR(r.speed(k), kDb[k - 1].freq * 3600.0, 1e-6);
  }
  const double pugh = 1.0 - 0.037 * std::cos(78.86 * kD2R);
  EXPECT_NEAR(pugh, 0.9928, 1e-4);
  EXPECT_NEAR(r.nodalf(1), pugh, 0.003) << "measured f(M2) " << r.nodalf(1) << ", Pugh " << pugh;

  // Every step, every cell of the string.
  int steps = 0;
  double worst = 0.0;
  bndcase::run(*m, [&](Model& mm) {
    const auto& b = mm.bnd.bnd_nth[0];
    const double T = mm.com.timehrs + mm.com.starthrsyear;
    double eta = 0.0;
    for (int k = 0; k < 3; ++k)
      eta += k2021[k].f * kDb[k].a * std::cos(T * kDb[k].freq * 3600.0 + (k2021[k].vu - kDb[k].g) * kD2R);
    eta *= mm.com.ramp;
    for (int j = 1; j <= b.ncells; ++j) {
      worst = std::max(worst, std::fabs(b.wse(j) - eta));
      EXPECT_NEAR(b.wse(j), eta, 5e-4) << "step " << steps + 1 << " (t = " << mm.com.timehrs << " h), cell " << j
                                       << ": measured " << b.wse(j) << " m, expected " << eta << " m";
    }
    ++steps;
  });
  EXPECT_EQ(steps, 12);
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", worst);
  RecordProperty("largest_difference_m", text);
}

// Currents as well: u and v are the same sums over the database's velocity
// constants (the grid is not turned, so they stay east and north).
TEST(TidalDatabaseCase, EveryStepImposesTheDatabaseCurrents) {
  const std::string dir = test::fresh_dir("run");
  std::filesystem::create_directories(dir + "/db");
  auto m = bndcase::set_up(dir,
                           cards("EC2001", "  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL_DATABASE\n  VEL_END\n", true,
                                 dir + "/db"),
                           cart(), files());
  ASSERT_EQ(m->bnd.nbnd_nthv, 1);
  ASSERT_EQ(m->bnd.bnd_nthv[0].ncon, 3);
  int steps = 0;
  bndcase::run(*m, [&](Model& mm) {
    const auto& b = mm.bnd.bnd_nthv[0];
    const double T = mm.com.timehrs + mm.com.starthrsyear;
    double eta = 0.0, u = 0.0, v = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double arg = T * kDb[k].freq * 3600.0 + k2021[k].vu * kD2R;
      eta += k2021[k].f * kDb[k].a * std::cos(arg - kDb[k].g * kD2R);
      u += k2021[k].f * 0.3 * std::cos(arg - 10.0 * kD2R);
      v += k2021[k].f * 0.2 * std::cos(arg - 20.0 * kD2R);
    }
    for (int j = 1; j <= b.ncells; ++j) {
      EXPECT_NEAR(b.wse(j), mm.com.ramp * eta, 5e-4) << "step " << steps + 1 << ", cell " << j;
      EXPECT_NEAR(b.ubnd(j), mm.com.ramp * u, 5e-4) << "step " << steps + 1 << ", cell " << j << ": measured "
                                                    << b.ubnd(j) << ", expected " << mm.com.ramp * u;
      EXPECT_NEAR(b.vbnd(j), mm.com.ramp * v, 5e-4) << "step " << steps + 1 << ", cell " << j << ": measured "
                                                    << b.vbnd(j) << ", expected " << mm.com.ramp * v;
    }
    ++steps;
  });
  EXPECT_GE(steps, 12);  // a step may be recomputed with a halved time step
}

TEST(TidalDatabaseCase, Zeb2dRunsAndSummarisesTheBoundary) {
  const std::string dir = write_case("ok", cards("EC2001"), files());
  const auto run = test::run_zeb2d(dir, {"case.zbcards"}, "", true);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto log = test::read_file(dir + "/ZEB_DIAG.txt");
  // The group, its water-level table (speed, min/max/mean amplitude and
  // phase, f, V0+u) and the database's projection, on the screen and in the log.
  for (const std::string& text :
       {std::string("    Tidal DB WSE Boundary:"),
        std::string("        1  M2     28.98410  0.500 0.500 0.500   40.0  40.0  40.0  0.993  303.87"),
        std::string("  0.100 0.100 0.100  310.0 310.0 310.0  1.058  305.04"),
        std::string("      Tidal Database Horizontal Projection")}) {
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    EXPECT_NE(log.find(text), std::string::npos) << text;
  }
}

TEST(TidalDatabaseCase, Zeb2dStops) {
  struct Case {
    const char* label;
    std::string cards;
    double m2_freq;
    std::string message;
  } cases[] = {
      {"database M2 speed of 28.99 deg/h", cards("EC2001"), 28.99 * M_PI / 180.0 / 3600.0,
       "Invalid tidal constituent"},
      {"velocity from LEPROVOST", cards("LEPROVOST", "  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL_DATABASE\n  VEL_END\n"),
       kM2, "Invalid Boundary Specified\n   Cannot use the LEPROVOST, FES952 or FES2004 tidal databases\n"
            "   These databases do not contain velocities.\n   Either change the boundary condition or select\n"
            "   a the tidal database which contains current velocities\n   such as EC2001 or ENPAC2003"},
      {"velocity from FES2004", cards("FES2004", "  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL_DATABASE\n  VEL_END\n"), kM2,
       "Invalid Boundary Specified\n   Cannot use the LEPROVOST, FES952 or FES2004 tidal databases"},
      {"grid in a local projection", cards("EC2001", "", false), kM2,
       "Cannot convert between different Horizontal Projections"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string dir = write_case("stop", c.cards, files(c.m2_freq));
    const auto run = test::run_zeb2d(dir, {"case.zbcards"}, "", true);
    test::expect_stopped_with(dir, run, c.message, c.label);
  }
}

}  // namespace
}  // namespace zeb
