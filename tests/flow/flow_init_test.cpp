// Hydrodynamic initialisation: water properties, ramps, time scheme, first
// wet/dry state, Coriolis, fall-backs and iteration counts.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "flow/flow_lib.h"
#include "flow/flow_settings.h"
#include "flow/flow_wetdry.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"

using namespace zeb;

namespace {

// Defaults, the cards, then the initialisation on the Cartesian block, one thread.
void init_with_cards(Model& m, const std::vector<std::string>& lines, float avglat = 0.0f) {
  testgrids::cartesian_block(m);
  m.geo.avglat = avglat;
  m.run.dgfile = zeb::test::fresh_dir("flowinit") + "/ZEB_DIAG.txt";
  FLOW_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines);
  std::string card;
  while (cs.next_card(card)) ASSERT_TRUE(FLOW_CARDS(m, cs, card, true)) << card;
  if (m.com.dt == 0.0f) m.com.dt = 60.0f;
  FLOW_INIT(m);
}

}  // namespace

// Check values of the one-atmosphere equation of state (UNESCO 1981).
TEST(WaterProperties, UnescoCheckValues) {
  struct Case {
    float t, s, rho;
  };
  for (const Case c : {Case{5, 0, 999.96675f}, Case{5, 35, 1027.67547f}, Case{25, 0, 997.04796f},
                       Case{25, 35, 1023.34306f}}) {
    SCOPED_TRACE(std::to_string(c.t) + " degC " + std::to_string(c.s) + " ppt");
    EXPECT_NEAR(WATER_DENSITY_UNESCO(c.t, c.s), c.rho, 2.0e-4f);
    // The older coefficient changes the density by a few thousandths at most.
    EXPECT_NEAR(WATER_DENSITY_FOFONOFF(c.t, c.s), c.rho, 0.002f);
  }
  // Fresh water at 20 degC: about 1.004e-6 m^2/s.
  EXPECT_NEAR(WATER_VISCOSITY_KINEMATIC(20.0f), 1.004e-6f, 0.005e-6f);
}

TEST(FlowInit, DefaultWaterPropertiesComeFromTemperatureAndSalinity) {
  Model m;
  init_with_cards(m, {});
  EXPECT_NEAR(m.flow.rhow, 1025.97f, 0.005f);
  EXPECT_NEAR(m.flow.viscos, 1.181e-6f, 0.0005e-6f);
  EXPECT_EQ(m.flow.watersalt, 35.0f);
  EXPECT_FLOAT_EQ(m.flow.gravinv, 1.0f / 9.81f);
}

TEST(FlowInit, DensityCardGivesTheSalinityThatMatchesIt) {
  Model m;
  init_with_cards(m, {"WATER_DENSITY 1000"});
  EXPECT_EQ(m.flow.rhow, 1000.0f);
  EXPECT_NEAR(m.flow.watersalt, 1.16f, 0.01f);
  // Round trip: the salinity found gives the card's density back.
  EXPECT_NEAR(WATER_DENSITY_UNESCO(15.0f, m.flow.watersalt), 1000.0f, 0.002f);
  EXPECT_NEAR(m.flow.viscos, 1.139e-6f, 0.001e-6f);

  // With the viscosity given too, both stay as given.
  Model g;
  init_with_cards(g, {"WATER_DENSITY 1010", "WATER_VISCOSITY_KINEMATIC 1.0e-6", "WATER_TEMPERATURE 10"});
  EXPECT_EQ(g.flow.rhow, 1010.0f);
  EXPECT_FLOAT_EQ(g.flow.viscos, 1.0e-6f);
}

TEST(FlowInit, RampsAndTimeScheme) {
  Model shortramp;
  init_with_cards(shortramp, {"HYDRO_TIMESTEP 600", "DURATION_RAMP 0.05 hrs"});
  EXPECT_FLOAT_EQ(shortramp.com.rampdur, 600.0f / 3600.0f);  // raised to one step
  EXPECT_EQ(shortramp.com.ramp, 1.0f);
  EXPECT_EQ(shortramp.com.ntsch, 1);
  EXPECT_FALSE(shortramp.flow.u2.allocated());

  Model m;
  init_with_cards(m, {"HYDRO_TIMESTEP 600", "DURATION_RAMP 0.5", "TEMPORAL_SCHEME THREE-LEVEL"});
  EXPECT_FLOAT_EQ(m.com.rampdur, 12.0f);
  EXPECT_EQ(m.com.ramp, 0.0f);
  EXPECT_EQ(m.com.ntsch, 2);
  EXPECT_TRUE(m.flow.u2.allocated());
  EXPECT_FLOAT_EQ(m.com.ctsch, 1.5f);
  EXPECT_FLOAT_EQ(m.com.ctsch1, 2.0f);
  EXPECT_FLOAT_EQ(m.com.ctsch2, 0.5f);
  EXPECT_EQ(m.com.nprt, 20);
}

