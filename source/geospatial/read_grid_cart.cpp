// The ".cart" keyword file of a Cartesian grid.
//
// Keyword lines in any order, the cell counts before the blocks that use
// them.  Column widths come as a block (one per line), as edge coordinates
// (any layout) or, for a regular grid, as one width for every column
// (GRID_RESOLUTION_X); the same for rows.  Depths (positive down) and cell
// types follow in full-grid order, i fastest.  Each block is closed by its
// end line (its own _END keyword, or END).
//
// A block must hold exactly the number of values its cell counts give: one
// value too many per row, or a line too many, would otherwise shift every
// depth after it.  A block is therefore read twice: first to check every
// value and find its end line, then, its size known to match, into its array;
// nothing is sized by a count before the file has shown that it holds the
// values.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr const char* kBadX = "Problem reading grid resolution in x-direction";
constexpr const char* kBadY = "Problem reading grid resolution in y-direction";
constexpr const char* kBadDepths = "Problem reading water depths";
constexpr const char* kBadActivity = "Problem reading cell activity";
constexpr const char* kBadCount = "Invalid number of grid cells: ";

// A block of values: the first line of its fault messages, the keywords that
// end it (besides END), and where its number of values comes from.
struct Block {
  const char* problem;
  std::vector<std::string> ends;
  std::string counted_by;  // "GRID_NUMBER_CELLS_X = 9", for messages
  bool one_per_line = false;
};

