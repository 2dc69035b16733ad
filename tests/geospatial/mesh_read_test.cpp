// The 2DM reader and the mesh connectivity: what is stored from each card,
// the numbering of dummy cells, node strings, the limits and the faults of
// a mesh file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/geo_mesh.h"
#include "stop_capture.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::MeshSpec;
using testing_support::stop_output;

// Reads the text as a 2DM file (connectivity only, no geometry).
std::unique_ptr<Model> read_mesh(const std::string& text, const std::string& name = "mesh") {
  auto m = std::make_unique<Model>();
  // The name serves for both the directory and the file, so a test can look for it in a message,
  // as in bad.2dm.
  const std::string dir = test::fresh_dir(name);
  m->run.flowpath = dir + "/";
  m->run.casename = "case";
  m->geo.grdfile = dir + "/" + name + ".2dm";
  // Marks the grid as a mesh before the reader runs; the reader is called directly here, without
  // the set-up that would handle the grid file card.
  m->geo.igridtype = 2;
  test::write_file(m->geo.grdfile, text);
  READ_2DM(*m);
  return m;
}

// Two triangles forming the unit square.
const std::string kSquareNodes = "ND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\n";
const std::string kSquare = "MESH2D\nE3T 1 1 2 3 1\nE3T 2 1 3 4 1\n" + kSquareNodes;

TEST(Read2dm, StoresElementsNodesAndStringsAsTheFileGivesThem) {
  const MeshSpec spec = testgrids::mixed_mesh_spec();
  auto m = read_mesh(testgrids::mesh_2dm_text(spec));
  const auto& g = m->geo;
  EXPECT_EQ(g.nnodes, 12);
  EXPECT_EQ(g.ncells, 9);
  EXPECT_EQ(g.ncellpoly, 9);
  EXPECT_EQ(g.nmaxfaces, 4);
  EXPECT_EQ(g.nmaxcellnode, 8);
  EXPECT_EQ(g.ncellsfull, 12);
  EXPECT_EQ(g.ncellsD, 19);  // 10 boundary faces
  // The specification counts from 0 and the model from 1, hence the shift by one here and in the
  // element loop.
  for (int j = 1; j <= 12; ++j) {
    const auto& n = spec.nodes[static_cast<std::size_t>(j - 1)];
    EXPECT_EQ(g.xnode(j), n.x);
    EXPECT_EQ(g.ynode(j), n.y);
    EXPECT_EQ(g.znode(j), -n.depth) << "the file's z is a depth";
  }
  for (int i = 1; i <= 9; ++i) {
    const auto& e = spec.elements[static_cast<std::size_t>(i - 1)];
    // The side count is asserted before the corners are read, since it bounds the index into the
    // element's node list.
    ASSERT_EQ(g.ncface(i), static_cast<int>(e.size()));
    for (int k = 1; k <= g.ncface(i); ++k) EXPECT_EQ(g.cell2node(k, i), e[static_cast<std::size_t>(k - 1)]);
  }
  ASSERT_EQ(m->bnd.nnodestr_2dm, 1);
  ASSERT_EQ(m->bnd.nodestr_2dm.size(), 1u);
  const auto& s = m->bnd.nodestr_2dm[0];
  ASSERT_EQ(s.nnodes, 4);
  // The string runs 1 2 3 4. The minus sign that closes a string in the file is not kept in the
  // stored ids.
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(s.nodes(j), j);

  // The file gives the same connectivity as the mesh built in memory.
  Model ref;
  testgrids::build_mesh(ref, spec, false);
  // Whole arrays are compared, so the unused slots of triangles and dummies must agree as well.
  EXPECT_EQ(g.cell2cell.storage(), ref.geo.cell2cell.storage());
  EXPECT_EQ(g.kkface.storage(), ref.geo.kkface.storage());
  EXPECT_EQ(g.node2cell.storage(), ref.geo.node2cell.storage());
  EXPECT_EQ(g.nncell.storage(), ref.geo.nncell.storage());
}

// Dummy d: owner cell, owner's face and the face's two nodes.
struct Dummy {
  // The two nodes are in order: n1 is where the face or string segment starts.
  int d, cell, face, n1, n2;
};

