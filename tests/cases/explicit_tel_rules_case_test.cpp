// The rules of the telescoping explicit step on the tables a telescoping
// set-up builds: the wet/dry rules on every face, the extrapolation weights
// and order, the blended level of the larger cell at an interface, and the
// velocity gradients at changes of refinement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cases/explicit_tel_cases.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

std::unique_ptr<Model> lake(const std::string& name, const std::string& extra = "") {
  auto mp = set_up_tel(fresh_dir(name), tel_cards(1.0, 0.01) + extra, lake_grid());
  set_level_tel(*mp, [](double, double) { return 0.0; });
  return mp;
}

// The face rule on x and y faces, boundary faces included: nothing between
// two dry cells, nothing out of a dry cell, flow into a dry cell passes.
// The pre-step clears and flags only the faces between two dry cells.
TEST(ExplicitTelRules, WetDryOnEveryFace) {
  auto mp = lake("tel_rules_wetdry");
  Model& m = *mp;
  auto& t = m.exp.tel;
  const float hdry = m.exp.g.hdry_exp;
  struct Case {
    bool dry_west, dry_east;
    float q, after, after_pre;
    int wet;
  };
  const Case cases[] = {{true, true, 0.5f, 0.0f, 0.0f, 0},    {true, true, -0.5f, 0.0f, 0.0f, 0},
                        {true, false, 0.5f, 0.0f, 0.5f, 1},   {true, false, -0.5f, -0.5f, -0.5f, 1},
                        {false, true, -0.5f, 0.0f, -0.5f, 1}, {false, true, 0.5f, 0.5f, 0.5f, 1},
                        {false, false, 0.5f, 0.5f, 0.5f, 1}};
  // An interior x face, an interior y face and a boundary x face.
  int fx = 0, fy = 0, fb = 0;
  for (int f = 1; f <= t.nfacex_tel; ++f) {
    if (t.tel_xface_bnd(f) == 0 && fx == 0) fx = f;
    if (t.tel_xface_bnd(f) != 0 && fb == 0) fb = f;
  }
  for (int f = 1; f <= t.nfacey_tel && fy == 0; ++f)
    if (t.tel_yface_bnd(f) == 0) fy = f;
  ASSERT_TRUE(fx > 0 && fy > 0 && fb > 0);
  struct Face {
    const char* name;
    Array<int, 2>& cells;
    Array<float>& qn;
    Array<int>& wet;
    int f;
  };
  const Face faces[] = {{"x face", t.tel_xface_cells, t.qxn_tel, t.tel_xface_wet, fx},
                        {"y face", t.tel_yface_cells, t.qyn_tel, t.tel_yface_wet, fy},
                        {"boundary x face", t.tel_xface_cells, t.qxn_tel, t.tel_xface_wet, fb}};
  for (const auto& face : faces) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(face.name) + (c.dry_west ? " dry" : " wet") + "->" + (c.dry_east ? "dry" : "wet") +
                   " q " + std::to_string(c.q));
      const int east = face.cells(1, face.f), west = face.cells(2, face.f);
      m.flow.eta(west) = m.geo.zb(west) + (c.dry_west ? 0.5f : 4.0f) * hdry;
      m.flow.eta(east) = m.geo.zb(east) + (c.dry_east ? 0.5f : 4.0f) * hdry;
      face.qn(face.f) = c.q;
      UPDATE_WETDRY_TEL_PRE(m);
      EXPECT_EQ(face.qn(face.f), c.after_pre);
      EXPECT_EQ(face.wet(face.f), c.wet);
      face.qn(face.f) = c.q;
      UPDATE_WETDRY_TEL(m);
      EXPECT_EQ(face.qn(face.f), c.after) << "measured " << face.qn(face.f) << " expected " << c.after;
    }
  }
}

