// Incomplete LU factors of the stored matrix, the preconditioner of the
// Krylov solvers.
//
// ILUTP computes L U ~ A Q row by row (Q a column permutation): each row is
// eliminated with the finished rows above it, multipliers of magnitude up to
// the drop tolerance iludrop are dropped, U entries up to iludrop times the
// row's mean absolute entry are dropped, and at most ilufill L entries and
// ilufill-1 off-diagonal U entries (the largest) are kept.  A U entry more
// than 1/ilupivot times the diagonal in magnitude is swapped in as pivot.
// L has a unit diagonal that is not stored.
//
// Factor layout (modified sparse rows, n = ncells rows):
//   luval(1..n)   1/u(i,i)            luidx(1..n+1) first off-diagonal position of row i
//   luval(p), luidx(p), p >= n+2: the off-diagonal entries and their pivoted
//   column positions, row i from luidx(i): its L entries, then from luupp(i)
//   its U entries, up to luidx(i+1)-1.
//
// The stored column numbers jacsr stay those of the matrix: each
// factorisation starts from the identity permutation, and LUSOL maps its
// result back from pivoted positions to cells.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/model.h"
#include "core/omp_grain.h"
#include "core/thread_wait.h"
#include "solvers/krylov_lib.h"
#include "solvers/row_pipeline.h"

