// The Cartesian-only sediment formulations' clocks and dispatch
// (UPDATE_SEDTRANS), their cell-centre velocities (UPDATE_Q_FORSEDTRANS) and
// the copies of their results into the sediment output arrays.
//
// Cell-centre velocity from the unit fluxes of the two opposite faces:
//   uc = ((qx_w + qx_e)/2 + 1e-10) / d,   vc = (qy_s + qy_n)/2 / d,
// d = etan - zb the new depth [m]; at water-level boundary cells the normal
// component comes from the single interior face at the start of the step.
// Output in kg/m/s: Watanabe and Lund-DRUX qt = qs rhos; A-D Ct = c rhos
// [kg/m^3], qt = qs rhos + q Ct.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_step.h"

namespace zeb {

namespace {

// The A-D flux sums of a step: active cells, then the ghost cells listed by
// north and east flux strings.
void adss_flux_sums(Model& m) {
  auto& g = m.exp.g;
  auto& rec = m.exp.tr.sedrec;
  const int ncells = m.geo.ncells;
  const float dt = g.dtexp;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    rec(i).sed_qx_sum += g.qxn_exp(i) * dt;
    rec(i).sed_qy_sum += g.qyn_exp(i) * dt;
  }
  const auto& qstr = m.exp.bc.qstr_exp;
  for (std::size_t s = 0; s < m.bnd.bnd_q.size() && s < qstr.size(); ++s) {
    const auto& str = m.bnd.bnd_q[s];
    if (str.ncells < 1 || str.cells(1) <= ncells) continue;
    for (int j = 1; j <= str.ncells; ++j) {
      const int c = str.cells(j);
      if (qstr[s].yface) rec(c).sed_qy_sum += g.qyn_exp(c) * dt;
      else rec(c).sed_qx_sum += g.qxn_exp(c) * dt;
    }
  }
}

}  // namespace

void UPDATE_SEDTRANS(Model& m) {
  auto& g = m.exp.g;
  // A formulation chosen in a run without sediment transport computes
  // nothing (the set-up has said so): the sediment state is not set up.
  if (!g.sed_legacy || !m.sed.sedtrans) return;
  const float dt = g.dtexp;
  if (g.ad_on) adss_flux_sums(m);
  g.sedtimer_exp += dt;
  if (g.sedtimer_exp >= g.dtsed_exp) {
    const bool aval = m.sed.useaval;
    if (g.wat_on || g.lund_on) {
      if (g.wat_on) ST_WATANABE(m);
      else ST_LUNDDRUX(m);
      ST_WET_DRY_CHECK(m);
      if (aval) ST_AVALANCHE(m);
      ST_HARDBOTTOM(m);
      TL_PREP_FOR_OUTPUT(m);
    } else if (g.ad_on) {
      ST_ADEQ(m);
      ST_WET_DRY_CHECK(m);
      if (aval) ST_AVALANCHE(m);
      ST_HARDBOTTOM_AD(m);
      UPDATE_ADSS_CONC(m);
      ADSS_PREP_FOR_OUTPUT(m);
    }
    ST_BED_CHANGES_3(m);
    g.sedtimer_exp = 0.0f;
  }
  g.morphtimer_exp += dt;
  if (g.morphtimer_exp >= g.dtmorph_exp) {
    ST_MORPHOLOGY(m);
    g.morphtimer_exp = 0.0f;
  }
}

void UPDATE_Q_FORSEDTRANS(Model& m) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& bc = m.exp.bc;
  const int ncells = geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float d = g.etan_exp(i) - geo.zb(i);
    const int n = geo.cell2cell(1, i), e = geo.cell2cell(2, i);
    g.vc_exp(i) = 0.5f * (g.qyn_exp(i) + g.qyn_exp(n)) / d;
    g.uc_exp(i) = (0.5f * (g.qxn_exp(i) + g.qxn_exp(e)) + 1.0e-10f) / d;
  }
  auto depth = [&](int c) { return g.etan_exp(c) - geo.zb(c); };
  for (int r = 1; r <= bc.extrap_n1; ++r) {
    const int c = bc.extrap_tab1(r, 2);
    g.vc_exp(c) = g.qy_exp(c) / depth(c);
  }
  for (int r = 1; r <= bc.extrap_n2; ++r) {
    const int c = bc.extrap_tab2(r, 1), n = bc.extrap_tab2(r, 2);
    g.vc_exp(c) = g.qy_exp(n) / depth(c);
  }
  for (int r = 1; r <= bc.extrap_n3; ++r) {
    const int c = bc.extrap_tab3(r, 2);
    g.uc_exp(c) = (g.qx_exp(c) + 1.0e-10f) / depth(c);
  }
  for (int r = 1; r <= bc.extrap_n4; ++r) {
    const int c = bc.extrap_tab4(r, 1), e = bc.extrap_tab4(r, 2);
    g.uc_exp(c) = (g.qx_exp(e) + 1.0e-10f) / depth(c);
  }
}

// The Watanabe and Lund-DRUX rates as output: sediment mass per metre and
// second [kg/m/s], the rates (volume without pores) times rhos.
void TL_PREP_FOR_OUTPUT(Model& m) {
  auto& sed = m.sed;
  const auto& tr = m.exp.tr;
  const float rhos = sed.rhosed;
  auto copy = [&](const Array<float>& q, Array<float>& out) {
    if (!q.allocated()) {
      out = Array<float>();
      return;
    }
    const int n = static_cast<int>(q.size());
    if (out.size() != q.size()) out.allocate(n);
    for (int i = 1; i <= n; ++i) out(i) = q(i) * rhos;
  };
  copy(tr.qsx_exp, sed.qtx);
  copy(tr.qsy_exp, sed.qty);
}

void ADSS_PREP_FOR_OUTPUT(Model& m) {
  auto& sed = m.sed;
  const auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& tr = m.exp.tr;
  const int n = static_cast<int>(tr.sedrec.size());
  if (sed.Ct.size() != static_cast<std::size_t>(n)) sed.Ct.allocate(n);
  if (!sed.qtx.allocated()) sed.qtx.allocate(geo.ncellsD);
  if (!sed.qty.allocated()) sed.qty.allocate(geo.ncellsD);
  const float rhos = sed.rhosed;
  for (int i = 1; i <= n; ++i) sed.Ct(i) = tr.sedrec(i).sed_conc * rhos;
  const bool frac = m.out.out_fracsusp && sed.rs.allocated();
  for (int i = 1; i <= geo.ncells; ++i) {
    const int e = geo.cell2cell(2, i), nb = geo.cell2cell(1, i);
    const float sx = 0.5f * (g.qx_exp(i) + g.qx_exp(e)) * sed.Ct(i);
    const float sy = 0.5f * (g.qy_exp(i) + g.qy_exp(nb)) * sed.Ct(i);
    sed.qtx(i) = tr.qsx_exp(i) * rhos + sx;
    sed.qty(i) = tr.qsy_exp(i) * rhos + sy;
    if (frac)
      sed.rs(i) = std::sqrt(sx * sx + sy * sy) /
                  std::max(std::sqrt(sed.qtx(i) * sed.qtx(i) + sed.qty(i) * sed.qty(i)), 1.0e-15f);
  }
}

}  // namespace zeb
