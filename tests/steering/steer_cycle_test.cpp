// The coupled run's exchange between the flow cells and the wave grid and
// its steering cycle, with a stand-in wave model that returns known result
// planes: frames of the current and of the directions, the source node of
// each orientation of the computational grid, dry nodes, and the times at
// which the wave model runs with the fields moving linearly between runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "steering/steering.h"
#include "support/grids.h"
#include "support/run_program.h"
#include "waves/wave_global_def.h"
#include "waves/wave_orient.h"

namespace zeb {
namespace {

constexpr double kRad = M_PI / 180.0;
constexpr int kNw = 8;         // wave nodes along each side
constexpr float kDw = 10.0f;   // wave cell side [m]
constexpr float kDepth = 5.0f;

// A 200 m square flow grid of 10 m cells, 5 m deep, at rest, and an
// 80 m square wave grid centred on it at its own angle; the wave model is a
// stand-in that writes the planes `results` gives it (computational frame).
struct Coupled {
  std::unique_ptr<Model> mp = std::make_unique<Model>();
  Model& m = *mp;
  std::string dir;
  int imod = 0;
  std::vector<float> run_times;  // flow time of every wave run
  // Fills the result planes of call `call` (1 the first run).
  std::function<void(GLOBAL_INLINE&, int call)> results = [](GLOBAL_INLINE&, int) {};

  Coupled(float azimuth_flow, float azimuth_wave) {
    dir = test::fresh_dir("coupled");
    testgrids::build_cartesian(m, std::vector<float>(20, 10.0f), std::vector<float>(20, 10.0f),
                               std::vector<float>(400, kDepth));
    auto& geo = m.geo;
    geo.azimuth = azimuth_flow;
    auto& flow = m.flow;
    flow.grav = 9.81f;
    flow.gravinv = 1.0f / 9.81f;
    flow.rhow = 1025.0f;
    flow.hdry = 0.05f;
    const int nd = geo.ncellsD;
    for (Array<float>* a : {&flow.h, &flow.u, &flow.v, &flow.us, &flow.vs, &flow.p}) a->allocate(nd);
    flow.iwet.allocate(nd);
    flow.iwet.fill(1);
    auto& run = m.run;
    STEERING_DEFAULT(m);
    run.runmode = 3;
    run.flowpath = run.wavepath = dir + "/";
    run.dgfile = dir + "/ZEB_DIAG.txt";
    run.dtsteer = 10800.0f;
    run.extrapmode_flwav = run.extrapmode_wavfl = 1;
    run.extrapdist_flwav = run.extrapdist_wavfl = 10.0f;
    m.log.start(run.dgfile);
    m.com.ctime = 0.0f;
    m.com.rampdur = 0.0f;

    // Both centres at (100, 100) of the flow grid's frame.
    const double af = azimuth_flow * kRad, aw = azimuth_wave * kRad;
    const double cx = 100.0 * std::cos(af) - 100.0 * std::sin(af), cy = 100.0 * std::sin(af) + 100.0 * std::cos(af);
    const double half = 0.5 * kNw * kDw;
    const float ox = static_cast<float>(cx - (half * std::cos(aw) - half * std::sin(aw)));
    const float oy = static_cast<float>(cy - (half * std::sin(aw) + half * std::cos(aw)));
    m.wave.inline_run = [this, ox, oy, azimuth_wave](Model& mm) {
      auto& w = mm.waveglobal;
      if (w.niw == 0) {
        wave_allocate_grid(w, kNw, kNw);
        std::fill(w.dxw.begin(), w.dxw.end(), kDw);
        std::fill(w.dyw.begin(), w.dyw.end(), kDw);
        w.x0w = {ox, oy, azimuth_wave};
        w.depw.fill(kDepth);
      }
      run_times.push_back(mm.com.ctime);
      w.imod = imod;
      w.kdate = 20200101;
      w.tpw.fill(8.0f);
      w.ibrw.fill(1);
      w.dissw.fill(-0.01f);
      results(w, static_cast<int>(run_times.size()));
    };
  }

  // The cells whose wave-to-flow stencil lies inside the wave grid.
  std::vector<int> inner_cells() const {
    std::vector<int> c;
    const auto& wg = m.wavegrid;
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (wg.intpcell_wavfl(1, i) > 0 && wg.intpcell_wavfl(2, i) > 0) c.push_back(i);
    return c;
  }