namespace zeb {

namespace {

// Makes room in the factor arrays for fill limit ilufill (an allocation only
// when a larger fill limit than the set-up's is in force).
void ensure_factor_capacity(SOLV_DEF& solv, int n) {
  const long need = ilu_capacity(n, solv.ilufill);
  if (static_cast<long>(solv.luval.size()) < need) solv.luval.allocate(need);
  if (static_cast<long>(solv.luidx.size()) < need) solv.luidx.allocate(need);
  if (static_cast<long>(solv.luperm.size()) < 2L * n) solv.luperm.allocate(2L * n);
  if (static_cast<long>(solv.iluw.size()) < n + 1L) solv.iluw.allocate(n + 1L);
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
}

// QSPLIT's partial sort, inlined where the factorisation calls it.
[[gnu::always_inline]] inline void split_by_magnitude(float* a, int* ind, int m, int ncut) {
  if (ncut < 1 || ncut > m) return;
  // One-based view.
  float* av = a - 1;
  int* iv = ind - 1;
  int first = 1, last = m;
  for (;;) {
    int mid = first;
    const float key = std::fabs(av[mid]);
    for (int j = first + 1; j <= last; ++j) {
      if (std::fabs(av[j]) > key) {
        ++mid;
        std::swap(av[mid], av[j]);
        std::swap(iv[mid], iv[j]);
      }
    }
    std::swap(av[mid], av[first]);
    std::swap(iv[mid], iv[first]);
    if (mid == ncut) return;
    if (mid > ncut)
      last = mid - 1;
    else
      first = mid + 1;
  }
}

}  // namespace

void QSPLIT(float* a, int* ind, int m, int ncut) { split_by_magnitude(a, ind, m, ncut); }

namespace {

// The settings and the stored matrix a factorisation reads (one-based views).
struct FactorInput {
  int n = 0, lfil = 0;
  float droptol = 0.0f, permtol = 0.0f;
  const float* a = nullptr;
  const int* ja = nullptr;
  const int* ia = nullptr;
};

// Where the finished rows are read from during the elimination: the U part
// of row j is val/idx over positions ubeg[j] .. uend[j]-1 (idx the matrix
// columns), its inverse pivot alu[j].
struct FinishedRows {
  const float* val;
  const int* idx;
  const int* ubeg;
  const int* uend;
};

// One thread's row buffer (one-based): w and jw(1..n) the buffer, jw(n+c)
// the buffer position of column c, 0 between rows.
struct RowBuffer {
  float* w;
  int* jw;
};

// The smallest of the distinct column numbers jw(lo..hi), lo <= hi, and its
// position k.  Two running minima over alternate positions halve the chain
// of dependent compares.
[[gnu::always_inline]] inline int smallest_column(const int* jw, int lo, int hi, int& k) {
  int c0 = jw[lo], k0 = lo, c1 = c0, k1 = lo;
  int j = lo + 1;
  for (; j < hi; j += 2) {
    if (jw[j] < c0) c0 = jw[j], k0 = j;
    if (jw[j + 1] < c1) c1 = jw[j + 1], k1 = j + 1;
  }
  if (j == hi && jw[j] < c0) c0 = jw[j], k0 = j;
  if (c1 < c0) c0 = c1, k0 = k1;
  k = k0;
  return c0;
}

// A row given up: its pivot would move a column while other rows are
// being factorised on the assumption that none moves.
constexpr long kGivenUp = -1;

// Factorises row ii into the buffer and writes its kept L entries, then its
// U entries, at positions p.. of (outval, outidx), its inverse pivot at
// alu[ii].  wait(jrow) is called before finished row jrow is read.  When
// the row's pivot moves a column, pivot(ii, j) is asked (j the pivoted
// position): it swaps the permutation and returns true, or returns false to
// give the row up (the return is then kGivenUp, and the buffer is clean).
// Otherwise the return is the position after the row's last entry, ustart
// its first U position.  Unmoved says that no column has moved yet (iperm
// the identity), so the unpacking and the elimination read column numbers
// as they stand.
template <bool Unmoved, class Wait, class Pivot>
long factor_row(const FactorInput& f, int ii, const int* iperm, RowBuffer b, const FinishedRows& done, float* alu,
                float* outval, int* outidx, long p, long& ustart, Wait&& wait, Pivot&& pivot) {
  auto position = [iperm, n = f.n](int column) { return Unmoved ? column : iperm[n + column]; };
  const int n = f.n;
  const float* a = f.a;
  const int* ja = f.ja;
  float* w = b.w;
  int* jw = b.jw;
  int* at = jw + n;  // at[c]: the buffer position of column c, 0 when absent
  const int j1 = f.ia[ii], j2 = f.ia[ii + 1] - 1;
  float tnorm = 0.0f;  // the row's mean absolute entry, summed as it is unpacked

  // Unpack the row into the buffer: L part at 1..lenl, diagonal at ii,
  // U part at ii+1.. .
  int lenl = 0, lenu = 1;
  jw[ii] = ii;
  w[ii] = 0.0f;
  jw[n + ii] = ii;
  for (int j = j1; j <= j2; ++j) {
    const int c = position(ja[j]);
    const float t = a[j];
    tnorm += std::fabs(t);
    if (c < ii) {
      ++lenl;
      jw[lenl] = c;
      w[lenl] = t;
      jw[n + c] = lenl;
    } else if (c == ii) {
      w[ii] = t;
    } else {
      ++lenu;
      const int q = ii + lenu - 1;
      jw[q] = c;
      w[q] = t;
      jw[n + c] = q;
    }
  }
  tnorm /= static_cast<float>(j2 - j1 + 1);

  // Eliminate the L part in ascending column order; fill-in below the
  // diagonal joins the L part and is eliminated in turn.  Position jj is
  // done with once its row is taken (a kept multiplier may later overwrite
  // it), so only the entry it held moves to where the smallest one was.
  // The columns in the buffer are distinct, so the smallest pending one is
  // unique however it is searched for: the entries already pending are
  // searched as soon as a row is taken, apart from that row's subtractions
  // (the core runs both at once), and the fill-in the subtractions add is
  // compared as it arrives.
  int jj = 0, len = 0, next_at = 0;
  int next = lenl >= 1 ? smallest_column(jw, 1, lenl, next_at) : 0;
  while (jj < lenl) {
    ++jj;
    const int jrow = next, k = next_at;
    const float wk = w[k];
    if (k != jj) {
      const int j = jw[jj];
      jw[k] = j;
      at[j] = k;
      w[k] = w[jj];
    }
    at[jrow] = 0;
    next = jj < lenl ? smallest_column(jw, jj + 1, lenl, next_at) : std::numeric_limits<int>::max();
    wait(jrow);
    const float fact = wk * alu[jrow];
    if (std::fabs(fact) <= f.droptol) continue;
    const float* uval = done.val + done.ubeg[jrow];
    const int* ucol = done.idx + done.ubeg[jrow];
    const int ulen = done.uend[jrow] - done.ubeg[jrow];
    for (int q = 0; q < ulen; ++q) {
      const float s = fact * uval[q];
      const int c = position(ucol[q]);
      const int pos = at[c];
      if (pos != 0) {
        w[pos] -= s;
      } else if (c >= ii) {
        ++lenu;
        const int r = ii + lenu - 1;
        jw[r] = c;
        at[c] = r;
        w[r] = -s;
      } else {
        ++lenl;
        jw[lenl] = c;
        at[c] = lenl;
        w[lenl] = -s;
        if (c < next) next = c, next_at = lenl;
      }
    }
    ++len;
    w[len] = fact;
    jw[len] = jrow;
  }

  // L part: the largest lfil multipliers.
  int keep = std::min(len, f.lfil);
  split_by_magnitude(w + 1, jw + 1, len, keep);
  for (int k = 1; k <= keep; ++k) {
    outval[p] = w[k];
    outidx[p] = Unmoved ? jw[k] : iperm[jw[k]];
    ++p;
  }
  ustart = p;

  // U part: drop the small entries, keep the largest lfil-1.  The position
  // map of the U part is cleared on the way (it is 0 between rows).
  int mcount = 0;
  const float utol = f.droptol * tnorm;
  jw[n + ii] = 0;
  for (int k = 1; k <= lenu - 1; ++k) {
    // Kept entries move down over the dropped ones (a store in place when
    // none has been dropped yet, and one that the next kept entry overwrites
    // when this one is dropped).
    const float t = w[ii + k];
    const int c = jw[ii + k];
    jw[n + c] = 0;
    w[ii + mcount + 1] = t;
    jw[ii + mcount + 1] = c;
    mcount += std::fabs(t) > utol;
  }
  lenu = mcount + 1;
  keep = std::min(lenu, f.lfil);
  split_by_magnitude(w + ii + 1, jw + ii + 1, mcount, keep);

  // Pivot: the largest kept U entry when it beats the diagonal by the
  // pivoting tolerance.
  int imax = ii;
  float xmax = std::fabs(w[ii]);
  const float xmax0 = xmax;
  for (int k = ii + 1; k <= ii + keep - 1; ++k) {
    const float t = std::fabs(w[k]);
    if (t > xmax && t * f.permtol > xmax0) imax = k, xmax = t;
  }
  if (imax != ii) {
    if (!pivot(ii, jw[imax])) return kGivenUp;
    std::swap(w[ii], w[imax]);
  }

  // Positions are the columns until a column moves, this row's pivot included.
  if (Unmoved && imax == ii) {
    for (int k = ii + 1; k <= ii + keep - 1; ++k, ++p) {
      outidx[p] = jw[k];
      outval[p] = w[k];
    }
  } else {
    for (int k = ii + 1; k <= ii + keep - 1; ++k, ++p) {
      outidx[p] = iperm[jw[k]];
      outval[p] = w[k];
    }
  }

  // A zero pivot after dropping becomes a small multiple of the row's
  // size; a row with no nonzero entry at all gets a unit pivot.
  if (w[ii] == 0.0f) w[ii] = (0.0001f + f.droptol) * tnorm;
  if (w[ii] == 0.0f) w[ii] = 1.0f;
  alu[ii] = static_cast<float>(1.0 / static_cast<double>(w[ii]));
  return p;
}

// Threads of the team that factorises n rows: the time loop's team, at most
// the processors other programs leave free, and one thread below the
// parallel threshold.
int factor_team(int n) {
  if (n <= kParallelMinItems || omp_get_max_threads() < 2) return 1;
  return free_team(omp_get_max_threads());
}

// Rows 1..n on a team of threads, as long as no row moves a column: with
// the permutation the identity every row computes what the one-thread loop
// computes, in the same order of operations.
//
// The rows are cut into the blocks of SOLV_DEF::lublock (on a grid numbered
// row after row, a grid row each).  The threads take the blocks one at a
// time in order, each as soon as it has finished the one before, and run a
// block's rows in order.  A row reads finished rows above it: rows of its
// own block, and rows of earlier blocks that lie a few cells ahead of it
// (on a Cartesian grid the elimination of a row reaches about eight cells
// east of the cell south of it), so the blocks run one behind the other.
// A block publishes how many of its rows are done every kPublishRows rows
// and at its end (release order, after the rows are written); before a row
// reads a row of an earlier block, its thread checks the count it last saw
// of that block, and reads the published count again only when the row is
// beyond it.  So a thread reads another thread's count once every few
// rows, not at every row it reads.  A waiting thread polls, then sleeps on
// the block's bell (core/thread_wait.h).  The lowest block not yet done
// can always go on.
//
// Each row goes to its slot of 2*lfil-1 positions.  A row whose pivot
// would move a column gives up, and the rows after it are left to the
// one-thread loop: the rows before the first such row (all rows when none
// pivots) are packed into the factor arrays.  Returns that first pivoting
// row, n+1 when none.
constexpr int kPublishRows = 8;
constexpr int kSlackRows = 16;

int factor_rows_team(SOLV_DEF& solv, const FactorInput& f, const int* iperm, int threads) {
  const int n = f.n;
  const long slot = std::max(1, 2 * f.lfil - 1);
  if (static_cast<long>(solv.iluslotval.size()) < slot * n) {
    solv.iluslotval.allocate(for_overwrite, slot * n);
    solv.iluslotidx.allocate(for_overwrite, slot * n);
  }
  if (static_cast<long>(solv.iluslotupp.size()) < n) {
    solv.iluslotupp.allocate(for_overwrite, n);
    solv.iluslotend.allocate(for_overwrite, n);
  }
  if (solv.iluwt.size(1) != n + 1L || solv.iluwt.size(2) < threads - 1) {
    solv.iluwt.allocate(for_overwrite, n + 1L, threads - 1);
    solv.ilujwt.allocate(for_overwrite, 2L * n, threads - 1);
  }
  pipeline::blocks(solv, n);
  const int* first = solv.lublock.data();  // first[b], b = 0..nb
  const int nb = static_cast<int>(solv.lublock.size()) - 1;
  if (solv.iluprogress.size() < static_cast<std::size_t>(nb)) solv.iluprogress.resize(nb);
  const auto nt = static_cast<std::size_t>(threads);
  if (solv.lubell.size() < nt) solv.lubell.resize(nt);
  WaitBell* bells = solv.lubell.data();
  const int nbells = static_cast<int>(solv.lubell.size());
  LuTeamProgress* progress = solv.iluprogress.data();
  // The tag of this factorisation: counts published before it never match.
  const std::uint64_t tag = (++solv.iluteamruns & 0xffffffffu) << 32;
  constexpr std::uint64_t kRows = 0xffffffffu;

  float* sval = solv.iluslotval.data() - 1;
  int* sidx = solv.iluslotidx.data() - 1;
  int* supp = solv.iluslotupp.data() - 1;
  int* send = solv.iluslotend.data() - 1;
  float* alu = solv.luval.data() - 1;
  const FinishedRows slots{sval, sidx, supp, send};
  std::atomic<int> first_pivot{n + 1};
  std::atomic<int> next{0};

#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    RowBuffer b{solv.iluw.data() - 1, solv.ilujw.data() - 1};
    if (t > 0) {
      b = RowBuffer{solv.iluwt.data() + (t - 1) * (n + 1L) - 1, solv.ilujwt.data() + (t - 1) * (2L * n) - 1};
      // The buffer's position map is 0 between rows.
      std::fill(b.jw + n + 1, b.jw + 2L * n + 1, 0);
    }
    auto pivot = [&](int row, int) {
      int seen = first_pivot.load(std::memory_order_relaxed);
      while (row < seen && !first_pivot.compare_exchange_weak(seen, row, std::memory_order_relaxed)) {
      }
      return false;
    };
    int seen_block = -1;
    int seen_rows = 0;  // rows of block seen_block known to be done
    for (int blk = next.fetch_add(1, std::memory_order_relaxed); blk < nb;
         blk = next.fetch_add(1, std::memory_order_relaxed)) {
      const int lo = first[blk], hi = first[blk + 1] - 1;
      int done = 0;
      auto publish = [&] {
        progress[blk].done.store(tag | static_cast<std::uint64_t>(done), std::memory_order_release);
        ring(bells[blk % nbells]);
      };
      auto wait = [&](int j) {
        if (j >= lo) return;
        if (seen_block < 0 || j < first[seen_block] || j >= first[seen_block + 1]) {
          seen_block = blk > 0 && j >= first[blk - 1]
                           ? blk - 1
                           : static_cast<int>(std::upper_bound(first, first + nb + 1, j) - first) - 1;
          seen_rows = 0;
        }
        // The row and kSlackRows beyond it: the lines the row shares with
        // the rows after it (its inverse pivot, the ends of its slot) are
        // then no longer written while this thread reads them.
        const int need = std::min(j - first[seen_block] + 1 + kSlackRows, first[seen_block + 1] - first[seen_block]);
        if (need <= seen_rows) return;
        auto ready = [&] {
          const std::uint64_t v = progress[seen_block].done.load(std::memory_order_acquire);
          seen_rows = (v & ~kRows) == tag ? static_cast<int>(v & kRows) : 0;
          return need <= seen_rows;
        };
        if (ready()) return;
        publish();
        wait_for(bells[seen_block % nbells], ready);
      };
      for (int ii = lo; ii <= hi; ++ii) {
        const long base = (ii - 1) * slot + 1;
        long ustart = base, p = base;
        // Rows after a pivoting row are left to the one-thread loop.
        if (ii <= first_pivot.load(std::memory_order_relaxed)) {
          p = factor_row<true>(f, ii, iperm, b, slots, alu, sval, sidx, base, ustart, wait, pivot);
          if (p == kGivenUp) ustart = p = base;
        }
        supp[ii] = static_cast<int>(ustart);
        send[ii] = static_cast<int>(p);
        if (++done % kPublishRows == 0) publish();
      }
      publish();
    }
  }

