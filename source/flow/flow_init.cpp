// Hydrodynamic initialisation: water properties from temperature and
// salinity, ramps and clock, time scheme, the flow arrays and the first
// wet/dry state, the Coriolis parameter of every cell, fall-backs between the
// turbulence model and the advection scheme, the solver iteration counts and
// the thread count.
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/model.h"
#include "core/omp_grain.h"
#include "flow/flow_lib.h"
#include "flow/flow_settings.h"
#include "flow/flow_wetdry.h"
#include "input/grid_inputs.h"
#include "main/subsystems.h"
#include "solvers/secant.h"
#include "solvers/solv_settings.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// The density by the chosen method.  A density given on a card is kept, and
// the salinity is made the one that gives it at the water temperature.
void water_density(FLOW_DEF& flow) {
  switch (flow.idensity) {
    case 1: flow.rhow = WATER_DENSITY_EKART(flow.watertemp, flow.watersalt); break;
    case 2: flow.rhow = WATER_DENSITY_UNESCO(flow.watertemp, flow.watersalt); break;
    case 3: flow.rhow = WATER_DENSITY_FOFONOFF(flow.watertemp, flow.watersalt); break;
    case 0: {
      std::array<float, 3> x = {25.0f, 35.0f, 0.0f};
      std::array<float, 2> r{};
      float xtol = 0.001f, ftol = 0.001f;
      int iter = 100;
      SECANT([](float t, float s) { return WATER_DENSITY_UNESCO(t, s); }, flow.rhow, flow.watertemp, x, r, xtol,
             ftol, iter);
      flow.watersalt = x[2];
      break;
    }
    default: break;
  }
}

void water_viscosity(FLOW_DEF& flow) {
  if (flow.iviscosity == 1) flow.viscos = WATER_VISCOSITY_KINEMATIC(flow.watertemp);
  else if (flow.iviscosity == 2) flow.viscos = WATER_VISCOSITY_DYNAMIC(flow.watertemp, flow.watersalt) / flow.rhow;
}

// The mean latitude of the cells, when a latitude dataset is named.
void average_latitude(Model& m) {
  auto& geo = m.geo;
  const std::string path(rtrim(geo.latpath));
  const bool text = !geo.latfile.empty() && TOLOWER(FILEEXT(geo.latfile)) == "txt";
  if (path == "NONE" || (path.empty() && !text)) return;
  Array<float> lat(geo.ncellsD);
  READ_LATLON_DATASET(m, lat, "Lats");
  if (geo.ncells < 1) return;
  float sum = 0.0f;
  for (int i = 1; i <= geo.ncells; ++i) sum += lat(i);
  geo.avglat = sum / static_cast<float>(geo.ncells);
}

void coriolis(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  flow.fc0 = 2.0f * kEarthRotation * std::sin(geo.avglat * kDegToRad);
  flow.fcor.allocate(geo.ncellsD);
  if (flow.icorplane != 2) {
    flow.fcor.fill(flow.fc0);
    return;
  }
  // Beta-plane about the mean north coordinate of the active cells.
  flow.betacor = 2.0f * kEarthRotation * std::cos(geo.avglat * kDegToRad) / kEarthRadius;
  const Array<float>& y = geo.ncellsimple > 0 && geo.yglob.allocated() ? geo.yglob : geo.y;
  float ymean = 0.0f;
  for (int i = 1; i <= geo.ncells; ++i) ymean += y(i);
  if (geo.ncells > 0) ymean /= static_cast<float>(geo.ncells);
  for (int i = 1; i <= geo.ncellsD; ++i) flow.fcor(i) = flow.fc0 + flow.betacor * (y(i) - ymean);
}

}  // namespace

int flow_default_maxiter(int isolver, int ncells) {
  switch (isolver) {
    case 0:  // ADI: as Gauss-Seidel
    case 1:
    case 2: return ncells / 5000 + 30;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return ncells / 10000 + 20;
    default: return 0;
  }
}

