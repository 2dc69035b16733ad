#include "waves/wave_results.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "waves/wave_march.h"

namespace zeb {

namespace {

constexpr float kPi = 3.14159265f;

// The height, direction and period of every cell from the forward and the
// second height (reflected waves, or the first pass of a full plane).
void merge_passes(GLOBAL_INLINE& w, const WaveMarch& mr) {
  const int ni = w.nic, nj = w.njc;
  if (w.ibwdr == 1)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const float h = w.hwp(i, j), h2 = mr.hback(i, j);
        const float d = w.dirw(i, j) * kPi / 180.0f, d2 = mr.dback(i, j) * kPi / 180.0f;
        w.dirw(i, j) = std::atan2(h * std::sin(d) + h2 * std::sin(d2), h * std::cos(d) + h2 * std::cos(d2)) * 180.0f / kPi;
      }
  if (w.iview == 0) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) w.hsw(i, j) = w.hwp(i, j) + mr.hback(i, j);
  } else if (w.ipass == 2) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const int it = ni + 1 - i, jt = nj + 1 - j;
        const float e1 = w.hwp(i, j) * w.hwp(i, j), e2 = mr.hback(it, jt) * mr.hback(it, jt);
        const float d1 = w.dirw(i, j) * kPi / 180.0f, d2 = mr.dback(it, jt) + kPi;
        w.hsw(i, j) = std::sqrt(e1 + e2);
        w.dirw(i, j) = std::atan2(e1 * std::sin(d1) + e2 * std::sin(d2), e1 * std::cos(d1) + e2 * std::cos(d2)) * 180.0f / kPi;
        w.tpw(i, j) = (w.tpw(i, j) * e1 + mr.tback(it, jt) * e2) / (e1 + e2 + 1.0e-10f);
      }
  } else {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) w.hsw(i, j) = w.hwp(i, j);
  }
}

// A full-plane run: the waves that broke in the first pass still break, and
// their dissipation still counts, after the second (each pass starts with
// its own breaking cleared).  The first pass's cell (i, j) is the second's
// (nic + 1 - i, njc + 1 - j).
void merge_breaking(GLOBAL_INLINE& w, WaveMarch& mr) {
  if (w.iview == 0) return;
  const int ni = w.nic, nj = w.njc;
  if (w.ipass == 1) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        mr.brk1(i, j) = w.ibrw(i, j);
        mr.diss1(i, j) = w.dissw(i, j);
      }
  } else if (w.ipass == 2) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const int it = ni + 1 - i, jt = nj + 1 - j;
        w.ibrw(i, j) = std::max(w.ibrw(i, j), mr.brk1(it, jt));
        w.dissw(i, j) += mr.diss1(it, jt);
      }
  }
}

// The leading columns of a grid uniform along them carry the middle row.
void uniform_columns(GLOBAL_INLINE& w) {
  if (w.icur >= 1 || w.wdir != 0.0f || w.ibwdr != 0 || w.blockfound != 0 || !w.nstr1.empty()) return;
  const int ni = w.nic, nj = w.njc, jm = nj / 2;
  if (jm < 1) return;
  for (int i = 1; i <= ni - 1; ++i) {
    if (w.ivary2[i - 1] == 1) break;
    const bool forcing = w.irs > 0 && !(i + 2 <= ni && w.ivary3[i - 1] == 1);
    for (int j = 1; j <= nj; ++j) {
      w.hsw(i, j) = w.hsw(i, jm);
      w.tpw(i, j) = w.tpw(i, jm);
      w.dirw(i, j) = w.dirw(i, jm);
      if (w.ibk == 1) w.ibrw(i, j) = w.ibrw(i, jm);
      if (w.ibk >= 2) w.dissw(i, j) = w.dissw(i, jm);
      if (forcing) {
        w.sxw(i, j) = w.sxw(i, jm);
        w.syw(i, j) = w.syw(i, jm);
      }
    }
  }
}

}  // namespace

void OUTFILE_INLINE(Model& m) {
  auto& w = m.waveglobal;
  if (!w.march) return;
  merge_passes(w, *w.march);
  merge_breaking(w, *w.march);
  if (w.blockfound == 1)
    for (const WaveCell& c : w.blockij)
      if (c.i == 1) w.hsw(1, c.j) = 0.0f;
  uniform_columns(w);
}

}  // namespace zeb
