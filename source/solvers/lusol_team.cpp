// LUSOL's sweeps on a team of threads.
//
// The rows are cut into the blocks of SOLV_DEF::lublock (on a grid numbered
// row after row, a grid row each), fixed by the pattern, and the blocks,
// in the sweep's order, into groups of kTeamLanes.  The threads take the
// groups one at a time in the sweep's order, each as soon as it has
// finished the one before.  A thread runs its group's rows in the group's
// lane order, the rows of its blocks taken in turn, each as soon as the
// rows of the group it reads are done: neighbouring rows of the order are
// then independent and the core overlaps their chains of subtractions, as
// the one-thread sweeps do.  A row also reads rows of earlier groups; which
// rows of which groups a chunk of kTeamChunkRows rows reads is known from
// the pattern, so before a chunk runs its thread checks, once for the
// chunk, that each of those groups has done as many of its rows as the
// chunk needs.  After each chunk a thread publishes how many rows its group
// has done (release order, after the rows are written) and rings the
// group's bell; a waiting thread polls briefly, then sleeps on the bell of
// the group it waits for (core/thread_wait.h).  The groups are taken in
// order and a group waits only for earlier ones, so the lowest group not
// yet done can always go on.  Each row computes exactly what the row-order
// recursion computes, in the same order of operations: the thread count
// changes when a row is computed, never what.
//
// The sweeps stream the factors, so they run from a lean copy made once per
// factorisation, at its kTeamLayoutSweep-th sweep on a team
// (SOLV_DEF::luteam; the sweeps before run in row order from the factors
// themselves, on one thread): each
// sweep's own entries (forward the L entries, backward the U entries),
// group after group, each group's rows in its lane order; the values, the
// columns as 16-bit offsets from the row where every offset of the sweep
// fits (else as they stand), an 8-bit count per row; and per chunk the list
// of its waits.  The team makes the copy, group by group.  On one thread
// the same copy serves, the groups simply in order.
#include "solvers/lusol_team.h"

#include <omp.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "core/thread_wait.h"
#include "solvers/lusol_rows.h"
#include "solvers/row_pipeline.h"
#include "solvers/solv_def.h"

namespace zeb {

namespace {

constexpr int kMaxCount = std::numeric_limits<std::uint8_t>::max();
constexpr int kMaxOffset = std::numeric_limits<std::int16_t>::max();
// Earlier groups one chunk may read from.
constexpr int kMaxChunkWaits = 256;

// The rows of one sweep through the factors in store (one-based arrays) and
// its groups of blocks, numbered in the sweep's order.  A group's rows are
// consecutive, lo(g)..hi(g), and take the positions start(g) on of the
// sweep's order.
template <bool Forward>
struct SweepRows {
  const int* jlu;
  const int* ju;
  const int* first;  // first row of each block of rows, then n+1
  int nb, n;

