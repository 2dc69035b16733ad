// The explicit solver's rubble-mound and culvert set-up and the culvert step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_struct_cards.h"
#include "explicit/exp_lib.h"
#include "utilities/text_tools.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb {
namespace {

using test::cell_at;
using test::culvert_cards;
using test::mound_cards;
using test::explicit_grid;
using test::values;

// A 5 x 5 grid of unequal columns and rows, 3 m deep, ready for the set-up.
void grid5(Model& m, const std::vector<int>& celltype = {}) {
  explicit_grid(m, {10, 20, 30, 40, 50}, {10, 12, 14, 16, 18}, std::vector<float>(25, 3.0f), celltype);
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
}

std::string set_up(Model& m) {
  ::testing::internal::CaptureStdout();
  INITIALIZE_STRUCTURES_QZT(m);
  return ::testing::internal::GetCapturedStdout();
}

// The face tables of a mound: one cell, two cells side by side east-west,
// and one cell at the east edge, against faces counted by hand (cell,
// distance, A).
TEST(ExplicitStructures, MoundFaceTables) {
  struct Face {
    int i, j;  // column and row of the owning cell (i = 6: the ghost east of column 5)
    float dist, a;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    std::vector<Face> u, v;
  };
  const std::vector<Case> cases = {
      {"one cell", {{3, 3}}, {{3, 3, 15.0f, 0.01f}, {4, 3, 15.0f, 0.01f}}, {{3, 3, 7.0f, 0.01f}, {3, 4, 7.0f, 0.01f}}},
      {"two cells east-west",
       {{2, 3}, {3, 3}},
       {{2, 3, 10.0f, 0.01f}, {3, 3, 25.0f, 0.02f}, {4, 3, 15.0f, 0.02f}},
       {{2, 3, 7.0f, 0.01f}, {2, 4, 7.0f, 0.01f}, {3, 3, 7.0f, 0.02f}, {3, 4, 7.0f, 0.02f}}},
      {"east edge", {{5, 2}}, {{5, 2, 25.0f, 0.01f}, {6, 2, 25.0f, 0.01f}}, {{5, 2, 6.0f, 0.01f}, {5, 3, 6.0f, 0.01f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    grid5(m);
    std::vector<int> full;
    for (auto [i, j] : c.cells) full.push_back(5 * (j - 1) + i);
    mound_cards(m, full, {0.01f, 0.02f}, 2.0f);
    const std::string out = set_up(m);
    const auto& s = m.exp.str;
    auto owner = [&](int i, int j) { return i <= 5 ? cell_at(m, i, j) : m.geo.cell2cell(2, cell_at(m, 5, j)); };
    ASSERT_EQ(s.nrmx_exp, static_cast<int>(c.u.size()));
    ASSERT_EQ(s.nrmy_exp, static_cast<int>(c.v.size()));
    for (std::size_t k = 0; k < c.u.size(); ++k) {
      const int kk = static_cast<int>(k) + 1;
      EXPECT_EQ(s.rmx_cell(kk), owner(c.u[k].i, c.u[k].j)) << "u face " << kk;
      EXPECT_EQ(s.rmx_dist(kk), c.u[k].dist) << "u face " << kk << " distance";
      EXPECT_EQ(s.rmx_a(kk), c.u[k].a) << "u face " << kk << " A";
      EXPECT_EQ(s.rmx_b(kk), 3.0f);
    }
    for (std::size_t k = 0; k < c.v.size(); ++k) {
      const int kk = static_cast<int>(k) + 1;
      EXPECT_EQ(s.rmy_cell(kk), owner(c.v[k].i, c.v[k].j)) << "v face " << kk;
      EXPECT_EQ(s.rmy_dist(kk), c.v[k].dist) << "v face " << kk << " distance";
      EXPECT_EQ(s.rmy_a(kk), c.v[k].a) << "v face " << kk << " A";
    }
    const std::string n_u = list_directed(static_cast<int>(c.u.size())), n_v = list_directed(static_cast<int>(c.v.size()));
    EXPECT_NE(out.find(" Structures - U face mod = " + n_u + n_u + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Structures - V face mod = " + n_v + n_v + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SRM - u faces:"), std::string::npos);
    EXPECT_NE(out.find("SRM - v faces:"), std::string::npos);
  }
}

// The mound bed, hard bottom, ghost bed and start level; the porosity per cell.
TEST(ExplicitStructures, MoundBedAndLevel) {
  struct Case {
    float base;
    bool cold;
    float loaded, want;  // loaded level (hot start) and start level of the mound cell
  };
  const float hdry = 0.05f;
  const Case cases[] = {
      {2.0f, true, 0.0f, 0.0f},                                        // base below the datum: level 0
      {0.0f, true, 0.0f, static_cast<float>(0.0 + 0.9 * 0.05)},        // base at the datum: a film
      {-0.5f, true, 0.0f, static_cast<float>(0.5 + 0.9 * 0.05)},       // base above it: a film over the base
      {2.0f, false, 0.7f, 0.7f},                                       // hot start keeps the loaded level
      {-1.0f, false, 0.7f, static_cast<float>(1.0 + 0.9 * 0.05)},      // ... at least the film
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("base " + std::to_string(c.base) + (c.cold ? " cold" : " hot"));
    Model m;
    grid5(m);
    m.hot.coldstart = c.cold;
    const int k = cell_at(m, 5, 4);  // at the east edge: one ghost behind it
    const int other = cell_at(m, 2, 2);
    m.flow.eta.fill(c.loaded);
    m.exp.g.etan_exp.fill(c.loaded);
    m.sed.nhardbottom = 2;
    m.sed.idhardbottom.allocate(2);
    m.sed.hardbottomdepth.allocate(2);
    m.sed.idhardbottom(1) = other;
    m.sed.idhardbottom(2) = k;
    m.sed.hardbottomdepth.fill(3.5f);
    mound_cards(m, {5 * 3 + 5}, {0.02f}, c.base);
    set_up(m);
    EXPECT_EQ(m.geo.zb(k), -c.base);
    EXPECT_EQ(m.geo.zb(other), -3.0f);
    EXPECT_EQ(m.sed.hardbottomdepth(2), c.base) << "hard bottom of the mound cell";
    EXPECT_EQ(m.sed.hardbottomdepth(1), 3.5f);
    EXPECT_EQ(m.exp.str.rm_base(1), 3.0f) << "depth before the reset";
    const int ghost = m.geo.cell2cell(2, k);
    ASSERT_GT(ghost, m.geo.ncells);
    EXPECT_EQ(m.geo.zb(ghost), -c.base) << "ghost behind the mound cell";
    EXPECT_FLOAT_EQ(m.flow.eta(k), c.want);
    EXPECT_EQ(m.exp.g.etan_exp(k), m.flow.eta(k));
    EXPECT_EQ(m.flow.eta(ghost), m.flow.eta(k));
    EXPECT_EQ(m.exp.str.por_cell_exp(k), 0.2f);
    EXPECT_EQ(m.exp.str.por_cell_exp(other), 1.0f);
    (void)hdry;
  }
}

// On a telescoping grid the mound lowers the bed (its ghosts' too) and
// stores water at its porosity, but no face table is built: one warning.
TEST(ExplicitStructures, MoundOnTelescopingGrid) {
  Model m;
  test::explicit_tel_grid(m, testgrids::telescoping_cells());
  m.flow.eta.allocate(m.geo.ncellsD);
  ::testing::internal::CaptureStdout();
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  ::testing::internal::GetCapturedStdout();
  ASSERT_GT(m.exp.g.nghost_tel, 0);
  const int c = m.exp.g.tel_ghost_pair(1, 1), ghost = m.exp.g.tel_ghost_pair(2, 1);
  mound_cards(m, {m.geo.mapact2full(c)}, {0.02f}, 4.0f);
  const std::string out = set_up(m);
  EXPECT_NE(out.find("add no flow resistance"), std::string::npos) << out;
  EXPECT_EQ(out.find("Structures - U face mod"), std::string::npos) << out;
  EXPECT_EQ(m.exp.str.nrmx_exp, 0);
  EXPECT_EQ(m.exp.str.nrmy_exp, 0);
  EXPECT_EQ(m.exp.str.rm_cell(1), c);
  EXPECT_EQ(m.geo.zb(c), -4.0f);
  EXPECT_EQ(m.geo.zb(ghost), -4.0f) << "ghost behind the mound cell";
  EXPECT_EQ(m.flow.eta(c), 0.0f);
  EXPECT_EQ(m.exp.str.por_cell_exp(c), 0.2f);
}

// Without structure cards nothing changes and nothing is written.
TEST(ExplicitStructures, NoCardsNoChange) {
  Model m;
  grid5(m);
  const auto zb = values(m.geo.zb);
  EXPECT_EQ(set_up(m), "");
  EXPECT_EQ(values(m.geo.zb), zb);
  EXPECT_FALSE(m.exp.str.por_cell_exp.allocated());
}

// Structure cards of the implicit solver in an explicit run: one warning.
TEST(ExplicitStructures, ImplicitStructuresWarn) {
  Model m;
  grid5(m);
  m.structs.ncv = 1;
  const std::string out = set_up(m);
  EXPECT_NE(out.find("do not act on the flow of an explicit run"), std::string::npos) << out;
}

// Card values that cannot stand stop the set-up, naming the card and value.
TEST(ExplicitStructures, BadCardValuesStop) {
  struct Case {
    const char* card;
    const char* value;
    std::function<void(Model&)> spoil;
  };
  const std::vector<Case> cases = {
      {"STRUCT_RM", "cell 7", [](Model& m) { mound_cards(m, {7}, {0.02f}, 1.0f); }},  // land
      {"STRUCT_RM", "cell 26", [](Model& m) { mound_cards(m, {26}, {0.02f}, 1.0f); }},
      {"STRUCT_RM", "cell 0", [](Model& m) { mound_cards(m, {0}, {0.02f}, 1.0f); }},
      {"STRUCT_RM_POR", "value 0 ",
       [](Model& m) {
         mound_cards(m, {8}, {0.02f}, 1.0f);
         m.exp.str.rm_por.fill(0.0f);
       }},
      {"STRUCT_RM_POR", "value 1.5",
       [](Model& m) {
         mound_cards(m, {8}, {0.02f}, 1.0f);
         m.exp.str.rm_por.fill(1.5f);
       }},
      {"STRUCT_CUL", "cell 7", [](Model& m) { culvert_cards(m, {{8, 7}}); }},
      {"STRUCT_CUL_DIA", "value 0 ",
       [](Model& m) {
         culvert_cards(m, {{8, 9}});
         m.exp.str.cul_dia.fill(0.0f);
       }},
      {"STRUCT_CUL_LEN", "value -1",
       [](Model& m) {
         culvert_cards(m, {{8, 9}});
         m.exp.str.cul_len.fill(-1.0f);
       }},
      {"STRUCT_CUL_FRIC", "value -0.01",
       [](Model& m) {
         culvert_cards(m, {{8, 9}});
         m.exp.str.cul_fric.fill(-0.01f);
       }},
  };
  std::vector<int> type(25, 1);
  type[6] = 0;  // full-grid cell 7 is land
  for (const auto& c : cases) {
    Model m;
    grid5(m, type);
    c.spoil(m);
    const std::string out = test::stop_text([&] { INITIALIZE_STRUCTURES_QZT(m); });
    EXPECT_NE(out.find(std::string("Card ") + c.card + ":"), std::string::npos) << c.card << ": " << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.card << " " << c.value << ": " << out;
  }
}

// The culvert cells become active cells, listed once each in ascending order.
TEST(ExplicitStructures, CulvertCellList) {
  Model m;
  grid5(m);
  culvert_cards(m, {{13, 2}, {2, 20}});
  const std::string out = set_up(m);
  const auto& s = m.exp.str;
  EXPECT_EQ(values(s.cul_cell1), (std::vector<int>{cell_at(m, 3, 3), cell_at(m, 2, 1)}));
  EXPECT_EQ(values(s.culcell_list), (std::vector<int>{cell_at(m, 2, 1), cell_at(m, 3, 3), cell_at(m, 5, 4)}));
  EXPECT_EQ(values(s.cul_q), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FALSE(s.cul_salflux.allocated()) << "no salinity, no A-D: no flux array";
  // The list line as list-directed output writes it, without its trailing blanks.
  EXPECT_NE(out.find(list_directed(3) + std::string(rtrim(list_directed(20.0f))) + "\n"), std::string::npos) << out;
}

// Discharge of the default culvert (invert 1.0 m, diameter 0.67 m, n 0.025,
// length 5.0 m) at set levels, against the worked table.
TEST(ExplicitCulverts, DischargeTable) {
  struct Case {
    float eta1, eta2, q;
  };
  const Case cases[] = {{2.5f, 2.0f, 0.45357f},  {1.5f, 1.3f, 0.18772f}, {1.3f, 0.5f, 0.041508f},
                        {0.5f, 1.3f, -0.041508f}, {1.0f, 0.2f, 0.0f},     {0.4f, 0.9f, 0.0f},
                        {1.8f, 1.8f, 0.0f}};
  for (const auto& c : cases) {
    const float q = exp_culvert_discharge(c.eta1, c.eta2, 1.0f, 0.67f, 0.025f, 5.0f);
    EXPECT_NEAR(q, c.q, 3e-4 * std::fabs(c.q)) << "levels " << c.eta1 << " / " << c.eta2 << ": Q " << q
                                                << " expected " << c.q;
  }
  // Continuity at the crown: the mean level just below and just above it.
  const float crown = 1.0f + 0.67f;
  const float below = exp_culvert_discharge(crown + 0.05f - 1e-4f, crown - 0.05f - 1e-4f, 1.0f, 0.67f, 0.025f, 5.0f);
  const float above = exp_culvert_discharge(crown + 0.05f + 1e-4f, crown - 0.05f + 1e-4f, 1.0f, 0.67f, 0.025f, 5.0f);
  EXPECT_NEAR(below, above, 1e-3 * above) << "below the crown " << below << ", above " << above;
}

// One culvert step between two 10 m x 10 m cells of a three-cell row, with
// salinity: the discharge of the table, the volume moved is Q dt exactly, the
// salt mass is kept, and a dry upstream cell gives nothing.
struct CulvertRow {
  Model m;
  int c1 = 1, c2 = 3;
  explicit CulvertRow(bool salt = true) {
    explicit_grid(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f});  // bed -1 m
    INITIALIZE_FLOW_ARRAYS(m);
    INITIALIZE_ACTIVITYARRAY(m);
    m.exp.g.dtexp = 2.0f;
    m.sal.saltrans = salt;
    const int nd = m.geo.ncellsD;
    m.sal.sal.allocate(nd);
    m.sal.sal1.allocate(nd);
    m.exp.tr.salrec.allocate(nd);
    culvert_cards(m, {{1, 3}});
    set_up(m);
  }
  void levels(float e1, float e2, float s1, float s2) {
    for (auto [c, e, s] : {std::tuple{c1, e1, s1}, std::tuple{2, 0.0f, 20.0f}, std::tuple{c2, e2, s2}}) {
      m.flow.eta(c) = m.exp.g.etan_exp(c) = e;
      m.flow.iwet(c) = 1;
      m.sal.sal(c) = s;
      m.exp.tr.salrec(c).sal_vol = (static_cast<double>(e) + 1.0) * 100.0;
    }
  }
  double volume(int c) const { return (static_cast<double>(m.flow.eta(c)) - m.geo.zb(c)) * 100.0; }
  double salt() const {
    double s = 0.0;
    for (int c = 1; c <= 3; ++c) s += static_cast<double>(m.sal.sal(c)) * volume(c);
    return s;
  }
};

TEST(ExplicitCulverts, StepMovesWaterAndSalt) {
  struct Case {
    float e1, e2, q;
  };
  const Case cases[] = {{2.5f, 2.0f, 0.45357f}, {1.5f, 1.3f, 0.18772f}, {0.5f, 1.3f, -0.041508f}};
  for (const auto& c : cases) {
    CulvertRow r;
    r.levels(c.e1, c.e2, 30.0f, 10.0f);
    const double v1 = r.volume(1), v3 = r.volume(3), salt = r.salt();
    UPDATE_CULVERTS(r.m);
    const float q = r.m.exp.str.cul_q(1);
    EXPECT_NEAR(q, c.q, 3e-4 * std::fabs(c.q)) << "levels " << c.e1 << " / " << c.e2;
    const double moved = static_cast<double>(q) * 2.0;
    const double ulp = 100.0 * 2.4e-7;  // one level rounding over the cell
    EXPECT_NEAR(r.volume(1) - v1, -moved, ulp) << "volume out of cell 1";
    EXPECT_NEAR(r.volume(3) - v3, moved, ulp) << "volume into cell 3";
    EXPECT_NEAR(r.salt(), salt, 1e-6 * salt) << "salt " << r.salt() << " expected " << salt;
    const float up = q > 0.0f ? 30.0f : 10.0f;
    EXPECT_NEAR(r.m.exp.str.cul_salflux(1), q * up, 1e-6);
    EXPECT_EQ(r.m.sal.sal1(1), r.m.sal.sal(1));
  }
  CulvertRow dry;
  dry.levels(2.5f, 2.0f, 30.0f, 10.0f);
  dry.m.flow.iwet(1) = 0;
  UPDATE_CULVERTS(dry.m);
  EXPECT_EQ(dry.m.exp.str.cul_q(1), 0.0f) << "dry upstream cell";
  EXPECT_EQ(dry.m.flow.eta(1), 2.5f);
  EXPECT_EQ(dry.m.flow.eta(3), 2.0f);
}

// A culvert cannot draw more than the water above zb + 0.1 hdry of its
// upstream cell: a shallow 1 m x 1 m cell feeding a large one is emptied to
// that floor in one step, and the water and salt are kept.
TEST(ExplicitCulverts, UpstreamCellIsNotOverdrawn) {
  Model m;
  explicit_grid(m, {1, 1, 100}, {1}, {-1.5f, 1.0f, 1.0f});  // cell 1 bed at 1.5 m
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  m.exp.g.dtexp = 10.0f;
  m.sal.saltrans = true;
  m.sal.sal.allocate(m.geo.ncellsD);
  m.sal.sal1.allocate(m.geo.ncellsD);
  m.exp.tr.salrec.allocate(m.geo.ncellsD);
  culvert_cards(m, {{1, 3}});
  set_up(m);
  const float e1 = 2.5f, e3 = 1.2f;
  const double a1 = 1.0, a3 = 100.0;
  m.flow.eta(1) = m.exp.g.etan_exp(1) = e1;
  m.flow.eta(3) = m.exp.g.etan_exp(3) = e3;
  m.flow.iwet(1) = m.flow.iwet(3) = 1;
  m.sal.sal(1) = 30.0f;
  m.sal.sal(3) = 0.0f;
  m.exp.tr.salrec(1).sal_vol = (2.5 - 1.5) * a1;
  m.exp.tr.salrec(3).sal_vol = (1.2 + 1.0) * a3;
  UPDATE_CULVERTS(m);
  const double floor1 = static_cast<float>(1.5 + 0.1 * 0.05);
  EXPECT_EQ(m.flow.eta(1), static_cast<float>(floor1)) << "cell 1 drained to its floor";
  const double moved = (e1 - floor1) * a1;
  EXPECT_NEAR(m.exp.str.cul_q(1) * 10.0, moved, 1e-6) << "discharge limited to the water there";
  EXPECT_NEAR((m.flow.eta(3) - e3) * a3, moved, 2.4e-7 * a3) << "volume into cell 3";
  const double salt0 = 30.0 * 1.0;
  const double salt1 = m.sal.sal(1) * m.exp.tr.salrec(1).sal_vol + m.sal.sal(3) * m.exp.tr.salrec(3).sal_vol;
  EXPECT_NEAR(salt1, salt0, 1e-6 * salt0);
  EXPECT_NEAR(m.sal.sal(1), 30.0f, 3e-5f) << "the water left keeps its salinity";
}

// A culvert into a rubble-mound cell raises its level by the volume over
// por dx dy: por * dlevel * area is the volume moved.
TEST(ExplicitCulverts, IntoMoundCellKeepsPorousVolume) {
  Model m;
  explicit_grid(m, {10, 10, 10}, {10}, {1.0f, 1.0f, 1.0f});
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  m.exp.g.dtexp = 2.0f;
  mound_cards(m, {3}, {0.02f}, 1.0f);
  culvert_cards(m, {{1, 3}});
  set_up(m);
  for (int c : {1, 3}) m.flow.iwet(c) = 1;
  m.flow.eta(1) = m.exp.g.etan_exp(1) = 2.5f;
  m.flow.eta(3) = m.exp.g.etan_exp(3) = 2.0f;
  UPDATE_CULVERTS(m);
  const double moved = m.exp.str.cul_q(1) * 2.0;
  EXPECT_NEAR((m.flow.eta(3) - 2.0) * 100.0 * 0.2, moved, 1e-4) << "porous volume gained";
  EXPECT_NEAR((2.5 - m.flow.eta(1)) * 100.0, moved, 1e-4) << "volume lost";
}

}  // namespace
}  // namespace zeb
