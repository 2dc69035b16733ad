// Turbulence inputs of the explicit solver: velocity gradients of linear
// fields, and wall distances against a search over every pair of cells.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"

namespace zeb {
namespace {

using test::cell_at;
using test::explicit_grid;

void allocate_outputs(Model& m) {
  const int nd = m.geo.ncellsD;
  for (auto* a : {&m.flow.dux, &m.flow.duy, &m.flow.dvx, &m.flow.dvy, &m.flow.dwall}) {
    a->allocate(nd);
    a->fill(-7.0f);
  }
}

// An explicit basin of columns w and rows h with a round island of radius
// squared r2 about column ci, row cj, and levels held (imposed) along the
// west side.
void island_basin(Model& m, const std::vector<float>& w, const std::vector<float>& h, int ci, int cj, int r2) {
  explicit_grid(m, w, h);
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  allocate_outputs(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const int di = m.geo.icell(i) - ci, dj = m.geo.jcell(i) - cj;
    m.flow.iwet(i) = di * di + dj * dj <= r2 ? 0 : 1;
    if (m.geo.cell2cell(4, i) > m.geo.ncells) m.exp.g.activity_exp(i, 3) = 0;
  }
}

// u = 0.2 + ax x + ay y and v = -0.1 + bx x + by y on equal cells: the
// one-sided derivatives are exact, the cross derivatives twice the gradient
// (a difference over two cells divided by one cell size).
TEST(ExplicitTurbulence, GradientsOfLinearFields) {
  const float ax = 2e-3f, ay = -1e-3f, bx = 5e-4f, by = 3e-3f;
  Model m;
  explicit_grid(m, std::vector<float>(7, 20.0f), std::vector<float>(6, 20.0f));
  INITIALIZE_FLOW_ARRAYS(m);
  allocate_outputs(m);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    const int c = i > m.geo.ncells ? m.exp.g.ghost_src_exp(i - m.geo.ncells) : i;
    m.flow.u(i) = 0.2f + ax * m.geo.x(c) + ay * m.geo.y(c);
    m.flow.v(i) = -0.1f + bx * m.geo.x(c) + by * m.geo.y(c);
  }
  DERIVATIVEEXP(m);
  for (int j = 2; j <= 5; ++j)
    for (int i = 2; i <= 6; ++i) {
      const int k = cell_at(m, i, j);
      EXPECT_NEAR(m.flow.dux(k), ax, 1e-3f * ax) << "cell " << i << "," << j;
      EXPECT_NEAR(m.flow.dvy(k), by, 1e-3f * by) << "cell " << i << "," << j;
      EXPECT_NEAR(m.flow.duy(k), 2.0f * ay, 1e-3f * std::fabs(ay)) << "cell " << i << "," << j;
      EXPECT_NEAR(m.flow.dvx(k), 2.0f * bx, 1e-3f * bx) << "cell " << i << "," << j;
    }
  // Ghost cells keep their values.
  EXPECT_EQ(m.flow.dux(m.geo.ncellsD), -7.0f);
}

// Uniform flow has no gradient anywhere, boundary cells included.
TEST(ExplicitTurbulence, UniformFlowHasNoGradient) {
  Model m;
  explicit_grid(m, {10, 20, 15, 5}, {8, 12, 30}, {}, {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1});
  INITIALIZE_FLOW_ARRAYS(m);
  allocate_outputs(m);
  m.flow.u.fill(0.4f);
  m.flow.v.fill(-0.3f);
  DERIVATIVEEXP(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(m.flow.dux(i), 0.0f);
    EXPECT_EQ(m.flow.duy(i), 0.0f);
    EXPECT_EQ(m.flow.dvx(i), 0.0f);
    EXPECT_EQ(m.flow.dvy(i), 0.0f);
  }
}

// The wall distance by its definition: over every other dry active cell, and
// for a cell whose level is imposed every ghost cell too, the distance from
// the centre to the near edge.
std::vector<float> wall_by_all_pairs(const Model& m) {
  const auto& geo = m.geo;
  std::vector<float> d(static_cast<std::size_t>(geo.ncells), 1.0e9f);
  for (int i = 1; i <= geo.ncells; ++i) {
    float& di = d[static_cast<std::size_t>(i - 1)];
    const int last = m.exp.g.activity_exp(i, 3) == 0 ? geo.ncellsD : geo.ncells;
    for (int j = 1; j <= last; ++j) {
      if (j == i || (j <= geo.ncells && m.flow.iwet(j) != 0)) continue;
      const float ex = geo.x(i) - geo.x(j), ey = geo.y(i) - geo.y(j);
      di = std::min(di, std::sqrt(ex * ex + ey * ey) - 0.5f * std::min(geo.dx(j), geo.dy(j)));
    }
  }
  return d;
}

// Random stretched grids with land, random dry cells from none to most, and
// cells held by a level boundary: the same distances as the all-pairs search,
// to the last bit, at one and four threads.  Trials 12 on carry islands (dry
// discs and a dry band) on equal, stretched and mixed cells, whose inland
// cells a wet cell's search may pass over; on equal cells it does.
TEST(ExplicitTurbulence, WallDistanceEqualsAllPairsSearch) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> size(2.0f, 30.0f), unit(0.0f, 1.0f);
  const float dry_share[] = {0.0f, 0.0005f, 0.01f, 0.2f, 0.9f, 1.0f};
  int checked = 0;
  for (int trial = 0; trial < 18; ++trial) {
    const bool islands = trial >= 12;
    const int ni = 20 + static_cast<int>(rng() % 60), nj = 10 + static_cast<int>(rng() % 50);
    std::vector<float> w(ni), h(nj);
    for (int i = 0; i < ni; ++i) {
      const float grow = 10.0f * std::pow(1.04f, static_cast<float>(i));
      w[static_cast<std::size_t>(i)] = !islands ? (trial % 3 == 0 ? 10.0f : size(rng))
                                       : trial < 14 ? 10.0f
                                       : trial < 16 ? grow
                                                    : 4.0f + static_cast<float>(i % 5);
    }
    for (auto& v : h) v = !islands ? (trial % 3 == 0 ? 10.0f : size(rng)) : trial < 16 ? 10.0f : 6.0f;
    std::vector<int> type(static_cast<std::size_t>(ni * nj), 1);
    for (auto& t : type) t = unit(rng) < 0.05f ? 0 : 1;
    Model m;
    explicit_grid(m, w, h, {}, type);
    INITIALIZE_FLOW_ARRAYS(m);
    INITIALIZE_ACTIVITYARRAY(m);
    allocate_outputs(m);
    const float share = dry_share[trial % 6];
    for (int i = 1; i <= m.geo.ncells; ++i) m.flow.iwet(i) = unit(rng) < share ? 0 : 1;
    if (islands) {
      // Two discs of 4 to 8 cells' radius and, on odd trials, a band of columns.
      for (int i = 1; i <= m.geo.ncells; ++i) m.flow.iwet(i) = 1;
      for (int k = 0; k < 2; ++k) {
        const int ci = 1 + static_cast<int>(rng() % ni), cj = 1 + static_cast<int>(rng() % nj);
        const int r = 4 + static_cast<int>(rng() % 5);
        for (int i = 1; i <= m.geo.ncells; ++i) {
          const int di = m.geo.icell(i) - ci, dj = m.geo.jcell(i) - cj;
          if (di * di + dj * dj <= r * r) m.flow.iwet(i) = 0;
        }
      }
      if (trial % 2 == 1)
        for (int i = 1; i <= m.geo.ncells; ++i)
          if (m.geo.icell(i) > ni / 2 && m.geo.icell(i) <= ni / 2 + 4) m.flow.iwet(i) = 0;
    }
    // Cells held at a boundary level: along the south edge on odd trials.
    if (trial % 2 == 1)
      for (int i = 1; i <= m.geo.ncells; ++i)
        if (m.geo.cell2cell(3, i) > m.geo.ncells && unit(rng) < 0.5f) m.exp.g.activity_exp(i, 3) = 0;
    const std::vector<float> expect = wall_by_all_pairs(m);
    for (int nt : {1, 4}) {
      omp_set_num_threads(nt);
      m.flow.dwall.fill(-7.0f);
      m.exp.wall_known = false;  // a fresh search at each thread count
      DISWALLEXP(m);
      int wrong = 0;
      for (int i = 1; i <= m.geo.ncells; ++i) {
        const float e = expect[static_cast<std::size_t>(i - 1)];
        if (m.flow.dwall(i) != e && ++wrong <= 3)
          ADD_FAILURE() << "trial " << trial << ", " << nt << " threads, cell " << i << ": " << m.flow.dwall(i)
                        << " expected " << e;
        ++checked;
      }
      EXPECT_EQ(wrong, 0) << "trial " << trial;
      EXPECT_EQ(m.flow.dwall(m.geo.ncellsD), -7.0f) << "ghost entries are left alone";
    }
    if (islands && trial < 14) {
      const auto edge = m.exp.wall_edge.pick.size(), dry = m.exp.wall_dry.pick.size();
      EXPECT_LT(edge, dry) << "trial " << trial << ": wet cells search " << edge << " of the " << dry
                           << " dry cells, expected fewer";
    }
  }
  omp_set_num_threads(1);
  EXPECT_GT(checked, 10000);
}

