// Waves-only runs on plane beaches carried on to land, in process through
// either driver copy, whose results are read back from the files they write
// ("wavfld", "setup.wav", "radstress") and held against the momentum balance
// computed here from linear wave theory:
//   - the set-up (option irs 2) at the last wet column against the
//     cross-shore balance of the model's own heights,
//       d(eta)/dx = -1/(g (h + eta)) dSxx/dx,  Sxx = (2n - 1/2) g Hs^2 / 16,
//     integrated from the offshore column, at every cell size;
//   - the forcing integrated across the beach against the incident momentum
//     flux: once every wave has broken, the integral of -dSxx/dx and -dSxy/dx
//     from the offshore column to land is Sxx and Sxy of the incident waves
//     (Sxy being conserved outside the surf zone, its integral is the
//     longshore thrust of the surf zone);
//   - the written breaking dissipation (option ibk 2, the file "break")
//     summed across the beach against the energy flux the waves lose from
//     the offshore column, F = g Hs^2 / 16 cg of the written heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "support/linear_waves.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"

namespace zeb::test {
namespace {

constexpr double kG = 9.806;

double n_ratio(double om, double h) { return linear_n_ratio(om, h, kG); }

const char* copy_name(WaveCopy c) { return c == WaveCopy::standalone ? "stand-alone" : "inline"; }

// A plane beach of ni x nj square cells of dx: depth h0 at x = 0 falling by
// slope (negative on land).
struct Beach {
  const char* name;
  double h0, slope, length;  // [m], [-], [m]
};

// The values of a result file after its header and date lines, in the
// file's order (rows from the last to the first).
std::vector<double> file_values(const std::string& path) {
  const auto l = read_lines(path);
  std::vector<double> v;
  for (std::size_t k = 2; k < l.size(); ++k) {
    std::istringstream in(l[k]);
    for (double x; in >> x;) v.push_back(x);
  }
  return v;
}

class WaveBalance : public WaveCase {
 protected:
  // The inputs of a run: the beach, the options and the spectrum.
  int write(const Beach& b, double dx, int nj, const std::string& options, const std::string& spectrum) {
    const int ni = static_cast<int>(std::lround(b.length / dx));
    std::string dep = std::to_string(ni) + " " + std::to_string(nj) + " " + fmt_f(static_cast<float>(dx), 0, 2) + "\n";
    for (int j = nj; j >= 1; --j) {
      for (int i = 1; i <= ni; ++i) dep += fmt_f(static_cast<float>(b.h0 - b.slope * (i - 0.5) * dx), 0, 4) + " ";
      dep += "\n";
    }
    put("case.sim", "ZEB-Wave  0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  case.eng\n");
    put("case.std", options + "\n");
    put("case.dep", dep);
    put("case.eng", spectrum);
    m().run.wavepath = "";
    m().run.wavesimfile = "case.sim";
    return ni;
  }

  bool run(WaveCopy copy) {
    for (const char* f : {"wavfld", "setup.wav", "radstress"}) std::filesystem::remove(f);
    return run_waves_to_end(copy, wave_default_hooks(copy));
  }

