#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/steering.h"

namespace zeb {

void SMOOTH_FLOWGRID_VEC(Model& m, Array<float>& vx, Array<float>& vy, int passes) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& wave = m.wave;
  if (passes <= 0) return;
  const int nc = geo.ncells;
  const int nd = geo.ncellsD;
  if (wave.smooth_x.size() != static_cast<std::size_t>(nd)) {
    wave.smooth_x.allocate(nd);
    wave.smooth_y.allocate(nd);
  }
  // Plain one-based pointers: this runs every step over every cell, several passes.
  float* sx = wave.smooth_x.data() - 1;
  float* sy = wave.smooth_y.data() - 1;
  float* x = vx.data() - 1;
  float* y = vy.data() - 1;
  const int* iwet = flow.iwet.allocated() ? flow.iwet.data() - 1 : nullptr;
  const int* nface = geo.ncface.data() - 1;
  const int* c2c = geo.cell2cell.data();
  const long stride = geo.nmaxfaces;
#pragma omp parallel if (nc > kParallelMinItems)
  for (int pass = 0; pass < passes; ++pass) {
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (iwet && iwet[i] != 1) continue;
      float ax = x[i], ay = y[i];
      int cnt = 1;
      const int* nb = c2c + (i - 1) * stride;
      const int nf = nface[i];
      for (int k = 0; k < nf; ++k) {
        const int j = nb[k];
        if (j < 1 || j > nc || (iwet && iwet[j] != 1)) continue;
        ax += x[j];
        ay += y[j];
        ++cnt;
      }
      sx[i] = ax / static_cast<float>(cnt);
      sy[i] = ay / static_cast<float>(cnt);
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (iwet && iwet[i] != 1) continue;
      x[i] = sx[i];
      y[i] = sy[i];
    }
  }
}

}  // namespace zeb
