// DEK ASCII dataset appends: 20 steps of 1 000 000 scalar and vector values
// into one file each.  An append cuts the file back over its last line and
// writes the new block, so the 20th costs what the 1st does (counter
// last_over_first, target <= 1.2).  The cost per value is set against one
// snprintf("%12.5E") per value written to a file in the same run (counters
// scal_per_value_ratio and vec_per_value_ratio, target <= 1.5; a vector line
// counts as two values).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/model.h"
#include "output/out_dek.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kValues = 1000000;
constexpr int kSteps = 20;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The reference: one snprintf per value into a file.
double snprintf_per_value(const std::string& file, const std::vector<float>& v) {
  const auto t0 = Clock::now();
  std::FILE* f = std::fopen(file.c_str(), "w");
  char buf[32];
  for (float x : v) {
    std::snprintf(buf, sizeof buf, "%12.5E\n", static_cast<double>(x));
    std::fputs(buf, f);
  }
  std::fclose(f);
  return seconds_since(t0) / static_cast<double>(v.size());
}

void BM_DekAppend(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "zeb_bench_dek").string();
  std::filesystem::create_directories(dir);
  const std::string prefix = dir + "/bench";
  std::vector<float> u(kValues), v(kValues);
  for (int i = 0; i < kValues; ++i) {
    u[i] = 0.001f * static_cast<float>(i % 977) - 0.3f;
    v[i] = 1.0e-4f * static_cast<float>(i % 313);
  }
  zeb::Model m;
  m.geo.azimuth = 30.0f;
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  double first_s = 0, last_s = 0, first_v = 0, last_v = 0, scal_total = 0, vec_total = 0, ref = 0;
  for (auto _ : state) {
    zeb::WRITE_SUP_FILE(m, prefix);
    scal_total = vec_total = 0;
    for (int k = 0; k < kSteps; ++k) {
      m.com.timehrs = static_cast<float>(k);
      auto t0 = Clock::now();
      zeb::WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", u);
      const double ts = seconds_since(t0);
      t0 = Clock::now();
      zeb::WRITE_VEC_DAT_FILE(m, prefix, "Current_Velocity", "vel", u, v);
      const double tv = seconds_since(t0);
      scal_total += ts;
      vec_total += tv;
      if (k == 0) first_s = ts, first_v = tv;
      if (k == kSteps - 1) last_s = ts, last_v = tv;
    }
    ref = snprintf_per_value(dir + "/reference.txt", u);
  }
  state.counters["last_over_first_scal"] = last_s / first_s;
  state.counters["last_over_first_vec"] = last_v / first_v;
  state.counters["scal_per_value_ratio"] = scal_total / (kSteps * static_cast<double>(kValues)) / ref;
  state.counters["vec_per_value_ratio"] = vec_total / (kSteps * 2.0 * kValues) / ref;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DekAppend)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
