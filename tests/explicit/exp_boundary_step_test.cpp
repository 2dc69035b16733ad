// The boundary routines of the explicit step as tables of cases: imposed
// levels (ramp, level adjustment, tides, floor), the series look-up, flux
// strings, face velocities and the open-boundary extrapolation.
#include <gtest/gtest.h>

#include <cmath>

#include "core/run_stopped.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using test::explicit_grid;
using test::string_of;

// A row of three cells of 10 m, 2 m deep, ready for the step routines.
void row_of_three(Model& m, std::vector<float> depths = {2.0f, 2.0f, 2.0f}) {
  explicit_grid(m, {10, 10, 10}, {10}, depths);
  INITIALIZE_FLOW_ARRAYS(m);
}

TEST(ExplicitSeries, LookUpBracketsHoldsTheEndAndNeverMovesBack) {
  const float t[] = {0.0f, 1.0f, 3.0f};
  const float v[] = {2.0f, 4.0f, -4.0f};
  struct Case {
    float time;
    int idx_before;
    float want;
    int idx_after;
  };
  const Case cases[] = {
      {0.5f, 1, 3.0f, 1},    // inside the first bracket
      {1.0f, 1, 4.0f, 1},    // exactly t(2): v(2), the index stays
      {2.0f, 1, 0.0f, 2},    // the index moves on
      {3.0f, 2, -4.0f, 2},   // the last time
      {7.0f, 2, -4.0f, 2},   // past the end: the last value holds
      {0.5f, 2, 6.0f, 2},    // never backwards: bracket 2 extrapolated
  };
  for (const auto& c : cases) {
    int idx = c.idx_before;
    const float got = exp_series_value(t, v, 3, idx, c.time);
    EXPECT_EQ(got, c.want) << "t " << c.time << " from bracket " << c.idx_before;
    EXPECT_EQ(idx, c.idx_after) << "t " << c.time;
  }
  // A value that a + (b - a) would not give back exactly.
  const float t2[] = {0.0f, 1.0f};
  const float v2[] = {1.0e8f, 3.3e-3f};
  int idx = 1;
  EXPECT_EQ(exp_series_value(t2, v2, 2, idx, 1.0f), 3.3e-3f);
}

// Single, tidal and multiple strings on cells 1, 2, 3 of a row; ramp 0.5,
// level adjustment 0.2 m.  Series strings take (v + a) ramp, the harmonic
// string its unramped cosine without the adjustment.
TEST(ExplicitWseBc, RampAdjustmentTideAndFloor) {
  Model m;
  row_of_three(m, {2.0f, 2.0f, -1.0f});  // cell 3: bed 1 m above the datum
  auto& bnd = m.bnd;
  auto h = string_of<H_TYPE>({1});
  h.ntimes = 2;
  h.times.allocate(2);
  h.wsecurve.allocate(2);
  h.times(1) = 0.0f;
  h.times(2) = 10.0f;
  h.wsecurve(1) = 0.0f;
  h.wsecurve(2) = 1.0f;
  bnd.bnd_h.push_back(h);
  bnd.nbnd_h = 1;
  auto th = string_of<TH_TYPE>({2});
  th.tidal = false;
  th.ncon = 1;
  for (Array<float>* a : {&th.amp, &th.speed, &th.phase}) a->allocate(1);
  th.amp(1) = 0.3f;
  th.speed(1) = 0.5f;
  th.phase(1) = 0.25f;
  bnd.bnd_th.push_back(th);
  bnd.nbnd_th = 1;
  auto mh = string_of<MH_TYPE>({3});
  mh.ntimes = 2;
  mh.times.allocate(2);
  mh.wsecurve.allocate(2, 1);
  mh.times(1) = 0.0f;
  mh.times(2) = 10.0f;
  mh.wsecurve(1, 1) = 4.0f;
  mh.wsecurve(2, 1) = 2.0f;
  bnd.bnd_mh.push_back(mh);
  bnd.nbnd_mh = 1;
  auto& bc = m.exp.bc;
  bc.modify_bc = true;
  bc.modify_bc_time.allocate(2);
  bc.modify_bc_val.allocate(2);
  bc.modify_bc_time(1) = 0.0f;
  bc.modify_bc_time(2) = 1.0e8f;
  bc.modify_bc_val(1) = bc.modify_bc_val(2) = 0.2f;
  bc.modify_bc_idx = 1;
  m.com.timehrs = 5.0f;
  m.com.ramp = 0.5f;
  UPDATE_WSE_BC(m);
  const float tide = 0.3f * std::cos(0.5f * 5.0f - 0.25f);
  const float want[] = {(0.5f + 0.2f) * 0.5f, tide, (3.0f + 0.2f) * 0.5f};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_FLOAT_EQ(m.flow.eta(c), want[c - 1]) << "cell " << c;
    EXPECT_EQ(m.exp.g.etan_exp(c), m.flow.eta(c)) << "cell " << c;
  }
  // At the start of the ramp every series level is 0: cell 3, whose bed is
  // 1 m above the datum, gets half the dry depth; the tide runs in full.
  m.com.ramp = 0.0f;
  UPDATE_WSE_BC(m);
  EXPECT_EQ(m.flow.eta(1), 0.0f);
  EXPECT_FLOAT_EQ(m.flow.eta(2), tide);
  EXPECT_FLOAT_EQ(m.flow.eta(3), 1.0f + 0.5f * m.exp.g.hdry_exp);
}

