// Bed change of the single-grain formulations: uniform rates leave the inside
// unchanged, a closed basin keeps its sediment volume (avalanching and dry
// cells included, on a stretched grid, at any thread count), mound cells of
// porosity 0.2 change five times as fast, and the rules at dry cells, steep
// pairs and raised beds.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

#include "explicit/exp_sed_fixture.h"

namespace zeb {
namespace {

using test::cell_at;

TEST(ExpSedBed, UniformRatesChangeNothingInside) {
  Model m;
  const int ni = 8, nj = 6;
  test::sed_basin(m, std::vector<float>(ni, 5.0f), std::vector<float>(nj, 4.0f), std::vector<float>(ni * nj, 2.0f), 2);
  auto& tr = m.exp.tr;
  tr.qsx_exp.fill(2e-5f);
  tr.qsy_exp.fill(-1e-5f);
  m.exp.g.sedtimer_exp = 60.0f;
  ST_BED_CHANGES_3(m);
  for (int j = 2; j < nj; ++j)
    for (int i = 2; i < ni; ++i) {
      const int c = cell_at(m, i, j);
      EXPECT_EQ(tr.dzb_exp(c), 0.0f) << "inner cell " << i << "," << j << ": measured " << tr.dzb_exp(c)
                                     << ", expected 0";
    }
  // The west column sends east and receives nothing: it loses q T / dx.
  const float west = tr.dzb_exp(cell_at(m, 1, 3));
  EXPECT_NEAR(west, -2e-5f * 60.0f / 5.0f, 1e-9) << "west column";
}

// A closed 80 x 60 basin on a stretched grid with a rough bed, some dry
// cells and random rates: the sediment step and the bed update keep
// sum(dzb A) at zero, and the result does not depend on the thread count.
std::vector<float> closed_basin_beds(int threads, double& net, double& moved, int& avalanched) {
  const int ni = 80, nj = 60;
  std::vector<float> w, h, d;
  for (int i = 0; i < ni; ++i) w.push_back(3.0f + 0.05f * static_cast<float>(i));
  for (int j = 0; j < nj; ++j) h.push_back(2.0f + 0.1f * static_cast<float>(j % 7));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int k = 0; k < ni * nj; ++k) d.push_back(2.0f + 1.5f * u(rng));
  Model m;
  test::sed_basin(m, w, h, d, 2);
  m.sed.useaval = true;
  m.sed.morfac = 3.0f;
  auto& tr = m.exp.tr;
  const int n = m.geo.ncells;
  for (int i = 1; i <= n; ++i) {
    if (i % 11 == 0) m.flow.iwet(i) = 0;
    tr.qsx_exp(i) = 1e-4f * u(rng);
    tr.qsy_exp(i) = 1e-4f * u(rng);
  }
  UPDATEDUMMYCELLS(m);
  const std::vector<float> before(m.geo.zb.begin(), m.geo.zb.end());
  const int old = omp_get_max_threads();
  omp_set_num_threads(threads);
  m.exp.g.sedtimer_exp = 30.0f;
  ST_WET_DRY_CHECK(m);
  const std::vector<float> qx0(tr.qsx_exp.begin(), tr.qsx_exp.end()), qy0(tr.qsy_exp.begin(), tr.qsy_exp.end());
  ST_AVALANCHE(m);
  avalanched = 0;
  for (int i = 1; i <= n; ++i)
    avalanched += (tr.qsx_exp(i) != qx0[static_cast<std::size_t>(i - 1)]) +
                  (tr.qsy_exp(i) != qy0[static_cast<std::size_t>(i - 1)]);
  ST_BED_CHANGES_3(m);
  ST_MORPHOLOGY(m);
  omp_set_num_threads(old);
  net = moved = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double a = static_cast<double>(m.geo.dx(i)) * m.geo.dy(i);
    const double dz = static_cast<double>(m.geo.zb(i)) - before[static_cast<std::size_t>(i - 1)];
    net += dz * a;
    moved += std::fabs(dz) * a;
  }
  return std::vector<float>(m.geo.zb.begin(), m.geo.zb.end());
}

TEST(ExpSedBed, ClosedBasinKeepsItsSedimentAtAnyThreadCount) {
  double net1, moved1, net4, moved4;
  int aval1, aval4;
  const auto zb1 = closed_basin_beds(1, net1, moved1, aval1);
  const auto zb4 = closed_basin_beds(4, net4, moved4, aval4);
  EXPECT_GT(aval1, 100) << "pairs steeper than the repose slope";
  EXPECT_GT(moved1, 0.0);
  EXPECT_LE(std::fabs(net1), 1e-5 * moved1) << "sum(dzb A) measured " << net1 << " m^3, expected 0 (moved "
                                            << moved1 << " m^3)";
  ASSERT_EQ(zb1.size(), zb4.size());
  int differ = 0;
  for (std::size_t k = 0; k < zb1.size(); ++k) differ += zb1[k] != zb4[k];
  EXPECT_EQ(differ, 0) << "beds that differ between 1 and 4 threads";
}

