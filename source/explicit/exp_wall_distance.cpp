// Distance of each cell to the nearest dry cell, for the mixing-length model
// of the explicit solver.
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
//
// When a few cells changed, the distances are renewed from the last ones.
// Each distance is the least of a set of values, one per candidate cell,
// each formed by a fixed formula, so it does not depend on the order the set
// is visited, and a set that changed by a few members gives its new least
// from the old one:
//   - cells that dried join every cell's set: the new distance is the least
//     of the old one and of the distances to them;
//   - cells that flooded leave every set, and the ghost cells leave the set
//     of a cell whose level is no longer imposed: only a cell whose old
//     distance came from a cell that left can grow, and such a cell searches
//     the whole new set (the dry cells of the last full search that are
//     still dry, and the cells that dried since);
//   - the ghost cells join the set of a cell whose level became imposed: the
//     least of its old distance and of its ghost search.
// A cell's own wet flag only picks which list its search walks, the edge
// cells or all dry cells, and both give the least over all dry cells but
// itself.  Any list that holds every dry cell at the edge gives that least
// too: a wet cell that searches anew walks the edge cells of the last full
// search that are still dry, the cells that dried since, and the cells of
// the dry land then that have come to its edge since (a cell comes to the
// edge only when it or a neighbour changes).  Where a candidate ties with
// the kept one, any of them gives the same value.  So the renewed distances
// equal those of a full search to the last bit.  Many changes (more than
// 1/kPartialShare of the cells, or as many cells dried since the last full
// search or come to the edge since) make a full search instead.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_wall_buckets.h"