// Outer-iteration defaults by solver; ADI takes the Gauss-Seidel row.
TEST(FlowInit, MaximumIterationsBySolverAndCellCount) {
  EXPECT_EQ(flow_default_maxiter(4, 123456), 32);  // GMRES
  EXPECT_EQ(flow_default_maxiter(1, 123456), 54);  // GAUSS-SEIDEL
  EXPECT_EQ(flow_default_maxiter(0, 123456), 54);  // ADI
  EXPECT_EQ(flow_default_maxiter(9, 123456), 0);

  struct Case {
    std::vector<std::string> lines;
    int maxiter, pressure_iter, velocity_iter;
  };
  const std::vector<Case> cases = {
      {{}, 20, 20, 5},                                                  // GMRES, 18 cells
      {{"MATRIX_SOLVER GAUSS-SEIDEL"}, 30, 100, 30},
      {{"MATRIX_SOLVER ADI"}, 30, 40, 10},
      {{"MATRIX_SOLVER ADI", "HYDRO_MAX_ITERATIONS 7"}, 7, 40, 10},
      {{"MATRIX_SOLVER BICGSTAB", "HYDRO_MAX_ITER 3", "PRES_ITER 9"}, 3, 9, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? "defaults" : c.lines.front());
    Model m;
    init_with_cards(m, c.lines);
    EXPECT_EQ(m.com.maxiter, c.maxiter);
    EXPECT_EQ(m.com.maxiterset, c.maxiter);
    EXPECT_EQ(m.com.maxitvar[0], c.pressure_iter);
    EXPECT_EQ(m.com.maxitvar[1], c.velocity_iter);
    EXPECT_EQ(m.com.maxitset, m.com.maxitvar);
    EXPECT_EQ(m.com.rsnorm0[0], 1.0e10f);
  }
}

TEST(FlowInit, FallBacksOfTurbulenceAndAdvection) {
  Model m;
  init_with_cards(m, {"EDDY_VISCOSITY_HORIZONTAL 0"});
  EXPECT_EQ(m.flow.iturb, 2);  // subgrid without its coefficient: parabolic
  Model c;
  init_with_cards(c, {"TURBULENCE_MODEL CONSTANT", "EDDY_VISCOSITY_CONSTANT 0", "ADVECTION_SCHEME HYBRID"});
  EXPECT_EQ(c.com.advscheme, 1);  // UPWIND
  Model k;
  init_with_cards(k, {"TURBULENCE_MODEL CONSTANT", "EDDY_VISCOSITY_CONSTANT 0", "ADVECTION_SCHEME HLPA"});
  EXPECT_EQ(k.com.advscheme, 5);
  EXPECT_FLOAT_EQ(m.flow.cs2area, 0.0f);
  Model s;
  init_with_cards(s, {});
  EXPECT_FLOAT_EQ(s.flow.cs2area, 0.04f * s.geo.areaavg);
}

TEST(FlowInit, CoriolisPlanes) {
  Model f;
  init_with_cards(f, {}, 30.0f);
  // 2 Omega sin 30 deg = Omega.
  EXPECT_NEAR(f.flow.fc0, 7.2722052e-5f, 1e-10f);
  for (int i = 1; i <= f.geo.ncellsD; ++i) ASSERT_EQ(f.flow.fcor(i), f.flow.fc0);

  Model b;
  init_with_cards(b, {"CORIOLIS_PLANE beta"}, 30.0f);
  const auto& geo = b.geo;
  const float beta = 2.0f * 7.2722052e-5f * std::cos(30.0f * 0.017453292f) / 6371000.0f;
  double ymean = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) ymean += geo.yglob(i);
  ymean /= geo.ncells;
  for (int i = 1; i <= geo.ncellsD; ++i)
    ASSERT_NEAR(b.flow.fcor(i), b.flow.fc0 + beta * (geo.yglob(i) - ymean), 1e-10f) << i;
  // The mean of the active cells is the reference latitude's value.
  double fmean = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) fmean += b.flow.fcor(i);
  EXPECT_NEAR(fmean / geo.ncells, b.flow.fc0, 1e-11);
}

