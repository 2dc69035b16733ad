// Whole implicit steps in a closed basin: a lake at rest stays at rest, a
// disturbed surface keeps its volume, threads agree, and a failed step
// without the variable time step stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "flow/flow_step_fixture.h"
#include "schemes/comp_lib.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

void disturb(Model& m) {
  set_level(m, [](double x, double y) { return 0.1 * std::cos(0.04 * x + 0.01 * y); });
}

}  // namespace

class FlowStepGrids : public ::testing::TestWithParam<Grid> {};

TEST_P(FlowStepGrids, LakeAtRestStaysAtRestWithEveryScheme) {
  for (int scheme : {0, 4, 5, 8, 12}) {
    auto mp = basin(GetParam(), 30.0f);
    Model& m = *mp;
    m.com.advscheme = scheme;
    m.flow.visk.fill(0.1f);
    run_steps(m, 100);
    EXPECT_LT(max_abs(m, [&](int i) { return m.flow.u(i); }), 1e-6) << grid_name(GetParam()) << " scheme " << scheme;
    EXPECT_LT(max_abs(m, [&](int i) { return m.flow.v(i); }), 1e-6) << grid_name(GetParam()) << " scheme " << scheme;
    EXPECT_LT(max_abs(m, [&](int i) { return m.flow.p(i) * m.flow.gravinv; }), 1e-6)
        << grid_name(GetParam()) << " scheme " << scheme;
  }
}

// Water at rest over an irregular bed with dry islands and a dry shoal: the
// pressure gradient balances the bed exactly where the level is flat, so
// nothing may move, with any advection scheme or turbulence model, for
// hundreds of steps.
TEST(FlowStep, LakeAtRestWithDryIslandsStaysAtRestWithEverySchemeAndTurbulenceModel) {
  struct Case {
    int scheme, iturb;
  };
  std::vector<Case> cases;
  for (int scheme = 0; scheme < kAdvSchemeCount; ++scheme) cases.push_back({scheme, 5});
  for (int iturb = 0; iturb <= 5; ++iturb) cases.push_back({4, iturb});
  for (const Case c : cases) {
    auto mp = basin(Grid::islands, 30.0f, 1, false, c.iturb);
    Model& m = *mp;
    m.com.advscheme = c.scheme;
    run_steps(m, 300);
    const std::string what = "scheme " + std::string(advnames[static_cast<std::size_t>(c.scheme)]) + ", turbulence " +
                             FLOW_DEF::turbnames[static_cast<std::size_t>(c.iturb)];
    double umax = 0.0, etamax = 0.0;
    int wet = 0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      umax = std::max({umax, std::fabs(double(m.flow.u(i))), std::fabs(double(m.flow.v(i)))});
      if (m.flow.iwet(i) == 1) {
        ++wet;
        etamax = std::max(etamax, std::fabs(double(m.flow.p(i) * m.flow.gravinv)));
      }
    }
    EXPECT_LT(umax, 1e-6) << what;
    EXPECT_LT(etamax, 1e-6) << what;
    EXPECT_EQ(wet, 80 - 5) << what << ": the islands and the shoal stay dry, the rest wet";
  }
}

TEST_P(FlowStepGrids, DisturbedSurfaceSloshesAndKeepsItsVolumeWithEveryScheme) {
  for (int scheme = 0; scheme < kAdvSchemeCount; ++scheme) {
    auto mp = basin(GetParam(), 5.0f);
    Model& m = *mp;
    m.com.advscheme = scheme;
    m.flow.visk.fill(0.05f);
    disturb(m);
    m.com.maxitvar[0] = 60;
    const double v0 = volume(m);
    run_steps(m, 10);
    const std::string what = std::string(grid_name(GetParam())) + " scheme " + std::string(advnames[scheme]);
    // The water moved, and the level changed by far more than the volume did.
    EXPECT_GT(max_abs(m, [&](int i) { return m.flow.u(i); }) + max_abs(m, [&](int i) { return m.flow.v(i); }), 1e-4)
        << what;
    EXPECT_LT(max_abs(m, [&](int i) { return m.flow.p(i) * m.flow.gravinv; }), 0.2) << what;
    double area = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) area += m.geo.areap(i);
    EXPECT_NEAR((volume(m) - v0) / area, 0.0, 1e-5) << what;
    // A closed basin: no flux through any wall.
    for (int w = 1; w <= m.bnd.nbnd_wall; ++w)
      EXPECT_EQ(m.flow.flux(m.bnd.bnd_wall_face(w), m.bnd.bnd_wall_cell(w)), 0.0f) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, FlowStepGrids,
                         ::testing::Values(Grid::square, Grid::telescoping, Grid::mixed_mesh, Grid::jittered_mesh),
                         [](const auto& info) { return std::string(grid_name(info.param)); });

