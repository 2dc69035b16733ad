// Bedform dimensions and roughness heights against worked numbers for a fine
// sand (d50 = 0.2 mm, rhos = 2650, rho = 1025 kg/m^3, nu = 1.1812e-6 m^2/s,
// g = 9.81 m/s^2), computed by hand from the published formulas; the
// relaxation in time against its closed form; the whole-grid predictor.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model.h"
#include "friction/fric_bedform.h"
#include "friction/fric_lib.h"
#include "sediment/sed_formulas.h"
#include "support/grids.h"

using namespace zeb;

namespace {

constexpr float g = 9.81f, d50 = 2.0e-4f, rhos = 2650.0f, rhow = 1025.0f, nu = 1.1812e-6f;
constexpr float s = rhos / rhow;
constexpr double kPi = 3.14159265358979323846;

float dstar() { return d50 * std::cbrt((s - 1.0f) * g) / std::pow(nu, 2.0f / 3.0f); }

struct Expect {
  const char* what;
  double got, want, rel;
};

void check(const Expect& e) {
  EXPECT_NEAR(e.got, e.want, e.rel * std::fabs(e.want)) << e.what << ": measured " << e.got << ", expected " << e.want;
}

}  // namespace

TEST(FricBedform, WorkedNumbers) {
  const float ds = dstar();
  const float thcr = SHIELDS_SOULSBY(ds);

  float lam_s, eta_s, eta_r, lam_r, eta_d, lam_d;
  FRIC_RIPPLE_CURRENT_SOULSBY(d50, lam_s, eta_s);
  FRIC_RIPPLE_CURRENT_RAUDKIVI(d50, eta_r, lam_r);
  FRIC_DUNE_VANRIJN(5.0f, d50, 5.0f, eta_d, lam_d);

  // Soulsby-Whitehouse current ripples: h = 2 m, U = 0.5 m/s (theta_c = 0.11,
  // above the threshold and below wash-out).
  float eta_c = 0, lam_c = 0;
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.5f, eta_c, lam_c);
  // ... and wave ripples: Uw = 0.3927 m/s, T = 8 s (A = 0.5 m, A/d = 2500).
  float eta_w = 0, lam_w = 0;
  FRIC_RIPPLE_WAVE_SOULSBYWHITEHOUSE(g, s, d50, 0.3927f, 8.0f, eta_w, lam_w);

  // The transport layer of a current U = 0.5 m/s in h = 2 m over d90 = 0.3 mm:
  // grain roughness 0.9 mm, cd = (0.4/(ln(2/3e-5) - 1))^2, theta = 0.1259.
  FRIC_DEF fric;
  float riph = 0, ripl = 0, ripa = 0, megah, megal, duneh, dunel, rr, rm, rd, rg, rt;
  FRIC_ROUGHNESS(fric, g, rhos, d50, 3.0e-4f, rhow, nu, 2.0f, 0.5f, 0.0f, 8.0f, 0.0f, riph, ripl, ripa, megah, megal,
                 duneh, dunel, rr, rm, rd, rg, rt, 180000.0f, 1000.0f);

  const Expect table[] = {
      {"D*", ds, 4.468, 2e-4},
      {"theta_cr", thcr, 0.0519, 1e-3},
      {"Soulsby ripple length", lam_s, 0.2, 1e-6},
      {"Soulsby ripple height", eta_s, 0.02857, 2e-4},
      {"Soulsby ripple roughness", FRIC_ROUGH_RIPPLE(eta_s, lam_s), 0.03269, 2e-4},
      {"Raudkivi ripple length", lam_r, 0.1395, 5e-4},
      {"Raudkivi ripple height", eta_r, 0.01552, 5e-4},
      {"van Rijn dune length", lam_d, 36.5, 1e-6},
      {"van Rijn dune height", eta_d, 0.4840, 2e-4},
      {"van Rijn dune roughness", FRIC_ROUGH_DUNE(eta_d, lam_d), 0.1502, 5e-4},
      {"S-W current ripple length", lam_c, 0.1398, 5e-4},
      {"S-W current ripple height", eta_c, 0.01763, 5e-4},
      {"S-W wave ripple length", lam_w, 0.2090, 5e-4},
      {"S-W wave ripple height", eta_w, 0.03135, 5e-4},
      {"Nielsen transport roughness", rt, 0.00925, 1e-3},
      {"Nielsen at theta = 0.1259", FRIC_ROUGH_TRANS_NIELSON(d50, 0.1259f, thcr), 0.00925, 1e-3},
      {"grain roughness 3 d90", rg, 9.0e-4, 1e-6},
      {"normalised apparent roughness", FRIC_NORMAPPROUGH(1.0f, 1.0f, 0.0025f), std::exp(-9.0), 1e-5},
      {"-2 log10(0.01)", FRIC_CONV_NLENGTH2POW(0.01f), 4.0, 1e-6},
  };
  for (const auto& e : table) check(e);

  // The log law maps the apparent roughness back to the drag coefficient.
  const float h = 10.0f;
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(FRIC_NORMAPPROUGH(1.0f, 1.0f, 0.0025f) * h, h), 0.0025f, 1e-6f);
}

