// Step totals, extremes, the sediment budget and the dump of one cell: the
// budget closes on a flume where sediment enters, settles and leaves, and the
// texts are compared line by line with their layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sediment/sed_step_fixture.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using sedstep::Flume;

std::vector<std::string> screen_of(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  f();
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::size_t a = 0;
  while (a < out.size()) {
    const auto b = out.find('\n', a);
    lines.push_back(out.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
  return lines;
}

// The budget of a flume fed at twice its capacity: the surplus settles, the
// rest leaves at the east end.  The bed change of each step is the exchange
// with the water column, morfac dt alpha ws (C - C*)/((1 - p) rho_s), as the
// bed-change step forms it.  The budget closes to solver tolerance, with
// and without morphologic acceleration.
class SedBudgetFlume : public ::testing::TestWithParam<float> {};

TEST_P(SedBudgetFlume, ClosesWithInflowDepositionAndOutflow) {
  const float morfac = GetParam();
  Flume fl(20, 1, 10.0f, 10.0f, 1.0f, 0.5f, 20.0f);
  Model& m = fl.m;
  auto& sed = m.sed;
  sed.morfac = morfac;
  sed.sedinflowfac = 2.0f;
  sed.sedbalance = true;
  float errmax = 0.0f;
  for (int s = 0; s < 30; ++s) {
    for (int i = 1; i <= m.geo.ncells; ++i) sed.CtstarP(i, 1) = 0.5f;
    screen_of([&] {
      SEDBND_EVAL(m);
      sedstep::solve_class(m, 1, UPWINDCOEF, 1.0e-9f);
    });
    for (int i = 1; i <= m.geo.ncells; ++i) {
      sed.dzb(i) = sed.morfac * m.com.dt * sed.alphat(i) * sed.wsfall(1) * (sed.Ctk(i, 1) - sed.Ctkstar(i, 1)) /
                   (sed.solidfrac * sed.rhosed);
      m.geo.zb(i) = sed.zb1(i) + sed.dzb(i);
    }
    screen_of([&] { SED_BALANCE(m); });
    errmax = std::max({errmax, std::fabs(sed.budstep[0].error), std::fabs(sed.budtotal[0].error),
                       std::fabs(sed.budstep2[0].error)});
    sedstep::next_level(m);
    sed.zb1 = m.geo.zb;
  }
  const auto& t = sed.budtotal[0];
  EXPECT_LT(t.efflux, 0.0f) << "net inflow";
  EXPECT_GT(t.deposition, 0.0f);
  EXPECT_GT(t.storage, 0.0f);
  EXPECT_LT(errmax, 0.1f) << "largest % Error over the steps (Current, Cumulative, Net)";
  std::printf("morfac %g: largest %% Error %.3g over 30 steps\n", morfac, errmax);
  EXPECT_NEAR(t.bed / std::max(morfac, 1.0f), sed.budtotal[1].bed / std::max(morfac, 1.0f), 1.0e-6f);
  // The net state: sediment in suspension now plus the bed since the start.
  EXPECT_NEAR(sed.budstep2[0].storage + t.efflux + sed.budstep2[0].bed / std::max(morfac, 1.0f), 0.0f,
              1.0e-3f * (std::fabs(t.efflux) + 1.0e-12f));
}

INSTANTIATE_TEST_SUITE_P(Morfac, SedBudgetFlume, ::testing::Values(1.0f, 10.0f),
                         [](const auto& info) { return "morfac" + std::to_string(static_cast<int>(info.param)); });

// With no bed change and no flow every field is 0 (error 0, not 0/0), and the
// table of one class is the two headers and three rows.
TEST(SedBudget, QuietStepTable) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  m.run.dgfile = sedstep::test_dir() + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  sedstep::sediment_on(m, 1);
  const auto lines = screen_of([&] { SED_BALANCE(m); });
  const std::string zeros = "  0.00E+00  0.00E+00  0.00E+00  0.00E+00  0.00E+00  0.00E+00";
  const std::vector<std::string> expected = {
      " Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)",
      "                 Storage, Net Efflux, Erosion, Deposition, Balance, % Error",
      " Current       " + zeros, " Cumulative    " + zeros, " Net           " + zeros};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    std::string l = lines[k];
    while (!l.empty() && l.back() == ' ') l.pop_back();
    EXPECT_EQ(l, expected[k]) << "line " << k + 1;
  }
  // The log holds the same table.
  const auto log = test::read_lines(m.run.dgfile);
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log[log.size() - 3].substr(0, 15), " Current       ");
}