TEST(FlowStep, SeicheHasTheAnalyticPeriodAndTheDampingOfItsTimeScheme) {
  // First mode of a closed, frictionless channel 200 m long and 2 m deep:
  // eta = a cos(pi x / L) cos(2 pi t / T), T = 2 L / sqrt(g h).  With 200
  // steps a period (omega dt = pi / 100) the two-level (implicit Euler)
  // scheme multiplies the amplitude by 1 / sqrt(1 + (omega dt)^2) a step, so
  // the energy of the basin by (1 + (omega dt)^2)^-200 = 0.821 over a
  // period; the three-level scheme keeps nearly all of it, and neither may
  // gain any.  (The level of one cell is a poor witness of the damping: the
  // cosine is not exactly the discrete mode, and the others beat with it.)
  const double L = 200.0, depth = 2.0, g = 9.81;
  const double T = 2.0 * L / std::sqrt(g * depth);
  const double wdt = 3.14159265358979 / 100.0;
  struct Case {
    bool three_level;
    double energy_ratio, tolerance;
  };
  for (const Case c : {Case{false, std::pow(1.0 + wdt * wdt, -200.0), 0.01}, Case{true, 0.9985, 0.0015}}) {
    auto mp = basin(Grid::channel, static_cast<float>(T / 200.0), 1, c.three_level);
    Model& m = *mp;
    set_level(m, [&](double x, double) { return 0.01 * std::cos(3.14159265358979 * x / L); });
    m.com.maxitvar[0] = 60;
    // Potential and kinetic energy of the basin [J / (kg / m^3)].
    auto energy = [&] {
      double e = 0.0;
      for (int i = 1; i <= m.geo.ncells; ++i) {
        const double eta = m.flow.p(i) / g, u = m.flow.u(i), v = m.flow.v(i);
        e += m.geo.areap(i) * 0.5 * (g * eta * eta + m.flow.h(i) * (u * u + v * v));
      }
      return e;
    };
    // Times at which the level of the west end falls through 0 (t = T/4,
    // 5T/4), and the energy one period apart.
    std::vector<double> down;
    double before = m.flow.p(1), e_start = 0.0, e_end = 0.0;
    for (int s = 1; s <= 270 && down.size() < 2; ++s) {
      run_steps(m, 1);
      const double now = m.flow.p(1);
      if (before > 0.0 && now <= 0.0) down.push_back(m.com.timesec - m.com.dtime * now / (now - before));
      if (s == 50) e_start = energy();
      if (s == 250) e_end = energy();
      before = now;
    }
    SCOPED_TRACE(c.three_level ? "three-level" : "two-level");
    ASSERT_EQ(down.size(), 2u);
    EXPECT_NEAR(down[0], T / 4.0, 0.01 * T);
    EXPECT_NEAR((down[1] - down[0]) / T, 1.0, 0.005);
    EXPECT_NEAR(e_end / e_start, c.energy_ratio, c.tolerance) << "energy kept over a period";
    EXPECT_LT(e_end, e_start) << "a frictionless basin gains no energy";
  }
}

