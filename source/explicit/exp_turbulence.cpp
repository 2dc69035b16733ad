// Turbulence inputs of the explicit solver for the eddy-viscosity models:
// velocity gradients of the cell-centre velocities and the distance of each
// cell to the nearest dry cell.
//
// Gradients, cell i with neighbours N, E, S, W:
//   dux = (u_E - u_i)/dx_i                   dvy = (v_N - v_i)/dy_i
//   duy = (u_N - u_S)/(dy_N/4 + dy_i/2 + dy_S/4)
//   dvx = (v_E - v_W)/(dx_E/4 + dx_i/2 + dx_W/4)
// The cross derivatives divide a difference over two cells by one cell size:
// they are twice the velocity gradient, and the calibrated closures expect so.
// On telescoping grids a side with one neighbour takes that neighbour's
// velocity and size; a side with two (at a change of refinement) takes the
// means of the two weighted by the lengths of the faces to them, the rule of
// the cell-centre velocities.
//
// Wall distance of cell i: the least of |x_i - x_j| - min(dx_j, dy_j)/2 over
// the dry active cells j other than i (the distance from the centre of i to
// the near edge of j) and, for a cell whose level a boundary imposes, over
// the ghost cells too; 1e9 m where there is none.  The search runs over a
// bucket grid of the candidate centres, row by row out from the cell, and
// stops once no unvisited bucket can hold a nearer edge; every candidate it
// measures is measured exactly as a search over all pairs would, so the
// result is that search's to the last bit.
//
// A wet cell searches only the dry cells at the edge of the dry land.  Where
// the cell centres lie on lines of columns and rows, a dry cell whose four
// neighbours are dry and no smaller (in the half of their smaller size) is
// never nearer to a wet cell than one of them: the wet centre lies beyond the
// neighbour on the side it lies (or on its line), so the neighbour's offsets
// are no longer in either axis, each rounded difference, square, sum and
// root no larger, and its half no smaller.  Following such neighbours ends
// at an edge cell, so the least distance over the edge cells is the least
// over all dry cells, bit for bit.  Dry cells search all dry cells.
//
// The distances depend on the grid, the wet flags and the flags of imposed
// levels only.  The flags of the last search are kept; a call that finds
// them all unchanged on the same grid leaves dwall as it stands.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

constexpr float kNoWall = 1.0e9f;  // wall distance with nothing to measure to [m]

