// The concentration equation of one class, assembled and solved with the
// model's solver on prescribed flows, against answers known independently:
// the upwind adaptation recurrence of a flume, equilibrium inflow, the mass
// balance of the load h C/b in a closed basin, hand-worked erosion limits,
// and the rows of dry cells.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/run_stopped.h"
#include "sediment/sed_step_fixture.h"

namespace zeb {
namespace {

using sedstep::Flume;

// Steps of a flume whose capacity is C* = 1 everywhere, until the field stops
// changing.  Returns the number of steps taken.
int run_to_steady(Flume& fl, int maxsteps = 2000) {
  auto& m = fl.m;
  auto& sed = m.sed;
  int s = 0;
  for (; s < maxsteps; ++s) {
    for (int i = 1; i <= m.geo.ncells; ++i) sed.CtstarP(i, 1) = 1.0f;  // the capacity of the step
    ::testing::internal::CaptureStdout();
    SEDBND_EVAL(m);
    sedstep::solve_class(m, 1);
    ::testing::internal::GetCapturedStdout();
    float change = 0.0f;
    for (int i = 1; i <= m.geo.ncells; ++i) change = std::max(change, std::fabs(sed.Ctk(i, 1) - sed.Ctk1(i, 1)));
    sedstep::next_level(m);
    if (change < 1.0e-7f && s > 10) break;
  }
  return s;
}

// Clear water enters a flume with dx/L = 0.1 (L = U h/(alpha ws) = 100 m,
// dx = 10 m), no diffusion: upwind gives C_i = (C_{i-1} + r C*)/(1 + r),
// so C_i/C* = 1 - (1 + dx/L)^-i.
TEST(SedConcentration, ClearWaterFlumeFollowsTheUpwindAdaptation) {
  Flume fl(60, 1, 10.0f, 10.0f, 1.0f, 1.0f, 10.0f);
  auto& sed = fl.m.sed;
  sed.isedinflow = 1;
  sed.sedinflowfac = 0.0f;  // CLEAR_WATER
  const int steps = run_to_steady(fl);
  ASSERT_LT(steps, 2000);
  const double expected[] = {0.09091, 0.37908, 0.61446, 0.85136, 0.99148};
  const int cells[] = {1, 5, 10, 20, 50};
  double worst = 0.0;
  for (int n = 0; n < 5; ++n) {
    const int i = cells[n];
    const double exact = 1.0 - std::pow(1.1, -i);
    worst = std::max(worst, std::fabs(sed.Ctk(i, 1) - exact));
    EXPECT_NEAR(exact, expected[n], 5.0e-6) << "reference of cell " << i;
    EXPECT_NEAR(sed.Ctk(i, 1), exact, 1.0e-4) << "cell " << i << ": measured " << sed.Ctk(i, 1) << ", expected " << exact;
  }
  std::printf("adaptation flume: largest |C/C* - (1 - 1.1^-i)| %.2g after %d steps\n", worst, steps);
}

// Inflow at capacity: the flume carries C = C* everywhere, so the exchange
// with the bed, alpha ws (C* - C), vanishes and the bed stays put.
TEST(SedConcentration, InflowAtCapacityStaysAtCapacity) {
  Flume fl(30, 2, 10.0f, 5.0f, 1.0f, 0.8f, 10.0f);
  auto& sed = fl.m.sed;
  sed.isedinflow = 1;
  sed.sedinflowfac = 1.0f;
  ASSERT_LT(run_to_steady(fl), 2000);
  for (int i = 1; i <= fl.m.geo.ncells; ++i)
    ASSERT_NEAR(sed.Ctk(i, 1), 1.0f, 1.0e-5f) << "cell " << i << ": C - C* = " << sed.Ctk(i, 1) - 1.0f;
}

// A closed basin with diffusion, an uneven bed, correction factors that
// differ between the levels, and exchange with the bed: the load changes by
// exactly what the bed gives, sum A (h C/b - h1 C1/b1) = dt sum A alpha ws (C* - C)
// (three-level: ctsch h C/b - ctsch1 h1 C1/b1 + ctsch2 h2 C2/b2).
class SedConservation : public ::testing::TestWithParam<bool> {};

TEST_P(SedConservation, LoadChangesByTheBedExchange) {
  const bool three = GetParam();
  auto mp = steptest::basin(steptest::Grid::square, 30.0f, 1, three);
  Model& m = *mp;
  sedstep::sediment_on(m, 1, 0.02f);
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& g = m.geo;
  flow.visk.fill(0.5f);
  for (int i = 1; i <= g.ncellsD; ++i) {
    sed.Ctk1(i, 1) = 0.3f + 0.05f * static_cast<float>(i % 7);
    if (sed.Ctk2.allocated()) sed.Ctk2(i, 1) = 0.25f + 0.04f * static_cast<float>(i % 5);
    sed.Ctk(i, 1) = sed.Ctk1(i, 1);
    sed.CtstarP(i, 1) = 0.2f + 0.1f * static_cast<float>(i % 4);
    sed.alphat(i) = 0.5f + 0.1f * static_cast<float>(i % 3);
    sed.btk(i, 1) = 0.5f;
    sed.btk1(i, 1) = 0.7f;
    if (sed.btk2.allocated()) sed.btk2(i, 1) = 0.9f;
  }
  sedstep::solve_class(m, 1, UPWINDCOEF, 1.0e-9f);
  const auto& c = m.com;
  double change = 0.0, exchange = 0.0, scale = 0.0;
  for (int i = 1; i <= g.ncells; ++i) {
    const double A = g.areap(i);
    double s = (three ? c.ctsch : 1.0) * flow.h(i) * sed.Ctk(i, 1) / sed.btk(i, 1) -
               (three ? c.ctsch1 : 1.0) * flow.h1(i) * sed.Ctk1(i, 1) / sed.btk1(i, 1);
    if (three) s += c.ctsch2 * flow.h2(i) * sed.Ctk2(i, 1) / sed.btk2(i, 1);
    change += A * s;
    exchange += c.dt * A * sed.alphat(i) * sed.wsfall(1) * (sed.Ctkstar(i, 1) - sed.Ctk(i, 1));
    scale += A * flow.h(i) * sed.Ctk(i, 1) / sed.btk(i, 1);
  }
  EXPECT_NEAR(change, exchange, 1.0e-5 * scale) << "load change " << change << " kg, bed exchange " << exchange
                                                 << " kg, load " << scale << " kg";
  EXPECT_GT(std::fabs(exchange), 1.0e-3 * scale);  // the bed does take part
  std::printf("load change - bed exchange: %.3g of the load\n", std::fabs(change - exchange) / scale);
}

INSTANTIATE_TEST_SUITE_P(TwoAndThreeLevel, SedConservation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "three_level" : "two_level"; });

// The erosion limit, worked by hand for alpha = 1, ws = 0.01 m/s, dt = 10 s,
// C = 0.2 kg/m^3, rho_s (1 - p) = 2650 x 0.6 = 1590 kg/m^3:
//   L = (C + 1590 pbk E / (max(morfac, 1) alpha ws dt) + Sb/(alpha ws)) / max(pbk, 1e-6).
struct LimitCase {
  const char* what;
  float E;       // zb - hardzb [m]
  float morfac;
  float pbk;
  float Sb;      // [kg/m^2/s]
  float CtstarP; // after the limit
  float Ctkstar;
};

class SedErosionLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SedErosionLimit, CapsTheCapacity) {
  const LimitCase& p = GetParam();
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  sedstep::sediment_on(m, 1, 0.01f);
  auto& sed = m.sed;
  const int i = 9;
  sed.Ctk(i, 1) = 0.2f;
  sed.CtstarP(i, 1) = 100.0f;
  sed.hardzb(i) = m.geo.zb(i) - p.E;
  sed.morfac = p.morfac;
  sed.pbk(i, 1, 1) = p.pbk;
  sed.Sb(i, 1) = p.Sb;
  COEFFSOURCESINK_C(m, UPWINDCOEF, 1);
  EXPECT_NEAR(sed.CtstarP(i, 1), p.CtstarP, 1.0e-4f * std::max(1.0f, p.CtstarP)) << p.what;
  EXPECT_NEAR(sed.Ctkstar(i, 1), p.Ctkstar, 1.0e-4f * std::max(1.0f, p.Ctkstar)) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, SedErosionLimit,
    ::testing::Values(LimitCase{"1 mm above the hard bottom", 0.001f, 1.0f, 1.0f, 0.0f, 16.1f, 16.1f},
                      LimitCase{"morfac 20 divides the layer", 0.001f, 20.0f, 1.0f, 0.0f, 0.995f, 0.995f},
                      LimitCase{"morfac 0.5 divides by 1", 0.001f, 0.5f, 1.0f, 0.0f, 16.1f, 16.1f},
                      LimitCase{"below the hard bottom: deposition only", -0.001f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                      LimitCase{"half the mixing layer", 0.001f, 1.0f, 0.5f, 0.0f, 16.3f, 8.15f},
                      LimitCase{"extra exchange Sb", 0.001f, 1.0f, 1.0f, 0.01f, 17.1f, 17.1f},
                      LimitCase{"class absent from the bed", 0.001f, 1.0f, 0.0f, 0.0f, 100.0f, 0.0f},
                      LimitCase{"deep bed: dzbmax 0.5 m rules", 5.0f, 1.0f, 1.0f, 0.0f, 100.0f, 100.0f}),
    [](const auto& info) {
      // The case's words joined by underscores: a test name holds letters, digits and _ only.
      std::string name;
      for (const char* c = info.param.what; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
      }
      while (!name.empty() && name.back() == '_') name.pop_back();
      return name;
    });

// Dry cells: a wet cell has no coefficient toward a dry one; a dry cell beside
// wet ones averages them and starts from its lowest-numbered wet neighbour.
TEST(SedConcentration, DryCellsAverageTheirWetNeighbours) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  sedstep::sediment_on(m, 1);
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& g = m.geo;
  const int dry = 11;  // an interior cell of the 8 x 6 grid
  flow.iwet(dry) = 0;
  for (int i = 1; i <= g.ncells; ++i) sed.Ctk(i, 1) = 1.0f + static_cast<float>(i);
  sed.Ctk(dry, 1) = -5.0f;
  COEFFSOURCESINK_C(m, UPWINDCOEF, 1);
  int lowest = 0;
  for (int k = 1; k <= g.ncface(dry); ++k) {
    const int n = g.cell2cell(k, dry);
    ASSERT_LE(n, g.ncells);
    if (lowest == 0 || n < lowest) lowest = n;
    EXPECT_EQ(flow.acoef(k, dry), 1.0f);
    for (int f = 1; f <= g.ncface(n); ++f) {
      if (g.cell2cell(f, n) == dry) {
        EXPECT_EQ(flow.acoef(f, n), 0.0f) << "wet cell " << n << " toward the dry one";
      }
    }
  }
  EXPECT_EQ(flow.su(dry), 0.0f);
  EXPECT_EQ(flow.sp(dry), 0.0f);
  EXPECT_EQ(sed.Ctk(dry, 1), sed.Ctk(lowest, 1));
  // The dry dummy cell behind a wet wall cell starts from that cell's value.
  const int d = g.cell2cell(sedstep::open_face(m, 1, false), 1);
  EXPECT_EQ(sed.Ctk(d, 1), sed.Ctk(1, 1));
}

