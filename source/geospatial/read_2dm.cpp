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
// ids outside 1..N, repeated ids, values that are not numbers (or not finite),
// unreadable lines and node-string segments that are not element edges stop
// the run with the file and line.  Only a regular file is read, and no line
// may pass a megabyte.  Counts are taken in 64 bits and must leave every cell
// (dummies included) a 32-bit number before anything is allocated.  Two
// elements on the same corner nodes, or an edge of more than two elements,
// cannot be a mesh: they stop the run naming the elements.
#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_mesh.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kMaxCellsAroundNode = 8;
constexpr int kReportedNodeOrderWarnings = 10;
constexpr long kMaxCellNumber = INT_MAX;  // cells and nodes are numbered in 32 bits

[[noreturn]] void line_error(Model& m, const std::string& what, const std::string& detail, const std::string& file,
                             long line) {
  if (line > 0) DIAG_PRINT_ERROR(m, what, detail, "  File: " + file, "  Line: " + INT2STR(line));
  DIAG_PRINT_ERROR(m, what, detail, "  File: " + file);
}

// The mesh file read line by line, counting lines.  Opening refuses what is
// not a regular file (a FIFO would wait for a writer, a device never ends);
// a line longer than kMaxLineLength stops the run.
class MeshLines {
 public:
  MeshLines(Model& m, const std::string& file) : m_(m), file_(file) {
    const std::string why = open_input_file(file, f_);
    if (!why.empty()) diag_file_error(m, why, "Could not open 2dm file: " + file);
  }
  bool next(std::string& line) {
    const LineRead r = read_bounded_line(f_, line);
    if (r == LineRead::end) return false;
    ++number_;
    if (r == LineRead::too_long)
      line_error(m_, "Problem reading 2dm file", "  The " + line_too_long_text(number_), file_, number_);
    return true;
  }
  long number() const { return number_; }

 private:
  Model& m_;
  std::string file_;
  std::ifstream f_;
  long number_ = 0;
};

std::string range_text(long n) { return "1.." + INT2STR(n); }

// "a", "a and b", "a, b and c".
std::string and_list(const std::vector<long>& v) {
  std::string t;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (k > 0) t += k + 1 == v.size() ? " and " : ", ";
    t += INT2STR(v[k]);
  }
  return t;
}

// The detail line for a value that a read did not give: what stood there.
std::string value_detail(const ListReader& r, ReadStatus st, const std::string& what) {
  switch (st) {
    case ReadStatus::error: return "  Cannot read " + what + ": " + r.last_item();
    case ReadStatus::null: return "  An empty item stands for " + what;
    case ReadStatus::slash: return "  A slash ends the line before " + what;
    default: return "  The line ends before " + what;
  }
}

// Where each node id of a node string was read: one line number per node.
using StringLines = std::vector<std::vector<long>>;

// Reads one node string that begins on the current line (after its card
// word) and goes on over the following "NS" lines up to its closing negative id.
// A line hands out at most as many items as it has characters: written out,
// every item takes at least one.  Only a repeat count r*id goes beyond that,
// and repeating an id makes a segment from a node to itself, which no mesh
// has; so the bound refuses nothing that can be true and keeps a count such
// as 2000000000*7 from filling the memory.
void read_node_string(Model& m, MeshLines& in, ListReader& r, const std::string& line0, const std::string& file,
                      NODESTR_TYPE& rec, std::vector<long>& lines) {
  std::vector<int> ids;
  const long first_line = in.number();
  r.limit_items(static_cast<long>(line0.size()));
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
      r.limit_items(static_cast<long>(line.size()));
      card.clear();
      if (r.read(card, 10) != ReadStatus::ok || card != "NS")
        line_error(m, "Problem reading node string",
                   "  The string begun on line " + INT2STR(first_line) + " has no closing (negative) node id", file,
                   in.number());
      continue;
    }
    if (st != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading node string", "  Node ids must be integers",
                       value_detail(r, st, "node id"), "  File: " + file, "  Line: " + INT2STR(in.number()));
    if (id == INT_MIN)  // a closing id is stored negated
      DIAG_PRINT_ERROR(m, "Problem reading node string", "  Node ids must be integers",
                       "  Node id out of range: " + INT2STR(id), "  File: " + file, "  Line: " + INT2STR(in.number()));
    if (ids.size() >= static_cast<std::size_t>(kMaxCellNumber))
      line_error(m, "Problem reading node string", "  The string has more nodes than can be numbered", file,
                 in.number());
    ids.push_back(id);
    lines.push_back(in.number());
    if (id < 0 && ids.size() >= 2) break;
  }
  ids.back() = -ids.back();
  rec.nnodes = static_cast<int>(ids.size());
  rec.nodes.allocate(rec.nnodes);
  std::copy(ids.begin(), ids.end(), rec.nodes.begin());
}

// What pass 1 counts, in 64 bits: a file may hold more lines than an int counts.
struct MeshCounts {
  long nodes = 0, elements = 0, sides = 0, segments = 0;
};

