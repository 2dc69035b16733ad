// The march of one wave pass across the grid, column by column, in the local
// frame of the pass (i along the march, 1 = the seaward boundary column; j
// across it; f the frequency bin; k the direction bin idir1..ndw).
//
//   INITL   puts the boundary spectrum on every row of the first column;
//   SETIN   marches: CALC advances all rows to the next column, the finished
//           column becomes per-cell heights, periods and directions;
//   CALC    one column: per frequency bin and segment of rows, the incoming
//           energy turned into action, the column system assembled (SETAB)
//           and solved (wave_colsolve.h), growth limited, smoothed across
//           rows and stored back as energy;
//   SETAB   the coefficients of the column system of one segment and bin.
//
// The march state lives in WaveMarch, sized once per run from the grid and
// kept by the wave model's storage (GLOBAL_INLINE::march); nothing is
// allocated per column, per spectrum or per pass.  Results go to the result
// planes of GLOBAL_INLINE (hwp, tpw, dirw, ibrw and the pass stores).
//
// The frequency bins of a column are independent once the previous column
// is known: CALC shares them among the threads, each bin solved whole by
// one thread in that thread's work set (ColumnWork), and everything summed
// over the bins is summed after them in bin order; the solvers' systems are
// solved on their bin's thread alone.  So the column's bits do not depend on
// the team or on which thread solves which bin.  What a bin's routines
// write beyond the bin's own entries (ee(., f, .), the kept kinematics of
// f, the work set) must not depend on the order of the bins either: a value
// per cell that the serial order leaves from its last bin is written only
// when ColumnWork::last_bin is set (the bins' other writes to it are
// dropped); a value carried from row to row is derived from the row, not
// from the call before; a value carried from bin to bin is found before the
// bins (or from the bin number).
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "waves/wave_colsolve.h"
#include "waves/wave_global_def.h"
#include "waves/wave_kinematics.h"

namespace zeb {

struct Model;

// What one thread needs to solve a frequency bin of a column: the bin's
// kinematics, its column system, its action before and after the solve.
// Sized once per run, each by the thread that uses it.
struct ColumnWork {
  ColumnKinematics kin;  // intrinsic frequencies, corner speeds of the bin
  ColumnSystem sys;      // the column system and its solvers' work space
  Array<float, 2> ecol;  // (row, bin): the bin's action (energy in and out of CALC's bin step)
  Array<float, 2> ecol0; // (row, bin): the action at the start of a solve
  std::vector<float> esum0;  // per row: its sum
  Array<float, 2> cgin;  // (corner position, bin): group speed at the entry face of a step of several columns
  // (row, bin): the breaking rate on the diagonal of each equation of the
  // segment being solved [1/s] (0 where whitecapping is the larger sink).
  Array<float, 2> brkq;
  int f = 0;             // the frequency bin being solved
  bool last_bin = false; // f is the column's last bin: the serial order's last word on per-cell values
  // Timing of this thread's bins (WaveMarch::timing), added to the march's
  // totals at the end of each column.
  double t_kin = 0.0, t_setab = 0.0, t_solve = 0.0;
  long sweeps = 0, updates = 0;

  void allocate(Model& m, int rows);
};

struct WaveMarch {
  int nrows = 0;  // rows of either orientation of the grid (largest count)

  // March state of the current column.
  Array<float, 3> ee;    // (row, frequency, bin): energy per bin (density dfw dth)
  Array<float, 3> ee2;   // the previous column's; in a multi-column step, the increment per column
  Array<float, 2> ecol;  // (row, bin): working array of the per-cell parameters
  Array<float, 2> efr;   // (row, frequency): energy per frequency of the current column
  std::vector<float> erow, erow2;          // per row (index j-1): total energy, previous column's
  std::vector<float> hrow, dirrow, fprow, pkdir, qprow;  // per row: capped height, mean and peak direction,
                                                         // peak frequency, running height/peakedness
  std::vector<float> hsm1, hsm2;           // smoothed row heights of the set-up and run-up
  std::vector<float> ufac;                 // per row: energy factor of the breaking cap of the column
  std::vector<float> hsbuf;                // per row: the row height limits being smoothed [m]
  std::vector<int> kpeak, kswell;          // per row: peak frequency bin; last swell bin (0: no swell)
  std::vector<int> bref1;                  // per row: first backward-reflection entry of the column (0: none)

