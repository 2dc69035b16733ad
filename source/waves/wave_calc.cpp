// One step of the march: the spectrum of every row, as ee holds it for the
// column solved last, advanced to column i.  For each frequency bin the
// column splits into segments of rows between two ends (a lateral boundary,
// a wall or a structure); each segment's incoming energy becomes action
// (energy over the intrinsic frequency of the previous column), its system
// is assembled and solved, a growth beyond what the depth allows is undone,
// the result is smoothed across the rows with depth weights and stored back
// as energy (action times this column's intrinsic frequency).  Rows outside
// every segment get no energy.  The bins are solved in parallel, each whole
// on one thread in its work set (wave_march.h).
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_sources.h"

namespace zeb {

namespace {

constexpr float kSigMin = 1e-10f;    // smallest previous-column intrinsic frequency divided by
constexpr float kActionFloor = 1e-4f;  // start action where there is none to divide
constexpr float kSumFloor = 1e-6f;   // added to the start sum of a row
constexpr float kSumMin = 1e-5f;     // rows of smaller start sums are not limited
constexpr float kWindLimit = 0.1f;   // wind speed from which growth is limited [m/s]
constexpr float kWeightShift = 1e-4f;  // added to one weight of the smoothing

// The codes of column i as the segment search reads them: cells of code 8
// and above take over a lateral boundary or interior code of the previous
// column, the first and last rows become lateral boundaries, and the first
// and last active rows of a column whose end rows are inactive become walls.
void column_codes(GLOBAL_INLINE& w, int i) {
  const int njc = w.njc;
  if (i >= 2)
    for (int j = 1; j <= njc; ++j)
      if (w.kcell(i, j) >= 8) {
        if (w.kcell(i - 1, j) == 2)
          w.kcell(i, j) = 2;
        else if (w.kcell(i - 1, j) == 1)
          w.kcell(i, j) = 1;
      }
  if (w.kcell(i, 1) == 1) w.kcell(i, 1) = 2;
  if (w.kcell(i, njc) == 1) w.kcell(i, njc) = 2;
  if (w.kcell(i, 1) == 0)
    for (int j = 2; j <= njc; ++j)
      if (w.kcell(i, j) != 0) {
        w.kcell(i, j) = 4;
        break;
      }
  if (w.kcell(i, njc) == 0)
    for (int j = njc - 1; j >= 1; --j)
      if (w.kcell(i, j) != 0) {
        w.kcell(i, j) = 5;
        break;
      }
}

// The segments of column i in the order they are solved, into mr: from a
// row of positive code to the next row whose positive code is neither 1 nor
// 8; rows of code 0 or less in between are carried.  The first column
// keeps only its first segment.
void column_segments(const GLOBAL_INLINE& w, WaveMarch& mr, int i) {
  const int njc = w.njc;
  if (static_cast<int>(mr.segj1.size()) < njc) mr.segj1.resize(njc), mr.segj2.resize(njc);
  mr.nseg = 0;
  mr.segcol = i;
  int jcur = 1, j1 = 1;
  bool open = w.kcell(i, 1) > 0;
  for (;;) {
    int j = jcur + 1;
    while (j <= njc && w.kcell(i, j) <= 0) ++j;
    if (j > njc) break;
    jcur = j;
    if (!open) {
      j1 = j;
      open = true;
      continue;
    }
    const int code = w.kcell(i, j);
    if (code == 1 || code == 8) continue;
    mr.segj1[mr.nseg] = j1, mr.segj2[mr.nseg] = j;
    ++mr.nseg;
    if (i == 1 || j >= njc) break;
    open = false;
  }
}

class Clock {
 public:
  explicit Clock(bool on) : on_(on), t_(on ? omp_get_wtime() : 0.0) {}
  // Adds the time since the last lap to `sum`.
  void lap(double& sum) {
    if (!on_) return;
    const double t = omp_get_wtime();
    sum += t - t_;
    t_ = t;
  }

