// Salt in a closed, all-wet basin under a moving flow whose depths follow
// discrete continuity, A (h - h1) / dt + sum_k F_k = 0 (three-level:
// A (ctsch h - ctsch1 h1 + ctsch2 h2) / dt + sum_k F_k = 0): the total salt
// sum(A h sal) stays what it was, to the solve's tolerance, for every
// advection scheme, on a simple grid and on a telescoping grid with joint
// cells (gradient-based corrections and the skewness term).  And a uniform
// field stays uniform under any flux field at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "salinity/sal_fixture.h"

namespace zeb {
namespace {

// A fixed random pattern of face fluxes [m^3/s], antisymmetric across every
// face between active cells, none through the walls.
Array<float, 2> flux_pattern(const Model& m, float amplitude, unsigned seed) {
  const auto& g = m.geo;
  Array<float, 2> p(g.nmaxfaces, g.ncellsD);
  p.fill(0.0f);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-amplitude, amplitude);
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.cell2cell(k, i);
      if (nb > g.ncells || nb < i) continue;
      p(k, i) = u(gen);
      p(g.kkface(k, i), nb) = -p(k, i);
    }
  return p;
}

// The fluxes of step s (the pattern swinging with a period of 20 steps) and
// the new depths that continuity gives them.
void moving_flow(Model& m, const Array<float, 2>& pattern, int s) {
  const auto& g = m.geo;
  auto& f = m.flow;
  const auto& com = m.com;
  const float swing = static_cast<float>(std::cos(2.0 * 3.141592653589793 * s / 20.0));
  for (int i = 1; i <= g.ncells; ++i) {
    float net = 0.0f;
    for (int k = 1; k <= g.ncface(i); ++k) {
      f.flux(k, i) = pattern(k, i) * swing;
      net += f.flux(k, i);
    }
    const float dv = com.dt * net / g.areap(i);
    f.h(i) = com.ntsch == 1 ? f.h1(i) - dv : (com.ctsch1 * f.h1(i) - com.ctsch2 * f.h2(i) - dv) / com.ctsch;
  }
}

double salt(const Model& m) {
  double s = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) s += static_cast<double>(m.geo.areap(i)) * m.flow.h(i) * m.sal.sal(i);
  return s;
}

void varied_field(Model& m) {
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    const float v = 30.0f + 5.0f * static_cast<float>(std::sin(m.geo.x(i) / 30.0) * std::cos(m.geo.y(i) / 40.0));
    m.sal.sal(i) = m.sal.sal1(i) = v;
    if (m.sal.sal2.allocated()) m.sal.sal2(i) = v;
  }
}

struct Case {
  steptest::Grid grid;
  bool three_level;
  int steps;
};

class SaltConservation : public ::testing::TestWithParam<Case> {};

TEST_P(SaltConservation, TotalSaltStaysForEveryScheme) {
  const Case c = GetParam();
  for (int scheme = 0; scheme <= 18; ++scheme) {
    auto m = saltest::transport_on([&](Model& mm) { steptest::make_grid(mm, c.grid); }, 10.0f, c.three_level);
    saltest::still_water(*m, 3.0f, 0.5f);
    m->com.advscheme = scheme;
    varied_field(*m);
    const auto pattern = flux_pattern(*m, 0.2f, 31u + static_cast<unsigned>(scheme));
    const double start = salt(*m);
    double before = start, worst_step = 0.0;
    for (int s = 0; s < c.steps; ++s) {
      moving_flow(*m, pattern, s);
      saltest::step(*m);
      const double now = salt(*m);
      worst_step = std::max(worst_step, std::fabs(now / before - 1.0));
      before = now;
    }
    const double drift = before / start - 1.0;
    std::printf("%s %s scheme %2d: salt drift over %d steps %.2e, worst step %.2e\n", steptest::grid_name(c.grid),
                c.three_level ? "three-level" : "two-level", scheme, c.steps, drift, worst_step);
    EXPECT_LT(worst_step, 1.0e-5) << "scheme " << scheme << ": relative salt change in one step " << worst_step
                                  << ", expected below 1e-5";
    EXPECT_LT(std::fabs(drift), 1.0e-4) << "scheme " << scheme << ": drift " << drift;
  }
}

