// Shared pieces of the five-point solvers (SIP5, ICCG5, ICCGSTAB5): the
// check that the grid is made only of simple cells, the work vectors, and a
// raw view of the four faces of a cell.
//
// These solvers read faces 1 north, 2 east, 3 south and 4 west of every
// active cell, whatever ncface says, and rely on the row-by-row numbering of
// Cartesian grids, which puts the west and south neighbours of a cell before
// it and the east and north ones after it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fixed_sum.h"
#include "core/model.h"
#include "solvers/solv_lib.h"
#include "utilities/diag_lib.h"

namespace zeb::fivepoint {

// Stops the run unless every active cell is a simple four-faced cell.
inline void require_simple_grid(Model& m, const char* solver) {
  const auto& geo = m.geo;
  if (geo.ncellsimple != geo.ncells || geo.nmaxfaces < 4) {
    DIAG_PRINT_ERROR(m, std::string(solver) + " needs a grid made only of simple four-faced cells",
                     "  active cells: " + std::to_string(geo.ncells) +
                         ", simple cells: " + std::to_string(geo.ncellsimple),
                     "  Choose the GMRES or GAUSS-SEIDEL solver for this grid.");
  }
}

// The n work vectors of the five-point solvers, each of ncellsD values,
// 0-based pointers with entry i at p[i].  Sized once per grid.
inline void work_vectors(Model& m, int n, float** p) {
  auto& solv = m.solv;
  const int nD = m.geo.ncellsD;
  for (int w = 0; w < n; ++w) {
    auto& a = solv.swork[w];
    if (static_cast<int>(a.size()) != nD) a.allocate(nD);
    p[w] = a.data() - 1;
  }
}

// The four faces of the active cells.
struct Faces {
  const float* a = nullptr;  // acoef
  const int* nb = nullptr;   // cell2cell
  long nfa = 0, nfc = 0;     // leading extents
  float aN(int i) const { return a[(i - 1) * nfa]; }
  float aE(int i) const { return a[(i - 1) * nfa + 1]; }
  float aS(int i) const { return a[(i - 1) * nfa + 2]; }
  float aW(int i) const { return a[(i - 1) * nfa + 3]; }
  int N(int i) const { return nb[(i - 1) * nfc]; }
  int E(int i) const { return nb[(i - 1) * nfc + 1]; }
  int S(int i) const { return nb[(i - 1) * nfc + 2]; }
  int W(int i) const { return nb[(i - 1) * nfc + 3]; }
};

inline Faces faces(const Model& m, const FaceCoef& acoef) {
  Faces f;
  f.a = acoef.data();
  f.nb = m.geo.cell2cell.data();
  f.nfa = acoef.size(1);
  f.nfc = m.geo.cell2cell.size(1);
  return f;
}

// a/b, or 0 when b is 0 or the quotient overflows: the guard of every
// division by a pivot or by a product of the iteration that can vanish, so
// that a singular or broken-down system leaves finite values.
inline float div_or_zero(float a, float b) {
  if (b == 0.0f) return 0.0f;
  const float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}

// The residual su(i) + sum of a*phi over the four faces - ap(i)*phi(i) of
// active cell i, summed in face order N, E, S, W.
inline float residual_of(const Faces& f, int i, const float* ap, const float* su, const float* phi) {
  float ri = 0.0f;
  ri += f.aN(i) * phi[f.N(i)];
  ri += f.aE(i) * phi[f.E(i)];
  ri += f.aS(i) * phi[f.S(i)];
  ri += f.aW(i) * phi[f.W(i)];
  ri += su[i];
  ri -= ap[i] * phi[i];
  return ri;
}

// Sum of term(i) over the active cells i = 1..n, formed in cell order within
// the fixed blocks of core/fixed_sum.h; term may also store per-cell results.
template <class Term>
float cell_sum(int n, Term term) {
  return fixed_item_sum<float>(1, n + 1, term);
}

// Two sums and the largest of two magnitudes, formed together in one pass
// (cell_pass): the partials of a block, then the totals.
struct SumsMax {
  float s1 = 0.0f, s2 = 0.0f, m1 = 0.0f, m2 = 0.0f;
};

// The total t of the blocks so far with the partial p of the next block.
inline void combine(SumsMax& t, const SumsMax& p) {
  t.s1 += p.s1;
  t.s2 += p.s2;
  t.m1 = std::max(t.m1, p.m1);
  t.m2 = std::max(t.m2, p.m2);
}

// cell_pass(n, f): f(i, part) for the active cells in the order of cell_sum,
// f adding into part.s1, part.s2 and raising part.m1, part.m2.
template <class F>
SumsMax cell_pass(int n, F f) {
  auto block = [&f](int i0, int i1) {
    SumsMax p;
    for (int i = i0; i < i1; ++i) f(i, p);
    return p;
  };
  return fixed_sum<SumsMax>(1, n + 1, block, [](SumsMax& t, const SumsMax& p) { combine(t, p); });
}

}  // namespace zeb::fivepoint