// A level exactly hdry above the bed stands; a hair below it is floored.
TEST(ExplicitWseBc, FloorAtHalfTheDryDepth) {
  Model m;
  row_of_three(m, {-1.0f, -1.0f, -1.0f});
  m.exp.g.hdry_exp = 0.0625f;  // exact in binary
  const float hdry = m.exp.g.hdry_exp;
  auto h = string_of<H_TYPE>({1});
  h.ntimes = 0;
  h.wsevalue = 1.0f + hdry;
  m.bnd.bnd_h.push_back(h);
  m.bnd.nbnd_h = 1;
  m.com.ramp = 1.0f;
  UPDATE_WSE_BC(m);
  EXPECT_EQ(m.flow.eta(1), 1.0f + hdry);
  m.bnd.bnd_h[0].wsevalue = std::nextafter(1.0f + hdry, 0.0f);
  UPDATE_WSE_BC(m);
  EXPECT_EQ(m.flow.eta(1), static_cast<float>(1.0 + 0.5 * hdry));
}

TEST(ExplicitSeriesCheck, EqualTimesAreAnErrorNamingTheSeries) {
  Model m;
  row_of_three(m);
  auto q = string_of<Q_TYPE>({1});
  q.ntimes = 3;
  q.times.allocate(3);
  q.fluxcurve.allocate(3);
  q.times(1) = 0.0f;
  q.times(2) = 1.0f;
  q.times(3) = 1.0f;
  q.fluxfile = "river.xys";
  m.bnd.bnd_q.push_back(q);
  m.bnd.nbnd_q = 1;
  m.com.stimet = 3600.0f;
  testing::internal::CaptureStdout();
  EXPECT_THROW(exp_check_series(m), RunStopped);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("The times of flux boundary 1 do not increase"), std::string::npos) << out;
  EXPECT_NE(out.find("river.xys"), std::string::npos) << out;
}

TEST(ExplicitSeriesCheck, OneWarningWhenTheRunOutlastsASeries) {
  Model m;
  row_of_three(m);
  auto q = string_of<Q_TYPE>({1});
  q.ntimes = 2;
  q.times.allocate(2);
  q.fluxcurve.allocate(2);
  q.times(1) = 0.0f;
  q.times(2) = 1.0f;
  m.bnd.bnd_q.push_back(q);
  m.bnd.nbnd_q = 1;
  m.com.stimet = 7200.0f;
  testing::internal::CaptureStdout();
  exp_check_series(m);
  const std::string out = testing::internal::GetCapturedStdout();
  const auto first = out.find("The run outlasts the series of flux boundary 1");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING", out.find("WARNING") + 1), std::string::npos) << out;
}

// A flux string on the north side of a 2 x 2 grid with Q0 = 6 m^3/s over
// 20 m: every face gets -ramp Q0 / 20, southward into the domain.
TEST(ExplicitQBc, NorthStringFlowsInDuringTheRamp) {
  Model m;
  explicit_grid(m, {10, 10}, {10, 10});
  INITIALIZE_FLOW_ARRAYS(m);
  auto q = string_of<Q_TYPE>({3, 4});
  q.fluxmode = 1;
  q.flux = 6.0f;
  m.bnd.bnd_q.push_back(q);
  m.bnd.nbnd_q = 1;
  testing::internal::CaptureStdout();
  INITIALIZE_BC(m);
  testing::internal::GetCapturedStdout();
  for (float ramp : {0.0f, 0.25f, 1.0f}) {
    m.com.ramp = ramp;
    m.com.timehrs = 1.0f;
    UPDATE_Q_BC(m);
    for (int c : {3, 4}) {
      const int north = m.geo.cell2cell(1, c);
      EXPECT_FLOAT_EQ(m.exp.g.qyn_exp(north), -ramp * 6.0f / 20.0f) << "ramp " << ramp;
      EXPECT_EQ(m.exp.g.qy_exp(north), m.exp.g.qyn_exp(north));
    }
  }
}

