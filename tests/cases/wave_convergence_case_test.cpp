// Waves-only runs from simulation, option, depth and spectrum files written
// here, against what holds whatever the grid: with no sink the energy flux
// is conserved (a flat bed keeps its height, a plane beach shoals as linear
// theory says, sqrt(cg0 / cg)), the answer does not depend on which way the
// waves cross the rows (mirror images on a flat bed, a beach on a grid
// turned against the waves), and every wet cell the waves can reach gets
// them, however the dry cells lie.  Both copies of the wave model run the
// flat bed and the oblique shoreline; the stand-alone copy runs the beach
// and the grid comparisons (the two copies share the march and the solver,
// and the inline copy's breaking formula 6 is Goda's).  Every check prints
// its figure beside its reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "steering/wave_oracles.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"

namespace zeb::test {
namespace {

using namespace zeb::wavetest;

constexpr double kG = 9.806;

// A case: the grid of square cells, its depth at the cell centres, a
// narrow spectrum (one frequency of energy, one direction bin of 5 degrees,
// or a cos^2 spread over a few bins) and the options that matter here.
struct WaveGridCase {
  int ni = 80, nj = 12;
  double dx = 10.0;                              // [m]
  std::function<double(double, double)> depth;  // at (x, y) of the cell centre [m]
  double hs = 1.0;                               // incident significant height [m]
  double period = 8.0;                           // [s]
  double dir = 0.0;                              // [deg] in the grid's frame, a multiple of 5
  int spread = 0;                                // bins on either side of the peak (cos^2 weights)
  int irs = 0, iwvbk = 6, isolv = 0, ibf = 0;
  double bf = 0.0;
  int threads = 1;
};

class WaveConvergence : public WaveCase {
 protected:
  // Writes the case's files into the working folder.
  void write_case(const WaveGridCase& c) {
    put("case.sim", lines({"ZEB-Wave  0.0 0.0 0.0", "OPTS  case.std", "DEP   case.dep", "SPEC  case.eng"}));
    std::ostringstream opt;
    opt << "1 0 0 " << c.irs << " 0 0 0 " << c.ibf << " 0 0 0.0 " << c.bf << " 0.5 0.3 " << c.iwvbk << " 0 0 0 1 1 "
        << c.isolv << " 0 " << c.threads << " 0 0";
    put("case.std", lines({opt.str(), "0"}));
    std::string dep = std::to_string(c.ni) + " " + std::to_string(c.nj) + " " + fmt_f(static_cast<float>(c.dx), 0, 3) + "\n";
    for (int j = c.nj; j >= 1; --j) {
      for (int i = 1; i <= c.ni; ++i)
        dep += fmt_f(static_cast<float>(c.depth((i - 0.5) * c.dx, (j - 0.5) * c.dx)), 0, 5) + " ";
      dep += "\n";
    }
    put("case.dep", dep);
    // 35 direction bins of 5 degrees (bin d at 5 d - 90), three frequencies
    // around 1 / period, the energy in the middle one.
    const int nd = 35;
    const double f0 = 1.0 / c.period, df = 0.01;
    const int peak = static_cast<int>(std::lround((c.dir + 90.0) / 5.0));
    std::vector<double> wdir(nd + 1, 0.0);
    double wsum = 0.0;
    for (int d = std::max(1, peak - c.spread); d <= std::min(nd, peak + c.spread); ++d) {
      const double a = c.spread == 0 ? 0.0 : (d - peak) * kPi / (2.0 * (c.spread + 1));
      wdir[d] = std::cos(a) * std::cos(a);
      wsum += wdir[d];
    }
    const double dth = kPi / (nd + 1);
    const double m0 = c.hs * c.hs / 16.0;
    std::ostringstream eng;
    eng << "3 " << nd << "\n" << f0 - df << " " << f0 << " " << f0 + df << "\n";
    eng << "1 0.0 0.0 " << f0 << " 0.0\n";
    for (int f = 1; f <= 3; ++f) {
      for (int d = 1; d <= nd; ++d) eng << (f == 2 ? m0 * wdir[d] / wsum / (df * dth) : 0.0) << " ";
      eng << "\n";
    }
    put("case.eng", eng.str());
    m().run.wavepath = "";
    m().run.wavesimfile = "case.sim";
  }

  bool run(const WaveGridCase& c, WaveCopy copy) {
    write_case(c);
    // The forcing as the pass leaves it (the head of the next pass, which
    // meets the end of the spectrum file, clears it).
    WaveHooks hooks = wave_default_hooks(copy);
    hooks.rstress = [base = hooks.rstress, this](Model& mm) {
      base(mm);
      fx_ = mm.waveglobal.sxw;
      fy_ = mm.waveglobal.syw;
    };
    return run_waves_to_end(copy, hooks);
  }

