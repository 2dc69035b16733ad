// The local frame of a wave pass: index, vector and direction maps of the
// four orientation cases, the choice of the case by the wind, the turn of
// the spectrum with it.
#include <gtest/gtest.h>

#include <cmath>

#include "waves/wave_case_fixture.h"
#include "waves/wave_orient.h"

namespace zeb::test {
namespace {

// The frame of case imod is the input frame turned by phi [deg].
constexpr int kTurn[4] = {0, 90, 180, -90};
int icos(int deg) { return deg == 0 ? 1 : deg == 180 ? -1 : 0; }
int isin(int deg) { return deg == 90 ? 1 : deg == -90 ? -1 : 0; }

TEST(WaveOrient, ForwardThenInverseIsTheIdentityOnA100By40Grid) {
  for (int imod = 0; imod < 4; ++imod) {
    SCOPED_TRACE("case " + std::to_string(imod));
    const WaveOrient o(imod, 100, 40);
    EXPECT_EQ(o.ni * o.nj, 4000);
    EXPECT_EQ(o.ni, imod % 2 ? 40 : 100);
    int bad = 0;
    for (int j = 1; j <= 40; ++j)
      for (int i = 1; i <= 100; ++i) {
        const WaveCell l = o.local(i, j);
        const WaveCell back = o.input(l.i, l.j);
        if (l.i < 1 || l.i > o.ni || l.j < 1 || l.j > o.nj || back.i != i || back.j != j) ++bad;
      }
    for (int jl = 1; jl <= o.nj; ++jl)
      for (int il = 1; il <= o.ni; ++il) {
        const WaveCell c = o.input(il, jl);
        const WaveCell l = o.local(c.i, c.j);
        if (l.i != il || l.j != jl) ++bad;
      }
    EXPECT_EQ(bad, 0);
  }
  // The local origin sits at the documented corner of the input grid.
  const WaveCell origin[4] = {{1, 1}, {100, 1}, {100, 40}, {1, 40}};
  for (int imod = 0; imod < 4; ++imod) {
    const WaveCell c = WaveOrient(imod, 100, 40).input(1, 1);
    EXPECT_EQ(c.i, origin[imod].i) << "case " << imod;
    EXPECT_EQ(c.j, origin[imod].j) << "case " << imod;
  }
  const WaveCell far = WaveOrient(1, 100, 40).input(40, 100);
  EXPECT_EQ(far.i, 1);
  EXPECT_EQ(far.j, 40);
}

TEST(WaveOrient, VectorsAndDirectionsTurnWithTheGrid) {
  float u = 0, v = 0;
  WaveOrient(1, 100, 40).vector(0.5f, 0.0f, u, v);
  EXPECT_EQ(u, 0.0f);
  EXPECT_EQ(v, -0.5f);
  WaveOrient(2, 100, 40).vector(0.5f, 0.2f, u, v);
  EXPECT_EQ(u, -0.5f);
  EXPECT_EQ(v, -0.2f);
  for (int imod = 0; imod < 4; ++imod) {
    SCOPED_TRACE("case " + std::to_string(imod));
    const WaveOrient o(imod, 7, 5);
    const int c = icos(kTurn[imod]), s = isin(kTurn[imod]);
    // Components in a frame turned by phi: u' = u cos + v sin, v' = -u sin + v cos.
    o.vector(0.3f, -0.7f, u, v);
    EXPECT_FLOAT_EQ(u, 0.3f * c - 0.7f * s);
    EXPECT_FLOAT_EQ(v, -0.3f * s - 0.7f * c);
    EXPECT_FLOAT_EQ(o.direction(30.0f), 30.0f - kTurn[imod]);
    // A step of one local column is the local x axis: the input cells of
    // two neighbouring local cells differ by a vector whose local
    // components are (1, 0); a step of one row gives (0, 1).
    const WaveCell a = o.input(2, 2), b = o.input(3, 2), d = o.input(2, 3);
    o.vector(static_cast<float>(b.i - a.i), static_cast<float>(b.j - a.j), u, v);
    EXPECT_EQ(u, 1.0f);
    EXPECT_EQ(v, 0.0f);
    o.vector(static_cast<float>(d.i - a.i), static_cast<float>(d.j - a.j), u, v);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 1.0f);
  }
}

TEST(WaveOrient, ColumnWidthsAndRowHeightsFollowTheCells) {
  const std::vector<float> dx = {1, 2, 3, 4}, dy = {10, 20, 30};
  for (int imod = 0; imod < 4; ++imod) {
    const WaveOrient o(imod, 4, 3);
    for (int il = 1; il <= o.ni; ++il) {
      // The local column il runs along the input row or column of its cells.
      const WaveCell c = o.input(il, 1);
      const float expect = o.odd() ? dy[c.j - 1] : dx[c.i - 1];
      EXPECT_EQ(o.dx_local(dx, dy, il), expect) << "case " << imod << " column " << il;
    }
    for (int jl = 1; jl <= o.nj; ++jl) {
      const WaveCell c = o.input(1, jl);
      const float expect = o.odd() ? dx[c.i - 1] : dy[c.j - 1];
      EXPECT_EQ(o.dy_local(dx, dy, jl), expect) << "case " << imod << " row " << jl;
    }
  }
}

class OrientChoice : public WaveCase {
 protected:
  // A 6 x 4 grid: column 1 4 m deep, row 1 and row 4 1 m deep elsewhere.
  void grid() {
    wave_allocate_grid(w(), 6, 4);
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 6; ++i) w().dtot(i, j) = i == 1 ? 4.0f : (j == 1 || j == 4 ? 1.0f : 3.0f);
    std::fill(w().dxw.begin(), w().dxw.end(), 10.0f);
    std::fill(w().dyw.begin(), w().dyw.end(), 10.0f);
    w().nfw = 1;
    w().ndw = 4;
    w().dth = 0.1f;
    w().dfw[0] = 0.1f;
    w().idir1 = 1;
    w().ipass = 0;
  }
  std::string choose() {
    ::testing::internal::CaptureStdout();
    wave_choose_orientation(m());
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(OrientChoice, TheWindDirectionChoosesTheCase) {
  struct Row {
    float wdir;
    int imod;
    float wdir_after;
    const char* message;
  };
  const Row rows[] = {
      {0.0f, 0, 0.0f, "Lower-Left"},     {45.0f, 0, 45.0f, "Lower-Left"},  {90.0f, 1, 0.0f, "Lower-Right"},
      {135.0f, 2, -45.0f, "Upper-Right"}, {-135.0f, 2, 45.0f, "Upper-Right"}, {200.0f, 2, 20.0f, "Upper-Right"},
      {-90.0f, 3, 0.0f, "Upper-Left"},   {-46.0f, 3, 44.0f, "Upper-Left"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("wdir " + std::to_string(r.wdir));
    grid();
    w().hs0 = 0.0f;
    w().wspd = 5.0f;
    w().iprpw = 0;
    w().wdir = r.wdir;
    const std::string screen = choose();
    EXPECT_EQ(w().imod, r.imod);
    EXPECT_FLOAT_EQ(w().wdir, r.wdir_after);
    EXPECT_NE(screen.find(" *** Set Local " + std::string(r.message) + " Corner as Origin\n"), std::string::npos)
        << screen;
    EXPECT_EQ(w().niw, 6) << "niw and njw keep the input grid's counts";
    EXPECT_EQ(w().njw, 4);
    const WaveOrient o = wave_orient(w());
    EXPECT_EQ(o.ni, r.imod % 2 ? 4 : 6);
    // The working grid: every local cell holds the depth of its input cell.
    const WaveCell c = o.input(1, 1);
    EXPECT_EQ(w().dloc(1, 1), w().dtot(c.i, c.j));
    EXPECT_EQ(w().kcell(o.ni, o.nj), 1);
  }
}

TEST_F(OrientChoice, WithoutSteeringWindThePassKeepsCaseZero) {
  struct Row {
    int ipass, ibnd;
    float hs0, wspd;
    int iprpw_after, imod;
    float hs0_after;
  };
  const Row rows[] = {
      {0, 0, 0.005f, 0.1f, 2, 1, 0.0f},    // no waves, wind: the wind steers
      {0, 0, 0.005f, 0.099f, 0, 0, 0.005f}, // too little wind
      {0, 1, 0.0f, 0.5f, 0, 0, 0.02f},      // nested boundary: a seed height, the wind does not steer
      {1, 0, 0.0f, 5.0f, 0, 0, 0.0f},       // first half-plane pass
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("ipass " + std::to_string(r.ipass) + " wspd " + std::to_string(r.wspd));
    grid();
    w().ipass = r.ipass;
    w().ibnd = r.ibnd;
    w().hs0 = r.hs0;
    w().wspd = r.wspd;
    w().wdir = 90.0f;
    w().iprpw = 0;
    const std::string screen = choose();
    EXPECT_EQ(w().iprpw, r.iprpw_after);
    EXPECT_EQ(w().imod, r.imod);
    if (r.imod == 0) {
      EXPECT_FLOAT_EQ(w().hs0, r.hs0_after);
    }
    if (r.ipass == 1) {
      EXPECT_EQ(screen, "") << "a first half-plane pass writes nothing";
    }
  }
  grid();
  w().ipass = 2;
  EXPECT_EQ(choose(), "\n *** Set Local Upper-Right Corner as Origin\n");
  EXPECT_EQ(w().imod, 2);
  EXPECT_EQ(w().dloc(1, 1), w().dtot(6, 4));
}

TEST_F(OrientChoice, TheSpectrumTurnsWithTheGridScaledByTheEntryDepth) {
  // Turning down (case 1): the energy of bin 3 moves to bin 1 and keeps
  // a = min(1, sqrt(h1 / h0)): the new entry edge (input row 1, 1 m deep
  // except its first cell, 4 m) against the old (column 1, 4 m).
  grid();
  w().ein(1, 3) = 2.0f;
  w().hs0 = 0.0f;
  w().wspd = 5.0f;
  w().wdir = 90.0f;
  const std::string screen = choose();
  const float h1 = (4.0f + 5 * 1.0f) / 6.0f, a = std::sqrt(h1 / 4.0f);
  EXPECT_FLOAT_EQ(w().ein(1, 1), 2.0f * a);
  EXPECT_EQ(w().ein(1, 3), 0.0f);
  // hs0 = 4 sqrt(dth E dfw)
  const double hs = 4.0 * std::sqrt(0.1 * 2.0 * a * 0.1);
  EXPECT_NEAR(w().hs0, hs, 1e-6) << "measured " << w().hs0 << ", expected " << hs;
  EXPECT_NE(screen.find(" Original 4*sqrt(E) ="), std::string::npos) << screen;
  // Waves from the offshore side: case 2 clears the spectrum.
  grid();
  w().ein(1, 2) = 1.0f;
  w().hs0 = 0.0f;
  w().wspd = 5.0f;
  w().wdir = 180.0f;
  choose();
  EXPECT_EQ(w().imod, 2);
  EXPECT_EQ(w().ein(1, 2), 0.0f);
  EXPECT_EQ(w().hs0, 0.0f);
}

TEST(WaveTurnSpectrum, BinsMoveByHalfTheHalfPlane) {
  GLOBAL_INLINE w;
  w.nfw = 1;
  // 35 bins (middle 18), turned down: 19..35 -> 1..17, 18 and 19..35 empty.
  w.ndw = 35;
  for (int d = 1; d <= 35; ++d) w.ein(1, d) = static_cast<float>(d);
  wave_turn_spectrum(w, true, 1.0f);
  for (int d = 1; d <= 35; ++d) EXPECT_EQ(w.ein(1, d), d <= 17 ? static_cast<float>(d + 18) : 0.0f) << "bin " << d;
  // 36 bins, turned up: 1..17 -> 19..35, 18 -> 36, 1..18 empty.
  w.ndw = 36;
  for (int d = 1; d <= 36; ++d) w.ein(1, d) = static_cast<float>(d);
  wave_turn_spectrum(w, false, 0.5f);
  for (int d = 1; d <= 36; ++d) {
    const float expect = d <= 18 ? 0.0f : d <= 35 ? 0.5f * (d - 18) : 0.5f * 18;
    EXPECT_EQ(w.ein(1, d), expect) << "bin " << d;
  }
}

}  // namespace
}  // namespace zeb::test
