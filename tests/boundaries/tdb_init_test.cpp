// Set-up of a tidal-database boundary (TDB_INIT) on tiny databases, and the
// evaluation of the tidal-database levels and velocities.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "boundaries/tdb_fixture.h"
#include "boundaries/tide_tdb.h"
#include "core/model.h"
#include "core/run_stopped.h"

namespace zeb {
namespace {

using namespace tdb_test;

// Runs TDB_INIT on small databases written by the fixture and checks the constituents, amplitudes
// and phases it returns, then checks bnd_eval_tdb on boundaries filled by hand. An Init holds the
// model, the arguments and the results of one set-up; its run() makes the call, keeps the screen
// text and turns a stop into a flag. Most fields in space are linear or constant, so that
// interpolation in the mesh reproduces them and the expected values can be computed directly.
// Amplitudes come back in metres, phases in radians and speeds in rad/h.
constexpr double kDegPerHourToRadPerSec = M_PI / 180.0 / 3600.0;

// One set-up call with its inputs and outputs. TDB_INIT may change dbproj, so each call in these
// tests gets a new Init.
struct Init {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  std::string out;
  bool stopped = false;
  PROJ_TYPE dbproj;
  int ncon = 0;
  std::vector<std::string> names;
  Array<float> speed, nodalf, eqarg;
  Array<float, 2> amp, phase;
  TdbVelocity vel;
  // A value no test expects, so an angle that was never set is noticed.
  float velangle = -1.0f;