// Sorts the cells in bk.pick into a bucket grid over their centres.
void bucket_build(EXP_BUCKETS& bk, const float* x, const float* y, const float* dx, const float* dy) {
  const int n = static_cast<int>(bk.pick.size());
  bk.nbx = bk.nby = 0;
  bk.hmax = 0.0f;
  if (n == 0) return;
  float xmin = x[bk.pick[0]], xmax = xmin, ymin = y[bk.pick[0]], ymax = ymin;
  for (int c : bk.pick) {
    xmin = std::min(xmin, x[c]);
    xmax = std::max(xmax, x[c]);
    ymin = std::min(ymin, y[c]);
    ymax = std::max(ymax, y[c]);
    bk.hmax = std::max(bk.hmax, 0.5f * std::min(dx[c], dy[c]));
  }
  const double w = static_cast<double>(xmax) - xmin, h = static_cast<double>(ymax) - ymin;
  // About one point per bucket, never more buckets than 4n + 16.
  double bs = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-3});
  auto count = [&](double s, int& nx, int& ny) {
    nx = static_cast<int>(w / s) + 1;
    ny = static_cast<int>(h / s) + 1;
    return static_cast<double>(nx) * ny;
  };
  int nx = 0, ny = 0;
  while (count(bs, nx, ny) > 4.0 * n + 16.0) bs *= 1.5;
  bk.nbx = nx;
  bk.nby = ny;
  bk.bs = static_cast<float>(bs);
  bk.x0 = xmin;
  bk.y0 = ymin;
  bk.first.assign(static_cast<std::size_t>(nx) * ny + 1, 0);
  bk.rowlo.assign(static_cast<std::size_t>(ny), nx);
  bk.rowhi.assign(static_cast<std::size_t>(ny), -1);
  bk.slot.resize(static_cast<std::size_t>(n));
  auto index = [&](float v, float v0, int nb) {
    const float t = (v - v0) / bk.bs;
    return t <= 0.0f ? 0 : t >= static_cast<float>(nb - 1) ? nb - 1 : static_cast<int>(t);
  };
  // Counting sort, stable: bucket b holds entries first[b] .. first[b+1]-1.
  for (int k = 0; k < n; ++k) {
    const int c = bk.pick[static_cast<std::size_t>(k)];
    const int a = index(x[c], bk.x0, nx), r = index(y[c], bk.y0, ny);
    const int b = a + nx * r;
    bk.rowlo[static_cast<std::size_t>(r)] = std::min(bk.rowlo[static_cast<std::size_t>(r)], a);
    bk.rowhi[static_cast<std::size_t>(r)] = std::max(bk.rowhi[static_cast<std::size_t>(r)], a);
    bk.slot[static_cast<std::size_t>(k)] = b;
    bk.first[static_cast<std::size_t>(b)] += 1;
  }
  for (std::size_t b = 1; b < bk.first.size(); ++b) bk.first[b] += bk.first[b - 1];
  const auto nyz = static_cast<std::size_t>(ny);
  bk.uplo.assign(nyz, nx);
  bk.uphi.assign(nyz, -1);
  bk.dnlo.assign(nyz, nx);
  bk.dnhi.assign(nyz, -1);
  for (std::size_t r = 0; r < nyz; ++r) {
    bk.dnlo[r] = std::min(bk.rowlo[r], r > 0 ? bk.dnlo[r - 1] : nx);
    bk.dnhi[r] = std::max(bk.rowhi[r], r > 0 ? bk.dnhi[r - 1] : -1);
    const std::size_t q = nyz - 1 - r;
    bk.uplo[q] = std::min(bk.rowlo[q], q + 1 < nyz ? bk.uplo[q + 1] : nx);
    bk.uphi[q] = std::max(bk.rowhi[q], q + 1 < nyz ? bk.uphi[q + 1] : -1);
  }
  bk.cell.resize(static_cast<std::size_t>(n));
  bk.px.resize(static_cast<std::size_t>(n));
  bk.py.resize(static_cast<std::size_t>(n));
  bk.half.resize(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    const int c = bk.pick[static_cast<std::size_t>(k)];
    const auto e = static_cast<std::size_t>(--bk.first[static_cast<std::size_t>(bk.slot[static_cast<std::size_t>(k)])]);
    bk.cell[e] = c;
    bk.px[e] = x[c];
    bk.py[e] = y[c];
    bk.half[e] = 0.5f * std::min(dx[c], dy[c]);
  }
}

