// Loops shared by the Krylov solvers: the residual of the cell system and the
// product with its operator, both read straight from acoef and cell2cell.
//   r(i)   = su(i) + sum_k acoef(k,i)*phi(cell2cell(k,i)) - ap(i)*phi(i)
//   (Ax)(i) = ap(i)*x(i) - sum_k acoef(k,i)*x(cell2cell(k,i))
// Faces are summed in order k = 1..ncface(i).  The product reads x at dummy
// cells, which the callers hold at 0, so the dummy-cell terms drop out.
// The block passes (products, residuals) run the regular cells (cell_runs.h)
// on whole vectors and the others one by one, each cell's value the same.
#pragma once

#include "core/model.h"
#include "solvers/cell_runs.h"
#include "solvers/solv_lib.h"

namespace zeb::krylov {

// Raw views of the grid and the coefficients, so the cell loops index plain
// arrays.  Cell numbers are one-based: c2c[(i-1)*nmf + k-1] is cell2cell(k,i).
struct CellSystem {
  int ncells = 0;
  int nmf = 0;
  const int* ncface = nullptr;  // ncface[i-1]
  const int* c2c = nullptr;
  const float* acoef = nullptr;  // acoef[(i-1)*nmf + k-1]
  const float* ap = nullptr;     // ap[i-1]
  // Runs of regular cells, in cell order (none: every cell one by one).
  const CellRun* runs = nullptr;
  int nruns = 0;

  CellSystem() = default;
  // The runs are those of m.solv.cellruns when it is current for m's grid.
  CellSystem(const Model& m, const FaceCoef& a, const CellField& apv)
      : ncells(m.geo.ncells),
        nmf(m.geo.nmaxfaces),
        ncface(m.geo.ncface.data()),
        c2c(m.geo.cell2cell.data()),
        acoef(a.data()),
        ap(apv.data()) {
    if (m.solv.cellruns.current(m)) {
      runs = m.solv.cellruns.runs().data();
      nruns = static_cast<int>(m.solv.cellruns.runs().size());
    }
  }

  // Neighbour sum of cell i (0-based c = i-1) over field x indexed by cell-1.
  float neighbour_sum(int c, const float* x) const {
    const long o = static_cast<long>(c) * nmf;
    const float* a = acoef + o;
    const int* nb = c2c + o;
    float s = 0.0f;
    if (ncface[c] == 4) {
      // The quadrilateral cell, the common one, without the loop's set-up.
      s += a[0] * x[nb[0] - 1];
      s += a[1] * x[nb[1] - 1];
      s += a[2] * x[nb[2] - 1];
      s += a[3] * x[nb[3] - 1];
      return s;
    }
    for (int k = 0; k < ncface[c]; ++k) s += a[k] * x[nb[k] - 1];
    return s;
  }
  // (A x)(i) for 0-based c.
  float product(int c, const float* x) const { return ap[c] * x[c] - neighbour_sum(c, x); }
  // Residual of cell c, dummy-cell terms included.
  float residual(int c, const float* su, const float* phi) const {
    return su[c] + neighbour_sum(c, phi) - ap[c] * phi[c];
  }

  // The same over cells c0..c1-1 (vector_kernels.cpp): y(c) = product(c, x),
  // r(c) = residual(c, su, phi), bit for bit.  The written vector must not
  // overlap the ones read.
  void products(int c0, int c1, const float* x, float* y) const;
  void residuals(int c0, int c1, const float* su, const float* phi, float* r) const;
};

// Fused passes (vector_kernels.cpp): each writes its vector and forms its sum
// in one pass, every value and the sum bit for bit those of the plain loop
// followed by the separate reduction.
// r(c) = residual(c, su, phi) for every cell; returns ADAK(ncells, r).
float residual_norm2(const CellSystem& sys, const float* su, const float* phi, float* r);
// y(c) = product(c, x) for every cell; returns ADBK(ncells, v, y).
float product_dot(const CellSystem& sys, const float* x, float* y, const float* v);

}  // namespace zeb::krylov
