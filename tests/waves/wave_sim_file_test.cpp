// The wave simulation file: file names joined to the simulation file's
// folder, the keyword rules and the grid placement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "waves/wave_case_fixture.h"
#include "waves/wave_sim_file.h"

namespace zeb::test {
namespace {

using SimFileTest = WaveCase;

struct SimCase {
  const char* label;
  const char* path;
  std::vector<std::string> text;
  std::function<void(const GLOBAL_INLINE&)> check;
};

TEST_F(SimFileTest, KeywordsFolderAndPlacement) {
  const std::string zeb10 = std::string("ZEB") + std::string(7, ' ');
  const std::vector<SimCase> cases = {
      {"header placement", "a.sim", {zeb10 + "100.0 200.0 30.0"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.x0w[0], 100.0f);
         EXPECT_EQ(w.x0w[1], 200.0f);
         EXPECT_EQ(w.x0w[2], 30.0f);
         EXPECT_NEAR(w.sinaw, 0.5f, 1e-7) << "sin 30";
         EXPECT_NEAR(w.cosaw, 0.8660254f, 1e-7) << "cos 30";
       }},
      {"one blank loses the placement", "runs/b.sim", {"ZEB 100.0 200.0 30.0", "DEP   x.dep"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.depfile, "dep.in");
         EXPECT_EQ(w.kovafile, "zeb-wave_out.h5");
       }},
      {"directories dropped", "runs/x.sim", {zeb10 + "0 0 0", "DEP   sub/dir/dep.in"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.depfile, "runs/dep.in"); }},
      {"SPEC2 and SPEC fill their own slots", "runs/x.sim", {zeb10 + "0 0 0", "SPEC2 two.spc", "SPEC  one.spc"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.spec2file, "runs/two.spc");
         EXPECT_EQ(w.specfile, "runs/one.spc");
       }},
      {"SUR fills the water level", "runs/x.sim", {zeb10 + "0 0 0", "SUR   s.eta"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.etafile, "runs/s.eta"); }},
      {"ETA fills the water level", "runs/x.sim", {zeb10 + "0 0 0", "ETA   e.eta"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.etafile, "runs/e.eta"); }},
      {"lower case skipped", "runs/x.sim", {zeb10 + "0 0 0", "dep   low.dep", " DEP  late.dep"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.depfile, "runs/dep.in"); }},
      {"set-up file stays, KOVA beside the sim file", "runs/x.sim", {zeb10 + "0 0 0", "KOVA  other.h5"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.setupfile, "setup.wav");
         EXPECT_EQ(w.kovafile, "runs/x_out.h5");
         EXPECT_EQ(w.optsfile, "runs/options.std");
       }},
      {"unknown model word: defaults in the folder", "runs/x.sim", {"zeb       1 2 3", "DEP   y.dep"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.depfile, "runs/dep.in");
         EXPECT_EQ(w.x0w[2], 3.0f);
       }},
      {"long keyword spills into the name", "x.sim", {zeb10 + "0 0 0", "RADSTRESS radstress"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.radsfile, "ESS radstress"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put(c.path, lines(c.text));
    STWFILES(m(), c.path, WaveCopy::inline_copy);
    c.check(w());
  }
}

TEST_F(SimFileTest, BackslashFoldersOfTheInlineCopy) {
  const std::string sim = "C:\\runs\\bay\\bay.sim";  // one file name on this system
  put(sim, lines({"ZEB       0 0 0", "DEP   ..\\grids\\bay.dep"}));
  STWFILES(m(), sim, WaveCopy::inline_copy);
  EXPECT_EQ(w().depfile, "C:\\runs\\bay\\bay.dep");
  EXPECT_EQ(w().kovafile, "C:\\runs\\bay\\bay_out.h5");
  STWFILES(m(), sim, WaveCopy::standalone);
  EXPECT_EQ(w().depfile, "..\\grids\\bay.dep") << "the stand-alone copy knows only the slash";
}

TEST_F(SimFileTest, NoneIsComparedWhole) {
  put("none.sim", lines({"ZEB       0 0 0", "DEP   n.dep"}));
  STWFILES(m(), "none", WaveCopy::inline_copy);
  EXPECT_EQ(w().depfile, "dep.in");
  STWFILES(m(), "none.sim", WaveCopy::inline_copy);
  EXPECT_EQ(w().depfile, "n.dep");
}

TEST_F(SimFileTest, StandAloneCopyReadsTheShipTrackKeyword) {
  put("s/x.sim", lines({"ZEB       0 0 0", "SHIPW tracks.txt", "KOVA  k.h5"}));
  STWFILES(m(), "s/x.sim", WaveCopy::standalone);
  EXPECT_EQ(w().setupfile, "s/tracks.txt");
  EXPECT_EQ(w().kovafile, "s/k.h5");
  STWFILES(m(), "s/x.sim", WaveCopy::inline_copy);
  EXPECT_EQ(w().setupfile, "setup.wav") << "no ship-track keyword in the inline copy";
}

TEST_F(SimFileTest, MissingSimFileOfAWavesOnlyRunUsesDefaults) {
  m().run.wavepath = "";
  m().run.wavesimfile = "absent.sim";
  ::testing::internal::CaptureStdout();
  const std::string name = GETSIMNAMEFILE(m());
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(name, "none");
  EXPECT_EQ(screen, "!ERROR - Simulation file \"absent.sim\" not found, use defaults.\n");
  EXPECT_EQ(read_file(m().run.dgfile).find("absent"), std::string::npos) << "screen only";
}

TEST_F(SimFileTest, MissingSimFileOfACoupledRunStops) {
  m().run.runmode = 3;
  m().run.wavepath = "gone/";
  m().run.wavesimfile = "case.sim";
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(GETWAVEFILENAMES_INLINE(m()), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("gone/case.sim"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zeb::test
