// Pipelined schedule of the row recursions of the incomplete LU factors:
// LUSOL's two triangular sweeps on a team, for factors whose rows do not fit
// the team's copy of solvers/lusol_team.h (whose groups of blocks are these
// blocks), and the team those sweeps take.
//
// In a forward recursion row i needs only rows j < i; in a backward one only
// rows j > i.  The rows are cut into blocks of consecutive rows, fixed by the
// matrix pattern alone (SOLV_DEF::lublock): a block starts at a row with no
// entry in the column just before it, once the block before holds at least
// kMinBlockRows rows.  On a grid numbered row after row a block is one grid
// row (or a few short ones), and a row of a block needs only the rows of the
// block itself and rows of the blocks before that lie a few cells ahead of
// it, so the blocks can run one behind the other.
//
// The threads take the blocks one at a time in the recursion's order (the
// backward sweep from the last block), each as soon as it has finished the
// one before, and run the rows of a block in order.  Before a row reads a
// row of another block it waits until that row is stamped done (the stamp
// is the run's number in SOLV_DEF::luepoch, stored with release order after
// the row is written).  A waiting thread polls briefly, then sleeps on the
// bell of the block that holds the row (core/thread_wait.h); the thread
// running a block rings its bell every kRingRows rows it stamps, at the end
// of the block and before it waits itself.  A row therefore computes exactly
// what the one-thread loop computes, in the same order of operations: the
// thread count changes when a row is computed, never what.  The blocks are
// taken in order and every block waits only for earlier ones, so the
// lowest block not yet done can always go on and the schedule cannot lock;
// a thread the system has preempted holds up at most the block it runs,
// never blocks of its own further on.  The team is sized to the processors
// other programs leave free (free_team, core/thread_wait.h): on a machine
// whose cores are all busy a preempted thread would hold up the team for a
// time slice at each hand-over.  On one thread, or below the parallel
// threshold, the rows simply run in order.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>

#include "core/omp_grain.h"
#include "core/thread_wait.h"
#include "solvers/solv_def.h"

namespace zeb {

inline constexpr int kMinBlockRows = 16;

// Cuts rows 1..n of the pattern (ia, ja one-based, ja ascending in a row)
// into blocks; lublock holds the first row of each block, then n+1.
void lu_blocks(SOLV_DEF& solv, int n);

namespace pipeline {

// Rows a thread stamps between two rings of its bell.
inline constexpr int kRingRows = 32;

inline bool stamped(unsigned* stamp, unsigned epoch) {
  return std::atomic_ref<unsigned>(*stamp).load(std::memory_order_acquire) == epoch;
}

inline void stamp_done(unsigned* stamp, unsigned epoch) {
  std::atomic_ref<unsigned>(*stamp).store(epoch, std::memory_order_release);
}

// The blocks of SOLV_DEF::lublock checked against n.
inline void blocks(SOLV_DEF& solv, int n) {
  if (solv.lublock.size() < 2 || solv.lublock.data()[solv.lublock.size() - 1] != n + 1) lu_blocks(solv, n);
}

// A fresh stamp value for one recursion over n rows (the stamps are reset
// when the counter wraps round), and the blocks checked against n.
inline unsigned begin(SOLV_DEF& solv, int n) {
  if (static_cast<long>(solv.lustamp.size()) < n) {
    solv.lustamp.allocate(n);
    solv.luepoch = 0;
  }
  blocks(solv, n);
  if (++solv.luepoch == 0) {
    for (auto& s : solv.lustamp) s = 0;
    solv.luepoch = 1;
  }
  const auto nt = static_cast<std::size_t>(omp_get_max_threads());
  if (solv.lubell.size() < nt) solv.lubell.resize(nt);
  return solv.luepoch;
}

// Threads of the team for LUSOL's sweeps over n rows (1: on the calling
// thread).  The sweeps stream the factors and hand rows on from group to
// group, and on a team of two or three the hand-overs and the copy of the
// factors the team sweeps from cost more than the threads gain (at a million
// cells the sweeps on two threads lost to one, on four and eight they
// gained).  The team is the time loop's, itself fitted to the grid
// (grid_team, core/omp_grain.h), at most the processors other programs
// leave free.
inline constexpr int kMinSweepTeam = 4;
inline int team(int n) {
  const int most = omp_get_max_threads();
  if (most < kMinSweepTeam || n <= kParallelMinItems) return 1;
  const int t = free_team(most);
  return t >= kMinSweepTeam ? t : 1;
}

}  // namespace pipeline

// Runs row(i, wait) for rows 1..n in forward order (Forward true) or n..1 in
// backward order on a team of threads (pipeline::team).  row must call
// wait(j) before it reads anything row j wrote; wait returns at once for rows
// of the row's own block and rows already done.  Rows are one-based.  Call
// from outside a parallel region.
template <bool Forward, class Row>
void run_rows(SOLV_DEF& solv, int n, int threads, Row&& row) {
  if (threads <= 1) {
    auto none = [](int) {};
    if constexpr (Forward)
      for (int i = 1; i <= n; ++i) row(i, none);
    else
      for (int i = n; i >= 1; --i) row(i, none);
    return;
  }
  const unsigned epoch = pipeline::begin(solv, n);
  unsigned* stamp = solv.lustamp.data() - 1;
  const int* first = solv.lublock.data();  // first[b], b = 0..nb
  const int nb = static_cast<int>(solv.lublock.size()) - 1;
  WaitBell* bells = solv.lubell.data();
  const int nbells = static_cast<int>(solv.lubell.size());
  std::atomic<int> next{0};  // blocks taken, in the recursion's order
#pragma omp parallel num_threads(threads)
  {
    int b = 0, unrung = 0;
    auto bell_of = [&](int block) -> WaitBell& { return bells[block % nbells]; };
    // Waits for row j of an earlier block than the running one.
    auto wait_row = [&](int j) {
      if (pipeline::stamped(stamp + j, epoch)) return;
      ring(bell_of(b));
      unrung = 0;
      const int bj = static_cast<int>(std::upper_bound(first, first + nb + 1, j) - first) - 1;
      wait_for(bell_of(bj), [&] { return pipeline::stamped(stamp + j, epoch); });
    };
    auto done_row = [&](int i) {
      pipeline::stamp_done(stamp + i, epoch);
      if (++unrung == pipeline::kRingRows) {
        ring(bell_of(b));
        unrung = 0;
      }
    };
    for (int k = next.fetch_add(1, std::memory_order_relaxed); k < nb; k = next.fetch_add(1, std::memory_order_relaxed)) {
      b = Forward ? k : nb - 1 - k;
      const int lo = first[b], hi = first[b + 1] - 1;
      if constexpr (Forward) {
        auto wait = [&](int j) {
          if (j < lo) wait_row(j);
        };
        for (int i = lo; i <= hi; ++i) {
          row(i, wait);
          done_row(i);
        }
      } else {
        auto wait = [&](int j) {
          if (j > hi) wait_row(j);
        };
        for (int i = hi; i >= lo; --i) {
          row(i, wait);
          done_row(i);
        }
      }
      ring(bell_of(b));
      unrung = 0;
    }
  }
}

}  // namespace zeb
