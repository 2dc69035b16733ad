// Bucket grids and a k-d tree that hand the coefficient builders their
// candidate sources in increasing number (see interp_search.h).
#include "interpolation/interp_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <numeric>
#include <string>

#include "core/console.h"
#include "geospatial/geo_lib.h"

namespace zeb {

namespace {

// Padding of a box: far above the rounding of a single-precision test.
double pad(double a, double b) { return 1e-5 * (1.0 + std::max(std::fabs(a), std::fabs(b))); }

// Rounds down to a bucket number and clamps it to 0..nb-1, so a coordinate on the far edge still
// lands in the last bucket: x0 = 0, h = 2, nb = 5 and x = 10 give 5, clamped to 4. The build and
// query methods both number buckets through this function, so the two agree.
long bucket(double x, double x0, double h, long nb) {
  const long b = static_cast<long>(std::floor((x - x0) / h));
  return std::clamp(b, 0L, nb - 1);
}

}  // namespace

// Lists each accepted box in every bucket it touches, so that a query needs to read only one
// bucket. The lists lie end to end in ids_, with start_ marking where each begins: one pass counts
// the entries, a running sum turns counts into offsets, and a second pass fills the slots.
void BoxBuckets::build(int n, const std::function<bool(int, double&, double&, double&, double&)>& box) {
  struct Box {
    double xlo, xhi, ylo, yhi;
    int id;
  };
  std::vector<Box> boxes;
  boxes.reserve(static_cast<std::size_t>(std::max(n, 0)));
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300, area = 0;
  for (int i = 1; i <= n; ++i) {
    Box b{0, 0, 0, 0, i};
    // A skipped item leaves a gap in the ids; the others keep their own number i.
    if (!box(i, b.xlo, b.xhi, b.ylo, b.yhi)) continue;
    const double px = pad(b.xlo, b.xhi), py = pad(b.ylo, b.yhi);
    b.xlo -= px, b.xhi += px, b.ylo -= py, b.yhi += py;
    xmin = std::min(xmin, b.xlo), xmax = std::max(xmax, b.xhi);
    ymin = std::min(ymin, b.ylo), ymax = std::max(ymax, b.yhi);
    area += (b.xhi - b.xlo) * (b.yhi - b.ylo);
    boxes.push_back(b);
  }
  ids_.clear();
  start_.assign(1, 0);
  nbx_ = nby_ = 0;
  // With no boxes nbx_ stays 0, which makes query return an empty span.
  if (boxes.empty()) return;
  x0_ = xmin, y0_ = ymin;
  // Buckets about the size of a mean box, at most 4 per box over the range.
  const double wx = xmax - xmin, wy = ymax - ymin;
  h_ = std::sqrt(area / static_cast<double>(boxes.size()));
  // The lower limits on h_ bound the memory used, and 1e-12 keeps the divisions below defined. For
  // 100 boxes of 10 by 10 over 1000 by 1000, padding aside, the mean side is 10 but the second
  // term is sqrt(1e6 / 416) = 49.03, which wins and gives 21 by 21 buckets.
  h_ = std::max({h_, std::sqrt(wx * wy / (4.0 * static_cast<double>(boxes.size()) + 16.0)), wx / 4096.0,
                 wy / 4096.0, 1e-12});
  nbx_ = static_cast<long>(wx / h_) + 1;
  nby_ = static_cast<long>(wy / h_) + 1;
  std::vector<std::size_t> count(static_cast<std::size_t>(nbx_ * nby_) + 1, 0);
  auto each = [&](const Box& b, auto&& f) {
    const long i0 = bucket(b.xlo, x0_, h_, nbx_), i1 = bucket(b.xhi, x0_, h_, nbx_);
    const long j0 = bucket(b.ylo, y0_, h_, nby_), j1 = bucket(b.yhi, y0_, h_, nby_);
    for (long j = j0; j <= j1; ++j)
      for (long i = i0; i <= i1; ++i) f(static_cast<std::size_t>(j * nbx_ + i));
  };
  // Counting into k + 1 makes the running sum yield start offsets: bucket sizes 2, 0, 3 are stored
  // as 0, 2, 0, 3 and become 0, 2, 2, 5, so bucket 1 is empty and bucket 2 owns slots 2 to 4.
  for (const Box& b : boxes) each(b, [&](std::size_t k) { ++count[k + 1]; });
  std::partial_sum(count.begin(), count.end(), count.begin());
  start_ = count;
  ids_.resize(start_.back());
  std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
  for (const Box& b : boxes) each(b, [&](std::size_t k) { ids_[next[k]++] = b.id; });  // ids ascend
}

std::span<const int> BoxBuckets::query(double x, double y) const {
  // The test is written as a negated "inside" so that a NaN coordinate is rejected too, before it
  // reaches the cast to an integer in bucket.
  if (nbx_ == 0 || !(x >= x0_ && y >= y0_ && x <= x0_ + h_ * static_cast<double>(nbx_) &&
                     y <= y0_ + h_ * static_cast<double>(nby_)))
    return {};
  const std::size_t k = static_cast<std::size_t>(bucket(y, y0_, h_, nby_) * nbx_ + bucket(x, x0_, h_, nbx_));
  // The span points into ids_, so it holds only until the next build.
  return {ids_.data() + start_[k], start_[k + 1] - start_[k]};
}

void IntervalBuckets::build(int n, const std::function<void(int, double&, double&)>& interval) {
  std::vector<double> lo(static_cast<std::size_t>(std::max(n, 0))), hi(lo.size());
  double xmin = 1e300, xmax = -1e300, len = 0;
  for (int i = 1; i <= n; ++i) {
    double a = 0, b = 0;
    interval(i, a, b);
    const double p = pad(a, b);
    lo[static_cast<std::size_t>(i - 1)] = a - p, hi[static_cast<std::size_t>(i - 1)] = b + p;
    xmin = std::min(xmin, a - p), xmax = std::max(xmax, b + p), len += b - a + 2 * p;
  }
  ids_.clear();
  start_.assign(1, 0);
  nb_ = 0;
  if (n <= 0) return;
  x0_ = xmin;
  // The second term keeps the number of buckets near 4n + 16 even when short intervals are spread
  // over a long range.
  h_ = std::max({len / n, (xmax - xmin) / (4.0 * n + 16.0), 1e-12});
  nb_ = static_cast<long>((xmax - xmin) / h_) + 1;
  std::vector<std::size_t> count(static_cast<std::size_t>(nb_) + 1, 0);
  // This loop and the filling loop below must visit the same buckets, since each slot filled there
  // was reserved here.
  for (std::size_t i = 0; i < lo.size(); ++i)
    for (long k = bucket(lo[i], x0_, h_, nb_); k <= bucket(hi[i], x0_, h_, nb_); ++k)
      ++count[static_cast<std::size_t>(k) + 1];
  std::partial_sum(count.begin(), count.end(), count.begin());
  start_ = count;
  ids_.resize(start_.back());
  std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < lo.size(); ++i)
    for (long k = bucket(lo[i], x0_, h_, nb_); k <= bucket(hi[i], x0_, h_, nb_); ++k)
      ids_[next[static_cast<std::size_t>(k)]++] = static_cast<int>(i) + 1;
}

