// Coupled runs of the wave model and the flow on a 1:100 plane beach
// (examples/wave_setup, examples/coupled_beach): 210 columns of 10 m from
// 20 m deep to 1 m above the datum, 4 rows alongshore, one narrow spectrum of
// 8 s and 0.5 m from offshore, the wave model run every half hour.  The
// fields are those the flow cells receive, read from the run's own files.
//   - Normal incidence: the heights shoal as linear theory says,
//     H(h) / H(20 m) = sqrt(cg(20 m) / cg(h)) = 1.1139 at 5 m and 1.3348 at
//     2 m; the mean level rises through the surf zone as the cross-shore
//     momentum balance of the heights says.
//   - Waves at 20 degrees: a longshore current of Longuet-Higgins' shape.
//   - The same waves as a full-plane run (two half-plane passes) give the
//     flow cells the half-plane run's directions, heights and forcing.
//   - With the wave model's surface roller, wave grids turned by 30 and 45
//     degrees against the beach give the unturned grid's waves and current.
//   - With the current fed back to the waves, wave cells finer than the flow
//     cells give the same longshore current and the incident Sxy.
//   - The alongshore forcing the flow cells receive is the Sxy the waves
//     lose across the beach, on finer, binned and turned wave grids.
//   - The water under the written levels changes by what the cross-shore
//     strings carry in, as the run's water balance adds it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using zeb::test::read_kova_step;

namespace {

constexpr int kNx = 210, kNy = 4;
constexpr double kDx = 10.0, kSlope = 0.01, kD0 = 20.0;
constexpr double kShore = kD0 / kSlope;  // x of the still-water shoreline [m]

double depth(int i) { return kD0 - kSlope * (i + 0.5) * kDx; }  // column i from 0

// The water under the written levels e (nx by ny cells of kDx, -999 on dry
// cells) over the bed of depth bed(i) in column i [m^3].
template <class Bed>
double water_under(const std::vector<float>& e, int nx, int ny, Bed bed) {
  double w = 0.0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float z = e[static_cast<std::size_t>(j * nx + i)];
      if (z > -900.0f) w += kDx * kDx * std::max(0.0, z + bed(i));
    }
  return w;
}

// The water balance's totals at the end of a run: its last block's first
// cumulative line, the storage, then the outflow through the strings [m^3].
bool balance_totals(const std::string& output, double& store, double& outflow) {
  const std::string key = " Cumulative";
  const auto last = output.rfind(key);
  if (last == std::string::npos || last == 0) return false;
  const auto at = output.rfind(key, last - 1);
  return at != std::string::npos && std::sscanf(output.c_str() + at + key.size(), "%lf %lf", &store, &outflow) == 2;
}
double x_of(int i) { return (i + 0.5) * kDx; }

// The columns of a run, each the mean of the two inner rows (the outer rows
// of the oblique case are its cross-shore boundary strings).
struct Beach {
  int status = -1;
  std::vector<double> H, brk, eta, u, v, dir, fx, fy;  // dir in degrees
  int last_wet = -1;                                   // last wet column
  std::vector<double> peaks;                           // the peak alongshore current at every output time
};

// The run of the card file in dir and the columns of its results (a grid of
// nx columns of 4 rows).
Beach run_case(const std::string& dir, const std::string& card, int nx = kNx) {
  Beach b;
  const std::string name = card.substr(0, card.find('.'));  // the run's files are named after its card file
  const auto r = zeb::test::run_zeb2d(dir, {card}, "", true);
  b.status = r.status;
  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const std::string wave = dir + "/" + name + "_wave.h5";
  const auto H = read_kova_step(wave, "Simulation/Wave_Height");
  const auto brk = read_kova_step(wave, "Simulation/Wave_Breaking");
  const auto hv = read_kova_step(wave, "Simulation/Wave_Height_Vec", 2);
  const auto f = read_kova_step(wave, "Simulation/Wave_Rad_Str", 2);
  const auto eta = read_kova_step(dir + "/" + name + "_wse.h5", "Simulation/Water_Elevation");
  const auto vel = read_kova_step(dir + "/" + name + "_vel.h5", "Simulation/Current_Velocity", 2);
  const std::size_t n = nx * kNy;
  if (H.size() != n || brk.size() != n || eta.size() != n || hv.size() != 2 * n || f.size() != 2 * n ||
      vel.size() != 2 * n) {
    ADD_FAILURE() << "unexpected dataset sizes";
    return b;
  }
  for (int i = 0; i < nx; ++i) {
    auto mean = [i, nx](const std::vector<float>& a, int comps, int k) {
      return 0.5 * (a[(nx + i) * comps + k] + a[(2 * nx + i) * comps + k]);
    };
    if (H[nx + i] > -900.0f && H[2 * nx + i] > -900.0f) b.last_wet = i;
    b.H.push_back(mean(H, 1, 0));
    b.brk.push_back(mean(brk, 1, 0));
    b.eta.push_back(mean(eta, 1, 0));
    b.u.push_back(mean(vel, 2, 0));
    b.v.push_back(mean(vel, 2, 1));
    b.fx.push_back(mean(f, 2, 0));
    b.fy.push_back(mean(f, 2, 1));
    b.dir.push_back(std::atan2(mean(hv, 2, 1), mean(hv, 2, 0)) * 180.0 / M_PI);
  }
  for (const auto& st : zeb::test::read_kova_series(dir + "/" + name + "_vel.h5", "Simulation/Current_Velocity", 2).steps) {
    double p = 0.0;
    for (int i = 0; i <= b.last_wet && st.size() == 2 * n; ++i)
      p = std::max(p, 0.5 * (st[(nx + i) * 2 + 1] + st[(2 * nx + i) * 2 + 1]));
    b.peaks.push_back(p);
  }
  return b;
}

Beach run_beach(const std::string& example, const std::string& card) {
  const std::string dir = zeb::test::fresh_dir(example + "_" + card.substr(0, card.find('.')));
  zeb::test::copy_example_inputs(example, dir);
  return run_case(dir, card);
}

// The spectrum file beach.eng of examples/coupled_beach's waves (8 s, 0.5 m)
// in dir, all in bin `bin` (0-based) of a half-plane spectrum of nd bins
// (pi / (nd + 1) wide), twelve records an hour apart.
void write_one_bin_spectrum(const std::string& dir, int nd, int bin) {
  const double dens = (0.5 / 4.0) * (0.5 / 4.0) / (0.005 * M_PI / (nd + 1));
  char v[32];
  std::string eng = "3 " + std::to_string(nd) + "\n0.1200 0.1250 0.1300\n";
  for (int r = 0; r < 12; ++r) {
    eng += std::to_string(2020010100 + r) + " 0.0 0.0 0.125 0.0\n";
    for (int f = 0; f < 3; ++f) {
      for (int k = 0; k < nd; ++k) {
        std::snprintf(v, sizeof v, "%.6f ", f == 1 && k == bin ? dens : 0.0);
        eng += v;
      }
      eng += "\n";
    }
  }
  zeb::test::write_file(dir + "/beach.eng", eng);
}

