// The smallest loop worth a team of threads, and the team a grid's loops take.
//
// Opening and closing an OpenMP parallel region costs a few microseconds with
// spinning threads and tens of microseconds when idle threads sleep (after
// the program's short spin, core/thread_wait.h, or on a busy machine: a
// sleeping thread is woken in about 20 microseconds), while a cell or face
// loop does a nanosecond or a few of work per item.  The parallel regions of the per-step loops carry the
// clause  if (count > kParallelMinItems),  so a loop over fewer items runs on
// the calling thread alone.  Such a loop then gives exactly the one-thread
// result (sums included) whatever the thread count.
//
// The implicit time loop runs on grid_team(cells, threads) threads: the
// threads asked for, but at least kCellsPerThread cells a thread, so each
// thread of a loop over the cells has work worth its wake-up (8192 cells of
// the cheapest loop, a vector update, take about as long as waking the team).
// A grid of fewer than 2 kCellsPerThread cells runs on one thread.  The team
// depends on the grid and the threads asked for alone, and which thread
// computes a cell never changes what it computes.  Each step then runs on the
// processors other programs leave free, at most that team (free_team,
// core/thread_wait.h).
//
// The explicit time loop runs on explicit_team(cells, threads) threads: the
// threads asked for when its cell loops are long enough to be shared
// (more than kParallelMinItems cells), else one.
#pragma once

#include <algorithm>

namespace zeb {

inline constexpr int kParallelMinItems = 4096;
inline constexpr int kCellsPerThread = 8192;

inline int grid_team(long cells, int threads) {
  return static_cast<int>(std::clamp<long>(cells / kCellsPerThread, 1, std::max(1, threads)));
}

inline int explicit_team(long cells, int threads) { return cells > kParallelMinItems ? std::max(1, threads) : 1; }

}  // namespace zeb
