// The tidal-database readers on tiny databases written here: the mesh
// databases (fort.14 + .tdb) and the structured constituent files.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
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

// Degrees to radians. The readers and the database text hold phases in degrees, while std::polar
// takes radians and std::atan2 returns them.
constexpr double kD2R = M_PI / 180.0;

// What one reader run leaves behind. Each run gets its own Model, so settings made for one, such
// as the debug switch, don't reach the next.
struct Call {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  std::string out;
  bool stopped = false;
};

// Runs f with standard output captured and turns RunStopped into r.stopped. The output is
// collected after the try block, so text printed before a stop is kept too, and the error tests
// read their messages from it.
template <class F>
void capture(Call& r, F&& f) {
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const RunStopped&) {
    r.stopped = true;
  }
  r.out = ::testing::internal::GetCapturedStdout();
}

struct Points {
  Array<float> x, y;
  // x is declared before y, so it is built first and y can take its size from it. The arrays count
  // from 1, hence the shift of the index. Coordinates are narrowed to float here; a test that
  // needs an exact expectation has to start from x and y, not from the doubles given.
  explicit Points(const std::vector<std::pair<double, double>>& p) : x(static_cast<int>(p.size())), y(x.size()) {
    for (std::size_t i = 0; i < p.size(); ++i)
      x(static_cast<int>(i) + 1) = static_cast<float>(p[i].first), y(static_cast<int>(i) + 1) = static_cast<float>(p[i].second);
  }
  int n() const { return static_cast<int>(x.size()); }
};

// Amplitude and phase [deg, 0..360) of a complex number.
void polar(std::complex<double> z, double& a, double& g) {
  a = std::abs(z);
  g = std::atan2(z.imag(), z.real()) / kD2R;
  // atan2 gives -180 to 180, so the lower half turn is moved up: -90 becomes 270.
  if (g < 0) g += 360.0;
}

// Phases compared on the circle.
double phase_gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// Writes the mesh and the tidal file side by side and returns their directory with a closing
// slash, since file names are simply appended to it. f supplies the constants by constituent
// index, counted from 0, and node position. nodes_in_file lets a test write a node count that
// disagrees with the mesh; the default -1 leaves the ordinary count.
std::string write_adcirc(const std::string& dirname, const std::vector<Con>& cons, const NodeField& f,
                         const Mesh& g = square_mesh(), int nodes_in_file = -1) {
  const std::string dir = test::fresh_dir(dirname) + "/";
  test::write_file(dir + "ec2001.grd", grid14_text(g));
  test::write_file(dir + "ec2001.tdb", tdb_text(g, cons, f, nodes_in_file));
  return dir;
}

struct AdcircOut {
  int ncon = 0;
  std::vector<std::string> names;
  Array<float> speed;
  Array<float, 2> amp, phase;
  TdbVelocity vel;
};

// Runs the mesh reader once. An empty req asks for whatever the database holds, in file order.
// Unless velocity is set the reader is handed a null pointer and o.vel stays as constructed, so
// only a test that sets it may look at the velocity arrays.
AdcircOut adcirc(Call& r, const std::string& dir, const Points& p, std::vector<std::string> req = {},
                 bool velocity = false) {
  AdcircOut o;
  capture(r, [&] {
    TIDE_ADCIRC(*r.m, "EC2001", dir, p.n(), p.x, p.y, static_cast<int>(req.size()), req, o.ncon, o.names, o.speed,
                o.amp, o.phase, velocity ? &o.vel : nullptr);
  });
  return o;
}

// ---- mesh databases ---------------------------------------------------------

