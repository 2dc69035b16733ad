// Cost of one step's save-point and observation-cell rows: 100 save points of
// the HYDRO group (four files) and 100 observation cells in the time-series and
// flow-rate lists (five files), due at every step, on square grids of 10 000
// and 1 000 000 cells.  The rows sample and rotate only the listed cells, so
// their cost does not grow with the grid.
//
//   BM_SeriesRows/<side>   WRITE_OBS_CELL and WRITE_SAVE_POINT for one step
//   BM_GridTriad/<side>    one pass a = b + s c over three cell arrays of the
//                          grid (a flow step makes dozens of such passes)
//   BM_FlowStep/1000       one implicit flow step (FLOW_IMP and the copy of the
//                          new level) of a closed, frictionless basin of
//                          1 000 000 cells with a sloshing surface: the rows'
//                          share of a step is BM_SeriesRows / BM_FlowStep.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_grids.h"
#include "boundaries/bnd_flow.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "geospatial/geo_bathy.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    auto d = std::filesystem::temp_directory_path() / ("bench_series_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    path = d.string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path;
}

zeb::Model* make_model(int side) {
  auto* p = new zeb::Model;
  zeb::Model& m = *p;
  zeb::bench::square_grid(m, side);
  m.run.flowpath = scratch_dir() + "/s" + std::to_string(side) + "_";
  m.run.casename = "bench";
  m.run.dgfile = scratch_dir() + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  m.hot.coldstart = true;
  m.com.dt = 60.0f;
  m.com.dtime0 = 60.0;
  m.com.startyear = 2000;
  m.com.startmonth = 1;
  m.com.startday = 1;
  zeb::OUT_DEFAULT(m);
  zeb::FLOW_ALLOC(m);
  auto& flow = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    flow.eta(i) = static_cast<float>(0.5 * std::sin(0.0007 * i));
    flow.u(i) = static_cast<float>(0.3 * std::cos(0.0011 * i));
    flow.v(i) = static_cast<float>(0.2 * std::sin(0.0013 * i));
    flow.h(i) = 2.0f + flow.eta(i);
  }
  auto& out = m.out;
  zeb::SAVE_PT_GROUP& s = out.savept[1];
  for (int k = 0; k < 100; ++k) {
    const float x = 10.0f * static_cast<float>((k * 7919) % side) + 5.0f;
    const float y = 10.0f * static_cast<float>((k * 104729) % side) + 5.0f;
    s.names.push_back("\"P" + std::to_string(k) + "\"");
    s.ids.push_back(0);
    s.x.push_back(x);
    s.y.push_back(y);
  }
  s.npts = 100;
  s.on = true;
  s.interval = 60.0f;
  out.write_savepts = true;
  for (int list : {1, 2}) {
    zeb::OBS_CELL_TYPE& o = out.obscell[list];
    o.on = true;
    o.name = list == 1 ? "Time_Series" : "Flow_Rate";
    o.vars = list == 1 ? std::vector<std::string>{"u", "v", "eta", "velpro"} : std::vector<std::string>{"Qx", "Qy"};
    o.nvar = static_cast<int>(o.vars.size());
    for (int k = 0; k < (list == 1 ? 50 : 50); ++k) o.cells.push_back(1 + (k * 9973 + list) % m.geo.ncells);
    o.ncells = static_cast<int>(o.cells.size());
    o.names.assign(o.cells.size(), "c");
  }
  out.write_obscells = true;
  zeb::OBS_CELL_INIT(m);
  zeb::SAVE_POINT_INIT(m);
  return p;
}

zeb::Model& model(int side) {
  static zeb::Model* small = nullptr;
  static zeb::Model* large = nullptr;
  zeb::Model*& slot = side <= 100 ? small : large;
  if (slot == nullptr) slot = make_model(side);
  return *slot;
}

void BM_SeriesRows(benchmark::State& state) {
  zeb::Model& m = model(static_cast<int>(state.range(0)));
  double t = 0.0;
  for (auto _ : state) {
    m.com.timesec = t;
    m.com.ctime = static_cast<float>(t);
    m.com.timehrs = m.com.ctime / 3600.0f;
    zeb::WRITE_OBS_CELL(m);
    zeb::WRITE_SAVE_POINT(m);
    t += 60.0;
  }
}

