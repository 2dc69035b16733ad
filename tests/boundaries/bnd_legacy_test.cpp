// The legacy one-line boundary cards and constituent lists, the tidal-station
// database, and the values that depend on the run's start date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bnd_fixture.h"
#include "boundaries/tide_lib.h"
#include "utilities/time_lib.h"

namespace zeb::bnd_test {
namespace {

// Turns entries such as "M2 0.5 90" into one card each, TIDAL_CONSTITUENT_M2 0.5 90, between the
// begin and end cards. Order is kept and nothing is filtered, so the tests can hand in repeats,
// unknown names or too many entries and see what the card reader makes of them. Text that must
// lack its end card is written out by hand instead.
std::string list_text(const std::vector<std::string>& lines) {
  std::string t = "TIDAL_CONSTITUENTS_BEGIN\n";
  for (const auto& l : lines) t += "TIDAL_CONSTITUENT_" + l + "\n";
  return t + "TIDAL_CONSTITUENTS_END\n";
}

// Compares values with EXPECT_EQ, not with a tolerance: both records come from the same cards in a
// different order, so their results must agree to the last bit. The arrays count from 1. ASSERT_EQ
// on ncon keeps the loop from indexing past the shorter record, but it leaves this helper only;
// the calling test runs on.
void expect_same_constituents(const TH_TYPE& a, const TH_TYPE& b) {
  ASSERT_EQ(a.ncon, b.ncon);
  EXPECT_EQ(a.names, b.names);
  for (int k = 1; k <= a.ncon; ++k) {
    EXPECT_EQ(a.amp(k), b.amp(k));
    EXPECT_EQ(a.phase(k), b.phase(k));
    EXPECT_EQ(a.speed(k), b.speed(k));
    EXPECT_EQ(a.nodalf(k), b.nodalf(k));
    EXPECT_EQ(a.eqarg(k), b.eqarg(k));
  }
}

using Legacy = CardPass;

// Feeds the same two halves of a legacy tidal boundary in both orders and expects one completed
// record with identical contents each time.
TEST_F(Legacy, StringAndListPairInEitherOrder) {
  const std::string list = list_text({"M2 0.5 90", "O1 0.2 30"});
  const Model& first = pass("TIDAL_CELLSTRING a.bid 4\n" + list);
  // Taken as a copy, not a reference, so that the comparison below does not depend on what the
  // second pass does to the model.
  const TH_TYPE a = first.bnd.bnd_th[0];
  // With both flags down, no half is left waiting for a partner. A flag left up would let a later
  // string or list card attach to a record that is already complete.
  EXPECT_FALSE(first.bnd.tread || first.bnd.tide_read);
  const Model& second = pass(list + "TIDAL_CELLSTRING a.bid 4\n");
  EXPECT_FALSE(second.bnd.tread || second.bnd.tide_read);
  ASSERT_EQ(second.bnd.nbnd_th, 1);
  const TH_TYPE& b = second.bnd.bnd_th[0];
  EXPECT_EQ(a.idnum, 4);
  EXPECT_EQ(b.idnum, 4);
  EXPECT_EQ(a.bidfile, b.bidfile);
  EXPECT_TRUE(a.tidal && b.tidal);
  expect_same_constituents(a, b);
  EXPECT_EQ(a.names, (std::vector<std::string>{"M2", "O1"}));
}

// The 37 distinct names fill a legacy list. The extra line repeats M2 with values of 9, so a
// reader that still took it as a constituent would show itself by changing the first amplitude.
TEST_F(Legacy, AThirtyEighthLineGoesBackToTheCardReader) {
  std::vector<std::string> lines;
  for (const char* n : {"M2", "S2", "N2", "K1", "M4", "O1", "M6", "MK3", "S4", "MN4", "NU2", "S6", "MU2",
                        "2N2", "OO1", "LDA2", "S1", "M1", "J1", "MM", "SSA", "SA", "MSF", "MF", "RHO1", "Q1",
                        "T2", "R2", "2Q1", "P1", "2SM2", "M3", "L2", "2MK3", "K2", "M8", "MS4"})
    lines.push_back(std::string(n) + " 0.01 5");
  lines.push_back("M2 9 9");
  const Model& mm = pass("TIDAL_CELLSTRING a.bid 1\n" + list_text(lines));
  ASSERT_EQ(mm.bnd.nbnd_th, 1);
  EXPECT_EQ(mm.bnd.bnd_th[0].ncon, 37);
  // Still 0.01 and not 9: the extra line has not replaced the M2 entry.
  EXPECT_FLOAT_EQ(mm.bnd.bnd_th[0].amp(1), 0.01f);
  // The vector must hold this one card and no other, so the list's end card, which follows the
  // extra line, may not be reported as unknown.
  EXPECT_EQ(mm.run.unknowncards, (std::vector<std::string>{"TIDAL_CONSTITUENT_M2"}));
}

// Covers the two legacy lists when the file ends before their end card. They differ on purpose:
// the tidal list drops what it has gathered, the harmonic list keeps it.
TEST_F(Legacy, ListsCutShortByTheEndOfTheFile) {
  // A constituent list without its end line stores nothing...
  const Model& t = pass("TIDAL_CELLSTRING a.bid 1\nTIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1 2\n");
  // The string card makes its record by itself, so the boundary exists with no constituents.
  ASSERT_EQ(t.bnd.nbnd_th, 1);
  EXPECT_EQ(t.bnd.bnd_th[0].ncon, 0);
  EXPECT_EQ(screen.find("Tidal Constituents read"), std::string::npos);
  // ... a harmonic list keeps what it read; a name not in the table adds nothing.
  const Model& h = pass("HARMONIC_CELLSTRING a.bid 1\nHARMONIC_BEGIN\nH1 30 1 0\nHARM 2 0 0.1\n");
  ASSERT_EQ(h.bnd.nbnd_th, 1);
  // One entry comes from the H1 line and one from the HARM line, although no HARMONIC_END follows.
  EXPECT_EQ(h.bnd.bnd_th[0].ncon, 2);
  const Model& u = pass("TIDAL_CELLSTRING a.bid 1\n" + list_text({"XX9 1 2", "m2 1 2", "K1 0.3 0"}));
  // Names are matched with their case: "m2" is as unknown as "XX9", and K1 moves up to be the
  // first entry.
  EXPECT_EQ(u.bnd.bnd_th[0].names, (std::vector<std::string>{"K1"}));
  // ... but is named in a warning.
  const std::string log = zeb::test::read_file(u.run.dgfile);
  for (const char* name : {"XX9", "m2"})
    EXPECT_NE(log.find(std::string("Tidal constituent not found in the constituent table: ") + name + "\n"),
              std::string::npos)
        << name << "\n" << log;
}

TEST_F(Legacy, DampingFluxCardsCorrectionsAndTheEndCard) {
  // Damping is held within 0 to 100: 250 becomes 100 and, on the next line, -5 becomes 0. The long
  // and the short card name set the same value, and of two cards the later one counts.
  EXPECT_FLOAT_EQ(pass("BOUNDARY_VELOCITY_DAMPING 250\n").bnd.bnd_veldamp, 100.0f);
  EXPECT_FLOAT_EQ(pass("VELOCITY_DAMPING -5\n").bnd.bnd_veldamp, 0.0f);
  EXPECT_FLOAT_EQ(pass("VELOCITY_DAMPING 20\nVELOCITY_DAMPING 30\n").bnd.bnd_veldamp, 30.0f);

  // Each QDRIVER card adds its own record. The empty unknown-card list also shows that END is
  // accepted as a card.
  const Model& q = pass("QDRIVER_CELLSTRING a.bid 3\nQDRIVER_CELLSTRING b.bid 7\nEND\n");
  EXPECT_TRUE(q.run.unknowncards.empty());
  ASSERT_EQ(q.bnd.nbnd_q, 2);
  EXPECT_EQ(q.bnd.bnd_q[0].fluxfile, dir + "/a.bid");
  EXPECT_EQ(q.bnd.bnd_q[0].idnum, 3);
  EXPECT_EQ(q.bnd.bnd_q[1].fluxfile, dir + "/b.bid");
  // The number on the card is kept twice, as idnum and as the text of the path within the forcing
  // file.
  EXPECT_EQ(q.bnd.bnd_q[1].fluxpath, "7");

  // A harmonic list leaves tidal off, unlike a tidal constituent list, which turns it on. The
  // second pass differs only by the TIDAL_CORRECTIONS card, so that card alone must make the
  // change.
  const Model& h = pass("HARMONIC_BEGIN\nH1 30 1 0\nHARMONIC_END\nHARMONIC_CELLSTRING a.bid 1\n");
  EXPECT_FALSE(h.bnd.bnd_th[0].tidal);
  EXPECT_TRUE(pass("HARMONIC_BEGIN\nH1 30 1 0\nHARMONIC_END\nHARMONIC_CELLSTRING a.bid 1\nTIDAL_CORRECTIONS ON\n")
                  .bnd.bnd_th[0]
                  .tidal);

  // Before any tidal record the card has nothing to act on.
  const Model& c = pass("TIDAL_CORRECTIONS ON\n");
  // The early card may not create a record to hold its setting; it leaves a warning in the log and
  // nothing else.
  EXPECT_EQ(c.bnd.nbnd_th, 0);
  EXPECT_NE(zeb::test::read_file(c.run.dgfile)
                .find(" WARNING: TIDAL_CORRECTIONS given before any tidal boundary: the card is ignored"),
            std::string::npos);
}

// A complete tidal block between the two legacy halves adds a record of its own. Code that
// completed simply the latest record would then put K1 into the block's boundary, so both orders
// check numbers and names of both records.
TEST_F(Legacy, AWaitingHalfFindsItsOwnRecordAcrossATidalBlock) {
  const std::string tblock = block("  TIDAL_BEGIN\n    CONSTITUENT M2 0.7 0\n  TIDAL_END\n");
  // The string waits while a block is read; the list completes the string's record.
  const Model& s = pass("TIDAL_CELLSTRING b.bid 2\n" + tblock + list_text({"K1 0.3 10"}));
  ASSERT_EQ(s.bnd.nbnd_th, 2);
  // The string came first and keeps index 0 and number 2; the later list must reach back past the
  // block's record to fill it.
  EXPECT_EQ(s.bnd.bnd_th[0].idnum, 2);
  EXPECT_EQ(s.bnd.bnd_th[0].names, (std::vector<std::string>{"K1"}));
  EXPECT_EQ(s.bnd.bnd_th[1].idnum, 1);
  EXPECT_EQ(s.bnd.bnd_th[1].names, (std::vector<std::string>{"M2"}));
  EXPECT_FLOAT_EQ(s.bnd.bnd_th[1].amp(1), 0.7f);
  EXPECT_FALSE(s.bnd.tread || s.bnd.tide_read);
  // The list waits; the string card completes the list's record.
  const Model& l = pass(list_text({"K1 0.3 10"}) + tblock + "TIDAL_CELLSTRING b.bid 5\n");
  ASSERT_EQ(l.bnd.nbnd_th, 2);
  // Here the list made record 0 and the string card at the end gives it number 5, while the
  // block's record keeps its own number 1.
  EXPECT_EQ(l.bnd.bnd_th[0].idnum, 5);
  EXPECT_EQ(l.bnd.bnd_th[0].names, (std::vector<std::string>{"K1"}));
  EXPECT_EQ(l.bnd.bnd_th[1].idnum, 1);
  EXPECT_EQ(l.bnd.bnd_th[1].names, (std::vector<std::string>{"M2"}));
  EXPECT_FALSE(l.bnd.tread || l.bnd.tide_read);
}

// The first and third blocks set an offset, and each is followed by a block without one. A setting
// carried over from the block before would show as a nonzero offsetmode in the second or fourth
// block, or in the legacy card at the end.
TEST_F(Legacy, OffsetKindBelongsToItsOwnBlock) {
  const Model& mm = pass(block("  WSE_BEGIN\n    WSE_CONSTANT 1\n    WSE_OFFSET 0.2\n  WSE_END\n") +
                         block("  WSE_BEGIN\n    WSE_CONSTANT 1\n  WSE_END\n") +
                         block("  WSE_BEGIN\n    WSE_OFFSET_CURVE off\n  WSE_END\n"
                               "  TIDAL_BEGIN\n    CONSTITUENT M2 1 0\n  TIDAL_END\n") +
                         block("  TIDAL_BEGIN\n    CONSTITUENT M2 1 0\n  TIDAL_END\n") + "HDRIVER_CELLSTRING a.bid 1\n");
  const auto& b = mm.bnd;
  // Three single-level records: the first two blocks and the HDRIVER card. The WSE part of the
  // third block has just an offset, so it adds no record here.
  ASSERT_EQ(b.nbnd_h, 3);
  ASSERT_EQ(b.nbnd_th, 2);
  // Mode 1 is a constant offset, 2 a curve and 0 none.
  EXPECT_EQ(b.bnd_h[0].offsetmode, 1);
  EXPECT_FLOAT_EQ(b.bnd_h[0].wseoffset, 0.2f);
  EXPECT_EQ(b.bnd_h[1].offsetmode, 0);
  // The curve named in the WSE part ends up on the tidal record of the same block.
  EXPECT_EQ(b.bnd_th[0].offsetmode, 2);
  EXPECT_EQ(b.bnd_th[0].offsetpath, "off");
  EXPECT_EQ(b.bnd_th[1].offsetmode, 0);
  EXPECT_EQ(b.bnd_h[2].offsetmode, 0);
}

TEST_F(Legacy, ConstituentListsGrowAndARepeatReplaces) {
  std::string many;
  // Even i gives M2 and odd i gives K1, with amplitude 0.(i+10) and phase i degrees. The last M2
  // line is i = 38, amplitude 0.48; the last K1 line is i = 39, amplitude 0.49.
  for (int i = 0; i < 40; ++i) many += "    CONSTITUENT " + std::string(i % 2 ? "K1" : "M2") + " 0." +
                                      std::to_string(i + 10) + " " + std::to_string(i) + "\n";
  // 40 lines of two names: two entries, each with its last line's values,
  // and a warning per repeat.
  const Model& a = pass(block("  TIDAL_BEGIN\n" + many + "  TIDAL_END\n"));
  const auto& t = a.bnd.bnd_th[0];
  ASSERT_EQ(t.ncon, 2);
  // A repeat replaces values in place, so the order is that of first appearance.
  EXPECT_EQ(t.names, (std::vector<std::string>{"M2", "K1"}));
  EXPECT_FLOAT_EQ(t.amp(1), 0.48f);
  EXPECT_FLOAT_EQ(t.amp(2), 0.49f);
  // Cards give phases in degrees; the record holds radians.
  EXPECT_NEAR(t.phase(2), 39 * M_PI / 180, 1e-6);
  const std::string log = zeb::test::read_file(a.run.dgfile);
  EXPECT_NE(log.find(" WARNING: Tidal constituent given more than once: M2\n"
                     "   The values of its last line are used\n"),
            std::string::npos)
      << log;
  // A second tidal sub-block replaces the first one's list.
  const Model& r = pass(block("  TIDAL_BEGIN\n    CONSTITUENT M2 1 0\n    CONSTITUENT S2 1 0\n  TIDAL_END\n"
                              "  TIDAL_BEGIN\n    CONSTITUENT O1 0.3 0\n  TIDAL_END\n"));
  EXPECT_EQ(r.bnd.bnd_th[0].names, (std::vector<std::string>{"O1"}));
  // The same in a legacy list: one entry.
  const Model& l = pass("TIDAL_CELLSTRING a.bid 1\n" + list_text({"M2 0.5 10", "M2 0.6 20"}));
  ASSERT_EQ(l.bnd.bnd_th[0].ncon, 1);
  EXPECT_FLOAT_EQ(l.bnd.bnd_th[0].amp(1), 0.6f);
  // A tidal database asks for a repeated name once; a second list replaces the first.
  const Model& d = pass(block("  TIDAL_DATABASE_BEGIN\n    CONSTITUENTS 2 S2 N2\n    CONSTITUENTS 3 M2 K1 M2\n"
                              "  TIDAL_DATABASE_END\n"));
  // The second list asks for three names, but M2 occurs twice, so nreq must be 2 and not the count
  // on the card. S2 and N2 of the first list are gone.
  EXPECT_EQ(d.bnd.bnd_nth[0].reqnames, (std::vector<std::string>{"M2", "K1"}));
  EXPECT_EQ(d.bnd.bnd_nth[0].nreq, 2);
}

// An output file named after the data cards must not take the place of the forcing source. The
// first block gives dataset paths without a file, so its file has to be that of PARAMS_FILE.
TEST_F(Legacy, OutputFilesKeepTheForcingFiles) {
  const Model& mm = pass("PARAMS_FILE case_mp.h5\n" +
                         block("  WSE_BEGIN\n    WSE_DATA \"Datasets/wse\"\n    WSE_OUTPUT_FILE wse_out.tsd\n"
                               "  WSE_END\n  VEL_BEGIN\n    VEL_DATA \"Datasets/vel\"\n"
                               "    VEL_OUTPUT_FILE vel_out.tsd\n  VEL_END\n") +
                         block("  WSE_BEGIN\n    WSE_CURVE \"Datasets/curve\"\n    OUTPUT_FILE o.tsd\n  WSE_END\n"));
  // Level and velocity data in one block make a single combined record, not one for each.
  ASSERT_EQ(mm.bnd.nbnd_mhv, 1);
  EXPECT_EQ(mm.bnd.bnd_mhv[0].wsepath, "Datasets/wse");
  EXPECT_EQ(mm.bnd.bnd_mhv[0].velpath, "Datasets/vel");
  EXPECT_EQ(mm.bnd.bnd_mhv[0].wsefile, dir + "/case_mp.h5");
  ASSERT_EQ(mm.bnd.nbnd_h, 1);
  EXPECT_EQ(mm.bnd.bnd_h[0].wsepath, "Datasets/curve");
}

// ---- The start date -------------------------------------------------------

TEST_F(Legacy, StartDateValuesDoNotDependOnWhereTheDateCardStands) {
  // These are empty files; the test looks at the parents' start times, not at anything read from a
  // parent.
  zeb::test::write_file(dir + "/parent.zbcards", "");
  zeb::test::write_file(dir + "/parent_grid.h5", "");
  const std::string date = "STARTING_DATE_TIME 2021-06-15 12:00:00\n";
  // Holds every kind of value here that needs the date: constituents from a legacy list and from a
  // block, a parent start given as a date, and one given relative to the run.
  const std::string body =
      "TIDAL_CELLSTRING a.bid 1\n" + list_text({"M2 0.5 90", "K2 0.1 20"}) +
      block("  TIDAL_BEGIN\n    CONSTITUENT O1 0.2 10\n    CONSTITUENT MF 0.1 0\n  TIDAL_END\n") +
      block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n"
            "    STARTING_DATE_TIME 2021-06-14 00:00:00\n  PARENT_END\n") +
      block("  WSE_BEGIN\n    WSE_NEST\n  WSE_END\n  PARENT_BEGIN\n    CONTROL_FILE a.zbcards\n"
            "    RELATIVE_START_TIME -6\n  PARENT_END\n");
  zeb::test::write_file(dir + "/a.zbcards", "");
  zeb::test::write_file(dir + "/a_grid.h5", "");
  // Whole boundary sets are copied, since both are compared after the second pass.
  const BND_DEF before = pass(date + body).bnd;
  const BND_DEF after = pass(body + date).bnd;
  ASSERT_EQ(after.nbnd_th, 2);
  for (int r = 0; r < 2; ++r) expect_same_constituents(before.bnd_th[r], after.bnd_th[r]);
  // The table's values of 2021 (the library's own), whatever the card order.
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  TIDAL_DATA(2021, names, speeds, species, f, vu);
  EXPECT_EQ(after.bnd_th[0].nodalf(2), f(tidal_con_index("K2")));
  // The table gives this argument in degrees and the record holds radians, hence the factor
  // pi/180.
  EXPECT_FLOAT_EQ(after.bnd_th[1].eqarg(1), vu(tidal_con_index("O1")) * 0.017453292f);
  EXPECT_EQ(after.bnd_th[1].nodalf(2), f(tidal_con_index("MF")));
  // The telling values of 2021: K2 f 1.073; O1 f 1.058, V0+u 305.044 degrees.
  EXPECT_NEAR(after.bnd_th[0].nodalf(2), 1.073, 0.0005);
  EXPECT_NEAR(after.bnd_th[1].nodalf(1), 1.058, 0.0005);
  EXPECT_NEAR(after.bnd_th[1].eqarg(1), 305.044 * M_PI / 180, 0.02 * M_PI / 180);
  // Parent starts: 36 h before the run, and 6 h before it.
  ASSERT_EQ(after.nbnd_parsim, 2);
  // The run starts at noon, half a day into 15 June. The first parent starts at midnight on 14
  // June, 1.5 days or 36 hours earlier; the second is set 6 hours, or 0.25 days, before the run.
  const double start = JULDAY(2021, 6, 15) + 0.5;
  for (const BND_DEF* b : {&before, &after}) {
    EXPECT_FLOAT_EQ(b->bnd_parsim[0].pstarthrs, -36.0f);
    EXPECT_FLOAT_EQ(b->bnd_parsim[0].pstartjul, static_cast<float>(start - 1.5));
    EXPECT_FLOAT_EQ(b->bnd_parsim[1].pstarthrs, -6.0f);
    EXPECT_FLOAT_EQ(b->bnd_parsim[1].pstartjul, static_cast<float>(start - 0.25));
  }
}

// ---- Tidal stations -------------------------------------------------------

class Stations : public CardPass {
 protected:
  // Writes the same small database under two names: one to be found through DATABASE_PATH alone,
  // the other to be named by a DATABASE_FILE card.
  void SetUp() override {
    CardPass::SetUp();
    // Three stations; amplitudes 0.1 s for M2 (index 1) and K1 (index 4),
    // 0.0005 for every other constituent; phases 10 s + index.
    std::string t = "header 1\nheader 2\nheader 3\n";
    const char* names[] = {"Galveston Pier", "Sabine Pass", "Port Arthur"};
    const float lat[] = {29.3f, 29.7f, 29.9f}, lon[] = {-94.8f, -93.9f, -93.9f};
    for (int s = 1; s <= 3; ++s) {
      // The record begins with a running number, but the ID the tests ask for is the third field:
      // station 2 has ID 872.
      t += std::to_string(s) + ", \"" + names[s - 1] + "\", " + std::to_string(870 + s) + ", " +
           std::to_string(lat[s - 1]) + ", " + std::to_string(lon[s - 1]);
      for (int k = 1; k <= 37; ++k) {
        const float amp = (k == 1 || k == 4) ? 0.1f * s : 0.0005f;
        // Phase comes before amplitude in each pair. A new line starts at k = 1, 7, 13 and so on,
        // which puts six pairs on a line and leaves the 37th on a line by itself.
        t += (k % 6 == 1 ? "\n" : " ") + std::to_string(10.0f * s + k) + " " + std::to_string(amp);
      }
      t += "\n";
    }
    zeb::test::write_file(dir + "/station_database.txt", t);
    zeb::test::write_file(dir + "/other.db", t);
  }
  // The caller's cards follow DATABASE_PATH, so a DATABASE_FILE card among them is read after the
  // path.
  std::string station(const std::string& cards) {
    return block("  TIDAL_STATION_BEGIN\n    DATABASE_PATH " + dir + "/\n" + cards + "  TIDAL_STATION_END\n");
  }
};

TEST_F(Stations, FoundByIdByNameAndByNearestPoint) {
  struct Case {
    const char* label;
    std::string cards;
    std::string name;
    // The M2 amplitude is 0.1 times the station number, so it tells which record was really read
    // even where the name cannot.
    float m2amp;
  };
  // A search by name stores the name as the card spells it, so there the 0.3 amplitude proves the
  // match. The point case is 0.1 by 0.05 degrees from Sabine Pass and 0.1 by 0.15 from Port
  // Arthur. In the ID-before-name case the name card stands first and names another station, yet
  // the ID decides.
  const Case cases[] = {
      {"by ID", "    STATION_ID 872\n", "Sabine Pass", 0.2f},
      {"by name, any case", "    STATION_NAME \"PORT arthur\"\n", "PORT arthur", 0.3f},
      {"nearest point", "    LONGITUDE -94.0\n    LATITUDE 29.75\n", "Sabine Pass", 0.2f},
      {"ID before name", "    NAME \"Port Arthur\"\n    ID 871\n", "Galveston Pier", 0.1f},
      {"database file", "    DATABASE_FILE " + dir + "/other.db\n    ID 873\n", "Port Arthur", 0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto& t = pass(station(c.cards)).bnd.bnd_th[0];
    EXPECT_EQ(t.station, c.name);
    ASSERT_EQ(t.ncon, 2);  // only M2 and K1 reach 0.001 m
    EXPECT_EQ(t.names, (std::vector<std::string>{"M2", "K1"}));
    EXPECT_FLOAT_EQ(t.amp(1), c.m2amp);
    EXPECT_TRUE(t.tidal);
  }
  // Equal distances: the first record wins.
  EXPECT_EQ(pass(station("    LONGITUDE -93.9\n    LATITUDE 29.8\n")).bnd.bnd_th[0].station, "Sabine Pass");
  // A list of constituents: in its order, a name not in the table skipped with a warning.
  const Model& mm = pass(station("    ID 871\n    INCIDENT_ANGLE 90\n    CONSTITUENTS 3 K1 ZZ9 S2\n"));
  const auto& t = mm.bnd.bnd_th[0];
  // K1 comes first because the card lists it first, though the table has it after S2.
  EXPECT_EQ(t.names, (std::vector<std::string>{"K1", "S2"}));
  // S2 is kept at 0.0005 m: the 0.001 m limit that thins out a full station does not apply to
  // constituents asked for by name.
  EXPECT_FLOAT_EQ(t.amp(2), 0.0005f);
  // Station 1 and index 4 of K1 give 10 + 4 = 14 degrees.
  EXPECT_NEAR(t.phase(1), 14.0 * M_PI / 180, 1e-6);
  EXPECT_NEAR(t.speed(2), 30.0 * M_PI / 180, 1e-6);
  EXPECT_NEAR(t.angle, 0.0, 1e-7);
  EXPECT_NE(zeb::test::read_file(mm.run.dgfile)
                .find(" WARNING: Tidal constituent not found in the constituent table: ZZ9"),
            std::string::npos);
}

// The cases are a longitude without its latitude, an ID and a name that no record has, and no
// choice at all. Each must stop the run instead of falling back on some station.
TEST_F(Stations, NoStationChosenOrNoDatabaseStops) {
  for (const std::string& cards : {std::string("    LONGITUDE -94\n"), std::string("    ID 999\n"),
                                   std::string("    NAME nowhere\n"), std::string("")}) {
    SCOPED_TRACE(cards);
    const std::string out = stops(station(cards));
    EXPECT_NE(out.find(" ERROR: Problem reading Station Constituents\n"), std::string::npos) << out;
  }
  // The ID is a valid one, so the missing file alone causes this stop, and the message must give
  // its path.
  const std::string out = stops(station("    DATABASE_FILE " + dir + "/missing.db\n    ID 871\n"));
  EXPECT_NE(out.find(" ERROR: Could not open the tidal station database file: " + dir + "/missing.db"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace zeb::bnd_test