TEST(ExpSedBed, MoundCellOfPorosityTwoTenthsMovesFiveTimesAsFast) {
  Model m;
  test::sed_basin(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f}, 2);
  auto& str = m.exp.str;
  str.struct_exp = str.rm_on = true;
  str.nrm_exp = 1;
  str.rm_cell.allocate(1);
  str.rm_cell(1) = 3;
  str.rm_por.allocate(1);
  str.rm_por(1) = 0.2f;
  m.sed.morfac = 2.0f;
  m.exp.tr.dzb_exp(1) = m.exp.tr.dzb_exp(3) = 0.001f;
  const float z1 = m.geo.zb(1), z3 = m.geo.zb(3);
  ST_MORPHOLOGY(m);
  const double plain = m.geo.zb(1) - z1, mound = m.geo.zb(3) - z3;
  EXPECT_NEAR(plain, 0.001 * 2.0 / 0.6, 1e-4 * 0.001 * 2.0 / 0.6) << "ordinary cell: dzb morfac/(1 - n)";
  EXPECT_NEAR(mound / plain, 5.0, 5e-4) << "mound cell measured " << mound << " m, ordinary " << plain << " m";
  EXPECT_EQ(m.exp.tr.dzb_exp(3), 0.0f) << "the accumulated change restarts";
}

TEST(ExpSedBed, RaisedBedLiftsTheLevelAndGhostsFollow) {
  Model m;
  test::sed_basin(m, {10, 10}, {10, 10}, {0.5f, 0.5f, 0.5f, 0.5f}, 2);
  auto& g = m.exp.g;
  m.exp.tr.dzb_exp(1) = 0.6f * 0.6f;  // 0.6 m of bed after the porosity factor
  ST_MORPHOLOGY(m);
  EXPECT_NEAR(m.geo.zb(1), 0.1f, 1e-6) << "raised bed";
  EXPECT_FLOAT_EQ(g.etan_exp(1), m.geo.zb(1) + 0.1f * g.hdry_exp) << "level lifted to 0.1 hdry above the bed";
  EXPECT_FLOAT_EQ(g.etan_exp(2), 0.0f) << "untouched level";
  const int n = m.geo.ncells;
  for (int k = 1; k <= m.geo.ncellsD - n; ++k)
    EXPECT_EQ(m.geo.zb(n + k), m.geo.zb(g.ghost_src_exp(k))) << "ghost " << n + k << " keeps its source's bed";
}

// Two cells in a column, the north one higher by `rise` over 10 m cells.
TEST(ExpSedBed, AvalancheAndDryCellRules) {
  const float t = 0.6248694f, R = 0.01f;
  struct Case {
    const char* name;
    float slope;
    int wet1, wet2;
    float want_south, want_north;  // y rates added to the south and north cell
  };
  const Case cases[] = {
      {"at the repose slope", t, 1, 1, 0.0f, 0.0f},
      {"steeper, capped", t + 0.5f, 1, 1, 0.0f, -R},
      {"a little steeper", t + 0.004f, 1, 1, 0.0f, -0.004f},
      {"falling north", -(t + 0.5f), 1, 1, R, 0.0f},
      {"both dry", t + 0.5f, 0, 0, 0.0f, 0.0f},
      {"one dry", t + 0.5f, 0, 1, 0.0f, -R},
  };
  for (const auto& c : cases) {
    Model m;
    test::sed_basin(m, {10}, {10, 10}, {2.0f, 2.0f}, 2);
    const int s = cell_at(m, 1, 1), nn = cell_at(m, 1, 2);
    m.geo.zb(nn) = m.geo.zb(s) + c.slope * 10.0f;
    UPDATEDUMMYCELLS(m);  // the ghost cells carry the beds of their sources
    m.flow.iwet(s) = c.wet1;
    m.flow.iwet(nn) = c.wet2;
    m.exp.tr.qsy_exp.fill(0.0f);
    m.exp.tr.qsx_exp.fill(0.0f);
    ST_AVALANCHE(m);
    EXPECT_NEAR(m.exp.tr.qsy_exp(s), c.want_south, 2e-6) << c.name << ": south cell";
    EXPECT_NEAR(m.exp.tr.qsy_exp(nn), c.want_north, 2e-6) << c.name << ": north cell";
  }
  // The dry-cell rule: no rate into a dry neighbour; a zero rate counts as pointing south/west.
  Model m;
  test::sed_basin(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f}, 2);
  m.flow.iwet(3) = 0;
  auto& tr = m.exp.tr;
  tr.qsx_exp(1) = 0.0f;  // towards the west wall (a ghost cell, dry)
  tr.qsx_exp(2) = 1e-4f;   // into the dry cell 3
  tr.qsx_exp(3) = -1e-4f;  // out of the dry cell into the wet one
  for (int i = 1; i <= m.geo.ncellsD; ++i)
    if (i > m.geo.ncells) m.flow.iwet(i) = 0;
  ST_WET_DRY_CHECK(m);
  EXPECT_EQ(tr.qsx_exp(2), 0.0f) << "rate into a dry cell";
  EXPECT_EQ(tr.qsx_exp(3), -1e-4f) << "rate out of a dry cell into a wet one";
}

}  // namespace
}  // namespace zeb