namespace zeb {

namespace {

using wall::bucket_build;
using wall::bucket_nearest;

constexpr float kNoWall = 1.0e9f;   // wall distance with nothing to measure to [m]
constexpr int kPartialShare = 25;   // a renewal from the last distances for changes up to ncells / 25

// wall_key bits: wet; level imposed; in wall_dry; in wall_edge; in wall_exposed.
constexpr std::uint8_t kWet = 1, kImposed = 2, kInBase = 4, kInEdge = 8, kExposed = 16;
constexpr std::uint8_t kFlags = kWet | kImposed;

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

// What the searches read, 1-based.  held is column 3 of activity_exp: 0
// where a boundary imposes the cell's level.
struct WallInputs {
  int ncells = 0, nd = 0;
  const float *x = nullptr, *y = nullptr, *dx = nullptr, *dy = nullptr;
  const int *iwet = nullptr, *held = nullptr;
  float* dwall = nullptr;
  bool lines = false;  // whether the centres lie on lines of columns and rows
  const int *c2c = nullptr, *ic = nullptr, *jc = nullptr;
  int nf = 0;
  std::uint8_t flags(int i) const {
    return static_cast<std::uint8_t>((iwet[i] != 0 ? kWet : 0) | (held[i] == 0 ? kImposed : 0));
  }
  float half(int c) const { return 0.5f * std::min(dx[c], dy[c]); }
  // A dry cell inside the dry land (centres on lines only): its neighbours
  // north, east, south and west are dry active cells one column or row away,
  // none smaller.
  bool inland(int c) const {
    const int* nb = c2c + nf * (c - 1);
    const int di[4] = {0, 1, 0, -1}, dj[4] = {1, 0, -1, 0};
    for (int k = 0; k < 4; ++k) {
      const int b = nb[k];
      if (b < 1 || b > ncells || iwet[b] != 0 || ic[b] != ic[c] + di[k] || jc[b] != jc[c] + dj[k] ||
          !(half(b) >= half(c)))
        return false;
    }
    return true;
  }
};

// The search over all candidates: builds the bucket grids of the dry cells
// (the base of later renewals), of the edge cells and of the ghost cells,
// and fills dwall, wall_dist, wall_from and wall_key for every cell.
void full_search(Model& m, const WallInputs& in) {
  auto& e = m.exp;
  const int ncells = in.ncells, nd = in.nd;
  const float *x = in.x, *y = in.y, *dx = in.dx, *dy = in.dy;
  const int *iwet = in.iwet, *held = in.held;
  const bool lines = in.lines;

  auto& dry = e.wall_dry;
  auto& edge = e.wall_edge;
  if (e.wall_key.size() != static_cast<std::size_t>(ncells)) e.wall_key.allocate(for_overwrite, ncells);
  std::uint8_t* key = e.wall_key.data() - 1;
  dry.pick.clear();  // keeps its storage: no allocation once it has held as many
  edge.pick.clear();
  for (int c = 1; c <= ncells; ++c) {
    key[c] = in.flags(c);
    if (iwet[c] != 0) continue;
    dry.pick.push_back(c);
    key[c] |= kInBase;
    if (lines && !in.inland(c)) edge.pick.push_back(c), key[c] |= kInEdge;
  }
  bucket_build(dry, x, y, dx, dy);
  if (lines) bucket_build(edge, x, y, dx, dy);
  const EXP_BUCKETS& wet_search = lines ? edge : dry;
  auto& ghosts = e.wall_ghost;
  ghosts.pick.resize(static_cast<std::size_t>(nd - ncells));
  for (int k = 0; k < nd - ncells; ++k) ghosts.pick[static_cast<std::size_t>(k)] = ncells + 1 + k;
  bucket_build(ghosts, x, y, dx, dy);
  e.wall_extra.pick.clear();
  e.wall_exposed.pick.clear();

  if (e.wall_dist.size() != static_cast<std::size_t>(ncells)) e.wall_dist.allocate(for_overwrite, ncells);
  if (e.wall_from.size() != static_cast<std::size_t>(ncells)) e.wall_from.allocate(for_overwrite, ncells);
  float* dist = e.wall_dist.data() - 1;
  int* from = e.wall_from.data() - 1;
  float* dwall = in.dwall;

  // The searches differ in cost across the grid (cells near dry land stop
  // sooner): chunks are handed out as threads come free.  Each cell's value
  // is the same whichever thread forms it.
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    int near_dry = -1, near_edge = -1, near_ghost = -1;  // nearest entries of the previous cell
#pragma omp for schedule(dynamic, 2048)
    for (int i = 1; i <= ncells; ++i) {
      int s = -1, f = -1;
      float d = iwet[i] != 0 ? bucket_nearest(wet_search, x[i], y[i], i, kNoWall, near_edge, s)
                             : bucket_nearest(dry, x[i], y[i], i, kNoWall, near_dry, s);
      if (held[i] == 0) {
        d = bucket_nearest(ghosts, x[i], y[i], i, d, near_ghost, f);
        if (f >= 0) s = f;
      }
      dwall[i] = dist[i] = d;
      from[i] = s;
    }
  }
}

// The cells whose flags differ from those in wall_key, ascending, into
// wall_changed; returns their number.
int list_changes(Model& m, const WallInputs& in) {
  const std::uint8_t* key = m.exp.wall_key.data() - 1;
  auto& out = m.exp.wall_changed;
  auto count = [&](int c) { return (key[c] & kFlags) != in.flags(c) ? 1 : 0; };
  auto alloc = [&](int n) { out.resize(static_cast<std::size_t>(n)); };
  auto put = [&](int c, int at) { out[static_cast<std::size_t>(at - 1)] = c; };
  return exp_list_by_blocks(in.ncells, count, alloc, put);
}

// Renews the distances from the last ones after the changes listed in
// wall_changed (see the head of the file).  Returns false, having changed
// neither dwall nor the kept distances and cells, when the changes are too
// many for it: a full search must follow.
bool partial_renewal(Model& m, const WallInputs& in) {
  auto& e = m.exp;
  const int ncells = in.ncells;
  const auto limit = static_cast<std::size_t>(ncells / kPartialShare);
  if (e.wall_changed.size() > limit) return false;
  const float *x = in.x, *y = in.y, *dx = in.dx, *dy = in.dy;
  const int* iwet = in.iwet;
  std::uint8_t* key = e.wall_key.data() - 1;
  // The cells that dried join the sets; with the dry cells not in the base
  // that stay dry they are the dry cells the base lacks.
  auto& added = e.wall_added;
  auto& extra = e.wall_extra;
  added.pick.clear();
  for (int c : e.wall_changed)
    if ((key[c] & kWet) != 0 && iwet[c] == 0) added.pick.push_back(c);
  std::size_t kept = 0;
  for (int c : extra.pick)
    if (iwet[c] == 0) extra.pick[kept++] = c;
  extra.pick.resize(kept);
  for (int c : added.pick)
    if ((key[c] & kInBase) == 0) extra.pick.push_back(c);
  if (extra.pick.size() > limit) return false;
  // Where wet cells search only the edge cells: the dry cells of the base,
  // inside the dry land then, that may have come to its edge since.  A cell
  // comes to the edge only when it or one of its neighbours changes, so it
  // is found among the changed cells and their neighbours, and stays listed
  // while it stays dry.
  auto& exposed = e.wall_exposed;
  if (in.lines) {
    kept = 0;
    for (int c : exposed.pick)
      if (iwet[c] == 0)
        exposed.pick[kept++] = c;
      else
        key[c] = static_cast<std::uint8_t>(key[c] & ~kExposed);
    exposed.pick.resize(kept);
    auto consider = [&](int c) {
      if (c < 1 || c > ncells || iwet[c] != 0 || (key[c] & kInBase) == 0 || (key[c] & (kInEdge | kExposed)) != 0 ||
          in.inland(c))
        return;
      key[c] = static_cast<std::uint8_t>(key[c] | kExposed);
      exposed.pick.push_back(c);
    };
    for (int c : e.wall_changed) {
      consider(c);
      const int* nb = in.c2c + in.nf * (c - 1);
      for (int k = 0; k < 4; ++k) consider(nb[k]);
    }
    if (exposed.pick.size() > limit) return false;
  }
  bucket_build(added, x, y, dx, dy);
  bucket_build(extra, x, y, dx, dy);
  bucket_build(exposed, x, y, dx, dy);

  // The box of the added centres, for a cheap test of whether any of them
  // can come nearer than a cell's distance (with room for the rounding of
  // the distances measured in single precision).
  const bool any_added = !added.pick.empty();
  double bx0 = 0.0, bx1 = 0.0, by0 = 0.0, by1 = 0.0;
  if (any_added) {
    bx0 = bx1 = x[added.pick[0]];
    by0 = by1 = y[added.pick[0]];
    for (int c : added.pick) {
      bx0 = std::min<double>(bx0, x[c]);
      bx1 = std::max<double>(bx1, x[c]);
      by0 = std::min<double>(by0, y[c]);
      by1 = std::max<double>(by1, y[c]);
    }
  }
  const double box_size = std::fabs(bx0) + std::fabs(bx1) + std::fabs(by0) + std::fabs(by1);
  const double added_half = added.hmax;
  auto may_near = [&](double px, double py, double d) {
    const double ex = px < bx0 ? bx0 - px : px > bx1 ? px - bx1 : 0.0;
    const double ey = py < by0 ? by0 - py : py > by1 ? py - by1 : 0.0;
    const double r = d + added_half + 1e-5 * (std::fabs(px) + std::fabs(py) + box_size + std::fabs(d) + added_half);
    return ex * ex + ey * ey <= r * r;
  };

  const EXP_BUCKETS& base = e.wall_dry;
  const EXP_BUCKETS& wet_base = in.lines ? e.wall_edge : e.wall_dry;
  const EXP_BUCKETS& ghosts = e.wall_ghost;
  float* dist = e.wall_dist.data() - 1;
  int* from = e.wall_from.data() - 1;
  float* dwall = in.dwall;
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    int near_added = -1, near_base = -1, near_edge = -1, near_extra = -1, near_exposed = -1, near_ghost = -1;
#pragma omp for schedule(dynamic, 4096)
    for (int i = 1; i <= ncells; ++i) {
      const std::uint8_t was = key[i], now = in.flags(i);
      const bool imposed = (now & kImposed) != 0;
      float d = dist[i];
      const int s0 = from[i];
      int s = s0, f = -1;
      const bool stays = s < 0 || (s <= ncells ? iwet[s] == 0 : imposed);
      if (!stays) {  // the cell that gave the distance left the set
        if ((now & kWet) != 0) {
          d = bucket_nearest<true>(wet_base, x[i], y[i], i, kNoWall, near_edge, s, iwet);
          d = bucket_nearest(exposed, x[i], y[i], i, d, near_exposed, f);
          if (f >= 0) s = f;
        } else {
          d = bucket_nearest<true>(base, x[i], y[i], i, kNoWall, near_base, s, iwet);
        }
        d = bucket_nearest(extra, x[i], y[i], i, d, near_extra, f);
        if (f >= 0) s = f;
        if (imposed) {
          d = bucket_nearest(ghosts, x[i], y[i], i, d, near_ghost, f);
          if (f >= 0) s = f;
        }
      } else {
        if (any_added && may_near(x[i], y[i], d)) {
          d = bucket_nearest(added, x[i], y[i], i, d, near_added, f);
          if (f >= 0) s = f;
        }
        if (imposed && (was & kImposed) == 0) {
          d = bucket_nearest(ghosts, x[i], y[i], i, d, near_ghost, f);
          if (f >= 0) s = f;
        }
      }
      // A candidate that joined gives a new distance only when it is below
      // the old one, so the distance is new where the cell is.
      dwall[i] = d;
      if (!stays || s != s0) dist[i] = d, from[i] = s;
      const auto k = static_cast<std::uint8_t>((was & ~kFlags) | now);
      if (k != was) key[i] = k;
    }
  }
  return true;
}

}  // namespace

