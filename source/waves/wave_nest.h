// Nested boundary spectra: the wave grid is the child of a larger model
// whose spectra are given at nesting points along the child's incident
// column.  The points' spectra are averaged into one incident spectrum; every
// boundary row gets an energy factor efac (the point energies over their
// mean) and a direction shift dshift (the points' mean directions minus the
// mean of all, in bins), both by inverse-square-distance weighting; the
// spectrum is turned by the angle between the parent grid and the child.
#pragma once

#include <array>

namespace zeb {

struct Model;

void wave_nest_spectra(Model& m);

// The bins of one frequency turned by v bins (positive: towards higher bin
// numbers) over bins d1..d2 (e(d) for d = d1..d2, 1-based within e): the
// whole part of v moves every bin, the end bins gathering what would leave
// the range; the fraction shares each bin with its neighbour, and the part
// moved past an end bin is lost.
void wave_turn_bins(std::array<float, 50>& e, int d1, int d2, float v);

}  // namespace zeb
