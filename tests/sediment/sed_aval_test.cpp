// Avalanching: two-cell cases with the log, sand piles steeper than repose on
// a Cartesian grid, a telescoping grid and a mesh (no face left steeper than
// the repose slope, volume sum A zb kept), the hard bottom, several classes
// and the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "sediment/sed_graded.h"
#include "sediment/sed_graded_fixture.h"

using namespace zeb;
using zeb::test::GradedBed;

namespace {

const std::string kHeader = "  Avalanching:  Iteration    Number";
std::string iter_line(int n, int count) { return " " + std::string(12, ' ') + fmt_i(n, 8) + "   " + fmt_i(count, 9); }

// Two 10 m cells in a row, the east one dz higher.
GradedBed two_cells(float dz, int nsed = 1) {
  GradedBed g(zeb::test::uniform_cells(2, 1, 10.0f, 10.0f), nsed, 5);
  g.m.geo.zb(1) = 0.0f;
  g.m.geo.zb(2) = dz;
  g.m.sed.dzb.fill(0.0f);
  return g;
}

// Largest slope over the faces between active cells, leaving out faces whose
// higher cell lies at its hard bottom.
float steepest(const Model& m) {
  const auto& geo = m.geo;
  float s = 0.0f;
  for (int c = 1; c <= geo.ncells; ++c)
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int nb = geo.cell2cell(f, c);
      if (nb < 1 || nb > geo.ncells) continue;
      const int hi = geo.zb(nb) > geo.zb(c) ? nb : c;
      if (geo.zb(hi) <= m.sed.hardzb(hi) + 1e-5f) continue;
      s = std::max(s, std::fabs(geo.zb(nb) - geo.zb(c)) / geo.dc(f, c));
    }
  return s;
}

// A cone of slope `slope` and height h around (x0, y0).
void pile(Model& m, float x0, float y0, float h, float slope) {
  for (int c = 1; c <= m.geo.ncellsD; ++c) {
    const float r = std::hypot(m.geo.x(c) - x0, m.geo.y(c) - y0);
    m.geo.zb(c) = std::max(h - slope * r, 0.0f);
  }
}

struct PileCase {
  const char* name;
  std::function<void(Model&)> grid;
  float x0, y0, h;
};

std::vector<PileCase> pile_cases() {
  return {
      {"cartesian", zeb::test::uniform_cells(20, 20, 1.0f, 1.0f), 10.0f, 10.0f, 6.0f},
      {"telescoping", [](Model& m) { testgrids::telescoping(m); }, 80.0f, 80.0f, 30.0f},
      {"mesh",
       [](Model& m) {
         testgrids::build_mesh(m, testgrids::lattice_mesh_spec(10, 10, 2.0f, testgrids::MeshKind::mixed, 0.2f));
       },
       10.0f, 10.0f, 6.0f},
  };
}

}  // namespace

// Slope 2S, avalrelax 1: one iteration brings it to S; equal and opposite
// changes; the header, iterations 1 and 2 and the dzbav line in the log.
TEST(SedAvalanche, TwoCellsInOneIteration) {
  auto g = two_cells(10.0f);  // slope 1 = 2 tan(phi) with tan(phi) = 0.5
  auto& sed = g.m.sed;
  sed.avalrelax = 1.0f;
  AVALANCHE(g.m);
  EXPECT_FLOAT_EQ((g.m.geo.zb(2) - g.m.geo.zb(1)) / g.m.geo.dc(4, 2), 0.5f);
  EXPECT_FLOAT_EQ(sed.dzb(1), 2.5f);
  EXPECT_FLOAT_EQ(sed.dzb(2), -2.5f);
  const std::vector<std::string> want = {kHeader, iter_line(1, 1), iter_line(2, 0), "    dzbav(     1) =   2.50000"};
  EXPECT_EQ(g.log(), want);
}

// A flat bed and one at the repose slope: nothing changes, nothing written.
// The default relaxation removes a tenth of the excess of an isolated face
// per iteration; a bed still steep after navalmax iterations is written back
// without a line for its last iteration.
TEST(SedAvalanche, FlatBedAndIterationLimit) {
  for (float dz : {0.0f, 5.0f}) {
    auto g = two_cells(dz);
    AVALANCHE(g.m);
    EXPECT_EQ(g.m.geo.zb(2), dz);
    EXPECT_EQ(g.m.sed.dzb(2), 0.0f);
    EXPECT_TRUE(g.log().empty());
  }
  auto g = two_cells(10.0f);
  g.m.sed.navalmax = 3;
  AVALANCHE(g.m);
  EXPECT_NEAR((g.m.geo.zb(2) - g.m.geo.zb(1)) / 10.0, 0.5 + 0.5 * std::pow(0.9, 3), 1e-6);
  const auto log = g.log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], iter_line(1, 1));
  EXPECT_EQ(log[2].substr(0, 10), "    dzbav(");
}

