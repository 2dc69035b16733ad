// The stability figures of the explicit sediment interval T, beside the flow
// step's Courant number:
//   exchange number   X = alpha ws T / h           (ws of each class)
//   Courant number    C = T (|u| / dx + |v| / dy)  (|q| T / (h dx) along a face)
// Above 1 the interval is longer than the time the load takes to adapt to
// the capacity (X) or to leave the cell (C).  The step stays bounded there
// (the exchange takes the new concentration, the outflow is held to the
// load), but it is no longer accurate.  The set-up reports at which current
// speed each figure reaches 1 (alpha ws = U h / L for an adaptation length
// L, so X = U T / L; with an adaptation time Ta, X = T / Ta whatever the
// current); every interval then forms both figures over the computed wet
// cells and warns the first time each exceeds 1.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_sed_step.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The interval the driver runs: the smallest whole number of steps that
// reaches the card's interval (at least one).
double effective_interval(const Model& m) {
  const auto& g = m.exp.g;
  const double dt = g.dtexp;
  if (!(dt > 0.0)) return 0.0;
  return std::max(1.0, std::ceil(static_cast<double>(g.dtsed_exp) / dt - 1e-6)) * dt;
}

std::string f3(double v) { return fmt_f(static_cast<float>(v), 0, 3); }

}  // namespace

void exp_sed_stability_report(Model& m) {
  const auto& g = m.exp.g;
  const auto& sed = m.sed;
  const auto& geo = m.geo;
  const bool step = sed.sedtrans && !g.sed_legacy;
  if (!step && !g.ad_on) return;
  const double T = g.sed_legacy ? static_cast<double>(g.dtsed_exp) : effective_interval(m);
  if (!(T > 0.0)) return;
  double size = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) {
    const double d = std::min(geo.dx(i), geo.dy(i));
    if (size == 0.0 || d < size) size = d;
  }
  std::vector<std::string> lines;
  lines.push_back("  Courant number |q| T/(h dx) below 1 for currents below " + f3(size / T) +
                  " m/s (smallest cell " + f3(size) + " m)");
  bool over = false;
  if (step) {
    double len = -1.0;
    switch (sed.iadapttot) {
      case 1: len = sed.Ltot; break;
      case 4: len = std::min(sed.Ltoteros, sed.Ltotdepo); break;
      case 3:
        for (int i = 1; i <= geo.ncells && sed.vLtot.allocated(); ++i)
          if (len < 0.0 || sed.vLtot(i) < len) len = sed.vLtot(i);
        break;
      default: break;
    }
    if (sed.iadapttot == 2) {
      const double x = T / sed.Ttot;
      over = x > 1.0;
      lines.push_back("  exchange number alpha ws T/h = T / adaptation time = " + f3(x));
    } else if (len > 0.0) {
      lines.push_back("  exchange number alpha ws T/h below 1 for currents below " + f3(len / T) +
                      " m/s (adaptation length " + f3(len) + " m)");
    } else {
      lines.push_back("  exchange number alpha ws T/h: checked at every sediment interval");
    }
  }
  const std::string head = "Sediment interval " + f3(T) + " s:";
  if (over) {
    DIAG_PRINT_WARNING(m, head + " the exchange number is above 1: the load cannot follow the capacity.", lines[0],
                       lines[1], "  Reduce SED_TRAN_CALC_INTERVAL below the adaptation time.");
  } else if (lines.size() == 2) {
    DIAG_PRINT_MESSAGE(m, head, lines[0], lines[1]);
  } else {
    DIAG_PRINT_MESSAGE(m, head, lines[0]);
  }
}

void exp_sed_stability_check(Model& m, float T, bool exchange) {
  auto& tr = m.exp.tr;
  if (tr.sed_courant_warned && (tr.sed_exchange_warned || !exchange)) return;
  const auto& g = m.exp.g;
  const auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  double wsmax = 0.0;
  for (int k = 1; exchange && k <= sed.nsed; ++k) wsmax = std::max(wsmax, static_cast<double>(sed.wsfall(k)));
  // Serial: a maximum and its first cell, in cell order.
  double xmax = 0.0, cmax = 0.0;
  int xat = 0, cat = 0;
  for (int i = 1; i <= geo.ncells; ++i) {
    if (!g.activity_exp(i, 3) || flow.iwet(i) != 1) continue;
    const double h = flow.h(i);
    if (!(h > 0.0)) continue;
    const double c = T * (std::fabs(flow.u(i)) / geo.dx(i) + std::fabs(flow.v(i)) / geo.dy(i));
    if (c > cmax) {
      cmax = c;
      cat = i;
    }
    if (exchange) {
      const double x = sed.alphat(i) * wsmax * T / h;
      if (x > xmax) {
        xmax = x;
        xat = i;
      }
    }
  }
  auto where = [&](int i) {
    return "  at cell " + std::to_string(geo.mapact2full(i)) + ", " + f3(flow.h(i)) + " m deep, current " +
           f3(std::hypot(flow.u(i), flow.v(i))) + " m/s, " + f3(m.com.timehrs) + " hrs";
  };
  if (exchange && !tr.sed_exchange_warned && xmax > 1.0) {
    tr.sed_exchange_warned = true;
    DIAG_PRINT_WARNING(m,
                       "The sediment exchange number alpha ws T/h is " + f3(xmax) + ", above 1 (interval T " + f3(T) +
                           " s): the load cannot follow the capacity within an interval.",
                       where(xat), "  Reduce SED_TRAN_CALC_INTERVAL or lengthen the adaptation.");
  }
  if (!tr.sed_courant_warned && cmax > 1.0) {
    tr.sed_courant_warned = true;
    DIAG_PRINT_WARNING(m,
                       "The sediment Courant number |q| T/(h dx) is " + f3(cmax) + ", above 1 (interval T " + f3(T) +
                           " s): more sediment could leave a cell than it holds, and its outflow is held back.",
                       where(cat), "  Reduce SED_TRAN_CALC_INTERVAL.");
  }
}

}  // namespace zeb
