// Salinity transport on prescribed flows: the flow fixture's closed basin
// (every active cell wet, wall ghosts dry, solver storage built), salinity on,
// and the face state the step reads (depths, fluxes, eddy viscosity) set by
// the test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "flow/flow_step_fixture.h"
#include "main/subsystems.h"
#include "salinity/sal_lib.h"
#include "support/run_program.h"

namespace zeb::saltest {

// A fresh directory named after the running test (and the suffix).
inline std::string test_dir(const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("sal_") + info->test_suite_name() + "_" + info->name() + suffix;
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return zeb::test::fresh_dir(name);
}

// The basin of `grid` with salinity transport on: a constant initial field
// of `c0` ppt (unless `settings` choose another), no drivers, the step's
// time scheme as asked.
inline std::unique_ptr<Model> transport_on(const std::function<void(Model&)>& grid, float dt, bool three_level = false,
                                           float c0 = 35.0f, const std::function<void(SAL_DEF&)>& settings = {}) {
  auto mp = steptest::basin_on(grid, dt, 1, three_level);
  Model& m = *mp;
  m.run.dgfile = test_dir("_log") + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  SAL_DEFAULT(m);
  m.sal.saltrans = true;
  m.sal.salic = c0;
  if (settings) settings(m.sal);
  SAL_INIT(m);
  return mp;
}

// Uniform depth h [m] at every level and face, eddy viscosity visk [m^2/s] on
// every face, and no flux.
inline void still_water(Model& m, float h, float visk) {
  auto& f = m.flow;
  const auto& g = m.geo;
  for (int i = 1; i <= g.ncellsD; ++i) {
    f.h(i) = f.h1(i) = h;
    if (f.h2.allocated()) f.h2(i) = h;
    for (int k = 1; k <= g.nmaxfaces; ++k) {
      f.hk(k, i) = h;
      f.visktr(k, i) = visk;
      f.flux(k, i) = 0.0f;
    }
  }
}

// Face fluxes of a uniform current (u0, 0) through a depth h, on faces
// between two active cells only (the walls carry none).
inline void uniform_current_x(Model& m, float u0, float h) {
  auto& f = m.flow;
  const auto& g = m.geo;
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k)
      f.flux(k, i) = g.cell2cell(k, i) <= g.ncells ? u0 * h * g.dsx(k, i) : 0.0f;
}

// One step with the screen output swallowed; then the new level becomes the
// old one.
inline void step(Model& m) {
  ::testing::internal::CaptureStdout();
  SAL_IMP(m);
  ::testing::internal::GetCapturedStdout();
  auto& s = m.sal;
  auto& f = m.flow;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    if (s.sal2.allocated()) s.sal2(i) = s.sal1(i);
    s.sal1(i) = s.sal(i);
    if (f.h2.allocated()) f.h2(i) = f.h1(i);
    f.h1(i) = f.h(i);
  }
}

// Salt [ppt m^3], centroid [m] and variance [m^2] along x over the active cells.
struct Moments {
  double mass = 0.0, xc = 0.0, var = 0.0;
};
inline Moments moments(const Model& m) {
  const auto& g = m.geo;
  Moments r;
  double sx = 0.0, sxx = 0.0;
  for (int i = 1; i <= g.ncells; ++i) {
    const double w = static_cast<double>(g.areap(i)) * m.flow.h(i) * m.sal.sal(i);
    r.mass += w;
    sx += w * g.x(i);
    sxx += w * g.x(i) * g.x(i);
  }
  r.xc = sx / r.mass;
  r.var = sxx / r.mass - r.xc * r.xc;
  return r;
}

}  // namespace zeb::saltest
