// Per-cell inputs: plain text files of one value (or pair) per full-grid cell,
// and cell latitudes and longitudes from KOVA and text files, on Cartesian,
// telescoping and mesh grids.
#include <gtest/gtest.h>

#include "core/model.h"
#include "input/grid_inputs.h"
#include "input/in_lib.h"
#include "input_fixtures.h"
#include "kova_fixtures.h"
#include "support/grids.h"

using namespace zeb;
using zeb::test::column_text;
using zeb::test::QuietModel;

namespace {

// The value that a cell has before a read. Finding it afterwards means that the reader didn't
// write there.
constexpr float kUntouched = 77.0f;

// Sized to ncellsD, so it has room for the dummy cells behind the active ones, from ncells + 1 on,
// and starts them off with the fill value.
Array<float> cells(const Model& m) {
  Array<float> a(m.geo.ncellsD);
  a.fill(kUntouched);
  return a;
}

// Full-grid values with three significant digits (exact through scientific 10.3).
std::vector<float> full_values(int n, float scale) {
  // The value is the cell's number times the scale, so no two cells share one and a field shifted
  // by a single cell can't pass.
  std::vector<float> v;
  for (int id = 1; id <= n; ++id) v.push_back(scale * static_cast<float>(id));
  return v;
}

// Active cells hold their full-grid cell's value; dummies are left alone.
void expect_active(const Model& m, const Array<float>& a, const std::vector<float>& full, const std::string& what) {
  // A zero in mapfull2act marks a full-grid cell that has no active cell. Its value still takes up
  // a place in the file, so a reader has to step over it without storing it. Cell numbers start at
  // 1 and the vector at 0, hence id - 1.
  const auto& geo = m.geo;
  for (int id = 1; id <= geo.ncellsfull; ++id)
    if (const int c = geo.mapfull2act(id); c != 0) {
      EXPECT_EQ(a(c), full[static_cast<std::size_t>(id - 1)]) << what << " cell " << c;
    }
  for (int c = geo.ncells + 1; c <= geo.ncellsD; ++c) EXPECT_EQ(a(c), kUntouched) << what << " dummy " << c;
}

}  // namespace

TEST(CellText, ScalarAndVectorRoundTripOnCartesianAndTelescopingGrids) {
  for (bool tel : {false, true}) {
    QuietModel q(tel ? "txt_tel" : "txt_cart");
    // The grid has to be built first, because the cell count, the file text and the array sizes
    // below are taken from it.
    if (tel) testgrids::telescoping(q.m, false);
    else testgrids::cartesian_block(q.m, false);
    const int n = q.m.geo.ncellsfull;
    // The two components differ in sign and size, so swapped columns in the vector file would
    // show.
    const auto a = full_values(n, 0.5f), b = full_values(n, -0.25f);
    const std::string what = tel ? "telescoping" : "cartesian";

    Array<float> s = cells(q.m);
    int status = -1;
    READSCALTXT(q.m, q.write("bay_Salinity_Max.txt", column_text(a)), s, status);
    EXPECT_EQ(status, 0);
    expect_active(q.m, s, a, what);

    Array<float> x = cells(q.m), y = cells(q.m);
    READVECTXT(q.m, q.write("bay_vel.txt", column_text(a, &b)), x, y, status);
    EXPECT_EQ(status, 0);
    expect_active(q.m, x, a, what + " x");
    expect_active(q.m, y, b, what + " y");
  }
}

TEST(CellText, AnyNumberOfValuesToALine) {
  QuietModel q("txt_layout");
  testgrids::cartesian_block(q.m, false);
  const auto a = full_values(20, 1.5f);
  // The same 20 values in two layouts. The count line of the second is split by a comma as well.
  std::string one = "20 1\n", three = "20,1\n";
  for (std::size_t k = 0; k < a.size(); ++k) {
    one += std::to_string(a[k]) + "\n";
    // Every third value ends its line, so the 20 values make six lines of three and a last one of
    // two that ends in a comma.
    three += std::to_string(a[k]) + ((k + 1) % 3 == 0 ? "\n" : ", ");
  }
  Array<float> s1 = cells(q.m), s3 = cells(q.m);
  int status = 0;
  READSCALTXT(q.m, q.write("one.txt", one), s1, status);
  // Blank lines after the values are no values.
  READSCALTXT(q.m, q.write("three.txt", three + "\n  \n"), s3, status);
  expect_active(q.m, s1, a, "one a line");
  // Compares the whole storage, dummies included, so the check made on s1 holds for s3 too.
  EXPECT_EQ(s1.storage(), s3.storage());
}

