// The telescoping pieces of the explicit sediment step: interval-mean face
// fluxes, the class update on the faces (x face f: cell 1 east, cell 2 west;
// y face: cell 1 north, cell 2 south; a positive flux runs from cell 2 to
// cell 1), and the boundary state and beds with the first neighbour slot of
// each side and the cell's flux measures u h, v h.
#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed_load.h"
#include "explicit/exp_sed_sorting.h"
#include "explicit/exp_sed_step.h"

namespace zeb {

void exp_sed_mean_fluxes_tel(Model& m, float T) {
  auto& t = m.exp.tel;
  const int nx = t.nfacex_tel, ny = t.nfacey_tel;
#pragma omp parallel for schedule(static) if (nx > kParallelMinItems)
  for (int f = 1; f <= nx; ++f) t.sedqx_tel(f) /= T;
#pragma omp parallel for schedule(static) if (ny > kParallelMinItems)
  for (int f = 1; f <= ny; ++f) t.sedqy_tel(f) /= T;
}

void exp_sed_class_tel(Model& m, int k, float T) {
  auto& t = m.exp.tel;
  auto& g = m.exp.g;
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& rec = m.exp.tr.sedrec;
  const int nx = t.nfacex_tel, ny = t.nfacey_tel, ncells = geo.ncells;

  // Advection, upwind, on every face.
#pragma omp parallel for schedule(static) if (nx > kParallelMinItems)
  for (int f = 1; f <= nx; ++f) {
    const float F = t.sedqx_tel(f);
    const int up = F > 0.0f ? t.tel_xface_cells(2, f) : t.tel_xface_cells(1, f);
    g.cfluxx_exp(f) = F * sed.Ctk(up, k) * t.dsx_tel(f);
  }
#pragma omp parallel for schedule(static) if (ny > kParallelMinItems)
  for (int f = 1; f <= ny; ++f) {
    const float F = t.sedqy_tel(f);
    const int up = F > 0.0f ? t.tel_yface_cells(2, f) : t.tel_yface_cells(1, f);
    g.cfluxy_exp(f) = F * sed.Ctk(up, k) * t.dsy_tel(f);
  }

  // Diffusion on interior wet faces, added to the face fluxes (a face is in
  // one list: interface x, interface y, regular x, regular y).
  const float rs = 1.0f / sed.schmidt;
  float* fx = g.cfluxx_exp.data();  // face 0 first (the face work arrays start at 0)
  float* fy = g.cfluxy_exp.data();
  auto diffuse = [&](const Array<int>& list, int n, bool xdir) {
    const auto& cells = xdir ? t.tel_xface_cells : t.tel_yface_cells;
    const auto& bnd = xdir ? t.tel_xface_bnd : t.tel_yface_bnd;
    const auto& wet = xdir ? t.tel_xface_wet : t.tel_yface_wet;
    const auto& ds = xdir ? t.dsx_tel : t.dsy_tel;
    const auto& size = xdir ? geo.dx : geo.dy;
    float* flux = xdir ? fx : fy;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int j = 1; j <= n; ++j) {
      const int f = list(j);
      if (bnd(f) != 0 || !wet(f)) continue;
      const int c1 = cells(1, f), c2 = cells(2, f);
      const float a = ((flow.eta(c1) - geo.zb(c1)) + (flow.eta(c2) - geo.zb(c2))) * ds(f) * 0.5f;
      const float kd = (flow.vis(c1) + flow.vis(c2)) * 0.5f * rs;
      const float l = (size(c1) + size(c2)) * 0.5f;
      flux[f] += -a * kd * (sed.Ctk(c1, k) - sed.Ctk(c2, k)) / l;
    }
  };
  diffuse(t.xint_tel, t.nxint_tel, true);
  diffuse(t.yint_tel, t.nyint_tel, false);
  diffuse(t.xreg_tel, t.nxreg_tel, true);
  diffuse(t.yreg_tel, t.nyreg_tel, false);

  // The share of its outflow each computed cell's load allows, then every
  // face flux times the share of the cell it leaves (cell 2 for a positive flux).
  const auto& cf = t.tel_cellface;
  float* share = exp_sed_shares(m);
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!g.activity_exp(i, 3)) {
      share[i] = 1.0f;
      continue;
    }
    float out = 0.0f;
    for (int s : {7, 8}) out += std::max(-fx[cf(s, i)], 0.0f);
    for (int s : {5, 6}) out += std::max(-fy[cf(s, i)], 0.0f);
    for (int s : {3, 4}) out += std::max(fx[cf(s, i)], 0.0f);
    for (int s : {1, 2}) out += std::max(fy[cf(s, i)], 0.0f);
    share[i] = exp_sed_outflow_share(sed.Ctk(i, k) * rec(i).sed_vol / sed.btk1(i, k), out * T);
  }
#pragma omp parallel for schedule(static) if (nx > kParallelMinItems)
  for (int f = 1; f <= nx; ++f) fx[f] *= share[t.tel_xface_cells(fx[f] > 0.0f ? 2 : 1, f)];
#pragma omp parallel for schedule(static) if (ny > kParallelMinItems)
  for (int f = 1; f <= ny; ++f) fy[f] *= share[t.tel_yface_cells(fy[f] > 0.0f ? 2 : 1, f)];
  exp_sed_efflux_class(m, k, T, true);

  // Balance and copy.
  const float ws = sed.wsfall(k);
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!g.activity_exp(i, 3)) continue;
    const float area = geo.dx(i) * geo.dy(i);
    const float vnew = (g.etan_exp(i) - geo.zb(i)) * geo.dx(i) * geo.dy(i);
    float net = fx[cf(7, i)] + fx[cf(8, i)] + fy[cf(5, i)] + fy[cf(6, i)];
    net -= fx[cf(3, i)] + fx[cf(4, i)] + fy[cf(1, i)] + fy[cf(2, i)];
    rec(i).sed_conc_new = exp_sed_new_conc(sed.Ctk(i, k), rec(i).sed_vol, sed.btk(i, k), sed.btk1(i, k), net,
                                           sed.alphat(i) * ws * area, sed.Ctkstar(i, k), vnew, T);
  }
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    if (g.activity_exp(i, 3)) sed.Ctk(i, k) = rec(i).sed_conc_new;
}

}  // namespace zeb
