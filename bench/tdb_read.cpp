// Reading a mesh tidal database's constants (TDB_ADCIRC_READ) from a .tdb of
// 500,000 nodes and 8 constituents (about 190 MB), keeping 200 nodes spread
// over the file up to its last node, so the whole file is passed over; set
// against reading the same bytes unparsed in 1 MB blocks.  The counter
// "ratio" is the thread CPU time of the parse over that of the plain read
// (target below 3); both read the file from the page cache after the first pass.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/tide_tdb.h"
#include "core/model.h"

namespace {

constexpr int kNodes = 500000, kCon = 8;

const std::string& tdb_file() {
  static const std::string file = [] {
    const std::string f = (std::filesystem::temp_directory_path() / "zeb_bench_500k.tdb").string();
    std::FILE* out = std::fopen(f.c_str(), "wb");
    const char* names[kCon] = {"M2", "S2", "N2", "K1", "O1", "K2", "P1", "Q1"};
    std::fprintf(out, "%d\n", kCon);
    for (int k = 0; k < kCon; ++k) std::fprintf(out, "  %.8e  1.000  0.000  %s\n", 1e-4 + 1e-6 * k, names[k]);
    std::fprintf(out, "%d\n", kNodes);
    unsigned s = 7u;
    auto rnd = [&s] {
      s = s * 1664525u + 1013904223u;
      return static_cast<double>(s >> 8) / 16777216.0;
    };
    for (int n = 1; n <= kNodes; ++n) {
      std::fprintf(out, "%8d", n);
      for (int k = 0; k < kCon; ++k) std::fprintf(out, " %11.6f %10.4f", rnd(), 360.0 * rnd());
      std::fprintf(out, "\n");
      for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < kCon; ++k) std::fprintf(out, " %11.6f %10.4f", rnd(), 360.0 * rnd());
        std::fprintf(out, "\n");
      }
    }
    std::fclose(out);
    return f;
  }();
  return file;
}

// CPU time of the calling thread (user and system) [s]: on a shared machine
// the wall clock also counts the time other programs hold the core.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double plain_read_seconds() {
  std::vector<char> buf(1 << 20);
  const double t0 = cpu_seconds();
  std::FILE* f = std::fopen(tdb_file().c_str(), "rb");
  std::size_t total = 0, got = 0;
  while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += got;
  std::fclose(f);
  benchmark::DoNotOptimize(total);
  return cpu_seconds() - t0;
}

void BM_TdbRead(benchmark::State& state) {
  zeb::Model m;
  zeb::Array<int> want(200);
  for (int k = 1; k <= 200; ++k) want(k) = k * (kNodes / 200);
  int ncon = 0;
  std::vector<std::string> names;
  zeb::Array<float> speed;
  zeb::Array<float, 2> amp, phase;
  plain_read_seconds();  // the file into the page cache
  double parse = 0.0, plain = 0.0;
  for (auto _ : state) {
    const double t0 = cpu_seconds();
    // The progress lines go to /dev/null while the file is read.
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    zeb::TDB_ADCIRC_READ(m, tdb_file(), 200, want, 0, {}, ncon, names, speed, amp, phase);
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    benchmark::DoNotOptimize(amp.data());
    parse += cpu_seconds() - t0;
    plain += plain_read_seconds();
  }
  state.counters["ratio"] = parse / plain;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(tdb_file())) / 1e6;
}
BENCHMARK(BM_TdbRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
