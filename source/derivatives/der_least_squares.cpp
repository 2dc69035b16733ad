// Weighted least-squares gradient coefficients (CBWLSFS).
//
// The gradient (gx, gy) of cell i minimises
//   sum_c w_c^2 (phi(c) - phi(i) - gx dx_c - gy dy_c)^2,   w_c = 1/d_c^p,
// over the usable cells c (face neighbours; on meshes also the extended
// stencil), dx_c = x(c) - x(i), d_c the centre distance [m], p = invdistpow.
// With a_c = w_c (dx_c, dy_c) and the normal matrix
//   A = [a11 a12; a12 a22] = sum_c a_c a_c^T,
// the weight of c is w_c A^-1 a_c and the cell's own weight minus their sum.
// A cell whose matrix is singular (|det| < 1e-10) gets Green-Gauss stencils.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void DER_GRAD_CBWLSFS(Model& m, GRADCOEF_TYPE& set, int /*n*/, int count, const Array<int>& list) {
  const auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const int p = m.der.invdistpow;
  const bool wetonly = set.iwetonly == 1;
  const bool mesh = geo.ncellpoly > 0;
  const std::size_t npos = static_cast<std::size_t>(geo.nmaxfaces + (mesh ? geo.nmaxext : 0)) + 1;
  std::vector<float> wx(npos), wy(npos), ax(npos), ay(npos), w(npos);
  std::vector<int> ids(npos);
  std::vector<char> filled(npos);
  Array<int> one(1);

  for (int l = 1; l <= count; ++l) {
    const int i = list(l);
    if (wetonly && iwet(i) == 0) {
      set.nx(i) = 0;
      set.ny(i) = 0;
      continue;
    }
    std::fill(wx.begin(), wx.end(), 0.0f);
    std::fill(wy.begin(), wy.end(), 0.0f);
    std::fill(ids.begin(), ids.end(), 0);
    std::fill(filled.begin(), filled.end(), 0);
    ids[0] = i;
    float a11 = 0.0f, a12 = 0.0f, a22 = 0.0f;
    const int nface = geo.ncface(i);
    const int last = nface + (mesh ? geo.ncellext(i) : 0);
    for (int q = 1; q <= last; ++q) {
      const auto uq = static_cast<std::size_t>(q);
      const int c = q <= nface ? geo.cell2cell(q, i) : geo.cellext(q - nface, i);
      ids[uq] = c;
      if (wetonly && iwet(c) != 1) continue;
      const float dx = geo.x(c) - geo.x(i), dy = geo.y(c) - geo.y(i);
      const float d = std::sqrt(dx * dx + dy * dy);
      float wq = 1.0f;
      for (int e = 0; e < p; ++e) wq /= d;
      w[uq] = wq;
      ax[uq] = wq * dx;
      ay[uq] = wq * dy;
      filled[uq] = 1;
      a11 += ax[uq] * ax[uq];
      a12 += ax[uq] * ay[uq];
      a22 += ay[uq] * ay[uq];
    }
    const float det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1.0e-10f) {
      const int shown = geo.mapact2full.allocated() && i <= geo.mapact2full.ubound(1) ? geo.mapact2full(i) : i;
      DIAG_PRINT_WARNING(m, "Problem in Cell-based weighted least-squares method", "  Ill conditioned matrix",
                         "  Cell: " + list_directed(shown), "  Calculating using CBGG");
      one(1) = i;
      DER_GRAD_CBGG(m, set, 1, 1, one);
      continue;
    }
    for (int q = 1; q <= last; ++q) {
      const auto uq = static_cast<std::size_t>(q);
      if (!filled[uq]) continue;
      wx[uq] = (a22 * ax[uq] - a12 * ay[uq]) * w[uq] / det;
      wy[uq] = (a11 * ay[uq] - a12 * ax[uq]) * w[uq] / det;
      wx[0] -= wx[uq];
      wy[0] -= wy[uq];
    }
    float sx = 0.0f, sy = 0.0f, mx = 0.0f, my = 0.0f;
    for (int q = 0; q <= last; ++q) {
      const auto uq = static_cast<std::size_t>(q);
      sx += wx[uq];
      sy += wy[uq];
      mx = std::max(mx, std::fabs(wx[uq]));
      my = std::max(my, std::fabs(wy[uq]));
    }
    if ((mx > 0.0f && std::fabs(sx / mx) > 1.0e-5f) || (my > 0.0f && std::fabs(sy / my) > 1.0e-5f)) {
      std::vector<float> all(wx.begin(), wx.begin() + last + 1);
      all.insert(all.end(), wy.begin(), wy.begin() + last + 1);
      DIAG_PRINT_ERROR(m, "Problem calculating gradient coefficients with Weighted Cell-based least-squares method",
                       list_directed(i) + list_directed(sx) + list_directed(sy), der_weights_text(all));
    }
    der_store_cell(m, set, i, last, wx, wy, ids);
  }
}

}  // namespace zeb
