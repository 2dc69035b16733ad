// The finite-volume passes shared by the A-D and the cohesive concentration
// updates, over records with the fields sed_conc, sed_conc_new, sed_ero,
// sed_dep, sed_vol, sed_diff, sed_qx_sum, sed_qy_sum (the cohesive record
// holds the volume and the sums in double precision, the arithmetic follows).
// r points one before the first record: r[i] is the record of cell i.
//   exchange   q = sums/dt (mean unit fluxes), C -= (D - E) dt A/V_old, the
//              water volume V_old the concentration stands in; D is held to
//              0.99 C V_old/(A dt), so at most 99 % of the column settles
//   faces      F_west = q_x C_upwind dy - h_f eps_f (C_i - C_w)/dx_f dy, the same south
//   limit      the fluxes leaving a cell are held to its load C V_old
//              (exp_sed_load.h)
//   balance    C_new = (C V_old + (F_w - F_e + F_s - F_n) dt)/V_new
#pragma once

#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed_load.h"
#include "explicit/exp_transport.h"

namespace zeb {

template <class R>
void exp_conc_exchange(Model& m, R* r, float dt) {
  const auto& geo = m.geo;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    r[i].sed_qx_sum = r[i].sed_qx_sum / dt;
    r[i].sed_qy_sum = r[i].sed_qy_sum / dt;
    const float h = static_cast<float>(r[i].sed_vol / (geo.dx(i) * geo.dy(i)));  // depth of the load [m]
    if (!(h > 0.0f)) {  // no water to exchange with: neither water nor bed changes
      r[i].sed_dep = r[i].sed_ero = 0.0f;
      continue;
    }
    r[i].sed_dep = std::min(r[i].sed_dep, 0.99f * std::max(r[i].sed_conc, 0.0f) * h / dt);
    r[i].sed_conc = r[i].sed_conc - (r[i].sed_dep - r[i].sed_ero) * dt / h;
  }
}

// Upwind advective plus diffusive fluxes of every active cell's west and
// south faces into cfluxx_exp, cfluxy_exp; diffusion only across the faces
// the activity table marks, with the depths at the start of the step.
template <class R>
void exp_conc_face_fluxes(Model& m, R* r) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& eta = m.flow.eta;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const int ns = geo.cell2cell(3, i), nw = geo.cell2cell(4, i);
    const auto fx = r[i].sed_qx_sum, fy = r[i].sed_qy_sum;
    float cx = fx * r[fx > 0 ? nw : i].sed_conc * geo.dy(i);
    float cy = fy * r[fy > 0 ? ns : i].sed_conc * geo.dx(i);
    if (g.activity_exp(i, 1) != 0)
      cx -= (eta(i) - geo.zb(i) + eta(nw) - geo.zb(nw)) * geo.dy(i) * 0.5f *
            (0.5f * (r[i].sed_diff + r[nw].sed_diff)) * (r[i].sed_conc - r[nw].sed_conc) /
            (0.5f * (geo.dx(i) + geo.dx(nw)));
    if (g.activity_exp(i, 2) != 0)
      cy -= (eta(i) - geo.zb(i) + eta(ns) - geo.zb(ns)) * geo.dx(i) * 0.5f *
            (0.5f * (r[i].sed_diff + r[ns].sed_diff)) * (r[i].sed_conc - r[ns].sed_conc) /
            (0.5f * (geo.dy(i) + geo.dy(ns)));
    g.cfluxx_exp(i) = cx;
    g.cfluxy_exp(i) = cy;
  }
}

// The fluxes leaving each updated cell held to its load over dt: the share
// of every cell first, then each west and south face (and each river face
// of a ghost cell) times the share of the cell it leaves.
template <class R>
void exp_conc_limit(Model& m, R* r, float dt) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  float* share = exp_sed_shares(m);
  float* cfx = g.cfluxx_exp.data() - 1;
  float* cfy = g.cfluxy_exp.data() - 1;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) == 0) {
      share[i] = 1.0f;
      continue;
    }
    const int e = geo.cell2cell(2, i), nn = geo.cell2cell(1, i);
    const float out =
        std::max(-cfx[i], 0.0f) + std::max(-cfy[i], 0.0f) + std::max(cfx[e], 0.0f) + std::max(cfy[nn], 0.0f);
    share[i] = exp_sed_outflow_share(static_cast<float>(r[i].sed_conc * r[i].sed_vol), out * dt);
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    cfx[i] *= share[cfx[i] > 0.0f ? geo.cell2cell(4, i) : i];
    cfy[i] *= share[cfy[i] > 0.0f ? geo.cell2cell(3, i) : i];
  }
  exp_sed_limit_ghost_faces(m, cfx, cfy, share);
}

// Mass balance of the updated cells over their new water volume.
template <class R>
void exp_conc_balance(Model& m, R* r, float dt) {
  const auto& g = m.exp.g;
  const auto& geo = m.geo;
  const ExpVolume vol(m);
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) == 0) continue;
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i);
    const float V = vol(i, g.etan_exp(i));
    // The limited outflow leaves at least a ten-thousandth of the load; what
    // rounding leaves below zero in a nearly empty cell is dropped.
    r[i].sed_conc_new = std::max(
        0.0f,
        static_cast<float>(
            (r[i].sed_conc * r[i].sed_vol + (g.cfluxx_exp(i) - g.cfluxx_exp(ne) + g.cfluxy_exp(i) - g.cfluxy_exp(nn)) * dt) /
            V));
    r[i].sed_vol = V;
  }
}

// The river-face fluxes of one flux string's listed cells (upwind from the
// cell behind the face or the listed cell itself).
template <class R>
void exp_conc_string_fluxes(Model& m, R* r, int k) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const auto& b = m.bnd.bnd_q[static_cast<std::size_t>(k)];
  const bool y = m.exp.bc.qstr_exp[static_cast<std::size_t>(k)].yface;
  for (int j = 1; j <= b.ncells; ++j) {
    const int c = b.cells(j), bc = geo.cell2cell(y ? 3 : 4, c);
    const auto f = y ? r[c].sed_qy_sum : r[c].sed_qx_sum;
    const int u = f > 0 ? bc : c;
    if (y) g.cfluxy_exp(c) = f * r[u].sed_conc * geo.dx(c);
    else g.cfluxx_exp(c) = f * r[u].sed_conc * geo.dy(c);
  }
}

// True when flux string k lists the ghost cells beyond north or east faces.
inline bool exp_string_lists_ghosts(const Model& m, int k) {
  const auto& b = m.bnd.bnd_q[static_cast<std::size_t>(k)];
  return b.ncells > 0 && b.cells(1) > m.geo.ncells;
}

// Divides the sums of the ghost cells listed by north and east flux strings by dt.
template <class R>
void exp_conc_ghost_means(Model& m, R* r, float dt) {
  const int nq = std::min(m.bnd.nbnd_q, static_cast<int>(m.exp.bc.qstr_exp.size()));
  for (int k = 0; k < nq; ++k) {
    if (!exp_string_lists_ghosts(m, k)) continue;
    const auto& b = m.bnd.bnd_q[static_cast<std::size_t>(k)];
    const bool y = m.exp.bc.qstr_exp[static_cast<std::size_t>(k)].yface;
    for (int j = 1; j <= b.ncells; ++j) {
      auto& rc = r[b.cells(j)];
      if (y) rc.sed_qy_sum = rc.sed_qy_sum / dt;
      else rc.sed_qx_sum = rc.sed_qx_sum / dt;
    }
  }
}

}  // namespace zeb
