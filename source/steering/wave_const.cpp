// Constant waves (run mode 5): one height, period and direction from the
// cards on every cell for the whole run.  Only the quantities that depend on
// the local depth and current follow the flow, once per implicit step:
//   wave length L from the Doppler-shifted dispersion relation
//     (omega - k U)^2 = g k tanh(k h),  L = 2 pi / k,  omega = 2 pi / T,
//   U the current along the wave direction of the grid's frame;
//   bottom orbital velocity by linear theory, Uw = pi H / (T sinh(k h));
//   representative orbital velocity of the spectrum (Soulsby and Smallman).
// No forcing, dissipation or roller energy, and no ramp.
#include <cmath>

#include "core/model.h"
#include "steering/steering.h"
#include "steering/wave_lib.h"

namespace zeb {

namespace {

constexpr float kDegToRad = 0.017453292f;

// Wave length and orbital velocities of the active cells from the depth and
// current of this step.
void const_wave_depth_terms(Model& m) {
  const auto& flow = m.flow;
  auto& wave = m.wave;
  const int n = m.geo.ncells;
  const float omega = 6.2831855f / wave.wperconst;
  for (int i = 1; i <= n; ++i) {
    wave.Worbrep(i) = 0.0f;
    wave.Worb(i) = 0.0f;
    wave.Wlen(i) = 10.0f;
    if (wave.whgtconst > 0.0f) {
      wave.Wlen(i) = WAVELENGTH(m, omega, wave.Wang(i), flow.h(i), flow.u(i), flow.v(i), 0.001f);
      wave.Worb(i) = WAVEORB_LINEAR(flow.h(i), wave.Whgt(i), wave.Wper(i), wave.Wlen(i));
      wave.Worbrep(i) = WAVEORBREP_SS87(flow.grav, flow.h(i), wave.Whgt(i), wave.Wper(i));
    }
  }
}

}  // namespace

void WAVE_CONST_INIT(Model& m) {
  auto& run = m.run;
  auto& wave = m.wave;
  const int nd = m.geo.ncellsD;
  run.runmode = 5;
  // Neither the wave model nor datasets take part: the per-step evaluation
  // of the coupled modes stays off even when a simulation file or dataset
  // card was given.
  run.waveon = false;
  for (Array<float>* a : {&wave.Whgt, &wave.Wper, &wave.wavediss, &wave.Wang, &wave.wunitx, &wave.wunity,
                          &wave.wavestrx, &wave.wavestry, &wave.rolener_fl, &wave.Worb, &wave.Worbrep, &wave.Wlen,
                          &wave.nofield})
    a->allocate(nd);
  const float theta = (wave.wdirconst - m.geo.azimuth) * kDegToRad;
  const float ux = std::cos(theta), uy = std::sin(theta);
  for (int i = 1; i <= nd; ++i) {
    wave.Whgt(i) = wave.whgtconst;
    wave.Wper(i) = wave.wperconst;
    wave.wunitx(i) = ux;
    wave.wunity(i) = uy;
    wave.Wang(i) = std::atan2(uy, ux);
  }
  const_wave_depth_terms(m);
}

void WAVE_CONST_UPDATE(Model& m) {
  if (m.run.runmode != 5 || !m.wave.Wlen.allocated()) return;
  const_wave_depth_terms(m);
}

}  // namespace zeb
