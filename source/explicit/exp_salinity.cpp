// Salinity of the explicit step on Cartesian grids: a conservative finite-
// volume scheme run at the salinity interval T over the water moved in it.
//
// Every step adds q dt of each face to the cell's record (west and south
// faces; the ghost cells behind north and east flux strings carry those
// strings' faces).  At the interval the mean unit flux qm = sum / T gives the
// salt flux through each face,
//   F = S_up qm dy  -  (H_i + H_w)/2 dy min(K_i, K_w) (S_i - S_w) / ((dx_i + dx_w)/2)
// (upwind advection plus diffusion with the eddy viscosity K of wet cells,
// no diffusion across faces that are not computed), and each computed cell
// takes  S' = (S V + T (F_w - F_e + F_s - F_n)) / V',  V' its water volume at
// the new level.  The salt that leaves one cell enters its neighbour, so the
// total S V changes only through the boundary faces.
//
// Boundary values: a level string's cells hold its driver's value; a flux
// string's driver value is written into the ghost cells behind its faces,
// which inflow carries into the model (outflow carries the inner cell's).
#include <algorithm>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"
#include "salinity/sal_lib.h"

namespace zeb {

namespace {

// The current flux of a flux string's ghost-owned faces into the sums.
void ghost_face_sums(Model& m, float dt) {
  auto& g = m.exp.g;
  auto& bc = m.exp.bc;
  const int nc = m.geo.ncells;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  for (int b = 0; b < m.bnd.nbnd_q; ++b) {
    const auto& s = m.bnd.bnd_q[static_cast<std::size_t>(b)];
    if (s.ncells < 1 || s.cells(1) <= nc) continue;
    const bool yface = bc.qstr_exp[static_cast<std::size_t>(b)].yface;
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      if (yface) rec[c].sal_qy_sum += static_cast<double>(g.qy_exp(c) * dt);
      else rec[c].sal_qx_sum += static_cast<double>(g.qx_exp(c) * dt);
    }
  }
}

}  // namespace

void UPDATE_SALINITY(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int nc = geo.ncells;
  const int nd = geo.ncellsD;
  const float dt = g.dtexp;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  const float* qxn = g.qxn_exp.data() - 1;
  const float* qyn = g.qyn_exp.data() - 1;

  // 1-2. This step's water through every face.
#pragma omp parallel if (nc > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, nc);
    for (int i = lo; i <= hi; ++i) {
      rec[i].sal_qx_sum += static_cast<double>(qxn[i] * dt);
      rec[i].sal_qy_sum += static_cast<double>(qyn[i] * dt);
    }
  }
  ghost_face_sums(m, dt);

  // 3. A computation when the interval is full.
  g.saltimer_exp += dt;
  if (g.saltimer_exp < g.dtsal_exp) return;

  // 4. Ghost cells' diffusion coefficients (the active cells' are set with
  // their fluxes).
  const float* vis = m.flow.vis.allocated() ? m.flow.vis.data() - 1 : nullptr;
  const int* iwet = m.flow.iwet.data() - 1;
  for (int i = nc + 1; i <= nd; ++i) rec[i].sal_diff = vis && iwet[i] == 1 ? vis[i] : 0.0f;

  UPDATE_SALINITY_BC(m);
  UPDATE_SALT_CONC(m);
  g.saltimer_exp = 0.0f;
}

void UPDATE_SALINITY_BC(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  auto& sal = m.sal;
  const int nq = m.bnd.nbnd_q;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  float* S = sal.sal.data() - 1;
  const double T = static_cast<double>(g.saltimer_exp);

  // Driver values on the driver cells: the cells of level strings, and the
  // ghost cells behind a flux string's faces (the explicit boundary set-up
  // moved a flux string's driver onto them).
  BNDSALEVAL(m);
  for (const auto& drv : sal.sal_str) {
    for (int j = 1; j <= drv.ncellstr; ++j) {
      const int i = drv.icells(j);
      if (i > 0) S[i] = drv.val;
    }
  }

  // Salt through the faces that ghost cells own (north and east flux
  // strings); the sums there become 0 again.  The faces of active cells are
  // formed with all the others.
  float* cfx = g.cfluxx_exp.data() - 1;
  float* cfy = g.cfluxy_exp.data() - 1;
  for (int b = 0; b < nq; ++b) {
    const auto& s = m.bnd.bnd_q[static_cast<std::size_t>(b)];
    const bool yface = m.exp.bc.qstr_exp[static_cast<std::size_t>(b)].yface;
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      if (c <= geo.ncells) continue;
      if (yface) {
        const double v = rec[c].sal_qy_sum / T;
        const int up = v > 0.0 ? geo.cell2cell(3, c) : c;
        cfy[c] = static_cast<float>(static_cast<double>(S[up]) * v * static_cast<double>(geo.dx(c)));
      } else {
        const double v = rec[c].sal_qx_sum / T;
        const int up = v > 0.0 ? geo.cell2cell(4, c) : c;
        cfx[c] = static_cast<float>(static_cast<double>(S[up]) * v * static_cast<double>(geo.dy(c)));
      }
    }
  }
  for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) rec[i].sal_qx_sum = rec[i].sal_qy_sum = 0.0;
}