  // Block b of a field file (nj records of ni values, the last row first)
  // at cell (i, j).
  static double at(const std::vector<double>& v, int ni, int nj, int b, int i, int j) {
    return v.at(static_cast<std::size_t>(b) * ni * nj + static_cast<std::size_t>(nj - j) * ni + (i - 1));
  }
};

// The set-up of Battjes and Janssen's breaking on two beaches carried on to
// land (1:40 from 50 m, 1:102 from 50 m), the peer's JONSWAP spectrum (1 m,
// 10 s, cos^20 spreading), 10 rows: at the last wet column of the middle row
// the set-up is the momentum balance of the model's own heights within 15 %
// at every cell size, in both copies (the inline copy on the coarsest grid
// of each beach).  Seaward of breaking the level falls (set-down).
TEST_F(WaveBalance, SetUpFollowsTheMomentumBalanceAtEveryCellSize) {
  const std::string spectrum =
      read_file(std::string(ZEB_SOURCE_DIR) + "/tests/cases/swan_plane_beach_breaking/beach.eng");
  const std::string options = "1 0 0 2 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0";
  const Beach steep{"1:40", 50.0, 1.0 / 40.0, 2100.0}, gentle{"1:102", 50.0, 49.0 / 5000.0, 5200.0};
  struct Run {
    Beach beach;
    double dx;
    WaveCopy copy;
  } runs[] = {{steep, 10.0, WaveCopy::standalone},  {steep, 5.0, WaveCopy::standalone},
              {steep, 2.5, WaveCopy::standalone},   {steep, 10.0, WaveCopy::inline_copy},
              {gentle, 25.0, WaveCopy::standalone}, {gentle, 10.0, WaveCopy::standalone},
              {gentle, 25.0, WaveCopy::inline_copy}};
  const double om = 2.0 * M_PI / 10.0;
  constexpr int nj = 10, jm = nj / 2;
  for (const Run& r : runs) {
    SCOPED_TRACE(std::string(r.beach.name) + " beach, dx " + std::to_string(r.dx) + " m, " + copy_name(r.copy));
    const int ni = write(r.beach, r.dx, nj, options, spectrum);
    ASSERT_TRUE(run(r.copy));
    const auto H = file_values("wavfld"), S = file_values("setup.wav");
    ASSERT_GE(H.size(), static_cast<std::size_t>(ni * nj)) << "the heights of the wave-field file";
    ASSERT_GE(S.size(), static_cast<std::size_t>(ni * nj)) << "the set-up of \"setup.wav\"";
    auto still = [&](int i) { return r.beach.h0 - r.beach.slope * (i - 0.5) * r.dx; };
    auto height = [&](int i) { return at(H, ni, nj, 0, i, jm); };
    auto setup = [&](int i) { return at(S, ni, nj, 0, i, jm); };
    int shore = 1;
    for (int i = 1; i <= ni && still(i) > 0.0; ++i)
      if (height(i) > 0.005) shore = i;
    ASSERT_GT(still(shore), 0.0);
    ASSERT_LT(still(shore), 0.2) << "the waves reach the shoreline";
    auto sxx = [&](int i) { return (2.0 * n_ratio(om, still(i)) - 0.5) * kG * height(i) * height(i) / 16.0; };
    double eta = 0.0, down = 0.0, down_model = 0.0;
    for (int i = 2; i <= shore; ++i) {
      eta -= (sxx(i) - sxx(i - 1)) / (kG * (0.5 * (still(i) + still(i - 1)) + eta));
      down = std::min(down, eta);
      down_model = std::min(down_model, setup(i));
    }
    const double measured = setup(shore);
    std::printf("%s beach, dx %4.1f m, %-11s: set-up at the last wet column %d (%.3f m deep, Hs %.3f m) %.4f m, "
                "momentum balance %.4f m (%+.1f %%); set-down %.4f m, balance %.4f m\n",
                r.beach.name, r.dx, copy_name(r.copy), shore, still(shore), height(shore), measured, eta,
                100.0 * (measured / eta - 1.0), down_model, down);
    EXPECT_NEAR(measured, eta, 0.15 * eta) << "measured " << measured << " m, expected " << eta << " m";
    EXPECT_LT(down_model, -0.005) << "the set-down seaward of breaking";
  }
}

// One narrow spectrum (Hs 1 m, all of its energy at 0.1 Hz in the bin of
// 20 degrees) on the 1:102 beach carried on to land (25 m cells, 12 rows),
// Battjes and Janssen's breaking, stresses on: along the middle row the
// written forcing integrated from the offshore column to land is the
// incident Sxx and Sxy within 3 %, in both copies.  Incident: linear waves
// at the offshore column's depth, E = Hs^2 / 16,
//   Sxx = g E (n (1 + cos^2 th) - 1/2),  Sxy = g E n sin th cos th.
TEST_F(WaveBalance, IntegratedForcingIsTheIncidentMomentumFlux) {
  std::string spec = "3 35\n0.095 0.1 0.105\n1 0.0 0.0 0.1 0.0\n";
  const double dens = (1.0 / 4.0) * (1.0 / 4.0) / (0.005 * 5.0 * M_PI / 180.0);
  for (int f = 1; f <= 3; ++f) {
    for (int d = 1; d <= 35; ++d) spec += f == 2 && d == 22 ? fmt_f(static_cast<float>(dens), 0, 4) + " " : "0.0 ";
    spec += "\n";
  }
  const Beach beach{"1:102", 50.0, 49.0 / 5000.0, 5200.0};
  constexpr double dx = 25.0;
  constexpr int nj = 12, jm = nj / 2;
  const double om = 2.0 * M_PI * 0.1, th = 20.0 * M_PI / 180.0, E = 1.0 / 16.0;
  const double n0 = n_ratio(om, beach.h0 - beach.slope * 0.5 * dx);
  const double sxx0 = kG * E * (n0 * (1.0 + std::cos(th) * std::cos(th)) - 0.5);
  const double sxy0 = kG * E * n0 * std::sin(th) * std::cos(th);
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    SCOPED_TRACE(copy_name(copy));
    const int ni = write(beach, dx, nj, "1 0 0 1 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0", spec);
    ASSERT_TRUE(run(copy));
    const auto F = file_values("radstress");
    ASSERT_EQ(F.size(), static_cast<std::size_t>(2 * ni * nj));
    double fx = 0.0, fy = 0.0;
    for (int i = 1; i <= ni; ++i) {
      const std::size_t k = 2 * (static_cast<std::size_t>(nj - jm) * ni + (i - 1));
      fx += F[k] * dx;
      fy += F[k + 1] * dx;
    }
    std::printf("%-11s copy: integrated forcing %.5f / %.5f m^3/s^2 against the incident Sxx %.5f, Sxy %.5f "
                "(%+.2f %%, %+.2f %%)\n",
                copy_name(copy), fx, fy, sxx0, sxy0, 100.0 * (fx / sxx0 - 1.0), 100.0 * (fy / sxy0 - 1.0));
    EXPECT_NEAR(fx, sxx0, 0.03 * sxx0) << "cross-shore: measured " << fx << ", expected " << sxx0;
    EXPECT_NEAR(fy, sxy0, 0.03 * sxy0) << "alongshore: measured " << fy << ", expected " << sxy0;
  }
}

// Battjes and Janssen's breaking alone (no wind, friction or mud) on a narrow
// spectrum (Hs 1.6 m, all of its energy at 0.125 Hz in the bin of 0
// degrees), 6 rows: along the middle row the written dissipation summed
// from the offshore column to land (trapezoid rule over the cell centres)
// is the energy flux lost from the offshore column within 2 %, in both
// copies, at two cell sizes: on a flat bed 2 m deep and 800 m long, where
// the waves keep breaking to the end, and on a 1:100 slope carried on to
// land, where they lose all of it.  The flux is linear theory's,
// F = g Hs^2 / 16 cg, of the written heights; the loss F(1) - F(last wet
// column).
TEST_F(WaveBalance, WrittenDissipationIsTheEnergyFluxLost) {
  const double fp = 0.125, om = 2.0 * M_PI * fp, hs = 1.6;
  std::string spec = "3 35\n0.12 0.125 0.13\n1 0.0 0.0 0.125 0.0\n";
  const double dens = (hs / 4.0) * (hs / 4.0) / (0.005 * 5.0 * M_PI / 180.0);
  for (int f = 1; f <= 3; ++f) {
    for (int d = 1; d <= 35; ++d) spec += f == 2 && d == 18 ? fmt_f(static_cast<float>(dens), 0, 4) + " " : "0.0 ";
    spec += "\n";
  }
  const std::string options = "1 0 2 0 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0";
  const Beach flat{"flat 2 m", 2.0, 0.0, 800.0}, slope{"1:100", 6.0, 0.01, 640.0};
  constexpr int nj = 6, jm = nj / 2;
  for (const Beach& b : {flat, slope})
    for (const double dx : {5.0, 2.5})
      for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
        SCOPED_TRACE(std::string(b.name) + ", dx " + std::to_string(dx) + " m, " + copy_name(copy));
        const int ni = write(b, dx, nj, options, spec);
        std::filesystem::remove("break");
        ASSERT_TRUE(run(copy));
        const auto H = file_values("wavfld"), D = file_values("break");
        ASSERT_GE(H.size(), static_cast<std::size_t>(ni * nj)) << "the heights of the wave-field file";
        ASSERT_EQ(D.size(), static_cast<std::size_t>(ni * nj)) << "the dissipation of the breaking file";
        auto still = [&](int i) { return b.h0 - b.slope * (i - 0.5) * dx; };
        auto flux = [&](int i) {
          const double h = still(i), k = linear_wave_number(om, h, kG), Hs = at(H, ni, nj, 0, i, jm);
          return kG * Hs * Hs / 16.0 * n_ratio(om, h) * om / k;
        };
        int last = 1;
        while (last < ni && still(last + 1) > 0.01) ++last;
        double lost = flux(1) - flux(last), summed = 0.0;
        for (int i = 1; i <= last; ++i)
          summed -= (i == 1 || i == last ? 0.5 : 1.0) * at(D, ni, nj, 0, i, jm) * dx;
        std::printf("%-8s dx %3.1f m, %-11s: dissipation summed over columns 1-%d %.4f m^4/s^3, energy flux lost "
                    "%.4f (F %.4f -> %.4f; %+.2f %%)\n",
                    b.name, dx, copy_name(copy), last, summed, lost, flux(1), flux(last),
                    100.0 * (summed / lost - 1.0));
        EXPECT_NEAR(summed, lost, 0.02 * lost) << "measured " << summed << ", expected " << lost;
      }
}

