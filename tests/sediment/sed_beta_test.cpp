// The per-cell total-load correction factor and the bed-load velocities: a
// worked case with the Strickler grain roughness on a three-cell fixture, the
// limits of the harmonic mix, thread independence, and the tables the
// sediment set-up builds from the cards.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "sediment/sed_bed_fixture.h"
#include "sediment/sed_bedvel.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_beta_lib.h"

using namespace zeb;

namespace {

constexpr float kG = 9.81f, kRho = 1025.0f, kS = 2.65f, kD = 0.2e-3f, kTaucr = 0.16535f;

void expect_rel(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got / want, 1.0, tol) << what << ": measured " << got << ", expected " << want;
}

// Cells with a current U over depth h, Manning n, one class of 0.2 mm.
struct Cells {
  std::unique_ptr<Model> mp = std::make_unique<Model>();
  Model& m = *mp;

  explicit Cells(int n, int nsed = 1) {
    m.geo.ncells = m.geo.ncellsD = n;
    m.flow.grav = kG;
    m.flow.rhow = kRho;
    m.flow.iwet.allocate(n);
    m.flow.h.allocate(n);
    m.flow.uv.allocate(n);
    for (auto* a : {&m.fric.uelwc, &m.fric.cfrict, &m.fric.coefman, &m.fric.taub, &m.fric.ustar}) a->allocate(n);
    auto& sed = m.sed;
    sed.nsed = nsed;
    sed.specgrav = kS;
    for (auto* a : {&sed.wsfall, &sed.taucr, &sed.diam}) a->allocate(nsed);
    for (int k = 1; k <= nsed; ++k) sed.wsfall(k) = 0.02252f, sed.taucr(k) = kTaucr, sed.diam(k) = kD;
    sed.d50.allocate(n);
    for (auto* a : {&sed.epsvk, &sed.rsk, &sed.btk, &sed.bsk, &sed.ubk}) a->allocate(n, nsed);
    for (int i = 1; i <= n; ++i) set(i, 2.0f, 1.0f, 0.02f, 0.5f);
  }
  // A wet cell: the drag coefficient of Manning's n, the quadratic stress.
  void set(int i, float h, float U, float n, float rsk, float eps = 0.01f) {
    m.flow.iwet(i) = 1;
    m.flow.h(i) = h;
    m.flow.uv(i) = U;
    const float cd = kG * n * n / std::cbrt(h);
    m.fric.cfrict(i) = cd;
    m.fric.coefman(i) = n;
    m.fric.uelwc(i) = U;
    m.fric.taub(i) = kRho * cd * U * U;
    m.fric.ustar(i) = std::sqrt(m.fric.taub(i) / kRho + 1e-15f);
    m.sed.d50(i) = kD;
    for (int k = 1; k <= m.sed.nsed; ++k) m.sed.rsk(i, k) = rsk, m.sed.epsvk(i, k) = eps;
  }
  // A table of one value everywhere, on the axes of the profile.
  void flat_table(BsProfile p, float v) {
    bs_build_table(m.beta, p);
    m.beta.bs.fill(v);
  }
  void run(BsProfile p) { p == BsProfile::exponential ? BTKLOGEXP(m) : BTKLOGROUSE(m); }
};

}  // namespace

