// Building the schedule of the cell recursions: strips, runs and waits.
#include "solvers/wavefront.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "core/model.h"

namespace zeb {

namespace {

// Threads worth a team on n cells now.
int team_for(int n) {
  const int most = std::max(1, std::min(omp_get_max_threads(), n / std::max(1, Wavefront::min_cells_per_thread)));
  return free_team(most);
}

}  // namespace

void Wavefront::prepare(const Model& m) {
  const auto& geo = m.geo;
  const int n = geo.ncells;
  if (geo.cell2cell.data() != c2c_ || n != n_ || geo.ncellsD != nD_ || geo.gridmodnum != gridmod_) {
    c2c_ = geo.cell2cell.data();
    n_ = n;
    nD_ = geo.ncellsD;
    gridmod_ = geo.gridmodnum;
    plans_.clear();
    lanes_.clear();
  }
  const int P = team_for(n);
  nthreads_ = P;
  if (P <= 1) {
    if (static_cast<int>(lanes_.size()) != n) build_lanes(m);
    return;
  }
  if (plans_.size() <= static_cast<std::size_t>(P)) plans_.resize(static_cast<std::size_t>(P) + 1);
  Plan& plan = plans_[static_cast<std::size_t>(P)];
  if (plan.start.empty()) build(m, P, plan);
}

void Wavefront::build(const Model& m, int P, Plan& plan) {
  const auto& geo = m.geo;
  const int n = n_;
  // Strips of equal cell counts along x; within a strip, ascending cells.
  auto& cells = plan.cells;
  auto& start = plan.start;
  cells.resize(static_cast<std::size_t>(n));
  std::iota(cells.begin(), cells.end(), 1);
  if (static_cast<int>(geo.x.size()) >= n)
    std::stable_sort(cells.begin(), cells.end(), [&geo](int a, int b) { return geo.x(a) < geo.x(b); });
  start.assign(static_cast<std::size_t>(P + 1), 0);
  for (int t = 0; t <= P; ++t) start[static_cast<std::size_t>(t)] = static_cast<int>(static_cast<long>(n) * t / P);
  // Thread of cell i at owner[i], position in its run at pos[i].
  std::vector<int> owner(static_cast<std::size_t>(n + 1), 0), pos(static_cast<std::size_t>(n + 1), 0);
  for (int t = 0; t < P; ++t) {
    auto b = cells.begin() + start[static_cast<std::size_t>(t)];
    auto e = cells.begin() + start[static_cast<std::size_t>(t + 1)];
    std::sort(b, e);
    for (auto it = b; it != e; ++it) {
      owner[static_cast<std::size_t>(*it)] = t;
      pos[static_cast<std::size_t>(*it)] = static_cast<int>(it - b);
    }
  }
  build_waits(m, plan, owner, pos, false, plan.fwd);
  build_waits(m, plan, owner, pos, true, plan.bwd);
  plan.progress.assign(static_cast<std::size_t>(P), Progress{});
}

// The lane order.  Cell i waits for its face neighbours j < i (either
// listing the other); a row is a run of consecutive cells each such a
// neighbour of the one before.  The lanes take the rows in order; in each
// round every lane in turn gives its next cell if all the neighbours it
// waits for were given in earlier rounds, and a lane whose row is done takes
// the next row.  The lowest cell not yet given waits only for lower cells,
// all given, so every second round at least gives a cell, and every
// neighbour pair keeps its order.
void Wavefront::build_lanes(const Model& m) {
  const auto& geo = m.geo;
  const int n = n_;
  const int nf = static_cast<int>(geo.cell2cell.size(1));
  // The neighbours each cell waits for (lists start[i]..start[i+1]-1).
  std::vector<int> start(static_cast<std::size_t>(n + 2), 0), lower;
  auto pairs = [&](auto&& visit) {
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= nf; ++k) {
        const int j = geo.cell2cell(k, i);
        if (j < 1 || j > n || j == i) continue;
        if (j < i) visit(i, j);
        else visit(j, i);
      }
  };
  reach_ = 0;
  pairs([&](int later, int earlier) {
    ++start[static_cast<std::size_t>(later + 1)];
    reach_ = std::max(reach_, later - earlier);
  });
  for (int i = 1; i <= n; ++i) start[static_cast<std::size_t>(i + 1)] += start[static_cast<std::size_t>(i)];
  lower.resize(static_cast<std::size_t>(start[static_cast<std::size_t>(n + 1)]));
  {
    std::vector<int> fill(start.begin(), start.end());
    pairs([&](int later, int earlier) { lower[static_cast<std::size_t>(fill[static_cast<std::size_t>(later)]++)] = earlier; });
  }
  auto waits_for = [&](int i, int j) {
    for (int q = start[static_cast<std::size_t>(i)]; q < start[static_cast<std::size_t>(i + 1)]; ++q)
      if (lower[static_cast<std::size_t>(q)] == j) return true;
    return false;
  };
  std::vector<int> first;  // first cell of each row, then n + 1
  for (int i = 1; i <= n; ++i)
    if (i == 1 || !waits_for(i, i - 1)) first.push_back(i);
  first.push_back(n + 1);
  const int nrows = static_cast<int>(first.size()) - 1;

