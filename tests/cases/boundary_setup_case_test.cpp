// Whole runs through the boundary set-up: the basin with a river flux and a
// water level; a Cartesian grid with a boundary of every kind the set-up reads
// (tests/mutation_cases/boundary_setup); a mesh with node strings
// (tests/mutation_cases/boundary_mesh).  The boundary block is the same on
// the screen and in the log and equals its golden text; the input echo reads
// back to the strings and values the cases were given.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "input/in_lib.h"
#include "input/kova_fixtures.h"
#include "kova/kova.h"
#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// A copy of a committed case directory in a fresh directory of the test.
std::string copy_case(const std::string& name) {
  const std::string dir = fresh_dir(name);
  const fs::path src = fs::path(ZEB_SOURCE_DIR) / "tests" / "mutation_cases" / name;
  for (const auto& e : fs::directory_iterator(src)) fs::copy(e.path(), fs::path(dir) / e.path().filename());
  return dir;
}

void add_cards(const std::string& dir, const std::string& cardfile, const std::string& cards) {
  std::string text = zeb::test::read_file(dir + "/" + cardfile);
  const auto k = text.find("END_PARAMETERS");
  text = text.substr(0, k) + cards + text.substr(k);
  write_file(dir + "/" + cardfile, text);
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The boundary block: the empty line, the heading and the lines up to the
// next empty line.
std::vector<std::string> boundary_block(const std::vector<std::string>& lines) {
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "   Boundaries") ++k;
  if (k == lines.size() || k == 0) return {};
  std::vector<std::string> out = {lines[k - 1]};
  for (; k < lines.size() && !lines[k].empty(); ++k) out.push_back(lines[k]);
  return out;
}

void expect_block(const std::string& dir, const zeb::test::ProgramRun& r, const std::vector<std::string>& golden) {
  const auto screen = boundary_block(split(r.output));
  const auto log = boundary_block(read_lines(dir + "/ZEB_DIAG.txt"));
  EXPECT_EQ(screen, log);
  EXPECT_EQ(log, golden);
}

// A KOVA cell string: the "Cells" property of a group.
void write_cell_string(const std::string& file, const std::string& path, const std::vector<int>& cells) {
  using namespace zeb;
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0) << file;
  KV_CREATE_GENERIC_GROUP(fid, path, gid, err);
  ASSERT_GE(err, 0) << path;
  KV_WRITE_PROPERTY_INT(gid, "Cells", static_cast<int>(cells.size()), cells.data(), -1, err);
  ASSERT_GE(err, 0);
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

// A regular grid of ni x nj cells of 100 m, depth d.
std::string cart(int ni, int nj, float d) {
  std::string t = "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n";
  t += "GRID_NUMBER_CELLS_X " + std::to_string(ni) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(nj) + "\n";
  t += "GRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < ni; ++i) t += "100.0\n";
  t += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < nj; ++j) t += "100.0\n";
  t += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  const std::string depth = std::to_string(d) + "\n";
  for (int k = 0; k < ni * nj; ++k) t += depth;
  return t + "GRID_DEPTHS_END\n";
}

std::vector<int> read_bid_string(zeb::Model& m, const std::string& file, int id) {
  int n = 0;
  zeb::Array<int> v;
  zeb::BND_READ_STR_BID(m, file, id, n, v);
  return std::vector<int>(v.begin(), v.end());
}

