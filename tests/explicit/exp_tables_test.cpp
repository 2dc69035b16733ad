// The Cartesian tables of the explicit solver on small grids whose tables are
// known by hand.
#include <gtest/gtest.h>
#include <omp.h>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using test::explicit_grid;
using test::string_of;
using test::values;

// 2 x 2 cells of 10 m; cells 1, 2 in the south row, 3, 4 in the north row.
TEST(ExplicitTables, TwoByTwoGhostsAndCorners) {
  Model m;
  explicit_grid(m, {10, 10}, {10, 10});
  m.exp.g.adv_exp = true;
  INITIALIZE_FLOW_ARRAYS(m);
  const auto& g = m.exp.g;
  ASSERT_EQ(m.geo.ncells, 4);
  ASSERT_EQ(m.geo.ncellsD, 12);
  EXPECT_EQ(values(g.ghost_src_exp), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
  // Each ghost points back to the cell the list names (the grid's own record).
  for (int k = 1; k <= 8; ++k) {
    const int ghost = 4 + k;
    bool back = false;
    for (int s = 1; s <= 4; ++s) back = back || m.geo.cell2cell(s, ghost) == g.ghost_src_exp(k);
    EXPECT_TRUE(back) << "ghost " << ghost;
  }
  EXPECT_EQ(values(g.bndcorner_exp), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(g.nrecorner_exp, 0);
}

// The same grid with its north-east cell inactive: an L with one re-entrant
// corner north of cell 2 and east of cell 3.
TEST(ExplicitTables, LShapeReentrantCornerOnlyWithAdvection) {
  for (bool adv : {true, false}) {
    Model m;
    explicit_grid(m, {10, 10}, {10, 10}, {}, {1, 1, 1, 0});
    m.exp.g.adv_exp = adv;
    INITIALIZE_FLOW_ARRAYS(m);
    const auto& g = m.exp.g;
    EXPECT_EQ(values(g.ghost_src_exp), (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(values(g.bndcorner_exp), (std::vector<int>{1, 2, 3}));
    if (adv) {
      ASSERT_EQ(g.nrecorner_exp, 1);
      EXPECT_EQ((std::vector<int>{g.recorner_exp(1, 1), g.recorner_exp(1, 2), g.recorner_exp(1, 3),
                                  g.recorner_exp(1, 4)}),
                (std::vector<int>{6, 10, 2, 3}));
    } else {
      EXPECT_EQ(g.nrecorner_exp, 0);
    }
  }
}

// Start level: 0 on water deeper than the film, zb + 0.9 hdry on shallower
// and dry ground (0.9 x 0.05 = 0.045 m); the ghosts copy their cells.
TEST(ExplicitTables, StartLevelFilmOnShallowAndDryGround) {
  Model m;
  // Depths (positive down): deep, exactly the film depth, dry 0.5 m above.
  explicit_grid(m, {10, 10, 10}, {10}, {2.0f, 0.045f, -0.5f});
  INITIALIZE_FLOW_ARRAYS(m);
  const auto& eta = m.flow.eta;
  EXPECT_FLOAT_EQ(eta(1), 0.0f);
  EXPECT_FLOAT_EQ(eta(2), -0.045f + 0.045f);
  EXPECT_NEAR(eta(3), 0.5f + 0.045f, 1e-6f) << "measured " << eta(3) << " expected 0.545";
  for (int g = 1; g <= m.geo.ncellsD - m.geo.ncells; ++g) {
    const int s = m.exp.g.ghost_src_exp(g);
    EXPECT_EQ(eta(m.geo.ncells + g), eta(s));
    EXPECT_EQ(m.geo.zb(m.geo.ncells + g), m.geo.zb(s));
  }
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    EXPECT_EQ(m.flow.iwet(i), 1);
    EXPECT_EQ(m.exp.g.pfac_exp(i), 1.0f);
  }
}

// A start state loaded from a file keeps its levels: a deep cell at 0.3 m, a
// cell marked dry (-999) and one with 0.01 m of water take the film; the
// fluxes start at 0 with one warning.
TEST(ExplicitTables, LoadedStartLevelKept) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10}, {2.0f, 1.0f, 0.5f});
  m.hot.coldstart = false;
  m.flow.eta.allocate(m.geo.ncellsD);
  m.flow.eta(1) = 0.3f;
  m.flow.eta(2) = -999.0f;
  m.flow.eta(3) = -0.49f;
  ::testing::internal::CaptureStdout();
  INITIALIZE_FLOW_ARRAYS(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.flow.eta(1), 0.3f);
  EXPECT_NEAR(m.flow.eta(2), -1.0f + 0.045f, 1e-6f) << "measured " << m.flow.eta(2) << " expected -0.955";
  EXPECT_NEAR(m.flow.eta(3), -0.5f + 0.045f, 1e-6f) << "measured " << m.flow.eta(3) << " expected -0.455";
  EXPECT_EQ(m.exp.g.etan_exp(1), 0.3f);
  EXPECT_EQ(m.exp.g.qx_exp(1), 0.0f);
  EXPECT_NE(out.find("WARNING: The explicit solver restarts the face fluxes at 0"), std::string::npos) << out;
}

// A single-level string along the west edge of a 3 x 4 grid, rows 2 to 4,
// listed south to north or north to south: the same flags.
TEST(ExplicitTables, WestEdgeStringEitherDirection) {
  std::vector<std::vector<int>> flags;
  for (const std::vector<int>& cells : {std::vector<int>{4, 7, 10}, std::vector<int>{10, 7, 4}}) {
    Model m;
    explicit_grid(m, {10, 10, 10}, {10, 10, 10, 10});
    m.bnd.bnd_h.push_back(string_of<H_TYPE>(cells));
    m.bnd.nbnd_h = 1;
    INITIALIZE_ACTIVITYARRAY(m);
    flags.push_back(values(m.exp.g.activity_exp));
    const auto& a = m.exp.g.activity_exp;
    // (west face, south face, level) of the string cells and of cell 1 below them.
    EXPECT_EQ((std::vector<int>{a(4, 1), a(4, 2), a(4, 3)}), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ((std::vector<int>{a(7, 1), a(7, 2), a(7, 3)}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{a(10, 1), a(10, 2), a(10, 3)}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{a(1, 1), a(1, 2), a(1, 3)}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ((std::vector<int>{a(5, 1), a(5, 2), a(5, 3)}), (std::vector<int>{1, 1, 1}));
    for (int g = m.geo.ncells + 1; g <= m.geo.ncellsD; ++g) EXPECT_EQ(a(g, 1) + a(g, 2) + a(g, 3), 0);
  }
  EXPECT_EQ(flags[0], flags[1]);
}

// A north-edge string of a 3 x 3 grid: one north row per cell; its corner
// cells add one east (north-east) and one west (north-west) row.
TEST(ExplicitTables, NorthEdgeStringExtrapolationRows) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10, 10, 10});
  m.bnd.bnd_h.push_back(string_of<H_TYPE>({7, 8, 9}));
  m.bnd.nbnd_h = 1;
  INITIALIZE_EXTRAPOLATIONS_QZT(m);
  const auto& bc = m.exp.bc;
  const auto& c2c = m.geo.cell2cell;
  ASSERT_EQ(bc.extrap_n1, 3);
  for (int r = 1; r <= 3; ++r) {
    const int c = 6 + r;
    EXPECT_EQ(bc.extrap_tab1(r, 1), c2c(1, c));
    EXPECT_GT(bc.extrap_tab1(r, 1), m.geo.ncells);
    EXPECT_EQ(bc.extrap_tab1(r, 2), c);
  }
  EXPECT_EQ(bc.extrap_n2, 0);
  ASSERT_EQ(bc.extrap_n3, 1);
  EXPECT_EQ(bc.extrap_tab3(1, 1), c2c(2, 9));
  EXPECT_EQ(bc.extrap_tab3(1, 2), 9);
  ASSERT_EQ(bc.extrap_n4, 1);
  EXPECT_EQ(bc.extrap_tab4(1, 1), 7);
  EXPECT_EQ(bc.extrap_tab4(1, 2), 8);
}

// Three cells along the north edge, 10 m each, 60 m^3/s: 2 m^2/s into the
// south faces of the three ghosts north of them, pointing south.
TEST(ExplicitTables, NorthFluxStringBecomesGhostFacesAndUnitFlux) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10, 10});
  auto q = string_of<Q_TYPE>({4, 5, 6});
  q.fluxmode = 1;
  q.flux = 60.0f;
  m.bnd.bnd_q.push_back(q);
  m.bnd.nbnd_q = 1;
  std::vector<int> north;
  for (int c : {4, 5, 6}) north.push_back(m.geo.cell2cell(1, c));
  INITIALIZE_BC(m);
  const auto& r = m.bnd.bnd_q[0];
  EXPECT_EQ(values(r.cells), north);
  ASSERT_EQ(r.ntimes, 2);
  for (int j = 1; j <= 2; ++j) EXPECT_FLOAT_EQ(r.fluxcurve(j), 2.0f) << "unit flux, measured " << r.fluxcurve(j);
  ASSERT_EQ(m.exp.bc.qstr_exp.size(), 1u);
  EXPECT_EQ(m.exp.bc.qstr_exp[0].dirsign, -1);
  EXPECT_TRUE(m.exp.bc.qstr_exp[0].yface);
  auto log = test::read_lines(m.run.dgfile);
  EXPECT_NE(test::find_line(log, " finished initializing flow time series bcs"), -1);
}

// A string of one corner cell faces the boundary on two sides equally: it
// takes the first (south before west) once, with a warning.
TEST(ExplicitTables, CornerFluxStringTakesOneSide) {
  Model m;
  explicit_grid(m, {10, 20}, {10, 10});
  auto q = string_of<Q_TYPE>({1});
  q.fluxmode = 1;
  q.flux = 30.0f;
  m.bnd.bnd_q.push_back(q);
  m.bnd.nbnd_q = 1;
  ::testing::internal::CaptureStdout();
  INITIALIZE_BC(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("its discharge enters through its south faces"), std::string::npos) << out;
  const auto& r = m.bnd.bnd_q[0];
  EXPECT_EQ(r.cells(1), 1);
  EXPECT_FLOAT_EQ(r.fluxcurve(1), 3.0f);
  EXPECT_EQ(m.exp.bc.qstr_exp[0].dirsign, 1);
  EXPECT_TRUE(m.exp.bc.qstr_exp[0].yface);
}

// Along-boundary records of a west-edge string of three cells listed south
// to north: y faces, the northern cell of each pair drives the flux.
TEST(ExplicitTables, AlongBoundaryRecordsOfWestString) {
  Model m;
  explicit_grid(m, {10, 10}, {8, 12, 16});
  m.bnd.bnd_h.push_back(string_of<H_TYPE>({1, 3, 5}));
  m.bnd.nbnd_h = 1;
  m.met.wind_curve_on = true;
  ::testing::internal::CaptureStdout();
  INITIALIZE_WABC(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" WABC = F"), std::string::npos) << out;
  ASSERT_EQ(m.exp.bc.wabc_s.size(), 1u);
  const auto& w = m.exp.bc.wabc_s[0];
  EXPECT_EQ(w.name, "SWABC_1");
  EXPECT_EQ(values(w.ftype), (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(values(w.fsign), (std::vector<int>{-1, -1, 0}));
  EXPECT_EQ(values(w.fcell), (std::vector<int>{3, 5, 0}));
  EXPECT_EQ(values(w.dist), (std::vector<float>{10.0f, 14.0f, 0.0f}));
  EXPECT_EQ(values(w.flen), (std::vector<float>{10.0f, 10.0f, 0.0f}));
  EXPECT_TRUE(m.exp.bc.wabc_m.empty());
}

// The tables of a grid above the parallel size, built by one thread and by
// four: the same lists, flags and start values.  Worked counts: a ghost for
// every boundary face (ncellsD - ncells); boundary corners on the west column
// (80), the south row (119) and the 11 x 7 - 60 = 17 cells north and east of
// the land block; one re-entrant corner, north of cell (40, 29) and east of
// cell (39, 30).
TEST(ExplicitTables, SameTablesAtOneAndFourThreads) {
  const int saved = omp_get_max_threads();
  auto build = [](Model& m, int threads) {
    omp_set_num_threads(threads);
    test::holed_basin(m);
    m.exp.g.adv_exp = true;
    std::vector<int> west;
    for (int j = 1; j <= test::kHoledNj; ++j) west.push_back(test::cell_at(m, 1, j));
    m.bnd.bnd_h.push_back(string_of<H_TYPE>(west));
    m.bnd.nbnd_h = 1;
    INITIALIZE_FLOW_ARRAYS(m);
    INITIALIZE_ACTIVITYARRAY(m);
    INITIALIZE_EXTRAPOLATIONS_QZT(m);
  };
  Model one, four;
  build(one, 1);
  build(four, 4);
  omp_set_num_threads(saved);
  ASSERT_GT(one.geo.ncells, 4096);

  const auto& g1 = one.exp.g;
  const auto& g4 = four.exp.g;
  EXPECT_EQ(values(g1.ghost_src_exp), values(g4.ghost_src_exp));
  EXPECT_EQ(values(g1.cellrun_first_exp), values(g4.cellrun_first_exp));
  EXPECT_EQ(values(g1.cellrun_north_exp), values(g4.cellrun_north_exp));
  EXPECT_EQ(values(g1.bndcorner_exp), values(g4.bndcorner_exp));
  EXPECT_EQ(values(g1.recorner_exp), values(g4.recorner_exp));
  EXPECT_EQ(values(g1.activity_exp), values(g4.activity_exp));
  EXPECT_EQ(values(g1.etan_exp), values(g4.etan_exp));
  EXPECT_EQ(values(g1.uc_exp), values(g4.uc_exp));
  EXPECT_EQ(values(g1.pfac_exp), values(g4.pfac_exp));
  EXPECT_EQ(values(one.flow.eta), values(four.flow.eta));
  EXPECT_EQ(values(one.flow.iwet), values(four.flow.iwet));
  EXPECT_EQ(values(one.geo.zb), values(four.geo.zb));
  EXPECT_EQ(values(one.exp.bc.extrap_tab4), values(four.exp.bc.extrap_tab4));

  const int ncells = one.geo.ncells;
  EXPECT_EQ(static_cast<int>(g1.ghost_src_exp.size()), one.geo.ncellsD - ncells);
  EXPECT_EQ(g1.nbndcorner_exp, 80 + 119 + 17) << "measured " << g1.nbndcorner_exp << " expected 216";
  ASSERT_EQ(g1.nrecorner_exp, 1);
  const int c = test::cell_at(one, test::kHoleI0, test::kHoleJ0 - 1);
  const int nw = test::cell_at(one, test::kHoleI0 - 1, test::kHoleJ0);
  EXPECT_EQ(g1.recorner_exp(1, 3), c);
  EXPECT_EQ(g1.recorner_exp(1, 4), nw);
  EXPECT_EQ(one.geo.cell2cell(3, g1.recorner_exp(1, 1)), c);
  EXPECT_EQ(one.geo.cell2cell(4, g1.recorner_exp(1, 2)), nw);
  // Every seventh column carries the film, 0.9 x 0.05 m over its bed.
  const int shallow = test::cell_at(one, 7, 10);
  EXPECT_NEAR(one.flow.eta(shallow), -0.02f + 0.045f, 1e-6f)
      << "measured " << one.flow.eta(shallow) << " expected 0.025";
  EXPECT_EQ(one.flow.eta(test::cell_at(one, 8, 10)), 0.0f);
}

// Over storage that holds other values (arrays of the right size already
// there, as a second set-up finds them), every entry of the per-cell arrays,
// ghost cells included, takes its start value on a team of four: fluxes,
// face velocities and momentum terms 0, cell velocities 0.005 m/s, pressure
// factor 1, new level = level, activity from the neighbours (0 on ghosts).
TEST(ExplicitTables, EveryEntryTakesItsStartValueOverStaleStorage) {
  const int saved = omp_get_max_threads();
  omp_set_num_threads(4);
  Model m;
  test::holed_basin(m);
  auto& g = m.exp.g;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const std::vector<Array<float>*> zeros = {&g.qx_exp,      &g.qxn_exp,     &g.qy_exp,     &g.qyn_exp,
                                            &g.uf_exp,      &g.vf_exp,      &g.advmixx_exp, &g.advmixy_exp,
                                            &g.cfluxx_exp,  &g.cfluxxy_exp, &g.cfluxy_exp,  &g.cfluxyx_exp};
  const std::vector<Array<float>*> set = {&g.etan_exp, &g.uc_exp, &g.vc_exp, &g.pfac_exp};
  for (auto* list : {&zeros, &set})
    for (Array<float>* a : *list) {
      a->allocate(nd);
      a->fill(-7.5f);
    }
  g.activity_exp.allocate(nd, 3);
  g.activity_exp.fill(-7);
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  omp_set_num_threads(saved);
  ASSERT_GT(ncells, 4096);

  const auto& c2c = m.geo.cell2cell;
  int bad = 0;
  for (int i = 1; i <= nd; ++i) {
    for (const Array<float>* a : zeros) bad += (*a)(i) != 0.0f;
    bad += g.uc_exp(i) != 0.005f || g.vc_exp(i) != 0.005f || g.pfac_exp(i) != 1.0f;
    bad += g.etan_exp(i) != m.flow.eta(i);
    const bool cell = i <= ncells;
    bad += g.activity_exp(i, 1) != (cell && c2c(4, i) <= ncells ? 1 : 0);
    bad += g.activity_exp(i, 2) != (cell && c2c(3, i) <= ncells ? 1 : 0);
    bad += g.activity_exp(i, 3) != (cell ? 1 : 0);
  }
  EXPECT_EQ(bad, 0) << "entries off their start value, of " << nd << " cells";
}

}  // namespace
}  // namespace zeb
