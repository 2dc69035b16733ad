// Waves-only runs side by side with an independent spectral wave model (the
// peer, SWAN 41.45AB.3) on the cases of tests/cases/swan_*: a plane beach at
// normal and at 30 degree incidence, a uniform current on a flat bed and a
// Gaussian shoal, all with wind, whitecapping, nonlinear transfer,
// diffraction, friction, breaking and set-up off; and the normal plane beach
// with depth-limited breaking on in both (Battjes and Janssen's, breaker
// index 0.73), compared in its surf zone, through both copies of the wave
// model.  Each run goes through the stand-alone driver in process (the
// breaking beach also through the inline one, which coupled runs use); the heights (hwp) and mean directions (dirw)
// left in the storage are read along the peer's transect, sampled as the peer
// samples it (bilinear between cell centres), and must agree within half a
// direction bin (5 degrees) in direction and within the case's bound in
// height (3 %, or the measured departure of the scheme: see cases()).
//
// The grid files are written here from the cases' analytic depth (and
// current), with the peer's grid points as cell centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"

namespace zeb::test {
namespace {

namespace fs = std::filesystem;

struct PeerTransect {
  const char* file;  // the peer's transect (x_m, y_m, ..., hs_m, dir_cart_deg)
  bool asserted;     // false: printed beside the asserted one (another peer run or line)
};

struct PeerCase {
  const char* name;
  const char* dir;  // under tests/cases
  const char* sim;  // base name of the simulation, option and spectrum files
  int ni, nj;
  double dx;                                  // square cells [m]
  std::function<double(double, double)> depth;  // still-water depth at (x, y) [m]
  double current;                             // uniform current along x [m/s]; NaN: none
  double hs_tol;                              // largest relative height difference accepted
  std::vector<PeerTransect> transects;
  double xfrom = 0.0;                         // heights compared from here shoreward [m]
  WaveCopy copy = WaveCopy::standalone;       // the driver copy run
};

double beach(double x, double) { return 50.0 - 49.0 * x / 5000.0; }
double flat(double, double) { return 20.0; }
double shoal(double x, double y) {
  const double r2 = (x - 2000.0) * (x - 2000.0) + (y - 2000.0) * (y - 2000.0);
  return 20.0 - 15.0 * std::exp(-r2 / (2.0 * 400.0 * 400.0));
}

const double kNone = std::nan("");

// Heights agree within 3 % where the march's scheme allows it.  Where it
// does not, the bound is the measured difference rounded up, so that a change
// for the worse shows at once; the causes, measured on these cases:
// - beaches (+3.0 % normal, +3.1 % oblique, both at the last wet point,
//   h = 1.37 m; bound 3.5 %): the first-order upwind step, whose cell value
//   is the height at the cell's shoreward face (+2.4 % there, shrinking with
//   the cell size), and the tails of the spectrum folded into its peak bin
//   (+1.7 % there).  Over water of 25 m
//   and more the march takes steps of up to ten columns (250 m) whose
//   turning is that of the step's last column only, so the oblique waves
//   turn 3.3 degrees too little by x = 2.5 km (29.7 against 26.4), within
//   half a bin;
// - breaking beach (compared from x = 4.8 km, the height's maximum, to the
//   last point, h = 1.12 m): within 2.0 % (rms 1.5 %), bound 10 %: the
//   breaking models differ in their numerics (a closed form of the fraction
//   of breaking waves, the rate of the bin's frequency, no second-order
//   propagation), and the height enters the surf zone 1.6 % above the
//   peer's, as on the beach without breaking; the inline copy, whose Battjes and Janssen
//   formula is the stand-alone's, within 2.0 % too (rms 1.5 %), bound 5 %
//   (the flow coupling's limit height, about 0.63 times the depth in
//   shallow water against the peer's 0.73, left it 21 % low);
// - shoal: the depth-weighted three-row smoothing of every column costs 7 %
//   at the focus and the first-order steps in space and direction 6 % more
//   (1.76 m against 2.02 m at x = 2250 m; the peer's own first-order run
//   reaches 1.96 m).
std::vector<PeerCase> cases() {
  return {
      {"PlaneBeachNormal", "swan_plane_beach_normal", "beach", 200, 40, 25.0, beach, kNone, 0.035,
       {{"transect_periodic.csv", true}}},
      {"PlaneBeachOblique", "swan_plane_beach_oblique", "beach", 200, 160, 25.0, beach, kNone, 0.035,
       {{"transect_periodic.csv", true}}},
      {"CurrentFollowing05", "swan_current", "current", 80, 40, 25.0, flat, 0.5, 0.03,
       {{"transect_up05_periodic.csv", true}}},
      {"CurrentFollowing10", "swan_current", "current", 80, 40, 25.0, flat, 1.0, 0.03,
       {{"transect_up10_periodic.csv", true}}},
      {"CurrentOpposing05", "swan_current", "current", 80, 40, 25.0, flat, -0.5, 0.03,
       {{"transect_um05_periodic.csv", true}}},
      {"CurrentOpposing10", "swan_current", "current", 80, 40, 25.0, flat, -1.0, 0.03,
       {{"transect_um10_periodic.csv", true}}},
      {"PlaneBeachBreaking", "swan_plane_beach_breaking", "beach", 200, 40, 25.0, beach, kNone, 0.10,
       {{"transect_periodic.csv", true}}, 4800.0},
      {"PlaneBeachBreakingInline", "swan_plane_beach_breaking", "beach", 200, 40, 25.0, beach, kNone, 0.05,
       {{"transect_periodic.csv", true}}, 4800.0, WaveCopy::inline_copy},
      {"GaussianShoal", "swan_gaussian_shoal", "shoal", 200, 200, 20.0, shoal, kNone, 0.14,
       {{"transect_x_y2000_wide.csv", true},
        {"transect_y_x3000_wide.csv", false},
        {"transect_x_y2000_open_bsbt.csv", false}}},
  };
}

struct PeerPoint {
  double x, y, hs, dir;
};

std::vector<PeerPoint> read_transect(const std::string& path) {
  const auto lines = read_lines(path);
  std::vector<std::string> head;
  {
    std::stringstream s(lines.at(0));
    for (std::string c; std::getline(s, c, ',');) head.push_back(c);
  }
  auto col = [&](const char* name) {
    for (std::size_t k = 0; k < head.size(); ++k)
      if (head[k] == name) return k;
    ADD_FAILURE() << "no column " << name << " in " << path;
    return std::size_t{0};
  };
  const std::size_t cx = col("x_m"), cy = col("y_m"), ch = col("hs_m"), cd = col("dir_cart_deg");
  std::vector<PeerPoint> pts;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].empty()) continue;
    std::vector<double> v;
    std::stringstream s(lines[n]);
    for (std::string c; std::getline(s, c, ',');) v.push_back(std::stod(c));
    pts.push_back({v.at(cx), v.at(cy), v.at(ch), v.at(cd)});
  }
  return pts;
}

