// The per-cell total-load correction factor (sed_beta.h).
#include "sediment/sed_beta.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "friction/fric_lib.h"
#include "sediment/sed_bedvel.h"
#include "sediment/sed_beta_lib.h"

namespace zeb {

namespace {

// The profile is a template argument, so the branch inside the class loop is settled at compile
// time.
template <BsProfile Profile>
void btk_cells(Model& m) {
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const auto& beta = m.beta;
  auto& sed = m.sed;
  const int n = m.geo.ncells;
  const int nsed = sed.nsed;
  const float g = flow.grav;
  const float s = sed.specgrav;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (flow.iwet(i) == 0) {
      for (int k = 1; k <= nsed; ++k) {
        sed.btk(i, k) = 1.0f;
        sed.bsk(i, k) = 1.0f;
        sed.ubk(i, k) = 0.0f;
      }
      continue;
    }
    const float uv = flow.uv(i);
    const float x = FRIC_NORMAPPROUGH(fric.uelwc(i), uv, fric.cfrict(i));
    const float ngrain = 0.05f * std::pow(sed.d50(i), 1.0f / 6.0f);  // d50^(1/6)/20
    // The cap at 1 keeps the grain shear from exceeding taub; a ratio of 0.5 leaves about 0.35
    // taub.
    const float taup = fric.taub(i) * std::pow(std::min(ngrain / fric.coefman(i), 1.0f), 1.5f);
    const float uvdiv = std::max(uv, 1.0e-6f);
    for (int k = 1; k <= nsed; ++k) {
      float bsk, ub = BEDVEL_VANRIJN_WU(g, taup, sed.taucr(k), s, sed.diam(k));
      if constexpr (Profile == BsProfile::exponential) {
        const float y = sed.wsfall(k) * flow.h(i) / std::max(sed.epsvk(i, k), 1.0e-6f);
        bsk = BSLOGEXP_TABLE(beta, x, y);
      } else {
        const float y = sed.wsfall(k) / (0.4f * fric.ustar(i));
        bsk = BSLOGROUSE_TABLE(beta, x, y);
        // The floor comes last, so still water stores 1e-20, not 0. The exponential branch stores
        // ub uncapped, possibly above uv.
        ub = std::max(std::min(ub, uv), 1.0e-20f);
      }
      sed.bsk(i, k) = bsk;
      sed.ubk(i, k) = ub;
      const float betab = std::max(std::min(ub / uvdiv, 1.0f), 0.2f);
      const float rsk = sed.rsk(i, k);
      // With rsk = 0.5, bsk = 0.8 and betab = 0.2 the sum is 0.625 + 2.5 = 3.125, so btk = 0.32:
      // the slower part dominates.
      sed.btk(i, k) = std::min(std::max(1.0f / (rsk / bsk + (1.0f - rsk) / betab), 0.1f), 1.0f);
    }
  }
}

}  // namespace

// Needs m.beta built for this same profile: the other profile's y spacing stays 0, and the look-up
// divides by it.
void BTKLOGEXP(Model& m) { btk_cells<BsProfile::exponential>(m); }

void BTKLOGROUSE(Model& m) { btk_cells<BsProfile::rouse>(m); }

}  // namespace zeb