// On a mesh the file has one value per node, five here. Cell 1 has nodes 1, 2 and 3, with mean 6 /
// 3 = 2. Cell 2 has nodes 1, 3, 4 and 5, with mean 13 / 4 = 3.25. Element 3 is a dummy and keeps
// its fill value.
TEST(CellText, MeshCellsTakeTheMeanOfTheirNodes) {
  QuietModel q("txt_mesh");
  zeb::test::tiny_mesh(q.m);
  Array<float> s = cells(q.m);
  int status = 0;
  READSCALTXT(q.m, q.write("n.txt", "5 1\n1 2 3 4 5\n"), s, status);
  EXPECT_FLOAT_EQ(s(1), 2.0f);
  EXPECT_FLOAT_EQ(s(2), 3.25f);
  EXPECT_EQ(s(3), kUntouched);
  Array<float> x = cells(q.m), y = cells(q.m);
  READVECTXT(q.m, q.write("v.txt", "5 2\n1 -1\n2 -2\n3 -3\n4 -4\n5 -5\n"), x, y, status);
  EXPECT_FLOAT_EQ(x(2), 3.25f);
  EXPECT_FLOAT_EQ(y(1), -2.0f);
}

TEST(CellText, MalformedFilesStopNamingTheFile) {
  struct Case {
    const char* what;
    bool vector;
    std::string text;
    // An entry "{file}" stands for the path of the case's file, which is known only once it has
    // been written.
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a vector file read as a scalar", false, "20 2\n", {" ERROR: Wrong number of dimensions listed for file:", "{file}"}},
      {"a scalar file read as a vector", true, "20 1\n", {" ERROR: Wrong number of dimensions listed for file:", "{file}"}},
      {"a count for another grid", false, "19 1\n", {" ERROR: Wrong number of cells in file:", "{file}"}},
      {"too few values", false, "20 1\n1 2 3\n",
       {" ERROR: Problem reading values in file:", "{file}", "   Value 4 of 20, line 2"}},
      {"a word among the values", true, "20 2\n1 2\n3 x\n",
       {" ERROR: Problem reading values in file:", "{file}", "   Value 2 of 20, line 3"}},
      {"no count line", false, "", {" ERROR: Problem reading the number of cells and dimensions in file:", "{file}"}},
      // A surplus would shift the field by a cell and drop the last values.
      {"one value too many", false, "20 1\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20 21\n",
       {" ERROR: Wrong number of values in file:", "{file}",
        "   The count line gives 20 cells (20 values), but 1 more follow, the first on line 3: 21.",
        "   Every full-grid cell takes one value; a count line written twice shifts them all."}},
      {"the count line written twice", false, "20 1\n20 1\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20\n",
       {" ERROR: Wrong number of values in file:", "{file}",
        "   The count line gives 20 cells (20 values), but 2 more follow, the first on line 4: 19.",
        "   Every full-grid cell takes one value; a count line written twice shifts them all."}},
      {"a pair too many", true, "20 2\n" + [] {
         std::string t;
         for (int k = 0; k < 21; ++k) t += "1 2\n";
         return t;
       }(),
       {" ERROR: Wrong number of values in file:", "{file}",
        "   The count line gives 20 cells (40 values), but 2 more follow, the first on line 22: 1.",
        "   Every full-grid cell takes one value; a count line written twice shifts them all."}},
  };
  for (const auto& c : cases) {
    QuietModel q("txt_bad");
    testgrids::cartesian_block(q.m, false);
    const std::string file = q.write("bad.txt", c.text);
    Array<float> x = cells(q.m), y = cells(q.m);
    int status = 0;
    const auto lines = q.stop_lines([&] {
      if (c.vector) READVECTXT(q.m, file, x, y, status);
      else READSCALTXT(q.m, file, x, status);
    });
    std::vector<std::string> want = c.want;
    // Messages put a blank before the path, so the blank is part of the replacement.
    for (auto& w : want)
      if (w == "{file}") w = " " + file;
    EXPECT_EQ(lines, want) << c.what;
  }
  QuietModel q("txt_missing");
  testgrids::cartesian_block(q.m, false);
  Array<float> x = cells(q.m);
  int status = 0;
  // The stop names the path that could not be opened, with no value or line number.
  EXPECT_EQ(q.stop_lines([&] { READSCALTXT(q.m, q.path("none.txt"), x, status); }),
            (std::vector<std::string>{" ERROR: Could not open file:", " " + q.path("none.txt")}));
}