TEST(FricBedform, EdgeCases) {
  float eta, lam;
  // Dunes vanish at and beyond transport stage 25, and without transport.
  for (float Ts : {25.0f, 30.0f, 0.0f, -0.5f}) {
    FRIC_DUNE_VANRIJN(5.0f, d50, Ts, eta, lam);
    EXPECT_EQ(eta, 0.0f) << "Ts " << Ts;
  }
  // Megaripples: none under waves of 0.5 m/s and more, nor for U below
  // 0.0892 m/s (e^(-4U) > 0.7) or from 0.6 m/s on.
  for (auto [U, Uw] : {std::pair{0.3f, 0.5f}, {0.3f, 0.8f}, {0.08f, 0.0f}, {0.6f, 0.0f}, {0.9f, 0.1f}}) {
    FRIC_MEGARIPPLE(3.0f, U, Uw, eta, lam);
    EXPECT_EQ(eta, 0.0f) << "U " << U << " Uw " << Uw;
  }
  FRIC_MEGARIPPLE(3.0f, 0.3f, 0.0f, eta, lam);
  EXPECT_GT(eta, 0.0f);
  EXPECT_EQ(lam, 3.0f);
  // A zero length with a height of at least 1e-4 m: 8.01 eta.
  EXPECT_FLOAT_EQ(FRIC_ROUGH_RIPPLE(0.02f, 0.0f), 8.01f * 0.02f);
  // The apparent roughness never exceeds 0.01; no current uses 1e-6 m/s.
  EXPECT_EQ(FRIC_NORMAPPROUGH(5.0f, 0.0f, 0.01f), 0.01f);
  EXPECT_FLOAT_EQ(FRIC_NORMAPPROUGH(1.0e-6f, 0.0f, 0.0025f), FRIC_NORMAPPROUGH(1.0f, 1.0f, 0.0025f));
  // Nielsen: nothing at or below the threshold.
  EXPECT_EQ(FRIC_ROUGH_TRANS_NIELSON(d50, 0.05f, 0.0519f), 0.0f);

  // A dune as long as the cell (or longer) adds no roughness; a short one
  // its full roughness.  U = 1.2 m/s in 1 m: dunes 7.3 m long.
  FRIC_DEF fric;
  float rip[3] = {}, meg[2], dun[2], rr, rm, rd, rg, rt;
  FRIC_ROUGHNESS(fric, g, rhos, d50, 3e-4f, rhow, nu, 1.0f, 1.2f, 0.0f, 8.0f, 0.0f, rip[0], rip[1], rip[2], meg[0],
                 meg[1], dun[0], dun[1], rr, rm, rd, rg, rt, 0.0f, 7.0f);
  EXPECT_GT(dun[0], 0.0f);
  EXPECT_EQ(rd, 0.0f);
  FRIC_ROUGHNESS(fric, g, rhos, d50, 3e-4f, rhow, nu, 1.0f, 1.2f, 0.0f, 8.0f, 0.0f, rip[0], rip[1], rip[2], meg[0],
                 meg[1], dun[0], dun[1], rr, rm, rd, rg, rt, 0.0f, 1.0e6f);
  EXPECT_NEAR(rd, FRIC_ROUGH_DUNE(dun[0], dun[1]), 1e-6f);

  // Van Rijn wave ripples over the three ranges of the mobility number
  // psi = Uw^2/((s-1) g d): 3.2, 80 and 321.
  const double A1 = 0.1 * 8 / (2 * kPi);
  FRIC_RIPPLE_WAVE_VANRIJN(g, s, d50, 0.1f, 8.0f, eta, lam);
  EXPECT_NEAR(eta, 0.22 * A1, 1e-6);
  EXPECT_NEAR(lam, 1.25 * A1, 1e-6);
  FRIC_RIPPLE_WAVE_VANRIJN(g, s, d50, 0.5f, 8.0f, eta, lam);
  const double psi = 0.25 / ((s - 1.0) * g * d50), A2 = 0.5 * 8 / (2 * kPi);
  EXPECT_NEAR(eta, 2.8e-13 * A2 * std::pow(250 - psi, 5), 1e-3 * eta);
  EXPECT_NEAR(lam, 1.4e-6 * A2 * std::pow(250 - psi, 2.5), 1e-3 * lam);
  FRIC_RIPPLE_WAVE_VANRIJN(g, s, d50, 1.0f, 8.0f, eta, lam);
  EXPECT_EQ(eta, 0.0f);
  EXPECT_EQ(lam, 0.0f);
}

