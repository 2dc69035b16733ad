// Transport capacity of every formula against the published formulas worked
// by hand for a 0.2 mm sand: current alone, waves and current, thresholds,
// dry cells, the cap and the ghost cells; the run mode chooses the form.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "sediment/sed_capac_fixture.h"
#include "sediment/sed_cshore.h"
#include "sediment/sed_lunddrux.h"
#include "sediment/sed_transport.h"

using namespace zeb;
using zeb::test::CapacSetup;
using zeb::test::one_class;

namespace {

#define EXPECT_REL(measured, expected)                                                                  \
  EXPECT_NEAR(measured, expected, 1.0e-4 * std::fabs(static_cast<double>(expected)))                    \
      << #measured << " measured " << (measured) << ", expected " << (expected)
// A value given to four significant digits: within half a unit of the last.
#define EXPECT_DIGITS4(measured, expected)                                                              \
  EXPECT_NEAR(measured, expected, 0.5e-3 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))))) \
      << #measured << " measured " << (measured) << ", expected " << (expected)

constexpr float kS = 2650.0f / 1025.0f;  // specific gravity

// One row of the current-only table: h 2 m, U 1 m/s.  qb and qs follow from
// CtstarP = rho_s (qb + qs)/(U h) and rsk = qs/(qb + qs).
struct CurrentRow {
  std::string formula;
  float taub;       // given bed shear [Pa]; negative: of Manning 0.02
  float qb, qs;     // published loads [m^2/s] (qs 0: a total load qb)
  float ctstar, rsk;
};

TEST(SedCapacity, CurrentAloneMatchesThePublishedFormulas) {
  const std::vector<CurrentRow> rows = {
      {"VAN_RIJN", -1.0f, 1.7919e-5f, 3.2514e-4f, 0.45455f, 0.94777f},
      {"SOULSBY", -1.0f, 5.2712e-5f, 3.2514e-4f, 0.50065f, 0.86050f},
      {"WATANABE", 3.0f, 1.4095e-4f, 0.0f, 0.18676f, 0.94777f},
      {"WU", -1.0f, 2.1833e-5f, 9.1218e-5f, 0.14979f, 0.80687f},
      {"LUND-DRUX", -1.0f, 2.9269e-5f, 4.6267e-4f, 0.65182f, 0.94050f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.formula);
    CapacSetup s("sed_capac_current", one_class(r.formula));
    s.current(2.0f, 1.0f, r.taub);
    s.run();
    const float q = s.C() * 1.0f * 2.0f / 2650.0f;
    EXPECT_REL(s.C(), r.ctstar);
    EXPECT_REL(s.rsk(), r.rsk);
    if (r.qs > 0.0f) {
      EXPECT_REL((1.0f - s.rsk()) * q, r.qb);
      EXPECT_REL(s.rsk() * q, r.qs);
    } else {
      EXPECT_REL(q, r.qb);
    }
  }
}

