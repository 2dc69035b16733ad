// Removal of one dredge update: at most R = rate * elapsed [m^3] from the
// source area, never more than the material above the target depths,
//   V = min(R, A),   A = sum_n max(T_n - d_n, 0) a_n.
//
// SHALLOW, a level cut from the top: the cells are lowered to one level L,
// each capped at its own target depth,
//   sum_n a_n clamp(L - d_n, 0, T_n - d_n) = V,
// a piecewise-linear, increasing function of L whose breaks are the depths
// and the targets.  With one target over the area the caps never bind before
// the level reaches it, and the cut is the plain level cut.
//
// SPECIFIED CELL, cell after cell in the set-up's order (by distance from
// the start cell), each to its target; src_ipos keeps the front between
// updates, and the operation goes idle when the front has passed the last
// cell.
//
// Depths are worked in double precision; the bed keeps single precision, and
// a cell cut to its target gets exactly -T, so none ends below it.
#include <algorithm>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "dredge/dredge_op.h"

namespace zeb {

namespace {

// The level of the capped cut removing v from the cells with d < T.
double shallow_level(const std::vector<double>& d, const std::vector<double>& T, const std::vector<double>& a,
                     double v) {
  struct Break {
    double x, da;
  };
  std::vector<Break> br;
  double top = -1.0e300;
  for (std::size_t n = 0; n < d.size(); ++n) {
    if (!(d[n] < T[n])) continue;
    br.push_back({d[n], a[n]});
    br.push_back({T[n], -a[n]});
    top = std::max(top, T[n]);
  }
  std::stable_sort(br.begin(), br.end(), [](const Break& p, const Break& q) { return p.x < q.x; });
  double f = 0.0, P = 0.0, prev = br.empty() ? 0.0 : br.front().x;
  for (const Break& b : br) {
    const double fn = f + P * (b.x - prev);
    if (P > 0.0 && fn >= v) return prev + (v - f) / P;
    f = fn;
    prev = b.x;
    P += b.da;
  }
  return top;  // v is all there is: every cell to its target
}

}  // namespace

void DREDGE_IT(Model& m, int k, Array<float>& frac) {
  auto& dr = m.dredge;
  auto& op = dr.dredge_operations[static_cast<std::size_t>(k - 1)];
  auto& zb = m.geo.zb;
  const int N = op.nsrc;

  // Working list: positions 1..N of the source area, with depth, target and area.
  Array<int> cell(std::max(N, 1));
  Array<double> d(std::max(N, 1));
  std::vector<double> T(static_cast<std::size_t>(N)), a(static_cast<std::size_t>(N));
  Array<float> dz(std::max(N, 1));
  for (int n = 1; n <= N; ++n) {
    cell(n) = op.src_cell(n);
    d(n) = -static_cast<double>(zb(cell(n)));
  }
  const float R = op.dredge_rate * dr.dredge_elapsed;

  // Lowers cell n of the working list by t, to exactly its target when cap.
  auto cut = [&](int n, double t, double target, bool cap) {
    const int c = cell(n);
    const float before = zb(c);
    zb(c) = cap ? -static_cast<float>(target) : static_cast<float>(zb(c) - t);
    dz(n) = before - zb(c);
  };

  double removed = 0.0;
  if (op.start_method == 1) {
    // Sort by depth, shallowest first, carrying the source positions.
    Array<int> pos(std::max(N, 1));
    Array<double> key(std::max(N, 1));
    for (int n = 1; n <= N; ++n) {
      pos(n) = n;
      key(n) = d(n);
    }
    SORT2DP(key, pos, N);
    std::vector<double> ds(static_cast<std::size_t>(N));
    double A = 0.0;
    for (int n = 1; n <= N; ++n) {
      const std::size_t q = static_cast<std::size_t>(n - 1);
      const int p = pos(n);
      cell(n) = op.src_cell(p);
      d(n) = key(n);
      ds[q] = d(n);
      T[q] = op.src_depth(p);
      a[q] = dredge_cell_area(m, cell(n));
    }
    for (int n = 1; n <= N; ++n) A += std::max(op.src_depth(n) + static_cast<double>(zb(op.src_cell(n))), 0.0) *
                                     dredge_cell_area(m, op.src_cell(n));
    const double V = std::min(static_cast<double>(R), A);
    dr.dredge_csv_row(k, 7) = static_cast<float>(A);
    dr.dredge_csv_row(k, 9) = static_cast<float>(V);
    if (V > 0.0) {
      const double L = V >= A ? 1.0e300 : shallow_level(ds, T, a, V);
      for (int n = 1; n <= N; ++n) {
        const std::size_t q = static_cast<std::size_t>(n - 1);
        if (!(ds[q] < T[q]) || !(L > ds[q])) continue;
        const bool cap = L >= T[q];
        cut(n, cap ? T[q] - ds[q] : L - ds[q], T[q], cap);
      }
    }
  } else if (op.start_method == 2) {
    const int s = op.src_ipos;
    double A = 0.0;
    for (int n = s; n <= N; ++n) A += std::max(op.src_depth(n) - d(n), 0.0) * dredge_cell_area(m, cell(n));
    double V = std::min(static_cast<double>(R), A);
    dr.dredge_csv_row(k, 7) = static_cast<float>(A);
    dr.dredge_csv_row(k, 9) = static_cast<float>(V);
    int p = s;
    if (s <= N && V > 0.0) {
      for (int n = s; n <= N && V > 0.0; ++n) {
        const double T_n = op.src_depth(n);
        if (!(d(n) < T_n)) continue;
        const double an = dredge_cell_area(m, cell(n));
        const double room = an * (T_n - d(n));
        if (room > V) {
          cut(n, V / an, T_n, false);
          V = 0.0;
          p = n;
        } else {
          cut(n, T_n - d(n), T_n, true);
          V -= room;
          p = n + 1;
        }
      }
    }
    if (p > N) {
      op.src_ipos = 1;
      op.active = false;
    } else if (p == N) {
      if (-static_cast<double>(zb(cell(N))) >= op.src_depth(N)) {
        op.active = false;
        op.src_ipos = 1;
      } else {
        op.src_ipos = N;
      }
    } else {
      op.src_ipos = p;
    }
  } else {
    console_line("Approach specified for dredging source area is not recognized");
    console_line("Approach specified is: " + list_directed(op.start_method));
  }

  // The removed volume, from the bed as it now is.
  for (int n = 1; n <= N; ++n) removed += static_cast<double>(dz(n)) * dredge_cell_area(m, cell(n));
  op.dredged_vol = static_cast<float>(removed);
  op.tot_dredged += op.dredged_vol;
  dr.dredge_csv_row(k, 1) = op.dredged_vol;
  for (int n = 1; n <= N; ++n) dr.dredge_dz_work(n) = dz(n);

  if (!m.sed.singlesize && N > 0) DREDGE_BED_SORT(m, N, cell, dz, frac);
}

}  // namespace zeb