void BM_GridTriad(benchmark::State& state) {
  zeb::Model& m = model(static_cast<int>(state.range(0)));
  auto& flow = m.flow;
  const int n = m.geo.ncells;
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) flow.u1(i) = flow.u(i) + 0.5f * flow.v(i);
    benchmark::DoNotOptimize(flow.u1.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(3) * n * sizeof(float));
}

// A closed basin ready for the implicit step (as the flow tests prepare it):
// every active cell wet, no friction, the surface tilted by a cosine.
zeb::Model& step_model() {
  static zeb::Model* p = [] {
    auto* mp = new zeb::Model;
    zeb::Model& m = *mp;
    zeb::bench::square_grid(m, 1000);
    auto& geo = m.geo;
    auto& flow = m.flow;
    auto& com = m.com;
    com.nthreads = omp_get_max_threads();
    zeb::FLOW_DEFAULT(m);
    zeb::SOLV_DEFAULT(m);
    zeb::DER_DEFAULT(m);
    m.run.runmode = 2;
    com.nfsch = 0;
    com.ntsch = 1;
    com.wtsch = -1.0f;
    com.ctsch = 1.0f + 0.5f * com.wtsch;
    com.ctsch1 = 1.0f + com.wtsch;
    com.ctsch2 = 0.5f * com.wtsch;
    com.dtime = 10.0;
    com.dt = 10.0f;
    com.ramp = 1.0f;
    flow.gravinv = 1.0f / flow.grav;
    flow.hmin = flow.hdry;
    flow.ponding = true;
    zeb::FLOW_ALLOC(m);
    const int n = geo.ncellsD;
    flow.fcor.allocate(n);
    zeb::FRIC_DEFAULT(m);
    zeb::SED_DEFAULT(m);
    m.fric.ifric = 2;
    m.fric.fricconst = true;
    m.fric.fricval = 0.0f;
    zeb::FRIC_INIT(m);
    for (int i = 1; i <= n; ++i) flow.iwet(i) = i <= geo.ncells ? 1 : 0;
    flow.iwet1 = flow.iwet;
    zeb::bnd_wall_faces(m);
    zeb::INTERP_COEF_CELL2FACE(m);
    zeb::DER_INIT(m);
    zeb::geo_bed_slopes_and_faces(m);
    zeb::SOLV_INIT(m);
    zeb::solv_default_iterations(m);
    com.maxiter = 20;
    com.rsnorm0.fill(1.0e10f);
    for (int i = 1; i <= n; ++i) {
      flow.p(i) = flow.grav * 0.05f * std::cos(0.0005f * geo.x(i));
      flow.h(i) = std::max(flow.hmin, flow.p(i) * flow.gravinv - geo.zb(i));
    }
    flow.p1 = flow.p;
    flow.h1 = flow.h;
    zeb::DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, flow.p, flow.dpx, flow.dpy);
    zeb::INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk, &flow.dpx, &flow.dpy);
    zeb::flow_face_depth_gradient(m);
    m.run.dgfile = scratch_dir() + "/ZEB_DIAG_step.txt";
    m.log.start(m.run.dgfile);
    return mp;
  }();
  return *p;
}

void BM_FlowStep(benchmark::State& state) {
  zeb::Model& m = step_model();
  auto& flow = m.flow;
  // The step's progress lines go to /dev/null while it runs.
  std::fflush(stdout);
  const int screen = dup(1), nul = open("/dev/null", O_WRONLY);
  dup2(nul, 1);
  for (auto _ : state) {
    m.com.ntime += 1;
    m.com.timesec += m.com.dtime;
    m.com.ctime = static_cast<float>(m.com.timesec);
    zeb::FLOW_IMP(m);
    flow.u1 = flow.u;
    flow.v1 = flow.v;
    flow.p1 = flow.p;
    flow.h1 = flow.h;
    flow.pp.fill(0.0f);
    flow.dppx.fill(0.0f);
    flow.dppy.fill(0.0f);
  }
  std::fflush(stdout);
  dup2(screen, 1);
  close(screen);
  close(nul);
}

}  // namespace

BENCHMARK(BM_FlowStep)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SeriesRows)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridTriad)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
