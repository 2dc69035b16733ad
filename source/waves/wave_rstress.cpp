// The wave forcing of the flow: the negative divergence of the radiation
// stresses (with the surface roller's stress when it is on), held down
// beside dry cells, and in a full-plane run the two half planes combined.
//
// Surface roller (ibk >= 2, iroll = r > 0): the roller energy e [m^3/s^2]
// is marched along x from 0 at the first column,
//   d(cos th c e)/dx = 0.25 r D - d(sin th c e)/dy - 0.025 r g e / c,
// fed by the breaking dissipation D (negative where the waves lose energy,
// so e is negative there; the stand-alone copy's dissipation field, the
// inline copy's breaking formula record of the march, WaveMarch::dissf) and damped at the rate 0.025 r g / c, with the
// shallow-water celerity c = sqrt(g max(d, 0.01)); its stress e (cos^2 th,
// sin th cos th, sin^2 th), a tensor of the grid's frame like the waves'
// own, is taken off (Sxx, Sxy, Syy).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_stress.h"

namespace zeb {

namespace {

// Roller celerity per cell into c.  The inline copy bounds it by the peak
// wave's phase speed 2 pi / (T k) and stores it in place of the wave number.
void roller_celerity(GLOBAL_INLINE& w, WaveMarch* mr, WaveCopy copy, WPlane& c) {
  for (int j = 1; j <= w.njc; ++j)
    for (int i = 1; i <= w.nic; ++i) {
      float v = std::sqrt(w.gacc * std::max(w.dloc(i, j), 0.01f));
      if (copy == WaveCopy::inline_copy) {
        const float kp = mr ? mr->wkcel(i, j) : 0.0f;
        v = std::min(v, w.pi2 / ((w.tpw(i, j) + 1.0e-10f) * (kp + 1.0e-10f)));
        if (mr) mr->wkcel(i, j) = v;
      }
      c(i, j) = v;
    }
}

// The march takes the roller's flux across the rows, d(sin th c e)/dy, and
// its damping in the new column (implicit: one tridiagonal system per
// column, central across the rows), so that it stays bounded for waves at
// any angle to the rows and at any depth: taken from the previous column the
// flux across the rows grows by sqrt(1 + (tan th dx / dy)^2) per column (30
// % at 40 degrees), and the damping overshoots where 0.025 r g dx / (c^2 cos
// th) exceeds 2 (shallow water at the shoreline: e changes sign and grows
// tenfold a column along a shoreline oblique to the grid).  A cell without
// water, or behind one without water or waves, keeps e = 0; the lateral
// rows copy their neighbours.
void roller(GLOBAL_INLINE& w, WaveMarch* mr, WaveCopy copy, WPlane& e, WPlane& c) {
  const int nic = w.nic, njc = w.njc;
  roller_celerity(w, mr, copy, c);
  const float r = static_cast<float>(w.iroll);
  auto th = [&](int i, int j) { return w.dirw(i, j) * w.deg2rad; };
  // The column's system a(j) e(j-1) + b(j) e(j) + u(j) e(j+1) = f(j), rows
  // 2 .. njc-1 (index j-1), and the elimination's factors.
  std::vector<float> a(static_cast<std::size_t>(njc)), b(a), u(a), f(a);
  for (int i = 1; i <= nic - 1; ++i) {
    const float dx = w.dxl[i - 1];
    auto flux = [&](int j) { return std::sin(th(i + 1, j)) * c(i + 1, j); };  // sin th c of the new column
    // A row carries the roller on from a cell with water and waves into one with water.
    auto active = [&](int j) { return w.dloc(i, j) >= 0.01f && w.hwp(i, j) >= 0.01f && w.dloc(i + 1, j) >= 0.01f; };
    for (int j = 2; j <= njc - 1; ++j) {
      const std::size_t k = static_cast<std::size_t>(j - 1);
      a[k] = u[k] = 0.0f, b[k] = 1.0f, f[k] = 0.0f;
      if (!active(j)) continue;
      const float q = dx / (w.dyl[j - 1] + (w.dyl[j - 2] + w.dyl[j]) / 2.0f);
      // The inline roller's source is the breaking formula's record.
      const WPlane& D = copy == WaveCopy::inline_copy && mr ? mr->dissf : w.dissw;
      float s = 0.25f * r * D(i + 1, j);
      if (dx > 10.0f && (w.ibrw(i + 1, j - 1) == 0 || w.ibrw(i + 1, j) == 0 || w.ibrw(i + 1, j + 1) == 0))
        s = std::max(s, -1.0e-7f);
      b[k] = std::max(0.5f, std::cos(th(i + 1, j)) * c(i + 1, j)) + dx * 0.025f * r * w.gacc / c(i + 1, j);
      f[k] = std::cos(th(i, j)) * c(i, j) * e(i, j) + dx * s;
      const bool below = j > 2, above = j < njc - 1;  // else the lateral row, a copy of this one
      const bool wet_below = !below || active(j - 1);
      const bool wet_above = !above || active(j + 1);
      if (wet_below) (below ? a[k] : b[k]) -= q * flux(j - 1);
      if (wet_above) (above ? u[k] : b[k]) += q * flux(j + 1);
    }
    // Forward elimination and back substitution (the pivots stay near b:
    // the coupling is skew, q flux(j-1) against q flux(j+1)).
    for (int j = 3; j <= njc - 1; ++j) {
      const std::size_t k = static_cast<std::size_t>(j - 1);
      const float m = a[k] / b[k - 1];
      b[k] -= m * u[k - 1];
      f[k] -= m * f[k - 1];
    }
    for (int j = njc - 1; j >= 2; --j) {
      const std::size_t k = static_cast<std::size_t>(j - 1);
      e(i + 1, j) = (f[k] - (j < njc - 1 ? u[k] * e(i + 1, j + 1) : 0.0f)) / b[k];
    }
    e(i + 1, 1) = e(i + 1, 2);
    e(i + 1, njc) = e(i + 1, njc - 1);
  }
  for (int j = 1; j <= njc; ++j)
    for (int i = 1; i <= nic; ++i) {
      const float t = th(i, j), v = e(i, j), st = std::sin(t), ct = std::cos(t);
      w.syy(i, j) -= st * st * v;
      w.sxy(i, j) -= st * ct * v;
      w.sxx(i, j) -= ct * ct * v;
    }
}

// Number of dry cells (depth 0 or less) among the four side neighbours of
// (i, j), or when none is dry among the four corner neighbours; indices
// held inside the grid (a missing neighbour is the cell itself).
int dry_neighbours(const GLOBAL_INLINE& w, int i, int j) {
  const int ip = std::min(i + 1, w.nic), im = std::max(i - 1, 1);
  const int jp = std::min(j + 1, w.njc), jm = std::max(j - 1, 1);
  auto dry = [&](int a, int b) { return w.dloc(a, b) <= 0.0f ? 1 : 0; };
  const int side = dry(ip, j) + dry(im, j) + dry(i, jp) + dry(i, jm);
  return side > 0 ? side : dry(ip, jp) + dry(ip, jm) + dry(im, jp) + dry(im, jm);
}

}  // namespace

void RSTRESS(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  const int nic = w.nic, njc = w.njc;
  WPlane& savex = w.work[0];
  WPlane& savey = w.work[1];
  WPlane& eroll = w.work[2];
  WPlane& cel = w.work[3];

  // Stage 1: the surface roller.
  if (w.ibk >= 2 && w.iroll != 0) {
    eroll.fill(0.0f);
    roller(w, w.march.get(), copy, eroll, cel);
  }

  // Stage 2: gradients, the lateral rows copying their neighbours.
  wave_ddx(w, w.sxx, w.dsxxdx);
  wave_ddx(w, w.sxy, w.dsxydx);
  wave_ddy(w, w.sxy, w.dsxydy, false);
  wave_ddy(w, w.syy, w.dsyydy, false);
  for (WPlane* p : {&w.dsxxdx, &w.dsxydx, &w.dsxydy, &w.dsyydy}) wave_copy_edge_rows(w, *p);

  // Stage 3: the second pass keeps the first pass's turned forcing.
  if (w.ipass == 2) {
    std::copy(w.sxw.begin(), w.sxw.end(), savex.begin());
    std::copy(w.syw.begin(), w.syw.end(), savey.begin());
  }

  // Stage 4: the forcing.
  for (int j = 1; j <= njc; ++j)
    for (int i = 1; i <= nic; ++i) {
      const float d = w.dloc(i, j);
      if (!(d >= 0.01f)) {
        w.sxw(i, j) = w.syw(i, j) = 0.0f;
        continue;
      }
      float fx = -w.dsxxdx(i, j) - w.dsxydy(i, j);
      float fy = -w.dsxydx(i, j) - w.dsyydy(i, j);
      if (const int n = dry_neighbours(w, i, j); n >= 1) {
        const float dx = w.dxl[i - 1], dy = w.dyl[j - 1];
        const float r = 0.0005f * std::sqrt(dx * dx + dy * dy) / static_cast<float>(n) /
                        std::sqrt(fx * fx + fy * fy + 1.0e-10f);
        if (r < 1.0f) {
          fx *= r;
          fy *= r;
        }
      }
      w.sxw(i, j) = fx;
      w.syw(i, j) = fy;
    }

  // Stage 5: the passes of a full-plane run.
  if (w.ipass == 1) {
    wave_turn_plane(w.sxw, nic, njc, -1.0f);
    wave_turn_plane(w.syw, nic, njc, -1.0f);
  } else if (w.ipass == 2) {
    for (int j = 1; j <= njc; ++j)
      for (int i = 1; i <= nic; ++i) {
        w.sxw(i, j) += savex(i, j);
        w.syw(i, j) += savey(i, j);
      }
  }
}

}  // namespace zeb
