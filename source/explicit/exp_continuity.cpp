// Wet/dry rules, continuity and the end-of-step copy of the explicit step,
// and the check that stops a run whose levels blow up.
//
// A cell is dry when its depth eta - zb is at most hdry.  On every west and
// south face of an active cell the new flux is zeroed between two dry cells,
// and where it would draw water out of a dry cell into a wet one; such a
// face still passes up to the rate at which the step's current fluxes carry
// water into the dry cell (a stream that thins to the drying depth passes on
// what it receives through each such face, and the dry cell is not drained
// below its floor, which would add water); water may always flow into a dry
// cell.
//
// Continuity on the staggered grid, for every cell whose level is not imposed:
//   etan = eta + ((qx_w - qx_e) dy + (qy_s - qy_n) dx) dt / (dx dy)
// (a rubble-mound cell divides the change by its porosity).  A new depth at
// or below hdry/10 is raised to hdry/10; the wet flag uses the depth before.
//
// Blow-up check: a level that is not finite, more than 100 m above both the
// datum and the highest bed, or more than 100 m below both the datum and the
// lowest start level stops the run.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void UPDATE_WETDRY(Model& m) {
  auto& g = m.exp.g;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  float* qxn = g.qxn_exp.data() - 1;
  float* qyn = g.qyn_exp.data() - 1;
  const float* qx = g.qx_exp.data() - 1;
  const float* qy = g.qy_exp.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  const float hdry = g.hdry_exp;
  // The rate [m^3/s] at which the step's current fluxes carry water into
  // active cell c (0 for a ghost cell).
  auto inflow = [&](int c) {
    if (c < 1 || c > ncells) return 0.0f;
    return (std::max(qx[c], 0.0f) + std::max(-qx[c2c(2, c)], 0.0f)) * dy[c] +
           (std::max(qy[c], 0.0f) + std::max(-qy[c2c(1, c)], 0.0f)) * dx[c];
  };
  // The rule on a face of length len from cell a (west or south) to b: what
  // it stops leaving a dry cell for a wet one still passes up to the dry
  // cell's inflow.
  auto rule = [&](float q, int a, int b, bool drya, bool dryb, float len) {
    const float r = exp_wetdry_face(q, drya, dryb);
    if (r != q && drya != dryb) return q > 0.0f ? std::min(q, inflow(a) / len) : std::max(q, -inflow(b) / len);
    return r;
  };
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const bool dry = eta[i] - zb[i] <= hdry;
    const int w = c2c(4, i);
    const int s = c2c(3, i);
    qxn[i] = rule(qxn[i], w, i, eta[w] - zb[w] <= hdry, dry, dy[i]);
    qyn[i] = rule(qyn[i], s, i, eta[s] - zb[s] <= hdry, dry, dx[i]);
  }
}

void UPDATE_WSE(Model& m) {
  auto& g = m.exp.g;
  auto& str = m.exp.str;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  const float* qxn = g.qxn_exp.data() - 1;
  const float* qyn = g.qyn_exp.data() - 1;
  float* etan = g.etan_exp.data() - 1;
  int* iwet = m.flow.iwet.data() - 1;
  const auto& act = g.activity_exp;
  const float dt = g.dtexp;
  const float hdry = g.hdry_exp;
  auto divergence = [&](int i) {
    return (qxn[i] - qxn[c2c(2, i)]) * dy[i] + (qyn[i] - qyn[c2c(1, i)]) * dx[i];
  };
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (act(i, 3) != 0) etan[i] = eta[i] + divergence(i) * dt / (dx[i] * dy[i]);
    exp_floor_and_flag(i, etan, zb, iwet, hdry);
  }
  if (str.struct_exp && str.rm_on) {
    for (int j = 1; j <= str.nrm_exp; ++j) {
      const int c = str.rm_cell(j);
      if (act(c, 3) == 0) continue;
      etan[c] = eta[c] + (1.0f / str.rm_por(j)) * divergence(c) * dt / (dx[c] * dy[c]);
      exp_floor_and_flag(c, etan, zb, iwet, hdry);
    }
  }
  const int* src = g.ghost_src_exp.data() - 1;
  const int nghost = static_cast<int>(g.ghost_src_exp.size());
  for (int k = 1; k <= nd - ncells && k <= nghost; ++k) etan[ncells + k] = etan[src[k]];
}

void UPDATE_VARIABLES(Model& m) {
  auto& g = m.exp.g;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  float* eta = m.flow.eta.data() - 1;
  const float* etan = g.etan_exp.data() - 1;
  float* qx = g.qx_exp.data() - 1;
  float* qy = g.qy_exp.data() - 1;
  const float* qxn = g.qxn_exp.data() - 1;
  const float* qyn = g.qyn_exp.data() - 1;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    qx[i] = qxn[i];
    qy[i] = qyn[i];
    eta[i] = etan[i];
  }
  const int* src = g.ghost_src_exp.data() - 1;
  const int nghost = static_cast<int>(g.ghost_src_exp.size());
  for (int k = 1; k <= nd - ncells && k <= nghost; ++k) eta[ncells + k] = eta[src[k]];
}

void exp_level_check_start(Model& m) {
  const int n = m.geo.ncells;
  float low = 0.0f;
  for (int i = 1; i <= n; ++i)
    if (std::isfinite(m.flow.eta(i))) low = std::min(low, m.flow.eta(i));
  m.exp.g.eta_low_check_exp = low - 100.0f;
}

void exp_level_check(Model& m) {
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  float top = -std::numeric_limits<float>::infinity();
  float low = std::numeric_limits<float>::infinity();
  float bed = -std::numeric_limits<float>::infinity();
  int bad = 0;
#pragma omp parallel for schedule(static) reduction(max : top, bed) reduction(min : low) reduction(+ : bad) \
    if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i) {
    const float e = eta[i];
    if (!std::isfinite(e)) {
      ++bad;
    } else {
      top = std::max(top, e);
      low = std::min(low, e);
    }
    bed = std::max(bed, zb[i]);
  }
  const float high_limit = std::max(100.0f, bed + 100.0f);
  const float low_limit = m.exp.g.eta_low_check_exp;
  if (bad == 0 && top <= high_limit && low >= low_limit) return;
  // The first offending cell, for the message.
  int at = 0;
  for (int i = 1; i <= nd && at == 0; ++i)
    if (!std::isfinite(eta[i]) || eta[i] > high_limit || eta[i] < low_limit) at = i;
  const bool below = bad == 0 && top <= high_limit;
  const auto& geo = m.geo;
  const bool active = at <= geo.ncells && geo.mapact2full.allocated();
  const std::string cell = active ? "Cell " + std::to_string(geo.mapact2full(at)) : "Dummy cell " + std::to_string(at);
  const std::string where = "  " + cell + ": level " + list_directed(eta[at]) + " m after " +
                            std::to_string(m.com.ntime) + " steps (" + fmt_f(m.com.timehrs, 0, 4) + " hrs).";
  if (below) {
    DIAG_PRINT_ERROR(m, "ETA values below " + fmt_f(low_limit, 0, 1) + " are evident.  Reduce the timestep", where);
  }
  DIAG_PRINT_ERROR(m, "ETA values greater than 100 are evident.  Reduce the timestep", where);
}

}  // namespace zeb
