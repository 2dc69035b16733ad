// The sediment step (SED_IMP) of a flume of 200 x 20 cells of 10 m under a
// river of 1 m/s with clear-water inflow, with one grain size of 0.2 mm and
// with three classes of 0.1, 0.2 and 0.4 mm in five layers and avalanching
// on, at one thread.  The case is set up from a card file and runs a few
// steps first; then the same step is timed again and again (its iterations
// start from the same state each time).
//
// Counters of a run:
//   iterations        outer iterations of the timed step
//   ms/iteration      wall time of the step over its outer iterations
//   iteration_ratio   (three classes only) ms/iteration over that of the
//                     one-class step measured in the same process (target
//                     <= 3.5)
//   graded_share      (three classes only) the time of the sorting bed
//                     change (BEDCHANGESORT, once per iteration), the layer
//                     update (BEDGRAD) and avalanching (AVALANCHE) over the
//                     step's wall time (target < 0.10)
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_measure.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "sediment/sed_graded.h"
#include "steering/steering.h"

namespace {

constexpr int kNx = 200, kNy = 20;
constexpr double kDx = 10.0;

void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The flume's grid, boundary strings and card file in dir.
std::string write_case(const std::string& dir, bool graded) {
  const double slope = 0.0025 / (9.806 * 2.0);
  std::string g =
      "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
      "GRID_NUMBER_CELLS_X " + std::to_string(kNx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(kNy) +
      "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < kNx; ++i) g += "10.0\n";
  g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < kNy; ++j) g += "10.0\n";
  g += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  char buf[64];
  for (int j = 0; j < kNy; ++j)
    for (int i = 0; i < kNx; ++i) {
      std::snprintf(buf, sizeof buf, "%.6f\n", 1.0 + slope * (i + 0.5) * kDx);
      g += buf;
    }
  put(dir + "/flume.cart", g + "GRID_DEPTHS_END\n");
  std::string bid = "2\n" + std::to_string(kNy) + "\n";
  for (int j = 0; j < kNy; ++j) bid += std::to_string(j * kNx + 1) + "\n";
  bid += std::to_string(kNy) + "\n";
  for (int j = 0; j < kNy; ++j) bid += std::to_string((j + 1) * kNx) + "\n";
  put(dir + "/flume.bid", bid);
  const double zeast = -(1.0 + slope * kNx * kDx);
  std::string sed = graded ? "" : "CONSTANT_GRAIN_SIZE 0.2 mm\n";
  if (graded) {
    for (const char* d : {"0.1", "0.2", "0.4"})
      sed += "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER " + std::string(d) + " mm\nSEDIMENT_SIZE_CLASS_END\n";
    sed += "BED_LAYERS_MAX_NUMBER 5\nBED_LAYER_BEGIN\n  LAYER 1\n  THICKNESS 0.2 m\n"
           "  COMPOSITION SIZE_CLASS_FRACTIONS\n  FRACTIONS 3 1 1 1\nBED_LAYER_END\nUSE_AVALANCHING ON\n";
  }
  put(dir + "/flume.zbcards",
      "ZEB_VERSION 5.2\nGRID_FILE \"flume.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
      "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 1 hrs\nDURATION_RAMP 0.01 hrs\n"
      "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nBOTTOM_FRICTION_COEF_CONSTANT 0.0025\n"
      "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"flume.bid\" 1\n  FLUX_BEGIN\n    FLUX_VALUE " +
          std::to_string(2.0 * kNy * kDx) + " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
          "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"flume.bid\" 2\n  WSE_BEGIN\n    WSE_VALUE " +
          std::to_string(zeast + 2.0) + " m\n  WSE_END\nBOUNDARY_END\n"
          "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA SOULSBY\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\n"
          "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 20.0 m\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
          "CALC_MORPH_DURING_RAMP ON\nMORPH_ACCEL_FACTOR 10\n" + sed + "END_PARAMETERS\n");
  return dir + "/flume.zbcards";
}

// Set-up and a few whole steps of the case.
std::unique_ptr<zeb::Model> started(bool graded) {
  using namespace zeb;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("zeb_bench_sed_graded_" + std::to_string(graded))).string();
  std::filesystem::create_directories(dir);
  const std::string cards = write_case(dir, graded);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  bench::ScreenToNull quiet;
  STEERING_DEFAULT(m);
  GET_COM_ARG(m, {cards});
  PRINT_HEADER(m);
  SOLUTION_SCHEME_OPTION(m);
  PRESTART(m);
  omp_set_num_threads(1);
  for (int s = 0; s < 5; ++s) {
    TIMING(m);
    FLOW_IMP(m);
    SED_IMP(m);
    FLOW_UPDATE(m);
  }
  TIMING(m);
  FLOW_IMP(m);
  return mp;
}

double& one_class_iteration() {
  static double t = 0.0;
  return t;
}

void BM_SED_IMP(benchmark::State& state) {
  const bool graded = state.range(0) == 3;
  auto mp = started(graded);
  zeb::Model& m = *mp;
  double best = 1e30, graded_time = 0.0;
  int iters = 0;
  for (auto _ : state) {
    zeb::bench::ScreenToNull quiet;
    double t0 = omp_get_wtime();
    zeb::SED_IMP(m);
    const double wall = omp_get_wtime() - t0;
    state.SetIterationTime(wall);
    iters = std::min(m.sed.itersed, m.sed.maxitsed);
    if (wall / iters < best) {
      best = wall / iters;
      if (graded) {
        // The graded pieces of this step: the sorting once per iteration,
        // the layer update and avalanching once.
        t0 = omp_get_wtime();
        for (int k = 0; k < iters; ++k) zeb::BEDCHANGESORT(m);
        zeb::BEDGRAD(m);
        zeb::AVALANCHE(m);
        graded_time = (omp_get_wtime() - t0) / wall;
      }
    }
  }
  state.counters["iterations"] = iters;
  state.counters["ms/iteration"] = best * 1e3;
  if (!graded) one_class_iteration() = best;
  if (graded && one_class_iteration() > 0.0) {
    state.counters["iteration_ratio"] = best / one_class_iteration();
    state.counters["graded_share"] = graded_time;
  }
}

BENCHMARK(BM_SED_IMP)->ArgName("classes")->Arg(1)->Arg(3)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
