// The explicit driver on telescoping grids.  The step is the Cartesian one
// (exp_driver.cpp) with the face-based routines of the telescoping step; the
// driver's own work differs in three rows:
//   - cell velocities: a simple cell (one neighbour a side) takes the mean of
//     the unit fluxes of its two faces over its depth, u = (qx_w + qx_e)/(2 h);
//     a joint cell the length-weighted mean over all faces of a direction,
//     u = sum(qx ds) / (h sum(ds)); a depth of exactly 0 counts as 1e-7 m in
//     both; ghost cells copy u, v, |u| through the ghost pairs;
//   - the momentum-flux work arrays are cleared before the momentum rows (the
//     advection routines write every face's entries, 0 where it has none);
//   - sediment sums per face, qxn dt and qyn dt, cleared after the sediment step.
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_family.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_tel_runs.h"

namespace zeb {

namespace {

inline float depth_of(const Model& m, int c) {
  const float d = m.flow.eta(c) - m.geo.zb(c);
  return d == 0.0f ? 1.0e-7f : d;
}

// Velocities of simple cells: cell c with east, west, north and south faces.
struct SimpleCells {
  const float *eta, *zb, *qxn, *qyn;  // cell c at eta[c]; face f at qxn[f]
  float *u, *v, *uv;
  void operator()(int c, int east, int west, int north, int south) const {
    const float h = eta[c] - zb[c];
    const float d = h == 0.0f ? 1.0e-7f : h;
    const float uc = 0.5f * (qxn[east] + qxn[west]) / d;
    const float vc = 0.5f * (qyn[north] + qyn[south]) / d;
    u[c] = uc;
    v[c] = vc;
    uv[c] = std::sqrt(uc * uc + vc * vc);
  }
};

// Rows 7, 9 and 10.
void cell_pass_tel(Model& m) {
  auto& flow = m.flow;
  const auto& t = m.exp.tel;
  const auto& g = m.exp.g;
  const auto& face = t.tel_cellface;
  const int nd = m.geo.ncellsD;
  // Every cell writes only its own entries: the loops split among the team.
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i) flow.h(i) = flow.eta(i) - m.geo.zb(i);
  const SimpleCells sc{flow.eta.data() - 1, m.geo.zb.data() - 1, t.qxn_tel.data(), t.qyn_tel.data(),
                       flow.u.data() - 1,   flow.v.data() - 1,  flow.uv.data() - 1};
  const int ns = t.nsimple_tel;
#pragma omp parallel if (ns > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ns);
    tel_simple_cells(t, lo, hi, sc);
  }
#pragma omp parallel for schedule(static) if (t.njoint_tel > kParallelMinItems)
  for (int k = 1; k <= t.njoint_tel; ++k) {
    const int c = t.joint_tel(k);
    const float d = depth_of(m, c);
    float qx = 0.0f, sx = 0.0f, qy = 0.0f, sy = 0.0f;
    for (int s : {3, 4, 7, 8}) {
      const int f = face(s, c);
      qx += t.qxn_tel(f) * t.dsx_tel(f);
      sx += t.dsx_tel(f);
    }
    for (int s : {1, 2, 5, 6}) {
      const int f = face(s, c);
      qy += t.qyn_tel(f) * t.dsy_tel(f);
      sy += t.dsy_tel(f);
    }
    const float u = qx / (d * sx), v = qy / (d * sy);
    flow.u(c) = u;
    flow.v(c) = v;
    flow.uv(c) = std::sqrt(u * u + v * v);
  }
  for (int k = 1; k <= g.nghost_tel; ++k) {
    const int c = g.tel_ghost_pair(1, k), gc = g.tel_ghost_pair(2, k);
    flow.u(gc) = flow.u(c);
    flow.v(gc) = flow.v(c);
    flow.uv(gc) = flow.uv(c);
  }
}

// Row 22.  The advection routines write every face's momentum fluxes, 0
// where a face has none, so a step clears only the placeholder face 0; when
// a recorder stands in for those routines the arrays are cleared in full.
void clear_momentum_fluxes(Model& m) {
  auto& t = m.exp.tel;
  const auto clear = [&](auto& a, long face0) {  // face0: the entries of face 0
    float* p = a.data();
    const long n = m.exp.trace ? static_cast<long>(a.size()) : face0;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long k = 0; k < n; ++k) p[k] = 0.0f;
  };
  clear(t.advxx_tel, 2);
  clear(t.advxy_tel, 1);
  clear(t.advyy_tel, 2);
  clear(t.advyx_tel, 1);
}