// A dry cell without any active neighbour keeps its value through the solve
// (an identity row; its diagonal was zero).  The grid readers admit no such
// cell, so the two cells of a 2 x 1 grid are cut apart here: the face
// between them leads each to a dummy cell.
TEST(SedConcentration, IsolatedDryCellHoldsItsValue) {
  auto mp = steptest::basin_on([](Model& mm) { testgrids::build_cartesian(mm, {10.0f, 10.0f}, {10.0f}); }, 10.0f);
  Model& m = *mp;
  sedstep::sediment_on(m, 1);
  auto& g = m.geo;
  const int e1 = sedstep::open_face(m, 1, false), w2 = sedstep::open_face(m, 2, true);
  for (int k = 1; k <= g.ncface(1); ++k)
    if (g.cell2cell(k, 1) == 2) g.cell2cell(k, 1) = g.cell2cell(e1, 1);
  for (int k = 1; k <= g.ncface(2); ++k)
    if (g.cell2cell(k, 2) == 1) g.cell2cell(k, 2) = g.cell2cell(w2, 2);
  m.flow.iwet(1) = 0;
  m.sed.Ctk(1, 1) = 0.7f;
  m.sed.Ctk1(1, 1) = 0.7f;
  COEFFSOURCESINK_C(m, UPWINDCOEF, 1);
  BOUND_C(m, 1);
  EXPECT_EQ(m.flow.sp(1), -1.0f);
  Array<float> work;
  sed_solve_class(m, 1, work);
  EXPECT_TRUE(std::isfinite(m.sed.Ctk(1, 1)));
  EXPECT_FLOAT_EQ(m.sed.Ctk(1, 1), 0.7f);
}

