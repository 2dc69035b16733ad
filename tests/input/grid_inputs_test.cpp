// Grid inputs: a Cartesian grid from a KOVA grid file against its ".cart"
// twin, the grid file's failures, and cell latitudes and longitudes from KOVA
// and text files on every grid kind.
#include <gtest/gtest.h>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "input/grid_inputs.h"
#include "input_fixtures.h"
#include "kova_fixtures.h"
#include "support/grids.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// The ".cart" twin of grid.h5 of make_kova_inputs.py: 4 x 3 cells, columns
// 10, 20, 15, 5 m, rows 8, 12, 30 m, cell types 0 at full-grid cells 7 and 9,
// depths 1 + id/2 with -999 at cell 9.
const char* const kGridCart =
    "GRID_VERSION 1.0\n"
    "GRID_TYPE RECTILINEAR\n"
    "GRID_NUMBER_CELLS_X 4\n"
    "GRID_NUMBER_CELLS_Y 3\n"
    "GRID_COORDSI_BEGIN\n10 30 45 50\nGRID_COORDSI_END\n"
    "GRID_COORDSJ_BEGIN\n8 20 50\nGRID_COORDSJ_END\n"
    "GRID_DEPTHS_BEGIN\n1.5 2.0 2.5 3.0 3.5 4.0 4.5 5.0 -999 6.0 6.5 7.0\nGRID_DEPTHS_END\n"
    "GRID_ACTIVITY_BEGIN\n1 1 1 1 1 1 0 1 0 1 1 1\nGRID_ACTIVITY_END\n";

// The part up to the last slash names the group that READ_GRID_KOVA opens; the tests below check
// how it splits this path.
const char* const kCellTypes = "Bay Grid/GridCellProps/CellTypes";
const char* const kDepth = "Bay Grid/Datasets/Depth";

// Compares element by element with no tolerance, so both readers must arrive at identical bits of
// arithmetic and not just close results.
template <class T, int R>
void expect_same(const Array<T, R>& a, const Array<T, R>& b, const char* what) {
  EXPECT_EQ(a.size(), b.size()) << what;
  EXPECT_EQ(a.storage(), b.storage()) << what;
}

// A KOVA grid test: the h5py grid files in the test's directory.
struct KovaGrid : QuietModel {
  // Stays false when the grid files could not be made. Each test asserts it first, so that a
  // failed setup is not mistaken for a reader error.
  bool made = false;
  // The base class is built first, so dir already exists when the files are written into it.
  explicit KovaGrid(const std::string& name) : QuietModel(name) { made = zeb::test::make_kova_inputs(dir); }
  // Fills in by hand what the cards would give. The defaults go in before the settings, so they
  // cannot wipe them.
  void cards(Model& model, const std::string& file, const std::string& types = kCellTypes,
             const std::string& depth = kDepth) {
    GEO_DEFAULT(model);
    // Any model must log to the fixture's own file, because stop_lines looks for the error there.
    model.run.dgfile = m.run.dgfile;
    model.geo.grdfile = file;
    model.geo.celltypepath = types;
    model.geo.depthpath = depth;
  }
};

}  // namespace

