// Waves-only runs of the spectral wave model, in process through either
// driver copy, on small synthetic cases whose inputs are written here:
//   - the 1:102 plane beach with Battjes and Janssen's breaking and the
//     set-up on (irs 2): the set-up rises shoreward through the surf zone,
//     in both copies, towards what the cross-shore momentum balance of the
//     model's own heights gives;
//   - an opposing current ramped past the blocking speed on a flat bed: one
//     warning per spectrum, with the number of blocked cells and the first
//     of them, as linear theory places the blocking point;
//   - a sea with wind and no incident waves, in both copies;
//   - a full-plane run whose second pass grows the wind sea;
//   - 8 threads against 1 where the rows of each frequency are shared.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "support/linear_waves.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"

namespace zeb::test {
namespace {

namespace fs = std::filesystem;

constexpr double kG = 9.806;

// A case: ni x nj square cells of dx, the still-water depth and the current
// (u along the columns, v along the rows) at each cell centre, the 25
// options of the option file and the spectrum file's text.
struct Case {
  int ni = 0, nj = 0;
  double dx = 25.0;
  std::function<double(double, double)> depth;
  std::function<double(double, double)> u;  // none: no current file
  std::string options, spectrum;
};

double n_ratio(double om, double h) { return linear_n_ratio(om, h, kG); }

class WaveRuns : public WaveCase {
 protected:
  void write(const Case& c) {
    std::string sim = "ZEB-Wave  0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  case.eng\n";
    std::string dep = std::to_string(c.ni) + " " + std::to_string(c.nj) + " " + fmt_f(static_cast<float>(c.dx), 0, 1) + "\n";
    std::string cur = std::to_string(c.ni) + " " + std::to_string(c.nj) + "\n1\n";
    for (int j = c.nj; j >= 1; --j) {
      for (int i = 1; i <= c.ni; ++i) {
        const double x = (i - 0.5) * c.dx, y = (j - 0.5) * c.dx;
        dep += fmt_f(static_cast<float>(c.depth(x, y)), 0, 4) + " ";
        if (c.u) cur += fmt_f(static_cast<float>(c.u(x, y)), 0, 4) + " 0.0 ";
      }
      dep += "\n";
      cur += "\n";
    }
    if (c.u) {
      sim += "CURR  case.cur\n";
      put("case.cur", cur);
    }
    put("case.sim", sim);
    put("case.std", c.options + "\n");
    put("case.dep", dep);
    put("case.eng", c.spectrum);
    m().run.wavepath = "";
    m().run.wavesimfile = "case.sim";
  }

  // The run to the end of its spectrum file; false when it failed.  The
  // result fields of the last pass are kept as its outputs left them (the
  // head of the pass that meets the end of the file clears some of the
  // storage), with the orientation of that pass.
  bool run(WaveCopy copy) {
    fs::remove(m_log());
    WaveHooks hooks = wave_default_hooks(copy);
    const auto outfile = hooks.outfile;
    hooks.outfile = [this, outfile](Model& mm) {
      outfile(mm);
      const auto& wg = mm.waveglobal;
      last.hsw = wg.hsw, last.dirw = wg.dirw, last.ibrw = wg.ibrw;
      last.imod = wg.imod, last.ni = wg.niw, last.nj = wg.njw;
    };
    return run_waves_to_end(copy, hooks, &screen);
  }

  // The lines of the diagnostic log that start with text.
  int log_count(const std::string& text) const {
    int n = 0;
    for (const std::string& l : read_lines(m_log())) n += l.rfind(" " + text, 0) == 0 ? 1 : 0;
    return n;
  }
  std::string m_log() const { return dir_ + "/ZEB_DIAG.txt"; }

  // The last pass's results at input cell (i, j): height [m], direction in
  // the input frame [deg], breaking index.
  struct Last {
    WPlane hsw, dirw;
    WIPlane ibrw;
    int imod = 0, ni = 0, nj = 0;
  } last;
  WaveCell local(int i, int j) const { return WaveOrient(last.imod, last.ni, last.nj).local(i, j); }
  float height(int i, int j) const {
    const WaveCell l = local(i, j);
    return last.hsw(l.i, l.j);
  }
  float direction(int i, int j) const {
    const WaveCell l = local(i, j);
    return last.dirw(l.i, l.j) + 90.0f * static_cast<float>(last.imod);
  }
  int breaking(int i, int j) const {
    const WaveCell l = local(i, j);
    return last.ibrw(l.i, l.j);
  }

