// Radiation stresses of a finished column, and the difference stencils and
// half turns shared by the flux, dissipation and forcing fields.
#include "waves/wave_stress.h"

#include <algorithm>
#include <cmath>

#include "waves/wave_march.h"

namespace zeb {

void SXYCALC(GLOBAL_INLINE& w, const WaveMarch& mr, int ic) {
  const float g = 9.806f * wave_variance_factor(w);
  const bool back = mr.ibackpass == 1;
  const int icd = back ? w.nicor - ic : ic;  // the backward pass holds the depths mirrored along the march
  const int njc = w.njc;
  const auto& wkn = mr.kin.wkn;
  for (int j = 2; j <= njc - 1; ++j) {
    float sx = 0.0f, sy = 0.0f, sxy = 0.0f;
    const float d = w.dloc(icd, j);
    if (d > 0.001f) {
      float h = (w.dloc(icd, j - 1) + d + w.dloc(icd, j + 1)) / 3.0f;
      if (!(h > 0.01f)) h = d;
      for (int k = w.idir1; k <= w.ndw; ++k) {
        const float c = w.cthb[k - 1], s = w.sthb[k - 1];
        for (int f = 1; f <= w.nfw; ++f) {
          const float kw = wkn(j, f, k);
          if (!(kw > 1.0e-10f)) continue;
          const float q = 2.0f * kw * h;
          const float n = 0.5f * (1.0f + q / std::sinh(std::min(q, 10.0f)));
          const float e = mr.ee(j, f, k);
          sx += e * ((c * c + 1.0f) * n - 0.5f);
          sy += e * ((s * s + 1.0f) * n - 0.5f);
          sxy += e * n * s * c;
        }
      }
    }
    sx *= g;
    sy *= g;
    sxy *= g;
    if (back) {
      w.sxx(ic, j) += sx;
      w.syy(ic, j) += sy;
      w.sxy(ic, j) -= sxy;
    } else {
      w.sxx(ic, j) = sx;
      w.syy(ic, j) = sy;
      w.sxy(ic, j) = sxy;
    }
  }
  for (WPlane* p : {&w.sxx, &w.sxy, &w.syy}) {
    (*p)(ic, 1) = (*p)(ic, 2);
    (*p)(ic, njc) = (*p)(ic, njc - 1);
  }
}

// The one-sided ends, 4 f(2) - 3 f(1) - f(3) and 3 f(n) - 4 f(n-1) + f(n-2),
// are formed from differences of neighbours, so a uniform field gives
// exactly 0 there as well.
void wave_ddx(const GLOBAL_INLINE& w, const WPlane& f, WPlane& d) {
  const int nic = w.nic;
  const auto& dx = w.dxl;  // dxc(i) = dx[i - 1]
  for (int j = 1; j <= w.njc; ++j) {
    d(1, j) = (3.0f * (f(2, j) - f(1, j)) - (f(3, j) - f(2, j))) / (dx[0] + dx[1]);
    for (int i = 2; i <= nic - 1; ++i) d(i, j) = (f(i + 1, j) - f(i - 1, j)) / (dx[i - 1] + (dx[i - 2] + dx[i]) / 2.0f);
    d(nic, j) = (3.0f * (f(nic, j) - f(nic - 1, j)) - (f(nic - 1, j) - f(nic - 2, j))) / (dx[nic - 1] + dx[nic - 2]);
  }
}

void wave_ddy(const GLOBAL_INLINE& w, const WPlane& f, WPlane& d, bool one_sided_ends) {
  const int nic = w.nic, njc = w.njc;
  const auto& dy = w.dyl;  // dyc(j) = dy[j - 1]
  for (int j = 2; j <= njc - 1; ++j) {
    const float ds = dy[j - 1] + (dy[j - 2] + dy[j]) / 2.0f;
    for (int i = 1; i <= nic; ++i) d(i, j) = (f(i, j + 1) - f(i, j - 1)) / ds;
  }
  if (!one_sided_ends) return;
  for (int i = 1; i <= nic; ++i) {
    d(i, 1) = (3.0f * (f(i, 2) - f(i, 1)) - (f(i, 3) - f(i, 2))) / (dy[0] + dy[1]);
    d(i, njc) = (3.0f * (f(i, njc) - f(i, njc - 1)) - (f(i, njc - 1) - f(i, njc - 2))) / (dy[njc - 1] + dy[njc - 2]);
  }
}

void wave_copy_edge_rows(const GLOBAL_INLINE& w, WPlane& a) {
  for (int i = 1; i <= w.nic; ++i) {
    a(i, 1) = a(i, 2);
    a(i, w.njc) = a(i, w.njc - 1);
  }
}

void wave_turn_plane(WPlane& a, int nic, int njc, float sign) {
  for (int j = 1; j <= (njc + 1) / 2; ++j) {
    const int jt = njc + 1 - j;
    const int iend = j == jt ? (nic + 1) / 2 : nic;  // the middle row turns about its centre
    for (int i = 1; i <= iend; ++i) {
      const int it = nic + 1 - i;
      const float x = a(i, j), y = a(it, jt);
      a(i, j) = sign * y;
      a(it, jt) = sign * x;  // the centre cell of an odd grid: its own value times sign
    }
  }
}

}  // namespace zeb
