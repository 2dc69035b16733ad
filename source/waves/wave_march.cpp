// The march state's storage, the diffraction column limit of a pass and the
// boundary column of the march.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/model.h"
#include "waves/wave_march.h"

namespace zeb {

void ColumnWork::allocate(Model& m, int rows) {
  column_system_allocate(m, sys, rows, GLOBAL_INLINE::kMaxDir);
  kin.allocate(rows);
  ecol.allocate(rows, GLOBAL_INLINE::kMaxDir);
  ecol0.allocate(rows, GLOBAL_INLINE::kMaxDir);
  esum0.assign(static_cast<std::size_t>(rows), 0.0f);
  cgin.allocate(rows + 1, GLOBAL_INLINE::kMaxDir);
  brkq.allocate(rows, GLOBAL_INLINE::kMaxDir);
  brkq.fill(0.0f);
}

void wave_march_allocate(Model& m, WaveMarch& mr) {
  const auto& w = m.waveglobal;
  constexpr int nf = GLOBAL_INLINE::kMaxFreq, nb = GLOBAL_INLINE::kMaxDir;
  const int rows = std::max(w.niw, w.njw);
  if (rows > mr.nrows) {
    // The first work set checks the size (and stops the run on a grid too
    // large); the others are sized each by its own thread, whose memory
    // they then are.
    const int sets = std::max({1, omp_get_num_procs(), omp_get_max_threads()});
    mr.work.assign(static_cast<std::size_t>(sets), ColumnWork{});
    mr.work[0].allocate(m, rows);
    std::vector<int> done(static_cast<std::size_t>(sets), 0);
    done[0] = 1;
#pragma omp parallel num_threads(sets)
    {
      const auto t = static_cast<std::size_t>(omp_get_thread_num());
      if (t < done.size() && done[t] == 0) mr.work[t].allocate(m, rows), done[t] = 1;
    }
    for (std::size_t t = 0; t < done.size(); ++t)
      if (done[t] == 0) mr.work[t].allocate(m, rows);
    mr.nrows = rows;
    mr.ee.allocate(rows, nf, nb);
    mr.ee2.allocate(rows, nf, nb);
    mr.ecol.allocate(rows, nb);
    mr.efr.allocate(rows, nf);
    mr.einc.allocate(rows, nf);
    mr.eblk.allocate(rows, nf);
    mr.ebrk.allocate(rows, nf);
    mr.ebrk.fill(0.0f);
    for (std::vector<float>* v : {&mr.erow, &mr.erow2, &mr.hrow, &mr.dirrow, &mr.fprow, &mr.pkdir, &mr.qprow,
                                  &mr.hsm1, &mr.hsm2, &mr.ufac, &mr.hsbuf})
      v->assign(static_cast<std::size_t>(rows), 0.0f);
    mr.kpeak.assign(static_cast<std::size_t>(rows), 0);
    mr.kswell.assign(static_cast<std::size_t>(rows), 0);
    mr.bref1.assign(static_cast<std::size_t>(rows), 0);
    mr.segj1.assign(static_cast<std::size_t>(rows), 0);
    mr.segj2.assign(static_cast<std::size_t>(rows), 0);
    mr.held.assign(static_cast<std::size_t>(nf), {});
    mr.kin.allocate(rows);
    mr.wkcel.allocate(rows + 1, rows + 1);
    for (WPlane* p : {&mr.hback, &mr.tback, &mr.dback, &mr.setup}) {
      p->allocate(rows + 1, rows + 1);
      p->fill(0.0f);
    }
    mr.tback.fill(1.0f);
    mr.brk1.allocate(rows + 1, rows + 1);
    mr.brk1.fill(0);
    mr.diss1.allocate(rows + 1, rows + 1);
    mr.diss1.fill(0.0f);
    mr.dissf.allocate(rows + 1, rows + 1);
    mr.dissf.fill(0.0f);
    mr.kcellf.allocate(rows + 1, rows + 1);
    for (std::vector<float>* v : {&mr.rcoef, &mr.bsm, &mr.glat}) v->assign(static_cast<std::size_t>(rows) + 1, 0.0f);
    mr.lhead.assign(static_cast<std::size_t>(rows) + 2, 0);
  }
  // Chains of list entries per row or column: the longest list of the run.
  const std::size_t nlist = std::max({w.nrunup.size(), w.nstr45.size(), static_cast<std::size_t>(w.nrfb)}) + 1;
  if (nlist > mr.lnext.size()) mr.lnext.assign(nlist, 0);
  // Spectra of the selected and nest cells: the forward march's direction
  // planes, the backward pass's behind them.
  const int ncells = std::abs(w.kout) + w.inest;
  if (ncells > mr.sptout.size(1)) mr.sptout.allocate(ncells, nf, 2 * nb);
  // One incident spectrum per backward-reflection cell of the pass.
  if (w.nrfb > mr.brspec.size(1)) mr.brspec.allocate(w.nrfb, nf, nb);
}

int wave_lim(const GLOBAL_INLINE& w) {
  float dmin = 1.0e30f;
  for (int j = 1; j <= w.njc; ++j)
    for (int i = 1; i <= w.nic; ++i) dmin = std::min(dmin, w.dloc(i, j));
  if (!(dmin > 1.0f)) return 1;
  for (int i = 2; i <= w.nic; ++i)
    for (int j = 1; j <= w.njc; ++j) {
      const int code = w.kcell(i, j);
      if (code != 1 && code != -1 && w.dloc(i, j) < 5.0f) return i - 1;
    }
  return w.nic;  // no shallow column: the whole grid
}

namespace {

// Moves the energy of one row and frequency by n whole bins (energy pushed
// past either end piles up in the end bin), then by the fraction r with
// linear weights (the fraction crossing an end is lost).
void shift_bins(float* e, int stride, int k1, int k2, float shift, float* wk) {
  const int n = static_cast<int>(shift);  // truncated toward zero
  auto at = [&](int k) -> float& { return e[(k - k1) * stride]; };
  if (n != 0) {
    std::fill(wk, wk + (k2 - k1 + 1), 0.0f);
    for (int k = k1; k <= k2; ++k) wk[std::clamp(k + n, k1, k2) - k1] += at(k);
    for (int k = k1; k <= k2; ++k) at(k) = wk[k - k1];
  }
  const float r = shift - static_cast<float>(n);
  if (std::fabs(r) < 0.01f) return;
  if (r > 0.0f) {
    wk[0] = (1.0f - r) * at(k1);
    for (int k = k1 + 1; k <= k2; ++k) wk[k - k1] = (1.0f - r) * at(k) + r * at(k - 1);
  } else {
    const float s = -r;
    for (int k = k1; k <= k2 - 1; ++k) wk[k - k1] = (1.0f - s) * at(k) + s * at(k + 1);
    wk[k2 - k1] = (1.0f - s) * at(k2);
  }
  for (int k = k1; k <= k2; ++k) at(k) = wk[k - k1];
}

}  // namespace

void INITL(GLOBAL_INLINE& w, WaveMarch& mr) {
  mr.dxstep = w.dxl[0];
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int j = 1; j <= w.njc; ++j) mr.ee(j, f, k) = w.efac[j - 1] * w.ein(f, k);
  if (w.ibnd == 2) {
    const int stride = static_cast<int>(&mr.ee(1, 1, 2) - &mr.ee(1, 1, 1));
    float wk[GLOBAL_INLINE::kMaxDir];
    for (int j = 1; j <= w.njc; ++j) {
      const float shift = w.dshift[j - 1];
      if (std::fabs(shift) < 0.01f) continue;
      for (int f = 1; f <= w.nfw; ++f) shift_bins(&mr.ee(j, f, w.idir1), stride, w.idir1, w.ndw, shift, wk);
    }
  }
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int j = 1; j <= w.njc; ++j) mr.ee2(j, f, k) = mr.ee(j, f, k);
  const float e0 = (w.hs0 / w.hcoef) * (w.hs0 / w.hcoef);
  for (int j = 1; j <= w.njc; ++j) {
    mr.erow2[j - 1] = e0;
    mr.hrow[j - 1] = w.hs0;
    mr.dirrow[j - 1] = w.thpk;
  }
  mr.istmet = 0;
  mr.kin.forget();
}

}  // namespace zeb
