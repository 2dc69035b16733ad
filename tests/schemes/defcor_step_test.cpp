// A step advected obliquely across a square grid (steady, no diffusion):
// value 1 enters through the west boundary, 0 through the south, the current
// runs north-east.  The upwind matrix is solved with SOLVE and the scheme
// enters through its deferred correction, repeated until the iterate stops
// changing.  The correction source is blended half and half with the one of
// the previous iteration: the steep face functions (ALVSMART and HOAB rise
// 2.25 and 3.5 times as fast as x near x = 0) make the plain iteration cycle
// between neighbouring states instead of settling, while the blended one
// reaches the same fixed point, where the source no longer changes.  A bounded scheme keeps the converged field within [0, 1], and
// it must be sharper than the upwind solution (fewer cells inside the smeared
// front), which shows the correction really acts.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <string>

#include "defcor_fixtures.h"
#include "solvers/solv_settings.h"
#include "solvers/solve_setup.h"

namespace zeb {
namespace {

struct Step {
  std::unique_ptr<Model> m = std::make_unique<Model>();
  testsolve::System sys;
};

Step make_step(int n) {
  Step s;
  Model& m = *s.m;
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(n), 10.0f),
                             std::vector<float>(static_cast<std::size_t>(n), 10.0f));
  testsolve::prepare(m, "defcor_step");
  m.flow.iwet1 = m.flow.iwet;
  ::testing::internal::CaptureStdout();
  SOLV_INIT(m);
  ::testing::internal::GetCapturedStdout();
  solv_default_iterations(m);
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  defcortest::uniform_current(m, 0.6f, 0.4f, 0.0f);  // pure advection
  s.sys = testsolve::system_for(m);
  s.sys.acoef = m.flow.acoef;
  auto& g = m.geo;
  // Fixed values behind the boundary faces: 1 on the west side, 0 elsewhere.
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.cell2cell(k, i);
      if (nb > g.ncells) s.sys.phi(nb) = g.idirface(k, i) == 4 ? 1.0f : 0.0f;
    }
  return s;
}

using Correction = std::function<void(Model&, const Array<float>& phi, Array<float>& su)>;

// Outer iterations: source from the correction, one SOLVE, until converged.
int solve_to_convergence(Step& s, const Correction& correct) {
  Model& m = *s.m;
  Array<float> prev = s.sys.phi;
  Array<float> fresh(s.sys.su.size()), blended(s.sys.su.size());
  for (int it = 1; it <= 3000; ++it) {
    fresh.fill(0.0f);
    if (correct) correct(m, s.sys.phi, fresh);
    for (int i = 1; i <= m.geo.ncells; ++i) blended(i) = it == 1 ? fresh(i) : 0.5f * (fresh(i) + blended(i));
    s.sys.su = blended;
    SOLVE(m, s.sys.acoef, s.sys.su, s.sys.sp, s.sys.rs, s.sys.phi, 4);
    float change = 0.0f;
    for (int i = 1; i <= m.geo.ncells; ++i) change = std::max(change, std::abs(s.sys.phi(i) - prev(i)));
    prev = s.sys.phi;
    if (change < 1e-6f && it > 2) return it;
  }
  return -1;
}

int front_cells(const Model& m, const Array<float>& phi) {
  int n = 0;
  for (int i = 1; i <= m.geo.ncells; ++i) n += phi(i) > 0.05f && phi(i) < 0.95f;
  return n;
}

struct Case {
  const char* name;
  Correction correct;
};

class DefcorStep : public ::testing::TestWithParam<Case> {};

TEST_P(DefcorStep, BoundedSchemeKeepsTheStepWithinItsBounds) {
  Step up = make_step(20);
  ASSERT_GT(solve_to_convergence(up, nullptr), 0);
  const int smeared = front_cells(*up.m, up.sys.phi);

  Step s = make_step(20);
  const int its = solve_to_convergence(s, GetParam().correct);
  ASSERT_GT(its, 0) << "the outer iterations did not settle";
  float lo = 1.0f, hi = 0.0f;
  for (int i = 1; i <= s.m->geo.ncells; ++i) {
    lo = std::min(lo, s.sys.phi(i));
    hi = std::max(hi, s.sys.phi(i));
  }
  EXPECT_GE(lo, -1e-5f);
  EXPECT_LE(hi, 1.0f + 1e-5f);
  EXPECT_LT(front_cells(*s.m, s.sys.phi), smeared * 3 / 4)
      << "front no sharper than upwind (" << smeared << " cells)";
}

void with_gradient(Model& m, const Array<float>& phi, Array<float>& su, FaceFunctionArg psi) {
  auto g = defcortest::gradient(m, phi);
  if (psi) DEFCORGAMMAGRAD(m, psi, phi, g.x, g.y, su);
  else DEFCORHLPAGRAD(m, phi, g.x, g.y, su);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, DefcorStep,
    ::testing::Values(
        Case{"hlpa", [](Model& m, const Array<float>& p, Array<float>& su) { DEFCORHLPA(m, p, su); }},
        Case{"gamma",
             [](Model& m, const Array<float>& p, Array<float>& su) { DEFCORGAMMA(m, defcortest::gamma_face, p, su); }},
        Case{"cubista",
             [](Model& m, const Array<float>& p, Array<float>& su) {
               DEFCORGAMMA(m, defcortest::cubista_face, p, su);
             }},
        Case{"hlpa_gradient",
             [](Model& m, const Array<float>& p, Array<float>& su) { with_gradient(m, p, su, nullptr); }},
        Case{"gamma_gradient",
             [](Model& m, const Array<float>& p, Array<float>& su) {
               with_gradient(m, p, su, defcortest::gamma_face);
             }},
        Case{"alvsmart",
             [](Model& m, const Array<float>& p, Array<float>& su) { DEFCORGAMMA(m, ALVSMARTDEFCOR, p, su); }},
        Case{"hoab", [](Model& m, const Array<float>& p, Array<float>& su) { DEFCORGAMMA(m, HOABDEFCOR, p, su); }},
        Case{"hoab_gradient",
             [](Model& m, const Array<float>& p, Array<float>& su) { with_gradient(m, p, su, HOABDEFCOR); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeb
