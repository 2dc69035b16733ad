// Cell recursions (triangular sweeps, incomplete factorisations,
// Gauss-Seidel sweeps) on several threads with the serial arithmetic.
//
// A forward sweep visits the active cells 1..n in order, a backward sweep
// n..1, and the update of a cell reads the values of its face neighbours and
// writes its own.  What the update of cell i reads is then fixed by the order
// of i and each neighbour j in the sweep: j's new value if j comes first, its
// old one otherwise.  The schedule keeps that order for every pair of
// neighbours and leaves the rest free, so each cell computes exactly what the
// serial sweep computes, whatever the number of threads.
//
// The cells are cut into strips along x (cell centres, ties by number), one
// strip per thread; a thread visits its strip in the sweep's order.  Before a
// cell whose neighbour earlier in the sweep lies in another strip, it waits
// until that strip's thread has published that neighbour as done.  Threads
// publish how many of their cells are done after each kChunks-th of their
// run, before they wait, and at the end: on a Cartesian grid numbered row by
// row, a pipelined block wavefront, blocks of rows handed on from strip to
// strip through point-to-point flags (release and acquire), a few dozen per
// sweep.  A waiting thread polls briefly, then sleeps until the thread it
// waits for rings (core/thread_wait.h).
//
// On one thread the cells run in the lane order instead (build_lanes): the
// grid's rows of cells (runs of consecutive cells each a face neighbour of
// the one before) taken kLanes at a time, one cell from each row in turn,
// each cell one round after the last of its neighbours earlier in the sweep.
// The cells of a round are then independent, so the core overlaps their
// chains of dependent multiply-adds instead of waiting for each in turn;
// the rows are still walked through memory in order.  The backward sweep
// runs the same order from its end.
//
// The schedule depends on the grid and the team size only.  The team is
// sized at each prepare to the processors other programs leave free
// (free_team, core/thread_wait.h), and the schedule of each team size is
// kept until the grid changes, so a team that shrinks and grows with the
// machine's load is not planned again.  A thread takes at least
// min_cells_per_thread cells: a hand-over costs a microsecond on a quiet
// machine and a time slice on a crowded one, so smaller grids sweep
// serially.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/omp_grain.h"
#include "core/thread_wait.h"

namespace zeb {

struct Model;

class Wavefront {
 public:
  // Prepares the schedule of m's grid for the team the machine allows now.
  void prepare(const Model& m);

  // op(i) for i = 1..n (forward) or n..1 (backward); returns the largest of
  // the values op returns (std::max, from 0).
  template <class Op>
  float forward(Op op) {
    return run(false, op);
  }
  template <class Op>
  float backward(Op op) {
    return run(true, op);
  }

  // On one thread: the sweep's cells by step, the cell of step s at
  // order()[s] forward and order()[n - 1 - s] backward.
  const int* order() const { return lanes_.data(); }

  int threads() const { return nthreads_; }

  // On one thread (threads() == 1): the largest j - i over the face
  // neighbours j > i of the active cells (the grid's row length on a
  // Cartesian grid numbered row by row).
  int reach() const { return reach_; }

  // Smallest run of cells worth a thread of its own (tests lower it to
  // exercise the threaded sweeps on small grids).
  static inline int min_cells_per_thread = 16 * kParallelMinItems;
  static constexpr int kChunks = 64;
  static constexpr int kLanes = 4;

 private:
  struct Wait {
    int k;      // position in the thread's run before which it waits
    int owner;  // thread to wait for
    int need;   // cells that thread must have done
  };
  struct Waits {
    std::vector<Wait> list;      // all threads' waits, by thread then position
    std::vector<int> first;      // thread t's waits: first[t]..first[t+1]-1
  };
  struct alignas(64) Progress {
    int done = 0;
    WaitBell bell;  // rung by the thread after it publishes done
  };
  // The schedule of one team size.
  struct Plan {
    std::vector<int> cells;  // thread t's cells, ascending: cells[start[t] .. start[t+1]-1]
    std::vector<int> start;
    Waits fwd, bwd;
    std::vector<Progress> progress;
  };

  template <class Op>
  float run(bool back, Op& op);
  void build_lanes(const Model& m);

  void build(const Model& m, int P, Plan& plan);
  static void build_waits(const Model& m, const Plan& plan, const std::vector<int>& owner,
                          const std::vector<int>& pos, bool back, Waits& w);

  // Key of the grid the plans were built for.
  const int* c2c_ = nullptr;
  int n_ = -1, nD_ = -1, gridmod_ = -1, nthreads_ = 0;

  std::vector<Plan> plans_;  // plans_[P]: team of P threads (empty cells: not built)

  // The one-thread schedule: the lane order.
  std::vector<int> lanes_;
  int reach_ = 0;
};

namespace wavefront_detail {

inline void publish(int& slot, WaitBell& bell, int done) {
  std::atomic_ref<int>(slot).store(done, std::memory_order_release);
  ring(bell);
}

inline void wait_until(int& slot, WaitBell& bell, int need) {
  std::atomic_ref<int> a(slot);
  wait_for(bell, [&a, need] { return a.load(std::memory_order_acquire) >= need; });
}

}  // namespace wavefront_detail

template <class Op>
float Wavefront::run(bool back, Op& op) {
  const int n = n_;
  float vmax = 0.0f;
  if (nthreads_ <= 1) {
    const int* o = lanes_.data();
    if (back)
      for (int k = n - 1; k >= 0; --k) vmax = std::max(vmax, op(o[k]));
    else
      for (int k = 0; k < n; ++k) vmax = std::max(vmax, op(o[k]));
    return vmax;
  }
  const int P = nthreads_;
  Plan& plan = plans_[static_cast<std::size_t>(P)];
  const Waits& w = back ? plan.bwd : plan.fwd;
  for (auto& p : plan.progress) p.done = 0;
#pragma omp parallel num_threads(P) reduction(max : vmax)
  {
    const int t = omp_get_thread_num();
    if (omp_get_num_threads() != P) {
      // A smaller team than planned: one thread sweeps in order.
      if (t == 0) {
        if (back)
          for (int i = n; i >= 1; --i) vmax = std::max(vmax, op(i));
        else
          for (int i = 1; i <= n; ++i) vmax = std::max(vmax, op(i));
      }
    } else {
      const int* c = plan.cells.data() + plan.start[t];
      const int len = plan.start[t + 1] - plan.start[t];
      const Wait* wt = w.list.data() + w.first[t];
      const Wait* wend = w.list.data() + w.first[t + 1];
      Progress& mine = plan.progress[t];
      const int step = back ? -1 : 1;
      const int k0 = back ? len - 1 : 0;
      const int chunk = std::max(1, len / kChunks);
      int next = chunk;  // publish when this many are done
      for (int done = 0; done < len; ++done) {
        const int k = k0 + step * done;
        if (wt != wend && wt->k == done) {
          wavefront_detail::publish(mine.done, mine.bell, done);
          for (; wt != wend && wt->k == done; ++wt) {
            Progress& other = plan.progress[wt->owner];
            wavefront_detail::wait_until(other.done, other.bell, wt->need);
          }
        }
        const int i = c[k];
        vmax = std::max(vmax, op(i));
        if (done + 1 == next || done + 1 == len) {
          wavefront_detail::publish(mine.done, mine.bell, done + 1);
          next += chunk;
        }
      }
    }
  }
  return vmax;
}

}  // namespace zeb
