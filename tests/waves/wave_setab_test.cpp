// The column system of one segment: the upwind inflow from the previous
// column against the linear group speed, the end rules of a segment against
// the same segment without them, the mirror bin of a reflecting wall against
// the geometry of the reflection, and the turning rate at a bin edge against
// the refraction of linear waves over a sloping bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../steering/wave_oracles.h"
#include "waves/wave_column_fixture.h"
#include "waves/wave_wccg.h"

using namespace zeb;
using namespace zeb::coltest;
using namespace zeb::wavetest;

namespace {

constexpr double kG = 9.806;

// The slots of one equation.
struct Eq {
  float a[5];
  int jc[5];
  float b;
};

// Assembles the system of rows js..je of column i (kinematics first, as the
// column step does) and returns every equation.
std::vector<Eq> assemble(ColumnGrid& g, int i, int js, int je) {
  GLOBAL_INLINE& w = g.w();
  SGMA(w, g.ws().kin, g.mr.kin, i, js, je, 1);
  const MarchRowState rows{&w.tpw, &g.mr.dirrow};
  VELOC(w, g.ws().kin, g.mr.kin, rows, i, js, je, 1);
  int neq = 0;
  SETAB(w, g.mr, g.ws(), WaveCopy::standalone, i, js, je, neq, w.fw[0], w.dfw[0], 1, 1);
  std::vector<Eq> eqs(static_cast<std::size_t>(neq));
  for (int n = 1; n <= neq; ++n) {
    Eq& e = eqs[static_cast<std::size_t>(n - 1)];
    for (int q = 1; q <= 5; ++q) e.a[q - 1] = g.ws().sys.amat(q, n), e.jc[q - 1] = g.ws().sys.jcol(q, n);
    e.b = g.ws().sys.bvec(n);
  }
  return eqs;
}

void fill_ecol(ColumnGrid& g, float v) {
  for (int j = 1; j <= g.nj; ++j)
    for (int k = 1; k <= g.nd; ++k) g.ws().ecol(j, k) = v;
}

}  // namespace

// On a flat bottom in still water the inflow from the previous column is
// the incoming action times Cg cos(theta) / dx, Cg the linear group speed.
TEST(WaveColumnCoefficients, InflowIsGroupSpeedAlongTheMarchOverTheStep) {
  ColumnGrid g(4, 6, 11, 10.0f, 20.0f, 10.0f, 0.125f);
  fill_ecol(g, 2.0f);
  const std::vector<Eq> eqs = assemble(g, 2, 2, 4);
  const double om = 2.0 * kPi * 0.125, k = dispersion_root(kG, om, 10.0), cg = group_speed(kG, k, 10.0);
  const GLOBAL_INLINE& w = g.w();
  for (int kb = 1; kb <= g.nd; ++kb) {
    const double expected = std::max(0.0, cg * std::cos(w.thb[kb - 1]) / 20.0) * 2.0;
    const Eq& e = eqs[static_cast<std::size_t>(g.nd + kb - 1)];  // the middle row
    EXPECT_NEAR(e.b, expected, 0.01 * expected + 1e-7) << "bin " << kb << ": inflow " << e.b << ", expected " << expected;
    EXPECT_EQ(e.jc[0], g.nd + kb);
  }
}

