// The telescoping pieces of the explicit sediment step: interval-mean face
// fluxes, the class update on the faces (x face f: cell 1 east, cell 2 west;
// y face: cell 1 north, cell 2 south; a positive flux runs from cell 2 to
// cell 1), and the boundary state and beds with the first neighbour slot of
// each side and the cell's flux measures u h, v h.
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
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

  // Diffusion gathered per cell, face lists in a fixed order (interface x,
  // interface y, regular x, regular y), on interior wet faces.
  static thread_local std::vector<float> sum;
  sum.assign(static_cast<std::size_t>(geo.ncellsD) + 1, 0.0f);
  const float rs = 1.0f / sed.schmidt;
  auto diffuse = [&](const Array<int>& list, int n, bool xdir) {
    const auto& cells = xdir ? t.tel_xface_cells : t.tel_yface_cells;
    const auto& bnd = xdir ? t.tel_xface_bnd : t.tel_yface_bnd;
    const auto& wet = xdir ? t.tel_xface_wet : t.tel_yface_wet;
    const auto& ds = xdir ? t.dsx_tel : t.dsy_tel;
    const auto& size = xdir ? geo.dx : geo.dy;
    for (int j = 1; j <= n; ++j) {
      const int f = list(j);
      if (bnd(f) != 0 || !wet(f)) continue;
      const int c1 = cells(1, f), c2 = cells(2, f);
      const float a = ((flow.eta(c1) - geo.zb(c1)) + (flow.eta(c2) - geo.zb(c2))) * ds(f) * 0.5f;
      const float kd = (flow.vis(c1) + flow.vis(c2)) * 0.5f * rs;
      const float l = (size(c1) + size(c2)) * 0.5f;
      const float d = -a * kd * (sed.Ctk(c1, k) - sed.Ctk(c2, k)) / l;
      sum[static_cast<std::size_t>(c1)] += d;
      sum[static_cast<std::size_t>(c2)] -= d;
    }
  };
  diffuse(t.xint_tel, t.nxint_tel, true);
  diffuse(t.yint_tel, t.nyint_tel, false);
  diffuse(t.xreg_tel, t.nxreg_tel, true);
  diffuse(t.yreg_tel, t.nyreg_tel, false);

  // Balance and copy.
  const float ws = sed.wsfall(k);
  const auto& cf = t.tel_cellface;
  const float* fx = g.cfluxx_exp.data();  // face 0 first (the face work arrays start at 0)
  const float* fy = g.cfluxy_exp.data();
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!g.activity_exp(i, 3)) continue;
    const float area = geo.dx(i) * geo.dy(i);
    const float vnew = (g.etan_exp(i) - geo.zb(i)) * geo.dx(i) * geo.dy(i);
    float net = fx[cf(7, i)] + fx[cf(8, i)] + fy[cf(5, i)] + fy[cf(6, i)];
    net -= fx[cf(3, i)] + fx[cf(4, i)] + fy[cf(1, i)] + fy[cf(2, i)];
    net += sum[static_cast<std::size_t>(i)];
    const float x = sed.alphat(i) * ws * (sed.Ctkstar(i, k) - sed.Ctk(i, k)) * area;
    rec(i).sed_conc_new = (sed.Ctk(i, k) * rec(i).sed_vol + (net + x) * T * sed.btk(i, k)) / vnew;
  }
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    if (g.activity_exp(i, 3)) sed.Ctk(i, k) = rec(i).sed_conc_new;
}

}  // namespace zeb
