// Green-Gauss gradient coefficients.
//
// Cell-based Green-Gauss (CBGG): the gradient of cell i of area A is the sum
// over its faces of the face value times the outward face-length vector,
//   grad phi(i) = (1/A) sum_k phi_k (dsx, dsy)_k,   phi_k = f phi(nb) + (1 - f) phi(i),
// f = fintp(k,i); in the wet-only set a face toward a neighbour that is not
// wet takes the cell's own value.
//
// With cell reconstruction (CBGGCR) each side's value is first moved along the
// face by its cell gradient over the tangential offset rp = (rpx, rpy):
//   phi_k = f (phi(nb) + rp(kk,nb).grad phi(nb)) + (1 - f)(phi(i) + rp(k,i).grad phi(i)),
// which adds to the plain stencils reconstruction stencils whose weights
// [-] multiply gradients: on telescoping grids only the cross terms (x faces
// offset along y, y faces along x, owned faces between cells that differ in
// size by ten percent or more), on meshes all four.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void DER_GRAD_CBGG(Model& m, GRADCOEF_TYPE& set, int /*n*/, int count, const Array<int>& list) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& iwet = m.flow.iwet;
  const int nf = geo.nmaxfaces;
  const bool wetonly = set.iwetonly == 1;
  std::vector<float> wx(static_cast<std::size_t>(nf) + 1), wy(wx.size());
  std::vector<int> ids(wx.size());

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
    ids[0] = i;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const auto uk = static_cast<std::size_t>(k);
      const int nb = geo.cell2cell(k, i);
      const float f = fintp(k, i);
      ids[uk] = nb;
      if (!wetonly || iwet(nb) == 1) {
        wx[0] += (1.0f - f) * geo.dsx(k, i);
        wy[0] += (1.0f - f) * geo.dsy(k, i);
        wx[uk] = f * geo.dsx(k, i);
        wy[uk] = f * geo.dsy(k, i);
      } else {
        wx[0] += geo.dsx(k, i);
        wy[0] += geo.dsy(k, i);
      }
    }
    const float a = geo.areap(i);
    float sx = 0.0f, sy = 0.0f;
    for (std::size_t p = 0; p < wx.size(); ++p) {
      wx[p] /= a;
      wy[p] /= a;
      sx += wx[p];
      sy += wy[p];
    }
    if (std::fabs(sx) > 1.0e-5f || std::fabs(sy) > 1.0e-5f) {
      DIAG_PRINT_ERROR(m, "Problem calculating gradient coefficients using cell-based Green-Gauss method",
                       list_directed(i) + list_directed(sx) + list_directed(sy), "wcxt: " + der_weights_text(wx),
                       "wcyt: " + der_weights_text(wy),
                       "  The faces of cell " + std::to_string(i <= geo.ncells && geo.mapact2full.allocated()
                                                                    ? geo.mapact2full(i)
                                                                    : i) +
                           " do not close around it: its geometry in the grid file is inconsistent",
                       "  Grid file: " + (geo.igridtype == 1 ? geo.telfile : geo.grdfile));
    }
    der_store_cell(m, set, i, nf, wx, wy, ids);
  }
}

