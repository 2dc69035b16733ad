// The wave fields on the flow cells at every flow step of a dataset run
// (mode 4): the next record when the flow time reaches the record held, the
// current fields interpolated in time between the two copies,
//   X = X1 + w (X2 - X1),  w = (t - twave1) / (twave2 - twave1),
// (w = 0 without temporal interpolation; X1 before twave1, X2 from twave2 on),
// the direction from the interpolated unit vector, and the start-up ramp r:
// forcing times r, height times sqrt(r), period at least 1 s.  Dissipation and
// breaking are not ramped.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/steering.h"
#include "steering/wave_datasets.h"

namespace zeb {

namespace {

// Record nsteer + 1 becomes the next-time copy, the one held the previous.
// After the last record both copies hold it, and the datasets are not read
// again.
void next_record(Model& m) {
  auto& run = m.run;
  auto& wave = m.wave;
  run.nsteer += 1;
  wave.twave1 = wave.twave2;
  wave_copy_side(m, 2, 1);
  const WaveSide next = wave_side(m, 2);
  if (wave_read_height(m, run.nsteer, next, wave.twave2) != 0) {
    wave_copy_side(m, 1, 2);
    wave.twave2 = wave.twave1;
    wave.wavedataend = true;
    return;
  }
  float unused = 0.0f;
  wave_read_rest(m, run.nsteer, next, unused);
  wave_record_ab(m, next);
  wave_record_cd(m, next);
}

struct Pair {
  const float* a;  // previous-time copy
  const float* b;  // next-time copy
  float* x;        // current field
};

// Current fields from the copies with weight w in [0, 1] (0: previous,
// 1: next), the unit vector normalised and its angle.
void interpolate(Model& m, float w) {
  auto& wave = m.wave;
  const long n = m.geo.ncellsD;
  const Pair f[] = {{wave.wavestrx1.data(), wave.wavestrx2.data(), wave.wavestrx.data()},
                    {wave.wavestry1.data(), wave.wavestry2.data(), wave.wavestry.data()},
                    {wave.Whgt1.data(), wave.Whgt2.data(), wave.Whgt.data()},
                    {wave.Wper1.data(), wave.Wper2.data(), wave.Wper.data()},
                    {wave.wavebrk1.data(), wave.wavebrk2.data(), wave.wavebrk.data()},
                    {wave.wavediss1.data(), wave.wavediss2.data(), wave.wavediss.data()}};
  const float* ux1 = wave.wunitx1.data();
  const float* ux2 = wave.wunitx2.data();
  const float* uy1 = wave.wunity1.data();
  const float* uy2 = wave.wunity2.data();
  float* ux = wave.wunitx.data();
  float* uy = wave.wunity.data();
  float* ang = wave.Wang.data();
  // One streaming pass per field keeps each loop to three arrays.
  for (const Pair& p : f) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) p.x[i] = w == 1.0f ? p.b[i] : p.a[i] + w * (p.b[i] - p.a[i]);
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (long i = 0; i < n; ++i) {
    const float x = w == 1.0f ? ux2[i] : ux1[i] + w * (ux2[i] - ux1[i]);
    const float y = w == 1.0f ? uy2[i] : uy1[i] + w * (uy2[i] - uy1[i]);
    const float len = std::max(std::sqrt(x * x + y * y), 0.00001f);
    ux[i] = x / len;
    uy[i] = y / len;
    ang[i] = std::atan2(uy[i], ux[i]);
  }
}

void apply_ramp(Model& m) {
  auto& wave = m.wave;
  const long n = m.geo.ncells;
  const float r = m.com.ramp;
  const float f = r < 1.0e-10f ? 0.0f : std::sqrt(r);
  float* per = wave.Wper.data();
  float* fx = wave.wavestrx.data();
  float* fy = wave.wavestry.data();
  float* hs = wave.Whgt.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (long i = 0; i < n; ++i) {
    per[i] = std::max(per[i], 1.0f);
    fx[i] *= r;
    fy[i] *= r;
    hs[i] *= f;
  }
  if (m.flow.waveflux && m.rol.roller && wave.rolener_fl.allocated()) {
    float* e = wave.rolener_fl.data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) e[i] *= r;
  }
}

}  // namespace

void WAVE_EVAL(Model& m) {
  auto& wave = m.wave;
  // Constant waves are updated by WAVE_CONST_UPDATE; the coupled mode needs
  // the inline wave model, which this build does not have.
  if (m.run.runmode != 4 || !wave.Whgt1.allocated()) return;
  const float t = m.com.ctime;
  if (!wave.wavedataend && t > wave.twave2 - 0.000001f) next_record(m);
  float w = 1.0f;
  if (t <= wave.twave1) w = 0.0f;
  else if (t < wave.twave2)
    w = m.run.tempwaveinterp ? (t - wave.twave1) / ((wave.twave2 - wave.twave1) + 1.0e-15f) : 0.0f;
  interpolate(m, w);
  apply_ramp(m);
}

}  // namespace zeb
