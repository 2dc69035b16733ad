// Watanabe and Lund-DRUX cell rates: the worked Watanabe case (h 1 m, U 1 m/s,
// d50 0.2 mm: tau_c 1.6027 Pa, tau_cr 0.16535 Pa), its threshold, the missing
// coefficient card, and the Lund-DRUX rates of still, dry and flowing cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "explicit/exp_sed_fixture.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb {
namespace {

constexpr float kRhoW = 1025.0f, kG = 9.81f;

// A 3 x 3 basin 1 m deep with the current (uc, vc) in every cell.
void current_basin(Model& m, int isedform, float uc, float vc) {
  test::sed_basin(m, {10, 10, 10}, {10, 10, 10}, std::vector<float>(9, 1.0f), isedform);
  m.exp.g.uc_exp.fill(uc);
  m.exp.g.vc_exp.fill(vc);
}

TEST(ExpSedRates, WatanabeWorkedCase) {
  Model m;
  const float A = 2.0f;
  current_basin(m, 1, 0.6f, 0.8f);
  m.exp.g.a_watanabe_exp = A;
  PRESTART_EXP(m);
  exp_watanabe_rates(m);
  const float qx = m.exp.tr.qsx_exp(5), qy = m.exp.tr.qsy_exp(5);
  const double q = std::hypot(qx, qy), want = A * 1.42946e-4;
  EXPECT_NEAR(q, want, 1e-4 * want) << "|q| measured " << q << ", expected A 1.42946e-4 = " << want;
  EXPECT_NEAR(qx / q, 0.6, 1e-6) << "x share of the rate";
  EXPECT_NEAR(qy / q, 0.8, 1e-6) << "y share of the rate";
}

TEST(ExpSedRates, WatanabeThreshold) {
  // tau_c grows as U^2 from 1.6027 Pa at 1 m/s; tau_cr = 0.16535 Pa is reached at U = 0.3212 m/s.
  struct Case {
    float U;
    double want;
  };
  const double A = 1.0;
  const Case cases[] = {{0.30f, 0.0},
                        {0.32f, 0.0},
                        {0.33f, A * (1.6027 * 0.33 * 0.33 - 0.16535) * 0.33 / (kRhoW * kG)},
                        {0.6f, A * (1.6027 * 0.36 - 0.16535) * 0.6 / (kRhoW * kG)}};
  for (const auto& c : cases) {
    Model m;
    current_basin(m, 1, -c.U, 0.0f);
    exp_watanabe_rates(m);
    const double q = -m.exp.tr.qsx_exp(5);
    EXPECT_NEAR(q, c.want, 2e-4 * c.want) << "U " << c.U << ": measured " << q << ", expected " << c.want;
    EXPECT_EQ(m.exp.tr.qsy_exp(5), 0.0f);
  }
}

TEST(ExpSedRates, WatanabeWithoutItsCoefficientStops) {
  Model m;
  current_basin(m, 1, 1.0f, 0.0f);
  m.exp.g.a_watanabe_exp = -1.0f;  // the card was not given
  const std::string out = test::stop_text([&] { PRESTART_EXP(m); });
  EXPECT_NE(out.find("A_COEFFICIENT_WATANABE"), std::string::npos) << out;
}

TEST(ExpSedRates, NegativeAvalancheRateRefused) {
  Model m;
  m.run.ctlfile = test::test_dir() + "/aval.zbcards";
  test::write_file(m.run.ctlfile, "HYDRO_TIMESTEP 1\nAVALANCHE_RATE -0.01\n");
  m.run.dgfile = test::test_dir() + "/ZEB_DIAG.txt";
  m.com.dt = 1.0f;
  const std::string out = test::stop_text([&] { READCARDFILE_EXP(m); });
  EXPECT_NE(out.find("AVALANCHE_RATE"), std::string::npos) << out;
  EXPECT_NE(out.find("Line 2:"), std::string::npos) << out;
}

TEST(ExpSedRates, LundDruxCells) {
  Model m;
  current_basin(m, 2, 0.5f, -0.5f);
  auto& g = m.exp.g;
  g.uc_exp(1) = 1e-10f / 1.0f;  // still cell: the offset of the cell-centre velocity only
  g.vc_exp(1) = 0.0f;
  m.flow.iwet(2) = 0;  // a dry cell
  m.sed.scalesus = 1.0f;
  m.sed.scalebed = 1.0f;
  exp_lunddrux_rates(m);
  const auto& tr = m.exp.tr;
  EXPECT_EQ(tr.qsx_exp(1), 0.0f) << "still cell";
  EXPECT_EQ(tr.qsy_exp(1), 0.0f) << "still cell";
  EXPECT_EQ(tr.qsx_exp(2), 0.0f) << "dry cell";
  EXPECT_EQ(tr.qsy_exp(2), 0.0f) << "dry cell";
  double qb, qs, Fs, cR, ws, a, b, c, d, e, eps, fc, fw;
  const double U = std::hypot(0.5f, 0.5f);
  LUNDDRUX_(kG, 0, 0, 0, U, 1.0, 2e-4, 0, 1e-6, kRhoW, 2650.0f, qb, qs, 1, Fs, cR, ws, a, b, c, d, e, eps, fc, fw);
  const double want = (qb + qs) * 0.5 / U;
  EXPECT_NEAR(tr.qsx_exp(5), want, 1e-5 * want) << "x rate of a flowing cell";
  EXPECT_NEAR(tr.qsy_exp(5), -want, 1e-5 * want) << "y rate of a flowing cell";
}

// A still cell under waves (H 1 m, T 8 s, L 50 m over 1 m of water): the
// waves alone drive the Lund-DRUX rate, along +x (the offset of the still
// cell's velocity); the Watanabe stress stays below its threshold.
TEST(ExpSedRates, StillCellUnderWaves) {
  for (int form : {1, 2}) {
    Model m;
    current_basin(m, form, 1e-10f, 0.0f);
    m.exp.g.sed_waves_exp = true;
    auto& w = m.wave;
    const int nd = m.geo.ncellsD;
    for (auto* a : {&w.Whgt, &w.Wper, &w.Wlen, &w.Wang, &w.wavediss}) a->allocate(nd);
    w.Whgt.fill(1.0f);
    w.Wper.fill(8.0f);
    w.Wlen.fill(50.0f);
    w.Wang.fill(0.3f);
    w.wavediss.fill(0.0f);
    if (form == 1) exp_watanabe_rates(m);
    else exp_lunddrux_rates(m);
    const float qx = m.exp.tr.qsx_exp(5), qy = m.exp.tr.qsy_exp(5);
    if (form == 1) {
      EXPECT_EQ(qx, 0.0f) << "Watanabe x rate of a still cell under waves";
    } else {
      EXPECT_GT(qx, 0.0f) << "Lund-DRUX x rate of a still cell under waves";
    }
    EXPECT_EQ(qy, 0.0f) << "formulation " << form << ": y rate";
  }
}

}  // namespace
}  // namespace zeb
