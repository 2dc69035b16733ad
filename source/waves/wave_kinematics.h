// Kinematics of linear waves on a current for the column march: for one
// frequency bin and a segment of rows j1..j2 of column i,
//   SGMA   intrinsic frequencies (this column and the previous one) and wave
//          numbers at the cell centres, per direction bin;
//   VELOC  phase and group speeds at the corner points of the segment's
//          cells, per direction bin, and at each cell centre the wave of the
//          row's representative period and mean direction (depth, length,
//          phase speed, intrinsic frequency) with the depth-gradient term
//          along the row's mean direction.
// Both read the local frame of the pass (dloc, ucur, vcur, dcorn, ucorn,
// vcorn, kcell, dxl, dyl) and the working bins (fw, thb, idir1..ndw); the
// coefficient routine reads what they leave.  Everything single precision,
// every component through WCCG.
#pragma once

#include <vector>

#include "core/array.h"
#include "waves/wave_global_def.h"

namespace zeb {

// One frequency bin's kinematics, sized once per run from the rows of the
// wave grid; each thread that solves bins has its own.  Row indices are the
// grid's rows (1..rows); segment quantities are indexed by t = j - j1 + 1.
struct ColumnKinematics {
  Array<float, 2> sigc;  // (row, bin): intrinsic angular frequency at (i, j) [rad/s]
  Array<float, 2> sigp;  // (row, bin): the same at (i-1, j)
  Array<int, 2> blk;     // (row, bin): 1 where the current at (i, j) blocks the bin's waves
  Array<float, 3> ccn;   // (corner position m, corner line 1|2, bin): phase speed [m/s]
  Array<float, 3> cgn;   // the same, group speed relative to the current [m/s]
  std::vector<float> dcel, wlen, ccel, scel, dhds;  // per segment row t (index t-1)

  void allocate(int rows);
};

// What the kinematics of a column keep per frequency bin, shared by the
// threads (the entries of bin f are written only by the thread solving f):
// the wave numbers of the column's cells, read by the per-cell parameters,
// and what the next column takes over instead of computing it again, the
// intrinsic frequencies of the cells (its sigp) and the speeds at the east
// corner line (its west line).  Each row of these keeps the depth and current
// it was computed from, and each bin its frequency and directions: a value
// is taken over only when they are the same numbers, so it has the bits the
// dispersion solve would give.
struct MarchKinematics {
  Array<float, 3> wkn;  // (row, frequency, bin): wave number at (i, j) [rad/m]

  Array<float, 3> sigl;          // (bin, row, frequency): intrinsic frequency of the cell
  Array<float, 3> ccl, cgl;      // (bin, corner row, frequency): phase and group speed at the corner
  Array<float, 3> sigkey, corkey;  // (depth | u | v, row, frequency) they were computed from
  Array<float, 2> binkey;        // (angular frequency | bins, frequency)

  void allocate(int rows);
  // Nothing is taken over any more (a new grid or new fields).
  void forget();
};

// The previous column's period of each row, or the spectrum's own for the
// first column; the mean direction of each row of the march.
struct MarchRowState {
  const WPlane* tpk = nullptr;           // peak period per cell of the columns marched [s]
  const std::vector<float>* dirrow = nullptr;  // mean direction per row (index j-1) [rad]
};

// Both for frequency bin f.  Their loops over the rows share them among the
// team of the calling thread when it is not already one thread of a team
// (each row computed whole by one thread).
void SGMA(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, int i, int j1, int j2, int f);
void VELOC(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, const MarchRowState& rows, int i,
           int j1, int j2, int f);

// The inline copy's twins compute the same on the same storage.
inline void SGMA_INLINE(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk, int i, int j1, int j2,
                        int f) {
  SGMA(w, kin, mk, i, j1, j2, f);
}
inline void VELOC_INLINE(const GLOBAL_INLINE& w, ColumnKinematics& kin, MarchKinematics& mk,
                         const MarchRowState& rows, int i, int j1, int j2, int f) {
  VELOC(w, kin, mk, rows, i, j1, j2, f);
}

}  // namespace zeb
