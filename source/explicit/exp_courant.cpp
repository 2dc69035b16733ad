// The stability figures of an explicit run, reported once at set-up: the
// largest gravity-wave Courant number over the active cells,
//   C = dt sqrt(g h) sqrt(1/dx^2 + 1/dy^2),  h = eta - zb at the start,
// the ratio of the step to the time a long wave takes to cross the cell.
// The explicit step becomes unstable above 1 in still water; the run keeps
// the step the cards give and warns.  Flow adds its speed to the wave's.
//
// A start with a bore in it (neighbouring wet cells whose levels differ by
// more than a tenth of the shallower depth: a dam, a bore; water beside dry
// ground it can run onto, whose film of 0.9 hdry it runs onto as onto still
// water) is clean up to a Courant number that falls as the bore grows
// stronger.  The strength is the plateau Froude number F = u_m / sqrt(g h_m)
// of the dam break between the deepest and the shallowest such neighbours
// (Stoker's solution; it depends on their depth ratio alone).  Measured on
// plateau dam breaks along a frictionless channel, the limit falls as the
// cells shrink (on 0.5, 0.25 and 0.125 m cells):
//   F  1.18 (1 m onto 0.1 m)      clean to 0.88, 0.85
//   F  2.24 (1.5 m onto 0.03 m)   0.69, 0.66, 0.65
//   F  3    (10 m onto 0.084 m)   0.61, 0.59, 0.58
//   F  3.66 (1 m onto the film of a 0.005 m drying depth)  0.60, 0.57
//   F  5    (10 m onto 0.016 m)   0.54, 0.51
//   F  8    (10 m onto 3.1 mm)    0.50, 0.47, 0.455
//   F 12    (10 m onto 0.7 mm)    0.43 on 0.125 m cells
// and the warning takes the limits those figures tend to (kCleanBore below,
// interpolated in F, the last one beyond F = 12).  A bore running across
// the grid's rows and columns at once is clean to less: a Froude-3 dam
// across the corner of a closed box (10 m onto 0.084 m, the front at 45
// degrees to the grid) runs clean at 0.5 and blows up at 0.55 on Cartesian
// and telescoping grids alike, against 0.58 along a channel.  A start whose
// strong level steps face both ways (across x faces and across y faces, each
// at least half the strongest bore's depth ratio) takes kObliqueBore times
// the channel's limit.  A river onto dry ground
// is clean up to kCleanFastFlow.  A start without fast flow (a lake, a tide
// over wet ground) is clean up to kCleanSlowFlow: a tide of 0.5 m on 5 m
// (0.77 m/s) keeps within 1.3 cm of its Courant-0.3 levels up to 0.8, and
// from 0.9 grows a cross-channel oscillation.  A
// river (flux string) entering still wet water brings a strong current the
// gravity-wave figure does not see: its own figure is
//   R = dt (u + sqrt(g h)) / dx,  u = q / h,
// with q the string's largest unit discharge, h the depth of its cell and dx
// the cell's size along the inflow, largest over the string's cells.  Such
// flow is clean up to R = kCleanRiverFlow: a channel at Froude 0.5 over a
// bump on three rows up to a gravity-wave Courant number of 0.6 (R 0.64),
// on a flat bed on ten rows up to 0.65 (R 0.69), at Froude 0.8 up to 0.55
// (R 0.70), on one row at Froude 0.5 up to 0.7 (R 0.74).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The largest gravity-wave Courant numbers at which a river onto dry ground
// and slow flow (tides over wet ground) stay clean.
constexpr float kCleanFastFlow = 0.5f;
constexpr float kCleanSlowFlow = 0.8f;
// The limit of a bore by its plateau Froude number (the measured limits on
// fine cells, above).
struct BoreLimit {
  double froude, courant;
};
constexpr BoreLimit kCleanBore[] = {{1.18, 0.80}, {2.24, 0.64}, {3.0, 0.56}, {5.0, 0.48}, {8.0, 0.43}, {12.0, 0.40}};
constexpr int kBoreLimits = static_cast<int>(sizeof(kCleanBore) / sizeof(kCleanBore[0]));
constexpr double kObliqueBore = 0.9;

// The plateau Froude number of the dam break from depth h0 onto h1 < h0
// (Stoker): the plateau depth hm where the rarefaction's speed
// 2 (sqrt(g h0) - sqrt(g hm)) meets the bore's
// (hm - h1) sqrt(g (hm + h1) / (2 hm h1)).
double plateau_froude(double h0, double h1) {
  const double g = 9.81, c0 = std::sqrt(g * h0);
  double lo = h1, hi = h0;
  for (int k = 0; k < 100; ++k) {
    const double m = 0.5 * (lo + hi);
    const double ur = 2.0 * (c0 - std::sqrt(g * m));
    const double us = (m - h1) * std::sqrt(0.5 * g * (m + h1) / (m * h1));
    (ur > us ? lo : hi) = m;
  }
  const double hm = 0.5 * (lo + hi);
  return 2.0 * (c0 - std::sqrt(g * hm)) / std::sqrt(g * hm);
}

