// Column kinematics of the march against the linear dispersion relation
// (bisection root, analytic group speed), the Doppler relation and a plane
// slope whose depth gradient is known.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../steering/wave_oracles.h"
#include "waves/wave_global_def.h"
#include "waves/wave_kinematics.h"

using namespace zeb;
using namespace zeb::wavetest;

namespace {

constexpr double kG = 9.806;
double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// A 6 x 5 local frame of 10 m cells whose corner depth falls along the march
// by `slope` from 10 m, cell depths the mean of their corners; three
// direction bins at -45, 0, 45 degrees; one frequency.
struct Frame {
  GLOBAL_INLINE w;
  ColumnKinematics kin;
  MarchKinematics mk;
  WPlane tpk;
  std::vector<float> dirrow;

  explicit Frame(float slope, float uc = 0.0f) {
    wave_allocate_grid(w, 6, 5);
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 6; ++j) {
        w.dcorn(i, j) = 10.0f - slope * 10.0f * static_cast<float>(i - 1);
        w.ucorn(i, j) = uc;
      }
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 5; ++j) {
        w.dloc(i, j) = 10.0f - slope * 10.0f * (static_cast<float>(i) - 0.5f);
        w.ucur(i, j) = uc;
        w.kcell(i, j) = 1;
      }
    for (int i = 0; i < 7; ++i) w.dxl[i] = w.dyl[i] = 10.0f;
    w.idir1 = 1;
    w.ndw = 3;
    for (int k = 1; k <= 3; ++k) w.thb[k - 1] = static_cast<float>((k - 2) * kPi / 4.0);
    w.nfw = 1;
    w.fw[0] = 0.1f;
    w.tpk = 8.0f;
    w.dmaxw = 10.0f;
    kin.allocate(5);
    mk.allocate(5);
    tpk.allocate(6, 5);
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 5; ++j) tpk(i, j) = 12.0f;
    dirrow.assign(5, 0.0f);
  }
  MarchRowState rows() const { return {&tpk, &dirrow}; }
};

}  // namespace

// Still water: wave numbers within 1 % of the dispersion root at the cell's
// depth; the previous column's intrinsic frequency is the previous cell's,
// and the first column takes its own.
TEST(WaveKinematics, StillWaterWaveNumbersAndPreviousColumn) {
  Frame fr(0.02f);
  const double om = 2.0 * kPi * 0.1;
  for (int i : {1, 3}) {
    SGMA(fr.w, fr.kin, fr.mk, i, 2, 4, 1);
    for (int j = 2; j <= 4; ++j)
      for (int k = 1; k <= 3; ++k) {
        const double h = fr.w.dloc(i, j);
        const double kref = dispersion_root(kG, om, h);
        EXPECT_LT(rel(fr.mk.wkn(j, 1, k), kref), 0.01) << "i " << i << " k " << fr.mk.wkn(j, 1, k) << " root " << kref;
        const double hp = i == 1 ? h : fr.w.dloc(i - 1, j);
        const double kp = dispersion_root(kG, om, hp);
        const double sp = std::sqrt(kG * kp * std::tanh(kp * hp));
        EXPECT_LT(rel(fr.kin.sigp(j, k), sp), 0.01) << "i " << i << " sigp " << fr.kin.sigp(j, k) << " expected " << sp;
      }
    if (i == 1) {
      EXPECT_EQ(fr.kin.sigp(3, 2), fr.kin.sigc(3, 2));
    }
  }
}

// A following current along the bin at 0 degrees: absolute = intrinsic +
// k U (Doppler), and the wave number is the root of the shifted relation.
TEST(WaveKinematics, FollowingCurrentDopplerShift) {
  Frame fr(0.0f, 0.5f);
  const double om = 2.0 * kPi * 0.1;
  SGMA(fr.w, fr.kin, fr.mk, 2, 1, 5, 1);
  const double k = fr.mk.wkn(3, 1, 2), sg = fr.kin.sigc(3, 2);
  EXPECT_LT(rel(sg + k * 0.5, om), 1e-4) << "sigma + kU " << sg + k * 0.5 << " omega " << om;
  const double kref = dispersion_root(kG, om, 10.0, 0.5);
  EXPECT_LT(rel(k, kref), 1e-4) << "k " << k << " root " << kref;
}

