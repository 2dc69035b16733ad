// Telescoping grids: faces from the neighbour slots, dummy placement, the
// ".tel" file and its faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/geo_tel.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::TelCell;
using testing_support::stop_output;

// A 20 m cell A with two 10 m cells B (west) and C (east) on its north side,
// and a 20 m cell D east of A.
std::vector<TelCell> refined_north(float depth_b = 2.0f) {
  return {{0, 0, 20, 4.0f}, {0, 20, 10, depth_b}, {10, 20, 10, 3.0f}, {20, 0, 20, 5.0f}};
}

std::unique_ptr<Model> built(const std::vector<TelRecord>& records) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->geo.igridtype = 1;
  geo_tel_build(*m, records, "test.tel");
  return m;
}

TEST(ReadTel, UniformCellHasFourFacesInSideOrder) {
  auto m = built(testgrids::tel_records({{0, 0, 10, 1}, {10, 0, 10, 1}, {0, 10, 10, 1}, {10, 10, 10, 1}}));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncells, 4);
  EXPECT_EQ(g.nmaxfaces, 6);
  EXPECT_EQ(g.nmaxnbdir, 4);
  EXPECT_EQ(g.ncface(1), 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.idirface(k, 1), k);
  EXPECT_EQ(g.cell2cell(1, 1), 3);
  EXPECT_EQ(g.cell2cell(2, 1), 2);
}

TEST(ReadTel, SideWithTwoHalfCellsGivesTwoFaces) {
  auto m = built(testgrids::tel_records(refined_north()));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncface(1), 5);
  const int dirs[5] = {1, 1, 2, 3, 4};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(g.idirface(k, 1), dirs[k - 1]);
  EXPECT_EQ(g.cell2cell(1, 1), 2);  // west half first
  EXPECT_EQ(g.cell2cell(2, 1), 3);
  EXPECT_EQ(g.cell2cell(3, 1), 4);
}

TEST(ReadTel, EdgeDummyHasTheCellsSizeOneCellAway) {
  auto m = built(testgrids::tel_records(refined_north()));
  const auto& g = m->geo;
  const int d = g.cell2cell(5, 1);  // A's west face: the grid edge
  ASSERT_GT(d, g.ncells);
  EXPECT_FLOAT_EQ(g.x(d), -10.0f);
  EXPECT_FLOAT_EQ(g.y(d), 10.0f);
  EXPECT_FLOAT_EQ(g.dx(d), 20.0f);
  EXPECT_EQ(g.cell2cell(2, d), 1);
  EXPECT_EQ(g.ncface(d), 4);
  EXPECT_EQ(g.idirface(2, d), 0);
  EXPECT_FLOAT_EQ(g.zb(d), -4.0f);
  EXPECT_EQ(g.mapact2full(d), 0);
}

TEST(ReadTel, LandBesideAHalfNeighbourGivesAHalfSizeDummy) {
  auto m = built(testgrids::tel_records(refined_north(-999.0f)));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncells, 3);
  EXPECT_EQ(g.mapfull2act(2), 0);
  EXPECT_EQ(g.mapfull2act(0), 0);
  const int d = g.cell2cell(1, 1);
  ASSERT_GT(d, g.ncells);
  EXPECT_FLOAT_EQ(g.x(d), 5.0f);   // x - dx/4
  EXPECT_FLOAT_EQ(g.y(d), 25.0f);  // y + 3dy/4
  EXPECT_FLOAT_EQ(g.dx(d), 10.0f);
  EXPECT_FLOAT_EQ(g.dy(d), 10.0f);
  EXPECT_EQ(g.cell2cell(3, d), 1);
  EXPECT_EQ(g.cell2cell(2, 1), g.mapfull2act(3));  // the real half neighbour
  EXPECT_EQ(g.idirface(2, 1), 1);
}

TEST(ReadTel, OnlyExactlyMinus999IsLandAndIdsAreIgnored) {
  auto records = testgrids::tel_records({{0, 0, 10, 1}, {10, 0, 10, -998.9f}, {20, 0, 10, 1}});
  for (int k = 0; k < 3; ++k) records[static_cast<std::size_t>(k)].id = 5 + k;
  auto m = built(records);
  EXPECT_EQ(m->geo.ncells, 3);
  EXPECT_FLOAT_EQ(m->geo.zb(2), 998.9f);
  EXPECT_EQ(m->geo.mapact2full(3), 3);
}

