// The backward pass of a march: the waves that the forward march brought to
// the backward-reflection cells (cells facing a dry cell ahead) go back
// across the grid.  The grid is mirrored along the march (column c of the
// forward frame becomes column nic + 1 - c, currents along the march change
// sign), each reflection cell
// sends K^2 times the spectrum kept there, turned by twice the wall angle,
// into the column behind it, and CALC marches the reflected waves back
// without wind and without breaking.  The reflected energy of a cell is
// capped so that the forward and reflected heights together stay within
// the depth: E <= (d^2 - Hf^2) / hcoef^2.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_stress.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Code of a cell on the mirrored grid from its forward code v and the
// forward code w of the next column.  A wet cell (1, 3, 4, 5) whose next
// forward cell is dry or blocked has the dry side upwave on the mirrored
// grid (8, 9, 6, 7: no waves come in), unless it reflects: the reflected
// waves enter there.  Cells that were dry upwave are dry downwave now
// (8 -> 1, 6 -> 4, 7 -> 5), and edge cells 2 and 9 become 3.
int mirrored_code(int v, int w, bool reflecting) {
  const bool keep = reflecting || (w > 0 && w < 6);
  switch (v) {
    case 1: return keep ? 1 : 8;
    case 3: return keep ? 3 : 9;
    case 4: return keep ? 4 : 6;
    case 5: return keep ? 5 : 7;
    case 2:
    case 9: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 1;
    default: return v;
  }
}

// Exchanges columns a and b of a plane over rows 1..nr; sign -1 turns the
// component along the march.
void swap_columns(WPlane& p, int a, int b, int nr, float sign) {
  for (int r = 1; r <= nr; ++r) {
    const float x = p(a, r);
    p(a, r) = sign * p(b, r);
    p(b, r) = sign * x;
  }
}

// Mirrors depths (and, when `all`, the corner depths and the currents)
// along the march: column c <-> nic + 1 - c for cells and corners alike, so
// the cell before a wall keeps wet corners on both faces; the last corner
// column repeats the one before.  Currents along the march change sign, in
// the middle column of an odd count too.
void mirror_depths(GLOBAL_INLINE& w, bool all) {
  const int nic = w.nic, nr = w.njc + 1;
  for (int c = 1; c <= nic / 2; ++c) {
    std::swap(w.dxl[c - 1], w.dxl[nic - c]);
    swap_columns(w.dloc, c, nic + 1 - c, nr, 1.0f);
    if (!all) continue;
    swap_columns(w.dcorn, c, nic + 1 - c, nr, 1.0f);
    swap_columns(w.vcur, c, nic + 1 - c, nr, 1.0f);
    swap_columns(w.vcorn, c, nic + 1 - c, nr, 1.0f);
    swap_columns(w.ucur, c, nic + 1 - c, nr, -1.0f);
    swap_columns(w.ucorn, c, nic + 1 - c, nr, -1.0f);
  }
  if (!all) return;
  if (nic % 2 == 1)
    for (int r = 1; r <= nr; ++r) {
      const int c = (nic + 1) / 2;
      w.ucur(c, r) = -w.ucur(c, r);
      w.ucorn(c, r) = -w.ucorn(c, r);
    }
  for (int r = 1; r <= nr; ++r) w.dcorn(nic + 1, r) = w.dcorn(nic, r);
}

// The direction shift of a wall angle a [deg]: twice the angle in whole
// bins, to the nearest bin.
int wall_shift(const GLOBAL_INLINE& w, float a) {
  return static_cast<int>(std::lround(2.0f * a * w.deg2rad / w.dth));
}

}  // namespace