// The oblique beach of examples/coupled_beach on its flow grid, with the
// wave model's surface roller (option iroll 1, dissipation output ibk 2) or
// without it, and a wave grid of square cells of dx (10 m unless given)
// turned by alpha degrees against the flow grid and the beach (the option
// icur as given; a coupled run hands the flow's current to the waves
// whatever it says): the beach continued offshore as a flat bed
// of 20 m (x < 0), so that the turned grid's offshore column lies in 20 m
// of water wherever its waves reach the flow cells; the grid reaches xi0
// seaward of the flow grid's offshore end along its columns and a margin
// beyond the rays that cross the flow cells on either side.  The spectrum
// of examples/coupled_beach (8 s, 0.5 m, 20 degrees to the shore normal),
// put into the bin of 20 - alpha degrees.
Beach run_turned_beach(double alpha, int iroll, double xi0, double top, double bottom, double dx = 10.0,
                       int icur = 0) {
  const std::string dir = zeb::test::fresh_dir("coupled_beach_turned_" + std::to_string(static_cast<int>(alpha)) + "_" +
                                               std::to_string(iroll) + "_" + std::to_string(static_cast<int>(dx * 10)) +
                                               "_" + std::to_string(icur));
  for (const char* f : {"beach.cart", "beach.bid", "beach.zbcards"})
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/coupled_beach/" + f, dir + "/" + f);
  const double a = alpha * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a), L = 2100.0;
  const double wdir = 20.0 - alpha;
  const double lo = -L * sa - bottom, hi = xi0 * std::tan(std::max(std::fabs(wdir), 1.0) * M_PI / 180.0) + top;
  const int ni = static_cast<int>(std::ceil((xi0 + L * ca + 100.0) / dx)), nj = static_cast<int>(std::ceil((hi - lo) / dx));
  // The origin: the flow grid's offshore end at mid-width, (0, 20), lies at
  // (xi0, -lo) of the wave grid.
  const double x0 = -xi0 * ca - lo * sa, y0 = 20.0 - xi0 * sa + lo * ca;
  char v[32];
  std::snprintf(v, sizeof v, "%d %d %.2f\n", ni, nj, dx);
  std::string dep = v;
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      const double xl = (i - 0.5) * dx, yl = (j - 0.5) * dx, X = x0 + xl * ca - yl * sa;
      std::snprintf(v, sizeof v, "%.3f ", std::min(20.0, 20.0 - 0.01 * X));
      dep += v;
    }
    dep += "\n";
  }
  zeb::test::write_file(dir + "/beach.dep", dep);
  char head[128];
  std::snprintf(head, sizeof head, "ZEB-Wave  %.4f %.4f %.1f\n", x0, y0, alpha);
  zeb::test::write_file(dir + "/beach.sim", std::string(head) + "OPTS  beach.std\nDEP   beach.dep\nSPEC  beach.eng\n");
  zeb::test::write_file(dir + "/beach.std",
                        "1 " + std::to_string(icur) + " 2 1 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 0 0 0 0 1 0 " +
                            std::to_string(iroll) + "\n");
  write_one_bin_spectrum(dir, 35, static_cast<int>(std::lround((wdir + 85.0) / 5.0)));  // centres at -85 + 5 k degrees
  return run_case(dir, "beach.zbcards");
}

// The oblique beach of examples/coupled_beach with its wave grid of square
// cells of wdx over the flow grid (2100 m by 40 m) and the wave model's
// current feedback on (option icur 1); at least three rows (the wave model's
// least), so cells of 20 m reach 20 m beyond the strip's far side.
Beach run_fine_beach(double wdx) {
  const std::string dir = zeb::test::fresh_dir("coupled_beach_wave_cells_" + std::to_string(static_cast<int>(wdx * 10)));
  for (const char* f : {"beach.cart", "beach.bid", "beach.zbcards", "beach.eng", "beach.sim"})
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/coupled_beach/" + f, dir + "/" + f);
  const int ni = static_cast<int>(std::lround(2100.0 / wdx)), nj = std::max(3, static_cast<int>(std::lround(40.0 / wdx)));
  char v[32];
  std::snprintf(v, sizeof v, "%d %d %.2f\n", ni, nj, wdx);
  std::string dep = v;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      std::snprintf(v, sizeof v, "%.3f ", kD0 - kSlope * (i - 0.5) * wdx);
      dep += v;
    }
    dep += "\n";
  }
  zeb::test::write_file(dir + "/beach.dep", dep);
  zeb::test::write_file(dir + "/beach.std", "1 1 1 1 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 0 0 0 0 1 0 0\n");
  return run_case(dir, "beach.zbcards");
}

// The oblique beach of examples/coupled_beach on its own grids with the
// spectrum of examples/coupled_beach (8 s, 0.5 m) put into one bin of a
// half-plane spectrum of nd bins (pi / (nd + 1) wide, centred at
// -90 + k pi / (nd + 1) degrees, k = 1..nd) at wdir degrees to the shore
// normal.
Beach run_binned_beach(double wdir, int nd) {
  const std::string dir = zeb::test::fresh_dir("coupled_beach_bins_" + std::to_string(static_cast<int>(wdir)) + "_" +
                                               std::to_string(nd));
  zeb::test::copy_example_inputs("coupled_beach", dir);
  const double dth = 180.0 / (nd + 1);
  const int bin = static_cast<int>(std::lround((wdir + 90.0) / dth)) - 1;  // 0-based
  EXPECT_NEAR(-90.0 + (bin + 1) * dth, wdir, 1e-9) << "the direction must lie on a bin centre";
  write_one_bin_spectrum(dir, nd, bin);
  return run_case(dir, "beach.zbcards");
}

// Sxy over water density of linear waves of 8 s and height H [m] at th
// degrees to the shore normal in depth h.
double sxy_of(double H, double th, double h) {
  constexpr double g = 9.806;
  const double om = 2.0 * M_PI / 8.0, t = th * M_PI / 180.0;
  double k = om * om / g;
  for (int it = 0; it < 200; ++it) k = om * om / (g * std::tanh(k * h));
  const double n = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h));
  return g * (H / 4.0) * (H / 4.0) * n * std::sin(t) * std::cos(t);
}

// The still-water depth of column i (from 0) of a beach of the given slope,
// as its files hold it (to the millimetre).
double beach_bed(double slope, int i) { return std::round(1000.0 * (kD0 - slope * x_of(i))) / 1000.0; }