TEST(SedCapacity, TheLibraryLoadsAndThresholds) {
  CapacSetup s("sed_capac_library", one_class("VAN_RIJN"));
  const float d = 2.0e-4f, ds = s.m.sed.dstark(1);
  EXPECT_REL(CRITVEL_VANRIJN(2.0f, d, d), 0.37309f);
  EXPECT_REL(CRITVEL_SOULSBY(9.81f, 2.0f, kS, d, ds), 0.33141f);
  EXPECT_REL(CRITVEL_KOMAR_MILLER(9.81f, 8.0f, kS, d), 0.17545f);
  float qb, qs;
  SEDTRANS_CUR_VANRIJN(9.81f, 2.0f, 1.0f, kS, d, d, ds, 1.0f, qb, qs);
  EXPECT_REL(qb, 1.7919e-5f);
  EXPECT_REL(qs, 3.2514e-4f);
  SEDTRANS_CUR_SOULSBY(9.81f, 2.0f, 1.0f, kS, d, d, ds, 1.0f, qb, qs);
  EXPECT_REL(qb, 5.2712e-5f);
  EXPECT_REL(qs, 3.2514e-4f);
  // Both loads vanish at the critical velocity, of either formula.
  const float ucr = CRITVEL_VANRIJN(2.0f, d, d);
  SEDTRANS_CUR_VANRIJN(9.81f, 2.0f, ucr, kS, d, d, ds, 1.0f, qb, qs);
  EXPECT_EQ(qb + qs, 0.0f);
  SEDTRANS_CUR_SOULSBY(9.81f, 2.0f, ucr, kS, d, d, ds, 1.0f, qb, qs);
  EXPECT_EQ(qb + qs, 0.0f);
  // A hiding factor 2 raises the critical velocity by sqrt 2: just below
  // 0.52762 m/s nothing moves, just above it does.
  SEDTRANS_CUR_VANRIJN(9.81f, 2.0f, 0.52762f * 0.9999f, kS, d, d, ds, 2.0f, qb, qs);
  EXPECT_EQ(qb + qs, 0.0f);
  SEDTRANS_CUR_VANRIJN(9.81f, 2.0f, 0.52762f * 1.0002f, kS, d, d, ds, 2.0f, qb, qs);
  EXPECT_GT(qb + qs, 0.0f);
  // Watanabe: a factor 2 doubles the critical stress.
  float qt1, qt2;
  SEDTRANS_WAVCUR_WATANABE(s.m.sed.acoefwatn, 1.0f, 3.0f, 0.16535f, 1.0f, qt1);
  SEDTRANS_WAVCUR_WATANABE(s.m.sed.acoefwatn, 1.0f, 3.0f + 0.16535f, 0.16535f, 2.0f, qt2);
  EXPECT_REL(qt1, 1.4095e-4f);
  EXPECT_REL(qt2, qt1);
  EXPECT_REL(s.m.sed.taucr(1), 0.16535f);
}

TEST(SedCapacity, VanRijnAndSoulsbyOverDepthGrainAndSpeed) {
  struct Row {
    std::string formula, d;
    float h, U, ctstar, rsk;
    bool four_digits = false;
  };
  const std::vector<Row> rows = {
      {"VAN_RIJN", "0.2", 5.0f, 1.0f, 0.15911f, -1.0f},
      {"VAN_RIJN", "1.0", 2.0f, 1.0f, 0.09305f, -1.0f, true},
      {"VAN_RIJN", "0.2", 2.0f, 0.5f, 0.01148f, -1.0f, true},
      {"SOULSBY", "0.2", 2.0f, 0.5f, -1.0f, 0.86050f},  // rsk does not depend on U
      {"VAN_RIJN", "0.2", 2.0f, 0.3f, 0.0f, 0.0f},      // below the threshold
      {"SOULSBY", "0.2", 2.0f, 0.3f, 0.0f, 0.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.formula + " d " + r.d + " h " + std::to_string(r.h) + " U " + std::to_string(r.U));
    CapacSetup s("sed_capac_vr", one_class(r.formula, r.d));
    s.current(r.h, r.U);
    s.run();
    if (r.four_digits) {
      EXPECT_DIGITS4(s.C(), r.ctstar);
    } else if (r.ctstar >= 0.0f) {
      EXPECT_REL(s.C(), r.ctstar);
    }
    if (r.rsk >= 0.0f) {
      EXPECT_REL(s.rsk(), r.rsk);
    }
  }
  EXPECT_REL(CRITVEL_VANRIJN(2.0f, 1.0e-3f, 1.0e-3f), 0.52581f);
}

