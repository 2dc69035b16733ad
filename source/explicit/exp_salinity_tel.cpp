// Salinity of the explicit step on telescoping grids: the Cartesian scheme
// over the face lists, upwind advection without diffusion.
//
// Every step adds qn dt to each face's sum (the lists hold the faces towards
// ghost cells too).  At the salinity interval T each face carries
//   F = (sum / T) S_up ds,
// S_up the salinity of the cell the water comes from, ds the face length,
// and each computed cell takes  S' = (S V + T (inflow - outflow)) / V'  with
// V' its water volume at the new level.
//
// Boundary values: a level string's cells hold its driver's value; a flux
// string's driver value goes into the ghost cells behind its faces, which
// inflow carries into the model.
#include <algorithm>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"
#include "salinity/sal_lib.h"

namespace zeb {

namespace {

// The face sums of one direction.
void add_face_flux(Array<float>& sum, const Array<float>& qn, int n, float dt) {
  float* s = sum.data();
  const float* q = qn.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int f = 1; f <= n; ++f) s[f] += q[f] * dt;
}

// Salt through every face of one direction; cells(1, f) lies east (north)
// of the face, cells(2, f) west (south); a positive flux runs from 2 to 1.
void face_salt(Array<float>& cflux, const Array<float>& sum, const Array<float>& ds, const Array<int, 2>& cells,
               const float* S, int n, float T, int lo, int hi) {
  float* c = cflux.data();
  const float* s = sum.data();
  const float* d = ds.data();
  const int* cc = cells.data();  // (4, 0..n): entry (r, f) at 4 f + r - 1
  (void)n;
  for (int f = lo; f <= hi; ++f) {
    const float q = s[f] / T;
    const int up = q > 0.0f ? cc[4 * f + 1] : cc[4 * f];
    c[f] = q * S[up] * d[f];
  }
}

}  // namespace

void UPDATE_SALINITY_TEL(Model& m) {
  auto& g = m.exp.g;
  auto& t = m.exp.tel;
  const float dt = g.dtexp;
  add_face_flux(t.salqx_tel, t.qxn_tel, t.nfacex_tel, dt);
  add_face_flux(t.salqy_tel, t.qyn_tel, t.nfacey_tel, dt);
  g.saltimer_exp += dt;
  if (g.saltimer_exp < g.dtsal_exp) return;
  const int nd = m.geo.ncellsD;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  const float* vis = m.flow.vis.allocated() ? m.flow.vis.data() - 1 : nullptr;
  const int* iwet = m.flow.iwet.data() - 1;
  for (int i = 1; i <= nd; ++i) rec[i].sal_diff = vis && iwet[i] == 1 ? vis[i] : 0.0f;
  UPDATE_SALINITY_BC_TEL(m);
  UPDATE_SALT_CONC_TEL(m);
  std::fill(t.salqx_tel.begin(), t.salqx_tel.end(), 0.0f);
  std::fill(t.salqy_tel.begin(), t.salqy_tel.end(), 0.0f);
  g.saltimer_exp = 0.0f;
}

void UPDATE_SALINITY_BC_TEL(Model& m) {
  auto& sal = m.sal;
  auto& t = m.exp.tel;
  const int nc = m.geo.ncells;
  const int nq = m.bnd.nbnd_q;
  float* S = sal.sal.data() - 1;
  BNDSALEVAL(m);
  // The first nbnd_q drivers belong to the flux strings, whose lists name
  // their boundary faces: the driver's value goes to the ghost of each face.
  for (int d = 0; d < sal.nsalstr; ++d) {
    const auto& drv = sal.sal_str[static_cast<std::size_t>(d)];
    if (d < nq) {
      const auto& s = m.bnd.bnd_q[static_cast<std::size_t>(d)];
      const auto& cells = m.exp.bc.qstr_exp[static_cast<std::size_t>(d)].yface ? t.tel_yface_cells : t.tel_xface_cells;
      for (int k = 1; k <= s.ncells; ++k) {
        const int f = s.cells(k);
        if (f < 1) continue;
        for (int r = 1; r <= 2; ++r)
          if (cells(r, f) > nc) S[cells(r, f)] = drv.val;
      }
      continue;
    }
    for (int j = 1; j <= drv.ncellstr; ++j) {
      const int i = drv.icells(j);
      if (i > 0) S[i] = drv.val;
    }
  }
}

void UPDATE_SALT_CONC_TEL(Model& m) {
  auto& g = m.exp.g;
  auto& t = m.exp.tel;
  const int nc = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const int nx = t.nfacex_tel, ny = t.nfacey_tel;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  float* S = m.sal.sal.data() - 1;
  const float* etan = g.etan_exp.data() - 1;
  const int* actc = g.activity_exp.data() + 2 * nd - 1;
  const int* cf = t.tel_cellface.data() - 9;  // (8, ncells): slot k of cell i at 8 i + k - 9
  const float* fx = t.cfluxx_tel.data();
  const float* fy = t.cfluxy_tel.data();
  const float T = g.saltimer_exp;
  const double Td = static_cast<double>(T);
  const ExpVolume vol(m);
  t.cfluxx_tel(0) = 0.0f;  // a missing face reads entry 0
  t.cfluxy_tel(0) = 0.0f;

#pragma omp parallel if (std::max({nc, nx, ny}) > kParallelMinItems)
  {
    auto [xlo, xhi] = exp_my_block(1, nx);
    face_salt(t.cfluxx_tel, t.salqx_tel, t.dsx_tel, t.tel_xface_cells, S, nx, T, xlo, xhi);
    auto [ylo, yhi] = exp_my_block(1, ny);
    face_salt(t.cfluxy_tel, t.salqy_tel, t.dsy_tel, t.tel_yface_cells, S, ny, T, ylo, yhi);
#pragma omp barrier
    const auto [lo, hi] = exp_my_block(1, nc);
    for (int i = lo; i <= hi; ++i) {
      if (!actc[i]) continue;
      const int* k = cf + 8 * i;  // k[1..8]: the faces behind the slots
      const double in = (static_cast<double>(fx[k[7]]) + fx[k[8]]) + (static_cast<double>(fy[k[5]]) + fy[k[6]]);
      const double out = (static_cast<double>(fx[k[3]]) + fx[k[4]]) + (static_cast<double>(fy[k[1]]) + fy[k[2]]);
      const double vn = static_cast<double>(vol(i, etan[i]));
      SALREC_TYPE& r = rec[i];
      if (vn > 0.0) S[i] = static_cast<float>((static_cast<double>(S[i]) * r.sal_vol + (in - out) * Td) / vn);
      r.sal_vol = vn;
    }
  }
}

}  // namespace zeb