void backward_pass(Model& m, WaveMarch& mr, WaveCopy copy, int lim) {
  auto& w = m.waveglobal;
  const bool stand = copy == WaveCopy::standalone;
  const int nic = w.nic, njc = w.njc, ni0 = nic + 1;
  const int k1 = w.idir1, k2 = w.ndw;
  mr.ibackdone = 1;
  mr.ibackpass = 1;
  wave_blank(m);
  wave_say(m, "*** Backward Reflection Calculation ***");
  wave_blank(m);

  // The mirrored grid.
  mirror_depths(w, true);
  for (int c = 1; c <= nic; ++c)
    for (int r = 1; r <= njc + 1; ++r) w.kcell(ni0 - c, r) = mirrored_code(mr.kcellf(c, r), mr.kcellf(c + 1, r), false);
  for (int n = 1; n <= w.nrfb; ++n) {
    const WaveCell& c = w.lrfb[n - 1];
    if (c.i >= 1 && c.i <= nic && c.j >= 1 && c.j <= njc + 1)
      w.kcell(ni0 - c.i, c.j) = mirrored_code(mr.kcellf(c.i, c.j), mr.kcellf(c.i + 1, c.j), true);
  }
  for (int c = 1; c <= nic; ++c)
    for (int r : {1, njc})
      if (w.kcell(c, r) == 3) w.kcell(c, r) = 2;
  if (w.ifwdr == 1)
    for (int n = 0; n < w.nrff; ++n) {
      w.lrff[n].i = ni0 - w.lrff[n].i;
      w.arff[n] = -w.arff[n];
    }
  mr.ee.fill(0.0f);
  w.ibwdr = 0;
  const float wspd = w.wspd;
  if (stand) w.wspd = 0.0f;

  // The reflection cells of each forward column, in list order.
  std::fill(mr.lhead.begin(), mr.lhead.end(), 0);
  for (int n = w.nrfb; n >= 1; --n) {
    const int c = w.lrfb[n - 1].i;
    if (c < 1 || c > nic) continue;
    mr.lnext[n] = mr.lhead[c];
    mr.lhead[c] = n;
  }

  bool started = false;
  for (int i = 1; i <= nic; ++i) {
    const int c = ni0 - i;
    if ((i - 1) % 25 == 0) console_line("Calc. Backward Reflection at " + std::to_string(i));
    if (mr.lhead[c] != 0) {
      started = true;
      std::fill(mr.bref1.begin(), mr.bref1.end(), 0);
      for (int n = mr.lhead[c]; n != 0; n = mr.lnext[n]) {
        const int r = w.lrfb[n - 1].j;
        if (r >= 1 && r <= njc && mr.bref1[r - 1] == 0) mr.bref1[r - 1] = n;
      }
      for (int r = 1; r <= njc; ++r) {
        const int n = mr.bref1[r - 1];
        if (n == 0) continue;
        const float k2r = w.krfb[n - 1] * w.krfb[n - 1];
        const int s = wall_shift(w, w.arfb[n - 1]);
        for (int k = std::max(k1, k1 + s); k <= std::min(k2, k2 + s); ++k)
          for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k - s) = k2r * mr.brspec(n, f, k);
      }
    }
    if (!started) continue;

    mr.istep1 = i;
    if (i >= 2) mr.dxstep = w.dxl[i - 2];
    CALC(m, mr, copy, i, lim);
    if (!stand)
      for (int r = 1; r <= njc; ++r) {
        std::swap(w.ibrw(i, r), w.ibrw(c, r));
        std::swap(mr.dissf(i, r), mr.dissf(c, r));
      }

    for (int r = 1; r <= njc; ++r) {
      // The depth left to the reflected waves beside the forward ones.
      const float d = w.dloc(i, r), hf = w.hwp(c, r);
      const float cap = std::max(0.0f, (d * d - hf * hf) / (w.hcoef * w.hcoef));
      float& e = mr.erow[r - 1];
      if (e > cap) {
        if (e > 1.0e-15f) {
          const float q = cap / e;
          for (int k = k1; k <= k2; ++k)
            for (int f = 1; f <= w.nfw; ++f) mr.ee(r, f, k) *= q;
        }
        e = cap;
      }
      if (e < 1.0e-15f) continue;
      mr.tback(c, r) = 1.0f / mr.fprow[r - 1];
      mr.hback(c, r) = w.hcoef * std::sqrt(e);
      float ss = 0.0f, sc = 0.0f;
      for (int k = k1; k <= k2; ++k) {
        float ed = 0.0f;
        for (int f = 1; f <= w.nfw; ++f) ed += mr.ee(r, f, k);
        ss += ed * w.sthb[k - 1];
        sc += ed * w.cthb[k - 1];
      }
      const float t = std::atan2(ss, sc) / w.deg2rad;
      mr.dback(c, r) = t >= 0.0f ? 180.0f - t : -180.0f - t;
    }

    // Spectra of the reflected waves at the selected cells, behind the
    // forward directions.
    if (stand)
      for (std::size_t n = 0; n < w.koutij.size(); ++n) {
        const WaveCell& s = w.koutij[n];
        if (s.i != c || s.j < 1 || s.j > njc) continue;
        for (int k = k1; k <= k2; ++k)
          for (int f = 1; f <= w.nfw; ++f)
            mr.sptout(static_cast<int>(n) + 1, f, k2 + k - k1 + 1) = mr.ee(s.j, f, k) / (w.dfw[f - 1] * w.dth);
      }
    if (w.irs >= 1) SXYCALC(w, mr, c);
  }

  if (stand) w.wspd = wspd;
  w.ibwdr = 1;
  mr.ibackpass = 0;
  mirror_depths(w, false);
}

}  // namespace zeb
