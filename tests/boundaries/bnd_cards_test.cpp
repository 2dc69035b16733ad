// Boundary cards read by the card pass: a file mixing the legacy one-line
// cards with blocks that use every sub-block, checked record by record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boundaries/tide_lib.h"
#include "bnd_fixture.h"
#include "main/subsystems.h"
#include "utilities/time_lib.h"

namespace zeb::bnd_test {
namespace {

// Feeds one long card text through the card pass and checks the boundary records that come out,
// then checks the routines that append and reset such records. The fixture first writes the
// station table and the parent model's files that the cards name; the pass then returns the model
// whose bnd lists are compared record by record. IDs in the text run upward, so a record's idnum
// tells which card or block it came from. The second test needs no cards: it calls the growers on
// a bare model, where BND_DEFAULT has to come first.
constexpr float d2r = 0.017453292f;

// Three header lines, then stations: unused number, name, ID, latitude,
// longitude, 37 pairs of phase [deg] and amplitude [m].  Station s has
// amplitude 0.01 s k for constituent k (0 for every third one) and phase
// 10 s + k; a record runs over two lines.
std::string station_file() {
  // The three heading lines carry no data, so a reader has to skip exactly three before the first
  // station.
  std::string t = "Station database\nwritten by the test\n  no., name, id, lat, lon, (phase, amp) x 37\n";
  // Names are written between single quotes because they contain blanks, and the third also a
  // comma, which is a separator elsewhere in the record.
  const char* names[] = {"First Station", "Second Station", "Third, with comma"};
  const int ids[] = {111, 222, 333};
  const float lat[] = {29.0f, 30.0f, 31.0f}, lon[] = {-94.0f, -95.0f, -96.0f};
  for (int s = 1; s <= 3; ++s) {
    t += std::to_string(s) + " '" + names[s - 1] + "' " + std::to_string(ids[s - 1]) + " " +
         std::to_string(lat[s - 1]) + " " + std::to_string(lon[s - 1]) + "\n";
    for (int k = 1; k <= 37; ++k) {
      // Worked value: station 2, constituent 4 gives 0.01 x 2 x 4 = 0.08 m with phase 10 x 2 + 4 =
      // 24 deg. The t6 checks below rest on these numbers, so change both together.
      const float amp = k % 3 == 0 ? 0.0f : 0.01f * s * k;
      // Separators are mixed on purpose of the format: a comma inside a pair, a blank between
      // pairs, and a line break after each tenth pair. Reading must therefore go on across line
      // ends until 37 pairs are in.
      t += std::to_string(10.0f * s + k) + "," + std::to_string(amp) + (k % 10 == 0 ? "\n" : " ");
    }
    t += "\n";
  }
  return t;
}

class MixedCards : public CardPass {
 protected:
  void SetUp() override {
    CardPass::SetUp();
    zeb::test::write_file(dir + "/stations.txt", station_file());
    // The parent's control file names no grid file. The path expected below, parent_grid.h5, can
    // thus only follow from the control file's own name.
    zeb::test::write_file(dir + "/parent.zbcards", "HYDRO_TIMESTEP 60\n");
    // Empty content is enough, since only the path of the parent grid is checked.
    zeb::test::write_file(dir + "/parent_grid.h5", "");
  }
};

TEST_F(MixedCards, LegacyCardsAndEverySubBlockGiveTheirRecords) {
  // Order matters in this text. Lists stand both before and after their string cards, to test both
  // pairings, and the start date comes last, although nodal factors and the parent's start time
  // depend on it. The expected warning quotes a position in this text, so a card added or removed
  // above the "m2" entry shifts that number.
  const std::string text =
      "PARAMS_FILE case_mp.h5\n"
      "GRID_ANGLE 330\n"
      "BOUNDARY_VELOCITY_DAMPING 250\n"
      "QDRIVER_CELLSTRING a.bid 1\n"
      "TIDAL_CELLSTRING a.bid 2\n"
      "TIDAL_CONSTITUENTS_BEGIN\n"
      "TIDAL_CONSTITUENT_M2 0.5 90.0\n"
      "TIDAL_CONSTITUENT_K1 0.2 45.0\n"
      "TIDAL_CONSTITUENTS_END\n"
      "TIDAL_CONSTITUENTS_BEGIN\n"
      "TIDAL_CONSTITUENT_S2 0.1 10\n"
      "TIDAL_CONSTITUENTS_END\n"
      "TIDAL_CELLSTRING b.bid 3\n"
      "TIDAL_CORRECTIONS OFF\n"
      "HARMONIC_BEGIN\n"
      "HARM 0.3 30 0.1\n"
      "! a comment between two harmonics\n"
      "H2 28.0 0.2 60\n"
      "HARMONIC_END\n"
      "HARMONIC_CELLSTRING a.bid 4\n"
      "HDRIVER_CELLSTRING a.bid 5\n"
      "MULTI_HDRIVER_CELLSTRING a.bid 6\n"
      "MULTI_HVDRIVER_CELLSTRING a.bid 7\n"
      "CROSS_SHORE_CELLSTRING a.bid 8\n"
      "BOUNDARY_BEGIN\n"
      "  NAME \"River inflow\"\n"
      "  CELLSTRING a.bid 11\n"
      "  FLUX_BEGIN\n"
      "    FLUX_CONSTANT 250 ft^3/s\n"
      "    INFLOW_DIRECTION 100\n"
      "    CONVEYANCE 0.3\n"
      "    TIME_SMOOTH_ITER 7\n"
      "  FLUX_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 12\n"
      "  WSE_BEGIN\n"
      "    WSE_OFFSET 0.25\n"
      "    WSE_ADJUSTMENT OFF\n"
      "  WSE_END\n"
      "  TIDAL_BEGIN\n"
      "    INCIDENT_DIRECTION 0\n"
      "    CONSTITUENT M2 0.6 90\n"
      "    CONSTITUENT m2 9 9\n"
      "    CONSTITUENT O1 0.1 180\n"
      "  TIDAL_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 13\n"
      "  HARMONIC_BEGIN\n"
      "    AMPLITUDE_UNITS ft\n"
      "    HARMONIC 30 1.0 0\n"
      "  HARMONIC_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 14\n"
      "  TIDAL_STATION_BEGIN\n"
      "    DATABASE_NAME stations.txt\n"
      "    DATABASE_PATH " + dir + "/\n"
      "    STATION_ID 222\n"
      "  TIDAL_STATION_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 15\n"
      "  WSE_BEGIN\n"
      "    WSE_CONSTANT 1.5 ft\n"
      "    WSE_GRADIENTS 0.001 0.0\n"
      "  WSE_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 16\n"
      "  WSE_BEGIN\n"
      "    WSE_DATA \"Datasets/wse\"\n"
      "  WSE_END\n"
      "  VEL_BEGIN\n"
      "    VEL_DATA \"Datasets/vel\"\n"
      "    SPACE_SMOOTH_WIDTH 3\n"
      "  VEL_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 17\n"
      "  WSE_BEGIN\n"
      "    WSE_NEST\n"
      "    WSE_OUTPUT ON\n"
      "  WSE_END\n"
      "  VEL_BEGIN\n"
      "    VEL_NEST\n"
      "  VEL_END\n"
      "  PARENT_BEGIN\n"
      "    CONTROL_FILE parent.zbcards\n"
      "    RELATIVE_START_TIME 12\n"
      "    ORDER 3\n"
      "  PARENT_END\n"
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n"
      "  CELLSTRING a.bid 18\n"
      "  WSE_BEGIN\n"
      "    WSE_CONSTITUENTS TIDAL_DATABASE\n"
      "  WSE_END\n"
      "  TIDAL_DATABASE_BEGIN\n"
      "    NAME EC2001\n"
      "    PATH /data/tdb\n"
      "    CONSTITUENTS 2 M2 K1\n"
      "    SMOOTH_WIDTH 5\n"
      "    HORIZONTAL_PROJECTION_BEGIN\n"
      "      DATUM NAD83\n"
      "    HORIZONTAL_PROJECTION_END\n"
      "  TIDAL_DATABASE_END\n"
      "BOUNDARY_END\n"
      "STARTING_DATE_TIME 2000-01-01 06:00:00\n";
  Model& mm = pass(text);
  const auto& bnd = mm.bnd;
  const std::string a = dir + "/a.bid";
  // No card may fall through as unknown, including those inside sub-blocks. The list is printed on
  // failure to show which one did.
  EXPECT_TRUE(mm.run.unknowncards.empty()) << ::testing::PrintToString(mm.run.unknowncards);
  // The one warning: "m2" (line 44) is no table name.
  EXPECT_EQ(zeb::test::read_file(mm.run.dgfile),
            "\n WARNING: Tidal constituent not found in the constituent table: m2\n"
            "   It is skipped (names are case-sensitive: M2, S2, K1, ...)\n"
            "   File: " + dir + "/case.zbcards, line 44\n");
  EXPECT_NE(screen.find(" Tidal Constituents read"), std::string::npos);
  EXPECT_NE(screen.find(" Harmonic components read"), std::string::npos);

  // The card asks for 250, and the value kept is 100.
  EXPECT_FLOAT_EQ(bnd.bnd_veldamp, 100.0f);
  // Both flags must be down after the pass, whichever side of its string card a list stood on.
  EXPECT_FALSE(bnd.tread);
  EXPECT_FALSE(bnd.tide_read);
  // These counts are asserted rather than expected because the records are indexed below. The six
  // in bnd_th are the legacy strings 2, 3 and 4 and the blocks 12, 13 and 14; the WSE block of
  // string 12 only adds an offset to its tidal record and makes no entry in bnd_h.
  ASSERT_EQ(bnd.nbnd_q, 2);
  ASSERT_EQ(bnd.nbnd_th, 6);
  ASSERT_EQ(bnd.nbnd_h, 2);
  ASSERT_EQ(bnd.nbnd_mh, 1);
  ASSERT_EQ(bnd.nbnd_mhv, 2);
  ASSERT_EQ(bnd.nbnd_cs, 1);
  ASSERT_EQ(bnd.nbnd_nh, 0);
  ASSERT_EQ(bnd.nbnd_nhv, 1);
  ASSERT_EQ(bnd.nbnd_nth, 1);
  ASSERT_EQ(bnd.nbnd_nthv, 0);
  ASSERT_EQ(bnd.nbnd_parsim, 1);

  // The table of the start year, as the tidal library gives it.
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  // f and vu are indexed by table position, and vu is in degrees while the records hold radians,
  // hence the conversions below.
  TIDAL_DATA(2000, names, speeds, species, f, vu);
  const int M2 = tidal_con_index("M2"), K1 = tidal_con_index("K1"), S2 = tidal_con_index("S2"),
            O1 = tidal_con_index("O1");
  // Pins the 1-based table positions that the station check relies on: pair 4 of a station record
  // has to be K1.
  ASSERT_EQ(M2, 1);
  ASSERT_EQ(K1, 4);

  // Legacy flux card: the discharge curve in the ID file itself.
  const auto& q1 = bnd.bnd_q[0];
  EXPECT_EQ(q1.idnum, 1);
  EXPECT_EQ(q1.idtype, 1);
  EXPECT_EQ(q1.bidfile, a);
  EXPECT_EQ(q1.bidpath, "1");
  EXPECT_EQ(q1.fluxfile, a);
  EXPECT_EQ(q1.fluxpath, "1");
  // Mode 2 and the conveyance of 0.667 are the defaults FLUX_ALLOC sets; the one-line card gives
  // neither.
  EXPECT_EQ(q1.fluxmode, 2);
  EXPECT_FLOAT_EQ(q1.conveyance, 0.667f);
  EXPECT_FLOAT_EQ(q1.angle, -999.0f);

  // String card, then its list.
  const auto& t1 = bnd.bnd_th[0];
  EXPECT_EQ(t1.idnum, 2);
  EXPECT_TRUE(t1.tidal);
  // The second list does not add to this record: string 2 already has its constituents, so S2
  // waits for string 3.
  ASSERT_EQ(t1.ncon, 2);
  EXPECT_EQ(t1.names, (std::vector<std::string>{"M2", "K1"}));
  EXPECT_FLOAT_EQ(t1.amp(1), 0.5f);
  EXPECT_FLOAT_EQ(t1.amp(2), 0.2f);
  // Phases are given in degrees and kept in radians; speeds likewise become radians per hour.
  EXPECT_NEAR(t1.phase(1), M_PI / 2, 1e-6);
  EXPECT_NEAR(t1.phase(2), M_PI / 4, 1e-6);
  EXPECT_NEAR(t1.speed(1), 28.984104 * M_PI / 180, 1e-6);
  EXPECT_NEAR(t1.speed(2), 15.041069 * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(t1.nodalf(1), f(M2));
  EXPECT_FLOAT_EQ(t1.nodalf(2), f(K1));
  EXPECT_NEAR(t1.eqarg(1), vu(M2) * M_PI / 180, 1e-5);
  EXPECT_NEAR(t1.eqarg(2), vu(K1) * M_PI / 180, 1e-5);
  // The checks above compare the record with the table itself, so an error in the table would pass
  // them. These fixed figures for 2000 catch it.
  EXPECT_NEAR(t1.nodalf(1), 1.022, 0.0005);  // M2 in 2000
  EXPECT_NEAR(t1.eqarg(1), 134.705 * M_PI / 180, 0.02 * M_PI / 180);
  EXPECT_NEAR(t1.nodalf(2), 0.944, 0.0005);  // K1 in 2000
  EXPECT_EQ(t1.offsetmode, 0);

  // List, then its string card; TIDAL_CORRECTIONS OFF on the last record.
  const auto& t2 = bnd.bnd_th[1];
  EXPECT_EQ(t2.idnum, 3);
  EXPECT_EQ(t2.bidfile, dir + "/b.bid");
  EXPECT_FALSE(t2.tidal);
  ASSERT_EQ(t2.ncon, 1);
  EXPECT_EQ(t2.names[0], "S2");
  // Switching the corrections off clears only the tidal flag; the nodal factor is still filled in.
  EXPECT_FLOAT_EQ(t2.nodalf(1), f(S2));

  // Harmonic list, then its string: free harmonics, speeds per line form.
  const auto& t3 = bnd.bnd_th[2];
  EXPECT_EQ(t3.idnum, 4);
  EXPECT_FALSE(t3.tidal);
  ASSERT_EQ(t3.ncon, 2);
  // Free harmonics have no place in the constituent table, so they get neither names nor nodal
  // factors.
  EXPECT_TRUE(t3.names.empty());
  EXPECT_FALSE(t3.nodalf.allocated());
  // Column order depends on the line form: HARM gives amplitude, phase, then the factor of 180
  // deg/h, while H2 gives speed, amplitude, phase.
  EXPECT_NEAR(t3.speed(1), 18.0 * M_PI / 180, 1e-6);  // HARM: 180 x 0.1 deg/h
  EXPECT_FLOAT_EQ(t3.amp(1), 0.3f);
  EXPECT_NEAR(t3.phase(1), M_PI / 6, 1e-6);
  EXPECT_NEAR(t3.speed(2), 28.0 * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(t3.amp(2), 0.2f);
  EXPECT_NEAR(t3.phase(2), M_PI / 3, 1e-6);

  // The other legacy strings.
  EXPECT_EQ(bnd.bnd_h[0].idnum, 5);
  // As with the flux card, the ID file doubles as data file and the ID, as text, is the path
  // within it.
  EXPECT_EQ(bnd.bnd_h[0].wsefile, a);
  EXPECT_EQ(bnd.bnd_h[0].wsepath, "5");
  EXPECT_EQ(bnd.bnd_h[0].offsetmode, 0);
  EXPECT_EQ(bnd.bnd_mh[0].idnum, 6);
  EXPECT_EQ(bnd.bnd_mh[0].wsepath, "6");
  EXPECT_EQ(bnd.bnd_mhv[0].idnum, 7);
  EXPECT_EQ(bnd.bnd_mhv[0].velfile, a);
  EXPECT_EQ(bnd.bnd_mhv[0].velpath, "7");
  EXPECT_EQ(bnd.bnd_cs[0].idnum, 8);
  EXPECT_EQ(bnd.bnd_cs[0].idtype, 1);

  // Flux block: 250 ft^3/s for the boundary, direction 90 - 100 - 30 + 360.
  const auto& q2 = bnd.bnd_q[1];
  EXPECT_EQ(q2.idnum, 11);
  EXPECT_EQ(q2.fluxmode, 1);
  // The discharge stays in the units of the card, with fluxunits recording them, unlike levels in
  // feet, which are converted to metres when stored.
  EXPECT_FLOAT_EQ(q2.flux, 250.0f);
  EXPECT_EQ(q2.fluxunits, 2);
  // GRID_ANGLE 330 enters as 360 - 330 = 30. The sum 90 - 100 - 30 = -40 is then brought into
  // range by adding 360.
  EXPECT_FLOAT_EQ(q2.angle, 320.0f);
  // The cards give conveyance 0.3 and 7 smoothing passes; the record holds 0.5 and 3. The exact
  // comparison of the warning file above shows that this is not reported there.
  EXPECT_FLOAT_EQ(q2.conveyance, 0.5f);
  EXPECT_EQ(q2.tsmooth_iter, 3);
  EXPECT_EQ(q2.fluxfile, "");

  // Water-level offset, then tidal constituents ("m2" is no table name).
  const auto& t4 = bnd.bnd_th[3];
  EXPECT_EQ(t4.idnum, 12);
  EXPECT_TRUE(t4.tidal);
  ASSERT_EQ(t4.ncon, 2);
  // The skipped "m2" leaves no gap: O1 moves up to place 2, and the 9 m amplitude does not
  // overwrite that of M2.
  EXPECT_EQ(t4.names, (std::vector<std::string>{"M2", "O1"}));
  EXPECT_FLOAT_EQ(t4.amp(1), 0.6f);
  EXPECT_NEAR(t4.phase(1), M_PI / 2, 1e-6);
  EXPECT_NEAR(t4.phase(2), M_PI, 1e-6);
  EXPECT_FLOAT_EQ(t4.nodalf(2), f(O1));
  // Same rule as for the flux direction, but kept in radians: 90 - 0 - 30 = 60 deg.
  EXPECT_NEAR(t4.angle, 60.0 * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(t4.wseoffset, 0.25f);
  EXPECT_EQ(t4.offsetmode, 1);
  // WSE_ADJUSTMENT OFF clears this flag, which is true by default.
  EXPECT_FALSE(t4.windwave);

  // Harmonic block in feet.
  const auto& t5 = bnd.bnd_th[4];
  EXPECT_FALSE(t5.tidal);
  ASSERT_EQ(t5.ncon, 1);
  // The line form here is speed, amplitude, phase, so the 1.0 is the amplitude: 1 ft = 0.3048 m.
  EXPECT_NEAR(t5.amp(1), 0.3048, 1e-6);
  EXPECT_NEAR(t5.speed(1), 30.0 * M_PI / 180, 1e-6);
  EXPECT_EQ(t5.offsetmode, 0);

  // Station 222 of the database: constituents with amplitude >= 0.001 m.
  const auto& t6 = bnd.bnd_th[5];
  EXPECT_EQ(t6.station, "Second Station");
  EXPECT_TRUE(t6.tidal);
  ASSERT_EQ(t6.ncon, 25);  // 37 less the 12 with amplitude 0
  EXPECT_EQ(t6.names[0], "M2");
  // Dropped constituents close up, so places in the record differ from table positions: table
  // entries 1, 2 and 4 become 1, 2 and 3.
  EXPECT_EQ(t6.names[2], "K1");  // index 3 (N2) has amplitude 0
  EXPECT_NEAR(t6.amp(3), 0.08, 1e-6);
  EXPECT_NEAR(t6.phase(3), 24.0 * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(t6.nodalf(3), f(K1));

  // Constant level in feet with a gradient turned into the grid frame.
  const auto& h2 = bnd.bnd_h[1];
  EXPECT_EQ(h2.idnum, 15);
  // 1.5 ft x 0.3048 = 0.4572 m.
  EXPECT_NEAR(h2.wsevalue, 0.4572, 1e-6);
  EXPECT_EQ(h2.order, 0);
  // The gradient (0.001, 0) is turned by the same 30 deg as the directions, which leaves a
  // negative y part.
  EXPECT_NEAR(h2.gradx, 0.001 * std::cos(M_PI / 6), 1e-8);
  EXPECT_NEAR(h2.grady, -0.001 * std::sin(M_PI / 6), 1e-8);
  EXPECT_EQ(h2.wsefile, "");

  // Water levels and velocities from datasets of the parameter file.
  const auto& v2 = bnd.bnd_mhv[1];
  EXPECT_EQ(v2.idnum, 16);
  // A dataset card gives only a path, so the file is the one of PARAMS_FILE, not the ID file as
  // for the legacy strings.
  EXPECT_EQ(v2.wsefile, dir + "/case_mp.h5");
  EXPECT_EQ(v2.wsepath, "Datasets/wse");
  EXPECT_EQ(v2.velfile, dir + "/case_mp.h5");
  EXPECT_EQ(v2.velpath, "Datasets/vel");
  // Width 3 becomes 4 here, and 5 becomes 6 in the tidal database record below.
  EXPECT_EQ(v2.vssmooth_width, 4);
  EXPECT_EQ(v2.vtorder, 1);

  // Nested water level and velocity, parent found from its control file.
  const auto& n1 = bnd.bnd_nhv[0];
  EXPECT_EQ(n1.idnum, 17);
  // This is a 1-based number, so parent 1 is bnd_parsim[0].
  EXPECT_EQ(n1.parsim, 1);
  EXPECT_TRUE(n1.wseout);
  EXPECT_EQ(n1.wseoutfile, dir + "/Nest_bnd_wse17.tsd");
  EXPECT_FALSE(n1.velout);
  EXPECT_EQ(n1.torder, 3);
  const auto& p = bnd.bnd_parsim[0];
  EXPECT_EQ(p.parctlfile, dir + "/parent.zbcards");
  EXPECT_EQ(p.pargridfile, dir + "/parent_grid.h5");
  // Set because the block also nests velocity; the default is false.
  EXPECT_TRUE(p.parvel);
  // ORDER reaches both the nested record and its parent, while the velocity order stays 1.
  EXPECT_EQ(p.torder, 3);
  EXPECT_EQ(p.vtorder, 1);
  EXPECT_FLOAT_EQ(p.pstarthrs, 12.0f);
  // The start at 06:00 adds 0.25 day and the relative 12 hours add 0.5. The sum is narrowed to
  // float because at this size a float cannot resolve small parts of a day.
  EXPECT_FLOAT_EQ(p.pstartjul, static_cast<float>(JULDAY(2000, 1, 1) + 0.25 + 0.5));

  // Tidal database.
  const auto& d1 = bnd.bnd_nth[0];
  EXPECT_EQ(d1.idnum, 18);
  EXPECT_EQ(d1.tdbname, "EC2001");
  // The card has no closing slash; it is added so that file names can be appended directly.
  EXPECT_EQ(d1.tdbpath, "/data/tdb/");
  EXPECT_EQ(d1.nreq, 2);
  EXPECT_EQ(d1.reqnames, (std::vector<std::string>{"M2", "K1"}));
  EXPECT_EQ(d1.ssmooth_width, 6);
  EXPECT_EQ(d1.ssmooth_iter, -999);
  EXPECT_EQ(d1.tdbproj.hdatum, 1);
  EXPECT_TRUE(d1.windwave);
}

}  // namespace
}  // namespace zeb::bnd_test

namespace zeb::bnd_test {
namespace {

// A grower appends a default record and keeps the earlier ones whole, their
// arrays included.
TEST(BndGrowers, AppendDefaultsAndKeepEarlierRecords) {
  Model m;
  BND_DEFAULT(m);
  TIDAL_ALLOC(m);
  // This reference is good only until the next append, which may move the records. The checks
  // after the loop therefore fetch the record anew.
  auto& first = m.bnd.bnd_th[0];
  first.ncon = 2;
  first.amp.allocate(2);
  first.amp(2) = 0.75f;
  first.names = {"M2", "S2"};
  first.tidal = false;
  // Twenty more appends make 21 records, enough for the storage to grow repeatedly with the first
  // record's array and names inside.
  for (int i = 0; i < 20; ++i) TIDAL_ALLOC(m);
  ASSERT_EQ(m.bnd.nbnd_th, 21);
  ASSERT_EQ(m.bnd.bnd_th.size(), 21u);
  const auto& a = m.bnd.bnd_th[0];
  EXPECT_FLOAT_EQ(a.amp(2), 0.75f);
  EXPECT_EQ(a.names[1], "S2");
  EXPECT_FALSE(a.tidal);
  const auto& z = m.bnd.bnd_th[20];
  // The first record had tidal set to false, so true here shows that a new record starts from the
  // defaults and is no copy of an earlier one.
  EXPECT_TRUE(z.tidal);
  EXPECT_EQ(z.ncon, 0);
  EXPECT_EQ(z.order, 2);
  EXPECT_EQ(z.itime, 1);
  EXPECT_FLOAT_EQ(z.angle, -999.0f);
  EXPECT_TRUE(z.windwave);
  EXPECT_EQ(z.offsetmode, 0);

  FLUX_ALLOC(m);
  PARSIM_INIT(m);
  TIDALWSEVEL_INIT(m);
  const auto& q = m.bnd.bnd_q[0];
  EXPECT_EQ(q.fluxmode, 2);
  EXPECT_FLOAT_EQ(q.conveyance, 0.667f);
  EXPECT_EQ(q.order, 1);
  const auto& p = m.bnd.bnd_parsim[0];
  EXPECT_FALSE(p.parvel);
  EXPECT_EQ(p.torder, 1);
  EXPECT_FLOAT_EQ(p.pstartjul, -999.0f);
  EXPECT_EQ(p.parproj.hdatum, 2);  // local
  EXPECT_EQ(m.bnd.bnd_nthv[0].tdbproj.hsystem, 22);

  // The defaults routine empties the module again.
  m.bnd.bnd_veldamp = 5.0f;
  m.bnd.tread = true;
  BND_DEFAULT(m);
  EXPECT_EQ(m.bnd.nbnd_th + m.bnd.nbnd_q + m.bnd.nbnd_parsim + m.bnd.nbnd_nthv, 0);
  EXPECT_TRUE(m.bnd.bnd_th.empty());
  EXPECT_FLOAT_EQ(m.bnd.bnd_veldamp, 0.0f);
  EXPECT_FALSE(m.bnd.tread);
}

}  // namespace
}  // namespace zeb::bnd_test
