/*
 * Computes each face's interpolation weight from cell sizes or centre distances, so the grid's
 * connectivity and geometry must be built beforehand.
 */
#include "support/face_weights.h"

#include <cmath>

namespace zeb::testgrids {

void fill_face_weights(Model& m) {
  const auto& g = m.geo;
  auto& w = m.interp.fintp;
  w.allocate(g.nmaxfaces, g.ncellsD);
  auto across = [&](int dir, int c) { return dir == 2 || dir == 4 ? g.dx(c) : g.dy(c); };
  if (g.ncellpoly == 0) {
    for (int i = 1; i <= g.ncells; ++i)
      for (int k = 1; k <= g.ncface(i); ++k) {
        const int nb = g.cell2cell(k, i), dir = g.idirface(k, i);
        // The weight is the cell's own share: a 10 m cell beside a 30 m one gets 0.25, its
        // neighbour 0.75.
        w(k, i) = across(dir, i) / (across(dir, i) + across(dir, nb));
      }
    return;
  }
  auto normal = [&](int k, int c) { return std::hypot(g.rnx(k, c), g.rny(k, c)); };
  for (int i = 1; i <= g.ncellpoly; ++i)
    for (int j = 1; j <= g.nxyface(i); ++j) {
      // The same face is number k in cell i and kk in its neighbour, so one visit sets both
      // weights.
      const int k = g.kxyface(j, i), nb = g.cell2cell(k, i), kk = g.kkface(k, i);
      const float a = normal(k, i), b = normal(kk, nb);
      w(k, i) = a / (a + b);
      w(kk, nb) = b / (a + b);
    }
}

}  // namespace zeb::testgrids
