// The convergence decision of the outer iterations, the step statistics and
// the lines the step writes.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "flow/flow_step_fixture.h"

using namespace zeb;
using namespace zeb::steptest;

namespace {

using R3 = std::array<float, 3>;

struct ConvCase {
  const char* what;
  int niter;
  R3 rs;           // residuals of the iteration: pressure correction, U, V
  R3 rs0;          // reference residuals of the step (iterations after the second)
  R3 last;         // residuals at the last stagnation check
  bool varstep;
  bool debug;
  int state;
};

// maxiter 10 and the default limits: rsmaxp 1e-3, rstargetp 1e-4, rsminp 1e-8,
// rsmaxv 1e-2, rstargetv 1e-3, rsminv 1e-7, ratio limits 0.5 (p) and 1 (u, v).
const ConvCase kConvCases[] = {
    {"a residual above 5 fails even the first iteration", 1, {0, 6, 0}, {}, {}, true, false, 0},
    {"iterations up to five only go on", 3, {1, 1, 1}, {}, {}, true, false, 1},
    {"iterations up to five never converge", 5, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, true, false, 1},
    {"residuals equal to their minima converge", 7, {1e-8f, 1e-7f, 0}, {1e-3f, 1e-3f, 1e-3f}, {1, 1, 1}, true,
     false, 2},
    {"growth fails the sixth iteration", 6, {6e-4f, 1e-4f, 1e-4f}, {1e-4f, 1e-3f, 1e-3f}, {1, 1, 1}, true, false, 0},
    {"growth below the pressure target goes on", 7, {9e-5f, 1e-4f, 1e-4f}, {1e-6f, 1e-3f, 1e-3f}, {1, 1, 1}, true,
     false, 1},
    {"last iteration, poor ratio, residual above maximum", 10, {2e-3f, 1e-4f, 1e-4f}, {1e-3f, 1e-2f, 1e-2f},
     {1, 1, 1}, true, false, 0},
    {"last iteration, ratio above a fifth, step halved", 10, {5e-4f, 1e-4f, 1e-4f}, {1e-3f, 1e-2f, 1e-2f},
     {1, 1, 1}, true, false, 3},
    {"the same without variable step fails", 10, {5e-4f, 1e-4f, 1e-4f}, {1e-3f, 1e-2f, 1e-2f}, {1, 1, 1}, false,
     false, 0},
    {"last iteration, pressure residual above maximum", 10, {2e-3f, 0, 0}, {1, 1, 1}, {1, 1, 1}, true, false, 0},
    {"last iteration, velocity residual above maximum", 10, {1e-5f, 2e-2f, 0}, {1, 1, 1}, {1, 1, 1}, true, false, 0},
    {"last iteration, above the target, step halved", 10, {5e-4f, 2e-3f, 0}, {1, 1, 1}, {1, 1, 1}, true, false, 3},
    {"the same without variable step fails", 10, {5e-4f, 2e-3f, 0}, {1, 1, 1}, {1, 1, 1}, false, false, 0},
    {"stagnation is tested at iteration 6", 6, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {5e-5f, 5e-4f, 5e-4f}, true, false, 2},
    {"not at iteration 7", 7, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {5e-5f, 5e-4f, 5e-4f}, true, false, 1},
    {"at iteration 8", 8, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {5e-5f, 5e-4f, 5e-4f}, true, false, 2},
    {"not at iteration 9", 9, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {5e-5f, 5e-4f, 5e-4f}, true, false, 1},
    {"and at the last, 10, between target and minimum", 10, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {5e-5f, 5e-4f, 5e-4f},
     true, false, 2},
    {"a risen residual goes on", 8, {2e-5f, 1e-5f, 0}, {1, 1, 1}, {1e-5f, 1e-5f, 1e-5f}, true, false, 1},
    {"progress goes on", 8, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {1e-4f, 1e-3f, 1e-3f}, true, false, 1},
    {"debug mode fails a residual of 0.2 after five", 6, {0.2f, 0, 0}, {1, 1, 1}, {1, 1, 1}, true, true, 0},
    {"without debug mode it goes on", 6, {0.2f, 0, 0}, {1, 1, 1}, {1, 1, 1}, true, false, 1},
};

void set_case(Model& m, const ConvCase& c) {
  FLOW_DEFAULT(m);
  m.com.maxiter = 10;
  m.com.niter = c.niter;
  m.com.vartimestep = c.varstep;
  m.diag.debug_mode = c.debug;
  m.flow.grav = 9.81f;
  for (int k = 0; k < 3; ++k) {
    const auto s = static_cast<std::size_t>(k);
    m.com.rsnorm[s] = c.rs[s];
    m.com.rsnorm0[s] = c.rs0[s];
    m.flow.rsnormlast[s] = c.last[s];
  }
}

}  // namespace