// Corner speeds: still-water phase and group speeds of linear theory at each
// corner's depth; cell-centre wave of the row's period; the depth-gradient
// term equals the plane slope along the mean direction (0 across it).
TEST(WaveKinematics, CornerSpeedsRepresentativeWaveAndSlope) {
  const float slope = 0.02f;
  Frame fr(slope);
  const double om = 2.0 * kPi * 0.1;
  const int i = 3, j1 = 2, j2 = 4;
  for (double dir : {0.0, kPi / 2.0}) {
    fr.dirrow.assign(5, static_cast<float>(dir));
    VELOC(fr.w, fr.kin, fr.mk, fr.rows(), i, j1, j2, 1);
    for (int m = 1; m <= j2 - j1 + 2; ++m)
      for (int s = 1; s <= 2; ++s) {
        const double h = fr.w.dcorn(i + s - 1, j1 + m - 1);
        const double k = dispersion_root(kG, om, h);
        EXPECT_LT(rel(fr.kin.ccn(m, s, 1), om / k), 0.01) << "m " << m << " s " << s;
        EXPECT_LT(rel(fr.kin.cgn(m, s, 3), group_speed(kG, k, h)), 0.01)
            << "cg " << fr.kin.cgn(m, s, 3) << " expected " << group_speed(kG, k, h);
      }
    for (int t = 1; t <= 3; ++t) {
      const double h = 10.0 - slope * 10.0 * (i - 0.5);  // mean of the four corners
      EXPECT_NEAR(fr.kin.dcel[t - 1], h, 1e-5);
      const double k = dispersion_root(kG, 2.0 * kPi / 12.0, h);  // previous column's period
      EXPECT_LT(rel(fr.kin.wlen[t - 1], 2.0 * kPi / k), 0.01) << "L " << fr.kin.wlen[t - 1] << " expected " << 2.0 * kPi / k;
      const double expect = dir == 0.0 ? slope : 0.0;
      EXPECT_NEAR(fr.kin.dhds[t - 1], expect, 1e-6) << "dir " << dir << " dhds " << fr.kin.dhds[t - 1];
    }
  }
}

// The first column's period is the spectrum's (1 s on a grid dry
// everywhere); a cell next to a reflecting coast takes its own depth; cells
// coded 6 and above have no depth-gradient term.
TEST(WaveKinematics, FirstColumnReflectionAndCodes) {
  struct Case {
    float dmaxw;
    int ifwdr, code;
    double period, depth;
    bool gradient;
  };
  const double mean = 10.0 - 0.02 * 10.0 * 0.5, own = 7.0;
  const Case cases[] = {{10.0f, 0, 1, 8.0, mean, true},
                        {0.005f, 0, 1, 1.0, mean, true},
                        {10.0f, 1, 4, 8.0, own, true},
                        {10.0f, 0, 6, 8.0, mean, false}};
  for (const Case& c : cases) {
    Frame fr(0.02f);
    fr.w.dmaxw = c.dmaxw;
    fr.w.ifwdr = c.ifwdr;
    fr.w.dloc(1, 2) = static_cast<float>(own);  // differs from the corner mean
    fr.w.kcell(1, 2) = c.code;
    VELOC(fr.w, fr.kin, fr.mk, fr.rows(), 1, 2, 2, 1);
    const double k = dispersion_root(kG, 2.0 * kPi / c.period, c.depth);
    EXPECT_LT(rel(fr.kin.wlen[0], 2.0 * kPi / k), 0.01) << "period " << c.period << " L " << fr.kin.wlen[0];
    EXPECT_NEAR(fr.kin.dcel[0], c.depth, 1e-5);
    EXPECT_NEAR(fr.kin.dhds[0], c.gradient ? 0.02 : 0.0, 1e-6) << "code " << c.code;
  }
}

// The next column takes over the intrinsic frequencies of the cells and the
// speeds at the corner line they share with the column solved before: the
// bits of a fresh dispersion solve, also on rows whose depth or current
// changed in between.
TEST(WaveKinematics, TheNextColumnTakesOverTheSameBits) {
  Frame fr(0.02f, 0.4f);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 5; ++j) fr.w.vcur(i, j) = 0.1f * static_cast<float>(j);
  SGMA(fr.w, fr.kin, fr.mk, 2, 1, 5, 1);
  VELOC(fr.w, fr.kin, fr.mk, fr.rows(), 2, 1, 5, 1);
  fr.w.dloc(2, 3) += 0.5f;   // the cell of row 3 shared by columns 2 and 3
  fr.w.ucorn(3, 4) += 0.2f;  // a corner of the line they share
  auto column3 = [&] {
    SGMA(fr.w, fr.kin, fr.mk, 3, 1, 5, 1);
    VELOC(fr.w, fr.kin, fr.mk, fr.rows(), 3, 1, 5, 1);
    std::vector<float> v;
    for (int k = 1; k <= 3; ++k) {
      for (int j = 1; j <= 5; ++j) v.push_back(fr.kin.sigp(j, k));
      for (int m = 1; m <= 6; ++m) v.push_back(fr.kin.ccn(m, 1, k)), v.push_back(fr.kin.cgn(m, 1, k));
    }
    return v;
  };
  const std::vector<float> kept = column3();
  fr.mk.forget();
  const std::vector<float> fresh = column3();
  ASSERT_EQ(kept.size(), fresh.size());
  for (std::size_t n = 0; n < kept.size(); ++n)
    EXPECT_EQ(kept[n], fresh[n]) << "value " << n << ": taken over " << kept[n] << ", solved " << fresh[n];
}
