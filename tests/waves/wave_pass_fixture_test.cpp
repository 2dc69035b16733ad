// The whole grid side of a wave pass on one small fixture, in each of the
// four orientation cases and in the second half-plane pass.
//
// The fixture is given in the local frame of the pass, 5 columns x 4 rows
// (i across, j along the shore), water level 0.5 m:
//
//   j=4   3   3   3   3   3
//   j=3   3   3   B   M   W      B blocked ("block.dat"), M bottom mound
//   j=2   3   3   2   2   1        (crest 1.0 m), W breakwater (type 7)
//   j=1   3   3   -1  -1  -1     a coast along row 1 from column 3
//
// and written into input files turned back by each case, so every case
// must give the same local fields.  The expected values are worked by hand
// from the rules (see the comments at each).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "waves/wave_pass_grid_fixture.h"
#include "waves/wave_prepare.h"

namespace zeb::test {
namespace {

constexpr int NIL = 5, NJL = 4;  // local counts
const float kPre[NJL][NIL] = {   // depth of the pass before its rules, [j-1][i-1]
    {3, 3, -1, -1, -1},
    {3, 3, 2, 2, 1},
    {3, 3, 3, 3, 3},
    {3, 3, 3, 3, 3}};
constexpr int kTurn[4] = {0, 90, 180, -90};  // the local frame turned by [deg]
int icos(int deg) { return deg == 0 ? 1 : deg == 180 ? -1 : 0; }
int isin(int deg) { return deg == 90 ? 1 : deg == -90 ? -1 : 0; }

class PassFixture : public PassGrid {
 protected:
  int NI = 0, NJ = 0;  // input counts of the case
  int imod = 0;
  // The input cell held by local cell (il, jl), by the case's corner.
  WaveCell held(int il, int jl) const {
    switch (imod) {
      case 1: return {NI + 1 - jl, il};
      case 2: return {NI + 1 - il, NJ + 1 - jl};
      case 3: return {jl, NJ + 1 - il};
      default: return {il, jl};
    }
  }