// The least edge distance from (px, py) to the points of bk other than cell
// `self`, or `best` when that is smaller.  `hint` is the entry that was
// nearest to the previous point (-1 for none): measured first, it bounds the
// walk from the start; it is one of the candidates, so the least value is
// the same with or without it.  On return it holds the nearest entry.  Rows of buckets are taken from the
// point's own row outwards, and in each row the buckets from the point's
// column outwards; the distance to a bucket grows along both walks, so a walk
// ends at the first bucket that cannot hold an edge nearer than `best`.
float bucket_nearest(const EXP_BUCKETS& bk, float px, float py, int self, float best, int& hint) {
  if (bk.nbx == 0) return best;
  const int nx = bk.nbx, ny = bk.nby;
  const double bs = bk.bs, x0 = bk.x0, y0 = bk.y0;
  auto index = [&](float v, float v0, int nb) {
    const float t = (v - v0) / bk.bs;
    return t <= 0.0f ? 0 : t >= static_cast<float>(nb - 1) ? nb - 1 : static_cast<int>(t);
  };
  const int ci = index(px, bk.x0, nx), cj = index(py, bk.y0, ny);
  // Bucket bounds are formed in single precision: allow for their rounding.
  const double reach = bk.hmax + 1e-3 * bs + 1e-5 * (std::fabs(px) + std::fabs(py) + std::fabs(x0) + std::fabs(y0));
  // Distance from the point to the band [v0 + k bs, v0 + (k + 1) bs].
  auto band = [bs](double p, double v0, int k) {
    const double lo = v0 + k * bs, hi = lo + bs;
    return p < lo ? lo - p : p > hi ? p - hi : 0.0;
  };
  // The entry arrays and the nearest entry are held locally: the stores of
  // the search then cannot make the compiler reload them.
  const int* cell = bk.cell.data();
  const float* epx = bk.px.data();
  const float* epy = bk.py.data();
  const float* ehalf = bk.half.data();
  const int* first = bk.first.data();
  int nearest = hint;
  auto measure = [&](int e) {
    if (cell[e] == self) return;
    const float ddx = px - epx[e];
    const float ddy = py - epy[e];
    const float d = std::sqrt(ddx * ddx + ddy * ddy) - ehalf[e];
    if (d < best) best = d, nearest = e;
  };
  auto visit = [&](int a, int b) {
    const std::size_t k = static_cast<std::size_t>(a) + static_cast<std::size_t>(nx) * b;
    const int end = first[k + 1];
    for (int e = first[k]; e < end; ++e) measure(e);
  };
  if (nearest >= 0) measure(nearest);
  // No edge in a bucket at distance sqrt(ex^2 + ey^2) can be nearer than best.
  auto far = [&](double ex, double ey) {
    const double r = static_cast<double>(best) + reach;
    return ex * ex + ey * ey > r * r;
  };
  // One row: from the point's column (or the nearest column holding points)
  // leftwards, then rightwards, over the columns that hold points.
  auto row = [&](int b) {
    const double ey = band(py, y0, b);
    if (far(0.0, ey)) return false;
    const int lo = bk.rowlo[static_cast<std::size_t>(b)], hi = bk.rowhi[static_cast<std::size_t>(b)];
    if (lo > hi) return true;
    const int c = std::clamp(ci, lo, hi);
    for (int a = c; a >= lo && !far(band(px, x0, a), ey); --a) visit(a, b);
    for (int a = c + 1; a <= hi && !far(band(px, x0, a), ey); ++a) visit(a, b);
    return true;
  };
  // Rows a..b whose points lie in columns lo..hi: none can be near.
  auto rows_far = [&](int a, int b, int lo, int hi) {
    if (lo > hi) return true;
    const double ylo = y0 + a * bs, yhi = y0 + (b + 1) * bs;
    const double xlo = x0 + lo * bs, xhi = x0 + (hi + 1) * bs;
    const double ex = px < xlo ? xlo - px : px > xhi ? px - xhi : 0.0;
    const double ey = py < ylo ? ylo - py : py > yhi ? py - yhi : 0.0;
    return far(ex, ey);
  };
  row(cj);
  bool down = true, up = true;
  for (int r = 1; down || up; ++r) {
    if (down) {
      const int b = cj - r;
      down = b >= 0 && !rows_far(0, b, bk.dnlo[static_cast<std::size_t>(b)], bk.dnhi[static_cast<std::size_t>(b)]) &&
             row(b);
    }
    if (up) {
      const int b = cj + r;
      up = b < ny && !rows_far(b, ny - 1, bk.uplo[static_cast<std::size_t>(b)], bk.uphi[static_cast<std::size_t>(b)]) &&
           row(b);
    }
  }
  hint = nearest;
  return best;
}

// Whether every active cell's centre is (x_col(icell), y_row(jcell)) with
// x_col and y_row increasing in their index: then a centre east of a column
// lies on or beyond the next column, and likewise for the other sides.
bool centres_on_lines(const GEO_DEF& geo) {
  const int n = geo.ncells;
  if (n < 1 || static_cast<int>(geo.icell.size()) < n || static_cast<int>(geo.jcell.size()) < n) return false;
  const int* ic = geo.icell.data();
  const int* jc = geo.jcell.data();
  const float* x = geo.x.data();
  const float* y = geo.y.data();
  int ni = 0, nj = 0;
  for (int c = 0; c < n; ++c) {
    if (ic[c] < 1 || jc[c] < 1) return false;
    ni = std::max(ni, ic[c]);
    nj = std::max(nj, jc[c]);
  }
  std::vector<float> col(static_cast<std::size_t>(ni) + 1), row(static_cast<std::size_t>(nj) + 1);
  std::vector<char> seen_col(col.size(), 0), seen_row(row.size(), 0);
  auto same_line = [](std::vector<float>& at, std::vector<char>& seen, int k, float v) {
    const auto kk = static_cast<std::size_t>(k);
    if (!seen[kk]) {
      seen[kk] = 1;
      at[kk] = v;
      return true;
    }
    return std::bit_cast<std::uint32_t>(at[kk]) == std::bit_cast<std::uint32_t>(v);
  };
  for (int c = 0; c < n; ++c)
    if (!same_line(col, seen_col, ic[c], x[c]) || !same_line(row, seen_row, jc[c], y[c])) return false;
  auto increasing = [](const std::vector<float>& at, const std::vector<char>& seen) {
    bool any = false;
    float last = 0.0f;
    for (std::size_t k = 1; k < at.size(); ++k) {
      if (!seen[k]) continue;
      if (!std::isfinite(at[k]) || (any && !(at[k] > last))) return false;
      any = true;
      last = at[k];
    }
    return true;
  };
  return increasing(col, seen_col) && increasing(row, seen_row);
}