TEST(TideAdcirc, EqualConstantsComeBackAtEveryPointAndOutsideIsZero) {
  // Every node carries the same constants, so any set of weights that sums to one must return
  // them, whichever element a point is assigned to.
  const std::string dir = write_adcirc("db", {{"M2", kM2}, {"K1", kK1}}, [](int k, double, double) {
    return k == 0 ? NodeCon{0.5, 30, 0.2, 100, 0.1, 350} : NodeCon{0.2, 200, 0.05, 10, 0.3, 270};
  });
  // Inside, on the shared edge, on a corner, on the outer edge; then outside.
  const Points p({{-75.5, 39.5}, {-75.0, 40.0}, {-76.0, 39.0}, {-74.0, 40.3}, {-74.7, 40.9}, {-77.0, 40.0}});
  Call r;
  const AdcircOut o = adcirc(r, dir, p, {}, true);
  ASSERT_FALSE(r.stopped) << r.out;
  ASSERT_EQ(o.ncon, 2);
  EXPECT_EQ(o.names, (std::vector<std::string>{"M2", "K1"}));
  // Speeds come back in degrees per hour, though the file holds radians per second: 1.405189e-4 *
  // 3600 * 180 / pi = 28.98410.
  EXPECT_NEAR(o.speed(1), 28.98410f, 2e-5f);
  struct Want {
    double a, g;
  };
  const Want lev[2] = {{0.5, 30}, {0.2, 200}}, u[2] = {{0.2, 100}, {0.05, 10}}, v[2] = {{0.1, 350}, {0.3, 270}};
  for (int i = 1; i <= 5; ++i)
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE("point " + std::to_string(i) + " constituent " + std::to_string(k));
      EXPECT_NEAR(o.amp(i, k), lev[k - 1].a, 1e-6);
      // Phases are compared round the circle, since 359.99 and 0.01 are only 0.02 apart while
      // their plain difference is almost 360.
      EXPECT_LT(phase_gap(o.phase(i, k), lev[k - 1].g), 1e-4);
      EXPECT_NEAR(o.vel.uamp(i, k), u[k - 1].a, 1e-6);
      EXPECT_LT(phase_gap(o.vel.uphase(i, k), u[k - 1].g), 1e-4);
      EXPECT_NEAR(o.vel.vamp(i, k), v[k - 1].a, 1e-6);
      EXPECT_LT(phase_gap(o.vel.vphase(i, k), v[k - 1].g), 1e-4);
      // phase_gap would accept 360 for 0 or -10 for 350, so the range is checked on its own.
      EXPECT_GE(o.phase(i, k), 0.0f);
      EXPECT_LT(o.phase(i, k), 360.0f);
    }
  // Point 6 lies west of the mesh. It gets zeros and a warning with the count of such points, and
  // the run goes on.
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(o.amp(6, k), 0.0f);
    EXPECT_EQ(o.phase(6, k), 0.0f);
  }
  EXPECT_NE(r.out.find(" WARNING: 1 boundary point(s) lie outside the tidal database mesh"), std::string::npos)
      << r.out;
}

// A cos g and A sin g linear in x and y: the barycentric weights give them
// back exactly anywhere in the mesh, whatever amplitude and phase that makes.
TEST(TideAdcirc, LinearTideComesBackExactly) {
  // The real part is A cos g and the imaginary part A sin g. At (-75, 40) the value is 0.3 - 0.1i,
  // which is amplitude 0.316 and phase 341.6. Interpolating amplitude and phase themselves would
  // not reproduce this field, because neither is linear in x and y.
  auto field = [](double x, double y) { return std::complex<double>(0.3 + 0.1 * (x + 75) - 0.2 * (y - 40), -0.1 + 0.25 * (x + 75) + 0.05 * (y - 40)); };
  const std::string dir = write_adcirc("db", {{"M2", kM2}}, [&](int, double x, double y) {
    NodeCon c;
    polar(field(x, y), c.a, c.g);
    return c;
  });
  const std::vector<std::pair<double, double>> pts = {{-75.9, 39.05}, {-75.2, 40.6}, {-74.1, 39.8}, {-75.0, 40.0}, {-74.5, 39.2}};
  const Points p(pts);
  Call r;
  const AdcircOut o = adcirc(r, dir, p);
  ASSERT_FALSE(r.stopped) << r.out;
  for (int i = 1; i <= p.n(); ++i) {
    double a, g;
    // The expectation is taken at the float coordinates the reader received, so the rounding of
    // the points does not count as an error.
    polar(field(p.x(i), p.y(i)), a, g);
    EXPECT_NEAR(o.amp(i, 1), a, 2e-6) << "point " << i;
    EXPECT_LT(phase_gap(o.phase(i, 1), g), 2e-4) << "point " << i << ": " << o.phase(i, 1) << " vs " << g;
  }
}

