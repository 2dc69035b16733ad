// Salinity of the explicit step in whole runs: salt kept in a closed basin
// stirred by the wind, a uniform field kept uniform, the salt a river brings
// in (these on Cartesian and telescoping grids alike), diffusion and
// advection of a Gaussian against their moments, and the boundary values the
// drivers impose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cases/explicit_tel_cases.h"
#include "explicit/exp_transport.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// Salt of the active cells, S (eta - zb) dx dy summed in double [ppt m^3].
double salt(const Model& m) {
  double s = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    s += static_cast<double>(m.sal.sal(i)) * m.geo.dx(i) * m.geo.dy(i) *
         (static_cast<double>(m.flow.eta(i)) - m.geo.zb(i));
  return s;
}

// Moments along x of S V over the cells west of x_end: total, mean and
// variance.
struct Moments {
  double mass = 0.0, mean = 0.0, var = 0.0;
};
Moments x_moments(const Model& m, double x_end) {
  Moments r;
  double s1 = 0.0, s2 = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (m.geo.x(i) > x_end) continue;
    const double w = static_cast<double>(m.sal.sal(i)) * m.geo.dx(i) * m.geo.dy(i) *
                     (static_cast<double>(m.flow.eta(i)) - m.geo.zb(i));
    r.mass += w;
    s1 += w * m.geo.x(i);
    s2 += w * m.geo.x(i) * m.geo.x(i);
  }
  r.mean = s1 / r.mass;
  r.var = s2 / r.mass - r.mean * r.mean;
  return r;
}

std::string wind_cards() {
  return "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n";
}
// A wind that turns and gusts: 15 m/s from the west, then 20 m/s from the
// south-east, then calm.
std::vector<std::pair<std::string, std::string>> wind_files() {
  return {{"wind_speed.xys", "XYS 1 4 \"wind speed [m/s]\"\n0.0 15.0\n0.3 20.0\n0.6 5.0\n1.0 0.0\n"},
          {"wind_dir.xys", "XYS 2 4 \"wind direction [deg, from]\"\n0.0 270.0\n0.3 135.0\n0.6 135.0\n1.0 200.0\n"}};
}

// A closed basin, 20 x 12 cells of 50 m over a bed that deepens from 3 to
// 6 m (on the telescoping grid columns 7-14 of rows 4-9 split into 25 m
// cells), stirred by the wind for an hour with the salinity computed every
// 60 s.  A field varying in x and y keeps its total salt; a uniform 30 ppt
// stays uniform.
TEST(ExplicitSalinityCase, ClosedBasinKeepsSaltAndUniformity) {
  struct Case {
    const char* name;
    std::function<double(double, double)> s0;
    bool uniform;
  };
  const Case cases[] = {
      {"varied", [](double x, double y) { return 10.0 + 20.0 * x / 1000.0 + 5.0 * std::sin(y / 100.0); }, false},
      {"uniform", [](double, double) { return 30.0; }, true},
  };
  const Lattice basin{20, 12, 50.0f, [](int i, int j) { return i >= 7 && i <= 14 && j >= 4 && j <= 9; },
                      [](double x, double) { return 3.0 + 3.0 * x / 1000.0; }};
  for (const auto& f : kFamilies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.name) + " " + c.name);
      const std::string cards = explicit_cards(1.0, 1.0) + "MANNINGS_N_CONSTANT 0.02\n" + wind_cards() +
                                "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\nSALINITY_CALC_INTERVAL 60\n";
      auto mp = family_set_up(f, fresh_dir(std::string("sal_basin_") + f.name + "_" + c.name), cards, basin,
                              wind_files());
      Model& m = *mp;
      if (f.tel) {
        ASSERT_GT(m.exp.tel.njoint_tel, 0) << "the telescoping basin must have cells beside its patch";
      }
      for (int i = 1; i <= m.geo.ncellsD; ++i) m.sal.sal(i) = static_cast<float>(c.s0(m.geo.x(i), m.geo.y(i)));
      const double s_start = salt(m);
      double worst_rel = 0.0, worst_dev = 0.0, max_speed = 0.0;
      int computations = 0;
      ASSERT_FALSE(family_run(f, m, [&](Model& mm) {
        for (int i = 1; i <= mm.geo.ncells; ++i) max_speed = std::max(max_speed, static_cast<double>(mm.flow.uv(i)));
        if (mm.exp.g.saltimer_exp != 0.0f) return;  // between computations
        ++computations;
        worst_rel = std::max(worst_rel, std::fabs(salt(mm) - s_start) / s_start);
        if (c.uniform) {
          for (int i = 1; i <= mm.geo.ncells; ++i)
            worst_dev = std::max(worst_dev, std::fabs(static_cast<double>(mm.sal.sal(i)) - 30.0));
        }
      }));
      // The stirring moved the salt of the varied field.
      double moved = 0.0;
      for (int i = 1; i <= m.geo.ncells; ++i)
        moved = std::max(moved, std::fabs(static_cast<double>(m.sal.sal(i)) - c.s0(m.geo.x(i), m.geo.y(i))));
      std::printf("%s %s basin: max speed %.3f m/s, salt drift %.2e relative, uniform departure %.2e ppt, "
                  "largest change %.3f ppt\n",
                  f.name, c.name, max_speed, worst_rel, worst_dev, moved);
      EXPECT_EQ(computations, 60) << "salinity computations in an hour at 60 s";
      EXPECT_GT(max_speed, 0.01) << "the wind must stir the basin: max speed " << max_speed;
      EXPECT_LE(worst_rel, 1e-6) << "salt drift measured " << worst_rel << " expected <= 1e-6";
      EXPECT_LE(worst_dev, 1e-4) << "departure from 30 ppt measured " << worst_dev << " expected <= 1e-4";
      if (!c.uniform) {
        EXPECT_GT(moved, 1e-2) << "largest change of salinity " << moved;
      }
    }
  }
}

