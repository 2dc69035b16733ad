// The cohesive variant's stresses, exchange rates and diffusivity against
// values worked by hand from its formulas (rho_w 1025, nu 1.1812e-6;
// E 2e-4, tau_ce 0.3 Pa, tau_cd 0.08 Pa, Wmax 1e-3 m/s, Cpeak 2e-4, Cmax 5e-4).
#include <gtest/gtest.h>

#include "explicit/exp_sed_fixture.h"

namespace zeb {
namespace {

// Each row sets a uniform state on a three-cell strip, runs ST_COHESIVE and checks the middle
// cell, the only one given a concentration.
TEST(ExpSedCohesive, FormulaTable) {
  struct Case {
    const char* name;
    // Depth, flux per unit width, concentration, then wave height, period and length; T = 0 means
    // a row without waves.
    float h, q, C, H, T, L;
    double tau, ero, dep, diff;
  };
  // Erosion is E (tau - tau_ce): 2e-4 * (1.716407 - 0.3) = 2.832813e-4. At 0.17 Pa, between 0.08
  // and 0.3, both exchange rates are zero.
  const Case cases[] = {
      {"slow: deposition", 2.0f, 0.2f, 3e-4f, 0, 0, 0, 1.062298e-02, 0.0, 2.400000e-07, 3.818088e-02},
      {"between the critical stresses", 2.0f, 0.8f, 3e-4f, 0, 0, 0, 1.699677e-01, 0.0, 0.0, 1.527235e-01},
      {"fast: erosion", 1.0f, 1.2f, 1e-4f, 0, 0, 0, 1.716407e+00, 2.832813e-04, 0.0, 2.426626e-01},
      {"waves", 1.5f, 0.3f, 1e-4f, 0.5f, 6.0f, 30.0f, 1.519310e+00, 2.438621e-04, 0.0, 5.753052e-02},
  };
  for (const auto& c : cases) {
    Model m;
    test::sed_basin(m, {10, 10, 10}, {10}, {c.h, c.h, c.h}, 0);
    auto& tr = m.exp.tr;
    tr.cohes_e = 2e-4f;
    tr.cohes_tce = 0.3f;
    tr.cohes_tcd = 0.08f;
    tr.cohes_wsmax = 1e-3f;
    tr.cohes_cpeak = 2e-4f;
    tr.cohes_cmax = 5e-4f;
    tr.cohes_diffac = 1.0f;
    const int nd = m.geo.ncellsD;
    tr.cohesrec.allocate(nd);
    for (int i = 1; i <= nd; ++i) tr.cohesrec(i) = COHESREC_TYPE{};
    tr.cohesrec(2).sed_conc = c.C;
    // Equal flux on all faces makes the middle cell's speed q / h, 0.1 m/s in the first row.
    m.exp.g.qxn_exp.fill(c.q);
    m.exp.g.qyn_exp.fill(0.0f);
    // Wave arrays are allocated only here, so rows without waves run with them unset.
    if (c.T > 0) {
      m.exp.g.sed_waves_exp = true;
      for (auto* a : {&m.wave.Whgt, &m.wave.Wper, &m.wave.Wlen}) a->allocate(nd);
      m.wave.Whgt.fill(c.H);
      m.wave.Wper.fill(c.T);
      m.wave.Wlen.fill(c.L);
    }
    ST_COHESIVE(m);
    const auto& r = tr.cohesrec(2);
    auto near = [&](double got, double want, const char* what) {
      // Relative tolerance; the floor leaves 1e-16 where zero is expected, so a tiny spurious rate
      // still fails.
      EXPECT_NEAR(got, want, 1e-4 * std::max(want, 1e-12)) << c.name << ": " << what << " measured " << got
                                                             << ", expected " << want;
    };
    near(r.cohes_tau, c.tau, "bed stress");
    near(r.sed_ero, c.ero, "erosion");
    near(r.sed_dep, c.dep, "deposition");
    near(r.sed_diff, c.diff, "diffusivity");
  }
}

}  // namespace
}  // namespace zeb