// Directions print as given on the cards (INFLOW_DIRECTION 10, INCIDENT_DIRECTION
// 180; the west string flows in at 90, the south rating curve at 0); discharges
// in the units given; a water-level gradient along x comes back with 0 along y;
// odd spatial smoothing widths are raised on the card (3 to 4) and by the
// smoothing (to 5).
const std::vector<std::string> kCartesianGolden = {
    "",
    "   Boundaries",
    "     Open WSE Boundary Velocity Damping 0.250E+01",
    "     Flux Boundary:                    1",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                1",
    "       Boundary Cells:                 3",
    "       Flux Value:                      0.200E+01",
    "       Flux Input Units:               m^3/s/cell",
    "       Direction:                      90.000 deg",
    "       Conveyance Coefficient:         0.667",
    "     Flux Boundary:                    2",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                2",
    "       Boundary Cells:                 3",
    "       Flux Time Series:",
    "         Data File:                    qcurve.xys",
    "         Data Path:                    ",
    "         Number of Points:             3",
    "       Flux Input Units:               ft^3/s/boundary",
    "       Direction:                      10.000 deg",
    "       Conveyance Coefficient:         0.800",
    "     Flux Boundary:                    3",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                3",
    "       Boundary Cells:                 3",
    "       Stage-Flux Curve:",
    "         Data File:                    rating.xys",
    "         Data Path:                    ",
    "         Number of Points:             3",
    "       Flux Input Units:               m^3/s/cell",
    "       Direction:                      0.000 deg",
    "       Conveyance Coefficient:         0.667",
    "     Tidal Boundary:                   1",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                4",
    "       Boundary Cells:                 3",
    "       Water/Sea Level Change Offset:  0.250 m",
    "       Incident Direction:             180.000 deg",
    "       Number of Constituents:         2",
    "       ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg.",
    "                 [deg/hr]      [m]     [deg]       [-]        [deg]",
    "        1  M2     28.98410    0.600     90.00     1.005      227.48",
    "        2  K1     15.04107    0.100    180.00     0.998        1.22",
    "       WSE Forcing Correction:         ON",
    "     Harmonic Boundary:                2",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                5",
    "       Boundary Cells:                 3",
    "       Number of Harmonics:            2",
    "       ID    Speed     Amplitude  Phase",
    "            [deg/hr]      [m]     [deg]",
    "        1   30.00000    0.200     45.00",
    "        2   15.00000    0.100      0.00",
    "       WSE Forcing Correction:         ON",
    "     Tidal Station Boundary:           3",
    "       Station Name:                   Second Station",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                6",
    "       Boundary Cells:                 2",
    "       Number of Constituents:         2",
    "       ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg.",
    "                 [deg/hr]      [m]     [deg]       [-]        [deg]",
    "        1  M2     28.98410    0.020     21.00     1.005      227.48",
    "        2  K1     15.04107    0.080     24.00     0.998        1.22",
    "       WSE Forcing Correction:         OFF",
    "     Single Water Level Boundary:      1",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                7",
    "       Boundary Cells:                 3",
    "       Water Level Value:              .500 m",
    "       WSE Forcing Correction:         ON",
    "     Single Water Level Boundary:      2",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                8",
    "       Boundary Cells:                 4",
    "       Water Level Data File:          level.tsd",
    "       Water Level Data Points:        3",
    "       Temporal Interp Order:          2",
    "       Water/Sea Level Change Curve Filoffset.xys",
    "       Water Level Gradients:            0.10E-02  0.00E+00",
    "       WSE Forcing Correction:         ON",
    "     Multi WSE Boundary:               1",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                9",
    "       Boundary Cells:                 3",
    "       WSE Data:",
    "         File:                         multi.tsd",
    "         Data Points:                  3",
    "         Temporal Smoothing:",
    "           Iterations:                 1",
    "           Width:                      3",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "     Multi WSE Boundary:               2",
    "       Cellstring File:                strings.h5",
    "       Cellstring Path:                Strings/North",
    "       Boundary Cells:                 4",
    "       WSE Data:",
    "         File:                         levels.h5",
    "         Path:                         Boundary/North",
    "         Data Points:                  3",
    "         Temporal Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "         Spatial Smoothing:",
    "           Iterations:                 1",
    "           Width:                      5",
    "     Multi WSE and Velocity Boundary:  1",
    "       Cellstring File:                strings.h5",
    "       Cellstring Path:                Strings/MHV1",
    "       Boundary Cells:                 3",
    "       WSE Data:",
    "         File:                         mhv_wse.tsd",
    "         Time Steps:                   2",
    "         Temporal Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "       Velocity Data:",
    "         File:                         velocity.h5",
    "         Path:                         Boundary/MHV1",
    "         Time Steps:                   3",
    "         Temporal Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "     Multi WSE and Velocity Boundary:  2",
    "       Cellstring File:                strings.h5",
    "       Cellstring Path:                Strings/MHV2",
    "       Boundary Cells:                 3",
    "       WSE Data:",
    "         File:                         levels.h5",
    "         Path:                         Boundary/MHV2",
    "         Time Steps:                   3",
    "         Temporal Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "       Velocity Data:",
    "         File:                         mhv_vel.tsd",
    "         Time Steps:                   2",
    "         Temporal Smoothing:",
    "           Iterations:                 1",
    "           Width:                      3",
    "         Spatial Smoothing:",
    "           Iterations:                 0",
    "           Width:                      0",
    "     Cross-shore Boundary:             1",
    "       Cellstring File:                bnd.bid",
    "       Cellstring Path:                10",
    "       Boundary Cells:                 4",
};