// The bed-load velocities against the published forms evaluated here in
// double precision; the transport stage floor below the threshold.
TEST(SedBedvel, PublishedForms) {
  const double V = std::sqrt((kS - 1.0) * kG * kD);  // grain velocity scale [m/s]
  const double tau = 1.50064, T = tau / kTaucr - 1.0;
  expect_rel(BEDVEL_VANRIJN_WU(kG, 1.50064f, kTaucr, kS, kD), 0.26517, 1e-4, "van Rijn square-root form");
  expect_rel(BEDVEL_VANRIJN_WU(kG, 1.50064f, kTaucr, kS, kD), 1.64 * V * std::sqrt(T), 1e-5, "1.64 V T^0.5");
  expect_rel(BEDVEL_VANRIJN(kG, 1.50064f, kTaucr, kS, kD), 1.5 * V * std::pow(T, 0.6), 1e-5, "van Rijn 1984");
  expect_rel(BEDVEL_VANRIJN(kG, 1.50064f, kTaucr, kS, kD), 0.29888, 1e-4, "van Rijn 1984 worked");
  const double tr = tau / kTaucr;
  expect_rel(BEDVEL_GREIMANN(kG, 1.50064f, kTaucr, kS, kD), 1.1 * V * std::pow(tr, 0.67) * (1.0 - std::exp(-5.0 * tr)),
             1e-5, "Greimann");
  // Below the threshold: a tiny positive velocity (stage 1e-15), not zero.
  const float tiny = BEDVEL_VANRIJN_WU(kG, 0.1f, kTaucr, kS, kD);
  EXPECT_GT(tiny, 0.0f);
  expect_rel(tiny, 1.64 * V * std::sqrt(1e-15), 1e-5, "van Rijn square-root form below threshold");
  expect_rel(BEDVEL_VANRIJN(kG, 0.0f, kTaucr, kS, kD), 1.5 * V * std::pow(1e-15, 0.6), 1e-4, "van Rijn below threshold");
  // Fredsoe and Deigaard shape on its four arguments: 10 sqrt(a2/a1)(1 - 0.7 sqrt(a2/a4)), 0 when a4 <= a3.
  EXPECT_FLOAT_EQ(BEDVEL_FREDSOE(1.0f, 4.0f, 1.0f, 16.0f), 13.0f);
  EXPECT_FLOAT_EQ(BEDVEL_FREDSOE(1.0f, 4.0f, 16.0f, 16.0f), 0.0f);
  EXPECT_FLOAT_EQ(BEDVEL_FREDSOE(1000.0f, 1.0f, 0.5f, 4.0f), 10.0f * std::sqrt(0.001f) * 0.65f);
}

// The worked case: h 2 m, U 1 m/s, Manning 0.02, d50 = diam = 0.2 mm.
// taub = 3.19234 Pa; tau' = taub (n'/n)^1.5 = 1.50064 Pa with n' = d50^(1/6)/20;
// u_b = beta_b = 0.26517.  Cell 2 is dry; cell 3 is the same current with
// another suspended fraction.
TEST(SedBeta, WorkedCaseOnThreeCells) {
  for (BsProfile p : {BsProfile::exponential, BsProfile::rouse}) {
    const char* name = p == BsProfile::exponential ? "exponential" : "Rouse";
    struct Case {
      float bsk, rsk, btk;
    };
    for (const Case c : {Case{0.5f, 0.5f, 0.34655f}, Case{0.6f, 0.94f, 0.55774f}, Case{0.6f, 0.0f, 0.26517f},
                         Case{0.6f, 1.0f, 0.6f}, Case{0.05f, 1.0f, 0.1f}}) {
      Cells f(3);
      f.flat_table(p, c.bsk);
      f.set(1, 2.0f, 1.0f, 0.02f, c.rsk);
      f.m.flow.iwet(2) = 0;
      f.set(3, 2.0f, 1.0f, 0.02f, 1.0f - c.rsk);
      expect_rel(f.m.fric.taub(1), 3.19234, 1e-4, "taub");
      f.run(p);
      const auto& s = f.m.sed;
      const std::string at = std::string(name) + ", bsk " + std::to_string(c.bsk) + ", rsk " + std::to_string(c.rsk);
      expect_rel(s.ubk(1, 1), 0.26517, 1e-4, at + ": u_b");
      expect_rel(s.btk(1, 1), c.btk, 1e-4, at + ": btk");
      EXPECT_FLOAT_EQ(s.bsk(1, 1), c.bsk) << at;
      EXPECT_EQ(s.btk(2, 1), 1.0f) << at;
      EXPECT_EQ(s.bsk(2, 1), 1.0f) << at;
      EXPECT_EQ(s.ubk(2, 1), 0.0f) << at;
      // The other cell: the same mix with the fractions exchanged.
      const double want3 = 1.0 / ((1.0 - c.rsk) / c.bsk + c.rsk / 0.26517);
      expect_rel(s.btk(3, 1), std::min(std::max(want3, 0.1), 1.0), 1e-4, at + ": cell 3");
    }
  }
}

