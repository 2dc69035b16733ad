// Building the schedule of the cell recursions: strips, runs and waits.
#include "solvers/wavefront.h"

#include <numeric>
#include <tuple>

#include "core/model.h"

namespace zeb {

namespace {

// Threads worth a team on n cells.
int team_for(int n) {
  return std::max(1, std::min(omp_get_max_threads(), n / std::max(1, Wavefront::min_cells_per_thread)));
}

}  // namespace

void Wavefront::prepare(const Model& m) {
  const auto& geo = m.geo;
  const int n = geo.ncells;
  const int P = team_for(n);
  if (geo.cell2cell.data() == c2c_ && n == n_ && geo.ncellsD == nD_ && geo.gridmodnum == gridmod_ &&
      P == nthreads_)
    return;
  c2c_ = geo.cell2cell.data();
  n_ = n;
  nD_ = geo.ncellsD;
  gridmod_ = geo.gridmodnum;
  nthreads_ = P;
  if (P <= 1) return;

  // Strips of equal cell counts along x; within a strip, ascending cells.
  cells_.resize(static_cast<std::size_t>(n));
  std::iota(cells_.begin(), cells_.end(), 1);
  if (static_cast<int>(geo.x.size()) >= n)
    std::stable_sort(cells_.begin(), cells_.end(), [&geo](int a, int b) { return geo.x(a) < geo.x(b); });
  start_.assign(static_cast<std::size_t>(P + 1), 0);
  for (int t = 0; t <= P; ++t) start_[static_cast<std::size_t>(t)] = static_cast<int>(static_cast<long>(n) * t / P);
  owner_.assign(static_cast<std::size_t>(n + 1), 0);
  pos_.assign(static_cast<std::size_t>(n + 1), 0);
  for (int t = 0; t < P; ++t) {
    auto b = cells_.begin() + start_[static_cast<std::size_t>(t)];
    auto e = cells_.begin() + start_[static_cast<std::size_t>(t + 1)];
    std::sort(b, e);
    for (auto it = b; it != e; ++it) {
      owner_[static_cast<std::size_t>(*it)] = t;
      pos_[static_cast<std::size_t>(*it)] = static_cast<int>(it - b);
    }
  }
  build_waits(m, false, fwd_);
  build_waits(m, true, bwd_);
  progress_.assign(static_cast<std::size_t>(P), Progress{});
}

// Every pair of face neighbours i, j (either listing the other) in different
// strips: the one later in the sweep waits for the earlier one.  Waits for a
// thread at or below one already made earlier in the run are dropped, since
// what a thread has done only grows.
void Wavefront::build_waits(const Model& m, bool back, Waits& w) {
  const auto& geo = m.geo;
  const int n = n_, P = nthreads_;
  const int nf = static_cast<int>(geo.cell2cell.size(1));
  auto len = [this](int t) { return start_[static_cast<std::size_t>(t + 1)] - start_[static_cast<std::size_t>(t)]; };
  // Position of cell i in its thread's sweep order.
  auto at = [&](int i) {
    const int p = pos_[static_cast<std::size_t>(i)];
    return back ? len(owner_[static_cast<std::size_t>(i)]) - 1 - p : p;
  };
  auto earlier = [back](int a, int b) { return back ? a > b : a < b; };
  std::vector<std::tuple<int, int, int, int>> raw;  // thread, position, owner, need
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nf; ++k) {
      const int j = geo.cell2cell(k, i);
      if (j < 1 || j > n || j == i) continue;
      const int ti = owner_[static_cast<std::size_t>(i)], tj = owner_[static_cast<std::size_t>(j)];
      if (ti == tj) continue;
      const int a = earlier(i, j) ? i : j, b = a == i ? j : i;
      raw.emplace_back(owner_[static_cast<std::size_t>(b)], at(b), owner_[static_cast<std::size_t>(a)], at(a) + 1);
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
