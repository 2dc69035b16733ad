// The correction of the momentum equations (and of a transported scalar) by
// scheme index and grid kind, as a table; and DEFCOR_VELOCITY on the
// Cartesian block (a simple grid), the telescoping grid and a mesh, where it
// must do exactly what the routine of its kind does.
#include <gtest/gtest.h>

#include <string>

#include "defcor_fixtures.h"

namespace zeb {
namespace {

using K = DefcorKind;
using defcortest::Grid;

TEST(DefcorSelection, VelocityTable) {
  // scheme index: simple grid, other grid
  for (int s = 0; s <= 18; ++s) {
    K simple, other;
    if (s == 0) simple = other = K::none;
    else if (s == 5) simple = K::hlpa, other = K::hlpa_grad;
    else if (s >= 6 && s <= 9) simple = K::gamma, other = K::gamma_grad;
    else simple = K::none, other = K::skew;  // 1..4 and 10..18
    EXPECT_EQ(defcor_velocity_kind(s, true), simple) << "scheme " << s;
    EXPECT_EQ(defcor_velocity_kind(s, false), other) << "scheme " << s;
  }
}

TEST(DefcorSelection, ScalarTableFollowsTheSkewnessSwitch) {
  for (int s = 0; s <= 18; ++s)
    for (bool skewcor : {false, true}) {
      K simple = K::none, other = skewcor ? K::skew : K::none;
      if (s == 5) simple = K::hlpa, other = K::hlpa_grad;
      if (s >= 6 && s <= 9) simple = K::gamma, other = K::gamma_grad;
      EXPECT_EQ(defcor_scalar_kind(s, true, skewcor), simple) << "scheme " << s;
      EXPECT_EQ(defcor_scalar_kind(s, false, skewcor), other) << "scheme " << s << " skewcor " << skewcor;
    }
  // Index 0 leaves the momentum equations without advection, the scalars with upwind plus skewness.
  EXPECT_EQ(defcor_velocity_kind(0, false), K::none);
  EXPECT_EQ(defcor_scalar_kind(0, false, true), K::skew);
}

struct Case {
  Grid grid;
  bool simple;
  int scheme;
  K kind;
};

class DefcorVelocityDispatch : public ::testing::TestWithParam<Case> {};

TEST_P(DefcorVelocityDispatch, AppliesTheRoutineOfTheTable) {
  const Case c = GetParam();
  auto m = defcortest::make_model(c.grid);
  auto& f = m->flow;
  ASSERT_EQ(defcor_simple_grid(*m), c.simple) << defcortest::grid_name(c.grid);
  f.u = defcortest::field(*m, [](double x, double y) { return std::sin(0.045 * x + 0.03 * y); });
  f.v = defcortest::field(*m, [](double x, double y) { return std::cos(0.04 * x - 0.05 * y); });
  auto gu = defcortest::gradient(*m, f.u);
  auto gv = defcortest::gradient(*m, f.v);
  f.dux = gu.x, f.duy = gu.y, f.dvx = gv.x, f.dvy = gv.y;
  f.su.allocate(m->geo.ncellsD);
  f.sv.allocate(m->geo.ncellsD);
  m->com.advscheme = c.scheme;
  const FaceFunctionArg psi = defcortest::cubista_face;

  EXPECT_EQ(DEFCOR_VELOCITY(*m, psi), c.kind);

  // The reference: the routine of the kind called directly.
  Array<float> su(m->geo.ncellsD), sv(m->geo.ncellsD);
  switch (c.kind) {
    case K::none: break;
    case K::hlpa: DEFCORHLPAVEC(*m, f.u, f.v, su, sv); break;
    case K::gamma: DEFCORGAMMAVEC(*m, psi, f.u, f.v, su, sv); break;
    case K::hlpa_grad: DEFCORHLPAGRADVEC(*m, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy, su, sv); break;
    case K::gamma_grad: DEFCORGAMMAGRADVEC(*m, psi, f.u, f.v, f.dux, f.duy, f.dvx, f.dvy, su, sv); break;
    case K::skew: DEFCORPARAGRADVEC(*m, f.dux, f.duy, f.dvx, f.dvy, su, sv); break;
  }
  double moved = 0.0;
  for (int i = 1; i <= m->geo.ncellsD; ++i) {
    ASSERT_EQ(f.su(i), su(i)) << "cell " << i;
    ASSERT_EQ(f.sv(i), sv(i)) << "cell " << i;
    moved += std::abs(f.su(i)) + std::abs(f.sv(i));
  }
  if (c.kind == K::none) EXPECT_EQ(moved, 0.0);
  else EXPECT_GT(moved, 1e-3) << "the correction of the table changed nothing";
}

std::vector<Case> dispatch_cases() {
  std::vector<Case> out;
  for (int s : {0, 1, 4, 5, 7, 12}) {
    out.push_back({Grid::block, true, s, defcor_velocity_kind(s, true)});
    out.push_back({Grid::telescoping, false, s, defcor_velocity_kind(s, false)});
    out.push_back({Grid::jittered_mesh, false, s, defcor_velocity_kind(s, false)});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(SimpleTelescopingMesh, DefcorVelocityDispatch, ::testing::ValuesIn(dispatch_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(defcortest::grid_name(info.param.grid)) + "_scheme" +
                                  std::to_string(info.param.scheme);
                         });

}  // namespace
}  // namespace zeb