  WPlane fx_, fy_;  // the wave forcing of the last pass, along and across the march
};

const char* copy_name(WaveCopy c) { return c == WaveCopy::standalone ? "stand-alone" : "inline"; }

double group_speed_at(double period, double h) {
  const double om = 2 * kPi / period;
  return group_speed(kG, dispersion_root(kG, om, h), h);
}

// With every sink off (no wind, no friction, no diffraction, breaking
// formula 6) a flat bed keeps the height of its first column: 5 m deep with
// 1 m waves and 2 m deep with 0.5 m waves, over 790 m, both copies, the
// relaxation and the line solver, at cells of 10 and 5 m.
TEST_F(WaveConvergence, FlatBedKeepsItsHeight) {
  struct Flat {
    double h, hs;
  } flats[] = {{5.0, 1.0}, {2.0, 0.5}};
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy})
    for (const Flat& fl : flats)
      for (const int isolv : {0, 1})
        for (const double dx : {10.0, 5.0}) {
          WaveGridCase c;
          c.dx = dx;
          c.ni = static_cast<int>(std::lround(790.0 / dx)) + 1;
          c.depth = [h = fl.h](double, double) { return h; };
          c.hs = fl.hs;
          c.isolv = isolv;
          c.spread = 2;
          ASSERT_TRUE(run(c, copy));
          const auto& wg = w();
          const int mid = c.nj / 2;
          const double h1 = wg.hwp(1, mid), hn = wg.hwp(c.ni, mid);
          std::cout << copy_name(copy) << ", flat " << fl.h << " m, Hs " << fl.hs << " m, solver " << isolv
                    << ", dx " << dx << " m: Hs " << h1 << " m at column 1, " << hn << " m " << 790 << " m on ("
                    << 100.0 * (hn / h1 - 1.0) << " %; expected 0 within 0.1 %)\n";
          EXPECT_NEAR(hn / h1, 1.0, 1e-3) << copy_name(copy) << ", flat " << fl.h << " m, solver " << isolv << ", dx "
                                          << dx;
        }
}

// Normal incidence on a 1:50 beach from 6 m: H / H1 = sqrt(cg1 / cg) (cg1
// at the first column's depth), read at the cells whose centres lie 4, 2, 1
// and 0.5 m deep, on cells of 5, 2.5 and 1.25 m.  The march's cell value
// stands for a point within the cell, so its error falls with the cell
// size: it must shrink at every depth as the cells are halved, and end
// within 1 % at 1.25 m.
TEST_F(WaveConvergence, LinearShoalingConvergesOnAPlaneBeach) {
  const double h0 = 6.0, slope = 0.02, period = 8.0;
  const double depths[] = {4.0, 2.0, 1.0, 0.5};
  {
    const WaveCopy copy = WaveCopy::standalone;
    std::vector<double> last(4, 1e9);
    for (const double dx : {5.0, 2.5, 1.25}) {
      WaveGridCase c;
      c.dx = dx;
      c.nj = 6;
      c.ni = static_cast<int>(std::lround((h0 - 0.3) / (slope * dx)));
      // The first cell centre at h0 exactly.
      c.depth = [=](double x, double) { return h0 - slope * (x - 0.5 * dx); };
      c.hs = 0.5;
      c.period = period;
      ASSERT_TRUE(run(c, copy));
      const auto& wg = w();
      const int mid = c.nj / 2;
      const double cg1 = group_speed_at(period, h0);
      for (int n = 0; n < 4; ++n) {
        const int i = static_cast<int>(std::lround((h0 - depths[n]) / (slope * dx))) + 1;
        const double theory = std::sqrt(cg1 / group_speed_at(period, depths[n]));
        const double got = wg.hwp(i, mid) / wg.hwp(1, mid);
        const double err = got / theory - 1.0;
        std::cout << copy_name(copy) << ", 1:50 beach, dx " << dx << " m, h " << depths[n] << " m (column " << i
                  << ", depth " << wg.dloc(i, mid) << "): H/H1 " << got << " against sqrt(cg1/cg) " << theory << " ("
                  << 100.0 * err << " %)\n";
        EXPECT_LT(std::fabs(err), std::fabs(last[n])) << "dx " << dx << ", h " << depths[n];
        if (dx < 2.0) {
          EXPECT_LT(std::fabs(err), 0.01) << "dx " << dx << ", h " << depths[n];
        }
        last[n] = err;
      }
    }
  }
}