  std::string screen;
};

std::string copy_name(WaveCopy c) { return c == WaveCopy::standalone ? "stand-alone" : "inline"; }

// The JONSWAP spectrum of the peer cases (Tp 10 s, Hs 1 m, normal
// incidence) with the given options.
Case plane_beach(const std::string& options) {
  Case c;
  c.ni = 200, c.nj = 40, c.dx = 25.0;
  c.depth = [](double x, double) { return 50.0 - 49.0 * x / 5000.0; };
  c.options = options;
  c.spectrum = read_file(std::string(ZEB_SOURCE_DIR) + "/tests/cases/swan_plane_beach_breaking/beach.eng");
  return c;
}

// The set-up of a beach whose waves break (Battjes and Janssen's formula):
// where the heights fall shoreward through the surf zone the mean level
// rises, in both copies.  The surf zone: the columns of the middle row from
// the highest wave to the last, all flagged as breaking.  The reference is
// the cross-shore momentum balance of the model's own heights,
//   d(eta)/dx = -1/(g (h + eta)) d(Sxx)/dx,  Sxx = (2n - 1/2) g Hs^2 / 16,
// integrated from the highest wave (the set-down seaward of it left out);
// the model's set-up is the balance of its own spectral stresses, and on
// this beach, cut off at 1 m depth, the grid's last column copies the one
// before it: the rise must reach at least half the balance's (measured
// 3.9 cm against 5.4 cm in both copies; the beaches carried on to land
// of wave_balance_case_test.cpp hold it within 15 %).
TEST_F(WaveRuns, SetUpRisesShorewardThroughTheSurfZone) {
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    SCOPED_TRACE(copy_name(copy));
    const Case c = plane_beach("1 0 0 2 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0");
    write(c);
    ASSERT_TRUE(run(copy));
    const auto& wg = w();
    ASSERT_TRUE(wg.march);
    const WPlane& setup = wg.march->setup;
    const int jm = c.nj / 2;
    int top = 1;
    for (int i = 1; i <= c.ni; ++i)
      if (height(i, jm) > height(top, jm)) top = i;
    ASSERT_LT(top, c.ni - 3) << "the waves break before the last columns";
    const double om = 2.0 * M_PI / 10.0;
    double eta = 0.0, worst_step = 1e30;
    int worst_at = 0;
    for (int i = top + 1; i <= c.ni; ++i) {
      EXPECT_EQ(breaking(i, jm), 1) << "column " << i << " of the surf zone breaks (Hs " << height(i, jm) << " m, depth "
                                   << c.depth((i - 0.5) * c.dx, 0.0) << " m)";
      EXPECT_LT(height(i, jm), height(i - 1, jm)) << "column " << i << ": the height falls";
      const double step = setup(i, jm) - setup(i - 1, jm);
      if (step < worst_step) worst_step = step, worst_at = i;
      auto sxx = [&](int k) {
        const double x = (k - 0.5) * c.dx, h = c.depth(x, 0.0);
        const double H = height(k, jm);
        return (2.0 * n_ratio(om, h) - 0.5) * kG * H * H / 16.0;
      };
      const double h = 0.5 * (c.depth((i - 1.5) * c.dx, 0.0) + c.depth((i - 0.5) * c.dx, 0.0));
      eta -= (sxx(i) - sxx(i - 1)) / (kG * (h + eta));
    }
    const double rise = setup(c.ni, jm) - setup(top, jm);
    std::printf("%s copy: surf zone columns %d-%d (Hs %.3f -> %.3f m), set-up %.4f -> %.4f m (rise %.4f m); "
                "momentum balance of the heights: rise %.4f m; smallest step %.5f m at column %d\n",
                copy_name(copy).c_str(), top, c.ni, height(top, jm), height(c.ni, jm), setup(top, jm),
                setup(c.ni, jm), rise, eta, worst_step, worst_at);
    EXPECT_GE(worst_step, 0.0) << "the set-up falls at column " << worst_at;
    EXPECT_GT(setup(c.ni, jm), 0.0) << "the set-up at the last column";
    EXPECT_GT(rise, 0.5 * eta) << "rise measured " << rise << " m, momentum balance " << eta << " m";
  }
}

// An opposing current ramped from 0 to -2 m/s along 60 columns of 25 m over
// 20 m of water, waves of 0.2491 Hz at normal incidence: the current blocks
// them where it exceeds g / (4 om) = 1.566 m/s (deep water: no wave of that
// frequency travels against a faster current), from column 48 on (the
// centre of column 47 lies at 1.550 m/s, of column 48 at 1.583 m/s).  The
// march takes the waves on through the blocked cells as if there were no
// current; each spectrum warns once, with the count of blocked cells (all
// rows of columns 48-60) and the first of them.  Without the current, or at
// half the speed, no warning.
TEST_F(WaveRuns, BlockedWavesAreReportedOncePerSpectrum) {
  const double om = 2.0 * M_PI * 0.2491, ub = kG / (4.0 * om);
  constexpr int ni = 60, nj = 8;
  int first = 0;
  for (int i = ni; i >= 1; --i)
    if (2.0 * (i - 0.5) / ni > ub) first = i;
  ASSERT_EQ(first, 48);
  const int blocked = nj * (ni - first + 1);
  struct Run {
    double umax;
    int warnings;
  };
  for (const Run r : {Run{2.0, 2}, Run{1.0, 0}, Run{0.0, 0}}) {
    SCOPED_TRACE("current to -" + std::to_string(r.umax) + " m/s");
    Case c;
    c.ni = ni, c.nj = nj, c.dx = 25.0;
    c.depth = [](double, double) { return 20.0; };
    if (r.umax > 0.0) {
      const double umax = r.umax;
      c.u = [umax](double x, double) { return -umax * x / (ni * 25.0); };
    }
    c.options = std::string(r.umax > 0.0 ? "1 1" : "1 0") + " 0 0 0 0 0 0 0 0 0.0 0.0 0.5 0.3 6 0 0 0 1 1 0 0 1 0 0";
    // Two spectra of 0.5 m, all the energy at 0.2491 Hz in the bin along the march.
    std::string spec = "3 35\n0.2441 0.2491 0.2541\n";
    const double dens = (0.5 / 4.0) * (0.5 / 4.0) / (0.005 * 5.0 * M_PI / 180.0);
    for (int t = 1; t <= 2; ++t) {
      spec += std::to_string(t) + " 0.0 0.0 0.2491 0.0\n";
      for (int f = 1; f <= 3; ++f) {
        for (int d = 1; d <= 35; ++d) spec += f == 2 && d == 18 ? fmt_f(static_cast<float>(dens), 0, 4) + " " : "0.0 ";
        spec += "\n";
      }
    }
    c.spectrum = spec;
    write(c);
    ASSERT_TRUE(run(WaveCopy::standalone));
    const std::string head = "WARNING: An opposing current blocks the waves of this spectrum in ";
    EXPECT_EQ(log_count(head), r.warnings) << screen.substr(0, 2000);
    if (r.warnings == 0) continue;
    EXPECT_EQ(log_count(head + std::to_string(blocked) + " cells."), 2);
    EXPECT_EQ(log_count("  First blocked cell: column " + std::to_string(first) + ", row 1 of the wave grid."), 2);
    // Behind the blocking point the march carried the waves on.
    EXPECT_GT(height(ni - 1, nj / 2), 0.1f) << "the height left behind the blocking point";
  }
}

// A sea with wind and no incident waves, 10 m/s along the march over 10 m
// of water.  The stand-alone copy closes its offshore column, so the wind
// alone makes the waves, from nothing at the first column; the inline copy
// keeps that column's depth and starts from the wind sea it generates
// there.  In both the waves grow along the fetch.
TEST_F(WaveRuns, AWindOnlySeaInBothCopies) {
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    SCOPED_TRACE(copy_name(copy));
    Case c;
    c.ni = 40, c.nj = 6, c.dx = 50.0;
    c.depth = [](double, double) { return 10.0; };
    c.options = "0 0 0 0 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0";
    std::string spec = "5 35\n0.1 0.15 0.2 0.25 0.3\n1 10.0 0.0 0.2 0.0\n";
    for (int f = 0; f < 5; ++f) {
      for (int d = 0; d < 35; ++d) spec += "0.0 ";
      spec += "\n";
    }
    c.spectrum = spec;
    write(c);
    ASSERT_TRUE(run(copy));
    const auto& wg = w();
    const int jm = c.nj / 2;
    const bool standalone = copy == WaveCopy::standalone;
    for (int j = 1; j <= c.nj; ++j)
      EXPECT_FLOAT_EQ(wg.dloc(1, j), standalone ? 0.01f : 10.0f) << "offshore cell of row " << j;
    std::printf("%s copy, wind only: H at columns 1, 2, 20, 40: %.4f %.4f %.4f %.4f m\n", copy_name(copy).c_str(),
                height(1, jm), height(2, jm), height(20, jm), height(40, jm));
    if (standalone)
      EXPECT_LT(height(1, jm), 0.02f) << "the closed offshore column holds no waves";
    else
      EXPECT_GT(height(1, jm), 0.05f) << "the generated wind sea enters through the offshore column";
    EXPECT_GT(height(40, jm), height(20, jm)) << "growth along the fetch";
    EXPECT_GT(height(20, jm), height(2, jm)) << "growth along the fetch";
  }
}