// Row 29.
void sediment_sums_tel(Model& m) {
  auto& g = m.exp.g;
  auto& t = m.exp.tel;
  const float dt = g.dtexp;
  const int nx = t.nfacex_tel, ny = t.nfacey_tel;
#pragma omp parallel for schedule(static) if (nx > kParallelMinItems)
  for (int f = 1; f <= nx; ++f) t.sedqx_tel(f) += t.qxn_tel(f) * dt;
#pragma omp parallel for schedule(static) if (ny > kParallelMinItems)
  for (int f = 1; f <= ny; ++f) t.sedqy_tel(f) += t.qyn_tel(f) * dt;
  g.sedtimer_exp += dt;
  if (g.sedtimer_exp >= g.dtsed_exp) {
    exp_call(m, "SED_EXP_TEL", SED_EXP_TEL);
#pragma omp parallel for schedule(static) if (nx > kParallelMinItems)
    for (int f = 1; f <= nx; ++f) t.sedqx_tel(f) = 0.0f;
#pragma omp parallel for schedule(static) if (ny > kParallelMinItems)
    for (int f = 1; f <= ny; ++f) t.sedqy_tel(f) = 0.0f;
    g.sedtimer_exp = 0.0f;
  }
}

bool sediment_on_tel(const Model& m) { return m.sed.sedtrans; }

const ExpFamily kTelescoping = {
    {"UPDATE_Q_BC_TEL", UPDATE_Q_BC_TEL},
    {"UPDATE_UV_FROM_QXQY_TEL", UPDATE_UV_FROM_QXQY_TEL},
    {"UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL", UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL},
    cell_pass_tel,
    clear_momentum_fluxes,
    {{{"UPDATE_WETDRY_TEL_PRE", UPDATE_WETDRY_TEL_PRE},
      {"UPDATE_ADVECTION_TEL", UPDATE_ADVECTION_TEL},
      {"UPDATE_ADVECTION_TEL_REG", UPDATE_ADVECTION_TEL_REG},
      {"UPDATE_MOMENTUM_TEL", UPDATE_MOMENTUM_TEL},
      {"UPDATE_MOMENTUM_TEL_REG", UPDATE_MOMENTUM_TEL_REG}}},
    5,
    {"UPDATE_WETDRY_TEL", UPDATE_WETDRY_TEL},
    {"UPDATE_WSE_TEL", UPDATE_WSE_TEL},
    {},
    sediment_on_tel,
    sediment_sums_tel,
    {"UPDATE_SALINITY_TEL", UPDATE_SALINITY_TEL},
    {"UPDATE_VARIABLES_TEL", UPDATE_VARIABLES_TEL},
};

}  // namespace

void exp_cell_pass_tel(Model& m) { cell_pass_tel(m); }

void exp_setup_tables_t(Model& m) {
  m.exp.g.next_unit_exp = 10;
  READCARDFILE_EXP(m);
  PRESTART_EXP(m);
  exp_summary_print(m);
  exp_check_boundary_kinds(m);
  exp_warn_unwritten_outputs(m);
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  INITIALIZE_ACTIVITYARRAY_TEL(m);
  INITIALIZE_BC_TEL(m);
  INITIALIZE_WABC_TEL(m);
  INITIALIZE_EXTRAPOLATIONS_QZT_TEL(m);
  exp_check_series(m);
  exp_courant_report(m);
  exp_call(m, "INITIALIZE_TRANSPORT_TEL", INITIALIZE_TRANSPORT_TEL);
  exp_call(m, "INITIALIZE_STRUCTURES_QZT", INITIALIZE_STRUCTURES_QZT);
  exp_rain_start(m);
}

void exp_setup_t(Model& m) {
  exp_setup_shared(m);
  exp_setup_tables_t(m);
}

void exp_step_t(Model& m) { exp_step(m, kTelescoping); }

void exp_run_t(Model& m) { exp_run(m, exp_step_t); }

void ZEB_FLOW_EXP_T(Model& m) {
  exp_setup_t(m);
  exp_run_t(m);
}

}  // namespace zeb