// The end rules of the first and last row, against the same segment with
// codes that have none (1).  Codes 6 to 9 take no inflow in any row.
TEST(WaveColumnCoefficients, EndRulesOfASegment) {
  struct Case {
    int south, middle, north;
    const char* what;
  };
  const Case cases[] = {{2, 1, 2, "open ends"},          {3, 1, 3, "absorbing ends"},
                        {9, 1, 9, "no inflow at the ends"}, {6, 1, 7, "reflecting ends without inflow"},
                        {1, 8, 1, "take-over code inside"}, {1, 6, 1, "structure inside"},
                        {1, 7, 1, "wall code inside"},      {1, 9, 1, "dry-behind code inside"}};
  ColumnGrid g(4, 6, 11, 10.0f);
  fill_ecol(g, 1.0f);
  const int i = 2, js = 2, je = 4, nk = g.nd;
  const std::vector<Eq> ref = assemble(g, i, js, je);
  int southward = 0, northward = 0;
  for (int kb = 1; kb <= nk; ++kb) {
    southward += ref[static_cast<std::size_t>(kb - 1)].a[1] < 0.0f ? 1 : 0;
    northward += ref[static_cast<std::size_t>(2 * nk + kb - 1)].a[2] < 0.0f ? 1 : 0;
  }
  ASSERT_GT(southward, 0);
  ASSERT_GT(northward, 0);
  for (const Case& c : cases) {
    g.w().kcell(i, js) = c.south, g.w().kcell(i, js + 1) = c.middle, g.w().kcell(i, je) = c.north;
    const std::vector<Eq> eqs = assemble(g, i, js, je);
    for (int r = 1; r <= 3; ++r) {
      const int code = r == 1 ? c.south : r == 2 ? c.middle : c.north;
      for (int kb = 1; kb <= nk; ++kb) {
        const int n = (r - 1) * nk + kb;
        const Eq& e = eqs[static_cast<std::size_t>(n - 1)];
        const Eq& f = ref[static_cast<std::size_t>(n - 1)];
        const std::string at = std::string(c.what) + ", row " + std::to_string(r) + ", bin " + std::to_string(kb);
        const bool no_inflow = code >= 6 && code <= 9;
        EXPECT_EQ(e.b, no_inflow ? 0.0f : f.b) << at;
        float diag = f.a[0];
        if (r == 1 && code == 2) diag += f.a[1];
        if (r == 3 && code == 2) diag += f.a[2];
        EXPECT_FLOAT_EQ(e.a[0], diag) << at;
        if (r == 1 && (code == 2 || code == 3 || code == 9)) {
          EXPECT_TRUE(e.a[1] == 0.0f && e.jc[1] == 0) << at;
        }
        if (r == 3 && (code == 2 || code == 3 || code == 9)) {
          EXPECT_TRUE(e.a[2] == 0.0f && e.jc[2] == 0) << at;
        }
        // Walls without a reflection list reflect nothing.
        if ((r == 1 && code == 6) || (r == 3 && code == 7)) {
          EXPECT_EQ(e.a[r == 1 ? 1 : 2], 0.0f) << at;
        }
        if (r == 2) {
          for (int q = 2; q <= 5; ++q) EXPECT_EQ(e.a[q - 1], f.a[q - 1]) << at << " slot " << q;
          EXPECT_EQ(e.jc[1], n - nk);
          EXPECT_EQ(e.jc[2], n + nk);
        }
        EXPECT_EQ(e.jc[3], kb == 1 ? 0 : n - 1) << at;
        EXPECT_EQ(e.jc[4], kb == nk ? 0 : n + 1) << at;
      }
    }
  }
  // A segment of one open row takes both lateral couplings on its diagonal.
  for (int j = 1; j <= g.nj; ++j) g.w().kcell(i, j) = 1;
  const std::vector<Eq> mid = assemble(g, i, 3, 3);
  g.w().kcell(i, 3) = 2;
  const std::vector<Eq> one = assemble(g, i, 3, 3);
  for (int kb = 1; kb <= nk; ++kb) {
    const Eq& e = one[static_cast<std::size_t>(kb - 1)];
    const Eq& f = mid[static_cast<std::size_t>(kb - 1)];
    EXPECT_FLOAT_EQ(e.a[0], f.a[0] + f.a[1] + f.a[2]) << "one open row, bin " << kb;
    EXPECT_TRUE(e.jc[1] == 0 && e.jc[2] == 0) << "one open row, bin " << kb;
  }
}

