// Placement of the dredged volume D of one update.
//
// Distribution over the placement areas:
//   SEQUENTIAL  area j is offered what areas 1..j-1 could not take;
//   PERCENT     area j is offered its own share D p_j / 100 plus its part of
//               the excess carried from earlier areas; whenever an area
//               leaves excess, the later areas' percentages are rescaled to
//               add up to 100 and the whole excess is carried on, shared by
//               them.  Whatever no area takes, and any share the
//               percentages leave unassigned, is excess:
//               placed + excess = D in every update.
// Placement in one area, each cell raised at most to its limit depth l
// (depth d down; room d - l):
//   UNIFORM         one common thickness t = v / B over the cells that have
//                   room for it (B their plan area); the cells are worked
//                   in increasing room, so a cell without room for t is
//                   filled to its limit and leaves the rest to the others;
//   SPECIFIED CELL  cell after cell from the start cell outwards, each to its
//                   limit; the front pa_ipos only advances.
#include <algorithm>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "dredge/dredge_op.h"

namespace zeb {

void PLACE_IT(Model& m, int k, int j, float vol, const Array<float>& frac, float& placed, float& excess) {
  auto& dr = m.dredge;
  auto& op = dr.dredge_operations[static_cast<std::size_t>(k - 1)];
  auto& pa = op.pa[static_cast<std::size_t>(j - 1)];
  auto& zb = m.geo.zb;
  placed = 0.0f;
  excess = 0.0f;
  dr.dredge_dz_work.fill(0.0f);
  const int N = pa.pa_ncells;
  Array<int> cell(std::max(N, 1));
  Array<float> d(std::max(N, 1)), l(std::max(N, 1)), dz(std::max(N, 1));
  for (int i = 1; i <= N; ++i) {
    cell(i) = pa.pa_cell(i);
    d(i) = -zb(cell(i));
    l(i) = pa.pa_limit(i);
  }
  double sum = 0.0;  // placed volume [m^3]

  if (pa.pa_method == 1) {
    // Increasing room, carrying the area positions.
    Array<float> room(std::max(N, 1));
    Array<int> pos(std::max(N, 1));
    for (int i = 1; i <= N; ++i) {
      room(i) = d(i) - l(i);
      pos(i) = i;
    }
    SORT2(room, pos, N);
    for (int i = 1; i <= N; ++i) {
      const int p = pos(i);
      cell(i) = pa.pa_cell(p);
      d(i) = -zb(cell(i));
      l(i) = pa.pa_limit(p);
    }
    const Array<float> d0 = d;
    double C = 0.0;
    for (int i = 1; i <= N; ++i) C += std::max(d(i) - l(i), 0.0f) * static_cast<double>(dredge_cell_area(m, cell(i)));
    if (!(C > 0.0)) {
      excess = vol;
      return;
    }
    double v = std::min(static_cast<double>(vol), C);
    for (int i = 1; i <= N;) {
      double B = 0.0;
      for (int q = i; q <= N; ++q) B += dredge_cell_area(m, cell(q));
      const double t = v / B;
      if (l(i) <= d(i) - t) {
        for (int q = i; q <= N; ++q) d(q) = std::max(static_cast<float>(d(q) - t), l(q));
        break;
      }
      const double r = std::max(d(i) - l(i), 0.0f);
      d(i) = std::min(d(i), l(i));
      v -= r * dredge_cell_area(m, cell(i));
      ++i;
    }
    for (int i = 1; i <= N; ++i) {
      const float before = zb(cell(i));
      zb(cell(i)) = -d(i);
      dz(i) = zb(cell(i)) - before;
    }
  } else if (pa.pa_method == 2) {
    const int s = pa.pa_ipos;
    double v = vol;
    int p = s;
    if (s >= 1 && s <= N && vol > 0.0f) {
      for (int i = s; i <= N && v > 0.0; ++i) {
        if (!(d(i) > l(i))) continue;
        const double ai = dredge_cell_area(m, cell(i));
        const double r = ai * (static_cast<double>(d(i)) - l(i));
        const float before = zb(cell(i));
        if (r > v) {
          zb(cell(i)) = static_cast<float>(zb(cell(i)) + v / ai);
          v = 0.0;
          p = i;
        } else {
          zb(cell(i)) = -l(i);  // exactly at its limit
          v -= r;
          p = i + 1;
        }
        dz(i) = zb(cell(i)) - before;
      }
    }
    pa.pa_ipos = p;
  } else {
    console_line("Approach specified for dredge material placement is not recognized");
    std::string methods = "Approach specified is: ";
    for (const auto& a : op.pa) methods += list_directed(a.pa_method);
    console_line(methods);
  }

  for (int i = 1; i <= N; ++i) {
    sum += static_cast<double>(dz(i)) * dredge_cell_area(m, cell(i));
    dr.dredge_dz_work(i) = dz(i);
  }
  placed = static_cast<float>(sum);
  excess = vol - placed;
  if (!m.sed.singlesize && N > 0) PLACE_BED_SORT(m, N, cell, dz, frac);
}

void PLACEMENT_ALLOCATION(Model& m, int k, const Array<float>& frac) {
  auto& dr = m.dredge;
  auto& op = dr.dredge_operations[static_cast<std::size_t>(k - 1)];
  const float D = op.dredged_vol;
  const int M = op.npa;
  float placed = 0.0f, excess = 0.0f;

  if (M == 0) {
    dr.dredge_csv_row(k, 2) = 0.0f;
    dr.dredge_csv_row(k, 3) = D;
    op.tot_excess += D;
    return;
  }
  if (M == 1) {
    PLACE_IT(m, k, 1, D, frac, placed, excess);
    dr.dredge_csv_row(k, 2) = placed;
    dr.dredge_csv_row(k, 3) = excess;
    op.tot_placed += placed;
    op.tot_excess += excess;
    return;
  }
  if (op.distribution_method != 1 && op.distribution_method != 2) return;

  auto area_placed = [&](int j, float p) {
    auto& a = op.pa[static_cast<std::size_t>(j - 1)];
    dr.dredge_csv_row(k, 2) += p;
    a.pa_placed = p;
    a.pa_tot_placed += p;
    op.tot_placed += p;
  };
  dr.dredge_csv_row(k, 2) = 0.0f;
  double total = 0.0;  // placed in all areas [m^3]

  if (op.distribution_method == 1) {
    float v = D;
    for (int j = 1; j <= M; ++j) {
      PLACE_IT(m, k, j, v, frac, placed, excess);
      area_placed(j, placed);
      total += placed;
      v = excess;
    }
  } else {
    std::vector<double> w(static_cast<std::size_t>(M) + 1);
    for (int j = 1; j <= M; ++j) w[static_cast<std::size_t>(j)] = op.pa[static_cast<std::size_t>(j - 1)].pa_percent;
    double pool = 0.0;  // excess carried from earlier areas, not yet offered [m^3]
    for (int j = 1; j <= M; ++j) {
      double rest = 0.0;  // working percentages of areas j..M
      for (int q = j; q <= M; ++q) rest += w[static_cast<std::size_t>(q)];
      const double part = pool > 0.0 && rest > 0.0 ? pool * w[static_cast<std::size_t>(j)] / rest : 0.0;
      pool -= part;
      const double own = static_cast<double>(D) * op.pa[static_cast<std::size_t>(j - 1)].pa_percent / 100.0;
      PLACE_IT(m, k, j, static_cast<float>(own + part), frac, placed, excess);
      area_placed(j, placed);
      total += placed;
      if (excess > 0.0f && j < M) {
        pool += excess;
        double S = 0.0;
        for (int q = j + 1; q <= M; ++q) S += w[static_cast<std::size_t>(q)];
        for (int q = j + 1; q <= M; ++q)
          w[static_cast<std::size_t>(q)] = S > 0.0 ? w[static_cast<std::size_t>(q)] * 100.0 / S : 100.0 / (M - j);
      }
    }
  }
  // Whatever was not placed leaves the model as excess.
  excess = static_cast<float>(static_cast<double>(D) - total);
  dr.dredge_csv_row(k, 3) = excess;
  op.tot_excess += excess;
}

}  // namespace zeb
