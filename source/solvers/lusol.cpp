// LUSOL: the forward and backward sweeps through the incomplete LU factors.
//
// Each row's value is its right-hand side less its factor entries times the
// values of the rows they read, the terms subtracted one at a time in entry
// order (the backward sweep then scales by the inverse pivot).  The sum of
// one row is a chain of dependent subtractions, and in row order the next
// row usually reads the row just done, so a core running the rows in order
// mostly waits for the chain before.  On one thread the rows therefore run
// taken in turn from a few consecutive blocks of rows (grid rows on a grid
// numbered row after row), each row as soon as every row it reads is done:
// neighbouring rows of the order are independent and the core overlaps
// their chains, while each block is still walked through memory in order.
// Each row computes exactly what the row-order loop computes, in the same
// order of operations.  The orders depend on the factors' pattern alone and
// are formed once per factorisation, at its first sweep, and with them a copy
// of the factor entries laid out in those orders, each sweep's entries apart
// (the forward sweep reads only L entries, the backward only U entries), so
// that a one-thread sweep streams through its own entries and no others.
#include <omp.h>

#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"
#include "solvers/row_pipeline.h"

namespace zeb {

namespace {

constexpr int kLanes = 4;

// Rows 1..n into order[0..n-1] in the recursion's order (Forward: blocks
// first to last, rows ascending; otherwise the reverse), taken from kLanes
// consecutive blocks of SOLV_DEF::lublock in turn: each lane gives its next
// row when every row entries(i) lists is already in the order, else waits
// for the next round; a lane that finishes its block takes the next one.
// The lowest unfinished block can always go on, so every round gives a row.
// done is scratch of n values, 0 on entry and on return.
template <bool Forward, class Entries>
void lane_order(const SOLV_DEF& solv, int n, Entries&& entries, int* done, int* order) {
  const int* first = solv.lublock.data();
  const int nb = static_cast<int>(solv.lublock.size()) - 1;
  struct Lane {
    int next = 0, last = 0;  // next row to give and the block's last row
    bool busy = false;
  };
  Lane lanes[kLanes];
  int taken = 0;
  auto take = [&](Lane& l) {
    l.busy = taken < nb;
    if (!l.busy) return;
    const int b = Forward ? taken : nb - 1 - taken;
    ++taken;
    l.next = Forward ? first[b] : first[b + 1] - 1;
    l.last = Forward ? first[b + 1] - 1 : first[b];
  };
  for (auto& l : lanes) take(l);
  int given = 0;
  while (given < n) {
    for (auto& l : lanes) {
      if (!l.busy) continue;
      const int i = l.next;
      bool ready = true;
      entries(i, [&](int j) { ready = ready && done[j - 1] != 0; });
      if (!ready) continue;
      done[i - 1] = 1;
      order[given++] = i;
      if (i == l.last)
        take(l);
      else
        l.next += Forward ? 1 : -1;
    }
  }
  std::fill(done, done + n, 0);
}

// Room for need entries: a new block only when the one in store is too
// small, with some headroom, as the next factorisation may keep a few more.
void ensure_entries(Array<SOLV_DEF::LuEntry>& a, long need) {
  if (static_cast<long>(a.size()) < need) a.allocate(for_overwrite, need + need / 8 + 16);
}

// Copies the factors in store into the sweeps' own layout (SOLV_DEF::lufwd,
// lubwd) in the row orders just formed.
void pack_sweeps(SOLV_DEF& solv, int n) {
  const float* alu = solv.luval.data() - 1;
  const int* jlu = solv.luidx.data() - 1;
  const int* ju = solv.luupp.data() - 1;
  long lower = 0;
  for (int i = 1; i <= n; ++i) lower += ju[i] - jlu[i];
  const long upper = jlu[n + 1] - (n + 2L) - lower;
  ensure_entries(solv.lufwd, lower);
  ensure_entries(solv.lubwd, upper);
  if (static_cast<long>(solv.lufwdend.size()) != n) {
    solv.lufwdend.allocate(for_overwrite, n);
    solv.lubwdend.allocate(for_overwrite, n);
    solv.lubwdpiv.allocate(for_overwrite, n);
  }
  SOLV_DEF::LuEntry* e = solv.lufwd.data();
  int p = 0;
  for (int k = 0; k < n; ++k) {
    const int i = solv.luorderfwd.data()[k];
    for (int q = jlu[i]; q < ju[i]; ++q) e[p++] = {alu[q], jlu[q]};
    solv.lufwdend.data()[k] = p;
  }
  e = solv.lubwd.data();
  p = 0;
  for (int k = 0; k < n; ++k) {
    const int i = solv.luorderbwd.data()[k];
    for (int q = ju[i]; q < jlu[i + 1]; ++q) e[p++] = {alu[q], jlu[q]};
    solv.lubwdend.data()[k] = p;
    solv.lubwdpiv.data()[k] = alu[i];
  }
}

// The row orders of the sweeps through the factors in store
// (SOLV_DEF::luorderfwd, luorderbwd).
void sweep_orders(SOLV_DEF& solv, int n) {
  if (solv.luorders == solv.lufactors && static_cast<long>(solv.luorderfwd.size()) == n) return;
  if (static_cast<long>(solv.luorderfwd.size()) != n) {
    solv.luorderfwd.allocate(n);
    solv.luorderbwd.allocate(n);
  }
  pipeline::blocks(solv, n);
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
  const int* jlu = solv.luidx.data() - 1;
  const int* ju = solv.luupp.data() - 1;
  // The factorisation's scratch, whose position map is 0 between rows.
  int* done = solv.ilujw.data() + n;
  lane_order<true>(
      solv, n, [&](int i, auto&& read) { for (int q = jlu[i]; q < ju[i]; ++q) read(jlu[q]); }, done,
      solv.luorderfwd.data());
  lane_order<false>(
      solv, n, [&](int i, auto&& read) { for (int q = ju[i]; q < jlu[i + 1]; ++q) read(jlu[q]); }, done,
      solv.luorderbwd.data());
  pack_sweeps(solv, n);
  solv.luorders = solv.lufactors;
}

}  // namespace

void LUSOL(Model& m, int n, const float* y, float* x) {
  auto& solv = m.solv;
  const float* alu = solv.luval.data() - 1;
  const int* jlu = solv.luidx.data() - 1;
  const int* ju = solv.luupp.data() - 1;
  const float* yv = y - 1;
  float* xv = x - 1;
  auto forward = [&](int i) {
    float s = yv[i];
    for (int q = jlu[i]; q < ju[i]; ++q) s -= alu[q] * xv[jlu[q]];
    xv[i] = s;
  };
  auto backward = [&](int i) {
    float s = xv[i];
    for (int q = ju[i]; q < jlu[i + 1]; ++q) s -= alu[q] * xv[jlu[q]];
    xv[i] = alu[i] * s;
  };
  // A row reads y(i) before it writes x(i), and no other row reads y(i):
  // x may be y.
  if (n < 1) return;
  const int threads = pipeline::team(n);
  if (threads <= 1) {
    // The same subtractions in the same order as forward(i) and
    // backward(i), from the sweeps' own copy of the entries.
    sweep_orders(solv, n);
    const int* order = solv.luorderfwd.data();
    const int* end = solv.lufwdend.data();
    const SOLV_DEF::LuEntry* e = solv.lufwd.data();
    for (int k = 0, q = 0; k < n; ++k) {
      const int i = order[k];
      float s = yv[i];
      for (const int q1 = end[k]; q < q1; ++q) s -= e[q].val * xv[e[q].col];
      xv[i] = s;
    }
    order = solv.luorderbwd.data();
    end = solv.lubwdend.data();
    e = solv.lubwd.data();
    const float* piv = solv.lubwdpiv.data();
    for (int k = 0, q = 0; k < n; ++k) {
      const int i = order[k];
      float s = xv[i];
      for (const int q1 = end[k]; q < q1; ++q) s -= e[q].val * xv[e[q].col];
      xv[i] = piv[k] * s;
    }
  } else {
    // On a team of threads the rows run by the pipelined schedule.
    run_rows<true>(solv, n, threads, [&](int i, auto& wait) {
      for (int q = jlu[i]; q < ju[i]; ++q) wait(jlu[q]);
      forward(i);
    });
    run_rows<false>(solv, n, threads, [&](int i, auto& wait) {
      for (int q = ju[i]; q < jlu[i + 1]; ++q) wait(jlu[q]);
      backward(i);
    });
  }
  // The sweeps solve in pivoted positions: position j is matrix column
  // luperm(j), the cell whose value it is.
  if (solv.lupivoted) {
    float* tmp = solv.iluw.data();
    const int* iperm = solv.luperm.data() - 1;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int j = 1; j <= n; ++j) tmp[j - 1] = xv[j];
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int j = 1; j <= n; ++j) xv[iperm[j]] = tmp[j - 1];
  }
}

}  // namespace zeb
