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
// order of operations (solvers/lusol_rows.cpp runs the rows).  The orders
// depend on the factors' pattern alone and are formed at the first sweep of
// a factorisation, with a copy of the factor entries laid out in those
// orders, each sweep's entries apart (the forward sweep reads only L
// entries, the backward only U entries), so that
// a one-thread sweep streams through its own entries and no others.
// The sweeps are bound by the bytes they stream, so the copy is lean: the
// values, each column as a 16-bit offset from its row (on a grid numbered
// row after row a row reads rows at most a grid row or so away; where an
// offset does not fit, the columns as they stand), and an 8-bit count of
// entries per row.
// The implicit step factorises its systems in turn, each with the same
// pattern from one outer iteration to the next (and the momentum pair with
// one pattern between them), so the orders and the laid-out pattern of the
// last few patterns are kept: a factorisation whose every row holds its
// entries in the columns of a pattern in store takes that pattern's orders,
// and only its values are copied, checked column by column as they go.
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/model.h"
#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"
#include "solvers/lusol_rows.h"
#include "solvers/lusol_team.h"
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

// Room for need values: a new block only when the one in store is too
// small, with some headroom, as the next factorisation may keep a few more.
template <class T>
void ensure_entries(Array<T>& a, long need) {
  if (static_cast<long>(a.size()) < need) a.allocate(for_overwrite, need + need / 8 + 16);
}

// One sweep's layout: the values (SOLV_DEF), the pattern's columns in one of
// two widths and counts (SOLV_DEF::LuPattern).
struct SweepLayout {
  Array<float>& val;
  Array<std::int16_t>& off;
  Array<int>& col;
  Array<std::uint8_t>& count;
};

// Copies the entries of the rows order[0..n-1], row i's from first(i) to
// last(i)-1, into the layout.  Returns false when a row holds more entries
// than a count takes; narrow is cleared when an offset does not fit 16 bits.
template <class First, class Last>
bool pack_sweep(SweepLayout l, const int* order, int n, long entries, const float* alu, const int* jlu,
                First&& first, Last&& last, bool& narrow) {
  constexpr int kMaxCount = std::numeric_limits<std::uint8_t>::max();
  constexpr int kMaxOffset = std::numeric_limits<std::int16_t>::max();
  ensure_entries(l.val, entries);
  ensure_entries(l.off, entries);
  if (static_cast<long>(l.count.size()) != n) l.count.allocate(for_overwrite, n);
  float* val = l.val.data();
  std::int16_t* off = l.off.data();
  std::uint8_t* count = l.count.data();
  bool fits = true;
  long p = 0;
  for (int k = 0; k < n; ++k) {
    const int i = order[k];
    const int q0 = first(i), q1 = last(i);
    if (q1 - q0 > kMaxCount) return false;
    count[k] = static_cast<std::uint8_t>(q1 - q0);
    for (int q = q0; q < q1; ++q, ++p) {
      const int d = jlu[q] - i;
      fits = fits && d >= -kMaxOffset && d <= kMaxOffset;
      val[p] = alu[q];
      off[p] = static_cast<std::int16_t>(d);
    }
  }
  narrow = narrow && fits;
  return true;
}

// The columns as they stand, for factors whose offsets do not all fit.
template <class First, class Last>
void pack_columns(SweepLayout l, const int* order, int n, long entries, const int* jlu, First&& first, Last&& last) {
  ensure_entries(l.col, entries);
  int* col = l.col.data();
  long p = 0;
  for (int k = 0; k < n; ++k) {
    const int i = order[k];
    for (int q = first(i); q < last(i); ++q) col[p++] = jlu[q];
  }
}

// Copies the values of the rows order[0..n-1] into a layout whose pattern is
// in store, each row's entries checked against the count and the columns the
// layout holds.  Returns false at the first row that differs (the values
// copied so far are then of no use).
template <bool Narrow, class First, class Last>
bool refill_sweep(SweepLayout l, const int* order, int n, long entries, const float* alu, const int* jlu,
                  First&& first, Last&& last) {
  ensure_entries(l.val, entries);
  float* val = l.val.data();
  const std::int16_t* off = l.off.data();
  const int* col = l.col.data();
  const std::uint8_t* count = l.count.data();
  long p = 0;
  for (int k = 0; k < n; ++k) {
    const int i = order[k];
    const int q0 = first(i), q1 = last(i);
    if (q1 - q0 != count[k]) return false;
    bool same = true;
    for (int q = q0; q < q1; ++q, ++p) {
      if constexpr (Narrow)
        same &= jlu[q] - i == off[p];
      else
        same &= jlu[q] == col[p];
      val[p] = alu[q];
    }
    if (!same) return false;
  }
  return true;
}