TEST(CheckConv, DecisionTable) {
  testing::internal::CaptureStdout();  // debug-mode messages
  for (const auto& c : kConvCases) {
    Model m;
    set_case(m, c);
    m.solv.solvstat = -1;
    CHECK_CONV(m);
    EXPECT_EQ(m.solv.solvstat, c.state) << c.what << " (iteration " << c.niter << ")";
  }
  testing::internal::GetCapturedStdout();
}

TEST(CheckConv, SecondIterationBecomesTheReference) {
  Model m;
  set_case(m, {"", 2, {3e-3f, 0, 2e-2f}, {1, 1, 1}, {9, 9, 9}, true, false, 1});
  m.com.rsnorm0[3] = 7.0f;
  CHECK_CONV(m);
  EXPECT_EQ(m.solv.solvstat, 1);
  EXPECT_EQ(m.com.rsnorm0[0], 3e-3f);
  EXPECT_EQ(m.com.rsnorm0[1], 1e-15f);  // floored
  EXPECT_EQ(m.com.rsnorm0[2], 2e-2f);
  EXPECT_EQ(m.flow.rsnormlast, m.com.rsnorm0);  // all five slots
}

TEST(CheckConv, StagnationKeepsOrRenewsItsReference) {
  {
    Model m;  // risen: the older values stay for the next check
    set_case(m, {"", 8, {2e-5f, 1e-5f, 0}, {1, 1, 1}, {1e-5f, 1e-5f, 1e-5f}, true, false, 1});
    CHECK_CONV(m);
    EXPECT_EQ(m.flow.rsnormlast[0], 1e-5f);
  }
  {
    Model m;  // fallen: the current residuals become the reference
    set_case(m, {"", 8, {5e-5f, 5e-4f, 0}, {1, 1, 1}, {1e-4f, 1e-3f, 1e-3f}, true, false, 1});
    CHECK_CONV(m);
    EXPECT_EQ(m.flow.rsnormlast[0], 5e-5f);
    EXPECT_EQ(m.flow.rsnormlast[1], 5e-4f);
    EXPECT_FLOAT_EQ(m.flow.rsdropp, 5e-5f);
  }
}

TEST(CheckConv, DebugMessageLine) {
  Model m;
  set_case(m, {"", 7, {1e-9f, 2e-8f, 0}, {1, 1, 1}, {1, 1, 1}, true, true, 2});
  testing::internal::CaptureStdout();
  CHECK_CONV(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.solv.solvstat, 2);
  EXPECT_NE(out.find("  5     7    1.00000E-09    2.00000E-08"), std::string::npos) << out;
  EXPECT_EQ(check_conv_line(13, 10, {0.5f, 1.5f, 2e-4f, 3e-3f}),
            " 13    10    5.00000E-01    1.50000E+00    2.00000E-04    3.00000E-03");
}

// ---- Step statistics -----------------------------------------------------------

