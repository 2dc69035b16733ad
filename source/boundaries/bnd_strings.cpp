// Boundary strings: reading a string from its boundary-ID file and finding
// the open face of each of its cells.
#include <cctype>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/geo_map.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The string number written as the first value of a text ("4", "4 west").
int number_in_text(const std::string& text) {
  ListReader r(text);
  int id = 0;
  if (r.read(id) != ReadStatus::ok) return 0;
  return id;
}

bool is_dummy(const Model& m, int c, int k) { return m.geo.cell2cell(k, c) > m.geo.ncells; }

// First face of cell c whose direction is d; 0 when none.
int face_with_direction(const Model& m, int c, int d) {
  for (int k = 1; k <= m.geo.ncface(c); ++k)
    if (m.geo.idirface(k, c) == d) return k;
  return 0;
}

}  // namespace

int bnd_single_cell_face(Model& m, int c) {
  const auto& geo = m.geo;
  std::vector<int> open, facing;
  for (int k = 1; k <= geo.ncface(c); ++k) {
    if (!is_dummy(m, c, k)) continue;
    open.push_back(k);
    const int d = geo.idirface(k, c);
    const int back = d <= 2 ? d + 2 : d - 2;
    for (int kb = 1; kb <= geo.ncface(c); ++kb) {
      if (geo.idirface(kb, c) != back || is_dummy(m, c, kb)) continue;
      facing.push_back(k);
      break;
    }
  }
  if (open.size() <= 1) return open.empty() ? 0 : open.front();
  if (facing.size() == 1) return facing.front();
  // A corner cell (two faces opposite active neighbours) or a cell halfway
  // along a channel one cell wide (none): no single face ends a channel.  The
  // first candidate in face order, and the user is told.
  const int k = facing.empty() ? open.front() : facing.front();
  static const char* const side[] = {"north", "east", "south", "west"};
  const int d = geo.idirface(k, c);
  const int id = geo.mapact2full.allocated() ? geo.mapact2full(c) : c;
  DIAG_PRINT_WARNING(m, "A cell string of one cell has " + std::to_string(open.size()) + " open faces",
                     "  Cell: " + std::to_string(id),
                     std::string("  Open face: ") + (d >= 1 && d <= 4 ? side[d - 1] : "first") +
                         "; the other faces are walls",
                     "  A string of two or more cells along the edge names the open faces");
  return k;
}

namespace {

void cellstr_entries(Model& m, int& n, Array<int>& cells, Array<int>& faces, bool by_direction) {
  std::vector<int> ec, ef;
  auto add = [&](int c, int f) {
    ec.push_back(c);
    ef.push_back(f);
  };
  if (n == 1) {
    // A string of one cell has no neighbour to take directions from: it
    // opens one face of its own (bnd_single_cell_face).
    const int c = cells(1);
    if (const int k = bnd_single_cell_face(m, c); k > 0) add(c, k);
  } else if (n >= 2) {
    // An end cell opens the directions open at its neighbour along the
    // string, so a corner cell at the end keeps its wall on the side.  Only
    // faces of its own that lead out of the grid count: across a channel two
    // cells wide both cells are corners, and each one's neighbour has an open
    // face in the direction of the face the two share, which would make the
    // interior face a boundary face of both.
    auto end_cell = [&](int c, int nb) {
      for (int k = 1; k <= m.geo.ncface(nb); ++k) {
        if (!is_dummy(m, nb, k)) continue;
        const int f = by_direction ? face_with_direction(m, c, m.geo.idirface(k, nb)) : k;
        if (f >= 1 && f <= m.geo.ncface(c) && is_dummy(m, c, f)) add(c, f);
      }
    };
    end_cell(cells(1), cells(2));
    for (int i = 2; i <= n - 1; ++i) {
      const int c = cells(i);
      for (int k = 1; k <= m.geo.ncface(c); ++k)
        if (is_dummy(m, c, k)) add(c, k);
    }
    end_cell(cells(n), cells(n - 1));
  }
  if (ec.empty()) DIAG_PRINT_ERROR(m, "Cellstring has no cells at boundary edge");
  n = static_cast<int>(ec.size());
  cells.allocate(n);
  faces.allocate(n);
  for (int j = 1; j <= n; ++j) {
    cells(j) = ec[static_cast<std::size_t>(j - 1)];
    faces(j) = ef[static_cast<std::size_t>(j - 1)];
  }
}

// The leading integer of a line (optional blanks and sign, then digits); the
// rest of the line is comment.  False when the line opens with no integer.
bool leading_integer(const std::string& line, int& v) {
  std::size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  std::size_t q = p;
  if (q < line.size() && (line[q] == '-' || line[q] == '+')) ++q;
  const std::size_t d0 = q;
  while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q;
  if (q == d0 || q - d0 > 9) return false;
  v = std::stoi(line.substr(p, q - p));
  return true;
}

}  // namespace