// The beach of examples/coupled_beach in dir steepened: nx columns of 10 m
// from 20 m deep at the given slope, its flow grid, wave grid and strings.
void write_steep_beach(const std::string& dir, int nx, double slope) {
  std::string cart = "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
                     "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y 4\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) cart += "10.0\n";
  cart += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n10.0\n10.0\n10.0\n10.0\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  std::string dep = std::to_string(nx) + " 4 10.0\n";
  char v[32];
  for (int j = 0; j < kNy; ++j) {
    for (int i = 0; i < nx; ++i) {
      std::snprintf(v, sizeof v, "%.3f", beach_bed(slope, i));
      cart += std::string(v) + "\n";
      dep += std::string(v) + (i + 1 < nx ? " " : "\n");
    }
  }
  zeb::test::write_file(dir + "/beach.cart", cart + "GRID_DEPTHS_END\n");
  zeb::test::write_file(dir + "/beach.dep", dep);
  std::string bid = "2\n" + std::to_string(nx) + "\n";
  for (int i = 1; i <= nx; ++i) bid += std::to_string(i) + "\n";
  bid += std::to_string(nx) + "\n";
  for (int i = 1; i <= nx; ++i) bid += std::to_string(3 * nx + i) + "\n";
  zeb::test::write_file(dir + "/beach.bid", bid);
}

// examples/coupled_beach as it is (1:100) and steepened to 1:50 (110
// columns, to 2 m above the datum).
struct SteepBeach {
  const char* name;
  int nx;
  double slope;
};
constexpr SteepBeach kSteepBeaches[] = {{"1:100", kNx, kSlope}, {"1:50", 110, 0.02}};

// A fresh directory (named prefix and 100 or 50) with the example's inputs
// for the beach k.
std::string steep_beach_dir(const std::string& prefix, const SteepBeach& k) {
  const std::string dir = zeb::test::fresh_dir(prefix + (k.nx == kNx ? "100" : "50"));
  zeb::test::copy_example_inputs("coupled_beach", dir);
  if (k.nx != kNx) write_steep_beach(dir, k.nx, k.slope);
  return dir;
}

// The height at still-water depth h, linear between the column centres.
double height_at(const Beach& b, double h) {
  for (int i = 0; i + 1 < kNx; ++i)
    if (depth(i) >= h && h >= depth(i + 1)) {
      const double t = (depth(i) - h) / (depth(i) - depth(i + 1));
      return (1.0 - t) * b.H[i] + t * b.H[i + 1];
    }
  return -1.0;
}

// Longuet-Higgins' (1970) longshore current on a plane beach, over its value
// at the breaker line without mixing, at X = distance from the shoreline /
// width of the surf zone, with the mixing parameter P (P != 2/5).
double longuet_higgins(double X, double P) {
  const double A = 1.0 / (1.0 - 2.5 * P), r = std::sqrt(9.0 / 16.0 + 1.0 / P);
  const double p1 = -0.75 + r, p2 = -0.75 - r;
  if (X < 1.0) return (p2 - 1.0) / (p1 - p2) * A * std::pow(X, p1) + A * X;
  return (p1 - 1.0) / (p1 - p2) * A * std::pow(X, p2);
}

}  // namespace

TEST(CoupledBeachCase, NormalWavesShoalAndSetUpAsTheMomentumBalance) {
  const Beach b = run_beach("wave_setup", "beach.zbcards");
  ASSERT_EQ(b.status, 0);
  ASSERT_EQ(b.last_wet, 199) << "the still-water shoreline at column 200";

  // Shoaling, against the height of the offshore edge (x = 0, 20 m deep),
  // extrapolated from the first two columns.
  const double h20 = b.H[0] + 0.5 * (b.H[0] - b.H[1]);
  struct Case {
    double h, ratio;
  };
  for (const Case c : {Case{5.0, 1.1139}, Case{2.0, 1.3348}}) {
    const double r = height_at(b, c.h) / h20;
    std::printf("shoaling at %.0f m: H/H(20 m) = %.4f (linear theory %.4f, %+.2f %%)\n", c.h, r, c.ratio,
                100.0 * (r / c.ratio - 1.0));
    EXPECT_NEAR(r, c.ratio, 0.02 * c.ratio) << "depth " << c.h << " m: measured " << r << " expected " << c.ratio;
  }
  for (int i = 0; i < b.last_wet; ++i) EXPECT_NEAR(b.dir[i], 0.0, 0.01) << "column " << i + 1;

  // The mean level against the cross-shore momentum balance of the heights
  // the flow cells receive, d(eta)/dx = -1/(g (h + eta)) dSxx/dx with
  // Sxx = (2n - 1/2) g H^2 / 16 of linear waves of 8 s, integrated from the
  // column before the first that breaks (the flow takes the forcing where
  // the waves break only: seaward of it the level stays within millimetres
  // of the datum) to the third last wet one: the set-up there within 10 %.
  constexpr double g = 9.806;
  const double om = 2.0 * M_PI / 8.0;
  auto sxx = [&](int i) {
    double k = om * om / g;
    for (int it = 0; it < 200; ++it) k = om * om / (g * std::tanh(k * depth(i)));
    const double n = 0.5 * (1.0 + 2.0 * k * depth(i) / std::sinh(2.0 * k * depth(i)));
    return (2.0 * n - 0.5) * g * b.H[i] * b.H[i] / 16.0;
  };
  int first = 0;
  while (first < b.last_wet && !(b.brk[first] > 0.0)) ++first;
  ASSERT_GT(first, 5) << "the waves break near the shore";
  const int last = b.last_wet - 2;
  ASSERT_GT(last, first + 5);
  double eta = b.eta[first - 1];
  for (int i = first; i <= last; ++i)
    eta -= (sxx(i) - sxx(i - 1)) / (g * (0.5 * (depth(i) + depth(i - 1)) + eta));
  std::printf("set-up from column %d (%.4f m) to column %d: %.4f m, momentum balance %.4f m (%+.1f %%)\n", first,
              b.eta[first - 1], last + 1, b.eta[last], eta, 100.0 * (b.eta[last] / eta - 1.0));
  EXPECT_NEAR(b.eta[last], eta, 0.1 * eta) << "set-up: measured " << b.eta[last] << " expected " << eta;
  for (int i = 0; i < first - 5; ++i) EXPECT_LT(std::fabs(b.eta[i]), 0.003) << "column " << i + 1;
}

