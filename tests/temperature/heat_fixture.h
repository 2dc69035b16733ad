// Water temperature on prescribed flows: the flow fixture's closed basin
// (every active cell wet, wall ghosts dry), temperature on from a constant,
// and the heat data set by the test instead of read from a file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_step_fixture.h"
#include "main/subsystems.h"
#include "salinity/sal_fixture.h"
#include "salinity/scalar_initial.h"
#include "support/heat_budget_reference.h"
#include "temperature/heat_lib.h"

namespace zeb::heattest {

// The heat data: one entry per record.
struct HeatData {
  std::vector<float> t, air, dew, cloud, solar;
};

inline void set_heat_data(Model& m, const HeatData& d) {
  auto& h = m.heat;
  const int n = static_cast<int>(d.t.size());
  h.nheatdat = n;
  auto put = [n](Array<float>& a, const std::vector<float>& v) {
    a.allocate(n);
    for (int i = 1; i <= n; ++i) a(i) = v[static_cast<std::size_t>(i - 1)];
  };
  put(h.heatdat_time, d.t);
  put(h.heatdat_airtemp, d.air);
  put(h.heatdat_dewpt, d.dew);
  put(h.heatdat_cloud, d.cloud);
  put(h.heatdat_solar, d.solar);
}

// The basin of `grid` with temperature on from t0 deg C, the heat data
// given, still water of depth h and no wind.
inline std::unique_ptr<Model> basin_heat(const std::function<void(Model&)>& grid, float dt, float t0, float h,
                                         const HeatData& d) {
  auto mp = steptest::basin_on(grid, dt);
  Model& m = *mp;
  m.run.dgfile = saltest::test_dir("_log") + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  HEAT_DEFAULT(m);
  MET_DEFAULT(m);
  m.heat.heattrans = true;
  m.heat.heatic = t0;
  scalar::init<HeatTraits>(m);
  set_heat_data(m, d);
  saltest::still_water(m, h, 0.01f);
  return mp;
}

// One step with the screen output swallowed; then the new level becomes the
// old one.
inline void step(Model& m) {
  ::testing::internal::CaptureStdout();
  HEAT_IMP(m);
  ::testing::internal::GetCapturedStdout();
  auto& s = m.heat;
  for (int i = 1; i <= m.geo.ncellsD; ++i) s.heat1(i) = s.heat(i);
  m.com.timesec += m.com.dt;
  m.com.ctime = static_cast<float>(m.com.timesec);
  m.com.timehrs = m.com.ctime / 3600.0f;
}

using test::budget;
using test::Budget;
using test::equilibrium;
using test::tetens;

}  // namespace zeb::heattest