std::span<const int> IntervalBuckets::query(double x) const {
  if (nb_ == 0 || !(x >= x0_ && x <= x0_ + h_ * static_cast<double>(nb_))) return {};
  const std::size_t k = static_cast<std::size_t>(bucket(x, x0_, h_, nb_));
  return {ids_.data() + start_[k], start_[k + 1] - start_[k]};
}

// The three vectors must have equal length. Their entries are reordered while the tree is built,
// so afterwards only id_ tells which point is which.
void NearestPoints::build(std::vector<float> x, std::vector<float> y, std::vector<int> id) {
  x_ = std::move(x), y_ = std::move(y), id_ = std::move(id);
  nodes_.clear();
  if (!x_.empty()) make(0, static_cast<int>(x_.size()), 0);
}

// Stores the node with the tight box of its points before making its children, so the root is node
// 0, where nearest starts.
int NearestPoints::make(int first, int last, int depth) {
  Node nd{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
          -std::numeric_limits<float>::max(), first, last, -1, -1};
  for (int k = first; k < last; ++k) {
    nd.xlo = std::min(nd.xlo, x_[k]), nd.xhi = std::max(nd.xhi, x_[k]);
    nd.ylo = std::min(nd.ylo, y_[k]), nd.yhi = std::max(nd.yhi, y_[k]);
  }
  const int self = static_cast<int>(nodes_.size());
  nodes_.push_back(nd);
  // Stopping at 8 points also ensures that both halves of a split are non-empty; 9 points split
  // into 4 and 5.
  if (last - first <= 8) return self;
  // Split the wider side at the median; the order of points inside a node
  // plays no part (ties are settled by id).
  const bool alongx = (nd.xhi - nd.xlo) >= (nd.yhi - nd.ylo);
  const int mid = (first + last) / 2;
  std::vector<int> order(static_cast<std::size_t>(last - first));
  std::iota(order.begin(), order.end(), first);
  std::nth_element(order.begin(), order.begin() + (mid - first), order.end(), [&](int a, int b) {
    return alongx ? x_[a] < x_[b] : y_[a] < y_[b];
  });
  std::vector<float> xs, ys;
  std::vector<int> is;
  // The points are gathered into temporaries first, because copying in place would overwrite
  // entries still to be read.
  for (int k : order) xs.push_back(x_[k]), ys.push_back(y_[k]), is.push_back(id_[k]);
  std::copy(xs.begin(), xs.end(), x_.begin() + first);
  std::copy(ys.begin(), ys.end(), y_.begin() + first);
  std::copy(is.begin(), is.end(), id_.begin() + first);
  const int l = make(first, mid, depth + 1);
  const int r = make(mid, last, depth + 1);
  // The children are set through the index, as the recursive calls may have moved the storage of
  // nodes_.
  nodes_[static_cast<std::size_t>(self)].left = l;
  nodes_[static_cast<std::size_t>(self)].right = r;
  return self;
}

