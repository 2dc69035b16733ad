// Advection-diffusion (A-D) suspended sediment of the Cartesian explicit step.
// The depth-averaged volume concentration C of every cell follows
//   d(V C)/dt = sum over faces of (upwind q C w - h eps dC/dn w) + (E - D) A,
// over the sediment interval dt with the interval-mean unit fluxes q:
//   pick-up     E = cR ws                       [m/s]
//   deposition  D = C ws h/Fs, capped at 0.99 C h/dt when dt ws h/Fs >= 1
//   diffusion   eps = vis/0.7 (vis with waves)  [m^2/s]
// cR, ws and the profile depth Fs = (eps/ws)(1 - exp(-ws h/eps)) and the bed
// load come from LUNDDRUX_.  No limiter: an outflow larger than a cell's
// content leaves a negative concentration, whose minimum is logged.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed.h"

namespace zeb {

void exp_adeq_rates(Model& m) {
  const auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& sed = m.sed;
  const auto& wave = m.wave;
  const auto& flow = m.flow;
  const bool waves = g.sed_waves_exp;
  const double dt = g.sedtimer_exp;
  const int ripple = 1;
  const double nu = 1e-6;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    auto& r = tr.sedrec[static_cast<std::size_t>(i - 1)];
    tr.qsx_exp(i) = tr.qsy_exp(i) = 0.0f;
    r.f[kSedEro] = r.f[kSedDep] = r.f[kSedDiff] = 0.0f;
    if (flow.iwet(i) != 1) continue;
    const float hf = g.etan_exp(i) - geo.zb(i);
    const double h = hf;
    const double uc = g.uc_exp(i), vc = g.vc_exp(i);
    const double U = std::sqrt(uc * uc + vc * vc);
    double H = 0.0, T = 0.0, Db = 0.0, phi = 0.0;
    if (waves) {
      H = std::min(0.7f * hf, wave.Whgt(i));
      T = wave.Wper(i);
      Db = std::fabs(wave.wavediss(i));
      phi = std::fabs(wave.Wang(i) - std::atan2(vc, uc));
    }
    double qb, qs, Fs = 0, cR, ws, usc, usw, taucr, tms, tmaxs, eps, fc, fw;
    LUNDDRUX_(flow.grav, H, T, Db, U, h, sed.d50(i), phi, nu, flow.rhow, sed.rhosed, qb, qs, ripple, Fs, cR, ws, usc,
              usw, taucr, tms, tmaxs, eps, fc, fw);
    tr.qsx_exp(i) = static_cast<float>((uc / U) * sed.scalebed * qb);
    tr.qsy_exp(i) = static_cast<float>((vc / U) * sed.scalebed * qb);
    const double ratio = Fs / h;
    const double test = dt * ws / (ratio * h);
    const double wd = test >= 1.0 ? static_cast<double>(0.99f) * h / dt : ws / ratio;
    r.f[kSedDep] = static_cast<float>(r.f[kSedConc] * wd);
    r.f[kSedEro] = static_cast<float>(cR * ws);
    r.f[kSedDiff] = waves ? flow.vis(i) : static_cast<float>(flow.vis(i) / 0.7);
  }
}

void ST_ADEQ(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  exp_adeq_rates(m);
}

namespace {

SEDREC_TYPE& rec(Model& m, int i) { return m.exp.tr.sedrec[static_cast<std::size_t>(i - 1)]; }

// The boundaries whose listed cells are the ghost cells beyond north and east faces.
bool lists_ghosts(const Model& m, int k) {
  const auto& b = m.bnd.bnd_q[static_cast<std::size_t>(k)];
  return b.ncells > 0 && b.cells(1) > m.geo.ncells;
}

}  // namespace

void ADEQ_CONC_BC(Model& m) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const auto& qs = m.exp.bc.qstr_exp;
  const int n = geo.ncells;
  const int nq = std::min(bnd.nbnd_q, static_cast<int>(qs.size()));
  // The ghost cell beyond each river face takes the concentration inside.
  for (int k = 0; k < nq; ++k) {
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    const auto& s = qs[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j), bc = geo.cell2cell(s.yface ? 3 : 4, c);
      if (s.dirsign == 1) rec(m, bc).f[kSedConc] = rec(m, c).f[kSedConc];
      else rec(m, c).f[kSedConc] = rec(m, bc).f[kSedConc];
    }
  }
  // Upwind sediment fluxes through the river faces.
  for (int k = 0; k < nq; ++k) {
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    const auto& s = qs[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j), bc = geo.cell2cell(s.yface ? 3 : 4, c);
      const float f = s.yface ? rec(m, c).f[kSedQySum] : rec(m, c).f[kSedQxSum];
      const int u = f > 0.0f ? bc : c;
      if (s.yface) g.cfluxy_exp(c) = f * rec(m, u).f[kSedConc] * geo.dx(c);
      else g.cfluxx_exp(c) = f * rec(m, u).f[kSedConc] * geo.dy(c);
    }
    if (lists_ghosts(m, k))
      for (int j = 1; j <= b.ncells; ++j) {
        auto& r = rec(m, b.cells(j));
        (s.yface ? r.f[kSedQySum] : r.f[kSedQxSum]) = 0.0f;
      }
  }
  // Single water-level boundaries: inflowing water brings the inner concentration.
  for (int k = 0; k < bnd.nbnd_h; ++k) {
    const auto& b = bnd.bnd_h[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j);
      const int nn = geo.cell2cell(1, c), ne = geo.cell2cell(2, c), ns = geo.cell2cell(3, c), nw = geo.cell2cell(4, c);
      const float X = g.qx_exp(c) + g.qx_exp(ne), Y = g.qy_exp(c) + g.qy_exp(nn);
      auto& conc = rec(m, c).f[kSedConc];
      if (X > 0.0f && nw > n) conc = rec(m, ne).f[kSedConc];
      if (X <= 0.0f && ne > n) conc = rec(m, nw).f[kSedConc];
      if (Y > 0.0f && ns > n) conc = rec(m, nn).f[kSedConc];
      if (Y <= 0.0f && nn > n) conc = rec(m, ns).f[kSedConc];
    }
  }
}

