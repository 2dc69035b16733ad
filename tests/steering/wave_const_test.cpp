// Constant waves: the card values on every cell, the direction turned into
// the grid's frame, and the wave length and orbital velocity following the
// depth and the current at every step.
#include <gtest/gtest.h>

#include <cmath>

#include "steering/steering.h"
#include "wave_fixture.h"

using namespace zeb;
using zeb::test::dispersion_k;
using zeb::test::WaveBlock;

namespace {

void set_cards(Model& m, float H, float T, float dir) {
  auto& w = m.wave;
  w.waveconst = true;
  w.whgtconst = H;
  w.wperconst = T;
  w.wdirconst = dir;
}

}  // namespace

// Card direction less the grid's azimuth, in radians of the grid's frame.
TEST(ConstantWaves, EveryCellHoldsTheCardsInTheGridFrame) {
  struct Case {
    float dir, azimuth;
    double angle;  // expected Wang [rad]
  };
  const Case cases[] = {{0.0f, 360.0f, 0.0}, {270.0f, 360.0f, -M_PI / 2}, {45.0f, 30.0f, 15.0 * M_PI / 180.0},
                        {10.0f, 200.0f, 170.0 * M_PI / 180.0}};
  for (const auto& c : cases) {
    WaveBlock b;
    b.m.geo.azimuth = c.azimuth;
    b.m.run.runmode = 3;
    b.m.run.waveon = true;  // a simulation-file card: constant waves still win
    set_cards(b.m, 1.2f, 9.0f, c.dir);
    WAVE_INIT(b.m);
    EXPECT_EQ(b.m.run.runmode, 5);
    EXPECT_FALSE(b.m.run.waveon);
    for (int i = 1; i <= b.m.geo.ncellsD; ++i) {
      EXPECT_EQ(b.m.wave.Whgt(i), 1.2f);
      EXPECT_EQ(b.m.wave.Wper(i), 9.0f);
      EXPECT_NEAR(b.m.wave.Wang(i), c.angle, 1e-6) << "dir " << c.dir << " azimuth " << c.azimuth;
      EXPECT_NEAR(b.m.wave.wunitx(i), std::cos(c.angle), 1e-6);
      EXPECT_NEAR(b.m.wave.wunity(i), std::sin(c.angle), 1e-6);
      EXPECT_EQ(b.m.wave.wavestrx(i), 0.0f);
      EXPECT_EQ(b.m.wave.wavediss(i), 0.0f);
    }
    // A constant-wave run keeps no time copies and no breaking field.
    EXPECT_FALSE(b.m.wave.Whgt1.allocated());
    EXPECT_FALSE(b.m.wave.wavebrk.allocated());
  }
}

// The exact root of the dispersion relation (g = 9.81) and pi H / (T sinh kh).
TEST(ConstantWaves, LengthAndOrbitalVelocityFollowTheDepth) {
  struct Case {
    double T, h, H;
    double L;    // worked figure [m]
    double orb;  // worked figure [m/s], 0: not checked
  };
  const Case cases[] = {{10.0, 10.0, 1.0, 92.374, 0.0}, {8.0, 5.0, 1.0, 53.082, 0.62631}};
  for (const auto& c : cases) {
    WaveBlock b;
    b.m.geo.azimuth = 360.0f;
    set_cards(b.m, static_cast<float>(c.H), static_cast<float>(c.T), 0.0f);
    WAVE_INIT(b.m);
    // The depth changes after the set-up; the update follows it.
    b.m.flow.h.fill(static_cast<float>(c.h));
    WAVE_CONST_UPDATE(b.m);
    const double k = dispersion_k(c.T, c.h);
    const double L = 2.0 * M_PI / k;
    EXPECT_NEAR(L, c.L, 5e-4);
    const double orb = M_PI * c.H / (c.T * std::sinh(k * c.h));
    if (c.orb > 0.0) {
      EXPECT_NEAR(orb, c.orb, 5e-6);
    }
    for (int i = 1; i <= b.m.geo.ncells; ++i) {
      EXPECT_NEAR(b.m.wave.Wlen(i), L, 1e-4 * L) << "T " << c.T << " h " << c.h << " measured " << b.m.wave.Wlen(i)
                                                 << " expected " << L;
      EXPECT_NEAR(b.m.wave.Worb(i), orb, 1e-4 * orb) << "measured " << b.m.wave.Worb(i) << " expected " << orb;
      EXPECT_GT(b.m.wave.Worbrep(i), 0.0f);
    }
  }
}

// On a rotated grid the current is seen along the direction in the grid's
// frame: waves from the card direction 90 on a grid of azimuth 90 run along
// the grid's x axis, with the current u = +1 or -1 m/s along them.
TEST(ConstantWaves, DopplerShiftUsesTheDirectionOfTheGridFrame) {
  for (const double U : {1.0, -1.0}) {
    WaveBlock b;
    b.m.geo.azimuth = 90.0f;
    set_cards(b.m, 1.0f, 10.0f, 90.0f);
    WAVE_INIT(b.m);
    b.m.flow.h.fill(10.0f);
    b.m.flow.u.fill(static_cast<float>(U));
    WAVE_CONST_UPDATE(b.m);
    const double L = 2.0 * M_PI / dispersion_k(10.0, 10.0, U);
    // The still-water length, which a cross current (the card direction
    // taken as it stands) would give, differs by 10 per cent and more.
    EXPECT_GT(std::fabs(L - 92.374) / 92.374, 0.1);
    EXPECT_NEAR(b.m.wave.Wlen(1), L, 1e-3 * L) << "U " << U << " measured " << b.m.wave.Wlen(1) << " expected " << L;
  }
}

// A height of 0 (or below) leaves the defaults of the update.
TEST(ConstantWaves, NoHeightNoOrbitalVelocity) {
  for (const float H : {0.0f, -0.5f}) {
    WaveBlock b;
    set_cards(b.m, H, 6.0f, 0.0f);
    WAVE_INIT(b.m);
    WAVE_CONST_UPDATE(b.m);
    for (int i = 1; i <= b.m.geo.ncells; ++i) {
      EXPECT_EQ(b.m.wave.Wlen(i), 10.0f);
      EXPECT_EQ(b.m.wave.Worb(i), 0.0f);
      EXPECT_EQ(b.m.wave.Worbrep(i), 0.0f);
      EXPECT_EQ(b.m.wave.Whgt(i), H);
      EXPECT_EQ(b.m.wave.Wper(i), 6.0f);
    }
  }
}
