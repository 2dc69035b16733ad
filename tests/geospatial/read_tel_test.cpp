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
#include "grid_file_inputs.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::TelCell;
using testing_support::expect_message_lines;
using testing_support::kDirectory;
using testing_support::kFifo;
using testing_support::make_grid_input;
using testing_support::stop_output;

// A 20 m cell A with two 10 m cells B (west) and C (east) on its north side,
// and a 20 m cell D east of A.
std::vector<TelCell> refined_north(float depth_b = 2.0f) {
  // Each entry gives the lower-left corner, the size and the depth, in the order A, B, C, D, so
  // the cells are numbered 1 to 4. A's centre is therefore (10, 10) and B's (5, 25). A caller
  // passes -999 as depth_b to turn B into land.
  return {{0, 0, 20, 4.0f}, {0, 20, 10, depth_b}, {10, 20, 10, 3.0f}, {20, 0, 20, 5.0f}};
}

// Builds the grid straight from records and so bypasses the file reader and its checks. The grid
// type, which belongs to the set-up, is filled in by hand.
std::unique_ptr<Model> built(const std::vector<TelRecord>& records) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->geo.igridtype = 1;
  geo_tel_build(*m, records, "test.tel");
  return m;
}

TEST(ReadTel, UniformCellHasFourFacesInSideOrder) {
  // Four equal cells in a two by two block, cell 1 in the south-west corner. Its north neighbour
  // is cell 3 and its east neighbour cell 2.
  auto m = built(testgrids::tel_records({{0, 0, 10, 1}, {10, 0, 10, 1}, {0, 10, 10, 1}, {10, 10, 10, 1}}));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncells, 4);
  // The face arrays keep room for six faces even though each cell here has four. Six is also the
  // limit that the "seven faces" file further down breaks.
  EXPECT_EQ(g.nmaxfaces, 6);
  EXPECT_EQ(g.nmaxnbdir, 4);
  EXPECT_EQ(g.ncface(1), 4);
  // Sides count 1 north, 2 east, 3 south, 4 west. With one face on each side, the face number and
  // the direction are the same number.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.idirface(k, 1), k);
  EXPECT_EQ(g.cell2cell(1, 1), 3);
  EXPECT_EQ(g.cell2cell(2, 1), 2);
}

TEST(ReadTel, SideWithTwoHalfCellsGivesTwoFaces) {
  auto m = built(testgrids::tel_records(refined_north()));
  const auto& g = m->geo;
  // The split north side takes faces 1 and 2, which moves east, south and west on to faces 3, 4
  // and 5. Code that takes a face number for a direction goes wrong on such a cell.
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
  // Dummies are numbered after the active cells, so an index above ncells is how a dummy is
  // recognised.
  ASSERT_GT(d, g.ncells);
  // A is centred at x = 10 and 20 m wide, so the dummy's centre is 10 - 20 = -10.
  EXPECT_FLOAT_EQ(g.x(d), -10.0f);
  EXPECT_FLOAT_EQ(g.y(d), 10.0f);
  EXPECT_FLOAT_EQ(g.dx(d), 20.0f);
  // The dummy lies west of A, so it points back through its face 2, the east one.
  EXPECT_EQ(g.cell2cell(2, d), 1);
  EXPECT_EQ(g.ncface(d), 4);
  EXPECT_EQ(g.idirface(2, d), 0);
  // zb is the depth with its sign turned, and the dummy takes it from the cell it borders: A's
  // depth of 4 gives -4.
  EXPECT_FLOAT_EQ(g.zb(d), -4.0f);
  // No record stands behind a dummy, hence the 0 in the map back to record positions.
  EXPECT_EQ(g.mapact2full(d), 0);
}