// The factors in store, in the addressing of the recursion (1-based), and
// the bounds of each row's L and U entries.
struct StoredFactors {
  const float* alu;
  const int* jlu;
  const int* ju;
  auto lfirst() const {
    return [j = jlu](int i) { return j[i]; };
  }
  auto llast() const {
    return [u = ju](int i) { return u[i]; };
  }
  auto ufirst() const {
    return [u = ju](int i) { return u[i]; };
  }
  auto ulast() const {
    return [j = jlu](int i) { return j[i + 1]; };
  }
};

StoredFactors factors_in_store(const SOLV_DEF& solv) {
  return {solv.luval.data() - 1, solv.luidx.data() - 1, solv.luupp.data() - 1};
}

SweepLayout forward_layout(SOLV_DEF& solv, SOLV_DEF::LuPattern& pat) {
  return {solv.lufwdval, pat.fwdoff, pat.fwdcol, pat.fwdcount};
}
SweepLayout backward_layout(SOLV_DEF& solv, SOLV_DEF::LuPattern& pat) {
  return {solv.lubwdval, pat.bwdoff, pat.bwdcol, pat.bwdcount};
}

// The inverse pivot of each backward row, in the backward order.
void pack_pivots(SOLV_DEF& solv, const SOLV_DEF::LuPattern& pat, int n) {
  const float* alu = factors_in_store(solv).alu;
  const int* obwd = pat.orderbwd.data();
  if (static_cast<long>(solv.lubwdpiv.size()) != n) solv.lubwdpiv.allocate(for_overwrite, n);
  float* piv = solv.lubwdpiv.data();
  for (int k = 0; k < n; ++k) piv[k] = alu[obwd[k]];
}

// Copies the factors in store into the sweeps' layout in the row orders of
// pat just formed.
void pack_sweeps(SOLV_DEF& solv, SOLV_DEF::LuPattern& pat, int n) {
  const StoredFactors f = factors_in_store(solv);
  const SweepLayout fwd = forward_layout(solv, pat), bwd = backward_layout(solv, pat);
  const int* ofwd = pat.orderfwd.data();
  const int* obwd = pat.orderbwd.data();
  bool narrow = true;
  pat.laidout = pack_sweep(fwd, ofwd, n, pat.lower, f.alu, f.jlu, f.lfirst(), f.llast(), narrow) &&
                pack_sweep(bwd, obwd, n, pat.upper, f.alu, f.jlu, f.ufirst(), f.ulast(), narrow);
  pat.narrow = narrow;
  if (!pat.laidout) return;
  if (!narrow) {
    pack_columns(fwd, ofwd, n, pat.lower, f.jlu, f.lfirst(), f.llast());
    pack_columns(bwd, obwd, n, pat.upper, f.jlu, f.ufirst(), f.ulast());
  }
  pack_pivots(solv, pat, n);
}

// Whether the factors in store have the pattern of pat (every row its count
// of L and U entries in the same columns), their values then copied into
// the sweeps' layout in pat's orders.
bool refill_sweeps(SOLV_DEF& solv, SOLV_DEF::LuPattern& pat, int n) {
  const StoredFactors f = factors_in_store(solv);
  const SweepLayout fwd = forward_layout(solv, pat), bwd = backward_layout(solv, pat);
  const int* ofwd = pat.orderfwd.data();
  const int* obwd = pat.orderbwd.data();
  const bool same =
      pat.narrow
          ? refill_sweep<true>(fwd, ofwd, n, pat.lower, f.alu, f.jlu, f.lfirst(), f.llast()) &&
                refill_sweep<true>(bwd, obwd, n, pat.upper, f.alu, f.jlu, f.ufirst(), f.ulast())
          : refill_sweep<false>(fwd, ofwd, n, pat.lower, f.alu, f.jlu, f.lfirst(), f.llast()) &&
                refill_sweep<false>(bwd, obwd, n, pat.upper, f.alu, f.jlu, f.ufirst(), f.ulast());
  if (same) pack_pivots(solv, pat, n);
  return same;
}

// The two sweeps from the layout, the same subtractions in the same order as
// the row-order recursion.  Col is std::int16_t for columns kept as offsets
// from the row, int for columns as they stand.
template <class Col>
void laid_out_sweeps(const SOLV_DEF& solv, int n, const float* yv, float* xv) {
  const auto& pat = solv.lupatterns[static_cast<std::size_t>(solv.lupattern)];
  auto layout = [&](const Array<int>& order, const Array<std::uint8_t>& count, const Array<float>& val,
                    const Array<std::int16_t>& off, const Array<int>& col, const float* piv) {
    if constexpr (std::is_same_v<Col, std::int16_t>)
      return LuSweepLayout<Col>{order.data(), count.data(), val.data(), off.data(), piv};
    else
      return LuSweepLayout<Col>{order.data(), count.data(), val.data(), col.data(), piv};
  };
  lusol_rows<LuPivot::none>(layout(pat.orderfwd, pat.fwdcount, solv.lufwdval, pat.fwdoff, pat.fwdcol, nullptr), 0,
                            n, 0, yv, xv);
  lusol_rows<LuPivot::by_position>(
      layout(pat.orderbwd, pat.bwdcount, solv.lubwdval, pat.bwdoff, pat.bwdcol, solv.lubwdpiv.data()), 0, n, 0, xv,
      xv);
}