// The wind-stirred basin of 80 x 60 cells of 20 m (above the size at which
// the cell loops take a team of threads; on the telescoping grid columns
// 31-50 of rows 21-40 split into 10 m cells) with a salinity front: the
// salinity after 10 min is the same to the bit at 1 and 4 threads.
TEST(ExplicitSalinityCase, SameSalinityAtOneAndFourThreads) {
  const Lattice basin{80, 60, 20.0f, [](int i, int j) { return i >= 31 && i <= 50 && j >= 21 && j <= 40; },
                      [](double x, double) { return 2.0 + x / 400.0; }};
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.name);
    std::vector<float> result[2];
    const int threads[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
      const std::string cards = explicit_cards(1.0, 10.0 / 60.0, threads[k]) + "MANNINGS_N_CONSTANT 0.02\n" +
                                wind_cards() +
                                "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 30.0 ppt\nSALINITY_CALC_INTERVAL 60\n"
                                "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 2.0\n";
      auto mp = family_set_up(f, fresh_dir(std::string("sal_threads_") + f.name + std::to_string(threads[k])), cards,
                              basin, wind_files());
      Model& m = *mp;
      for (int i = 1; i <= m.geo.ncellsD; ++i) m.sal.sal(i) = m.geo.x(i) < 800.0 ? 10.0f : 30.0f;
      ASSERT_FALSE(family_run(f, m, {}));
      result[k].assign(m.sal.sal.begin(), m.sal.sal.end());
    }
    ASSERT_EQ(result[0].size(), result[1].size());
    int differ = 0, moved = 0;
    for (std::size_t i = 0; i < result[0].size(); ++i) {
      differ += result[0][i] != result[1][i];
      moved += result[0][i] != 10.0f && result[0][i] != 30.0f;
    }
    EXPECT_GT(moved, 0) << "cells whose salinity the current changed";
    EXPECT_EQ(differ, 0) << "cells whose salinity differs between 1 and 4 threads";
  }
}

