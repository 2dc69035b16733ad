// The boundary set-up: strings and their open faces, the forcing series, the
// unit conversions, the phase lags and the boundary list with the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "boundaries/bnd_grid.h"
#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"
#include "support/stop_text.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::bnd_test::block;
using zeb::bnd_test::with_log;
using zeb::test::stop_text;

namespace {

int active(const Model& m, int i, int j) { return m.geo.mapfull2act(m.geo.ni * (j - 1) + i); }
int full(int ni, int i, int j) { return ni * (j - 1) + i; }

// A ".bid" file of the given strings (one number a line, as the export writes).
std::string bid_file(const std::string& name, const std::vector<std::vector<int>>& strings) {
  std::string t = " " + std::to_string(strings.size()) + "    !# of cellstrings\n";
  for (const auto& s : strings) {
    t += " " + std::to_string(s.size()) + "    !# of cells in this cellstring\n";
    for (int c : s) t += " " + std::to_string(c) + "\n";
  }
  const std::string path = zeb::test::test_dir() + "/" + name;
  zeb::test::write_file(path, t);
  return path;
}

using Entries = std::vector<std::pair<int, int>>;  // (active cell, face side 1 N .. 4 W)

Entries read_entries(Model& m, const std::string& file, int id) {
  int idnum = id, n = 0;
  Array<int> cells, faces;
  READ_BNDSTR(m, file, "", 1, idnum, n, cells, faces);
  Entries e;
  for (int k = 1; k <= n; ++k) e.emplace_back(cells(k), m.geo.idirface(faces(k), cells(k)));
  return e;
}

}  // namespace