void expect_dummies(const GEO_DEF& g, const std::vector<Dummy>& dummies) {
  for (const auto& e : dummies) {
    // A failure inside the helper would otherwise name only the helper's own line, not the dummy
    // that was wrong.
    SCOPED_TRACE("dummy " + std::to_string(e.d));
    EXPECT_EQ(g.ncface(e.d), 1);
    // The link is checked in both directions: from the dummy to its owner, then through the
    // owner's face back to the dummy.
    EXPECT_EQ(g.cell2cell(1, e.d), e.cell);
    EXPECT_EQ(g.cell2cell(e.face, e.cell), e.d);
    EXPECT_EQ(g.kkface(1, e.d), e.face);
    EXPECT_EQ(g.cell2node(1, e.d), e.n1);
    EXPECT_EQ(g.cell2node(2, e.d), e.n2);
  }
}

TEST(Read2dm, NodeStringSegmentsComeFirstThenBoundaryFacesByCellAndFace) {
  auto m = read_mesh(testgrids::mesh_2dm_text(testgrids::mixed_mesh_spec()));
  // The string 1 2 3 4 has three segments and they take dummies 10 to 12, although the last one
  // belongs to cell 4. The remaining faces follow by cell and then by face, so cell 1's face 4
  // comes next as 13 and cell 4's face 1 as 14. Without a string, a face's nodes follow the
  // element: face 4 of element 1 2 6 5 runs from 5 to 1.
  expect_dummies(m->geo, {{10, 1, 1, 1, 2},
                          {11, 2, 1, 2, 3},
                          {12, 4, 4, 3, 4},
                          {13, 1, 4, 5, 1},
                          {14, 4, 1, 4, 8},
                          {15, 6, 1, 9, 10},
                          {16, 6, 3, 5, 9},
                          {17, 7, 3, 11, 10},
                          {18, 8, 2, 8, 12},
                          {19, 9, 2, 12, 11}});
}

TEST(Read2dm, NodeStringsAreTheFirstDummiesOnEveryKindOfMesh) {
  for (auto kind : {testgrids::MeshKind::triangles, testgrids::MeshKind::quadrilaterals, testgrids::MeshKind::mixed}) {
    const MeshSpec spec = testgrids::lattice_mesh_spec(5, 4, 10.0f, kind, 0.2f, true);
    auto m = read_mesh(testgrids::mesh_2dm_text(spec));
    const auto& g = m->geo;
    ASSERT_EQ(g.ncells, static_cast<int>(spec.elements.size()));
    // The outline of a 5 by 4 lattice has 2 x (5 + 4) = 18 sides, also when the squares are cut
    // into triangles, because the cuts lie inside.
    ASSERT_EQ(g.ncellsD, g.ncells + 2 * (5 + 4)) << "every boundary face has one dummy";
    // The counter runs on across the strings, so the second string's dummies must follow directly
    // on those of the first.
    int d = g.ncells;
    for (const auto& s : spec.strings)
      for (std::size_t j = 0; j + 1 < s.size(); ++j) {
        ++d;
        EXPECT_EQ(g.cell2node(1, d), s[j]);
        EXPECT_EQ(g.cell2node(2, d), s[j + 1]);
        // The owner's face kkface(1, d) runs between the segment's nodes.
        const int c = g.cell2cell(1, d), k = g.kkface(1, d);
        // The last face of a cell ends at its first node, which the modulus supplies for triangles
        // and quadrilaterals alike.
        const int a = g.cell2node(k, c), b = g.cell2node(k % g.ncface(c) + 1, c);
        // Both directions are accepted because a string may run against the order of the element's
        // corners.
        EXPECT_TRUE((a == s[j] && b == s[j + 1]) || (a == s[j + 1] && b == s[j])) << "dummy " << d;
      }
    // The strings cover 5 + 4 = 9 segments, half of the outline, so the loop did not pass over
    // missing strings.
    EXPECT_EQ(d, g.ncells + 5 + 4);
  }
}

TEST(Read2dm, WithoutNodeStringsEveryBoundaryFaceIsNumberedByCellAndFace) {
  MeshSpec spec = testgrids::mixed_mesh_spec();
  // The mesh is otherwise the same as in the earlier tests, so only the order of the dummies can
  // change.
  spec.strings.clear();
  auto m = read_mesh(testgrids::mesh_2dm_text(spec));
  EXPECT_EQ(m->bnd.nnodestr_2dm, 0);
  EXPECT_EQ(m->geo.ncellsD, 19);
  // Cell 1's face 4 is now dummy 11 instead of 13, right after its face 1, and cell 4 gets 13 and
  // 14 for its faces 1 and 4. The total stays at 19 because strings order the dummies without
  // adding any.
  expect_dummies(m->geo, {{10, 1, 1, 1, 2}, {11, 1, 4, 5, 1}, {12, 2, 1, 2, 3}, {13, 4, 1, 4, 8}, {14, 4, 4, 3, 4}});
}

