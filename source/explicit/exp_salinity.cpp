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
//
// The two cell passes walk the row runs of the momentum passes: along a run
// the neighbours are i +- 1 and i + north, i - south, read as contiguous
// streams without the cell table; elsewhere they come from cell2cell.  Both
// give the values of a cell-by-cell loop over cell2cell.
#include <algorithm>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_row_runs.h"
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

namespace {

// The arrays of the two cell passes (1-based).
struct SaltPass {
  SALREC_TYPE* __restrict rec;
  float* __restrict S;
  float* __restrict cfx;
  float* __restrict cfy;
  const float* __restrict eta;
  const float* __restrict etan;
  const float* __restrict zb;
  const float* __restrict dx;
  const float* __restrict dy;
  const float* __restrict vis;  // null: no eddy viscosity, no diffusion
  const float* __restrict por;  // null: no porous cells
  const int* __restrict iwet;
  const int* __restrict actx;
  const int* __restrict acty;
  const int* __restrict actc;
  double invT, Td;
};

// Diffusion coefficient of cell j: the eddy viscosity of a wet cell, else 0.
template <bool Vis>
inline float salt_diff(const SaltPass& p, int j) {
  if constexpr (Vis) {
    return p.iwet[j] == 1 ? p.vis[j] : 0.0f;
  } else {
    return 0.0f;
  }
}

// Pass 1 over cells a..b: salt through each cell's west and south faces,
// upwind advection with the interval's mean flux, then diffusion across
// computed faces.
template <bool Vis, class Nb>
void salt_faces(const SaltPass& p, int a, int b, Nb nb) {
  const SALREC_TYPE* __restrict rec = p.rec;
  const float* __restrict S = p.S;
  const float* __restrict eta = p.eta;
  const float* __restrict zb = p.zb;
  const float* __restrict dx = p.dx;
  const float* __restrict dy = p.dy;
  for (int i = a; i <= b; ++i) {
    const Nbrs c = nb(i);
    const int w = c.w, s = c.s;
    const double qx = rec[i].sal_qx_sum * p.invT;
    const double qy = rec[i].sal_qy_sum * p.invT;
    float fx = static_cast<float>(static_cast<double>(qx > 0.0 ? S[w] : S[i]) * qx * static_cast<double>(dy[i]));
    float fy = static_cast<float>(static_cast<double>(qy > 0.0 ? S[s] : S[i]) * qy * static_cast<double>(dx[i]));
    const float ki = salt_diff<Vis>(p, i);
    const float hi = eta[i] - zb[i];
    if (p.actx[i]) {
      fx -= (hi + (eta[w] - zb[w])) * dy[i] * 0.5f * std::min(ki, salt_diff<Vis>(p, w)) * (S[i] - S[w]) /
            ((dx[i] + dx[w]) * 0.5f);
    }
    if (p.acty[i]) {
      fy -= (hi + (eta[s] - zb[s])) * dx[i] * 0.5f * std::min(ki, salt_diff<Vis>(p, s)) * (S[i] - S[s]) /
            ((dy[i] + dy[s]) * 0.5f);
    }
    p.cfx[i] = fx;
    p.cfy[i] = fy;
  }
}

// Volume of cell i at level z, as ExpVolume forms it.
template <bool Por>
inline float salt_volume(const SaltPass& p, int i, float z) {
  const float v = (z - p.zb[i]) * p.dx[i] * p.dy[i];
  if constexpr (Por) return v * p.por[i];
  else return v;
}

// Pass 2 over cells a..b: the balance of each computed cell over the
// interval, on its volume at the new level; the sums are spent.
template <bool Vis, bool Por, class Nb>
void salt_balance(const SaltPass& p, int a, int b, Nb nb) {
  for (int i = a; i <= b; ++i) {
    SALREC_TYPE& r = p.rec[i];
    r.sal_diff = salt_diff<Vis>(p, i);
    r.sal_qx_sum = 0.0;
    r.sal_qy_sum = 0.0;
    if (!p.actc[i]) continue;
    const Nbrs c = nb(i);
    const double vn = static_cast<double>(salt_volume<Por>(p, i, p.etan[i]));
    const double net =
        ((static_cast<double>(p.cfx[i]) - p.cfx[c.e]) + (static_cast<double>(p.cfy[i]) - p.cfy[c.n])) * p.Td;
    if (vn > 0.0) p.S[i] = static_cast<float>((static_cast<double>(p.S[i]) * r.sal_vol + net) / vn);
    r.sal_vol = vn;
  }
}

}  // namespace

void UPDATE_SALT_CONC(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int nc = geo.ncells;
  const int nd = geo.ncellsD;
  if (m.exp.mom_runs.n == 0 || m.exp.mom_runs.first(m.exp.mom_runs.n + 1) != nc + 1) exp_momentum_runs(m);
  const auto& runs = m.exp.mom_runs;
  const TableNbrs table{geo.cell2cell.data(), geo.nmaxfaces};
  const ExpVolume vol(m);
  float* cfx = g.cfluxx_exp.data() - 1;
  float* cfy = g.cfluxy_exp.data() - 1;
  const double Td = static_cast<double>(g.saltimer_exp);
  const SaltPass p{m.exp.tr.salrec.data() - 1,
                   m.sal.sal.data() - 1,
                   cfx,
                   cfy,
                   m.flow.eta.data() - 1,
                   g.etan_exp.data() - 1,
                   geo.zb.data() - 1,
                   geo.dx.data() - 1,
                   geo.dy.data() - 1,
                   m.flow.vis.allocated() ? m.flow.vis.data() - 1 : nullptr,
                   vol.por,
                   m.flow.iwet.data() - 1,
                   g.activity_exp.data() - 1,
                   g.activity_exp.data() + nd - 1,
                   g.activity_exp.data() + 2 * nd - 1,
                   1.0 / Td,
                   Td};
  auto faces = [&p](int a, int b, auto nb) {
    if (p.vis) salt_faces<true>(p, a, b, nb);
    else salt_faces<false>(p, a, b, nb);
  };
  auto balance = [&p](int a, int b, auto nb) {
    if (p.vis && p.por) salt_balance<true, true>(p, a, b, nb);
    else if (p.vis) salt_balance<true, false>(p, a, b, nb);
    else if (p.por) salt_balance<false, true>(p, a, b, nb);
    else salt_balance<false, false>(p, a, b, nb);
  };

#pragma omp parallel if (nc > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, nc);
    exp_by_runs(runs, lo, hi, table, faces);
#pragma omp barrier
    exp_by_runs(runs, lo, hi, table, balance);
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