// Several classes: a row per class after the totals, class numbers in two
// digits, "Cummulative" as the model spells it; values in 1PE9.2.
TEST(SedBudget, ClassRowsAndValueFormat) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  m.run.dgfile = sedstep::test_dir() + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  sedstep::sediment_on(m, 2);
  m.sed.morfac = 10.0f;
  // One cell deposits 0.001 m of class 2 over 100 m^2: 0.06 m^3 of solids,
  // taken from the water column as 0.006 m^3 at morfac 10.
  m.sed.dzbk(5, 2) = 0.001f;
  m.sed.Ctk1(5, 2) = 0.006f * 2650.0f / (100.0f * m.flow.h(5));
  const auto lines = screen_of([&] { SED_BALANCE(m); });
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3].substr(0, 15), " Current_01    ");
  EXPECT_EQ(lines[4].substr(0, 15), " Current_02    ");
  EXPECT_EQ(lines[5].substr(0, 15), " Cumulative    ");
  EXPECT_EQ(lines[7].substr(0, 15), " Cummulative_02");
  EXPECT_EQ(lines[8].substr(0, 15), " Net           ");
  // Current_02: storage -6.00E-03, efflux 0, erosion 0, deposition 6.00E-02, balance 0.
  EXPECT_EQ(lines[4].substr(15, 40), " -6.00E-03  0.00E+00  0.00E+00  6.00E-02");
  EXPECT_NEAR(m.sed.budstep[2].balance, 0.0f, 1.0e-7f);
  EXPECT_NEAR(m.sed.budstep[0].bed, 0.06f, 1.0e-7f);
}

// Totals: worked numbers of one cell, no load, and a dry cell.
TEST(SedTotals, TransportAndSuspendedFraction) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  sedstep::sediment_on(m, 2);
  auto& sed = m.sed;
  auto& flow = m.flow;
  sed.schmidt = 2.0f;
  sed.bedslopecoef = 0.1f;
  const int i = 10;
  flow.u(i) = 0.5f;
  flow.v(i) = -0.25f;
  flow.h(i) = 2.0f;
  flow.vis(i) = 0.4f;
  sed.Ctk(i, 1) = 1.0f;
  sed.Ctk(i, 2) = 3.0f;
  sed.rsk(i, 1) = 0.5f;
  sed.rsk(i, 2) = 1.0f;
  sed.dCtkx(i, 1) = 0.02f;
  sed.dCtkx(i, 2) = 0.01f;
  sed.dCtky(i, 2) = -0.04f;
  sed.qbk(i, 1) = 0.3f;
  m.geo.dzbx(i) = 0.01f;
  m.geo.dzby(i) = 0.0f;
  const int dry = 12;
  flow.iwet(dry) = 0;
  sed.Ctk(dry, 1) = 2.0f;
  SED_TOTAL(m);
  EXPECT_FLOAT_EQ(sed.Ct(i), 4.0f);
  EXPECT_FLOAT_EQ(sed.rs(i), 3.5f / 4.0f);
  // 0.5*2*4 - 2*0.4/2*(0.5*0.02 + 0.01) - 0.1*0.01*0.3
  EXPECT_NEAR(sed.qtx(i), 4.0f - 0.008f - 0.0003f, 1.0e-6f);
  EXPECT_NEAR(sed.qty(i), -2.0f + 0.016f, 1.0e-6f);
  EXPECT_EQ(sed.rs(1), 0.0f);  // no load: 0/1e-15
  EXPECT_EQ(sed.Ct(dry), 2.0f);
  EXPECT_EQ(sed.qtx(dry), 0.0f);
}

