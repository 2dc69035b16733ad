// The stability figures of an explicit run, reported once at set-up: the
// largest gravity-wave Courant number over the active cells,
//   C = dt sqrt(g h) sqrt(1/dx^2 + 1/dy^2),  h = eta - zb at the start,
// the ratio of the step to the time a long wave takes to cross the cell.
// The explicit step becomes unstable above 1 in still water; the run keeps
// the step the cards give and warns.  Flow adds its speed to the wave's: the
// step is clean for a strong bore (Stoker's dam break onto water a tenth of
// the depth) up to 0.8 and for water running onto dry land (a dam break on
// a dry bed, drying depth 0.005 m or less) up to 0.5, so above kCleanFastFlow
// the set-up warns as well.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The largest gravity-wave Courant number at which fast flow stays clean.
constexpr float kCleanFastFlow = 0.5f;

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
    if (cmax > kCleanFastFlow) {
      DIAG_PRINT_WARNING(m,
                         "The largest gravity-wave Courant number is above " + fmt_f(kCleanFastFlow, 0, 1) +
                             ": fast flow (a bore, a dam break, water running onto dry land)",
                         "  may oscillate or blow up; the explicit step is clean for such flow up to " +
                             fmt_f(kCleanFastFlow, 0, 1) + ".",
                         "  Reduce HYDRO_TIMESTEP if the run has such flow.");
    }
  }
  return cmax;
}

}  // namespace zeb
