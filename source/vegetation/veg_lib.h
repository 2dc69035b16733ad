// Vegetation drag routines.  The set-up sequence and the momentum assembly do
// not call them yet: the switch vegon is read from the cards but nothing
// acts on it.
#pragma once

#include <string_view>

namespace zeb {

struct Model;
struct CardStream;

void VEG_DEFAULT(Model& m);
// True for the four vegetation cards, after reading the card's line again.
bool VEG_CARDS(Model& m, CardStream& cs, std::string_view card);
// Reads the stem density of every cell (step 1 of a scalar KOVA dataset);
// a dataset that cannot be read, or a density that is negative or not a
// finite number, stops the run naming the file and the path.
void VEG_INIT(Model& m);
void VEG_PRINT(Model& m);
// Adds the vegetation drag of every active cell to the implicit source sp of
// the momentum equation being assembled:
//   sp(i) -= N(i) Kv min(hv, h)^2 / h |U| A(i),  Kv = vegcoef2 0.5 vegcoef1 D.
void VEG_DRAG(Model& m);

}  // namespace zeb