// Extremes: strictly larger wins, the first cell among equals, an erosion
// reported negative; the several-class line in its columns.
TEST(SedTotals, StepExtremesAndTheirLine) {
  auto mp = steptest::basin(steptest::Grid::wide, 10.0f, 4);
  Model& m = *mp;
  sedstep::sediment_on(m, 2);
  auto& sed = m.sed;
  sed.Ct.fill(0.0f);
  sed.Ct(3000) = 1.5f;
  sed.Ct(4000) = 1.5f;
  sed.dzb(2000) = 0.01f;
  sed.dzb(1500) = -0.0125f;
  sed.pbk1(700, 2) = 0.7f;  // pbk1 - pbk = 0.2
  const auto e = sed_step_extremes(m);
  EXPECT_EQ(e.ictmax, 3000);
  EXPECT_FLOAT_EQ(e.ctmax, 1.5f);
  EXPECT_EQ(e.idzbmax, 1500);
  EXPECT_FLOAT_EQ(e.dzbmax, -0.0125f);
  EXPECT_EQ(e.idpbkmax, 700);
  EXPECT_EQ(sed_step_stat_line({1.5f, -0.01234f, 0.2f, 12, 7, 3}),
            "   Ct(    12)=  1.50000, dzb(     7)= -0.01234, dpbk(     3)=  0.20000");
  // No wet cell: 0 at cell 1.
  m.flow.iwet.fill(0);
  const auto none = sed_step_extremes(m);
  EXPECT_EQ(none.ictmax, 1);
  EXPECT_EQ(none.ctmax, 0.0f);
}

// The progress lines of the outer iterations, column by column.
TEST(SedStepLines, BannerAndProgress) {
  EXPECT_EQ(sed_iter_banner(false), " Sediment: iter      Ctk_res");
  EXPECT_EQ(sed_iter_banner(true), " Sediment: iter     Ctk_res       pbk_err");
  EXPECT_EQ(sed_iter_line(1, 1.2345e-3f, false), "             1    1.2345E-03 ");
  EXPECT_EQ(sed_iter_line(21, 5.0e-9f, true, 2.5e-2f), "            21    5.0000E-09    2.5000E-02 ");
}

// The dump of one cell: 19 lines (and the column and row on a Cartesian
// grid), 6 more with waves, "Worb(i) " without an equals sign.
TEST(SedDump, LinesOfOneCell) {
  auto mp = steptest::basin(steptest::Grid::square, 10.0f);
  Model& m = *mp;
  m.run.dgfile = sedstep::test_dir() + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  sedstep::sediment_on(m, 1);
  m.sed.Ctk(4, 1) = 0.125f;
  auto lines = screen_of([&] { PRINT_SEDVAR(m, 4, 1); });
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].substr(0, 5), " id =");
  EXPECT_NE(lines[2].find("Column ="), std::string::npos);
  EXPECT_EQ(lines[4].substr(0, 12), " Ctk(i,ks) =");
  EXPECT_NEAR(std::stof(lines[4].substr(12)), 0.125f, 1.0e-7f);
  EXPECT_EQ(lines[18].substr(0, 7), " v(i) =");
  m.run.runmode = 3;
  lines = screen_of([&] { PRINT_SEDVAR(m, 4, 1); });
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[20].substr(0, 9), " Worb(i) ");
  EXPECT_EQ(lines[20].find('='), std::string::npos);
  // The log holds the same dump after the screen's.
  const auto log = test::read_lines(m.run.dgfile);
  EXPECT_EQ(log.back().substr(0, 10), " Wlen(i) =");
}

}  // namespace
}  // namespace zeb