namespace {
// Gives 0 inside the box and otherwise the distance to its nearest edge or corner, a lower bound
// for all points in it. For a box 0..10 by 0..10 and the point (13, 14), dx = 3, dy = 4 and the
// result is 5.
double box_distance(float xlo, float xhi, float ylo, float yhi, float x, float y) {
  const double dx = std::max({static_cast<double>(xlo) - x, 0.0, static_cast<double>(x) - xhi});
  const double dy = std::max({static_cast<double>(ylo) - y, 0.0, static_cast<double>(y) - yhi});
  return std::sqrt(dx * dx + dy * dy);
}
// A node whose box lies farther than this cannot hold a point that equals or
// beats best once the single-precision distance is rounded.
bool beyond(double d, float best) { return d > static_cast<double>(best) * (1.0 + 1e-5) + 1e-5; }
}  // namespace

void NearestPoints::search(int node, float x, float y, float& best, int& bestid) const {
  const Node& nd = nodes_[static_cast<std::size_t>(node)];
  if (beyond(box_distance(nd.xlo, nd.xhi, nd.ylo, nd.yhi, x, y), best)) return;
  if (nd.left < 0) {
    for (int k = nd.first; k < nd.last; ++k) {
      const float d = interp_distance(x_[k] - x, y_[k] - y);
      // Equal distances go to the lower id, which makes the result independent of the order of
      // visits.
      if (d < best || (d == best && id_[k] < bestid)) best = d, bestid = id_[k];
    }
    return;
  }
  const Node& l = nodes_[static_cast<std::size_t>(nd.left)];
  const Node& r = nodes_[static_cast<std::size_t>(nd.right)];
  // Visiting the nearer child first tends to shrink best early, so the other child can often be
  // skipped whole.
  const bool leftfirst = box_distance(l.xlo, l.xhi, l.ylo, l.yhi, x, y) <= box_distance(r.xlo, r.xhi, r.ylo, r.yhi, x, y);
  search(leftfirst ? nd.left : nd.right, x, y, best, bestid);
  search(leftfirst ? nd.right : nd.left, x, y, best, bestid);
}

