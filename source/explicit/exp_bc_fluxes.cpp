// Flux boundaries, face velocities and the open-boundary extrapolation of the
// explicit step.
//
// Flux strings: the set-up turned each discharge series into a unit-flux
// series q = Q / W and each string cell into the face the water enters
// through; the step sets that face's current and new flux to sign * ramp * q,
// so a positive discharge flows into the domain on every side.  The wet/dry
// rule of the step does not close such a face while it carries water in: a
// river delivers its discharge whatever the wetness of its cells (both cells
// of the face of a river onto dry ground are dry, the ghost taking its cell's
// level), and a dry cell that receives water becomes wet.  A string that
// draws water out keeps the rule: no water is taken out of a dry cell.
//
// Face velocities: u = qx / hbar on the west face and v = qy / hbar on the
// south face of every cell (telescoping grids: exp_tel_continuity.cpp), hbar
// the mean total depth of the face's two cells.
// A face between two cells without water carries no velocity.
//
// Extrapolation at water-level strings: the boundary face takes the flux and
// velocity of the interior face behind it, with weight 1 for water leaving
// the domain and the card's coefficient for water entering it.  Water that
// enters comes from water at rest at the boundary's level: the boundary face
// carries half the velocity of the face behind it, so that the momentum flux
// through the boundary cell, q u / 2, is what the level drop across the cell,
// u^2 / (2 g), gives (Bernoulli).  (With the whole velocity the boundary cell
// passes on the momentum flux of the face behind it, the level drop of an
// entering current meets no momentum flux to balance it, and over a rough bed
// a current drawn in through some boundary cells and out through others
// speeds itself up without bound: 10 m/s within 2.5 hours of an M2 tide.)
// Water that leaves goes out as a jet, at the level of the sea.
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

// Every flux string's faces get sign * ramp * q, current and new flux alike;
// the entries of the strings' cell lists address the face arrays given.
void flux_strings(Model& m, Array<float>& qx, Array<float>& qxn, Array<float>& qy, Array<float>& qyn) {
  auto& bnd = m.bnd;
  auto& bc = m.exp.bc;
  const float T = m.com.timehrs;
  const float ramp = m.com.ramp;
  for (std::size_t i = 0; i < bnd.bnd_q.size() && i < bc.qstr_exp.size(); ++i) {
    auto& s = bnd.bnd_q[i];
    const auto& str = bc.qstr_exp[i];
    const float Q = exp_series_value(s.times.data(), s.fluxcurve.data(), s.ntimes, s.itime, T);
    const float q = (static_cast<float>(str.dirsign) * ramp) * Q;
    auto& cur = str.yface ? qy : qx;
    auto& nxt = str.yface ? qyn : qxn;
    for (int k = 1; k <= s.ncells; ++k) {
      cur(s.cells(k)) = q;
      nxt(s.cells(k)) = q;
    }
  }
}

// One extrapolation table: the target face takes the source face's flux
// (current and new) and velocity times w, w = w1 for water leaving the
// domain and w2 for water entering.  outflow_positive: a positive source
// flux counts as leaving.
void extrapolate(const Array<int, 2>& tab, int n, bool outflow_positive, float w1, float w2, Array<float>& q,
                 Array<float>& qn, Array<float>& vel) {
  for (int r = 1; r <= n; ++r) {
    const int t = tab(r, 1);
    const int s = tab(r, 2);
    const float F = q(s);
    const bool leaving = outflow_positive ? F > 0.0f : !(F > 0.0f);
    const float w = leaving ? w1 : w2;
    q(t) = F * w;
    qn(t) = F * w;
    vel(t) = vel(s) * (leaving ? w : 0.5f * w);
  }
}

}  // namespace

