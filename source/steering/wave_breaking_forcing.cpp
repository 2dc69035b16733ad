// The wave forcing the flow takes: only where the waves break, with the
// alongshore momentum the wave field gives up before they break carried
// across the depth contours to where they do.
//
// The flow takes the wave-grid forcing F (over water density, m^2/s^2)
// weighted by the smoothed breaking field b (0..1): offshore of the breakers
// the radiation-stress gradient is balanced by the set-down, and its
// numerical noise would fill beaches closed by cross-shore strings and make
// turned beaches diverge.  Dropping it there loses momentum, though: the
// march's first-order refraction lets Sxy grow across the shoaling zone (by
// about 12 % with 10-degree bins), a negative alongshore forcing that the
// weighting drops while the surf zone releases the whole grown Sxy, so the
// flow would receive more alongshore momentum than the waves lose.
//
// Of the forcing a node does not pass on, (1 - b) F, the part along the
// depth contours, t (t.F) with t the unit tangent of the contours of the
// wave grid's still-water depth (its slope smoothed over about 40 m), is the
// part no level can balance on a beach of straight contours; the part across
// them is the set-down's and stays out.  (The total depth will not do: the coupling marks the nodes the flow
// does not reach dry, and at the edge of a wave grid wider than the flow
// grid its contours turn along that edge, so the set-down's forcing would
// count as alongshore.)  That force, times the node's area, is carried along
// the cross-shore transect through the node, the normal of the contours,
// and released where the waves on it break, shared among the nodes ahead on
// the transect in proportion to their weighted forcing b |F| area: the surf
// zone's forcing keeps its shape and takes what the waves gave up on their
// way in.  The transect is geometry's, not the grid's: on a wave grid turned
// against the beach the force stays on the transect it came from, so the
// flow cells receive the unturned grid's sums.  It is walked along the grid
// direction closest to the waves' mean direction of travel, from the sea
// towards the shore: from each node to the next column, shifted across the
// rows by the normal's slope, split between the two rows it lands between (the conservative
// first-order upwind transport), the normal taken in the sense that runs
// forwards, so that the seaward face of a bar carries the force on as the
// shoreward one does.  What a node passes on goes to its two targets in
// proportion to what breaks ahead of each, so nothing is lost while anything
// breaks ahead; what no breaking lies ahead of is passed on to nobody, as
// before.  Where the contours run within 12 degrees of the march (or the bed
// is flat) the force follows the waves' mean direction, or the march where
// that too runs across it.
//
// The sweeps are serial and walk the grid in its fixed order (the weights
// ahead from the last column back, the carried force from the first column
// on), so the result does not depend on the thread count.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/steering.h"
#include "steering/wave_smooth.h"
#include "waves/wave_orient.h"

namespace zeb {

namespace {

// Distance between the centres of cells lo and hi (lo <= hi) of a row of
// widths w (one-based through w[k - 1]).
inline float centre_span(const std::vector<float>& w, int lo, int hi) {
  float s = 0.0f;
  for (int k = lo; k <= hi; ++k) s += w[static_cast<std::size_t>(k - 1)];
  return s - 0.5f * (w[static_cast<std::size_t>(lo - 1)] + w[static_cast<std::size_t>(hi - 1)]);
}

// Where the transect from a node of local column a lands on column a + 1:
// rows lo and lo + 1 with the fractions 1 - f and f (outside 1..nj where it
// leaves the grid); ok is false on the last column.
struct TransectStep {
  bool ok = false;
  int lo = 0;
  float f = 0.0f;
};

}  // namespace

void wave_forcing_where_breaking(Model& m) {
  auto& wg = m.wavegrid;
  const auto& fw = m.flowwavegrid;
  const auto& w = m.waveglobal;
  const int ni = wg.nwi, nj = wg.nwj;
  // The sweep runs along the grid direction closest to the waves' mean
  // direction of travel (weighted by H^2): the way the transects are walked
  // from the sea to the shore, whichever way the last pass marched (the
  // last pass of a full-plane run marches from the shore).
  double mx = 0.0, my = 0.0;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const double h2 = static_cast<double>(wg.whgt_wav(i, j)) * wg.whgt_wav(i, j);
      mx += h2 * wg.wunitx_wav(i, j);
      my += h2 * wg.wunity_wav(i, j);
    }
  const double along[4] = {mx, my, -mx, -my};  // local +x of case q is the grid's direction q x 90 degrees
  int q = 0;
  for (int c = 1; c < 4; ++c)
    if (along[c] > along[q]) q = c;
  const WaveOrient orient(q, ni, nj);
  const int la = orient.ni, lb = orient.nj;  // local columns (march) and rows
  const bool widths = static_cast<int>(w.dxw.size()) >= ni && static_cast<int>(w.dyw.size()) >= nj;
  auto dxw = [&](int i) { return widths ? w.dxw[static_cast<std::size_t>(i - 1)] : 1.0f; };
  auto dyw = [&](int j) { return widths ? w.dyw[static_cast<std::size_t>(j - 1)] : 1.0f; };
  constexpr float kFlat = 1.0e-4f;     // depth slopes below this have no contour direction
  constexpr float kForward = 0.2079f;  // cos 78 degrees: directions closer to the columns are not followed

