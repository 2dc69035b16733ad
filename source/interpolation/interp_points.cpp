// Weights that read a field of another grid at a list of points.
//
// For each target point, in a fixed order: an exact hit on a source centre,
// a bilinear quad of four centres, a triangle of three (barycentric weights,
// computed in the triangle's unit box), and failing all of these the nearest
// source point with the cosine taper
//   w = 0.5 cos(pi min(d, dmax) / dmax) + 0.5        (1 at d = 0, 0 from dmax on).
// Target points are global (projected) coordinates; a grid's local frame is
//   xl = (x - x0) cos a + (y - y0) sin a,   yl = (y - y0) cos a - (x - x0) sin a.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_lib.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_search.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Builds interpolation stencils (source indices in ids, weights in w) for a set of target points,
// and applies them to source fields in separate routines, so one stencil can serve many fields.
// The builders that take points or a cell list clear both arrays, bring each target into the frame
// its source uses, and hand it to tri_point, tel_point or a WaveGridLocator. Triangle and
// telescoping stencils store a kind followed by source numbers, while Cartesian ones store a
// signed i, j pair, so each must be read by its matching apply routine. Numbering starts at 1, and
// 0 marks an unused slot.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kPi = 3.14159265f;

// The added 1e-15 gives coincident points about 3.2e-8 instead of 0, far below the 0.001 limit of
// the exact-hit test.
float distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy + 1e-15f); }

// Global point to a grid's local frame.
void to_local(float x0, float y0, float azimuth, float x, float y, float& xl, float& yl) {
  const float a = azimuth * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
  xl = (x - x0) * ca + (y - y0) * sa;
  yl = (y - y0) * ca - (x - x0) * sa;
}
// A grid's local frame to global coordinates.
void to_global(float x0, float y0, float azimuth, float xl, float yl, float& x, float& y) {
  // Inverse of to_local for the same origin and azimuth. With azimuth 90, local (1, 0) becomes
  // (x0, y0 + 1), and to_local turns that back into (1, 0).
  const float a = azimuth * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
  x = x0 + xl * ca - yl * sa;
  y = y0 + xl * sa + yl * ca;
}

std::string three(const float* v) {
  return list_directed(v[0]) + list_directed(v[1]) + list_directed(v[2]);
}

// Triangle mesh: the first containing triangle, else the nearest node.
// rec receives (kind, node, node, node); w three weights.
void tri_point(Model& m, int ntri, int nnodes, const Array<float>& xnode, const Array<float>& ynode,
               const Array<int, 2>& tri, const std::vector<float>& area, float xp, float yp, float dmax, int* rec,
               float* w) {
  // Triangles are scanned in increasing number and the first hit returns, so a point on a shared
  // edge goes to the lowest-numbered triangle that accepts it.
  for (int t = 1; t <= ntri; ++t) {
    float xt[3], yt[3];
    for (int c = 0; c < 3; ++c) xt[c] = xnode(tri(c + 1, t)), yt[c] = ynode(tri(c + 1, t));
    // Areas are optional: an empty vector hands INTRIANGLE a null pointer, otherwise triangle t
    // uses entry t - 1.
    const float* a = area.empty() ? nullptr : &area[static_cast<std::size_t>(t - 1)];
    if (!INTRIANGLE(xp, yp, xt, yt, a)) continue;
    rec[0] = 3;
    for (int c = 0; c < 3; ++c) rec[c + 1] = tri(c + 1, t);
    INTERP_COEF_TRI(m, xp, yp, xt, yt, w);
    return;
  }
  float best = 1e20f;
  int nearest = 0;
  for (int n = 1; n <= nnodes; ++n) {
    const float d = distance(xnode(n) - xp, ynode(n) - yp);
    // The strict comparison keeps the lowest-numbered node on a tie. With no nodes, nearest stays
    // 0, which the apply routine skips.
    if (d < best) best = d, nearest = n;
  }
  // Kind 0 marks a nearest-node result. Only slot 1 is set here, so the caller must pass rec and w
  // already zeroed.
  rec[0] = 0;
  rec[1] = nearest;
  w[0] = interp_taper(best, dmax);
}

