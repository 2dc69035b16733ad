// Unstructured test meshes built in memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geospatial/geo_mesh.h"
#include "support/grids.h"

namespace zeb::testgrids {

namespace {

// Nine significant digits: a float read back is the same float.
std::string real_text(float v) {
  // The longest finite text, such as -1.17549435e-38, has 15 characters, well within the buffer.
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}

}  // namespace

// Fills the grid and node string tables straight from the spec, then has the model's own routines
// derive the connectivity. Node and cell numbers start at 1, as in the model's arrays, hence the -
// 1 wherever a vector of the spec is indexed.
void build_mesh(Model& m, const MeshSpec& spec, bool geometry) {
  auto& geo = m.geo;
  auto& bnd = m.bnd;
  geo.igridtype = 2;
  geo.nmaxcellnode = 8;
  geo.nnodes = static_cast<int>(spec.nodes.size());
  geo.ncellpoly = geo.ncells = static_cast<int>(spec.elements.size());
  geo.ncellsimple = geo.ncelljoint = 0;
  geo.nmaxfaces = 3;
  // Sizes the first dimension of cell2node: 3 for a mesh of triangles, 4 as soon as one
  // quadrilateral is present.
  for (const auto& e : spec.elements) geo.nmaxfaces = std::max(geo.nmaxfaces, static_cast<int>(e.size()));
  int nseg = 0;
  bnd.nodestr_2dm.clear();
  for (const auto& s : spec.strings) {
    NODESTR_TYPE rec;
    rec.nnodes = static_cast<int>(s.size());
    rec.nodes.allocate(rec.nnodes);
    std::copy(s.begin(), s.end(), rec.nodes.begin());
    nseg += rec.nnodes - 1;
    bnd.nodestr_2dm.push_back(std::move(rec));
  }
  bnd.nnodestr_2dm = static_cast<int>(spec.strings.size());
  // A string of n nodes has n - 1 segments, and each gets one dummy cell. The mixed mesh has 9
  // elements and one string of 4 nodes, so ncellsD = 9 + 3 = 12 here. The arrays below are
  // allocated with this size, so it must be known first.
  geo.ncellsD = geo.ncells + nseg;

  geo.xnode.allocate(geo.nnodes);
  geo.ynode.allocate(geo.nnodes);
  geo.znode.allocate(geo.nnodes);
  for (int j = 1; j <= geo.nnodes; ++j) {
    const MeshNode& n = spec.nodes[static_cast<std::size_t>(j - 1)];
    geo.xnode(j) = n.x;
    geo.ynode(j) = n.y;
    // The spec gives depth, positive downwards, while znode is an elevation: a depth of 2 becomes
    // -2.
    geo.znode(j) = -n.depth;
  }
  geo.cell2node.allocate(geo.nmaxfaces, geo.ncellsD);
  geo.ncface.allocate(geo.ncellsD);
  for (int i = 1; i <= geo.ncells; ++i) {
    const auto& e = spec.elements[static_cast<std::size_t>(i - 1)];
    geo.ncface(i) = static_cast<int>(e.size());
    for (int k = 1; k <= geo.ncface(i); ++k) geo.cell2node(k, i) = e[static_cast<std::size_t>(k - 1)];
  }

  ASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  FORWARD_CELL_TO_CELL(m);
  UNASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  BACKWARDS_CELL_TO_CELL(m);
  geo.ncellsfull = geo.nnodes;
  // Without geometry the model is left with its connectivity only, and the caller has to run
  // GEO_INIT_POLY before using face lengths or centres.
  if (geometry) GEO_INIT_POLY(m);
}

// Writes the same spec as 2dm text, for tests that go through a mesh file. Depths keep their sign
// here, unlike in build_mesh.
std::string mesh_2dm_text(const MeshSpec& spec) {
  std::string t = "MESH2D\nMESHNAME \"test\"\n";
  for (std::size_t i = 0; i < spec.elements.size(); ++i) {
    const auto& e = spec.elements[i];
    // Whatever is not a triangle is written as a quadrilateral, so elements must have 3 or 4
    // nodes.
    t += e.size() == 3 ? "E3T " : "E4Q ";
    t += std::to_string(i + 1);
    for (int n : e) t += " " + std::to_string(n);
    t += " 1\n";
  }
  for (std::size_t j = 0; j < spec.nodes.size(); ++j) {
    const MeshNode& n = spec.nodes[j];
    t += "ND " + std::to_string(j + 1) + " " + real_text(n.x) + " " + real_text(n.y) + " " + real_text(n.depth) + "\n";
  }
  for (const auto& s : spec.strings) {
    for (std::size_t k = 0; k < s.size(); ++k) {
      // A card holds at most ten nodes: a string of 12 gives one NS line with ten and a second
      // with two.
      if (k % 10 == 0) t += k == 0 ? "NS" : "\nNS";
      // The minus sign on the last node ends the string; without it the next NS line would read as
      // its continuation.
      t += " " + std::to_string(k + 1 == s.size() ? -s[k] : s[k]);
    }
    t += "\n";
  }
  return t;
}

MeshSpec mixed_mesh_spec() {
  // Nodes on a 10 m lattice, 4 columns and 3 rows:
  //    9 -- 10 -- 11 -- 12
  //    5 --  6 --  7 --  8
  //    1 --  2 --  3 --  4
  MeshSpec s;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 3; ++i) {
      const float x = 10.0f * static_cast<float>(i), y = 10.0f * static_cast<float>(j);
      // The bed is a plane, from depth 2 at node 1 to 2 + 3 + 1 = 6 at node 12.
      s.nodes.push_back({x, y, 2.0f + 0.1f * x + 0.05f * y});
    }
  s.elements = {{1, 2, 6, 5},  {2, 3, 7},     {2, 7, 6},  {4, 8, 7, 3}, {5, 6, 10},
                {9, 10, 5},    {6, 7, 11, 10}, {7, 8, 12}, {7, 12, 11}};
  s.strings = {{1, 2, 3, 4}};
  return s;
}

