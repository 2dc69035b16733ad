// A graded bed in the explicit sediment step: the previous level of the
// layers, and the water's class exchange made equal to the bed's (see
// exp_sed_sorting.h).
#include "explicit/exp_sed_sorting.h"

#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"

namespace zeb {

void exp_sed_keep_layers(Model& m) {
  auto& sed = m.sed;
  if (sed.singlesize || !sed.pbk1.allocated() || !sed.db1.allocated()) return;
  const int n = sed.pbk1.size(1), nsed = sed.nsed, nlay = sed.db1.size(2);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nsed; ++k) sed.pbk1(i, k) = sed.pbk(i, k, 1);
    for (int l = 1; l <= nlay; ++l) sed.db1(i, l) = sed.db(i, l);
  }
}

void exp_sed_sorted_exchange(Model& m, float T) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  const auto& iwet = m.flow.iwet;
  const auto& rec = m.exp.tr.sedrec;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const float f = sed.morfac * T;                         // morphologic interval [s]
  const float rs = sed.rhosed * sed.solidfrac;            // bed mass per volume [kg/m^3]
  const bool sb = sed.Sb.allocated();
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (!g.activity_exp(i, 3) || iwet(i) == 0) continue;
    const float area = geo.dx(i) * geo.dy(i);
    const float scale = T * area / rec(i).sed_vol;
    for (int k = 1; k <= nsed; ++k) {
      const float a = sed.alphat(i) * sed.wsfall(k);
      const float used = a * (sed.Ctkstar(i, k) - sed.Ctk(i, k));         // exchanged [kg/m^2/s]
      const float bed = (sb ? sed.Sb(i, k) : 0.0f) - rs * sed.dzbk(i, k) / f;  // the bed's [kg/m^2/s]
      sed.Ctk(i, k) += scale * sed.btk(i, k) * (bed - used);
    }
  }
}

}  // namespace zeb
