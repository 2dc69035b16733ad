// The grid cards and the choice of the grid type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "stop_capture.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testing_support::stop_output;

// Offers every card of the lines to GEO_CARDS, as the card loop does; the
// names it leaves unclaimed are returned.
std::vector<std::string> read_cards(Model& m, std::vector<std::string> lines, bool projflag = true) {
  CardStream cs;
  // The name passed here is what a stopped read reports, and the last test of the file searches
  // the output for it.
  cs.open_lines(std::move(lines), "case.zbcards");
  std::vector<std::string> unclaimed;
  std::string card;
  // next_card hands over the card name alone. GEO_CARDS takes the value from the same stream, and
  // with projflag set it also takes the lines of a projection block, which then never reach this
  // loop.
  while (cs.next_card(card))
    if (!GEO_CARDS(m, cs, card, projflag)) unclaimed.push_back(card);
  return unclaimed;
}

// Relative file names on the cards are resolved against flowpath, so the expected paths of the
// tests below start with /proj/ unless the card gives an absolute path.
std::unique_ptr<Model> fresh(const std::string& flowpath = "/proj/") {
  auto m = std::make_unique<Model>();
  m->run.flowpath = flowpath;
  GEO_DEFAULT(*m);
  return m;
}

TEST(GeoCards, GridFileNamesAndTypes) {
  struct C {
    const char* line;
    int type;
    const char* grdfile;
  };
  // Type 0 is Cartesian, 1 telescoping and 2 a mesh. The cases show that the extension is matched
  // without regard to letter case, that .2dmx counts as a mesh like .2dm, that quotes and a
  // trailing ! comment are dropped, and that a backslash becomes a slash.
  for (const C c : {C{"GRID_FILE bay.2DM", 2, "/proj/bay.2DM"}, C{"GRID_FILE \"bay.2dmx\"", 2, "/proj/bay.2dmx"},
                    C{"GRID_FILE bay.Cart", 0, "/proj/bay.Cart"}, C{"GRID_FILE bay_grid.h5", 0, "/proj/bay_grid.h5"},
                    C{"GRID_FILE \"grids/bay.cart\"", 0, "/proj/grids/bay.cart"},
                    C{"GRID_FILE grids\\bay.cart", 0, "/proj/grids/bay.cart"},
                    C{"GRID_FILE '/data/bay.cart'", 0, "/data/bay.cart"}, C{"GRID_FILE bay.tel", 1, "/proj/bay.tel"},
                    C{"GRID_FILE grids/bay.cart", 0, "/proj/grids/bay.cart"},
                    C{"GRID_FILE /data/bay.cart ! the grid", 0, "/data/bay.cart"}}) {
    auto m = fresh();
    EXPECT_TRUE(read_cards(*m, {c.line}).empty());
    EXPECT_EQ(m->geo.igridtype, c.type) << c.line;
    EXPECT_EQ(m->geo.grdfile, c.grdfile) << c.line;
  }
  auto m = fresh();
  read_cards(*m, {"GRID_FILE bay.tel"});
  EXPECT_EQ(m->geo.telfile, "/proj/bay.tel");  // the telescoping reader reads it
}

TEST(GeoCards, TelescopingCardAndTheDefaultTelescopingFile) {
  auto m = fresh();
  // The .h5 name would give type 0 by itself, but the telescoping choice made by the earlier card
  // stays.
  read_cards(*m, {"TELESCOPING  \"tel/bay.tel\"", "GRID_FILE bay_grid.h5"});
  EXPECT_EQ(m->geo.igridtype, 1);
  EXPECT_EQ(m->geo.telfile, "/proj/tel/bay.tel");
  m = fresh();
  // A mesh file is stronger: it replaces the telescoping choice with type 2 even though it comes
  // second.
  read_cards(*m, {"TELESCOPING_FILE bay.tel", "GRID_FILE bay.2dm"});
  EXPECT_EQ(m->geo.igridtype, 2);

  // A default <case>.tel beside the card file makes a Cartesian choice telescoping, never a mesh.
  const std::string dir = test::fresh_dir("tel") + "/";
  test::write_file(dir + "case.tel", "");
  struct C {
    const char* grid;
    bool tel_exists;
    int type;
  };
  // With case.tel present the .h5 grid goes from 0 to 1 and the mesh stays 2. The last case holds
  // a comment and no card, so the default type is what turns into 1.
  for (const C c : {C{"GRID_FILE case_grid.h5", true, 1}, C{"GRID_FILE case.2dm", true, 2},
                    C{"GRID_FILE case_grid.h5", false, 0}, C{"! none", true, 1}}) {
    m = fresh(dir);
    // This test writes case.tel and no other.tel, so the name alone decides whether the file is
    // found.
    m->geo.telfile = dir + (c.tel_exists ? "case.tel" : "other.tel");
    read_cards(*m, {c.grid});
    geo_select_grid_type(*m);
    EXPECT_EQ(m->geo.igridtype, c.type) << c.grid << " " << c.tel_exists;
  }
}