// A straight string inside one large element: no mesh node lies in the box of
// the points, yet the element holding them must take part.
TEST(TideAdcirc, StraightShortStringInsideOneElementIsCovered) {
  const std::string dir = write_adcirc("db", {{"M2", kM2}}, [](int, double, double) { return NodeCon{0.8, 45}; });
  // All three points share x = -75, so their box has no width and is only 0.2 high.
  const Points p({{-75.0, 39.9}, {-75.0, 40.0}, {-75.0, 40.1}});
  Call r;
  const AdcircOut o = adcirc(r, dir, p);
  ASSERT_FALSE(r.stopped) << r.out;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(o.amp(i, 1), 0.8, 1e-6) << "point " << i;
    EXPECT_LT(phase_gap(o.phase(i, 1), 45), 1e-4);
  }
}

TEST(TideAdcirc, RequestedNamesInRequestOrderAndMissingOnesSkipped) {
  const std::string dir = write_adcirc("db", {{"M2", kM2}, {"K1", kK1}, {"O1", kO1}}, [](int k, double, double) {
    // M2 gets 0.1, K1 0.2 and O1 0.3, so an amplitude tells which constituent it was read from.
    return NodeCon{0.1 * (k + 1), 10.0 * (k + 1)};
  });
  const Points p({{-75.5, 39.5}});
  Call r;
  const AdcircOut o = adcirc(r, dir, p, {"O1", "S2", "M2"});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(o.names, (std::vector<std::string>{"O1", "M2"}));
  // O1 is third in the file but first in the request, so its 0.3 lands in column 1. The missing S2
  // leaves no gap: M2 moves up to column 2.
  EXPECT_NEAR(o.amp(1, 1), 0.3, 1e-6);
  EXPECT_NEAR(o.amp(1, 2), 0.1, 1e-6);
  EXPECT_NE(r.out.find(" WARNING: Constituent S2 missing\n   Skipping constituent\n"), std::string::npos) << r.out;
}

TEST(TideAdcirc, ReaderStops) {
  std::vector<Con> many;
  for (int k = 0; k < 39; ++k) many.push_back({"C" + std::to_string(k), 1e-4});
  const Points p({{-75.5, 39.5}});
  struct Case {
    const char* what;
    // All the databases are written while the array is being built, before the loop reads the
    // first, so each needs a directory name of its own.
    std::string dir;
    std::vector<std::string> lines;
  } cases[] = {
      {"39 constituents", write_adcirc("many", many, [](int, double, double) { return NodeCon{}; }),
       {" ERROR: Maximum number of constituents exceeded in", " Tidal Database File: "}},
      // The file holds a record per mesh node: a count of another size is
      // refused before any node is read (the reading stops at the last node
      // wanted, so a count beyond the records would pass unseen).
      {"a node count below the mesh's",
       write_adcirc("short", {{"M2", kM2}}, [](int, double, double) { return NodeCon{1, 0}; }, square_mesh(), 3),
       {" ERROR: Problem reading tidal database file", "   Line 3: 3 nodes; the mesh of the database has 4"}},
      {"a node count beyond the file",
       [] {
         const std::string dir =
             write_adcirc("long", {{"M2", kM2}}, [](int, double, double) { return NodeCon{1, 0}; });
         std::string t = test::read_file(dir + "ec2001.tdb");
         t.replace(t.find("\n4\n"), 3, "\n2147483647\n");
         test::write_file(dir + "ec2001.tdb", t);
         return dir;
       }(),
       {" ERROR: Problem reading tidal database file", "   Line 3: 2147483647 nodes; the mesh of the database has 4"}},
  };
  for (const auto& c : cases) {
    Call r;
    adcirc(r, c.dir, p);
    EXPECT_TRUE(r.stopped) << c.what;
    for (const auto& l : c.lines) EXPECT_NE(r.out.find(l), std::string::npos) << c.what << ": " << l << "\n" << r.out;
    EXPECT_NE(r.out.find(c.dir + "ec2001.tdb"), std::string::npos) << c.what << "\n" << r.out;
  }
}