void FLOW_INIT(Model& m) {
  auto& flow = m.flow;
  auto& com = m.com;
  auto& geo = m.geo;
  auto& sed = m.sed;

  // 1-3. Gravity and water properties.
  flow.gravinv = 1.0f / flow.grav;
  flow.sqrtgrav = std::sqrt(flow.grav);
  water_density(flow);
  water_viscosity(flow);

  // 4-5. Ramps, from the clock as it stands before it is set (zero in
  // set-up): a ramp longer than one step starts at 0.
  sed.morfacramp = 1.0f;
  sed.morfacrampdur = std::max(sed.morfacrampdur, com.dt / 3600.0f);
  if (sed.morfacrampdur * 3600.0f / com.dt >= 2.0f) sed.morfacramp = RAMP_FUNC(com.timehrs, sed.morfacrampdur);
  if (sed.morfac0 > 0.0f) sed.morfac = std::max(1.0f, sed.morfac0 * sed.morfacramp);
  com.ramp = 1.0f;
  com.rampdur = std::max(com.rampdur, com.dt / 3600.0f);
  if (com.rampdur * 3600.0f / com.dt >= 2.0f) com.ramp = RAMP_FUNC(com.timehrs, com.rampdur);

  // 6. Clock.
  com.ctime = com.tstart;
  com.timehrs = com.tstart / 3600.0f;
  com.timesec = com.tstart;
  com.ndtreduce = 0;
  com.ntime = 0;
  com.nstepsame = 0;

  // 7-8. Time scheme and progress interval.
  com.ntsch = com.wtsch > 1.0e-4f && com.nfsch == 0 ? 2 : 1;
  com.nprt = com.nfsch == 0 ? 20 : 4000;

  // 9-12. Arrays, drying depths and the first wet/dry state.
  FLOW_ALLOC(m);
  if (geo.ncellpoly > 0) flow.narrowchan = true;
  if (!flow.narrowchan) {
    flow.hdry1cell = 5.0f * flow.hdry;
    flow.hdry2cell = 2.0f * flow.hdry;
  }
  flow.hmin = flow.hdry;
  FLOW_WETDRY(m, 0);

  // 13-14. Previous time levels.
  flow.u1 = flow.u;
  flow.v1 = flow.v;
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  if (com.ntsch == 2) {
    flow.u2 = flow.u1;
    flow.v2 = flow.v1;
    flow.p2 = flow.p1;
    flow.h2 = flow.h1;
    com.ctsch = 1.0f + 0.5f * com.wtsch;
    com.ctsch1 = 1.0f + com.wtsch;
    com.ctsch2 = 0.5f * com.wtsch;
  }

  // 15-17. Coriolis.
  average_latitude(m);
  coriolis(m);

  // 18-19. Subgrid length scale; a subgrid model without its coefficient
  // falls back to the parabolic model, and a constant model without
  // viscosity to upwind advection in place of the blended schemes.
  flow.cs2area = flow.vishorcoef * flow.vishorcoef * geo.areaavg;
  flow.cs2area2 = flow.cs2area * flow.cs2area;
  if (flow.iturb >= 3 && flow.vishorcoef < 1.0e-6f) flow.iturb = 2;
  if (flow.iturb == 0 && flow.visconst < 1.0e-6f && com.advscheme >= 2 && com.advscheme <= 4) com.advscheme = 1;

  // 20-23. Iteration counts (the solver's grid fall-back ran in the solver
  // set-up).  Counts given on cards are kept; the others take the defaults of
  // the solver, and the counts in force become the base counts.
  solv_default_iterations(m);
  if (com.maxiterset == 0 && com.isolver >= 0 && com.isolver <= 8)
    com.maxiter = flow_default_maxiter(com.isolver, geo.ncells);
  com.maxiterset = com.maxiter;
  com.rsnorm0 = {1.0e10f, 1.0e10f, 1.0e10f, 1.0e10f, 1.0e10f};

  // 24. Threads.
  if (com.nthreads > 0) omp_set_num_threads(grid_team(geo.ncells, com.nthreads));

  // 25. Regular Cartesian grids need no skewness correction.
  if (geo.ncelljoint == 0 && geo.ncellpoly == 0) com.skewcor = false;
}

}  // namespace zeb