// A zero spectrum of ndin direction bins with the record's wind.
std::string calm_spectrum(int ndin, double wspd, double wdir, int records = 1) {
  std::string spec = "5 " + std::to_string(ndin) + "\n0.1 0.15 0.2 0.25 0.3\n";
  for (int t = 1; t <= records; ++t) {
    spec += std::to_string(t) + " " + fmt_f(static_cast<float>(wspd), 0, 2) + " " +
            fmt_f(static_cast<float>(wdir), 0, 2) + " 0.2 0.0\n";
    for (int f = 0; f < 5; ++f) {
      for (int d = 0; d < ndin; ++d) spec += "0.0 ";
      spec += "\n";
    }
  }
  return spec;
}

// The full plane (iview 1) in the stand-alone copy, end to end: a wind of
// 10 m/s blowing against the march (180 degrees) over 10 m of water and no
// incident waves.  The first half plane cannot carry waves that travel with
// such a wind; the second pass, on the grid turned by half a turn, grows
// them from the far side, and the combined field holds them: heights
// growing downwind (towards column 1), directions within 30 degrees of the
// wind's.  A half-plane run of the same sea turns its grid to the wind and
// grows the same sea: the full plane's height is that one's within 3 % (its
// first pass adds the energy of a few millimetres of waves).
TEST_F(WaveRuns, FullPlaneRunGrowsTheWindSeaOfTheSecondPass) {
  Case c;
  c.ni = 40, c.nj = 6, c.dx = 50.0;
  c.depth = [](double, double) { return 10.0; };
  const int jm = c.nj / 2;
  auto options = [](int iview) {
    return "0 0 0 1 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 " + std::to_string(iview) + " 0";
  };
  c.options = options(1);
  c.spectrum = calm_spectrum(36, 10.0, 180.0);
  write(c);
  ASSERT_TRUE(run(WaveCopy::standalone));
  EXPECT_NE(screen.find("Seaward wave height ="), std::string::npos) << "the second pass ran";
  const float h2 = height(2, jm), h20 = height(20, jm), h39 = height(39, jm);
  const float dir[3] = {direction(2, jm), direction(20, jm), direction(39, jm)};
  std::printf("full plane, wind against the march: H at columns 2, 20, 39: %.4f %.4f %.4f m, directions %.1f %.1f "
              "%.1f deg\n",
              h2, h20, h39, dir[0], dir[1], dir[2]);
  EXPECT_GT(h2, h20) << "growth downwind";
  EXPECT_GT(h20, h39) << "growth downwind";
  for (int k = 0; k < 2; ++k)
    EXPECT_LT(std::fabs(std::remainder(dir[k] - 180.0, 360.0)), 30.0) << "direction " << dir[k] << " deg";

  c.options = options(0);
  c.spectrum = calm_spectrum(35, 10.0, 180.0);
  write(c);
  ASSERT_TRUE(run(WaveCopy::standalone));
  const float half = height(2, jm);
  std::printf("half plane: H at column 2 %.4f m, direction %.1f deg\n", half, direction(2, jm));
  EXPECT_NEAR(h2, half, 0.03f * half) << "full plane " << h2 << " m, half plane turned to the wind " << half << " m";
  EXPECT_GE(h2, half);
}