INSTANTIATE_TEST_SUITE_P(Basins, SaltConservation,
                         ::testing::Values(Case{steptest::Grid::square, false, 500},
                                           Case{steptest::Grid::telescoping, false, 500},
                                           Case{steptest::Grid::square, true, 100},
                                           Case{steptest::Grid::telescoping, true, 100}),
                         [](const auto& info) {
                           return std::string(steptest::grid_name(info.param.grid)) +
                                  (info.param.three_level ? "_three_level" : "_two_level");
                         });

// Any flux field, continuity or not: a uniform field is a solution of every
// row, and the corrections of a uniform field vanish.
TEST(SaltUniformField, StaysUniformUnderAnyFlux) {
  for (auto grid : {steptest::Grid::square, steptest::Grid::telescoping, steptest::Grid::jittered_mesh})
    for (bool three : {false, true})
      for (int scheme = 0; scheme <= 18; ++scheme) {
        auto m = saltest::transport_on([&](Model& mm) { steptest::make_grid(mm, grid); }, 10.0f, three, 35.0f);
        saltest::still_water(*m, 2.0f, 0.3f);
        m->com.advscheme = scheme;
        const auto pattern = flux_pattern(*m, 2.0f, 7u + static_cast<unsigned>(scheme));
        double worst = 0.0;
        for (int s = 0; s < 3; ++s) {
          for (int i = 1; i <= m->geo.ncells; ++i)
            for (int k = 1; k <= m->geo.ncface(i); ++k) m->flow.flux(k, i) = pattern(k, i) * (s % 2 ? -1.0f : 1.0f);
          saltest::step(*m);
          for (int i = 1; i <= m->geo.ncells; ++i) worst = std::max(worst, std::fabs(m->sal.sal(i) - 35.0));
        }
        EXPECT_LT(worst, 35.0 * 1.0e-5) << steptest::grid_name(grid) << (three ? " three-level" : " two-level")
                                        << " scheme " << scheme << ": measured departure " << worst << " ppt";
      }
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

// The same with the flow step's own fluxes and depths: a seiche in the
// closed square basin, salinity stepped after every flow step.  Continuity
// now holds to the flow solve's tolerance, and the salt with it.
TEST(SaltConservationWithFlow, SeicheKeepsTheSalt) {
  for (int scheme : {1, 5, 7}) {
    auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 10.0f);
    m->com.advscheme = scheme;
    steptest::set_level(*m, [](double x, double) { return 0.05 * std::cos(3.141592653589793 * x / 80.0); });
    for (int i = 1; i <= m->geo.ncellsD; ++i)
      m->sal.sal(i) = m->sal.sal1(i) = 30.0f + 5.0f * static_cast<float>(std::sin(m->geo.y(i) / 20.0));
    const double start = salt(*m);
    double before = start, worst = 0.0;
    for (int s = 0; s < 500; ++s) {
      ::testing::internal::CaptureStdout();
      m->com.ntime += 1;
      m->com.timesec += m->com.dtime;
      m->com.ctime = static_cast<float>(m->com.timesec);
      FLOW_IMP(*m);
      SAL_IMP(*m);
      ::testing::internal::GetCapturedStdout();
      const double now = salt(*m);
      worst = std::max(worst, std::fabs(now / before - 1.0));
      before = now;
      steptest::end_step(*m);
      m->sal.sal1 = m->sal.sal;
    }
    std::printf("seiche, scheme %d: salt drift over 500 flow steps %.2e, worst step %.2e\n", scheme,
                before / start - 1.0, worst);
    EXPECT_LT(worst, 1.0e-5) << "scheme " << scheme << ": relative salt change in one step " << worst;
  }
}

}  // namespace
}  // namespace zeb
