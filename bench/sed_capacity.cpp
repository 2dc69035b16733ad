// The hiding entry and every transport-capacity formula of the sediment step
// (sed_hiding, sed_capacity by icapac), current alone and with waves, on
// 1 000 000 cells and 3 size classes, at one thread and at all threads.
//
// The formulas are compute-bound (powers, exponentials, logarithms per cell
// and class), so the speed-up they should reach is that of a loop of the
// same kind: the reference is a parallel loop over the same cells and
// classes that makes `npow` calls of exp/pow per cell and class (about as
// many as the formula), measured in the same run at the same thread count.
//
// Counters of a run:
//   evals/s          cell-class evaluations per second (cells x classes / time)
//   ref_evals/s      the same for the exp/pow reference loop
//   speedup, ref_speedup, speedup/ref   at all threads, the entry's and the
//                    reference's speed-up over the one-thread run (target >= 0.75)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "sediment/sed_capac.h"

namespace {

constexpr int kCells = 1000000;
constexpr int kClasses = 3;

std::unique_ptr<zeb::Model> cells(bool waves) {
  using namespace zeb;
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  const int n = kCells, ns = kClasses;
  m.geo.ncells = m.geo.ncellsD = n;
  m.run.runmode = waves ? 3 : 2;
  auto& flow = m.flow;
  auto& sed = m.sed;
  auto& fric = m.fric;
  auto& wave = m.wave;
  flow.grav = 9.81f, flow.rhow = 1025.0f, flow.hmin = 0.01f;
  sed.nsed = ns;
  sed.rhosed = 2650.0f;
  sed.specgrav = sed.rhosed / flow.rhow;
  sed.redgrav = (sed.specgrav - 1.0f) * flow.grav;
  sed.acoefwatn = 0.5f / (flow.rhow * flow.grav);
  sed.ihidexpform = 3;
  sed.hidexpcoef = 0.6f;
  sed.wavesedtrans = waves;
  sed.coefroll = sed.coefasym = sed.coefundsus = sed.coefundbed = 1.0f;
  for (auto* a : {&sed.diam, &sed.wsfall, &sed.dstark, &sed.taucr}) a->allocate(ns);
  const float d[kClasses] = {1.0e-4f, 2.0e-4f, 4.0e-4f}, w[kClasses] = {0.0072f, 0.0225f, 0.0551f},
              ds[kClasses] = {2.23f, 4.47f, 8.93f}, tc[kClasses] = {0.1224f, 0.1654f, 0.2453f};
  for (int k = 1; k <= ns; ++k) sed.diam(k) = d[k - 1], sed.wsfall(k) = w[k - 1], sed.dstark(k) = ds[k - 1],
                                sed.taucr(k) = tc[k - 1];
  for (auto* a : {&flow.h, &flow.uv, &flow.u, &flow.v, &flow.us, &flow.vs, &fric.taub, &fric.cfrict, &fric.coefman,
                  &sed.d50, &sed.d90, &wave.Worb, &wave.Worbrep, &wave.Wper, &wave.Wang, &wave.Wlen, &wave.Whgt,
                  &wave.Whgt2, &wave.wavediss})
    a->allocate(n);
  flow.iwet.allocate(n);
  for (auto* a : {&sed.CtstarP, &sed.rsk, &sed.varsigma, &sed.epsvk, &sed.crefk, &sed.QwsP}) a->allocate(n, ns);
  sed.pbk.allocate(n, ns, 1);
  // First touch with the routines' static schedule; every cell a little different.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const float r = static_cast<float>(i % 97) / 97.0f;
    flow.iwet(i) = i % 50 == 0 ? 0 : 1;
    flow.h(i) = 1.0f + 3.0f * r;
    flow.u(i) = 0.3f + 0.8f * r, flow.v(i) = 0.2f * r;
    flow.uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
    flow.us(i) = 0.05f, flow.vs(i) = 0.0f;
    fric.coefman(i) = 0.02f, fric.cfrict(i) = 0.003f;
    fric.taub(i) = flow.rhow * fric.cfrict(i) * flow.uv(i) * flow.uv(i);
    sed.d50(i) = 2.0e-4f, sed.d90(i) = 5.0e-4f;
    wave.Worb(i) = wave.Worbrep(i) = 0.4f * r, wave.Wper(i) = 8.0f, wave.Wang(i) = 0.3f;
    wave.Wlen(i) = 40.0f, wave.Whgt(i) = wave.Whgt2(i) = 0.8f * r, wave.wavediss(i) = 10.0f * r;
    for (int k = 1; k <= ns; ++k) {
      sed.pbk(i, k, 1) = 1.0f / ns;
      sed.varsigma(i, k) = 1.0f, sed.CtstarP(i, k) = 0.0f, sed.rsk(i, k) = 1.0f;
      sed.epsvk(i, k) = sed.crefk(i, k) = sed.QwsP(i, k) = 0.0f;
    }
  }
  return mp;
}