// A wall of coefficient 0.8 at angle alpha sends 0.64 of the flux through
// its face into the bin of direction 2 alpha - theta.  With 5 degree bins a
// 10 degree wall shifts the mirror by 4 bins: the bin along the wall
// reflects into itself, the others into the bin mirrored about the wall; a
// 7.5 degree wall mirrors a bin into its neighbour; at the north end the
// mirror of a bin far below the wall lies beyond the row.
TEST(WaveColumnCoefficients, WallReflectsIntoTheMirrorBin) {
  ColumnGrid g(4, 6, 35, 10.0f);
  fill_ecol(g, 1.0f);
  GLOBAL_INLINE& w = g.w();
  const int i = 2, js = 2, je = 4, nk = g.nd;
  const std::vector<Eq> ref = assemble(g, i, js, je);
  auto theta = [&](int kb) { return static_cast<double>(kb) * w.dth - kPi / 2.0; };
  w.ifwdr = 1;
  w.nrff = 2;
  w.lrff = {{i, js}, {i, je}};
  w.krff = {0.8f, 0.8f};

  struct Case {
    float alpha;  // degrees
    bool south;
    int shift;  // expected shift of the mirror, bins
  };
  int seen_self = 0, seen_neighbour = 0, seen_beyond = 0, seen_mirror = 0;
  for (const Case& c : {Case{10.0f, true, 4}, Case{7.5f, true, 3}, Case{10.0f, false, 4}, Case{-10.0f, true, -4}}) {
    w.arff = {c.alpha, c.alpha};
    for (int j = js; j <= je; ++j) w.kcell(i, j) = 1;
    w.kcell(i, c.south ? js : je) = c.south ? 4 : 5;
    const std::vector<Eq> eqs = assemble(g, i, js, je);
    const int r = c.south ? 1 : 3, own = c.south ? 2 : 3, nb = (r - 1) * nk;
    const double a = c.alpha * kPi / 180.0;
    for (int kb = 1; kb <= nk; ++kb) {
      const int n = nb + kb;
      const Eq& e = eqs[static_cast<std::size_t>(n - 1)];
      const Eq& f = ref[static_cast<std::size_t>(n - 1)];
      const std::string at = "wall " + std::to_string(c.alpha) + (c.south ? " south" : " north") + ", bin " +
                             std::to_string(kb);
      const bool reflects = c.south ? theta(kb) >= a - 1e-6 : theta(kb) <= a + 1e-6;
      const float cref = reflects ? 0.64f * f.a[own - 1] : 0.0f;
      const int mirror_bin = nk + 1 - kb + c.shift;
      // The mirror bin's direction is the reflection of theta about the wall.
      if (mirror_bin >= 1 && mirror_bin <= nk) {
        EXPECT_NEAR(theta(mirror_bin), 2.0 * a - theta(kb), 1e-4) << at;
      }
      if (mirror_bin == kb) {
        ++seen_self;
        EXPECT_NEAR(e.a[0], f.a[0] + cref, 1e-6f * (std::fabs(f.a[0]) + std::fabs(cref))) << at;
      } else if (mirror_bin == kb - 1 || mirror_bin == kb + 1) {
        ++seen_neighbour;
        const int q = mirror_bin == kb - 1 ? 4 : 5;
        EXPECT_NEAR(e.a[q - 1], f.a[q - 1] + cref, 1e-6f * (std::fabs(f.a[q - 1]) + std::fabs(cref))) << at;
        EXPECT_EQ(e.jc[q - 1], nb + mirror_bin) << at;
      } else if (nb + mirror_bin == (c.south ? n + nk : n - nk)) {
        // The mirror is the same bin of the row on the other side.
        const int other = c.south ? 3 : 2;
        EXPECT_NEAR(e.a[other - 1], f.a[other - 1] + cref, 1e-6f * (std::fabs(f.a[other - 1]) + std::fabs(cref))) << at;
        EXPECT_EQ(e.a[own - 1], f.a[own - 1]) << at;
      } else {
        if (mirror_bin < 1 || mirror_bin > nk) ++seen_beyond;
        if (mirror_bin >= 1 && mirror_bin <= nk && cref != 0.0f) ++seen_mirror;
        EXPECT_EQ(e.jc[own - 1], nb + mirror_bin) << at;
        EXPECT_FLOAT_EQ(e.a[own - 1], cref) << at << ": coupling " << e.a[own - 1] << ", expected " << cref;
        EXPECT_EQ(e.a[0], f.a[0]) << at;
      }
    }
  }
  EXPECT_GT(seen_self, 0);
  EXPECT_GT(seen_neighbour, 0);
  EXPECT_GT(seen_beyond, 0);
  EXPECT_GT(seen_mirror, 0);
}