// Records split over lines, commas, repeats, slashes and D exponents read as
// the plain layout does.
TEST(TideAdcirc, ListDirectedFormsReadLikeThePlainLayout) {
  const std::string dir = test::fresh_dir("db") + "/";
  test::write_file(dir + "ec2001.grd", grid14_text(square_mesh()));
  // The first constituent has a D exponent and a quoted name, the second commas and a bare name.
  std::string tdb = "2\n1.405189D-4 1.0 0.0 'M2'\n7.2921165e-5,1.0,0.0,K1\n4\n";
  for (int n = 1; n <= 4; ++n) {
    if (n == 2) {
      // A record goes on over line ends until all its values are found: here the node number and
      // two amplitude and phase pairs. 2*0.0 stands for two zeros, so the next line holds four
      // values.
      tdb += "2\n 0.5\n 30.0 0.2 200.0\n2*0.0 2*0.0\n0.0,0.0,0.0,0.0\n";  // one record over three lines
    } else if (n == 3) {
      // The slash ends the record, so the words after it are not read as values. 4*0 fills a whole
      // record of four zeros.
      tdb += "3 5.0D-1 3.0E1, .2 2.0d2 / trailing words\n4*0\n4*0\n";
    } else {
      tdb += std::to_string(n) + " 0.5 30.0 0.2 200.0\n0 0 0 0\n0 0 0 0\n";
    }
  }
  test::write_file(dir + "ec2001.tdb", tdb);
  // The four nodes hold the same numbers in different layouts, so the expected values do not
  // depend on which nodes surround a point.
  const Points p({{-75.5, 39.5}, {-74.5, 40.5}});
  Call r;
  const AdcircOut o = adcirc(r, dir, p);
  ASSERT_FALSE(r.stopped) << r.out;
  ASSERT_EQ(o.ncon, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(o.amp(i, 1), 0.5, 1e-6);
    EXPECT_LT(phase_gap(o.phase(i, 1), 30), 1e-4);
    EXPECT_NEAR(o.amp(i, 2), 0.2, 1e-6);
    EXPECT_LT(phase_gap(o.phase(i, 2), 200), 1e-4);
  }
}

TEST(TideAdcirc, VectorSumPhases) {
  // In the last case the angle is about -6e-11 degrees. Adding 360 gives a double just under 360
  // that rounds to 360.0f, since floats near there are some 3e-5 apart; the result has to be 0
  // instead. A zero vector has no direction and gets phase 0.
  struct Case {
    double c, s, amp, phase;
  } cases[] = {{1, 0, 1, 0}, {0, 1, 1, 90}, {-1, 0, 1, 180}, {0, -1, 1, 270}, {0, 0, 0, 0}, {1, -1e-12, 1, 0}};
  for (const auto& c : cases) {
    float a, g;
    tdb_amp_phase(c.c, c.s, a, g);
    EXPECT_NEAR(a, c.amp, 1e-6) << c.c << "," << c.s;
    // A plain difference, not phase_gap, so that 360 does not pass for 0.
    EXPECT_NEAR(g, c.phase, 1e-4) << c.c << "," << c.s;
    EXPECT_LT(g, 360.0f);
  }
}

// ---- structured databases ------------------------------------------------------

struct FesOut {
  int ncon = 0;
  std::vector<std::string> names;
  Array<float, 2> amp, phase;
  // 1 where at least one corner around the point had a defined value, 0 where none had and the
  // zeros in amp and phase mean no data.
  Array<int> covered;
};

FesOut fes(Call& r, const std::string& db, const std::string& dir, const Points& p, std::vector<std::string> req) {
  FesOut o;
  capture(r, [&] {
    TIDE_FES(*r.m, db, dir, p.n(), p.x, p.y, static_cast<int>(req.size()), req, o.ncon, o.names, o.amp, o.phase,
             o.covered);
  });
  return o;
}