TEST(ReadTel, LandBesideAHalfNeighbourGivesAHalfSizeDummy) {
  auto m = built(testgrids::tel_records(refined_north(-999.0f)));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncells, 3);
  // Land drops out of the active numbering and maps to 0. Index 0, which an empty neighbour slot
  // holds, maps to 0 as well.
  EXPECT_EQ(g.mapfull2act(2), 0);
  EXPECT_EQ(g.mapfull2act(0), 0);
  const int d = g.cell2cell(1, 1);
  ASSERT_GT(d, g.ncells);
  // With A centred at (10, 10) and 20 m wide, this is 10 - 20/4 = 5 and 10 + 3*20/4 = 25, the very
  // place and size of the land cell B.
  EXPECT_FLOAT_EQ(g.x(d), 5.0f);   // x - dx/4
  EXPECT_FLOAT_EQ(g.y(d), 25.0f);  // y + 3dy/4
  EXPECT_FLOAT_EQ(g.dx(d), 10.0f);
  EXPECT_FLOAT_EQ(g.dy(d), 10.0f);
  // Seen from the dummy, A lies to the south, which is face 3.
  EXPECT_EQ(g.cell2cell(3, d), 1);
  // C is record 3 but becomes active cell 2 once B is gone, so the expected value goes through the
  // map.
  EXPECT_EQ(g.cell2cell(2, 1), g.mapfull2act(3));  // the real half neighbour
  EXPECT_EQ(g.idirface(2, 1), 1);
}

TEST(ReadTel, OnlyExactlyMinus999IsLandAndCellsAreNumberedByRecordPosition) {
  auto records = testgrids::tel_records({{0, 0, 10, 1}, {10, 0, 10, -998.9f}, {20, 0, 10, 1}});
  for (int k = 0; k < 3; ++k) records[static_cast<std::size_t>(k)].id = 5 + k;  // the file reader checks ids
  auto m = built(records);
  // A depth of -998.9 is close to the land mark but not equal to it, so all three cells stay.
  EXPECT_EQ(m->geo.ncells, 3);
  EXPECT_FLOAT_EQ(m->geo.zb(2), 998.9f);
  // The records carry the ids 5, 6 and 7, yet the map gives 3, the place in the list, and not 7.
  EXPECT_EQ(m->geo.mapact2full(3), 3);
}

