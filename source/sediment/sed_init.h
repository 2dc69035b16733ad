// The set-up of a sediment run: the initialisation and its pieces.
#pragma once

#include <array>

namespace zeb {

struct Model;

// The bed layers of a run with several classes: compositions, thicknesses,
// the mixing layer and the split of the initial first layer under it.  Class
// diameters and limits are in millimetres on entry, metres on return.
void SED_BEDLAYERS_INIT(Model& m);
// The composition code of every defined layer whose card gave none, from the
// percentile datasets and fractions it holds.
void sed_layer_composition_codes(Model& m);
// The percentiles in use (perflag): those the bed layers' compositions and
// percentile datasets name, and the pair of sed_median_pair.
void sed_percentiles_in_use(Model& m);
// The two percentiles shown beside the median: d16 and d84 for a first bed
// layer given by them, d35 and d90 otherwise.
std::array<int, 2> sed_median_pair(const Model& m);
// Reads the hard-bottom dataset (hardzb already -999 on every cell).
void HARDBOTTOM_READ(Model& m);
// The sediment boundary drivers.
void SEDBND_INIT(Model& m);

// Hooks of other subsystems.
void STRUCT_HARDZB(Model& m);  // tide gates raise the hard bottom to their sill

}  // namespace zeb