TEST(FlowInit, DryingDepthsAndFirstWetDryState) {
  Model m;
  testgrids::cartesian_block(m);
  auto& geo = m.geo;
  geo.zb.fill(-2.0f);
  geo.zb(1) = -0.05f;   // exactly the drying depth below level 0: wet
  geo.zb(2) = -0.049f;  // 1 mm shallower: dry
  geo.zb(3) = 0.5f;     // land above the water: dry
  // The dummy cell behind the south face of cell 4 is a wall.
  int kwall = 0;
  for (int k = 1; k <= geo.ncface(4); ++k)
    if (geo.cell2cell(k, 4) > geo.ncells) kwall = k;
  ASSERT_GT(kwall, 0);
  m.bnd.nbnd_wall = 1;
  m.bnd.bnd_wall_cell.allocate(1);
  m.bnd.bnd_wall_face.allocate(1);
  m.bnd.bnd_wall_cell(1) = 4;
  m.bnd.bnd_wall_face(1) = kwall;
  FLOW_DEFAULT(m);
  m.com.dt = 60.0f;
  m.flow.hdry = 0.1f;
  m.flow.hmin = 0.01f;
  m.flow.hdry1cell = 3.0f;
  m.flow.ponding = true;  // the closed block has no boundary for the water to reach
  FLOW_INIT(m);
  const auto& f = m.flow;
  EXPECT_FLOAT_EQ(f.hmin, 0.1f);
  EXPECT_FLOAT_EQ(f.hdry1cell, 0.5f);  // narrow channels off: five drying depths
  EXPECT_FLOAT_EQ(f.hdry2cell, 0.2f);
  EXPECT_EQ(f.iwet(1), 0);  // 0.05 m < 0.1 m
  EXPECT_FLOAT_EQ(f.h(1), 0.1f);
  EXPECT_EQ(f.iwet(5), 1);
  EXPECT_FLOAT_EQ(f.h(5), 2.0f);
  EXPECT_EQ(f.iwet(geo.cell2cell(kwall, 4)), 0);
  EXPECT_TRUE(std::equal(f.h.begin(), f.h.end(), f.h1.begin()));

  // The threshold itself is wet; a millimetre less is dry, raised to hmin.
  Model t;
  testgrids::cartesian_block(t);
  t.geo.zb.fill(-1.0f);
  t.geo.zb(1) = -0.05f;
  t.geo.zb(2) = -0.049f;
  FLOW_DEFAULT(t);
  t.com.dt = 60.0f;
  t.flow.ponding = true;
  t.flow.narrowchan = true;  // cell 1 keeps a single wet neighbour
  FLOW_INIT(t);
  EXPECT_EQ(t.flow.iwet(1), 1);
  EXPECT_EQ(t.flow.iwet(2), 0);
  EXPECT_FLOAT_EQ(t.flow.h(2), 0.05f);
}

TEST(FlowInit, GridKindSettlesSkewnessAndNarrowChannels) {
  struct Case {
    const char* name;
    void (*build)(Model&, bool);
    bool skewcor, narrowchan;
  };
  for (const Case c : {Case{"cartesian", testgrids::cartesian_block, false, false},
                       Case{"telescoping", testgrids::telescoping, true, false},
                       Case{"mesh", testgrids::mixed_mesh, true, true}}) {
    SCOPED_TRACE(c.name);
    Model m;
    c.build(m, true);
    FLOW_DEFAULT(m);
    m.com.dt = 60.0f;
    FLOW_INIT(m);
    EXPECT_EQ(m.com.skewcor, c.skewcor);
    EXPECT_EQ(m.flow.narrowchan, c.narrowchan);
  }
}

TEST(FlowInit, ThreadCountIsHandedToTheRuntime) {
  Model m;
  init_with_cards(m, {"NUM_THREADS 1"});
  EXPECT_EQ(omp_get_max_threads(), 1);
}

TEST(FlowLib, CoriolisAndCurvature) {
  // 2 Omega sin 30 deg = Omega = 2 pi / 86400.
  EXPECT_NEAR(CORIOLIS_FPLANE(30.0f), 7.2722052e-5f, 1e-10f);
  EXPECT_NEAR(CORIOLIS_FPLANE(-90.0f), -2.0f * 7.2722052e-5f, 1e-10f);
  Array<float> y(3), f(3);
  y(1) = -1000.0f;
  y(2) = 0.0f;
  y(3) = 1000.0f;
  CORIOLIS_BETAPLANE(y, 0.0f, 45.0f, f);
  EXPECT_NEAR(f(2), CORIOLIS_FPLANE(45.0f), 1e-10f);
  // Antisymmetric about the reference line, beta = 2 Omega cos(lat) / R.
  EXPECT_NEAR(f(3) - f(2), f(2) - f(1), 1e-12f);
  EXPECT_NEAR((f(3) - f(1)) / 2000.0f, 2.0f * 7.2722052e-5f * std::cos(0.785398163f) / 6371000.0f, 2e-14f);  // single-precision differences
  // A still cell: the speed floor keeps the quotient finite and zero.
  EXPECT_EQ(STREAMWISE_CURVATURE(0, 0, 0, 1, 2, 3, 4), 0.0f);
}
