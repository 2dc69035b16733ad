// Steps of the wave model's output sequence that write spectra, selected
// cells, ship wakes and the KOVA result file.  The output sequence (OUTFILE,
// one source for both copies) calls them in its order; each step only
// appends to the streams the driver opened (WaveUnits) and leaves the model's
// result planes as it found them, except where said.
//
// The fields the sequence forms for one call (the first-pass copies, the
// maximum water level, the directions turned into the input orientation)
// reach the steps through WaveOutFields; a step reads only the members it
// names and leaves null members alone.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

#include "waves/wave_global_def.h"
#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

struct WaveOutFields {
  // First-pass height [m], period [s] and direction [rad] of a full-plane run,
  // per input cell (i, j) (the first pass runs in case 0); the ship wakes add
  // to them.  Null in half-plane runs: read as 0.
  WPlane* hpass1 = nullptr;
  WPlane* tpass1 = nullptr;
  WPlane* dpass1 = nullptr;
  // Maximum water level of the call per working cell [m].
  const WPlane* etamax = nullptr;
  // Mean directions of the working cells turned into the input orientation
  // [deg] (the turn of the field files); null: dirw as stored.
  const WPlane* dirout = nullptr;
};

// The date stamp that opens a record: kdate alone in I8 (after 5 blanks when
// pad5) when kdatehi < 1,
// kdatehi I8 + kdate I5 when kdate > 9999, else kdatehi/10 I7 and
// mod(kdatehi, 10)*100000 + kdate I6.
std::string wave_date_stamp(int kdatehi, int kdate, bool pad5);

// Nest spectra of every nest cell to the nest streams: the nest file (and
// "nst.dat" when lnst is 1) in a half-plane or first pass, "wav.spc" in the
// second pass.  The stand-alone copy fills empty low frequencies and scales
// each spectrum to the height of its cell; the inline copy writes the
// densities as the solver keeps them.
void wave_out_nest_spectra(Model& m, WaveCopy copy);

// Observation spectra of the selected cells after the first pass of a
// full-plane run (stand-alone copy; kout >= 1): scaled to the first-pass
// height, their moments kept for the second pass's period merge.
void wave_out_obs_spectra(Model& m, WaveCopy copy, const WaveOutFields& f);

// Selected cells after a half-plane run or the second pass: a spectrum block
// per cell (kout >= 1) and a line of wave parameters per cell (kout != 0).
// The stand-alone copy's period merge of a full-plane infragravity run
// writes tpw at the selected cells.
void wave_out_selected(Model& m, WaveCopy copy, const WaveOutFields& f);

// Ship wakes at the end of the first pass of a full-plane run (stand-alone
// copy): the ships' waves added to the first-pass fields and their forcing
// to sxw, syw; then the backward-reflection fields are reset.
void wave_out_ship_wakes(Model& m, WaveOutFields& f);
// The ship-track file's head (stand-alone copy, at set-up): the number of
// ships (1 to 30) and their length, width, draft and beam, kept in
// outkeep.ships; the file stays open at the first time record.
void wave_read_ships(Model& m);
// The period [s] of the waves of a ship at speed V [m/s], and their height [m]
// in water of depth d [m].
float wave_ship_period(float V, float g);
float wave_ship_height(const WaveShip& s, float V, float d, float g);

// The KOVA result file of the wave model: one time step per call appended to
// the datasets of group "Dataset" (kovafile).  Reads hsw, tpw, the turned
// directions (f.dirout, else dirw), ibrw, dissw, sxw, syw, depw, etaw, ucw,
// vcw as the output sequence leaves them.  The driver's hook takes the model
// only, so the sequence keeps its turned directions where the hook can hand
// them on.  The first call of a run deletes a result file left by an earlier
// run (one that cannot be deleted stops the run).
void KOVAOUT_INLINE(Model& m, const WaveOutFields& f);

// Opens the wave model's KOVA result file `file` (creating it, with its
// console line, when it is not there) and its group "Dataset" (creating it
// too).  A file or group that cannot be made stops the run naming the file.
// The roller's datasets go to the same file and group.
void wave_result_file_open(Model& m, const std::string& file, hid_t& fid, hid_t& gid);

}  // namespace zeb