// Pass 1: counts of elements and nodes, the largest side count, the node strings.
void first_pass(Model& m, const std::string& file, StringLines& string_lines, MeshCounts& c) {
  auto& geo = m.geo;
  auto& bnd = m.bnd;
  MeshLines in(m, file);
  std::string line, card;
  // The list holds the strings counted so far (none after the boundary
  // defaults); the dummies of all of them are numbered.
  bnd.nodestr_2dm.resize(static_cast<std::size_t>(std::max(bnd.nnodestr_2dm, 0)));
  bnd.nnodestr_2dm = static_cast<int>(bnd.nodestr_2dm.size());
  for (const auto& rec : bnd.nodestr_2dm) {
    c.segments += rec.nnodes - 1;
    string_lines.emplace_back(static_cast<std::size_t>(rec.nnodes), 0);  // line unknown
  }
  auto count = [&](long& n, const char* what) {
    if (++n > kMaxCellNumber)
      line_error(m, "The mesh is too large", "  More than " + INT2STR(kMaxCellNumber) + " " + what, file, in.number());
  };
  while (in.next(line)) {
    ListReader r(line);
    card.clear();
    if (r.read(card, 10) != ReadStatus::ok) continue;  // a blank line
    if (card == "E3T" || card == "E4Q") {
      const int nv = card == "E3T" ? 3 : 4;
      count(c.elements, "elements");
      c.sides += nv;
      geo.nmaxfaces = std::max(geo.nmaxfaces, nv);
    } else if (card == "E4R" || card == "E5J") {
      line_error(m, "Unsupported mesh element: " + card,
                 "  Only triangles (E3T) and quadrilaterals (E4Q) can be used in a mesh grid", file, in.number());
    } else if (card == "ND") {
      count(c.nodes, "nodes");
    } else if (card == "NS") {
      NODESTR_TYPE rec;
      std::vector<long> lines;
      read_node_string(m, in, r, line, file, rec, lines);
      c.segments += rec.nnodes - 1;
      if (bnd.nodestr_2dm.size() >= static_cast<std::size_t>(kMaxCellNumber))
        line_error(m, "The mesh is too large", "  More than " + INT2STR(kMaxCellNumber) + " node strings", file,
                   in.number());
      bnd.nodestr_2dm.push_back(std::move(rec));
      ++bnd.nnodestr_2dm;
      string_lines.push_back(std::move(lines));
    }
  }
}

// The counts must be counts of a mesh, and every cell, the dummies behind the
// node-string segments and behind the other boundary faces included, must
// have a 32-bit number; checked before anything is sized by them.  Each
// segment needs its own element edge, so there cannot be more segments than
// element sides.
void check_counts(Model& m, const std::string& file, const MeshCounts& c) {
  if (c.elements == 0) DIAG_PRINT_ERROR(m, "The mesh has no elements (E3T or E4Q lines)", "  File: " + file);
  if (c.nodes == 0) DIAG_PRINT_ERROR(m, "The mesh has no nodes (ND lines)", "  File: " + file);
  if (c.segments > c.sides)
    DIAG_PRINT_ERROR(m, "Problem calculating backwards cell to cell connectivity",
                     "  The node strings have " + INT2STR(c.segments) + " segments, the elements only " +
                         INT2STR(c.sides) + " sides",
                     "  File: " + file);
  // Dummies: at most one per segment plus one per element side.
  if (c.elements + c.segments + c.sides > kMaxCellNumber)
    DIAG_PRINT_ERROR(m, "The mesh is too large",
                     "  " + INT2STR(c.elements) + " elements with " + INT2STR(c.sides) + " sides and " +
                         INT2STR(c.segments) + " node-string segments",
                     "  Cells and their dummies must number at most " + INT2STR(kMaxCellNumber), "  File: " + file);
}

