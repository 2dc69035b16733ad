// The stored matrix of the Krylov solvers in compressed sparse rows.
//
// For the active cells i, j = 1..ncells:
//   A(i,i) = ap(i),   A(i,j) = -acoef(k,i) when j = cell2cell(k,i) is active.
// Faces toward dummy cells (j > ncells) carry known boundary values and have
// no entry.  Row i holds its lower neighbours in ascending column order, the
// diagonal, then its upper neighbours in ascending column order; the pattern
// is symmetric because the neighbour relation between active cells is.  The
// pattern and its index maps are built once per grid (INDEXM); a solve only
// refills the values (COEF2CSR, and ILU_CR, the same refill), and a refill
// that changes no stored value keeps the factors current (SOLV_DEF::lucurrent);
// a caller that knows its matrix is the one stored skips the refill
// (SOLV_DEF::matrix_kept).
#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/model.h"
#include "core/omp_grain.h"
#include "solvers/krylov_lib.h"
#include "solvers/row_pipeline.h"

namespace zeb {

namespace {

// Position map (i, k) -> entry of face k of row i, from the neighbour lists:
// running entry number q over the rows, lower faces, diagonal, upper faces;
// and its inverse, the face of each entry (facecsr), which lets a refill
// walk the entries in storage order.
void position_map(SOLV_DEF& solv, int ncells, int nmf) {
  int q = 0;
  long total = 0;
  for (int i = 1; i <= ncells; ++i) total += 1 + solv.nlowcsr(i) + solv.nuppcsr(i);
  if (static_cast<long>(solv.facecsr.size()) != total) solv.facecsr.allocate(total);
  auto face = [nmf](int i, int k) { return (i - 1) * nmf + k - 1; };
  for (int i = 1; i <= ncells; ++i) {
    for (int n = 1; n <= solv.nlowcsr(i); ++n) {
      solv.poscsr(i, solv.klowcsr(i, n)) = q + n;
      solv.facecsr(q + n) = face(i, solv.klowcsr(i, n));
    }
    q += solv.nlowcsr(i);
    solv.poscsr(i, 0) = q + 1;
    solv.facecsr(q + 1) = -1;
    for (int n = 1; n <= solv.nuppcsr(i); ++n) {
      solv.poscsr(i, solv.kuppcsr(i, n)) = q + 1 + n;
      solv.facecsr(q + 1 + n) = face(i, solv.kuppcsr(i, n));
    }
    q += 1 + solv.nuppcsr(i);
  }
}

// The maps from faces to entries, for the rows of the active cells only.
void index_maps(SOLV_DEF& solv, int n, int nmf) {
  solv.klowcsr.allocate(n, nmf);
  solv.kuppcsr.allocate(n, nmf);
  solv.poscsr.allocate(Bounds(1, n), Bounds(0, nmf));
  solv.nuppcsr.allocate(n);
  solv.nlowcsr.allocate(n);
}

// Entry of the diagonal of every row, found by its column.
void diagonal_pointers(SOLV_DEF& solv, int ncells) {
  for (int i = 1; i <= ncells; ++i) solv.idiagcsr(i) = -1;
  for (int i = 1; i <= ncells; ++i)
    for (int p = solv.iacsr(i); p < solv.iacsr(i + 1); ++p)
      if (solv.jacsr(p) == i) solv.idiagcsr(i) = p;
}

}  // namespace

long ilu_capacity(int n, int ilufill) {
  // At most ilufill L entries and ilufill-1 off-diagonal U entries a row,
  // behind the n inverse pivots and the unused position n+1.
  const long per_row = std::max(0L, 2L * ilufill - 1);
  return static_cast<long>(n) + 1 + static_cast<long>(n) * per_row;
}

void solv_csr_alloc(Model& m) {
  const auto& geo = m.geo;
  auto& solv = m.solv;
  const int n = geo.ncells;
  const long nD = geo.ncellsD;
  const int nmf = geo.nmaxfaces;
  // Room for the factors at the fill limit in force (ILUTP), or for an
  // incomplete factorisation in the matrix's own pattern (ILU0), whichever
  // is larger; ILUTP and ILU0 make more room if a later setting needs it.
  const long factors = std::max(ilu_capacity(n, solv.ilufill), (nmf + 1L) * n + 2);

  solv.acsr.allocate((nmf + 1) * nD);   // zeroed by the allocation
  solv.luval.allocate(factors);
  solv.iacsr.allocate(n + 1);
  solv.jacsr.allocate((nmf + 1) * nD);  // at most the diagonal and one entry a face per row
  solv.idiagcsr.allocate(n);
  // Only the rows of the active cells are ever used.
  index_maps(solv, n, nmf);
  solv.luidx.allocate(factors);
  solv.luupp.allocate(n);

  solv.lupivoted = false;
  solv_krylov_workspace(m, m.com.isolver);
  INDEXM(m);
}

void solv_krylov_workspace(Model& m, int isolver) {
  auto& solv = m.solv;
  const int n = m.geo.ncells;
  const long nD = m.geo.ncellsD;
  // GMRES (4) keeps a basis, BiCGSTAB (3) its five vectors; another index
  // (HYBRID) may run either.
  const bool gmres = isolver != 3, bicgstab = isolver != 4;
  const bool common = static_cast<long>(solv.kw.size()) == nD && static_cast<long>(solv.luperm.size()) >= 2L * n &&
                      static_cast<long>(solv.iluw.size()) > n && static_cast<long>(solv.ilujw.size()) >= 2L * n;
  const bool basis_ok = !gmres || solv.kbasis.size(1) == n;
  const bool vectors_ok = !bicgstab || static_cast<long>(solv.kt.size()) == n;
  if (common && basis_ok && vectors_ok) return;
  if (!common) {
    solv.luperm.allocate(2L * n);
    solv.iluw.allocate(n + 1);
    solv.ilujw.allocate(2L * n);
    solv.kw.allocate(nD);
  }
  if (!basis_ok) solv.kbasis.allocate(n, 4);
  if (!vectors_ok)
    for (auto* v : {&solv.kr, &solv.krhat, &solv.kp, &solv.kv, &solv.kt}) v->allocate(n);

  // First touch of the vectors the parallel loops use, by their schedule.
  float* w = solv.kw.data();
  if (!common) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) w[i] = 0.0f;
  }
  if (!basis_ok) {
    float* basis = solv.kbasis.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < 4; ++j) basis[static_cast<long>(j) * n + i] = 0.0f;
  }
  if (!vectors_ok) {
    float *r = solv.kr.data(), *rh = solv.krhat.data(), *p = solv.kp.data(), *v = solv.kv.data(),
          *t = solv.kt.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) r[i] = rh[i] = p[i] = v[i] = t[i] = 0.0f;
  }
}

