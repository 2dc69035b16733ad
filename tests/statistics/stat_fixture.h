// The flow step's test basin (8 x 6 cells of 10 m, every cell wet) made
// ready for the statistics: a diagnostic log and a statistics file in the
// test's directory, KOVA output on, the defaults of the statistics; its
// datasets are read back by test::read_kova_series (support/kova_series.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "flow/flow_step_fixture.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "statistics/stat_lib.h"
#include "support/kova_series.h"
#include "support/run_program.h"
#include "utilities/text_tools.h"

namespace zeb::stattest {

inline std::unique_ptr<Model> basin(const std::string& dir, steptest::Grid g = steptest::Grid::square) {
  auto mp = steptest::basin(g);
  Model& m = *mp;
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  HOT_DEFAULT(m);
  OUT_DEFAULT(m);
  m.out.simlabel = "Simulation";
  m.out.write_kova = true;
  m.com.reftime = 2458849.5;
  m.run.flowpath = dir + "/";
  m.run.casename = "case";
  m.run.runmode = 2;
  m.com.dtime0 = 1800.0;
  INTERP_INIT(m);  // the cell-to-node weights of the writers on meshes
  STAT_DEFAULT(m);
  return mp;
}

// The clock at t seconds with step dt.
inline void set_clock(Model& m, double t, float dt) {
  m.com.timesec = t;
  m.com.ctime = static_cast<float>(t);
  m.com.timehrs = m.com.ctime / 3600.0f;
  m.com.dt = dt;
  m.com.dtime = dt;
}

// Runs STAT_UPDATE with the screen output swallowed.
inline void update(Model& m) {
  testing::internal::CaptureStdout();
  STAT_UPDATE(m);
  testing::internal::GetCapturedStdout();
}
inline void init(Model& m) {
  testing::internal::CaptureStdout();
  STAT_INIT(m);
  testing::internal::GetCapturedStdout();
}

// Offers card lines to STAT_CARDS as the card pass does; false when a line's
// card is not a statistics card.
inline bool cards(Model& m, const std::vector<std::string>& lines) {
  CardStream cs;
  cs.open_lines(lines, "test.zbcards");
  std::string card;
  bool all = true;
  while (cs.next_card(card)) all = STAT_CARDS(m, cs, card) && all;
  return all;
}

// Value of active cell i in a step of a dataset read by test::read_kova_series
// (component 0 or 1 of a vector).
inline float at(const Model& m, const std::vector<float>& step, int i, int components = 1, int comp = 0) {
  const int full = m.geo.mapact2full(i);
  return step[static_cast<std::size_t>((full - 1) * components + comp)];
}

}  // namespace zeb::stattest
