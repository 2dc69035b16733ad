// The wave model's ASCII results, appended after every spectrum and pass:
// one output sequence for both copies (OUTFILE and its inline twin).
//
// Order of one call:
//   1. nest spectra;
//   2. the output height hsw = the march's height + the reflected waves'
//      (direction the height-weighted vector mean); a first half-plane pass
//      keeps its height, period and direction (hpass1, tpass1, dpass1), the
//      second merges them from the cell turned by 180 degrees: energies
//      added, directions energy-weighted, periods energy-weighted;
//   3. "block.dat": a row listed with flag 1 has no waves in column 1;
//   4. "wave.pts" (the grid not turned, imod 0);
//   5. an alongshore-uniform grid (no current, wind, reflection, blocks or
//      fixed-depth structures) copies its middle row to every row of its
//      leading uniform columns;
//   6. the breaking file's dissipation records (not after a first pass);
//   7. set-up and maximum water level, and with irs >= 2 the pass exchange
//      through "setup.dat";
//   8. a first pass ends with its observation spectra (and ship wakes);
//      otherwise the breaking-index, wave-field, total, swell, sea and
//      set-up files, the radiation-stress file and the selected cells.
//
// Every field is written in the orientation of the input files: rows from
// the last to the first, each from its first column to its last.
// Directions are turned back by imod x 90 degrees (never wrapped) in a work
// copy; the storage keeps the march's frame.  Date stamps (kdatehi, kdate):
//   kdatehi < 1       kdate in I8
//   kdate > 9999      kdatehi in I8, kdate in I5
//   otherwise         kdatehi / 10 in I7, (kdatehi mod 10) 100000 + kdate in I6
#pragma once

#include <string>
#include <vector>

#include "waves/wave_global_def.h"
#include "waves/wave_orient.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

void OUTFILE(Model& m);
void OUTFILE_INLINE(Model& m);
void wave_outfile(Model& m, WaveCopy copy);

// Date lines (the plain stamp: wave_date_stamp of wave_out_parts.h).
// The total, swell and sea files: the steering cycle in free format when
// the run is a steering cycle and kdate <= 9999; form 1 after one blank.
std::string wave_sea_date_line(const GLOBAL_INLINE& w);
// "setup.wav": the steering cycle as above; kdate > 9999: I8 and I5
// (stand-alone) or I10 (inline); otherwise form 3, whatever kdatehi is.
std::string wave_setup_date_line(const GLOBAL_INLINE& w, WaveCopy copy);

// The lines of one record of a field: n values, per_line to a line, each
// through put (which appends its text).
template <class Put>
void wave_record(std::vector<std::string>& lines, int n, int per_line, Put put) {
  std::string line;
  for (int k = 1; k <= n; ++k) {
    put(k, line);
    if (k % per_line == 0 || k == n) {
      lines.push_back(line);
      line.clear();
    }
  }
}

// The local cells of input row J, columns 1..NI.
inline void wave_input_row(const WaveOrient& o, int J, std::vector<WaveCell>& cells) {
  cells.resize(static_cast<std::size_t>(o.NI));
  for (int I = 1; I <= o.NI; ++I) cells[static_cast<std::size_t>(I - 1)] = o.local(I, J);
}

// Directions of the written fields turned back to the input orientation:
// dirw + imod 90; dswl and dsea turned too when iwetopt is -1 or -3; with
// half-plane input (iview 0) all three floored at -99.9.  Into the three
// planes given (local frame).
void wave_turn_directions(const GLOBAL_INLINE& w, WPlane& dir, WPlane& dswl, WPlane& dsea);

// The steps (wave_out_*.cpp).
void wave_merge_results(GLOBAL_INLINE& w);                 // step 2
// Inline copy, full plane: each pass starts with its breaking cleared, so
// the first pass's breaking and dissipation are kept (turned cell) and the
// second pass breaks where either pass broke, its dissipation the sum of
// both; the coupling weights the forcing by them.
void wave_merge_breaking(GLOBAL_INLINE& w);                // step 2, inline
void wave_block_rows(Model& m);                            // step 3
void wave_sample_points(Model& m, WaveCopy copy);          // step 4
void wave_uniform_columns(GLOBAL_INLINE& w);               // step 5
// Step 7: set-up and the maximum water level etamax (a work plane).
void wave_setup_and_level(Model& m, WaveCopy copy, WPlane& etamax);
// Step 8: the field files; etamax from step 7.
void wave_field_files(Model& m, WaveCopy copy, const WPlane& etamax);
// The free-format files: dissipation records (step 6) and radiation stresses.
void wave_dissipation_records(Model& m);
void wave_stress_records(Model& m);

}  // namespace zeb
