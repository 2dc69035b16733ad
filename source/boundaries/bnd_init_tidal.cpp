// The set-up of tidal and harmonic water-level boundaries: the string, the
// zeroed level arrays and the phase lag of every constituent along it.
//
// The incident direction alpha is where the tide comes from; it travels at
// the shallow-water celerity c = sqrt(g h), h the mean depth of the string
// about its offset.  A cell at (dx, dy) from the reference cell r lies
//   tau = (dx cos alpha + dy sin alpha) / c / 3600   [h]
// nearer the source than r (tau > 0: it reaches high water tau earlier), and
// constituent k of speed omega_k [rad/h] gets the lag omega_k tau [rad], which
// the evaluation adds to the constituent's argument.  Without a direction
// every lag is 0 and the string moves in phase.
#include <cmath>
#include <string>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void bnd_init_tidal(Model& m) {
  auto& bnd = m.bnd;
  const auto& geo = m.geo;
  const float grav = m.flow.grav;
  for (int ib = 1; ib <= bnd.nbnd_th; ++ib) {
    auto& r = bnd.bnd_th[static_cast<std::size_t>(ib - 1)];
    READ_BNDSTR(m, r.bidfile, r.bidpath, r.idtype, r.idnum, r.ncells, r.cells, r.faces);
    if (r.ncells < 3) r.windwave = false;
    r.wse0.allocate(r.ncells);
    r.wse.allocate(r.ncells);
    r.wsegrad.allocate(r.ncells);
    if (r.windwave) r.wseadj.allocate(r.ncells);
    else r.wseadj.deallocate();
    r.phaselag.allocate(r.ncells, r.ncon);
    const bool directed = r.angle > -900.0f;
    double celerity = 0.0;
    if (directed) {
      double hsum = 0.0;
      for (int i = 1; i <= r.ncells; ++i) hsum += static_cast<double>(r.wseoffset) - geo.zb(r.cells(i));
      const double hbar = hsum / r.ncells;
      if (!(hbar > 0.0)) {
        DIAG_PRINT_ERROR(m, "Tidal boundary with an incident direction has no water depth",
                         "  Boundary: " + std::to_string(ib) + ", Boundary ID File: " + std::string(rtrim(r.bidfile)) +
                             ", Path: " + std::string(rtrim(r.bidpath)),
                         "  Mean depth along the string: " + std::to_string(hbar) + " m",
                         "  The phase lags need a mean depth above 0");
      }
      celerity = std::sqrt(static_cast<double>(grav) * hbar);
    }
    const int ref = r.cells(bnd_reference_entry(r.ncells));
    const double ca = std::cos(static_cast<double>(r.angle)), sa = std::sin(static_cast<double>(r.angle));
    for (int i = 1; i <= r.ncells; ++i) {
      const int c = r.cells(i);
      const float dx = geo.x(c) - geo.x(ref), dy = geo.y(c) - geo.y(ref);
      r.wsegrad(i) = r.gradx * dx + r.grady * dy;
      if (!directed) continue;
      const double tau = (dx * ca + dy * sa) / celerity / 3600.0;
      for (int k = 1; k <= r.ncon; ++k) r.phaselag(i, k) += static_cast<float>(r.speed(k) * tau);
    }
    if (r.offsetmode == 2) READ_OFFSETWSEDATA(m, r.offsetfile, r.offsetpath, r.noffset, r.offsettimes, r.offsetvals);
  }
}

}  // namespace zeb
