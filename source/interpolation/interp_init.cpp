// Interpolation weights built once at start-up: the face weights fintp and,
// on meshes, the inverse-area cell-to-node weights.
//
// Face weight of the neighbour nb across face k of cell i:
//   Cartesian / telescoping  w = s_i / (s_i + s_nb), s the cell size across the face
//   mesh                     w = a_i / (a_i + a_nb),  a = |(rnx, rny)| the normal
//                                                     distance from the centre to the face
// Both make L = w phi(nb) + (1 - w) phi(i) the linear value where the line of
// centres meets the face, and both sides of a face add up to 1.
#include <cmath>

#include "core/model.h"
#include "interpolation/interp_lib.h"

namespace zeb {

void INTERP_COEF_CELL2FACE(Model& m) {
  const auto& geo = m.geo;
  auto& fintp = m.interp.fintp;
  fintp.allocate(geo.nmaxfaces, geo.ncellsD);

  // Simple cells: faces 1 north, 2 east, 3 south, 4 west.
  for (int j = 1; j <= geo.ncellsimple; ++j) {
    const int i = geo.idcellsimple(j);
    const int nN = geo.cell2cell(1, i), nE = geo.cell2cell(2, i), nS = geo.cell2cell(3, i), nW = geo.cell2cell(4, i);
    fintp(1, i) = geo.dy(i) / (geo.dy(i) + geo.dy(nN));
    fintp(2, i) = geo.dx(i) / (geo.dx(i) + geo.dx(nE));
    fintp(3, i) = geo.dy(i) / (geo.dy(i) + geo.dy(nS));
    fintp(4, i) = geo.dx(i) / (geo.dx(i) + geo.dx(nW));
  }

  // Joint telescoping cells: every face by its side.
  for (int j = 1; j <= geo.ncelljoint; ++j) {
    const int i = geo.idcelljoint(j);
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i), dir = geo.idirface(k, i);
      if (dir == 2 || dir == 4) fintp(k, i) = geo.dx(i) / (geo.dx(i) + geo.dx(nb));
      else fintp(k, i) = geo.dy(i) / (geo.dy(i) + geo.dy(nb));
    }
  }

  // Mesh cells: each owned face sets both of its sides.
  for (int i = 1; i <= geo.ncellpoly; ++i)
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i), nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
      const float a = std::sqrt(geo.rnx(k, i) * geo.rnx(k, i) + geo.rny(k, i) * geo.rny(k, i));
      const float b = std::sqrt(geo.rnx(kk, nb) * geo.rnx(kk, nb) + geo.rny(kk, nb) * geo.rny(kk, nb));
      const float w = a / (b + a);
      fintp(k, i) = w;
      fintp(kk, nb) = 1.0f - w;
    }
}

void INTERP_INIT(Model& m) {
  INTERP_COEF_CELL2FACE(m);
  const auto& geo = m.geo;
  if (geo.ncellpoly > 0) {
    auto& coef = m.interp.cell2nodecoef;
    coef.allocate(geo.nmaxcellnode, geo.nnodes);
    INTERP_COEF_CELL2NODE_INVAREA(m, geo.nnodes, geo.nncell, geo.nmaxcellnode, geo.node2cell, geo.ncells,
                                  geo.ncellsD, geo.areap, coef);
  }
}

}  // namespace zeb
