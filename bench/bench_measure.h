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

}  // namespace zeb::bench
