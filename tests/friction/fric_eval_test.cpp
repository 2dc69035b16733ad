// The per-step friction evaluation on a small grid: the three forms of the
// bottom, the bed-slope factor, the current and wave-current stress, and the
// linear law.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "friction/fric_lib.h"
#include "input/input_fixtures.h"
#include "main/subsystems.h"
#include "support/grids.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

constexpr float kUntouched = -7.0f;

// The Cartesian block with the given friction cards, depth h and current
// (u, v) everywhere, friction initialised; dummy cells marked.
void setup(QuietModel& q, const std::vector<std::string>& cards, float h, float u, float v) {
  Model& m = q.m;
  testgrids::cartesian_block(m);
  FRIC_DEFAULT(m);
  CardStream cs;
  cs.open_lines(cards, "bay.zbcards");
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(FRIC_CARDS(m, cs, card)) << card;
  m.run.runmode = 2;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  const int n = m.geo.ncellsD;
  for (auto* a : {&m.flow.h, &m.flow.u, &m.flow.v, &m.flow.uv, &m.flow.us, &m.flow.vs}) a->allocate(n);
  m.flow.h.fill(h);
  m.flow.u.fill(u);
  m.flow.v.fill(v);
  if (!m.geo.dzbx.allocated()) {
    m.geo.dzbx.allocate(n);
    m.geo.dzby.allocate(n);
  }
  FRIC_INIT(m);
  for (int i = m.geo.ncells + 1; i <= n; ++i) m.fric.taub(i) = kUntouched;
}

}  // namespace

TEST(FricEval, RoughnessForms) {
  omp_set_num_threads(1);
  struct Case {
    std::string card;
    float h, cfrict;
  };
  const Case cases[] = {
      {"MANNINGS_N_CONSTANT 0.025", 1.0f, 0.0061313f},           // g n^2 / h^(1/3)
      {"ROUGHNESS_HEIGHT_CONSTANT 0.03", 5.0f, 0.0028314f},      // z0 = 1 mm
      {"ROUGHNESS_HEIGHT_CONSTANT 30", 0.5f, 1.69926f},          // z0 = 1 m capped at h/2
      {"BOTTOM_ROUGHNESS_METHOD DYNAMIC", 5.0f, 0.0010888f},     // z0 = 1e-5 m
      {"BOTTOM_FRICTION_COEF_CONSTANT 0.003", 2.0f, 0.003f},
  };
  for (const auto& c : cases) {
    QuietModel q("forms");
    setup(q, {c.card}, c.h, 0.3f, 0.4f);
    FRIC_EVAL(q.m);
    const auto& f = q.m.fric;
    for (int i = 1; i <= q.m.geo.ncells; ++i) {
      EXPECT_NEAR(f.cfrict(i) / c.cfrict, 1.0f, 2e-4f) << c.card;
      // The other two forms describe the same bottom.
      EXPECT_NEAR(f.coefman(i), FRIC_CONV_DRAG2MAN(9.81f, f.cfrict(i), c.h, 10.0f), 1e-7f) << c.card;
      EXPECT_NEAR(f.taub(i), 1025.0f * f.cfrict(i) * 0.25f, 1e-4f * f.taub(i)) << c.card;
      EXPECT_FLOAT_EQ(f.uelwc(i), 0.5f) << c.card;
      EXPECT_FLOAT_EQ(q.m.flow.uv(i), 0.5f) << c.card;
    }
    for (int i = q.m.geo.ncells + 1; i <= q.m.geo.ncellsD; ++i) EXPECT_EQ(f.taub(i), kUntouched) << "dummy " << i;
  }
  // Manning n = 0.025 at 1 m: the roughness length follows from cd.
  QuietModel q("manning");
  setup(q, {"MANNINGS_N_CONSTANT 0.025"}, 1.0f, 0.0f, 0.0f);
  FRIC_EVAL(q.m);
  EXPECT_NEAR(q.m.fric.rough(1), 1.0f / std::exp(1.0f + 0.4f / std::sqrt(0.00613125f)), 1e-8f);
  EXPECT_NEAR(q.m.fric.ustar(1), std::sqrt(1e-15), 1e-10);  // still water
}