// A closed basin of fresh water, 12 x 10 cells of 40 m (on the telescoping
// grid columns 4-9 of rows 1-4 split into 20 m cells), fed for 40 min by a
// river string (Q 20 m^3/s, ramped over 10 min) along the cells of the south
// or north edge between x = 160 and 280 m, whose salinity driver holds
// 5 ppt: it gains 5 ppt times the water the river brought, the integral of
// ramp Q over the run.  On the Cartesian grid's south side the river's faces
// belong to active cells, on its north side to the ghost cells behind them;
// on the telescoping grid it enters fine cells from the south, coarse ones
// from the north.
TEST(ExplicitSalinityCase, RiverBringsItsDriversSalt) {
  const double Q = 20.0, hours = 40.0 / 60.0, ramp_h = 10.0 / 60.0;
  const Lattice lake{12, 10, 40.0f, [](int i, int j) { return i >= 4 && i <= 9 && j <= 4; },
                     [](double, double) { return 2.0; }};
  for (const auto& f : kFamilies) {
    for (const bool north : {false, true}) {
      const std::string name = std::string(f.name) + (north ? " north" : " south");
      SCOPED_TRACE(name);
      // The river's cells: the edge row's cells between x = 160 and 280 m.
      const TelGrid grid = lake.grid(f);
      std::vector<int> cells;
      for (std::size_t k = 0; k < grid.cells.size(); ++k) {
        const auto& c = grid.cells[k];
        const bool edge = north ? c.y0 + c.size >= lake.ny * lake.h : c.y0 == 0.0f;
        if (edge && c.x0 >= 160.0f && c.x0 + c.size <= 280.0f) cells.push_back(static_cast<int>(k) + 1);
      }
      ASSERT_EQ(cells.size(), f.tel && !north ? 6u : 3u);
      std::ostringstream cards;
      cards << explicit_cards(1.0, hours) << "MANNINGS_N_CONSTANT 0.025\n"
            << "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 0.0 ppt\nSALINITY_CALC_INTERVAL 60\n"
            << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
            << "  FLUX_BEGIN\n    FLUX_VALUE " << Q << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";
      std::string c = cards.str();
      c.replace(c.find("DURATION_RAMP 0.0 hrs"), 21, "DURATION_RAMP " + std::to_string(ramp_h) + " hrs");
      std::string dir = "sal_river_" + name;
      dir[dir.find(' ')] = '_';
      auto mp = family_set_up(f, fresh_dir(dir), c, lake,
                              {{"case.bid", bid_text({cells})},
                               {"case_sal_1.xys", "XYS 1 2 \"river\"\n0.0 5.0\n10.0 5.0\n"}});
      Model& m = *mp;
      ASSERT_EQ(m.bnd.nbnd_q, 1);
      ASSERT_EQ(m.sal.nsalstr, 1);
      const double v0 = volume(m);
      // The ramp rises as 1 - cos over its duration: its integral over the
      // ramp is half the duration; the run holds Q for the rest.
      const double inflow = Q * 3600.0 * (hours - 0.5 * ramp_h);
      // The same integral as the steps take it: ramp Q dt at the end of each step.
      double stepped = 0.0;
      ASSERT_FALSE(
          family_run(f, m, [&](Model& mm) { stepped += static_cast<double>(mm.com.ramp) * Q * mm.exp.g.dtexp; }));
      ASSERT_EQ(m.exp.g.saltimer_exp, 0.0f) << "the run must end on a salinity computation";
      const double dv = volume(m) - v0;
      std::printf("river %s: volume gained %.6f m^3, sum of ramp Q dt %.6f, integral %.6f, salt %.6f ppt m^3\n",
                  name.c_str(), dv, stepped, inflow, salt(m));
      EXPECT_NEAR(stepped, inflow, 1e-3 * inflow) << "sum of ramp Q dt " << stepped << " expected " << inflow;
      EXPECT_NEAR(dv, stepped, 1e-6 * stepped) << "water gained " << dv << " expected " << stepped;
      EXPECT_NEAR(salt(m), 5.0 * stepped, 1e-6 * 5.0 * stepped)
          << "salt gained " << salt(m) << " expected 5 ppt x " << stepped;
    }
  }
}