TEST(ReadTel, IsolatedCellsAreListedAndStopTheRun) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  const auto records = testgrids::tel_records({{0, 0, 10, -999}, {10, 0, 10, 2}, {20, 0, 10, -999}});
  const std::string out = stop_output([&] { geo_tel_build(*m, records, "test.tel"); });
  EXPECT_NE(out.find(" \n ERROR: 1 isolated ocean cells identified\n   ID:2   X:15.00000   Y:5.00000\n"
                     " Correct isolated cells before continuing\n"),
            std::string::npos)
      << out;
}

TEST(ReadTel, InterfaceCellsAreJointWithHalfLengthFaces) {
  auto m = built(testgrids::tel_records(refined_north()));
  GEO_INIT_CART(*m);
  const auto& g = m->geo;
  EXPECT_EQ(g.ncelljoint, 3);  // A, B and C; D meets A at equal size
  EXPECT_EQ(g.ncellsimple, 1);
  EXPECT_EQ(g.idcellsimple(1), 4);
  EXPECT_FLOAT_EQ(g.ds(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(g.ds(2, 1), 10.0f);
  EXPECT_FLOAT_EQ(g.rx(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(g.rx(2, 1), 5.0f);
  EXPECT_FLOAT_EQ(g.rpx(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(g.rny(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(g.dn(1, 1), 15.0f);
  // From the small cell B the face to A has B's length.
  EXPECT_FLOAT_EQ(g.ds(3, 2), 10.0f);
}

TEST(ReadTel, FileRoundTripGivesTheInMemoryGrid) {
  const auto records = testgrids::tel_records(testgrids::telescoping_cells());
  const std::string file = test::test_dir() + "/roundtrip.tel";
  test::write_file(file, testgrids::tel_file_text(records));
  auto a = std::make_unique<Model>();
  GEO_DEFAULT(*a);
  a->geo.telfile = file;
  READ_TEL(*a);
  auto b = built(records);
  ASSERT_EQ(a->geo.ncells, b->geo.ncells);
  ASSERT_EQ(a->geo.ncellsD, b->geo.ncellsD);
  EXPECT_EQ(a->geo.cell2cell.storage(), b->geo.cell2cell.storage());
  EXPECT_EQ(a->geo.x.storage(), b->geo.x.storage());
  EXPECT_EQ(a->geo.zb.storage(), b->geo.zb.storage());
}

struct BadTel {
  const char* name;
  std::string text;  // "" means: no file at all
  const char* message;
};

TEST(ReadTel, MalformedFilesStopWithTheirFault) {
  const std::string rec = " 0 0 10 10 0 0 0 0 0 0 0 0 1.0\n";
  const std::vector<BadTel> cases = {
      {"missing", "", " ERROR: Grid file:\n"},
      {"empty", " ", "Line 2 must hold three numbers and the number of cells"},
      {"no count", "title\n0 0 0\n", "Line 2 must hold three numbers and the number of cells"},
      {"short", "title\n0 0 0 3\n1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 15 5 10 10 0 0 0 0 0 0 1 0 1.0\n",
       "The file ends after 2 of 3 cells"},
      {"text in record", "title\n0 0 0 1\n1 5 5 ten 10 0 0 0 0 0 0 0 0 1.0\n", "Cell record 1 cannot be read"},
      {"slot beyond N", "title\n0 0 0 1\n1 5 5 10 10 2 0 0 0 0 0 0 0 1.0\n",
       "Cell 1: neighbor slot 1 holds 2, outside 0..1"},
      {"negative slot", "title\n0 0 0 1\n1 5 5 10 10 0 0 0 0 -3 0 0 0 1.0\n",
       "Cell 1: neighbor slot 5 holds -3, outside 0..1"},
      {"seven faces", "title\n0 0 0 3\n1 5 5 10 10 2 3 2 3 2 3 2 0 1.0\n2" + rec + "3" + rec, "Cell 1 has 7 faces"},
      {"zero size", "title\n0 0 0 1\n1 5 5 0 10 0 0 0 0 0 0 0 0 1.0\n", "Cell 1: its size must be positive"},
  };
  for (const auto& c : cases) {
    const std::string file = test::test_dir() + "/bad_" + std::to_string(&c - cases.data()) + ".tel";
    std::filesystem::remove(file);
    if (!c.text.empty()) test::write_file(file, c.text);
    auto m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
    m->geo.telfile = file;
    const std::string out = stop_output([&] { READ_TEL(*m); });
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(out.find(file), std::string::npos) << c.name << ": the message names the file";
  }
}

}  // namespace
}  // namespace zeb
