// The spectrum files read through at set-up, so that a record the run would
// reach hours later cannot stop it after outputs were written, nor pass as a
// plausible sea.  Every record from the reading position on must be whole
// and hold values that can be meant:
//   date      0 to 1e14 (an index below 1e8, else a date yyyymmddhh[mm])
//   wspd      0 to 200 m/s            wdir  -360 to 360 deg
//   fpin      0 (the peak taken from the spectrum) or within the file's
//             frequencies             wlev  within +-1e5 m (as grid depths)
//   energies  finite and not negative, the record's significant height
//             4 sqrt(m0) at most 100 m
// A nested file holds whole times of nsp records each.  The reading position
// is kept.
#pragma once

#include "waves/wave_units.h"

namespace zeb {

struct Model;

// f: positioned after the frequency list.  nested: header lines read as
// text (date wspd wdir fpin wlev x y h, the last values optional); nsp:
// records per time.
void wave_check_spectrum_records(Model& m, WaveInput& f, bool nested, int nsp);

}  // namespace zeb