TEST(KovaGridFile, GivesTheSameGridAsItsCartTwin) {
  KovaGrid g("kgrid_twin");
  ASSERT_TRUE(g.made);
  Model& h5 = g.m;
  g.cards(h5, g.path("grid.h5"));
  READ_GRID_KOVA(h5);
  // The cell-type path loses its last part, the depth path its last two, and both groups keep the
  // closing slash.
  EXPECT_EQ(h5.geo.gridgroup, "Bay Grid/GridCellProps/");
  EXPECT_EQ(h5.geo.depthgroup, "Bay Grid/");

  Model cart;
  GEO_DEFAULT(cart);
  cart.run.dgfile = g.m.run.dgfile;
  cart.geo.grdfile = g.write("grid.cart", kGridCart);
  READ_GRID_CART(cart);

  const auto& a = h5.geo;
  const auto& b = cart.geo;
  // Fixed numbers come before the comparison, since two readers could agree on a wrong grid. The 4
  // x 3 grid has 12 cells, and land at cells 7 and 9 leaves 10 active.
  EXPECT_EQ(a.ni, 4);
  EXPECT_EQ(a.nj, 3);
  EXPECT_EQ(a.ncellsfull, 12);
  EXPECT_EQ(a.ncells, 10);
  EXPECT_EQ(a.ncells, b.ncells);
  EXPECT_EQ(a.ncellsD, b.ncellsD);
  EXPECT_EQ(a.nmaxfaces, b.nmaxfaces);
  expect_same(a.coordi, b.coordi, "coordi");
  expect_same(a.coordj, b.coordj, "coordj");
  expect_same(a.mapfull2act, b.mapfull2act, "mapfull2act");
  expect_same(a.mapact2full, b.mapact2full, "mapact2full");
  expect_same(a.x, b.x, "x");
  expect_same(a.y, b.y, "y");
  expect_same(a.dx, b.dx, "dx");
  expect_same(a.dy, b.dy, "dy");
  expect_same(a.zb, b.zb, "zb");
  expect_same(a.icell, b.icell, "icell");
  expect_same(a.jcell, b.jcell, "jcell");
  expect_same(a.ncface, b.ncface, "ncface");
  expect_same(a.cell2cell, b.cell2cell, "cell2cell");
  expect_same(a.idirface, b.idirface, "idirface");
  // The cell types, not the land depth, decide: cell 7 has a depth but is land.
  EXPECT_EQ(a.mapfull2act(7), 0);
  // Cell 8 has depth 1 + 8/2 = 5, and the bed level is its negative. The lookup through
  // mapfull2act is needed because zb is indexed by active cell, and land cell 7 shifts the numbers
  // after it.
  EXPECT_EQ(a.zb(a.mapfull2act(8)), -5.0f);

  // And so the geometry built on them.
  GEO_INIT(h5);
  GEO_INIT(cart);
  expect_same(a.areap, b.areap, "areap");
  expect_same(a.ds, b.ds, "ds");
  expect_same(a.dn, b.dn, "dn");
  expect_same(a.kkface, b.kkface, "kkface");
}

TEST(KovaGridFile, MalformedFilesAndMissingCardsStopTheRun) {
  KovaGrid g("kgrid_bad");
  ASSERT_TRUE(g.made);
  struct Case {
    const char* what;
    std::string file, types, depth;
    // Only these leading lines are compared, so an error may go on with further lines.
    std::vector<std::string> head;  // the first lines of the error
  };
  const std::string grid = g.path("grid.h5");
  // In the first case 10 x 11 = 110 does not match 100 cell types. The path ending in Depth shows
  // that only the group is taken from the cell-type path: the reader then looks for "CellTypes"
  // there, whatever the last part says.
  const Case cases[] = {
      {"ni*nj differs from the cell-type count", g.path("grid_odd.h5"), kCellTypes, kDepth,
       {" ERROR: Grid structure is not understood by this code", "   File: " + g.path("grid_odd.h5"),
        "   Cell types: 100, CoordsI: 10, CoordsJ: 11"}},
      {"no GRID_CELL_TYPES card", grid, "", kDepth,
       {" ERROR: The card GRID_CELL_TYPES must give the cell types of the KOVA grid file:", " " + grid}},
      {"no BATHYMETRY_DATASET card", grid, kCellTypes, "",
       {" ERROR: The card BATHYMETRY_DATASET must give the depths of the KOVA grid file:", " " + grid}},
      {"a cell-type path without a group", grid, "CellTypes", kDepth,
       {" ERROR: The cell-type path names no group (card GRID_CELL_TYPES):", " CellTypes"}},
      {"a cell-type group that is not there", grid, "Bay Grid/Props/CellTypes", kDepth,
       {" ERROR: Problem reading KOVA grid file:", " " + grid,
        "   Could not open group Bay Grid/Props/ (card GRID_CELL_TYPES)"}},
      {"no CellTypes in the group", grid, "Bay Grid/Datasets/Depth", kDepth,
       {" ERROR: Problem reading KOVA grid file:", " " + grid,
        "   Missing property \"CellTypes\" in group Bay Grid/Datasets/"}},
      {"a depth dataset that is not there", grid, kCellTypes, "Bay Grid/Datasets/Depths",
       {" ERROR: Problem reading KOVA grid file:", " " + grid,
        "   Could not open group Bay Grid/Datasets/Depths (card BATHYMETRY_DATASET)"}},
      {"a depth dataset of the wrong size", g.path("grid_short.h5"), kCellTypes, kDepth,
       {" ERROR: Problem reading KOVA grid file:", " " + g.path("grid_short.h5"),
        "   The bathymetry dataset Bay Grid/Datasets/Depth holds 11 values a step, the grid 12 cells"}},
      {"a file that is not KOVA", g.write("text.h5", "text\n"), kCellTypes, kDepth,
       {" ERROR: Problem reading KOVA grid file:", " " + g.path("text.h5"),
        "   The file cannot be opened as a KOVA file"}},
  };
  for (const auto& c : cases) {
    // A new model for each case keeps a half-finished read from leaking into the next. The log is
    // shared, but stop_lines skips the lines that were there before the call.
    Model model;
    g.cards(model, c.file, c.types, c.depth);
    const auto lines = g.stop_lines([&] { READ_GRID_KOVA(model); });
    ASSERT_GE(lines.size(), c.head.size()) << c.what;
    for (std::size_t k = 0; k < c.head.size(); ++k) EXPECT_EQ(lines[k], c.head[k]) << c.what;
  }
}