  Init() {
    // The year picks the row of nodal factors and equilibrium arguments; the numbers expected
    // below are those of 2021.
    m->com.startyear = 2021;
    m->geo.proj_grid = geographic();
    dbproj = geographic();
  }
  static PROJ_TYPE geographic() {
    PROJ_TYPE p;
    p.hdatum = 1, p.hsystem = 0, p.hunits = 4;
    return p;
  }
  // Takes the points as (x, y) pairs and copies them to 1-based arrays. Without velocity, null
  // pointers are passed for the velocity constants and the angle, and vel and velangle keep their
  // start values.
  void run(const std::string& db, const std::string& dir, const std::vector<std::pair<double, double>>& pts,
           std::vector<std::string> req = {}, int niter = 0, int width = 0, bool velocity = false) {
    const int n = static_cast<int>(pts.size());
    Array<float> x(n), y(n);
    for (int i = 1; i <= n; ++i)
      x(i) = static_cast<float>(pts[static_cast<std::size_t>(i - 1)].first),
      y(i) = static_cast<float>(pts[static_cast<std::size_t>(i - 1)].second);
    ::testing::internal::CaptureStdout();
    // The stop is caught here so that the capture of stdout is ended in either case; otherwise the
    // message would be lost. Other exceptions pass through and fail the test.
    try {
      TDB_INIT(*m, db, dir, dbproj, n, x, y, niter, width, static_cast<int>(req.size()), req, ncon, names, speed,
               nodalf, eqarg, amp, phase, velocity ? &vel : nullptr, velocity ? &velangle : nullptr,
               "Tidal DB WSE Boundary 1, Boundary ID File: a.bid, Path: 1");
    } catch (const RunStopped&) {
      stopped = true;
    }
    out = ::testing::internal::GetCapturedStdout();
  }
  bool says(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// Writes a mesh database and returns its directory with a closing slash, as file names are
// appended directly. Without a field, constituent k (from 0) has amplitude 0.1 (k + 1) and phase
// 20 (k + 1) degrees everywhere, so the position of a cell does not matter.
std::string adcirc_db(const std::vector<Con>& cons, const NodeField& f = {}) {
  const std::string dir = test::fresh_dir("db") + "/";
  const NodeField field = f ? f : [](int k, double, double) { return NodeCon{0.1 * (k + 1), 20.0 * (k + 1), 0.3, 40, 0.4, 80}; };
  test::write_file(dir + "ec2001.grd", grid14_text(square_mesh()));
  test::write_file(dir + "ec2001.tdb", tdb_text(square_mesh(), cons, field));
  return dir;
}

// Unevenly spaced, so that a window mean differs from the middle value even
// where the database tide is linear.
const std::vector<std::pair<double, double>> kString = {{-75.8, 39.5}, {-75.7, 39.6}, {-75.1, 39.7}, {-75.0, 39.8},
                                                        {-74.2, 39.9}};

// The table has about 28.984104 deg/h for M2. 28.98415 is off by 0.000046 and accepted, 28.984 is
// off by 0.000104 and stops, so the limit lies between these two differences.
TEST(TdbInit, DatabaseSpeedAgainstTheTable) {
  struct Case {
    double deg_per_hour;
    bool stops;
  } cases[] = {{28.9841, false}, {28.98415, false}, {28.99, true}, {28.984, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deg_per_hour);
    Init t;
    // The database file holds rad/s: 28.9841 deg/h becomes 1.405189e-4.
    t.run("EC2001", adcirc_db({{"M2", c.deg_per_hour * kDegPerHourToRadPerSec}}), kString);
    EXPECT_EQ(t.stopped, c.stops) << t.out;
    if (c.stops) {
      EXPECT_TRUE(t.says(" ERROR: Invalid tidal constituent\n   speed found in tidal database\n   Name: M2\n   Speed: "))
          << t.out;
    } else {
      // The database speed is kept, in rad/h; the table gives f and V0+u of 2021.
      EXPECT_NEAR(t.speed(1), c.deg_per_hour * M_PI / 180.0, 2e-7);
      EXPECT_FLOAT_EQ(t.nodalf(1), 0.993f);
      EXPECT_NEAR(t.eqarg(1), 303.867 * M_PI / 180.0, 1e-6);
    }
  }
}

TEST(TdbInit, SteadyAndUnknownConstituents) {
  Init t;
  // Three ways to a nodal factor: STEADY gets 1 and 0 silently, the unknown XY1 gets the same with
  // a warning, and K1 gets its value from the table.
  t.run("EC2001", adcirc_db({{"STEADY", 0.0}, {"XY1", 1e-4}, {"K1", kK1}}), kString);
  ASSERT_FALSE(t.stopped) << t.out;
  ASSERT_EQ(t.ncon, 3);
  EXPECT_EQ(t.nodalf(1), 1.0f);
  EXPECT_EQ(t.eqarg(1), 0.0f);
  EXPECT_EQ(t.nodalf(2), 1.0f);
  EXPECT_EQ(t.eqarg(2), 0.0f);
  EXPECT_FLOAT_EQ(t.nodalf(3), 1.036f);
  // One warning, for XY1 only, in five lines.
  EXPECT_TRUE(t.says(" WARNING: Tidal constituent not found\n   Name: XY1\n   Speed: "));
  EXPECT_TRUE(t.says("\n   Setting nodal factor to 1.0\n   Setting equilibrium argument to 0.0\n")) << t.out;
  EXPECT_EQ(t.out.find("STEADY\n"), std::string::npos) << t.out;
  // The first and the last occurrence are at the same place, so there is one warning and no
  // second.
  EXPECT_EQ(t.out.find("WARNING"), t.out.rfind("WARNING")) << t.out;
}

TEST(TdbInit, ProjectionDefaultAndLocalGrid) {
  {
    Init t;
    PROJ_TYPE local;  // as the block leaves it when it gives no projection
    t.dbproj = local;
    t.run("EC2001", adcirc_db({{"M2", kM2}}), kString);
    ASSERT_FALSE(t.stopped) << t.out;
    EXPECT_TRUE(t.says(" WARNING: Tidal Database Horizontal Projection not specified\n"
                       "  Assuming Projection: Geographic, NAD83, degrees\n"))
        << t.out;
    // The assumed projection is written back to the caller's dbproj, including the vertical codes.
    EXPECT_EQ(t.dbproj.hdatum, 1);
    EXPECT_EQ(t.dbproj.hsystem, 0);
    EXPECT_EQ(t.dbproj.hunits, 4);
    EXPECT_EQ(t.dbproj.vdatum, 9);
    EXPECT_EQ(t.dbproj.vunits, 2);
    EXPECT_NEAR(t.amp(1, 1), 0.1, 1e-6);
  }
  Init t;
  // Here the database projection is known but the grid has none to convert from, so the set-up has
  // to stop.
  t.m->geo.proj_grid = PROJ_TYPE{};  // LOCAL
  t.run("EC2001", adcirc_db({{"M2", kM2}}), kString);
  EXPECT_TRUE(t.stopped);
  EXPECT_TRUE(t.says(" ERROR: Cannot convert between different Horizontal Projections")) << t.out;
}

// A grid in NAD83 UTM 18: the cells go to geographic degrees before the
// database is read.  (585360.4618, 4428236.0645) m is 74 W, 40 N.
TEST(TdbInit, GridInUtmIsConvertedToTheDatabaseProjection) {
  // Level constants as a complex number, linear in x and y. Amplitude and phase themselves are not
  // linear, so the expected result needs interpolation of the real and imaginary parts.
  auto field = [](double x, double y) { return std::complex<double>(0.3 + 0.1 * (x + 75), 0.2 * (y - 40) - 0.1); };
  const std::string dir = test::fresh_dir("db") + "/";
  // Reaches to -72, which puts the point at -74, 40 halfway along the shared diagonal. The end
  // values 0.2 - 0.3i and 0.6 + 0.1i average to 0.4 - 0.1i with amplitude 0.412; averaging the
  // amplitudes would give 0.484.
  Mesh g{{-76, -72, -72, -76}, {39, 39, 41, 41}, {{1, 2, 3}, {1, 3, 4}}};
  test::write_file(dir + "ec2001.grd", grid14_text(g));
  test::write_file(dir + "ec2001.tdb", tdb_text(g, {{"M2", kM2}}, [&](int, double x, double y) {
                     const auto z = field(x, y);
                     NodeCon c;
                     c.a = std::abs(z), c.g = std::arg(z) * 180.0 / M_PI;
                     return c;
                   }));
  Init t;
  t.m->geo.proj_grid.hsystem = 1, t.m->geo.proj_grid.hzone = 18, t.m->geo.proj_grid.hunits = 2;
  t.run("EC2001", dir, {{585360.4618, 4428236.0645}});
  ASSERT_FALSE(t.stopped) << t.out;
  const auto z = field(-74.0, 40.0);
  EXPECT_NEAR(t.amp(1, 1), std::abs(z), 1e-5);
  // Compared modulo a full turn: std::arg gives a negative angle here, while the set-up may return
  // the same direction as a positive one.
  EXPECT_NEAR(std::remainder(t.phase(1, 1) - std::arg(z), 2 * M_PI), 0.0, 2e-5);
}

TEST(TdbInit, DatabaseNames) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"TPXO", {" ERROR: Tidal database TPXO is not supported", "  Tidal DB WSE Boundary 1"}},
      {"OTHER", {" ERROR: Invalid Parent Grid Control File Extention\n   Tidal database: OTHER"}},
  };
  for (const auto& c : cases) {
    Init t;
    // The directory holds a complete EC2001 database, so the name alone causes the stop.
    t.run(c.name, adcirc_db({{"M2", kM2}}), kString);
    EXPECT_TRUE(t.stopped) << c.name;
    for (const auto& l : c.lines) EXPECT_TRUE(t.says(l)) << c.name << ": " << l << "\n" << t.out;
  }
}

TEST(TdbInit, SmoothingNeedsOnePassAndAWidthOfThree) {
  auto field = [](double x, double y) { return std::complex<double>(0.5 + 0.3 * (x + 75), 0.5 * (y - 39)); };
  const std::string dir = adcirc_db({{"M2", kM2}}, [&](int, double x, double y) {
    const auto z = field(x, y);
    NodeCon c;
    c.a = std::abs(z), c.g = std::arg(z) * 180.0 / M_PI;
    return c;
  });
  Init plain;
  plain.run("EC2001", dir, kString);
  ASSERT_FALSE(plain.stopped) << plain.out;
  Init narrow;
  // Two passes with a width of 2 must leave the values untouched, hence the exact comparison with
  // the plain run below.
  narrow.run("EC2001", dir, kString, {}, 2, 2);
  Init smoothed;
  smoothed.run("EC2001", dir, kString, {}, 1, 3);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(narrow.amp(i, 1), plain.amp(i, 1)) << i;
    EXPECT_EQ(narrow.phase(i, 1), plain.phase(i, 1)) << i;
  }
  // Interior cells: the mean vector of the cell and its two neighbours; the
  // end cells keep their own.
  auto vec = [&](int i) { return std::polar<double>(plain.amp(i, 1), plain.phase(i, 1)); };
  for (int i = 1; i <= 5; ++i) {
    // For cell 3 the vectors 0.29 + 0.30i, 0.47 + 0.35i and 0.50 + 0.40i average to 0.42 + 0.35i:
    // the amplitude falls from 0.586 to 0.547.
    const auto z = (i == 1 || i == 5) ? vec(i) : (vec(i - 1) + vec(i) + vec(i + 1)) / 3.0;
    EXPECT_NEAR(smoothed.amp(i, 1), std::abs(z), 2e-6) << i;
    EXPECT_NEAR(std::remainder(smoothed.phase(i, 1) - std::arg(z), 2 * M_PI), 0.0, 2e-5) << i;
    EXPECT_GE(smoothed.phase(i, 1), 0.0f);
  }
  // Makes sure that the smoothing had an effect; with evenly spaced cells in a linear field the
  // comparison above would pass without any.
  EXPECT_GT(std::fabs(smoothed.amp(3, 1) - plain.amp(3, 1)), 1e-4);
}

