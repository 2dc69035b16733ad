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

// The full-grid number of active cell c, as boundary-ID files write it.
int full_number(const Model& m, int c) { return m.geo.mapact2full.allocated() ? m.geo.mapact2full(c) : c; }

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
  const int id = full_number(m, c);
  DIAG_PRINT_WARNING(m, "A cell string of one cell has " + std::to_string(open.size()) + " open faces",
                     "  Cell: " + std::to_string(id),
                     std::string("  Open face: ") + (d >= 1 && d <= 4 ? side[d - 1] : "first") +
                         "; the other faces are walls",
                     "  A string of two or more cells along the edge names the open faces");
  return k;
}

namespace {

void cellstr_entries(Model& m, int& n, Array<int>& cells, Array<int>& faces, bool by_direction,
                     const std::string& label) {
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
      const std::size_t before = ec.size();
      for (int k = 1; k <= m.geo.ncface(nb); ++k) {
        if (!is_dummy(m, nb, k)) continue;
        const int f = by_direction ? face_with_direction(m, c, m.geo.idirface(k, nb)) : k;
        if (f >= 1 && f <= m.geo.ncface(c) && is_dummy(m, c, f)) add(c, f);
      }
      if (ec.size() == before) {
        DIAG_PRINT_WARNING(m, "An end cell of a cell string opens no face and is left out of the boundary",
                           label.empty() ? std::string("  Cell string") : "  " + label,
                           "  Cell " + std::to_string(full_number(m, c)) +
                               ": none of its faces on the edge points the way the edge runs at its neighbour, cell " +
                               std::to_string(full_number(m, nb)));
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

// Every cell of a cell string (full-grid numbers) must be an active cell on
// the edge of the active grid (a face toward a dummy cell).  A land cell, a
// number outside the grid, or a cell inside the water has no open face to
// give: it would drop out of the boundary without a word, or stop the run
// later without naming the string.
void check_string_cells(Model& m, int n, const Array<int>& full, const std::string& label) {
  const auto& geo = m.geo;
  const auto& map = geo.mapfull2act;
  for (int j = 1; j <= n; ++j) {
    const int id = full(j);
    const std::string which = "  Cell " + std::to_string(id) + " (number " + std::to_string(j) + " of " +
                              std::to_string(n) + " in the string)";
    const int c = map.allocated() && id >= map.lbound(1) && id <= map.ubound(1) ? map(id) : 0;
    if (c == 0) {
      DIAG_PRINT_ERROR(m, "A cell of a cell string is not an active cell of the grid", "  " + label,
                       which + " is land or lies outside the grid of " +
                           std::to_string(map.allocated() ? map.ubound(1) : 0) + " cells");
    }
    bool edge = false;
    for (int k = 1; k <= geo.ncface(c) && !edge; ++k) edge = is_dummy(m, c, k);
    if (!edge) {
      DIAG_PRINT_ERROR(m, "A cell of a cell string is not on the edge of the grid", "  " + label,
                       which + " has water on every side",
                       "  A boundary string runs along the edge of the active grid");
    }
  }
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
    if (idtype == 1) bnd_read_bid_string(m, bidfile, bidpath, idnum, ncells, cells);
    else bnd_read_bid_string(m, bidfile, bidpath, idnum, nnodes, nodes);
  } else if (ext == "2dm") {
    if (idtype == 1) DIAG_PRINT_ERROR(m, "Only nodestrings allowed in *.2dm files");
    if (idnum == 0) idnum = number_in_text(bidpath);
    BND_READ_NODESTR_2DM(m, idnum, nnodes, nodes);
  }
  const std::string label = "Boundary ID File: " + std::string(rtrim(bidfile)) +
                            (ext == "h5" ? ", Path: " + std::string(rtrim(bidpath)) : ", string " + std::to_string(idnum));
  const int nread = idtype == 1 ? ncells : nnodes;
  if (nread <= 0) {
    DIAG_PRINT_ERROR(m, "No cells found for cellstring: " + std::string(rtrim(bidpath)),
                     "Please check boundary setup and restart", "  " + label,
                     "  Numbers in the string: " + std::to_string(nread));
  }
  if (idtype == 2 && nnodes < 2) {
    // One node joins nothing: the string would have no side and no entry.
    DIAG_PRINT_ERROR(m, "A node string needs two nodes or more", "  " + label,
                     "  Nodes in the string: " + std::to_string(nnodes));
  }
  const bool mesh = geo.ncellpoly > 0;
  if (idtype == 1) {
    if (mesh) {
      DIAG_PRINT_ERROR(m, "Cell strings need a Cartesian or telescoping grid", "  The grid is a mesh: use a node string",
                       "  Boundary ID File: " + std::string(rtrim(bidfile)),
                       "  Boundary ID Path: " + std::string(rtrim(bidpath)));
    }
    check_string_cells(m, ncells, cells, label);
    MAP_CELL_FULL2ACTIVE(m, ncells, cells);
    CELLSTR_BND(m, ncells, cells, faces, label);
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
  // A group without a list of integers "Cells" (missing, of reals or texts,
  // or of another shape) names no cells: say so, rather than "no cells".
  auto unreadable = [&](int err) {
    DIAG_PRINT_ERROR(m, "Could not read the cells of a KOVA cell string", "  File: " + std::string(rtrim(file)),
                     "  Path: " + std::string(rtrim(path)),
                     "  The property Cells must be a list of integers (status " + std::to_string(err) + ")");
  };
  int err = 0, count = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), "Cells", count, err);
  if (err < 0) unreadable(err);
  // The buffer takes the property's own size, whatever the string's length.
  std::vector<int> work(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0) KV_READ_PROPERTY_INT(in.group_id(), "Cells", count, work.data(), err);
  if (err < 0) unreadable(err);
  in.close();
  n = count;
  numbers.allocate(n > 0 ? n : 0);
  for (int k = 1; k <= n; ++k) numbers(k) = work[static_cast<std::size_t>(k - 1)];
}

void BND_READ_NODESTR_2DM(Model& m, int id, int& n, Array<int>& nodes) {
  const auto& bnd = m.bnd;
  if (id < 1 || id > bnd.nnodestr_2dm || id > static_cast<int>(bnd.nodestr_2dm.size())) {
    DIAG_PRINT_ERROR(m, "Boundary ID does not exist",
                     "  Node string " + std::to_string(id) + " of the mesh; its node strings: " +
                         std::to_string(bnd.nnodestr_2dm));
  }
  const auto& s = bnd.nodestr_2dm[static_cast<std::size_t>(id - 1)];
  n = s.nnodes;
  nodes.allocate(n > 0 ? n : 0);
  for (int k = 1; k <= n; ++k) nodes(k) = s.nodes(k);
}

void CELLSTR_BND(Model& m, int& n, Array<int>& cells, Array<int>& faces, const std::string& label) {
  cellstr_entries(m, n, cells, faces, true, label);
}

void CELLSTR_BND_OLD(Model& m, int& n, Array<int>& cells, Array<int>& faces) {
  cellstr_entries(m, n, cells, faces, false, "");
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