// Mirror images on a flat bed 10 m deep and 400 m wide: waves at -40
// degrees (against the relaxation's sweep across the rows) and at +40
// degrees keep the height of the first column 800 m along the march, in the
// middle row, and each other's, on cells of 10, 5 and 2.5 m.
TEST_F(WaveConvergence, MirrorImagesOnAFlatBedKeepTheirHeight) {
  for (const double dx : {10.0, 5.0, 2.5}) {
    double at[2] = {0.0, 0.0};
    int n = 0;
    for (const double dir : {-40.0, 40.0}) {
      WaveGridCase c;
      c.dx = dx;
      c.ni = static_cast<int>(std::lround(800.0 / dx)) + 1;
      c.nj = static_cast<int>(std::lround(400.0 / dx));
      c.depth = [](double, double) { return 10.0; };
      c.dir = dir;
      c.spread = 2;
      ASSERT_TRUE(run(c, WaveCopy::standalone));
      const auto& wg = w();
      EXPECT_EQ(wg.imod, 0);
      const int mid = c.nj / 2;
      at[n] = wg.hwp(c.ni, mid) / wg.hwp(1, mid);
      std::cout << "flat 10 m, " << dir << " deg, dx " << dx << " m: H/H1 " << at[n] << " 800 m on ("
                << 100.0 * (at[n] - 1.0) << " %; expected 0 within 0.1 %)\n";
      EXPECT_NEAR(at[n], 1.0, 1e-3) << dir << " deg, dx " << dx;
      ++n;
    }
    EXPECT_NEAR(at[0], at[1], 1e-3) << "mirror images, dx " << dx;
  }
}

// One beach on two grids: 8 m deep offshore, then 1:50 to dry land, waves
// of 1 m and 8 s coming in at 20 degrees, Battjes and Janssen's breaking,
// radiation stresses on.  The aligned grid marches along the shore normal
// (the waves cross its rows with the relaxation's sweep); the turned grid's
// columns run at 60 degrees to the shore normal, so the waves cross its rows
// at -40 degrees, against the sweep, and enter through its first column and
// its top row, both over the flat 8 m.  Every inner cell of the turned grid
// (those within 20 m of an edge left out) is compared with the aligned
// grid's field at the same distance from the shore: heights where the water
// is 2 m deep or more; and the alongshore forcing integrated across the
// beach, the thrust per metre of shoreline that drives the longshore
// current.  The turned grid's inner cells reach the shore along 60 m of it
// only: most of its surf zone is cut off by its edges, so a sum over its
// cells would weigh where in the surf zone the forcing lands (the turned
// march breaks the waves a little later, by a part of a cell) as much as
// how much there is.  Its forcing is therefore averaged over the cells in
// strips of one cell width parallel to the shore (the beach is the same all
// along it) and the strip means are summed across the beach, from 50 m
// offshore of the slope's foot to the dry land, as the aligned grid's
// column values are.
TEST_F(WaveConvergence, TurnedGridGivesTheAlignedGridsHeightsAndForcing) {
  const double angle = 60.0 * kPi / 180.0, ca = std::cos(angle), sa = std::sin(angle);
  auto beach = [](double x) { return x <= 0.0 ? 8.0 : 8.0 - 0.02 * x; };
  for (const double dx : {10.0, 5.0, 2.5}) {
    // Aligned: x from -50 m (the first cell centre) to 450 m.
    WaveGridCase a;
    a.dx = dx;
    a.ni = static_cast<int>(std::lround(500.0 / dx)) + 1;
    a.nj = 8;
    a.depth = [&](double x, double) { return beach(x - 0.5 * dx - 50.0); };
    a.dir = 20.0;
    a.spread = 2;
    a.irs = 1;
    a.iwvbk = 2;
    ASSERT_TRUE(run(a, WaveCopy::standalone));
    std::vector<double> ha(a.ni + 1);
    double fr = 0.0;  // the aligned grid's forcing across the beach [m^3/s^2]
    for (int i = 1; i <= a.ni; ++i) ha[i] = w().hwp(i, a.nj / 2), fr += fy_(i, a.nj / 2) * dx;
    auto at = [&](const std::vector<double>& v, double x) {
      const double fi = (x + 50.0) / dx + 1.0;
      const int i0 = std::clamp(static_cast<int>(std::floor(fi)), 1, a.ni - 1);
      const double t = std::clamp(fi - i0, 0.0, 1.0);
      return (1 - t) * v[i0] + t * v[i0 + 1];
    };
    // Turned: 900 m along its columns, 520 m across.
    WaveGridCase t;
    t.dx = dx;
    t.ni = static_cast<int>(std::lround(900.0 / dx));
    t.nj = static_cast<int>(std::lround(520.0 / dx));
    const double ly = t.nj * dx;
    auto xs = [&](double X, double Y) { return X * ca - (Y - ly) * sa - ly * sa; };
    t.depth = [&](double X, double Y) { return beach(xs(X, Y)); };
    t.dir = -40.0;
    t.spread = 2;
    t.irs = 1;
    t.iwvbk = 2;
    ASSERT_TRUE(run(t, WaveCopy::standalone));
    const auto& wg = w();
    double sq = 0.0;
    int n = 0;
    // Strips of width dx from x = -50 m to 450 m: the sum of the alongshore
    // forcing of the cells whose centres lie in each, and their count (the
    // strips beyond the shoreline at 400 m hold dry land, forcing 0).
    const int nstrip = a.ni;
    std::vector<double> fsum(nstrip, 0.0);
    std::vector<int> fcount(nstrip, 0);
    const int edge = static_cast<int>(std::lround(20.0 / dx));  // cells within 20 m of an edge left out
    for (int j = 1 + edge; j <= t.nj - edge; ++j)
      for (int i = 1 + edge; i <= t.ni - edge; ++i) {
        const double x = xs((i - 0.5) * dx, (j - 0.5) * dx);
        const int s = static_cast<int>(std::floor((x + 50.0) / dx));
        if (s >= 0 && s < nstrip) fsum[s] += fx_(i, j) * sa + fy_(i, j) * ca, ++fcount[s];
        if (beach(x) < 2.0) continue;
        const double e = wg.hwp(i, j) / at(ha, x) - 1.0;
        sq += e * e;
        ++n;
      }
    double ft = 0.0;
    int empty = 0;
    for (int s = 0; s < nstrip; ++s) {
      if (fcount[s] == 0 && -50.0 + s * dx < 400.0) ++empty;  // a strip with water in it
      ft += fcount[s] > 0 ? fsum[s] / fcount[s] * dx : 0.0;
    }
    const double rms = std::sqrt(sq / std::max(n, 1));
    std::cout << "turned 60 deg, dx " << dx << " m: Hs against the aligned grid's " << 100.0 * rms << " % rms over "
              << n << " cells 2 m deep or more (expected within 0.5 %); alongshore forcing across the beach " << ft
              << " m^3/s^2 against the aligned grid's " << fr << " (" << ft / fr << "; expected 1 within 1 %)\n";
    EXPECT_LT(rms, 0.005) << "dx " << dx;
    EXPECT_EQ(empty, 0) << "dx " << dx << ": strips across the beach without a cell of the turned grid";
    EXPECT_NEAR(ft / fr, 1.0, 0.01) << "dx " << dx << ": alongshore forcing across the beach " << ft
                                    << " m^3/s^2, aligned grid " << fr;
  }
}