TEST(CellLatitudes, TextFilesInTheColumnLayoutOnEveryGridKind) {
  for (int kind = 0; kind < 3; ++kind) {
    QuietModel q("lat_text");
    if (kind == 0) {  // 30 cells, one of them land: two lines of values
      // A grid of 6 by 5 cells, with the third one made inactive so that its value in the file has
      // to be skipped.
      std::vector<int> types(30, 1);
      types[2] = 0;
      testgrids::build_cartesian(q.m, std::vector<float>(6, 10.0f), std::vector<float>(5, 10.0f), {}, types, false);
    }
    if (kind == 1) testgrids::telescoping(q.m, false);
    if (kind == 2) zeb::test::tiny_mesh(q.m);
    auto lat = full_values(q.m.geo.ncellsfull, 0.25f);
    q.m.geo.latfile = q.write("bay_lat.txt", column_text(lat));
    q.m.geo.latpath = "ASCII_Input";
    // Left without a file on disk, so a reader that went to it instead of latfile would fail.
    q.m.run.mpfile = q.path("bay_mp.h5");  // not there: the card's file is read
    Array<float> a = cells(q.m);
    READ_LATLON_DATASET(q.m, a, "Lats");
    // On the mesh the values belong to nodes and are averaged: 0.25 * (1 + 2 + 3) / 3 = 0.5 for
    // cell 1 and 0.25 * 13 / 4 = 0.8125 for cell 2.
    if (kind < 2) {
      expect_active(q.m, a, lat, "kind " + std::to_string(kind));
    } else {
      EXPECT_FLOAT_EQ(a(1), 0.5f);     // nodes 1, 2, 3
      EXPECT_FLOAT_EQ(a(2), 0.8125f);  // nodes 1, 3, 4, 5
    }
  }
}

TEST(CellLatitudes, FixedFieldsImpliedDecimalsAndAZeroFirstValue) {
  QuietModel q("lat_fields");
  testgrids::build_cartesian(q.m, {10, 10, 10}, {10, 10}, {}, {}, false);
  // 10 columns read, 2 skipped; a field without a point has three decimals.
  q.m.geo.lonfile = q.write("lon.txt",
                            "6 0\n"
                            "    0.0000XX     30500XX   30.5000XX  -81.25E0XX     -8125  1.5E+01\n");
  Array<float> a = cells(q.m);
  READ_LATLON_DATASET(q.m, a, "Lons");
  // "30500" has no point and becomes 30.5, and "-8125" becomes -8.125. The last field ends before
  // its tenth column and still reads as 15. The first field is 0.0 in the file, yet cell 1 is
  // expected to hold 30.5, as the cells after it do.
  const std::vector<float> want = {30.5f, 30.5f, 30.5f, -81.25f, -8.125f, 15.0f};
  expect_active(q.m, a, want, "fields");
}