TEST(KovaGridFile, TheProgramRunsOnAKovaGrid) {
  KovaGrid g("kgrid_run");
  ASSERT_TRUE(g.made);
  // The same card file on the ".cart" twin and on the KOVA grid.
  g.write("grid.cart", kGridCart);
  // Both runs get the same cards, including the two KOVA paths, so GRID_FILE is the only
  // difference. One hour at 600 s makes 6 steps.
  const std::string common =
      "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 1 hrs\nSTARTING_DATE_TIME 2020-01-01 00:00:00\n"
      "GRID_CELL_TYPES \"Bay Grid/GridCellProps/CellTypes\"\n"
      "BATHYMETRY_DATASET \"grid.h5\" \"Bay Grid/Datasets/Depth\"\n";
  g.write("cart.zbcards", "GRID_FILE \"grid.cart\"\n" + common);
  g.write("kova.zbcards", "GRID_FILE \"grid.h5\"\n" + common);
  const auto cart = zeb::test::run_zeb2d(g.dir, {"cart.zbcards"}, "", true);
  // Both runs write ZEB_DIAG.txt in the same directory, so this log has to be read before the
  // second run starts.
  const auto log_cart = zeb::test::read_lines(g.path("ZEB_DIAG.txt"));
  const auto kova = zeb::test::run_zeb2d(g.dir, {"kova.zbcards"}, "", true);
  const auto log_kova = zeb::test::read_lines(g.path("ZEB_DIAG.txt"));
  ASSERT_EQ(cart.status, 0) << cart.output;
  ASSERT_EQ(kova.status, 0) << kova.output;
  // The grid summaries agree line for line, apart from the grid file's name
  // (the step progress lines, "Active Cells=", are not summary lines).
  auto summary = [](const std::vector<std::string>& log) {
    std::vector<std::string> s;
    for (const auto& l : log)
      if (l.find("cells:") != std::string::npos || l.find("Cells:") != std::string::npos) s.push_back(l);
    return s;
  };
  // The KOVA log is checked against fixed lines first; the next comparison then ties the ".cart"
  // log to it.
  EXPECT_EQ(summary(log_kova), (std::vector<std::string>{"   Total cells:                        28",
                                                        "   Active cells:                       10"}));
  EXPECT_EQ(summary(log_cart), summary(log_kova));
  // An index of 0 or more means the line was found. The name appears as the card gives it, without
  // the directory.
  EXPECT_GE(zeb::test::find_line(log_kova, "   Grid File:                          grid.h5"), 0);
}