void UPDATE_ADSS_CONC(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const auto& flow = m.flow;
  const auto& qs = m.exp.bc.qstr_exp;
  const int n = geo.ncells;
  const float dt = g.sedtimer_exp;
  auto* r = tr.sedrec.data() - 1;  // r[i] is the record of cell i

  // 1. Mean unit fluxes of the interval; exchange with the bed.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    r[i].f[kSedQxSum] = r[i].f[kSedQxSum] / dt;
    r[i].f[kSedQySum] = r[i].f[kSedQySum] / dt;
    r[i].f[kSedConc] = r[i].f[kSedConc] - (r[i].f[kSedDep] - r[i].f[kSedEro]) * dt / (g.etan_exp(i) - geo.zb(i));
  }
  // 2. Mean unit fluxes of the ghost cells beyond north and east river faces.
  const int nq = std::min(bnd.nbnd_q, static_cast<int>(qs.size()));
  for (int k = 0; k < nq; ++k) {
    if (!lists_ghosts(m, k)) continue;
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    const bool y = qs[static_cast<std::size_t>(k)].yface;
    for (int j = 1; j <= b.ncells; ++j) {
      auto& rc = r[b.cells(j)];
      if (y) rc.f[kSedQySum] = rc.f[kSedQySum] / dt;
      else rc.f[kSedQxSum] = rc.f[kSedQxSum] / dt;
    }
  }
  // 3-5. Boundary concentrations and river-face fluxes.
  ADEQ_CONC_BC(m);
  // 6-7. Upwind advective and diffusive face fluxes of the west and south faces.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const int ns = geo.cell2cell(3, i), nw = geo.cell2cell(4, i);
    const float fx = r[i].f[kSedQxSum], fy = r[i].f[kSedQySum];
    float cx = fx * r[fx > 0.0f ? nw : i].f[kSedConc] * geo.dy(i);
    float cy = fy * r[fy > 0.0f ? ns : i].f[kSedConc] * geo.dx(i);
    if (g.activity_exp(i, 1) != 0)
      cx -= (flow.eta(i) - geo.zb(i) + flow.eta(nw) - geo.zb(nw)) * geo.dy(i) * 0.5f *
            (0.5f * (r[i].f[kSedDiff] + r[nw].f[kSedDiff])) * (r[i].f[kSedConc] - r[nw].f[kSedConc]) /
            (0.5f * (geo.dx(i) + geo.dx(nw)));
    if (g.activity_exp(i, 2) != 0)
      cy -= (flow.eta(i) - geo.zb(i) + flow.eta(ns) - geo.zb(ns)) * geo.dx(i) * 0.5f *
            (0.5f * (r[i].f[kSedDiff] + r[ns].f[kSedDiff])) * (r[i].f[kSedConc] - r[ns].f[kSedConc]) /
            (0.5f * (geo.dy(i) + geo.dy(ns)));
    g.cfluxx_exp(i) = cx;
    g.cfluxy_exp(i) = cy;
  }
  // 8. Mass balance of the updated cells over the new water volume.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) == 0) continue;
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i);
    const float V = (g.etan_exp(i) - geo.zb(i)) * geo.dx(i) * geo.dy(i);
    r[i].f[kSedConcNew] =
        (r[i].f[kSedConc] * r[i].f[kSedVol] + (g.cfluxx_exp(i) - g.cfluxx_exp(ne) + g.cfluxy_exp(i) - g.cfluxy_exp(nn)) * dt) /
        V;
    r[i].f[kSedVol] = V;
  }
  // 9. New concentrations; the sums restart.  The scheme admits negative
  // concentrations: the smallest is kept and logged.
  float cmin = 0.0f;
#pragma omp parallel for schedule(static) reduction(min : cmin) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) != 0) r[i].f[kSedConc] = r[i].f[kSedConcNew];
    r[i].f[kSedQxSum] = r[i].f[kSedQySum] = 0.0f;
    cmin = std::min(cmin, r[i].f[kSedConc]);
  }
  int imin = 0;
  if (cmin < 0.0f)
    for (int i = 1; i <= n && imin == 0; ++i)
      if (r[i].f[kSedConc] == cmin) imin = i;
  tr.sed_conc_min_exp = cmin;
  tr.sed_conc_min_cell = imin;
  if (imin > 0 && !m.run.dgfile.empty())
    m.log.append(m.run.dgfile, {" A-D concentration below zero: minimum " + list_directed(cmin) + " in cell " +
                                    std::to_string(geo.mapact2full(imin))});
}

}  // namespace zeb