TEST(CoupledBeachCase, ObliqueWavesDriveALongshoreCurrentOfLonguetHigginsShape) {
  const Beach b = run_beach("coupled_beach", "beach.zbcards");
  ASSERT_EQ(b.status, 0);
  ASSERT_GT(b.last_wet, 190);
  int breaker = -1;  // the breaker line: the first column breaking half the time
  for (int i = 0; i <= b.last_wet && breaker < 0; ++i)
    if (b.brk[i] >= 0.5) breaker = i;
  ASSERT_GE(breaker, 0);
  const int peak = static_cast<int>(std::max_element(b.v.begin(), b.v.begin() + b.last_wet + 1) - b.v.begin());
  const double vmax = b.v[peak];
  std::printf("breaker line column %d (depth %.2f m), peak %.4f m/s at column %d (depth %.2f m)\n", breaker + 1,
              depth(breaker), vmax, peak + 1, depth(peak));
  EXPECT_GT(vmax, 0.05) << "the current runs alongshore with the waves";
  EXPECT_GT(peak, breaker) << "the peak lies inside the surf zone";
  EXPECT_LT(peak, b.last_wet - 2);
  EXPECT_LT(b.v[b.last_wet], 0.4 * vmax) << "the current falls towards the shore";
  for (int i = 0; depth(i) > 2.0 * depth(breaker); ++i)
    EXPECT_LT(std::fabs(b.v[i]), 0.01 * vmax) << "column " << i + 1 << " offshore of the surf zone";

  // The shape: Longuet-Higgins' profile with the surf zone from the model's
  // breaker line to the still-water shoreline, its mixing parameter P and
  // scale fitted by least squares over the columns shallower than 4 m.
  const double xb = x_of(breaker);
  std::vector<int> cols;
  for (int i = 0; i <= b.last_wet; ++i)
    if (depth(i) < 4.0) cols.push_back(i);
  double best = 1e30, bestP = 0.0, bestV = 0.0;
  for (int k = 1; k < 200; ++k) {
    const double P = 0.005 * k;
    if (std::fabs(P - 0.4) < 1e-9) continue;
    double ff = 0.0, fv = 0.0;
    for (int i : cols) {
      const double f = longuet_higgins((kShore - x_of(i)) / (kShore - xb), P);
      ff += f * f;
      fv += f * b.v[i];
    }
    const double V0 = fv / ff;
    double ss = 0.0;
    for (int i : cols) {
      const double e = V0 * longuet_higgins((kShore - x_of(i)) / (kShore - xb), P) - b.v[i];
      ss += e * e;
    }
    const double rms = std::sqrt(ss / static_cast<double>(cols.size()));
    if (rms < best) best = rms, bestP = P, bestV = V0;
  }
  std::printf("Longuet-Higgins fit: P %.3f, V0 %.4f m/s, rms misfit %.4f m/s (%.1f %% of the peak)\n", bestP, bestV,
              best, 100.0 * best / vmax);
  EXPECT_LT(best, 0.08 * vmax) << "rms misfit measured " << best << " expected below " << 0.08 * vmax;
}

TEST(CoupledBeachCase, FullPlaneRunGivesTheHalfPlaneFieldsOnTheFlowCells) {
  const Beach half = run_beach("coupled_beach", "beach.zbcards");
  const Beach full = run_beach("coupled_beach", "beach_full.zbcards");
  ASSERT_EQ(half.status, 0);
  ASSERT_EQ(full.status, 0);
  ASSERT_EQ(full.last_wet, half.last_wet);
  const double fmax = *std::max_element(half.fx.begin(), half.fx.begin() + half.last_wet + 1);
  ASSERT_GT(fmax, 1e-3) << "the surf zone's forcing";
  double ddir = 0.0, dh = 0.0, df = 0.0;
  // From the second column (the first holds the boundary's own direction,
  // the peak bin's) to the third last wet one.  The full plane's spectrum
  // lies in two bins 5 degrees apart, the half plane's in one: the two
  // refract alike to a small part of a bin, while a frame turned wrongly
  // would show tens of degrees.
  for (int i = 1; i <= half.last_wet - 2; ++i) {
    ddir = std::max(ddir, std::fabs(full.dir[i] - half.dir[i]));
    dh = std::max(dh, std::fabs(full.H[i] / half.H[i] - 1.0));
    df = std::max({df, std::fabs(full.fx[i] - half.fx[i]) / fmax, std::fabs(full.fy[i] - half.fy[i]) / fmax});
  }
  std::printf("full plane against half plane: direction %.3f deg, height %.3f %%, forcing %.3f %% of its peak\n",
              ddir, 100.0 * dh, 100.0 * df);
  EXPECT_LT(ddir, 1.0) << "largest direction difference [deg]";
  EXPECT_LT(dh, 0.002) << "largest relative height difference";
  EXPECT_LT(df, 0.02) << "largest forcing difference over the peak forcing";
  EXPECT_GT(full.v[(half.last_wet + 190) / 2], 0.05) << "the full-plane run drives the current too";
}

