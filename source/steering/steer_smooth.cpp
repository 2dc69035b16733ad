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
  auto& sx = wave.smooth_x;
  auto& sy = wave.smooth_y;
  const bool wetinfo = flow.iwet.allocated();
  auto wet = [&](int i) { return !wetinfo || flow.iwet(i) == 1; };
#pragma omp parallel if (nc > kParallelMinItems)
  for (int pass = 0; pass < passes; ++pass) {
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (!wet(i)) continue;
      float ax = vx(i), ay = vy(i);
      int cnt = 1;
      const int nf = geo.ncface(i);
      for (int k = 1; k <= nf; ++k) {
        const int nb = geo.cell2cell(k, i);
        if (nb < 1 || nb > nc || !wet(nb)) continue;
        ax += vx(nb);
        ay += vy(nb);
        ++cnt;
      }
      sx(i) = ax / static_cast<float>(cnt);
      sy(i) = ay / static_cast<float>(cnt);
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (!wet(i)) continue;
      vx(i) = sx(i);
      vy(i) = sy(i);
    }
  }
}

}  // namespace zeb
