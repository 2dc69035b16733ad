// Wave fields from datasets of a KOVA file (run mode 4): one record is the
// step of the same number in each of the five datasets (height, period,
// direction, breaking dissipation, forcing vector), read into one side of the
// time copies and made ready for the flow:
//   a. D = -rho_w D_file (the files store the dissipation over -rho_w);
//      breaking B = 1 where D > brkdissmin, else 0;
//   b. unit vector of the direction, projected degrees less the grid's azimuth;
//   c. smoothing over the wet cells: B (dry cells counted as breaking), D, the
//      forcing and the period, each with its count of passes;
//   d. D = 0 below brkdissmin, forcing times B: the waves force the flow only
//      where they break.
// Time stamps are converted to seconds of the flow clock by the dataset's time
// unit attribute ("Hours", "Seconds", ...); without one they are taken as
// seconds.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

// One side of the time copies: 1 previous, 2 next.
struct WaveSide {
  Array<float>& H;
  Array<float>& T;
  Array<float>& ux;
  Array<float>& uy;
  Array<float>& Fx;
  Array<float>& Fy;
  Array<float>& D;
  Array<float>& B;
};
WaveSide wave_side(Model& m, int side);

// The set-up check of the datasets the cards name: the height dataset is
// given, and each dataset is in its own card's file, of the grid's size, a
// vector of two components for the forcing, with times and values that read
// as numbers.  Each record read is then checked to hold values that can be
// meant (heights 0 to 100 m, periods above 0 up to 1000 s, directions within
// +-360 deg, dissipation and forcing within +-1e5).
void wave_check_datasets(Model& m);

// Reads the height of record `step` into the side; its time [s] into time when
// the read succeeds.  Returns the reader's status (0 read, non-zero: no such
// record or no such dataset).
int wave_read_height(Model& m, int step, const WaveSide& s, float& time);
// Reads period, direction, dissipation and forcing of record `step`; each
// successful read's time [s] goes to time.
void wave_read_rest(Model& m, int step, const WaveSide& s, float& time);

// Every cell (1..ncellsD) of side `to` takes the eight fields of side `from`.
void wave_copy_side(Model& m, int from, int to);

void wave_record_ab(Model& m, const WaveSide& s);
void wave_record_cd(Model& m, const WaveSide& s);

}  // namespace zeb
