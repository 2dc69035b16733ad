// The bed layers below the mixing layer after the outer iterations of a step:
// exchange with the mixing layer, split of a thick layer 2, merge of a thin
// one (see sed_graded.h).
#include <omp.h>

#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_graded.h"

namespace zeb {

void BEDGRAD(Model& m) {
  auto& sed = m.sed;
  const auto& iwet = m.flow.iwet;
  const int ncells = m.geo.ncells, nsed = sed.nsed, nlay = sed.nlay;
  const float dbmin = sed.dbmin, dbmax = sed.dbmax;
  const bool par = ncells > kParallelMinItems;
  sed_graded_work_ensure(m, par);
  auto& db = sed.db;
  auto& pbk = sed.pbk;

#pragma omp parallel if (par)
  {
    float* vol = &sed.layshift(1, omp_get_thread_num() + 1);  // class volumes of layer 2 [m]
    float* shift = vol + nsed;                                // fractions of layers 3..nlay-2 on their way down

    // Layer 3 joins layer 2 and the layers below move up one place; the
    // bottom layer is halved when at least dbmax thick, else repeated.
    auto merge_layer3 = [&](int i, float& v) {
      const float t3 = db(i, 3);
      for (int k = 1; k <= nsed; ++k) vol[k - 1] += t3 * pbk(i, k, 3);
      v += t3;
      const float bottom = db(i, nlay);
      const int last = bottom >= dbmax ? nlay - 2 : nlay - 1;
      for (int l = 3; l <= last; ++l) {
        db(i, l) = db(i, l + 1);
        for (int k = 1; k <= nsed; ++k) pbk(i, k, l) = pbk(i, k, l + 1);
      }
      if (bottom >= dbmax) {
        db(i, nlay - 1) = db(i, nlay) = 0.5f * bottom;
        for (int k = 1; k <= nsed; ++k) pbk(i, k, nlay - 1) = pbk(i, k, nlay);
      }
    };

#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      if (iwet(i) == 0) {
        for (int l = 1; l <= nlay; ++l) db(i, l) = sed.db1(i, l);
        continue;
      }
      // Exchange with the mixing layer: U [m] handed down (negative: taken up).
      const float s = sed.db1(i, 2);
      const float u = sed.dzb(i) - (db(i, 1) - sed.db1(i, 1));
      float v = s + u;
      for (int k = 1; k <= nsed; ++k) vol[k - 1] = s * pbk(i, k, 2) + u * sed.pbkint(i, k);
      for (int l = 3; l <= nlay; ++l) db(i, l) = sed.db1(i, l);

      if (v > dbmax) {
        // The two lowest layers merge, layers 3..nlay-2 move down one place.
        const float t = db(i, nlay), t1 = db(i, nlay - 1);
        if (t + t1 > 0.0f)
          for (int k = 1; k <= nsed; ++k) pbk(i, k, nlay) = (t * pbk(i, k, nlay) + t1 * pbk(i, k, nlay - 1)) / (t + t1);
        db(i, nlay) = t + t1;
        for (int l = 3; l <= nlay - 2; ++l)
          for (int k = 1; k <= nsed; ++k) shift[(l - 3) * nsed + k - 1] = pbk(i, k, l);
        for (int l = 3; l <= nlay - 2; ++l) {
          db(i, l + 1) = sed.db1(i, l);
          for (int k = 1; k <= nsed; ++k) pbk(i, k, l + 1) = shift[(l - 3) * nsed + k - 1];
        }
      } else if (v < dbmin) {
        merge_layer3(i, v);
        // Erosion deeper than layer 2 held: deeper layers join until the
        // layer has material again (the stack is bounded below by the
        // repeated bottom layer).
        for (int n = 0; v <= 0.0f && n < 4 * nlay; ++n) merge_layer3(i, v);
      }

      // Layer 2 from its class volumes, a negative volume clipped.
      float sum = 0.0f;
      for (int k = 0; k < nsed; ++k) sum += std::max(vol[k], 0.0f);
      if (sum > 0.0f)
        for (int k = 1; k <= nsed; ++k) pbk(i, k, 2) = std::max(vol[k - 1], 0.0f) / sum;
      else
        for (int k = 1; k <= nsed; ++k) pbk(i, k, 2) = pbk(i, k, 3);
      db(i, 2) = std::max(v, 0.0f);

      if (v > dbmax) {
        // Split: both parts carry the mixed composition.
        for (int k = 1; k <= nsed; ++k) pbk(i, k, 3) = pbk(i, k, 2);
        if (u > dbmin) {
          db(i, 2) = u;
          db(i, 3) = s;
        } else {
          db(i, 2) = db(i, 3) = 0.5f * v;
        }
      }
    }
  }
}

}  // namespace zeb