TEST(TideFes, UniformLatticeComesBackInMetres) {
  const std::string dir = test::fresh_dir("leg") + "/";
  Lattice l;
  // The lattice files hold centimetres; the reader returns metres, hence 0.5 below.
  l.amp = [](int, int) { return 50.0; };
  l.pha = [](int, int) { return 120.0; };
  test::write_file(dir + "M2.legi", lattice_text(l));
  // Longitudes may come in any turn: -3 is 357, and 719 is 359, which lies between the last column
  // at 354 and the first.
  const Points p({{10.3, 32.0}, {-3.0, 41.0}, {357.0, 35.5}, {0.0, 30.0}, {719.0, 40.0}});
  Call r;
  const FesOut o = fes(r, "LEPROVOST", dir, p, {"M2"});
  ASSERT_FALSE(r.stopped) << r.out;
  for (int i = 1; i <= p.n(); ++i) {
    EXPECT_NEAR(o.amp(i, 1), 0.5, 1e-6) << "point " << i;
    EXPECT_NEAR(o.phase(i, 1), 120.0, 1e-4) << "point " << i;
    EXPECT_EQ(o.covered(i), 1);
  }
}

// Land corners drop out and the others are renormalised; a point whose
// corners are all land (or beyond the lattice) gets 0, 0; the last column
// joins the first.
TEST(TideFes, CornersLandAndWrap) {
  const std::string dir = test::fresh_dir("leg") + "/";
  Lattice l;
  // Amplitude and phase from the column and row, so each corner is known.
  auto A = [](int i, int j) { return 10.0 + i + 3.0 * j; };
  auto G = [](int i, int j) { return 5.0 * i + 20.0 * j; };
  // Land is the single node at 12 E, 35 N, and a block of four that closes the whole cell from 54
  // to 60 E and 30 to 35 N.
  auto land = [](int i, int j) { return (i == 3 && j == 2) || (i >= 10 && i <= 11 && j >= 1 && j <= 2); };
  l.amp = [&](int i, int j) { return land(i, j) ? l.undef : A(i, j); };
  l.pha = [&](int i, int j) { return land(i, j) ? l.undef : G(i, j); };
  test::write_file(dir + "M2.legi", lattice_text(l));
  // Expected: the bilinear vector sum over the defined corners, renormalised.
  auto expect = [&](double x, double y, double& a, double& g) {
    if (x < 0) x += 360.0;
    const int c = static_cast<int>(std::floor(x / 6.0)) + 1, r = static_cast<int>(std::floor((y - 30) / 5.0)) + 1;
    // The 60 columns of 6 degrees fill the circle, so the eastern neighbour of column 60 is column
    // 1.
    const int cn = c == 60 ? 1 : c + 1;
    const double fx = x / 6.0 - (c - 1), fy = (y - 30) / 5.0 - (r - 1);
    const int ci[4] = {c, cn, cn, c}, ri[4] = {r, r, r + 1, r + 1};
    const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
    std::complex<double> z;
    double sw = 0;
    for (int k = 0; k < 4; ++k) {
      // For (13.5, 36) the cell starts at column 3, row 2, with fx = 0.25 and fy = 0.2. Its land
      // corner would weigh 0.6; the other three weigh 0.2, 0.05 and 0.15, so sw is 0.4.
      if (land(ci[k], ri[k])) continue;
      z += w[k] * std::polar(A(ci[k], ri[k]), G(ci[k], ri[k]) * kD2R);
      sw += w[k];
    }
    // Dividing by sw makes the remaining weights sum to one again, and by 100 turns centimetres
    // into metres.
    polar(z / sw / 100.0, a, g);
  };
  const std::vector<std::pair<double, double>> pts = {{13.5, 36.0}, {15.0, 33.7}, {357.6, 31.0}, {-1.2, 42.0}};
  // The last two points are left out of pts: they have no defined corner, and for the all-land
  // cell expect would divide by a zero sw.
  const Points p({{13.5, 36.0}, {15.0, 33.7}, {357.6, 31.0}, {-1.2, 42.0}, {57.0, 32.0}, {20.0, 60.0}});
  Call r;
  const FesOut o = fes(r, "LEPROVOST", dir, p, {"M2"});
  ASSERT_FALSE(r.stopped) << r.out;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    double a, g;
    expect(pts[i].first, pts[i].second, a, g);
    EXPECT_NEAR(o.amp(static_cast<int>(i) + 1, 1), a, 1e-6) << "point " << i + 1;
    EXPECT_LT(phase_gap(o.phase(static_cast<int>(i) + 1, 1), g), 1e-3) << "point " << i + 1;
  }
  // The last column: between column 60 (354 E) and column 1 (0 E).
  double a, g;
  // Worked by hand for (357.6, 31), apart from the wrap inside expect: 3.6 of 6 degrees past
  // column 60 gives weights 0.4 and 0.6, and 1 of 5 degrees above row 1 gives 0.8 and 0.2.
  polar((0.4 * std::polar(A(60, 1), G(60, 1) * kD2R) + 0.6 * std::polar(A(1, 1), G(1, 1) * kD2R)) * 0.8 / 100.0 +
            (0.4 * std::polar(A(60, 2), G(60, 2) * kD2R) + 0.6 * std::polar(A(1, 2), G(1, 2) * kD2R)) * 0.2 / 100.0,
        a, g);
  EXPECT_NEAR(o.amp(3, 1), a, 1e-6);
  // All four land (columns 10, 11, rows 1, 2), and beyond the northern row.
  for (int i : {5, 6}) {
    EXPECT_EQ(o.amp(i, 1), 0.0f) << "point " << i;
    EXPECT_EQ(o.phase(i, 1), 0.0f) << "point " << i;
    EXPECT_EQ(o.covered(i), 0) << "point " << i;
  }
  EXPECT_NE(r.out.find(" WARNING: No defined tidal database value around 2 boundary point(s)"), std::string::npos)
      << r.out;
}