// The turning rate at a bin edge over a plane slope, in still water, against
//   dtheta/dt = (1/k) dsigma/dh (sin theta dh/dx - cos theta dh/dy),
// dsigma/dh at fixed k by a central difference of sqrt(g k tanh(k h)): the
// waves turn towards the shallower side.
TEST(WaveColumnCoefficients, DepthRefractionTurnsTowardsShallowWater) {
  struct Case {
    float sx, sy;    // depth change per metre along and across the march
    float edge_deg;  // the bin edge looked at
    int sign;        // expected sign of the turning
    const char* what;
  };
  const Case cases[] = {{0.0f, -0.01f, 2.5f, +1, "shallower to the left of the march"},
                        {0.0f, +0.01f, 2.5f, -1, "shallower to the right"},
                        {-0.01f, 0.0f, 32.5f, -1, "shallower ahead, wave heading left"},
                        {-0.01f, 0.0f, -32.5f, +1, "shallower ahead, wave heading right"}};
  for (const Case& c : cases) {
    ColumnGrid g(4, 6, 35, 10.0f, 10.0f, 10.0f, 0.1f);
    GLOBAL_INLINE& w = g.w();
    for (int i = 1; i <= g.ni + 1; ++i)
      for (int j = 1; j <= g.nj + 1; ++j) {
        w.dcorn(i, j) = 10.0f + c.sx * 10.0f * static_cast<float>(i - 1) + c.sy * 10.0f * static_cast<float>(j - 1);
        w.dloc(i, j) = 10.0f + c.sx * 10.0f * (static_cast<float>(i) - 0.5f) + c.sy * 10.0f * (static_cast<float>(j) - 0.5f);
      }
    fill_ecol(g, 1.0f);
    const int i = 2, js = 2, je = 4, j = 3;
    const std::vector<Eq> eqs = assemble(g, i, js, je);
    // Edge between bins kb and kb+1.
    const int kb = g.bin(static_cast<float>((c.edge_deg - 2.5) * kPi / 180.0));
    const double th = w.thb[kb - 1] + w.dth / 2.0;
    ASSERT_NEAR(th * 180.0 / kPi, c.edge_deg, 1e-3);
    const int n = (j - js) * g.nd + kb;
    const double rate = (-eqs[static_cast<std::size_t>(n)].a[3] + eqs[static_cast<std::size_t>(n - 1)].a[4]) * w.dth;
    const double h = w.dloc(i, j), om = 2.0 * kPi * 0.1, k = dispersion_root(kG, om, h);
    auto sigma = [&](double hh) { return std::sqrt(kG * k * std::tanh(k * hh)); };
    const double dsdh = (sigma(h + 1e-3) - sigma(h - 1e-3)) / 2e-3;
    const double expected = dsdh / k * (std::sin(th) * c.sx - std::cos(th) * c.sy);
    EXPECT_EQ(rate > 0.0 ? 1 : -1, c.sign) << c.what << ": rate " << rate;
    EXPECT_NEAR(rate, expected, 0.01 * std::fabs(expected)) << c.what << ": rate " << rate << " rad/s, expected " << expected;
  }
}

// Infragravity damping of the turning, by copy, option and the number of
// wall rows in the segment: the rate is multiplied by
// tanh(5 f H^2) tanh(sqrt(g H) / (wind + 0.01)), H the previous column's
// height, where the copy applies it.
TEST(WaveColumnCoefficients, InfragravityDampsTheTurning) {
  struct Case {
    WaveCopy copy;
    int igrav, walls;
    bool damped;
  };
  const Case cases[] = {{WaveCopy::standalone, 2, 0, true},  {WaveCopy::standalone, 1, 2, true},
                        {WaveCopy::standalone, 3, 0, false}, {WaveCopy::standalone, 3, 2, true},
                        {WaveCopy::standalone, 1, 1, false}, {WaveCopy::inline_copy, 3, 0, true},
                        {WaveCopy::inline_copy, 1, 1, false}, {WaveCopy::inline_copy, 1, 2, true},
                        {WaveCopy::inline_copy, 0, 2, false}};
  const float H = 0.3f, fr = 0.1f;
  const double factor = std::tanh(5.0 * fr * H * H) * std::tanh(std::sqrt(kG * H) / 0.01);
  for (const Case& c : cases) {
    ColumnGrid g(4, 6, 35, 10.0f, 10.0f, 10.0f, fr);
    GLOBAL_INLINE& w = g.w();
    for (int i = 1; i <= g.ni + 1; ++i)
      for (int j = 1; j <= g.nj + 1; ++j) {
        w.dcorn(i, j) = 10.0f - 0.1f * static_cast<float>(j - 1);
        w.dloc(i, j) = 10.0f - 0.1f * (static_cast<float>(j) - 0.5f);
      }
    for (int j = 1; j <= g.nj; ++j) w.hwp(1, j) = H;
    fill_ecol(g, 1.0f);
    const std::vector<Eq> plain = assemble(g, 2, 2, 4);
    w.igrav = c.igrav;
    if (c.walls >= 1) w.kcell(2, 2) = 4;
    if (c.walls >= 2) w.kcell(2, 4) = 5;
    // The middle row's coefficients.
    SGMA(w, g.ws().kin, g.mr.kin, 2, 2, 4, 1);
    const MarchRowState rows{&w.tpw, &g.mr.dirrow};
    VELOC(w, g.ws().kin, g.mr.kin, rows, 2, 2, 4, 1);
    int neq = 0;
    SETAB(w, g.mr, g.ws(), c.copy, 2, 2, 4, neq, fr, w.dfw[0], 1, 1);
    const int n = g.nd + g.bin(0.0f) + 1;  // the bin above the march direction
    const double measured = g.ws().sys.amat(4, n) / plain[static_cast<std::size_t>(n - 1)].a[3];
    const double expected = c.damped ? factor : 1.0;
    EXPECT_NEAR(measured, expected, 1e-4) << (c.copy == WaveCopy::standalone ? "stand-alone" : "inline") << " igrav "
                                          << c.igrav << " walls " << c.walls << ": ratio " << measured
                                          << ", expected " << expected;
  }
}