// Cartesian or telescoping source, one point in its local frame: ids(1..5, p), w(1..4, p).
void tel_point(Model& m, const InterpTelSource& s, const std::vector<char>& quad, float xl, float yl, float dmax,
               Array<int, 2>& ids, Array<float, 2>& w, int p) {
  const auto& x = *s.x;
  const auto& y = *s.y;
  const auto& c2c = *s.cell2cell;
  const int nc = s.ncells;
  // Neighbour numbers outside 1..ncells are rejected, so the quad search never uses them as
  // corners.
  auto active = [nc](int c) { return c >= 1 && c <= nc; };

  // a. Exact hit.
  for (int c = 1; c <= nc; ++c)
    if (distance(x(c) - xl, y(c) - yl) <= 0.001f) {
      // The kind in ids(1, p) is 1 for an exact hit, 4 for a quad, 3 for a triangle and 0 for the
      // nearest centre. Slots beyond those written keep the zeros the caller filled in.
      ids(1, p) = 1, ids(2, p) = c;
      w(1, p) = 1.0f;
      return;
    }

  // b. Bilinear quad south-west corner c, east E, north-east NE, north N.
  for (int c = 1; c <= nc; ++c) {
    // The quad flags are indexed directly by cell number, without a shift, and screen out cells
    // before any neighbour is looked up.
    if (!quad[static_cast<std::size_t>(c)]) continue;
    const int n = c2c(1, c), e = c2c(2, c);
    if (!active(n) || !active(e)) continue;
    // The fourth corner is reached as the north neighbour of the east cell, so that cell must be
    // active before its own neighbours are read.
    const int ne = c2c(1, e);
    if (!active(ne)) continue;
    if (!(x(c) <= xl + 1e-15f && y(c) <= yl + 1e-15f && x(e) >= xl - 1e-15f && y(n) >= yl - 1e-15f)) continue;
    const float sx = (xl - x(c)) / (x(e) - x(c)), ty = (yl - y(c)) / (y(n) - y(c));
    // Corners run c, E, NE, N, and the weights below must keep that order. For sx = 0.25 and ty =
    // 0.5 they are 0.375, 0.125, 0.125 and 0.375, which sum to 1.
    ids(1, p) = 4, ids(2, p) = c, ids(3, p) = e, ids(4, p) = ne, ids(5, p) = n;
    w(1, p) = (1 - sx) * (1 - ty);
    w(2, p) = sx * (1 - ty);
    w(3, p) = sx * ty;
    w(4, p) = ty * (1 - sx);
    return;
  }

  // c. The first containing cell and the triangles of centres around it.
  for (int c = 1; c <= nc; ++c) {
    // Doubling the offset compares it with the full cell width. With dx = 10 and a centre at 100,
    // xl = 105 gives 10 <= 10 and counts as inside, so on a shared edge the lower-numbered cell is
    // chosen.
    if (!(2 * std::fabs(x(c) - xl) <= (*s.dx)(c) + 1e-5f && 2 * std::fabs(y(c) - yl) <= (*s.dy)(c) + 1e-5f)) continue;
    int tc[3];
    float tw[3];
    if (interp_centre_triangle(m, c, nc, *s.ncface, c2c, x, y, xl, yl, tc, tw)) {
      ids(1, p) = 3, ids(2, p) = tc[0], ids(3, p) = tc[1], ids(4, p) = tc[2];
      for (int j = 0; j < 3; ++j) w(j + 1, p) = tw[j];
      return;
    }
    break;  // only the first containing cell is tried
  }

  // d. Outside: the nearest centre.
  float best = 1e20f;
  int nearest = 0;
  for (int c = 1; c <= nc; ++c) {
    const float d = distance(x(c) - xl, y(c) - yl);
    // Ties go to the lowest cell number, and the taper then shrinks the value with distance
    // instead of extending it unchanged.
    if (d < best) best = d, nearest = c;
  }
  ids(1, p) = 0, ids(2, p) = nearest;
  w(1, p) = interp_taper(best, dmax);
}

}  // namespace