 private:
  bool on_;
  double t_;
};

struct ColumnStep {
  Model& m;
  GLOBAL_INLINE& w;
  WaveMarch& mr;
  ColumnWork& ws;
  WaveCopy copy;
  int i, lim;
  ColumnSolveSettings set;
  ColumnLimits limits;

  void bin(int f, int nseg);
  // Segment [j1, j2] of frequency bin f.  The first column keeps the
  // boundary spectrum of its segment as it stands.
  void segment(int f, int j1, int j2);
  void limit_growth(int j1, int j2);
  void smooth(int j1, int j2);
};

// Frequency bin f of the column: its segments solved in turn, then the
// action back to energy in ee; rows and bins never solved hold none.
void ColumnStep::bin(int f, int nseg) {
  auto& kin = ws.kin;
  auto& ecol = ws.ecol;
  const int njc = w.njc, k1 = w.idir1, k2 = w.ndw;
  ws.f = f;
  ws.last_bin = f == std::max(1, w.nfw);
  for (int k = 1; k <= k2; ++k)
    for (int j = 1; j <= njc; ++j) ecol(j, k) = 0.0f, kin.sigc(j, k) = -1.0f, kin.sigp(j, k) = -1.0f;
  for (int s = 0; s < nseg; ++s) segment(f, mr.segj1[s], mr.segj2[s]);
  for (int k = k1; k <= k2; ++k)
    for (int j = 1; j <= njc; ++j) {
      const float sg = kin.sigc(j, k);
      mr.ee(j, f, k) = std::max(0.0f, sg < 0.0f ? 0.0f : ecol(j, k) * sg);
    }
}

void ColumnStep::segment(int f, int j1, int j2) {
  auto& kin = ws.kin;
  auto& ecol = ws.ecol;
  const int k1 = w.idir1, k2 = w.ndw;
  Clock clock(mr.timing);
  SGMA(w, kin, mr.kin, i, j1, j2, f);
  for (int k = k1; k <= k2; ++k)
    for (int j = j1; j <= j2; ++j)
      ecol(j, k) = kin.sigp(j, k) >= kSigMin ? mr.ee(j, f, k) / kin.sigp(j, k) : kActionFloor;
  if (i == 1) {
    clock.lap(ws.t_kin);
    return;
  }
  // The energy that reaches each cell, and its part that the current blocks.
  for (int j = j1; j <= j2; ++j) {
    float et = 0.0f, eb = 0.0f;
    for (int k = k1; k <= k2; ++k) {
      const float e = mr.ee(j, f, k);
      et += e;
      if (kin.blk(j, k) != 0) eb += e;
    }
    mr.einc(j, f) = et;
    mr.eblk(j, f) = eb;
  }
  // The directional spreading beside obstacles acts on the incoming action
  // here, before the start values are taken.
  if (mr.ibackpass != 1 && w.akap != 0.0f) wave_obstacle_spreading(w, ecol, i, j1, j2);
  for (int j = j1; j <= j2; ++j) {
    float s = 0.0f;
    for (int k = k1; k <= k2; ++k) {
      s += ecol(j, k);
      ws.ecol0(j, k) = ecol(j, k);
    }
    ws.esum0[j - 1] = kSumFloor + s;
  }
  const MarchRowState rows{&w.tpw, &mr.dirrow};
  VELOC(w, kin, mr.kin, rows, i, j1, j2, f);
  clock.lap(ws.t_kin);
  int neq = 0;
  SETAB(w, mr, ws, copy, i, j1, j2, neq, w.fw[f - 1], w.dfw[f - 1], f, lim);
  clock.lap(ws.t_setab);
  int ierr = 0;
  if (w.isolv >= 0 && w.isolv <= 2) {
    const ColumnMethod method = w.isolv == 0 ? ColumnMethod::gsr : w.isolv == 1 ? ColumnMethod::adi : ColumnMethod::gsm;
    column_solve(method, copy, limits, ws.sys, set, ecol, i, j1, j2, neq, ierr);
    clock.lap(ws.t_solve);
    if (mr.timing) {
      ws.sweeps += ws.sys.nsweep;
      ws.updates += static_cast<long>(ws.sys.nsweep) * neq;
    }
  }
  // What breaking takes from each cell: the rate on the diagonal times the
  // solved action, as energy.
  for (int j = j1; j <= j2; ++j) {
    float loss = 0.0f;
    for (int k = k1; k <= k2; ++k) {
      const float sg = kin.sigc(j, k);
      if (sg > 0.0f) loss += ws.brkq(j, k) * ecol(j, k) * sg;
    }
    mr.ebrk(j, f) = std::max(0.0f, loss);
  }
  // The wind after the solve: a wind field's at the segment's last row.
  const float wind = wave_cell_wind(w, copy, i, j2, {w.wspd, w.wdir}).spd;
  if (wind >= kWindLimit || ierr > 0) limit_growth(j1, j2);
  for (int k = k1; k <= k2; ++k)
    for (int j = j1; j <= j2; ++j) ws.ecol0(j, k) = ecol(j, k);
  smooth(j1, j2);
}

// A row whose total grew beyond 1 + 0.5 tanh(h / 5) times its start goes
// back to that many times its start values; a negative total to the start.
void ColumnStep::limit_growth(int j1, int j2) {
  auto& ecol = ws.ecol;
  const int k1 = w.idir1, k2 = w.ndw;
  for (int j = j1; j <= j2; ++j) {
    const float e0 = ws.esum0[j - 1];
    if (e0 < kSumMin) continue;
    float s = 0.0f;
    for (int k = k1; k <= k2; ++k) s += ecol(j, k);
    const float ratio = s / e0;
    const float top = 1.0f + 0.5f * std::tanh(w.dloc(i, j) / 5.0f);
    if (ratio > top) {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = top * ws.ecol0(j, k);
    } else if (ratio < 0.0f) {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = ws.ecol0(j, k);
    }
  }
}

// Three-row average with the rows' depths as weights (two rows at the ends
// of the segment).  Where the weights do not sum to a positive value (rows
// of no depth) the row keeps its value.
void ColumnStep::smooth(int j1, int j2) {
  auto& ecol = ws.ecol;
  const auto& e0 = ws.ecol0;
  const int k1 = w.idir1, k2 = w.ndw;
  auto d = [&](int j) { return w.dloc(i, j); };
  for (int j = j1; j <= j2; ++j) {
    // Weights of rows j-1, j, j+1 and their sum.
    float a = 0.0f, b, c = 0.0f, sum;
    if (j == j1) {
      b = d(j1);
      c = d(j1 + 1) + kWeightShift;
      sum = d(j1) + d(j1 + 1) + kWeightShift;
    } else if (j == j2) {
      a = d(j2 - 1) + kWeightShift;
      b = d(j2);
      sum = a + d(j2);
    } else {
      a = d(j - 1);
      b = d(j) + kWeightShift;
      c = d(j + 1);
      sum = a + b + c;
    }
    if (!(sum > 0.0f)) {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = e0(j, k);
    } else if (j == j1) {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = (b * e0(j, k) + c * e0(j + 1, k)) / sum;
    } else if (j == j2) {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = (b * e0(j, k) + a * e0(j - 1, k)) / sum;
    } else {
      for (int k = k1; k <= k2; ++k) ecol(j, k) = (a * e0(j - 1, k) + b * e0(j, k) + c * e0(j + 1, k)) / sum;
    }
  }
}

// A cell of column i is blocked when more than kBlockedShare of the energy
// that reaches it is in components that its current blocks (the march
// carries them on as if there were no current).  Counted for the spectrum,
// the first one kept in the input orientation.
constexpr float kBlockedShare = 0.01f;
void count_blocked_cells(GLOBAL_INLINE& w, const WaveMarch& mr, int i, int nf) {
  for (int j = 1; j <= w.njc; ++j) {
    float et = 0.0f, eb = 0.0f;
    for (int f = 1; f <= nf; ++f) et += mr.einc(j, f), eb += mr.eblk(j, f);
    if (!(eb > 0.0f && eb > kBlockedShare * et)) continue;
    if (w.nblocked == 0) w.blocked1 = wave_orient(w).input(i, j);
    ++w.nblocked;
  }
}

// Threads for the bins of a column: one bin per thread when there are at
// least half as many bins as threads; else the bins in turn on the calling
// thread, whose team shares the rows of each (SGMA, VELOC, SETAB).
int bin_team(const WaveMarch& mr, int nf) {
  if (omp_in_parallel()) return 1;
  const int team = std::min(omp_get_max_threads(), static_cast<int>(mr.work.size()));
  return 2 * nf >= team ? std::min(team, nf) : 1;
}

}  // namespace

void CALC(Model& m, WaveMarch& mr, WaveCopy copy, int i, int lim) {
  auto& w = m.waveglobal;
  const int njc = w.njc, k1 = w.idir1, k2 = w.ndw;
  const int nf = std::max(1, w.nfw);
  // The codes and segments are those of every bin.
  column_codes(w, i);
  column_segments(w, mr, i);
  const int nseg = mr.nseg;
  // Each system is solved on its bin's thread alone (GSR's serial sweep).
  const ColumnSolveSettings set{k1, k2, 1};
  const ColumnLimits limits = mr.limits;
  // With the nonlinear transfer a bin reads the bin below as this column
  // left it: the bins are then a chain, solved in turn.
  const int team = w.nonln == 1 ? 1 : bin_team(mr, nf);
  for (int f = 1; f <= nf; ++f)
    for (int j = 1; j <= njc; ++j) mr.einc(j, f) = mr.eblk(j, f) = mr.ebrk(j, f) = 0.0f;
#pragma omp parallel for schedule(dynamic, 1) num_threads(team) if (team > 1)
  for (int f = 1; f <= nf; ++f) {
    ColumnWork& ws = mr.work[static_cast<std::size_t>(omp_get_thread_num())];
    ws.sys.held = &mr.held[static_cast<std::size_t>(f - 1)];
    ColumnStep step{m, w, mr, ws, copy, i, lim, set, limits};
    step.bin(f, nseg);
    ws.sys.held = nullptr;
  }
  // The solvers' failure lines in bin order; the row totals summed over the
  // bins and directions in that order.
  for (int f = 1; f <= nf; ++f) {
    for (const std::string& line : mr.held[static_cast<std::size_t>(f - 1)]) console_line(line);
    mr.held[static_cast<std::size_t>(f - 1)].clear();
  }
  std::fill(mr.erow.begin(), mr.erow.end(), 0.0f);
  for (int f = 1; f <= nf; ++f)
    for (int k = k1; k <= k2; ++k)
      for (int j = 1; j <= njc; ++j) mr.erow[j - 1] += mr.ee(j, f, k);
  if (i >= 2 && mr.ibackpass != 1) count_blocked_cells(w, mr, i, nf);
  if (mr.timing)
    for (ColumnWork& ws : mr.work) {
      mr.t_kin += ws.t_kin, mr.t_setab += ws.t_setab, mr.t_solve += ws.t_solve;
      mr.sweeps += ws.sweeps, mr.updates += ws.updates;
      ws.t_kin = ws.t_setab = ws.t_solve = 0.0;
      ws.sweeps = ws.updates = 0;
    }
  // A wind field leaves the wind of the last row solved to what follows
  // (the next column's coefficients, the limits of the finished column).
  if (w.lwindf > 0 && i >= 2 && mr.nseg > 0) {
    const RowWind last = wave_cell_wind(w, copy, i, mr.segj2[mr.nseg - 1], {w.wspd, w.wdir});
    w.wspd = last.spd;
    w.wdir = last.dir;
  }
}

}  // namespace zeb
