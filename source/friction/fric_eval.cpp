// Bed friction of every active cell at the current depth, current and waves.
//
// Three passes over the active cells:
//   1. roughness: the two forms of the bottom that are not the input follow
//      from the one that is (drag coefficient, Manning n, roughness length);
//   2. bed slope: fbslope = sqrt(1 + (dzb/dx)^2 + (dzb/dy)^2) while the bed moves;
//   3. stress: tau_b and u* from the current alone, or from the wave-current
//      model in runs with waves; uelwc is the velocity that multiplies cfrict
//      in the bottom-friction term of the momentum equations (cfrict uelwc u).
// The linear law tau_b/rho = c h |U| (c the coefficient [1/s]) is then set
// from the velocity of this same evaluation: cfrict = c h / uelwc, so that
// cfrict uelwc = c h in every cell whatever the speed.
#include <cmath>

#include "core/model.h"
#include "friction/fric_lib.h"
#include "main/subsystems.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

constexpr float kHcap = 10.0f;          // depth cap of the Manning conversions [m]
constexpr float kSpeedFloor = 1.0e-15f; // velocity floor of the linear law [m/s]

void roughness_pass(Model& m) {
  auto& fric = m.fric;
  const auto& flow = m.flow;
  const int n = m.geo.ncells;
  const float g = flow.grav;
  float* cf = fric.cfrict.data();
  float* cm = fric.coefman.data();
  float* z0 = fric.rough.data();
  const float* h = flow.h.data();
  switch (fric.ifric) {
    case 0:
    case 3:
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
      for (int i = 0; i < n; ++i) {
        cf[i] = FRIC_CONV_LENGTH2DRAG(z0[i], h[i]);
        cm[i] = FRIC_CONV_DRAG2MAN(g, cf[i], h[i], kHcap);
      }
      break;
    case 1:
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
      for (int i = 0; i < n; ++i) {
        cm[i] = FRIC_CONV_DRAG2MAN(g, cf[i], h[i], kHcap);
        z0[i] = FRIC_CONV_DRAG2LENGTH(cf[i], h[i]);
      }
      break;
    case 2:
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
      for (int i = 0; i < n; ++i) {
        cf[i] = FRIC_CONV_MAN2DRAG(g, cm[i], h[i], kHcap);
        if (cf[i] != 0.0f) z0[i] = FRIC_CONV_DRAG2LENGTH(cf[i], h[i]);
      }
      break;
    default:  // linear: after the stress pass; others: nothing
      break;
  }
}

void bed_slope_pass(Model& m) {
  auto& fric = m.fric;
  if (!fric.bedslopefric || !m.sed.morphramp) return;
  const auto& geo = m.geo;
  const int n = geo.ncells;
  float* fb = fric.fbslope.data();
  const float* sx = geo.dzbx.data();
  const float* sy = geo.dzby.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) fb[i] = std::sqrt(1.0f + sx[i] * sx[i] + sy[i] * sy[i]);
}

void stress_pass(Model& m) {
  auto& fric = m.fric;
  auto& flow = m.flow;
  const WaveFields wave = wave_fields(m);
  const int n = m.geo.ncells;
  const float rhow = flow.rhow;
  const FRIC_DEF& f = fric;
  float* cf = fric.cfrict.data();
  float* z0 = fric.rough.data();
  float* ue = fric.uelwc.data();
  float* tb = fric.taub.data();
  float* us = fric.ustar.data();
  float* uv = flow.uv.data();
  const float* u = flow.u.data();
  const float* v = flow.v.data();
  const float* h = flow.h.data();
  // Runs with waves; a run whose wave fields are not set up yet has none.
  const bool waves = wave.on;
  if (!waves) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 0; i < n; ++i) FRIC_CURMEAN_QUAD(rhow, cf[i], u[i], v[i], uv[i], ue[i], tb[i], us[i]);
    return;
  }
  const float* mx = flow.us.data();
  const float* my = flow.vs.data();
  const float* worb = wave.Worb;
  const float* wrep = wave.Worbrep;
  const float* per = wave.Wper;
  const float* ang = wave.Wang;
  const int model = fric.iwavcur;
  if (model < 1 || model > 7) return;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) {
    switch (model) {
      case 1: FRIC_WAVCURMEAN_QUAD(f, rhow, cf[i], u[i], v[i], mx[i], my[i], worb[i], uv[i], ue[i], tb[i], us[i]); break;
      case 2: FRIC_WAVCURMEAN_DATA2(rhow, cf[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], uv[i], ue[i], tb[i]); break;
      case 3: FRIC_WAVCURMEAN_DATA13(f, rhow, cf[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], ang[i], uv[i], ue[i], tb[i]); break;
      case 4: FRIC_WAVCURMEAN_HT91(f, rhow, h[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], ang[i], uv[i], ue[i], tb[i]); break;
      case 5: FRIC_WAVCURMEAN_F84(f, rhow, cf[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], ang[i], uv[i], ue[i], tb[i]); break;
      case 6: FRIC_WAVCURMEAN_DSK88(f, rhow, cf[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], ang[i], uv[i], ue[i], tb[i]); break;
      default: FRIC_WAVCURMEAN_GM79(f, rhow, cf[i], z0[i], u[i], v[i], mx[i], my[i], wrep[i], per[i], ang[i], uv[i], ue[i], tb[i]); break;
    }
    if (model > 1) us[i] = std::sqrt(tb[i] / rhow + 1.0e-15f);
  }
}

// The linear law from the velocity of this evaluation.
void linear_pass(Model& m) {
  auto& fric = m.fric;
  const auto& flow = m.flow;
  const int n = m.geo.ncells;
  const float g = flow.grav, rhow = flow.rhow, c = fric.fricval;
  float* cf = fric.cfrict.data();
  float* cm = fric.coefman.data();
  float* z0 = fric.rough.data();
  float* ue = fric.uelwc.data();
  float* tb = fric.taub.data();
  float* us = fric.ustar.data();
  const float* h = flow.h.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 0; i < n; ++i) {
    ue[i] = std::max(ue[i], kSpeedFloor);
    cf[i] = c * h[i] / ue[i];
    cm[i] = FRIC_CONV_DRAG2MAN(g, cf[i], h[i], h[i]);
    z0[i] = FRIC_CONV_DRAG2LENGTH(cf[i], h[i]);
    tb[i] = rhow * c * h[i] * ue[i];
    us[i] = std::sqrt(tb[i] / rhow + 1.0e-15f);
  }
}

}  // namespace

void FRIC_EVAL(Model& m) {
  // Nothing to evaluate before the flow state exists.
  if (!m.flow.h.allocated() || !m.fric.cfrict.allocated()) return;
  roughness_pass(m);
  bed_slope_pass(m);
  stress_pass(m);
  if (m.fric.ifric == 4) linear_pass(m);
}

}  // namespace zeb