int NearestPoints::nearest(float x, float y, float& dist) const {
  if (x_.empty()) return 0;
  float best = std::numeric_limits<float>::max();
  int bestid = std::numeric_limits<int>::max();
  search(0, x, y, best, bestid);
  // Because of the 1e-15 under the root, dist is about 3.2e-8 rather than 0 for a coincident
  // point.
  dist = best;
  return bestid;
}

void interp_percent_line(double pct) {
  char b[32];
  std::snprintf(b, sizeof b, "%6.2f", pct);
  console_line(std::string("  Percent complete: ") + b);
}

std::vector<char> interp_quad_starts(const InterpTelSource& s, bool rectangles_only) {
  const auto& c2c = *s.cell2cell;
  const auto& dir = *s.idirface;
  const auto& ncface = *s.ncface;
  const auto& x = *s.x;
  const auto& y = *s.y;
  auto count = [&](int c, int d) {
    int n = 0;
    for (int k = 1; k <= ncface(c); ++k) n += dir(k, c) == d;
    return n;
  };
  std::vector<char> quad(static_cast<std::size_t>(s.ncells) + 1, 0);
  for (int c = 1; c <= s.ncells; ++c) {
    // Exactly one face on each side rules out sides split by refinement; entries 1 and 2 of
    // cell2cell are then read as the north and east neighbours.
    if (count(c, 1) != 1 || count(c, 2) != 1) continue;
    const int e = c2c(2, c);
    if (e == 0 || e > s.ncells) continue;  // a dummy cell has no faces of its own
    // The cell north of E may still be numbered above ncells, so a caller that needs four active
    // corners must check them itself, as INTERP_COEF_TEL2CART does.
    if (count(e, 1) != 1 || c2c(1, e) <= 0) continue;
    bool ok = true;
    if (rectangles_only) {
      const int n = c2c(1, c), ne = c2c(1, e);
      // The tolerance follows the shorter side: a cell of 20 by 40 allows an offset of 0.002.
      const float tol = 1e-4f * std::min((*s.dx)(c), (*s.dy)(c));
      ok = std::fabs(x(n) - x(c)) <= tol && std::fabs(x(ne) - x(e)) <= tol && std::fabs(y(e) - y(c)) <= tol &&
           std::fabs(y(ne) - y(n)) <= tol;
    }
    quad[static_cast<std::size_t>(c)] = ok;
  }
  return quad;
}

bool interp_centre_triangle(Model& m, int c, int ncells, const Array<int>& ncface, const Array<int, 2>& cell2cell,
                            const Array<float>& x, const Array<float>& y, float xp, float yp, int* cells, float* w) {
  const int nf = ncface(c);
  for (int f = 1; f <= nf; ++f) {
    // The last neighbour is paired with the first to close the ring: four faces give the pairs
    // 1-2, 2-3, 3-4 and 4-1.
    const int a = cell2cell(f, c), b = cell2cell(f < nf ? f + 1 : 1, c);
    if (a < 1 || a > ncells || b < 1 || b > ncells) continue;
    const float xt[3] = {x(c), x(a), x(b)}, yt[3] = {y(c), y(a), y(b)};
    if (!INTRIANGLE(xp, yp, xt, yt)) continue;
    INTERP_COEF_TRI(m, xp, yp, xt, yt, w);
    // The cells are stored in the order of the corners in xt and yt, so that w[k] belongs to
    // cells[k].
    cells[0] = c, cells[1] = a, cells[2] = b;
    return true;
  }
  return false;
}

}  // namespace zeb
