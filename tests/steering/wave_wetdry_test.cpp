// Wave quantities after the depth and wet/dry changes of a step: the
// depth-limited height, the wave mass-flux velocity of linear waves, dry cells
// without waves, and the record of cells wet since the last wave field.
#include <gtest/gtest.h>

#include <cmath>

#include "steering/steering.h"
#include "wave_fixture.h"

using namespace zeb;
using zeb::test::dispersion_k;
using zeb::test::WaveBlock;

namespace {

// A dataset run's state with one wave on every cell.
struct Waves : WaveBlock {
  Waves(float H, float T, float angle) {
    m.run.runmode = 4;
    m.run.waveon = true;
    WAVE_FLGRID_INIT(m);
    auto& w = m.wave;
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      w.Whgt(i) = H;
      w.Wper(i) = T;
      w.Wang(i) = angle;
      w.wunitx(i) = std::cos(angle);
      w.wunity(i) = std::sin(angle);
      w.wavestrx(i) = 0.3f;
      w.wavestry(i) = -0.2f;
    }
  }
};

}  // namespace

// q = g H^2 / (16 h c), c = L / T, along the unit vector: 0.018481 m/s for
// H 1, h 5, T 8 with the exact root (L 53.082 m).  Without a current the
// wave number is the explicit still-water estimate of the current-wave
// kinematics, within 1 % of the root, so L, q and the orbital velocity
// pi H / (T sinh(2 pi h / L)) are checked exactly against the cell's L and
// within 1 % against the worked figures.
TEST(WaveWetDry, MassFluxVelocityOfLinearWaves) {
  const float angle = 0.6f;
  Waves b(1.0f, 8.0f, angle);
  b.m.flow.waveflux = true;
  b.m.flow.h.fill(5.0f);
  WAVE_WETDRY(b.m);
  const double Lexact = 2.0 * M_PI / dispersion_k(8.0, 5.0);
  EXPECT_NEAR(9.81 / (16.0 * 5.0 * Lexact / 8.0), 0.018481, 5e-7);
  for (int i = 1; i <= b.m.geo.ncells; ++i) {
    const double L = b.m.wave.Wlen(i);
    EXPECT_NEAR(L, Lexact, 0.01 * Lexact) << "measured " << L << " expected " << Lexact;
    const double q = 9.81 * 1.0 / (16.0 * 5.0 * L / 8.0);
    const double us = b.m.flow.us(i), vs = b.m.flow.vs(i);
    EXPECT_NEAR(std::hypot(us, vs), q, 1e-5 * q) << "measured " << std::hypot(us, vs) << " expected " << q;
    EXPECT_NEAR(q, 0.018481, 0.01 * 0.018481);
    EXPECT_NEAR(std::atan2(vs, us), angle, 1e-5);
    const double orb = M_PI / (8.0 * std::sinh(2.0 * M_PI * 5.0 / L));
    EXPECT_NEAR(b.m.wave.Worb(i), orb, 1e-5 * orb) << "measured " << b.m.wave.Worb(i) << " expected " << orb;
    EXPECT_NEAR(orb, 0.62631, 0.01 * 0.62631);
  }
}

// Height above 0.88 h is cut to it; a dry cell keeps no height, forcing,
// orbital velocity or mass flux; a cell no deeper than the drying depth
// (here none at all) gets the wave length of the drying depth, never NaN.
TEST(WaveWetDry, DepthLimitDryCellsAndEmptyCells) {
  Waves b(3.0f, 8.0f, 0.0f);
  auto& flow = b.m.flow;
  flow.waveflux = true;
  flow.h.fill(2.0f);
  flow.us.fill(9.0f);
  flow.vs.fill(9.0f);
  const int dry = 4, empty = 7;
  flow.iwet(dry) = 0;
  flow.iwet(empty) = 0;
  flow.h(empty) = 0.0f;
  WAVE_WETDRY(b.m);
  const auto& w = b.m.wave;
  const double Lhdry = 2.0 * M_PI / dispersion_k(8.0, 0.05);
  for (int i = 1; i <= b.m.geo.ncells; ++i) {
    SCOPED_TRACE(i);
    for (float x : {w.Whgt(i), w.Wlen(i), w.Worb(i), w.Worbrep(i), flow.us(i), flow.vs(i)}) EXPECT_TRUE(std::isfinite(x));
    if (i == dry || i == empty) {
      EXPECT_EQ(w.Whgt(i), 0.0f);
      EXPECT_EQ(w.wavestrx(i), 0.0f);
      EXPECT_EQ(w.wavestry(i), 0.0f);
      EXPECT_EQ(w.Worb(i), 0.0f);
      EXPECT_EQ(w.Worbrep(i), 0.0f);
      EXPECT_EQ(flow.us(i), 0.0f);
      EXPECT_EQ(flow.vs(i), 0.0f);
    } else {
      EXPECT_FLOAT_EQ(w.Whgt(i), 0.88f * 2.0f);
      EXPECT_EQ(w.wavestrx(i), 0.3f);
      EXPECT_GT(flow.us(i), 0.0f);
    }
  }
  EXPECT_NEAR(w.Wlen(empty), Lhdry, 1e-3 * Lhdry) << "measured " << w.Wlen(empty) << " expected " << Lhdry;
  const double L2 = 2.0 * M_PI / dispersion_k(8.0, 2.0);
  EXPECT_NEAR(w.Wlen(dry), L2, 0.01 * L2);
}

// With sediment transport the cells wet at some step are collected; without
// it the record is left alone; without the mass flux us, vs are left alone.
TEST(WaveWetDry, EverWetCollectsWetCells) {
  for (const bool sed : {true, false}) {
    Waves b(0.5f, 6.0f, 0.0f);
    b.m.sed.sedtrans = sed;
    b.m.flow.us.fill(7.0f);
    b.m.wave.everwet.fill(0.0f);
    b.m.flow.iwet(2) = 0;
    WAVE_WETDRY(b.m);
    b.m.flow.iwet(2) = 1;
    b.m.flow.iwet(3) = 0;
    WAVE_WETDRY(b.m);
    for (int i = 1; i <= b.m.geo.ncells; ++i) {
      EXPECT_EQ(b.m.wave.everwet(i), sed ? 1.0f : 0.0f) << i;
      EXPECT_EQ(b.m.flow.us(i), 7.0f);
    }
    b.m.wave.everwet.fill(0.0f);
    WAVE_WETDRY(b.m);
    EXPECT_EQ(b.m.wave.everwet(3), 0.0f);
    EXPECT_EQ(b.m.wave.everwet(2), sed ? 1.0f : 0.0f);
  }
}

// First values: period and length 1, everything else 0; every cell counted
// wet on a grid with water, none on a grid whose every cell is dry.
TEST(WaveWetDry, FirstValuesOfTheFlowGridState) {
  for (const bool water : {true, false}) {
    WaveBlock b;
    if (!water) b.m.geo.zb.fill(0.0f);
    WAVE_FLGRID_INIT(b.m);
    const auto& w = b.m.wave;
    for (int i = 1; i <= b.m.geo.ncellsD; ++i) {
      EXPECT_EQ(w.Wper(i), 1.0f);
      EXPECT_EQ(w.Wper2(i), 1.0f);
      EXPECT_EQ(w.Wlen(i), 1.0f);
      EXPECT_EQ(w.Whgt(i), 0.0f);
      EXPECT_EQ(w.wavebrk1(i), 0.0f);
      EXPECT_EQ(w.everwet(i), water ? 1.0f : 0.0f);
    }
  }
}