TEST(TdbInit, VelocityRotationAngleIsTheGridOrientation) {
  Init t;
  t.m->geo.azimuth = 30.0f;
  t.run("EC2001", adcirc_db({{"M2", kM2}}), kString, {}, 0, 0, true);
  ASSERT_FALSE(t.stopped) << t.out;
  EXPECT_NEAR(t.velangle, 30.0 * M_PI / 180.0, 1e-6);
  // The constants come back along the database's own axes, unrotated: the x amplitude is still
  // 0.3. The angle is returned beside them and applied when the boundary is evaluated.
  EXPECT_NEAR(t.vel.uamp(2, 1), 0.3, 1e-6);
  EXPECT_NEAR(t.vel.vphase(2, 1), 80.0 * M_PI / 180.0, 1e-6);
}

// A structured database: cells on land take the nearest covered cell of the
// string; a string with no covered cell stops; speeds come from the table.
TEST(TdbInit, StructuredDatabaseFillAndStops) {
  const std::string dir = test::fresh_dir("leg") + "/";
  Lattice l;
  auto land = [](int i, int) { return i >= 3 && i <= 5; };  // 12 to 24 E
  // Column i lies at 6 (i - 1) degrees east and holds 10 i cm. The cell at 6 E thus reads column
  // 2, 0.2 m, and the one at 30 E column 6, 0.6 m.
  l.amp = [&](int i, int j) { return land(i, j) ? l.undef : 10.0 * i; };
  l.pha = [&](int i, int j) { return land(i, j) ? l.undef : 30.0; };
  test::write_file(dir + "M2.legi", lattice_text(l));
  // XY1 has a valid file, so the stop at the end of this test comes from the table and not from a
  // missing file.
  test::write_file(dir + "XY1.legi", lattice_text(l));
  {
    Init t;
    // Cells 2 to 4 on land: 2 is nearest to 1, 4 to 5, 3 as near to both takes 1 (looked at first).
    t.run("LEPROVOST", dir, {{6.0, 35.0}, {15.0, 35.0}, {18.0, 35.0}, {21.0, 35.0}, {30.0, 35.0}}, {"M2"});
    ASSERT_FALSE(t.stopped) << t.out;
    const float want[5] = {0.2f, 0.2f, 0.2f, 0.6f, 0.6f};
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(t.amp(i, 1), want[i - 1], 1e-6) << i;
    // These files carry no speed, so it is the table's, converted from deg/h to rad/h.
    EXPECT_NEAR(t.speed(1), 28.984104f * 0.017453292f, 1e-6);
  }
  {
    Init t;
    t.run("LEPROVOST", dir, {{15.0, 35.0}, {18.0, 35.0}}, {"M2"});
    EXPECT_TRUE(t.stopped);
    EXPECT_TRUE(t.says(" ERROR: No cell of the boundary lies where the tidal database has values\n"
                       "   Tidal DB WSE Boundary 1, Boundary ID File: a.bid, Path: 1\n   Tidal database: LEPROVOST"))
        << t.out;
  }
  Init t;
  // The mesh database brings its own speed and gets by with a warning for an unknown name; here
  // there is no other source for the speed, and the run stops.
  t.run("LEPROVOST", dir, {{6.0, 35.0}}, {"XY1"});
  EXPECT_TRUE(t.stopped);
  EXPECT_TRUE(t.says(" ERROR: Tidal constituent not found\n   Name: XY1\n")) << t.out;
}