// The clean Courant number of a bore of plateau Froude number f.
double bore_limit(double f) {
  const BoreLimit* t = kCleanBore;
  if (f <= t[0].froude) return t[0].courant;
  for (int k = 1; k < kBoreLimits; ++k)
    if (f <= t[k].froude)
      return t[k - 1].courant +
             (t[k].courant - t[k - 1].courant) * (f - t[k - 1].froude) / (t[k].froude - t[k - 1].froude);
  return t[kBoreLimits - 1].courant;
}
// The largest river figure R (above) at which a river entering wet water
// stays clean.
constexpr float kCleanRiverFlow = 0.63f;

// The active cell of entry k of flux string i.  The set-up has turned the
// entries into the faces the discharge enters through: on telescoping grids
// face numbers, on Cartesian grids the cell whose west or south face it is,
// or the ghost cell beyond a north or east face.  0 when none is found.
int flux_string_cell(const Model& m, std::size_t i, int k) {
  if (i >= m.exp.bc.qstr_exp.size()) return 0;
  const int ncells = m.geo.ncells;
  const int f = m.bnd.bnd_q[i].cells(k);
  if (m.geo.igridtype == 1) {
    const auto& cells = m.exp.bc.qstr_exp[i].yface ? m.exp.tel.tel_yface_cells : m.exp.tel.tel_xface_cells;
    for (int r = 1; r <= 2; ++r)
      if (cells(r, f) >= 1 && cells(r, f) <= ncells) return cells(r, f);
    return 0;
  }
  if (f >= 1 && f <= ncells) return f;
  const auto& src = m.exp.g.ghost_src_exp;
  return f > ncells && f - ncells <= static_cast<int>(src.size()) ? src(f - ncells) : 0;
}

// The fast flow of the start: a flux string that brings water onto a dry
// cell, and the strongest bore (neighbouring wet cells whose levels differ
// by more than a tenth of the shallower depth, or a wet cell beside a dry
// one whose bed lies below the wet cell's level) as the largest ratio of
// the deeper depth h0 to the shallower h1 (a dry cell's: its film, at least
// the floor of 0.1 hdry).
struct FastFlow {
  bool river_dry = false;
  double ratio = 0.0;  // 0: no bore
  int at = 0;          // the deeper cell of the strongest bore
  double h0 = 0.0, h1 = 0.0;
  double ratio_x = 0.0, ratio_y = 0.0;  // the strongest step across x faces and across y faces
  bool any() const { return river_dry || ratio > 0.0; }
  // Strong steps both ways: a front oblique to the grid (or a bore spreading
  // in two directions).
  bool oblique() const { return ratio > 0.0 && std::min(ratio_x, ratio_y) >= 0.5 * ratio; }
};
FastFlow fast_flow_at_start(const Model& m) {
  const auto& geo = m.geo;
  const float hdry = m.exp.g.hdry_exp;
  FastFlow r;
  for (std::size_t i = 0; i < m.bnd.bnd_q.size() && !r.river_dry; ++i)
    for (int k = 1; k <= m.bnd.bnd_q[i].ncells; ++k) {
      const int c = flux_string_cell(m, i, k);
      if (c >= 1 && !(m.flow.eta(c) - geo.zb(c) > hdry)) r.river_dry = true;
    }
  const double floor_depth = 0.1 * static_cast<double>(hdry);
  auto take = [&](int i, int side, double deep, double shallow) {
    shallow = std::max(shallow, floor_depth);
    const double ratio = deep / shallow;
    double& way = side == 2 || side == 4 ? r.ratio_x : r.ratio_y;
    way = std::max(way, ratio);
    if (ratio > r.ratio) {
      r.ratio = ratio;
      r.at = i;
      r.h0 = deep;
      r.h1 = shallow;
    }
  };
  const int nf = static_cast<int>(geo.cell2cell.size(1));
  for (int i = 1; i <= geo.ncells; ++i) {
    const float ei = m.flow.eta(i), di = ei - geo.zb(i);
    if (!(di > hdry)) continue;
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      if (j <= 0 || j > geo.ncells) continue;
      const float ej = m.flow.eta(j), dj = ej - geo.zb(j);
      const int side = geo.idirface(k, i);
      if (!(dj > hdry)) {
        if (geo.zb(j) < ei) take(i, side, di, dj);
        continue;
      }
      if (std::fabs(ei - ej) > 0.1f * std::min(di, dj) && di > dj) take(i, side, di, dj);
    }
  }
  return r;
}

