// A Lund-DRUX sediment interval on a Cartesian model, for the benchmarks:
// the inputs of exp_lunddrux_rates on every cell of a model whose grid is
// built (a current of 0.3 to 1.1 m/s, 1 to 4 m of water, a 0.2 mm grain,
// one cell in 50 dry), written first by the cell loops' static split, and
// the timing of the rates themselves (the cell-centre velocities excluded).
#pragma once

#include <omp.h>

#include "core/model.h"
#include "explicit/exp_sed.h"

namespace zeb::bench {

inline void lunddrux_fields(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const int nd = m.geo.ncellsD;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  m.sed.rhosed = 2650.0f;
  m.sed.scalebed = m.sed.scalesus = 1.0f;
  for (auto* a : {&g.uc_exp, &g.vc_exp, &g.etan_exp, &m.sed.d50, &tr.qsx_exp, &tr.qsy_exp})
    a->allocate(for_overwrite, nd);
  m.flow.iwet.allocate(for_overwrite, nd);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) {
    const float r = static_cast<float>(i % 97) / 97.0f;
    g.uc_exp(i) = 0.3f + 0.8f * r;
    g.vc_exp(i) = 0.2f * r;
    g.etan_exp(i) = m.geo.zb(i) + 1.0f + 3.0f * r;
    m.sed.d50(i) = 2.0e-4f;
    m.flow.iwet(i) = i % 50 == 0 ? 0 : 1;
    tr.qsx_exp(i) = tr.qsy_exp(i) = 0.0f;
  }
}

// Wall time of one Lund-DRUX interval's rates [s], the mean of `reps`.
inline double lunddrux_step_seconds(Model& m, int reps) {
  const double t0 = omp_get_wtime();
  for (int k = 0; k < reps; ++k) exp_lunddrux_rates(m);
  return (omp_get_wtime() - t0) / reps;
}

}  // namespace zeb::bench