// Whether the flags the wall distances depend on differ from those of the
// last search (or there was none); the flags are then recorded.  Each thread
// compares the cells of its block and rewrites the block where it differs;
// the blocks' answers are or-ed, the same at any thread count.
bool wall_flags_changed(Model& m, const int* iwet, const int* held) {
  auto& e = m.exp;
  const int ncells = m.geo.ncells;
  bool fresh = !e.wall_known || e.wall_dwall != m.flow.dwall.data();
  if (e.wall_key.size() != static_cast<std::size_t>(ncells)) {
    e.wall_key.allocate(for_overwrite, ncells);
    fresh = true;
  }
  std::uint8_t* key = e.wall_key.data() - 1;
  int changed = fresh ? 1 : 0;
#pragma omp parallel reduction(| : changed) if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    auto flags = [&](int i) { return static_cast<std::uint8_t>((iwet[i] != 0 ? 1 : 0) | (held[i] == 0 ? 2 : 0)); };
    int differ = fresh ? 1 : 0;
    if (!fresh)
      for (int i = lo; i <= hi; ++i) differ |= key[i] != flags(i) ? 1 : 0;
    if (differ != 0)
      for (int i = lo; i <= hi; ++i) key[i] = flags(i);
    changed |= differ;
  }
  return changed != 0;
}

}  // namespace

namespace {

// Velocity gradients on a telescoping grid.
void derivatives_tel(Model& m) {
  auto& flow = m.flow;
  const auto& t = m.exp.tel;
  const int ncells = m.geo.ncells;
  const int* nbr = t.tel_nbr.data();       // tel_nbr(s, c) at nbr[8 (c - 1) + s - 1]
  const int* face = t.tel_cellface.data();
  const float* dsx = t.dsx_tel.data();
  const float* dsy = t.dsy_tel.data();
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  float* dux = flow.dux.data() - 1;
  float* duy = flow.duy.data() - 1;
  float* dvx = flow.dvx.data() - 1;
  float* dvy = flow.dvy.data() - 1;
  struct Side {
    float u, v, size;
  };
  // The neighbour values of side k (slots 2k+1, 2k+2) of cell i; size along
  // the side's normal (dx for east and west, dy for north and south).
  auto side = [&](int i, int k, const float* len, const float* sz) -> Side {
    const int* n = nbr + 8 * (i - 1) + 2 * k;
    const int* f = face + 8 * (i - 1) + 2 * k;
    const int a = n[0] > 0 ? n[0] : i;
    if (n[1] <= 0) return {u[a], v[a], sz[a]};
    const float la = len[f[0]], lb = len[f[1]], l = la + lb;
    const int b = n[1];
    return {(u[a] * la + u[b] * lb) / l, (v[a] * la + v[b] * lb) / l, (sz[a] * la + sz[b] * lb) / l};
  };
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    for (int i = lo; i <= hi; ++i) {
      const Side n = side(i, 0, dsy, dy), e = side(i, 1, dsx, dx), s = side(i, 2, dsy, dy), w = side(i, 3, dsx, dx);
      dux[i] = (e.u - u[i]) / dx[i];
      dvy[i] = (n.v - v[i]) / dy[i];
      duy[i] = (n.u - s.u) / (0.25f * n.size + 0.5f * dy[i] + 0.25f * s.size);
      dvx[i] = (e.v - w.v) / (0.25f * e.size + 0.5f * dx[i] + 0.25f * w.size);
    }
  }
}

}  // namespace

void DERIVATIVEEXP(Model& m) {
  if (m.geo.igridtype == 1) {
    derivatives_tel(m);
    return;
  }
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const int nf = geo.nmaxfaces;
  const int* c2c = geo.cell2cell.data();
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  float* dux = flow.dux.data() - 1;
  float* duy = flow.duy.data() - 1;
  float* dvx = flow.dvx.data() - 1;
  float* dvy = flow.dvy.data() - 1;
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    for (int i = lo; i <= hi; ++i) {
      const int* nb = c2c + nf * (i - 1);
      const int n = nb[0], e = nb[1], s = nb[2], w = nb[3];
      dux[i] = (u[e] - u[i]) / dx[i];
      dvy[i] = (v[n] - v[i]) / dy[i];
      duy[i] = (u[n] - u[s]) / (0.25f * dy[n] + 0.5f * dy[i] + 0.25f * dy[s]);
      dvx[i] = (v[e] - v[w]) / (0.25f * dx[e] + 0.5f * dx[i] + 0.25f * dx[w]);
    }
  }
}