// The river flows in across the west node string from the face centre to the
// cell centre of its reference entry (a triangle: 26.565 deg from x, printed as
// the card direction 90 - 26.565).
const std::vector<std::string> kMeshGolden = {
    "",
    "   Boundaries",
    "     Flux Boundary:                    1",
    "       Cellstring File:                west.bid",
    "       Cellstring Path:                1",
    "       Boundary Cells:                 4",
    "       Flux Time Series:",
    "         Data File:                    river.xys",
    "         Data Path:                    ",
    "         Number of Points:             2",
    "       Flux Input Units:               m^3/s/boundary",
    "       Direction:                      63.435 deg",
    "       Conveyance Coefficient:         0.667",
    "     Harmonic Boundary:                1",
    "       Cellstring File:                west.bid",
    "       Cellstring Path:                2",
    "       Boundary Cells:                 2",
    "       Number of Harmonics:            1",
    "       ID    Speed     Amplitude  Phase",
    "            [deg/hr]      [m]     [deg]",
    "        1   30.00000    0.100      0.00",
    "       WSE Forcing Correction:         OFF",
    "     Single Water Level Boundary:      1",
    "       Cellstring File:                lagoon.2dm",
    "       Cellstring Path:                1",
    "       Boundary Cells:                 4",
    "       Water Level Data File:          sea.tsd",
    "       Water Level Data Points:        2",
    "       Temporal Interp Order:          1",
    "       WSE Forcing Correction:         ON",
};

}  // namespace

TEST(BoundaryCase, BasinWithRiverAndTideRunsThroughSetUp) {
  const std::string dir = fresh_dir("basin_bnd");
  const std::string src = std::string(ZEB_SOURCE_DIR) + "/examples/basin/";
  fs::copy(src + "basin.cart", dir + "/basin.cart");
  std::string cards = zeb::test::read_file(src + "basin.zbcards");
  cards = cards.substr(0, cards.find("END_PARAMETERS"));
  cards +=
      "WRITE_ASCII_INPUT_FILES ON\n"
      "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING basin.bid 1\n"
      "  FLUX_BEGIN\n    FLUX_VALUE 2.0 m^3/s/cell\n  FLUX_END\nBOUNDARY_END\n"
      "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING basin.bid 2\n"
      "  WSE_BEGIN\n    WSE_VALUE 0.5 m\n  WSE_END\nBOUNDARY_END\n"
      "END_PARAMETERS\n";
  write_file(dir + "/basin.zbcards", cards);
  write_file(dir + "/basin.bid",
             " 2    !# of cellstrings\n 3    !\n 21\n 31\n 41\n 4    !\n 20\n 30\n 40\n 50\n");
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const std::vector<std::string> want = {
      "     Flux Boundary:                    1",
      "       Boundary Cells:                 3",
      "       Flux Value:                      0.200E+01",
      "       Flux Input Units:               m^3/s/cell",
      "       Direction:                      90.000 deg",
      "     Single Water Level Boundary:      1",
      "       Boundary Cells:                 4",
      "       Water Level Value:              .500 m",
  };
  int at = find_line(log, "  Boundaries");
  ASSERT_GE(at, 0);
  for (const auto& l : want) {
    const int k = find_line(log, l, at);
    EXPECT_GE(k, 0) << l;
    EXPECT_NE(r.output.find(l + "\n"), std::string::npos) << l;
    if (k >= 0) at = k;
  }
  const auto bid = read_lines(dir + "/ASCII_Input/basin.bid");
  const std::vector<std::string> bidwant = {" 2    !# of cellstrings", " 3    !# of cells in this cellstring",
                                            " 21     ", " 31     ", " 41     ",
                                            " 4    !# of cells in this cellstring", " 20     ", " 30     ",
                                            " 40     ", " 50     "};
  EXPECT_EQ(bid, bidwant);
  EXPECT_EQ(read_lines(dir + "/ASCII_Input/basin_h_2.xys"), std::vector<std::string>{"XYS 2 0 \"\""});
}