TEST(FlowStepStat, EqualExtremesGoToTheLowestCellWhateverTheThreads) {
  for (int threads : {1, 4}) {
    for (int repeat = 0; repeat < 5; ++repeat) {
      auto mp = basin(Grid::square, 10.0f, threads);
      Model& m = *mp;
      auto& flow = m.flow;
      const int nc = m.geo.ncells;
      // Ties in cells far apart (different threads' shares), signs differing.
      flow.p(nc - 2) = 1.5f * flow.grav;
      flow.p(3) = -1.5f * flow.grav;
      flow.u(nc) = 0.7f;
      flow.u(nc - 20) = -0.7f;
      flow.u(7) = 0.7f;
      flow.v(2) = 0.0f;
      // A dry cell with a larger value does not count.
      flow.iwet(1) = 0;
      flow.u(1) = 5.0f;
      FLOW_STEP_STAT(m, 0);
      EXPECT_EQ(flow.ipmaxstep, 3) << threads << " threads";
      EXPECT_FLOAT_EQ(flow.pmaxstep, -1.5f * flow.grav);
      EXPECT_EQ(flow.iumaxstep, 7) << threads << " threads";
      EXPECT_FLOAT_EQ(flow.umaxstep, 0.7f);
      // No velocity v anywhere: 0 at cell 1.
      EXPECT_EQ(flow.ivmaxstep, 1);
      EXPECT_EQ(flow.vmaxstep, 0.0f);
    }
  }
  omp_set_num_threads(1);
}

TEST(FlowStepStat, CourantNumberAndFullGridNumbers) {
  // Cartesian block with land: active cell numbers map to full-grid numbers.
  Model m;
  testgrids::cartesian_block(m);
  FLOW_DEFAULT(m);
  omp_set_num_threads(1);
  m.com.dt = 2.0f;
  m.com.nfsch = 1;  // the Courant part is printed by the other schemes only
  FLOW_ALLOC(m);
  auto& flow = m.flow;
  flow.h.fill(0.9174312f);  // c = sqrt(9.81 * h) = 3 m/s
  const int i = m.geo.ncells - 1;
  flow.u(i) = 2.0f;        // (2 + 3)/10 * 2 = 1.0
  flow.p(i) = 0.5f * flow.grav;
  FLOW_STEP_STAT(m, 0);
  ASSERT_TRUE(m.geo.mapact2full.allocated());
  EXPECT_EQ(flow.icrmaxstep, m.geo.mapact2full(i));
  EXPECT_NEAR(flow.crmaxstep, 1.0f, 1e-5f);
  EXPECT_EQ(flow.ipmaxstep, m.geo.mapact2full(i));
  EXPECT_NE(m.geo.mapact2full(i), i);

  // A mesh has no simple cells: the square root of the cell area is the length.
  Model mesh;
  testgrids::mixed_mesh(mesh);
  FLOW_DEFAULT(mesh);
  mesh.com.dt = 1.0f;
  FLOW_ALLOC(mesh);
  mesh.flow.h.fill(0.9174312f);
  mesh.flow.v(2) = -1.0f;
  FLOW_STEP_STAT(mesh, 0);
  EXPECT_EQ(mesh.flow.icrmaxstep, 2);
  EXPECT_NEAR(mesh.flow.crmaxstep, 4.0f / std::sqrt(mesh.geo.areap(2)), 1e-5f);
}

TEST(FlowStepStat, SummaryLine) {
  Model m;
  FLOW_DEFAULT(m);
  auto& flow = m.flow;
  flow.pmaxstep = 1.2345f * flow.grav;
  flow.ipmaxstep = 12;
  flow.umaxstep = 0.5f;
  flow.iumaxstep = 3;
  flow.vmaxstep = -0.25f;
  flow.ivmaxstep = 1;
  flow.crmaxstep = 0.75f;
  flow.icrmaxstep = 40;
  m.com.nfsch = 0;
  EXPECT_EQ(flow_step_stat_line(m), "  WSE(    12)=   1.2345, U(     3)=  0.500, V(     1)= -0.250");
  m.com.nfsch = 2;
  EXPECT_EQ(flow_step_stat_line(m), "  WSE(    12)=   1.2345, U(     3)=  0.500, V(     1)= -0.250, CR(    40)= 0.750");
}