  // The still-water depth's centred slope, smoothed over about kScale so
  // that bumps and ripples of the bed do not turn the contours (the
  // centred differences of a turned grid span the two axes unequally and
  // turn them by the bumps' curvature, letting the set-down's forcing count
  // as alongshore: on a rough beach under a grid turned by 30 degrees the
  // flow received 23 % less than the waves lose with the bare slope, 3 %
  // less with the slope smoothed over 20 m, 0.9 % less over 40 m).
  Array<float, 2> ex(ni, nj), ey(ni, nj);
#pragma omp parallel for schedule(static) if (static_cast<long>(ni) * nj > kParallelMinItems)
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const int iw = std::max(i - 1, 1), ie = std::min(i + 1, ni), js = std::max(j - 1, 1), jn = std::min(j + 1, nj);
      ex(i, j) = ie > iw ? (fw.dep_wav(ie, j) - fw.dep_wav(iw, j)) / (widths ? centre_span(w.dxw, iw, ie) : 1.0f) : 0.0f;
      ey(i, j) = jn > js ? (fw.dep_wav(i, jn) - fw.dep_wav(i, js)) / (widths ? centre_span(w.dyw, js, jn) : 1.0f) : 0.0f;
    }
  {
    constexpr float kScale = 40.0f;  // [m]
    float cell = 1.0f;
    if (widths) {
      cell = 0.0f;
      for (int i = 1; i <= ni; ++i) cell = std::max(cell, dxw(i));
      for (int j = 1; j <= nj; ++j) cell = std::max(cell, dyw(j));
    }
    // One pass spreads by a variance of a third of a cell squared per axis.
    const int passes = widths ? std::min(256, static_cast<int>(std::lround(3.0f * (kScale / cell) * (kScale / cell)))) : 0;
    if (passes > 0) SMOOTH_WAVEGRID_VEC(m, ex, ey, passes);
  }

  const std::size_t nn = static_cast<std::size_t>(la) * static_cast<std::size_t>(lb);
  // Work planes in the local layout, column by column (k = (a - 1) lb + b - 1):
  // the force given up [m^4/s^2], the weight b |F| area and the weight ahead
  // on the transect, the carried force.
  std::vector<float> sx(nn), sy(nn), wt(nn), ahead(nn, 0.0f), qx(nn, 0.0f), qy(nn, 0.0f);
  std::vector<TransectStep> step(nn);
  auto at = [lb](int a, int b) { return static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(lb) + (b - 1); };

  // The force each node gives up, its weight and its step; the weighted
  // forcing.