// The oblique beach with the wave model's surface roller, its wave grid
// turned by 30 and by 45 degrees against the beach and the flow grid: the
// flow cells receive the unturned grid's waves, turned.  The heights
// seaward of 2 m agree within 1 %; the longshore current's peak follows the
// unturned grid's within 5 % at 30 degrees and 6 % at 45 (measured -2.7 %
// and -5.1 %, without the roller -2.6 % and -4.5 %; the alongshore forcing
// the flow cells receive agrees within 1.3 % in sum and within 6 % of its
// peak at every column, but the first-order march across the diagonal
// contours of a turned grid leaves the heights of the inner surf zone 2-4 %
// higher, and their wave friction holds the current back; while the flow received
// 11-13 % more alongshore forcing than the waves lose in every frame the
// peaks were -2.6 % and -4.8 %; with the current dropped to 0 at the wave
// nodes off the flow strip the peaks without the roller were 4.5 % and 8 %
// below), and the roller changes it by the same factor in every frame
// within 2 % (measured -0.1 % and -0.7 %; a roller stress Sxy of sin 2th in
// place of sin th cos th, which does not turn with the frame, makes it 16 %
// at 30 degrees).  Six coupled runs: each frame with the roller and without.
TEST(CoupledBeachCase, TurnedWaveGridsGiveTheUnturnedWavesAndCurrent) {
  struct Frame {
    double alpha, xi0, top, bottom;
  };
  const Frame frames[] = {{0.0, 400.0, 200.0, 150.0}, {30.0, 400.0, 200.0, 150.0}, {45.0, 600.0, 300.0, 150.0}};
  double peak[3][2] = {};
  Beach ref;
  for (int f = 0; f < 3; ++f)
    for (int iroll : {1, 0}) {
      const Frame& fr = frames[f];
      const Beach b = run_turned_beach(fr.alpha, iroll, fr.xi0, fr.top, fr.bottom);
      ASSERT_EQ(b.status, 0) << "frame " << fr.alpha << ", roller " << iroll;
      ASSERT_GT(b.last_wet, 190);
      peak[f][iroll] = *std::max_element(b.v.begin(), b.v.begin() + b.last_wet + 1);
      if (iroll == 0) continue;
      if (f == 0) {
        ref = b;
        continue;
      }
      double dh = 0.0;
      for (int i = 0; depth(i) > 2.0; ++i) dh = std::max(dh, std::fabs(b.H[i] / ref.H[i] - 1.0));
      std::printf("wave grid turned by %.0f degrees: heights seaward of 2 m within %.2f %%\n", fr.alpha, 100.0 * dh);
      EXPECT_LT(dh, 0.01) << "grid turned by " << fr.alpha << " degrees";
    }
  for (int f = 1; f < 3; ++f) {
    const double alpha = frames[f].alpha;
    const double own = peak[f][1] / peak[0][1] - 1.0, bare = peak[f][0] / peak[0][0] - 1.0;
    const double factor = (peak[f][1] / peak[f][0]) / (peak[0][1] / peak[0][0]) - 1.0;
    std::printf("wave grid turned by %.0f degrees: peak current %.4f m/s against %.4f (%+.1f %%; without the roller "
                "%+.1f %%); the roller's factor on it %+.2f %% of the unturned grid's\n",
                alpha, peak[f][1], peak[0][1], 100.0 * own, 100.0 * bare, 100.0 * factor);
    EXPECT_LT(std::fabs(own), alpha < 40.0 ? 0.05 : 0.06)
        << "grid turned by " << alpha << " degrees: peak current " << peak[f][1] << " m/s, unturned " << peak[0][1];
    EXPECT_LT(std::fabs(factor), 0.02) << "grid turned by " << alpha << " degrees: the roller's factor on the peak "
                                        << "current differs by " << 100.0 * factor << " %";
  }
}

// The oblique beach with the wave model's current feedback on and wave cells
// of 10, 5 and 2.5 m under the flow's 10 m cells: the peak longshore current
// converges as the wave cells shrink (the 5 m cells' within 3 % of the
// 2.5 m cells', and closer to them than the 10 m cells' are to the 5 m
// cells': measured 0.1160, 0.1106 and 0.1102 m/s; the 10 m cells break the
// waves a little earlier and their lower heights in the inner surf zone
// drag less on the current).  Printed beside it: the alongshore forcing the
// flow cells receive, summed across the beach, against the incident Sxy of
// linear waves (8 s, 0.5 m, 20 degrees at the offshore column's 19.95 m).
//
// At 10 and 5 m the same waves also run on a wave grid wider than the flow
// strip (400 m farther offshore, 150 m and 200 m beyond its sides) and on
// one turned by 60 degrees against it.  Their nodes off the flow grid carry
// the current of the nearest flow cell, so the waves reach the strip through
// the current its edge cells hold: the wider grid gives the matched grid's
// peak within 2 % and the same peak at each of the last three wave runs
// within 0.75 % (with the current dropped to 0 off the strip the waves
// crossed a shear at its sides, and the peak swung from run to run, 0.147,
// 0.094, 0.118, 0.098 m/s at 5 m); the turned grid gives the wider grid's
// peak within 6 % at 10 m and 4 % at 5 m (measured +1.4 % and +3.2 %; -5.4 %
// and -2.8 % while the flow received 10-16 % more alongshore forcing than
// the waves lose).
TEST(CoupledBeachCase, PeakCurrentConvergesAsTheWaveCellsShrink) {
  constexpr double g = 9.806;
  const double om = 2.0 * M_PI * 0.125, th = 20.0 * M_PI / 180.0, h0 = depth(0);
  double k = om * om / g;
  for (int it = 0; it < 200; ++it) k = om * om / (g * std::tanh(k * h0));
  const double n0 = 0.5 * (1.0 + 2.0 * k * h0 / std::sinh(2.0 * k * h0));
  const double sxy0 = g * (0.5 / 4.0) * (0.5 / 4.0) * n0 * std::sin(th) * std::cos(th);
  auto peak_of = [](const Beach& b) { return *std::max_element(b.v.begin(), b.v.begin() + b.last_wet + 1); };
  double peaks[3] = {};
  int n = 0;
  for (const double wdx : {10.0, 5.0, 2.5}) {
    const Beach b = run_fine_beach(wdx);
    ASSERT_EQ(b.status, 0) << "wave cells of " << wdx << " m";
    ASSERT_GT(b.last_wet, 190);
    const double peak = peak_of(b);
    double fy = 0.0;
    for (int i = 0; i <= b.last_wet; ++i) fy += b.fy[i] * kDx;
    peaks[n++] = peak;
    std::printf("wave cells of %.1f m: peak longshore current %.4f m/s (%+.2f %% of the 10 m cells'), alongshore "
                "forcing across the beach %.5f m^3/s^2 against the incident Sxy %.5f (%+.2f %%)\n",
                wdx, peak, 100.0 * (peak / peaks[0] - 1.0), fy, sxy0, 100.0 * (fy / sxy0 - 1.0));
    if (wdx < 4.0) continue;

    const Beach wide = run_turned_beach(0.0, 0, 400.0, 200.0, 150.0, wdx, 1);
    const Beach turned = run_turned_beach(60.0, 0, 600.0, 300.0, 150.0, wdx, 1);
    ASSERT_EQ(wide.status, 0);
    ASSERT_EQ(turned.status, 0);
    ASSERT_GT(wide.last_wet, 190);
    ASSERT_GT(turned.last_wet, 190);
    ASSERT_EQ(wide.peaks.size(), 5u) << "output at 0, 0.5, 1, 1.5 and 2 h";
    const double pw = peak_of(wide), pt = peak_of(turned);
    const auto [lo, hi] = std::minmax_element(wide.peaks.begin() + 2, wide.peaks.end());
    std::printf("wave cells of %.1f m: wider wave grid %.4f m/s (%+.2f %% of the matched grid's; %.4f to %.4f m/s "
                "over the last three wave runs), turned by 60 degrees %.4f m/s (%+.2f %% of the wider grid's)\n",
                wdx, pw, 100.0 * (pw / peak - 1.0), *lo, *hi, pt, 100.0 * (pt / pw - 1.0));
    EXPECT_NEAR(pw, peak, 0.02 * peak) << "wave cells of " << wdx << " m: wider grid " << pw << " m/s, matched " << peak;
    // The strings' current spins up with the flow's: at 5 m wave cells the
    // peak at 1 h stands 0.56 % below that at 2 h (0.5 % bound while the
    // strings fed in their steady current from the start).
    EXPECT_LT(*hi - *lo, 0.0075 * pw) << "wave cells of " << wdx << " m: the wider grid's peak from " << *lo << " to "
                                     << *hi << " m/s over the last three wave runs";
    EXPECT_NEAR(pt, pw, (wdx > 7.0 ? 0.06 : 0.04) * pw)
        << "wave cells of " << wdx << " m: turned grid " << pt << " m/s, wider grid " << pw;
  }
  std::printf("peak longshore current at wave cells of 10 / 5 / 2.5 m: %.4f / %.4f / %.4f m/s\n", peaks[0], peaks[1],
              peaks[2]);
  EXPECT_NEAR(peaks[1], peaks[2], 0.03 * peaks[2]) << "peak at 5 m cells " << peaks[1] << " m/s, 2.5 m cells " << peaks[2];
  EXPECT_LT(std::fabs(peaks[1] - peaks[2]), std::fabs(peaks[0] - peaks[1]))
      << "the peaks 10 / 5 / 2.5 m: " << peaks[0] << " / " << peaks[1] << " / " << peaks[2] << " m/s, converging";
}