float interp_taper(float d, float dmax) {
  // A zero, negative or NaN dmax gives weight 0 and avoids the division below.
  if (!(dmax > 0.0f)) return 0.0f;
  // Clamping d to dmax stops the cosine from rising again: without it the weight would be back at
  // 1 at d = 2 dmax. At d = dmax / 2 the result is 0.5.
  return 0.5f * std::cos(kPi * std::min(d, dmax) / dmax) + 0.5f;
}

void INTERP_COEF_TRI(Model& m, float xi, float yi, const float* xt, const float* yt, float* w) {
  // Shifting and scaling each axis leaves barycentric weights unchanged but keeps large projected
  // coordinates out of the products, where float precision would be lost. Triangle (0,0), (10,0),
  // (0,20) with point (2,5) becomes (0,0), (1,0), (0,1) with (0.2, 0.25), giving weights 0.55, 0.2
  // and 0.25.
  const float xmin = std::min({xt[0], xt[1], xt[2]}), xmax = std::max({xt[0], xt[1], xt[2]});
  const float ymin = std::min({yt[0], yt[1], yt[2]}), ymax = std::max({yt[0], yt[1], yt[2]});
  const float sx = xmax - xmin, sy = ymax - ymin;
  float x[3], y[3];
  for (int c = 0; c < 3; ++c) x[c] = (xt[c] - xmin) / sx, y[c] = (yt[c] - ymin) / sy;
  const float px = (xi - xmin) / sx, py = (yi - ymin) / sy;
  // Twice the signed area in the unit box. The numerators change sign with it, so the corners may
  // be listed in either direction.
  const float d = (y[1] - y[2]) * x[0] + (y[2] - y[0]) * x[1] + (y[0] - y[1]) * x[2];
  w[0] = ((y[1] - y[2]) * px + (x[2] - x[1]) * py + x[1] * y[2] - y[1] * x[2]) / d;
  w[1] = ((y[2] - y[0]) * px + (x[0] - x[2]) * py + x[2] * y[0] - y[2] * x[0]) / d;
  w[2] = ((y[0] - y[1]) * px + (x[1] - x[0]) * py + y[1] * x[0] - x[1] * y[0]) / d;
  // The sum is kept from before the normalisation, because afterwards it would be close to 1 and
  // the check below would have nothing to detect. The negated comparison also reports a NaN sum.
  const float s = w[0] + w[1] + w[2];
  for (int c = 0; c < 3; ++c) w[c] /= s;
  if (!(std::fabs(s - 1.0f) <= 1e-5f))
    DIAG_PRINT_ERROR(m, "Problem calculating interpolation coefficients", "w =" + three(w),
                     "sum = w(1:3) =" + list_directed(s), "xt(1:3) =" + three(xt), "yt(1:3) =" + three(yt),
                     "xi =" + list_directed(xi), "yi =" + list_directed(yi), "d =" + list_directed(d));
}

void INTERP_COEF_TRI2PTS(Model& m, int ntri, int nnodes, const Array<float>& xnode, const Array<float>& ynode,
                         const Array<int, 2>& tri, int n, const Array<float>& xpts, const Array<float>& ypts,
                         float dmax, Array<int, 2>& ids, Array<float, 2>& w) {
  // Clearing first matters because a nearest-node result fills one slot only, and the apply
  // routine treats an index of 0 as no contribution.
  ids.fill(0);
  w.fill(0.0f);
  for (int p = 1; p <= n; ++p) {
    int rec[4] = {0, 0, 0, 0};
    float tw[3] = {0.0f, 0.0f, 0.0f};
    tri_point(m, ntri, nnodes, xnode, ynode, tri, {}, xpts(p), ypts(p), dmax, rec, tw);
    for (int j = 0; j < 4; ++j) ids(j + 1, p) = rec[j];
    for (int j = 0; j < 3; ++j) w(j + 1, p) = tw[j];
  }
}