void READ_BNDSTR(Model& m, const std::string& bidfile, const std::string& bidpath, int idtype, int& idnum,
                 int& ncells, Array<int>& cells, Array<int>& faces) {
  const auto& geo = m.geo;
  const std::string ext = TOLOWER(FILEEXT(rtrim(bidfile)));
  int nnodes = 0;
  Array<int> nodes;
  if (ext == "h5") {
    if (idtype == 2) DIAG_PRINT_ERROR(m, "Only cellstrings allowed in *.h5 files");
    READ_CELLSTR_H5(m, bidfile, bidpath, ncells, cells);
  } else if (ext == "bid") {
    if (idnum == 0) idnum = number_in_text(bidpath);
    if (idtype == 1) BND_READ_STR_BID(m, bidfile, idnum, ncells, cells);
    else BND_READ_STR_BID(m, bidfile, idnum, nnodes, nodes);
  } else if (ext == "2dm") {
    if (idtype == 1) DIAG_PRINT_ERROR(m, "Only nodestrings allowed in *.2dm files");
    if (idnum == 0) idnum = number_in_text(bidpath);
    BND_READ_NODESTR_2DM(m, idnum, nnodes, nodes);
  }
  const int nread = idtype == 1 ? ncells : nnodes;
  if (nread <= 0) {
    DIAG_PRINT_ERROR(m, "No cells found for cellstring: " + std::string(rtrim(bidpath)),
                     "Please check boundary setup and restart");
  }
  if (idtype == 2 && nnodes < 2) {
    // One node joins nothing: the string would have no side and no entry.
    DIAG_PRINT_ERROR(m, "A node string needs two nodes or more",
                     "  Boundary ID File: " + std::string(rtrim(bidfile)) + ", string " + std::to_string(idnum),
                     "  Nodes in the string: " + std::to_string(nnodes));
  }
  const bool mesh = geo.ncellpoly > 0;
  if (idtype == 1) {
    if (mesh) {
      DIAG_PRINT_ERROR(m, "Cell strings need a Cartesian or telescoping grid", "  The grid is a mesh: use a node string",
                       "  Boundary ID File: " + std::string(rtrim(bidfile)),
                       "  Boundary ID Path: " + std::string(rtrim(bidpath)));
    }
    MAP_CELL_FULL2ACTIVE(m, ncells, cells);
    CELLSTR_BND(m, ncells, cells, faces);
  } else if (idtype == 2) {
    if (!mesh) {
      DIAG_PRINT_ERROR(m, "Node strings need an unstructured mesh",
                       "  The grid is Cartesian or telescoping: use a cell string",
                       "  Boundary ID File: " + std::string(rtrim(bidfile)),
                       "  Boundary ID Path: " + std::string(rtrim(bidpath)));
    }
    NODESTR_BND(m, nnodes, nodes, ncells, cells, faces,
                std::string(rtrim(bidfile)) + " " + std::string(rtrim(bidpath)));
  } else {
    DIAG_PRINT_ERROR(m, "Invalid boundary string type");
  }
}

void BND_READ_STR_BID(Model& m, const std::string& file, int id, int& n, Array<int>& numbers) {
  const std::string f(rtrim(file));
  std::vector<std::string> lines;
  if (!file_exists(f) || !read_text_lines(f, lines)) DIAG_PRINT_ERROR(m, "Could not find the Boundary ID file: ", f);
  std::size_t pos = 0;  // the next line to read
  auto unreadable = [&]() {
    DIAG_PRINT_ERROR(m, "Could not read Boundary ID File: ", f,
                     "  Line " + std::to_string(pos + 1) + " holds no count or too few numbers");
  };
  auto read_count = [&](int& v) {
    if (pos >= lines.size() || !leading_integer(lines[pos], v)) unreadable();
    ++pos;
  };
  // count values starting on line pos, over as many lines as needed; the rest
  // of the line holding the last value is passed over.
  auto read_values = [&](int count, std::vector<int>* out) {
    if (count <= 0) {
      if (pos >= lines.size()) unreadable();
      ++pos;
      return;
    }
    if (pos >= lines.size()) unreadable();
    std::size_t next = pos + 1;
    ListReader r(lines[pos], [&](std::string& l) {
      if (next >= lines.size()) return false;
      l = lines[next++];
      return true;
    });
    for (int k = 0; k < count; ++k) {
      int v = 0;
      if (r.read(v) != ReadStatus::ok) unreadable();
      if (out) out->push_back(v);
    }
    pos = next;
  };

  int nstr = 0;
  read_count(nstr);
  if (id > nstr) {
    DIAG_PRINT_ERROR(m, "Boundary ID number is larger than the number of ", "  strings in the Boundary ID File: ", f);
  }
  if (nstr <= 0) DIAG_PRINT_ERROR(m, "Could not read Boundary ID File: ", f);
  int istr = 1;
  int count = 0;
  read_count(count);
  while (istr != id) {
    read_values(count, nullptr);
    ++istr;
    if (istr > nstr) DIAG_PRINT_ERROR(m, "Could not read Boundary ID File: ", f);
    read_count(count);
  }
  std::vector<int> vals;
  read_values(count, &vals);
  n = count > 0 ? count : 0;
  numbers.allocate(n);
  for (int k = 1; k <= n; ++k) numbers(k) = vals[static_cast<std::size_t>(k - 1)];
}