// A face coefficient that is not a number stops the run.
TEST(SedConcentration, BadFaceCoefficientStops) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  m.run.dgfile = sedstep::test_dir() + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  sedstep::sediment_on(m, 1);
  m.flow.visk(1, 5) = std::nanf("");
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(COEFFSOURCESINK_C(m, UPWINDCOEF, 1), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Problem calculating transport capacity"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

// The assembly on a grid large enough for a team of threads, with dry cells
// scattered over it: one thread and four give the same system bit for bit
// (each dry cell's start value comes from one place only).
TEST(SedConcentration, AssemblyDoesNotDependOnTheThreadCount) {
  Array<float, 2> acoef[2];
  Array<float> su[2], sp[2], c[2];
  for (int run = 0; run < 2; ++run) {
    auto mp = steptest::basin(steptest::Grid::wide, 10.0f, run == 0 ? 1 : 4);
    Model& m = *mp;
    sedstep::sediment_on(m, 1);
    const auto& g = m.geo;
    m.flow.visk.fill(0.3f);
    for (int i = 1; i <= g.ncells; ++i) {
      m.sed.Ctk(i, 1) = 0.01f * static_cast<float>(i % 97);
      m.sed.Ctk1(i, 1) = m.sed.Ctk(i, 1);
      m.sed.CtstarP(i, 1) = 0.5f;
      if ((i * 7) % 11 == 0) m.flow.iwet(i) = 0;
    }
    COEFFSOURCESINK_C(m, HYBRIDCOEF, 1);
    acoef[run] = m.flow.acoef;
    su[run] = m.flow.su;
    sp[run] = m.flow.sp;
    c[run] = Array<float>(g.ncellsD);
    for (int i = 1; i <= g.ncellsD; ++i) c[run](i) = m.sed.Ctk(i, 1);
  }
  for (int i = 1; i <= static_cast<int>(c[0].size()); ++i) ASSERT_EQ(c[0](i), c[1](i)) << i;
  for (int i = 1; i <= static_cast<int>(su[0].size()); ++i) {
    ASSERT_EQ(su[0](i), su[1](i)) << i;
    ASSERT_EQ(sp[0](i), sp[1](i)) << i;
  }
  ASSERT_EQ(acoef[0].size(), acoef[1].size());
  for (std::size_t k = 0; k < acoef[0].size(); ++k) ASSERT_EQ(acoef[0].data()[k], acoef[1].data()[k]) << k;
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

// A later outer iteration refills the rows from the part kept by the first
// assembly: for a new concentration field, bed exchange and capacity, the
// refilled rows, limits and dry-cell start values are those a fresh assembly
// gives, bit for bit, and the kept rows of class 1 survive the assembly of
// class 2 in between.  Dry cells are scattered and the erosion limit binds
// where the hard bottom lies just under the bed.
TEST(SedConcentration, LaterIterationRowsMatchAFreshAssembly) {
  auto mp = steptest::basin(steptest::Grid::wide, 10.0f, 4);
  Model& m = *mp;
  sedstep::sediment_on(m, 2);
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& g = m.geo;
  flow.visk.fill(0.3f);
  for (int i = 1; i <= g.ncells; ++i) {
    for (int k = 1; k <= 2; ++k) {
      sed.Ctk(i, k) = 0.01f * static_cast<float>((i * k) % 97);
      sed.Ctk1(i, k) = sed.Ctk(i, k);
      sed.CtstarP(i, k) = 0.5f;
      sed.rsk(i, k) = 0.25f * static_cast<float>(k + i % 3);
    }
    sed.alphat(i) = 0.5f + 0.1f * static_cast<float>(i % 5);
    if (i % 13 == 0) sed.hardzb(i) = g.zb(i) - 1.0e-5f;
    if ((i * 7) % 11 == 0) flow.iwet(i) = 0;
  }
  COEFFSOURCESINK_C(m, HYBRIDCOEF, 1);
  COEFFSOURCESINK_C(m, HYBRIDCOEF, 2);
  // The next iterate of class 1.
  for (int i = 1; i <= g.ncells; ++i) {
    sed.Ctk(i, 1) = 0.02f * static_cast<float>((i * 3) % 89);
    sed.Sb(i, 1) = 1.0e-5f * static_cast<float>(i % 7) - 2.0e-5f;
    sed.CtstarP(i, 1) = 0.4f + 0.01f * static_cast<float>(i % 11);
  }
  const auto Ctk = sed.Ctk, CtstarP = sed.CtstarP;
  sed_class_rows(m, 1);
  const auto acoef = flow.acoef;
  const auto su = flow.su, sp = flow.sp;
  const auto Ctk_kept = sed.Ctk, CtstarP_kept = sed.CtstarP, Ctkstar_kept = sed.Ctkstar;
  sed.Ctk = Ctk;
  sed.CtstarP = CtstarP;
  COEFFSOURCESINK_C(m, HYBRIDCOEF, 1);
  int limited = 0;
  for (int i = 1; i <= g.ncells; ++i) {
    ASSERT_EQ(su(i), flow.su(i)) << "su of cell " << i;
    ASSERT_EQ(sp(i), flow.sp(i)) << "sp of cell " << i;
    ASSERT_EQ(CtstarP_kept(i, 1), sed.CtstarP(i, 1)) << "capacity of cell " << i;
    ASSERT_EQ(Ctkstar_kept(i, 1), sed.Ctkstar(i, 1)) << "class capacity of cell " << i;
    for (int k = 1; k <= g.ncface(i); ++k) ASSERT_EQ(acoef(k, i), flow.acoef(k, i)) << "face " << k << " of cell " << i;
    if (sed.CtstarP(i, 1) < CtstarP(i, 1)) ++limited;
  }
  for (int i = 1; i <= g.ncellsD; ++i) ASSERT_EQ(Ctk_kept(i, 1), sed.Ctk(i, 1)) << "start value of cell " << i;
  EXPECT_GT(limited, 0) << "cells where the erosion limit binds";
}

// The first iteration of a step on a flume of one class whose matrix
// stands: varied capacities and adaptation, some hard bottoms just below
// the bed, some dry cells; the rows assembled, bounded and solved once.
// The screen output is captured from here on.
void first_standing_iteration(Model& m, Array<float>& work) {
  auto& sed = m.sed;
  const auto& g = m.geo;
  for (int i = 1; i <= g.ncells; ++i) {
    sed.CtstarP(i, 1) = 0.3f + 0.01f * static_cast<float>(i % 7);
    sed.alphat(i) = 0.5f + 0.1f * static_cast<float>(i % 5);
    if (i % 9 == 0) sed.hardzb(i) = g.zb(i) - 1.0e-5f;
    if (i % 10 == 3) m.flow.iwet(i) = 0;
  }
  ASSERT_TRUE(sed_matrix_stands(m));
  ::testing::internal::CaptureStdout();
  SEDBND_EVAL(m);
  COEFFSOURCESINK_C(m, UPWINDCOEF, 1);
  BOUND_C(m, 1);
  sed_solve_class(m, 1, work, true);
}

// With one class and no structures a later iteration renews only the
// sources: after BOUND_C its rows are those of the full renewal, bit for
// bit, the inflow faces and the dry cells' start values included.
TEST(SedConcentration, StandingMatrixRowsMatchTheFullRenewal) {
  Flume fl(12, 4, 10.0f, 10.0f, 1.0f, 0.5f, 60.0f);
  Model& m = fl.m;
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& g = m.geo;
  Array<float> work;
  ASSERT_NO_FATAL_FAILURE(first_standing_iteration(m, work));
  ::testing::internal::GetCapturedStdout();
  int inflow = 0;
  for (const auto& s : m.bnd.bnd_list)
    for (int j = 1; j <= s.ncells; ++j)
      if (flow.iwet(s.cells(j)) == 1 && flow.flux(s.faces(j), s.cells(j)) < 0.0f &&
          sed.acoeft(s.faces(j), s.cells(j), 1) != 0.0f)
        ++inflow;
  EXPECT_GT(inflow, 0) << "wet inflow faces";
  // The next iterate: a bed-slope source and the solution of the first solve.
  for (int i = 1; i <= g.ncells; ++i) sed.Sb(i, 1) = 1.0e-5f * static_cast<float>(i % 7) - 2.0e-5f;
  const auto Ctk = sed.Ctk, CtstarP = sed.CtstarP, acoef = flow.acoef;
  const auto sp = flow.sp;
  sed_class_rows(m, 1);
  BOUND_C(m, 1);
  const auto acoef_full = flow.acoef;
  const auto su_full = flow.su, sp_full = flow.sp;
  const auto Ctk_full = sed.Ctk, Ctkstar_full = sed.Ctkstar;
  sed.Ctk = Ctk;
  sed.CtstarP = CtstarP;
  flow.acoef = acoef;
  flow.sp = sp;
  flow.su.fill(-9.0f);
  sed_class_sources(m, 1);
  BOUND_C(m, 1);
  for (int i = 1; i <= g.ncells; ++i) {
    ASSERT_EQ(su_full(i), flow.su(i)) << "su of cell " << i;
    ASSERT_EQ(sp_full(i), flow.sp(i)) << "sp of cell " << i;
    ASSERT_EQ(Ctkstar_full(i, 1), sed.Ctkstar(i, 1)) << "class capacity of cell " << i;
    for (int k = 1; k <= g.ncface(i); ++k)
      ASSERT_EQ(acoef_full(k, i), flow.acoef(k, i)) << "face " << k << " of cell " << i;
  }
  for (int i = 1; i <= g.ncellsD; ++i) ASSERT_EQ(Ctk_full(i, 1), sed.Ctk(i, 1)) << "value of cell " << i;
}

// A standing matrix solved without the refill of the stored matrix (the
// caller vouches for it) gives the bits of the solve that compares every
// entry, factorises no more often, and leaves the stored matrix as it was.
TEST(SedConcentration, KeptMatrixSolvesToTheBitsOfTheRefill) {
  Flume fl(12, 4, 10.0f, 10.0f, 1.0f, 0.5f, 60.0f);
  Model& m = fl.m;
  auto& sed = m.sed;
  auto& solv = m.solv;
  const auto& g = m.geo;
  ASSERT_EQ(m.com.isolver, 4) << "GMRES on the stored matrix";
  Array<float> work;
  ASSERT_NO_FATAL_FAILURE(first_standing_iteration(m, work));
  for (int i = 1; i <= g.ncells; ++i) sed.Sb(i, 1) = 1.0e-5f * static_cast<float>(i % 7) - 2.0e-5f;
  const auto Ctk = sed.Ctk, CtstarP = sed.CtstarP;
  const unsigned long factors = solv.lufactors;
  ASSERT_TRUE(solv.lucurrent);
  // Two iterates each way: the refill, then the kept matrix.
  Array<float, 2> refilled[2], kept[2];
  for (int way = 0; way < 2; ++way) {
    sed.Ctk = Ctk;
    sed.CtstarP = CtstarP;
    for (int it = 0; it < 2; ++it) {
      sed_class_sources(m, 1);
      BOUND_C(m, 1);
      solv.matrix_kept = way == 1;
      const auto acsr = solv.acsr;
      sed_solve_class(m, 1, work, true);
      EXPECT_FALSE(solv.matrix_kept) << "the solve clears the vouching";
      EXPECT_EQ(solv.lufactors, factors) << "refactorisations, way " << way << ", iterate " << it;
      for (std::size_t q = 1; q <= acsr.size(); ++q) ASSERT_EQ(acsr(q), solv.acsr(q)) << "stored entry " << q;
      (way == 0 ? refilled : kept)[it] = sed.Ctk;
    }
  }
  ::testing::internal::GetCapturedStdout();
  for (int it = 0; it < 2; ++it) {
    int changed = 0;
    for (int i = 1; i <= g.ncells; ++i) {
      ASSERT_EQ(refilled[it](i, 1), kept[it](i, 1)) << "iterate " << it << ", cell " << i;
      changed += kept[it](i, 1) != Ctk(i, 1);
    }
    EXPECT_GT(changed, 0) << "iterate " << it << " moves the concentrations";
  }
}

}  // namespace
}  // namespace zeb