void DER_GRAD_CBGGCR(Model& m, GRADCOEF_TYPE& set, int /*n*/, int count, const Array<int>& list) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& iwet = m.flow.iwet;
  const int nf = geo.nmaxfaces;
  const int nc = geo.ncells;
  const bool wetonly = set.iwetonly == 1;
  auto usable = [&](int nb) { return !wetonly || iwet(nb) == 1; };

  if (geo.ncelljoint >= 1) {
    // Telescoping grids: the cross terms of the owned faces.
    std::vector<float> tx(static_cast<std::size_t>(nf) + 1), ty(tx.size());
    std::vector<int> ids(tx.size());
    for (int l = 1; l <= count; ++l) {
      const int i = list(l);
      if (wetonly && iwet(i) == 0) {
        set.nxr(i) = 0;
        set.nyr(i) = 0;
        continue;
      }
      std::fill(tx.begin(), tx.end(), 0.0f);
      std::fill(ty.begin(), ty.end(), 0.0f);
      std::fill(ids.begin(), ids.end(), 0);
      ids[0] = i;
      const float a = geo.areap(i);
      for (int j = 1; j <= geo.nxface(i); ++j) {
        const int k = geo.kxface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > nc || std::fabs(geo.dy(i) / geo.dy(nb) - 1.0f) < 0.1f || !usable(nb)) continue;
        const int kk = geo.kkface(k, i);
        const float f = fintp(k, i);
        tx[0] += (1.0f - f) * geo.dsx(k, i) * geo.rpy(k, i) / a;
        tx[static_cast<std::size_t>(k)] = f * geo.dsx(k, i) * geo.rpy(kk, nb) / a;
        ids[static_cast<std::size_t>(k)] = nb;
      }
      for (int j = 1; j <= geo.nyface(i); ++j) {
        const int k = geo.kyface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > nc || std::fabs(geo.dx(i) / geo.dx(nb) - 1.0f) < 0.1f || !usable(nb)) continue;
        const int kk = geo.kkface(k, i);
        const float f = fintp(k, i);
        ty[0] += (1.0f - f) * geo.dsy(k, i) * geo.rpx(k, i) / a;
        ty[static_cast<std::size_t>(k)] = f * geo.dsy(k, i) * geo.rpx(kk, nb) / a;
        ids[static_cast<std::size_t>(k)] = nb;
      }
      int nxr = 0, nyr = 0;
      for (int p = 0; p <= nf; ++p) {
        const auto up = static_cast<std::size_t>(p);
        if (std::fabs(tx[up]) > 1.0e-8f) {
          ++nxr;
          set.idxr(nxr, i) = ids[up];
          set.cxy(nxr, i) = tx[up];
        }
        if (std::fabs(ty[up]) > 1.0e-8f) {
          ++nyr;
          set.idyr(nyr, i) = ids[up];
          set.cyx(nyr, i) = ty[up];
        }
      }
      set.nxr(i) = nxr;
      set.nyr(i) = nyr;
    }
    return;
  }

  // Meshes: all four weight kinds, every contributing face kept.
  for (int l = 1; l <= count; ++l) {
    const int i = list(l);
    if (wetonly && iwet(i) == 0) {
      set.nxr(i) = 0;
      set.nyr(i) = 0;
      continue;
    }
    const float a = geo.areap(i);
    int nr = 1;
    set.idxr(1, i) = i;
    set.idyr(1, i) = i;
    float ox = 0.0f, oxy = 0.0f, oyx = 0.0f, oy = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb > nc || !usable(nb)) continue;
      const int kk = geo.kkface(k, i);
      const float f = fintp(k, i);
      ++nr;
      set.idxr(nr, i) = nb;
      set.idyr(nr, i) = nb;
      set.cxx(nr, i) = f * geo.dsx(k, i) * geo.rpx(kk, nb) / a;
      set.cxy(nr, i) = f * geo.dsx(k, i) * geo.rpy(kk, nb) / a;
      set.cyx(nr, i) = f * geo.dsy(k, i) * geo.rpx(kk, nb) / a;
      set.cyy(nr, i) = f * geo.dsy(k, i) * geo.rpy(kk, nb) / a;
      ox += (1.0f - f) * geo.dsx(k, i) * geo.rpx(k, i) / a;
      oxy += (1.0f - f) * geo.dsx(k, i) * geo.rpy(k, i) / a;
      oyx += (1.0f - f) * geo.dsy(k, i) * geo.rpx(k, i) / a;
      oy += (1.0f - f) * geo.dsy(k, i) * geo.rpy(k, i) / a;
    }
    set.nxr(i) = nr;
    set.nyr(i) = nr;
    set.cxx(1, i) = ox;
    set.cxy(1, i) = oxy;
    set.cyx(1, i) = oyx;
    set.cyy(1, i) = oy;
  }
}

}  // namespace zeb