// The higher cell 1 m above its hard bottom: it goes down to it and no
// further; the lower cell gains what it lost.  At its hard bottom it is left
// steep and the face is not counted.
TEST(SedAvalanche, NeverBelowTheHardBottom) {
  auto g = two_cells(10.0f);
  g.m.sed.avalrelax = 1.0f;
  g.m.sed.hardzb(2) = 9.0f;
  AVALANCHE(g.m);
  EXPECT_EQ(g.m.geo.zb(2), 9.0f);
  EXPECT_FLOAT_EQ(g.m.geo.zb(1), 1.0f);
  EXPECT_FLOAT_EQ(g.m.sed.dzb(1) + g.m.sed.dzb(2), 0.0f);
  const auto log = g.log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], iter_line(2, 0));
}

// Sand piles steeper than repose: the iterations end with no steep face, no
// face to an active neighbour is steeper than tan(phi) + 1e-4, and the volume
// is kept; again with a hard bottom 0.4 m under the pile, never cut.
TEST(SedAvalanche, SandPilesOnThreeGridKinds) {
  for (bool hard : {false, true})
    for (const auto& k : pile_cases()) {
      GradedBed g(k.grid, 1, 5, std::string("aval_") + k.name);
      auto& sed = g.m.sed;
      sed.tanrepose = std::tan(32.0f * 0.017453292f);
      sed.navalmax = 20000;
      pile(g.m, k.x0, k.y0, k.h, 1.2f);
      if (hard)
        for (int c = 1; c <= g.ncells(); ++c)
          if (g.m.geo.zb(c) > 0.0f) sed.hardzb(c) = g.m.geo.zb(c) - 0.4f;
      const double v0 = g.volume(g.m.geo.zb);
      double scale = 0.0;
      for (int c = 1; c <= g.ncells(); ++c) scale += g.m.geo.areap(c) * std::fabs(g.m.geo.zb(c));
      const Array<float> zb0 = g.m.geo.zb;
      ASSERT_GT(steepest(g.m), 1.0f) << k.name;
      AVALANCHE(g.m);
      const auto log = g.log();
      ASSERT_GE(log.size(), 3u) << k.name;
      EXPECT_EQ(log.back().substr(0, 10), "    dzbav(") << k.name;
      EXPECT_LE(steepest(g.m), sed.tanrepose + 1e-4f) << k.name << (hard ? " hard" : "");
      EXPECT_NEAR(g.volume(g.m.geo.zb), v0, 1e-6 * scale) << k.name << (hard ? " hard" : "");
      double moved = 0.0;
      for (int c = 1; c <= g.ncells(); ++c) {
        EXPECT_FLOAT_EQ(sed.dzb(c), g.m.geo.zb(c) - zb0(c)) << k.name << " " << c;
        EXPECT_GE(g.m.geo.zb(c), sed.hardzb(c)) << k.name << " " << c;
        moved += std::fabs(sed.dzb(c));
      }
      EXPECT_GT(moved, 1.0) << k.name;
    }
}

// Several classes: the class changes added sum to the bed change added.
TEST(SedAvalanche, ClassChangesSumToTheBedChange) {
  GradedBed g(zeb::test::uniform_cells(8, 8, 1.0f, 1.0f), 3, 5);
  auto& sed = g.m.sed;
  pile(g.m, 4.0f, 4.0f, 3.0f, 1.2f);
  zeb::test::Lcg rnd(3);
  for (int c = 1; c <= g.ncells(); ++c) {
    float s = 0.0f;
    for (int k = 1; k <= 3; ++k) s += sed.pbk(c, k, 1) = rnd.next() + 0.1f;
    for (int k = 1; k <= 3; ++k) sed.pbk(c, k, 1) /= s;
    sed.dzb(c) = 0.01f;
    for (int k = 1; k <= 3; ++k) sed.dzbk(c, k) = sed.pbk(c, k, 1) * 0.01f;
  }
  AVALANCHE(g.m);
  for (int c = 1; c <= g.ncells(); ++c) {
    const float sum = sed.dzbk(c, 1) + sed.dzbk(c, 2) + sed.dzbk(c, 3);
    EXPECT_NEAR(sum, sed.dzb(c), 1e-6f) << c;
  }
}

// One and four threads give the same bed, bit for bit.
TEST(SedAvalanche, ThreadCountChangesNothing) {
  std::vector<Array<float>> zb;
  for (int threads : {1, 4}) {
    GradedBed g(zeb::test::uniform_cells(70, 70, 1.0f, 1.0f), 1, 5);
    zeb::test::Lcg rnd(9);
    for (int c = 1; c <= g.m.geo.ncellsD; ++c) g.m.geo.zb(c) = 2.0f * rnd.next();
    zeb::test::with_threads(threads, [&] { AVALANCHE(g.m); });
    zb.push_back(g.m.geo.zb);
  }
  for (std::size_t e = 0; e < zb[0].size(); ++e) ASSERT_EQ(zb[0].data()[e], zb[1].data()[e]) << e;
}
