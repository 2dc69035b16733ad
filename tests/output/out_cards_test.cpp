// The output cards and the time lists.
#include <gtest/gtest.h>

#include <cmath>

#include "output/out_test_util.h"

using namespace zeb;
using out_test::read_cards;
using out_test::stopped_cards;

namespace {

// One card line with the list it fills and the times expected from it. The times are compared
// position by position, so they stand in the order in which the list must hold them.
struct ListCase {
  const char* card;
  // Index into m.out.tlist, equal to the number that ends the card's name.
  int list;
  std::vector<double> times;  // hours
};

// Both ends count, so hourly(720) holds 721 values, 0 to 720.
std::vector<double> hourly(int n) {
  std::vector<double> t;
  for (int i = 0; i <= n; ++i) t.push_back(i);
  return t;
}

}  // namespace

TEST(TimeList, CardsExpandIntoTheirTimes) {
  // After the group count, each group gives start, end and increment, and a unit word may follow.
  // Groups are merged in rising order and a time they share is kept once: 0 10 1 with 5 20 5
  // shares 5 and 10, which leaves 13 times. In the case of 0.004, the limit is 0.01 * 0.5 = 0.005
  // h, so the second group adds nothing.
  const std::vector<ListCase> cases = {
      {"TIME_LIST_1 1 0 10 3", 1, {0, 3, 6, 9}},  // the end is not on the increment
      {"TIME_LIST_1 2 0 10 1 5 20 5", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20}},
      {"TIME_LIST_3 2  5 20 5  0 10 1", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20}},  // order of groups is free
      {"TIME_LIST_2 1 4.5 10 0", 2, {4.5}},          // increment 0: the start alone
      {"TIME_LIST_2 1 4.5 4 1", 2, {4.5}},           // end before start by less than one increment
      {"TIME_LIST_2 2 4.5 3 1 7 8 1", 2, {7, 8}},    // by more: nothing from that group
      {"TIME_LIST_4 1 0 90 30 min", 4, {0, 0.5, 1.0, 1.5}},
      {"TIME_LIST_4 1 0 2 1 days", 4, {0, 24, 48}},
      {"TIME_LIST_4 1 0 900 300 sec", 4, {0, 300.0 / 3600, 600.0 / 3600, 900.0 / 3600}},  // 0 kept
      {"TIME_LIST_4 1 -1 1 1", 4, {-1, 0, 1}},  // a first time of -1 too
      {"TIME_LIST_2 2 0 1 0.5 0.004 1 0.5", 2, {0, 0.5, 1}},  // 0.004 and 0.504 lie within 0.01 increments
      {"TIME_LIST_2 0", 2, {}},
      {"TIME_SERIES_2 3 1.0 5.0 2.5", 2, {1.0, 5.0, 2.5}},  // explicit times stay as written
      {"TIME_SERIES_3 0", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    // A new model for each card, so that no list filled by an earlier case can satisfy a later
    // one.
    Model m;
    std::string dir = zeb::test::fresh_dir("list");
    out_test::start_model(m, dir);
    read_cards(m, {c.card});
    const TLIST_TYPE& t = m.out.tlist[c.list];
    // The count is stored beside the vector, and the two must agree. Both checks are fatal because
    // the loop below indexes t.times up to the expected size.
    ASSERT_EQ(t.ntimes, static_cast<int>(c.times.size()));
    ASSERT_EQ(t.times.size(), c.times.size());
    // Times such as 300 s = 0.08333 h have no exact binary value, hence the tolerance.
    for (std::size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(t.times[i], c.times[i], 1e-6) << i;
  }
}

