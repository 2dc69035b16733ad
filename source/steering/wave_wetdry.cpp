// Wave quantities that follow the depth, current and wet/dry state of every
// flow step (modes 3 and 4; constant waves have their own update):
//   height limited by the depth, H <= 0.88 h, and 0 in dry cells (so is the
//   forcing);
//   wave length L = 2 pi / k from the Doppler-shifted dispersion relation
//   (omega - k U)^2 = g k tanh(k h);
//   bottom orbital velocities, linear and representative;
//   wave mass-flux velocity, the Stokes drift of linear waves over the depth,
//     q = (g H^2 / 16 + E_r / rho_w) / (h c),   c = L / T,
//   along the wave direction (E_r the roller energy when its flux is on);
//   with sediment transport, the record of cells wet since the last wave field.
// A cell no deeper than the drying depth carries no waves: its height,
// forcing, orbital velocities and mass flux are 0 and its wave length is that
// of the drying depth.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/steering.h"
#include "steering/wave_lib.h"
#include "waves/wave_wccg.h"

namespace zeb {

void WAVE_WETDRY(Model& m) {
  const auto& flow = m.flow;
  auto& wave = m.wave;
  const int mode = m.run.runmode;
  if ((mode != 3 && mode != 4) || !wave.Whgt1.allocated()) return;
  const long n = m.geo.ncells;
  const float g = flow.grav, rhow = flow.rhow, hdry = flow.hdry;
  const float* h = flow.h.data();
  const float* u = flow.u.data();
  const float* v = flow.v.data();
  const int* iwet = flow.iwet.data();
  const float* per = wave.Wper.data();
  const float* ang = wave.Wang.data();
  float* hs = wave.Whgt.data();
  float* fx = wave.wavestrx.data();
  float* fy = wave.wavestry.data();
  float* len = wave.Wlen.data();
  float* orb = wave.Worb.data();
  float* orbrep = wave.Worbrep.data();

#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (long i = 0; i < n; ++i) {
    const float omega = 6.2831855f / per[i];
    const bool water = h[i] > hdry;
    const float d = water ? h[i] : hdry;
    float c = 0.0f, cg = 0.0f, sigma = 0.0f, k = 0.0f;
    WCCG(ang[i], d, u[i], v[i], omega, c, cg, sigma, k);
    len[i] = 6.2831855f / k;
    const float w = water ? static_cast<float>(iwet[i]) : 0.0f;
    hs[i] = std::min(hs[i], 0.88f * d) * w;
    fx[i] *= w;
    fy[i] *= w;
    orb[i] = water ? WAVEORB_LINEAR(d, hs[i], per[i], len[i]) : 0.0f;
    orbrep[i] = water ? WAVEORBREP_SS87(g, d, hs[i], per[i]) : 0.0f;
  }

  if (flow.waveflux) {
    auto& fl = m.flow;
    float* us = fl.us.data();
    float* vs = fl.vs.data();
    const float* ux = wave.wunitx.data();
    const float* uy = wave.wunity.data();
    const bool rollerflux = m.rol.roller && m.rol.rollflux && wave.rolener_fl.allocated();
    float* er = rollerflux ? wave.rolener_fl.data() : nullptr;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) {
      if (h[i] <= hdry) {
        us[i] = 0.0f;
        vs[i] = 0.0f;
        if (er) er[i] = 0.0f;
        continue;
      }
      const float w = static_cast<float>(iwet[i]);
      const float c = len[i] / per[i];
      float e = g * hs[i] * hs[i] / 16.0f;
      if (er) {
        er[i] *= w;
        e += er[i] / rhow;
      }
      const float q = w * e / h[i] / c;
      us[i] = ux[i] * q;
      vs[i] = uy[i] * q;
    }
  }

  if (m.sed.sedtrans) {
    float* ew = wave.everwet.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) ew[i] = std::max(ew[i], static_cast<float>(iwet[i]));
  }
}

}  // namespace zeb
