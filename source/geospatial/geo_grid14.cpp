// ADCIRC fort.14 triangle meshes: reader, writer and the cut of a rectangle.
#include <fstream>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Reads in file order: title, counts, nn node lines, then ne element lines. The arrays are sized
// here from the counts, and both nodes and elements are numbered from 1.
void READ_GRID14(Model& m, const std::string& file, int& ne, int& nn, Array<float>& x, Array<float>& y,
                 Array<float>& depth, Array<int, 2>& ele) {
  CardStream cs;
  if (!cs.open(file)) diag_file_error(m, cs.problem(), "Could not find ADCIRC grid file: ", file);
  // Captures the stream by reference, so the line number reported is the one reached when the read
  // fails.
  auto fail = [&] { geo_read_error(m, "Problem reading ADCIRC grid file", file, cs.line_number()); };
  std::string title;
  if (!cs.read_line(title)) fail();
  ne = nn = 0;
  {
    ListReader r = cs.reader();
    // Elements come before nodes on this line. Zero is accepted for either count, negative values
    // are not.
    if (r.read(ne) != ReadStatus::ok || r.read(nn) != ReadStatus::ok || ne < 0 || nn < 0) fail();
  }
  // Every node and every element is a line of its own: counts beyond the
  // lines the file has cannot be true, and nothing is sized by them.
  const long follow = cs.line_count() - cs.line_number();
  // With 8 lines left, 5 elements and 4 nodes need 9 and are refused before any array is
  // allocated. Further lines after the mesh are allowed.
  if (static_cast<long>(ne) + nn > follow) {
    DIAG_PRINT_ERROR(m, "Problem reading ADCIRC grid file", "  File: " + file,
                     "  Line " + std::to_string(cs.line_number()) + " gives " + std::to_string(ne) + " elements and " +
                         std::to_string(nn) + " nodes, but only " + std::to_string(follow) + " lines follow it");
  }
  x.allocate(nn);
  y.allocate(nn);
  depth.allocate(nn);
  for (int k = 1; k <= nn; ++k) {
    int id = 0;
    ListReader r = cs.reader();
    if (r.read(id) != ReadStatus::ok || r.read(x(k)) != ReadStatus::ok || r.read(y(k)) != ReadStatus::ok ||
        r.read(depth(k)) != ReadStatus::ok)
      fail();
  }
  ele.allocate(3, ne);
  for (int h = 1; h <= ne; ++h) {
    int id = 0, nodes = 0;
    ListReader r = cs.reader();
    if (r.read(id) != ReadStatus::ok || r.read(nodes) != ReadStatus::ok || r.read(ele(1, h)) != ReadStatus::ok ||
        r.read(ele(2, h)) != ReadStatus::ok || r.read(ele(3, h)) != ReadStatus::ok)
      fail();
    // Elements are stored by their position in the file, so their numbers must run 1, 2, 3 and so
    // on without gaps.
    if (id != h) DIAG_PRINT_ERROR(m, "Problem reading ADCIRC grid connectivity at ", "  Element: " + list_directed(h));
    // Every corner must be a node of the mesh: later loops index the nodes by it.
    for (int k = 1; k <= 3; ++k)
      if (ele(k, h) < 1 || ele(k, h) > nn)
        DIAG_PRINT_ERROR(m, "Problem reading ADCIRC grid connectivity at ", "  Element: " + list_directed(h),
                         "  Node " + std::to_string(ele(k, h)) + " is not among the " + std::to_string(nn) +
                             " nodes of " + file);
  }
}

// Writes the layout READ_GRID14 reads, with nodes and elements numbered by position and a corner
// count of 3 on each element line. The text is built whole in memory before the file is opened.
void WRITE_GRID14(Model& m, const std::string& file, const std::string& title, int ne, int nn, const Array<float>& x,
                  const Array<float>& y, const Array<float>& depth, const Array<int, 2>& ele) {
  std::string out = title + "\n" + fmt_i(ne, 6) + fmt_i(nn, 6) + "\n";
  for (int k = 1; k <= nn; ++k)
    out += fmt_i(k, 6) + " " + fmt_f(x(k), 20, 10) + " " + fmt_f(y(k), 20, 10) + " " + fmt_f(depth(k), 20, 10) + "\n";
  for (int h = 1; h <= ne; ++h)
    out += fmt_i(h, 6) + " " + fmt_i(3, 3) + " " + fmt_i(ele(1, h), 6) + " " + fmt_i(ele(2, h), 6) + " " +
           fmt_i(ele(3, h), 6) + "\n";
  // Binary mode keeps each line end a single newline character on every platform.
  std::ofstream f(setup_file(m, file), std::ios::out | std::ios::trunc | std::ios::binary);
  f << out;
  // Closing flushes the buffered text, so a write that fails only at this point is still caught by
  // the test below.
  f.close();
  if (!f) DIAG_PRINT_ERROR(m, "Could not write ADCIRC grid file: ", file);
}