TEST(FricBedform, WilsonFitsAreContinuous) {
  // The piecewise fits meet (within a few per cent) at their breakpoints.
  const float sg = (rhos / rhow - 1.0f) * g;
  const float d = 0.002f;
  for (float x : {-4.0f, -1.0f}) {
    const float u = std::sqrt(std::exp(x) * sg * d);
    const float below = FRIC_ROUGH_TRANS_WILSONLOG(g, rhow, rhos, u * 0.9999f, d);
    const float above = FRIC_ROUGH_TRANS_WILSONLOG(g, rhow, rhos, u * 1.0001f, d);
    EXPECT_NEAR(below / above, 1.0, 0.02) << "x = " << x;
  }
  const float T = 8.0f;
  for (float x : {-5.0f, -3.0f}) {
    const float u = std::exp(x) * sg * T;
    const float below = FRIC_ROUGH_TRANS_WILSONSWART(g, rhow, rhos, u * 0.9999f, T);
    const float above = FRIC_ROUGH_TRANS_WILSONSWART(g, rhow, rhos, u * 1.0001f, T);
    EXPECT_NEAR(below / above, 1.0, 0.04) << "x = " << x;
  }
  EXPECT_EQ(FRIC_ROUGH_TRANS_WILSONLOG(g, rhow, rhos, 0.5f, 0.0005f), 0.0f);  // d below 1 mm
  EXPECT_EQ(FRIC_ROUGH_TRANS_WILSONSWART(g, rhow, rhos, 0.5f, 0.0f), 0.0f);
  // Wiberg, as written: 0.0038 d Ts / (1 + (0.0204 ln(100 d^2) + 0.0709 ln(100 d)) Ts)
  // is 1.62e-6 m at Ts = 1 for 0.2 mm sand; its denominator changes sign near Ts = 1.88.
  EXPECT_NEAR(FRIC_ROUGH_TRANS_WIBERG(d50, 1.0f), 1.6201e-6, 1e-9);
  EXPECT_GT(FRIC_ROUGH_TRANS_WIBERG(d50, 1.85f), 0.0f);
  EXPECT_LT(FRIC_ROUGH_TRANS_WIBERG(d50, 1.92f), 0.0f);
}

TEST(FricBedform, SoulsbyWhitehouseInTime) {
  const float ds = dstar();
  const float thcr = SHIELDS_SOULSBY(ds);
  // An immobile bed (still water, no waves) keeps its bedforms and aux.
  float eta = 0.05f, lam = 0.3f, aux = 0.7f;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.05f, 0.0f, 8.0f, 1.0f, 0.0f, eta, lam, aux, 60.0f);
  EXPECT_EQ(eta, 0.05f);
  EXPECT_EQ(lam, 0.3f);
  EXPECT_EQ(aux, 0.7f);

  // Without a time step: equilibrium, and aux takes the wave direction.
  float eq_eta = 0, eq_lam = 0;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 5.0f, 0.0f, 0.3927f, 8.0f, 1.2f, 0.0f, eq_eta, eq_lam, aux);
  EXPECT_NEAR(eq_eta, 0.03135f, 2e-5f);
  EXPECT_NEAR(eq_lam, 0.2090f, 1e-4f);
  EXPECT_EQ(aux, 1.2f);

  // Waves, one step of dt with no adjustment time: the closed form
  // eta = eta0 + (eta_e - eta0)(1 - exp(-r dt/T)), r from the mobility number.
  const double psi = 0.3927 * 0.3927 / ((s - 1.0) * g * d50);
  const double r = 2.996 * std::pow(psi, 1.07) / (21700 + std::pow(psi, 1.07));
  const double dt = 600.0, T = 8.0;
  const double rate = std::max(r, 1.6 * T / dt) / T;
  eta = 0.01f, lam = 0.1f, aux = 1.0f;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 5.0f, 0.0f, 0.3927f, 8.0f, 1.2f, 0.0f, eta, lam, aux,
                                static_cast<float>(dt));
  EXPECT_NEAR(eta, 0.01 + (eq_eta - 0.01) * (1 - std::exp(-rate * dt)), 1e-6);
  EXPECT_NEAR(lam, 0.1 + (eq_lam - 0.1) * (1 - std::exp(-rate * dt)), 1e-5);
  EXPECT_NEAR(aux, std::exp(-rate * dt), 1e-6);
  // Many steps reach the equilibrium.
  for (int k = 0; k < 200; ++k)
    FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 5.0f, 0.0f, 0.3927f, 8.0f, 1.2f, 0.0f, eta, lam, aux, 600.0f);
  EXPECT_NEAR(eta, eq_eta, 1e-6f);
  EXPECT_NEAR(lam, eq_lam, 1e-5f);
}