void DISWALLEXP(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  auto& g = m.exp.g;
  const int ncells = geo.ncells;
  const int nd = geo.ncellsD;
  const float* x = geo.x.data() - 1;
  const float* y = geo.y.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  const int* iwet = flow.iwet.data() - 1;
  const int* held = g.activity_exp.data() + 2 * nd - 1;  // column 3: level computed
  float* dwall = flow.dwall.data() - 1;

  if (m.exp.wall_lines_x != geo.x.data() || m.exp.wall_lines_n != ncells || m.exp.wall_lines_nd != nd) {
    m.exp.wall_lines = centres_on_lines(geo);
    m.exp.wall_lines_x = geo.x.data();
    m.exp.wall_lines_n = ncells;
    m.exp.wall_lines_nd = nd;
    m.exp.wall_known = false;
  }
  // The distances depend on the grid and the flags alone: with neither
  // changed, dwall holds them already.  A new dry cell moves distances far
  // from it, so a change anywhere renews them all.
  if (!wall_flags_changed(m, iwet, held)) return;
  m.exp.wall_known = false;  // until the search below has filled dwall
  ++m.exp.wall_searches;
  const bool lines = m.exp.wall_lines;
  const int* c2c = geo.cell2cell.data();
  const int nf = geo.nmaxfaces;
  const int* ic = lines ? geo.icell.data() - 1 : nullptr;
  const int* jc = lines ? geo.jcell.data() - 1 : nullptr;
  auto half = [&](int c) { return 0.5f * std::min(dx[c], dy[c]); };
  // A dry cell inside the dry land: its neighbours north, east, south and
  // west are dry active cells one column or row away, none smaller.
  auto inland = [&](int c) {
    const int* nb = c2c + nf * (c - 1);
    const int di[4] = {0, 1, 0, -1}, dj[4] = {1, 0, -1, 0};
    for (int k = 0; k < 4; ++k) {
      const int b = nb[k];
      if (b < 1 || b > ncells || iwet[b] != 0 || ic[b] != ic[c] + di[k] || jc[b] != jc[c] + dj[k] ||
          !(half(b) >= half(c)))
        return false;
    }
    return true;
  };

  auto& dry = m.exp.wall_dry;
  auto& edge = m.exp.wall_edge;
  dry.pick.clear();  // keeps its storage: no allocation once it has held as many
  edge.pick.clear();
  for (int c = 1; c <= ncells; ++c) {
    if (iwet[c] != 0) continue;
    dry.pick.push_back(c);
    if (lines && !inland(c)) edge.pick.push_back(c);
  }
  bucket_build(dry, x, y, dx, dy);
  if (lines) bucket_build(edge, x, y, dx, dy);
  const EXP_BUCKETS& wet_search = lines ? edge : dry;
  auto& ghosts = m.exp.wall_ghost;
  ghosts.pick.resize(static_cast<std::size_t>(nd - ncells));
  for (int k = 0; k < nd - ncells; ++k) ghosts.pick[static_cast<std::size_t>(k)] = ncells + 1 + k;
  bucket_build(ghosts, x, y, dx, dy);

  // The searches differ in cost across the grid (cells near dry land stop
  // sooner): chunks are handed out as threads come free.  Each cell's value
  // is the same whichever thread forms it.
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    int near_dry = -1, near_edge = -1, near_ghost = -1;  // nearest entries of the previous cell
#pragma omp for schedule(dynamic, 2048)
    for (int i = 1; i <= ncells; ++i) {
      float d = iwet[i] != 0 ? bucket_nearest(wet_search, x[i], y[i], i, kNoWall, near_edge)
                             : bucket_nearest(dry, x[i], y[i], i, kNoWall, near_dry);
      if (held[i] == 0) d = bucket_nearest(ghosts, x[i], y[i], i, d, near_ghost);
      dwall[i] = d;
    }
  }
  m.exp.wall_dwall = flow.dwall.data();
  m.exp.wall_known = true;
}

}  // namespace zeb