// An item such as "30*": a repeat count that the list reader refused.
bool is_repeat_count(const std::string& item) {
  return item.size() > 1 && item.back() == '*' &&
         std::all_of(item.begin(), item.end() - 1, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A line shown in a message: blanks trimmed, long lines cut.
std::string shown(const std::string& line) {
  std::string s(trim(line));
  if (s.size() > 60) s = s.substr(0, 60) + " ...";
  return s;
}

// A value in a message, as short as it reads.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

struct CartReader {
  Model& m;
  CardStream& cs;
  const std::string& file;
  bool have_x = false, have_y = false, have_depth = false, have_activity = false;
  // The counts each block was read with, checked against the final counts.
  long x_count = 0, y_count = 0, depth_count = 0, activity_count = 0;
  // One-line resolutions, filled in once the whole file has been read.
  float uniform_x = 0.0f, uniform_y = 0.0f;
  std::set<std::string> warned{};  // unknown keywords already reported

  [[noreturn]] void fail(const std::string& what, int line, const std::string& detail = "",
                         const std::string& detail2 = "") {
    geo_read_error(m, what, file, line, detail, detail2);
  }

  // The line of the keyword just read, whole.
  std::string keyword_line() {
    cs.backspace();
    std::string line;
    cs.read_line(line);
    return line;
  }

  // A cell count: a whole number of at least 1, small enough to number the
  // cells of a grid of one row or column.
  void count(const std::string& key, int& n) {
    const int ln = cs.line_number();
    ListReader r(keyword_line());
    std::string name;
    long v = 0;
    r.read(name);
    const ReadStatus st = r.read(v);
    if (st != ReadStatus::ok || v < 1 || v > kGeoMaxCells) {
      const std::string value = st == ReadStatus::ok      ? std::to_string(v)
                                : st == ReadStatus::error ? r.last_item()
                                                          : std::string("(no value)");
      fail(kBadCount + value, ln, "  " + key + " must be a whole number from 1 to " + std::to_string(kGeoMaxCells));
    }
    n = static_cast<int>(v);
  }

  // Both counts given: the full grid's cells must fit the cell numbering.
  void check_product(int ni, int nj) {
    if (ni < 1 || nj < 1) return;
    const long cells = static_cast<long>(ni) * nj;
    if (cells <= kGeoMaxCells) return;
    fail(kBadCount + std::to_string(ni) + " x " + std::to_string(nj), cs.line_number(),
         "  GRID_NUMBER_CELLS_X x GRID_NUMBER_CELLS_Y = " + std::to_string(cells) + " cells",
         "  At most " + std::to_string(kGeoMaxCells) + " cells can be numbered");
  }

  // The number after a keyword (angle, origin, one-line resolution) must be a
  // finite number; the card reader then takes it with its unit.
  void check_scalar() {
    const int ln = cs.line_number();
    const std::string line = keyword_line();
    ListReader r(line);
    std::string name;
    double v = 0.0;
    r.read(name);
    const ReadStatus st = r.read(v);
    if (st == ReadStatus::ok) return;
    // The card reader's lines, then where the line is.
    const std::string why = st == ReadStatus::error ? "  Not a valid value: " + r.last_item() : "  Missing Card Value";
    DIAG_PRINT_ERROR(m, "Invalid Card Specification: ", shown(line), why, "  File: " + file, "  Line: " + INT2STR(ln));
  }

  // A block or one-line resolution may come once, after the count it needs.
  void check_block(const std::string& key, bool& have, int needed) {
    if (needed < 1) fail("Grid file block before the cell counts: " + key, cs.line_number());
    if (have) fail("Grid file block given twice: " + key, cs.line_number());
    have = true;
  }

  void unknown(const std::string& key) {
    const std::string name = key.empty() ? shown(keyword_line()) : key;
    if (!warned.insert(name).second) return;
    DIAG_PRINT_WARNING(m, "Unknown keyword in grid file: " + name, "  File: " + file,
                       "  Line: " + INT2STR(cs.line_number()), "  The line is skipped");
  }

  // Reads the lines of a block after its begin line up to its end line,
  // handing each of the n values to sink(k, value, line).  Stops the run when
  // the block holds another number of values, a value that is not a number,
  // or lacks its end line.
  template <class T, class Sink>
  void scan(const Block& b, long n, Sink sink) {
    const std::string all = "the " + std::to_string(n) + " values of " + b.counted_by;
    const char* kind = std::is_integral_v<T> ? " is not a whole number: " : " is not a number: ";
    long got = 0;
    std::string line;
    for (;;) {
      if (!cs.read_line(line)) {
        if (got < n) fail(b.problem, cs.line_number(), "  The file ends after " + std::to_string(got) + " of " + all);
        fail(b.problem, cs.line_number(), "  The file ends before the block's end line " + b.ends.front());
      }
      const int ln = cs.line_number();
      const std::string first = first_token(line);
      if (first == "END" || std::find(b.ends.begin(), b.ends.end(), first) != b.ends.end()) {
        if (got < n) fail(b.problem, ln, "  " + first + " ends the block after " + std::to_string(got) + " of " + all);
        return;
      }
      ListReader r(line);
      r.limit_items(n - got + 1);  // one item past the last is read, to be refused
      int on_line = 0;
      for (;;) {
        T v{};
        const ReadStatus st = r.read(v);
        if (st == ReadStatus::end) break;
        // Anything after the last value but the end line: a value too many, or the end line missing.
        if ((st == ReadStatus::ok || st == ReadStatus::error) && got == n) {
          if (on_line == 0)
            fail(b.problem, ln, "  After " + all + " the end line " + b.ends.front() + " must follow",
                 "  Found: " + shown(line));
          fail(b.problem, ln, "  More than " + all + "; the first one over: " + r.last_item());
        }
        if (st == ReadStatus::ok && b.one_per_line && on_line == 1)
          fail(b.problem, ln, "  One value a line; a second one on this line: " + r.last_item());
        if (st == ReadStatus::ok) {
          ++on_line;
          sink(++got, v, ln);
          continue;
        }
        const std::string which = "  Value " + std::to_string(got + 1) + " of " + std::to_string(n);
        if (st == ReadStatus::null) fail(b.problem, ln, which + " is missing (an empty item)");
        if (st == ReadStatus::slash) fail(b.problem, ln, "  A slash ends the values after " + std::to_string(got) + " of " + all);
        if (is_repeat_count(r.last_item()))
          fail(b.problem, ln, "  The repeat " + r.last_item() + " reaches past " + all);
        fail(b.problem, ln, which + kind + r.last_item());
      }
    }
  }

  // A block read twice: checked (check(k, value, line) may refuse a value),
  // then, with its size known, into the array (store(a, k, value)).
  template <class T, class Check, class Store>
  void block(const Block& b, long n, Array<T>& a, Check check, Store store) {
    const int start = cs.line_number();
    scan<T>(b, n, check);
    const int end = cs.line_number();
    for (int k = start; k < end; ++k) cs.backspace();
    a.allocate(n);
    scan<T>(b, n, [&](long k, T v, int) { store(a, k, v); });
  }

  // Widths one a line, kept as running sums (the far edge of each column).
  void widths(const Block& b, Array<float>& coord, long n, const char* unit) {
    double edge = 0.0;
    auto check = [&](long k, float w, int ln) {
      if (!(w > 0.0f)) fail(b.problem, ln, "  " + std::string(unit) + " " + std::to_string(k) + " is not positive: " + num(w));
      edge += w;
      if (!std::isfinite(static_cast<float>(edge)))
        fail(b.problem, ln, "  The edges run past the range of single precision at " + std::string(unit) + " " + std::to_string(k));
    };
    block(b, n, coord, check, [](Array<float>& a, long k, float w) { a(k) = k == 1 ? w : a(k - 1) + w; });
  }

  // Edge coordinates in any layout: each beyond the one before, the first
  // beyond the grid's first edge at 0.
  void coords(const Block& b, Array<float>& coord, long n) {
    float last = 0.0f;
    auto check = [&](long k, float c, int ln) {
      if (!(c > last))
        fail(b.problem, ln,
             "  Coordinate " + std::to_string(k) + " does not lie beyond " +
                 (k == 1 ? std::string("the grid's first edge at 0") : "coordinate " + std::to_string(k - 1)) + ": " +
                 num(c) + (k == 1 ? "" : " after " + num(last)));
      last = c;
    };
    block(b, n, coord, check, [](Array<float>& a, long k, float c) { a(k) = c; });
  }

  // Depths: a number beyond any depth on Earth is a corrupt value.
  void depths(const Block& b, Array<float>& a, long n) {
    auto check = [&](long k, float d, int ln) {
      if (!geo_depth_plausible(d)) fail(b.problem, ln, geo_depth_refused(std::to_string(k), d));
    };
    block(b, n, a, check, [](Array<float>& arr, long k, float v) { arr(k) = v; });
  }

  template <class T>
  void values(const Block& b, Array<T>& a, long n) {
    block(b, n, a, [](long, T, int) {}, [](Array<T>& arr, long k, T v) { arr(k) = v; });
  }

  // One width for every column, filled in when the file has been read.
  void uniform(float& w, const char* problem) {
    check_scalar();
    const int ln = cs.line_number();
    int ierr = 0;
    CARD_SCALAR(m, cs, "m", "m", w, ierr);
    if (!(w > 0.0f)) fail(problem, ln, "  The width is not positive: " + num(w));
  }
};

// The edges of n columns of width w (n x w checked to be a float).
void fill_uniform(Array<float>& coord, int n, float w) {
  coord.allocate(n);
  for (int k = 1; k <= n; ++k) coord(k) = static_cast<float>(k) * w;
}

}  // namespace

void READ_GRID_CART(Model& m) {
  auto& geo = m.geo;
  geo.nmaxfaces = 4;
  geo.nmaxnbdir = 2;
  const std::string file = geo.grdfile;
  CardStream cs;
  if (!cs.open(file)) geo_grid_file_error(m, file, cs.problem());

  geo.ni = geo.nj = 0;
  geo.coordi.deallocate();
  geo.coordj.deallocate();
  geo.depthfull.deallocate();
  geo.celltype.deallocate();
  CartReader rd{m, cs, file};
  const std::string x_count = "GRID_NUMBER_CELLS_X = ", y_count = "GRID_NUMBER_CELLS_Y = ";
  auto cells = [&] {
    return "GRID_NUMBER_CELLS_X x GRID_NUMBER_CELLS_Y = " + std::to_string(geo.ni) + " x " + std::to_string(geo.nj);
  };
  std::string key;
  int ierr = 0;
  while (cs.next_card(key)) {
    if (key == "GRID_MODIFICATION_NUMBER") {
      // The card of the same name sets the module's number; an unreadable one is passed over.
    } else if (key == "GRID_TYPE" || key == "GRID_VERSION") {
      // Written with the grid; nothing to take from them.
    } else if (key == "GRID_ANGLE") {
      rd.check_scalar();
      geo.azimuth = 360.0f - card_grid_angle(m, cs, key);
    } else if (key == "GRID_ORIGIN_X") {
      rd.check_scalar();
      CARD_SCALAR(m, cs, "m", "m", geo.xorigin, ierr);
    } else if (key == "GRID_ORIGIN_Y") {
      rd.check_scalar();
      CARD_SCALAR(m, cs, "m", "m", geo.yorigin, ierr);
    } else if (key == "GRID_NUMBER_CELLS_X") {
      rd.count(key, geo.ni);
      rd.check_product(geo.ni, geo.nj);
    } else if (key == "GRID_NUMBER_CELLS_Y") {
      rd.count(key, geo.nj);
      rd.check_product(geo.ni, geo.nj);
    } else if (key == "GRID_RESOLUTION_X_BEGIN") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.x_count = geo.ni;
      rd.widths({kBadX, {"GRID_RESOLUTION_X_END"}, x_count + std::to_string(geo.ni), true}, geo.coordi, geo.ni,
                "Width");
    } else if (key == "GRID_RESOLUTION_Y_BEGIN") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.y_count = geo.nj;
      rd.widths({kBadY, {"GRID_RESOLUTION_Y_END"}, y_count + std::to_string(geo.nj), true}, geo.coordj, geo.nj,
                "Height");
    } else if (key == "GRID_RESOLUTION_X") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.x_count = geo.ni;
      rd.uniform(rd.uniform_x, kBadX);
    } else if (key == "GRID_RESOLUTION_Y") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.y_count = geo.nj;
      rd.uniform(rd.uniform_y, kBadY);
    } else if (key == "GRID_COORDSI_BEGIN" || key == "GRID_COORDS_I_BEGIN") {
      rd.check_block(key, rd.have_x, geo.ni);
      rd.x_count = geo.ni;
      rd.coords({kBadX, {"GRID_COORDSI_END", "GRID_COORDS_I_END"}, x_count + std::to_string(geo.ni)}, geo.coordi,
                geo.ni);
    } else if (key == "GRID_COORDSJ_BEGIN" || key == "GRID_COORDS_J_BEGIN") {
      rd.check_block(key, rd.have_y, geo.nj);
      rd.y_count = geo.nj;
      rd.coords({kBadY, {"GRID_COORDSJ_END", "GRID_COORDS_J_END"}, y_count + std::to_string(geo.nj)}, geo.coordj,
                geo.nj);
    } else if (key == "GRID_DEPTHS_BEGIN") {
      rd.check_block(key, rd.have_depth, std::min(geo.ni, geo.nj));
      rd.depth_count = static_cast<long>(geo.ni) * geo.nj;
      rd.depths({kBadDepths, {"GRID_DEPTHS_END"}, cells()}, geo.depthfull, rd.depth_count);
    } else if (key == "GRID_ACTIVITY_BEGIN" || key == "GRID_ACTIVE_BEGIN") {
      rd.check_block(key, rd.have_activity, std::min(geo.ni, geo.nj));
      rd.activity_count = static_cast<long>(geo.ni) * geo.nj;
      rd.values({kBadActivity, {"GRID_ACTIVITY_END", "GRID_ACTIVE_END"}, cells()}, geo.celltype, rd.activity_count);
    } else {
      rd.unknown(key);
    }
  }

  // Every part of the grid, with the sizes the counts give.
  auto missing = [&](const std::string& what) { geo_read_error(m, what, file, 0); };
  if (geo.ni < 1 || geo.nj < 1) missing("Grid file without the cell counts GRID_NUMBER_CELLS_X and GRID_NUMBER_CELLS_Y");
  if (!rd.have_x) missing("Grid file without the x resolution (GRID_RESOLUTION_X or GRID_COORDSI)");
  if (!rd.have_y) missing("Grid file without the y resolution (GRID_RESOLUTION_Y or GRID_COORDSJ)");
  if (!rd.have_depth) missing("Grid file without water depths (GRID_DEPTHS_BEGIN)");
  const long n = static_cast<long>(geo.ni) * geo.nj;
  if (rd.x_count != geo.ni || rd.y_count != geo.nj || rd.depth_count != n || (rd.have_activity && rd.activity_count != n))
    missing("Grid file cell counts changed after a block that uses them");
  geo.ncellsfull = static_cast<int>(n);
  auto uniform = [&](Array<float>& coord, int count, float w, const char* problem, const char* card) {
    if (!(w > 0.0f)) return;
    if (!std::isfinite(static_cast<float>(static_cast<double>(count) * w)))
      geo_read_error(m, problem, file, 0,
                     std::string("  ") + card + " " + num(w) + " m times " + std::to_string(count) +
                         " cells runs past the range of single precision");
    fill_uniform(coord, count, w);
  };
  uniform(geo.coordi, geo.ni, rd.uniform_x, kBadX, "GRID_RESOLUTION_X");
  uniform(geo.coordj, geo.nj, rd.uniform_y, kBadY, "GRID_RESOLUTION_Y");

  // Without an activity block, land is a depth within 1 m of -999.
  if (!rd.have_activity) {
    geo.celltype.allocate(geo.ncellsfull);
    for (int id = 1; id <= geo.ncellsfull; ++id)
      geo.celltype(id) = std::fabs(geo.depthfull(id) + 999.0f) < 1.0f ? 0 : 1;
  }
  GEO_CART(m);
}

}  // namespace zeb
