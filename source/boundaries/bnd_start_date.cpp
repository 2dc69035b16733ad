// Values of the boundary records that depend on the run's start date: the
// nodal factors f and equilibrium arguments V0+u of tidal constituents (those
// of 0 h on 1 January of the start year) and the parent start times.  The
// start date card may stand anywhere in the card file, so they are taken once,
// after the whole card pass.
#include "boundaries/bnd_block.h"
#include "boundaries/tide_lib.h"
#include "core/model.h"

namespace zeb {

void bnd_resolve_start_date(Model& m) {
  auto& bnd = m.bnd;
  const auto& com = m.com;
  constexpr float kDegToRad = 0.017453292f;

  if (bnd.nbnd_th > 0) {
    Array<std::string> names;
    Array<real4> speeds, f, vu;
    Array<int> species;
    TIDAL_DATA(com.startyear, names, speeds, species, f, vu);
    for (auto& r : bnd.bnd_th) {
      if (!r.conidx.allocated() || r.conidx.size() != static_cast<std::size_t>(r.ncon)) continue;
      for (int k = 1; k <= r.ncon; ++k) {
        const int i = r.conidx(k);
        r.nodalf(k) = f(i);
        r.eqarg(k) = vu(i) * kDegToRad;
      }
    }
  }

  for (auto& p : bnd.bnd_parsim) {
    if (p.pstartkind == 1) {
      p.pstartjul = static_cast<float>(p.pstartgiven);
      p.pstarthrs = static_cast<float>((p.pstartgiven - com.startjul) * 24.0);
    } else if (p.pstartkind == 2) {
      p.pstarthrs = static_cast<float>(p.pstartgiven);
      p.pstartjul = static_cast<float>(p.pstartgiven / 24.0 + com.startjul);
    }
  }
}

}  // namespace zeb
