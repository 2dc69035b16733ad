// Erosion of dry banks: part of a wet cell's erosion is taken from the dry
// neighbours that lie higher, weighted by the bank slope s:
//   r = clamp((s - dryslopemin)/(dryslopemax - dryslopemin), 0, 1),
//   w_j = r_j dryerosfrac / n  (n listed neighbours, slope above 0.05),
//   dzb_wet *= 1 - sum w_j,  dzb_j += w_j dzb_wet A_wet / A_j.
// Volume is kept.  No step calls it.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "sediment/sed_graded.h"
#include "utilities/diag_lib.h"

namespace zeb {

void SED_DRY(Model& m) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const int ncells = geo.ncells;
  std::vector<char> eroded(static_cast<std::size_t>(geo.ncellsD) + 1, 0);  // dry cells that received erosion
  std::vector<std::pair<int, float>> banks;                              // dry neighbours and weights
  banks.reserve(static_cast<std::size_t>(geo.nmaxfaces));
  const float span = sed.dryslopemax - sed.dryslopemin;
  int nreduced = 0;

  for (int c = 1; c <= ncells; ++c) {
    if (!(sed.dzb(c) <= -1.0e-15f) || iwet(c) == 0) continue;
    banks.clear();
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int nb = geo.cell2cell(f, c);
      if (nb < 1 || nb > ncells || iwet(nb) != 0) continue;
      const float s = (geo.zb(nb) - geo.zb(c)) / geo.dc(f, c);
      if (!(s > 0.05f)) continue;
      const float r = (s - sed.dryslopemin) / span;
      banks.emplace_back(nb, r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r));
    }
    if (banks.empty()) continue;
    ++nreduced;
    const float n = static_cast<float>(banks.size());
    const float v = sed.dzb(c) * geo.areap(c);  // eroded volume [m^3], negative
    float wsum = 0.0f;
    for (auto& b : banks) {
      b.second *= sed.dryerosfrac / n;
      wsum += b.second;
    }
    sed.dzb(c) *= 1.0f - wsum;
    geo.zb(c) = sed.zb1(c) + sed.dzb(c);
    const float vnew = geo.areap(c) * sed.dzb(c);
    float vsum = 0.0f;
    for (const auto& b : banks) {
      const float vj = b.second * v;
      vsum += vj;
      // Transfers add: a bank may already have changed, or take erosion
      // from several wet cells.
      sed.dzb(b.first) += vj / geo.areap(b.first);
      geo.zb(b.first) = sed.zb1(b.first) + sed.dzb(b.first);
      eroded[static_cast<std::size_t>(b.first)] = 1;
    }
    const float bal = vnew + vsum - v;
    if (std::fabs(bal) > 1.0e-6f * std::fabs(v))
      DIAG_PRINT_WARNING(m, "Problem distributing erosion at dry cells", " i = " + list_directed(c),
                         "volorig,volnew,volsum,volbal = " + list_directed(v) + list_directed(vnew) +
                             list_directed(vsum) + list_directed(bal));
  }
  if (nreduced == 0) return;

  int ndry = 0;
  float dmin = 0.0f;
  for (int c = 1; c <= ncells; ++c) {
    if (!eroded[static_cast<std::size_t>(c)]) continue;
    ++ndry;
    dmin = std::min(dmin, sed.dzb(c));
  }
  DIAG_PRINT_MESSAGE(m, "  Erosion of dry cells:", "    Number of wet cells with reduced erosion: " + fmt_i(nreduced, 6),
                     "    Number of dry cells with erosion:         " + fmt_i(ndry, 6),
                     "    Maximum erosion of dry cell:             " + fmt_pe(dmin, 13, 2) + " m");
}

}  // namespace zeb
