// A short coupled run (run mode 3 from the command line) on the basin grid
// (10 by 6 cells of 100 m) under a 2 km wave grid turned by 20 degrees, with
// a stand-in for the wave solver that writes known result planes in the
// computational frame of a grid turned by 180 degrees.  The flow cells
// receive them interpolated, turned into the flow frame and ramped.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/main_program.h"
#include "support/run_program.h"
#include "waves/wave_driver.h"
#include "waves/wave_global_def.h"

namespace fs = std::filesystem;
using zeb::test::find_line;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace {

constexpr double kRad = M_PI / 180.0;

std::string coupled_case() {
  const std::string dir = zeb::test::fresh_dir("coupled_basin");
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir + "/basin.cart");
  write_file(dir + "/basin.zbcards",
             "ZEB_VERSION           5.2\n"
             "GRID_FILE             \"basin.cart\"\n"
             "HYDRO_TIMESTEP        300.0  sec\n"
             "STARTING_DATE_TIME    2020-01-01 00:00:00 UTC\n"
             "DURATION_RUN          3.0    hrs\n"
             "DURATION_RAMP         6.0    hrs\n"
             "SOLUTION_SCHEME       IMPLICIT\n"
             "NUM_THREADS           2\n"
             "END_PARAMETERS\n");
  // The wave grid: 20 x 20 cells of 100 m from (-300, -700), turned 20 degrees.
  write_file(dir + "/waves.sim", "ZEB       -300.0 -700.0 20.0\nOPTS  waves.std\nDEP   waves.dep\nSPEC  waves.eng\n");
  write_file(dir + "/waves.std", "1 0 0 0 0 0 0 0 0 0\n");
  std::string dep = "20 20 100.0 100.0\n";
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 20; ++i) dep += "5.0 ";
    dep += "\n";
  }
  write_file(dir + "/waves.dep", dep);
  std::string spec = "2 2\n0.1 0.2\n";
  for (int k = 0; k < 6; ++k) spec += std::to_string(2020010100 + k) + " 0.0 0.0 0.1 0.0\n1 0 0\n0\n";
  write_file(dir + "/waves.eng", spec);
  return dir;
}

}  // namespace

TEST(CoupledRunCase, StandInWaveFieldsReachTheFlowCellsTurnedAndRamped) {
  const std::string dir = coupled_case();
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  auto mp = std::make_unique<zeb::Model>();
  zeb::Model& m = *mp;
  std::vector<float> run_times;
  // Run k writes height 0.2 k, period 8 s, direction 30 degrees, breaking
  // with dissipation 0.01 (stored over -rhow, the run's water density) and forcing (0.001, 0).
  zeb::WaveHooks hooks = zeb::wave_default_hooks();
  hooks.prepare = [](zeb::Model& mm, bool) {
    mm.waveglobal.imod = 2;
    return zeb::WavePrep::solve;
  };
  hooks.setin = [&run_times](zeb::Model& mm, int&) {
    auto& w = mm.waveglobal;
    run_times.push_back(mm.com.ctime);
    w.hsw.fill(0.2f * static_cast<float>(run_times.size()));
    w.tpw.fill(8.0f);
    w.dirw.fill(30.0f);
    w.ibrw.fill(1);
    w.dissw.fill(-0.01f);
    w.sxw.fill(0.001f);
    w.syw.fill(0.0f);
  };
  m.wave.inline_run = [&hooks](zeb::Model& mm) { zeb::wave_run(mm, zeb::WaveCopy::inline_copy, hooks); };
  std::vector<std::string> args = {"zeb2d", "basin.zbcards", "waves.sim", "1"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    zeb::ZEB2D_MAIN(m, static_cast<int>(argv.size()) - 1, argv.data() + 1);
  } catch (const zeb::RunStopped&) {
    stopped = true;
  }
  const std::string screen = ::testing::internal::GetCapturedStdout();
  fs::current_path(home);
  ASSERT_FALSE(stopped) << screen.substr(screen.size() > 3000 ? screen.size() - 3000 : 0);
  EXPECT_EQ(m.run.runmode, 3);

  // Runs at the start, at the first step and at the first steps past 1 h and 2 h.
  const std::vector<float> expect_runs = {0.0f, 300.0f, 3900.0f, 7500.0f};
  EXPECT_EQ(run_times, expect_runs);

  // At 3 h the fields are those of run 4, ramp 0.5: height sqrt(0.5) 0.8 m;
  // the direction 30 degrees of the computational frame is 210 in the wave
  // grid's, 230 in the flow grid's; the forcing (0.001, 0) turns to 200
  // degrees and is halved.
  const double ramp = 0.5, H = std::sqrt(ramp) * 0.8;
  const double wdir = 230.0 * kRad, fdir = 200.0 * kRad;
  ASSERT_GT(m.geo.ncells, 0);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(m.wave.Whgt(i), H, 1e-5) << "cell " << i << " measured " << m.wave.Whgt(i) << " expected " << H;
    EXPECT_NEAR(m.wave.Wper(i), 8.0, 1e-5) << "cell " << i;
    EXPECT_NEAR(m.wave.wunitx(i), std::cos(wdir), 2e-6) << "cell " << i;
    EXPECT_NEAR(m.wave.wunity(i), std::sin(wdir), 2e-6) << "cell " << i;
    EXPECT_NEAR(m.wave.Wang(i), wdir - 2.0 * M_PI, 2e-6) << "cell " << i;
    EXPECT_NEAR(m.wave.wavestrx(i), ramp * 0.001 * std::cos(fdir), 1e-8) << "cell " << i;
    EXPECT_NEAR(m.wave.wavestry(i), ramp * 0.001 * std::sin(fdir), 1e-8) << "cell " << i;
    EXPECT_NEAR(m.wave.wavediss(i), m.flow.rhow * 0.01, 1e-4) << "cell " << i;
  }

  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  int at = find_line(log, " *** Finished ZEB-Wave Run ***");
  ASSERT_NE(at, -1);
  int cycles = 0;
  for (int k = find_line(log, " *** ZEB-Wave run successful ***", at); k != -1;
       k = find_line(log, " *** ZEB-Wave run successful ***", k + 1))
    ++cycles;
  EXPECT_EQ(cycles, 3);
  EXPECT_NE(find_line(log, "END OF SIMULATION"), -1);
}