void exp_flux_strings_inflow(Model& m, const Array<float>& qx, Array<float>& qxn, const Array<float>& qy,
                             Array<float>& qyn) {
  const auto& bnd = m.bnd;
  const auto& bc = m.exp.bc;
  for (std::size_t i = 0; i < bnd.bnd_q.size() && i < bc.qstr_exp.size(); ++i) {
    const auto& s = bnd.bnd_q[i];
    const auto& str = bc.qstr_exp[i];
    const auto& cur = str.yface ? qy : qx;
    auto& nxt = str.yface ? qyn : qxn;
    for (int k = 1; k <= s.ncells; ++k) {
      const int f = s.cells(k);
      if (static_cast<float>(str.dirsign) * cur(f) > 0.0f) nxt(f) = cur(f);
    }
  }
}

void UPDATE_Q_BC(Model& m) {
  auto& g = m.exp.g;
  flux_strings(m, g.qx_exp, g.qxn_exp, g.qy_exp, g.qyn_exp);
}

void UPDATE_Q_BC_TEL(Model& m) {
  auto& t = m.exp.tel;
  flux_strings(m, t.qx_tel, t.qxn_tel, t.qy_tel, t.qyn_tel);
}

void UPDATE_UV_FROM_QXQY(Model& m) {
  auto& g = m.exp.g;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float* qx = g.qx_exp.data() - 1;
  const float* qy = g.qy_exp.data() - 1;
  float* uf = g.uf_exp.data() - 1;
  float* vf = g.vf_exp.data() - 1;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    uf[i] = exp_face_velocity(qx[i], i, c2c(4, i), eta, zb);
    vf[i] = exp_face_velocity(qy[i], i, c2c(3, i), eta, zb);
  }
  // The boundary faces on the east and north sides belong to ghost cells.
  for (int gc = ncells + 1; gc <= nd; ++gc) {
    const int w = c2c(4, gc);
    const int s = c2c(3, gc);
    if (w > 0) uf[gc] = exp_face_velocity(qx[gc], gc, w, eta, zb);
    if (s > 0) vf[gc] = exp_face_velocity(qy[gc], gc, s, eta, zb);
  }
}

void UPDATE_Q_AND_U_EXTRAPOLATIONS(Model& m) {
  auto& bc = m.exp.bc;
  auto& g = m.exp.g;
  const float w1 = g.extrap_w1, w2 = g.extrap_w2;
  extrapolate(bc.extrap_tab1, bc.extrap_n1, true, w1, w2, g.qy_exp, g.qyn_exp, g.vf_exp);
  extrapolate(bc.extrap_tab2, bc.extrap_n2, false, w1, w2, g.qy_exp, g.qyn_exp, g.vf_exp);
  extrapolate(bc.extrap_tab3, bc.extrap_n3, true, w1, w2, g.qx_exp, g.qxn_exp, g.uf_exp);
  extrapolate(bc.extrap_tab4, bc.extrap_n4, false, w1, w2, g.qx_exp, g.qxn_exp, g.uf_exp);
}

// On telescoping grids the tables hold face numbers and run in the order 1,
// 2, 4, 3; the weights follow the Cartesian rule (w1 for water leaving, w2
// for water entering on every side), so that one grid gives one answer
// whichever family describes it.
void UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(Model& m) {
  auto& bc = m.exp.bc;
  auto& t = m.exp.tel;
  const float w1 = m.exp.g.extrap_w1, w2 = m.exp.g.extrap_w2;
  extrapolate(bc.extrap_tab1, bc.extrap_n1, true, w1, w2, t.qy_tel, t.qyn_tel, t.vf_tel);
  extrapolate(bc.extrap_tab2, bc.extrap_n2, false, w1, w2, t.qy_tel, t.qyn_tel, t.vf_tel);
  extrapolate(bc.extrap_tab4, bc.extrap_n4, false, w1, w2, t.qx_tel, t.qxn_tel, t.uf_tel);
  extrapolate(bc.extrap_tab3, bc.extrap_n3, true, w1, w2, t.qx_tel, t.qxn_tel, t.uf_tel);
}

}  // namespace zeb