  MarchKinematics kin;           // wave numbers per frequency, the kinematics kept for the next column
  std::vector<ColumnWork> work;  // one work set per thread that may solve bins
  std::vector<std::vector<std::string>> held;  // per frequency bin: the solver's failure lines of the column
  // (row, frequency): the energy that reaches each cell of the column being
  // stepped, and the part of it in components that the cell's current blocks.
  Array<float, 2> einc, eblk;
  // (row, frequency): the energy that breaking removes from each cell of the
  // column stepped, per unit area and time: sum over the bins of the
  // breaking rate times the solved energy (action times the intrinsic
  // frequency), in the march's energy units.
  Array<float, 2> ebrk;

  // Outputs of the march read by the outputs and the backward pass.
  Array<float, 3> sptout;  // (output cell, frequency, direction plane): |kout| + inest cells
  Array<float, 3> brspec;  // (backward-reflection cell, frequency, bin): incident energy per bin
  WPlane wkcel;            // wave number of the breaking cap per cell [rad/m] (inline roller: its celerity [m/s])
  // Inline copy: the breaking formulas' own dissipation record per cell
  // [m^3/s^3, 0 or negative] (the rate at the previous column's height, set
  // where the cell breaks), the surface roller's source.  The dissipation
  // field dissw is the energy the march removes (wave_march_loss).
  WPlane dissf;
  // The waves reflected at the backward-reflection cells, per cell of the
  // forward frame: height [m], period [s] and direction [deg, forward frame].
  WPlane hback, tback, dback;
  WPlane setup;            // wave set-up per cell [m]
  // The first pass of a full-plane run: its breaking index and dissipation,
  // kept for the second pass, which adds them to its own.
  WIPlane brk1;
  WPlane diss1;
  std::vector<float> rcoef;  // per row: run-up coefficient of the pass (1: not set yet)

  // Scratch of the finished columns and the backward pass.
  WIPlane kcellf;                // cell codes as the forward march started
  std::vector<float> bsm, glat;  // per row: smoothed set-up, mean lateral depth ahead
  std::vector<int> lhead, lnext; // per row (column): first list entry; per entry: the next one

  float tmin = 0.0f;    // shortest period of the bins [s]
  float dxstep = 0.0f;  // march distance of the current step [m]
  int istep1 = 0;       // first column of the current step (0: the column solved)
  int ifine = 0;        // 1 once a column holds a dry or breaking cell: single-column steps from then on
  int ibackdone = 0, ibackpass = 0;
  // The segments of rows of the column being stepped (column segcol; every
  // frequency bin has the same), in the order they are solved.
  std::vector<int> segj1, segj2;
  int nseg = 0, segcol = 0;
  int istmet = 0;       // 1 once a structure has cut the waves of the pass
  // Tolerance and limits of the column solves (those of every solve; a
  // benchmark sets others to measure beside them).
  ColumnLimits limits = column_limits();