TEST(TimeList, FirstListOffGivesHourlyOutputFor720HoursWithAWarning) {
  Model m;
  out_test::start_model(m, zeb::test::fresh_dir("off"));
  std::string screen = read_cards(m, {"TIME_LIST_1 0"});
  EXPECT_NE(screen.find("WARNING: TIME_LIST_1 is turned off"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Enabling for minimal hourly output for 720 hrs"), std::string::npos) << screen;
  // Compared exactly, which whole hours allow.
  EXPECT_EQ(m.out.tlist[1].times, hourly(720));
  // The other lists have no such replacement and give no warning.
  screen = read_cards(m, {"TIME_LIST_2 0"});
  // The text must come from the second reading alone, since the first one did print a warning.
  EXPECT_EQ(screen.find("WARNING"), std::string::npos) << screen;
  EXPECT_EQ(m.out.tlist[2].ntimes, 0);
}

TEST(TimeList, MissingOrBadValuesStopWithTheCardLine) {
  // Card lines paired with a part of the message they must cause. In the first case two groups
  // need 2 * 3 = 6 values and the card gives 5.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"TIME_LIST_1 2 0 10 1 5 20"}, "TIME_LIST_1 gives fewer than the 6 values"},
      {{"TIME_LIST_2 -1"}, "Invalid number of time groups on card TIME_LIST_2: -1"},
      {{"TIME_LIST_2 x 0 1 1"}, "Not a valid value: x"},
      {{"TIME_SERIES_1 -2"}, "Invalid number of output times on card TIME_SERIES_1: -2"},
      {{"TIME_SERIES_1 3 1 2"}, "TIME_SERIES_1 gives fewer output times than its count 3"},
      {{"WSE_OUT_TIMES_LIST"}, "The value is missing"},
      {{"HYDRO_OUTPUT_INTERVAL -0.5 hrs"}, "The interval must not be negative"},
      {{"SAVE_POINT 'p1' 12 HYDRO"}, "A save point needs a name, a cell id and its x and y coordinates"},
      {{"SAVE_POINT_BEGIN", "NAME p1", "CELL 4", "GROUPS HYDRO", "SAVE_POINT_END"},
       "A save point block gives no COORDINATES line"},
  };
  for (const auto& [lines, message] : cases) {
    SCOPED_TRACE(lines.front());
    Model m;
    out_test::start_model(m, zeb::test::fresh_dir("bad"));
    std::string screen = stopped_cards(m, lines);
    EXPECT_NE(screen.find(message), std::string::npos) << screen;
    EXPECT_NE(screen.find("cards.zbcards"), std::string::npos) << screen;
    if (lines.size() == 1) {  // the card line itself is shown
      // Either capital or small first letter will do, as the messages do not share one form.
      const bool shown = screen.find("line 1: " + lines[0]) != std::string::npos ||
                         screen.find("Line 1: " + lines[0]) != std::string::npos;
      EXPECT_TRUE(shown) << screen;
    }
  }
}

TEST(OutputCards, GroupsFilesAndSwitches) {
  Model m;
  out_test::start_model(m, zeb::test::fresh_dir("cards"));
  // The state before any output card. VEL_MAG_OUTPUT OFF and MAXIMUM_WATER_LEVEL_OUTPUT ON below
  // each go against it, so the later checks show that the cards act.
  EXPECT_TRUE(m.out.write_kova);
  EXPECT_TRUE(m.out.out_velmag);
  EXPECT_FALSE(m.out.out_maxwse);
  // Text values come in double quotes, in single quotes and bare; the quotes must not reach the
  // stored label, path or file names.
  read_cards(m, {"SIMULATION_LABEL \"Bay run 7\"", "OUTPUT_PATH 'results/'", "WSE_OUT_TIMES_LIST 2",
                 "EDDY_VISCOSITY_OUT_TIMES_LIST 3", "FRIC_OUT_TIMES_LIST 4", "WSE_OUT_FILE run1_wse.h5",
                 "GLOBAL_VELOCITY_OUTPUT 'out/v.h5'", "MAXIMUM_WATER_LEVEL_OUTPUT ON", "VEL_MAG_OUTPUT OFF",
                 "OUTPUT_CONCENCTRATION_FRACTION ON", "USE_COMMON_SOLUTION_FILE ON", "HYDRO_OUTPUT_INTERVAL 0.5",
                 "GLBL_CONC_CAPAC_OUTPUT", "END"});
  const auto& out = m.out;
  EXPECT_EQ(out.simlabel, "Bay run 7");
  EXPECT_EQ(out.outpath, "results/");
  EXPECT_EQ(out.outgrp[kGrpWse].tlistno, 2);
  EXPECT_EQ(out.outgrp[kGrpEddy].tlistno, 3);
  EXPECT_EQ(out.outgrp[kGrpFric].tlistno, 4);
  EXPECT_EQ(out.outgrp[kGrpWse].file, "run1_wse.h5");
  // Naming a file clears defname for that group only; the sediment group, which no card names,
  // keeps its default name.
  EXPECT_FALSE(out.outgrp[kGrpWse].defname);
  EXPECT_EQ(out.outgrp[kGrpVel].file, "out/v.h5");
  EXPECT_TRUE(out.outgrp[kGrpSed].defname);
  EXPECT_TRUE(out.out_maxwse);
  EXPECT_FALSE(out.out_velmag);
  EXPECT_TRUE(out.out_concfrac);
  EXPECT_TRUE(out.use_common_solfile);
  // The card gives no unit, so 0.5 is taken as hours and stored in seconds: 0.5 * 3600 = 1800.
  EXPECT_FLOAT_EQ(out.savept[1].interval, 1800.0f);
}

TEST(OutputCards, CompressionAndFormatWords) {
  struct Case {
    // Read in order into one model, so a later card acts on what an earlier one set. After ON, the
    // word Off brings compression back to 0, while the unknown word maybe leaves it at 1 and
    // warns.
    std::vector<std::string> lines;
    int compress;
    // The two formats are linked: turning KOVA off turns the ASCII super files on, and a later
    // GLOBAL_KOVA ON turns them off again. Only the word Both gives the two together.
    bool kova, sup, warned;
  };
  const std::vector<Case> cases = {
      {{"KOVA_COMPRESSION ON"}, 1, true, false, false},
      {{"KOVA_COMPRESSION on"}, 1, true, false, false},
      {{"KOVA_COMPRESSION ON", "KOVA_COMPRESSION Off"}, 0, true, false, false},
      {{"KOVA_COMPRESSION ON", "KOVA_COMPRESSION maybe"}, 1, true, false, true},
      {{"OUTPUT_GLOBAL_KOVA OFF"}, 0, false, true, false},
      {{"OUTPUT_GLOBAL_KOVA OFF", "GLOBAL_KOVA ON"}, 0, true, false, false},
      {{"GLOBAL_KOVA_OUTPUT perhaps"}, 0, true, false, true},
      {{"OUTPUT_FILE_TYPE ascii"}, 0, false, true, false},
      {{"OUTPUT_FILE_TYPE Both"}, 0, true, true, false},
      {{"OUTPUT_FILE_TYPE XML"}, 0, true, false, true},
      {{"WRITE_ASCII_OUTPUT_FILES"}, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Model m;
    out_test::start_model(m, zeb::test::fresh_dir("words"));
    std::string screen = read_cards(m, c.lines);
    EXPECT_EQ(m.out.kova_compress, c.compress);
    EXPECT_EQ(m.out.write_kova, c.kova);
    EXPECT_EQ(m.out.write_sup, c.sup);
    // Comparing the two truth values makes an unexpected warning fail as well as a missing one.
    EXPECT_EQ(screen.find("WARNING") != std::string::npos, c.warned) << screen;
  }
}

TEST(OutputCards, SavePointsAndObservationCells) {
  Model m;
  out_test::start_model(m, zeb::test::fresh_dir("points"));
  // Two forms of save point: all on one line, and a block with a comment line inside. Group words
  // are case-sensitive, unlike the ON and OFF words, so hydro is not a second spelling of HYDRO.
  const std::string screen = read_cards(m, {"SAVE_POINT 'Inlet gauge' 12 105.0 220.5 HYDRO SED hydro HYDRO",
                 "SAVE_POINT_BEGIN", "! a comment", "NAME Pier", "CELL 7", "COORDINATES 10 20",
                 "GROUPS 'SALT WAVES'", "SAVE_POINT_END",
                 "ELEV_OBS_CELLS_BEGIN", "3 north", "4 'south pier'", "ELEV_OBS_CELLS_END",
                 "FLOW_OBS_CELLS_BEGIN", "FLOW_OBS_CELLS_END", "TIME_SERIES_INCREMENT 600"});
  const auto& out = m.out;
  EXPECT_TRUE(out.write_savepts);
  // A repeated group word adds the point again; both entries belong to the inlet gauge, which is
  // why y[1] below is its 220.5.
  ASSERT_EQ(out.savept[1].npts, 2);  // HYDRO named twice
  // Save point names are stored with double quotes around them, whatever the card used;
  // observation cell names further down are stored without.
  EXPECT_EQ(out.savept[1].names[0], "\"Inlet gauge\"");
  EXPECT_EQ(out.savept[1].ids[0], 12);
  EXPECT_FLOAT_EQ(out.savept[1].y[1], 220.5f);
  EXPECT_EQ(out.savept[2].npts, 1);
  EXPECT_EQ(out.savept[3].npts, 1);
  EXPECT_EQ(out.savept[4].npts, 1);
  EXPECT_EQ(out.savept[3].names[0], "\"Pier\"");
  EXPECT_FLOAT_EQ(out.savept[4].x[0], 10.0f);
  EXPECT_EQ(out.savept[5].name, "Morhology");
  // The lower-case word is passed over, and the run says so at the card.
  EXPECT_NE(screen.find("Unknown save-point group hydro of the point Inlet gauge: it is passed over"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("cards.zbcards, line 1"), std::string::npos) << screen;
  // The quoted 'SALT WAVES' is split into two group words, so neither half may be reported as
  // unknown.
  EXPECT_EQ(screen.find("Unknown save-point group SALT"), std::string::npos) << screen;
  EXPECT_TRUE(out.write_obscells);
  EXPECT_EQ(out.obscell[1].ncells, 2);
  EXPECT_EQ(out.obscell[1].cells, (std::vector<int>{3, 4}));
  EXPECT_EQ(out.obscell[1].names[1], "south pier");
  // The increment card comes after the cell blocks and still reaches them; without a unit its
  // value is in seconds.
  EXPECT_FLOAT_EQ(out.obscell[1].increment, 600.0f);
  // An empty block still switches its list on, with no cells in it.
  EXPECT_TRUE(out.obscell[2].on);
  EXPECT_EQ(out.obscell[2].ncells, 0);
}
