// Radiation stresses of a column against linear wave theory, the energy flux
// of a column (E cg), the dissipation field as the divergence of the flux
// (its sum telescoping to the flux difference), the half turn of the flux
// after a first pass, and a whole march over a flat bottom with the
// stresses, the dissipation and the forcing formed as a run forms them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "steering/wave_oracles.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_stress.h"
#include "waves/wave_stress_fixture.h"

namespace zeb::test {
namespace {

using namespace zeb::wavetest;

constexpr double kG = 9.806;

class Stress : public WaveCase {
 protected:
  WaveMarch& mr() { return *w().march; }
  // One frequency bin (T = 1 / f) and one direction bin at th [rad], energy
  // E in every row, the wave number of linear theory at depth h.
  void one_bin(double f, double th, double E, double h) {
    auto& w = this->w();
    w.nfw = 1;
    w.fw[0] = static_cast<float>(f);
    w.idir1 = 1;
    w.ndw = 1;
    w.thb[0] = static_cast<float>(th);
    w.cthb[0] = static_cast<float>(std::cos(th));
    w.sthb[0] = static_cast<float>(std::sin(th));
    w.dth = static_cast<float>(5.0 * kPi / 180.0);
    const double k = dispersion_root(kG, 2.0 * kPi * f, h);
    for (int r = 1; r <= w.njc; ++r) {
      mr().ee(r, 1, 1) = static_cast<float>(E);
      mr().kin.wkn(r, 1, 1) = static_cast<float>(k);
      mr().dirrow[r - 1] = static_cast<float>(th);
    }
  }
  static double n_of(double f, double h) {
    const double k = dispersion_root(kG, 2.0 * kPi * f, h);
    return 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h));
  }
};

// E = 1/16 m^2, h = 1 m, T = 10 s: the worked values, and for any angle
// Sxx + Syy = gE(3n - 1), Sxx - Syy = gE n cos 2th, Sxy = gE n sin 2th / 2.
// The backward pass adds the reflected waves (angle pi - th in the march's
// frame): with everything reflected Sxx and Syy double and Sxy cancels.
TEST_F(Stress, RadiationStressOfOneBin) {
  const double E = 1.0 / 16.0, h = 1.0, f = 0.1;
  const double n = n_of(f, h), gE = kG * E;
  struct Case {
    double deg;
    double sxx, syy, sxy;  // worked values (0: not given)
  } cases[] = {{0, 0.90295, 0.29826, 0.0}, {30, 0.75178, 0.44943, 0.26184}, {-75, 0, 0, 0}, {-40, 0, 0, 0},
               {12, 0, 0, 0},           {45, 0, 0, 0},                    {63, 0, 0, 0},  {89, 0, 0, 0}};
  for (const Case& c : cases) {
    stress_grid(m(), 5, 5, 10.0f, 10.0f, [&](int i, int) { return i == 5 ? 0.0f : static_cast<float>(h); });
    const double th = c.deg * kPi / 180.0;
    one_bin(f, th, E, h);
    SXYCALC(w(), mr(), 3);
    const double sxx = w().sxx(3, 3), syy = w().syy(3, 3), sxy = w().sxy(3, 3);
    const std::string at = "at " + std::to_string(c.deg) + " deg";
    if (c.sxx != 0.0) {
      EXPECT_NEAR(sxx, c.sxx, 1e-5) << at << ": Sxx measured " << sxx << " expected " << c.sxx;
      EXPECT_NEAR(syy, c.syy, 1e-5) << at << ": Syy measured " << syy << " expected " << c.syy;
      EXPECT_NEAR(sxy, c.sxy, 1e-5) << at << ": Sxy measured " << sxy << " expected " << c.sxy;
    }
    EXPECT_NEAR(sxx + syy, gE * (3 * n - 1), 1e-6) << at << ": Sxx + Syy measured " << sxx + syy << " expected "
                                                   << gE * (3 * n - 1);
    EXPECT_NEAR(sxx - syy, gE * n * std::cos(2 * th), 1e-6)
        << at << ": Sxx - Syy measured " << sxx - syy << " expected " << gE * n * std::cos(2 * th);
    EXPECT_NEAR(sxy, 0.5 * gE * n * std::sin(2 * th), 1e-6)
        << at << ": Sxy measured " << sxy << " expected " << 0.5 * gE * n * std::sin(2 * th);
    for (WPlane* p : {&w().sxx, &w().sxy, &w().syy}) {
      EXPECT_EQ((*p)(3, 1), (*p)(3, 2)) << at << ": row 1 copies row 2";
      EXPECT_EQ((*p)(3, 5), (*p)(3, 4)) << at << ": the last row copies its neighbour";
    }
    SXYCALC(w(), mr(), 5);
    EXPECT_EQ(w().sxx(5, 3), 0.0f) << at << ": a dry column has no stress";
  }
}