// Cuts out the elements that have at least one corner inside the rectangle, edges included, and
// renumbers their nodes from 1. Kept elements stay whole, so the subgrid can reach beyond the
// rectangle, while an element that crosses it without a corner inside is dropped. nodemap gives
// the full-mesh number of each subgrid node.
void TRISUBRECT(Model& m, int ne, int nn, const Array<float>& x, const Array<float>& y, const Array<float>& depth,
                const Array<int, 2>& ele, float xmin, float xmax, float ymin, float ymax, int& nesub, int& nnsub,
                Array<float>& xsub, Array<float>& ysub, Array<float>& depthsub, Array<int, 2>& elesub,
                Array<int>& nodemap) {
  // One entry more than needed, so that the flags are indexed by the 1-based numbers directly.
  std::vector<char> keep_ele(static_cast<std::size_t>(ne) + 1, 0), keep_node(static_cast<std::size_t>(nn) + 1, 0);
  for (int e = 1; e <= ne; ++e)
    for (int k = 1; k <= 3; ++k) {
      const int v = ele(k, e);
      if (x(v) >= xmin && x(v) <= xmax && y(v) >= ymin && y(v) <= ymax) {
        keep_ele[static_cast<std::size_t>(e)] = 1;
        // All three corners are kept, also those outside the rectangle, since elesub must not
        // refer to a node without a new number.
        for (int kk = 1; kk <= 3; ++kk) keep_node[static_cast<std::size_t>(ele(kk, e))] = 1;
      }
    }
  nesub = 0;
  for (int e = 1; e <= ne; ++e) nesub += keep_ele[static_cast<std::size_t>(e)];
  std::vector<int> elist;
  for (int e = 1; e <= ne; ++e)
    if (keep_ele[static_cast<std::size_t>(e)]) elist.push_back(e);
  if (static_cast<int>(elist.size()) != nesub) DIAG_PRINT_ERROR(m, "Problem counting elements on subgrid");

  nnsub = 0;
  for (int v = 1; v <= nn; ++v) nnsub += keep_node[static_cast<std::size_t>(v)];
  nodemap.allocate(nnsub);
  // The inverse of nodemap, with 0 for dropped nodes. If nodes 2, 5 and 7 are kept, nodemap is 2,
  // 5, 7 and newnum[5] is 2. Ascending order is preserved.
  std::vector<int> newnum(static_cast<std::size_t>(nn) + 1, 0);
  int count = 0;
  for (int v = 1; v <= nn; ++v)
    if (keep_node[static_cast<std::size_t>(v)]) {
      ++count;
      if (count <= nnsub) nodemap(count) = v;
      newnum[static_cast<std::size_t>(v)] = count;
    }
  if (count != nnsub) DIAG_PRINT_ERROR(m, "Problem counting nodes on subgrid");

  // elist counts from 0 and holds full-mesh element numbers; newnum then turns each of their
  // corners into its subgrid number.
  elesub.allocate(3, nesub);
  for (int j = 1; j <= nesub; ++j)
    for (int k = 1; k <= 3; ++k)
      elesub(k, j) = newnum[static_cast<std::size_t>(ele(k, elist[static_cast<std::size_t>(j - 1)]))];
  xsub.allocate(nnsub);
  ysub.allocate(nnsub);
  depthsub.allocate(nnsub);
  for (int j = 1; j <= nnsub; ++j) {
    xsub(j) = x(nodemap(j));
    ysub(j) = y(nodemap(j));
    depthsub(j) = depth(nodemap(j));
  }
}

}  // namespace zeb
