// Projection records: their defaults and the two card-file blocks that fill
// them (HORIZONTAL_PROJECTION_BEGIN ... _END and VERTICAL_PROJECTION_BEGIN
// ... _END).  The name tables that give the codes their words live in the grid
// module and must be filled (GEO_DEFAULT) before a block is read.
#pragma once

#include "geospatial/proj_def.h"

namespace zeb {

struct Model;
struct CardStream;

// LOCAL datum and system, metres, vertical LOCAL in metres, offset 0; the zone
// keeps its value.
void PROJ_DEFAULT(PROJ_TYPE& rec);
// Every code set to value and the offset to its real value; the zone is left.
void PROJ_UNDEF(int value, PROJ_TYPE& rec);

// Read the lines after the opening card (the stream stands just after it), at
// most ten, into the horizontal (resp. vertical) fields of rec.  A keyword
// the block does not know goes to the unknown-card report.
void PROJ_HORIZ_BLOCK(Model& m, CardStream& cs, PROJ_TYPE& rec);
void PROJ_VERT_BLOCK(Model& m, CardStream& cs, PROJ_TYPE& rec);

}  // namespace zeb
