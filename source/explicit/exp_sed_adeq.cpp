// Advection-diffusion (A-D) suspended sediment of the Cartesian explicit step.
// The depth-averaged volume concentration C of every cell follows
//   d(V C)/dt = sum over faces of (upwind q C w - h eps dC/dn w) + (E - D) A,
// over the sediment interval dt with the interval-mean unit fluxes q:
//   pick-up     E = cR ws                       [m/s]
//   deposition  D = C ws h/Fs, capped at 0.99 C h/dt when dt ws h/Fs >= 1
//   diffusion   eps = vis/0.7 (vis with waves)  [m^2/s]
// cR, ws and the profile depth Fs = (eps/ws)(1 - exp(-ws h/eps)) and the bed
// load come from LUNDDRUX_.  The fluxes leaving a cell are held to its
// content (exp_sed_conc.h); a negative concentration left over from earlier
// states is logged with its minimum.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_conc.h"
#include "explicit/exp_sed_step.h"

namespace zeb {

void exp_adeq_rates(Model& m) {
  const auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const bool waves = g.sed_waves_exp;
  const double dt = g.sedtimer_exp;
  const int n = m.geo.ncells;
#pragma omp parallel if (n > kParallelMinItems)
  {
    LUND_GRAIN gr;
    LUND_POINT p;
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      auto& r = tr.sedrec(i);
      tr.qsx_exp(i) = tr.qsy_exp(i) = 0.0f;
      r.sed_ero = r.sed_dep = r.sed_diff = 0.0f;
      if (flow.iwet(i) != 1) continue;
      const double h = g.etan_exp(i) - m.geo.zb(i);
      p.Fs = 0.0;
      const double U = lund_cell(m, i, gr, p);
      const double uc = g.uc_exp(i), vc = g.vc_exp(i);
      const double ws = gr.ws;
      tr.qsx_exp(i) = static_cast<float>((uc / U) * sed.scalebed * p.qb);
      tr.qsy_exp(i) = static_cast<float>((vc / U) * sed.scalebed * p.qb);
      // Settling: ws times the near-bed concentration C h/Fs, capped so that
      // one interval deposits at most 99 % of the column.
      const double ratio = p.Fs / h;
      const double test = dt * ws / (ratio * h);
      const double wd = test >= 1.0 ? static_cast<double>(0.99f) * h / dt : ws / ratio;
      r.sed_dep = static_cast<float>(r.sed_conc * wd);
      r.sed_ero = static_cast<float>(p.cR * ws);
      r.sed_diff = waves ? flow.vis(i) : static_cast<float>(flow.vis(i) / 0.7);
    }
  }
}

void ST_ADEQ(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  exp_adeq_rates(m);
}

void ADEQ_CONC_BC(Model& m) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const auto& qs = m.exp.bc.qstr_exp;
  auto* r = m.exp.tr.sedrec.data() - 1;  // r[i] is the record of cell i
  const int n = geo.ncells;
  const int nq = std::min(bnd.nbnd_q, static_cast<int>(qs.size()));
  // The ghost cell beyond each river face takes the concentration inside.
  for (int k = 0; k < nq; ++k) {
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    const auto& s = qs[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j), bc = geo.cell2cell(s.yface ? 3 : 4, c);
      if (s.dirsign == 1) r[bc].sed_conc = r[c].sed_conc;
      else r[c].sed_conc = r[bc].sed_conc;
    }
  }
  // Upwind sediment fluxes through the river faces; the ghost sums restart.
  for (int k = 0; k < nq; ++k) {
    exp_conc_string_fluxes(m, r, k);
    if (!exp_string_lists_ghosts(m, k)) continue;
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) (qs[static_cast<std::size_t>(k)].yface ? r[b.cells(j)].sed_qy_sum
                                                                                  : r[b.cells(j)].sed_qx_sum) = 0.0f;
  }
  // Single water-level boundaries: inflowing water brings the inner concentration.
  for (int k = 0; k < bnd.nbnd_h; ++k) {
    const auto& b = bnd.bnd_h[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j);
      const int nn = geo.cell2cell(1, c), ne = geo.cell2cell(2, c), ns = geo.cell2cell(3, c), nw = geo.cell2cell(4, c);
      const float X = g.qx_exp(c) + g.qx_exp(ne), Y = g.qy_exp(c) + g.qy_exp(nn);
      auto& conc = r[c].sed_conc;
      if (X > 0.0f && nw > n) conc = r[ne].sed_conc;
      if (X <= 0.0f && ne > n) conc = r[nw].sed_conc;
      if (Y > 0.0f && ns > n) conc = r[nn].sed_conc;
      if (Y <= 0.0f && nn > n) conc = r[ns].sed_conc;
    }
  }
}

void UPDATE_ADSS_CONC(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const int n = geo.ncells;
  const float dt = g.sedtimer_exp;
  auto* r = tr.sedrec.data() - 1;  // r[i] is the record of cell i

  exp_sed_stability_check(m, dt, false);
  exp_conc_exchange(m, r, dt);
  exp_conc_ghost_means(m, r, dt);
  ADEQ_CONC_BC(m);
  exp_conc_face_fluxes(m, r);
  exp_conc_limit(m, r, dt);
  exp_conc_balance(m, r, dt);

  // New concentrations; the sums restart.  The scheme admits negative
  // concentrations: the smallest is kept and logged.
  float cmin = 0.0f;
#pragma omp parallel for schedule(static) reduction(min : cmin) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) != 0) r[i].sed_conc = r[i].sed_conc_new;
    r[i].sed_qx_sum = r[i].sed_qy_sum = 0.0f;
    cmin = std::min(cmin, r[i].sed_conc);
  }
  int imin = 0;
  if (cmin < 0.0f)
    for (int i = 1; i <= n && imin == 0; ++i)
      if (r[i].sed_conc == cmin) imin = i;
  tr.sed_conc_min_exp = cmin;
  tr.sed_conc_min_cell = imin;
  if (imin > 0 && !m.run.dgfile.empty())
    m.log.append(m.run.dgfile, {" A-D concentration below zero: minimum " + list_directed(cmin) + " in cell " +
                                    std::to_string(geo.mapact2full(imin))});
}

}  // namespace zeb
