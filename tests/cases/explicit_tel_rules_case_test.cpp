// The rules of the telescoping explicit step on the tables a telescoping
// set-up builds: the wet/dry rules on every face, the extrapolation weights
// and order, the blended level of the larger cell at an interface, and the
// velocity gradients at changes of refinement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// With the extrapolation coefficient 0 every table passes a positive source
// flux unchanged and gives 0 for a negative one, on all four sides; the
// tables run in the order 1, 2, 4, 3 (a row of table 3 whose source is the
// target of table 4 sees the new value).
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
    const float keep = sign > 0 ? 1.0f : 0.0f;
    EXPECT_EQ(t.qy_tel(2), keep * sign * 1.0f);
    EXPECT_EQ(t.vf_tel(4), keep * sign * 3.0f);
    EXPECT_EQ(t.qxn_tel(2), keep * sign * 10.0f);
    EXPECT_EQ(t.uf_tel(3), keep * keep * sign * 10.0f) << "table 3 ran before table 4";
    EXPECT_EQ(t.qx_tel(3), keep * keep * sign * 10.0f);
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

}  // namespace
}  // namespace zeb::expcase