// Cell strings on a 5 x 4 Cartesian grid.
TEST(BoundaryStrings, CellStringFacesFollowTheEdges) {
  Model m;
  block(m, 5, 4);
  const int ni = 5;
  struct Case {
    const char* name;
    std::vector<int> fullcells;
    Entries want;  // (active of (i, j), side)
  };
  auto a = [&](int i, int j) { return active(m, i, j); };
  const Case cases[] = {
      // The south-west corner as first cell: one entry, west like its neighbour.
      {"west edge from the corner", {full(ni, 1, 1), full(ni, 1, 2), full(ni, 1, 3)}, {{a(1, 1), 4}, {a(1, 2), 4}, {a(1, 3), 4}}},
      // A corner in the middle: two entries, north then east.
      {"turning the north-east corner",
       {full(ni, 3, 4), full(ni, 4, 4), full(ni, 5, 4), full(ni, 5, 3), full(ni, 5, 2)},
       {{a(3, 4), 1}, {a(4, 4), 1}, {a(5, 4), 1}, {a(5, 4), 2}, {a(5, 3), 2}, {a(5, 2), 2}}},
      // A string of one cell opens one face: on a straight edge its only one;
      // at a corner both face an active cell, and the first in face order
      // (south before west) is taken.
      {"one corner cell", {full(ni, 1, 1)}, {{a(1, 1), 3}}},
      {"one edge cell", {full(ni, 3, 1)}, {{a(3, 1), 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = bid_file("s.bid", {c.fullcells});
    auto e = read_entries(m, file, 1);
    // Each cell's faces in face order: compare as sets per cell position.
    EXPECT_EQ(e, c.want);
  }
}

// Across a channel two cells wide both cells of a string on the channel's end
// are corners, and each takes the directions open at the other: the face the
// two share must not become a boundary face of either (it would hold both
// cells' levels at the imposed one and cut them apart in the pressure
// correction).  Every entry's face leads out of the grid.
TEST(BoundaryStrings, TwoCellStringAcrossAChannelEnd) {
  Model m;
  block(m, 5, 2);
  const int ni = 5;
  auto a = [&](int i, int j) { return active(m, i, j); };
  struct Case {
    const char* name;
    std::vector<int> fullcells;
    Entries want;
  };
  const Case cases[] = {
      {"west end, south to north", {full(ni, 1, 1), full(ni, 1, 2)}, {{a(1, 1), 4}, {a(1, 2), 4}}},
      {"east end, north to south", {full(ni, 5, 2), full(ni, 5, 1)}, {{a(5, 2), 2}, {a(5, 1), 2}}},
      {"north edge from the corner", {full(ni, 1, 2), full(ni, 2, 2), full(ni, 3, 2)},
       {{a(1, 2), 1}, {a(2, 2), 1}, {a(3, 2), 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = bid_file("s2.bid", {c.fullcells});
    int idnum = 1, n = 0;
    Array<int> cells, faces;
    READ_BNDSTR(m, file, "", 1, idnum, n, cells, faces);
    Entries e;
    for (int k = 1; k <= n; ++k) {
      e.emplace_back(cells(k), m.geo.idirface(faces(k), cells(k)));
      EXPECT_GT(m.geo.cell2cell(faces(k), cells(k)), m.geo.ncells)
          << "entry " << k << ": cell " << cells(k) << " face " << faces(k) << " leads to active cell "
          << m.geo.cell2cell(faces(k), cells(k));
    }
    EXPECT_EQ(e, c.want);
  }
}

// A string of one cell in a channel one cell wide (5 x 1 cells) opens the
// face at the end of the channel, the face opposite its active neighbour;
// the other faces of the cell become walls.  A cell with no end face (the
// middle of the channel) opens its first open face in face order, and the
// log says which.
TEST(BoundaryStrings, OneCellStringOpensTheEndOfItsChannel) {
  struct Case {
    const char* name;
    int ni, cell, side;  // full number of the string's cell, side 1 N .. 4 W
    bool warned;
  };
  const Case cases[] = {
      {"west end", 5, 1, 4, false},
      {"east end", 5, 5, 2, false},
      {"middle of the channel", 5, 3, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    block(m, c.ni, 1);
    FLUX_ALLOC(m);
    auto& r = m.bnd.bnd_q[0];
    r.bidfile = bid_file("one.bid", {{c.cell}});
    r.idtype = 1;
    r.idnum = 1;
    r.fluxmode = 1;
    BND_INIT(m);
    ASSERT_EQ(r.ncells, 1);
    EXPECT_EQ(m.geo.idirface(r.faces(1), r.cells(1)), c.side);
    // Every other face toward a dummy cell is a wall: 2 ni + 2 in all.
    EXPECT_EQ(m.bnd.nbnd_wall, 2 * c.ni + 1) << "open faces of the grid " << 2 * c.ni + 2 << ", one open";
    const std::string log = zeb::test::read_file(m.run.dgfile);
    EXPECT_EQ(log.find("WARNING: A cell string of one cell has") != std::string::npos, c.warned) << log;
  }
}

// The ".bid" reader passes over earlier strings, takes a count as the leading
// integer of its line (a five-digit count touches the "!") and accepts
// upper-case extensions.
TEST(BoundaryStrings, BidFileStringsAreFoundByNumber) {
  Model m;
  with_log(m);
  const std::string dir = zeb::test::test_dir();
  std::string t = " 3    !# of cellstrings\n 4    !# of cells in this cellstring\n 1, 2\n 3\n 4\n";
  t += " 0    !# of cells in this cellstring\n\n";
  t += " 10000!# of cells in this cellstring\n";
  for (int k = 1; k <= 10000; ++k) t += " " + std::to_string(k) + "    \n";
  zeb::test::write_file(dir + "/multi.BID", t);
  int n = -1;
  Array<int> v;
  BND_READ_STR_BID(m, dir + "/multi.BID", 3, n, v);
  ASSERT_EQ(n, 10000);
  EXPECT_EQ(v(1), 1);
  EXPECT_EQ(v(10000), 10000);
  BND_READ_STR_BID(m, dir + "/multi.BID", 2, n, v);
  EXPECT_EQ(n, 0);
  BND_READ_STR_BID(m, dir + "/multi.BID", 1, n, v);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(v(4), 4);
  // The text of the path gives the number when idnum is 0.
  Model g;
  block(g, 5, 4);
  const auto f = bid_file("p.BID", {{1}, {2, 3}});
  int idnum = 0, nc = 0;
  Array<int> cells, faces;
  READ_BNDSTR(g, f, "2", 1, idnum, nc, cells, faces);
  EXPECT_EQ(idnum, 2);
  EXPECT_EQ(nc, 2);
  const auto big = stop_text([&] { BND_READ_STR_BID(m, dir + "/multi.BID", 4, n, v); });
  EXPECT_NE(big.find("Boundary ID number is larger than the number of"), std::string::npos) << big;
  EXPECT_NE(stop_text([&] { BND_READ_STR_BID(m, dir + "/multi.BID", 0, n, v); }).find("Could not read Boundary ID File:"),
            std::string::npos);
}

// A KOVA cell string is read whole whatever its length.
TEST(BoundaryStrings, KovaCellStringOfMoreThanTenThousandCells) {
  Model m;
  with_log(m);
  const std::string file = zeb::test::test_dir() + "/bid.h5";
  std::vector<int> cells(12000);
  for (int k = 0; k < 12000; ++k) cells[static_cast<std::size_t>(k)] = k + 1;
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  KV_CREATE_GENERIC_GROUP(fid, "Boundaries/West", gid, err);
  KV_WRITE_PROPERTY_INT(gid, "Cells", 12000, cells.data(), -1, err);
  ASSERT_GE(err, 0);
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
  int n = 0;
  Array<int> v;
  READ_CELLSTR_H5(m, file, "Boundaries/West", n, v);
  ASSERT_EQ(n, 12000);
  EXPECT_EQ(v(12000), 12000);
  EXPECT_NE(stop_text([&] { READ_CELLSTR_H5(m, file, "Boundaries/East", n, v); }).find("Incorrect Boundary ID Path"),
            std::string::npos);
}

// Node strings on a mesh: m nodes give m - 1 sides whatever the node order,
// and each side is a face of its cell joining the two nodes.
TEST(BoundaryStrings, NodeStringSidesInEitherOrder) {
  Model m;
  testgrids::mixed_mesh(m);
  with_log(m);
  ASSERT_GE(m.bnd.nnodestr_2dm, 1);
  const auto& s = m.bnd.nodestr_2dm[0];
  Array<int> rev(s.nnodes);
  for (int k = 1; k <= s.nnodes; ++k) rev(k) = s.nodes(s.nnodes + 1 - k);
  for (const Array<int>* nodes : std::vector<const Array<int>*>{&s.nodes, &rev}) {
    int n = 0;
    Array<int> cells, faces;
    NODESTR_BND(m, s.nnodes, *nodes, n, cells, faces, "test");
    ASSERT_EQ(n, s.nnodes - 1);
    for (int i = 1; i <= n; ++i) {
      const int c = cells(i), k = faces(i), nf = m.geo.ncface(c);
      const int p = m.geo.cell2node(k, c), q = m.geo.cell2node(k == nf ? 1 : k + 1, c);
      const int a = (*nodes)(i), b = (*nodes)(i + 1);
      EXPECT_TRUE((p == a && q == b) || (p == b && q == a)) << i;
      EXPECT_GT(m.geo.cell2cell(k, c), m.geo.ncells) << "an edge side lies on the boundary";
    }
  }
  // Through the ".2dm" branch: string 1 of the mesh.
  int idnum = 1, n = 0;
  Array<int> cells, faces;
  READ_BNDSTR(m, "lagoon.2dm", "", 2, idnum, n, cells, faces);
  EXPECT_EQ(n, s.nnodes - 1);
}

// Strings that do not fit the grid stop the run with a message that says so.
TEST(BoundaryStrings, MismatchesStop) {
  Model cart;
  block(cart, 5, 4);
  // A cell in the water (2, 2) or off the 5 x 4 grid has no open face to give.
  const auto inner = bid_file("inner.bid", {{full(5, 1, 1), full(5, 1, 2), full(5, 2, 2), full(5, 1, 3)}});
  const auto off = bid_file("off.bid", {{1, 6, 21}});
  Model mesh;
  testgrids::mixed_mesh(mesh);
  with_log(mesh);
  const auto f = bid_file("c.bid", {{1, 2}});
  struct Case {
    const char* name;
    Model* m;
    std::string file, path;
    int idtype, idnum;
    std::string message;
  };
  const Case cases[] = {
      {"cell string on a mesh", &mesh, f, "", 1, 1, "Cell strings need a Cartesian or telescoping grid"},
      {"node string on a Cartesian grid", &cart, f, "", 2, 1, "Node strings need an unstructured mesh"},
      {".2dm string 0", &mesh, "mesh.2dm", "0", 2, 0, "Boundary ID does not exist"},
      {".2dm string -1", &mesh, "mesh.2dm", "", 2, -1, "Boundary ID does not exist"},
      {".2dm string beyond the last", &mesh, "mesh.2dm", "", 2, 9, "Boundary ID does not exist"},
      {"cell string in a .2dm", &mesh, "mesh.2dm", "", 1, 1, "Only nodestrings allowed in *.2dm files"},
      {"node string in a .h5", &mesh, "b.h5", "x", 2, 1, "Only cellstrings allowed in *.h5 files"},
      {"cell inside the water", &cart, inner, "", 1, 1,
       "is not on the edge of the grid\n   Boundary ID File: " + inner +
           ", string 1\n   Cell 7 (number 3 of 4 in the string) has water on every side"},
      {"cell beyond the grid", &cart, off, "", 1, 1,
       "is not an active cell of the grid\n   Boundary ID File: " + off +
           ", string 1\n   Cell 21 (number 3 of 3 in the string) is land or lies outside the grid of 20 cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int idnum = c.idnum, n = 0;
    Array<int> cells, faces;
    const auto out = stop_text([&] { READ_BNDSTR(*c.m, c.file, c.path, c.idtype, idnum, n, cells, faces); });
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // A side that no face joins names the string and its nodes.
  Array<int> nodes(2);
  nodes(1) = 1;
  nodes(2) = 12;
  int n = 0;
  Array<int> cells, faces;
  const auto out = stop_text([&] { NODESTR_BND(mesh, 2, nodes, n, cells, faces, "west.bid 3"); });
  EXPECT_NE(out.find("No face of an active cell joins two nodes of a node string"), std::string::npos) << out;
  EXPECT_NE(out.find("west.bid 3"), std::string::npos);
  EXPECT_NE(out.find("Nodes: 1 12"), std::string::npos) << out;
}