  // Pack the rows before the first pivoting one.
  const int r0 = first_pivot.load();
  int* jlu = solv.luidx.data() - 1;
  int* ju = solv.luupp.data() - 1;
  jlu[1] = n + 2;
  for (int i = 1; i < r0; ++i) {
    const long base = (i - 1) * slot + 1;
    ju[i] = jlu[i] + static_cast<int>(supp[i] - base);
    jlu[i + 1] = jlu[i] + static_cast<int>(send[i] - base);
  }
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int i = 1; i < r0; ++i) {
    const long base = (i - 1) * slot + 1;
    const int len = static_cast<int>(send[i] - base);
    for (int k = 0; k < len; ++k) {
      alu[jlu[i] + k] = sval[base + k];
      jlu[jlu[i] + k] = sidx[base + k];
    }
  }
  return r0;
}

}  // namespace

void ILUTP(Model& m, int n, int& ierr) {
  auto& solv = m.solv;
  const SolverPartScope part(solv, SolverPart::factorisation);
  ierr = 0;
  ensure_factor_capacity(solv, n);
  const FactorInput f{n, solv.ilufill, solv.iludrop, solv.ilupivot, solv.acsr.data() - 1, solv.jacsr.data() - 1,
                      solv.iacsr.data() - 1};

  int* iperm = solv.luperm.data() - 1;  // 1..n column of position; n+c: position of column c
  float* alu = solv.luval.data() - 1;
  int* jlu = solv.luidx.data() - 1;
  int* ju = solv.luupp.data() - 1;
  const RowBuffer b{solv.iluw.data() - 1, solv.ilujw.data() - 1};

  if (n >= 0) jlu[1] = static_cast<int>(n + 2);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    b.jw[n + i] = 0;
    iperm[i] = i;
    iperm[n + i] = i;
  }

  // On a team the rows up to the first that pivots come from the team; the
  // one-thread loop does the rest, in row order.
  const int threads = factor_team(n);
  const int from = threads > 1 ? factor_rows_team(solv, f, iperm, threads) : 1;
  bool pivoted = false;
  long p = jlu[from];
  const FinishedRows compact{alu, jlu, ju, jlu + 1};
  auto pivot = [&](int ii, int j) {
    std::swap(iperm[ii], iperm[j]);
    iperm[n + iperm[ii]] = ii;
    iperm[n + iperm[j]] = j;
    pivoted = true;
    return true;
  };
  // Until a row moves a column the permutation is the identity.
  auto rows = [&]<bool Unmoved>(int ii) {
    long ustart = p;
    p = factor_row<Unmoved>(f, ii, iperm, b, compact, alu, alu, jlu, p, ustart, [](int) {}, pivot);
    ju[ii] = static_cast<int>(ustart);
    jlu[ii + 1] = static_cast<int>(p);
  };
  int ii = from;
  for (; ii <= n && !pivoted; ++ii) rows.template operator()<true>(ii);
  for (; ii <= n; ++ii) rows.template operator()<false>(ii);

  // Column numbers of the factors from matrix columns to pivoted positions.
  if (pivoted)
    for (long k = n + 2; k < jlu[n + 1]; ++k) jlu[k] = iperm[n + jlu[k]];
  solv.lupivoted = pivoted;
  solv.lucurrent = true;
  solv.lufill = solv.ilufill;
  solv.ludrop = solv.iludrop;
  solv.lupiv = solv.ilupivot;
  solv.lurows = n;
  ++solv.lufactors;
}