void mixed_mesh(Model& m, bool geometry) { build_mesh(m, mixed_mesh_spec(), geometry); }

// Builds nx by ny squares of side h, each kept as a quadrilateral or cut into two triangles. Nodes
// are numbered row by row from the south-west corner, the order in which the loop below pushes
// them; id() depends on that order.
MeshSpec lattice_mesh_spec(int nx, int ny, float h, MeshKind kind, float jitter, bool with_strings) {
  MeshSpec s;
  // With nx = 3 a row has 4 nodes, so id(0, 1) = 5.
  auto id = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  // The fixed seed and the wrapping unsigned arithmetic give the same mesh on every run.
  unsigned state = 12345u;
  auto random_unit = [&state]() {  // uniform in -1..1
    state = state * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 gives 0 up to just
    // below 2.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = h * static_cast<float>(i), y = h * static_cast<float>(j);
      // Both numbers are drawn for outer nodes too, though only inner nodes move, so the outline
      // stays an exact rectangle.
      const float dx = random_unit() * jitter * h, dy = random_unit() * jitter * h;
      if (i > 0 && i < nx && j > 0 && j < ny) x += dx, y += dy;
      // Depth is taken at the moved position, so the bed remains a plane whatever the jitter.
      s.nodes.push_back({x, y, 1.0f + 0.01f * x + 0.02f * y});
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int sw = id(i, j), se = id(i + 1, j), ne = id(i + 1, j + 1), nw = id(i, j + 1);
      // The mixed kind alternates like a chessboard: square (0, 0) is split, (1, 0) is not.
      const bool split = kind == MeshKind::triangles || (kind == MeshKind::mixed && (i + j) % 2 == 0);
      if (split) {
        s.elements.push_back({sw, se, ne});
        s.elements.push_back({sw, ne, nw});
      } else {
        s.elements.push_back({sw, se, ne, nw});
      }
    }
  if (with_strings) {
    std::vector<int> south, east;
    for (int i = 0; i <= nx; ++i) south.push_back(id(i, 0));
    for (int j = 0; j <= ny; ++j) east.push_back(id(nx, j));
    // The strings share the south-east corner: for nx = 3 and ny = 2 they are 1 2 3 4 and 4 8 12.
    s.strings = {south, east};
  }
  return s;
}

}  // namespace zeb::testgrids