  void build(int case_, int ipass) {
    imod = case_;
    NI = imod % 2 ? NJL : NIL;
    NJ = imod % 2 ? NIL : NJL;
    grid(NI, NJ);
    auto& g = w();
    g.wlev = 0.5f;
    for (int jl = 1; jl <= NJL; ++jl)
      for (int il = 1; il <= NIL; ++il) {
        const WaveCell c = held(il, jl);
        g.dtot(c.i, c.j) = kPre[jl - 1][il - 1] - 0.5f;
        // The flow model's current: local (0.1 i, 0.01 j), given in input components.
        const float ul = 0.1f * il, vl = 0.01f * jl;
        const int co = icos(kTurn[imod]), si = isin(kTurn[imod]);
        g.ucw(c.i, c.j) = ul * co - vl * si;
        g.vcw(c.i, c.j) = ul * si + vl * co;
      }
    const WaveCell mound = held(4, 3), shore = held(5, 3), wall = held(5, 3);
    g.etas(mound.i, mound.j) = 0.2f;
    g.etas(shore.i, shore.j) = 0.1f;
    g.nstr45 = {{mound.i, mound.j, 4, 1.0f}};
    g.nstr367 = {{wall.i, wall.j, 7, 0.5f, 4.0f}};
    g.nrunup.clear();
    g.imdrop.assign(1, 0);
    g.iark = g.iarkr = 2;
    g.ark = 0.5f;
    g.arkr = 0.3f;
    const WaveCell fwd = held(4, 2), bwd = held(2, 1);
    g.arkfld(fwd.i, fwd.j) = 0.7f;
    g.arkrfld(bwd.i, bwd.j) = 1.5f;  // above 1: the constant is used
    g.ibf = 0;
    g.bf = 0.0f;
    g.icur = 0;
    g.lwindf = 0;
    m().run.runmode = 3;  // currents from the flow model
    g.ipass = ipass;
    g.hs0 = 0.0f;
    g.wspd = 5.0f;        // a wind without waves steers the grid
    g.wdir = static_cast<float>(kTurn[imod]);
    g.imod = 0;
    put("block.dat", "2\n3 3\n7 2\n");
  }
};

TEST_F(PassFixture, EveryCaseGivesTheSameLocalFields) {
  const float L = -2.0002f;
  // Depth after the rules: land levelled, the mound at the 0.01 m floor,
  // the blocked cell 0.
  const float dloc[NJL][NIL] = {{3, 3, L, L, L}, {3, 3, 2, 2, 1}, {3, 3, 0, 0.01f, 3}, {3, 3, 3, 3, 3}};
  // Codes: edge rows 2, dry 0; (3,2) dry below and (blocked) above is 5, then
  // 2 beside the blocked cell; (4,2), (5,2) dry below 4; the mound cell has
  // the blocked cell upwave, 8.
  const int kcell[NJL][NIL] = {{2, 2, 0, 0, 0}, {1, 1, 2, 4, 4}, {1, 1, -1, 8, 1}, {2, 2, 2, 2, 2}};
  // Corner depths (before the blocked cell is closed): means of the two or
  // four cells around each corner, floored at 0.01 except on the lateral
  // edges of the inner columns; e.g. (3,2) = (3 + L + 3 + 2) / 4.
  const float h = (3.0f + L) / 2.0f;
  const float dcorn[NJL + 1][NIL + 1] = {
      {3, 3, h, L, L, L},
      {3, 3, (8.0f + L) / 4.0f, 0.01f, 0.01f, 0.01f},
      {3, 3, 2.75f, 7.01f / 4.0f, 6.01f / 4.0f, 2},
      {3, 3, 3, 9.01f / 4.0f, 9.01f / 4.0f, 3},
      {3, 3, 3, 3, 3, 3}};
  const float dcolmin[NIL] = {3, 3, L, L, L};
  const int ivary2[NIL] = {0, 1, 1, 1, 1}, ivary3[NIL] = {1, 1, 1, 1, 1};
  const char* corner[4] = {"Lower-Left", "Lower-Right", "Upper-Right", "Upper-Left"};

  for (const int pass : {0, 1, 2, 3, 4}) {
    const int c = pass == 4 ? 2 : pass;
    const int ipass = pass == 4 ? 2 : 0;
    SCOPED_TRACE("case " + std::to_string(c) + (ipass == 2 ? ", second half-plane pass" : ""));
    build(c, ipass);
    const std::string screen = screen_of([](Model& mm) { wave_prepare_grid(mm); });
    const auto& g = w();
    ASSERT_EQ(g.imod, c);
    EXPECT_TRUE(has(screen, " *** Set Local " + std::string(corner[c]) + " Corner as Origin")) << screen;
    EXPECT_EQ(g.niw, NI);
    EXPECT_EQ(g.njw, NJ);
    EXPECT_EQ(g.nicor, NIL + 1);
    EXPECT_EQ(g.njcor, NJL + 1);
    for (int j = 1; j <= NJL; ++j)
      for (int i = 1; i <= NIL; ++i) {
        EXPECT_NEAR(g.dloc(i, j), dloc[j - 1][i - 1], 1e-6) << "dloc " << i << " " << j;
        EXPECT_EQ(g.kcell(i, j), kcell[j - 1][i - 1]) << "kcell " << i << " " << j;
      }
    for (int j = 1; j <= NJL + 1; ++j)
      for (int i = 1; i <= NIL + 1; ++i) {
        EXPECT_NEAR(g.dcorn(i, j), dcorn[j - 1][i - 1], 2e-6) << "dcorn " << i << " " << j;
        // Corner currents of a linear field: the field at the corner,
        // held at the outer cells' values beyond them.
        const double ue = 0.1 * std::clamp(i - 0.5, 1.0, 5.0), ve = 0.01 * std::clamp(j - 0.5, 1.0, 4.0);
        EXPECT_NEAR(g.ucorn(i, j), ue, 1e-6) << "ucorn " << i << " " << j;
        EXPECT_NEAR(g.vcorn(i, j), ve, 1e-6) << "vcorn " << i << " " << j;
      }
    for (int i = 1; i <= NIL; ++i) {
      EXPECT_FLOAT_EQ(g.dcolmin[i - 1], dcolmin[i - 1]) << "dcolmin " << i;
      EXPECT_EQ(g.ivary2[i - 1], ivary2[i - 1]) << "ivary2 " << i;
      EXPECT_EQ(g.ivary3[i - 1], ivary3[i - 1]) << "ivary3 " << i;
      EXPECT_EQ(g.dxl[i - 1], 10.0f);
    }
    // First structure column 4 (the mound; the breakwater is in 5).
    EXPECT_EQ(g.icolstr, 3);
    // The mound: water level 0.5 + 0.2 over a crest of 1.0; its level
    // stands 0.1 m above its shoreward neighbour's.
    ASSERT_EQ(g.dmound.size(), 1u);
    EXPECT_NEAR(g.dmound[0], -0.3f, 1e-6);
    EXPECT_EQ(g.imdrop[0], 1);
    EXPECT_FLOAT_EQ(g.nstr367[0].oldw, 4.5f) << "the depth without the breakwater carries the level once";
    // Reflection: the one coast cell with a dry cell below and none beside,
    // wall angle 0 and the field's coefficient; the one cell facing dry land
    // ahead, on the edge row, angle 0 and (its field value above 1) arkr.
    ASSERT_EQ(g.nrff, 1);
    EXPECT_EQ(g.lrff[0].i, 4);
    EXPECT_EQ(g.lrff[0].j, 2);
    EXPECT_EQ(g.arff[0], 0.0f);
    EXPECT_FLOAT_EQ(g.krff[0], 0.7f);
    ASSERT_EQ(g.nrfb, 1);
    EXPECT_EQ(g.lrfb[0].i, 2);
    EXPECT_EQ(g.lrfb[0].j, 1);
    EXPECT_EQ(g.arfb[0], 0.0f);
    EXPECT_FLOAT_EQ(g.krfb[0], 0.3f);
    EXPECT_TRUE(has(screen, " Total forward reflection cells  =" + list_directed(1))) << screen;
    EXPECT_TRUE(has(screen, " Total backward reflection cells =" + list_directed(1))) << screen;
    EXPECT_TRUE(has(screen, "  *** block.dat FILE FOUND ***")) << screen;
    EXPECT_NE(screen.find("outside the wave grid"), std::string::npos) << "the cell 7 2 is skipped:\n" << screen;
    EXPECT_EQ(g.blockfound, 1);
  }
}

}  // namespace
}  // namespace zeb::test