// u = q / hbar on a face between depths 2 and 4 m; 0 between two cells
// without water.
TEST(ExplicitFaceVelocity, MeanDepthAndEmptyFace) {
  Model m;
  row_of_three(m, {2.0f, 4.0f, 0.0f});
  m.flow.eta.fill(0.0f);
  m.exp.g.qx_exp(2) = 1.5f;  // face between cells 1 and 2
  m.exp.g.qx_exp(3) = 0.7f;  // between cell 2 and the empty cell 3
  const int east = m.geo.cell2cell(2, 3);
  m.flow.eta(east) = 0.0f;
  m.exp.g.qx_exp(east) = 0.3f;  // between cell 3 and its ghost, both empty
  UPDATE_UV_FROM_QXQY(m);
  EXPECT_FLOAT_EQ(m.exp.g.uf_exp(2), 1.5f / 3.0f);
  EXPECT_FLOAT_EQ(m.exp.g.uf_exp(3), 0.7f / 2.0f);
  EXPECT_EQ(m.exp.g.uf_exp(east), 0.0f);
}

// Extrapolation at a level string on the west and east ends of a row: with
// coefficient 0 a flux entering through the boundary face is suppressed,
// a leaving one copied; with coefficient 1 both are copied.  A leaving flux
// keeps the velocity of the face behind it, an entering one half of it times
// the coefficient (water drawn in from rest).
TEST(ExplicitExtrapolation, CoefficientWeighsOnlyEnteringWater) {
  struct Case {
    float coef, q_west_src, q_east_src;
    float want_west, want_east;
  };
  // West boundary: a positive flux enters; east boundary: a positive flux leaves.
  const Case cases[] = {{0.0f, 0.4f, 0.4f, 0.0f, 0.4f},
                        {0.0f, -0.4f, -0.4f, -0.4f, 0.0f},
                        {1.0f, 0.4f, -0.4f, 0.4f, -0.4f},
                        {0.5f, 0.4f, -0.4f, 0.2f, -0.2f}};
  for (const auto& c : cases) {
    Model m;
    row_of_three(m);
    auto h = string_of<H_TYPE>({1, 3});
    m.bnd.bnd_h.push_back(h);
    m.bnd.nbnd_h = 1;
    m.exp.g.bnd_extrap_coef = c.coef;
    m.exp.g.extrap_w1 = 1.0f;
    m.exp.g.extrap_w2 = c.coef;
    INITIALIZE_EXTRAPOLATIONS_QZT(m);
    auto& g = m.exp.g;
    const int east_ghost = m.geo.cell2cell(2, 3);
    g.qx_exp(2) = c.q_west_src;  // east face of cell 1
    g.uf_exp(2) = 2.0f * c.q_west_src;
    g.qx_exp(3) = c.q_east_src;  // west face of cell 3
    g.uf_exp(3) = 2.0f * c.q_east_src;
    UPDATE_Q_AND_U_EXTRAPOLATIONS(m);
    EXPECT_FLOAT_EQ(g.qx_exp(1), c.want_west) << "coefficient " << c.coef << " west source " << c.q_west_src;
    EXPECT_EQ(g.qxn_exp(1), g.qx_exp(1));
    const float half_west = c.q_west_src > 0.0f ? 0.5f : 1.0f;  // a positive flux enters in the west
    const float half_east = c.q_east_src > 0.0f ? 1.0f : 0.5f;
    EXPECT_FLOAT_EQ(g.uf_exp(1), 2.0f * c.want_west * half_west);
    EXPECT_FLOAT_EQ(g.qx_exp(east_ghost), c.want_east) << "coefficient " << c.coef << " east source "
                                                       << c.q_east_src;
    EXPECT_FLOAT_EQ(g.uf_exp(east_ghost), 2.0f * c.want_east * half_east);
  }
}

}  // namespace
}  // namespace zeb
