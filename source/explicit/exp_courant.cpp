// The stability figures of an explicit run, reported once at set-up: the
// largest gravity-wave Courant number over the active cells,
//   C = dt sqrt(g h) sqrt(1/dx^2 + 1/dy^2),  h = eta - zb at the start,
// the ratio of the step to the time a long wave takes to cross the cell.
// The explicit step becomes unstable above 1 in still water; the run keeps
// the step the cards give and warns.  Flow adds its speed to the wave's.  A
// start with fast flow in it (neighbouring wet cells whose levels differ by
// more than a tenth of the shallower depth: a dam, a bore; water beside dry
// ground it can run onto; a river onto dry ground) is clean up to kCleanFastFlow: a bore of 1 m onto
// 0.1 m up to 0.8, of 1.5 m onto 0.03 m up to 0.64 (it blows up from 0.66 at
// every cell size, sooner the finer the cells), water running onto dry land
// (a dam break on a dry bed, drying depth 0.005 m or less) up to 0.5.  A
// start without (a lake, a tide over wet ground) is clean up to kCleanSlowFlow:
// a tide of 0.5 m on 5 m (0.77 m/s) keeps within 1.3 cm of its Courant-0.3
// levels up to 0.8, and from 0.9 grows a cross-channel oscillation.
//
// Open water-level boundaries: the boundary face takes the flux and velocity
// of the face behind it, entering flow at the weight of
// BOUND_ADVECTION_EXTRAP_COEFFICIENT.  At weight 1 entering water brings the
// interior's momentum in without loss; over a rough bed along the boundary a
// current in through some cells and out through others then feeds itself
// until the run blows up, at any time step (in a tidal mouth 6 +- 3 m deep
// within the hour, 6 +- 2.25 m within two; not at 6 +- 1.5 m, nor at weight
// 0.9).  The set-up warns when neighbouring cells of such a string differ in
// still-water depth by a factor of kRoughRatio or more.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The largest gravity-wave Courant numbers at which fast flow (bores, dam
// breaks, water running onto dry land) and slow flow (tides over wet ground)
// stay clean.
constexpr float kCleanFastFlow = 0.5f;
constexpr float kCleanSlowFlow = 0.8f;

// Whether the start holds fast flow: neighbouring wet cells whose levels
// differ by more than a tenth of the shallower depth, a wet cell beside a
// dry one whose bed lies below the wet cell's level, or a flux string that
// brings water onto a dry cell.
bool fast_flow_at_start(const Model& m) {
  const auto& geo = m.geo;
  const float hdry = m.exp.g.hdry_exp;
  for (const auto& s : m.bnd.bnd_q)
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      if (c >= 1 && c <= geo.ncells && !(m.flow.eta(c) - geo.zb(c) > hdry)) return true;
    }
  const int nf = static_cast<int>(geo.cell2cell.size(1));
  for (int i = 1; i <= geo.ncells; ++i) {
    const float ei = m.flow.eta(i), di = ei - geo.zb(i);
    if (!(di > hdry)) continue;
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      if (j <= 0 || j > geo.ncells) continue;
      const float ej = m.flow.eta(j), dj = ej - geo.zb(j);
      if (!(dj > hdry)) {
        if (geo.zb(j) < ei) return true;
        continue;
      }
      if (std::fabs(ei - ej) > 0.1f * std::min(di, dj)) return true;
    }
  }
  return false;
}

// Depth ratio of neighbouring boundary cells from which a water-level string
// counts as rough.
constexpr double kRoughRatio = 2.0;

// The largest still-water depth ratio of neighbouring wet cells over the
// water-level strings whose boundary faces copy entering flow, and where.
struct Roughest {
  double ratio = 0.0, d1 = 0.0, d2 = 0.0;
  int c1 = 0, c2 = 0;
  std::string name;
};

