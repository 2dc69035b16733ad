// The smallest loop worth a team of threads.
//
// Opening and closing an OpenMP parallel region costs a few microseconds with
// spinning threads and tens of microseconds when idle threads sleep
// (OMP_WAIT_POLICY=PASSIVE, or a busy machine), while a cell or face loop
// does a few nanoseconds of work per item.  The parallel regions of the
// per-step loops carry the clause  if (count > kParallelMinItems),  so a
// loop over fewer items runs on the calling thread alone.  Such a loop then
// gives exactly the one-thread result (sums included) whatever the thread
// count.  Grids above the threshold are untouched.
#pragma once

namespace zeb {

inline constexpr int kParallelMinItems = 4096;

}  // namespace zeb
