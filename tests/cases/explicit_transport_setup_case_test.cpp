// The explicit transport set-up from card files: which records exist, the
// water volume each holds, and the cohesive flux-boundary file (its tables,
// and a clear stop naming file and line when it cannot be read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"
#include "support/run_program.h"

namespace zeb::expcase {
namespace {

using zeb::test::fresh_dir;

// A 6 x 5 basin of 10 m cells, 2 m deep, with a river of 3 cells on its
// west side and one of 5 cells on its north side.
const char* const kRivers =
    "BOUNDARY_BEGIN\n  NAME West\n  CELLSTRING case.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE 1.0 m^3/s/boundary\n"
    "  FLUX_END\nBOUNDARY_END\n"
    "BOUNDARY_BEGIN\n  NAME North\n  CELLSTRING case.bid 2\n  FLUX_BEGIN\n    FLUX_VALUE 1.0 m^3/s/boundary\n"
    "  FLUX_END\nBOUNDARY_END\n";
std::vector<std::pair<std::string, std::string>> river_files(const std::string& cohesive) {
  return {{"case.bid", bid_text({{1, 7, 13}, {25, 26, 27, 28, 29}})}, {"cohes.txt", cohesive}};
}
std::string basin() { return cart_text(6, 5, 10.0f, 10.0f, [](double, double) { return 2.0; }); }

// Records by switch: salinity alone makes only the salinity record; the
// legacy formulations their rate and bed-change arrays; the A-D formulation
// (which the card reader refuses; set here) its record, concentration and
// suspended fraction without sediment transport.
TEST(ExplicitTransportSetup, RecordsFollowTheSwitches) {
  struct Case {
    const char* name;
    const char* cards;
    int form;  // set after the set-up, then the set-up again (0: none)
    bool sal, sed, acoef, legacy, ct;
  };
  const Case cases[] = {
      {"salinity", "CALC_SALINITY ON\n", 0, true, false, false, false, false},
      {"watanabe", "SED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.25\n", 0, false, false, false, true, false},
      {"salinity-lund", "CALC_SALINITY ON\nSED_TRAN_FORMULATION LUND_DRUX\n", 0, true, false, false, true, false},
      {"a-d", "", 3, false, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mp = set_up(fresh_dir(std::string("transport_") + c.name), explicit_cards(1.0, 0.01) + c.cards, basin());
    Model& m = *mp;
    if (c.form) {
      m.exp.g.isedform = c.form;
      m.exp.g.sed_legacy = true;
      INITIALIZE_TRANSPORT(m);
    }
    const auto nd = static_cast<std::size_t>(m.geo.ncellsD);
    EXPECT_EQ(m.exp.tr.salrec.size(), c.sal ? nd : 0u);
    EXPECT_EQ(m.exp.tr.sedrec.size(), c.sed ? nd : 0u);
    EXPECT_EQ(m.flow.acoef.allocated(), c.acoef);
    EXPECT_EQ(m.exp.tr.qsx_exp.size(), c.legacy ? nd : 0u);
    EXPECT_EQ(m.exp.tr.dzb_exp.size(), c.legacy ? nd : 0u);
    EXPECT_EQ(m.sed.qtx.allocated(), c.legacy);
    EXPECT_EQ(m.sed.Ct.allocated(), c.ct);
    EXPECT_EQ(m.sed.rs.allocated(), c.ct);
    // Volumes: (eta - zb) dx dy in single precision, ghost cells included.
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      const float v = (m.flow.eta(i) - m.geo.zb(i)) * m.geo.dx(i) * m.geo.dy(i);
      if (c.sal) { ASSERT_EQ(m.exp.tr.salrec(i).sal_vol, static_cast<double>(v)) << "cell " << i; }
      if (c.sed) { ASSERT_EQ(m.exp.tr.sedrec(i).sed_vol, v) << "cell " << i; }
    }
  }
}

// A porosity array scales the volume; without one every cell is open.
TEST(ExplicitTransportSetup, VolumeOfAPorousCell) {
  auto mp = set_up(fresh_dir("transport_porous"), explicit_cards(1.0, 0.01), basin());
  Model& m = *mp;
  const float open = exp_water_volume(m, 8, 0.5f);
  EXPECT_EQ(open, (0.5f - m.geo.zb(8)) * 100.0f) << "open cell";
  m.exp.str.por_cell_exp.allocate(m.geo.ncellsD);
  m.exp.str.por_cell_exp.fill(1.0f);
  m.exp.str.por_cell_exp(8) = 0.2f;
  EXPECT_EQ(exp_water_volume(m, 8, 0.5f), open * 0.2f) << "mound cell of porosity 0.2";
  EXPECT_EQ(exp_water_volume(m, 9, 0.5f), open) << "open cell beside it";
}

// The cohesive file's first two records, a record running over two lines:
// concentrations divided by 1000 rhosed, the entering cell of each string
// cell (west ghost of a west cell, the ghost itself on the north side), the
// unit counted on.
TEST(ExplicitTransportSetup, CohesiveFileTables) {
  auto mp = set_up(fresh_dir("cohesive_tables"),
                   explicit_cards(1.0, 0.01) + kRivers + "COHES_FLOW_BC_INPUT \"cohes.txt\"\n", basin(),
                   river_files("time west north\n0.0 2650.0 5300.0  ! first\n1.5, 1325.0\n 0.0\n3.0 1 1\n"));
  Model& m = *mp;
  const auto& tr = m.exp.tr;
  ASSERT_TRUE(tr.cohes_flowbc);
  EXPECT_EQ(tr.cohes_flow_unit, 11);
  EXPECT_EQ(tr.cohes_bc_time(1), 0.0f);
  EXPECT_EQ(tr.cohes_bc_time(2), 1.5f);
  EXPECT_FLOAT_EQ(tr.cohes_bc_conc(1, 1), 0.001f);
  EXPECT_FLOAT_EQ(tr.cohes_bc_conc(1, 2), 0.002f);
  EXPECT_FLOAT_EQ(tr.cohes_bc_conc(2, 1), 0.0005f);
  EXPECT_EQ(tr.cohes_bc_conc(2, 2), 0.0f);
  ASSERT_EQ(tr.cohes_bc_cells.size(1), 2);
  ASSERT_EQ(tr.cohes_bc_cells.size(2), 5);
  for (int k = 1; k <= 3; ++k) {
    const int c = cell(m, 1, k);
    EXPECT_EQ(tr.cohes_bc_cells(1, k), static_cast<float>(m.geo.cell2cell(4, c))) << "west string cell " << k;
  }
  for (int k = 1; k <= 5; ++k) {
    const int ghost = m.geo.cell2cell(1, cell(m, k, 5));
    EXPECT_GT(ghost, m.geo.ncells);
    EXPECT_EQ(tr.cohes_bc_cells(2, k), static_cast<float>(ghost)) << "north string cell " << k;
  }
}

// Without flux strings the card is dropped: no file is opened.
TEST(ExplicitTransportSetup, CohesiveCardWithoutRivers) {
  auto mp = set_up(fresh_dir("cohesive_none"), explicit_cards(1.0, 0.01) + "COHES_FLOW_BC_INPUT \"absent.txt\"\n",
                   basin());
  EXPECT_FALSE(mp->exp.tr.cohes_flowbc);
  EXPECT_EQ(mp->exp.g.next_unit_exp, 10);
}

// A cohesive file that cannot be read stops the run, naming the file and line.
TEST(ExplicitTransportSetup, CohesiveFileFaultsStopByName) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* message;
  };
  const Case cases[] = {
      {"missing", nullptr, "The file does not exist"},
      {"empty", "", "Line 1: the file is empty"},
      {"short", "header\n0.0 1.0 2.0\n1.0 3.0\n", "Line 3: the file ends before concentration 2 of record 2"},
      {"text", "header\n0.0 1.0 2.0\n1.0 abc 4.0\n", "Line 3: concentration 1 of record 2 is not a number: \"abc\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_dir(std::string("cohesive_") + c.name);
    zeb::test::write_file(dir + "/case.zbcards", explicit_cards(1.0, 0.01) + kRivers +
                                                     "COHES_FLOW_BC_INPUT \"cohes.txt\"\nEND_PARAMETERS\n");
    zeb::test::write_file(dir + "/case.cart", basin());
    for (const auto& f : river_files(c.text ? c.text : ""))
      if (c.text || f.first != "cohes.txt") zeb::test::write_file(dir + "/" + f.first, f.second);
    const auto r = zeb::test::run_zeb2d(dir, {"case.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, c.message, c.name);
    EXPECT_NE(r.output.find("cohes.txt"), std::string::npos) << "the message names the file:\n" << r.output;
  }
}

}  // namespace
}  // namespace zeb::expcase