// With the extrapolation coefficient 0 water leaving through a boundary face
// passes unchanged and water entering is cut, on every side, by the rule of
// the Cartesian step: a positive source flux leaves through the north and east
// faces (tables 1 and 3) and enters through the south and west faces (tables
// 2 and 4).  The tables run in the order 1, 2, 4, 3 (a row of table 3 whose
// source is the target of table 4 sees the new value).
TEST(ExplicitTelRules, ExtrapolationWeightsAndOrder) {
  auto mp = lake("tel_rules_extrap", "BOUND_ADVECTION_EXTRAP_COEFFICIENT 0.0\n");
  Model& m = *mp;
  ASSERT_EQ(m.exp.g.extrap_w2, 0.0f);
  auto& bc = m.exp.bc;
  auto& t = m.exp.tel;
  auto one_row = [](Array<int, 2>& tab, int& n, int target, int source) {
    tab.allocate(1, 2);
    tab(1, 1) = target;
    tab(1, 2) = source;
    n = 1;
  };
  for (const float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign > 0 ? "positive sources" : "negative sources");
    one_row(bc.extrap_tab1, bc.extrap_n1, 2, 1);  // y faces
    one_row(bc.extrap_tab2, bc.extrap_n2, 4, 3);
    one_row(bc.extrap_tab4, bc.extrap_n4, 2, 1);  // x faces
    one_row(bc.extrap_tab3, bc.extrap_n3, 3, 2);  // its source is table 4's target
    for (int f = 1; f <= 4; ++f) {
      t.qy_tel(f) = t.qyn_tel(f) = t.vf_tel(f) = sign * static_cast<float>(f);
      t.qx_tel(f) = t.qxn_tel(f) = t.uf_tel(f) = sign * static_cast<float>(10 * f);
    }
    UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(m);
    const float north_east = sign > 0 ? 1.0f : 0.0f;  // leaving through a north or east face
    const float south_west = sign > 0 ? 0.0f : 1.0f;  // leaving through a south or west face
    EXPECT_EQ(t.qy_tel(2), north_east * sign * 1.0f) << "table 1";
    EXPECT_EQ(t.vf_tel(4), south_west * sign * 3.0f) << "table 2";
    EXPECT_EQ(t.qxn_tel(2), south_west * sign * 10.0f) << "table 4";
    // Table 3 copies table 4's result: 0 when table 4 cut it, else a
    // negative flux that enters through the east face and is cut.
    EXPECT_EQ(t.uf_tel(3), 0.0f) << "table 3 ran after table 4";
    EXPECT_EQ(t.qx_tel(3), 0.0f);
  }
}

