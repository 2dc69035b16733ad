// The boundary block: which record the sub-blocks make, the values the
// sub-blocks store, and the messages of bad blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bnd_fixture.h"
#include "boundaries/bnd_block.h"
#include "utilities/time_lib.h"

namespace zeb::bnd_test {
namespace {

// Records per type code 1..10 (index 0: parent simulations).
std::array<int, 11> counts(const BND_DEF& b) {
  // The place in this list is the type code: nbnd_q stands at 1, nbnd_th at 2, and so on up to
  // nbnd_nthv at 10. Moving an entry would shift the types that the cases below expect.
  return {b.nbnd_parsim, b.nbnd_q, b.nbnd_th, b.nbnd_h, b.nbnd_mh, b.nbnd_mhv,
          b.nbnd_cs,     b.nbnd_nh, b.nbnd_nhv, b.nbnd_nth, b.nbnd_nthv};
}

// The one type with a record (0 when none; -1 when more than one).
int record_type(const BND_DEF& b) {
  const auto c = counts(b);
  int t = 0;
  // Starts at 1 because index 0 counts the parent simulations. They go along with a record and are
  // no type of their own, so a nested block and its parent still give one type, 7 or 8.
  for (int k = 1; k <= 10; ++k) {
    if (c[k] == 0) continue;
    // A second type with a record and a type with two records both end here. No case expects -1,
    // so a surplus record fails the comparison instead of passing as the first type found.
    if (t != 0 || c[k] != 1) return -1;
    t = k;
  }
  return t;
}

// Puts a parent simulation into the test folder: a control file with one card and, beside it, a
// grid file whose name follows from the control file's. The grid file is empty, as these tests
// need it to exist and not to hold a grid.
class Blocks : public CardPass {
 protected:
  void SetUp() override {
    CardPass::SetUp();
    zeb::test::write_file(dir + "/parent.zbcards", "HYDRO_TIMESTEP 60\n");
    zeb::test::write_file(dir + "/parent_grid.h5", "");
  }
  // Gives the control file alone and without a folder, so a block that uses this piece also
  // depends on the grid file being found from that name.
  static constexpr const char* parent = "  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n  PARENT_END\n";
};

// Joins the same few sub-blocks in different orders and checks which record comes out, how many
// parents go with it and what is logged.
TEST_F(Blocks, SubBlocksDecideTheType) {
  const std::string wsedata = "  WSE_BEGIN\n    WSE_DATA wse\n  WSE_END\n";
  const std::string veldata = "  VEL_BEGIN\n    VEL_DATA vel\n  VEL_END\n";
  const std::string wsenest = "  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n";
  const std::string velnest = "  VEL_BEGIN\n    VEL_NEST\n  VEL_END\n";
  const std::string tidal = "  TIDAL_BEGIN\n    CONSTITUENT M2 0.5 10\n  TIDAL_END\n";
  // An offset is no forcing by itself. Put after another sub-block, this piece shows whether the
  // type set earlier survives a water-level sub-block that brings no forcing of its own.
  const std::string offset = "  WSE_BEGIN\n    WSE_OFFSET 0.1\n  WSE_END\n";
  const std::string flux = "  FLUX_BEGIN\n    FLUX_CONSTANT 5\n  FLUX_END\n";
  const std::string tdb = "  TIDAL_DATABASE_BEGIN\n    NAME LEPROVOST\n  TIDAL_DATABASE_END\n";
  struct Case {
    const char* label;
    std::string body;
    int type;      // record made (0: none)
    // Checked apart from the type, because a parent can be recorded for a block that ends up as
    // another type: nest, parent and database together give type 9 and still one parent.
    int parsims;   // parent records
    std::string warning;
  };
  // The order of the sub-blocks counts as well as their presence. Level then velocity data gives
  // 5, velocity then level data gives 4; an offset before the tidal sub-block leaves type 2, the
  // same offset after it leaves no record. A level nest and a velocity nest, by contrast, give 8
  // in either order.
  const std::vector<Case> cases = {
      {"flux", flux, 1, 0, ""},
      {"tidal", tidal, 2, 0, ""},
      {"harmonic", "  HARMONIC_BEGIN\n    HARMONIC 30 1 0\n  HARMONIC_END\n", 2, 0, ""},
      {"constant level", "  WSE_BEGIN\n    WSE_CONSTANT 0.3\n  WSE_END\n", 3, 0, ""},
      {"level curve", "  WSE_BEGIN\n    WSE_CURVE curve\n  WSE_END\n", 3, 0, ""},
      {"level data", wsedata, 4, 0, ""},
      {"level then velocity data", wsedata + veldata, 5, 0, ""},
      {"velocity then level data", veldata + wsedata, 4, 0, ""},
      {"velocity data alone", veldata, 5, 0, ""},
      {"nest and parent", wsenest + parent, 7, 1, ""},
      {"nest, velocity and parent", wsenest + velnest + parent, 8, 1, ""},
      {"nest, empty velocity and parent", wsenest + "  VEL_BEGIN\n  VEL_END\n" + parent, 8, 1, ""},
      {"velocity nest, then level nest", velnest + wsenest + parent, 8, 1, ""},
      {"velocity nest and parent, no level", velnest + parent, 8, 1, "WARNING: WSE block not specified for nested BC"},
      {"tidal then offset only", tidal + offset, 0, 0, "Boundary block without a forcing: no open boundary is made"},
      {"offset then tidal", offset + tidal, 2, 0, ""},
      {"flux then tidal", flux + tidal, 2, 0, ""},
      {"name only", "  NAME \"Nothing here\"\n", 0, 0, "Boundary block without a forcing: Nothing here"},
      {"database alone", tdb, 9, 0, "WARNING: WSE block not specified for tidal database BC"},
      {"database and velocity", std::string("  WSE_BEGIN\n  WSE_END\n") + velnest + parent + tdb, 10, 1, ""},
      {"velocity constituents", "  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL_DATABASE\n  VEL_END\n", 9, 0, ""},
      // The water-level sub-block resets the type the tidal one set; its
      // constituent card sets it back (alone it would leave no constituent).
      {"tidal then level constituents tidal", tidal + "  WSE_BEGIN\n    WSE_CONSTITUENTS TIDAL\n  WSE_END\n", 2, 0, ""},
      {"parent and database", wsenest + parent + tdb, 9, 1, ""},
      {"salinity line ignored", "  SALINITY_BLOCK 1 2 3\n" + flux, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case expects the counts of its own text alone, so nothing may carry over from the pass
    // before: a record left behind would turn the type into -1 or a wrong code.
    const Model& mm = pass(block(c.body));
    EXPECT_EQ(record_type(mm.bnd), c.type);
    EXPECT_EQ(mm.bnd.nbnd_parsim, c.parsims);
    const std::string log = zeb::test::read_file(mm.run.dgfile);
    // An empty warning is a check of its own: such a block must leave the log empty, and a new
    // message would fail the case. Where a warning is given, the log has to contain it but may
    // hold more.
    if (c.warning.empty()) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    }
  }
  // The velocity-constituent record has a blank database name.
  EXPECT_EQ(pass(block("  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL_DATABASE\n  VEL_END\n")).bnd.bnd_nth[0].tdbname, "");
}

// The offset is read by the water-level sub-block, before the tidal one decides the type. It has
// to reach the tidal record all the same, together with the mode that marks it as given.
TEST_F(Blocks, FluxValuesDroppedByALaterTidalSubBlockAndTheOffsetKept) {
  Model& mm = pass(block("  WSE_BEGIN\n    WSE_OFFSET 0.1\n  WSE_END\n"
                         "  TIDAL_BEGIN\n    CONSTITUENT M2 0.5 10\n  TIDAL_END\n"));
  // An ASSERT, so that the test ends here when no record was made and bnd_th[0] is not read from
  // an empty list.
  ASSERT_EQ(mm.bnd.nbnd_th, 1);
  EXPECT_FLOAT_EQ(mm.bnd.bnd_th[0].wseoffset, 0.1f);
  EXPECT_EQ(mm.bnd.bnd_th[0].offsetmode, 1);
}

// Reads small blocks and looks at the stored fields: defaults, units, limits put on a value, and
// names that are completed or rewritten.
TEST_F(Blocks, SubBlockValues) {
  struct Case {
    const char* label;
    std::string text;
    // Gets the boundary data after the whole text was read. Records count from 0 in the order of
    // the blocks, so index 1 is the second block of a text, while the constituents inside a tidal
    // record count from 1.
    std::function<void(const BND_DEF&)> check;
  };
  const std::vector<Case> cases = {
      {"flux constant in ft^3/s", block("  FLUX_BEGIN\n    FLUX_CONSTANT 250 ft^3/s\n  FLUX_END\n"),
       [](const BND_DEF& b) {
         // Mode 1 is a constant flux; the curve and the rating curve further down give 2 and 3.
         EXPECT_EQ(b.bnd_q[0].fluxmode, 1);
         // The number stays as written and the unit is kept beside it as a code: 250 ft^3/s is
         // stored as 250 with code 2, not converted to m^3/s. The next cases show the other codes:
         // 1 for m^3/s, 3 for ft^3/s per cell, and 0 when no unit is given, even if a comment
         // follows the value.
         EXPECT_FLOAT_EQ(b.bnd_q[0].flux, 250.0f);
         EXPECT_EQ(b.bnd_q[0].fluxunits, 2);
       }},
      {"a later unit card", block("  FLUX_BEGIN\n    FLUX_CONSTANT 250 ft^3/s\n    FLUX_UNITS m^3/s\n  FLUX_END\n"),
       [](const BND_DEF& b) { EXPECT_EQ(b.bnd_q[0].fluxunits, 1); }},
      {"comment after the value", block("  FLUX_BEGIN\n    FLUX_CONSTANT 10 ! per cell\n  FLUX_END\n"),
       [](const BND_DEF& b) { EXPECT_EQ(b.bnd_q[0].fluxunits, 0); }},
      {"ft^3/s per cell", block("  FLUX_BEGIN\n    VALUE 1\n    UNITS CUBIC_FEET_PER_SECOND_PER_CELL\n  FLUX_END\n"),
       [](const BND_DEF& b) { EXPECT_EQ(b.bnd_q[0].fluxunits, 3); }},
      {"curve without extension", "PARAMS_FILE case_mp.h5\n" + block("  FLUX_BEGIN\n    FLUX_CURVE \"Flux/River\"\n  FLUX_END\n"),
       [](const BND_DEF& b) {
         // The card names a path and no file, so the file must come from the PARAMS_FILE card that
         // stands before the block.
         EXPECT_EQ(b.bnd_q[0].fluxmode, 2);
         EXPECT_EQ(b.bnd_q[0].fluxpath, "Flux/River");
         // Compares the last 10 characters, the length of case_mp.h5, so a folder put in front of
         // the name does not matter.
         EXPECT_EQ(b.bnd_q[0].fluxfile.substr(b.bnd_q[0].fluxfile.size() - 10), "case_mp.h5");
       }},
      {"rating curve, clamps", block("  FLUX_BEGIN\n    RATING_CURVE rate\n    CONVEYANCE 0.3\n    ORDER 9\n"
                                     "    TIME_SMOOTH_WIDTH 12\n  FLUX_END\n"),
       [](const BND_DEF& b) {
         EXPECT_EQ(b.bnd_q[0].fluxmode, 3);
         // Values out of range are moved to a limit and do not stop the run: a conveyance of 0.3
         // is raised to 0.5, order 9 is lowered to 3 and a time width of 12 to 9.
         EXPECT_FLOAT_EQ(b.bnd_q[0].conveyance, 0.5f);
         EXPECT_EQ(b.bnd_q[0].order, 3);
         EXPECT_EQ(b.bnd_q[0].tsmooth_width, 9);
       }},
      {"inflow 0 and 180, azimuth 0", block("  FLUX_BEGIN\n    VALUE 1\n    DIRECTION 180\n  FLUX_END\n") +
                                          block("  FLUX_BEGIN\n    VALUE 1\n    ANGLE 0\n  FLUX_END\n"),
       [](const BND_DEF& b) {
         // The inflow direction turns the other way round from the stored angle and starts a
         // quarter turn off: 90 - 180 = -90, wrapped to 270, and 90 - 0 = 90. In the next case the
         // grid angle is added: 90 - 100 + 330 = 320.
         EXPECT_FLOAT_EQ(b.bnd_q[0].angle, 270.0f);
         EXPECT_FLOAT_EQ(b.bnd_q[1].angle, 90.0f);
       }},
      {"inflow 100, azimuth 30", "GRID_ANGLE 330\n" + block("  FLUX_BEGIN\n    VALUE 1\n    INFLOW_DIRECTION 100\n"
                                                              "  FLUX_END\n"),
       [](const BND_DEF& b) { EXPECT_FLOAT_EQ(b.bnd_q[0].angle, 320.0f); }},
      {"water-level smoothing", block("  WSE_BEGIN\n    WSE_DATA d\n    SPACE_SMOOTH_WIDTH 3\n"
                                      "    SPACIAL_SMOOTHING_ITERATIONS 5\n    TIME_SMOOTH_ITER 7\n  WSE_END\n") +
                                    block("  WSE_BEGIN\n    WSE_DATA d\n    SMOOTH_WIDTH 4\n  WSE_END\n"),
       [](const BND_DEF& b) {
         // An odd width in space comes out one higher, so 3 becomes 4, while the 4 of the second
         // block stays. The numbers of passes, 5 and 7, are kept as written.
         EXPECT_EQ(b.bnd_mh[0].ssmooth_width, 4);
         EXPECT_EQ(b.bnd_mh[0].ssmooth_iter, 5);
         EXPECT_EQ(b.bnd_mh[0].tsmooth_iter, 7);
         EXPECT_EQ(b.bnd_mh[1].ssmooth_width, 4);
       }},
      {"constant then order", block("  WSE_BEGIN\n    WSE_CONSTANT 1\n    TIME_INTERP_ORDER 5\n  WSE_END\n") +
                                  block("  WSE_BEGIN\n    WSE_CONSTANT 1\n    INTERPOLATION_METHOD CS\n  WSE_END\n"),
       [](const BND_DEF& b) {
         // Order 5 is cut to 3, and the method stays at 1. The second block names the method CS
         // and no order, which gives method 2 and leaves the order at 0.
         EXPECT_EQ(b.bnd_h[0].order, 3);
         EXPECT_EQ(b.bnd_h[0].interpmethod, 1);
         EXPECT_EQ(b.bnd_h[1].order, 0);
         EXPECT_EQ(b.bnd_h[1].interpmethod, 2);
       }},
      {"gradients then data", block("  WSE_BEGIN\n    WSE_GRADIENTS 0.5 0.25\n    WSE_DATA d\n  WSE_END\n"),
       [](const BND_DEF& b) { EXPECT_EQ(b.bnd_mh.size(), 1u); }},
      {"M2 phase 90 and phase in radians",
       block("  TIDAL_BEGIN\n    CONSTITUENT M2 1 90\n  TIDAL_END\n") +
           block("  TIDAL_BEGIN\n    PHASE_UNITS rad\n    AMPLITUDE_UNITS ft\n    CONSTITUENT M2 1 1.5\n  TIDAL_END\n"),
       [](const BND_DEF& b) {
         // Phases are degrees unless a unit card says otherwise, and are stored in radians: 90
         // becomes pi/2, while 1.5 after the rad card is kept.
         EXPECT_NEAR(b.bnd_th[0].phase(1), M_PI / 2, 1e-6);
         EXPECT_NEAR(b.bnd_th[1].phase(1), 1.5, 1e-6);
         // Unlike a flux, an amplitude is converted when it is read: 1 ft is stored as 0.3048 m.
         // The unit cards stand before the constituent they apply to.
         EXPECT_NEAR(b.bnd_th[1].amp(1), 0.3048, 1e-6);
       }},
      {"parent: order 0, offset given", block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n"
                                              "    CONTROL_FILE parent.zbcards\n    ORDER 0\n  PARENT_END\n"),
       [](const BND_DEF& b) {
         // An order of 0 is raised to 1. The block has no card for a start time, and both start
         // fields then hold -999, the mark for "not given".
         EXPECT_EQ(b.bnd_nh[0].torder, 1);
         EXPECT_FLOAT_EQ(b.bnd_parsim[0].pstarthrs, -999.0f);
         EXPECT_FLOAT_EQ(b.bnd_parsim[0].pstartjul, -999.0f);
       }},
      {"database path separators", block("  TIDAL_DATABASE_BEGIN\n    PATH /a/b/\n  TIDAL_DATABASE_END\n") +
                                       block("  TIDAL_DATABASE_BEGIN\n    PATH \"\"\n  TIDAL_DATABASE_END\n") +
                                       block("  TIDAL_DATABASE_BEGIN\n    DATABASE_PATH c:\\tides\n"
                                             "    SMOOTH_WIDTH 5\n  TIDAL_DATABASE_END\n"),
       [](const BND_DEF& b) {
         // A separator at the end is not doubled, and an empty path stays empty instead of
         // becoming "/". In the third block the backslash is turned into "/" and the missing last
         // separator is added.
         EXPECT_EQ(b.bnd_nth[0].tdbpath, "/a/b/");
         EXPECT_EQ(b.bnd_nth[1].tdbpath, "");
         EXPECT_EQ(b.bnd_nth[2].tdbpath, "c:/tides/");
         // The odd width 5 is raised to 6, as for the water-level data; without a card the field
         // keeps -999.
         EXPECT_EQ(b.bnd_nth[2].ssmooth_width, 6);
         EXPECT_EQ(b.bnd_nth[0].ssmooth_width, -999);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.check(pass(c.text).bnd);
  }
}

TEST_F(Blocks, ParentStartTimes) {
  const std::string date = "STARTING_DATE_TIME 2021-03-04 08:00:00\n";
  // The start cards go into the parent sub-block after its control file, while the run's own date
  // stands ahead of the block, as the offsets are measured from it.
  auto nested = [&](const std::string& cards) {
    return block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n" + cards +
                 "  PARENT_END\n");
  };
  // The run's start as a day number, with 08:00 adding 8/24 of a day. It is worked out in double
  // and rounded to float just for the comparison with the stored field.
  const double day = JULDAY(2021, 3, 4) + 8.0 / 24.0;
  // A relative start of 12 h: half a day after the run's start.
  const auto& p1 = pass(date + nested("    RELATIVE_START_TIME 12\n")).bnd.bnd_parsim[0];
  // The references point into the model that pass gives back, so the checks on one parent come
  // before the next call of pass. Keep that order when adding cases.
  EXPECT_FLOAT_EQ(p1.pstarthrs, 12.0f);
  EXPECT_FLOAT_EQ(p1.pstartjul, static_cast<float>(day + 0.5));
  // The run's own start: offset 0; a start one day and 6 h earlier: -30 h.
  const auto& p2 = pass(date + nested("    STARTING_DATE_TIME 2021-03-04 08:00:00\n")).bnd.bnd_parsim[0];
  EXPECT_FLOAT_EQ(p2.pstarthrs, 0.0f);
  const auto& p3 = pass(date + nested("    PARENT_STARTING_DATE_TIME 2021-03-03 02:00:00\n")).bnd.bnd_parsim[0];
  EXPECT_FLOAT_EQ(p3.pstarthrs, -30.0f);
  // The same 30 h in days: 30 / 24 = 1.25 before the run's start.
  EXPECT_FLOAT_EQ(p3.pstartjul, static_cast<float>(day - 1.25));
  // Relative start in days, the last time card decides.
  const auto& p4 =
      pass(date + nested("    STARTING_DATE_TIME 2020-01-01 00:00:00\n    REFERENCE_TIME 0.5 days\n")).bnd.bnd_parsim[0];
  // Half a day is 12 h. Had the earlier card with the 2020 date counted, the offset would be 428
  // days and 8 h before the run's start, or -10280 h.
  EXPECT_FLOAT_EQ(p4.pstarthrs, 12.0f);
}

// Three nested blocks name two parents. The first and third must end up at one shared parent
// record, and the settings of both have to be merged there.
TEST_F(Blocks, NestedBlocksShareTheirParent) {
  zeb::test::write_file(dir + "/other.zbcards", "");
  zeb::test::write_file(dir + "/other_grid.h5", "");
  // The third block names the grid and the control file, the first the control file alone. They
  // match just when the first one's grid name has been completed to the same file.
  const std::string text =
      block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n"
            "    ORDER 3\n    SOL_FILE sol_a.h5\n  PARENT_END\n") +
      block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n    CONTROL_FILE other.zbcards\n  PARENT_END\n") +
      block("  WSE_BEGIN\n    WSE_NEST\n    WSE_OUTPUT_FILE nest_out.tsd\n  WSE_END\n  VEL_BEGIN\n"
            "    VEL_NEST\n    ORDER 2\n  VEL_END\n  PARENT_BEGIN\n    GRID_FILE parent_grid.h5\n"
            "    CONTROL_FILE parent.zbcards\n    ORDER 1\n"
            "    SOL_FILE sol_b.h5\n  PARENT_END\n");
  const auto& b = pass(text).bnd;
  ASSERT_EQ(b.nbnd_parsim, 2);
  ASSERT_EQ(b.nbnd_nh, 2);
  ASSERT_EQ(b.nbnd_nhv, 1);
  // parsim counts the parents from 1, while bnd_parsim is indexed from 0: the parent numbered 1 is
  // bnd_parsim[0] below.
  EXPECT_EQ(b.bnd_nh[0].parsim, 1);
  EXPECT_EQ(b.bnd_nh[1].parsim, 2);
  EXPECT_EQ(b.bnd_nhv[0].parsim, 1);
  const auto& p = b.bnd_parsim[0];
  EXPECT_EQ(p.torder, 3);  // the larger of 3 and 1
  // The order of the velocity sub-block is kept apart from the parent's own order, so its 2 does
  // not disturb the 3 above.
  EXPECT_EQ(p.vtorder, 2);
  // One sharing block that nests velocities is enough to set this for the parent, although the
  // first block asks for levels alone. The other parent, used by a level nest, stays false.
  EXPECT_TRUE(p.parvel);
  EXPECT_EQ(p.wsefile, "sol_b.h5");  // the later block's values
  // A single solution file card serves both levels and velocities.
  EXPECT_EQ(p.velfile, "sol_b.h5");
  // The control file was written without a folder and is stored with the folder of the test, which
  // also lets blocks that write the same file differently be matched.
  EXPECT_EQ(p.parctlfile, dir + "/parent.zbcards");
  EXPECT_FALSE(b.bnd_parsim[1].parvel);
  // The output file of its own card, the forcing files untouched.
  EXPECT_TRUE(b.bnd_nhv[0].wseout);
  EXPECT_EQ(b.bnd_nhv[0].wseoutfile, "nest_out.tsd");
}

// Calls the completion of the parent's file names directly: one name is given, and the other has
// to be found from it and from the files that exist.
TEST_F(Blocks, ParentFileNamesCompleted) {
  zeb::test::write_file(dir + "/adc.14", "");
  zeb::test::write_file(dir + "/adc.ctl", "");
  zeb::test::write_file(dir + "/two.grd", "");
  zeb::test::write_file(dir + "/two.15", "");
  struct Case {
    std::string grid, ctl, want_grid, want_ctl;
  };
  const std::string d = dir + "/";
  // A .zbcards name leads to its stem plus _grid.h5. The way back just swaps the extension, so
  // parent_grid.h5 leads to parent_grid.zbcards and not to parent.zbcards. An .14 grid finds its
  // .ctl, an .15 control file its .grd, and two given names stay as they are.
  const Case cases[] = {{"", d + "parent.zbcards", d + "parent_grid.h5", d + "parent.zbcards"},
                        {d + "parent_grid.h5", "", d + "parent_grid.h5", d + "parent_grid.zbcards"},
                        {d + "adc.14", "", d + "adc.14", d + "adc.ctl"},
                        {"", d + "two.15", d + "two.grd", d + "two.15"},
                        {d + "adc.14", d + "adc.ctl", d + "adc.14", d + "adc.ctl"}};
  for (const auto& c : cases) {
    // This control file is made when the second case comes up, so the first case runs without it
    // in the folder.
    if (c.want_ctl == d + "parent_grid.zbcards") zeb::test::write_file(c.want_ctl, "");
    Model mm;
    // Copies, because the call fills in the empty name through its arguments and the cases are
    // constant.
    std::string g = c.grid, k = c.ctl;
    CHECK_PARENT_FILES(mm, g, k);
    EXPECT_EQ(g, c.want_grid);
    EXPECT_EQ(k, c.want_ctl);
  }
}

TEST_F(Blocks, BadBlocksStopWithTheirMessages) {
  // This control file has no lonely_grid.h5 beside it, which brings up the message of the missing
  // grid file. grid.txt does exist, so its cases fail for the kind of name and not for a missing
  // file.
  zeb::test::write_file(dir + "/lonely.zbcards", "");
  zeb::test::write_file(dir + "/grid.txt", "");
  const std::string nest = "  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n";
  auto par = [](const std::string& cards) { return "  PARENT_BEGIN\n" + cards + "  PARENT_END\n"; };
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> lines;  // as written on the screen, one blank first
  };
  // Several cases are accepted blocks of the first test with one thing changed: the parent ahead
  // of the nest, the nest without its parent, the gradients after the data instead of before it.
  // The texts are compared letter by letter, so a changed message has to be changed here too.
  const std::vector<Case> cases = {
      {"no string", "BOUNDARY_BEGIN\nBOUNDARY_END\n", {" ERROR: Missing Boundary ID file"}},
      {"flux and empty level", block("  FLUX_BEGIN\n    VALUE 3\n  FLUX_END\n  WSE_BEGIN\n  WSE_END\n"),
       {" ERROR: Invalid boundary specification", "   Cannot specify both flux and wse/vel conditions",
        "   at the same boundary"}},
      {"parent first", block(std::string(parent) + nest),
       {" ERROR: Found conflicing boundary specifications",
        "   Parent block specification conflicts with the boundary type"}},
      {"parent after a constant", block("  WSE_BEGIN\n    WSE_CONSTANT 1\n  WSE_END\n" + std::string(parent)),
       {" ERROR: Found conflicing boundary specifications"}},
      {"nest without parent", block(nest), {" ERROR: Parent simulation block required for nested boundary"}},
      {"velocity nest without parent", block("  VEL_BEGIN\n    VEL_NEST\n  VEL_END\n"),
       {" ERROR: Parent simulation block required for nested boundary"}},
      {"flux without data", block("  FLUX_BEGIN\n    CONVEYANCE 1\n  FLUX_END\n"),
       {" ERROR: Input flux data must be specified for flux block"}},
      {"flux value without its number", block("  FLUX_BEGIN\n    FLUX_VALUE\n  FLUX_END\n"),
       {" ERROR: Could not read the value of a card in file: " + dir + "/case.zbcards", "   Line 4:     FLUX_VALUE",
        "   The value is missing."}},
      {"flux units", block("  FLUX_BEGIN\n    VALUE 3 gal/min\n  FLUX_END\n"),
       {" ERROR: Unrecognized Flux Units", "  Optional units are:", "   CUBIC_METERS_PER_SECOND_PER_CELL",
        "   CUBIC_METERS_PER_SECOND_PER_BOUNDARY", "   CUBIC_FEET_PER_SECOND_PER_BOUNDARY", "   Found: gal/min"}},
      {"gradients on data", block("  WSE_BEGIN\n    WSE_DATA d\n    WSE_GRADIENTS 1 0\n  WSE_END\n"),
       {" ERROR: Cannot specify wse gradients for", "    nested boundary conditions"}},
      {"level constituents", block("  WSE_BEGIN\n    WSE_CONSTITUENTS FES\n  WSE_END\n"),
       {" ERROR: Invalid value for card WSE_CONSTITUENTS", "   Valid options are:", "     TIDAL_CONSTITUENTS",
        "     HARMONIC_CONSTITUENTS", "     TIDAL_DATABASE", "   Found: FES"}},
      {"velocity constituents", block("  VEL_BEGIN\n    VEL_CONSTITUENTS TIDAL\n  VEL_END\n"),
       {" ERROR: Invalid value for card VEL_CONSTITUENTS", "   Only valid options is:", "     TIDAL_DATABASE"}},
      {"no parent files", block(nest + par("    ORDER 2\n")),
       {" ERROR: Must specify at the parent grid or control file"}},
      {"control file name", block(nest + par("    CONTROL_FILE " + dir + "/grid.txt\n")),
       {" ERROR: Invalid Parent Control File Name: " + dir + "/grid.txt"}},
      {"grid file missing", block(nest + par("    CONTROL_FILE " + dir + "/lonely.zbcards\n")),
       {" ERROR: Could not find Parent Grid File:", " " + dir + "/lonely_grid.h5"}},
      {"grid file name", block(nest + par("    GRID_FILE " + dir + "/grid.txt\n")),
       {" ERROR: Invalid Parent Grid File Name", " " + dir + "/grid.txt"}},
      {"control file missing", block(nest + par("    GRID_FILE " + dir + "/a.bid\n    CTL_FILE none.ctl\n")),
       {" ERROR: Could not find Parent Control File:", " none.ctl"}},
      {"bad date", block(nest + par("    CONTROL_FILE parent.zbcards\n    STARTING_DATE_TIME yesterday\n")),
       {" ERROR: Could not read date:", "     STARTING_DATE_TIME yesterday"}},
      // Smoothing passes along the string: 0 to 1000.
      {"level smoothed 2000000000 times",
       block("  WSE_BEGIN\n    WSE_DATA d\n    SPACE_SMOOTH_ITER 2000000000\n  WSE_END\n"),
       {" ERROR: Invalid number of smoothing passes: 2000000000"}},
      {"velocity smoothed -1 times", block("  VEL_BEGIN\n    VEL_DATA v\n    SMOOTHING_ITER -1\n  VEL_END\n"),
       {" ERROR: Invalid number of smoothing passes: -1"}},
      {"database smoothed 1001 times",
       block("  TIDAL_DATABASE_BEGIN\n    NAME LEPROVOST\n    SMOOTH_ITERATIONS 1001\n  TIDAL_DATABASE_END\n"),
       {" ERROR: Invalid number of smoothing passes: 1001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = stops(c.text);
    std::string want;
    // Joined into one text, so that the lines must follow each other directly and in this order;
    // finding them scattered over the output would not do.
    for (const auto& l : c.lines) want += l + "\n";
    EXPECT_NE(out.find(want), std::string::npos) << out;
    // The stop has to reach the diagnostic log as well as the screen; there the first line is
    // enough.
    EXPECT_NE(zeb::test::read_file(m->run.dgfile).find(c.lines[0]), std::string::npos);
  }
}

TEST_F(Blocks, UnknownCardsAreReportedAndReadingGoesOn) {
  // One unknown card stands in the block itself and one inside a sub-block, ahead of the flux
  // value. The value of 3 is stored only if reading goes on after both.
  const Model& mm = pass(block("  MYSTERY 1\n  FLUX_BEGIN\n    NOT_A_FLUX_CARD 2\n    VALUE 3\n  FLUX_END\n"));
  EXPECT_EQ(mm.bnd.nbnd_q, 1);
  EXPECT_FLOAT_EQ(mm.bnd.bnd_q[0].flux, 3.0f);
  const std::string log = zeb::test::read_file(mm.run.dgfile);
  const std::string file = dir + "/case.zbcards";
  EXPECT_NE(log.find(" WARNING: Unknown cards found:\n   MYSTERY   (File: " + file +
                     ", line 3 in a BOUNDARY_BEGIN block)\n   NOT_A_FLUX_CARD   (File: " + file +
                     ", line 5 in a FLUX_BEGIN block)\n"),
            std::string::npos)
      << log;
  // The list in the model holds the bare card names, without their values or places.
  EXPECT_EQ(mm.run.unknowncards, (std::vector<std::string>{"MYSTERY", "NOT_A_FLUX_CARD"}));
}

}  // namespace
}  // namespace zeb::bnd_test