TEST(CellLatitudes, KovaPropertyOfTheCardsFileAndPath) {
  QuietModel q("lat_kova");
  testgrids::cartesian_block(q.m, false);
  const auto lat = full_values(20, 0.5f), lon = full_values(20, -1.0f);
  const std::string file = q.path("bay_lat.h5");
  // The two properties go into different groups of one file. Lons is missing from "Cell Data", and
  // the warning case at the end depends on that.
  zeb::test::write_kova_property(file, true, "Bay Grid/Cell Data", "Lats", lat);
  zeb::test::write_kova_property(file, false, "Bay Grid/Other", "Lons", lon);
  q.m.run.mpfile = q.path("bay_mp.h5");  // another file: not read
  auto& geo = q.m.geo;

  // A path of three components is cut after its second "/".
  geo.latfile = file;
  // The last component is not the property's name: the read looks for "Lats", the name passed in
  // the call, inside the group that is left after the cut.
  geo.latpath = "Bay Grid/Cell Data/Latitudes";
  Array<float> a = cells(q.m);
  READ_LATLON_DATASET(q.m, a, "Lats");
  expect_active(q.m, a, lat, "lats");
  EXPECT_EQ(geo.latpath, "Bay Grid/Cell Data/");
  // A path that ends in "/" stays as it is.
  a = cells(q.m);
  READ_LATLON_DATASET(q.m, a, "Lats");
  expect_active(q.m, a, lat, "lats again");
  EXPECT_EQ(geo.latpath, "Bay Grid/Cell Data/");

  geo.lonfile = file;
  geo.lonpath = "Bay Grid/Other/Lons";
  a = cells(q.m);
  READ_LATLON_DATASET(q.m, a, "Lons");
  expect_active(q.m, a, lon, "lons");

  // A group without the property: a warning, and zeros everywhere.
  geo.lonpath = "Bay Grid/Cell Data/Lons";
  a = cells(q.m);
  // A missing property doesn't stop the run; it goes on with zeros after the warning, unlike the
  // faulty text files in the next test.
  const auto lines = q.new_log_lines([&] { READ_LATLON_DATASET(q.m, a, "Lons"); });
  EXPECT_EQ(lines, (std::vector<std::string>{"", " WARNING: Error reading all Longitudes - setting longitude to zero.",
                                             "   File: " + file, "   Path: Bay Grid/Cell Data/"}));
  // Runs over the whole array, so here the dummies are zero as well, whereas a successful read
  // leaves them alone.
  for (float v : a) EXPECT_EQ(v, 0.0f);
}

// Builds lines of equal fixed-width fields; with n of zero the result is empty.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

TEST(CellLatitudes, BadFilesStopTheRun) {
  struct Case {
    const char* what;
    const char* name;
    std::string text;
    std::vector<std::string> want;
  };
  // A field takes 12 columns, 10 read and 2 skipped. The line of 12 * 19 ones therefore holds 19
  // values, and the twentieth is the one reported. In the next case the second field starts at
  // "ab". In the one after, 19 fields of 10 are followed by 95, which is a number but lies beyond
  // 90.
  const Case cases[] = {
      {"a count for another grid", "lat.txt", "19 0\n", {" ERROR: Mismatch between number of values in latitude file and grid cells", "   File: {file}"}},
      {"too few lines", "lat.txt", "20 0\n" + std::string(12 * 19, '1') + "\n",
       {" ERROR: Problem reading latitude file:", "{file}", "   at line 2, value 20"}},
      {"a field that is no number", "lat.txt", "20 0\n       1.0  ab      3.0\n",
       {" ERROR: Problem reading latitude file:", "{file}", "   at line 2, value 2"}},
      {"a latitude beyond the pole", "lat.txt", "20 0\n" + repeat("      10.000", 19) + "      95.000\n",
       {" ERROR: Invalid latitude in file: {file}", "   at line 2, value 20", "   Value:  95.0000000",
        "   A latitude must lie within -90 and 90 degrees."}},
      {"an unknown extension", "lat.dat", "20 0\n", {" ERROR: Cell latitudes must come from a KOVA (.h5) or text (.txt) file:", "{file}"}},
  };
  for (const auto& c : cases) {
    QuietModel q("lat_bad");
    testgrids::cartesian_block(q.m, false);
    // The file is written under the case's own name because the extension decides whether it is
    // read at all.
    q.m.geo.latfile = q.write(c.name, c.text);
    Array<float> a = cells(q.m);
    const auto lines = q.stop_lines([&] { READ_LATLON_DATASET(q.m, a, "Lats"); });
    std::vector<std::string> want = c.want;
    // The marker occurs in two forms. As a whole entry it becomes a blank and the path, and inside
    // a longer line just the marker's 6 characters are replaced by the path.
    for (auto& w : want) {
      if (w == "{file}") w = " " + q.m.geo.latfile;
      if (auto p = w.find("{file}"); p != std::string::npos) w.replace(p, 6, q.m.geo.latfile);
    }
    EXPECT_EQ(lines, want) << c.what;
  }
}
