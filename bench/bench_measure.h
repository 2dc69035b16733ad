// Measuring helpers shared by the step benchmarks: the STREAM-like triad
// that a step's bandwidth is compared with, the screen sent to /dev/null
// while steps run, and the speed-up counters against the one-thread run.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace zeb::bench {

// Triad bandwidth [GB/s] over `bytes` bytes (a = b + s c, 12 B per element)
// at the current thread count: the best of five sweeps after a first-touch
// fill by the same schedule.
inline double triad_gbs(double bytes) {
  const long ne = std::max(1024L, static_cast<long>(bytes / 12.0));
  std::unique_ptr<float[]> a(new float[ne]), b(new float[ne]), c(new float[ne]);
  float *pa = a.get(), *pb = b.get(), *pc = c.get();
#pragma omp parallel for schedule(static)
  for (long i = 0; i < ne; ++i) pa[i] = 0.0f, pb[i] = 1.0f, pc[i] = 2.0f;
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    const double t0 = omp_get_wtime();
#pragma omp parallel for schedule(static)
    for (long i = 0; i < ne; ++i) pa[i] = pb[i] + 0.5f * pc[i];
    best = std::min(best, omp_get_wtime() - t0);
    benchmark::DoNotOptimize(pa[ne / 2]);
  }
  return 12.0 * ne / best * 1e-9;
}

// Standard output goes to /dev/null while the object lives (the steps'
// progress lines would otherwise be timed with them).
class ScreenToNull {
 public:
  ScreenToNull() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~ScreenToNull() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  ScreenToNull(const ScreenToNull&) = delete;
  ScreenToNull& operator=(const ScreenToNull&) = delete;

 private:
  int saved_ = -1;
};

// The fastest one-thread run of a case in this process.
struct OneThread {
  double step = 1e30;  // its step time [s]
  double triad = 0.0;  // its triad bandwidth [GB/s]
};

// A one-thread run updates the reference; a run at more threads reports its
// speed-up and the triad's over that reference, and their ratio.
inline void speedup_counters(benchmark::State& state, OneThread& ref, int threads, double wall, double triad) {
  if (threads == 1) {
    if (wall < ref.step) ref.step = wall, ref.triad = triad;
  } else if (ref.triad > 0.0) {
    const double s = ref.step / wall, st = triad / ref.triad;
    state.counters["speedup"] = s;
    state.counters["triad_speedup"] = st;
    state.counters["speedup/triad"] = s / st;
  }
}

// The median of the values (the upper one of an even count).
inline double median_of(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Speed-ups at `threads` over one thread of a step and of the triad over
// `bytes`, measured in turns in this run.  Each of `rounds` rounds times
// `calls` calls of step() and `calls` triad sweeps at one thread, then the
// same at `threads`; a figure is the median over the rounds of the round's
// median call.  Step and triad are timed alike (single calls, medians), and
// a change in the machine's load between the thread counts weighs on both.
struct Speedups {
  double step = 0.0, triad = 0.0;
};

template <class Step>
Speedups speedups_in_turns(int threads, double bytes, int rounds, int calls, Step&& step) {
  const long ne = std::max(1024L, static_cast<long>(bytes / 12.0));
  std::unique_ptr<float[]> a(new float[ne]), b(new float[ne]), c(new float[ne]);
  float *pa = a.get(), *pb = b.get(), *pc = c.get();
  omp_set_num_threads(threads);
#pragma omp parallel for schedule(static)
  for (long i = 0; i < ne; ++i) pa[i] = 0.0f, pb[i] = 1.0f, pc[i] = 2.0f;
  auto triad = [&]() {
#pragma omp parallel for schedule(static)
    for (long i = 0; i < ne; ++i) pa[i] = pb[i] + 0.5f * pc[i];
    benchmark::DoNotOptimize(pa[ne / 2]);
  };
  auto median_call = [&](auto&& f) {
    std::vector<double> t;
    for (int k = 0; k < calls; ++k) {
      const double t0 = omp_get_wtime();
      f();
      t.push_back(omp_get_wtime() - t0);
    }
    return median_of(std::move(t));
  };
  std::vector<double> step1, stepn, tri1, trin;
  for (int r = 0; r < rounds; ++r) {
    for (const int nt : {1, threads}) {
      omp_set_num_threads(nt);
      step();  // the team of this size formed outside the timing
      (nt == 1 ? step1 : stepn).push_back(median_call(step));
      triad();
      (nt == 1 ? tri1 : trin).push_back(median_call(triad));
    }
  }
  omp_set_num_threads(threads);
  return {median_of(step1) / median_of(stepn), median_of(tri1) / median_of(trin)};
}

}  // namespace zeb::bench