// The backward pass on a sloping bottom: the march holds the depths
// mirrored along the march (column k holding column nicor - k), and the
// cell's own depth gives n.
TEST_F(Stress, ReflectedWavesAddTheirStresses) {
  const int ni = 5;
  const double E = 0.01, f = 0.125, th = 25.0 * kPi / 180.0;
  auto depth = [](int i) { return 0.5 * i; };
  stress_grid(m(), ni, 5, 10.0f, 10.0f, [&](int i, int) { return static_cast<float>(depth(i)); });
  one_bin(f, th, E, depth(2));
  SXYCALC(w(), mr(), 2);
  const double gE = kG * E, n = n_of(f, depth(2));
  const double sxx = gE * (n * (1 + std::pow(std::cos(th), 2)) - 0.5);
  const double syy = gE * (n * (1 + std::pow(std::sin(th), 2)) - 0.5);
  EXPECT_NEAR(w().sxx(2, 3), sxx, 1e-6) << "incident Sxx measured " << w().sxx(2, 3) << " expected " << sxx;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= ni; ++i) w().dloc(i, j) = static_cast<float>(depth(ni + 1 - i));
  mr().ibackpass = 1;
  SXYCALC(w(), mr(), 2);
  EXPECT_NEAR(w().sxx(2, 3), 2 * sxx, 2e-6) << "Sxx measured " << w().sxx(2, 3) << " expected " << 2 * sxx;
  EXPECT_NEAR(w().syy(2, 3), 2 * syy, 2e-6) << "Syy measured " << w().syy(2, 3) << " expected " << 2 * syy;
  EXPECT_NEAR(w().sxy(2, 3), 0.0, 1e-7) << "Sxy measured " << w().sxy(2, 3) << " expected 0";
}

// The flux of one bin is E cg (cos th, sin th): summed over the spectrum
// (DISSIP1), or from the cell's height, period and mean direction (DISSIP);
// times g in the inline copy, which writes the inner rows only and does not
// smooth.  The stand-alone copy's smoothing over three rows keeps the sum
// over the rows; a second pass adds to the first.
TEST_F(Stress, EnergyFluxOfAColumn) {
  const double E = 0.01, f = 0.1, h = 2.0, th = 20.0 * kPi / 180.0;
  const double cg = group_speed(kG, dispersion_root(kG, 2 * kPi * f, h), h);
  const int nj = 7, ic = 3;
  struct Case {
    const char* name;
    WaveCopy copy;
    bool bulk;
    double scale;
  } cases[] = {{"DISSIP1", WaveCopy::standalone, false, 1.0},
               {"DISSIP", WaveCopy::standalone, true, 1.0},
               {"DISSIP1_INLINE", WaveCopy::inline_copy, false, kG}};
  for (const Case& c : cases) {
    stress_grid(m(), 5, nj, 10.0f, 10.0f, [&](int, int) { return static_cast<float>(h); });
    one_bin(f, th, E, h);
    for (int r = 1; r <= nj; ++r) {
      w().hwp(ic, r) = static_cast<float>(4.0 * std::sqrt(E));
      w().tpw(ic, r) = static_cast<float>(1.0 / f);
    }
    auto call = [&] {
      if (c.bulk)
        DISSIP(w(), mr(), ic);
      else
        DISSIP1(w(), mr(), c.copy, ic);
    };
    call();
    const double fx = c.scale * E * cg * std::cos(th), fy = c.scale * E * cg * std::sin(th);
    const bool inl = c.copy == WaveCopy::inline_copy;
    for (int r = 1; r <= nj; ++r) {
      const bool written = !inl || (r >= 2 && r <= nj - 1);
      EXPECT_NEAR(w().efx(ic, r), written ? fx : 0.0, 1e-4 * fx)
          << c.name << " row " << r << ": Fx measured " << w().efx(ic, r) << " expected " << (written ? fx : 0.0);
      EXPECT_NEAR(w().efy(ic, r), written ? fy : 0.0, 1e-4 * fx) << c.name << " row " << r;
    }
    w().ipass = 2;
    call();
    EXPECT_NEAR(w().efx(ic, 4), 2 * fx, 2e-4 * fx) << c.name << ": a second pass adds to the first";

    // Waves in row 4 only.
    w().ipass = 0;
    for (int r = 1; r <= nj; ++r) mr().ee(r, 1, 1) = r == 4 ? static_cast<float>(E) : 0.0f;
    if (c.bulk) continue;
    call();
    double sum = 0.0;
    for (int r = 2; r <= nj - 1; ++r) sum += w().efx(ic, r);
    EXPECT_NEAR(sum, fx, 1e-4 * fx) << c.name << ": flux summed over the rows measured " << sum << " expected " << fx;
    EXPECT_NEAR(w().efx(ic, 4), inl ? fx : fx / 3, 1e-4 * fx) << c.name << ": the row's own share";
  }
}

