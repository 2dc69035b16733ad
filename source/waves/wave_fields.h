// The reflection, friction and mud field files at the start of a run: the
// two reflection coefficient fields are read whole; the friction and mud
// files are checked against the grid (their values are read per pass), and
// the options that depend on the presence of the files are settled.
// Reflection files: a header "ni nj dx" equal to the depth file's, then the
// coefficients row by row from the top row down.
#pragma once

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

void wave_read_field_files(Model& m, WaveCopy copy);

}  // namespace zeb
