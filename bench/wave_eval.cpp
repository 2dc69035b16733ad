// The per-step wave work of a dataset run over 1,000,000 cells: WAVE_EVAL
// (time interpolation of the eight fields between their two copies, the
// direction from the interpolated unit vector, the ramp) and WAVE_WETDRY
// (depth-limited height, wave length from the current-wave dispersion
// relation, orbital velocities, mass flux, the wet record), each against a
// plain streaming pass over the same arrays in the same run ("x_pass": the
// routine's time over the pass's).  Targets: WAVE_EVAL within 3 passes,
// WAVE_WETDRY within 20.  Every run at 4 threads compares its fields with the
// 1-thread result ("mismatches" must be 0).  The current of 0.3 m/s runs
// along the waves, so every cell iterates for its wave number.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/model.h"
#include "steering/steering.h"

namespace {

constexpr int kCells = 1000000;

zeb::Model& the_case() {
  static const std::unique_ptr<zeb::Model> mp = [] {
    auto p = std::make_unique<zeb::Model>();
    auto& m = *p;
    m.run.dgfile = "/dev/null";
    m.run.runmode = 4;
    m.run.waveon = true;
    m.run.tempwaveinterp = true;
    m.geo.ncells = m.geo.ncellsD = kCells;
    m.geo.zb.allocate(kCells);
    m.flow.grav = 9.81f;
    m.flow.rhow = 1025.0f;
    m.flow.hdry = 0.05f;
    m.flow.waveflux = true;
    m.sed.sedtrans = true;
    auto& flow = m.flow;
    for (auto* a : {&flow.h, &flow.u, &flow.v, &flow.us, &flow.vs}) a->allocate(kCells);
    flow.iwet.allocate(kCells);
    for (int i = 1; i <= kCells; ++i) {
      const float s = static_cast<float>(i % 1000) / 1000.0f;
      m.geo.zb(i) = -(0.5f + 9.5f * s);
      flow.h(i) = -m.geo.zb(i);
      flow.u(i) = 0.3f * std::cos(0.4f * s);
      flow.v(i) = 0.3f * std::sin(0.4f * s);
      flow.iwet(i) = i % 97 == 0 ? 0 : 1;
    }
    zeb::WAVE_FLGRID_INIT(m);
    auto& w = m.wave;
    for (int i = 1; i <= kCells; ++i) {
      const float s = static_cast<float>(i % 1000) / 1000.0f;
      w.Whgt1(i) = 1.0f + s;
      w.Whgt2(i) = 1.5f;
      w.Wper1(i) = 8.0f;
      w.Wper2(i) = 9.0f + s;
      w.wunitx1(i) = std::cos(0.4f * s);
      w.wunity1(i) = std::sin(0.4f * s);
      w.wunitx2(i) = 1.0f;
      w.wunity2(i) = 0.0f;
      w.wavestrx1(i) = 0.01f * s;
      w.wavestrx2(i) = 0.02f;
      w.wavestry1(i) = -0.01f;
      w.wavestry2(i) = 0.005f * s;
      w.wavediss1(i) = 2.0f * s;
      w.wavediss2(i) = 1.0f;
      w.wavebrk1(i) = s > 0.5f ? 1.0f : 0.0f;
      w.wavebrk2(i) = 1.0f;
    }
    w.twave1 = 0.0f;
    w.twave2 = 3600.0f;
    w.wavedataend = true;  // no record to read: the step's own work alone
    m.com.ctime = 1800.0f;
    m.com.ramp = 0.81f;
    return p;
  }();
  return *mp;
}

// The fields a routine writes, for the comparison with one thread.
std::vector<const zeb::Array<float>*> eval_out(const zeb::Model& m) {
  const auto& w = m.wave;
  return {&w.Whgt, &w.Wper, &w.wunitx, &w.wunity, &w.Wang, &w.wavestrx, &w.wavestry, &w.wavediss, &w.wavebrk};
}
std::vector<const zeb::Array<float>*> wetdry_out(const zeb::Model& m) {
  const auto& w = m.wave;
  return {&w.Whgt, &w.Wlen, &w.Worb, &w.Worbrep, &w.wavestrx, &w.wavestry, &m.flow.us, &m.flow.vs, &w.everwet};
}

std::vector<std::vector<float>> snapshot(const std::vector<const zeb::Array<float>*>& f) {
  std::vector<std::vector<float>> s;
  for (const auto* a : f) s.push_back(a->storage());
  return s;
}

long mismatches(const std::vector<const zeb::Array<float>*>& f, const std::vector<std::vector<float>>& ref) {
  long n = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    for (std::size_t i = 0; i < ref[k].size(); ++i) n += f[k]->storage()[i] != ref[k][i] ? 1 : 0;
  return n;
}

// The pass times of this run [s], per thread count (index 0: 1 thread, 1: 4).
double eval_pass[2] = {0.0, 0.0};
double wetdry_pass[2] = {0.0, 0.0};
int slot(int threads) { return threads == 1 ? 0 : 1; }

// Reads the sixteen copies, writes the nine current fields, one loop per
// field (as the routine runs them).
void BM_EvalPlainPass(benchmark::State& state) {
  zeb::Model& m = the_case();
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto& w = m.wave;
  const long n = kCells;
  const float* a[8] = {w.Whgt1.data(), w.Wper1.data(), w.wunitx1.data(), w.wunity1.data(),
                       w.wavestrx1.data(), w.wavestry1.data(), w.wavediss1.data(), w.wavebrk1.data()};
  const float* b[8] = {w.Whgt2.data(), w.Wper2.data(), w.wunitx2.data(), w.wunity2.data(),
                       w.wavestrx2.data(), w.wavestry2.data(), w.wavediss2.data(), w.wavebrk2.data()};
  float* x[9] = {w.Whgt.data(), w.Wper.data(), w.wunitx.data(), w.wunity.data(), w.wavestrx.data(),
                 w.wavestry.data(), w.wavediss.data(), w.wavebrk.data(), w.Wang.data()};
  const float t = 0.5f;
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    for (int f = 0; f < 8; ++f) {
      const float* pa = a[f];
      const float* pb = b[f];
      float* px = x[f];
#pragma omp parallel for schedule(static)
      for (long i = 0; i < n; ++i) px[i] = pa[i] + t * (pb[i] - pa[i]);
    }
    const float* ux = x[2];
    const float* uy = x[3];
    float* ang = x[8];
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) ang[i] = ux[i] + uy[i];
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  eval_pass[slot(threads)] = best;
  state.SetBytesProcessed(state.iterations() * n * 27 * static_cast<long>(sizeof(float)));
}

