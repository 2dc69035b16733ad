// Cost of the global KOVA output of a 1,000,000-cell grid (1000 x 1000
// Cartesian cells), beside the KOVA library's own write of the same data.
//
// Each iteration writes 5 output steps (hours 0 to 4) into new files:
//   BM_OutputSteps   WRITE_OUTPUT with the water-level and current groups due
//                    at every step: "Water_Elevation" into <case>_wse.h5,
//                    "Current_Magnitude" and "Current_Velocity" into
//                    <case>_vel.h5; each dataset write opens and closes its
//                    file and maps the cells to the full grid;
//   BM_KovaLibrary   the same three datasets with the same values, already in
//                    full-grid order, appended through KV_WRITE_*_TIMESTEP with
//                    both files held open for all steps (the reference).
// Throughput is reported as bytes of values written per second (16 MB a step).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_grids.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_lib.h"

namespace {

constexpr int kSide = 1000;
constexpr int kSteps = 5;

// A scratch directory of this process, removed at its end.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    auto d = std::filesystem::temp_directory_path() / ("bench_out_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    path = d.string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string scratch_dir() {
  static const ScratchDir dir;
  return dir.path;
}

// The model: the grid, a flow state with some texture, and the output set up
// for hourly water-level and current output.
zeb::Model& model() {
  static zeb::Model* m = [] {
    auto* p = new zeb::Model;
    zeb::Model& m = *p;
    zeb::bench::square_grid(m, kSide);
    m.run.flowpath = scratch_dir() + "/";
    m.run.casename = "bench";
    m.run.cardversion = 5.2f;
    m.run.dgfile = scratch_dir() + "/ZEB_DIAG.txt";
    m.log.start(m.run.dgfile);
    m.hot.coldstart = true;
    m.hot.hstarttime = -1.0f;
    m.com.dt = 600.0f;
    m.com.startyear = 2000;
    m.com.startmonth = 1;
    m.com.startday = 1;
    m.sed.morfac = 1.0f;
    m.flow.grav = 9.81f;
    m.flow.gravinv = 1.0f / 9.81f;
    zeb::OUT_DEFAULT(m);
    auto& out = m.out;
    out.tlist[1].times = {0, 1, 2, 3, 4};
    out.tlist[1].ntimes = kSteps;
    out.outgrp[zeb::kGrpWse].tlistno = 1;
    out.outgrp[zeb::kGrpVel].tlistno = 1;
    zeb::FLOW_ALLOC(m);
    auto& flow = m.flow;
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      flow.iwet(i) = (i % 97 == 0) ? 0 : 1;
      flow.eta(i) = flow.iwet(i) == 1 ? static_cast<float>(0.5 * std::sin(0.0007 * i)) : -999.0f;
      flow.p(i) = 9.81f * flow.eta(i);
      flow.u(i) = static_cast<float>(0.3 * std::cos(0.0011 * i));
      flow.v(i) = static_cast<float>(0.2 * std::sin(0.0013 * i));
      flow.uv(i) = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
    }
    return p;
  }();
  return *m;
}

void set_clock(zeb::Model& m, double hours) {
  m.com.timesec = hours * 3600.0;
  m.com.ctime = static_cast<float>(m.com.timesec);
  m.com.timehrs = m.com.ctime / 3600.0f;
}

void BM_OutputSteps(benchmark::State& state) {
  zeb::Model& m = model();
  for (auto _ : state) {
    state.PauseTiming();
    set_clock(m, 0.0);
    zeb::OUT_INIT(m);  // names the files and removes those of the last iteration
    state.ResumeTiming();
    for (int k = 0; k < kSteps; ++k) {
      set_clock(m, k);
      zeb::WRITE_OUTPUT(m);
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSteps) * 4 * m.geo.ncellsfull * sizeof(float));
}

void BM_KovaLibrary(benchmark::State& state) {
  zeb::Model& m = model();
  const int nf = m.geo.ncellsfull;
  // The same values in full-grid order, made before the clock starts.
  std::vector<float> eta(nf, -999.0f), mag(nf, -999.0f), vel(2 * nf, -999.0f);
  for (int f = 1; f <= nf; ++f) {
    const int i = m.geo.mapfull2act(f);
    if (i == 0 || m.flow.iwet(i) != 1) continue;
    eta[f - 1] = m.flow.eta(i);
    mag[f - 1] = m.flow.uv(i);
    vel[2 * (f - 1)] = m.flow.u(i);
    vel[2 * (f - 1) + 1] = m.flow.v(i);
  }
  const std::string wse = scratch_dir() + "/lib_wse.h5", velf = scratch_dir() + "/lib_vel.h5";
  const float null_value = -999.0f;
  auto dataset = [&](hid_t fid, const char* path, bool vector) {
    int err = 0;
    hid_t gid = -1, pid = -1;
    if (vector) zeb::KV_CREATE_VECTOR_DATASET(fid, path, "m/s", "Hours", 0, gid, err);
    else zeb::KV_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", 0, gid, err);
    zeb::KV_CREATE_PROPERTY_GROUP(gid, pid, err);
    zeb::KV_WRITE_PROPERTY_FLOAT(pid, "nullvalue", 1, &null_value, -1, err);
    zeb::KV_CLOSE_GROUP(pid, err);
    return gid;
  };
  for (auto _ : state) {
    int err = 0;
    hid_t f1 = -1, f2 = -1;
    zeb::KV_CREATE_FILE(wse, true, f1, err);
    zeb::KV_CREATE_FILE(velf, true, f2, err);
    hid_t g1 = dataset(f1, "Simulation/Water_Elevation", false);
    hid_t g2 = dataset(f2, "Simulation/Current_Magnitude", false);
    hid_t g3 = dataset(f2, "Simulation/Current_Velocity", true);
    for (int k = 0; k < kSteps; ++k) {
      zeb::KV_WRITE_SCALAR_TIMESTEP(g1, k, nf, eta.data(), err);
      zeb::KV_WRITE_SCALAR_TIMESTEP(g2, k, nf, mag.data(), err);
      zeb::KV_WRITE_VECTOR_TIMESTEP(g3, k, nf, 2, vel.data(), err);
      if (err < 0) state.SkipWithError("append failed");
    }
    for (hid_t g : {g1, g2, g3}) zeb::KV_CLOSE_GROUP(g, err);
    zeb::KV_CLOSE_FILE(f1, err);
    zeb::KV_CLOSE_FILE(f2, err);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSteps) * 4 * nf * sizeof(float));
}

}  // namespace

BENCHMARK(BM_KovaLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OutputSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