  struct Lane {
    int next = 0, last = 0;
    bool busy = false;
  };
  Lane lane[kLanes];
  int taken = 0;
  auto take = [&](Lane& l) {
    l.busy = taken < nrows;
    if (!l.busy) return;
    l.next = first[static_cast<std::size_t>(taken)];
    l.last = first[static_cast<std::size_t>(taken + 1)] - 1;
    ++taken;
  };
  for (auto& l : lane) take(l);
  std::vector<int> round(static_cast<std::size_t>(n + 1), 0);
  lanes_.assign(static_cast<std::size_t>(n), 0);
  int given = 0;
  for (int r = 1; given < n; ++r) {
    for (auto& l : lane) {
      if (!l.busy) continue;
      const int i = l.next;
      bool ready = true;
      for (int q = start[static_cast<std::size_t>(i)]; ready && q < start[static_cast<std::size_t>(i + 1)]; ++q) {
        const int w = round[static_cast<std::size_t>(lower[static_cast<std::size_t>(q)])];
        ready = w != 0 && w < r;
      }
      if (!ready) continue;
      round[static_cast<std::size_t>(i)] = r;
      lanes_[static_cast<std::size_t>(given++)] = i;
      if (i == l.last) take(l);
      else ++l.next;
    }
  }

}

// Every pair of face neighbours i, j (either listing the other) in different
// strips: the one later in the sweep waits for the earlier one.  Waits for a
// thread at or below one already made earlier in the run are dropped, since
// what a thread has done only grows.
void Wavefront::build_waits(const Model& m, const Plan& plan, const std::vector<int>& owner,
                            const std::vector<int>& pos, bool back, Waits& w) {
  const auto& geo = m.geo;
  const int n = static_cast<int>(plan.cells.size()), P = static_cast<int>(plan.start.size()) - 1;
  const int nf = static_cast<int>(geo.cell2cell.size(1));
  auto len = [&plan](int t) {
    return plan.start[static_cast<std::size_t>(t + 1)] - plan.start[static_cast<std::size_t>(t)];
  };
  // Position of cell i in its thread's sweep order.
  auto at = [&](int i) {
    const int p = pos[static_cast<std::size_t>(i)];
    return back ? len(owner[static_cast<std::size_t>(i)]) - 1 - p : p;
  };
  auto earlier = [back](int a, int b) { return back ? a > b : a < b; };
  std::vector<std::tuple<int, int, int, int>> raw;  // thread, position, owner, need
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      if (j < 1 || j > n || j == i) continue;
      const int ti = owner[static_cast<std::size_t>(i)], tj = owner[static_cast<std::size_t>(j)];
      if (ti == tj) continue;
      const int a = earlier(i, j) ? i : j, b = a == i ? j : i;
      raw.emplace_back(owner[static_cast<std::size_t>(b)], at(b), owner[static_cast<std::size_t>(a)], at(a) + 1);
    }
  }
  std::sort(raw.begin(), raw.end());
  w.list.clear();
  w.first.assign(static_cast<std::size_t>(P + 1), 0);
  std::vector<int> most(static_cast<std::size_t>(P), 0);
  int tcur = -1;
  for (const auto& [t, k, u, need] : raw) {
    while (tcur < t) {
      ++tcur;
      w.first[static_cast<std::size_t>(tcur)] = static_cast<int>(w.list.size());
      std::fill(most.begin(), most.end(), 0);
    }
    if (need <= most[static_cast<std::size_t>(u)]) continue;
    most[static_cast<std::size_t>(u)] = need;
    w.list.push_back({k, u, need});
  }
  while (tcur < P) w.first[static_cast<std::size_t>(++tcur)] = static_cast<int>(w.list.size());
}

}  // namespace zeb