TEST(GeoCards, ValuesOfTheOtherCards) {
  auto m = fresh();
  // The stored azimuth is 360 minus the card's angle, so 30 deg becomes 330, and 3 km is converted
  // to 3000 m. BATHYMETRY_DATASET and BATHYMETRY_DATASETS differ by one letter but fill separate
  // fields: the first sets depthpath, the second bathyupdate, bathyfile and bathypath.
  const auto unclaimed = read_cards(*m, {"GRID_MODIFICATION_NUMBER 7", "GRID_ANGLE 30 deg", "GRID_ORIGIN_X 1200.5",
                                         "GRID_ORIGIN_Y 3 km", "AVERAGE_LATITUDE 41.5", "AVERAGE_LONGITUDE -70",
                                         "BATHYMETRY_DATASET bay_grid.h5 \"Grid/Datasets/Depth\"",
                                         "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"",
                                         "BATHYMETRY_DATASETS bathy.h5 \"Bathy/Depths\"", "grid_angle 10", "NOT_A_GRID_CARD 1"});
  // Card names are matched with their letter case, so grid_angle is not taken and the azimuth
  // below stays at 330 instead of 350.
  EXPECT_EQ(unclaimed, (std::vector<std::string>{"grid_angle", "NOT_A_GRID_CARD"}));
  const auto& g = m->geo;
  EXPECT_EQ(g.gridmodnum, 7);
  EXPECT_FLOAT_EQ(g.azimuth, 330.0f);
  EXPECT_FLOAT_EQ(g.xorigin, 1200.5f);
  EXPECT_FLOAT_EQ(g.yorigin, 3000.0f);
  EXPECT_FLOAT_EQ(g.avglat, 41.5f);
  EXPECT_EQ(g.depthpath, "Grid/Datasets/Depth");
  EXPECT_EQ(g.celltypepath, "Grid/PROPERTIES/CellTypes");
  EXPECT_TRUE(g.bathyupdate);
  EXPECT_EQ(g.bathyfile, "/proj/bathy.h5");
  EXPECT_EQ(g.bathypath, "Bathy/Depths");
}

TEST(GeoCards, PrePassLeavesProjectionBlocksAndDatasetsUnread) {
  const std::vector<std::string> cards = {"HORIZONTAL_PROJECTION_BEGIN", "COORDINATE_SYSTEM UTM", "ZONE 18",
                                          "HORIZONTAL_PROJECTION_END", "VERT_PROJ_BEGIN", "DATUM NAVD88",
                                          "VERT_PROJ_END", "CELL_LATITUDES missing_file.txt"};
  auto m = fresh();
  const auto unclaimed = read_cards(*m, cards, false);
  // These are the values from GEO_DEFAULT, which the skipped blocks must leave alone.
  EXPECT_EQ(m->geo.proj_grid.hsystem, 22);
  EXPECT_EQ(m->geo.proj_grid.vdatum, 9);
  EXPECT_EQ(unclaimed.size(), 5u);  // the block lines are offered as cards of their own
  m = fresh();
  // The missing dataset file stops the run, hence the capture. Its card comes last, so both
  // projection blocks have been stored by then and can be checked after the stop.
  const std::string out = stop_output([&] { read_cards(*m, cards, true); });
  EXPECT_EQ(m->geo.proj_grid.hsystem, 1);
  EXPECT_EQ(m->geo.proj_grid.hzone, 18);
  EXPECT_EQ(m->geo.proj_grid.vdatum, 7);
  EXPECT_NE(out.find("Could not find file:"), std::string::npos) << out;  // the dataset is looked up
}

TEST(GeoCards, UnreadableOrMissingValueStopsNamingTheFile) {
  // A word cannot be read as an integer, and a lone slash or comma gives no file name.
  for (const char* line : {"GRID_MODIFICATION_NUMBER seven", "GRID_FILE /", "TELESCOPING ,"}) {
    auto m = fresh();
    const std::string out = stop_output([&] { read_cards(*m, {line}); });
    EXPECT_NE(out.find("case.zbcards"), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace
}  // namespace zeb