TEST(FricEval, ZeroInputs) {
  omp_set_num_threads(1);
  {
    QuietModel q("zero_cd");
    setup(q, {"BOTTOM_FRICTION_COEF_CONSTANT 0"}, 3.0f, 1.0f, 0.0f);
    FRIC_EVAL(q.m);
    EXPECT_EQ(q.m.fric.coefman(1), 0.0f);
    EXPECT_FLOAT_EQ(q.m.fric.rough(1), 1.0e-6f);
  }
  {
    QuietModel q("zero_n");
    setup(q, {"MANNINGS_N_CONSTANT 0"}, 3.0f, 1.0f, 0.0f);
    FRIC_EVAL(q.m);
    EXPECT_EQ(q.m.fric.cfrict(1), 0.0f);
    EXPECT_FLOAT_EQ(q.m.fric.rough(1), 1.0e-5f);  // kept
  }
}

TEST(FricEval, LinearLawIsCoefficientTimesDepthTimesSpeed) {
  omp_set_num_threads(1);
  QuietModel q("linear");
  const float c = 0.002f, h = 4.0f;
  setup(q, {"LINEAR_FRICTION_COEF_CONSTANT 0.002"}, h, 0.0f, 0.0f);
  auto& f = q.m.fric;
  // Still water, then a current, then still water again, then a slower
  // current: in every evaluation the momentum coefficient cfrict x uelwc is c h
  // and the stress rho c h |U|; evaluated twice at one velocity it is unchanged.
  for (float speed : {0.0f, 1.0f, 1.0f, 0.0f, 0.25f, 2.0f}) {
    q.m.flow.u.fill(0.6f * speed);
    q.m.flow.v.fill(0.8f * speed);
    FRIC_EVAL(q.m);
    for (int i = 1; i <= q.m.geo.ncells; ++i) {
      EXPECT_NEAR(f.cfrict(i) * f.uelwc(i), c * h, 1e-6f * c * h) << speed;
      EXPECT_NEAR(f.taub(i), 1025.0f * c * h * speed, 1e-5f) << speed;
      EXPECT_TRUE(std::isfinite(f.coefman(i)) && std::isfinite(f.rough(i)));
    }
  }
}

TEST(FricEval, BedSlopeFactorWhileTheBedMoves) {
  omp_set_num_threads(1);
  QuietModel q("slope");
  setup(q, {"BED_SLOPE_FRICTION_FACTOR ON"}, 2.0f, 0.1f, 0.0f);
  q.m.geo.dzbx.fill(0.3f);
  q.m.geo.dzby.fill(0.4f);
  FRIC_EVAL(q.m);  // morphology not computed at this step
  EXPECT_EQ(q.m.fric.fbslope(1), 1.0f);
  q.m.sed.morphramp = true;
  FRIC_EVAL(q.m);
  EXPECT_NEAR(q.m.fric.fbslope(1), std::sqrt(1.25f), 1e-6f);
}

TEST(FricEval, QuadWithoutWavesEqualsTheCurrentLawAndThreadsAgree) {
  QuietModel q("waves");
  setup(q, {"MANNINGS_N_CONSTANT 0.02"}, 3.0f, 0.7f, -0.2f);
  omp_set_num_threads(1);
  FRIC_EVAL(q.m);
  const Array<float> taub_nowave = q.m.fric.taub;
  // A run with waves, none in these cells, no mass flux: the same stress.
  auto& w = q.m.wave;
  const int n = q.m.geo.ncellsD;
  for (auto* a : {&w.Worb, &w.Worbrep, &w.Wper, &w.Wang, &w.Wlen}) a->allocate(n);
  q.m.run.runmode = 3;
  FRIC_EVAL(q.m);
  for (int i = 1; i <= q.m.geo.ncells; ++i) EXPECT_FLOAT_EQ(q.m.fric.taub(i), taub_nowave(i));
  // Waves of 0.4 m/s along x with DATA2, on one thread and on three.
  q.m.fric.iwavcur = 2;
  for (int i = 1; i <= n; ++i) {
    w.Worb(i) = w.Worbrep(i) = 0.1f * static_cast<float>(i % 5);
    w.Wper(i) = 8.0f;
  }
  FRIC_EVAL(q.m);
  const Array<float> one = q.m.fric.taub;
  EXPECT_GT(one(1), taub_nowave(1));
  omp_set_num_threads(3);
  FRIC_EVAL(q.m);
  for (int i = 1; i <= q.m.geo.ncells; ++i) EXPECT_EQ(q.m.fric.taub(i), one(i));
  omp_set_num_threads(1);
}