TEST(Read2dm, ClosedOutlineStringGivesEveryBoundaryDummyInStringOrder) {
  MeshSpec spec = testgrids::mixed_mesh_spec();
  // Node 1 stands at both ends so that the side from 5 to 1 is a segment too: eleven ids make ten
  // segments.
  const std::vector<int> outline = {1, 2, 3, 4, 8, 12, 11, 10, 9, 5, 1};
  spec.strings = {outline};
  auto m = read_mesh(testgrids::mesh_2dm_text(spec));
  const auto& g = m->geo;
  ASSERT_EQ(g.ncellsD, 19);
  for (int s = 1; s <= 10; ++s) {
    // Segment s belongs to dummy 9 + s, so the ten segments fill 10 to 19 and nothing is left to
    // number by cell.
    EXPECT_EQ(g.cell2node(1, 9 + s), outline[static_cast<std::size_t>(s - 1)]);
    EXPECT_EQ(g.cell2node(2, 9 + s), outline[static_cast<std::size_t>(s)]);
    // The owner must be one of the nine elements and not 0 or another dummy.
    EXPECT_GE(g.cell2cell(1, 9 + s), 1);
    EXPECT_LE(g.cell2cell(1, 9 + s), 9);
  }
}

TEST(Read2dm, TwoNodeStringHasOneSegment) {
  auto m = read_mesh(kSquare + "NS 2 -1\n");
  ASSERT_EQ(m->bnd.nodestr_2dm[0].nnodes, 2);
  // The closing id is stored without its minus sign.
  EXPECT_EQ(m->bnd.nodestr_2dm[0].nodes(2), 1);
  // The two triangles have four outer sides; the shared diagonal gets no dummy.
  EXPECT_EQ(m->geo.ncellsD, 2 + 4);
  // The string runs against element 1, whose face 1 goes from node 1 to node 2. Dummy 3 keeps the
  // string's order, 2 then 1, while dummy 4, numbered without a string, keeps the element's order,
  // 2 then 3.
  expect_dummies(m->geo, {{3, 1, 1, 2, 1}, {4, 1, 2, 2, 3}});
}

TEST(Read2dm, NodeStringsOfAnyLengthOverShortLines) {
  // A strip of 1200 quadrilaterals; its south edge (1201 nodes) is written
  // seven ids a line, with a name after the closing id.
  const int n = 1200;
  const MeshSpec strip = testgrids::lattice_mesh_spec(n, 1, 1.0f, testgrids::MeshKind::quadrilaterals);
  std::string text = testgrids::mesh_2dm_text(strip);
  for (int j = 1; j <= n + 1; ++j) {
    // A new card begins at ids 1, 8, 15 and so on, giving 172 cards for 1201 ids. The reader must
    // join them into one string, because only the very last id is negative.
    if ((j - 1) % 7 == 0) text += j == 1 ? "NS" : "\nNS";
    text += " " + std::to_string(j == n + 1 ? -j : j);
  }
  // The name follows the closing id, so the reader has to stop taking ids at the negative one.
  text += " south_edge\n";
  auto m = read_mesh(text);
  ASSERT_EQ(m->bnd.nnodestr_2dm, 1);
  const auto& s = m->bnd.nodestr_2dm[0];
  ASSERT_EQ(s.nnodes, n + 1);
  for (int j = 1; j <= n + 1; ++j) ASSERT_EQ(s.nodes(j), j);
  const auto& g = m->geo;
  // The outline has n sides to the south, n to the north and one at each end: 1200 + 2402 = 3602
  // cells in all.
  EXPECT_EQ(g.ncellsD, n + (2 * n + 2));
  // Face 1 of an element is its south side here, so the string gives the dummies in the order of
  // the elements.
  for (int i = 1; i <= n; ++i) ASSERT_EQ(g.cell2cell(1, i), n + i) << "element " << i;
}