// The row orders of pat for the factors in store.
void form_orders(SOLV_DEF& solv, SOLV_DEF::LuPattern& pat, int n) {
  if (static_cast<long>(pat.orderfwd.size()) != n) {
    pat.orderfwd.allocate(n);
    pat.orderbwd.allocate(n);
  }
  pipeline::blocks(solv, n);
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
  const int* jlu = solv.luidx.data() - 1;
  const int* ju = solv.luupp.data() - 1;
  // The factorisation's scratch, whose position map is 0 between rows.
  int* done = solv.ilujw.data() + n;
  lane_order<true>(
      solv, n, [&](int i, auto&& read) { for (int q = jlu[i]; q < ju[i]; ++q) read(jlu[q]); }, done,
      pat.orderfwd.data());
  lane_order<false>(
      solv, n, [&](int i, auto&& read) { for (int q = ju[i]; q < jlu[i + 1]; ++q) read(jlu[q]); }, done,
      pat.orderbwd.data());
}

// The sweeps' layout of the factors in store (SOLV_DEF::lupattern and the
// values): the orders of a pattern in store with the same entries when
// there is one, else new orders in place of the pattern used longest ago.
void sweep_layout(SOLV_DEF& solv, int n) {
  auto& pats = solv.lupatterns;
  if (solv.luorders == solv.lufactors && pats[static_cast<std::size_t>(solv.lupattern)].n == n) return;
  const int* jlu = solv.luidx.data() - 1;
  const int* ju = solv.luupp.data() - 1;
  long lower = 0;
  for (int i = 1; i <= n; ++i) lower += ju[i] - jlu[i];
  const long upper = jlu[n + 1] - (n + 2L) - lower;
  auto use = [&](std::size_t s) {
    pats[s].used = solv.lufactors;
    solv.lupattern = static_cast<int>(s);
    solv.lulaidout = pats[s].laidout;
    solv.lunarrow = pats[s].narrow;
    solv.luorders = solv.lufactors;
  };
  std::size_t oldest = 0;
  for (std::size_t s = 0; s < pats.size(); ++s) {
    auto& pat = pats[s];
    if (pat.used < pats[oldest].used) oldest = s;
    if (pat.n == n && pat.lower == lower && pat.upper == upper && pat.laidout && refill_sweeps(solv, pat, n))
      return use(s);
  }
  auto& pat = pats[oldest];
  pat.n = n;
  pat.lower = lower;
  pat.upper = upper;
  form_orders(solv, pat, n);
  pack_sweeps(solv, pat, n);
  use(oldest);
}

}  // namespace

void LUSOL(Model& m, int n, const float* y, float* x) {
  auto& solv = m.solv;
  const SolverPartScope part(solv, SolverPart::sweeps);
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
  auto in_order = [&] {
    for (int i = 1; i <= n; ++i) forward(i);
    for (int i = n; i >= 1; --i) backward(i);
  };
  if (n < 1) return;
  // The team's layout of these factors serves one thread as well, so a team
  // that shrinks to one thread between two sweeps lays out nothing more.
  const int threads = pipeline::team(n);
  if (threads <= 1 && !lusol_team_current(solv, n)) {
    sweep_layout(solv, n);
    if (solv.lulaidout && solv.lunarrow)
      laid_out_sweeps<std::int16_t>(solv, n, yv, xv);
    else if (solv.lulaidout)
      laid_out_sweeps<int>(solv, n, yv, xv);
    else
      in_order();
  } else if (!lusol_team(solv, n, threads, yv, xv)) {
    if (!lusol_team_made(solv, n)) {
      // The team's copy of these factors is not made yet (the first sweeps
      // of a factorisation): the rows in order from the factors, on this
      // thread.  Run by the pipelined schedule instead, each row of a block
      // would wait for the row of the block before, just written by
      // another thread, and the team would hand rows over at every row.
      in_order();
    } else {
      // Factors the team's layout cannot hold: the rows run from the factors
      // by the pipelined schedule.
      run_rows<true>(solv, n, threads, [&](int i, auto& wait) {
        for (int q = jlu[i]; q < ju[i]; ++q) wait(jlu[q]);
        forward(i);
      });
      run_rows<false>(solv, n, threads, [&](int i, auto& wait) {
        for (int q = ju[i]; q < jlu[i + 1]; ++q) wait(jlu[q]);
        backward(i);
      });
    }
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
