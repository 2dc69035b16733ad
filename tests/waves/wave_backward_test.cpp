// The backward pass of reflected waves on synthetic channels
// (wave_fixture.h): a wall across the end of a flat channel sends back K^2
// of the incident energy, turned by 180 degrees and by twice the wall
// angle, within the depth left beside the forward waves; the grid is
// mirrored for the pass and its depths and widths come back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "waves/wave_case_fixture.h"
#include "waves/wave_fixture.h"
#include "waves/wave_march.h"

namespace zeb::test {
namespace {

class Backward : public MarchCase {};

// A channel of depth d whose last column is land: the cells before it
// reflect with coefficient K.
WaveFixture walled_channel(float d, float hs, float K, int ni = 30) {
  WaveFixture f;
  f.ni = ni;
  f.depth = [d, ni](int i, int) { return i == ni ? -1.0f : d; };
  f.hs = hs;
  f.iarkr = 1;
  f.arkr = K;
  return f;
}

// At the wall the reflected height is K times the incident one, unless the
// forward and reflected waves together would exceed the depth: then the
// reflected energy is what the depth leaves, Hb^2 = d^2 - Hf^2 (none where
// the forward height fills the depth; heights not capped by breaking in
// those cases).  Small reflected waves travel back (direction 180 degrees)
// along the flat channel without losing height, with the period of the
// forward waves.  Both copies.
TEST_F(Backward, WallAtTheEndOfAFlatChannel) {
  struct Case {
    const char* what;
    float d, hs, K;
    int iwvbk;
    bool capped;
  } cases[] = {{"K = 0.5 in 5 m", 5.0f, 0.5f, 0.5f, 0, false},
               {"K = 0.8 in 3 m", 3.0f, 0.3f, 0.8f, 0, false},
               {"K = 1, 1.6 m waves in 2 m (uncapped heights)", 2.0f, 1.6f, 1.0f, 6, true},
               {"K = 1, 0.7 m waves in 1 m (uncapped heights)", 1.0f, 0.7f, 1.0f, 6, true},
               {"K = 1, 0.9 m waves in 1 m (uncapped heights)", 1.0f, 0.9f, 1.0f, 6, true}};
  for (const WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy})
    for (const Case& c : cases) {
      WaveFixture f = walled_channel(c.d, c.hs, c.K);
      f.iwvbk = c.iwvbk;
      march(f, copy);
      const auto& w = this->w();
      const int mid = w.njc / 2 + 1, wall = f.ni - 1;
      ASSERT_EQ(w.nrfb, f.nj) << "one reflection cell per row in front of the land";
      const float hf = w.hwp(wall, mid);
      const float expected = std::min(c.K * hf, std::sqrt(std::max(0.0f, c.d * c.d - hf * hf)));
      const std::string tag = std::string(c.what) + (copy == WaveCopy::standalone ? " (stand-alone)" : " (inline)");
      ASSERT_GT(hf, 0.5f * c.hs) << tag;
      EXPECT_EQ(expected < c.K * hf, c.capped) << tag << ": the depth binds only where meant to (Hf " << hf << ")";
      const float at_wall = mr().hback(wall, mid);
      if (expected == 0.0f) {
        EXPECT_EQ(at_wall, 0.0f) << tag << ": the forward waves fill the depth (Hf " << hf << ")";
        continue;
      }
      EXPECT_NEAR(at_wall, expected, 0.01f * expected)
          << tag << ": hback at the wall measured " << at_wall << " expected " << expected << " (Hf " << hf << ")";
      EXPECT_NEAR(std::fabs(mr().dback(wall, mid)), 180.0f, 0.5f) << tag << ": direction " << mr().dback(wall, mid);
      EXPECT_NEAR(mr().tback(wall, mid), 10.0f, 1e-3f) << tag;
      EXPECT_EQ(mr().hback(wall + 1, mid), 0.0f) << tag << ": nothing on the land";
      EXPECT_EQ(w.wspd, f.wspd) << tag << ": the wind comes back after the pass";
      EXPECT_EQ(w.ibwdr, 1) << tag;
      if (c.capped) continue;  // (high waves lose height to whitecapping on the way back)
      EXPECT_NEAR(mr().hback(2, mid), at_wall, 0.01f * at_wall)
          << tag << ": hback at column 2 measured " << mr().hback(2, mid) << " expected " << at_wall;
      EXPECT_NEAR(std::fabs(mr().dback(2, mid)), 180.0f, 0.5f) << tag;
    }
}

// A wall turned by 10 degrees in 5 degree bins sends the waves back four
// bins off the mirror direction: 180 - 2 * 10 degrees turned, i.e. -160.
TEST_F(Backward, WallAngleTurnsTheReflectedWaves) {
  WaveFixture f = walled_channel(5.0f, 0.5f, 0.5f);
  wave_fixture_build(m(), f);
  for (float& a : w().arfb) a = 10.0f;
  wave_fixture_march(m());
  const int mid = w().njc / 2 + 1, wall = f.ni - 1;
  EXPECT_NEAR(mr().dback(wall, mid), -160.0f, 1.0f) << "measured " << mr().dback(wall, mid) << " expected -160";
}

// The screen of the pass, and the grid it leaves: depths and column widths
// as they were, corner depths mirrored (corner c holds corner nic + 1 - c,
// the last corner column repeats the one before it),
// cell codes recoded for the march back (an ordinary wet cell 1 becomes 8,
// wet with the dry side upwave), the forward-reflection list mirrored.
TEST_F(Backward, MirroredGridAndScreen) {
  WaveFixture f = walled_channel(5.0f, 0.5f, 0.5f, 31);
  f.depth = [](int i, int j) { return i == 31 ? -1.0f : 6.0f - 0.1f * static_cast<float>(i) + 0.05f * j; };
  f.dxs.assign(31, 10.0f);
  f.dxs[2] = 14.0f;
  wave_fixture_build(m(), f);
  const auto& w = this->w();
  const WPlane dloc = w.dloc, dcorn = w.dcorn;
  const std::vector<float> dxl = w.dxl;
  const std::string screen = wave_fixture_march(m());
  EXPECT_NE(screen.find("\n\n *** Backward Reflection Calculation ***\n\nCalc."), std::string::npos) << screen;
  for (const int n : {1, 26}) {
    const std::string line = "\nCalc. Backward Reflection at " + std::to_string(n) + "\n";
    EXPECT_NE(screen.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(screen.find("Calc. Backward Reflection at 2\n"), std::string::npos);
  const int nic = w.nic;
  for (int r = 1; r <= w.njc + 1; ++r) {
    for (int i = 1; i <= nic; ++i) ASSERT_EQ(w.dloc(i, r), dloc(i, r)) << "depth of cell " << i << ", " << r;
    for (int i = 1; i <= nic; ++i)
      ASSERT_EQ(w.dcorn(i, r), dcorn(nic + 1 - i, r)) << "corner " << i << ", " << r << " holds its mirror";
    ASSERT_EQ(w.dcorn(nic + 1, r), dcorn(1, r)) << "last corner, row " << r;
  }
  for (int i = 1; i <= nic; ++i) ASSERT_EQ(w.dxl[i - 1], dxl[i - 1]) << "width of column " << i;
  EXPECT_EQ(w.kcell(2, 4), 1) << "the reflecting cells before the land take the reflected waves in";
  EXPECT_EQ(w.kcell(1, 4), 0) << "the land, mirrored into the first column";
}

}  // namespace
}  // namespace zeb::test
