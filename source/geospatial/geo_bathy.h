// Time-varying bathymetry: a KOVA dataset of water depths (positive down) on
// the grid's cells, with several time steps stamped in seconds.  The two steps
// that bracket the model time t are kept (bathydep1 at bathyt1, bathydep2 at
// bathyt2, times in hours from the first stamp) and blended:
//   w      = (t - bathyt1) / (bathyt2 - bathyt1), limited to [0, 1]
//   depth  = ramp ((1 - w) bathydep1 + w bathydep2) - (1 - ramp) zb0   [m, down]
// so the depth moves from the start-up bed zb0 to the dataset's depths as the
// start-up ramp rises, and after the last stamp holds the last step.
//
//   GEO_INIT_BATHYDATA   set-up (from GEO_INIT when an update dataset is
//                        given): keeps zb0, reads step 1, brackets the start
//                        time and writes the blend into zb (at start-up the
//                        ramp is 0, so zb keeps its values)
//   GEO_BATHY_UPDATE     advances the bracket to timehrs and writes the blend
//                        into the caller's array: sign 1 a depth, -1 a bed
//                        elevation.  The flow's own zb is not changed.
//   GEO_FLOWDEPTH_UPDATE brings the bed slopes, the face bed elevations and
//                        the water depth into line with a changed zb,
//                        keeping the unit discharges u h and v h.
//
// A read of the dataset that fails other than past its last step (the path
// missing in the file, a step whose time cannot be read) stops the run with
// "Could not read bathymetry update dataset", the file, the path and the step.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

void GEO_INIT_BATHYDATA(Model& m);
// out: extent ncellsD; written for the active cells and the dummy cells
// behind the faces of the boundary list, other entries untouched.
void GEO_BATHY_UPDATE(Model& m, Array<float>& out, int sign);
void GEO_FLOWDEPTH_UPDATE(Model& m);

// The bed slopes dzbx, dzby (all cells, no limiter) and the face bed
// elevations zbk of the current zb.
void geo_bed_slopes_and_faces(Model& m);

}  // namespace zeb
