// Cost of a parent step read late in a long parent run against early in it.
//
// A parent KOVA solution of 10,000 hourly steps of 2,000 values; a parent
// window of order 1 is advanced through it one step at a time (each move
// reads one step).  Reported: the time of the first 1,000 and of the last
// 1,000 step reads and their ratio (last / first), which stays near 1 when a
// step read costs the same wherever it lies in the file (the parent's step
// times kept after the first read) and grows with the step number when every
// read goes through the whole time list again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "kova/kova.h"

namespace {

constexpr int kSteps = 10000;
constexpr int kValues = 2000;
constexpr int kBlock = 1000;

// The parent file, written once and removed when the program ends.
struct Scratch {
  std::string path;
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

std::string parent_file() {
  static const Scratch file{[] {
    const std::string f =
        (std::filesystem::temp_directory_path() / ("bench_nest_" + std::to_string(getpid()) + ".h5")).string();
    int err = 0;
    hid_t fid = -1, gid = -1;
    zeb::KV_CREATE_FILE(f, true, fid, err);
    zeb::KV_CREATE_SCALAR_DATASET(fid, "Simulation/Water_Elevation", "m", "Hours", -1, gid, err);
    std::vector<float> v(kValues);
    for (int k = 0; k < kSteps; ++k) {
      for (int i = 0; i < kValues; ++i) v[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(k + i);
      zeb::KV_WRITE_SCALAR_TIMESTEP(gid, static_cast<double>(k), kValues, v.data(), err);
    }
    zeb::KV_CLOSE_GROUP(gid, err);
    zeb::KV_CLOSE_FILE(fid, err);
    return f;
  }()};
  return file.path;
}

void BM_NestParentStepReads(benchmark::State& state) {
  const std::string file = parent_file();
  double first = 0.0, last = 0.0;
  for (auto _ : state) {
    zeb::Model m;
    zeb::PARSIM_TYPE p;
    p.wsefile = file;
    p.wsepath = "Simulation/Water_Elevation";
    p.nparcell = kValues;
    p.torder = 1;
    p.timefac = 1.0f;
    p.pstarthrs = 0.0f;
    p.timewse.allocate(2);
    p.wsepar.allocate(kValues, 2);
    using clock = std::chrono::steady_clock;
    // Step k enters the window when the clock reaches hour k - 1.
    for (int h = 0; h <= kSteps - 2; ++h) {
      const auto t0 = clock::now();
      m.com.timehrs = static_cast<float>(h);
      zeb::PAR_WSE_EVAL(m, p);
      const double s = std::chrono::duration<double>(clock::now() - t0).count();
      if (h >= 1 && h <= kBlock) first += s;
      if (h > kSteps - 2 - kBlock) last += s;
    }
    benchmark::DoNotOptimize(p.wsepar(1, 2));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_1000_s"] = first / n;
  state.counters["last_1000_s"] = last / n;
  state.counters["ratio_last_to_first"] = last / first;
}
BENCHMARK(BM_NestParentStepReads)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same step reads, each opening the file and reading the time list anew
// (the step reader without a kept dataset): the cost that the kept dataset saves.
void BM_NestStepReadsReopening(benchmark::State& state) {
  const std::string file = parent_file();
  zeb::Model m;
  zeb::Array<float> v(kValues);
  double first = 0.0, last = 0.0;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    for (int k = 1; k <= kSteps; ++k) {
      if (k > kBlock && k <= kSteps - kBlock) continue;
      const auto t0 = clock::now();
      float time = 0.0f;
      int err = 0;
      zeb::READPARSCALSTEPH5(m, file, "Simulation/Water_Elevation", kValues, k, time, v, err);
      const double s = std::chrono::duration<double>(clock::now() - t0).count();
      (k <= kBlock ? first : last) += s;
    }
    benchmark::DoNotOptimize(v(1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_1000_s"] = first / n;
  state.counters["last_1000_s"] = last / n;
  state.counters["ratio_last_to_first"] = last / first;
}
BENCHMARK(BM_NestStepReadsReopening)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