void rough_boundary_report(Model& m) {
  if (m.exp.g.extrap_w2 < 1.0f) return;
  const float hdry = m.exp.g.hdry_exp;
  Roughest worst;
  auto scan = [&](const Array<int>& cells, int n, const std::string& name) {
    for (int k = 1; k < n; ++k) {
      const int a = cells(k), b = cells(k + 1);
      const double da = static_cast<double>(m.flow.eta(a)) - m.geo.zb(a);
      const double db = static_cast<double>(m.flow.eta(b)) - m.geo.zb(b);
      if (!(da > hdry && db > hdry)) continue;
      const double r = std::max(da, db) / std::min(da, db);
      if (r > worst.ratio) worst = {r, da, db, a, b, name};
    }
  };
  for (std::size_t i = 0; i < m.bnd.bnd_h.size(); ++i)
    scan(m.bnd.bnd_h[i].cells, m.bnd.bnd_h[i].ncells, "water-level string " + std::to_string(i + 1));
  if (!m.bnd.bnd_th.empty()) scan(m.bnd.bnd_th[0].cells, m.bnd.bnd_th[0].ncells, "the first tidal string");
  for (std::size_t i = 0; i < m.bnd.bnd_mh.size(); ++i)
    scan(m.bnd.bnd_mh[i].cells, m.bnd.bnd_mh[i].ncells, "multiple water-level string " + std::to_string(i + 1));
  if (worst.ratio < kRoughRatio) return;
  DIAG_PRINT_WARNING(
      m, "A rough bed along " + worst.name + ": neighbouring cells " + std::to_string(worst.c1) + " and " +
             std::to_string(worst.c2) + " are " + fmt_f(static_cast<float>(worst.d1), 0, 2) + " and " +
             fmt_f(static_cast<float>(worst.d2), 0, 2) + " m deep.",
      "  Entering flow is copied at weight 1 (BOUND_ADVECTION_EXTRAP_COEFFICIENT): a current in and out through",
      "  the boundary can feed itself there until the run blows up, at any time step; 0.9 damps it.");
}

}  // namespace

double exp_courant_report(Model& m) {
  const auto& geo = m.geo;
  const double dt = m.exp.g.dtexp;
  const double grav = m.flow.grav;
  double cmax = 0.0, hmax = 0.0;
  int at = 0;
  for (int i = 1; i <= geo.ncells; ++i) {
    const double h = std::max(0.0, static_cast<double>(m.flow.eta(i)) - geo.zb(i));
    const double dx = geo.dx(i), dy = geo.dy(i);
    const double c = dt * std::sqrt(grav * h) * std::sqrt(1.0 / (dx * dx) + 1.0 / (dy * dy));
    if (c > cmax) {
      cmax = c;
      hmax = h;
      at = i;
    }
  }
  const std::string where =
      at > 0 ? "  at cell " + std::to_string(at) + ", " + fmt_f(static_cast<float>(hmax), 0, 3) + " m deep" : "";
  if (cmax > 1.0) {
    DIAG_PRINT_WARNING(m, "The largest gravity-wave Courant number is " + fmt_f(static_cast<float>(cmax), 0, 3) +
                              ", above 1: the explicit step may blow up.",
                       where, "  Reduce HYDRO_TIMESTEP.");
  } else {
    DIAG_PRINT_MESSAGE(m, "Largest gravity-wave Courant number: " + fmt_f(static_cast<float>(cmax), 0, 3), where);
    const bool fast = fast_flow_at_start(m);
    if (fast && cmax > kCleanFastFlow) {
      DIAG_PRINT_WARNING(m,
                         "The largest gravity-wave Courant number is above " + fmt_f(kCleanFastFlow, 0, 1) +
                             ": fast flow (a bore, a dam break, water running onto dry land)",
                         "  may oscillate or blow up; the explicit step is clean for such flow up to " +
                             fmt_f(kCleanFastFlow, 0, 1) + ".",
                         "  Reduce HYDRO_TIMESTEP if the run has such flow.");
    } else if (!fast && cmax > kCleanSlowFlow) {
      DIAG_PRINT_WARNING(m,
                         "The largest gravity-wave Courant number is above " + fmt_f(kCleanSlowFlow, 0, 1) +
                             ": even slow flow (a tide) grows oscillations across the flow;",
                         "  the explicit step is clean for it up to " + fmt_f(kCleanSlowFlow, 0, 1) +
                             ", and for fast flow (a bore, a dam break, water running onto dry land) up to " +
                             fmt_f(kCleanFastFlow, 0, 1) + ".",
                         "  Reduce HYDRO_TIMESTEP.");
    }
  }
  rough_boundary_report(m);
  return cmax;
}

}  // namespace zeb
