// The run-control cards read by the hydrodynamic card reader.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/subsystems.h"
#include "support/run_program.h"

using namespace zeb;

namespace {
// Reads the cards into a model with the hydrodynamic defaults.
void read_cards(Model& m, const std::vector<std::string>& lines, bool msgflag = true) {
  // The test expects this folder in front of a relative file name: ADVANCED_FILE extra.zbcards
  // becomes /cases/bay/extra.zbcards, while the absolute path of PARAMS_FILE is kept and loses its
  // quotes.
  m.run.flowpath = "/cases/bay/";
  m.run.dgfile = zeb::test::fresh_dir("flowcards") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines);
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(FLOW_CARDS(m, cs, card, msgflag)) << card;
}
}  // namespace

TEST(FlowCards, ClockAndLimits) {
  Model m;
  // Several values lie outside their range on purpose and must be brought back without a stop:
  // weighting 1.5 becomes 1, order 3 becomes 2, and 100000 threads become the OpenMP maximum.
  read_cards(m, {"HYDRO_TIMESTEP 10 min", "DURATION_RUN 48", "DURATION_RAMP 0.5", "WSE_MAX -3 m",
                 "VELOCITY_MAXIMUM -4", "IMPLICIT_WEIGHTING_FACTOR 1.5", "EXPLICIT_ORDER 3",
                 "NUM_THREADS 100000", "ADVANCED_FILE extra.zbcards", "PARAMS_FILE '/data/bay_mp.h5'",
                 "STARTING_DATE_TIME 2020-01-01 12:30:00", "SOLUTION_SCHEME EXPLICIT", "VARIABLE_TIMESTEP OFF"});
  const auto& com = m.com;
  EXPECT_DOUBLE_EQ(com.dtime0, 600.0);
  EXPECT_DOUBLE_EQ(com.dtime, 600.0);
  EXPECT_FLOAT_EQ(com.dt, 600.0f);
  EXPECT_FLOAT_EQ(com.stimet, 48.0f * 3600.0f);
  EXPECT_FLOAT_EQ(com.rampdur, 12.0f);
  // The sign is dropped and the level is stored times gravity: 3 * 9.81 = 29.43.
  EXPECT_FLOAT_EQ(com.wsemax, 3.0f * 9.81f);
  EXPECT_FLOAT_EQ(com.velmax, 4.0f);
  EXPECT_FLOAT_EQ(com.wtsch, 1.0f);
  EXPECT_EQ(com.explicit_order, 2);
  EXPECT_EQ(com.nthreads, omp_get_max_threads());
  EXPECT_EQ(m.run.advfile, "/cases/bay/extra.zbcards");
  EXPECT_EQ(m.run.mpfile, "/data/bay_mp.h5");
  EXPECT_EQ(com.nfsch, 1);
  EXPECT_FALSE(com.vartimestep);
  // 2020-01-01 is day 43831 after 30 December 1899; 12:30 is 0.5208333 of a day,
  // kept to the second in double precision.
  EXPECT_NEAR(com.startjul, 43831.0 + 12.5 / 24.0, 1e-9);
  // The date is 1 January, so the hours since the start of the year are just the 12.5 of the clock
  // time.
  EXPECT_NEAR(com.starthrsyear, 12.5, 1e-6);
}

TEST(FlowCards, ZeroTimeStepIsFatalOnlyInTheMainPass) {
  Model quiet;
  read_cards(quiet, {"HYDRO_TIMESTEP 0"}, false);
  // The pre-read stores the zero as it stands and goes on; the same card stops the main pass
  // below.
  EXPECT_DOUBLE_EQ(quiet.com.dtime0, 0.0);
  Model m;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(read_cards(m, {"HYDRO_TIMESTEP 0"}), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(" ERROR: Invalid time step:"), std::string::npos) << screen;
}

TEST(FlowCards, UnreadableValueStopsNamingTheLine) {
  Model m;
  ::testing::internal::CaptureStdout();
  // The first card is valid, so the line number 2 in the message must come from the second one.
  EXPECT_THROW(read_cards(m, {"HYDRO_TIMESTEP 60", "NUM_THREADS four"}), RunStopped);
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("Line 2: NUM_THREADS four"), std::string::npos) << screen;
}
