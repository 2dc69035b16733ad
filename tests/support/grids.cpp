/*
 * Builds small Cartesian and telescoping grids from plain sizes and depths and passes them to the
 * geospatial setup. A Cartesian grid is written straight into the full-grid arrays, from which
 * GEO_CART takes over. A telescoping grid starts as a list of bare squares, is numbered by list
 * position, gets its neighbours from touching edges, and then goes to geo_tel_build or out as file
 * text. On both paths into a model GEO_DEFAULT comes first, since the grid type and sizes are set
 * after it, and the geometry comes last.
 */
#include "support/grids.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "core/fortran_format.h"
#include "geospatial/geo_setup.h"

namespace zeb::testgrids {

// A nonempty depths or celltype must hold ni x nj values, with i running fastest, because it is
// indexed without a size check.
void build_cartesian(Model& m, const std::vector<float>& widths, const std::vector<float>& heights,
                     const std::vector<float>& depths, const std::vector<int>& celltype, bool geometry) {
  GEO_DEFAULT(m);
  auto& geo = m.geo;
  geo.igridtype = 0;
  geo.ni = static_cast<int>(widths.size());
  geo.nj = static_cast<int>(heights.size());
  const int nfull = geo.ni * geo.nj;
  geo.coordi.allocate(geo.ni);
  geo.coordj.allocate(geo.nj);
  float s = 0.0f;
  // Coordinates are running sums, so each is the far edge of its column, not its centre: widths
  // 10, 20, 15, 5 give 10, 30, 45, 50.
  for (int i = 1; i <= geo.ni; ++i) geo.coordi(i) = s += widths[static_cast<std::size_t>(i - 1)];
  s = 0.0f;
  for (int j = 1; j <= geo.nj; ++j) geo.coordj(j) = s += heights[static_cast<std::size_t>(j - 1)];
  geo.depthfull.allocate(nfull);
  geo.celltype.allocate(nfull);
  for (int id = 1; id <= nfull; ++id) {
    geo.depthfull(id) = depths.empty() ? 1.0f : depths[static_cast<std::size_t>(id - 1)];
    geo.celltype(id) = celltype.empty() ? 1 : celltype[static_cast<std::size_t>(id - 1)];
  }
  geo.ncellsfull = nfull;
  GEO_CART(m);
  if (geometry) GEO_INIT_CART(m);
}

namespace {

// Cell types of an ni x nj grid with land at the given (i, j).
std::vector<int> with_land(int ni, int nj, std::initializer_list<std::pair<int, int>> land) {
  std::vector<int> t(static_cast<std::size_t>(ni * nj), 1);
  // Land positions count from 1 but the vector from 0: (3,2) with ni = 5 is 5 x 1 + 3 - 1 =
  // element 7.
  for (auto [i, j] : land) t[static_cast<std::size_t>(ni * (j - 1) + i - 1)] = 0;
  return t;
}

// Depths that differ from cell to cell: 2 m plus 0.25 m per column and 0.5 m per row.
std::vector<float> sloping(int ni, int nj) {
  std::vector<float> d;
  // Rows are the outer loop so that the values come out in full-grid order.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) d.push_back(2.0f + 0.25f * static_cast<float>(i) + 0.5f * static_cast<float>(j));
  return d;
}

}  // namespace

void cartesian_block(Model& m, bool geometry) {
  build_cartesian(m, std::vector<float>(5, 10.0f), std::vector<float>(4, 10.0f), sloping(5, 4),
                  with_land(5, 4, {{3, 2}, {5, 4}}), geometry);
}

void rectilinear(Model& m, bool geometry) {
  build_cartesian(m, {10.0f, 20.0f, 15.0f, 5.0f}, {8.0f, 12.0f, 30.0f}, sloping(4, 3), with_land(4, 3, {{4, 1}}),
                  geometry);
}

// Compares every pair of cells. Depth plays no part, so land cells get records and appear as
// neighbours too.
std::vector<TelRecord> tel_records(const std::vector<TelCell>& cells) {
  const int n = static_cast<int>(cells.size());
  std::vector<TelRecord> out(cells.size());
  // The strict comparison keeps out cells that meet only at a corner, where the shared length is
  // zero.
  auto overlap = [](float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0) > 0.0f; };
  for (int c = 0; c < n; ++c) {
    const TelCell& a = cells[static_cast<std::size_t>(c)];
    const float ax1 = a.x0 + a.size, ay1 = a.y0 + a.size;
    TelRecord& r = out[static_cast<std::size_t>(c)];
    r.id = c + 1;
    r.x = a.x0 + a.size / 2;
    r.y = a.y0 + a.size / 2;
    r.dx = r.dy = a.size;
    r.depth = a.depth;
    // Neighbours of each side, with the coordinate along the side that orders them.
    std::vector<std::pair<float, int>> side[4];
    for (int o = 0; o < n; ++o) {
      const TelCell& b = cells[static_cast<std::size_t>(o)];
      const float bx1 = b.x0 + b.size, by1 = b.y0 + b.size;
      // Edges are compared for exact equality, so corners and sizes must add up without rounding.
      // Sides run north, east, south, west; the negated keys make the ascending sort below put the
      // north or east half first, which orders neighbours clockwise around the cell.
      if (b.y0 == ay1 && overlap(a.x0, ax1, b.x0, bx1)) side[0].push_back({b.x0, o + 1});   // west half first
      if (b.x0 == ax1 && overlap(a.y0, ay1, b.y0, by1)) side[1].push_back({-b.y0, o + 1});  // north half first
      if (by1 == a.y0 && overlap(a.x0, ax1, b.x0, bx1)) side[2].push_back({-b.x0, o + 1});  // east half first
      if (bx1 == a.x0 && overlap(a.y0, ay1, b.y0, by1)) side[3].push_back({b.y0, o + 1});   // south half first
    }
    for (int s = 0; s < 4; ++s) {
      auto& v = side[s];
      if (v.size() > 2) throw std::logic_error("telescoping test grid: more than two neighbours on a side");
      std::sort(v.begin(), v.end());
      // Each side owns two consecutive slots: two east neighbours (s = 1) fill slots 2 and 3,
      // while a single one fills slot 2 and leaves slot 3 at its initial value.
      for (std::size_t k = 0; k < v.size(); ++k) r.slot[static_cast<std::size_t>(2 * s) + k] = v[k].second;
    }
  }
  return out;
}

