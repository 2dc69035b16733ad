// Coupling cards: the word rules of the methods, extrapolation modes,
// smoothing limits and the run modes the cards lead to.
#include <gtest/gtest.h>

#include <memory>

#include "core/card_stream.h"
#include "core/model.h"
#include "steering/steering.h"
#include "support/run_program.h"

using namespace zeb;

namespace {
// Defaults are set before the first card is read, so a field that no card names keeps its default
// and can be checked as such. The result of STEERING_CARDS is dropped, so a card it does not take
// would show only through the fields compared afterwards.
std::unique_ptr<Model> after_cards(const std::vector<std::string>& lines) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  STEERING_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines);
  std::string card;
  while (cs.next_card(card)) STEERING_CARDS(m, cs, card);
  return mp;
}
}  // namespace

TEST(SteeringCards, MethodWords) {
  struct Case {
    const char* line;
    int wl, vel, zb;
  };
  // Columns a card does not touch show the defaults: 3, 1 and 1. The digit on a card is not always
  // the stored method: water level 0 is stored as 2 and 1 as 0, but 3 stays 3. Case matters for
  // the water level, where LAST gives 1 and last gives 2.
  const Case cases[] = {
      {"WAVE_WATER_LEVEL 0", 2, 1, 1},          {"WAVE_WATER_LEVEL 1", 0, 1, 1},
      {"WAVE_WATER_LEVEL NONE", 0, 1, 1},       {"WAVE_WATER_LEVEL LAST", 1, 1, 1},
      {"WAVE_WATER_LEVEL last", 2, 1, 1},       {"WAVE_WATER_LEVEL 3", 3, 1, 1},
      {"WAVE_WATER_LEVEL TIDAL_PLUS", 3, 1, 1}, {"FLOW_TO_WAVE_WATER_ELEVATION TIDAL", 2, 1, 1},
      {"WAVE_CURRENT_VELOCITY 1", 3, 0, 1},     {"WAVE_CURRENT_VELOCITY 0", 3, 1, 1},
      {"FLOW_TO_WAVE_DEPTH 0", 3, 1, 0},        {"FLOW_TO_WAVE_DEPTH 1", 3, 1, 1},
      {"WAVE_BED_ELEVATION change", 3, 1, 2},   {"WAVE_BED_ELEVATION I", 3, 1, 3},
      {"WAVE_BED_ELEVATION xyz", 3, 1, 1},
  };
  for (const auto& c : cases) {
    // A fresh model for each row keeps one card's setting from hiding the effect of the next.
    auto mp = after_cards({c.line});
    const Model& m = *mp;
    EXPECT_EQ(m.run.wavewlmethod, c.wl) << c.line;
    EXPECT_EQ(m.run.wavevelmethod, c.vel) << c.line;
    EXPECT_EQ(m.run.wavezbmethod, c.zb) << c.line;
  }
}

TEST(SteeringCards, DistancesSmoothingIntervalAndModes) {
  auto mp = after_cards({"FLOW_EXTRAPOLATION_DISTANCE -1", "WAVE_EXTRAPOLATION_DISTANCE 150 m",
                         "WAVE_BREAKING_SMOOTHING_ITERATIONS 25", "WAVE_PERIOD_SMOOTH_ITER -3",
                         "WAVE_STRESS_SMOOTH_ITER 5", "STEERING_INTERVAL 2", "TEMPORAL_WAVE_INTERPOLATION OFF"});
  const Model& m = *mp;
  // The sign of the distance picks the mode: -1 gives 2, 0 gives 0, and a positive distance such
  // as 150 m gives 1.
  EXPECT_EQ(m.run.extrapmode_flwav, 2);
  EXPECT_FLOAT_EQ(m.run.extrapdist_wavfl, 150.0f);
  EXPECT_EQ(m.run.extrapmode_wavfl, 1);
  // Iteration counts are held to 0 to 10: 25 comes down to 10, -3 goes up to 0, and 5 is kept.
  EXPECT_EQ(m.run.nsmooth_brk, 10);
  EXPECT_EQ(m.run.nsmooth_per, 0);
  EXPECT_EQ(m.run.nsmooth_stress, 5);
  // No card above sets this count, so 3 is the default.
  EXPECT_EQ(m.run.nsmooth_diss, 3);
  // An interval without a unit is in hours, stored in seconds: 2 * 3600 = 7200.
  EXPECT_FLOAT_EQ(m.run.dtsteer, 7200.0f);
  EXPECT_TRUE(m.run.waveon);
  EXPECT_FALSE(m.run.tempwaveinterp);
  EXPECT_EQ(after_cards({"FLOW_EXTRAPOLATION_DISTANCE 0"})->run.extrapmode_flwav, 0);
  EXPECT_FLOAT_EQ(after_cards({"STEERING_INTERVAL 900 sec"})->run.dtsteer, 900.0f);

  // Dataset cards give mode 4 and share one file; a sim-file card after them gives 3.
  auto dp = after_cards({"WAVE_HEIGHT_DATASET a.h5 \"Hs\"", "WAVE_PERIOD_DATASET b.h5 \"Tp\""});
  const Model& d = *dp;
  EXPECT_EQ(d.run.runmode, 4);
  // The later card replaces the shared file name, while the height path from the first card stays.
  EXPECT_EQ(d.run.wavdatafile, "b.h5");
  EXPECT_EQ(d.run.wavedsetpath_height, "Hs");
  EXPECT_EQ(after_cards({"WAVE_DISS_DATASET a.h5 \"D\"", "WAVE_SIM_FILE w.sim"})->run.runmode, 3);
}

TEST(WaveCards, ConstantWavesAndTheirSummary) {
  Model m;
  m.run.dgfile = zeb::test::fresh_dir("constwave") + "/ZEB_DIAG.txt";
  WAVE_DEFAULT(m);
  ::testing::internal::CaptureStdout();
  WAVE_PRINT(m);  // nothing while constant waves are off
  CardStream cs;
  cs.open_lines({"CONSTANT_WAVE_HEIGHT 1.5 ft", "PEAK_WAVE_PERIOD_CONSTANT 8", "IGNORE_BREAKING_RESTRICTION ON"});
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(WAVE_CARDS(m, cs, card)) << card;
  WAVE_PRINT(m);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(m.wave.waveconst);
  // 1.5 ft is 0.4572 m, which the summary rounds to 0.46.
  EXPECT_NEAR(m.wave.whgtconst, 1.5f * 0.3048f, 1e-6f);
  EXPECT_FLOAT_EQ(m.wave.wperconst, 8.0f);
  EXPECT_TRUE(m.wave.ignore_brkrestr);
  auto log = zeb::test::read_lines(m.run.dgfile);
  const std::vector<std::string> want = {"", " Constant Waves:",
                                         "   Significant wave height:            0.46 m",
                                         "   Peak wave period:                   8.00 s",
                                         "   Mean wave direction:                0.00 deg"};
  // Whole vectors are compared, so an extra, lost or moved line fails too.
  EXPECT_EQ(log, want);
}
