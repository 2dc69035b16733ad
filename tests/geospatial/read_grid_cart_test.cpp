// The ".cart" keyword file: its forms, write-then-read, and its faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testing_support::stop_output;

std::unique_ptr<Model> read_cart(const std::string& name, const std::string& text) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->geo.grdfile = test::test_dir() + "/" + name;
  test::write_file(m->geo.grdfile, text);
  READ_GRID_CART(*m);
  return m;
}

const char* kCounts = "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 1\n";
const char* kDepths = "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_DEPTHS_END\n";

TEST(ReadGridCart, ResolutionBlockCoordinatesAndOneLineGiveTheirColumns) {
  const std::string y = "GRID_RESOLUTION_Y 5 m\n";
  auto a = read_cart("res.cart", std::string(kCounts) + "GRID_RESOLUTION_X_BEGIN\n10\n10\n20\nGRID_RESOLUTION_X_END\n" +
                                     y + kDepths);
  auto b = read_cart("coords.cart", std::string(kCounts) + "GRID_COORDSI_BEGIN\n10 20 40\nGRID_COORDSI_END\n" + y + kDepths);
  for (const auto* m : {a.get(), b.get()}) {
    const auto& g = m->geo;
    EXPECT_FLOAT_EQ(g.coordi(3), 40.0f);
    EXPECT_FLOAT_EQ(g.x(1), 5.0f);
    EXPECT_FLOAT_EQ(g.x(2), 15.0f);
    EXPECT_FLOAT_EQ(g.x(3), 30.0f);
    EXPECT_FLOAT_EQ(g.y(3), 2.5f);
    EXPECT_FLOAT_EQ(g.zb(1), -1.0f);
  }
  auto c = read_cart("regular.cart", std::string(kCounts) + "GRID_RESOLUTION_X 250 cm\n" + y + kDepths);
  EXPECT_FLOAT_EQ(c->geo.coordi(3), 7.5f);
  EXPECT_FLOAT_EQ(c->geo.dx(2), 2.5f);
}

TEST(ReadGridCart, AngleAndOriginWithOrWithoutUnits) {
  for (const char* angle : {"GRID_ANGLE 30 deg", "GRID_ANGLE 30", "GRID_ANGLE           3.0000E+01 'deg'"}) {
    auto m = read_cart("angle.cart", std::string(angle) + "\nGRID_ORIGIN_X 2 km\nGRID_ORIGIN_Y 7.5\n" + kCounts +
                                         "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n" + kDepths);
    EXPECT_FLOAT_EQ(m->geo.azimuth, 330.0f) << angle;
    EXPECT_FLOAT_EQ(m->geo.xorigin, 2000.0f);
    EXPECT_FLOAT_EQ(m->geo.yorigin, 7.5f);
  }
}

TEST(ReadGridCart, WithoutActivityLandIsWithinOneMetreOfMinus999) {
  auto m = read_cart("land.cart", "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 1\n"
                                  "GRID_RESOLUTION_Y 1\nGRID_DEPTHS_BEGIN\n3 -999 -998.5 -997.9 4\n"
                                  "5*1\nGRID_DEPTHS_END\n");
  const auto& g = m->geo;
  EXPECT_EQ(g.ncells, 8);
  EXPECT_EQ(g.mapfull2act(2), 0);
  EXPECT_EQ(g.mapfull2act(3), 0);
  EXPECT_EQ(g.mapfull2act(4), 2);
  EXPECT_FLOAT_EQ(g.zb(2), 997.9f);
  // With an activity block the cell types decide.
  auto a = read_cart("act.cart", std::string(kCounts) + "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n" +
                                     "GRID_DEPTHS_BEGIN\n1 -999 3\nGRID_DEPTHS_END\nGRID_ACTIVE_BEGIN\n1 1 0\nEND\n");
  EXPECT_EQ(a->geo.ncells, 2);
  EXPECT_EQ(a->geo.mapfull2act(3), 0);
}