// With the real tables: bsk is the table at the cell's apparent roughness
// (the log law of the drag coefficient) and profile number; rsk = 1 gives
// btk = bsk; below the threshold the bed load moves at a fifth of the
// current; a Manning coefficient below the grain value leaves tau' = taub;
// the Rouse bed-load velocity is held to the current speed.
TEST(SedBeta, RealTablesAndLimits) {
  for (BsProfile p : {BsProfile::exponential, BsProfile::rouse}) {
    const char* name = p == BsProfile::exponential ? "exponential" : "Rouse";
    Cells f(3);
    bs_build_table(f.m.beta, p);
    f.set(1, 2.0f, 1.0f, 0.02f, 1.0f);
    f.set(2, 2.0f, 0.05f, 0.02f, 0.0f);  // grain shear below the threshold
    f.set(3, 2.0f, 0.1f, 0.005f, 0.0f);  // smooth bed: n below the grain value 0.01209
    f.m.fric.taub(3) = 2.0f;             // a wave-driven stress beside a slow current
    f.run(p);
    const auto& s = f.m.sed;
    // x from the log law: (0.4/(ln(1/x) - 1))^2 = cd.
    const double cd = f.m.fric.cfrict(1), x = std::exp(-1.0 - 0.4 / std::sqrt(cd));
    const double y = p == BsProfile::exponential ? 0.02252 * 2.0 / 0.01 : 0.02252 / (0.4 * f.m.fric.ustar(1));
    const float want = p == BsProfile::exponential ? BSLOGEXP_TABLE(f.m.beta, static_cast<float>(x), static_cast<float>(y))
                                                   : BSLOGROUSE_TABLE(f.m.beta, static_cast<float>(x), static_cast<float>(y));
    EXPECT_NEAR(s.bsk(1, 1), want, 1e-5) << name;
    EXPECT_EQ(s.btk(1, 1), s.bsk(1, 1)) << name << ": rsk = 1";
    EXPECT_FLOAT_EQ(s.btk(2, 1), 0.2f) << name << ": below the threshold";
    const double ub3 = 1.64 * std::sqrt((kS - 1.0) * kG * kD * (2.0 / kTaucr - 1.0));
    if (p == BsProfile::exponential) {
      expect_rel(s.ubk(3, 1), ub3, 1e-4, std::string(name) + ": tau' = taub");
    } else {
      EXPECT_FLOAT_EQ(s.ubk(3, 1), 0.1f) << name << ": u_b held to the current speed " << ub3;
    }
    EXPECT_FLOAT_EQ(s.btk(3, 1), 1.0f) << name;
  }
  // epsvk = 0: the profile number runs far beyond the axis; the factor keeps
  // the last column's values and btk stays within its bounds.
  Cells f(1);
  bs_build_table(f.m.beta, BsProfile::exponential);
  f.set(1, 2.0f, 1.0f, 0.02f, 0.8f, 0.0f);
  BTKLOGEXP(f.m);
  EXPECT_GE(f.m.sed.bsk(1, 1), 0.492f);
  EXPECT_LE(f.m.sed.bsk(1, 1), 0.6f);
  EXPECT_GE(f.m.sed.btk(1, 1), 0.1f);
  EXPECT_LE(f.m.sed.btk(1, 1), 1.0f);
}

