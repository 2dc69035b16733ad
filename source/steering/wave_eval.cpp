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

// The four-quadrant arc tangent of (y, x) in (-pi, pi], 0 for (0, 0), to
// float precision: the octant's argument brought into [0, tan(pi/8)] and the
// odd polynomial of the single-precision arc tangent.  Free of calls and
// branches, so the cell loop vectorises.
inline float atan2_cell(float y, float x) {
  constexpr float kPi = 3.14159265f, kPi2 = 1.57079633f, kPi4 = 0.785398163f;
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float hi = std::max(ax, ay), lo = std::min(ax, ay);
  float t = lo / std::max(hi, 1.0e-30f);  // in [0, 1]; 0 for (0, 0)
  const bool mid = t > 0.414213562f;
  const float tm = (t - 1.0f) / (t + 1.0f);
  t = mid ? tm : t;
  const float z = t * t;
  float r = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * t + t;
  r = mid ? r + kPi4 : r;
  r = ay > ax ? kPi2 - r : r;
  r = x < 0.0f ? kPi - r : r;
  return y < 0.0f ? -r : r;
}

// One current field from its copies: x = a + w (b - a) over all cells, then
// in the active cells (i < nc) times `scale` and at least `floor`.
struct Field {
  const float* a;  // previous-time copy
  const float* b;  // next-time copy
  float* x;        // current field
  float scale;
  float floor;
};

// The current fields at weight w in [0, 1] (0: previous copy, 1: next), the
// start-up ramp r of the active cells folded in: forcing times r, height
// times sqrt(r), period at least 1 s; dissipation and breaking unramped.  The
// unit vector is normalised and gives the direction.
void interpolate_and_ramp(Model& m, float w) {
  auto& wave = m.wave;
  const long nd = m.geo.ncellsD, nc = m.geo.ncells;
  const float r = m.com.ramp;
  const float sr = r < 1.0e-10f ? 0.0f : std::sqrt(r);
  const float none = -3.0e38f;
  Field f[] = {{wave.wavestrx1.data(), wave.wavestrx2.data(), wave.wavestrx.data(), r, none},
               {wave.wavestry1.data(), wave.wavestry2.data(), wave.wavestry.data(), r, none},
               {wave.Whgt1.data(), wave.Whgt2.data(), wave.Whgt.data(), sr, none},
               {wave.Wper1.data(), wave.Wper2.data(), wave.Wper.data(), 1.0f, 1.0f},
               {wave.wavebrk1.data(), wave.wavebrk2.data(), wave.wavebrk.data(), 1.0f, none},
               {wave.wavediss1.data(), wave.wavediss2.data(), wave.wavediss.data(), 1.0f, none},
               {wave.wunitx1.data(), wave.wunitx2.data(), wave.wunitx.data(), 1.0f, none},
               {wave.wunity1.data(), wave.wunity2.data(), wave.wunity.data(), 1.0f, none}};
  // At the next time the next copies stand as they are.
  if (w >= 1.0f) {
    for (Field& p : f) p.a = p.b;
    w = 0.0f;
  }
  // One streaming pass per field keeps each loop to three arrays.
  for (const Field& p : f) {
    const float *a = p.a, *b = p.b;
    float* x = p.x;
    const float s = p.scale, lo = p.floor;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (long i = 0; i < nc; ++i) x[i] = std::max((a[i] + w * (b[i] - a[i])) * s, lo);
    for (long i = nc; i < nd; ++i) x[i] = a[i] + w * (b[i] - a[i]);
  }
  float* ux = wave.wunitx.data();
  float* uy = wave.wunity.data();
  float* ang = wave.Wang.data();
#pragma omp parallel for simd schedule(static) if (nd > kParallelMinItems)
  for (long i = 0; i < nd; ++i) {
    // |u| at least 0.00001; the bound inside the root keeps it free of NaN,
    // so the loop vectorises.
    const float len = std::sqrt(std::max(1.0e-10f, ux[i] * ux[i] + uy[i] * uy[i]));
    ux[i] /= len;
    uy[i] /= len;
    ang[i] = atan2_cell(uy[i], ux[i]);
  }
  if (m.flow.waveflux && m.rol.roller && wave.rolener_fl.allocated()) {
    float* e = wave.rolener_fl.data();
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (long i = 0; i < nc; ++i) e[i] *= r;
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
  interpolate_and_ramp(m, w);
}

}  // namespace zeb
