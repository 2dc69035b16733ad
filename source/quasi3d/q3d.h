// The quasi-3D mode's settings routines and per-step routines (the state is
// Q3D_DEF, the formulas q3d_lib.h).  None of them is part of the set-up
// sequence or the time loop: the mode stays off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;

// The settings of Q3D_DEF as the mode would start them.
void Q3D_DEFAULT(Model& m);
// The quasi-3D cards; true when the card is one of them.  Values out of range
// are clamped and unknown profile words ignored, without a message.
bool Q3D_CARDS(Model& m, CardStream& cs, std::string_view card);
// Allocates and fills the arrays and adjusts the eddy-viscosity settings.
void Q3D_INIT(Model& m);
// The "Quasi-3D Mode:" summary block, and its lines.
void Q3D_PRINT(Model& m);
std::vector<std::string> q3d_summary_lines(const Model& m);

// Dispersion terms q3ddxx, q3ddxy, q3ddyy (and the surface deviations with the
// wave-current correction) of every active cell.
void Q3D_FLOW(Model& m);
// Surface current of every active cell (usurf, vsurf indexed 1..ncells).
void Q3D_FLOW_VEL_SURFACE(Model& m, Array<float>& usurf, Array<float>& vsurf);
// Wave-weighted current of every active cell.
void Q3D_FLOW_VEL_WEIGHTED(Model& m, Array<float>& uw, Array<float>& vw);
// Layer velocities q3dulay, q3dvlay at the heights vertsig.
void Q3D_VEL_LAY(Model& m);
// Concentration-weighted velocity deviations q3dsedx, q3dsedy per class.
void Q3D_SED(Model& m);

}  // namespace zeb