// At an interface face the larger cell's level is blended towards the
// smaller cell: w_L eta_L + w_3 eta_3 + w_4 eta_4.  Levels that make the
// blend equal to the smaller cell's level give no flux at all; the same
// levels without the neighbours' part drive a flux from the larger cell.
TEST(ExplicitTelRules, BlendedLevelAtInterfaces) {
  auto mp = lake("tel_rules_blend");
  Model& m = *mp;
  auto& t = m.exp.tel;
  int checked = 0;
  for (int k = 1; k <= t.nxint_tel; ++k) {
    const int f = t.xint_tel(k);
    if (t.tel_xface_bnd(f) != 0 || (t.tel_xface_wgt(2, f) == 1.0f && t.tel_xface_wgt(1, f) == 1.0f)) continue;
    const bool big2 = t.tel_xface_wside(f) != 0;
    const int large = big2 ? t.tel_xface_cells(2, f) : t.tel_xface_cells(1, f);
    const int c3 = t.tel_xface_cells(3, f), c4 = t.tel_xface_cells(4, f);
    const float wl = big2 ? t.tel_xface_wgt(2, f) : t.tel_xface_wgt(1, f);
    const float w34 = t.tel_xface_wgt(3, f) + t.tel_xface_wgt(4, f);
    SCOPED_TRACE("face " + std::to_string(f) + " weights " + std::to_string(wl) + " " + std::to_string(w34));
    EXPECT_EQ(wl + w34, 1.0f);
    for (const bool balanced : {true, false}) {
      set_level_tel(m, [](double, double) { return 0.0; });
      m.flow.eta(large) = 0.125f;
      const float other = balanced ? -wl * 0.125f / w34 : 0.0f;
      m.flow.eta(c3) = other;
      m.flow.eta(c4) = other;
      t.advxx_tel.fill(0.0f);
      t.advxy_tel.fill(0.0f);
      t.advyy_tel.fill(0.0f);
      t.advyx_tel.fill(0.0f);
      UPDATE_UV_FROM_QXQY_TEL(m);
      UPDATE_ADVECTION_TEL(m);
      UPDATE_MOMENTUM_TEL(m);
      const float q = t.qxn_tel(f);
      if (balanced) {
        EXPECT_EQ(q, 0.0f) << "blended level equal to the small cell's: flux " << q;
      } else {
        EXPECT_GT(big2 ? q : -q, 0.0f) << "flux " << q << " should leave the larger, higher cell";
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

// Velocity gradients: u = a y and v = b x give duy = 2 a and dvx = 2 b on
// every cell away from the boundary, at changes of refinement too (the
// neighbours of a split side enter by their length-weighted mean, sizes
// alike).
TEST(ExplicitTelRules, GradientsAcrossRefinement) {
  auto mp = lake("tel_rules_gradients", "TURBULENCE_MODEL MIXING_LENGTH\n");
  Model& m = *mp;
  const auto& t = m.exp.tel;
  const float a = 0.003f, b = -0.002f;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.flow.u(i) = a * m.geo.y(i);
    m.flow.v(i) = b * m.geo.x(i);
  }
  DERIVATIVEEXP(m);
  int checked = 0, joint = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    bool inner = true;
    for (int s = 1; s <= 8; ++s) inner = inner && t.tel_nbr(s, i) <= m.geo.ncells;
    if (!inner) continue;
    bool split = false;
    for (int s = 2; s <= 8; s += 2) split = split || t.tel_nbr(s, i) != 0;
    SCOPED_TRACE("cell " + std::to_string(i) + (split ? " (two neighbours on a side)" : ""));
    EXPECT_NEAR(m.flow.duy(i), 2.0f * a, 1e-5f * a) << "duy " << m.flow.duy(i) << " expected " << 2.0f * a;
    EXPECT_NEAR(m.flow.dvx(i), 2.0f * b, -1e-5f * b) << "dvx " << m.flow.dvx(i) << " expected " << 2.0f * b;
    ++checked;
    joint += split ? 1 : 0;
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(joint, 8);
}


// The along-boundary flux runs on every pair of neighbouring cells of a level
// string, also where the string passes from a coarse cell into the finer
// cells of its split side.  A 4 x 4 lattice of 100 m squares, 2 m deep, its
// south-west 2 x 2 squares and the square east of the string's second cell
// refined to 50 m, so that this cell has two east and two south neighbours
// (the fine one below it its sixth neighbour); a level string (level 0) down
// the west edge, two coarse cells and then four fine ones; a calm wind curve,
// which switches the along-boundary balance on; and a wave forcing of
// W0 = 1e-3 m^2/s^2 northward on every string cell.  From rest the first step
// of 1 s gives every pair q = dt fsign W0 (no level gradient yet); over 600
// steps the set-up stays a pure exchange, sum(dwse A) = 0, and tilts the
// string's levels up to the north.
TEST(ExplicitTelRules, AlongBoundaryFluxThroughASplitSide) {
  const TelGrid grid = tel_grid(
      4, 4, 100.0f, [](int i, int j) { return (i <= 2 && j <= 2) || (i == 2 && j == 3); },
      [](double, double) { return 2.0; });
  const std::vector<int> west = {grid.at(50, 350), grid.at(50, 250), grid.at(25, 175),
                                 grid.at(25, 125), grid.at(25, 75),  grid.at(25, 25)};
  const std::string cards = tel_cards(1.0, 600.0 / 3600.0) +
                            "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n"
                            "BOUNDARY_BEGIN\n  NAME West\n  CELLSTRING case.bid 1\n"
                            "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n";
  auto mp = set_up_tel(fresh_dir("tel_rules_wabc_split"), cards, grid,
                       {{"case.bid", bid_text({west})},
                        {"wind_speed.xys", "XYS 1 1 \"wind speed [m/s]\"\n0.0 0.0\n"},
                        {"wind_dir.xys", "XYS 2 1 \"wind direction [deg, from]\"\n0.0 270.0\n"}});
  Model& m = *mp;
  ASSERT_TRUE(m.met.wind_curve_on);
  ASSERT_EQ(m.bnd.nbnd_h, 1);
  ASSERT_EQ(m.exp.bc.wabc_s.size(), 1u);
  const auto& rec = m.exp.bc.wabc_s[0];
  const int n = static_cast<int>(west.size());
  // The pair of the coarse cell and the fine cell of its split south side.
  const int split = 2;
  EXPECT_NE(m.exp.tel.tel_nbr(6, west[1]), 0) << "the second cell's south side is split";
  EXPECT_NE(m.exp.tel.tel_nbr(4, west[1]), 0) << "the second cell's east side is split";
  EXPECT_EQ(m.geo.cell2cell(5, west[1]), west[2]) << "the fine cell below it is its fifth face neighbour";
  for (int k = 1; k < n; ++k) ASSERT_EQ(rec.ftype(k), 2) << "pair " << k << " is a north-south face pair";
  const float w0 = 1.0e-3f;
  for (int c : west) m.wave.wavestry(c) = w0;
  testing::internal::CaptureStdout();
  exp_step_t(m);
  testing::internal::GetCapturedStdout();
  for (int k = 1; k < n; ++k) {
    const float want = 1.0f * static_cast<float>(rec.fsign(k)) * w0;
    std::printf("pair %d%s: q after the first step %.6g m^2/s, expected dt fsign W0 = %.6g\n", k,
                k == split ? " (split side)" : "", rec.qab(k), want);
    EXPECT_FLOAT_EQ(rec.qab(k), want) << "pair " << k;
  }
  double net = 0.0, gross = 0.0;
  ASSERT_FALSE(run_tel(m, [&](Model& mm) {
    net = gross = 0.0;
    for (int k = 1; k <= n; ++k) {
      const double v = static_cast<double>(rec.dwse(k)) * mm.geo.dx(west[k - 1]) * mm.geo.dy(west[k - 1]);
      net += v;
      gross += std::fabs(v);
    }
    EXPECT_LE(std::fabs(net), 1e-5 * gross + 1e-9) << "set-up volume " << net << " m^3 of " << gross;
  }));
  std::printf("after 600 steps: set-up north end %.5f m, south end %.5f m, net volume %.3g of %.3g m^3\n",
              rec.dwse(1), rec.dwse(n), net, gross);
  EXPECT_GT(gross, 0.0);
  EXPECT_GT(rec.dwse(1), rec.dwse(n)) << "the forcing pushes the water north";
}

}  // namespace
}  // namespace zeb::expcase
