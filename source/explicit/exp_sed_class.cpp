// The explicit update of the size classes on Cartesian grids (the equations
// are in exp_sed_step.h and exp_sed_load.h).  For each class k four cell passes:
//   1. the class capacity Ctkstar = pbk CtstarP, and the sediment through
//      each cell's west and south faces: upwind advection with the
//      interval's mean unit flux, less diffusion across computed faces;
//   2. the share of its outflow that each computed cell's load allows;
//   3. every face flux times the share of the cell it leaves;
//   4. the balance of every computed cell over the interval T on its volume
//      at the new level.
// The first class's pass turns the active cells' flux sums into interval
// means in place; the last class's balance leaves each computed cell's
// volume at the new level in its record.  The ghost cells behind the flux
// strings (the north and east boundary faces) carry their own faces.
//
// The passes walk the row runs of the momentum passes: along a run the
// neighbours are i +- 1 and i + north, i - south, read as contiguous
// streams; elsewhere they come from cell2cell.  Both give the values of a
// cell-by-cell loop over cell2cell.
#include <algorithm>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_row_runs.h"
#include "explicit/exp_sed_load.h"
#include "explicit/exp_sed_sorting.h"
#include "explicit/exp_sed_step.h"

namespace zeb {

namespace {

// The arrays of one class's passes (1-based; the class columns of class k).
struct ClassPass {
  SEDREC_TYPE* __restrict rec;
  float* __restrict C;          // Ctk(., k)
  float* __restrict Cs;         // Ctkstar(., k)
  const float* __restrict CP;   // CtstarP(., k)
  const float* __restrict pb;   // pbk(., k, 1)
  const float* __restrict bt;   // btk(., k)
  const float* __restrict bt1;  // btk1(., k): the factor of the previous interval
  float* __restrict share;      // share of each cell's outflow its load allows
  float* __restrict cfx;
  float* __restrict cfy;
  const float* __restrict eta;
  const float* __restrict etan;
  const float* __restrict zb;
  const float* __restrict dx;
  const float* __restrict dy;
  const float* __restrict vis;
  const float* __restrict alphat;
  const int* __restrict actx;
  const int* __restrict acty;
  const int* __restrict actc;
  float rs, ws, T;
};

ClassPass class_pass(Model& m, int k, float T) {
  auto& sed = m.sed;
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int nd = geo.ncellsD;
  return {m.exp.tr.sedrec.data() - 1,
          &sed.Ctk(1, k) - 1,
          &sed.Ctkstar(1, k) - 1,
          &sed.CtstarP(1, k) - 1,
          &sed.pbk(1, k, 1) - 1,
          &sed.btk(1, k) - 1,
          &sed.btk1(1, k) - 1,
          exp_sed_shares(m),
          g.cfluxx_exp.data() - 1,
          g.cfluxy_exp.data() - 1,
          m.flow.eta.data() - 1,
          g.etan_exp.data() - 1,
          geo.zb.data() - 1,
          geo.dx.data() - 1,
          geo.dy.data() - 1,
          m.flow.vis.data() - 1,
          sed.alphat.data() - 1,
          g.activity_exp.data() - 1,
          g.activity_exp.data() + nd - 1,
          g.activity_exp.data() + 2 * nd - 1,
          1.0f / sed.schmidt,
          sed.wsfall(k),
          T};
}

// Pass 1 over cells a..b (First: the flux sums become interval means).
template <bool First, class Nb>
void class_faces(const ClassPass& p, int a, int b, Nb nb) {
  const float* __restrict C = p.C;
  const float* __restrict eta = p.eta;
  const float* __restrict zb = p.zb;
  const float* __restrict dx = p.dx;
  const float* __restrict dy = p.dy;
  const float* __restrict vis = p.vis;
  for (int i = a; i <= b; ++i) {
    p.Cs[i] = p.pb[i] * p.CP[i];
    const Nbrs c = nb(i);
    const int w = c.w, s = c.s;
    SEDREC_TYPE& r = p.rec[i];
    float Fx = r.sed_qx_sum, Fy = r.sed_qy_sum;
    if constexpr (First) {
      Fx /= p.T;
      Fy /= p.T;
      r.sed_qx_sum = Fx;
      r.sed_qy_sum = Fy;
    }
    float fx = Fx * (Fx > 0.0f ? C[w] : C[i]) * dy[i];
    float fy = Fy * (Fy > 0.0f ? C[s] : C[i]) * dx[i];
    const float hi = eta[i] - zb[i];
    if (p.actx[i]) {
      const float area = (hi + (eta[w] - zb[w])) * dy[i] * 0.5f;
      const float kd = (vis[i] + vis[w]) * 0.5f * p.rs;
      const float l = (dx[i] + dx[w]) * 0.5f;
      fx -= area * kd * (C[i] - C[w]) / l;
    }
    if (p.acty[i]) {
      const float area = (hi + (eta[s] - zb[s])) * dx[i] * 0.5f;
      const float kd = (vis[i] + vis[s]) * 0.5f * p.rs;
      const float l = (dy[i] + dy[s]) * 0.5f;
      fy -= area * kd * (C[i] - C[s]) / l;
    }
    p.cfx[i] = fx;
    p.cfy[i] = fy;
  }
}

// Pass 2 over cells a..b: the share of the interval's outflow that each
// computed cell's load allows (1 elsewhere).
template <class Nb>
void class_shares(const ClassPass& p, int a, int b, Nb nb) {
  for (int i = a; i <= b; ++i) {
    if (!p.actc[i]) {
      p.share[i] = 1.0f;
      continue;
    }
    const Nbrs c = nb(i);
    const float out = std::max(-p.cfx[i], 0.0f) + std::max(-p.cfy[i], 0.0f) + std::max(p.cfx[c.e], 0.0f) +
                      std::max(p.cfy[c.n], 0.0f);
    p.share[i] = exp_sed_outflow_share(p.C[i] * p.rec[i].sed_vol / p.bt1[i], out * p.T);
  }
}

// Pass 3 over cells a..b: each west and south face flux times the share of
// the cell it leaves.
template <class Nb>
void class_limits(const ClassPass& p, int a, int b, Nb nb) {
  for (int i = a; i <= b; ++i) {
    const Nbrs c = nb(i);
    const float fx = p.cfx[i], fy = p.cfy[i];
    p.cfx[i] = fx * p.share[fx > 0.0f ? c.w : i];
    p.cfy[i] = fy * p.share[fy > 0.0f ? c.s : i];
  }
}

// Pass 4 over cells a..b (Last: the record keeps the volume at the new level).
template <bool Last, class Nb>
void class_balance(const ClassPass& p, int a, int b, Nb nb) {
  const float* __restrict dx = p.dx;
  const float* __restrict dy = p.dy;
  for (int i = a; i <= b; ++i) {
    if (!p.actc[i]) continue;
    const Nbrs c = nb(i);
    const float area = dx[i] * dy[i];
    const float vnew = (p.etan[i] - p.zb[i]) * dx[i] * dy[i];
    const float net = p.cfx[i] - p.cfx[c.e] + p.cfy[i] - p.cfy[c.n];
    SEDREC_TYPE& r = p.rec[i];
    const float cn = exp_sed_new_conc(p.C[i], r.sed_vol, p.bt[i], p.bt1[i], net, p.alphat[i] * p.ws * area, p.Cs[i],
                                      vnew, p.T);
    r.sed_conc_new = cn;
    p.C[i] = cn;
    if constexpr (Last) r.sed_vol = vnew;
  }
}

// The faces of the flux strings' ghost cells (their sums are means already).
void ghost_faces(Model& m, const ClassPass& p) {
  const auto& c2c = m.geo.cell2cell;
  exp_for_river_ghosts(m, [&](int i, bool yface) {
    if (yface) {
      const float F = p.rec[i].sed_qy_sum;
      p.cfy[i] = F * (F > 0.0f ? p.C[c2c(3, i)] : p.C[i]) * p.dx[i];
    } else {
      const float F = p.rec[i].sed_qx_sum;
      p.cfx[i] = F * (F > 0.0f ? p.C[c2c(4, i)] : p.C[i]) * p.dy[i];
    }
  });
}

}  // namespace

void exp_sed_classes(Model& m, float T) {
  auto& geo = m.geo;
  const int nc = geo.ncells, nsed = m.sed.nsed;
  if (m.exp.mom_runs.n == 0 || m.exp.mom_runs.first(m.exp.mom_runs.n + 1) != nc + 1) exp_momentum_runs(m);
  const auto& runs = m.exp.mom_runs;
  const TableNbrs table{geo.cell2cell.data(), geo.nmaxfaces};
  exp_sed_shares(m);  // made before the team reads it
#pragma omp parallel if (nc > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, nc);
    for (int k = 1; k <= nsed; ++k) {
      const ClassPass p = class_pass(m, k, T);
#pragma omp single nowait
      ghost_faces(m, p);
      if (k == 1) exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_faces<true>(p, a, b, nb); });
      else exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_faces<false>(p, a, b, nb); });
#pragma omp barrier
      exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_shares(p, a, b, nb); });
#pragma omp barrier
#pragma omp single nowait
      exp_sed_limit_ghost_faces(m, p.cfx, p.cfy, p.share);
      exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_limits(p, a, b, nb); });
#pragma omp barrier
      // The budget's efflux reads this class's face fluxes; the balance
      // leaves them alone, and the next class's faces wait at the barrier.
#pragma omp single nowait
      exp_sed_efflux_class(m, k, T, false);
      if (k == nsed) exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_balance<true>(p, a, b, nb); });
      else exp_by_runs(runs, lo, hi, table, [&p](int a, int b, auto nb) { class_balance<false>(p, a, b, nb); });
#pragma omp barrier
    }
  }
}

}  // namespace zeb