void INDEXM(Model& m) {
  const auto& geo = m.geo;
  auto& solv = m.solv;
  const int ncells = geo.ncells;
  if (!solv.klowcsr.allocated()) index_maps(solv, ncells, geo.nmaxfaces);

  // Row by row: lower neighbours in ascending order, diagonal, upper ones.
  // Each pick is the face with the smallest neighbour above the last pick.
  solv.iacsr(1) = 1;
  int e = 0;
  for (int i = 1; i <= ncells; ++i) {
    const int nf = geo.ncface(i);
    auto pick = [&](int lo, int hi, Array<int, 2>& klist) {
      // Neighbours j with lo <= j < hi, ascending.
      int count = 0, last = 0;
      for (;;) {
        int best = 0, kbest = 0;
        for (int k = 1; k <= nf; ++k) {
          const int j = geo.cell2cell(k, i);
          if (j >= lo && j < hi && j > last && (best == 0 || j < best)) best = j, kbest = k;
        }
        if (best == 0) break;
        ++count;
        klist(i, count) = kbest;
        solv.jacsr(++e) = best;
        last = best;
      }
      return count;
    };
    solv.nlowcsr(i) = pick(1, i, solv.klowcsr);
    solv.jacsr(++e) = i;
    solv.nuppcsr(i) = pick(i + 1, ncells + 1, solv.kuppcsr);
    solv.iacsr(i + 1) = e + 1;
  }
  diagonal_pointers(solv, ncells);
  position_map(solv, ncells, geo.nmaxfaces);
  lu_blocks(solv, ncells);
  solv.lucurrent = false;
}