// On the wide grid (above kParallelMinItems) the cell loops run on four
// threads and agree with one thread to round-off; on the small telescoping
// grid they run on the calling thread alone, so four threads give exactly
// the one-thread result.
TEST(FlowStep, OneAndFourThreadsAgree) {
  for (Grid g : {Grid::wide, Grid::telescoping}) {
    SCOPED_TRACE(grid_name(g));
    auto one = basin(g, 5.0f, 1);
    disturb(*one);
    run_steps(*one, 5);
    auto four = basin(g, 5.0f, 4);
    disturb(*four);
    run_steps(*four, 5);
    omp_set_num_threads(1);
    const bool exact = one->geo.ncells <= kParallelMinItems;
    EXPECT_EQ(exact, g == Grid::telescoping);
    EXPECT_GT(max_abs(*one, [&](int i) { return one->flow.u(i); }), 1e-4);
    for (int i = 1; i <= one->geo.ncells; ++i) {
      if (exact) {
        ASSERT_EQ(one->flow.u(i), four->flow.u(i)) << i;
        ASSERT_EQ(one->flow.v(i), four->flow.v(i)) << i;
        ASSERT_EQ(one->flow.p(i), four->flow.p(i)) << i;
      } else {
        EXPECT_NEAR(one->flow.u(i), four->flow.u(i), 1e-5f) << i;
        EXPECT_NEAR(one->flow.v(i), four->flow.v(i), 1e-5f) << i;
        EXPECT_NEAR(one->flow.p(i), four->flow.p(i), 1e-5f * one->flow.grav) << i;
      }
    }
  }
}

TEST(FlowStep, WritesTheProgressAndIterationLines) {
  auto mp = basin(Grid::square, 5.0f);
  Model& m = *mp;
  disturb(m);
  m.com.ntime = 1;
  m.com.timesec = m.com.dtime;
  m.com.ctime = static_cast<float>(m.com.timesec);
  testing::internal::CaptureStdout();
  FLOW_IMP(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" ntime=       1,  dt=   5.000, time= 5.00000E+00, Active Cells=48\n"
                     " Flow: iter    p_res          U_res          V_res\n"
                     "        1  "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  WSE("), std::string::npos) << out;
  EXPECT_NE(m.solv.solvstat, 0);
}

TEST(FlowStep, WithoutOuterIterationsOnlyTheEndOfTheStepRuns) {
  auto mp = basin(Grid::square, 5.0f);
  Model& m = *mp;
  disturb(m);
  m.com.maxiter = 0;
  const Array<float> p0 = m.flow.p;
  testing::internal::CaptureStdout();
  FLOW_IMP(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("        1  "), std::string::npos) << out;
  EXPECT_NE(out.find("  WSE("), std::string::npos) << out;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(m.flow.p(i), p0(i));
    EXPECT_EQ(m.flow.u(i), 0.0f);
  }
}

TEST(FlowStep, FailureWithoutVariableStepStopsAsDivergent) {
  // Residual limits no iteration can meet: the last iteration fails.
  auto mp = basin(Grid::square, 5.0f);
  Model& m = *mp;
  disturb(m);
  m.com.vartimestep = false;
  m.com.maxiter = 6;
  m.com.resmaxp = -1.0f;
  testing::internal::CaptureStdout();
  EXPECT_THROW(FLOW_IMP(m), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Model is divergent"), std::string::npos) << out;
  EXPECT_NE(out.find("  Please check model setup and restart run"), std::string::npos) << out;
  // The iteration line and the statistics precede the error.
  EXPECT_LT(out.find("        6  "), out.find("  WSE("));
  EXPECT_LT(out.find("  WSE("), out.find("Model is divergent"));
}

// With the variable time step on, a step whose every attempt fails is
// recomputed seven times with halved steps; the eighth failure stops the run.
TEST(FlowStep, FailureWithVariableStepIsRecomputedUntilTheBound) {
  auto mp = basin(Grid::square, 5.0f);
  Model& m = *mp;
  disturb(m);
  m.com.vartimestep = true;
  m.com.dtime0 = 5.0;
  m.com.maxiter = 6;
  m.com.resmaxp = -1.0f;
  m.out.simlabel = "Simulation";
  m.out.diagfile = (std::filesystem::temp_directory_path() / "zeb_flowstep_recompute_diag.h5").string();
  testing::internal::CaptureStdout();
  EXPECT_THROW(FLOW_IMP(m), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(m.out.diagfile);
  EXPECT_NE(out.find("ERROR: Model is divergent"), std::string::npos) << out;
  std::size_t n = 0;
  for (std::size_t p = out.find("Time Step Reduced. Recalculating"); p != std::string::npos;
       p = out.find("Time Step Reduced. Recalculating", p + 1))
    ++n;
  EXPECT_EQ(n, 7u) << out;
  EXPECT_EQ(m.com.dtime, 5.0 / 256.0);
}
