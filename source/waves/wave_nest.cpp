/*
 * Turns the spectra of several nesting points into one incident spectrum and, for each boundary
 * row, an energy factor and a direction shift. INITL applies both when it fills the first column,
 * the shift only when ibnd is 2. wave_nest_spectra drives the work: it sums the energy and
 * direction of each point, averages the spectra into ein, then reduces the point values to ratios
 * and offsets. These must be ready before boundary_rows spreads them over the rows. The turn from
 * parent to child grid comes last and leaves the row values alone.
 */
#include "waves/wave_nest.h"

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_prep_spectrum.h"
#include "waves/wave_spectra.h"
#include "waves/wave_utils.h"

namespace zeb {

// With v = 2.25 over bins 1 to 5, the energy of bin 2 moves to bin 4 and then passes a quarter on
// to bin 5; that of bin 4 is held in bin 5 and loses a quarter there.
void wave_turn_bins(std::array<float, 50>& e, int d1, int d2, float v) {
  // A turn of more bins than there are moves everything into an end bin.
  v = std::clamp(v, -100.0f, 100.0f);
  const int q = static_cast<int>(v);  // toward zero
  if (q != 0) {
    std::array<float, 50> t{};
    // Adds rather than assigns, since the clamp can send several bins to the same end bin.
    for (int d = d1; d <= d2; ++d) t[std::clamp(d + q, d1, d2) - 1] += e[d - 1];
    for (int d = d1; d <= d2; ++d) e[d - 1] = t[d - 1];
  }
  const float f = v - static_cast<float>(q);
  if (std::fabs(f) < 0.01f) return;
  if (f > 0.0f) {
    // Runs downward so that e[d - 2] still holds its value from before the fraction is applied;
    // the negative case runs upward for the same reason.
    for (int d = d2; d > d1; --d) e[d - 1] = f * e[d - 2] + (1.0f - f) * e[d - 1];
    e[d1 - 1] = (1.0f - f) * e[d1 - 1];
  } else {
    const float a = -f;
    for (int d = d1; d < d2; ++d) e[d - 1] = (1.0f - a) * e[d - 1] + a * e[d];
    e[d2 - 1] = (1.0f - a) * e[d2 - 1];
  }
}

namespace {

// Energy and its sine and cosine moments; atan2(s, c) gives the energy-weighted mean direction
// without trouble where angles wrap.
struct PointSums {
  float e = 0.0f, s = 0.0f, c = 0.0f;
};

template <class E>
PointSums sums(const GLOBAL_INLINE& w, E&& e) {
  PointSums p;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = 1; k <= w.nfw; ++k) {
      const float x = e(k, d);
      p.e += x;
      p.s += x * w.sthb[d - 1];
      p.c += x * w.cthb[d - 1];
    }
  return p;
}

// The further points' header values: date, and the strongest wind, lowest
// peak frequency and highest level of all points.
void take_header(GLOBAL_INLINE& w, const WaveNestHead& h) {
  if (h.nread == 8) {
    wave_decode_date(h.date, w.kdate, w.kdatehi);
    if (w.kdatehi == 0) w.kdate = std::max({w.kdate, w.itms, w.iidate});
  }
  w.wspd = std::max(w.wspd, h.wspd);
  // In pass 2 each point overwrites the value, so the last point's stays; otherwise the running
  // minimum is kept.
  w.fpin = w.ipass == 2 ? h.fpin : std::min(w.fpin, h.fpin);
  w.wlev = std::max(w.wlev, h.wlev);
}

// The point of 1..n nearest to (x, y); the first of equally near points.
int nearest(const GLOBAL_INLINE& w, int n, float x, float y) {
  int best = 1;
  float rmin = 0.0f;
  for (int p = 1; p <= n; ++p) {
    const float dx = w.xnst[p - 1] - x, dy = w.ynst[p - 1] - y;
    const float r = dx * dx + dy * dy;
    if (p == 1 || r < rmin) {
      rmin = r;
      best = p;
    }
  }
  return best;
}

// Points at distances 10 and 20 weigh 0.01 and 0.0025, so the nearer one gives 80 percent of the
// result.
void row_factor(GLOBAL_INLINE& w, int n, int j, float x, float y) {
  float se = 0.0f, sd = 0.0f, sw = 0.0f;
  for (int p = 1; p <= n + 2; ++p) {
    const float dx = w.xnst[p - 1] - x, dy = w.ynst[p - 1] - y;
    const float r2 = dx * dx + dy * dy;
    // Within a distance of 5 the point's own values are taken, which also keeps the division by r2
    // away from zero. The first such point in index order wins.
    if (r2 < 25.0f) {
      w.efac[j - 1] = w.etot[p - 1];
      w.dshift[j - 1] = w.dmean[p - 1];
      return;
    }
    se += w.etot[p - 1] / r2;
    sd += w.dmean[p - 1] / r2;
    sw += 1.0f / r2;
  }
  w.efac[j - 1] = se / sw;
  w.dshift[j - 1] = sd / sw;
}

void boundary_rows(GLOBAL_INLINE& w, int n) {
  const float x0 = w.x0w[0], y0 = w.x0w[1];
  float ly = 0.0f, lx = 0.0f;
  for (int j = 1; j <= w.njw; ++j) ly += w.dyw[j - 1];
  for (int i = 1; i <= w.niw; ++i) lx += w.dxw[i - 1];
  for (auto* v : {&w.xnst, &w.ynst, &w.etot, &w.dmean}) v->resize(n + 2, 0.0f);
  // The search covers only points 1..n, so an added end point never copies from the other one.
  const auto end_point = [&](int p, float x, float y) {
    const int q = nearest(w, n, x, y);
    w.xnst[p - 1] = x;
    w.ynst[p - 1] = y;
    w.etot[p - 1] = w.etot[q - 1];
    w.dmean[p - 1] = w.dmean[q - 1];
  };
  end_point(n + 1, x0, y0);
  end_point(n + 2, x0 - ly * w.sinaw, y0 + ly * w.cosaw);
  if (w.ipass == 2) {
    // The grid turned by 180 degrees: the opposite column, from the far corner.
    const float cx = x0 + lx * w.cosaw - ly * w.sinaw, cy = y0 + lx * w.sinaw + ly * w.cosaw;
    // Local row 1 is the grid's last row here, so the widths are read from the end of dyw: j = 2
    // adds dyw[njw - 1].
    float s = w.dyw[w.njw - 1] / 2.0f;
    for (int j = 1; j <= w.njw; ++j) {
      if (j > 1) s += w.dyw[w.njw - j + 1];
      row_factor(w, n, j, cx + s * w.sinaw, cy - s * w.cosaw);
    }
    return;
  }
  float s = w.dyw[0] / 2.0f;
  for (int j = 1; j <= w.njw; ++j) {
    if (j > 1) s += w.dyw[j - 2];
    row_factor(w, n, j, x0 - s * w.sinaw, y0 + s * w.cosaw);
  }
}

// The spectrum turned by the angle between the parent grid and the child,
// counted in bins of the working layout.
void rotate(Model& m) {
  auto& w = m.waveglobal;
  float rot = w.angpar - w.x0w[2];
  // The wind turns by the full angle even when the spectrum's turn is too small to apply.
  w.wdir += rot;
  if (rot > 360.0f) rot -= 360.0f;
  if (rot < -360.0f) rot += 360.0f;
  const int nd = w.ifast == 2 ? w.ndw : w.ndin;
  const int bins = w.iview >= 1 ? nd : nd + 1;  // bins across 180 degrees
  const float v = static_cast<float>(bins) * rot / 180.0f;
  if (std::fabs(v) < 0.01f) return;
  wave_blank(m);
  wave_say(m, "Child Grid total rotation bin(s) =" + list_directed(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))));
  wave_blank(m);
  std::array<float, 50> e{};
  for (int k = 1; k <= w.nfw; ++k) {
    for (int d = w.idir1; d <= w.ndw; ++d) e[d - 1] = w.ein(k, d);
    wave_turn_bins(e, w.idir1, w.ndw, v);
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(k, d) = e[d - 1];
  }
}

}  // namespace

