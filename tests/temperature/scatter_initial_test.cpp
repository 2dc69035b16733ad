// Scatter-set initial fields of both scalars: measured points held, the
// rest of the wet grid spread by the discrete Laplace equation from an
// inverse-distance guess.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "core/run_stopped.h"
#include "salinity/sal_lib.h"
#include "support/run_program.h"
#include "temperature/heat_fixture.h"

namespace zeb {
namespace {

// A chain of n cells of 10 m in x (one row), 2 m deep.
std::function<void(Model&)> chain(int n) {
  return [n](Model& m) {
    testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(n), 10.0f), {10.0f},
                               std::vector<float>(static_cast<std::size_t>(n), 2.0f));
  };
}
void square(Model& m) { steptest::make_grid(m, steptest::Grid::square); }

// A model on `grid` whose scalar (traits T) starts from the scatter set
// `points` ("x y value" lines after a header); `prepare` may change it
// before the set-up.  The screen output is returned in `screen`.
template <class T>
std::unique_ptr<Model> spread(const std::function<void(Model&)>& grid, const std::string& points,
                              std::string& screen, const std::function<void(Model&)>& prepare = {}) {
  auto mp = steptest::basin_on(grid, 10.0f);
  Model& m = *mp;
  m.run.dgfile = saltest::test_dir("_log") + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  SAL_DEFAULT(m);
  HEAT_DEFAULT(m);
  const std::string file = saltest::test_dir("_in") + "/points.xyz";
  test::write_file(file, "x y value\n" + points);
  auto& s = T::state(m);
  if constexpr (std::is_same_v<T, SalTraits>) {
    s.salicopt = 3;
    s.salscatfile = file;
    s.tolsal = 1.0e-7f;
  } else {
    s.heaticopt = 3;
    s.heatscatfile = file;
    s.tolheat = 1.0e-7f;
  }
  if (prepare) prepare(m);
  ::testing::internal::CaptureStdout();
  try {
    scalar::init<T>(m);
  } catch (const RunStopped&) {
    screen = ::testing::internal::GetCapturedStdout();
    throw;
  }
  screen = ::testing::internal::GetCapturedStdout();
  return mp;
}

template <class T>
class ScatterSet : public ::testing::Test {};
using Scalars = ::testing::Types<SalTraits, HeatTraits>;
TYPED_TEST_SUITE(ScatterSet, Scalars);

TYPED_TEST(ScatterSet, OnePointGivesAUniformField) {
  std::string screen;
  auto m = spread<TypeParam>(square, "23.0 17.0 12.5\n", screen);
  const auto& c = TypeParam::c(TypeParam::state(*m));
  for (int i = 1; i <= m->geo.ncellsD; ++i) ASSERT_NEAR(c(i), 12.5f, 1e-4f) << "cell " << i;
}

// Between held ends the discrete Laplace equation on a chain is the straight
// line: cell k of 12 holds 3 + (k - 1) (between 3 at cell 1 and 14 at 12).
TYPED_TEST(ScatterSet, TwoEndsOfAChainGiveTheStraightLine) {
  std::string screen;
  auto m = spread<TypeParam>(chain(12), "5.0 5.0 3.0\n115.0 5.0 14.0\n", screen);
  const auto& c = TypeParam::c(TypeParam::state(*m));
  double worst = 0.0;
  for (int k = 1; k <= 12; ++k) worst = std::max(worst, std::fabs(c(k) - (3.0 + (k - 1))));
  std::printf("chain of 12: largest departure from the line %.2e\n", worst);
  EXPECT_LT(worst, 2e-3) << "measured largest departure " << worst;
}

// The explicit solver keeps no face coefficients of its own: the spreading
// sizes them for itself, gives the field the flow solver's set gives, to the
// bit, and leaves the flow state without them.
TYPED_TEST(ScatterSet, WithoutTheFlowSolversCoefficientsGivesTheSameField) {
  const std::string points = "5.0 5.0 3.0\n115.0 5.0 14.0\n";
  std::string screen;
  auto with = spread<TypeParam>(chain(12), points, screen);
  auto without = spread<TypeParam>(chain(12), points, screen, [](Model& mm) { mm.flow.acoef.deallocate(); });
  EXPECT_FALSE(without->flow.acoef.allocated());
  const auto& a = TypeParam::c(TypeParam::state(*with));
  const auto& b = TypeParam::c(TypeParam::state(*without));
  ASSERT_EQ(a.size(), b.size());
  int differ = 0;
  for (int i = 1; i <= with->geo.ncellsD; ++i) differ += a(i) != b(i);
  EXPECT_EQ(differ, 0) << "cells that differ";
  EXPECT_NEAR(b(6), 8.0f, 2e-3f) << "cell 6 of the straight line from 3 to 14";
}

