// Finite-difference gradient coefficients (CBFD), for grids made only of
// simple cells (four faces 1 N, 2 E, 3 S, 4 W).  Along x, with the spacings
// dW = x(i) - x(W) and dE = x(E) - x(i) [m], the three-point difference
//   d(phi)/dx = cE phi(E) + cW phi(W) + c0 phi(i),
//   cE = dW / ((dW + dE) dE),  cW = -dE / (dW (dW + dE)),  c0 = -(cE + cW),
// is exact for a quadratic; in the wet-only set a direction with one dry
// neighbour takes the one-sided difference toward the wet one, and with both
// dry it has no stencil.  The same along y with N and S.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void DER_GRAD_CBFD(Model& m, GRADCOEF_TYPE& set, int /*n*/, int count, const Array<int>& list) {
  const auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const bool wetonly = set.iwetonly == 1;
  if (geo.ncellsimple != geo.ncells)
    DIAG_PRINT_ERROR(m, "Cannot use CBFD scheme for Telescoping or Unstructured Grids");

  std::vector<float> wx(5), wy(5);
  std::vector<int> ids(5);
  for (int l = 1; l <= count; ++l) {
    const int i = list(l);
    if (wetonly && iwet(i) == 0) {
      set.nx(i) = 0;
      set.ny(i) = 0;
      continue;
    }
    const int nN = geo.cell2cell(1, i), nE = geo.cell2cell(2, i), nS = geo.cell2cell(3, i), nW = geo.cell2cell(4, i);
    ids = {i, nN, nE, nS, nW};
    std::fill(wx.begin(), wx.end(), 0.0f);
    std::fill(wy.begin(), wy.end(), 0.0f);
    // Three-point difference on uneven spacing, one-sided toward the usable side.
    auto weights = [&](std::vector<float>& c, std::size_t pp, std::size_t pm, int np, int nm, const Array<float>& s) {
      if (!wetonly || (iwet(np) == 1 && iwet(nm) == 1)) {
        const float dm = s(i) - s(nm), dp = s(np) - s(i);
        c[pp] = dm / ((dm + dp) * dp);
        c[pm] = -dp / (dm * (dm + dp));
        c[0] = -(c[pp] + c[pm]);
      } else if (iwet(np) == 1) {
        c[pp] = 1.0f / (s(np) - s(i));
        c[0] = -c[pp];
      } else if (iwet(nm) == 1) {
        c[0] = 1.0f / (s(i) - s(nm));
        c[pm] = -c[0];
      }
    };
    weights(wx, 2, 4, nE, nW, geo.x);
    weights(wy, 1, 3, nN, nS, geo.y);

    const int last = std::min(geo.ncface(i), 4);
    float sx = 0.0f, sy = 0.0f, mx = 0.0f, my = 0.0f;
    for (int q = 0; q <= last; ++q) {
      const auto uq = static_cast<std::size_t>(q);
      sx += wx[uq];
      sy += wy[uq];
      mx = std::max(mx, std::fabs(wx[uq]));
      my = std::max(my, std::fabs(wy[uq]));
    }
    if ((mx > 0.0f && std::fabs(sx / mx) > 1.0e-5f) || (my > 0.0f && std::fabs(sy / my) > 1.0e-5f)) {
      std::vector<float> px(wx.begin(), wx.begin() + last + 1), py(wy.begin(), wy.begin() + last + 1);
      DIAG_PRINT_ERROR(m, "Problem calculating gradient coefficients using Cell-based Finite-Difference method",
                       "Cell: " + list_directed(i), "sumwx,sumwy: " + list_directed(sx) + list_directed(sy),
                       "wcxt(0:ncface(i)):" + der_weights_text(px), "wcyt(0:ncface(i)):" + der_weights_text(py));
    }
    der_store_cell(m, set, i, 4, wx, wy, ids);
  }
}

}  // namespace zeb
