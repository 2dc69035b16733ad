#include "steering/wave_datasets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/model.h"
#include "core/omp_grain.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "steering/steering.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kNoDataset = -2;

// Seconds per unit of the dataset's time stamps: the factor of its "TimeUnits"
// attribute when that names a time unit, else 1 (seconds of the flow clock).
double seconds_per_time_unit(const std::string& file, const std::string& path) {
  KovaInput in(file, path);
  if (in.open_file() < 0 || in.open_group(path) < 0) return 1.0;
  std::string units;
  int err = 0;
  KV_GET_DATASET_TIME_UNITS(in.group_id(), units, err);
  if (err < 0) return 1.0;
  int code = 0, type = 0, status = 0;
  UNITCODES(units, code, type, status);
  if (status != 0 || type != 2) return 1.0;
  int secode = 0;
  UNITCODES("sec", secode, type, status);
  double f = 1.0, fs = 1.0, off = 0.0;
  unit_scale(2, code, f, off);
  unit_scale(2, secode, fs, off);
  return f / fs;
}

// A read took place with a time stamp the file could give.
bool time_read(int status) { return status == 0 || status == 5; }

void to_seconds(const std::string& file, const std::string& path, float t, float& time) {
  time = static_cast<float>(static_cast<double>(t) * seconds_per_time_unit(file, path));
}

int read_scal(Model& m, const std::string& path, int step, Array<float>& values, float& time) {
  if (path.empty()) return kNoDataset;
  const std::string& file = m.run.wavdatafile;
  float t = 0.0f;
  int status = 0;
  READSCALSTEPH5(m, file, path, step, t, values, status);
  if (time_read(status)) to_seconds(file, path, t, time);
  return status;
}

int read_vec(Model& m, const std::string& path, int step, Array<float>& x, Array<float>& y, float& time) {
  if (path.empty()) return kNoDataset;
  const std::string& file = m.run.wavdatafile;
  float t = 0.0f;
  int status = 0;
  READVECSTEPH5(m, file, path, step, t, x, y, status);
  if (time_read(status)) to_seconds(file, path, t, time);
  return status;
}

}  // namespace

WaveSide wave_side(Model& m, int side) {
  auto& w = m.wave;
  if (side == 1) return {w.Whgt1, w.Wper1, w.wunitx1, w.wunity1, w.wavestrx1, w.wavestry1, w.wavediss1, w.wavebrk1};
  return {w.Whgt2, w.Wper2, w.wunitx2, w.wunity2, w.wavestrx2, w.wavestry2, w.wavediss2, w.wavebrk2};
}

int wave_read_height(Model& m, int step, const WaveSide& s, float& time) {
  return read_scal(m, m.run.wavedsetpath_height, step, s.H, time);
}

void wave_read_rest(Model& m, int step, const WaveSide& s, float& time) {
  const auto& run = m.run;
  read_scal(m, run.wavedsetpath_period, step, s.T, time);
  read_scal(m, run.wavedsetpath_dir, step, m.wave.wdirrec, time);
  read_scal(m, run.wavedsetpath_diss, step, s.D, time);
  read_vec(m, run.wavedsetpath_rstress, step, s.Fx, s.Fy, time);
}

void wave_copy_side(Model& m, int from, int to) {
  const WaveSide a = wave_side(m, from), b = wave_side(m, to);
  Array<float>* src[] = {&a.H, &a.T, &a.ux, &a.uy, &a.Fx, &a.Fy, &a.D, &a.B};
  Array<float>* dst[] = {&b.H, &b.T, &b.ux, &b.uy, &b.Fx, &b.Fy, &b.D, &b.B};
  const long n = m.geo.ncellsD;
  for (int f = 0; f < 8; ++f) {
    const float* x = src[f]->data();
    float* y = dst[f]->data();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (long i = 0; i < n; ++i) y[i] = x[i];
  }
}

void wave_record_ab(Model& m, const WaveSide& s) {
  const float rhow = m.flow.rhow;
  const float dmin = m.run.brkdissmin;
  const float az = m.geo.azimuth;
  const Array<float>& dir = m.wave.wdirrec;
  const int nd = m.geo.ncellsD;
  // Breaking is found afresh for each record.
  for (int i = 1; i <= nd; ++i) {
    s.D(i) = -rhow * s.D(i);
    s.B(i) = s.D(i) > dmin ? 1.0f : 0.0f;
    const float a = (dir(i) - az) * kDegToRad;
    s.ux(i) = std::cos(a);
    s.uy(i) = std::sin(a);
  }
}

void wave_record_cd(Model& m, const WaveSide& s) {
  const auto& run = m.run;
  const auto& iwet = m.flow.iwet;
  const int nd = m.geo.ncellsD;
  for (int pass = 0; pass < run.nsmooth_brk; ++pass) {
    const int nw = std::min(nd, static_cast<int>(iwet.size()));
    for (int i = 1; i <= nw; ++i)
      if (iwet(i) == 0) s.B(i) = 1.0f;
    SMOOTH_FLOWGRID_SCAL(m, s.B, 1);
  }
  if (run.nsmooth_diss > 0) SMOOTH_FLOWGRID_SCAL(m, s.D, run.nsmooth_diss);
  if (run.nsmooth_stress > 0) SMOOTH_FLOWGRID_VEC(m, s.Fx, s.Fy, run.nsmooth_stress);
  if (run.nsmooth_per > 0) SMOOTH_FLOWGRID_SCAL(m, s.T, run.nsmooth_per);
  const float dmin = run.brkdissmin;
  for (int i = 1; i <= nd; ++i) {
    if (s.D(i) < dmin) s.D(i) = 0.0f;
    s.Fx(i) *= s.B(i);
    s.Fy(i) *= s.B(i);
  }
}

}  // namespace zeb