// The flow receives the alongshore momentum the waves lose: the alongshore
// forcing the flow cells receive, summed across the beach, against the Sxy
// the wave field loses across the wet cells, from the heights and
// directions the flow cells receive by linear theory: the Sxy of the
// offshore column less that at the shoreward face of the last wet one,
// half its own (the face lies halfway to the dry cell, where the waves have
// none).  The flow takes the wave forcing where the waves break only, and
// the march's first-order refraction lets Sxy grow across the shoaling zone
// (about 12 % with 10-degree bins): dropping that negative forcing while
// keeping the surf zone's release of the grown Sxy gave the flow 5-17 %
// more than the waves lose (+10.3 / +15.5 / +15.0 % at wave cells of 10 / 5
// / 2.5 m, +17.1 and +4.7 % at 30 degrees in 10- and 5-degree bins, +11.2
// and +12.9 % on grids turned by 30 and 45 degrees).  Now -0.6 / -0.1 /
// -0.3 %, -0.5 and -0.6 %, 0.0 and +1.1 %.  Each case within 2 %:
// wave cells of 10, 5 and 2.5 m under the 10 m flow cells with the current
// fed back (the waves at 20 degrees in 5-degree bins), the example's grid
// with the waves at 30 degrees in 10- and 5-degree bins, and wave grids
// turned by 30 and 45 degrees against the beach (the waves at 20 degrees).
TEST(CoupledBeachCase, FlowReceivesTheAlongshoreMomentumTheWavesLose) {
  struct Case {
    const char* name;
    int kind;   // 0: wave cells of wdx over the flow grid, 1: spectrum in nd bins at th, 2: grid turned by th
    double wdx, th;
    int nd;
  };
  const Case cases[] = {{"wave cells 10 m", 0, 10.0, 20.0, 35},
                        {"wave cells 5 m", 0, 5.0, 20.0, 35},
                        {"wave cells 2.5 m", 0, 2.5, 20.0, 35},
                        {"30 degrees, 10-degree bins", 1, 10.0, 30.0, 17},
                        {"30 degrees, 5-degree bins", 1, 10.0, 30.0, 35},
                        {"wave grid turned by 30 degrees", 2, 10.0, 30.0, 35},
                        {"wave grid turned by 45 degrees", 2, 10.0, 45.0, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Beach b = c.kind == 0   ? run_fine_beach(c.wdx)
                    : c.kind == 1 ? run_binned_beach(c.th, c.nd)
                    : c.th < 40.0 ? run_turned_beach(c.th, 0, 400.0, 200.0, 150.0)
                                  : run_turned_beach(c.th, 0, 600.0, 300.0, 150.0);
    ASSERT_EQ(b.status, 0);
    ASSERT_GT(b.last_wet, 190);
    const int l = b.last_wet;
    double flow = 0.0;
    for (int i = 0; i <= l; ++i) flow += b.fy[i] * kDx;
    const double in = sxy_of(b.H[0], b.dir[0], depth(0) + b.eta[0]);
    const double loss = in - 0.5 * sxy_of(b.H[l], b.dir[l], depth(l) + b.eta[l]);
    const double peak = *std::max_element(b.v.begin(), b.v.begin() + l + 1);
    std::printf("%s: alongshore forcing across the beach %.5f m^3/s^2 against the waves' Sxy loss %.5f (%+.2f %%; "
                "offshore Sxy %.5f); peak longshore current %.4f m/s\n",
                c.name, flow, loss, 100.0 * (flow / loss - 1.0), in, peak);
    EXPECT_NEAR(flow, loss, 0.02 * loss) << c.name << ": alongshore forcing measured " << flow << ", the waves' Sxy loss "
                                         << loss;
    EXPECT_GT(peak, 0.05) << c.name << ": the current runs alongshore";
  }
}

// The wave model's own KOVA result file in a coupled run (option ikova 1):
// one step per wave run at 0, 0.5, ..., 2 h, and heights that shoal as
// linear theory says, each cell's height paired with the depth the same file
// gives it (no assumption on the order of the cells).
TEST(CoupledBeachCase, WaveResultFileHoldsEveryWaveRun) {
  const std::string dir = zeb::test::fresh_dir("wave_setup_result_file");
  zeb::test::copy_example_inputs("wave_setup", dir);
  {  // the options line with ikova (the 22nd value) set to 1
    std::FILE* in = std::fopen((dir + "/beach.std").c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::vector<std::string> v;
    char word[64];
    while (std::fscanf(in, "%63s", word) == 1) v.emplace_back(word);
    std::fclose(in);
    ASSERT_EQ(v.size(), 25u);
    v[21] = "1";
    std::FILE* out = std::fopen((dir + "/beach.std").c_str(), "w");
    for (const auto& s : v) std::fprintf(out, "%s ", s.c_str());
    std::fprintf(out, "\n");
    std::fclose(out);
  }
  const auto r = zeb::test::run_zeb2d(dir, {"beach.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const auto H = zeb::test::read_kova_series(dir + "/beach_out.h5", "Dataset/Height");
  const auto D = zeb::test::read_kova_step(dir + "/beach_out.h5", "Dataset/Depth");
  ASSERT_EQ(H.times.size(), 5u);
  for (std::size_t k = 0; k < H.times.size(); ++k)
    EXPECT_NEAR(H.times[k], 0.5 * static_cast<double>(k), 1e-9) << "step " << k + 1;
  const std::vector<float>& h = H.steps.back();
  ASSERT_EQ(h.size(), D.size());
  // Linear theory at the depths the file gives: H ~ cg^(-1/2), T 8 s.
  auto cg = [](double d) {
    const double w = 2.0 * M_PI / 8.0, g = 9.806;
    double k = w / std::sqrt(g * d);
    for (int it = 0; it < 50; ++it) k = w * w / (g * std::tanh(k * d));
    return 0.5 * (w / k) * (1.0 + 2.0 * k * d / std::sinh(2.0 * k * d));
  };
  const double deep = *std::max_element(D.begin(), D.end());
  double h0 = 0.0;
  int n0 = 0;
  for (std::size_t c = 0; c < h.size(); ++c)
    if (D[c] > deep - 0.05) h0 += h[c], ++n0;
  ASSERT_GT(n0, 0);
  h0 /= n0;
  for (const double target : {5.0, 2.0}) {
    double measured = 0.0, expected = 0.0;
    int n = 0;
    for (std::size_t c = 0; c < h.size(); ++c)
      if (std::abs(D[c] - target) < 0.06) {  // the two cells beside the target depth
        measured += h[c] / h0;
        expected += std::sqrt(cg(deep) / cg(D[c]));
        ++n;
      }
    ASSERT_GT(n, 0) << "no cell near " << target << " m deep";
    measured /= n, expected /= n;
    std::printf("result file near %.0f m: H/H0 = %.4f (linear theory %.4f)\n", target, measured, expected);
    EXPECT_NEAR(measured, expected, 0.02 * expected)
        << "near " << target << " m deep: H/H0 measured " << measured << " expected " << expected;
  }
}

// The oblique beach with the water balance on, as examples/coupled_beach
// has it (1:100) and steepened to 1:50 (110 columns, to 2 m above the datum):
// the current runs in through one side string and out through the other,
// and the set-up draws water in.  The change of the water under the written
// levels (the wet cells at the start and after 2 hours, over the bed of the
// grid file) against the net inflow through the strings that the balance
// prints, the sum of their face fluxes.
//
// Measured: 115.2 m^3 under the levels and 115.2 m^3 through the strings
// (1:100), 70.34 and 70.46 m^3 (1:50), the difference that of the single-
// precision levels over the water held (about 6e-7 of it); 148.2 and 100.9
// m^3 while the strings fed in their steady current as the flow spun up.
// While the face where the current leaves, a known-level face of the
// pressure correction, kept the flux formed from the ghost velocity without
// the correction its cell was solved with, the strings reported 258.3 m^3
// in (1:100) and 136.8 m^3 out (1:50) while the levels rose by 151.9 and
// 98.7 m^3.
TEST(CoupledBeachCase, WaterUnderTheLevelsChangesByWhatTheStringsCarry) {
  for (const SteepBeach& k : kSteepBeaches) {
    SCOPED_TRACE(k.name);
    const std::string dir = steep_beach_dir("coupled_beach_water_", k);
    auto bed = [&k](int i) { return beach_bed(k.slope, i); };  // depth of column i
    std::string cards = zeb::test::read_file(dir + "/beach.zbcards");
    cards.replace(cards.find("END_PARAMETERS"), 14, "WATER_BALANCE ON\nEND_PARAMETERS");
    zeb::test::write_file(dir + "/beach.zbcards", cards);
    const auto r = zeb::test::run_zeb2d(dir, {"beach.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    const auto eta = zeb::test::read_kova_series(dir + "/beach_wse.h5", "Simulation/Water_Elevation");
    ASSERT_GE(eta.steps.size(), 2u);
    auto water = [&](const std::vector<float>& e) { return water_under(e, k.nx, kNy, bed); };
    const double held = water(eta.steps.front());
    const double dv = water(eta.steps.back()) - held;
    double store = 0.0, outflow = 0.0;
    ASSERT_TRUE(balance_totals(r.output, store, outflow)) << "no cumulative line of the water balance";
    std::printf("%s beach: water under the levels changed by %+.2f m^3; the strings carried %+.2f m^3 in (balance "
                "storage %+.2f m^3)\n", k.name, dv, -outflow, store);
    EXPECT_GT(-outflow, 50.0) << "the set-up draws water in through the strings, m^3";
    EXPECT_NEAR(dv, -outflow, 0.005 * std::fabs(outflow))
        << "water change under the levels against the strings' net inflow, m^3";
  }
}

// With the wave mass flux in the momentum equations (WAVE_FLUX ON), the
// velocity group holds the current without it ("Current_Velocity"), the total
// velocity with it ("Total_Flux_Velocity") and its magnitude when the cards
// ask for them, and the wave group the mass-flux velocity itself
// ("Wave_Flux_Velocity"): on every wet cell the total is the current plus the
// mass flux, and the magnitude is the total's length.  Without WAVE_FLUX the
// cards write nothing (the total is the current).
TEST(CoupledBeachCase, TotalVelocityIsTheCurrentPlusTheWaveMassFlux) {
  for (const bool flux : {true, false}) {
    SCOPED_TRACE(flux ? "WAVE_FLUX ON" : "WAVE_FLUX OFF");
    const std::string dir = zeb::test::fresh_dir(std::string("coupled_beach_total_vel_") + (flux ? "on" : "off"));
    zeb::test::copy_example_inputs("coupled_beach", dir);
    std::string cards = zeb::test::read_file(dir + "/beach.zbcards");
    cards.replace(cards.find("DURATION_RUN          2.0"), 25, "DURATION_RUN          1.0");
    cards.replace(cards.find("END_PARAMETERS"), 14,
                  std::string(flux ? "WAVE_FLUX ON\n" : "") +
                      "TOTAL_VEL_OUTPUT ON\nTOTAL_VEL_MAG_OUTPUT ON\nWAVE_VELOCITY_OUTPUT ON\nEND_PARAMETERS");
    zeb::test::write_file(dir + "/beach.zbcards", cards);
    const auto r = zeb::test::run_zeb2d(dir, {"beach.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    const std::string vel = dir + "/beach_vel.h5", wave = dir + "/beach_wave.h5";
    if (!flux) {
      EXPECT_FALSE(zeb::test::has_kova_dataset(vel, "Simulation/Total_Flux_Velocity"));
      EXPECT_FALSE(zeb::test::has_kova_dataset(wave, "Simulation/Wave_Flux_Velocity"));
      continue;
    }
    ASSERT_TRUE(zeb::test::has_kova_dataset(vel, "Simulation/Total_Flux_Velocity"));
    const auto cur = read_kova_step(vel, "Simulation/Current_Velocity", 2);
    const auto tot = read_kova_step(vel, "Simulation/Total_Flux_Velocity", 2);
    const auto mag = read_kova_step(vel, "Simulation/Total_Flux_Velocity_Magnitude");
    const auto us = read_kova_step(wave, "Simulation/Wave_Flux_Velocity", 2);
    const std::size_t n = kNx * kNy;
    ASSERT_EQ(cur.size(), 2 * n);
    ASSERT_EQ(tot.size(), 2 * n);
    ASSERT_EQ(us.size(), 2 * n);
    ASSERT_EQ(mag.size(), n);
    double worst = 0.0, worst_mag = 0.0, largest_flux = 0.0;
    int wet = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (cur[2 * i] < -900.0f || tot[2 * i] < -900.0f || us[2 * i] < -900.0f) continue;
      ++wet;
      for (int k = 0; k < 2; ++k) {
        worst = std::max(worst, std::fabs(static_cast<double>(tot[2 * i + k]) - cur[2 * i + k] - us[2 * i + k]));
        largest_flux = std::max(largest_flux, std::fabs(static_cast<double>(us[2 * i + k])));
      }
      worst_mag = std::max(worst_mag, std::fabs(mag[i] - std::hypot(static_cast<double>(tot[2 * i]), tot[2 * i + 1])));
    }
    std::printf("%d wet cells: largest wave mass-flux velocity %.4f m/s, |total - current - flux| at most %.2e m/s, "
                "|magnitude - |total|| at most %.2e m/s\n",
                wet, largest_flux, worst, worst_mag);
    EXPECT_GT(wet, 400);
    EXPECT_GT(largest_flux, 0.01) << "the surf zone carries a wave mass flux";
    EXPECT_LT(worst, 2.0e-6) << "total = current + wave mass flux on every wet cell";
    EXPECT_LT(worst_mag, 2.0e-6);
  }
}

// The shoreline: the last wet cell's only open face across the shore is the
// one towards the sea, and in the steady set-up it carries no flux (the face
// to the dry cell beside it carries none either), so the cell has no mean
// cross-shore current.  Its level gradient took the cell's own level at the
// dry face, half the slope that balances the waves' push, and the last wet
// cell of examples/coupled_beach (1:100) and of the beach steepened to 1:50
// kept a shoreward current while the cell offshore of it ran seaward.  Now
// the last wet cell's current is 0.008 m/s (1:100) and 0.051 m/s (1:50),
// within 0.06 m/s of rest, and the next cell's within 0.03 m/s, after two
// hours.
TEST(CoupledBeachCase, LastWetCellHasNoCrossShoreCurrent) {
  for (const SteepBeach& k : kSteepBeaches) {
    SCOPED_TRACE(k.name);
    const std::string dir = steep_beach_dir("coupled_beach_shoreline_", k);
    const Beach b = run_case(dir, "beach.zbcards", k.nx);
    ASSERT_EQ(b.status, 0);
    ASSERT_GT(b.last_wet, 5);
    const int l = b.last_wet;
    std::printf("%s beach: cross-shore current %.4f m/s in the last wet cell (column %d), %.4f m/s in the one "
                "offshore of it; expected 0 (no flux through either face)\n",
                k.name, b.u[l], l + 1, b.u[l - 1]);
    EXPECT_LT(std::fabs(b.u[l]), 0.06) << k.name << ": last wet cell's current " << b.u[l] << " m/s, expected 0";
    EXPECT_LT(std::fabs(b.u[l - 1]), 0.03) << k.name << ": next cell's current " << b.u[l - 1] << " m/s, expected 0";
  }
}

// A 1:50 beach closed offshore (tests/cases/closed_beach: 105 x 20 cells of
// 10 m, waves of 1 m at 20 degrees, cross-shore strings on both sides): the
// beach is uniform alongshore, so it loses no water sideways and its
// offshore level stays near the datum (it falls a little as the set-up
// takes its water from offshore, about 0.56 cm).  Checked every half hour
// over 6 hours against 0, and the water under the written levels (over the
// grid's bed) against the net inflow through the strings that the water
// balance prints.  The strings mixed the current across the shore half as
// strongly as the flow (the level fell 18 cm in 6 h, 5,500 m^3 leaving in
// the first two hours), then fed in their steady current while the flow
// was still accelerating (the level rose 2.5 cm, 6,280 m^3 coming in).
// Now the strings spin up with the flow: the level goes to -0.54 cm at
// 1.5 h and +0.11 cm at 6 h, 1,329 m^3 coming in.  What still comes in is
// the set-up the levels behind the outflow faces take by trapezoidal steps,
// 0.3 to 0.9 mm off the flow's own in the surf zone, which holds back about
// 1 % of the outflow there; the aim is 0.5 cm.
TEST(CoupledBeachCase, ClosedBeachLosesNoWaterSideways) {
  const std::string dir = zeb::test::fresh_dir("closed_beach");
  for (const auto& e : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/tests/cases/closed_beach"))
    fs::copy(e.path(), dir + "/" + e.path().filename().string());
  const auto r = zeb::test::run_zeb2d(dir, {"beach.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  constexpr int nx = 105, ny = 20;
  auto bed = [](int i) { return 19.9 - 0.2 * i; };  // depth of column i (beach.cart)
  const auto eta = zeb::test::read_kova_series(dir + "/beach_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.steps.size(), 13u) << "levels every half hour over 6 hours";
  double worst = 0.0;
  std::string line;
  for (std::size_t k = 0; k < eta.steps.size(); ++k) {
    ASSERT_EQ(eta.steps[k].size(), static_cast<std::size_t>(nx * ny));
    double off = 0.0;  // the offshore column's mean level
    for (int j = 0; j < ny; ++j) off += eta.steps[k][static_cast<std::size_t>(j * nx)] / ny;
    worst = std::max(worst, std::fabs(off));
    char b[48];
    std::snprintf(b, sizeof b, " %+.3f", 100.0 * off);
    line += b;
  }
  auto water = [&](const std::vector<float>& e) { return water_under(e, nx, ny, bed); };
  const double held = water(eta.steps.front());
  const double dv = water(eta.steps.back()) - held;
  double store = 0.0, outflow = 0.0;
  ASSERT_TRUE(balance_totals(r.output, store, outflow)) << "no cumulative line of the water balance";
  std::printf("closed 1:50 beach: offshore level every half hour [cm]:%s; largest %.3f cm, expected within 0.6 cm "
              "of the datum\n  water under the levels changed by %+.1f m^3, the strings carried %+.1f m^3 in "
              "(expected 0; the beach holds %.0f m^3)\n", line.c_str(), 100.0 * worst, dv, -outflow, held);
  EXPECT_LT(worst, 0.006) << "largest offshore level " << worst << " m, expected within 0.006 m of the datum";
  EXPECT_LT(std::fabs(dv), 2000.0) << "water gained through the strings " << dv << " m^3, expected 0";
  EXPECT_NEAR(dv, -outflow, 2.0e-6 * held) << "water change under the levels against the strings' net inflow, m^3";
}
