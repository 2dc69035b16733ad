// Helpers of the output tests: a model whose card reader reads lines held in
// memory, and a small Cartesian model with a flow state and output names set
// up in a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace out_test {

// Offers each card line of `lines` to OUT_CARDS, as the card loop does;
// returns the screen text.  Stops at the first card not claimed.
inline std::string read_cards(zeb::Model& m, const std::vector<std::string>& lines) {
  zeb::CardStream cs;
  cs.open_lines(lines, "cards.zbcards");
  ::testing::internal::CaptureStdout();
  std::string name;
  try {
    while (cs.next_card(name))
      if (!zeb::OUT_CARDS(m, cs, name)) break;
  } catch (const zeb::RunStopped&) {
    ADD_FAILURE() << "the cards stopped the run: " << ::testing::internal::GetCapturedStdout();
    return "";
  }
  return ::testing::internal::GetCapturedStdout();
}

// As read_cards, for a card set that must stop the run: the screen text.
inline std::string stopped_cards(zeb::Model& m, const std::vector<std::string>& lines) {
  zeb::CardStream cs;
  cs.open_lines(lines, "cards.zbcards");
  ::testing::internal::CaptureStdout();
  bool stopped = false;
  std::string name;
  try {
    while (cs.next_card(name))
      if (!zeb::OUT_CARDS(m, cs, name)) break;
  } catch (const zeb::RunStopped&) {
    stopped = true;
  }
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped) << screen;
  return screen;
}

// A model with its log in a fresh directory and the output defaults.
inline void start_model(zeb::Model& m, const std::string& dir) {
  m.run.flowpath = dir + "/";
  m.run.ctlfile = dir + "/case.zbcards";
  m.run.casename = "case";
  m.run.cardversion = 5.2f;
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  m.hot.coldstart = true;
  m.hot.hstarttime = -1.0f;
  m.flow.grav = 9.81f;
  m.flow.gravinv = 1.0f / 9.81f;
  m.com.dt = 600.0f;
  m.com.startyear = 2000;
  m.com.startmonth = 1;
  m.com.startday = 1;
  m.sed.morfac = 1.0f;
  zeb::OUT_DEFAULT(m);
}

// The 5 x 4 Cartesian block (land at full-grid cells 8 and 20) with a flow
// state at rest and the output set up in `dir`.
inline void block_model(zeb::Model& m, const std::string& dir) {
  start_model(m, dir);
  zeb::testgrids::cartesian_block(m);
  zeb::FLOW_ALLOC(m);
}

}  // namespace out_test
