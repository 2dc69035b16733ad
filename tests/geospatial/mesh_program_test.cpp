// Whole runs of zeb2d on a 2DM mesh: the set-up reads the mesh, the log holds
// its grid summary, the debug files appear when the cards ask for them, and a
// bad mesh ends the run with a non-zero status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/model.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using test::fresh_dir;
using test::read_file;
using test::read_lines;
using test::run_zeb2d;
using test::write_file;

// Feeds a small mesh to the built program and reads back its log and listings. Tests write
// mesh.2dm and bay.zbcards into a new directory and start zeb2d there; the case name bay then
// begins the names of the debug files. Expected numbers come from the mixed test mesh, which has 9
// elements, 12 nodes and 10 boundary faces, or from the same mesh built in memory. These run
// settings close the card files used here.
const std::string kRun = "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 1 hrs\nSTARTING_DATE_TIME 2020-01-01 00:00:00\n";

// The integers of a free-format line.
std::vector<int> ints(const std::string& line) {
  std::istringstream in(line);
  std::vector<int> v;
  // Reading stops at the first item that is not an integer, so a header line gives an empty list.
  for (int x; in >> x;) v.push_back(x);
  return v;
}

TEST(MeshProgram, MeshCaseRunsAndTheLogHoldsItsGridSummary) {
  const std::string dir = fresh_dir("mesh");
  write_file(dir + "/mesh.2dm", testgrids::mesh_2dm_text(testgrids::mixed_mesh_spec()));
  write_file(dir + "/bay.zbcards", "GRID_FILE mesh.2dm\n" + kRun);
  const auto r = run_zeb2d(dir, {"bay.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto log = read_lines(dir + "/ZEB_DIAG.txt");
  const int g = test::find_line(log, " Grid");
  ASSERT_GE(g, 1);
  // A mesh has no orientation or origin lines, so the average latitude follows the file name
  // directly. The total of 19 is the 9 elements plus one dummy for each of the 10 boundary faces.
  const std::vector<std::string> block = {
      "   Grid File:                          mesh.2dm", "   Average Latitude:                   0.000 deg",
      "   Total cells:                        19",       "   Active cells:                       9",
      "   Telescoping:                        OFF",      "   Horizontal Projection",
      "     Coordinate System:                LOCAL",    "     Units:                            METERS"};
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(log[static_cast<std::size_t>(g) + 1 + k], block[k]);
  EXPECT_GT(test::find_line(log, "END OF SIMULATION", g), g);
  // The cards of this run ask for none of these listings.
  for (const char* suffix : {"_cell2node.txt", "_cell2cell.txt", "_node2cell.txt", "_geo.txt"})
    EXPECT_FALSE(std::filesystem::exists(dir + "/bay" + suffix)) << suffix << " is written only on request";
}

TEST(MeshProgram, DebugFilesAreWrittenWhenTheCardsAskForThem) {
  const std::string dir = fresh_dir("debug");
  write_file(dir + "/mesh.2dm", testgrids::mesh_2dm_text(testgrids::mixed_mesh_spec()));
  write_file(dir + "/bay.zbcards", "GRID_FILE mesh.2dm\nCELL_TO_CELL_OUTPUT ON\nOUTPUT_CELL_TO_NODE ON\n"
                                   "NODE_TO_CELL_OUTPUT ON\nGEO_CELLS_OUTPUT ON\n" + kRun);
  const auto r = run_zeb2d(dir, {"bay.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  // The same mesh in memory is the reference for the listings.
  Model ref;
  // Both meshes come from the same specification, so cell, face and node numbers can be compared
  // one to one.
  testgrids::mixed_mesh(ref);
  const auto& g = ref.geo;

  const auto c2c = read_lines(dir + "/bay_cell2cell.txt");
  // One header line, then a line for each of the 19 cells; line i therefore belongs to cell i.
  ASSERT_EQ(c2c.size(), 1u + 19);
  EXPECT_EQ(c2c[0], "i,(cell2cell(j,i),j=1,ncface(i))");
  for (int i = 1; i <= 19; ++i) {
    std::vector<int> expected = {i};
    // Dummies are listed too, with the single neighbour their one face has.
    for (int k = 1; k <= g.ncface(i); ++k) expected.push_back(g.cell2cell(k, i));
    EXPECT_EQ(ints(c2c[static_cast<std::size_t>(i)]), expected) << "cell " << i;
  }

  const auto c2n = read_lines(dir + "/bay_cell2node.txt");
  ASSERT_EQ(c2n.size(), 1u + 19);
  EXPECT_EQ(c2n[0], "i,(cell2node(j,i),j=1,ncface(i))");
  // The cell number comes first, then its corners: element 1 is a quadrilateral and gives five
  // integers, triangle 2 gives four.
  EXPECT_EQ(ints(c2n[1]), (std::vector<int>{1, 1, 2, 6, 5}));
  EXPECT_EQ(ints(c2n[2]), (std::vector<int>{2, 2, 3, 7}));
  EXPECT_EQ(ints(c2n[10]), (std::vector<int>{10, 1, 2})) << "a dummy lists its face's two nodes";

  // Fixed columns: the node in 6, each cell in 8.
  const auto n2c = read_lines(dir + "/bay_node2cell.txt");
  ASSERT_EQ(n2c.size(), 1u + 12);
  EXPECT_EQ(n2c[0], "j,(node2cell(i,j),i=1,nncell(j))");
  // Node 1 touches element 1 and the dummies 10 and 13 of that element's two boundary faces.
  EXPECT_EQ(n2c[1], "     1       1      10      13");
  for (int j = 1; j <= 12; ++j) {
    const std::string& line = n2c[static_cast<std::size_t>(j)];
    // Node 1 has three cells, so its line is 6 + 3 x 8 = 30 characters; a wider number or a
    // trailing blank would change the length.
    ASSERT_EQ(line.size(), 6u + 8u * static_cast<std::size_t>(g.nncell(j))) << line;
    EXPECT_EQ(std::stoi(line.substr(0, 6)), j);
    // Cell s starts at column 6 + 8 (s - 1), so the second cell is read from offset 14.
    for (int s = 1; s <= g.nncell(j); ++s)
      EXPECT_EQ(std::stoi(line.substr(6 + 8 * static_cast<std::size_t>(s - 1), 8)), g.node2cell(s, j));
  }

  const auto geo = read_lines(dir + "/bay_geo.txt");
  ASSERT_FALSE(geo.empty());
  // The first line gives the number of cells with dummies and the largest number of faces of a
  // cell.
  EXPECT_EQ(ints(geo[0]), (std::vector<int>{19, 4}));
  EXPECT_EQ(geo[2].substr(0, 6), "     1");
}

TEST(MeshProgram, BadMeshesStopTheRun) {
  struct Case {
    const char* name;
    std::string mesh;  // written as mesh.2dm when not empty
    const char* message;
    bool fifo = false;  // mesh.2dm is a FIFO: the run must stop, not wait for a writer
  };
  // The degenerate triangle has its corners at (0,0), (1,1) and (2,2), on one line, so its area is
  // zero although its nodes differ. The FIFO message carries the reason on a second line, which
  // the missing file's message is not asked for.
  const std::vector<Case> cases = {
      {"missing", "", "Could not open 2dm file: "},
      {"fifo", "", "Could not open 2dm file: mesh.2dm\n   The file is not a regular file\n", true},
      {"E4R", "E4R 1 1 2 3 4 1\nND 1 0 0 0\n", "Unsupported mesh element: E4R"},
      {"degenerate", "E3T 1 1 2 3\nND 1 0 0 1\nND 2 1 1 1\nND 3 2 2 1\n", "Degenerate mesh element"},
  };
  for (const auto& c : cases) {
    // The case name goes into the directory name, so it has to be free of blanks and slashes.
    const std::string dir = fresh_dir(std::string("bad_") + c.name);
    write_file(dir + "/bay.zbcards", "GRID_FILE mesh.2dm\n" + kRun);
    if (!c.mesh.empty()) write_file(dir + "/mesh.2dm", c.mesh);
    if (c.fifo) {
      // The FIFO case has no mesh text, so nothing was written at this path; mkfifo fails on a
      // path that exists.
      ASSERT_EQ(::mkfifo((dir + "/mesh.2dm").c_str(), 0600), 0);
    }
    const auto r = run_zeb2d(dir, {"bay.zbcards"}, "", true);
    test::expect_stopped_with(dir, r, c.message, c.name);
  }
}

}  // namespace
}  // namespace zeb
