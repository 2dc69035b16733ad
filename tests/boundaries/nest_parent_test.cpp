// Parent inputs: the parent card file, telescoping and KOVA parent grids,
// the checks of the nesting set-up and the nested groups of the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "boundaries/bnd_lib.h"
#include "boundaries/nest_fixture.h"
#include "geospatial/proj_blocks.h"
#include "geospatial/proj_lib.h"
#include "main/subsystems.h"
#include "utilities/time_lib.h"

namespace zeb::nesttest {
namespace {

using zeb::test::fresh_dir;
using zeb::test::write_file;

// Checks how a nesting set-up takes in its parent simulation, using small files that each test
// writes into a directory of its own. The grid tests read a parent grid into a ParentGrid and
// compare cells, neighbours and sizes with values worked out by hand. The card tests go through
// CardsRead, whose fields are both input and output of the card reader. The later tests build a
// child run with the fixture's child() and look at the model it returns or at the screen text.
// Stops are recognised by their wording, so rewording a message fails here too. Arrays and cell
// numbers count from 1.
struct ParentGrid {
  int nact = 0, n = 0;
  Array<float> x, y, dx, dy;
  Array<int, 2> c2c, dir;
  Array<int> ncface, iact;
};

// Cells are numbered along a row first: 1 to 3 are the south row, 4 to 6 the north one. The first
// index of c2c is the side (1 north, 2 east, 3 south, 4 west), the second the cell, and 0 means no
// neighbour.
TEST(NestParentGrid, KovaThreeByTwoCellsAndTheirNeighbours) {
  const std::string d = fresh_dir("kova");
  // Columns 10, 20, 30 m wide; rows 5, 15 m high; cell 5 land.
  kova_grid(d + "/g.h5", {10, 30, 60}, {5, 20}, {1, 1, 1, 1, 0, 2}, {});
  Model m;
  ParentGrid g;
  READ_PARENT_GRID_KOVA(m, d + "/g.h5", "Grid/PROPERTIES/CellTypes", g.nact, g.n, g.x, g.y, g.dx, g.dy, g.c2c, g.dir,
                        g.ncface, g.iact);
  ASSERT_EQ(g.n, 6);
  // Land keeps its place in the numbering: n counts 6 cells, nact the 5 with water, and cell 6 is
  // still cell 6 although cell 5 is dry.
  EXPECT_EQ(g.nact, 5);
  EXPECT_EQ(g.iact(5), 0);
  EXPECT_EQ(g.iact(6), 1);  // every type above 0 is water
  // Cell 1: north 4, east 2, no south or west.  Cell 3: no east.  Cell 4: no west.
  EXPECT_EQ(g.c2c(1, 1), 4);
  EXPECT_EQ(g.c2c(2, 1), 2);
  EXPECT_EQ(g.c2c(3, 1), 0);
  EXPECT_EQ(g.c2c(4, 1), 0);
  EXPECT_EQ(g.c2c(2, 3), 0);
  EXPECT_EQ(g.c2c(4, 3), 2);
  EXPECT_EQ(g.c2c(4, 4), 0);
  EXPECT_EQ(g.c2c(3, 4), 1);
  EXPECT_EQ(g.dir(3, 2), 3);
  // Centres and sizes from the far edges.
  EXPECT_FLOAT_EQ(g.x(2), 20.0f);
  // Column 2 runs from 10 to 30 m, so its centre is 20; column 3 runs from 30 to 60 m and is 30 m
  // wide. Cell 6 lies in the row from 5 to 20 m, which puts its centre at 12.5.
  EXPECT_FLOAT_EQ(g.dx(3), 30.0f);
  EXPECT_FLOAT_EQ(g.y(6), 12.5f);
  EXPECT_FLOAT_EQ(g.dy(1), 5.0f);
}

// The fourth number of the second line is the cell count. Each record then holds id, x, y, dx, dy,
// eight neighbour numbers in four pairs (north, east, south, west) and the depth.
TEST(NestParentGrid, TelescopingNeighboursTakeTheDirectionOfTheirPair) {
  const std::string d = fresh_dir("tel");
  write_file(d + "/g.tel", "grid\n0 0 0 10\n" + std::string("1 5 5 10 10 0 0 7 0 0 0 9 10 3\n") +
                               "2 15 5 10 10 0 0 0 0 0 0 0 0 -999\n" + [] {
                                 std::string s;
                                 // Filler cells without neighbours. They bring the file to the 10
                                 // records its header promises, so that the neighbours 7, 9 and 10
                                 // of cell 1 exist.
                                 for (int k = 3; k <= 10; ++k) s += std::to_string(k) + " 0 0 1 1 0 0 0 0 0 0 0 0 1\n";
                                 return s;
                               }());
  Model m;
  ParentGrid g;
  READ_PARENT_GRID_TEL(m, d + "/g.tel", g.nact, g.n, g.x, g.y, g.dx, g.dy, g.c2c, g.dir, g.ncface, g.iact);
  ASSERT_EQ(g.n, 10);
  EXPECT_EQ(g.nact, 9);  // cell 2 has the depth -999
  // The zeros of the record are dropped and the rest closed up: 0 0, 7 0, 0 0, 9 10 becomes the
  // list 7, 9, 10. The place in c2c therefore no longer tells the side, and dir has to carry it.
  // The west pair gives two entries with direction 4.
  ASSERT_EQ(g.ncface(1), 3);
  EXPECT_EQ(g.c2c(1, 1), 7);
  EXPECT_EQ(g.dir(1, 1), 2);  // east
  EXPECT_EQ(g.c2c(2, 1), 9);
  EXPECT_EQ(g.dir(2, 1), 4);  // west
  EXPECT_EQ(g.c2c(3, 1), 10);
  EXPECT_EQ(g.dir(3, 1), 4);
}

// Malformed parent grids stop naming the file and the line or the path.
TEST(NestParentGrid, MalformedGridsStopNamingFileAndLine) {
  const std::string d = fresh_dir("bad");
  // The part of a valid record that follows the id: no neighbours and depth 1. A case puts the id
  // in front of it.
  const std::string cell = " 0 0 1 1 0 0 0 0 0 0 0 0 1\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message, where;
  };
  const std::vector<Case> cases = {
      {"seven neighbours", "g\n0 0 0 2\n1 0 0 1 1 2 2 2 2 2 2 2 0 1\n2" + cell, "cell 1 has more than six neighbours",
       "line 3"},
      {"truncated", "g\n0 0 0 3\n1" + cell + "2" + cell, "invalid number of cells 3 for a file of 4 lines", "line 2"},
      {"blank last cell", "g\n0 0 0 3\n1" + cell + "2" + cell + "\n", "could not read cell 3", "line 5"},
      {"non-numeric", "g\n0 0 0 2\n1" + cell + "2 0 0 x 1 0 0 0 0 0 0 0 0 1\n", "could not read cell 2", "line 4"},
      {"neighbour beyond", "g\n0 0 0 2\n1 0 0 1 1 3 0 0 0 0 0 0 0 1\n2" + cell, "names neighbour 3", "line 3"},
      {"no count", "g\n0 0 0\n", "could not read the number of cells", "line 2"},
      {"record doubled", "g\n0 0 0 2\n1" + cell + "1" + cell, "cell record 2 has the id 1", "line 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(d + "/g.tel", c.text);
    Model m;
    ParentGrid g;
    const std::string out = stop_text(
        [&] { READ_PARENT_GRID_TEL(m, d + "/g.tel", g.nact, g.n, g.x, g.y, g.dx, g.dy, g.c2c, g.dir, g.ncface, g.iact); });
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find(d + "/g.tel, " + c.where), std::string::npos) << out;
  }
  // A KOVA grid whose ni x nj differs from its cell types.
  kova_grid(d + "/odd.h5", {10, 20, 30}, {5, 10}, {1, 1, 1, 1, 1}, {});
  // CoordsI has 3 edges and CoordsJ 2, which makes 6 cells against the 5 cell types written.
  Model m;
  ParentGrid g;
  std::string out = stop_text([&] {
    READ_PARENT_GRID_KOVA(m, d + "/odd.h5", "Grid/PROPERTIES/CellTypes", g.nact, g.n, g.x, g.y, g.dx, g.dy, g.c2c,
                          g.dir, g.ncface, g.iact);
  });
  EXPECT_NE(out.find("5 cell types, CoordsI 3, CoordsJ 2"), std::string::npos) << out;
  EXPECT_NE(out.find(d + "/odd.h5"), std::string::npos) << out;
  // The same file with a wrong path: the part before the last slash is the group, and failing to
  // open it is reported before the sizes can be compared.
  out = stop_text([&] {
    READ_PARENT_GRID_KOVA(m, d + "/odd.h5", "Grid/Nothing/CellTypes", g.nact, g.n, g.x, g.y, g.dx, g.dy, g.c2c, g.dir,
                          g.ncface, g.iact);
  });
  EXPECT_NE(out.find("Could not open group Grid/Nothing/"), std::string::npos) << out;
}

// ---- The parent card file -----------------------------------------------------------

struct CardsRead {
  // The value that stands for "no start time"; the reader leaves it when the cards give no
  // complete date.
  double tjul = -999.0;
  std::string grid, celltypes, wsefile, wsepath, velfile, velpath;
  PROJ_TYPE proj;
  // These start values differ from what the tests expect after reading, so a field that the reader
  // fails to set shows up.
  float x0 = 1, y0 = 1, az = 1;
  bool tel = true;
  // The projection is reset on each call, but the other fields keep what an earlier read or the
  // test put there. Use a new CardsRead where left-over names would matter.
  void read(Model& m, const std::string& file) {
    PROJ_DEFAULT(proj);
    READ_PARENT_ZBCARDS(m, file, tjul, grid, proj, celltypes, x0, y0, az, tel, wsefile, wsepath, velfile, velpath);
  }
};

TEST(NestParentCards, JulianDateAngleOriginAndDefaultSolutionFiles) {
  const std::string d = fresh_dir("cards");
  write_file(d + "/run1.zbcards",
             "! parent\nGRID_FILE run1_grid.h5\nGRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\nGRID_ANGLE 30\n"
             "GRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 2000.5\nSTARTING_JDATE 05123\nSTARTING_JDATE_HOUR 6\n");
  write_file(d + "/run1_sol.h5", "");
  Model m;
  CardsRead c;
  quiet([&] { c.read(m, d + "/run1.zbcards"); });
  int y, mo, da, h, mi, s;
  JULIAN2CALENDAR(c.tjul, y, mo, da, h, mi, s);
  // 05123 is day 123 of 2005: January to April have 120 days, so it is 3 May. The hour comes from
  // its own card.
  EXPECT_EQ(std::vector<int>({y, mo, da, h}), std::vector<int>({2005, 5, 3, 6}));
  // The angle is turned round to the opposite sense: 360 - 30 = 330.
  EXPECT_FLOAT_EQ(c.az, 330.0f);
  EXPECT_FLOAT_EQ(c.x0, 1000.0f);
  EXPECT_FLOAT_EQ(c.y0, 2000.5f);
  // tel started as true, so the reader has to clear it for an .h5 grid.
  EXPECT_FALSE(c.tel);
  EXPECT_EQ(c.grid, d + "/run1_grid.h5");
  EXPECT_EQ(c.celltypes, "Grid/PROPERTIES/CellTypes");
  // No _wse.h5 or _vel.h5: the _sol.h5 file serves both.
  EXPECT_EQ(c.wsefile, d + "/run1_sol.h5");
  EXPECT_EQ(c.velfile, d + "/run1_sol.h5");
  EXPECT_EQ(c.wsepath, "Simulation/Water_Elevation");
  EXPECT_EQ(c.velpath, "Simulation/Current_Velocity");
  // With their own files, a label, a telescoping grid and output cards.
  write_file(d + "/run2_wse.h5", "");
  write_file(d + "/run2.zbcards",
             "TELESCOPING sub/run2.tel\nSIMULATION_LABEL Bay\nGLOBAL_VELOCITY_OUTPUT v.h5\n"
             "STARTING_JDATE 99032\n");
  CardsRead e;
  // A velocity file set beforehand, to show which of the two sources is used.
  e.velfile = "given.h5";
  quiet([&] { e.read(m, d + "/run2.zbcards"); });
  EXPECT_TRUE(e.tel);
  EXPECT_EQ(e.grid, "sub/run2.tel");  // a name with a directory stays as written
  EXPECT_EQ(e.velfile, d + "/v.h5");  // the card file's output card wins
  // The simulation label replaces "Simulation" as the first part of the path inside the solution
  // file.
  EXPECT_EQ(e.velpath, "Bay/Current_Velocity");
  EXPECT_DOUBLE_EQ(e.tjul, -999.0);  // a Julian date without its hour sets no start
}

TEST(NestParentCards, MissingFilesAndProjectionMismatchesStop) {
  const std::string d = fresh_dir("stop");
  write_file(d + "/p.zbcards", "GRID_FILE g.h5\n");
  struct Case {
    const char* what;
    std::string cards;
    bool child_local;
    std::vector<std::string> lines;
  };
  const std::string utm = "HORIZONTAL_PROJECTION_BEGIN\nDATUM NAD83\nSYSTEM UTM\nZONE 18\nUNITS METERS\nEND\n";
  // No solution file exists in any of these cases. The two projection messages can therefore
  // appear only if the projections are compared before the solution files are looked for.
  const std::vector<Case> cases = {
      {"no solution", "GRID_FILE g.h5\n", true, {"Could not find parent wse solution file: " + d + "/p_sol.h5"}},
      {"local child, UTM parent", utm, true,
       {"If the child ZEB-Flow simulation has a local projection",
        "  then the Parent ZEB-Flow Simulatation must also have a local projection",
        "  either in the parent or child ZEB-Flow card files."}},
      {"UTM child, local parent", "GRID_FILE g.h5\n", false,
       {"If the child ZEB-Flow simulation does not have a local projection",
        "  then the parent ZEB-Flow simulation must also have a non-local projection."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(d + "/p.zbcards", c.cards);
    Model m;
    GEO_DEFAULT(m);
    // Gives the child a non-local projection; otherwise it stays local as GEO_DEFAULT leaves it.
    if (!c.child_local) m.geo.proj_grid.hdatum = 1, m.geo.proj_grid.hsystem = 1, m.geo.proj_grid.hzone = 18;
    CardsRead r;
    const std::string out = stop_text([&] { r.read(m, d + "/p.zbcards"); });
    for (const auto& l : c.lines) EXPECT_NE(out.find(l), std::string::npos) << out;
  }
  Model m;
  CardsRead r;
  EXPECT_NE(stop_text([&] { r.read(m, d + "/none.zbcards"); }).find("Could not find parent control file: " + d + "/none.zbcards"),
            std::string::npos);
  // The velocity file is needed even for a parent of levels only.
  write_file(d + "/p.zbcards", "GRID_FILE g.h5\n");
  // With its own level file present, the search for levels succeeds and the stop must come from
  // the velocities, which fall back to the absent p_sol.h5.
  write_file(d + "/p_wse.h5", "");
  EXPECT_NE(stop_text([&] { r.read(m, d + "/p.zbcards"); }).find("Could not find parent velocity solution file: " + d + "/p_sol.h5"),
            std::string::npos);
}

// ---- Set-up checks ------------------------------------------------------------------

TEST(NestSetup, ParentsWithoutStartGridKindOrValidOrderStop) {
  struct Case {
    const char* what;
    std::string parent_cards, parent_block, message;
  };
  const std::vector<Case> cases = {
      {"no start time", "GRID_FILE parent_grid.h5\nGRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n", "",
       "Parent start time not specified"},
      {"grid of another kind", "GRID_FILE parent.grd\nSTARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n", "",
       "Parent grid file is neither telescoping (.tel) nor a KOVA grid (.h5): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string d = fresh_dir("setup");
    // The grids of both kinds and the solution file exist for each case, so a missing file cannot
    // be what stops the run.
    kova_block(d + "/parent_grid.h5", 4, 4, 100.0);
    write_file(d + "/parent.grd", "");
    write_file(d + "/parent.zbcards", c.parent_cards);
    write_file(d + "/parent_sol.h5", "");
    std::string screen;
    auto mp = child(d, nested_block(1, false, c.parent_block), 4, 4, 100.0f, {{1, 5}}, {}, &screen);
    // A set-up that stops yields no model; the reason is then found in the captured screen text,
    // together with the parent's control file.
    EXPECT_FALSE(mp);
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_NE(screen.find(d + "/parent.zbcards"), std::string::npos) << screen;
  }
  // A parent order below 1 never reaches the step readers.
  Model m;
  PARSIM_TYPE p;
  // No p.zbcards is written, so the expected message also shows that the order is checked before
  // the control file is needed.
  p.torder = 0;
  p.parctlfile = "p.zbcards";
  EXPECT_NE(stop_text([&] { nest_parent_setup(m, p); }).find("Parent temporal interpolation order must be at least 1"),
            std::string::npos);
}

TEST(NestSetup, ParentInAnotherProjectionGetsTheBoundaryPointsInItsOwn) {
  // Child in UTM zone 18 from (500 km, 4000 km); parent in UTM zone 17, its
  // origin the zone-17 place of (499 km, 3999 km), level 0.001 times its
  // local y.  Bilinear weights reproduce that linear field at the zone-17
  // place of each boundary cell, converted here independently.
  const std::string d = fresh_dir("proj");
  Model conv;
  GEO_DEFAULT(conv);
  PROJ_TYPE z18, z17;
  z18.hdatum = z17.hdatum = 1;
  z18.hsystem = z17.hsystem = 1;
  z18.hzone = 18, z17.hzone = 17;
  Array<float> ox(1), oy(1);
  ox(1) = 499000.0f, oy(1) = 3999000.0f;
  // Converts in place: from here on ox and oy hold zone-17 metres. The same values go into the
  // parent's cards and into the expected level, so both use one origin.
  PROJ_HORIZ_CONV(conv, z18, z17, 1, ox.data(), oy.data());
  const int n = 60;
  const double dc = 50.0;
  kova_block(d + "/parent_grid.h5", n, n, dc);
  char origin[160];
  std::snprintf(origin, sizeof origin, "GRID_ORIGIN_X %.3f\nGRID_ORIGIN_Y %.3f\n", ox(1), oy(1));
  write_file(d + "/parent.zbcards",
             parent_cards("HORIZONTAL_PROJECTION_BEGIN\nDATUM NAD83\nSYSTEM UTM\nZONE 17\nUNITS METERS\nEND\n" +
                          std::string(origin)));
  // The level at a cell centre is 0.001 (j - 0.5) 50, from 0.025 in row 1 to 2.975 in row 60. It
  // ignores the time index, so the time of evaluation has no influence on the result.
  kova_scalar(d + "/parent_wse.h5", "Simulation/Water_Elevation", hours(3), [&](int) {
    std::vector<float> v;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) v.push_back(static_cast<float>(0.001 * (j - 0.5) * dc));
    return v;
  });
  kova_vector(d + "/parent_vel.h5", "Simulation/Current_Velocity", hours(3),
              [&](int) { return std::vector<float>(2 * n * n, 0.0f); });
  const std::string proj18 = "HORIZONTAL_PROJECTION_BEGIN\nDATUM NAD83\nSYSTEM UTM\nZONE 18\nUNITS METERS\nEND\n";
  std::string screen;
  // The child covers 200 by 500 m and starts 1 km east and north of the parent's corner. Even with
  // the axes of the two zones turned against each other, its boundary stays well inside the 3 km
  // parent block.
  auto mp = child(d, proj18 + nested_block(1, false), 4, 10, 50.0f, {{1, 5, 9, 13, 17, 21, 25, 29, 33, 37}}, {},
                  &screen, 0.0f, "GRID_ORIGIN_X 500000\nGRID_ORIGIN_Y 4000000\n");
  ASSERT_TRUE(mp) << screen;
  Model& m = *mp;
  eval_at(m, 0.5f);
  const auto& b = m.bnd.bnd_nh[0];
  ASSERT_EQ(b.ncells, 10);
  for (int j = 1; j <= b.ncells; ++j) {
    Array<float> px(1), py(1);
    px(1) = m.geo.xglob(b.cells(j)), py(1) = m.geo.yglob(b.cells(j));
    PROJ_HORIZ_CONV(conv, z18, z17, 1, px.data(), py.data());
    const double expected = 0.001 * (static_cast<double>(py(1)) - oy(1));
    // Coordinates are single precision, which near 4,000,000 m steps by 0.25 m. At a slope of
    // 0.001 that is 0.00025 in level, within the tolerance.
    EXPECT_NEAR(b.wse(j), expected, 1e-3) << "cell " << j;
  }
}

// ---- Summary ----------------------------------------------------------------------------

TEST(NestSummary, NestedGroupsShowParentFilesStartDateAndProjection) {
  const std::string d = fresh_dir("print");
  kova_block(d + "/parent_grid.h5", 8, 8, 100.0);
  write_file(d + "/parent.zbcards",
             parent_cards("", "STARTING_JDATE 05123\nSTARTING_JDATE_HOUR 0\n"));
  kova_scalar(d + "/parent_wse.h5", "Simulation/Water_Elevation", hours(3),
              [](int) { return std::vector<float>(64, 0.0f); });
  // An empty file is enough: it has to be found for its path to be listed, and no velocities are
  // evaluated here.
  write_file(d + "/parent_vel.h5", "");
  // The child starts 2020-01-01; the parent's start stays its own.
  auto mp = child(d, nested_block(2, true, "", "    WSE_OUTPUT ON\n"), 6, 4, 100.0f, {{1, 7}});
  ASSERT_TRUE(mp);
  const auto lines = bnd_summary_lines(*mp);
  // Compares whole lines, so indentation and spacing count as well.
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Pads the label to 39 characters, the column where values start. Labels must not be longer,
  // since resize would cut them.
  auto at = [](std::string label, const std::string& value) {
    label.resize(39, ' ');
    return label + value;
  };
  EXPECT_TRUE(has(at("     Nested WSE and Velocity Boundary: ", "1")));
  EXPECT_TRUE(has(at("         Control File:", d + "/parent.zbcards")));
  EXPECT_TRUE(has("         WSE Iput:"));
  EXPECT_TRUE(has(at("           File:", d + "/parent_wse.h5")));
  EXPECT_TRUE(has(at("           Path:", "Simulation/Current_Velocity")));
  EXPECT_TRUE(has(at("           File:", "Nest_bnd_wse1.tsd")));
  EXPECT_TRUE(has(at("         Start Date and Time:", "2005-05-03 00:00:00 UTC")));
  EXPECT_TRUE(has(at("           Coordinate System:", "LOCAL")));
  // A start date line showing the child's 2020 would not contain 2005, and find would then return
  // npos instead of 39.
  for (const auto& l : lines) {
    if (l.find("Start Date") != std::string::npos) {
      EXPECT_EQ(l.find("2005"), 39u) << l;
    }
  }
}

}  // namespace
}  // namespace zeb::nesttest
