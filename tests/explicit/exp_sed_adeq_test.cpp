// The A-D suspended concentration: the settling cap, the sediment volume of a
// closed basin (suspension plus bed) at any thread count, and an outflow
// beyond a cell's content held to it.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "explicit/exp_sed_fixture.h"
#include "support/run_program.h"

namespace zeb {
namespace {

TEST(ExpSedAdeq, SettlingCapLeavesOnePercentPlusPickUp) {
  Model m;
  const float h = 0.5f, C = 1e-3f, dt = 600.0f;
  test::sed_basin(m, {10, 10, 10}, {10, 10, 10}, std::vector<float>(9, h), 3);
  auto& g = m.exp.g;
  g.uc_exp.fill(1.0f);
  g.vc_exp.fill(0.0f);
  for (int i = 1; i <= m.geo.ncellsD; ++i) m.exp.tr.sedrec(i).sed_conc = C;
  g.sedtimer_exp = dt;
  exp_adeq_rates(m);
  UPDATE_ADSS_CONC(m);
  double qb, qs, Fs, cR, ws, a, b, c, d, e, eps, fc, fw;
  LUNDDRUX_(9.81f, 0, 0, 0, 1.0, h, 2e-4f, 0, 1e-6, 1025.0f, 2650.0f, qb, qs, 1, Fs, cR, ws, a, b, c, d, e, eps, fc, fw);
  ASSERT_GE(dt * ws / Fs, 1.0) << "the case must reach the cap";
  const double want = 0.01 * C + cR * ws * dt / h;
  const double got = m.exp.tr.sedrec(5).sed_conc;
  EXPECT_NEAR(got, want, 1e-4 * want) << "measured " << got << ", expected 0.01 C + cR ws dt/h = " << want;
  EXPECT_NEAR(m.exp.tr.qsx_exp(5), qb, 1e-5 * qb) << "bed load along the current";
}

// A closed 70 x 70 basin with random depths, currents, diffusivities,
// concentrations and face water fluxes: suspension plus bed,
// sum(C V) + sum(dzb A), is what it was; the results at 1 and 4 threads agree.
struct BasinResult {
  double before = 0, after = 0;
  std::vector<float> conc, dzb;
};
BasinResult closed_basin(int threads) {
  const int ni = 70, nj = 70;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> d;
  for (int k = 0; k < ni * nj; ++k) d.push_back(1.0f + 2.0f * u(rng));
  Model m;
  test::sed_basin(m, std::vector<float>(ni, 8.0f), std::vector<float>(nj, 6.0f), d, 3);
  m.sed.useaval = true;
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const int n = m.geo.ncells;
  BasinResult res;
  for (int i = 1; i <= n; ++i) {
    auto& r = tr.sedrec(i);
    g.uc_exp(i) = 0.2f + 0.8f * u(rng);
    g.vc_exp(i) = 0.5f * u(rng) - 0.25f;
    m.flow.vis(i) = 0.5f * u(rng);
    r.sed_conc = 1e-3f * u(rng);
    r.sed_qx_sum = m.geo.cell2cell(4, i) <= n ? 600.0f * (u(rng) - 0.5f) : 0.0f;
    r.sed_qy_sum = m.geo.cell2cell(3, i) <= n ? 600.0f * (u(rng) - 0.5f) : 0.0f;
    res.before += static_cast<double>(r.sed_conc) * r.sed_vol;
  }
  const int old = omp_get_max_threads();
  omp_set_num_threads(threads);
  g.sedtimer_exp = 60.0f;
  exp_adeq_rates(m);
  ST_WET_DRY_CHECK(m);
  ST_AVALANCHE(m);
  UPDATE_ADSS_CONC(m);
  ST_BED_CHANGES_3(m);
  omp_set_num_threads(old);
  for (int i = 1; i <= n; ++i) {
    const auto& r = tr.sedrec(i);
    res.after += static_cast<double>(r.sed_conc) * r.sed_vol +
                 static_cast<double>(tr.dzb_exp(i)) * m.geo.dx(i) * m.geo.dy(i);
    res.conc.push_back(r.sed_conc);
    res.dzb.push_back(tr.dzb_exp(i));
  }
  return res;
}

TEST(ExpSedAdeq, ClosedBasinKeepsSuspensionPlusBed) {
  const BasinResult one = closed_basin(1), four = closed_basin(4);
  EXPECT_NEAR(one.after, one.before, 1e-5 * one.before)
      << "sum(C V) + sum(dzb A) measured " << one.after << " m^3, expected " << one.before << " m^3";
  EXPECT_TRUE(one.conc == four.conc) << "concentrations differ between 1 and 4 threads";
  EXPECT_TRUE(one.dzb == four.dzb) << "bed changes differ between 1 and 4 threads";
}

// An outflow of ten times a cell's content is held to what the cell holds:
// it keeps a ten-thousandth of its content, its neighbour gets the rest, the
// sediment of the three cells is what it was and nothing goes below zero.
TEST(ExpSedAdeq, OutflowBeyondTheContentIsHeldToIt) {
  Model m;
  test::sed_basin(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f}, 3);
  auto& tr = m.exp.tr;
  for (int i = 1; i <= 3; ++i) tr.sedrec(i).sed_conc = 1e-3f;
  auto held = [&] {
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) s += static_cast<double>(tr.sedrec(i).sed_conc) * tr.sedrec(i).sed_vol;
    return s;
  };
  const double before = held();
  const float dt = 60.0f;
  m.exp.g.sedtimer_exp = dt;
  tr.sedrec(3).sed_qx_sum = 1.0f * dt;  // 1 m^2/s out of cell 2 into cell 3: six times its content
  UPDATE_ADSS_CONC(m);
  const float c2 = tr.sedrec(2).sed_conc, c3 = tr.sedrec(3).sed_conc;
  EXPECT_NEAR(c2, 1e-4f * 1e-3f, 1e-10f) << "cell 2 keeps 1e-4 of its content";
  EXPECT_NEAR(c3, 1e-3f * (2.0f - 1e-4f), 1e-8f) << "cell 3 gets the rest";
  EXPECT_NEAR(held(), before, 1e-6 * before) << "sum C V measured " << held() << " m^3, expected " << before;
  EXPECT_EQ(tr.sed_conc_min_exp, 0.0f);
  EXPECT_EQ(tr.sed_conc_min_cell, 0);
  const std::string log = test::read_file(m.run.dgfile);
  EXPECT_EQ(log.find("A-D concentration below zero"), std::string::npos) << log;
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

// A 4 x 3 basin with a river string on the west side (its active cells
// listed), one on the east side (the ghost cells beyond it listed) and a
// single water-level string on the north row.
struct Strings {
  Model m;
  std::vector<int> west, eastghost, north;
  Strings() {
    test::sed_basin(m, {10, 10, 10, 10}, {10, 10, 10}, std::vector<float>(12, 1.0f), 3);
    for (int j = 1; j <= 2; ++j) {
      west.push_back(test::cell_at(m, 1, j));
      eastghost.push_back(m.geo.cell2cell(2, test::cell_at(m, 4, j)));
    }
    for (int i = 2; i <= 3; ++i) north.push_back(test::cell_at(m, i, 3));
    m.bnd.bnd_q = {test::string_of<Q_TYPE>(west), test::string_of<Q_TYPE>(eastghost)};
    m.bnd.nbnd_q = 2;
    m.exp.bc.qstr_exp = {QSTR_TYPE{+1, false}, QSTR_TYPE{-1, false}};
    m.bnd.bnd_h = {test::string_of<H_TYPE>(north)};
    m.bnd.nbnd_h = 1;
    for (int i = 1; i <= m.geo.ncellsD; ++i) m.exp.tr.sedrec(i).sed_conc = 1e-4f * static_cast<float>(i);
  }
};

TEST(ExpSedAdeq, BoundaryRules) {
  Strings s;
  auto& m = s.m;
  auto& r = m.exp.tr.sedrec;
  // Inflow at the west river, outflow at the east one; water enters the
  // north row from beyond its north faces.
  for (int c : s.west) r(c).sed_qx_sum = 0.5f;
  for (int c : s.eastghost) r(c).sed_qx_sum = 0.5f;
  for (int c : s.north) m.exp.g.qy_exp(c) = -0.2f;
  ADEQ_CONC_BC(m);
  for (int c : s.west) {
    const int ghost = m.geo.cell2cell(4, c);
    EXPECT_EQ(r(ghost).sed_conc, r(c).sed_conc) << "ghost behind the west river takes its cell's concentration";
    EXPECT_FLOAT_EQ(m.exp.g.cfluxx_exp(c), 0.5f * r(c).sed_conc * 10.0f) << "west river face flux";
  }
  for (int c : s.eastghost) {
    const int inside = m.geo.cell2cell(4, c);
    EXPECT_EQ(r(c).sed_conc, r(inside).sed_conc) << "ghost beyond the east river takes the inner concentration";
    EXPECT_FLOAT_EQ(m.exp.g.cfluxx_exp(c), 0.5f * r(inside).sed_conc * 10.0f) << "east river face flux";
    EXPECT_EQ(r(c).sed_qx_sum, 0.0f) << "the ghost's sum restarts";
  }
  for (int c : s.north) {
    const int south = m.geo.cell2cell(3, c);
    EXPECT_EQ(r(c).sed_conc, r(south).sed_conc) << "north boundary cell " << c << " under inflow";
  }
}

TEST(ExpSedBed, RiverInflowKeepsTheBedOfItsCells) {
  Strings s;
  auto& m = s.m;
  auto& tr = m.exp.tr;
  tr.dzb_exp.fill(0.01f);
  m.exp.g.qx_exp.fill(0.0f);
  m.exp.g.qx_exp(s.west[0]) = 0.3f;   // entering
  m.exp.g.qx_exp(s.west[1]) = -0.3f;  // leaving
  m.exp.g.qx_exp(s.eastghost[0]) = -0.3f;  // entering from the east
  m.exp.g.sedtimer_exp = 60.0f;
  ST_BED_CHANGES_3(m);
  EXPECT_EQ(tr.dzb_exp(s.west[0]), 0.0f) << "west cell under inflow";
  EXPECT_EQ(tr.dzb_exp(s.west[1]), 0.01f) << "west cell under outflow";
  EXPECT_EQ(tr.dzb_exp(m.geo.cell2cell(4, s.eastghost[0])), 0.0f) << "east cell under inflow";
  EXPECT_EQ(tr.dzb_exp(m.geo.cell2cell(4, s.eastghost[1])), 0.01f) << "east cell without flow";
}

}  // namespace
}  // namespace zeb