// Flux (constant per cell, a curve in ft^3/s, a rating curve), tidal,
// harmonic, tidal station, single (constant; TSD with an offset curve and
// gradients), multiple (TSD; KOVA per cell on a KOVA string), multiple with
// velocities (both ways round) and cross-shore, on one Cartesian grid.
TEST(BoundaryCase, EveryBoundaryKindOnACartesianGrid) {
  const std::string dir = copy_case("boundary_setup");
  auto r = run_zeb2d(dir, {"setup.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  expect_block(dir, r, kCartesianGolden);
}

// Node strings of a ".bid" file and of the mesh file on the lagoon mesh.
TEST(BoundaryCase, NodeStringsOnAMesh) {
  const std::string dir = copy_case("boundary_mesh");
  auto r = run_zeb2d(dir, {"mesh.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  expect_block(dir, r, kMeshGolden);
}

// The input echo of the Cartesian case: the strings, the curves and a KOVA
// roughness dataset read back to what the case was given; the KOVA groups of
// the boundary series are no datasets and are not exported as such.
TEST(BoundaryCase, InputEchoReadsBack) {
  const std::string dir = copy_case("boundary_setup");
  const int ni = 30, nj = 12;
  auto full = [&](int i, int j) { return ni * (j - 1) + i; };
  std::vector<float> rough(static_cast<std::size_t>(ni * nj));
  for (int k = 0; k < ni * nj; ++k) rough[static_cast<std::size_t>(k)] = 0.001f * static_cast<float>(k + 1);
  zeb::test::write_kova_dataset(dir + "/rough.h5", true, "Datasets/Roughness", 1, {{0.0, rough}});
  add_cards(dir, "setup.zbcards",
            "WRITE_ASCII_INPUT_FILES ON\nBOTTOM_ROUGHNESS_METHOD ROUGHNESS_HEIGHT\n"
            "ROUGHNESS_HEIGHT_DATASET \"rough.h5\" \"Datasets/Roughness\"\n");
  auto r = run_zeb2d(dir, {"setup.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  // The strings in list order (flux, tidal, single, multiple, multiple with
  // velocities, cross-shore), full-grid numbers; the cross-shore string runs
  // from its deep end.
  const std::vector<std::vector<int>> strings = {
      {full(1, 3), full(1, 4), full(1, 5)},       {full(1, 7), full(1, 8), full(1, 9)},
      {3, 4, 5},                                  {full(30, 3), full(30, 4), full(30, 5)},
      {full(30, 7), full(30, 8), full(30, 9)},    {full(30, 10), full(30, 11)},
      {8, 9, 10},                                 {13, 14, 15, 16},
      {19, 20, 21},                               {full(3, 12), full(4, 12), full(5, 12), full(6, 12)},
      {full(10, 12), full(11, 12), full(12, 12)}, {full(16, 12), full(17, 12), full(18, 12)},
      {27, 26, 25, 24}};
  const std::string bid = dir + "/ASCII_Input/setup.bid";
  EXPECT_EQ(read_lines(bid)[0], " 13   !# of cellstrings");
  zeb::Model m;
  m.run.dgfile = dir + "/check.log";
  m.log.start(m.run.dgfile);
  for (std::size_t s = 0; s < strings.size(); ++s)
    EXPECT_EQ(read_bid_string(m, bid, static_cast<int>(s + 1)), strings[s]) << "string " << s + 1;

  // The discharge curve as totals in m^3/s (given in ft^3/s); the constant
  // and the rating curve write none.
  int n = 0;
  zeb::Array<float> x, y;
  zeb::READ_XYS(m, dir + "/ASCII_Input/setup_q_2.xys", n, x, y);
  ASSERT_EQ(n, 3);
  const float q[3] = {100.0f, 200.0f, 150.0f};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(x(k), static_cast<float>(k - 1));
    EXPECT_NEAR(y(k), q[k - 1] * 0.3048 * 0.3048 * 0.3048, 0.005) << k;
  }
  EXPECT_FALSE(fs::exists(dir + "/ASCII_Input/setup_q_1.xys"));
  EXPECT_FALSE(fs::exists(dir + "/ASCII_Input/setup_q_3.xys"));
  // The water levels: a constant gives the header alone; the TSD series in
  // hours after the start.
  EXPECT_EQ(read_lines(dir + "/ASCII_Input/setup_h_7.xys"), std::vector<std::string>{"XYS 2 0 \"\""});
  zeb::READ_XYS(m, dir + "/ASCII_Input/setup_h_8.xys", n, x, y);
  ASSERT_EQ(n, 3);
  const float h[3] = {0.10f, 0.20f, 0.15f};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(x(k), static_cast<float>(k - 1));
    EXPECT_NEAR(y(k), h[k - 1], 1e-6) << k;
  }

  // The roughness dataset on the full grid, -999 on the two land cells.
  std::istringstream in(zeb::test::read_file(dir + "/ASCII_Input/rough_Roughness.txt"));
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header.substr(0, 6), "360 1 ");
  std::vector<float> back;
  for (float v; in >> v;) back.push_back(v);
  ASSERT_EQ(back.size(), rough.size());
  for (int k = 1; k <= ni * nj; ++k) {
    const float got = back[static_cast<std::size_t>(k - 1)];
    if (k == full(15, 6) || k == full(15, 7)) {
      EXPECT_EQ(got, -999.0f) << k;
    } else {
      EXPECT_NEAR(got, rough[static_cast<std::size_t>(k - 1)], 5e-4 * rough[static_cast<std::size_t>(k - 1)]) << k;
    }
  }
  // The per-cell series groups are boundary forcing, not datasets.
  EXPECT_FALSE(fs::exists(dir + "/ASCII_Input/levels_North.txt"));
  EXPECT_FALSE(fs::exists(dir + "/ASCII_Input/velocity_MHV1.txt"));
}

// A KOVA cell string of 10000 cells runs through set-up, and its echo holds
// the 10000 cells with the count against the comment.
TEST(BoundaryCase, TenThousandCellStringEchoesBack) {
  const std::string dir = fresh_dir("long");
  const int ni = 10002;
  write_file(dir + "/long.cart", cart(ni, 3, 4.0f));
  std::vector<int> cells;
  for (int i = 2; i <= ni - 1; ++i) cells.push_back(i);  // the south edge without its corners
  write_cell_string(dir + "/long.h5", "Strings/South", cells);
  write_file(dir + "/long.zbcards",
             "ZEB_VERSION 5.2\nGRID_FILE \"long.cart\"\nHYDRO_TIMESTEP 600.0 sec\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 0.1667 hrs\nSOLUTION_SCHEME IMPLICIT\n"
             "NUM_THREADS 1\nWRITE_ASCII_INPUT_FILES ON\n"
             "BOUNDARY_BEGIN\n  CELLSTRING \"long.h5\" \"Strings/South\"\n"
             "  WSE_BEGIN\n    WSE_VALUE 0.25 m\n  WSE_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  auto r = run_zeb2d(dir, {"long.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("       Boundary Cells:                 10000\n"), std::string::npos);
  const std::string bid = dir + "/ASCII_Input/long.bid";
  const auto lines = read_lines(bid);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " 10000!# of cells in this cellstring");
  zeb::Model m;
  m.run.dgfile = dir + "/check.log";
  m.log.start(m.run.dgfile);
  EXPECT_EQ(read_bid_string(m, bid, 1), cells);
}