  // Optional timing of the column steps, off by default: seconds spent in
  // the kinematics (SGMA and VELOC with their dispersion solves), in the
  // coefficients and in the solver, summed over the threads, and the
  // solver's sweeps (ADI: iterations) and equation updates (sweeps times
  // equations).
  bool timing = false;
  double t_kin = 0.0, t_setab = 0.0, t_solve = 0.0;
  long sweeps = 0, updates = 0;
};

// Sizes the march state for the grid of the storage (niw, njw), the bins of
// the storage's limits, the output and reflection lists and a work set for
// every thread the platform offers; called once per run before the first
// pass (again only when the lists grow).
void wave_march_allocate(Model& m, WaveMarch& mr);

// The last column before the first column (from 2 on) that holds a shallow
// cell (depth below 5 m, code neither 1 nor -1), when the grid's smallest
// depth exceeds 1 m; else 1.  Up to it SETAB caps the diffraction intensity.
int wave_lim(const GLOBAL_INLINE& w);

// Forward-reflection coefficient and wall angle [deg] of cell (i, j) of the
// local frame; 0 when the cell is not listed.
float CKR(const GLOBAL_INLINE& w, int i, int j);
float AKR(const GLOBAL_INLINE& w, int i, int j);
inline float CKR_INLINE(const GLOBAL_INLINE& w, int i, int j) { return CKR(w, i, j); }
inline float AKR_INLINE(const GLOBAL_INLINE& w, int i, int j) { return AKR(w, i, j); }

// Coefficients of the column system of rows js..je of column i for
// frequency bin f (frequency fr, width dfr), in the work set ws of the
// thread solving the bin (its kinematics, action and system); neq is
// returned.  Its loop over the rows shares them among the team of the
// calling thread when it is not already one thread of a team.  What it
// writes beyond ws follows the rules at the top of this file (a per-cell
// value of the last bin only under ws.last_bin).
void SETAB(GLOBAL_INLINE& w, WaveMarch& mr, ColumnWork& ws, WaveCopy copy, int i, int js, int je, int& neq, float fr,
           float dfr, int f, int lim);

// One column step: ee of the column solved last becomes column i.
void CALC(Model& m, WaveMarch& mr, WaveCopy copy, int i, int lim);

// The boundary spectrum on the first column and the per-row start values.
void INITL(GLOBAL_INLINE& w, WaveMarch& mr);
// The march of one pass.
void SETIN(Model& m, WaveMarch& mr, WaveCopy copy, int lim);

// The energy limiters of a new column i reached in a step of `step`
// columns (wave_limiters.cpp): lateral growth and the dry-edge cap (second
// half-plane pass with wind), the column-to-column caps (single-column
// steps), the block cells, the first row.  After the row loops of a finished
// column j under wind, the update of the row height limits hsrow.
void limit_new_column(Model& m, WaveMarch& mr, int i, int step);
void update_row_height_limits(Model& m, WaveMarch& mr, int j);

// The dissipation field's energy flux of finished column j (wave_dissip.cpp).
void dissipation(Model& m, WaveMarch& mr, WaveCopy copy, int j);

// Block cells (wave_structures_march.cpp): with "block.dat" read and more
// than 8 rows, an inner row coded 2 beside a dry row (code 0) takes over the
// spectrum of its other neighbour.
void block_cell_copy(Model& m, WaveMarch& mr, int i);
// Energy lost through the breakwater cells of column j (types 3, 6, 7 and
// above of nstr367), each row scaled by 1 / tau:
//   floating (type 3, draft p):  tau = 1 + (k B sinh(k d) / cosh(k |d - p|))^2
//       (k d and k |d - p| at most 10), k the wave number of the row's mean
//       direction and the bin nearest the previous column's period, B the
//       cell width along the march;
//   porous, permeable (6, 7, ...): tau = 1 / Kt^2,
//       Kt = 0.64 (H / B)^0.31 + 0.4 max(s, 0) / (H + 0.01) in [0.01, 0.99],
//       H the previous column's height, s the crest submergence; an incident
//       height above 0.9 H (type 6) or 1.01 H (type 7) raises tau to
//       1.25 or 1.5 times its square ratio.
void structure_transmission(Model& m, WaveMarch& mr, int j);

// Set-up and run-up of finished column j (wave_setup_runup.cpp): with irs >= 2
// the set-up march, eta_j = eta_{j-1} - (dSxx + dSxy/dy dx) / h within 1 mm
// per column, one fifth of the depth decrease in breaking cells, smoothed
// across the rows, with the run-up of the listed cells ahead (flooded up to
// the run-up height); whatever irs, the depth over the bottom-mound cells
// ahead raised by the waves (overtopping the dry cells behind).
void setup_runup(Model& m, WaveMarch& mr, WaveCopy copy, int j);

// The backward pass (wave_backward.cpp): after the forward march, the grid
// mirrored along the march, the spectra kept at the backward-reflection
// cells injected with K^2 and the direction turned by twice the wall angle,
// and marched back; the reflected height, period and direction into hback,
// tback, dback, their stresses added.  Depths and column widths are mirrored
// back at the end; corner depths, currents, cell codes and the forward
// reflection list stay mirrored until the next pass lays them out again.
void backward_pass(Model& m, WaveMarch& mr, WaveCopy copy, int lim);

// The inline copy's twins: the same code with the inline copy's differences.
inline void SETAB_INLINE(GLOBAL_INLINE& w, WaveMarch& mr, ColumnWork& ws, int i, int js, int je, int& neq, float fr,
                         float dfr, int f, int lim) {
  SETAB(w, mr, ws, WaveCopy::inline_copy, i, js, je, neq, fr, dfr, f, lim);
}
inline void CALC_INLINE(Model& m, WaveMarch& mr, int i, int lim) { CALC(m, mr, WaveCopy::inline_copy, i, lim); }
inline void INITL_INLINE(GLOBAL_INLINE& w, WaveMarch& mr) { INITL(w, mr); }
inline void SETIN_INLINE(Model& m, WaveMarch& mr, int lim) { SETIN(m, mr, WaveCopy::inline_copy, lim); }

// Step control of the march after column a is finished: the number of
// columns of the next step, with dxstep the march distance it covers; ifine
// is raised when column a holds a dry or breaking cell.  Deep water (every
// inner row at least 25 m) is crossed in steps of several columns, at most
// 250 m, 10 columns with wind and 3 in strong wind, never across the first
// structure or run-up column.
int wave_next_step(const GLOBAL_INLINE& w, WaveMarch& mr, int a);
// The march ends after column a: the last column, or beyond the middle of
// the grid no waves left in any row of the column.
bool wave_march_ends(const GLOBAL_INLINE& w, int a);

}  // namespace zeb