  std::string quiet(const std::function<void()>& f) {
    ::testing::internal::CaptureStdout();
    try {
      f();
    } catch (...) {
      ::testing::internal::GetCapturedStdout();
      throw;
    }
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST(SteerCycle, SourceNodeOfEachOrientation) {
  // Case 1 on 3 x 5 nodes: the computational grid is 5 x 3.
  const WaveCell a = WaveOrient(1, 3, 5).local(1, 1), b = WaveOrient(1, 3, 5).local(3, 5);
  EXPECT_EQ(a.i, 1);
  EXPECT_EQ(a.j, 3);
  EXPECT_EQ(b.i, 5);
  EXPECT_EQ(b.j, 1);
  // Every case maps the ni x nj nodes one to one onto its computational grid
  // (nj x ni in cases 1 and 3), the wave grid's origin corner going to the
  // corner of the case: (1,1), (1,ni), (ni,nj), (nj,1).
  const int ni = 3, nj = 5;
  const int corner[4][2] = {{1, 1}, {1, ni}, {ni, nj}, {nj, 1}};
  for (int imod = 0; imod < 4; ++imod) {
    const int na = imod % 2 ? nj : ni, nb = imod % 2 ? ni : nj;
    std::set<std::pair<int, int>> seen;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const WaveCell s = WaveOrient(imod, ni, nj).local(i, j);
        EXPECT_TRUE(s.i >= 1 && s.i <= na && s.j >= 1 && s.j <= nb) << "case " << imod << " node " << i << "," << j;
        seen.insert({s.i, s.j});
      }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(ni * nj)) << "case " << imod;
    const WaveCell o = WaveOrient(imod, ni, nj).local(1, 1);
    EXPECT_EQ(o.i, corner[imod][0]) << "case " << imod;
    EXPECT_EQ(o.j, corner[imod][1]) << "case " << imod;
  }
}

// A uniform current goes to the wave grid turned into its frame; the
// stand-in returns it as its forcing, and the flow cells get it back as it
// was, for any two grid angles.
TEST(SteerCycle, UniformCurrentRoundTripForAnyGridAngles) {
  struct Case {
    float flow_angle, wave_angle;
  };
  const Case cases[] = {{0, 0}, {0, 30}, {30, 0}, {45, -60}, {90, 200}, {350, 10}};
  const double U = 0.8, phi = 35.0 * kRad;  // current in the flow frame
  for (const Case& c : cases) {
    SCOPED_TRACE("flow angle " + std::to_string(c.flow_angle) + ", wave angle " + std::to_string(c.wave_angle));
    Coupled k(c.flow_angle, c.wave_angle);
    k.results = [](GLOBAL_INLINE& w, int) {
      for (int j = 1; j <= kNw; ++j)
        for (int i = 1; i <= kNw; ++i) w.sxw(i, j) = w.ucw(i, j), w.syw(i, j) = w.vcw(i, j);
    };
    Model& m = k.m;
    k.quiet([&] { steer_start(m); });
    m.flow.u.fill(static_cast<float>(U * std::cos(phi)));
    m.flow.v.fill(static_cast<float>(U * std::sin(phi)));
    m.flow.p.fill(9.81f * 0.3f);
    k.quiet([&] {
      SETWAVE(m);
      steer_wave_run(m);
      GETWAVE(m);
    });
    // On the wave grid: the current at angle phi + flow angle - wave angle,
    // the level 0.3 m (no boundaries: no tide), depth 5.3 m.
    const double pw = phi + (c.flow_angle - c.wave_angle) * kRad;
    const auto& w = m.waveglobal;
    for (int j = 1; j <= kNw; ++j)
      for (int i = 1; i <= kNw; ++i) {
        EXPECT_NEAR(w.ucw(i, j), U * std::cos(pw), 2e-6) << "node " << i << "," << j;
        EXPECT_NEAR(w.vcw(i, j), U * std::sin(pw), 2e-6) << "node " << i << "," << j;
        EXPECT_NEAR(w.etaw(i, j), 0.3, 1e-6) << "node " << i << "," << j;
        EXPECT_NEAR(m.flowwavegrid.h_wav(i, j), kDepth + 0.3, 1e-5) << "node " << i << "," << j;
      }
    const std::vector<int> inner = k.inner_cells();
    ASSERT_GT(inner.size(), 30u);
    for (int i : inner) {
      EXPECT_NEAR(m.wave.wavestrx2(i), U * std::cos(phi), 3e-6) << "cell " << i;
      EXPECT_NEAR(m.wave.wavestry2(i), U * std::sin(phi), 3e-6) << "cell " << i;
    }
  }
}

// A direction of 0 degrees in the computational frame of each orientation
// case reaches the flow cells, with equal grid angles, as the computational
// x axis seen from the wave grid: (1,0), (0,1), (-1,0), (0,-1).
TEST(SteerCycle, DirectionOfEachOrientationOnTheFlowCells) {
  const double expect[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int imod = 0; imod < 4; ++imod) {
    Coupled k(25.0f, 25.0f);
    k.imod = imod;
    k.results = [](GLOBAL_INLINE& w, int) {
      w.dirw.fill(0.0f);
      w.hsw.fill(1.0f);
      w.sxw.fill(0.002f);  // forcing along the computational x axis
      w.syw.fill(0.0f);
    };
    Model& m = k.m;
    k.quiet([&] { steer_start(m); });
    for (int i : k.inner_cells()) {
      EXPECT_NEAR(m.wave.wunitx2(i), expect[imod][0], 1e-6) << "case " << imod << " cell " << i;
      EXPECT_NEAR(m.wave.wunity2(i), expect[imod][1], 1e-6) << "case " << imod << " cell " << i;
      EXPECT_NEAR(m.wave.wavestrx2(i), 0.002 * expect[imod][0], 1e-8) << "case " << imod << " cell " << i;
      EXPECT_NEAR(m.wave.wavestry2(i), 0.002 * expect[imod][1], 1e-8) << "case " << imod << " cell " << i;
      EXPECT_NEAR(m.wave.Whgt2(i), 1.0, 1e-6) << "cell " << i;
    }
  }
}

// A node whose cell is dry though the node is covered receives no level or
// current: it is dry for the wave model, which keeps its own depth there.
TEST(SteerCycle, NodeWithoutAWetCellIsDry) {
  Coupled k(0.0f, 0.0f);
  Model& m = k.m;
  k.quiet([&] { steer_start(m); });
  m.flow.u.fill(0.5f);
  m.flow.p.fill(9.81f * 0.2f);
  // Node (2,2) extrapolated from one cell at full weight; that cell is dry.
  auto& fw = m.flowwavegrid;
  const int c = fw.intpcell_flwav(1, 5, 5);
  fw.intpcell_flwav(0, 2, 2) = 0;
  fw.intpcell_flwav(1, 2, 2) = c;
  fw.intpcoef_flwav(1, 2, 2) = 1.0f;
  m.flow.iwet(c) = 0;
  m.waveglobal.depw(2, 2) = 7.0f;
  k.quiet([&] { SETWAVE(m); });
  const auto& w = m.waveglobal;
  EXPECT_EQ(w.etaw(2, 2), 0.0f);
  EXPECT_EQ(w.ucw(2, 2), 0.0f);
  EXPECT_EQ(w.vcw(2, 2), 0.0f);
  EXPECT_EQ(w.depw(2, 2), 7.0f);
  EXPECT_FLOAT_EQ(fw.h_wav(2, 2), 1.0e-5f);
  // A node with wet cells gets the flow's level and current.
  EXPECT_NEAR(w.etaw(7, 7), 0.2, 1e-6);
  EXPECT_NEAR(w.ucw(7, 7), 0.5, 1e-6);
}

// A node off the flow grid away from the open boundaries takes the level of
// its nearest cell, afresh at every wave run (a wider wave grid sees the
// tide and set-up of the water beside it), and is dry where that cell is.
TEST(SteerCycle, NodeOffTheGridTakesItsNearestCellsLevelAtEveryRun) {
  Coupled k(0.0f, 0.0f);
  Model& m = k.m;
  k.quiet([&] { steer_start(m); });
  auto& fw = m.flowwavegrid;
  const int c = fw.intpcell_flwav(1, 5, 5), d = fw.intpcell_flwav(1, 6, 6);
  ASSERT_NE(c, d);
  for (auto [i, cell] : {std::pair{2, c}, std::pair{3, d}}) {
    fw.intpcell_flwav(0, i, 2) = -1;
    fw.intpcell_flwav(1, i, 2) = cell;
    fw.intpcoef_flwav(1, i, 2) = 1.0f;
  }
  m.flow.iwet(d) = 0;
  for (const float level : {0.3f, 0.5f, -0.2f}) {
    m.flow.p.fill(m.flow.grav * level);
    k.quiet([&] { SETWAVE(m); });
    EXPECT_NEAR(m.waveglobal.etaw(2, 2), level, 1e-6) << "measured " << m.waveglobal.etaw(2, 2) << " expected " << level;
    EXPECT_NEAR(fw.h_wav(2, 2), m.waveglobal.depw(2, 2) + level, 1e-5);
    EXPECT_FLOAT_EQ(fw.h_wav(3, 2), 1.0e-5f) << "beside a dry cell the node is dry";
  }
}

// With a 10800 s interval and 60 s steps the wave model runs at the start,
// at the first step and at the first steps past 10800 and 21600 s; between
// runs the height moves linearly from the previous run's to the latest.
TEST(SteerCycle, WaveRunsAtTheSteeringTimesAndFieldsMoveLinearly) {
  Coupled k(0.0f, 0.0f);
  k.results = [](GLOBAL_INLINE& w, int call) { w.hsw.fill(static_cast<float>(call)); };
  Model& m = k.m;
  m.run.waveon = true;
  std::vector<std::pair<float, float>> seen;  // (time, height of a cell under the wave grid)
  int probe = 0;
  const std::string screen = k.quiet([&] {
    WAVE_INIT(m);
    probe = k.inner_cells().front();
    for (int step = 1; step <= 400; ++step) {
      m.com.ctime = 60.0f * static_cast<float>(step);
      WAVE_EVAL(m);
      seen.push_back({m.com.ctime, m.wave.Whgt(probe)});
    }
  });
  const std::vector<float> expect_runs = {0.0f, 60.0f, 10860.0f, 21660.0f};
  EXPECT_EQ(k.run_times, expect_runs);
  EXPECT_EQ(m.run.nsteer, 4);
  // Run 2 (height 2) at 60 s is the field at 10800 s, run 3 at 21600 s, run 4 at 32400 s.
  const struct {
    float t;
    double H;
  } worked[] = {{60, 1.0 + 60.0 / 10800.0}, {5400, 1.5}, {10800, 2.0}, {16200, 2.5}, {21600, 3.0}, {24000, 3.0 + 2400.0 / 10800.0}};
  for (const auto& c : worked) {
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == c.t; });
    ASSERT_NE(it, seen.end());
    EXPECT_NEAR(it->second, c.H, 2e-6) << "time " << c.t << " measured " << it->second << " expected " << c.H;
  }
  // The cycle's lines, in order, once per cycle.
  const std::vector<std::string> cycle = {" *** ZEB-Flow run successful ***", " *** Starting ZEB-Wave run ***",
                                          " *** ZEB-Wave run successful ***", " *** Starting ZEB-Flow Run ***"};
  const auto log = test::read_lines(k.dir + "/ZEB_DIAG.txt");
  int at = test::find_line(log, " *** Finished ZEB-Wave Run ***");
  ASSERT_NE(at, -1);
  for (int n = 0; n < 3; ++n)
    for (const auto& line : cycle) {
      const int next = test::find_line(log, line, at + 1);
      ASSERT_NE(next, -1) << "cycle " << n + 1 << ": " << line;
      EXPECT_EQ(log[static_cast<std::size_t>(next)], line);
      at = next;
    }
  EXPECT_EQ(test::find_line(log, " *** ZEB-Flow run successful ***", at), -1);
  EXPECT_NE(screen.find(" *** ZEB-Wave run successful ***"), std::string::npos);
}

TEST(SteerCycle, NegativeIntervalStops) {
  Coupled k(0.0f, 0.0f);
  Model& m = k.m;
  m.run.dtsteer = -3600.0f;
  m.run.waveon = true;
  k.quiet([&] { WAVE_INIT(m); });
  m.com.ctime = 60.0f;
  EXPECT_THROW(k.quiet([&] { WAVE_EVAL(m); }), RunStopped);
  const auto log = test::read_lines(k.dir + "/ZEB_DIAG.txt");
  const int at = test::find_line(log, "Wave boundary input time series is wrong at:");
  ASSERT_NE(at, -1);
  EXPECT_NE(log[static_cast<std::size_t>(at) + 1].find("-3600"), std::string::npos) << log[static_cast<std::size_t>(at) + 1];
}

}  // namespace
}  // namespace zeb