// A shoreline oblique to the columns: the middle row dries at mid-grid
// while the upper rows stay wet to the last columns.  Every cell at least
// 0.5 m deep receives waves, beyond the middle row's shoreline too.
TEST_F(WaveConvergence, WavesReachEveryWetCellBeyondADryMiddleRow) {
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    WaveGridCase c;
    c.ni = 60;
    c.nj = 21;
    c.dx = 10.0;
    // 6 m at the first column, 1:50 along the march, 4 cm per metre deeper
    // towards the top row: the middle row's shoreline at 300 m.
    c.depth = [](double x, double y) { return 6.0 - 0.02 * x + 0.04 * (y - 105.0); };
    c.hs = 0.5;
    c.iwvbk = 2;
    ASSERT_TRUE(run(c, copy));
    const auto& wg = w();
    int missing = 0, wet = 0;
    double hdeep = 0.0, hmiss = 0.0;
    int ideep = 0, jdeep = 0;
    for (int j = 2; j <= c.nj - 1; ++j)
      for (int i = c.ni / 2 + 1; i <= c.ni; ++i) {
        if (wg.dloc(i, j) < 0.5f) continue;
        ++wet;
        if (wg.dloc(i, j) > hdeep) hdeep = wg.dloc(i, j), ideep = i, jdeep = j;
        if (wg.hwp(i, j) < 0.05f) ++missing, hmiss = std::max(hmiss, static_cast<double>(wg.dloc(i, j)));
      }
    std::cout << copy_name(copy) << ", oblique shoreline: " << missing << " of " << wet
              << " cells at least 0.5 m deep beyond mid-grid without waves (the deepest " << hmiss
              << " m; expected none); the deepest of them, (" << ideep << ", " << jdeep << ") in " << hdeep
              << " m: Hs " << wg.hwp(ideep, jdeep) << " m\n";
    EXPECT_EQ(missing, 0);
  }
}

}  // namespace
}  // namespace zeb::test
