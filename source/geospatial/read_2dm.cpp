// The 2DM mesh reader.
//
// A 2DM file is a text file of lines whose first item (at most 10
// characters) is a card word; values follow, separated by blanks or commas,
// and values beyond those listed are ignored (the material number of an
// element line, the name after a node string):
//   E3T id n1 n2 n3         triangle
//   E4Q id n1 n2 n3 n4      quadrilateral
//   ND  id x y z            node: coordinates [m] and depth z [m, positive down]
//   NS  id id ... -id       node string, over as many NS lines as it needs;
//                           the first negative id after the first closes it
// Other card words (the header, mesh names, material cards) are skipped.
// Pass 1 counts the cards and reads the node strings; pass 2 stores the
// elements and the nodes.  Element kinds the model cannot build (E4R, E5J),
// ids outside 1..N, repeated ids, unreadable lines and node-string segments
// that are not element edges stop the run with the file and line.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/list_reader.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_mesh.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kMaxCellsAroundNode = 8;
constexpr int kReportedNodeOrderWarnings = 10;

// A text file read line by line, counting lines.
class MeshLines {
 public:
  explicit MeshLines(const std::string& file) : f_(file, std::ios::in | std::ios::binary) {}
  bool is_open() const { return f_.is_open(); }
  bool next(std::string& line) {
    if (!std::getline(f_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::ifstream f_;
  int number_ = 0;
};

[[noreturn]] void open_error(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Could not open 2dm file: " + file);
}

[[noreturn]] void line_error(Model& m, const std::string& what, const std::string& detail, const std::string& file,
                             int line) {
  if (line > 0) DIAG_PRINT_ERROR(m, what, detail, "  File: " + file, "  Line: " + INT2STR(line));
  DIAG_PRINT_ERROR(m, what, detail, "  File: " + file);
}

std::string range_text(int n) { return "1.." + INT2STR(n); }

// Where each node id of a node string was read: one line number per node.
using StringLines = std::vector<std::vector<int>>;

// Reads one node string that begins on the current line (after its card
// word) and goes on over the following "NS" lines up to its closing negative id.
void read_node_string(Model& m, MeshLines& in, ListReader& r, const std::string& file, NODESTR_TYPE& rec,
                      std::vector<int>& lines) {
  std::vector<int> ids;
  const int first_line = in.number();
  std::string line, card;
  while (true) {
    int id = 0;
    const ReadStatus st = r.read(id);
    if (st == ReadStatus::end) {
      // The string goes on over the next line, which must be an "NS" line.
      if (!in.next(line))
        line_error(m, "Problem reading node string", "  The file ends before the string's closing (negative) node id",
                   file, first_line);
      r = ListReader(line);
      card.clear();
      if (r.read(card, 10) != ReadStatus::ok || card != "NS")
        line_error(m, "Problem reading node string",
                   "  The string begun on line " + INT2STR(first_line) + " has no closing (negative) node id", file,
                   in.number());
      continue;
    }
    if (st != ReadStatus::ok)
      line_error(m, "Problem reading node string", "  Node ids must be integers", file, in.number());
    ids.push_back(id);
    lines.push_back(in.number());
    if (id < 0 && ids.size() >= 2) break;
  }
  ids.back() = -ids.back();
  rec.nnodes = static_cast<int>(ids.size());
  rec.nodes.allocate(rec.nnodes);
  std::copy(ids.begin(), ids.end(), rec.nodes.begin());
}

// Pass 1: counts of elements and nodes, the largest side count, the node strings.
void first_pass(Model& m, const std::string& file, StringLines& string_lines, int& nsegments) {
  auto& geo = m.geo;
  auto& bnd = m.bnd;
  MeshLines in(file);
  if (!in.is_open()) open_error(m, file);
  std::string line, card;
  // The list holds the strings counted so far (none after the boundary
  // defaults); the dummies of all of them are numbered.
  bnd.nodestr_2dm.resize(static_cast<std::size_t>(std::max(bnd.nnodestr_2dm, 0)));
  bnd.nnodestr_2dm = static_cast<int>(bnd.nodestr_2dm.size());
  nsegments = 0;
  for (const auto& rec : bnd.nodestr_2dm) {
    nsegments += rec.nnodes - 1;
    string_lines.emplace_back(static_cast<std::size_t>(rec.nnodes), 0);  // line unknown
  }
  while (in.next(line)) {
    ListReader r(line);
    card.clear();
    if (r.read(card, 10) != ReadStatus::ok) continue;  // a blank line
    if (card == "E3T") {
      ++geo.ncellpoly;
      geo.nmaxfaces = std::max(geo.nmaxfaces, 3);
    } else if (card == "E4Q") {
      ++geo.ncellpoly;
      geo.nmaxfaces = std::max(geo.nmaxfaces, 4);
    } else if (card == "E4R" || card == "E5J") {
      line_error(m, "Unsupported mesh element: " + card,
                 "  Only triangles (E3T) and quadrilaterals (E4Q) can be used in a mesh grid", file, in.number());
    } else if (card == "ND") {
      ++geo.nnodes;
    } else if (card == "NS") {
      NODESTR_TYPE rec;
      std::vector<int> lines;
      read_node_string(m, in, r, file, rec, lines);
      nsegments += rec.nnodes - 1;
      bnd.nodestr_2dm.push_back(std::move(rec));
      ++bnd.nnodestr_2dm;
      string_lines.push_back(std::move(lines));
    }
  }
}

// Pass 2: elements and nodes, stored by their ids.
void second_pass(Model& m, const std::string& file) {
  auto& geo = m.geo;
  MeshLines in(file);
  if (!in.is_open()) open_error(m, file);
  std::vector<char> node_seen(static_cast<std::size_t>(geo.nnodes) + 1, 0);
  std::string line, card;
  int nd = 0, out_of_order = 0;
  while (in.next(line)) {
    ListReader r(line);
    card.clear();
    if (r.read(card, 10) != ReadStatus::ok) continue;
    if (card == "E3T" || card == "E4Q") {
      const int nv = card == "E3T" ? 3 : 4;
      int id = 0, nodes[4] = {0, 0, 0, 0};
      bool good = r.read(id) == ReadStatus::ok;
      for (int k = 0; k < nv && good; ++k) good = r.read(nodes[k]) == ReadStatus::ok;
      if (!good)
        line_error(m, "Problem reading mesh element",
                   "  " + card + " needs an element id and " + INT2STR(nv) + " node ids", file, in.number());
      if (id < 1 || id > geo.ncells)
        line_error(m, "Mesh element id outside " + range_text(geo.ncells), "  Element: " + INT2STR(id), file,
                   in.number());
      if (geo.ncface(id) != 0)
        line_error(m, "Mesh element defined twice", "  Element: " + INT2STR(id), file, in.number());
      for (int k = 0; k < nv; ++k) {
        if (nodes[k] < 1 || nodes[k] > geo.nnodes)
          line_error(m, "Mesh node id outside " + range_text(geo.nnodes),
                     "  Element " + INT2STR(id) + " names node " + INT2STR(nodes[k]), file, in.number());
        for (int j = 0; j < k; ++j)
          if (nodes[j] == nodes[k])
            line_error(m, "Degenerate mesh element", "  Element: " + INT2STR(id) + " names node " +
                       INT2STR(nodes[k]) + " twice", file, in.number());
        geo.cell2node(k + 1, id) = nodes[k];
      }
      geo.ncface(id) = nv;
    } else if (card == "ND") {
      int id = 0;
      float x = 0.0f, y = 0.0f, z = 0.0f;
      if (r.read(id) != ReadStatus::ok || r.read(x) != ReadStatus::ok || r.read(y) != ReadStatus::ok ||
          r.read(z) != ReadStatus::ok)
        line_error(m, "Problem reading mesh node", "  ND needs a node id, x, y and z", file, in.number());
      ++nd;
      if (id < 1 || id > geo.nnodes)
        line_error(m, "Mesh node id outside " + range_text(geo.nnodes), "  Node: " + INT2STR(id), file, in.number());
      if (node_seen[static_cast<std::size_t>(id)])
        line_error(m, "Mesh node defined twice", "  Node: " + INT2STR(id), file, in.number());
      node_seen[static_cast<std::size_t>(id)] = 1;
      if (id != nd && ++out_of_order <= kReportedNodeOrderWarnings)
        DIAG_PRINT_WARNING(m, "Mesh node out of order", "  Node: " + INT2STR(id) + "   Expected: " + INT2STR(nd),
                           "  File: " + file, "  Line: " + INT2STR(in.number()));
      geo.xnode(id) = x;
      geo.ynode(id) = y;
      geo.znode(id) = -z;
    }
  }
  if (out_of_order > kReportedNodeOrderWarnings)
    DIAG_PRINT_WARNING(m, INT2STR(out_of_order) + " mesh node lines out of order in all",
                       "  Only the first " + INT2STR(kReportedNodeOrderWarnings) + " were reported",
                       "  File: " + file);
}

// Every node-string node must be a mesh node, and every segment an edge of an
// element; otherwise its dummy cell would have no owner.
void check_node_strings(Model& m, const std::string& file, const StringLines& string_lines) {
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  for (std::size_t s = 0; s < bnd.nodestr_2dm.size(); ++s) {
    const auto& rec = bnd.nodestr_2dm[s];
    for (int j = 1; j <= rec.nnodes; ++j)
      if (rec.nodes(j) < 1 || rec.nodes(j) > geo.nnodes)
        line_error(m, "Mesh node id outside " + range_text(geo.nnodes),
                   "  Node string " + INT2STR(static_cast<long>(s) + 1) + " names node " + INT2STR(rec.nodes(j)),
                   file, string_lines[s][static_cast<std::size_t>(j - 1)]);
  }
}

bool is_element_edge(const GEO_DEF& geo, int a, int b) {
  for (int s = 1; s <= geo.nncell(a); ++s) {
    const int v = geo.node2cell(s, a);
    if (v < 1 || v > geo.ncells) continue;
    const int n = geo.ncface(v);
    for (int k = 1; k <= n; ++k) {
      const int p = geo.cell2node(k, v), q = geo.cell2node(k % n + 1, v);
      if ((p == a && q == b) || (p == b && q == a)) return true;
    }
  }
  return false;
}

void check_segments_are_edges(Model& m, const std::string& file, const StringLines& string_lines) {
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  for (std::size_t s = 0; s < bnd.nodestr_2dm.size(); ++s) {
    const auto& rec = bnd.nodestr_2dm[s];
    for (int j = 1; j < rec.nnodes; ++j) {
      const int a = rec.nodes(j), b = rec.nodes(j + 1);
      if (!is_element_edge(geo, a, b))
        line_error(m, "Problem calculating backwards cell to cell connectivity",
                   "  Node string " + INT2STR(static_cast<long>(s) + 1) + ": nodes " + INT2STR(a) + " and " +
                       INT2STR(b) + " are not joined by an element edge",
                   file, string_lines[s][static_cast<std::size_t>(j)]);
    }
  }
}

}  // namespace

void READ_2DM(Model& m) {
  auto& geo = m.geo;
  const std::string file = geo.grdfile;
  geo.nmaxfaces = 3;
  geo.nmaxcellnode = kMaxCellsAroundNode;
  geo.nnodes = geo.ncellpoly = geo.ncellsimple = geo.ncelljoint = 0;

  StringLines string_lines;
  int nsegments = 0;
  first_pass(m, file, string_lines, nsegments);
  geo.ncells = geo.ncellsimple + geo.ncelljoint + geo.ncellpoly;
  geo.ncellsD = geo.ncells + nsegments;
  if (geo.ncells == 0) DIAG_PRINT_ERROR(m, "The mesh has no elements (E3T or E4Q lines)", "  File: " + file);
  if (geo.nnodes == 0) DIAG_PRINT_ERROR(m, "The mesh has no nodes (ND lines)", "  File: " + file);
  check_node_strings(m, file, string_lines);

  geo.cell2node.allocate(geo.nmaxfaces, geo.ncellsD);
  geo.ncface.allocate(geo.ncellsD);
  geo.xnode.allocate(geo.nnodes);
  geo.ynode.allocate(geo.nnodes);
  geo.znode.allocate(geo.nnodes);
  second_pass(m, file);

  ASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  check_segments_are_edges(m, file, string_lines);
  FORWARD_CELL_TO_CELL(m);
  UNASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  BACKWARDS_CELL_TO_CELL(m);
  geo.ncellsfull = geo.nnodes;
}

}  // namespace zeb