// A channel of 200 x 3 cells of 40 m, 2 m deep, without friction, its
// salinity computed every 60 s (Courant number 0.75 at 0.5 m/s).  A Gaussian of salt (sigma 200 m) in still water under the
// CONSTANT eddy viscosity K = 1 m^2/s: its variance grows by 2 K t.  The same
// Gaussian without diffusion in a uniform current U = 0.5 m/s, held between
// a fresh river (west) and a level string (east) whose driver holds 20 ppt:
// its centroid moves U t (the moments leave out the level string's column),
// and the level string's cells hold 20 ppt; upwinding spreads it by
// U dx (1 - C) t in variance.
TEST(ExplicitSalinityCase, GaussianSpreadsAndDrifts) {
  const int nx = 200, ny = 3;
  const double dx = 40.0, depth = 2.0, hours = 1.0;
  struct Case {
    const char* name;
    double K, U;
  };
  const Case cases[] = {{"diffusion", 1.0, 0.0}, {"advection", 0.0, 0.5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::ostringstream cards;
    cards << explicit_cards(2.0, hours) << "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\n"
          << "EDDY_VISCOSITY_CONSTANT " << k.K << "\n"
          << "CALC_SALINITY ON\nSALINITY_IC_CONSTANT 0.0 ppt\nSALINITY_CALC_INTERVAL 60\n";
    std::vector<std::pair<std::string, std::string>> files;
    const double q = k.U * depth;
    if (k.U > 0.0) {
      cards << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
            << "  FLUX_BEGIN\n    FLUX_VALUE " << q * ny * dx << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
            << "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING case.bid 2\n"
            << "  WSE_BEGIN\n    WSE_VALUE 0.0 m\n  WSE_END\nBOUNDARY_END\n";
      files = {{"case.bid", bid_text({{1, nx + 1, 2 * nx + 1}, {nx, 2 * nx, 3 * nx}})},
               {"case_sal_1.xys", "XYS 1 2 \"river\"\n0.0 0.0\n10.0 0.0\n"},
               {"case_sal_2.xys", "XYS 2 2 \"sea\"\n0.0 20.0\n10.0 20.0\n"}};
    }
    auto mp = set_up(fresh_dir(std::string("sal_gauss_") + k.name), cards.str(),
                     cart_text(nx, ny, static_cast<float>(dx), static_cast<float>(dx),
                               [&](double, double) { return depth; }),
                     files);
    Model& m = *mp;
    // The current already running: every face carries q.
    if (q > 0.0) {
      auto& g = m.exp.g;
      for (int i = 1; i <= m.geo.ncellsD; ++i) {
        g.qx_exp(i) = g.qxn_exp(i) = static_cast<float>(q);
        g.uf_exp(i) = static_cast<float>(k.U);
      }
    }
    const double x0 = 1500.0, s0 = 200.0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const double r = (m.geo.x(i) - x0) / s0;
      m.sal.sal(i) = static_cast<float>(std::exp(-0.5 * r * r));
    }
    const double x_end = (nx - 1) * dx;
    const Moments a = x_moments(m, x_end);
    ASSERT_FALSE(run(m));
    const Moments b = x_moments(m, x_end);
    const double t = m.com.timesec;
    std::printf("%s: variance %.1f -> %.1f m^2 (2Kt %.1f), centroid %.2f -> %.2f m (Ut %.2f)\n", k.name, a.var,
                b.var, 2.0 * k.K * t, a.mean, b.mean, k.U * t);
    if (k.K > 0.0) {
      const double want = 2.0 * k.K * t;
      EXPECT_NEAR(b.var - a.var, want, 0.02 * want) << "variance growth " << b.var - a.var << " expected " << want;
      EXPECT_NEAR(b.mass, a.mass, 1e-6 * a.mass) << "salt " << b.mass << " expected " << a.mass;
    } else {
      const double want = k.U * t;
      EXPECT_NEAR(b.mean - a.mean, want, 0.01 * want) << "centroid moved " << b.mean - a.mean << " expected " << want;
      // Upwind's own spreading: variance growth U dx (1 - C) t, C = U T / dx.
      const double c = k.U * 60.0 / dx, spread = k.U * dx * (1.0 - c) * t;
      EXPECT_NEAR(b.var - a.var, spread, 0.02 * spread) << "variance growth " << b.var - a.var << " expected " << spread;
      for (int j = 1; j <= ny; ++j) {
        const int c = cell(m, nx, j);
        EXPECT_EQ(m.sal.sal(c), 20.0f) << "level-string cell of row " << j << " measured " << m.sal.sal(c)
                                       << " expected the driver's 20 ppt";
      }
    }
  }
}

}  // namespace
}  // namespace zeb::expcase