// The largest river figure R = dt (u + sqrt(g h)) / dx over the wet cells of
// the flux strings (u = q / h, q the string's largest unit discharge: the
// set-up has turned each discharge series into unit discharges), with the
// cell where it is reached, its speed, depth and size along the inflow.
struct RiverFigure {
  double r = 0.0, u = 0.0, h = 0.0, size = 0.0;
  int at = 0;
};
RiverFigure river_figure(const Model& m) {
  const auto& geo = m.geo;
  const double dt = m.exp.g.dtexp, grav = m.flow.grav;
  const float hdry = m.exp.g.hdry_exp;
  RiverFigure best;
  for (std::size_t i = 0; i < m.bnd.bnd_q.size() && i < m.exp.bc.qstr_exp.size(); ++i) {
    const auto& s = m.bnd.bnd_q[i];
    double q = 0.0;
    for (auto v : s.fluxcurve) q = std::max(q, std::fabs(static_cast<double>(v)));
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = flux_string_cell(m, i, k);
      if (c < 1) continue;
      const double h = static_cast<double>(m.flow.eta(c)) - geo.zb(c);
      if (!(h > hdry)) continue;
      const double u = q / h, size = m.exp.bc.qstr_exp[i].yface ? geo.dy(c) : geo.dx(c);
      const double r = dt * (u + std::sqrt(grav * h)) / size;
      if (r > best.r) best = {r, u, h, size, c};
    }
  }
  return best;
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
    // The figure as the message shows it (three decimals) is the one
    // compared with the limits.
    const double shown = std::round(cmax * 1000.0) / 1000.0;
    const FastFlow fast = fast_flow_at_start(m);
    const RiverFigure river = fast.any() ? RiverFigure{} : river_figure(m);
    // The limit of the start's fast flow: its strongest bore's, or a river
    // onto dry ground's where that is lower.
    double froude = 0.0, fast_limit = kCleanSlowFlow;
    if (fast.ratio > 0.0) {
      froude = plateau_froude(fast.h0, fast.h1);
      fast_limit = bore_limit(froude);
      if (fast.oblique()) fast_limit *= kObliqueBore;
    }
    const bool river_sets = fast.river_dry && kCleanFastFlow < fast_limit;
    if (river_sets) fast_limit = kCleanFastFlow;
    fast_limit = std::round(fast_limit * 100.0) / 100.0;  // as the message shows it
    if (!fast.any() && river.r > kCleanRiverFlow) {
      const double dt_clean = kCleanRiverFlow * river.size / (river.u + std::sqrt(grav * river.h));
      DIAG_PRINT_WARNING(m,
                         "A river enters still water at (u + sqrt(g h)) dt/dx = " +
                             fmt_f(static_cast<float>(river.r), 0, 2) + ", above " + fmt_f(kCleanRiverFlow, 0, 2) +
                             ":",
                         "  at cell " + std::to_string(river.at) + ", " + fmt_f(static_cast<float>(river.u), 0, 2) +
                             " m/s into " + fmt_f(static_cast<float>(river.h), 0, 2) +
                             " m of water; such a current may split into rows or oscillate;",
                         "  the explicit step is clean for it up to " + fmt_f(kCleanRiverFlow, 0, 2) + ".",
                         "  Reduce HYDRO_TIMESTEP to " + fmt_f(static_cast<float>(dt_clean), 0, 4) + " s or less.");
    } else if (fast.any() && shown > fast_limit) {
      const std::string what =
          river_sets ? std::string("a river onto dry ground")
                     : std::string(fast.oblique() ? "an oblique " : "a ") + "bore of plateau Froude number " +
                           fmt_f(static_cast<float>(froude), 0, 1) + " (" +
                           fmt_f(static_cast<float>(fast.h0), 0, 3) + " m onto " +
                           fmt_f(static_cast<float>(fast.h1), 0, 4) + " m at cell " + std::to_string(fast.at) + ")";
      const double dt_clean = dt * fast_limit / cmax;
      DIAG_PRINT_WARNING(m,
                         "The largest gravity-wave Courant number is above " +
                             fmt_f(static_cast<float>(fast_limit), 0, 2) +
                             ": fast flow (a bore, a dam break, water running onto dry land)",
                         "  may oscillate or blow up; the explicit step is clean for such flow, here " + what + ",",
                         "  up to " + fmt_f(static_cast<float>(fast_limit), 0, 2) + ".",
                         "  Reduce HYDRO_TIMESTEP to " + fmt_f(static_cast<float>(dt_clean), 0, 4) +
                             " s or less if the run has such flow.");
    } else if (!fast.any() && shown > kCleanSlowFlow) {
      DIAG_PRINT_WARNING(m,
                         "The largest gravity-wave Courant number is above " + fmt_f(kCleanSlowFlow, 0, 1) +
                             ": even slow flow (a tide) grows oscillations across the flow;",
                         "  the explicit step is clean for it up to " + fmt_f(kCleanSlowFlow, 0, 1) +
                             ", and for fast flow (a bore, a dam break, water running onto dry land) up to " +
                             fmt_f(static_cast<float>(kCleanBore[kBoreLimits - 1].courant), 0, 2) + " to " +
                             fmt_f(static_cast<float>(kCleanBore[0].courant), 0, 2) + ".",
                         "  Reduce HYDRO_TIMESTEP.");
    }
  }
  return cmax;
}

}  // namespace zeb