TEST(Read2dm, LargestSideCountSetsTheFaceExtent) {
  EXPECT_EQ(read_mesh(kSquare)->geo.nmaxfaces, 3);
  // The quadrilateral 2 5 6 3 shares the side 2-3 with the triangle. Node 4 belongs to no element,
  // which the reader accepts.
  auto m = read_mesh("E3T 1 1 2 3\nE4Q 2 2 5 6 3\n" + kSquareNodes + "ND 5 2 0 1\nND 6 2 1 1\n");
  EXPECT_EQ(m->geo.nmaxfaces, 4);
  // The wider extent only adds room; a triangle in a mixed mesh still counts three faces.
  EXPECT_EQ(m->geo.ncface(1), 3);
  EXPECT_EQ(m->geo.ncface(2), 4);
}

TEST(Read2dm, ElementsAndNodesOutOfFileOrderAreStoredByTheirIds) {
  testing::internal::CaptureStdout();
  auto m = read_mesh("E3T 2 1 3 4\nE3T 1 1 2 3\nND 2 1 0 1\nND 1 0 0 1\nND 3 1 1 1\nND 4 0 1 1\n");
  const std::string out = testing::internal::GetCapturedStdout();
  const auto& g = m->geo;
  // Second corners tell the elements apart: it is 2 in element 1 and 3 in element 2, and storing
  // by file position would swap them.
  EXPECT_EQ(g.cell2node(2, 1), 2);
  EXPECT_EQ(g.cell2node(2, 2), 3);
  EXPECT_EQ(g.xnode(2), 1.0f);
  EXPECT_EQ(g.xnode(1), 0.0f);
  // One warning for each of the two lines whose id is not its position.
  std::size_t count = 0;
  // The search resumes one character past the last hit, so the same warning is not counted twice.
  // The two elements are out of order as well, but the text looked for names only nodes.
  for (auto p = out.find("WARNING: Mesh node out of order"); p != std::string::npos;
       p = out.find("WARNING: Mesh node out of order", p + 1))
    ++count;
  EXPECT_EQ(count, 2u) << out;
  EXPECT_NE(out.find("   Node: 2   Expected: 1"), std::string::npos) << out;
}

// A boundary node with a half fan of triangles: its two boundary faces add
// two dummy cells to its list.
std::string half_fan(int ntri) {
  std::string t = "ND 1 0 0 1\n";
  // One more rim node than triangles: with 6 triangles the nodes 2 to 8 lie 30 degrees apart on a
  // half circle, from angle 0 to pi, around node 1 at the centre.
  for (int k = 0; k <= ntri; ++k) {
    const double a = 3.14159265358979 * k / ntri;
    t += "ND " + std::to_string(k + 2) + " " + std::to_string(10 * std::cos(a)) + " " +
         std::to_string(10 * std::sin(a)) + " 1\n";
  }
  // Triangle k has the corners 1, k + 1 and k + 2, so neighbours share a spoke. Only the first and
  // the last spoke are boundary faces at node 1, which makes ntri + 2 cells around it.
  for (int k = 1; k <= ntri; ++k)
    t += "E3T " + std::to_string(k) + " 1 " + std::to_string(k + 1) + " " + std::to_string(k + 2) + "\n";
  return t;
}

TEST(Read2dm, EightCellsAroundANodeAreAcceptedNineStopTheRun) {
  // Six triangles and two dummies reach the limit of eight exactly.
  auto m = read_mesh(half_fan(6));
  EXPECT_EQ(m->geo.nncell(1), 8);
  // The six triangles, then the dummies of the first triangle's face 1 (the
  // first boundary face) and of the last triangle's face 3 (the last one).
  const int expected[8] = {1, 2, 3, 4, 5, 6, 7, 14};
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(m->geo.node2cell(s, 1), expected[s - 1]);
  EXPECT_EQ(m->geo.ncellsD, 14);
  // One more triangle gives 7 + 2 = 9 cells, so dummies count towards the limit as elements do.
  const std::string out = stop_output([&] { read_mesh(half_fan(7), "fan7"); });
  EXPECT_NE(out.find(" ERROR: Problem calculating node to cell connectivity\n"
                     "   Node:                           1\n"
                     "   Neighboring cells:              9\n"
                     "   Maximum # of neighboring cells: 8\n"),
            std::string::npos)
      << out;
}

