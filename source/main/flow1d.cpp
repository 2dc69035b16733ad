// Two routines of the implicit driver that the time loop does not call: the
// release of the flow arrays and the averaging of the flow across a
// Cartesian grid's columns into a one-dimensional flow along I.
#include <cmath>

#include "core/model.h"
#include "main/drivers.h"
#include "main/subsystems.h"

namespace zeb {

void CLEANUP(Model& m) { FLOW_CLEANUP(m); }

void MAKEFLOW1D(Model& m) {
  if (!m.com.flow1d) return;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int i = 1; i <= geo.ni; ++i) {
    // Column i holds the full-grid cells ni*(j-1)+i, j = 1..nj.
    double su = 0.0, sv = 0.0, sp = 0.0;
    for (int j = 1; j <= geo.nj; ++j) {
      const int c = geo.mapfull2act(geo.ni * (j - 1) + i);
      if (c <= 0) continue;
      su += flow.u(c);
      sv += flow.v(c);
      sp += flow.p(c);
    }
    const auto ubar = static_cast<float>(su / geo.nj), vbar = static_cast<float>(sv / geo.nj),
               pbar = static_cast<float>(sp / geo.nj);
    for (int j = 1; j <= geo.nj; ++j) {
      const int c = geo.mapfull2act(geo.ni * (j - 1) + i);
      if (c <= 0) continue;
      flow.u(c) = ubar;
      flow.v(c) = vbar;
      flow.p(c) = pbar;
      flow.uv(c) = std::sqrt(ubar * ubar + vbar * vbar);
    }
  }
}

}  // namespace zeb