void DISWALLEXP(Model& m) {
  auto& e = m.exp;
  const auto& geo = m.geo;
  const int nd = geo.ncellsD;
  WallInputs in;
  in.ncells = geo.ncells;
  in.nd = nd;
  in.x = geo.x.data() - 1;
  in.y = geo.y.data() - 1;
  in.dx = geo.dx.data() - 1;
  in.dy = geo.dy.data() - 1;
  in.iwet = m.flow.iwet.data() - 1;
  in.held = e.g.activity_exp.data() + 2 * nd - 1;  // column 3: level computed
  in.dwall = m.flow.dwall.data() - 1;
  in.c2c = geo.cell2cell.data();
  in.nf = geo.nmaxfaces;

  if (e.wall_lines_x != geo.x.data() || e.wall_lines_n != in.ncells || e.wall_lines_nd != nd) {
    e.wall_lines = centres_on_lines(geo);
    e.wall_lines_x = geo.x.data();
    e.wall_lines_n = in.ncells;
    e.wall_lines_nd = nd;
    e.wall_known = false;
  }
  in.lines = e.wall_lines;
  in.ic = in.lines ? geo.icell.data() - 1 : nullptr;
  in.jc = in.lines ? geo.jcell.data() - 1 : nullptr;
  // The distances depend on the grid and the flags alone: with neither
  // changed, dwall holds them already.
  const auto n = static_cast<std::size_t>(in.ncells);
  const bool fresh = !e.wall_known || e.wall_dwall != m.flow.dwall.data() || e.wall_key.size() != n ||
                     e.wall_dist.size() != n || e.wall_from.size() != n;
  if (!fresh && list_changes(m, in) == 0) return;
  e.wall_known = false;  // until dwall is filled below
  ++e.wall_searches;
  if (!fresh && partial_renewal(m, in))
    ++e.wall_partial;
  else
    full_search(m, in);
  e.wall_dwall = m.flow.dwall.data();
  e.wall_known = true;
}

}  // namespace zeb