// A run of update calls on an island grid with a held mouth.  Between calls
// the dry set floods, dries anew far off, gains an inland cell, a held flag
// changes, the grid moves, or nothing changes.  Each call that follows a
// change gives the all-pairs distances to the last bit and counts one
// search; a call with nothing changed searches nothing and leaves dwall as
// it was, poison included.
TEST(ExplicitTurbulence, WallDistanceRenewedOnlyWhenFlagsChange) {
  Model m;
  island_basin(m, std::vector<float>(40, 10.0f), std::vector<float>(30, 10.0f), 12, 15, 16);
  auto set_wet = [&](int i, int j, int w) { m.flow.iwet(cell_at(m, i, j)) = w; };
  auto move_grid = [&] {  // the same grid shifted 3 m east, in new storage
    Array<float> x = m.geo.x;
    for (int i = 1; i <= m.geo.ncellsD; ++i) x(i) += 3.0f;
    m.geo.x = std::move(x);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool search;
  };
  const std::vector<Step> steps = {
      {"first call", [] {}, true},
      {"nothing changed", [] {}, false},
      {"an island edge cell floods", [&] { set_wet(12, 19, 1); }, true},
      {"a cell dries far from the island", [&] { set_wet(36, 4, 0); }, true},
      {"nothing changed again", [] {}, false},
      {"the far cell floods back", [&] { set_wet(36, 4, 1); }, true},
      {"an inland cell floods and dries again", [&] { set_wet(12, 15, 1); }, true},
      {"inland cell dries", [&] { set_wet(12, 15, 0); }, true},
      {"a mouth cell is no longer held", [&] { m.exp.g.activity_exp(cell_at(m, 1, 10), 3) = 1; }, true},
      {"the grid moves", move_grid, true},
      {"nothing changed at four threads", [] { omp_set_num_threads(4); }, false},
      {"a cell dries at four threads", [&] { set_wet(20, 28, 0); }, true},
  };
  long searches = m.exp.wall_searches;
  for (const Step& s : steps) {
    s.change();
    m.flow.dwall.fill(-7.0f);
    const std::vector<float> before(m.flow.dwall.data(), m.flow.dwall.data() + m.geo.ncells);
    DISWALLEXP(m);
    EXPECT_EQ(m.exp.wall_searches - searches, s.search ? 1 : 0) << s.what;
    searches = m.exp.wall_searches;
    const std::vector<float> expect = s.search ? wall_by_all_pairs(m) : before;
    int wrong = 0;
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (m.flow.dwall(i) != expect[static_cast<std::size_t>(i - 1)] && ++wrong <= 3)
        ADD_FAILURE() << s.what << ", cell " << i << ": " << m.flow.dwall(i) << " expected "
                      << expect[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(wrong, 0) << s.what;
  }
  omp_set_num_threads(1);
}

// Changes of a few cells renew the distances from the last ones; many changes
// search anew.  On a grid of mixed column widths with an island and a held
// mouth, each call after a change gives the all-pairs distances to the last
// bit and counts one renewal, and the partial ones count as such.  Equal rows
// make many ties: a cell between two dry cells at equal distance keeps its
// distance when either floods.  A run of random small changes follows.
TEST(ExplicitTurbulence, WallDistanceRenewedFromLastDistances) {
  std::vector<float> w(48);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = i % 7 == 3 ? 14.0f : 10.0f;
  Model m;
  island_basin(m, w, std::vector<float>(36, 10.0f), 14, 18, 25);
  auto set_wet = [&](int i, int j, int v) { m.flow.iwet(cell_at(m, i, j)) = v; };
  auto set_held = [&](int i, int j, int v) { m.exp.g.activity_exp(cell_at(m, i, j), 3) = v; };
  auto strip = [&](int j, int i0, int i1, int v) {
    for (int i = i0; i <= i1; ++i) set_wet(i, j, v);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool partial;
  };
  const std::vector<Step> steps = {
      {"first call", [] {}, false},
      {"a cell dries far from the island", [&] { set_wet(44, 5, 0); }, true},
      {"the far cell floods, the nearest wall of the cells around it", [&] { set_wet(44, 5, 1); }, true},
      {"the east tip of the island floods", [&] { set_wet(19, 18, 1); }, true},
      {"the east tip dries again", [&] { set_wet(19, 18, 0); }, true},
      {"a row of the island floods", [&] { strip(18, 9, 19, 1); }, true},
      {"an inland cell floods: its neighbours come to the edge", [&] { set_wet(14, 20, 1); }, true},
      {"the lake grows east: its first cell is nearest the rest of its shore",
       [&] { set_wet(15, 20, 1), set_wet(16, 20, 1); }, true},
      {"the lake grows west a cell", [&] { set_wet(13, 20, 1); }, true},
      {"the lake grows west another cell", [&] { set_wet(12, 20, 1); }, true},
      {"the lake grows west and north", [&] { set_wet(11, 20, 1), set_wet(13, 21, 1); }, true},
      {"two cells dry at equal distance from the cell between", [&] { set_wet(30, 30, 0), set_wet(34, 30, 0); }, true},
      {"one of the two floods", [&] { set_wet(30, 30, 1); }, true},
      {"the other floods and the first dries", [&] { set_wet(34, 30, 1), set_wet(30, 30, 0); }, true},
      {"a mouth cell is no longer held", [&] { set_held(1, 18, 1); }, true},
      {"a cell beside the mouth becomes held", [&] { set_held(2, 12, 0); }, true},
      {"the flooded row dries at four threads", [&] { omp_set_num_threads(4), strip(18, 9, 19, 0); }, true},
      {"a strip of a tenth of the cells floods: a full search", [&] { omp_set_num_threads(1);
         for (int j = 1; j <= 4; ++j) strip(j, 1, 48, 0); }, false},
      {"it dries again, searched anew", [&] { for (int j = 1; j <= 4; ++j) strip(j, 1, 48, 1); }, false},
      {"a small change after the full search", [&] { set_wet(40, 30, 0); }, true},
  };
  auto check = [&](const std::string& what) {
    const std::vector<float> expect = wall_by_all_pairs(m);
    int wrong = 0;
    for (int i = 1; i <= m.geo.ncells; ++i)
      if (m.flow.dwall(i) != expect[static_cast<std::size_t>(i - 1)] && ++wrong <= 3)
        ADD_FAILURE() << what << ", cell " << i << ": " << m.flow.dwall(i) << " expected "
                      << expect[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(wrong, 0) << what;
  };
  long searches = m.exp.wall_searches, partial = m.exp.wall_partial;
  for (const Step& s : steps) {
    s.change();
    m.flow.dwall.fill(-7.0f);
    DISWALLEXP(m);
    EXPECT_EQ(m.exp.wall_searches - searches, 1) << s.what;
    EXPECT_EQ(m.exp.wall_partial - partial, s.partial ? 1 : 0) << s.what;
    searches = m.exp.wall_searches;
    partial = m.exp.wall_partial;
    check(s.what);
  }
  // Random runs of one to six flips of wet or held flags, at one and four
  // threads by turns.
  std::mt19937 rng(5);
  for (int k = 0; k < 40; ++k) {
    omp_set_num_threads(k % 2 == 0 ? 1 : 4);
    const int flips = 1 + static_cast<int>(rng() % 6);
    for (int f = 0; f < flips; ++f) {
      const int c = 1 + static_cast<int>(rng() % static_cast<unsigned>(m.geo.ncells));
      if (rng() % 5 == 0)
        m.exp.g.activity_exp(c, 3) = 1 - m.exp.g.activity_exp(c, 3);
      else
        m.flow.iwet(c) = 1 - m.flow.iwet(c);
    }
    DISWALLEXP(m);
    check("random run " + std::to_string(k));
  }
  EXPECT_GE(m.exp.wall_partial - partial, 35) << "renewals from the last distances in the random runs";
  omp_set_num_threads(1);
}

// Worked cases: a fully wet interior keeps 1e9; beside a dry cell of 10 m the
// distance is half a cell; a held boundary cell is half a cell from its ghost.
TEST(ExplicitTurbulence, WallDistanceWorkedCases) {
  Model m;
  explicit_grid(m, std::vector<float>(5, 10.0f), std::vector<float>(4, 10.0f));
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  allocate_outputs(m);
  DISWALLEXP(m);
  for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_EQ(m.flow.dwall(i), 1.0e9f) << "cell " << i;
  m.flow.iwet(cell_at(m, 3, 2)) = 0;
  m.exp.g.activity_exp(cell_at(m, 5, 4), 3) = 0;
  DISWALLEXP(m);
  EXPECT_EQ(m.flow.dwall(cell_at(m, 4, 2)), 5.0f);
  EXPECT_EQ(m.flow.dwall(cell_at(m, 3, 2)), 1.0e9f) << "a dry cell alone does not see itself";
  EXPECT_NEAR(m.flow.dwall(cell_at(m, 4, 3)), std::sqrt(200.0f) - 5.0f, 1e-5f);
  EXPECT_EQ(m.flow.dwall(cell_at(m, 5, 4)), 5.0f) << "held boundary cell";
}

}  // namespace
}  // namespace zeb