// ---- Lines of the step ------------------------------------------------------------

TEST(FlowLines, IterationAndProgressFormats) {
  EXPECT_EQ(flow_iteration_line(1, {1e-3f, 2.5e-5f, 0.0f, 9.0f, 9.0f}),
            "        1     1.0000E-03     2.5000E-05     0.0000E+00");
  EXPECT_EQ(flow_iteration_line(120, {0.0123456f, 1.0f, 5e-12f, 0, 0}),
            "      120     1.2346E-02     1.0000E+00     5.0000E-12");

  auto mp = basin(Grid::square);
  Model& m = *mp;
  m.com.ntime = 12;
  m.com.dt = 300.0f;
  m.com.ctime = 3600.0f;
  // Dummy cells count when they are wet.
  m.flow.iwet(m.geo.ncells + 1) = 1;
  m.flow.iwet(5) = 0;
  EXPECT_EQ(NUMBER_WET_CELLS(m), m.geo.ncells);
  EXPECT_EQ(flow_progress_text(m), "ntime=      12,  dt= 300.000, time= 3.60000E+03, Active Cells=48");
}

// The debug tests of the assembled systems: a clean system passes; a NaN in
// a source or coefficient, or a flux or coefficient left on a face with a dry
// side, is reported, the debug datasets are written and the status drops to 0.
TEST(DebugChecks, FindNaNsAndDryFaceTermsAndDumpTheState) {
  struct Case {
    const char* what;
    bool momentum;  // CHECK_MOMENTUM, else CHECK_VARIABLES on the pressure system
    std::function<void(Model&)> spoil;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"clean momentum system", true, [](Model&) {}, nullptr},
      {"NaN source of U", true, [&](Model& m) { m.flow.su(3) = nan; }, "Source term su(i) = NaN"},
      {"NaN implicit source of V", true, [&](Model& m) { m.flow.spv(7) = nan; }, "Source term spv(i) = NaN"},
      {"NaN coefficient", true, [&](Model& m) { m.flow.acoef(2, 5) = nan; }, "Coefficient term acoef(k,i) = NaN"},
      {"flux into a dry cell", true,
       [](Model& m) {
         m.flow.iwet(m.geo.cell2cell(1, 9)) = 0;
         m.flow.flux(1, 9) = 1.0e-6f;
       },
       "Non-zero flux between at dry boundary"},
      {"coefficient toward a dry cell", true,
       [](Model& m) {
         m.flow.iwet(m.geo.cell2cell(2, 9)) = 0;
         m.flow.acoef(2, 9) = 0.5f;
       },
       "Non-zero coefficient at dry boundary for velocity fields"},
      {"clean pressure system", false, [](Model&) {}, nullptr},
      {"NaN pressure source", false, [&](Model& m) { m.flow.sp(4) = nan; }, "sp(i)=NaN"},
      {"NaN pressure coefficient", false, [&](Model& m) { m.flow.acoef(1, 4) = nan; }, "acoef(k,i)=NaN"},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto mp = basin(Grid::square, 5.0f);
    Model& m = *mp;
    const std::string file = testing::TempDir() + "zeb_debug_checks_" + std::to_string(++n) + "_diag.h5";
    std::remove(file.c_str());
    m.out.diagfile = file;
    m.out.simlabel = "check";
    c.spoil(m);
    testing::internal::CaptureStdout();
    if (c.momentum)
      CHECK_MOMENTUM(m);
    else
      CHECK_VARIABLES(m, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const bool dumped = std::ifstream(file).good();
    if (c.text == nullptr) {
      EXPECT_EQ(m.solv.solvstat, 1) << c.what << "\n" << out;
      EXPECT_FALSE(dumped) << c.what;
    } else {
      EXPECT_EQ(m.solv.solvstat, 0) << c.what;
      EXPECT_NE(out.find(c.text), std::string::npos) << c.what << "\n" << out;
      EXPECT_TRUE(dumped) << c.what << ": no debug file " << file;
    }
    std::remove(file.c_str());
  }
}