// Pass 2: elements and nodes, stored by their ids.
void second_pass(Model& m, const std::string& file) {
  auto& geo = m.geo;
  MeshLines in(m, file);
  std::vector<char> node_seen(static_cast<std::size_t>(geo.nnodes) + 1, 0);
  std::string line, card;
  long nd = 0, out_of_order = 0;
  static const char* const kNodeNames[4] = {"corner node 1", "corner node 2", "corner node 3",
                                                 "corner node 4"};
  while (in.next(line)) {
    ListReader r(line);
    card.clear();
    if (r.read(card, 10) != ReadStatus::ok) continue;
    if (card == "E3T" || card == "E4Q") {
      const int nv = card == "E3T" ? 3 : 4;
      int id = 0, nodes[4] = {0, 0, 0, 0};
      r.limit_items(2 + nv);  // a repeat r*value may not reach past the items read here
      ReadStatus st = r.read(id);
      const char* what = "the element id";
      for (int k = 0; k < nv && st == ReadStatus::ok; ++k) {
        what = kNodeNames[k];
        st = r.read(nodes[k]);
      }
      if (st != ReadStatus::ok)
        DIAG_PRINT_ERROR(m, "Problem reading mesh element",
                         "  " + card + " needs an element id and " + INT2STR(nv) + " node ids",
                         value_detail(r, st, what), "  File: " + file, "  Line: " + INT2STR(in.number()));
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
      float xyz[3] = {0.0f, 0.0f, 0.0f};
      r.limit_items(5);  // the card, the id and x, y, z: a repeat may not reach past them
      ReadStatus st = r.read(id);
      const char* what = "the node id";
      static const char* const kAxes[3] = {"x", "y", "z"};
      for (int k = 0; k < 3 && st == ReadStatus::ok; ++k) {
        what = kAxes[k];
        st = r.read(xyz[k]);  // refuses what is not a finite single-precision number
      }
      if (st != ReadStatus::ok)
        DIAG_PRINT_ERROR(m, "Problem reading mesh node", "  ND needs a node id, x, y and z", value_detail(r, st, what),
                         "  File: " + file, "  Line: " + INT2STR(in.number()));
      if (!geo_depth_plausible(xyz[2]))
        line_error(m, "Problem reading mesh node", geo_depth_refused("z of the node", xyz[2]), file, in.number());
      ++nd;
      if (id < 1 || id > geo.nnodes)
        line_error(m, "Mesh node id outside " + range_text(geo.nnodes), "  Node: " + INT2STR(id), file, in.number());
      if (node_seen[static_cast<std::size_t>(id)])
        line_error(m, "Mesh node defined twice", "  Node: " + INT2STR(id), file, in.number());
      node_seen[static_cast<std::size_t>(id)] = 1;
      if (id != nd && ++out_of_order <= kReportedNodeOrderWarnings)
        DIAG_PRINT_WARNING(m, "Mesh node out of order", "  Node: " + INT2STR(id) + "   Expected: " + INT2STR(nd),
                           "  File: " + file, "  Line: " + INT2STR(in.number()));
      geo.xnode(id) = xyz[0];
      geo.ynode(id) = xyz[1];
      geo.znode(id) = -xyz[2];
    }
  }
  if (out_of_order > kReportedNodeOrderWarnings)
    DIAG_PRINT_WARNING(m, INT2STR(out_of_order) + " mesh node lines out of order in all",
                       "  Only the first " + INT2STR(kReportedNodeOrderWarnings) + " were reported",
                       "  File: " + file);
}

// Every node-string node must be a mesh node, and every segment an edge of an
// element; otherwise its dummy cell would have no owner.
void check_node_strings(Model& m, const std::string& file, const StringLines& string_lines, long nnodes) {
  const auto& bnd = m.bnd;
  for (std::size_t s = 0; s < bnd.nodestr_2dm.size(); ++s) {
    const auto& rec = bnd.nodestr_2dm[s];
    for (int j = 1; j <= rec.nnodes; ++j)
      if (rec.nodes(j) < 1 || rec.nodes(j) > nnodes)
        line_error(m, "Mesh node id outside " + range_text(nnodes),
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

// The lines of the given elements in the file (0 where not found); read
// again only to report a fault, so the reading itself keeps no line numbers.
std::vector<long> element_lines(Model& m, const std::string& file, const std::vector<long>& ids) {
  std::vector<long> lines(ids.size(), 0);
  MeshLines in(m, file);
  std::string line, card;
  while (in.next(line)) {
    ListReader r(line);
    card.clear();
    long id = 0;
    if (r.read(card, 10) != ReadStatus::ok || (card != "E3T" && card != "E4Q") || r.read(id) != ReadStatus::ok)
      continue;
    for (std::size_t k = 0; k < ids.size(); ++k)
      if (ids[k] == id && lines[k] == 0) lines[k] = in.number();
  }
  return lines;
}

}  // namespace

void READ_2DM(Model& m) {
  auto& geo = m.geo;
  const std::string file = geo.grdfile;
  geo.nmaxfaces = 3;
  geo.nmaxcellnode = kMaxCellsAroundNode;
  geo.nnodes = geo.ncellpoly = geo.ncellsimple = geo.ncelljoint = 0;

  StringLines string_lines;
  MeshCounts counts;
  first_pass(m, file, string_lines, counts);
  check_counts(m, file, counts);
  check_node_strings(m, file, string_lines, counts.nodes);
  geo.nnodes = static_cast<int>(counts.nodes);
  geo.ncellpoly = static_cast<int>(counts.elements);
  geo.ncells = geo.ncellsimple + geo.ncelljoint + geo.ncellpoly;
  geo.ncellsD = geo.ncells + static_cast<int>(counts.segments);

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
void mesh_element_fault(Model& m, const std::string& what, const std::string& detail, std::vector<long> ids) {
  const std::string file = m.geo.grdfile;
  std::sort(ids.begin(), ids.end());
  const std::string elements = "  Elements: " + and_list(ids);
  if (file.empty()) DIAG_PRINT_ERROR(m, what, elements, detail);
  const std::vector<long> lines = element_lines(m, file, ids);
  if (std::count(lines.begin(), lines.end(), 0L) > 0) DIAG_PRINT_ERROR(m, what, elements, detail, "  File: " + file);
  DIAG_PRINT_ERROR(m, what, elements, detail, "  File: " + file, "  Lines: " + and_list(lines));
}

}  // namespace zeb