TEST(SedCapacity, WavesAndCurrent) {
  struct Row {
    std::string formula;
    float taub, ctstar, rsk;
  };
  const std::vector<Row> rows = {
      {"VAN_RIJN", -1.0f, 0.18347f, 0.92758f},
      {"SOULSBY", -1.0f, 0.46395f, -1.0f},
      {"WATANABE", 1.0f, 0.11281f, -1.0f},
      {"LUND-DRUX", -1.0f, 0.30992f, 0.92163f},  // regression only
  };
  std::map<std::string, float> waved, current_form;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.formula);
    CapacSetup s("sed_capac_waves", one_class(r.formula));
    s.current(2.0f, 0.5f, r.taub);
    s.waves(0.5f, 8.0f);
    s.run();
    EXPECT_REL(s.C(), r.ctstar);
    if (r.rsk >= 0.0f) {
      EXPECT_REL(s.rsk(), r.rsk);
    }
    waved[r.formula] = s.C();
    // Below run mode 3 the current-only form runs, wave fields or not.
    s.m.run.runmode = 2;
    s.run();
    current_form[r.formula] = s.C();
  }
  for (const auto& r : rows) {
    CapacSetup c("sed_capac_nowaves", one_class(r.formula));
    c.current(2.0f, 0.5f, r.taub);
    c.run();
    EXPECT_EQ(current_form[r.formula], c.C()) << r.formula;
    EXPECT_NE(waved[r.formula], c.C()) << r.formula;
  }
  // The pieces: Soulsby's drag of 0.6 mm roughness, Watanabe's wave shear.
  const float a = 0.4f / (std::log(2.0f / 0.0006f) - 1.0f);
  EXPECT_REL(a * a, 0.0031635f);
  float taumax;
  SHEARWATANABECW(1025.0f, 2.0e-4f, 1.0f, 0.0f, 0.5f, 8.0f, taumax);
  EXPECT_REL(taumax, 1.87756f);  // 1 Pa + 0.5 rho fw Uw^2 with fw 0.0068492
  EXPECT_REL((taumax - 1.0f) / (0.5f * 1025.0f * 0.25f), 0.0068492f);
}

TEST(SedCapacity, LundDruxShearsMixingAndReference) {
  CapacSetup s("sed_capac_lund", one_class("LUND-DRUX"));
  LUND_SHEAR sh;
  SHEARLUND(1, 9.81f, 2.0f, 1.0f, 0.0f, 10.0f, 0.0f, 2650.0f, 1025.0f, 2.0e-4f, sh);
  EXPECT_NEAR(sh.fc, 0.00745f, 5e-6f);
  EXPECT_REL(sh.tauc, 3.8183f);
  EXPECT_REL(sh.taucs, 1.5831f);
  s.current(2.0f, 1.0f);
  s.run();
  EXPECT_NEAR(s.m.sed.epsvk(1, 1), 0.01180f, 5e-6f);
  EXPECT_REL(s.m.sed.crefk(1, 1), 9.030e-4f);
  // The ripple branches meet at psi = 10.
  float eta, lambda;
  lund_wave_ripples(10.0f, 1.0f, eta, lambda);
  EXPECT_REL(eta, 0.22f);
  lund_wave_ripples(10.0f * (1.0f + 1e-6f), 1.0f, eta, lambda);
  EXPECT_REL(eta, 0.22295f);
  EXPECT_FALSE(lund_wave_ripples(250.0f, 1.0f, eta, lambda));
  // Still water: nothing moves, rsk 1e-15/1e-15.
  s.current(2.0f, 0.0f);
  s.run();
  EXPECT_EQ(s.C(), 0.0f);
  EXPECT_EQ(s.rsk(), 1.0f);
  // A class whose critical stress is five times the largest stress carries nothing.
  float cr, eps, qs, lam, usc, usw, qb;
  SHEARLUND(1, 9.81f, 2.0f, 1.0f, 0.0f, 10.0f, 0.0f, 2650.0f, 1025.0f, 2.0e-4f, sh);
  SUSPLUND(9.81f, 2.0f, 1.0f, 0.0f, 2650.0f, 1025.0f, 2.0e-4f, 0.02252f, 4.467f, sh.tauc, sh.tauw, sh.tauwmax, sh.taucw,
           sh.taucwmax, sh.fc, sh.fw, 0.0f, 5.0f * sh.taucwmax, cr, eps, qs, lam, usc, usw);
  BEDLUND(9.81f, 2650.0f, 1025.0f, sh.taucs, sh.taucws, sh.taucwmaxs, 5.0f * sh.taucwmax, qb);
  EXPECT_EQ(cr, 0.0f);
  EXPECT_EQ(qs, 0.0f);
  EXPECT_EQ(qb, 0.0f);
}

