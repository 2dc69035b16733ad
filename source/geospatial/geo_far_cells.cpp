// The far-cell table: for face k of cell i, the cell U on the far side of i
// along the straight line nb - i - U of cell centres through face k, where
// the grid has one.  Such a line exists where i has exactly one face facing
// the opposite way to face k and both faces cross the line at their centres:
// the rows and columns of Cartesian grids and of the uniform parts of
// telescoping grids, and runs of parallelograms in meshes.  Refinement
// interfaces (two faces on a side, or a face centre off the cell's centre
// line) and triangles give none.
#include <cmath>

#include "core/model.h"
#include "geospatial/geo_setup.h"

namespace zeb {

namespace {

constexpr float kOffsetShare = 1.0e-5f;    // largest tangential offset, as a share of dn
constexpr float kOppositeCos = 1.0e-5f;    // normals opposite within this of cos = -1

}  // namespace

void geo_far_cells(Model& m) {
  auto& geo = m.geo;
  const int nc = geo.ncells;
  geo.cell2far.allocate(geo.nmaxfaces, geo.ncellsD);  // zeroed

  // Face k of cell i joins two active cells whose centres lie on the normal
  // line through the face centre.
  auto on_line = [&](int k, int i) {
    const int nb = geo.cell2cell(k, i);
    if (nb < 1 || nb > nc) return false;
    const int kk = geo.kkface(k, i);
    const float tol = kOffsetShare * geo.dn(k, i);
    return std::hypot(geo.rpx(k, i), geo.rpy(k, i)) <= tol && std::hypot(geo.rpx(kk, nb), geo.rpy(kk, nb)) <= tol;
  };

  for (int i = 1; i <= nc; ++i) {
    for (int k = 1; k <= geo.ncface(i); ++k) {
      if (!on_line(k, i)) continue;
      int opposite = 0, count = 0;
      for (int j = 1; j <= geo.ncface(i); ++j) {
        const float cosine = geo.fnx(j, i) * geo.fnx(k, i) + geo.fny(j, i) * geo.fny(k, i);
        if (j != k && cosine < -1.0f + kOppositeCos) {
          opposite = j;
          ++count;
        }
      }
      if (count == 1 && on_line(opposite, i)) geo.cell2far(k, i) = geo.cell2cell(opposite, i);
    }
  }
}

}  // namespace zeb
