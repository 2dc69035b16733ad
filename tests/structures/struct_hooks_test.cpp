// Structure hooks of the implicit step on a 5 x 3 basin of 10 m cells: the
// discharge laws against their closed forms (weir, sluice, culvert energy
// equation), the derivatives against finite differences, the gate schedules,
// the wet test, and the mass bookkeeping of the pressure-correction terms.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "structures/struct_fixture.h"
#include "structures/struct_hooks.h"

namespace zeb {
namespace {

using structtest::read_cards;

constexpr float kG = 9.81f;

bool near_rel(double got, double want, double rel) { return std::fabs(got - want) <= rel * std::fabs(want); }

// 5 x 3 cells of 10 m, bed at -2 m, level 0; cell (i, j) = 5 (j - 1) + i.
std::unique_ptr<Model> basin(const std::vector<std::string>& cards) {
  auto m = structtest::card_model();
  flowtest::prepare(*m, [](Model& mm) {
    testgrids::build_cartesian(mm, std::vector<float>(5, 10.0f), std::vector<float>(3, 10.0f),
                               std::vector<float>(15, 2.0f));
  });
  STRUCT_DEFAULT(*m);
  const auto p = read_cards(*m, cards);
  EXPECT_FALSE(p.stopped) << p.out;
  STRUCT_INIT(*m);
  return m;
}
void set_level(Model& m, int c, float eta) {
  m.flow.p(c) = kG * eta;
  m.flow.h(c) = std::max(eta - m.geo.zb(c), m.flow.hmin);
  m.flow.iwet(c) = 1;
}

TEST(StructLaws, WeirFreeSubmergedAndDerivatives) {
  const float sg = std::sqrt(kG);
  const float cideal = std::pow(2.0f / 3.0f, 1.5f);
  const float free = weir_unit_discharge(1.0f, -100.0f, 0.0f, cideal, 1.0f, 1.0f, sg).q;
  EXPECT_TRUE(near_rel(free, 1.70489, 1e-5)) << free << " vs sqrt(g (2H/3)^3) = 1.70489";
  struct Row {
    float dh, factor;
  };
  for (const Row r : {Row{0.1f, 0.5726f}, Row{0.2f, 0.8173f}, Row{0.0f, 0.0f}}) {
    const float q = weir_unit_discharge(1.0f, 1.0f - r.dh, 0.0f, cideal, 1.0f, 1.0f, sg).q;
    EXPECT_NEAR(q / 1.70489f, r.factor, 1e-4) << "dH/H " << r.dh;
  }
  const StructQ q = weir_unit_discharge(1.0f, 0.8f, 0.0f, 0.5f, 1.0f, 1.0f, sg);
  EXPECT_TRUE(near_rel(q.q, 1.27996, 1e-5)) << q.q;
  EXPECT_TRUE(near_rel(q.dqup, 3.86535, 1e-5)) << q.dqup;
  EXPECT_TRUE(near_rel(q.dqdn, -2.43177, 1e-5)) << q.dqdn;
  const double e = 1e-3;
  const double fup = (double(weir_unit_discharge(1.0f + e, 0.8f, 0.0f, 0.5f, 1.0f, 1.0f, sg).q) -
                      weir_unit_discharge(1.0f - e, 0.8f, 0.0f, 0.5f, 1.0f, 1.0f, sg).q) / (2 * e);
  const double fdn = (double(weir_unit_discharge(1.0f, 0.8f + e, 0.0f, 0.5f, 1.0f, 1.0f, sg).q) -
                      weir_unit_discharge(1.0f, 0.8f - e, 0.0f, 0.5f, 1.0f, 1.0f, sg).q) / (2 * e);
  EXPECT_NEAR(q.dqup, fup, 2e-3 * std::fabs(fup)) << "finite difference " << fup;
  EXPECT_NEAR(q.dqdn, fdn, 2e-3 * std::fabs(fdn)) << "finite difference " << fdn;
}

TEST(StructLaws, GateSluice) {
  // Opening 1 m with its bottom at the bed (-2), upstream 0, downstream -0.5.
  const StructQ q = gate_unit_discharge(0.0f, -0.5f, -2.0f, 1.0f, -2.0f, 1.0f, 0.8f, 1.0f, kG);
  EXPECT_TRUE(near_rel(q.q, 2.50567, 1e-5)) << q.q << " vs C a sqrt(2 g d) = 2.50567";
  EXPECT_EQ(gate_unit_discharge(-2.5f, -3.0f, -2.0f, 1.0f, -2.0f, 1.0f, 0.8f, 1.0f, kG).q, 0.0f)
      << "bed above the upstream level";
  EXPECT_EQ(gate_unit_discharge(0.0f, -0.5f, -2.0f, 1.0f, -2.0f, 1.0f, 0.8f, 0.0f, kG).q, 0.0f) << "dry side";
}

// Near equal levels the gate keeps the sluice law's sign and, below the
// transition head, a finite slope; at the transition the two forms meet in
// value and slope.  Opening 1 m at the bed (-2), upstream 0, C 0.8:
// q' = C a sqrt(2 g) = 3.543558 m/s^0.5 per metre of face.
TEST(StructLaws, GateNearZeroHead) {
  const double qp = 0.8 * std::sqrt(2.0 * kG);
  auto gate = [](float dh) { return gate_unit_discharge(0.0f, -dh, -2.0f, 1.0f, -2.0f, 1.0f, 0.8f, 1.0f, kG); };
  const float ht = kGateLinearHead;
  EXPECT_GT(ht, 0.0f);
  EXPECT_LE(ht, 0.01f) << "the sluice law holds above a head of 1 cm";

  // Above the transition, the sluice law and its slope.
  for (const float dh : {ht, 2.0f * ht, 0.5f}) {
    const StructQ q = gate(dh);
    EXPECT_TRUE(near_rel(q.q, qp * std::sqrt(double(dh)), 1e-5)) << dh << " m: " << q.q;
    EXPECT_TRUE(near_rel(q.dqup, 0.5 * qp / std::sqrt(double(dh)), 1e-5)) << dh << " m: " << q.dqup;
  }
  // At the transition: value and slope continuous (gaps of order eps^2, eps).
  const float eps = 1e-3f;
  const StructQ lo = gate(ht * (1.0f - eps)), hi = gate(ht * (1.0f + eps));
  const double qt = qp * std::sqrt(double(ht)), st = 0.5 * qp / std::sqrt(double(ht));
  EXPECT_NEAR(hi.q - lo.q, 2.0 * eps * ht * st, 1e-3 * qt) << "value across the transition " << lo.q << ", " << hi.q;
  EXPECT_NEAR(lo.dqup, st, 3.0 * eps * st) << "slope below the transition, expected the sluice slope";
  EXPECT_NEAR(hi.dqup, st, 3.0 * eps * st) << "slope above the transition";

  // At equal levels: no discharge, a finite slope that bounds every slope
  // below the transition, and the derivatives match finite differences.
  const StructQ z = gate(0.0f);
  EXPECT_EQ(z.q, 0.0f);
  EXPECT_TRUE(std::isfinite(z.dqup));
  EXPECT_LT(z.dqup, 3.0 * st) << "slope at zero head";
  EXPECT_EQ(z.dqdn, -z.dqup);
  float prev = 0.0f;
  for (int k = 1; k <= 20; ++k) {
    const float dh = ht * 0.1f * static_cast<float>(k);
    const StructQ q = gate(dh);
    EXPECT_GT(q.q, prev) << "discharge grows with the head, " << dh << " m";
    EXPECT_LE(q.dqup, z.dqup) << dh << " m";
    prev = q.q;
    const double e = 1e-4 * ht;
    const double fd = (double(gate(dh + float(e)).q) - gate(dh - float(e)).q) / (2.0 * e);
    EXPECT_NEAR(q.dqup, fd, 1e-2 * fd) << "slope at " << dh << " m against the finite difference " << fd;
  }
  EXPECT_NEAR((double(gate(1e-4f * ht).q) - 0.0) / (1e-4 * ht), z.dqup, 1e-3 * z.dqup) << "slope from zero";
}

// Through STRUCT_FLUX: a head of 2 mm either way gives discharges of the
// sign of the head and one size; at equal levels no discharge.  The slopes
// stay finite and moderate in all three.
TEST(StructHooks, GateSmallHeadEitherWay) {
  auto m = basin({"TIDE_GATE 1 1 8 1 2 0.8 0.8 1.0 -2.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0"});
  for (int c = 1; c <= m->geo.ncellsD; ++c) set_level(*m, c, 0.0f);
  STRUCT_WETDRY(*m);
  const auto& tg = m->structs.tg;
  ASSERT_EQ(tg.tgopen(1), 1);
  const float bay[3] = {0.002f, 0.0f, 0.0f}, sea[3] = {0.0f, 0.002f, 0.0f};
  float q[3], dup[3], ddn[3];
  for (int k = 0; k < 3; ++k) {
    set_level(*m, 7, bay[k]);
    set_level(*m, 9, sea[k]);
    STRUCT_FLUX(*m);
    q[k] = tg.tgq(1);
    dup[k] = tg.tgdqup(1);
    ddn[k] = tg.tgdqdn(1);
    EXPECT_TRUE(std::fabs(dup[k]) < 1e3f && std::fabs(ddn[k]) < 1e3f)
        << "bay " << bay[k] << " m, sea " << sea[k] << " m: slopes " << dup[k] << ", " << ddn[k];
  }
  EXPECT_GT(q[0], 0.0f) << "bay higher: towards the sea";
  EXPECT_LT(q[1], 0.0f) << "sea higher: towards the bay";
  EXPECT_FLOAT_EQ(q[1], -q[0]);
  EXPECT_EQ(q[2], 0.0f) << "equal levels";
  EXPECT_GT(dup[0], 0.0f);
  EXPECT_LT(ddn[0], 0.0f);
  EXPECT_FLOAT_EQ(dup[1], -dup[0]);
  EXPECT_FLOAT_EQ(ddn[1], -ddn[0]);
}

// Culvert rows: box W 2, D 1.5, L 12, inverts -0.5/-0.6; circular 0.9 m,
// L 30, inverts -1.2/-1.3; losses 0.5, f 0.04, n 0.02.
const std::vector<std::string> kCulverts = {
    "CULVERT 2 6 10 2 0 2 1.5 -0.5 -0.6 12 0.5 0.5 0.5 0.5 0.04 0.02 0 0",
    "  7 9 1 0 0.9 0.9 -1.2 -1.3 30 0.5 0.5 0.5 0.5 0.04 0.02 0 0"};

TEST(StructLaws, CulvertRegimes) {
  auto m = basin(kCulverts);
  struct Row {
    int c;
    float bay, sea;
    double q;
    const char* regime;
  };
  const Row rows[] = {{1, 1.2f, 1.0f, 5.25268, "outlet submerged, K = 1.28"},
                      {1, 2.0f, 0.5f, 10.44617, "inlet submerged"},
                      {1, 0.3f, -0.7f, 2.43948, "part full, critical"},
                      {1, 0.3f, 0.25f, 1.49669, "part full, friction"},
                      {2, 0.5f, 0.0f, 1.30443, "circular, full"},
                      {2, -0.6f, -1.3f, 0.47277, "circular, part full"},
                      {1, 1.1f, 1.3f, -5.25268, "sea to bay, outlet submerged"}};
  for (const Row& r : rows) {
    const CulvertQ q = culvert_discharge(*m, r.c, r.bay, r.sea);
    EXPECT_TRUE(near_rel(q.q, r.q, 1e-5)) << r.regime << ": " << q.q << " vs " << r.q;
  }
  // Derivatives of the full regimes against finite differences.
  const double e = 1e-3;
  for (const Row& r : {rows[0], rows[1], rows[4], rows[6]}) {
    const CulvertQ q = culvert_discharge(*m, r.c, r.bay, r.sea);
    const double fb = (double(culvert_discharge(*m, r.c, r.bay + e, r.sea).q) -
                       culvert_discharge(*m, r.c, r.bay - e, r.sea).q) / (2 * e);
    const double fs = (double(culvert_discharge(*m, r.c, r.bay, r.sea + e).q) -
                       culvert_discharge(*m, r.c, r.bay, r.sea - e).q) / (2 * e);
    EXPECT_NEAR(q.dqbay, fb, 3e-3 * std::fabs(fb) + 1e-4) << r.regime;
    EXPECT_NEAR(q.dqsea, fs, 3e-3 * std::fabs(fb) + 1e-4) << r.regime;
  }
  // A flap gate passes no water towards the bay.
  m->structs.cv.cv_flap(1) = 1;
  const CulvertQ f = culvert_discharge(*m, 1, 1.0f, 1.2f);
  EXPECT_EQ(f.q, 0.0f);
  EXPECT_FALSE(f.average);
}

TEST(StructHooks, CulvertDischargeMovesHalfWayEachEvaluation) {
  auto m = basin(kCulverts);
  for (int c = 1; c <= 15; ++c) set_level(*m, c, 1.0f);
  set_level(*m, 6, 1.2f);
  const double Q = 5.25268;
  for (int n = 1; n <= 6; ++n) {
    STRUCT_FLUX(*m);
    const double want = Q * (1.0 - std::pow(2.0, -n));
    EXPECT_TRUE(near_rel(m->structs.cv.cv_q(1), want, 1e-5)) << "n " << n << ": " << m->structs.cv.cv_q(1);
  }
  // With the flap gate and the sea higher the discharge is 0 at once.
  m->structs.cv.cv_flap(1) = 1;
  set_level(*m, 10, 1.5f);
  STRUCT_FLUX(*m);
  EXPECT_EQ(m->structs.cv.cv_q(1), 0.0f);
}

TEST(StructHooks, StepReportAndTotals) {
  // The culvert line of every step, and a gate's total over its bay faces.
  auto m = basin({"TIDE_GATE 1 1 8 1 2 0.8 0.8 1.0 -2.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0",
                  "CULVERT 1 6 10 2 0 2 1.5 -0.5 -0.6 12 0.5 0.5 0.5 0.5 0.04 0.02 0 0"});
  for (int c = 1; c <= m->geo.ncellsD; ++c) set_level(*m, c, 1.0f);
  set_level(*m, 6, 1.2f);
  set_level(*m, 7, 0.5f);
  set_level(*m, 9, 0.0f);
  STRUCT_WETDRY(*m);
  STRUCT_FLUX(*m);
  ::testing::internal::CaptureStdout();
  FLUXTHRUSTRUCTURE(*m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("   Culvert    1 Flow     2.62634 m^3/s"), std::string::npos) << out;
  EXPECT_TRUE(near_rel(m->structs.tg.tgflux(1), 25.0567, 1e-5)) << "10 m of face at 2.50567 m^2/s";
}

// Gate cell 8 (centre), sea to the east: bay neighbour 7, sea neighbour 9.
std::vector<std::string> gate_cards(const std::string& meth, const std::string& schedule) {
  return {"TIDE_GATE 1 1 8 1 2 0.8 0.8 1.0 -2.0 " + meth, "TIDE_GATE_OPERATION_SCHEDULE " + schedule};
}

TEST(StructHooks, GateSchedules) {
  struct Row {
    const char* schedule;
    float hours;
    bool open;
  };
  const Row rows[] = {{"1 3 10 6 2", 5.0f, true},        {"1 3 10 6 2", 11.0f, true},
                      {"1 3 10 6 2", 16.5f, true},       {"1 3 10 6 2", 22.0f, true},
                      {"1 3 10 6 2", 13.0f, false},      {"2 4 10 2 30 1", 10.0f, true},
                      {"2 4 10 2 30 1", 12.0f, true},    {"2 4 10 2 30 1", 30.5f, true},
                      {"2 4 10 2 30 1", 12.5f, false},   {"2 4 10 2 30 1", 40.0f, false}};
  for (const Row& r : rows) {
    auto m = basin(gate_cards("1", r.schedule));
    m->com.timehrs = r.hours;
    m->com.ctime = r.hours * 3600.0f;
    EXPECT_EQ(gate_opens(*m, 1), r.open) << r.schedule << " at " << r.hours << " h";
  }
  // Type 3 opens on a strictly higher bay mean.
  auto m = basin(gate_cards("1", "3 0"));
  for (int c = 1; c <= 15; ++c) set_level(*m, c, 0.0f);
  EXPECT_FALSE(gate_opens(*m, 1)) << "equal levels";
  set_level(*m, 7, 0.01f);
  EXPECT_TRUE(gate_opens(*m, 1));
  set_level(*m, 7, -0.01f);
  EXPECT_FALSE(gate_opens(*m, 1));
}

TEST(StructHooks, MethodTwoWetTestAndMethodOneDry) {
  struct Row {
    const char* meth;
    float above;
    int iwet;
  };
  for (const Row r : {Row{"2", 0.04f, 0}, Row{"2", 0.06f, 1}, Row{"1", 0.5f, 0}}) {
    auto m = basin(gate_cards(r.meth, "4 0"));
    for (int c = 1; c <= 15; ++c) set_level(*m, c, -2.0f + r.above);
    m->flow.hmin = 0.05f;
    STRUCT_WETDRY(*m);
    EXPECT_EQ(m->structs.tg.tgopen(1), 1);
    EXPECT_EQ(m->flow.iwet(8), r.iwet) << "method " << r.meth << ", " << r.above << " m above the bed";
  }
}

TEST(StructHooks, PressureTermsMoveTheDischargeBetweenNeighbours) {
  // A method-1 gate and a weir beside it: what the bay neighbours lose the
  // sea neighbours gain.
  auto m = basin({"TIDE_GATE 1 1 8 1 2 0.8 0.8 1.0 -2.0 1", "TIDE_GATE_OPERATION_SCHEDULE 4 0",
                  "WEIR 1 1 3 1 2 1 0.6 0.6 -1.5 1"});
  auto& flow = m->flow;
  for (int c = 1; c <= m->geo.ncellsD; ++c) set_level(*m, c, c % 5 == 1 || c % 5 == 2 ? 0.0f : -0.4f);
  STRUCT_WETDRY(*m);
  STRUCT_FLUX(*m);
  flow.su.fill(0.0f);
  flow.sp.fill(0.0f);
  STRUCT_PP(*m);
  const float gate = m->structs.tg.tgq(1) * 10.0f, weir = m->structs.wr.wrq(1) * 10.0f;
  EXPECT_GT(gate, 0.0f);
  EXPECT_GT(weir, 0.0f);
  EXPECT_NEAR(flow.su(7), -gate, 1e-5f * gate);
  EXPECT_NEAR(flow.su(9), gate, 1e-5f * gate);
  EXPECT_NEAR(flow.su(2), -weir, 1e-5f * weir);
  EXPECT_NEAR(flow.su(4), weir, 1e-5f * weir);
  double sum = 0.0;
  for (int c = 1; c <= m->geo.ncellsD; ++c) sum += flow.su(c);
  EXPECT_NEAR(sum, 0.0, 1e-5 * gate) << "the structures create no water";
  for (int c : {2, 4, 7, 9}) EXPECT_LT(flow.sp(c), 0.0f) << "cell " << c << ": diagonal strengthened";
}

TEST(StructHooks, MoundHalfResistanceOnlyOutside) {
  // Two block mound cells 7 and 8 side by side: 6 and 9 (and 2, 3, 12, 13)
  // take half resistance; 7 and 8 only their own.
  auto m = basin({"RUBBLE_MOUND_BEGIN", "CELL_IDS 2 7 8", "ROCK_DIAMETER_CONSTANT 1.0", "STRUCTURE_POROSITY_CONSTANT 0.4",
                  "STRUCTURE_BASE_DEPTH_CONSTANT 2.0", "FORCHHEIMER_COEFF_METHOD 1", "RUBBLE_MOUND_END"});
  auto& flow = m->flow;
  for (int c = 1; c <= m->geo.ncellsD; ++c) {
    set_level(*m, c, 0.0f);
    flow.uv(c) = 0.1f;
  }
  m->com.ntsch = 1;
  flow.spu.fill(0.0f);
  flow.spv.fill(0.0f);
  STRUCT_UV(*m);
  const auto& rb = m->structs.rb;
  const double D = kG * (rb.rb_acoef(1) + rb.rb_bcoef(1) * 0.1) * 2.0 * 100.0;
  EXPECT_NEAR(flow.spu(7), -D, 1e-4 * D) << "own resistance only";
  EXPECT_NEAR(flow.spu(8), -D, 1e-4 * D);
  EXPECT_NEAR(flow.spu(6), -0.5 * D, 1e-4 * D);
  EXPECT_NEAR(flow.spu(9), -0.5 * D, 1e-4 * D);
  EXPECT_EQ(flow.spu(1), 0.0f);
}

}  // namespace
}  // namespace zeb
