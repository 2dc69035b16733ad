// Ship wakes: the ship-wave period against worked numbers, the wake's
// geometry on a flat bottom, the march of the ship-track file from one
// spectrum to the next, and the refusals of bad ship-track files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/run_stopped.h"
#include "support/run_program.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_out_fixture.h"
#include "waves/wave_out_parts.h"

namespace zeb::test {
namespace {

// Tw = pi V / g (1 + tanh(5 / V)).
TEST(WaveShipPeriod, WorkedNumbers) {
  struct Case {
    float V, Tw;
  } cases[] = {{2.0f, 1.2729f}, {5.0f, 2.8218f}, {10.0f, 4.6843f}};
  for (const auto& c : cases) EXPECT_NEAR(wave_ship_period(c.V, 9.806f), c.Tw, 1e-4f) << "V " << c.V;
}

class WaveShips : public WaveCase {
 protected:
  // A flat 4 m deep grid of 60 x 41 cells of 10 m, one ship of 50 x 10 m
  // with 2 m draft, first-pass fields at rest.
  void lay_out(const std::string& tracks) {
    wave_out_grid(m(), 60, 41, 0, 10.0f, 10.0f);
    w().dloc.fill(4.0f);
    w().ipass = 1;
    w().nfw = 2, w().fw[0] = 0.05f, w().fw[1] = 0.25f;
    w().march->tback.fill(9.0f);
    w().march->hback.fill(1.0f);
    for (WPlane* p : {&h1, &t1, &d1}) p->allocate(61, 42);
    f.hpass1 = &h1, f.tpass1 = &t1, f.dpass1 = &d1;
    w().setupfile = "ships.txt";
    put("ships.txt", "1\n50 10 2 10\n" + tracks);
    wave_read_ships(m());
  }
  WPlane h1, t1, d1;
  WaveOutFields f;
};

// A ship sailing along +x at 1 m/s through the centre of row 21, cell
// (40, 21): its own cell gets its wave, period Tw and direction of travel
// 0; the wake spreads behind it symmetric about its track, nothing straight
// behind it, nothing more than 50 m ahead of it; the forcing lies on the
// turned grid, at the mirror cells of the wake.
TEST_F(WaveShips, WakeGeometryOnAFlatBottom) {
  lay_out("0.0 359.0 205.0\n0.01 395.0 205.0\n0.02 431.0 205.0\n");
  wave_out_ship_wakes(m(), f);
  const float Tw = wave_ship_period(1.0f, 9.806f);
  EXPECT_GT(h1(40, 21), 0.0f);
  EXPECT_NEAR(t1(40, 21), Tw, 1e-5f);
  EXPECT_NEAR(d1(40, 21), 0.0f, 1e-5f);
  bool wake = false;
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(h1(i, 21), i == 40 ? h1(40, 21) : 0.0f) << "straight behind or ahead, column " << i;
    for (int l = 1; l <= 20; ++l) {
      EXPECT_NEAR(h1(i, 21 + l), h1(i, 21 - l), 1e-5f * h1(i, 21 - l) + 1e-7f) << i << " " << l;
      // (cells on the wedge's edge, sin 4 phi = 0 up to rounding, carry no wave)
      if (h1(i, 21 + l) > 1e-7f) {
        EXPECT_NEAR(d1(i, 21 + l), -d1(i, 21 - l), 1e-5f) << i << " " << l;
      }
      if (i > 45) {
        EXPECT_EQ(h1(i, 21 + l), 0.0f) << "more than 50 m ahead of the ship " << i << " " << l;
      }
      if (h1(i, 21 + l) > 0.0f) wake = true;
    }
  }
  EXPECT_TRUE(wake);
  // The forcing: only on turned cells whose first-pass cell is next to the
  // wake; mirror-symmetric along x, opposite along y.
  bool forced = false;
  for (int i = 1; i <= 60; ++i)
    for (int j = 1; j <= 41; ++j) {
      const int ib = 61 - i, jb = 42 - j;  // the first-pass cell it holds
      if (w().sxw(i, j) != 0.0f || w().syw(i, j) != 0.0f) {
        forced = true;
        EXPECT_LE(ib, 46) << "forcing more than 50 m ahead of the ship at first-pass cell " << ib << " " << jb;
      }
      if (j <= 20) {
        EXPECT_NEAR(w().sxw(i, j), w().sxw(i, 42 - j), 1e-4f * std::fabs(w().sxw(i, j)) + 1e-9f) << i << " " << j;
        EXPECT_NEAR(w().syw(i, j), -w().syw(i, 42 - j), 1e-4f * std::fabs(w().syw(i, j)) + 1e-9f) << i << " " << j;
      }
    }
  EXPECT_TRUE(forced);
  EXPECT_EQ(w().march->hback(3, 3), 0.0f);
  EXPECT_FLOAT_EQ(w().march->tback(3, 3), 4.0f) << "tmin = 1 / 0.25 Hz";
}

// The wake's forcing is minus the divergence of its stress tensor
// A (cos^2 B, sin B cos B, sin^2 B), A = g H^2 / 32, the tensor of a wave
// field moving along B, so that it turns with the grid's frame: rebuilt here
// from the wake the first-pass fields received (on water at rest each wake
// cell holds its height H and direction B; the ship's own cell is no wake
// cell) by centred differences over the two neighbours' spans, it matches
// the forcing of every inner cell at its turned cell.
TEST_F(WaveShips, WakeForcingIsMinusTheDivergenceOfTheWakeStress) {
  lay_out("0.0 359.0 195.0\n0.01 395.0 205.0\n0.02 431.0 215.0\n");
  wave_out_ship_wakes(m(), f);
  const double g = 9.806;
  auto A = [&](int i, int j) { return i == 40 && j == 21 ? 0.0 : g / 32.0 * h1(i, j) * h1(i, j); };
  double fmax = 0.0;
  for (int i = 2; i <= 59; ++i)
    for (int j = 2; j <= 40; ++j) fmax = std::max(fmax, std::hypot(static_cast<double>(w().sxw(61 - i, 42 - j)), w().syw(61 - i, 42 - j)));
  ASSERT_GT(fmax, 0.0);
  int bad = 0;
  for (int i = 2; i <= 59; ++i)
    for (int j = 2; j <= 40; ++j) {
      auto cc = [&](int a, int b) { return A(a, b) * std::cos(d1(a, b)) * std::cos(d1(a, b)); };
      auto sc = [&](int a, int b) { return A(a, b) * std::sin(d1(a, b)) * std::cos(d1(a, b)); };
      auto ss = [&](int a, int b) { return A(a, b) * std::sin(d1(a, b)) * std::sin(d1(a, b)); };
      const double span = 20.0;  // centre-to-centre of the two neighbours
      const double fx = (cc(i - 1, j) - cc(i + 1, j)) / span + (sc(i, j - 1) - sc(i, j + 1)) / span;
      const double fy = (ss(i, j - 1) - ss(i, j + 1)) / span + (sc(i - 1, j) - sc(i + 1, j)) / span;
      const double gx = -w().sxw(61 - i, 42 - j), gy = -w().syw(61 - i, 42 - j);
      if (std::fabs(gx - fx) > 1e-4 * fmax || std::fabs(gy - fy) > 1e-4 * fmax) {
        if (++bad <= 5)
          ADD_FAILURE() << "cell " << i << " " << j << ": forcing (" << gx << ", " << gy << "), divergence of the wake "
                        << "stress (" << fx << ", " << fy << ")";
      }
    }
  EXPECT_EQ(bad, 0);
}

// Each first pass reads two records and steps back one: a file of three
// records serves two spectra, and a third stops naming the file and line.
TEST_F(WaveShips, TrackFileAdvancesOneRecordPerSpectrumThenStops) {
  lay_out("0.0 359.0 205.0\n0.01 395.0 205.0\n0.02 431.0 205.0\n");
  wave_out_ship_wakes(m(), f);
  EXPECT_GT(h1(40, 21), 0.0f);
  wave_out_ship_wakes(m(), f);
  EXPECT_GT(h1(44, 21), 0.0f) << "the second spectrum sees the ship at x = 431 m";
  try {
    wave_out_ship_wakes(m(), f);
    ADD_FAILURE() << "a ship-track file without a further record must stop the run";
  } catch (const RunStopped&) {
    const std::string log = read_file(m().run.dgfile);
    EXPECT_NE(log.find("File: ships.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("Line: 5"), std::string::npos) << log;
  }
}

// Record pairs that give no wake: a time that does not advance, a ship that
// stands still, a ship in water below 0.1 m; each warns and adds nothing.
TEST_F(WaveShips, UnusableRecordsAreSkippedWithAWarning) {
  struct Case {
    const char* tracks;
    float depth;
    const char* warning;
  } cases[] = {{"0.01 359.0 205.0\n0.01 395.0 205.0\n", 4.0f, "does not follow"},
               {"0.0 395.0 205.0\n0.01 395.0 205.0\n", 4.0f, "below 0.01 m/s"},
               {"0.0 359.0 205.0\n0.01 395.0 205.0\n", 0.05f, "shallower than 0.1 m"}};
  for (const auto& c : cases) {
    lay_out(c.tracks);
    w().dloc.fill(c.depth);
    testing::internal::CaptureStdout();
    wave_out_ship_wakes(m(), f);
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find(c.warning), std::string::npos) << screen;
    float sum = 0.0f;
    for (int j = 1; j <= 41; ++j)
      for (int i = 1; i <= 60; ++i) sum += h1(i, j) + std::fabs(w().sxw(i, j));
    EXPECT_EQ(sum, 0.0f) << c.warning;
  }
}

// Bad heads of the ship-track file stop the run naming the file and line.
TEST_F(WaveShips, BadShipTrackHeadsAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {{"31\n", "at most 30"},
               {"2\n50 10 2 10\n60 12\n", "before the dimensions of every ship"},
               {"1\n50 0 2 10\n", "must all be above 0 m"},
               {"0\n", "Wrong Shiptrack file"}};
  for (const auto& c : cases) {
    wave_out_grid(m(), 5, 5, 0);
    w().setupfile = "ships.txt";
    put("ships.txt", c.text);
    try {
      wave_read_ships(m());
      ADD_FAILURE() << c.text;
    } catch (const RunStopped&) {
      const std::string log = read_file(m().run.dgfile);
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
      EXPECT_NE(log.find("File: ships.txt"), std::string::npos) << log;
    }
  }
}

}  // namespace
}  // namespace zeb::test