TEST(FricBedform, CurrentRipplesFromAFlatBed) {
  // A flat bed has no time scale (tau = height x length / sqrt((s-1) g d^3) = 0):
  // it takes the equilibrium, the limit tau -> 0, in both predictors.
  const float ds = dstar();
  const float thcr = SHIELDS_SOULSBY(ds);
  float eq_eta = 0, eq_lam = 0;
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.5f, eq_eta, eq_lam);
  float eta = 0, lam = 0;
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.5f, eta, lam, 600.0f);
  EXPECT_EQ(eta, eq_eta);
  EXPECT_EQ(lam, eq_lam);
  float aux = 0.4f;
  eta = 0, lam = 0;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.5f, 0.0f, 8.0f, 0.4f, 180000.0f, eta, lam, aux, 600.0f);
  EXPECT_EQ(eta, eq_eta);
  EXPECT_EQ(lam, eq_lam);
  EXPECT_EQ(aux, 0.0f);
  // From existing ripples the current-only predictor moves part way.
  eta = 0.5f * eq_eta, lam = 0.5f * eq_lam;
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.5f, eta, lam, 600.0f);
  EXPECT_GT(eta, 0.5f * eq_eta);
  EXPECT_LT(eta, eq_eta);
  EXPECT_TRUE(std::isfinite(eta) && std::isfinite(lam));
  // Below the threshold of motion the current-only predictor leaves the bed.
  eta = 0.01f, lam = 0.12f;
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.1f, eta, lam, 600.0f);
  EXPECT_EQ(eta, 0.01f);
  EXPECT_EQ(lam, 0.12f);
  FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(g, s, d50, ds, thcr, 2.0f, 0.1f, eta, lam);
  EXPECT_EQ(eta, 0.01f);
}

TEST(FricBedform, GridPredictorSumsTheHeights) {
  Model m;
  testgrids::cartesian_block(m);
  const int n = m.geo.ncellsD;
  m.run.runmode = 2;
  m.flow.grav = g;
  m.flow.rhow = rhow;
  m.flow.viscos = nu;
  m.com.dt = 60.0f;
  m.sed.rhosed = rhos;
  m.fric.ifric = 0;
  m.fric.iripple = 1;
  for (auto* a : {&m.fric.riplen, &m.fric.riphgt, &m.fric.ripaux, &m.fric.dunelen, &m.fric.dunehgt,
                  &m.fric.megalen, &m.fric.megahgt, &m.fric.rhripple, &m.fric.rhmegarip, &m.fric.rhdune,
                  &m.fric.rhgrain, &m.fric.rhtrans, &m.fric.rough, &m.sed.d50, &m.sed.d90, &m.flow.h,
                  &m.flow.uv}) {
    a->allocate(n);
    a->fill(0.0f);
  }
  m.sed.d50.fill(d50);
  m.sed.d90.fill(3.0e-4f);
  m.flow.h.fill(2.0f);
  for (int i = 1; i <= n; ++i) m.flow.uv(i) = 0.1f * static_cast<float>(i % 8);
  FRIC_ROUGH_EVAL(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const auto& f = m.fric;
    // Soulsby current ripples everywhere; the rest by the cell's current.
    EXPECT_NEAR(f.rhripple(i), 0.03269f, 1e-5f);
    EXPECT_NEAR(f.rhgrain(i), 9.0e-4f, 1e-9f);
    const float sum = f.rhripple(i) + f.rhmegarip(i) + f.rhdune(i) + f.rhgrain(i) + f.rhtrans(i);
    EXPECT_FLOAT_EQ(f.rough(i), sum / 30.0f) << "cell " << i;
  }
  // The cell of U = 0.5 m/s has the Nielsen transport roughness of the table above.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (i % 8 == 5) {
      EXPECT_NEAR(m.fric.rhtrans(i), 0.00925f, 1e-5f);
    }
  }
  // Dummy cells are not predicted.
  for (int i = m.geo.ncells + 1; i <= n; ++i) EXPECT_EQ(m.fric.rough(i), 0.0f);
}
