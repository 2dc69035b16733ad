// Translation between the full-grid numbering of grid and dataset files and
// the active cells.  Full fields hold ncellsfull values; vector full fields
// are pairs, (1, id) the x and (2, id) the y component.  Inactive cells of a
// full field get the fill value -999.  The wet-only copies (selector other
// than 1) take the wet flags iwet of the flow (1 wet, 0 dry) as their last
// argument.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

inline constexpr float kFullGridFill = -999.0f;

// Replaces each full-grid number ids(1..n) by its active number; a number
// without an active cell stops the run.
void MAP_CELL_FULL2ACTIVE(Model& m, int n, Array<int>& ids);

// full(id) = active(mapfull2act(id)) for the selected cells, -999 elsewhere:
// selector 1 takes every active cell, any other value only the wet ones.
void MAP_SCAL_ACTIVE2FULL(const Model& m, const Array<float>& active, Array<float>& full, int selector,
                          const Array<int>& iwet);
void MAP_VEC_ACTIVE2FULL(const Model& m, const Array<float>& xactive, const Array<float>& yactive,
                         Array<float, 2>& full, int selector, const Array<int>& iwet);

// active(mapfull2act(id)) = full(id) for every full-grid cell with an active
// cell; other entries (dummy cells among them) keep their values.
void MAP_SCAL_FULL2ACTIVE(const Model& m, const Array<float>& full, Array<float>& active);
void MAP_VEC_FULL2ACTIVE(const Model& m, const Array<float, 2>& full, Array<float>& xactive, Array<float>& yactive);

}  // namespace zeb