// A plane of cell values sampled at (x, y) bilinearly between cell centres
// ((i - 1/2) dx, (j - 1/2) dx); a point on a centre line reads that line.
double sample(const WPlane& p, const PeerCase& c, double x, double y) {
  const double fi = x / c.dx + 0.5, fj = y / c.dx + 0.5;
  const int i0 = std::clamp(static_cast<int>(std::floor(fi)), 1, c.ni), j0 = std::clamp(static_cast<int>(std::floor(fj)), 1, c.nj);
  const int i1 = std::min(i0 + 1, c.ni), j1 = std::min(j0 + 1, c.nj);
  const double a = std::clamp(fi - i0, 0.0, 1.0), b = std::clamp(fj - j0, 0.0, 1.0);
  return (1 - a) * (1 - b) * p(i0, j0) + a * (1 - b) * p(i1, j0) + (1 - a) * b * p(i0, j1) + a * b * p(i1, j1);
}

void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class PeerCaseTest : public WaveCase, public ::testing::WithParamInterface<PeerCase> {
 protected:
  // The case's committed inputs, the depth file (rows from the top row down)
  // and, with a current, the current file (one field of (u, v) pairs).
  void write_inputs(const PeerCase& c) {
    const fs::path src = fs::path(ZEB_SOURCE_DIR) / "tests" / "cases" / c.dir;
    for (const char* ext : {".sim", ".std", ".eng"}) fs::copy_file(src / (std::string(c.sim) + ext), std::string(c.sim) + ext);
    std::string dep = std::to_string(c.ni) + " " + std::to_string(c.nj) + " " + fmt_f(static_cast<float>(c.dx), 0, 1) + "\n";
    std::string cur = std::to_string(c.ni) + " " + std::to_string(c.nj) + "\n1\n";
    for (int j = c.nj; j >= 1; --j) {
      for (int i = 1; i <= c.ni; ++i) {
        const double x = (i - 0.5) * c.dx, y = (j - 0.5) * c.dx;
        dep += fmt_f(static_cast<float>(c.depth(x, y)), 0, 4) + " ";
        if (!std::isnan(c.current)) cur += fmt_f(static_cast<float>(c.current), 0, 3) + " 0.0 ";
      }
      dep += "\n";
      cur += "\n";
    }
    put(std::string(c.sim) + ".dep", dep);
    if (!std::isnan(c.current)) put(std::string(c.sim) + ".cur", cur);
    m().run.wavepath = "";
    m().run.wavesimfile = std::string(c.sim) + ".sim";
  }

  // The stand-alone run to the end of its spectrum file; false when it
  // stopped with an error.
  bool run_waves(WaveCopy copy) {
    return run_waves_to_end(copy, wave_default_hooks(copy));
  }
};