TEST(Read2dm, BadMeshFilesStopTheRunNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    // The pieces are looked for separately, so their order in the message is not checked.
    std::vector<std::string> expected;  // pieces of the message
  };
  const std::string fan = half_fan(2);  // nodes 1..4, triangles 1-2-3, 1-3-4
  // Six nodes about the edge 1-2: 3 above it, 4 below, 5 and 6 further out.
  const std::string kite = "ND 1 0 0 1\nND 2 2 0 1\nND 3 1 1 1\nND 4 1 -1 1\nND 5 1 2 1\nND 6 1 -2 1\n";
  // The card name and its blank add nine characters to a run that already has the longest length,
  // so the line is over the limit by nine.
  const std::string over_long = "MESHNAME " + std::string(kMaxLineLength, 'a') + "\n";
  const std::vector<Case> cases = {
      {"E4R", kSquare + "E4R 3 1 2 3 4 1\n", {"Unsupported mesh element: E4R", "Line: 8"}},
      {"E5J", "E5J 1\n" + kSquare, {"Unsupported mesh element: E5J", "Line: 1"}},
      {"element id 0", "E3T 0 1 2 3\nE3T 2 1 3 4\n" + kSquareNodes, {"Mesh element id outside 1..2", "Line: 1"}},
      {"element id 3", "E3T 1 1 2 3\nE3T 3 1 3 4\n" + kSquareNodes, {"Mesh element id outside 1..2", "Line: 2"}},
      {"element twice", "E3T 1 1 2 3\nE3T 1 1 3 4\n" + kSquareNodes, {"Mesh element defined twice", "Line: 2"}},
      {"unknown node", "E3T 1 1 2 3\nE3T 2 1 3 9\n" + kSquareNodes,
       {"Mesh node id outside 1..4", "Element 2 names node 9", "Line: 2"}},
      {"node id 5", "E3T 1 1 2 3\nE3T 2 1 3 4\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 5 0 1 1\n",
       {"Mesh node id outside 1..4", "Line: 6"}},
      {"node twice", "E3T 1 1 2 3\nE3T 2 1 3 4\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 3 0 1 1\n",
       {"Mesh node defined twice", "Line: 6"}},
      {"short element", "E3T 1 1 2\nE3T 2 1 3 4\n" + kSquareNodes, {"Problem reading mesh element", "Line: 1"}},
      {"bad node", kSquare + "ND 5 east 0 1\n", {"Problem reading mesh node", "Line: 8"}},
      {"repeated node", "E3T 1 1 2 2\nE3T 2 1 3 4\n" + kSquareNodes, {"Degenerate mesh element", "Line: 1"}},
      {"string node", kSquare + "NS 1 2 -7\n", {"Mesh node id outside 1..4", "Node string 1 names node 7", "Line: 8"}},
      {"open string", kSquare + "NS 1 2 3\n", {"Problem reading node string", "Line: 8"}},
      {"string interrupted", kSquare + "NS 1 2 3\nE3T 3 1 2 3\n", {"Problem reading node string", "Line: 9"}},
      {"string text", kSquare + "NS 1 two -3\n", {"Problem reading node string", "Line: 8"}},
      {"diagonal string", "E4Q 1 1 2 3 4\n" + kSquareNodes + "NS 1 -3\n",
       {"Problem calculating backwards cell to cell connectivity", "nodes 1 and 3 are not joined by an element edge",
        "Line: 6"}},
      {"string beside no element", fan + "NS 2 -4\n",
       {"Problem calculating backwards cell to cell connectivity", "Line: 7"}},
      {"interior string", kSquare + "NS 1 -3\n", {"Problem calculating backwards cell to cell connectivity", "Cell: "}},
      {"segment in two strings", kSquare + "NS 1 -2\nNS 2 -1\n",
       {"Problem calculating backwards cell to cell connectivity", "Neighbor: "}},
      {"no elements", "MESH2D\n" + kSquareNodes, {"The mesh has no elements"}},
      // Values that are not finite numbers, or too large for their type.
      {"x NaN", kSquare + "ND 5 nan 0 1\n", {"Problem reading mesh node", "   Cannot read x: nan\n", "Line: 8"}},
      {"y inf", kSquare + "ND 5 0 -Infinity 1\n", {"Problem reading mesh node", "   Cannot read y: -Infinity\n", "Line: 8"}},
      {"z 1e999", kSquare + "ND 5 0 0 1e999\n", {"Problem reading mesh node", "   Cannot read z: 1e999\n", "Line: 8"}},
      {"x past single precision", kSquare + "ND 5 1e39 0 1\n", {"   Cannot read x: 1e39\n", "Line: 8"}},
      {"no z", kSquare + "ND 5 0 0\n", {"Problem reading mesh node", "   The line ends before z\n", "Line: 8"}},
      {"node id overflow", kSquare + "ND 99999999999 0 0 1\n", {"   Cannot read the node id: 99999999999\n", "Line: 8"}},
      {"element id overflow", "E3T 4294967297 1 2 3\nE3T 2 1 3 4\n" + kSquareNodes,
       {"Problem reading mesh element", "   Cannot read the element id: 4294967297\n", "Line: 1"}},
      {"element node text", "E3T 1 1 2 3\nE3T 2 1 3 x4\n" + kSquareNodes,
       {"Problem reading mesh element", "   Cannot read corner node 3: x4\n", "Line: 2"}},
      {"short element names the missing node", "E3T 1 1 2\nE3T 2 1 3 4\n" + kSquareNodes,
       {"   The line ends before corner node 3\n", "Line: 1"}},
      // A line of a megabyte or more is no line of a mesh.
      {"line too long", kSquare + over_long,
       {"Problem reading 2dm file", "   The line 8 is longer than 1048576 characters\n", "Line: 8"}},
      // Repeat counts: one that reaches past what the line can hold stops at
      // once; a smaller one repeats a node, which is no element edge.
      {"repeat count", kSquare + "NS 2000000000*7 -14\n",
       {"Problem reading node string", "   Cannot read node id: 2000000000*\n", "Line: 8"}},
      {"repeat count past a node's values", kSquare + "ND 5 2000000000*0.5\n",
       {"Problem reading mesh node", "   Cannot read x: 2000000000*\n", "Line: 8"}},
      {"repeat count past an element's nodes", kSquare + "E3T 3 1000000*2\n",
       {"Problem reading mesh element", "   Cannot read corner node 1: 1000000*\n", "Line: 8"}},
      {"repeat count on a later line", kSquare + "NS 1 2 3 4 1 2 3 4 1 2\nNS 99*3 -1\n",
       {"Problem reading node string", "   Cannot read node id: 99*\n", "Line: 9"}},
      {"small repeat count", kSquare + "NS 1 2*2 -3\n", {"nodes 2 and 2 are not joined by an element edge", "Line: 8"}},
      {"string node id overflow", kSquare + "NS 1 4294967298 -3\n", {"   Cannot read node id: 4294967298\n", "Line: 8"}},
      {"string closed by the lowest int", kSquare + "NS 1 -2147483648\n",
       {"Problem reading node string", "   Node id out of range: -2147483648\n", "Line: 8"}},
      {"string ended by a slash", kSquare + "NS 1 2 / 3 -4\n",
       {"Problem reading node string", "   A slash ends the line before node id\n", "Line: 8"}},
      {"empty item for y", kSquare + "ND 5 0,,1\n", {"Problem reading mesh node", "   An empty item stands for y\n"}},
      // More segments than the elements have sides: some segment repeats.
      {"more segments than sides", kSquare + "NS 1 2 3 1 2 3 1 -2\n",
       {"Problem calculating backwards cell to cell connectivity",
        "   The node strings have 7 segments, the elements only 6 sides\n"}},
      // Elements on the same corner nodes, in any order or rotation, alone or
      // within the mesh; and edges of more than two elements.
      {"copy of an element", kSquare + "E3T 3 1 2 3\n",
       {"ERROR: Mesh elements on the same nodes\n   Elements: 1 and 3\n   Nodes: 1 2 3\n", "Lines: 2 and 8\n"}},
      {"rotated copy", kSquare + "E3T 3 3 1 2\n", {"Mesh elements on the same nodes", "Elements: 1 and 3", "Lines: 2 and 8"}},
      {"reversed copy", "E3T 1 1 2 3\nE3T 2 3 2 1\n" + kSquareNodes + "ND 5 0 0 0\n",
       {"Mesh elements on the same nodes", "Elements: 1 and 2", "Lines: 1 and 2"}},
      {"crossed quadrilateral copy", "E4Q 2 1 3 2 4\nE4Q 1 1 2 3 4\n" + kSquareNodes,
       {"Mesh elements on the same nodes", "Elements: 1 and 2", "Nodes: 1 2 3 4", "Lines: 2 and 1"}},
      {"copy beside an earlier element", "E3T 1 1 2 3\nE3T 2 2 1 4\nE3T 3 4 2 1\n" + kite,
       {"Mesh elements on the same nodes", "Elements: 2 and 3", "Lines: 2 and 3"}},
      {"edge of three elements", "E3T 1 1 2 3\nE3T 2 2 1 4\nE3T 3 1 2 5\n" + kite,
       {"ERROR: Mesh edge shared by more than two elements\n   Elements: 1, 2 and 3\n   Nodes: 1 and 2\n",
        "Lines: 1, 2 and 3\n"}},
      {"edge of four elements", "E3T 4 2 1 4\nE4Q 3 1 2 5 3\nE3T 1 1 2 3\nE3T 2 6 1 2\n" + kite,
       {"Mesh edge shared by more than two elements", "Elements: 1, 2, 3 and 4", "Nodes: 1 and 2",
        "Lines: 3, 4, 2 and 1"}},
  };
  for (const auto& c : cases) {
    // All cases use the same name, so the file in every message is bad.2dm; read_mesh writes a new
    // text there each time.
    const std::string out = stop_output([&] { read_mesh(c.text, "bad"); });
    // Empty output means that the reader returned, and then searching for the pieces would only
    // add noise.
    ASSERT_FALSE(out.empty()) << c.name << ": the run went on";
    for (const auto& piece : c.expected) EXPECT_NE(out.find(piece), std::string::npos) << c.name << "\n" << out;
    EXPECT_NE(out.find("   File: "), std::string::npos) << c.name << ": names the file\n" << out;
    EXPECT_NE(out.find("bad.2dm"), std::string::npos) << c.name << ": names the file\n" << out;
  }
  // Only a regular file is read: a FIFO would wait for a writer, /dev/zero
  // would never end.
  const std::string dir = test::fresh_dir("none");
  // The path lies in a directory made just now, so mkfifo finds nothing in its place.
  const std::string fifo = dir + "/pipe.2dm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each path is paired with the reason expected after the message. The missing file has an empty
  // one, so for it only the first line is compared.
  const std::vector<std::pair<std::string, std::string>> unreadable = {
      {dir + "/none.2dm", ""}, {fifo, "   The file is not a regular file\n"},
      {"/dev/zero", "   The file is not a regular file\n"}, {dir, "   The file is a directory\n"}};
  for (const auto& [file, why] : unreadable) {
    Model m;
    m.geo.grdfile = file;
    // READ_2DM is called directly because read_mesh would first write a file at the path.
    const std::string out = stop_output([&] { READ_2DM(m); });
    // The reason is joined to the first line, so it must follow at once and not just appear
    // somewhere in the output.
    EXPECT_NE(out.find("ERROR: Could not open 2dm file: " + file + "\n" + why), std::string::npos) << out;
  }
}

TEST(Read2dm, TheLongestLineIsRead) {
  // A line of exactly the longest length, carriage return after it, is a line.
  auto m = read_mesh(kSquare + "MESHNAME " + std::string(kMaxLineLength - 9, 'a') + "\r\n");
  // Both elements are still there, so the long card was skipped and the mesh before it kept.
  EXPECT_EQ(m->geo.ncells, 2);
}

TEST(Read2dm, MeshBuiltInMemoryWithACopiedElementIsRefused) {
  // The check lies in the connectivity itself: a mesh built without a file
  // is refused too, naming the elements.
  MeshSpec spec = testgrids::mixed_mesh_spec();
  // The mesh has nine elements, so the copy becomes number 10. It lists its corners as 7 11 6 10
  // where the message gives 6 7 11 10: the match depends on which nodes are used, not on their
  // order.
  spec.elements.push_back({7, 11, 6, 10});  // element 7 again, rotated
  Model m;
  const std::string out = stop_output([&] { testgrids::build_mesh(m, spec, false); });
  // Without a file there are no line numbers to give, so the expected text ends with the nodes.
  EXPECT_NE(out.find("ERROR: Mesh elements on the same nodes\n   Elements: 7 and 10\n   Nodes: 6 7 11 10\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace zeb