// A spectrum of three frequencies, all its energy (Hs 1 m) at 0.1 Hz in the
// bin of 20 degrees.
std::string narrow_oblique_spectrum() {
  std::string spec = "3 35\n0.095 0.1 0.105\n1 0.0 0.0 0.1 0.0\n";
  const double dens = (1.0 / 4.0) * (1.0 / 4.0) / (0.005 * 5.0 * M_PI / 180.0);
  for (int f = 1; f <= 3; ++f) {
    for (int d = 1; d <= 35; ++d) spec += f == 2 && d == 22 ? fmt_f(static_cast<float>(dens), 0, 4) + " " : "0.0 ";
    spec += "\n";
  }
  return spec;
}

// The thread count changes no bit of a run whose frequencies are fewer than
// half the threads, so that the rows of each frequency's kinematics and
// coefficients are shared among them (40 rows, more than the 32 from which
// they are): the oblique 1:102 beach with breaking, dissipation, roller,
// radiation stresses and set-up, at 8 threads (or as many as the machine
// runs, where it runs fewer) against 1, every output file and the result
// fields compared bit for bit.
TEST_F(WaveRuns, EightThreadsGiveTheBitsOfOneWhenTheRowsAreShared) {
  Case c = plane_beach("");
  c.spectrum = narrow_oblique_spectrum();
  const char* files[] = {"wavfld", "radstress", "break", "setup.wav"};
  std::vector<std::string> ref(std::size(files));
  WPlane h1, d1, fx1, fy1;
  // The program takes at most the threads this machine runs at once: eight
  // where there are eight, else as many as there are.
  // The processors of the process, not the thread count a test before this
  // one in the same program left set.
  const int before = omp_get_max_threads();
  const int procs = omp_get_num_procs();
  if (procs < 2) GTEST_SKIP() << "one processor: no second thread count to compare";
  const int many = std::min(8, procs);
  for (const int threads : {1, many}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    c.options = "1 0 2 2 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 " + std::to_string(threads) + " 0 1";
    for (const char* f : files) fs::remove(f);
    write(c);
    const bool ok = run(WaveCopy::standalone);
    omp_set_num_threads(before);
    ASSERT_TRUE(ok);
    ASSERT_EQ(w().iproc, threads);
    for (std::size_t k = 0; k < std::size(files); ++k) {
      const std::string text = read_file(files[k]);
      ASSERT_GT(text.size(), 1000u) << files[k];
      if (threads == 1) ref[k] = text;
      else EXPECT_TRUE(text == ref[k]) << files[k] << " differs from the one-thread run";
    }
    if (threads == 1) {
      h1 = w().hsw, d1 = w().dirw, fx1 = w().sxw, fy1 = w().syw;
      continue;
    }
    int cells = 0;
    for (int j = 1; j <= c.nj; ++j)
      for (int i = 1; i <= c.ni; ++i)
        cells += (w().hsw(i, j) != h1(i, j)) + (w().dirw(i, j) != d1(i, j)) + (w().sxw(i, j) != fx1(i, j)) +
                 (w().syw(i, j) != fy1(i, j));
    EXPECT_EQ(cells, 0) << "values that differ from the one-thread run";
  }
}

}  // namespace
}  // namespace zeb::test