void lu_blocks(SOLV_DEF& solv, int n) {
  // A block starts at a row with no entry in the column just before it (on
  // a grid numbered row after row, the first cell of a grid row), once the
  // block before holds kMinBlockRows rows.
  int count = 0, start = 1;
  auto cut = [&](auto&& mark) {
    start = 1;
    for (int i = 2; i <= n; ++i) {
      bool joined = false;
      for (int p = solv.iacsr(i); p < solv.iacsr(i + 1); ++p) joined = joined || solv.jacsr(p) == i - 1;
      if (!joined && i - start >= kMinBlockRows) mark(i), start = i;
    }
  };
  cut([&](int) { ++count; });
  solv.lublock.allocate(Bounds(0, count + 1));
  count = 0;
  if (n >= 1) solv.lublock(0) = 1;
  cut([&](int i) { solv.lublock(++count) = i; });
  solv.lublock(count + 1) = n + 1;
}

void MATRIX_POINTER_CR(Model& m) {
  if (!m.solv.klowcsr.allocated()) return INDEXM(m);  // the maps were released: the pattern anew
  position_map(m.solv, m.geo.ncells, m.geo.nmaxfaces);
}

void solv_release_pattern_maps(SOLV_DEF& solv) {
  for (auto* a : {&solv.klowcsr, &solv.kuppcsr}) a->deallocate();
  solv.poscsr.deallocate();
  solv.nuppcsr.deallocate();
  solv.nlowcsr.deallocate();
}

void DIAGONAL_POINTER_CR(Model& m) { diagonal_pointers(m.solv, m.geo.ncells); }

namespace {

// Stores v at acsr(q); true when that changed the stored bits.
inline bool store_value(float* acsr, int q, float v) {
  const bool changed = std::bit_cast<std::uint32_t>(acsr[q]) != std::bit_cast<std::uint32_t>(v);
  acsr[q] = v;
  return changed;
}

}  // namespace

void COEF2CSR(Model& m, const FaceCoef& acoef, const CellField& ap) {
  const int ncells = m.geo.ncells;
  auto& solv = m.solv;
  if (solv.matrix_kept) {  // the stored values are these already
    solv.matrix_kept = false;
    return;
  }
  float* a = solv.acsr.data() - 1;
  const int* ia = solv.iacsr.data() - 1;
  const int* face = solv.facecsr.data() - 1;
  const float* af = acoef.data();
  const float* apv = ap.data() - 1;
  bool changed = false;
  // The entries in storage order, each from its face (or the diagonal).
#pragma omp parallel for schedule(static) reduction(|| : changed) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    bool c = false;
    for (int q = ia[i]; q < ia[i + 1]; ++q) {
      const int f = face[q];
      c |= store_value(a, q, f < 0 ? apv[i] : -af[f]);
    }
    changed = changed || c;
  }
  if (changed) solv.lucurrent = false;
}

void ILU_CR(Model& m, const FaceCoef& acoef, const CellField& ap) { COEF2CSR(m, acoef, ap); }

void CEAAMBK(int n, const Array<float>& aa, const Array<int>& ja, const Array<int>& ia, const Array<float>& b,
             Array<float>& c) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    float s = 0.0f;
    for (int p = ia(i); p < ia(i + 1); ++p) s += aa(p) * b(ja(p));
    c(i) = s;
  }
}

}  // namespace zeb