// File names by database: the first three characters of the name, and the
// FES2004 layout (two closing records per row, west limit 360 east).
TEST(TideFes, FileNamesAndLayouts) {
  struct Case {
    const char* db;
    const char* con;
    const char* file;
    bool fes2004;
  } cases[] = {{"LEPROVOST", "2MK3", "2MK.legi", false},
               {"FES95.2", "2N2", "2N2.fes95.2", false},
               {"FES2004", "K1", "K1_fes2004.asc", true},
               {"FESOTHER", "M2", "M2.legi", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    const std::string dir = test::fresh_dir("db") + "/";
    EXPECT_EQ(fes_file_name(c.db, dir, c.con), dir + c.file);
    Lattice l;
    l.nlon = 40, l.dlon = 9;  // 30 columns and a block of 10
    l.amp = [](int i, int) { return 2.0 * i; };
    l.pha = [](int, int) { return 60.0; };
    test::write_file(dir + c.file, lattice_text(l, c.fes2004));
    // 306 E is column 35, past the first 30, so both points need values from the second block of
    // each row. Amplitude is twice the column number in centimetres: 70 at column 35, and 71
    // midway to column 36.
    const Points p({{9.0 * 34, 40.0}, {9.0 * 34 + 4.5, 35.0}});
    Call r;
    const FesOut o = fes(r, c.db, dir, p, {c.con});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NEAR(o.amp(1, 1), 0.70, 1e-6);  // column 35
    EXPECT_NEAR(o.amp(2, 1), 0.71, 1e-6);  // halfway to column 36
  }
}

// A vanishing vector sum below the axis keeps the full turn, 360; a larger one
// takes its direction in [0, 360).
TEST(TideFes, VanishingAmplitudeBelowTheAxisGives360) {
  struct Case {
    double amp_cm, phase, want_phase;
  } cases[] = {{1e-7, 270.0, 360.0}, {1e-7, 90.0, 0.0}, {5.0, 270.0, 270.0}, {5.0, 359.9999, 359.9999}};
  for (const auto& c : cases) {
    const std::string dir = test::fresh_dir("leg") + "/";
    Lattice l;
    l.amp = [&](int, int) { return c.amp_cm; };
    l.pha = [&](int, int) { return c.phase; };
    test::write_file(dir + "M2.legi", lattice_text(l));
    const Points p({{10.0, 33.0}});
    Call r;
    const FesOut o = fes(r, "LEPROVOST", dir, p, {"M2"});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NEAR(o.amp(1, 1), c.amp_cm / 100.0, 1e-9) << c.amp_cm << " cm at " << c.phase;
    // A plain difference again, because 360 and 0 are distinct results here and phase_gap would
    // treat them as equal.
    EXPECT_NEAR(o.phase(1, 1), c.want_phase, 1e-3) << c.amp_cm << " cm at " << c.phase;
  }
}

// With the debug switch on, the lattice near the points goes to two .xyz
// files in the working directory, land and undefined nodes left out.
TEST(TideFes, DebugGridsNearThePoints) {
  const std::string dir = test::fresh_dir("leg") + "/";
  Lattice l;
  l.amp = [&](int i, int j) { return i == 2 && j == 1 ? l.undef : 10.0 * i; };
  l.pha = [&](int i, int j) { return i == 2 && j == 1 ? l.undef : 1.0 * j; };
  test::write_file(dir + "M2.legi", lattice_text(l));
  const auto here = std::filesystem::current_path();
  // The grid files go to the working directory, so the test moves into its own. It moves back
  // before the first ASSERT, which would leave the test at once on failure.
  std::filesystem::current_path(dir);
  Call r;
  r.m->diag.debug_mode = true;
  fes(r, "LEPROVOST", dir, Points({{3.0, 32.0}}), {"M2"});
  std::filesystem::current_path(here);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto amp = test::read_lines(dir + "LEPROVOST_M2_Amp.xyz");
  const auto pha = test::read_lines(dir + "LEPROVOST_M2_Pha.xyz");
  // Columns 1 to 60 (the window reaches 100 columns either side), rows 1 to 4, less the land node.
  ASSERT_EQ(amp.size(), 60u * 4u - 1u);
  // The same node is undefined in both fields, so both files drop the same record.
  ASSERT_EQ(pha.size(), amp.size());
  std::istringstream first(amp[0]), second(amp[1]), last(pha.back());
  double x, y, v;
  first >> x >> y >> v;
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 30.0);
  // Column 1 has 10 cm, written as the lattice holds it and not converted to metres.
  EXPECT_EQ(v, 10.0);
  second >> x >> y >> v;
  // Records run along a row before going up to the next, so the one after 0 E would be 6 E; that
  // node is left out and 12 E follows.
  EXPECT_EQ(x, 12.0) << "column 2 of row 1 is land";
  last >> x >> y >> v;
  // The last record is column 60 at 59 * 6 = 354 E and row 4 at 30 + 3 * 5 = 45 N, where the phase
  // equals the row number.
  EXPECT_EQ(x, 354.0);
  EXPECT_EQ(y, 45.0);
  EXPECT_EQ(v, 4.0);
}

TEST(TideFes, DatabaseListsAndStops) {
  const std::string dir = test::fresh_dir("db") + "/";
  const Points p({{1.0, 31.0}});
  {
    Call r;
    // With no constituents requested the reader goes by a list of its own for the database, and
    // the first file it misses, M2, stops the run.
    fes(r, "FES95", dir, p, {});
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("Could not find tidal database file: " + dir + "M2.fes95.2"), std::string::npos) << r.out;
  }
  {
    Call r;
    // With an empty request, a name that has no such list stops the run.
    fes(r, "FESXYZ", dir, p, {});
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find(" ERROR: Invalid Tidal Database Name FESXYZ"), std::string::npos) << r.out;
  }
  Lattice l;
  l.amp = [](int, int) { return 1.0; };
  l.pha = [](int, int) { return 0.0; };
  std::string text = lattice_text(l);
  // The header gives one undefined value for amplitude and one for phase. Changing the second to
  // 998 makes them differ, which the reader refuses.
  text.replace(text.find("999 999"), 7, "999 998");
  test::write_file(dir + "M2.legi", text);
  Call r;
  fes(r, "LEPROVOST", dir, p, {"M2"});
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" ERROR: FATAL ERROR: UNDEFa <> UNDEFp"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zeb