// npow exp/pow calls per cell and class, each result written to the cell.
void reference(zeb::Model& m, int npow) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const int n = m.geo.ncells, ns = sed.nsed;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= ns; ++k) {
      float x = flow.uv(i) * sed.diam(k), acc = 0.0f;
      for (int j = 0; j < npow; ++j) {
        acc += (j & 1) ? std::exp(-x) : std::pow(x + 1.0f, 0.6f);
        x += 1.0e-3f;
      }
      sed.CtstarP(i, k) = acc;
    }
}

template <class Call>
double best_of(zeb::Model& m, Call call) {
  double best = 1e30;
  for (int r = 0; r < 3; ++r) {
    const double t0 = omp_get_wtime();
    call(m);
    best = std::min(best, omp_get_wtime() - t0);
  }
  return best;
}

struct OneThread {
  double call = 0.0, ref = 0.0;
};
std::map<std::string, OneThread>& one_thread() {
  static std::map<std::string, OneThread> r;
  return r;
}

// Case: icapac 0 is the hiding entry, 1..6 the capacity formulas.
struct Case {
  int icapac, npow;
};
const std::vector<Case>& case_table() {
  static const std::vector<Case> t = {{0, 2}, {1, 20}, {2, 8}, {3, 10}, {4, 8}, {5, 8}, {6, 100}};
  return t;
}

void BM_SED_CAPACITY(benchmark::State& state) {
  const Case c = case_table()[static_cast<std::size_t>(state.range(0))];
  const bool waves = state.range(1) != 0;
  const int threads = static_cast<int>(state.range(2));
  omp_set_num_threads(threads);
  auto mp = cells(waves);
  zeb::Model& m = *mp;
  m.sed.icapac = c.icapac;
  double t = 0.0, tref = 0.0;
  for (auto _ : state) {
    t = best_of(m, [&](zeb::Model& mm) { c.icapac == 0 ? zeb::sed_hiding(mm) : zeb::sed_capacity(mm); });
    tref = best_of(m, [&](zeb::Model& mm) { reference(mm, c.npow); });
    state.SetIterationTime(t);
  }
  const double evals = static_cast<double>(kCells) * kClasses;
  state.counters["evals/s"] = evals / t;
  state.counters["ref_evals/s"] = evals / tref;
  state.counters["npow"] = c.npow;
  auto& one = one_thread()[std::to_string(c.icapac) + (waves ? "w" : "c")];
  if (threads == 1) {
    one.call = t, one.ref = tref;
  } else if (one.call > 0.0) {
    const double s = one.call / t, sr = one.ref / tref;
    state.counters["speedup"] = s;
    state.counters["ref_speedup"] = sr;
    state.counters["speedup/ref"] = s / sr;
  }
}

void cases(benchmark::internal::Benchmark* b) {
  const int all = omp_get_num_procs();
  for (int c = 0; c < static_cast<int>(case_table().size()); ++c)
    for (int w : {0, 1}) {
      b->Args({c, w, 1});
      if (all > 1) b->Args({c, w, all});
    }
  b->ArgNames({"case", "waves", "threads"});
}

BENCHMARK(BM_SED_CAPACITY)->Apply(cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