// ---- evaluation -----------------------------------------------------------------

TEST(TdbEval, LevelSumAndRotatedBlendedVelocities) {
  Model m;
  m.com.timehrs = 5.0f;
  // The tide runs on hours since the start of the year: 100 h at the start of the run plus 5 h
  // elapsed give the T = 105 used below.
  m.com.starthrsyear = 100.0;
  m.com.ramp = 1.0f;
  auto& h = m.bnd.bnd_nth.emplace_back();
  m.bnd.nbnd_nth = 1;
  h.ncells = 1, h.ncon = 2, h.wseoffset = 0.25f;
  h.amp.allocate(1, 2), h.phase.allocate(1, 2);
  h.nodalf.allocate(2), h.eqarg.allocate(2), h.speed.allocate(2);
  h.wse.allocate(1), h.wse0.allocate(1);
  const float f[2] = {0.97f, 1.1f}, V[2] = {1.0f, 2.0f}, w[2] = {0.5059f, 0.2625f}, A[2] = {0.6f, 0.2f},
              g[2] = {0.3f, 4.0f};
  for (int k = 1; k <= 2; ++k)
    h.nodalf(k) = f[k - 1], h.eqarg(k) = V[k - 1], h.speed(k) = w[k - 1], h.amp(1, k) = A[k - 1], h.phase(1, k) = g[k - 1];

  auto& b = m.bnd.bnd_nthv.emplace_back();
  m.bnd.nbnd_nthv = 1;
  b.ncells = 1, b.ncon = 1;
  for (auto* a : {&b.amp, &b.phase, &b.uamp, &b.uphase, &b.vamp, &b.vphase}) a->allocate(1, 1);
  b.nodalf.allocate(1), b.eqarg.allocate(1), b.speed.allocate(1);
  for (auto* a : {&b.wse, &b.wse0, &b.ubnd, &b.ubnd0, &b.vbnd, &b.vbnd0}) a->allocate(1);
  b.nodalf(1) = 1.0f, b.uamp(1, 1) = 1.0f, b.vamp(1, 1) = 2.0f, b.amp(1, 1) = 0.5f;  // speed, phases 0: cos = 1
  // The velocities the ramp starts from. They are nonzero so that a blend can be told from plain
  // scaling by the ramp.
  b.ubnd0(1) = 4.0f, b.vbnd0(1) = -6.0f;

  // The tide gives u = 1, v = 2 before rotation. At 90 degrees u becomes u cos + v sin = 2 and v
  // becomes -u sin + v cos = -1. A ramp of 0.5 mixes these half and half with the start values: (2
  // + 4) / 2 = 3 and (-1 - 6) / 2 = -3.5.
  struct Case {
    float angle_deg, ramp, u, v;
  } cases[] = {{0.0f, 1.0f, 1.0f, 2.0f}, {90.0f, 1.0f, 2.0f, -1.0f}, {90.0f, 0.5f, 3.0f, -3.5f}};
  for (const auto& c : cases) {
    b.velangle = c.angle_deg * 0.017453292f;
    m.com.ramp = c.ramp;
    // Evaluates both boundaries at each pass. The blend starts from ubnd0, vbnd0 and wse0, not
    // from the previous result, so repeated calls do not add up.
    bnd_eval_tdb(m);
    EXPECT_NEAR(b.ubnd(1), c.u, 1e-5) << c.angle_deg << " " << c.ramp;
    EXPECT_NEAR(b.vbnd(1), c.v, 1e-5) << c.angle_deg << " " << c.ramp;
    EXPECT_NEAR(b.wse(1), c.ramp * 0.5f, 1e-6);
  }
  const double T = 105.0;
  double want = 0.25;
  // Each constituent adds f A cos(T w + V - g); the offset of 0.25 is part of the sum and is
  // ramped with it.
  for (int k = 0; k < 2; ++k) want += f[k] * A[k] * std::cos(T * w[k] + V[k] - g[k]);
  EXPECT_NEAR(h.wse(1), 0.5 * want, 2e-5);  // the last case's ramp of 0.5, from 0
}

}  // namespace
}  // namespace zeb
