/*
 * Moves cell numbers and field values between the full-grid numbering and the active cells, all
 * through the table mapfull2act, in which 0 marks a full-grid cell without an active one. The
 * field copies loop over the full-grid cells 1 to ncellsfull and write into arrays the caller must
 * have sized.
 */
#include "geospatial/geo_map.h"

#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {

void MAP_CELL_FULL2ACTIVE(Model& m, int n, Array<int>& ids) {
  const auto& geo = m.geo;
  for (int i = 1; i <= n; ++i) {
    const int id = ids(i);
    // The bounds are tested before the lookup, so a number outside the table ends in the same
    // error as an inactive cell.
    const int a = (id >= geo.mapfull2act.lbound(1) && id <= geo.mapfull2act.ubound(1)) ? geo.mapfull2act(id) : 0;
    if (a == 0)
      DIAG_PRINT_ERROR(m, "Problem mapping cell from full grid to active", "  Cell: " + list_directed(id),
                       "  Check all cell references including cell strings and structures.");
    // The list is overwritten in place, so a second call on it would take active numbers for
    // full-grid ones.
    ids(i) = a;
  }
}

void MAP_SCAL_ACTIVE2FULL(const Model& m, const Array<float>& active, Array<float>& full, int selector,
                          const Array<int>& iwet) {
  const auto& geo = m.geo;
  for (int id = 1; id <= geo.ncellsfull; ++id) {
    const int a = geo.mapfull2act(id);
    // iwet is read only for an active cell and a selector other than 1.
    full(id) = (a != 0 && (selector == 1 || iwet(a) == 1)) ? active(a) : kFullGridFill;
  }
}

void MAP_VEC_ACTIVE2FULL(const Model& m, const Array<float>& xactive, const Array<float>& yactive,
                         Array<float, 2>& full, int selector, const Array<int>& iwet) {
  const auto& geo = m.geo;
  for (int id = 1; id <= geo.ncellsfull; ++id) {
    const int a = geo.mapfull2act(id);
    const bool take = a != 0 && (selector == 1 || iwet(a) == 1);
    full(1, id) = take ? xactive(a) : kFullGridFill;
    full(2, id) = take ? yactive(a) : kFullGridFill;
  }
}

void MAP_SCAL_FULL2ACTIVE(const Model& m, const Array<float>& full, Array<float>& active) {
  const auto& geo = m.geo;
  for (int id = 1; id <= geo.ncellsfull; ++id)
    if (const int a = geo.mapfull2act(id); a != 0) active(a) = full(id);
}

void MAP_VEC_FULL2ACTIVE(const Model& m, const Array<float, 2>& full, Array<float>& xactive, Array<float>& yactive) {
  const auto& geo = m.geo;
  for (int id = 1; id <= geo.ncellsfull; ++id)
    if (const int a = geo.mapfull2act(id); a != 0) {
      xactive(a) = full(1, id);
      yactive(a) = full(2, id);
    }
}

}  // namespace zeb