#pragma omp parallel for schedule(static) if (static_cast<long>(nn) > kParallelMinItems)
  for (int a = 1; a <= la; ++a)
    for (int b = 1; b <= lb; ++b) {
      const WaveCell c = orient.input(a, b);
      const int i = c.i, j = c.j;
      const std::size_t k = at(a, b);
      const float br = wg.wbrk_wav(i, j), area = dxw(i) * dyw(j);
      const float fx = wg.wavestrx_wav(i, j), fy = wg.wavestry_wav(i, j);
      wt[k] = br * std::sqrt(fx * fx + fy * fy) * area;
      float gx = 0.0f, gy = 0.0f;  // the contour-parallel force given up, per unit area
      float nx = 0.0f, ny = 0.0f;  // the unit normal of the contours, down the slope (0 on a flat bed)
      {
        const float gxe = ex(i, j), gye = ey(i, j);
        const float s = std::sqrt(gxe * gxe + gye * gye);
        if (s > kFlat) {
          nx = -gxe / s, ny = -gye / s;
          if (br < 1.0f) {
            const float tx = -gye / s, ty = gxe / s;
            const float ft = (1.0f - br) * (fx * tx + fy * ty);
            gx = ft * tx;
            gy = ft * ty;
          }
        }
      }
      sx[k] = gx * area;
      sy[k] = gy * area;
      // The step to the next column: along the normal of the contours, in
      // the sense that runs forwards (up a slope facing the sea as well as
      // down one, so that an alongshore-uniform bed of bars and troughs
      // keeps every transect's force on it), else along the waves' mean
      // direction where that runs forwards, else straight along the march.
      float cx = 0.0f, cy = 0.0f;
      orient.vector(nx, ny, cx, cy);
      if (cx < 0.0f) cx = -cx, cy = -cy;
      if (!(cx > kForward)) {
        orient.vector(wg.wunitx_wav(i, j), wg.wunity_wav(i, j), cx, cy);
        const float u = std::sqrt(cx * cx + cy * cy);
        if (u > 0.0f) cx /= u, cy /= u;
        if (!(cx > kForward)) cx = 1.0f, cy = 0.0f;
      }
      TransectStep& r = step[k];
      if (a < la) {
        const float ratio = widths ? orient.dx_local(w.dxw, w.dyw, a) / orient.dy_local(w.dxw, w.dyw, b) : 1.0f;
        const float d = ratio * cy / cx;  // rows crossed on the way to column a + 1
        const float fl = std::floor(d);
        r.ok = true;
        r.lo = b + static_cast<int>(fl);
        r.f = d - fl;
      }
      const float ox = br * fx, oy = br * fy;
      wg.wavestrx_wav(i, j) = ox;
      wg.wavestry_wav(i, j) = oy;
    }

  // What breaks ahead of each node on its transect, from the last column back.
  for (int a = la - 1; a >= 1; --a)
    for (int b = 1; b <= lb; ++b) {
      const TransectStep& r = step[at(a, b)];
      if (!r.ok) continue;
      float s = 0.0f;
      if (r.lo >= 1 && r.lo <= lb) s += (1.0f - r.f) * (wt[at(a + 1, r.lo)] + ahead[at(a + 1, r.lo)]);
      if (r.lo + 1 >= 1 && r.lo + 1 <= lb) s += r.f * (wt[at(a + 1, r.lo + 1)] + ahead[at(a + 1, r.lo + 1)]);
      ahead[at(a, b)] = s;
    }

  // The force carried along the transects from the first column on: each node
  // keeps its share, weight over weight here and ahead, and passes the rest
  // on in proportion to what breaks ahead of each target.
  for (int a = 1; a <= la; ++a)
    for (int b = 1; b <= lb; ++b) {
      const std::size_t k = at(a, b);
      const float tx = qx[k] + sx[k], ty = qy[k] + sy[k];
      if (tx == 0.0f && ty == 0.0f) continue;
      const float here = wt[k], tot = here + ahead[k];
      if (!(tot > 0.0f)) continue;  // nothing breaks ahead: the waves take it away
      const WaveCell c = orient.input(a, b);
      if (here > 0.0f) {
        const float keep = here / tot, area = dxw(c.i) * dyw(c.j);
        wg.wavestrx_wav(c.i, c.j) += keep * tx / area;
        wg.wavestry_wav(c.i, c.j) += keep * ty / area;
      }
      const float pass = ahead[k] / tot;
      if (!(pass > 0.0f)) continue;
      const TransectStep& r = step[k];
      for (int e = 0; e < 2; ++e) {
        const int t = r.lo + e;
        if (t < 1 || t > lb) continue;
        const std::size_t kt = at(a + 1, t);
        const float share = (e == 0 ? 1.0f - r.f : r.f) * (wt[kt] + ahead[kt]) / ahead[k];
        qx[kt] += pass * share * tx;
        qy[kt] += pass * share * ty;
      }
    }
}

}  // namespace zeb
