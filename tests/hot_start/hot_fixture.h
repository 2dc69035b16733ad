// A small closed basin (the flow step's test basin: 8 x 6 cells of 10 m) with
// a diagnostic log in the test's directory, a sloping level, a current field
// that differs from cell to cell, and the hot-start defaults.
#pragma once

#include <memory>
#include <string>

#include "flow/flow_step_fixture.h"
#include "main/subsystems.h"
#include "support/run_program.h"

namespace zeb::hottest {

inline std::unique_ptr<Model> basin(const std::string& dir, bool moving = true) {
  auto mp = steptest::basin(steptest::Grid::square);
  Model& m = *mp;
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  HOT_DEFAULT(m);
  OUT_DEFAULT(m);
  m.out.outgrp[1].file = dir + "/none_wse.h5";
  m.out.simlabel = "Simulation";
  m.com.reftime = 2458849.5;
  m.com.durationhrs = 100.0f;  // a run that goes on past every start time of the tests
  m.com.stimet = m.com.durationhrs * 3600.0f;
  if (moving) {
    steptest::set_level(m, [](double x, double y) { return 0.01 * x - 0.003 * y + 0.1; });
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      m.flow.eta(i) = m.flow.p(i) * m.flow.gravinv;
      m.flow.u(i) = 0.01f * static_cast<float>(i) - 0.2f;
      m.flow.v(i) = 0.3f - 0.007f * static_cast<float>(i);
    }
  }
  return mp;
}

}  // namespace zeb::hottest