void BM_WaveEval(benchmark::State& state) {
  zeb::Model& m = the_case();
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(1);
  zeb::WAVE_EVAL(m);
  const auto ref = snapshot(eval_out(m));
  omp_set_num_threads(threads);
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
    zeb::WAVE_EVAL(m);
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  if (eval_pass[slot(threads)] > 0.0) state.counters["x_pass"] = best / eval_pass[slot(threads)];
  state.counters["mismatches"] = static_cast<double>(mismatches(eval_out(m), ref));
  state.SetItemsProcessed(state.iterations() * kCells);
}

// Reads depth, current, wet flag, period, direction, unit vector, height,
// forcing and the wet record; writes height, forcing, length, orbital
// velocities, mass flux and the wet record.
void BM_WetdryPlainPass(benchmark::State& state) {
  zeb::Model& m = the_case();
  const int threads = static_cast<int>(state.range(0));
  omp_set_num_threads(threads);
  auto& w = m.wave;
  auto& f = m.flow;
  const long n = kCells;
  const float *h = f.h.data(), *u = f.u.data(), *v = f.v.data(), *per = w.Wper.data(), *ang = w.Wang.data(),
              *ux = w.wunitx.data(), *uy = w.wunity.data();
  const int* wet = f.iwet.data();
  float *hs = w.Whgt.data(), *fx = w.wavestrx.data(), *fy = w.wavestry.data(), *len = w.Wlen.data(),
        *orb = w.Worb.data(), *rep = w.Worbrep.data(), *us = f.us.data(), *vs = f.vs.data(), *ew = w.everwet.data();
  double best = 1e30;
  for (auto _ : state) {
    const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
      const float c = static_cast<float>(wet[i]);
      hs[i] = std::min(hs[i], 0.88f * h[i]) * c;
      fx[i] *= c;
      fy[i] *= c;
      len[i] = per[i] * h[i] + ang[i] + u[i] + v[i];
      orb[i] = hs[i] * per[i];
      rep[i] = hs[i] + per[i];
      us[i] = ux[i] * hs[i];
      vs[i] = uy[i] * hs[i];
      ew[i] = std::max(ew[i], c);
    }
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  wetdry_pass[slot(threads)] = best;
  state.SetBytesProcessed(state.iterations() * n * 21 * static_cast<long>(sizeof(float)));
}

void BM_WaveWetdry(benchmark::State& state) {
  zeb::Model& m = the_case();
  const int threads = static_cast<int>(state.range(0));
  auto fresh = [&m] {
    m.wave.everwet.fill(0.0f);
    zeb::WAVE_EVAL(m);  // the step's fields before the depth update
  };
  omp_set_num_threads(1);
  fresh();
  zeb::WAVE_WETDRY(m);
  const auto ref = snapshot(wetdry_out(m));
  omp_set_num_threads(threads);
  double best = 1e30;
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    const double t0 = omp_get_wtime();
    zeb::WAVE_WETDRY(m);
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::ClobberMemory();
  }
  if (wetdry_pass[slot(threads)] > 0.0) state.counters["x_pass"] = best / wetdry_pass[slot(threads)];
  state.counters["mismatches"] = static_cast<double>(mismatches(wetdry_out(m), ref));
  state.SetItemsProcessed(state.iterations() * kCells);
}

BENCHMARK(BM_EvalPlainPass)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveEval)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WetdryPlainPass)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveWetdry)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