TEST(SedCapacity, CshoreWithoutWaves) {
  // sigma 0: every sample has the current speed; Ps is the weight sum.
  float ps, df, pb;
  PROB_SUSLOAD(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.02252f, ps);
  GET_CSDF(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, df);
  EXPECT_REL(ps, 0.99025f);
  EXPECT_REL(df, 9.9025f);
  PROB_BEDLOAD(0.0f, 8.0f, 2.65f, 2.0e-4f, 1.0f, 0.0f, pb);
  EXPECT_EQ(pb, 0.0f);
  PROB_BEDLOAD(1.0f, 8.0f, 2.65f, 0.0f, 1.0f, 0.0f, pb);
  EXPECT_NEAR(pb, 1.0003f, 1e-4f);
  for (bool wavefields : {true, false}) {
    CapacSetup s("sed_capac_cshore", one_class("CSHORE"));
    if (!wavefields) s.m.wave.Whgt.deallocate();
    s.m.sed.capmax = 0.1f;  // not applied by this formula
    s.current(2.0f, 1.0f);
    for (int i = 1; i <= s.m.geo.ncellsD; ++i) s.m.wave.Wper(i) = 8.0f, s.m.sed.rsk(i, 1) = 0.5f;
    s.run();
    EXPECT_REL(s.C(), 0.21387f);
    EXPECT_EQ(s.rsk(), 0.5f);  // kept in a wet cell
  }
}

TEST(SedCapacity, DryCellsCapAndGhostCells) {
  struct Row {
    std::string formula;
    float dry_rsk;
  };
  const std::vector<Row> rows = {{"LUND-DRUX", 1.0f}, {"VAN_RIJN", 1.0f}, {"WATANABE", 1.0f},
                                 {"SOULSBY", 1.0f},   {"WU", 0.0f},       {"CSHORE", 1.0f}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.formula);
    CapacSetup s("sed_capac_dry", one_class(r.formula), 4, 1);
    s.current(2.0f, 1.5f, 8.0f);
    for (int i = 1; i <= 4; ++i) s.m.wave.Wper(i) = 8.0f;
    s.m.sed.capmax = 0.3f;
    s.m.flow.iwet(2) = 0;
    s.m.flow.uv(3) = 0.9e-4f;  // Watanabe treats it as inactive
    // Cell 4 plays a ghost cell: outside 1..ncells.
    s.m.geo.ncells = 3;
    s.m.sed.CtstarP(4, 1) = -7.0f;
    s.m.sed.rsk(4, 1) = -7.0f;
    s.m.sed.varsigma(4, 1) = -7.0f;
    s.run();
    EXPECT_EQ(s.C(2), 0.0f);
    EXPECT_EQ(s.rsk(2), r.dry_rsk);
    if (r.formula == "WATANABE") {
      EXPECT_EQ(s.C(3), 0.0f);
      EXPECT_EQ(s.rsk(3), 1.0f);
    }
    if (r.formula == "CSHORE") {
      EXPECT_GT(s.C(1), 0.3f);  // uncapped
    } else {
      EXPECT_EQ(s.C(1), 0.3f);
    }
    EXPECT_EQ(s.C(4), -7.0f);
    EXPECT_EQ(s.rsk(4), -7.0f);
    EXPECT_EQ(s.m.sed.varsigma(4, 1), -7.0f);
  }
}

TEST(SedCapacity, WuHidingDoublesTheCriticalStress) {
  // With varsigma 2 the loads equal those of a shear halved: qb and qs
  // depend on tau/tau_cr only (R, W and U/ws fixed).
  float c[2], r[2];
  for (int n = 0; n < 2; ++n) {
    CapacSetup s("sed_capac_wu_hid", one_class("WU"));
    s.current(2.0f, 1.0f, 3.0f * static_cast<float>(n + 1));
    s.m.sed.varsigma = static_cast<float>(n + 1);
    sed_capacity(s.m);
    c[n] = s.C();
    r[n] = s.rsk();
  }
  EXPECT_REL(c[1], c[0]);
  EXPECT_REL(r[1], r[0]);
}

}  // namespace