InterpTelSource interp_tel_source(const Model& src) {
  const auto& g = src.geo;
  // The result holds pointers into src.geo rather than copies of the arrays, so src must outlive
  // it.
  InterpTelSource s;
  s.ncells = g.ncells;
  s.xorigin = g.xorigin, s.yorigin = g.yorigin, s.azimuth = g.azimuth;
  s.x = &g.x, s.y = &g.y, s.dx = &g.dx, s.dy = &g.dy;
  s.cell2cell = &g.cell2cell, s.idirface = &g.idirface, s.ncface = &g.ncface;
  return s;
}

void INTERP_COEF_TEL2PTS(Model& m, const InterpTelSource& s, int n, const Array<float>& xpts,
                         const Array<float>& ypts, float dmax, Array<int, 2>& ids, Array<float, 2>& w) {
  // The quad flags depend on the source grid alone, so they are computed once and shared by all
  // points.
  const std::vector<char> quad = interp_quad_starts(s, false);
  ids.fill(0);
  w.fill(0.0f);
  for (int p = 1; p <= n; ++p) {
    float xl, yl;
    to_local(s.xorigin, s.yorigin, s.azimuth, xpts(p), ypts(p), xl, yl);
    tel_point(m, s, quad, xl, yl, dmax, ids, w, p);
  }
}

void INTERP_COEF_TEL2TEL(Model& m, const InterpTelSource& s, float xorigin, float yorigin, float azimuth,
                         const Array<float>& xt, const Array<float>& yt, int nlist, const Array<int>& list,
                         float dmax, Array<int, 2>& ids, Array<float, 2>& w) {
  const std::vector<char> quad = interp_quad_starts(s, false);
  ids.fill(0);
  w.fill(0.0f);
  for (int j = 1; j <= nlist; ++j) {
    // Results are stored under the target cell number c, not the list position j, so target cells
    // absent from the list keep index and weight 0.
    const int c = list(j);
    float xg, yg, xl, yl;
    // The two grids may differ in origin and rotation, so a target centre goes from its own frame
    // to global and then into the source frame.
    to_global(xorigin, yorigin, azimuth, xt(c), yt(c), xg, yg);
    to_local(s.xorigin, s.yorigin, s.azimuth, xg, yg, xl, yl);
    tel_point(m, s, quad, xl, yl, dmax, ids, w, c);
  }
}

void INTERP_COEF_TRI2TEL(Model& m, int ntri, int nnodes, const Array<float>& xnode, const Array<float>& ynode,
                         const Array<int, 2>& tri, float xorigin, float yorigin, float azimuth,
                         const Array<float>& xt, const Array<float>& yt, float dmax, int nlist,
                         const Array<int>& list, Array<int, 2>& ids, Array<float, 2>& w) {
  // Areas are computed once up front because tri_point may scan the triangles again for each
  // target. The max keeps a negative ntri from turning into a huge unsigned size.
  std::vector<float> area(static_cast<std::size_t>(std::max(ntri, 0)));
  for (int t = 1; t <= ntri; ++t) {
    float x[3], y[3];
    for (int c = 0; c < 3; ++c) x[c] = xnode(tri(c + 1, t)), y[c] = ynode(tri(c + 1, t));
    area[static_cast<std::size_t>(t - 1)] = TRIANGLE_AREA(x, y);
  }
  ids.fill(0);
  w.fill(0.0f);
  for (int j = 1; j <= nlist; ++j) {
    const int c = list(j);
    float xg, yg;
    to_global(xorigin, yorigin, azimuth, xt(c), yt(c), xg, yg);
    int rec[4] = {0, 0, 0, 0};
    float tw[3] = {0.0f, 0.0f, 0.0f};
    tri_point(m, ntri, nnodes, xnode, ynode, tri, area, xg, yg, dmax, rec, tw);
    for (int k = 0; k < 4; ++k) ids(k + 1, c) = rec[k];
    for (int k = 0; k < 3; ++k) w(k + 1, c) = tw[k];
  }
}