std::vector<TelCell> telescoping_cells() {
  std::vector<TelCell> cells;
  // Depth is a plane evaluated at the cell centre, so cells of different size lie on one surface;
  // the 40 m cell at the origin gets 3 + 0.2 + 0.4 = 3.6 m.
  auto depth = [](float x0, float y0, float size) { return 3.0f + 0.01f * (x0 + size / 2) + 0.02f * (y0 + size / 2); };
  auto add = [&](float x0, float y0, float size, bool land) {
    cells.push_back({x0, y0, size, land ? -999.0f : depth(x0, y0, size)});
  };
  // The three passes add 12, 12 and 16 cells, and this order fixes the ids: 1 to 12 are 40 m, 13
  // to 24 are 20 m and 25 to 40 are 10 m.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const float x0 = 40.0f * static_cast<float>(i), y0 = 40.0f * static_cast<float>(j);
      if (i >= 1 && i <= 2 && j >= 1 && j <= 2) continue;  // refined below
      add(x0, y0, 40.0f, i == 0 && j == 3);
    }
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const float x0 = 40.0f + 20.0f * static_cast<float>(i), y0 = 40.0f + 20.0f * static_cast<float>(j);
      if (i >= 1 && i <= 2 && j >= 1 && j <= 2) continue;  // refined again below
      add(x0, y0, 20.0f, i == 0 && j == 3);
    }
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      add(60.0f + 10.0f * static_cast<float>(i), 60.0f + 10.0f * static_cast<float>(j), 10.0f, false);
  return cells;
}

void telescoping(Model& m, bool geometry) {
  GEO_DEFAULT(m);
  m.geo.igridtype = 1;
  geo_tel_build(m, tel_records(telescoping_cells()), "telescoping test grid");
  if (geometry) GEO_INIT_CART(m);
}

std::string tel_file_text(const std::vector<TelRecord>& records) {
  std::ostringstream s;
  s << "telescoping grid written by the test support\n";
  s << "0.0 0.0 0.0 " << records.size() << "\n";
  for (const auto& r : records) {
    s << r.id << ' ' << list_directed(r.x) << ' ' << list_directed(r.y) << ' ' << list_directed(r.dx) << ' '
      << list_directed(r.dy);
    for (int v : r.slot) s << ' ' << v;
    s << ' ' << list_directed(r.depth) << "\n";
  }
  return s.str();
}

}  // namespace zeb::testgrids