  int groups() const { return (nb + kTeamLanes - 1) / kTeamLanes; }
  // Blocks of rows b0(g)..b1(g)-1 form group g.
  int b0(int g) const { return Forward ? g * kTeamLanes : std::max(0, nb - (g + 1) * kTeamLanes); }
  int b1(int g) const { return Forward ? std::min(nb, (g + 1) * kTeamLanes) : nb - g * kTeamLanes; }
  int lo(int g) const { return first[b0(g)]; }
  int hi(int g) const { return first[b1(g)] - 1; }
  int rows(int g) const { return hi(g) - lo(g) + 1; }
  int start(int g) const { return Forward ? lo(g) - 1 : n - hi(g); }
  // Row i's entries of the sweep.
  int q0(int i) const { return Forward ? jlu[i] : ju[i]; }
  int q1(int i) const { return Forward ? ju[i] : jlu[i + 1]; }
  // Group of row j.
  int group_of(int j) const {
    const int b = static_cast<int>(std::upper_bound(first, first + nb + 1, j) - first) - 1;
    return (Forward ? b : nb - 1 - b) / kTeamLanes;
  }
};

// What laying out a group found: its entries, whether every column lies
// within a 16-bit offset of its row, and whether every row's count fits.
struct GroupFit {
  long entries = 0;
  bool narrow = true, counts = true;
};

// Rows lo(g)..hi(g) into order[0..] in group g's lane order.  ready
// (one-based over the rows) is 0 over the group's rows on entry and marks
// each row placed: 2 when it reads a row of another group, else 1.  The
// lowest lane not finished can always go on, since a row reads only rows of
// its own lane before it, of earlier lanes and of earlier groups.
template <bool Forward>
GroupFit lane_order(const SweepRows<Forward>& s, int g, int* order, std::uint8_t* ready) {
  struct Lane {
    int next, last;
  };
  Lane lanes[kTeamLanes];
  int nl = 0;
  for (int b = s.b0(g); b < s.b1(g); ++b) {
    const int b_in_order = Forward ? b : s.b0(g) + s.b1(g) - 1 - b;
    const int lo = s.first[b_in_order], hi = s.first[b_in_order + 1] - 1;
    lanes[nl++] = Forward ? Lane{lo, hi} : Lane{hi, lo};
  }
  const int lo = s.lo(g), hi = s.hi(g), rows = s.rows(g);
  GroupFit fit;
  int placed = 0;
  while (placed < rows) {
    for (int l = 0; l < nl; ++l) {
      Lane& lane = lanes[l];
      const int i = lane.next;
      if (Forward ? i > lane.last : i < lane.last) continue;
      bool now = true, outside = false, narrow = true;
      const int q0 = s.q0(i), q1 = s.q1(i);
      for (int q = q0; q < q1 && now; ++q) {
        const int j = s.jlu[q];
        const bool out = j < lo || j > hi;
        outside = outside || out;
        narrow = narrow && j - i >= -kMaxOffset && j - i <= kMaxOffset;
        now = out || ready[j] != 0;
      }
      if (!now) continue;
      ready[i] = outside ? 2 : 1;
      fit.entries += q1 - q0;
      fit.narrow = fit.narrow && narrow;
      fit.counts = fit.counts && q1 - q0 <= kMaxCount;
      order[placed++] = i;
      lane.next += Forward ? 1 : -1;
    }
  }
  return fit;
}

// The waits of one chunk: each earlier group it reads and the rows of it
// the chunk needs done.
struct ChunkWaits {
  int n = 0;
  int group[kMaxChunkWaits];
  int need[kMaxChunkWaits];
};

// The waits of rows order[0..count-1] of group g (pos: each row's position
// in the sweep; ready: 2 for the rows that read rows of other groups);
// false when they are too many.
template <bool Forward>
bool chunk_waits(const SweepRows<Forward>& s, int g, const int* order, int count, const int* pos,
                 const std::uint8_t* ready, ChunkWaits& w) {
  w.n = 0;
  // A row reads rows before it in the sweep: those of other groups lie
  // beyond one end of the group, most in the group just before.
  const int lo = s.lo(g), hi = s.hi(g);
  const int before_lo = g > 0 ? s.lo(g - 1) : 0, before_hi = g > 0 ? s.hi(g - 1) : -1;
  const int before_start = g > 0 ? s.start(g - 1) : 0;
  for (int p = 0; p < count; ++p) {
    const int i = order[p];
    if (ready[i] != 2) continue;
    for (int q = s.q0(i); q < s.q1(i); ++q) {
      const int j = s.jlu[q];
      if (Forward ? j >= lo : j <= hi) continue;
      const bool before = before_lo <= j && j <= before_hi;
      const int gj = before ? g - 1 : s.group_of(j);
      const int need = pos[j] - (before ? before_start : s.start(gj)) + 1;
      int t = 0;
      while (t < w.n && w.group[t] != gj) ++t;
      if (t < w.n) {
        w.need[t] = std::max(w.need[t], need);
        continue;
      }
      if (w.n == kMaxChunkWaits) return false;
      w.group[t] = gj;
      w.need[t] = need;
      ++w.n;
    }
  }
  return true;
}

// Room for need values: a new block only when the one in store is too
// small, with some headroom, as the next factorisation may keep a few more.
template <class T>
void ensure(Array<T>& a, long need) {
  if (static_cast<long>(a.size()) < need) a.allocate(for_overwrite, need + need / 8 + 16);
}

int chunks_of(int rows) { return (rows + kTeamChunkRows - 1) / kTeamChunkRows; }

// Exclusive prefix sum of a[0..ng-1] into a[0..ng]; returns the total.
template <class T>
T prefix(T* a, int ng) {
  T sum = 0;
  for (int g = 0; g < ng; ++g) {
    const T v = a[g];
    a[g] = sum;
    sum += v;
  }
  a[ng] = sum;
  return sum;
}

// Lays out one sweep of the factors in store; false when a row holds more
// entries than a count takes or a chunk reads too many groups.
template <bool Forward>
bool lay_out(SOLV_DEF& solv, LuTeamSweep& sw, int n, int threads) {
  auto& lay = solv.luteam;
  const float* alu = solv.luval.data() - 1;
  const SweepRows<Forward> s{solv.luidx.data() - 1, solv.luupp.data() - 1, solv.lublock.data(),
                             static_cast<int>(solv.lublock.size()) - 1, n};
  const int ng = s.groups();
  if (static_cast<int>(sw.entry.size()) != ng + 1) {
    sw.entry.allocate(for_overwrite, Bounds(0, ng));
    sw.chunk.allocate(for_overwrite, Bounds(0, ng));
    sw.groupwait.allocate(for_overwrite, Bounds(0, ng));
  }
  if (static_cast<long>(sw.order.size()) != n) {
    sw.order.allocate(for_overwrite, n);
    sw.count.allocate(for_overwrite, n);
  }
  if (static_cast<long>(lay.pos.size()) != n) {
    lay.pos.allocate(for_overwrite, n);
    lay.ready.allocate(for_overwrite, n);
  }
  int* order = sw.order.data();
  int* pos = lay.pos.data() - 1;
  std::uint8_t* ready = lay.ready.data() - 1;
  long* entry = sw.entry.data();
  int* chunk = sw.chunk.data();
  int* groupwait = sw.groupwait.data();
  // Each group's order, the position of each row, and the group's entries.
  bool fits = true, ok = true;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(&& : fits, ok)
  for (int g = 0; g < ng; ++g) {
    const int p0 = s.start(g), rows = s.rows(g);
    std::fill(ready + s.lo(g), ready + s.hi(g) + 1, std::uint8_t{0});
    const GroupFit fit = lane_order(s, g, order + p0, ready);
    for (int p = p0; p < p0 + rows; ++p) pos[order[p]] = p;
    entry[g] = fit.entries;
    chunk[g] = chunks_of(rows);
    fits = fits && fit.narrow;
    ok = ok && fit.counts;
  }
  if (!ok) return false;
  // The waits of each group.
#pragma omp parallel for num_threads(threads) schedule(static) reduction(&& : ok)
  for (int g = 0; g < ng; ++g) {
    const int p0 = s.start(g), rows = s.rows(g);
    int waits = 0;
    ChunkWaits cw;
    for (int r0 = 0; r0 < rows && ok; r0 += kTeamChunkRows) {
      ok = chunk_waits(s, g, order + p0 + r0, std::min(rows - r0, kTeamChunkRows), pos, ready, cw);
      waits += cw.n;
    }
    groupwait[g] = waits;
  }
  if (!ok) return false;
  const long entries = prefix(entry, ng);
  const int chunks = prefix(chunk, ng);
  const int waits = prefix(groupwait, ng);
  sw.narrow = fits;
  ensure(sw.val, entries);
  if (fits)
    ensure(sw.off, entries);
  else
    ensure(sw.col, entries);
  ensure(sw.wait, chunks + 1L);
  ensure(sw.depgroup, waits);
  ensure(sw.depneed, waits);
  float* val = sw.val.data();
  std::int16_t* off = sw.off.data();
  int* col = sw.col.data();
  std::uint8_t* count = sw.count.data();
  int* wait = sw.wait.data();
  int* depgroup = sw.depgroup.data();
  int* depneed = sw.depneed.data();
#pragma omp parallel for num_threads(threads) schedule(static)
  for (int g = 0; g < ng; ++g) {
    const int p0 = s.start(g), rows = s.rows(g);
    long e = entry[g];
    int c = chunk[g], w = groupwait[g];
    ChunkWaits cw;
    for (int r0 = 0; r0 < rows; r0 += kTeamChunkRows, ++c) {
      const int r1 = std::min(rows, r0 + kTeamChunkRows);
      for (int p = p0 + r0; p < p0 + r1; ++p) {
        const int i = order[p];
        count[p] = static_cast<std::uint8_t>(s.q1(i) - s.q0(i));
        for (int q = s.q0(i); q < s.q1(i); ++q, ++e) {
          val[e] = alu[q];
          if (fits)
            off[e] = static_cast<std::int16_t>(s.jlu[q] - i);
          else
            col[e] = s.jlu[q];
        }
      }
      chunk_waits(s, g, order + p0 + r0, r1 - r0, pos, ready, cw);
      wait[c] = w;
      for (int t = 0; t < cw.n; ++t, ++w) depgroup[w] = cw.group[t], depneed[w] = cw.need[t];
    }
  }
  wait[chunks] = waits;
  return true;
}

// One sweep from its layout on a team of threads.  Col is std::int16_t for
// columns kept as offsets from the row, int for columns as they stand.
template <bool Forward, class Col>
void sweep(SOLV_DEF& solv, const LuTeamSweep& sw, int n, int threads, const float* yv, float* xv) {
  constexpr bool kOffsets = std::is_same_v<Col, std::int16_t>;
  auto& lay = solv.luteam;
  const std::uint64_t tag = ++lay.sweeps << 32;
  const SweepRows<Forward> s{solv.luidx.data() - 1, solv.luupp.data() - 1, solv.lublock.data(),
                             static_cast<int>(solv.lublock.size()) - 1, n};
  const int ng = s.groups();
  const LuSweepLayout<Col> rows_of = [&] {
    const int* order = sw.order.data();
    const float* alu = solv.luval.data() - 1;
    if constexpr (kOffsets)
      return LuSweepLayout<Col>{order, sw.count.data(), sw.val.data(), sw.off.data(), alu};
    else
      return LuSweepLayout<Col>{order, sw.count.data(), sw.val.data(), sw.col.data(), alu};
  }();
  const long* entry = sw.entry.data();
  const int* chunk = sw.chunk.data();
  const int* wait = sw.wait.data();
  const int* depgroup = sw.depgroup.data();
  const int* depneed = sw.depneed.data();
  LuTeamProgress* progress = lay.progress.data();
  WaitBell* bells = solv.lubell.data();
  const int nbells = static_cast<int>(solv.lubell.size());
  std::atomic<int> next{0};  // groups taken, in the sweep's order
#pragma omp parallel num_threads(threads) if (threads > 1)
  {
    for (int g = next.fetch_add(1, std::memory_order_relaxed); g < ng;
         g = next.fetch_add(1, std::memory_order_relaxed)) {
      const int p0 = s.start(g), rows = s.rows(g);
      long q = entry[g];
      for (int r0 = 0, c = chunk[g]; r0 < rows; r0 += kTeamChunkRows, ++c) {
        for (int w = wait[c]; w < wait[c + 1]; ++w) {
          const std::atomic<std::uint64_t>& done = progress[depgroup[w]].done;
          const std::uint64_t target = tag | static_cast<std::uint64_t>(depneed[w]);
          auto ready = [&] { return done.load(std::memory_order_acquire) >= target; };
          if (!ready()) wait_for(bells[depgroup[w] % nbells], ready);
        }
        const int r1 = std::min(rows, r0 + kTeamChunkRows);
        if constexpr (Forward)
          q = lusol_rows<LuPivot::none>(rows_of, p0 + r0, p0 + r1, q, yv, xv);
        else
          q = lusol_rows<LuPivot::by_row>(rows_of, p0 + r0, p0 + r1, q, xv, xv);
        progress[g].done.store(tag | static_cast<std::uint64_t>(r1), std::memory_order_release);
        ring(bells[g % nbells]);
      }
    }
  }
}

}  // namespace

bool lusol_team_current(const SOLV_DEF& solv, int n) {
  return solv.luteam.factors == solv.lufactors && solv.luteam.rows == n && solv.luteam.usable;
}

bool lusol_team_made(const SOLV_DEF& solv, int n) {
  return solv.luteam.factors == solv.lufactors && solv.luteam.rows == n;
}

bool lusol_team(SOLV_DEF& solv, int n, int threads, const float* yv, float* xv) {
  auto& lay = solv.luteam;
  pipeline::blocks(solv, n);
  const int nb = static_cast<int>(solv.lublock.size()) - 1;
  if (lay.factors != solv.lufactors || lay.rows != n) {
    if (lay.swept != solv.lufactors) lay.swept = solv.lufactors, lay.early = 0;
    if (++lay.early < kTeamLayoutSweep) return false;
    lay.usable = lay_out<true>(solv, lay.fwd, n, threads) && lay_out<false>(solv, lay.bwd, n, threads);
    lay.factors = solv.lufactors;
    lay.rows = n;
  }
  if (!lay.usable) return false;
  const int ng = (nb + kTeamLanes - 1) / kTeamLanes;
  if (static_cast<int>(lay.progress.size()) < ng) lay.progress.resize(static_cast<std::size_t>(ng));
  const auto nt = static_cast<std::size_t>(omp_get_max_threads());
  if (solv.lubell.size() < nt) solv.lubell.resize(nt);
  if (lay.fwd.narrow)
    sweep<true, std::int16_t>(solv, lay.fwd, n, threads, yv, xv);
  else
    sweep<true, int>(solv, lay.fwd, n, threads, yv, xv);
  if (lay.bwd.narrow)
    sweep<false, std::int16_t>(solv, lay.bwd, n, threads, yv, xv);
  else
    sweep<false, int>(solv, lay.bwd, n, threads, yv, xv);
  return true;
}

}  // namespace zeb