void UPDATE_SALT_CONC(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int nc = geo.ncells;
  const int nd = geo.ncellsD;
  SALREC_TYPE* rec = m.exp.tr.salrec.data() - 1;
  float* S = m.sal.sal.data() - 1;
  float* cfx = g.cfluxx_exp.data() - 1;
  float* cfy = g.cfluxy_exp.data() - 1;
  const float* eta = m.flow.eta.data() - 1;
  const float* etan = g.etan_exp.data() - 1;
  const float* zb = geo.zb.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  const float* vis = m.flow.vis.allocated() ? m.flow.vis.data() - 1 : nullptr;
  const int* iwet = m.flow.iwet.data() - 1;
  const int* actx = g.activity_exp.data() - 1;
  const int* acty = g.activity_exp.data() + nd - 1;
  const int* actc = g.activity_exp.data() + 2 * nd - 1;
  const int nf = geo.nmaxfaces;
  const int* nb = geo.cell2cell.data() - nf - 1;  // face k of cell i at nb[nf i + k]
  const float T = g.saltimer_exp;
  const double Td = static_cast<double>(T);
  const double invT = 1.0 / Td;
  const ExpVolume vol(m);
  auto diff = [&](int j) { return vis && iwet[j] == 1 ? vis[j] : 0.0f; };

#pragma omp parallel if (nc > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, nc);
    // Salt through each cell's west and south faces: upwind advection with
    // the interval's mean flux, then diffusion across computed faces.
    for (int i = lo; i <= hi; ++i) {
      const SALREC_TYPE& r = rec[i];
      const int w = nb[nf * i + 4], s = nb[nf * i + 3];
      const double qx = r.sal_qx_sum * invT;
      const double qy = r.sal_qy_sum * invT;
      float fx = static_cast<float>(static_cast<double>(qx > 0.0 ? S[w] : S[i]) * qx * static_cast<double>(dy[i]));
      float fy = static_cast<float>(static_cast<double>(qy > 0.0 ? S[s] : S[i]) * qy * static_cast<double>(dx[i]));
      const float ki = diff(i);
      const float hi_ = eta[i] - zb[i];
      if (actx[i]) {
        fx -= (hi_ + (eta[w] - zb[w])) * dy[i] * 0.5f * std::min(ki, diff(w)) * (S[i] - S[w]) /
              ((dx[i] + dx[w]) * 0.5f);
      }
      if (acty[i]) {
        fy -= (hi_ + (eta[s] - zb[s])) * dx[i] * 0.5f * std::min(ki, diff(s)) * (S[i] - S[s]) /
              ((dy[i] + dy[s]) * 0.5f);
      }
      cfx[i] = fx;
      cfy[i] = fy;
    }
#pragma omp barrier
    // The balance of each computed cell over the interval, on its volume at
    // the new level; the sums are spent.
    for (int i = lo; i <= hi; ++i) {
      SALREC_TYPE& r = rec[i];
      r.sal_diff = diff(i);
      r.sal_qx_sum = 0.0;
      r.sal_qy_sum = 0.0;
      if (!actc[i]) continue;
      const int e = nb[nf * i + 2], n = nb[nf * i + 1];
      const double vn = static_cast<double>(vol(i, etan[i]));
      const double net = ((static_cast<double>(cfx[i]) - cfx[e]) + (static_cast<double>(cfy[i]) - cfy[n])) * Td;
      if (vn > 0.0) S[i] = static_cast<float>((static_cast<double>(S[i]) * r.sal_vol + net) / vn);
      r.sal_vol = vn;
    }
  }

  // Ghost entries go back to 0: walls pass nothing to the next user.
  for (int b = 0; b < m.bnd.nbnd_q; ++b) {
    const auto& s = m.bnd.bnd_q[static_cast<std::size_t>(b)];
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      if (c > nc) cfx[c] = cfy[c] = 0.0f;
    }
  }
}

}  // namespace zeb