void wave_nest_spectra(Model& m) {
  auto& w = m.waveglobal;
  const int n = std::max(1, w.nspcur);
  for (auto* v : {&w.etot, &w.dmean, &w.hnst}) v->resize(std::max<std::size_t>(v->size(), n + 2), 0.0f);
  w.hdnst.resize(std::max<std::size_t>(w.hdnst.size(), n));

  // Point 1 is already in ein and must be summed before the loop adds the other points to it.
  const PointSums first = sums(w, [&w](int k, int d) { return w.ein(k, d); });
  w.etot[0] = first.e;
  w.dmean[0] = std::atan2(first.s, first.c);
  float S = first.s, C = first.c;
  const float ratio = wave_fast_ratio(w);
  for (int p = 2; p <= n; ++p) {
    take_header(w, w.hdnst[p - 1]);
    auto e = [&w, p](int k, int d) -> float& { return w.enst(k, d, p); };
    // Merged before the sums, which like the addition below run over the working bins up to ndw.
    if (w.ifast == 2) wave_fast_merge(e, w.nfw, w.ndin, w.ndw, ratio);
    const PointSums ps = sums(w, e);
    w.etot[p - 1] = ps.e;
    w.dmean[p - 1] = std::atan2(ps.s, ps.c);
    for (int d = w.idir1; d <= w.ndw; ++d)
      for (int k = 1; k <= w.nfw; ++k) w.ein(k, d) += e(k, d);
    S += ps.s;
    C += ps.c;
  }
  const float thm = std::atan2(S, C);
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = 1; k <= w.nfw; ++k) w.ein(k, d) /= static_cast<float>(n);
  float h2 = 0.0f, et = 0.0f;
  for (int p = 1; p <= n; ++p) {
    // From radians to bins relative to the common mean, the unit that shift_bins expects.
    w.dmean[p - 1] = (w.dmean[p - 1] - thm) / w.dth;
    h2 += w.hnst[p - 1] * w.hnst[p - 1];
    et += w.etot[p - 1];
  }
  w.hcap = std::sqrt(h2 / static_cast<float>(n));
  const float emean = et / static_cast<float>(n);
  // Point energies 1 and 3 have mean 2 and give factors 0.5 and 1.5; with no energy at all every
  // factor is 1.
  for (int p = 1; p <= n; ++p) w.etot[p - 1] = emean > 0.0f ? w.etot[p - 1] / emean : 1.0f;
  boundary_rows(w, n);
  rotate(m);
}

}  // namespace zeb