TYPED_TEST(ScatterSet, DryCellsHoldZeroAndABorderPointGoesToTheLowerCell) {
  std::string screen;
  auto m = spread<TypeParam>(chain(6), "10.0 5.0 4.0\n", screen, [](Model& mm) { mm.flow.iwet(6) = 0; });
  auto& s = TypeParam::state(*m);
  EXPECT_EQ(TypeParam::scat(s)(1, 4), 1.0f) << "x = 10 m is the border of cells 1 and 2";
  EXPECT_NE(screen.find(list_directed(1) + list_directed(1) + list_directed(1) + "\n"), std::string::npos) << screen;
  const auto& c = TypeParam::c(s);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(c(i), 4.0f, 1e-4f) << i;
  EXPECT_EQ(c(6), 0.0f);
}

TYPED_TEST(ScatterSet, NoIterationLeavesTheInverseDistanceGuess) {
  std::string screen;
  auto m = spread<TypeParam>(chain(5), "5.0 5.0 2.0\n45.0 5.0 10.0\n", screen, [](Model& mm) {
    if constexpr (std::is_same_v<TypeParam, SalTraits>) mm.sal.maxitsal = 0;
    else mm.heat.maxitheat = 0;
  });
  const auto& c = TypeParam::c(TypeParam::state(*m));
  // Cell 2 (x = 15): distances 10 and 30, weights 1/100 and 1/900.
  EXPECT_NEAR(c(2), (2.0 / 100 + 10.0 / 900) / (1.0 / 100 + 1.0 / 900), 1e-5);
  EXPECT_NEAR(c(1), 2.0f, 1e-5f);
}

TEST(ScatterSetScreen, HeadingsAndTheResidualEveryFiveIterations) {
  std::string screen;
  auto m = spread<SalTraits>(chain(30), "5.0 5.0 0.0\n295.0 5.0 29.0\n", screen);
  EXPECT_NE(screen.find("\n Salinity Initial Condition\n           Iteration    Residual\n"), std::string::npos)
      << screen;
  const std::regex line("\n {14}5 +-?0\\.\\d{4}E[+-]\\d\\d \n");
  EXPECT_TRUE(std::regex_search(screen, line)) << screen;
  std::string heat_screen;
  auto h = spread<HeatTraits>(chain(3), "5.0 5.0 1.0\n", heat_screen);
  EXPECT_NE(heat_screen.find("\n Temperature Initial Condition\n           iteration  Residual\n"), std::string::npos)
      << heat_screen;
}

struct Failure {
  const char* points;
  bool missing_file;
  const char* sal_text;
  const char* heat_text;
};

TEST(ScatterSetErrors, MissingFileOutsidePointNoPointsAndBadLines) {
  const Failure cases[] = {
      {"", true, "Salinity initial condition scatterset not found:",
       "Temperature initial condition scatterset not found:"},
      {"500.0 5.0 1.0\n", false, "Found salinity initial condition measurement point outside of computational grid",
       "Found temperature initial condition measurement point outside of computational grid"},
      {"", false, "The scatter set holds no points: ", "The scatter set holds no points: "},
      {"5.0 5.0 nan\n", false, "Problem reading the scatter set: ", "Problem reading the scatter set: "},
      {"5.0 abc 1.0\n", false, "Problem reading the scatter set: ", "Problem reading the scatter set: "},
  };
  for (const auto& f : cases) {
    for (int which = 0; which < 2; ++which) {
      std::string screen;
      auto prepare = [&](Model& mm) {
        if (f.missing_file) {
          mm.sal.salscatfile += ".gone";
          mm.heat.heatscatfile += ".gone";
        }
      };
      bool stopped = false;
      try {
        if (which == 0) spread<SalTraits>(chain(3), f.points, screen, prepare);
        else spread<HeatTraits>(chain(3), f.points, screen, prepare);
      } catch (const RunStopped&) {
        stopped = true;
      }
      EXPECT_TRUE(stopped) << f.points;
      EXPECT_NE(screen.find(which == 0 ? f.sal_text : f.heat_text), std::string::npos) << screen;
      if (f.missing_file) {
        EXPECT_NE(screen.find(which == 0 ? "  Check ZEB-Flow card: SALINITY_IC_ASCII"
                                         : "  Check ZEB-Flow card: TEMPERATURE_IC_ASCII"),
                  std::string::npos)
            << screen;
      }
    }
  }
}

// More than the 10000 points the file once held at most: every point is read.
TEST(ScatterSetErrors, EveryPointIsRead) {
  std::string pts;
  for (int k = 0; k < 10001; ++k) pts += "5.0 5.0 1.0\n";
  pts += "25.0 5.0 7.0\n";
  std::string screen;
  auto m = spread<SalTraits>(chain(3), pts, screen, [](Model& mm) { mm.sal.maxitsal = 0; });
  EXPECT_EQ(m->sal.nsalscat, 10002);
  EXPECT_NEAR(m->sal.sal(3), 7.0f, 1e-3f);
}

}  // namespace
}  // namespace zeb
