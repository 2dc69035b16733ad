// The set-up of a sediment run: the initialisation and its pieces.
#pragma once

namespace zeb {

struct Model;

// The bed layers of a run with several classes: compositions, thicknesses,
// the mixing layer and the split of the initial first layer under it.  Class
// diameters and limits are in millimetres on entry, metres on return.
void SED_BEDLAYERS_INIT(Model& m);
// The composition code of every defined layer whose card gave none, from the
// percentile datasets and fractions it holds.
void sed_layer_composition_codes(Model& m);
// Reads the hard-bottom dataset (hardzb already -999 on every cell).
void HARDBOTTOM_READ(Model& m);
// The sediment boundary drivers.
void SEDBND_INIT(Model& m);

// Hooks of other subsystems.
void STRUCT_HARDZB(Model& m);  // tide gates raise the hard bottom to their sill

}  // namespace zeb