void ilutp_refresh(Model& m, int n) {
  const auto& solv = m.solv;
  if (solv.lucurrent && solv.lurows == n && solv.lufill == solv.ilufill && solv.ludrop == solv.iludrop &&
      solv.lupiv == solv.ilupivot)
    return;
  int ierr = 0;
  ILUTP(m, n, ierr);
}

void ILU0(Model& m, int n) {
  auto& solv = m.solv;
  if (static_cast<long>(solv.ilujw.size()) < 2L * n) solv.ilujw.allocate(2L * n);
  // The factors take the matrix's pattern: positions up to its entry count + 1.
  const long need = static_cast<long>(solv.iacsr(n + 1)) + 1;
  if (static_cast<long>(solv.luval.size()) < need) solv.luval.allocate(need);
  if (static_cast<long>(solv.luidx.size()) < need) solv.luidx.allocate(need);
  float* alu = solv.luval.data() - 1;
  int* jlu = solv.luidx.data() - 1;
  int* ju = solv.luupp.data() - 1;
  const float* a = solv.acsr.data() - 1;
  const int* ja = solv.jacsr.data() - 1;
  const int* ia = solv.iacsr.data() - 1;
  int* iw = solv.ilujw.data() - 1;

  long p = n + 2;
  jlu[1] = n + 2;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) iw[i] = 0;

  for (int ii = 1; ii <= n; ++ii) {
    const long js = p;
    for (int q = ia[ii]; q < ia[ii + 1]; ++q) {
      const int c = ja[q];
      if (c == ii) {
        alu[ii] = a[q];
        iw[c] = ii;
        ju[ii] = static_cast<int>(p);
      } else {
        alu[p] = a[q];
        jlu[p] = c;
        iw[c] = static_cast<int>(p);
        ++p;
      }
    }
    jlu[ii + 1] = static_cast<int>(p);
    for (long q = js; q < ju[ii]; ++q) {
      const int jrow = jlu[q];
      const float tl = alu[q] * alu[jrow];
      alu[q] = tl;
      for (int r = ju[jrow]; r < jlu[jrow + 1]; ++r) {
        const int pos = iw[jlu[r]];
        if (pos != 0) alu[pos] -= tl * alu[r];
      }
    }
    // A zero pivot (a row with no nonzero entry) becomes a unit pivot.
    alu[ii] = alu[ii] == 0.0f ? 1.0f : 1.0f / alu[ii];
    iw[ii] = 0;
    for (long q = js; q < p; ++q) iw[jlu[q]] = 0;
  }
  solv.lupivoted = false;
  solv.lucurrent = false;
  ++solv.lufactors;
}

}  // namespace zeb