void READ_CELLSTR_H5(Model& m, const std::string& file, const std::string& path, int& n, Array<int>& numbers) {
  KovaInput in(std::string(rtrim(file)), std::string(rtrim(path)));
  if (in.open_file() < 0) {
    DIAG_PRINT_ERROR(m, "Could not open KOVA Boundary ID File: ", std::string(rtrim(file)),
                     "  Check the input and rerun");
  }
  if (in.open_group(std::string(rtrim(path))) < 0) {
    DIAG_PRINT_ERROR(m, "Incorrect Boundary ID Path", "  File " + std::string(rtrim(file)),
                     "  Path " + std::string(rtrim(path)), "  Check the input and rerun");
  }
  int err = 0, count = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), "Cells", count, err);
  if (err < 0) count = 0;
  // The buffer takes the property's own size, whatever the string's length.
  std::vector<int> work(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0) KV_READ_PROPERTY_INT(in.group_id(), "Cells", count, work.data(), err);
  if (err < 0) count = 0;
  in.close();
  n = count;
  numbers.allocate(n > 0 ? n : 0);
  for (int k = 1; k <= n; ++k) numbers(k) = work[static_cast<std::size_t>(k - 1)];
}

void BND_READ_NODESTR_2DM(Model& m, int id, int& n, Array<int>& nodes) {
  const auto& bnd = m.bnd;
  if (id < 1 || id > bnd.nnodestr_2dm || id > static_cast<int>(bnd.nodestr_2dm.size())) {
    DIAG_PRINT_ERROR(m, "Boundary ID does not exist");
  }
  const auto& s = bnd.nodestr_2dm[static_cast<std::size_t>(id - 1)];
  n = s.nnodes;
  nodes.allocate(n > 0 ? n : 0);
  for (int k = 1; k <= n; ++k) nodes(k) = s.nodes(k);
}

void CELLSTR_BND(Model& m, int& n, Array<int>& cells, Array<int>& faces) {
  cellstr_entries(m, n, cells, faces, true);
}

void CELLSTR_BND_OLD(Model& m, int& n, Array<int>& cells, Array<int>& faces) {
  cellstr_entries(m, n, cells, faces, false);
}

void NODESTR_BND(Model& m, int nnodes, const Array<int>& nodes, int& n, Array<int>& cells, Array<int>& faces,
                 const std::string& label) {
  const auto& geo = m.geo;
  n = nnodes - 1 > 0 ? nnodes - 1 : 0;
  cells.allocate(n);
  faces.allocate(n);
  for (int i = 1; i <= n; ++i) {
    const int a = nodes(i), b = nodes(i + 1);
    bool found = false;
    if (a >= 1 && a <= static_cast<int>(geo.nncell.size())) {
      for (int j = 1; j <= geo.nncell(a) && !found; ++j) {
        const int c = geo.node2cell(j, a);
        if (c < 1 || c > geo.ncells) continue;
        const int nf = geo.ncface(c);
        for (int k = 1; k <= nf; ++k) {
          const int p = geo.cell2node(k, c), q = geo.cell2node(k == nf ? 1 : k + 1, c);
          if ((p == a && q == b) || (p == b && q == a)) {
            cells(i) = c;
            faces(i) = k;
            found = true;
            break;
          }
        }
      }
    }
    if (!found) {
      DIAG_PRINT_ERROR(m, "No face of an active cell joins two nodes of a node string",
                       "  Node string: " + label, "  Nodes: " + std::to_string(a) + " " + std::to_string(b));
    }
  }
}

}  // namespace zeb
