// The dummy cells behind the boundary faces carry the bed of their cell, so
// that gradients and face values at the boundary see no step in the bed.
#include "sediment/sed_bndzb.h"

#include "core/model.h"

namespace zeb {

void BNDZB(Model& m) {
  auto& geo = m.geo;
  auto& sed = m.sed;
  const bool dzb = sed.dzb.allocated();
  for (const auto& s : m.bnd.bnd_list)
    for (int j = 1; j <= s.ncells; ++j) {
      const int i = s.cells(j);
      const int g = geo.cell2cell(s.faces(j), i);
      if (g <= geo.ncells) continue;  // not a dummy cell
      geo.zb(g) = geo.zb(i);
      if (dzb) sed.dzb(g) = sed.dzb(i);
    }
}

}  // namespace zeb
