// Whole runs with waves on the basin grid (10 by 6 cells of 100 m, 2 to 5 m
// deep): constant waves from cards, which win over a wave simulation file,
// and wave fields from three dataset records of a KOVA file written here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cases/basin_wave_records.h"
#include "core/model.h"
#include "steering/wave_flowgrid_def.h"
#include "support/kova_series.h"
#include "support/run_in_process.h"
#include "support/run_program.h"

using zeb::Model;
using zeb::test::fresh_dir;
using zeb::test::read_kova_series;
using zeb::test::read_lines;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// Wave number of the still-water dispersion relation omega^2 = g k tanh(k h).
double still_water_k(double T, double h) {
  const double omega = 2.0 * M_PI / T;
  double lo = 1e-6, hi = 100.0;
  for (int it = 0; it < 200; ++it) {
    const double k = 0.5 * (lo + hi);
    (omega * omega > 9.81 * k * std::tanh(k * h) ? lo : hi) = k;
  }
  return 0.5 * (lo + hi);
}

std::string basin_case(const std::string& name, const std::vector<std::string>& cards) {
  const std::string dir = fresh_dir(name);
  fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/basin/basin.cart", dir + "/basin.cart");
  std::string text =
      "ZEB_VERSION           5.2\n"
      "GRID_FILE             \"basin.cart\"\n"
      "HYDRO_TIMESTEP        300.0  sec\n"
      "STARTING_DATE_TIME    2020-01-01 00:00:00 UTC\n"
      "DURATION_RUN          3.0    hrs\n"
      "DURATION_RAMP         0.0    hrs\n"
      "SOLUTION_SCHEME       IMPLICIT\n"
      "NUM_THREADS           2\n";
  for (const auto& c : cards) text += c + "\n";
  text += "END_PARAMETERS\n";
  write_file(dir + "/basin.zbcards", text);
  return dir;
}

// The full-grid cell of each active cell.
std::vector<int> full_ids(const Model& m) {
  std::vector<int> ids;
  for (int c = 1; c <= m.geo.ncells; ++c) ids.push_back(m.geo.mapact2full(c));
  return ids;
}

}  // namespace

// Mode 5: every cell holds the card height and period and the direction of
// the grid's frame; the wave length is the dispersion root of the cell's
// depth at the end of the run.  The simulation-file card is overruled: the
// wave model (not in this build, so it would stop the run) never runs.
TEST(WaveModesCase, ConstantWavesOnTheBasin) {
  const std::string dir = basin_case("wave_mode5", {"CONSTANT_WAVE_HEIGHT 0.5 m", "CONSTANT_WAVE_PERIOD 6.0 s",
                                                    "CONSTANT_WAVE_DIRECTION 30.0 deg",
                                                    "WAVE_SIM_FILE \"waves.sim\""});
  write_file(dir + "/waves.sim", "");
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  ASSERT_FALSE(zeb::test::run_in_process(m, dir + "/basin.zbcards")) << "the run stopped";
  EXPECT_EQ(m.run.runmode, 5);
  const auto& w = m.wave;
  const double angle = 30.0 * M_PI / 180.0;  // the grid angle is 0: azimuth 360
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(w.Whgt(i), 0.5f);
    EXPECT_EQ(w.Wper(i), 6.0f);
    EXPECT_NEAR(w.Wang(i), angle, 1e-6);
    const double h = -m.geo.zb(i);  // the basin stays at rest (the flow arrays are released at the end)
    const double L = 2.0 * M_PI / still_water_k(6.0, h);
    EXPECT_NEAR(w.Wlen(i), L, 1e-4 * L) << "cell " << i << " h " << h << " measured " << w.Wlen(i) << " expected " << L;
    const double orb = M_PI * 0.5 / (6.0 * std::sinh(2.0 * M_PI / L * h));
    EXPECT_NEAR(w.Worb(i), orb, 2e-4 * orb) << "cell " << i;
  }
  const zeb::WaveFields f = zeb::wave_fields(m);
  ASSERT_TRUE(f.on);
  EXPECT_EQ(f.wavebrk[0], 0.0f);  // no breaking field in this mode: zeros
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  EXPECT_NE(zeb::test::find_line(log, " Constant Waves:"), -1);
  for (const auto& l : log) {
    EXPECT_EQ(l.find("ZEB-Wave run"), std::string::npos) << l;
    EXPECT_EQ(l.find("not available"), std::string::npos) << l;
  }
  EXPECT_NE(zeb::test::find_line(log, "END OF SIMULATION"), -1);
}

// Mode 4: records at 0, 1 and 2 hours.  The wave output holds the fields
// moving linearly between records (at 1.5 h the mean of records 2 and 3) and
// the last record from 2 h on; the run ends with both copies on record 3.
TEST(WaveModesCase, DatasetRecordsOnTheBasin) {
  const std::string dir = fresh_dir("wave_mode4_data");
  const std::string file = dir + "/waves.h5";
  auto H = [](int k, int id) { return 0.2f * static_cast<float>(k) + 0.001f * static_cast<float>(id); };
  auto cards = zeb::test::write_basin_wave_records(file, file, H);
  cards.insert(cards.end(), {"TIME_LIST_1 1 0.0 3.0 0.5", "WAVE_OUT_TIMES_LIST 1"});
  const std::string case_dir = basin_case("wave_mode4", cards);
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  ASSERT_FALSE(zeb::test::run_in_process(m, case_dir + "/basin.zbcards")) << "the run stopped";
  EXPECT_EQ(m.run.runmode, 4);
  EXPECT_EQ(m.wave.twave1, 7200.0f);
  EXPECT_EQ(m.wave.twave2, 7200.0f);
  EXPECT_EQ(m.run.nsteer, 4);  // three records and one look past the last
  const auto ids = full_ids(m);
  for (int c = 1; c <= m.geo.ncells; ++c) {
    EXPECT_FLOAT_EQ(m.wave.Whgt(c), H(3, ids[c - 1])) << "cell " << c;
    EXPECT_EQ(m.wave.Wper(c), 7.0f);
    EXPECT_FLOAT_EQ(m.wave.wavediss(c), 0.0005f * m.flow.rhow);
    EXPECT_EQ(m.wave.wavebrk(c), 1.0f);
  }
  // The written wave heights, read back from the output file.
  std::string out;
  for (const auto& e : fs::directory_iterator(case_dir))
    if (e.path().filename().string().find("wave") != std::string::npos && e.path().extension() == ".h5")
      out = e.path().string();
  ASSERT_FALSE(out.empty()) << "no wave output file";
  const auto s = read_kova_series(out, "Simulation/Wave_Height");
  struct At {
    double t;
    int ka, kb;
    double w;
  };
  for (const At a : {At{0.5, 1, 2, 0.5}, At{1.5, 2, 3, 0.5}, At{2.5, 3, 3, 0.0}, At{3.0, 3, 3, 0.0}}) {
    const auto* step = zeb::test::step_at(s, a.t);
    ASSERT_NE(step, nullptr) << "no output at " << a.t << " h";
    for (int id : ids) {
      const double want = H(a.ka, id) + a.w * (H(a.kb, id) - H(a.ka, id));
      EXPECT_NEAR((*step)[id - 1], want, 1e-5) << "t " << a.t << " h, full cell " << id << " measured "
                                              << (*step)[id - 1] << " expected " << want;
    }
  }
}
