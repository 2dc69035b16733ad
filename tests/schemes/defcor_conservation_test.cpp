// Every deferred correction moves flux between the two cells of a face: the
// sum of the sources over the active cells is unchanged, and a uniform field
// (zero gradients) is not corrected at all.  Each routine on the Cartesian
// block, the telescoping grid and two meshes (the simple-grid routines on
// Cartesian grids only, where their callers use them).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "defcor_fixtures.h"

namespace zeb {
namespace {

using defcortest::Grid;

struct Inputs {
  Array<float> u, v, dux, duy, dvx, dvy;
};

enum class Routine {
  hlpa, gamma, hlpa_grad, gamma_grad, para_grad, para, para_grad_vec, hlpa_vec, gamma_vec, hlpa_grad_vec,
  gamma_grad_vec
};

const char* routine_name(Routine r) {
  switch (r) {
    case Routine::hlpa: return "DEFCORHLPA";
    case Routine::gamma: return "DEFCORGAMMA";
    case Routine::hlpa_grad: return "DEFCORHLPAGRAD";
    case Routine::gamma_grad: return "DEFCORGAMMAGRAD";
    case Routine::para_grad: return "DEFCORPARAGRAD";
    case Routine::para: return "DEFCORPARA";
    case Routine::para_grad_vec: return "DEFCORPARAGRADVEC";
    case Routine::hlpa_vec: return "DEFCORHLPAVEC";
    case Routine::gamma_vec: return "DEFCORGAMMAVEC";
    case Routine::hlpa_grad_vec: return "DEFCORHLPAGRADVEC";
    case Routine::gamma_grad_vec: return "DEFCORGAMMAGRADVEC";
  }
  return "";
}

bool simple_only(Routine r) {
  return r == Routine::hlpa || r == Routine::gamma || r == Routine::hlpa_vec || r == Routine::gamma_vec;
}
bool is_vector(Routine r) {
  return r == Routine::para_grad_vec || r == Routine::hlpa_vec || r == Routine::gamma_vec ||
         r == Routine::hlpa_grad_vec || r == Routine::gamma_grad_vec;
}
bool offset_only(Routine r) {
  return r == Routine::para_grad || r == Routine::para || r == Routine::para_grad_vec;
}

void run(Model& m, Routine r, Inputs& in, Array<float>& su, Array<float>& sv) {
  const FaceFunctionArg psi = defcortest::cubista_face;
  switch (r) {
    case Routine::hlpa: DEFCORHLPA(m, in.u, su); break;
    case Routine::gamma: DEFCORGAMMA(m, psi, in.u, su); break;
    case Routine::hlpa_grad: DEFCORHLPAGRAD(m, in.u, in.dux, in.duy, su); break;
    case Routine::gamma_grad: DEFCORGAMMAGRAD(m, psi, in.u, in.dux, in.duy, su); break;
    case Routine::para_grad: DEFCORPARAGRAD(m, in.dux, in.duy, su); break;
    case Routine::para: DEFCORPARA(m, in.u, su); break;
    case Routine::para_grad_vec: DEFCORPARAGRADVEC(m, in.dux, in.duy, in.dvx, in.dvy, su, sv); break;
    case Routine::hlpa_vec: DEFCORHLPAVEC(m, in.u, in.v, su, sv); break;
    case Routine::gamma_vec: DEFCORGAMMAVEC(m, psi, in.u, in.v, su, sv); break;
    case Routine::hlpa_grad_vec: DEFCORHLPAGRADVEC(m, in.u, in.v, in.dux, in.duy, in.dvx, in.dvy, su, sv); break;
    case Routine::gamma_grad_vec:
      DEFCORGAMMAGRADVEC(m, psi, in.u, in.v, in.dux, in.duy, in.dvx, in.dvy, su, sv);
      break;
  }
}

Inputs inputs(Model& m, const defcortest::Field& fu, const defcortest::Field& fv) {
  Inputs in;
  in.u = defcortest::field(m, fu);
  in.v = defcortest::field(m, fv);
  auto gu = defcortest::gradient(m, in.u);
  auto gv = defcortest::gradient(m, in.v);
  in.dux = gu.x;
  in.duy = gu.y;
  in.dvx = gv.x;
  in.dvy = gv.y;
  return in;
}

// Sources with a value of their own, so the routines must subtract from them.
Array<float> start_source(const Model& m, float scale) {
  Array<float> s(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncellsD; ++i) s(i) = scale * static_cast<float>(i % 7) - 0.3f * scale;
  return s;
}

struct Case {
  Routine routine;
  Grid grid;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (Routine r : {Routine::hlpa, Routine::gamma, Routine::hlpa_grad, Routine::gamma_grad, Routine::para_grad,
                    Routine::para, Routine::para_grad_vec, Routine::hlpa_vec, Routine::gamma_vec,
                    Routine::hlpa_grad_vec, Routine::gamma_grad_vec}) {
    if (simple_only(r)) {
      out.push_back({r, Grid::block});
      out.push_back({r, Grid::square});
    } else {
      for (Grid g : {Grid::block, Grid::telescoping, Grid::mixed_mesh, Grid::jittered_mesh}) out.push_back({r, g});
    }
  }
  return out;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(routine_name(info.param.routine)) + "_" + defcortest::grid_name(info.param.grid);
}

class DefcorConservation : public ::testing::TestWithParam<Case> {};

TEST_P(DefcorConservation, SourcesKeepTheirSumAndAUniformFieldIsNotCorrected) {
  const Case c = GetParam();
  auto m = defcortest::make_model(c.grid);
  const int n = m->geo.ncellsD;

  // A field varying in both directions, with monotone stretches (0 < x < 1).
  Inputs in = inputs(
      *m, [](double x, double y) { return std::sin(0.045 * x + 0.03 * y) + 0.2 * std::cos(0.05 * y); },
      [](double x, double y) { return 0.5 * std::cos(0.04 * x - 0.05 * y) + 0.1 * x / 10.0; });
  const Array<float> su0 = start_source(*m, 0.01f), sv0 = start_source(*m, -0.02f);
  Array<float> su = su0, sv = sv0;
  run(*m, c.routine, in, su, sv);

  Array<float> dsu(n), dsv(n);
  for (int i = 1; i <= n; ++i) {
    dsu(i) = su(i) - su0(i);
    dsv(i) = sv(i) - sv0(i);
  }
  for (int i = m->geo.ncells + 1; i <= n; ++i) {
    ASSERT_EQ(dsu(i), 0.0f) << "dummy cell " << i;
    ASSERT_EQ(dsv(i), 0.0f) << "dummy cell " << i;
  }
  const bool corrects = !(offset_only(c.routine) && c.grid == Grid::block);
  for (const auto* d : {&dsu, &dsv}) {
    if (d == &dsv && !is_vector(c.routine)) {
      EXPECT_EQ(defcortest::active_abs_sum(*m, dsv), 0.0) << "sv is not an argument";
      continue;
    }
    const double total = defcortest::active_abs_sum(*m, *d);
    if (corrects) {
      EXPECT_GT(total, 1e-3) << "no correction at all: the test field does not reach the routine";
      EXPECT_LE(std::abs(defcortest::active_sum(*m, *d)), 1e-5 * total) << "sum of the changes " << total;
    } else {
      EXPECT_EQ(total, 0.0) << "simple cells carry no offset term";
    }
  }

  // A uniform field: its gradients vanish (to round-off) and no face is corrected.
  Inputs flat = inputs(*m, [](double, double) { return 2.5; }, [](double, double) { return -1.25; });
  su = su0;
  sv = sv0;
  run(*m, c.routine, flat, su, sv);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(su(i), su0(i), 1e-5) << "cell " << i;
    EXPECT_NEAR(sv(i), sv0(i), 1e-5) << "cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, DefcorConservation, ::testing::ValuesIn(cases()), case_name);

// A dry cell's source is never changed and no face toward it is corrected:
// with the cell dry, the sources of its wet neighbours change exactly as if
// the faces toward it were not there, and the sum still holds.
TEST(DefcorWetDry, ADryCellIsLeftAlone) {
  for (Grid g : {Grid::square, Grid::telescoping, Grid::jittered_mesh}) {
    auto m = defcortest::make_model(g);
    const int dry = m->geo.ncells / 2;
    m->flow.iwet(dry) = 0;
    Inputs in = inputs(
        *m, [](double x, double y) { return std::sin(0.045 * x + 0.03 * y); },
        [](double x, double y) { return std::cos(0.04 * x - 0.05 * y); });
    Array<float> su(m->geo.ncellsD), sv(m->geo.ncellsD);
    if (g == Grid::square) DEFCORHLPAVEC(*m, in.u, in.v, su, sv);
    else DEFCORHLPAGRADVEC(*m, in.u, in.v, in.dux, in.duy, in.dvx, in.dvy, su, sv);
    EXPECT_EQ(su(dry), 0.0f) << defcortest::grid_name(g);
    EXPECT_EQ(sv(dry), 0.0f) << defcortest::grid_name(g);
    EXPECT_GT(defcortest::active_abs_sum(*m, su), 1e-3) << defcortest::grid_name(g);
    EXPECT_LE(std::abs(defcortest::active_sum(*m, su)), 1e-5 * defcortest::active_abs_sum(*m, su));
  }
}

}  // namespace
}  // namespace zeb