// One thread and four give the same factors, cell by cell.
TEST(SedBeta, SameResultOnFourThreads) {
  const int n = 20000;
  std::vector<float> result[2];
  for (int run = 0; run < 2; ++run) {
    Cells f(n, 3);
    bs_build_table(f.m.beta, BsProfile::rouse);
    for (int i = 1; i <= n; ++i) {
      f.set(i, 0.5f + 0.001f * static_cast<float>(i % 997), 0.01f * static_cast<float>(i % 151), 0.015f + 0.0001f * (i % 50),
            0.01f * static_cast<float>(i % 101), 1e-4f * static_cast<float>(i % 89));
      if (i % 13 == 0) f.m.flow.iwet(i) = 0;
    }
    for (int k = 1; k <= 3; ++k) f.m.sed.wsfall(k) = 0.005f * static_cast<float>(k);
    const int was = omp_get_max_threads();
    omp_set_num_threads(run == 0 ? 1 : 4);
    BTKLOGROUSE(f.m);
    for (const auto* a : {&f.m.sed.btk, &f.m.sed.bsk, &f.m.sed.ubk}) result[run].insert(result[run].end(), a->begin(), a->end());
    bs_build_table(f.m.beta, BsProfile::exponential);
    BTKLOGEXP(f.m);
    for (const auto* a : {&f.m.sed.btk, &f.m.sed.bsk, &f.m.sed.ubk}) result[run].insert(result[run].end(), a->begin(), a->end());
    omp_set_num_threads(was);
  }
  ASSERT_EQ(result[0].size(), result[1].size());
  for (std::size_t k = 0; k < result[0].size(); ++k) ASSERT_EQ(result[0][k], result[1][k]) << "entry " << k;
}

// The set-up from cards: the default profile builds the exponential table,
// ROUSE the Rouse table, the constant factor none; a second build replaces
// the first.
TEST(SedBeta, TablesOfTheSetUp) {
  const std::string on = "CALC_SEDIMENT_TRANSPORT ON", grain = "CONSTANT_GRAIN_SIZE 0.2 mm";
  {
    zeb::test::SedSetup s("sed_beta_default");
    s.init({on, grain});
    const auto& b = s.m.beta;
    ASSERT_TRUE(b.bs.allocated());
    EXPECT_EQ(b.bs.size(), 12000u);
    EXPECT_EQ(b.bs(1, 1), 0.999f);
    EXPECT_EQ(b.bs_ny_exp, 100);
    EXPECT_EQ(b.bs_ny_rouse, 0);
    EXPECT_EQ(b.bs_dy_rouse, 0.0f);
    EXPECT_EQ(b.bs_y0_rouse, 0.0f);
    EXPECT_FLOAT_EQ(s.m.sed.btk(1, 1), 0.3f);
    // A second build, now of the Rouse table, replaces it.
    s.m.sed.ibtk = 2;
    BS_INIT(s.m);
    EXPECT_EQ(b.bs(1, 1), 0.998f);
    EXPECT_EQ(b.bs_ny_rouse, 100);
    EXPECT_EQ(b.bs_ny_exp, 0);
    EXPECT_EQ(b.bs_dy_exp, 0.0f);
  }
  {
    zeb::test::SedSetup s("sed_beta_rouse");
    s.init({on, grain, "CONCENTRATION_PROFILE ROUSE"});
    EXPECT_EQ(s.m.beta.bs(1, 1), 0.998f);
    EXPECT_EQ(s.m.beta.bs(1, 100), 0.414f);
    EXPECT_EQ(s.m.beta.bs_ny_rouse, 100);
    EXPECT_EQ(s.m.beta.bs_ny_exp, 0);
  }
  {
    zeb::test::SedSetup s("sed_beta_constant");
    s.init({on, grain, "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.5"});
    EXPECT_FALSE(s.m.beta.bs.allocated());
    EXPECT_EQ(s.m.beta.bs_nx, 0);
    for (int i = 1; i <= s.m.geo.ncellsD; ++i) EXPECT_FLOAT_EQ(s.m.sed.btk(i, 1), 0.5f);
  }
  // Any ibtk other than 1 builds the Rouse table.
  for (int ibtk : {3, 0, -1}) {
    auto m = std::make_unique<Model>();
    m->sed.ibtk = ibtk;
    BS_INIT(*m);
    EXPECT_EQ(m->beta.bs(1, 1), 0.998f) << "ibtk " << ibtk;
  }
}