TEST(ReadTel, IsolatedCellsAreListedAndStopTheRun) {
  // The model is set up here and not through built(), so that only geo_tel_build runs inside the
  // capture. The middle cell has land on both sides and nothing to the north or south. Its
  // reported X is the centre, 10 + 5 = 15.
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
  // The lengths and offsets checked below are worked out by this call from the faces that
  // geo_tel_build made, so it has to come second.
  GEO_INIT_CART(*m);
  const auto& g = m->geo;
  EXPECT_EQ(g.ncelljoint, 3);  // A, B and C; D meets A at equal size
  EXPECT_EQ(g.ncellsimple, 1);
  EXPECT_EQ(g.idcellsimple(1), 4);
  // Each north face of A is as long as the small cell behind it, 10 m, and the two together make
  // up A's 20 m side.
  EXPECT_FLOAT_EQ(g.ds(1, 1), 10.0f);
  EXPECT_FLOAT_EQ(g.ds(2, 1), 10.0f);
  // Offsets run from A's centre to the middle of the face. The face to B spans x = 0 to 10, so its
  // middle is 5 and the offset 5 - 10 = -5.
  EXPECT_FLOAT_EQ(g.rx(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(g.rx(2, 1), 5.0f);
  EXPECT_FLOAT_EQ(g.rpx(1, 1), -5.0f);
  EXPECT_FLOAT_EQ(g.rny(1, 1), 10.0f);
  // The distance is taken along the normal only: B's centre at y = 25 less A's at y = 10. The
  // sideways shift of 5 m does not enter.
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
  // Whole arrays are compared for exact equality, dummy cells included, so the text must carry
  // enough digits to give back the same floats.
  EXPECT_EQ(a->geo.cell2cell.storage(), b->geo.cell2cell.storage());
  EXPECT_EQ(a->geo.x.storage(), b->geo.x.storage());
  EXPECT_EQ(a->geo.zb.storage(), b->geo.zb.storage());
}

// One faulty input and what the stop must report. The message is looked for as a substring, so a
// case may give just the start of a line.
struct BadTel {
  const char* name;
  std::string text;  // "" means: no file at all (kFifo, kDirectory: those in its place)
  const char* message;
  std::vector<std::string> lines{};  // further lines of the message, each as written
};

TEST(ReadTel, MalformedFilesStopWithTheirFault) {
  // A record holds the id, x, y, dx, dy, eight neighbour slots and the depth. The slots go in
  // pairs: 1 and 2 north, 3 and 4 east, 5 and 6 south, 7 and 8 west. This text leaves out the id,
  // which the case puts in front.
  const std::string rec = " 0 0 10 10 0 0 0 0 0 0 0 0 1.0\n";
  const std::string head1 = "title\n0 0 0 1\n", head2 = "title\n0 0 0 2\n", head3 = "title\n0 0 0 3\n";
  const std::string pair = "1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 15 5 10 10 0 0 0 0 0 0 1 0 1.0\n";
  // Each case aims at one fault, but where a file has several, the expected message also fixes the
  // order of the checks. The "seven faces" record names cells 2 and 3 more than once and is not
  // named back, yet the face count is what must be reported.
  const std::vector<BadTel> cases = {
      {"missing", "", " ERROR: Grid file:\n", {"  not found."}},
      {"fifo", kFifo, " ERROR: Grid file:\n", {"  is not a regular file."}},
      {"directory", kDirectory, " ERROR: Grid file:\n", {"  is a directory."}},
      {"long line", "title\n" + std::string(1100000, '1') + "\n", " ERROR: Grid file:\n",
       {"  cannot be read: line 2 is longer than 1048576 characters."}},
      {"empty", " ", "Line 2 must hold three numbers and the number of cells"},
      {"no count", "title\n0 0 0\n", "Line 2 must hold three numbers and the number of cells"},
      {"NaN in line 2", "title\n0 NaN 0 1\n", "Line 2 must hold three numbers and the number of cells",
       {"  Not a number: NaN"}},
      {"count past int", "title\n0 0 0 2147483648\n" + pair, "Line 2 gives 2147483648 cells, but only 2 lines follow it"},
      {"count not whole", "title\n0 0 0 2.5\n" + pair, "Line 2 must hold three numbers and the number of cells",
       {"  The number of cells is not a whole number: 2.5"}},
      {"count beyond the file", head3 + pair, "Line 2 gives 3 cells, but only 2 lines follow it"},
      {"huge count", "title\n0 0 0 200000000\n" + pair, "Line 2 gives 200000000 cells, but only 2 lines follow it"},
      {"short", head2 + "1 5 5 10 10\n0 0 0 0 0 0 0 0 1.0\n", "The file ends after 1 of 2 cells"},
      {"record cut short", head1 + "1 5 5 10 10 0 0 0 0 0 0 0 0\n", "Cell record 1 cannot be read (line 3)",
       {"  The file ends before its depth"}},
      {"text in record", head1 + "1 5 5 ten 10 0 0 0 0 0 0 0 0 1.0\n", "Cell record 1 cannot be read",
       {"  Its dx is not a number: ten"}},
      {"NaN centre", head1 + "1 NaN 5 10 10 0 0 0 0 0 0 0 0 1.0\n", "Cell record 1 cannot be read (line 3)",
       {"  Its x is not a number: NaN"}},
      {"infinite size", head2 + "1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 15 5 10 Inf 0 0 0 0 0 0 1 0 1.0\n",
       "Cell record 2 cannot be read (line 4)", {"  Its dy is not a number: Inf"}},
      {"size past single precision", head1 + "1 5 5 1e39 10 0 0 0 0 0 0 0 0 1.0\n", "Cell record 1 cannot be read",
       {"  Its dx is not a number: 1e39"}},
      {"depth 1e999", head1 + "1 5 5 10 10 0 0 0 0 0 0 0 0 1e999\n", "Cell record 1 cannot be read",
       {"  Its depth is not a number: 1e999"}},
      {"slot not whole", head1 + "1 5 5 10 10 0 0 1.5 0 0 0 0 0 1.0\n", "Cell record 1 cannot be read",
       {"  Its neighbor slot 3 is not a whole number: 1.5"}},
      {"id zero", head2 + "0 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 15 5 10 10 0 0 0 0 0 0 1 0 1.0\n",
       "Cell record 1 has the id 0 (line 3)", {"  The ids must run from 1 to 2 in file order"}},
      {"id twice", head2 + "1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n1 15 5 10 10 0 0 0 0 0 0 1 0 1.0\n",
       "Cell record 2 has the id 1 (line 4)"},
      {"slot beyond N", head1 + "1 5 5 10 10 2 0 0 0 0 0 0 0 1.0\n", "Cell 1: neighbor slot 1 holds 2, outside 0..1"},
      {"negative slot", head1 + "1 5 5 10 10 0 0 0 0 -3 0 0 0 1.0\n", "Cell 1: neighbor slot 5 holds -3, outside 0..1"},
      {"seven faces", "title\n0 0 0 3\n1 5 5 10 10 2 3 2 3 2 3 2 0 1.0\n2" + rec + "3" + rec, "Cell 1 has 7 faces"},
      {"zero size", head1 + "1 5 5 0 10 0 0 0 0 0 0 0 0 1.0\n", "Cell 1: its size must be positive"},
      // Cell 2 names cell 3 to its north, cell 3 names cell 2 to its west.
      {"neighbour on another side",
       head3 + "1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 3 0 0 0 0 0 1 0 1\n3 15 15 10 10 0 0 0 0 0 0 2 0 1\n",
       "Cell 2 has cell 3 to its north,", {"  but cell 3 has cell 2 to its west"}},
      {"one-way neighbour", head2 + "1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 15 5 10 10 0 0 0 0 0 0 0 0 1.0\n",
       "Cell 1 has cell 2 to its east,", {"  but cell 2 does not name cell 1"}},
      {"neighbour not beside it", head2 + "1 5 5 10 10 0 0 2 0 0 0 0 0 1.0\n2 5 15 10 10 0 0 0 0 0 0 1 0 1.0\n",
       "Cell 1 has cell 2 to its east,", {"  but its centre (5.000, 15.000) does not lie east of (5.000, 5.000)"}},
      {"itself", head1 + "1 5 5 10 10 0 0 1 0 0 0 0 0 1.0\n", "Cell 1 names itself as its neighbor (slot 3)"},
      {"same neighbour twice", head2 + "1 5 5 10 10 2 2 0 0 0 0 0 0 1.0\n2 5 15 10 10 0 0 0 0 1 0 0 0 1.0\n",
       "Cell 1 names cell 2 twice (slots 1 and 2)"},
  };
  for (const auto& c : cases) {
    // c is a reference into the vector, so its distance from the first element is the case number.
    // A copy in the loop would break this.
    const std::string file = test::test_dir() + "/bad_" + std::to_string(&c - cases.data()) + ".tel";
    // A run that was cut short may have left a file, a pipe or a directory here, and the "missing"
    // case needs the place empty.
    std::filesystem::remove_all(file);
    make_grid_input(file, c.text);
    auto m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
    m->geo.telfile = file;
    const std::string out = stop_output([&] { READ_TEL(*m); });
    // EXPECT and not ASSERT, so one wrong message does not hide the cases after it.
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(out.find(file), std::string::npos) << c.name << ": the message names the file";
    expect_message_lines(out, c.lines, c.name);
    std::filesystem::remove_all(file);
  }
}

}  // namespace
}  // namespace zeb