// Writing a grid and reading the file back gives the same grid.
void expect_round_trip(void (*build)(Model&, bool), const char* name) {
  auto a = std::make_unique<Model>();
  build(*a, false);
  a->geo.azimuth = 330.0f;
  a->geo.xorigin = 1500.0f;
  a->geo.yorigin = -250.0f;
  const std::string file = test::test_dir() + "/" + name;
  GRID_CART_WRITE_ASCII(*a, file);
  auto b = std::make_unique<Model>();
  GEO_DEFAULT(*b);
  b->geo.grdfile = file;
  READ_GRID_CART(*b);
  const auto &ga = a->geo, &gb = b->geo;
  EXPECT_EQ(gb.ni, ga.ni);
  EXPECT_EQ(gb.nj, ga.nj);
  EXPECT_FLOAT_EQ(gb.azimuth, 330.0f);
  EXPECT_FLOAT_EQ(gb.xorigin, 1500.0f);
  EXPECT_FLOAT_EQ(gb.yorigin, -250.0f);
  ASSERT_EQ(gb.ncellsD, ga.ncellsD) << name;
  EXPECT_EQ(gb.mapfull2act.storage(), ga.mapfull2act.storage());
  EXPECT_EQ(gb.cell2cell.storage(), ga.cell2cell.storage());
  for (int c = 1; c <= ga.ncellsD; ++c) {
    EXPECT_FLOAT_EQ(gb.x(c), ga.x(c));
    EXPECT_FLOAT_EQ(gb.y(c), ga.y(c));
    EXPECT_FLOAT_EQ(gb.dx(c), ga.dx(c));
    EXPECT_FLOAT_EQ(gb.dy(c), ga.dy(c));
    EXPECT_FLOAT_EQ(gb.zb(c), ga.zb(c));
  }
}

TEST(ReadGridCart, WrittenRegularAndRectilinearGridsReadBackUnchanged) {
  expect_round_trip(&testgrids::cartesian_block, "block_rt.cart");
  expect_round_trip(&testgrids::rectilinear, "rect_rt.cart");
}

struct BadCart {
  const char* name;
  std::string text;  // "" means: no file
  const char* message;
};

TEST(ReadGridCart, MalformedFilesStopWithTheirFault) {
  const std::string counts = kCounts, res = "GRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n", depths = kDepths;
  const std::vector<BadCart> cases = {
      {"missing", "", " ERROR: Grid file:\n"},
      {"empty", "\n", "Grid file without the cell counts"},
      {"no counts", res + depths, "Grid file block before the cell counts: GRID_RESOLUTION_X"},
      {"depths before counts", depths + counts + res, "Grid file block before the cell counts: GRID_DEPTHS_BEGIN"},
      {"x given twice", counts + res + "GRID_COORDSI_BEGIN\n1 2 3\nEND\n" + depths,
       "Grid file block given twice: GRID_COORDSI_BEGIN"},
      {"depths twice", counts + res + depths + depths, "Grid file block given twice: GRID_DEPTHS_BEGIN"},
      {"no depths", counts + res, "Grid file without water depths"},
      {"no y", counts + "GRID_RESOLUTION_X 1\n" + depths, "Grid file without the y resolution"},
      {"short depths", counts + res + "GRID_DEPTHS_BEGIN\n1 2\n", "Problem reading water depths"},
      {"depth text", counts + res + "GRID_DEPTHS_BEGIN\n1 deep 3\nGRID_DEPTHS_END\n", "Problem reading water depths"},
      {"short widths", counts + "GRID_RESOLUTION_X_BEGIN\n1\n1\nGRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y 1\n" + depths,
       "Problem reading grid resolution in x-direction"},
      {"bad heights", counts + "GRID_RESOLUTION_X 1\nGRID_COORDSJ_BEGIN\nx\nEND\n" + depths,
       "Problem reading grid resolution in y-direction"},
      {"bad activity", counts + res + depths + "GRID_ACTIVITY_BEGIN\n1 1 one\nEND\n", "Problem reading cell activity"},
      {"count changed", counts + res + depths + "GRID_NUMBER_CELLS_X 4\n",
       "Grid file cell counts changed after a block that uses them"},
      {"negative count", "GRID_NUMBER_CELLS_X -3\n", "Invalid number of grid cells: -3"},
      {"all land", counts + res + "GRID_DEPTHS_BEGIN\n-999 -999 -999\nEND\n", "The grid has no active cells"},
  };
  for (const auto& c : cases) {
    auto m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
    m->geo.grdfile = test::test_dir() + "/bad_" + std::to_string(&c - cases.data()) + ".cart";
    std::filesystem::remove(m->geo.grdfile);
    if (!c.text.empty()) test::write_file(m->geo.grdfile, c.text);
    const std::string out = stop_output([&] { READ_GRID_CART(*m); });
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(out.find(m->geo.grdfile), std::string::npos) << c.name << ": the message names the file";
  }
}

}  // namespace
}  // namespace zeb