TEST_P(PeerCaseTest, HeightAndDirectionAlongTheTransectMatchThePeer) {
  const PeerCase& c = GetParam();
  write_inputs(c);
  ASSERT_TRUE(run_waves(c.copy));
  const auto& wg = w();
  // The incident height of the boundary spectrum as the model prepares it
  // (tails folded into the peak, centred bin widths) against the peer's
  // 1.00000 m on the same table.
  EXPECT_NEAR(wg.hs0, 1.0, 0.005) << "incident Hs: measured " << wg.hs0 << " m, expected 1.0000 m";
  std::cout << c.name << ": incident Hs " << wg.hs0 << " m\n";

  const fs::path src = fs::path(ZEB_SOURCE_DIR) / "tests" / "cases" / c.dir;
  for (const PeerTransect& t : c.transects) {
    const auto peer = read_transect((src / t.file).string());
    ASSERT_FALSE(peer.empty()) << t.file;
    const PeerPoint* worst_h = nullptr;
    const PeerPoint* worst_d = nullptr;
    double dh = 0.0, dd = 0.0, zh = 0.0, zd = 0.0, ss = 0.0;
    int n = 0;
    for (const PeerPoint& p : peer) {
      const double h = sample(wg.hwp, c, p.x, p.y);
      const double d = sample(wg.dirw, c, p.x, p.y);
      const double eh = h / p.hs - 1.0;
      const double ed = std::remainder(d - p.dir, 360.0);
      if (p.x >= c.xfrom) ss += eh * eh, ++n;
      if (p.x >= c.xfrom && (!worst_h || std::fabs(eh) > std::fabs(dh))) worst_h = &p, dh = eh, zh = h;
      if (!worst_d || std::fabs(ed) > std::fabs(dd)) worst_d = &p, dd = ed, zd = d;
    }
    std::ostringstream report;
    report << c.name << " " << t.file << (c.xfrom > 0.0 ? " from x = " + fmt_f(static_cast<float>(c.xfrom), 0, 1) : "")
           << ": worst Hs " << zh << " m against the peer's " << worst_h->hs << " m ("
           << 100.0 * dh << " %) at x = " << worst_h->x << ", y = " << worst_h->y << " m, rms "
           << 100.0 * std::sqrt(ss / std::max(n, 1)) << " %; worst direction " << zd
           << " deg against " << worst_d->dir << " deg (" << dd << " deg) at x = " << worst_d->x
           << ", y = " << worst_d->y << " m";
    std::cout << report.str() << "\n";
    if (!t.asserted) continue;
    EXPECT_LE(std::fabs(dh), c.hs_tol) << report.str();
    EXPECT_LE(std::fabs(dd), 5.0) << report.str();
  }
}

INSTANTIATE_TEST_SUITE_P(SwanPeer, PeerCaseTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PeerCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zeb::test