void INTERP_COEF_CART2PTS(Model&, int ni, int nj, float xorigin, float yorigin, float azimuth,
                          const Array<float>& xc, const Array<float>& yc, const Array<float>& dx,
                          const Array<float>& dy, int n, const Array<float>& xpts, const Array<float>& ypts,
                          float dmax, Array<int, 2>& ids, Array<float, 2>& w) {
  ids.fill(0);
  w.fill(0.0f);
  // The grid descriptor points at the caller's coordinate and spacing arrays.
  InterpWaveGrid g;
  g.nwi = ni, g.nwj = nj, g.xorigin = xorigin, g.yorigin = yorigin, g.azimuth = azimuth;
  g.xc = &xc, g.yc = &yc, g.dx = &dx, g.dy = &dy;
  const WaveGridLocator loc(g);
  for (int p = 1; p <= n; ++p) {
    float xl, yl, wp[4];
    to_local(xorigin, yorigin, azimuth, xpts(p), ypts(p), xl, yl);
    // Here ids(1, p) and ids(2, p) receive a grid position i, j instead of a kind and a source
    // number.
    loc.locate(xl, yl, dmax, true, ids(1, p), ids(2, p), wp);
    for (int k = 0; k < 4; ++k) w(k + 1, p) = wp[k];
    if (p % 2000 == 0) interp_percent_line(100.0 * p / n);
  }
}

void interp_apply_tri2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float>& src,
                          Array<float>& out) {
  // The kind in ids(1, p) is not consulted. A nearest-node result works through slot 1 alone, so
  // weight 0.5 on a source value of 2 yields 1.
  for (Index p = 1; p <= ids.ubound(2); ++p) {
    float s = 0.0f;
    for (int j = 1; j <= 3; ++j)
      if (ids(j + 1, p) > 0) s += w(j, p) * src(ids(j + 1, p));
    out(p) = s;
  }
}

void interp_apply_tel2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float>& src,
                          Array<float>& out) {
  // Same scheme with four slots, which covers quads, triangles, exact hits and nearest centres, as
  // the unused slots hold index 0.
  for (Index p = 1; p <= ids.ubound(2); ++p) {
    float s = 0.0f;
    for (int j = 1; j <= 4; ++j)
      if (ids(j + 1, p) > 0) s += w(j, p) * src(ids(j + 1, p));
    out(p) = s;
  }
}

void interp_apply_cart2pts(const Array<int, 2>& ids, const Array<float, 2>& w, const Array<float, 2>& src,
                           Array<float>& out) {
  for (Index p = 1; p <= ids.ubound(2); ++p) {
    const int i = ids(1, p), j = ids(2, p);
    // Both indices 0 means no source was assigned, so the output is 0.
    if (i == 0 && j == 0) {
      out(p) = 0.0f;
    } else if (i < 0 || j < 0) {
      // A negative index marks a single-source result: the signs are removed to get the position,
      // and only the first weight applies.
      out(p) = w(1, p) * src(-i, -j);
    } else {
      // Corners beyond the last column or row carry weight 0 (exact hits, half cells).
      const int i1 = std::min(i + 1, static_cast<int>(src.ubound(1))), j1 = std::min(j + 1, static_cast<int>(src.ubound(2)));
      // The weights follow the corners (i, j), (i+1, j), (i+1, j+1), (i, j+1), with the upper
      // indices clamped so that src is not read past its bounds.
      out(p) = w(1, p) * src(i, j) + w(2, p) * src(i1, j) + w(3, p) * src(i1, j1) + w(4, p) * src(i, j1);
    }
  }
}

}  // namespace zeb
