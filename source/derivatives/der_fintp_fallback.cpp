// Stand-ins for two inputs of the gradient set-up that other subsystems own,
// used by DER_INIT only while those are not there yet:
//
// - the face weights fintp are the interpolation library's job (its
//   cell-to-face coefficients, built by INTERP_INIT before DER_INIT); until
//   it provides them, der_fintp_fallback fills them by the same rule;
// - the wet/dry flags iwet, iwet1 are the flow set-up's job; until it
//   provides them, der_wetdry_fallback starts every cell wet.
//
// Both go when their owners provide the arrays.
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"

namespace zeb {

void der_fintp_fallback(Model& m) {
  const auto& geo = m.geo;
  auto& fintp = m.interp.fintp;
  fintp.allocate(geo.nmaxfaces, geo.ncellsD);
  // Simple cells: faces 1 N, 2 E, 3 S, 4 W; the weight of the neighbour is the
  // cell's own size across the face over the sum of both sizes.
  for (int j = 1; j <= geo.ncellsimple; ++j) {
    const int i = geo.idcellsimple(j);
    const int nN = geo.cell2cell(1, i), nE = geo.cell2cell(2, i), nS = geo.cell2cell(3, i), nW = geo.cell2cell(4, i);
    fintp(1, i) = geo.dy(i) / (geo.dy(i) + geo.dy(nN));
    fintp(2, i) = geo.dx(i) / (geo.dx(i) + geo.dx(nE));
    fintp(3, i) = geo.dy(i) / (geo.dy(i) + geo.dy(nS));
    fintp(4, i) = geo.dx(i) / (geo.dx(i) + geo.dx(nW));
  }
  // Joint telescoping cells: by the direction of each face.
  for (int j = 1; j <= geo.ncelljoint; ++j) {
    const int i = geo.idcelljoint(j);
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      const int dir = geo.idirface(k, i);
      fintp(k, i) = (dir == 2 || dir == 4) ? geo.dx(i) / (geo.dx(i) + geo.dx(nb)) : geo.dy(i) / (geo.dy(i) + geo.dy(nb));
    }
  }
  // Mesh cells: by the normal distances of the two centres from each owned face.
  for (int i = 1; i <= geo.ncellpoly; ++i) {
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i);
      const int nb = geo.cell2cell(k, i), kk = geo.kkface(k, i);
      const float a = std::sqrt(geo.rnx(k, i) * geo.rnx(k, i) + geo.rny(k, i) * geo.rny(k, i));
      const float b = std::sqrt(geo.rnx(kk, nb) * geo.rnx(kk, nb) + geo.rny(kk, nb) * geo.rny(kk, nb));
      const float w = a / (b + a);
      fintp(k, i) = w;
      fintp(kk, nb) = 1.0f - w;
    }
  }
}

void der_wetdry_fallback(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  flow.iwet.allocate(geo.ncellsD);
  flow.iwet1.allocate(geo.ncellsD);
  flow.iwet.fill(1);
  flow.iwet1.fill(1);
}

}  // namespace zeb