// With every flux decreasing along the march the dissipation is g times the
// three-row mean of dF/dx, and on a uniform grid its sum over the inner
// columns telescopes: sum D dx / g = mean over the rows of
// (F(nic) + F(nic-1) - F(1) - F(2)) / 2.  A growing flux gives 0.  After a
// first half-plane pass the flux fields are turned by half a turn.
TEST_F(Stress, DissipationTelescopes) {
  const int ni = 10, nj = 6;
  const double dx = 3.0;
  auto F = [](int i, int j) { return 5.0 - 0.1 * i - 0.01 * i * i * (1.0 + 0.1 * j); };
  for (const double sign : {1.0, -1.0}) {  // decreasing, then growing
    stress_grid(m(), ni, nj, static_cast<float>(dx), 4.0f, [](int, int) { return 2.0f; });
    w().ipass = 1;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        w().efx(i, j) = static_cast<float>(sign * F(i, j));
        w().efy(i, j) = 0.0f;
      }
    DFDS(w(), WaveCopy::standalone);
    for (int j = 2; j <= nj - 1; ++j) {
      double sum = 0.0, expected = 0.0;
      for (int i = 2; i <= ni - 1; ++i) sum += w().dissw(i, j) * dx / kG;
      for (int jj = j - 1; jj <= j + 1; ++jj) expected += (F(ni, jj) + F(ni - 1, jj) - F(1, jj) - F(2, jj)) / 2 / 3;
      if (sign < 0) expected = 0.0;
      EXPECT_NEAR(sum, expected, 1e-5 * std::fabs(F(1, j))) << "row " << j << (sign < 0 ? " (growing flux)" : "")
                                                            << ": sum D dx / g measured " << sum << " expected "
                                                            << expected;
    }
    for (int i = 1; i <= ni; ++i) {
      EXPECT_EQ(w().dissw(i, 1), w().dissw(i, 2));
      EXPECT_EQ(w().dissw(i, nj), w().dissw(i, nj - 1));
      EXPECT_LE(w().dissw(i, 3), 0.0f);
    }
    EXPECT_EQ(w().efx(1, 1), static_cast<float>(-sign * F(ni, nj))) << "the flux turned after the first pass";
    EXPECT_EQ(w().efx(ni, 2), static_cast<float>(-sign * F(1, nj - 1))) << "the flux turned after the first pass";
  }
}