// The two copies' depth limits on a 1:50 beach carried on to land (5 m
// cells, 10 rows, the peer's JONSWAP spectrum of 1 m and 10 s, Battjes and
// Janssen's breaking): the copies agree to 1.5 m depth and part in the last
// metre, each at its own limit.  The stand-alone copy holds the height to
// b d, b = 0.6 + 0.2 tanh H (H the height before the cap, so the written
// height lies within 0.6 + 0.2 tanh Hs and 0.8 of the depth); the inline
// copy to sqrt(2) times the coupling's limit height, Hrms <= hmax =
// (0.88 / k) tanh(gamma k d / 0.88), gamma = max(0.64, 0.29 + 0.76 k d), k
// that of the input peak frequency: about 0.9 of the depth in shallow water,
// where it holds the inline height from 0.75 m depth on.
TEST_F(WaveBalance, EachCopyHoldsTheHeightToItsOwnDepthLimit) {
  const std::string spectrum =
      read_file(std::string(ZEB_SOURCE_DIR) + "/tests/cases/swan_plane_beach_breaking/beach.eng");
  const std::string options = "1 0 0 0 0 0 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0";
  const Beach beach{"1:50", 10.0, 1.0 / 50.0, 560.0};
  constexpr double dx = 5.0;
  constexpr int nj = 10, jm = nj / 2;
  const double om = 2.0 * M_PI * 0.10426278;  // the input's peak bin
  auto still = [&](int i) { return beach.h0 - beach.slope * (i - 0.5) * dx; };
  std::vector<double> hs[2];
  int ni = 0;
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    ni = write(beach, dx, nj, options, spectrum);
    ASSERT_TRUE(run(copy));
    const auto H = file_values("wavfld");
    ASSERT_GE(H.size(), static_cast<std::size_t>(ni * nj));
    for (int i = 1; i <= ni; ++i) hs[copy == WaveCopy::inline_copy].push_back(at(H, ni, nj, 0, i, jm));
  }
  auto column_at = [&](double d) {
    int i = 1;
    while (i < ni && still(i + 1) >= d - 1e-6) ++i;
    return i;
  };
  for (const double d : {3.0, 2.0, 1.5}) {
    const int i = column_at(d);
    const double a = hs[0][i - 1], b = hs[1][i - 1];
    std::printf("%.2f m deep: stand-alone Hs %.3f m, inline %.3f m (%+.1f %%)\n", still(i), a, b,
                100.0 * (b / a - 1.0));
    EXPECT_NEAR(b, a, 0.03 * a) << "the copies agree at " << still(i) << " m: " << a << " and " << b;
  }
  for (const double d : {1.0, 0.75, 0.5, 0.35}) {
    const int i = column_at(d);
    const double h = still(i), a = hs[0][i - 1], b = hs[1][i - 1];
    const double k = linear_wave_number(om, h, kG), kd = k * h, gamma = std::max(0.64, 0.29 + 0.76 * kd);
    const double inline_cap = std::sqrt(2.0) * 0.88 / k * std::tanh(gamma * kd / 0.88);
    const double lo = (0.6 + 0.2 * std::tanh(a)) * h, hi = 0.8 * h;
    std::printf("%.2f m deep: stand-alone Hs %.3f m (%.2f d; limit %.3f-%.3f m), inline %.3f m (%.2f d; limit "
                "%.3f m), inline %+.0f %%\n",
                h, a, a / h, lo, hi, b, b / h, inline_cap, 100.0 * (b / a - 1.0));
    EXPECT_GE(a, 0.99 * lo) << "stand-alone at " << h << " m: " << a << " below its limit " << lo;
    EXPECT_LE(a, hi * 1.001) << "stand-alone at " << h << " m: " << a << " above its limit " << hi;
    EXPECT_LE(b, 1.001 * inline_cap) << "inline at " << h << " m: " << b << " above its limit " << inline_cap;
    if (h < 0.8) {  // breaking alone keeps the inline copy below its limit further out
      EXPECT_NEAR(b, inline_cap, 0.02 * inline_cap) << "inline at " << h << " m: " << b << ", limit " << inline_cap;
    }
  }
}

}  // namespace
}  // namespace zeb::test
