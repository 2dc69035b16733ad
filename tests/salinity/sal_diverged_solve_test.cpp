// A salinity or temperature step whose solve diverges: stabilised
// biconjugate gradients with the incomplete-Cholesky diagonal (MATRIX_SOLVER
// ICCGSTAB) on a strong current without diffusion (cell Peclet number
// infinite, Courant number 200), a system far from symmetric.  GMRES solves
// the same system; ICCGSTAB's residual grows tenfold within a solve.  The
// step reports the diverged solve and, as the flow step does, asks for the
// step again with half the time step when the time step may vary, or stops
// the run as divergent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "salinity/sal_fixture.h"
#include "support/run_program.h"
#include "support/stop_text.h"
#include "temperature/heat_fixture.h"

namespace zeb {
namespace {

enum class Scalar { salinity, temperature };

// One record of heat data: air 20 deg C, dew point 15 deg C, half cloud,
// 300 W/m^2 of sun.
const heattest::HeatData kAir = {{0.0f}, {20.0f}, {15.0f}, {0.5f}, {300.0f}};

// The channel (20 x 3 cells of 10 m, 2 m deep) with a current of 2 m/s along
// it and no diffusion, a field that varies from cell to cell, a step of
// 1000 s and the matrix solver given (8 ICCGSTAB, 4 GMRES).
std::unique_ptr<Model> convective(Scalar which, int solver) {
  auto grid = [](Model& mm) { steptest::make_grid(mm, steptest::Grid::channel); };
  const float dt = 1000.0f;
  std::unique_ptr<Model> m = which == Scalar::salinity ? saltest::transport_on(grid, dt)
                                                       : heattest::basin_heat(grid, dt, 20.0f, 2.0f, kAir);
  saltest::still_water(*m, 2.0f, 0.0f);
  saltest::uniform_current_x(*m, 2.0f, 2.0f);
  m->com.isolver = solver;
  m->out.diagfile = saltest::test_dir("_debug") + "/diag.h5";
  auto& c1 = which == Scalar::salinity ? m->sal.sal1 : m->heat.heat1;
  auto& c = which == Scalar::salinity ? m->sal.sal : m->heat.heat;
  for (int i = 1; i <= m->geo.ncells; ++i) c1(i) = c(i) = 20.0f + 10.0f * std::sin(0.7f * static_cast<float>(i));
  return m;
}

void step(Model& m, Scalar which) {
  if (which == Scalar::salinity) SAL_IMP(m);
  else HEAT_IMP(m);
}

const char* name(Scalar which) { return which == Scalar::salinity ? "salinity" : "temperature"; }

TEST(ScalarDivergedSolve, GmresSolvesTheSystemIccgstabDiverges) {
  for (Scalar which : {Scalar::salinity, Scalar::temperature}) {
    SCOPED_TRACE(name(which));
    auto g = convective(which, 4);
    ::testing::internal::CaptureStdout();
    step(*g, which);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(g->solv.solvstat, 0);
    EXPECT_LT(g->com.rsnorm[4], 1.0e-5f) << "GMRES: residual " << g->com.rsnorm[4];
    EXPECT_FALSE(g->com.scalardiverged);

    auto m = convective(which, 8);
    ::testing::internal::CaptureStdout();
    step(*m, which);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->solv.solvstat, 0) << out;
    std::printf("%s: GMRES residual %.2e; ICCGSTAB diverged, residual %.3g\n", name(which), g->com.rsnorm[4],
                m->com.rsnorm[4]);
  }
}

// Variable time step on (the default), no sediment: the step is asked for
// again; the warning is on the screen and in the log, the iterations stop at
// the diverged solve and no statistics line follows.  Off, or with sediment
// transport (whose step has moved the bed): the run stops as divergent.
TEST(ScalarDivergedSolve, ReportedAndHandledAsTheFlowStepsAre) {
  struct Row {
    Scalar which;
    bool vartimestep, sediment, stops;
  };
  const Row rows[] = {{Scalar::salinity, true, false, false},   {Scalar::salinity, false, false, true},
                      {Scalar::salinity, true, true, true},     {Scalar::temperature, true, false, false},
                      {Scalar::temperature, false, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(name(r.which)) + (r.vartimestep ? " variable step" : " fixed step") +
                 (r.sediment ? ", sediment" : ""));
    auto m = convective(r.which, 8);
    m->com.vartimestep = r.vartimestep;
    m->sed.sedtrans = r.sediment;
    const std::string what = std::string("The ") + name(r.which) + " solve diverged at iteration ";
    std::string out;
    if (r.stops) {
      out = test::stop_text([&] { step(*m, r.which); });
      EXPECT_NE(out.find(" ERROR: Model is divergent\n   " + what), std::string::npos) << out;
      EXPECT_NE(out.find("   Please check model setup and restart run"), std::string::npos) << out;
    } else {
      ::testing::internal::CaptureStdout();
      step(*m, r.which);
      out = ::testing::internal::GetCapturedStdout();
      EXPECT_TRUE(m->com.scalardiverged);
      const std::string warning = std::string(" WARNING: Divergent ") + name(r.which) + " solve\n   " + what;
      EXPECT_NE(out.find(warning), std::string::npos) << out;
      EXPECT_NE(out.find("   The step is computed again with half the time step."), std::string::npos) << out;
      EXPECT_EQ(out.find(r.which == Scalar::salinity ? "salavg=" : "Avg Temp="), std::string::npos)
          << "no statistics of a diverged step: " << out;
    }
    // The log holds what the screen showed.
    const std::string log = test::read_file(m->run.dgfile);
    EXPECT_NE(log.find(what), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace zeb