// The inline copy's dissipation is the breaking formulas' own: gains become
// 0, losses and values that are not numbers stay, the lateral rows copy
// their neighbours; no factor g.  Both copies turn the flux after a first
// pass, and a second turn restores it.
TEST_F(Stress, InlineDissipationAndTheFluxTurn) {
  stress_grid(m(), 4, 3, 5.0f, 5.0f, [](int, int) { return 1.0f; });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float in[4] = {0.5f, -0.2f, 0.0f, nan}, out[4] = {0.0f, -0.2f, 0.0f, nan};
  for (int i = 1; i <= 4; ++i) w().dissw(i, 2) = in[i - 1];
  DFDS_INLINE(w());
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) {
      const float v = w().dissw(i, j);
      if (std::isnan(out[i - 1]))
        EXPECT_TRUE(std::isnan(v)) << "cell (" << i << ", " << j << ")";
      else
        EXPECT_EQ(v, out[i - 1]) << "cell (" << i << ", " << j << ")";
    }
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    stress_grid(m(), 3, 3, 5.0f, 5.0f, [](int, int) { return 1.0f; });
    w().ipass = 1;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) w().efx(i, j) = static_cast<float>(10 * j + i);
    DFDS(w(), copy);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(w().efx(i, 2), -static_cast<float>(24 - i)) << copy_name(copy);
    EXPECT_EQ(w().efx(1, 1), -33.0f) << copy_name(copy) << ": cell (1, 1) takes minus cell (nic, njc)";
    DFDS(w(), copy);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(w().efx(i, j), static_cast<float>(10 * j + i)) << copy_name(copy);
  }
}

// A whole march over a flat bottom with the stresses and the flux formed per
// column: Sxx = gE(2n - 1/2) for waves along the march, no dissipation (the
// flux is kept along the march) and hardly any forcing: what there is comes
// from the little energy whitecapping takes out of these long, low waves.
TEST_F(Stress, FlatBottomMarch) {
  const double h = 5.0, f = 0.1;
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    WaveFixture fx;
    fx.ni = 20;
    fx.nj = 7;
    fx.dx = 10.0f;
    fx.depth = flat_bottom(static_cast<float>(h));
    fx.freqs = {static_cast<float>(f)};
    wave_fixture_build(m(), fx);
    w().irs = 1;
    w().ibk = 2;
    w().ibrw.fill(0);
    wave_fixture_march(m(), copy);
    const int mid = 4;
    const double n = n_of(f, h);
    const double cg = group_speed(kG, dispersion_root(kG, 2 * kPi * f, h), h);
    double worst = 0.0;
    for (int i = 2; i <= w().nic - 1; ++i) {
      const double E = std::pow(w().hwp(i, mid) / 4.0, 2);
      const double ratio = w().sxx(i, mid) / (kG * E);
      EXPECT_NEAR(ratio, 2 * n - 0.5, 2e-3) << copy_name(copy) << " column " << i << ": Sxx / gE measured " << ratio
                                            << " expected " << 2 * n - 0.5;
      worst = std::max(worst, std::fabs(w().sxy(i, mid)) / (kG * E));
    }
    EXPECT_LT(worst, 1e-3) << copy_name(copy) << ": Sxy / gE of waves along the march";
    if (copy == WaveCopy::standalone) {
      const double E0 = std::pow(fx.hs / 4.0, 2), flux = E0 * cg;
      EXPECT_NEAR(w().efx(5, mid), flux, 0.02 * flux) << "flux measured " << w().efx(5, mid) << " expected E cg " << flux;
      DFDS(w(), copy);
      double loss = 0.0;
      for (int i = 2; i <= w().nic - 1; ++i) loss += w().dissw(i, mid) * fx.dx / kG;
      EXPECT_LT(std::fabs(loss), 0.01 * flux) << "flux lost across the grid " << loss << " of " << flux;
    }
    RSTRESS(m(), copy);
    const double E0 = std::pow(fx.hs / 4.0, 2);
    for (int i = 2; i <= w().nic - 1; ++i)
      EXPECT_LT(std::fabs(w().sxw(i, mid)), 2e-3 * kG * E0 / fx.dx) << copy_name(copy) << " column " << i
                                                                     << ": wfx " << w().sxw(i, mid);
  }
}

}  // namespace
}  // namespace zeb::test
