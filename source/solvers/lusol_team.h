// LUSOL's two sweeps on a team of threads, from a copy of the factors laid
// out for them (solvers/lusol_team.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/array.h"

namespace zeb {

struct SOLV_DEF;

// One sweep through the factors (forward: the L entries, rows ascending;
// backward: the U entries, rows descending).  Its blocks of rows
// (SOLV_DEF::lublock) are numbered in the sweep's order (the backward
// sweep's block 0 is the last block of rows) and taken kTeamLanes at a time
// into groups, group g holding blocks g*kTeamLanes on.  A group's rows run
// in a lane order: each block of the group is a lane walked in the sweep's
// order, the lanes taken in turn one row each, a row as soon as the rows of
// the group it reads are done.  order holds the rows group after group,
// each group's in its lane order; the entries lie in that order: values,
// columns (as 16-bit offsets from the row when every offset of the sweep
// fits, else as they stand) and each row's count.  Each group's rows are cut
// into chunks of kTeamChunkRows; before a chunk runs, its waits hold: group
// depgroup(w) has done at least depneed(w) of its rows, for every row of an
// earlier group that a row of the chunk reads.
struct LuTeamSweep {
  Array<int> order;
  Array<float> val;
  Array<std::int16_t> off;
  Array<int> col;
  Array<std::uint8_t> count;  // entries of each row, in order
  Array<long> entry;          // first entry of each group (0-based), then the total
  Array<int> chunk;           // first chunk of each group, then the total
  Array<int> groupwait;       // first wait of each group, then the total
  Array<int> wait;            // first wait of each chunk, then the total
  Array<int> depgroup, depneed;
  bool narrow = false;
};

// Rows a group has done in the current sweep (the sweep's tag in the high
// half), one to a cache line: the thread running a group publishes it after
// each chunk, the threads of later groups read it.
struct alignas(64) LuTeamProgress {
  std::atomic<std::uint64_t> done{0};
  LuTeamProgress() = default;
  // A copy is a fresh counter (containers are sized between sweeps).
  LuTeamProgress(const LuTeamProgress&) noexcept {}
  LuTeamProgress& operator=(const LuTeamProgress&) noexcept { return *this; }
};

// The copy of the factors the threaded sweeps run from, made at the
// kTeamLayoutSweep-th threaded sweep after a factorisation (factors:
// SOLV_DEF::lufactors it was made of) and kept until the next one.  Making
// it costs a few sweeps, and many solves end after two or three: the
// sweeps before run in row order from the factors on one thread, so a
// solve pays for the copy only once it has swept as long as the copy takes
// to make.
// usable is false when a row holds more entries than a count takes; the
// sweeps then run from the factors.
struct LuTeamLayout {
  unsigned long factors = ~0UL;
  int rows = -1;
  bool usable = false;
  LuTeamSweep fwd, bwd;
  Array<int> pos;             // position of each row in the sweep being laid out
  Array<std::uint8_t> ready;  // rows placed in their group's order so far
  std::vector<LuTeamProgress> progress;
  std::uint64_t sweeps = 0;  // sweeps run, the tag of the next
  // Threaded sweeps of the factors of factorisation `swept` so far.
  unsigned long swept = ~0UL;
  int early = 0;
};

// Blocks of a group, and rows of a chunk (a group publishes its progress
// after each).
inline constexpr int kTeamLanes = 4;
inline constexpr int kTeamChunkRows = 64;
// The threaded sweep of a factorisation that makes the copy.
inline constexpr int kTeamLayoutSweep = 3;

// Both sweeps of LUSOL, rows 1..n (yv, xv one-based; xv may be yv), on a
// team of `threads`, the permutation of pivoted factors not undone.  Each row
// computes exactly what the row-order recursion computes.  Returns false,
// computing nothing, when the factors do not fit the layout or the copy is
// not made yet.
bool lusol_team(SOLV_DEF& solv, int n, int threads, const float* yv, float* xv);

// Whether the layout in store is that of the factors in store, n rows.
bool lusol_team_current(const SOLV_DEF& solv, int n);
// Whether the layout of the factors in store was made (usable or not).
bool lusol_team_made(const SOLV_DEF& solv, int n);

}  // namespace zeb
