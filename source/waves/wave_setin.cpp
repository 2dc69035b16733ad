// The march of one wave pass: CALC advances every row to the next column
// (several columns at once over deep water, the columns between filled by
// linear interpolation of the energy), and each finished column becomes
// per-cell heights, periods and directions (wave_cell_params.h).
#include <algorithm>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_cell_params.h"
#include "waves/wave_march.h"
#include "waves/wave_stress.h"

namespace zeb {

namespace {

// A progress line of the march: on the screen, and for the inline copy in
// the diagnostic log every 10 columns.
void march_line(Model& m, WaveCopy copy, int j, const std::string& text) {
  console_line(text);
  if (copy == WaveCopy::inline_copy && j % 10 == 0) m.log.append(m.run.dgfile, {text});
}

// (ee, ee2) becomes (ee2, (ee - ee2) / n), likewise the row totals: the
// previous column and the increment per column of an n-column step.
void split_step(const GLOBAL_INLINE& w, WaveMarch& mr, int n) {
  const float fn = static_cast<float>(n);
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int r = 1; r <= w.njc; ++r) {
        const float e = mr.ee(r, f, k), e2 = mr.ee2(r, f, k);
        mr.ee(r, f, k) = e2;
        mr.ee2(r, f, k) = (e - e2) / fn;
      }
  for (int r = 0; r < w.njc; ++r) {
    const float e = mr.erow[r], e2 = mr.erow2[r];
    mr.erow[r] = e2;
    mr.erow2[r] = (e - e2) / fn;
  }
}

void add_increment(const GLOBAL_INLINE& w, WaveMarch& mr) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int r = 1; r <= w.njc; ++r) mr.ee(r, f, k) += mr.ee2(r, f, k);
  for (int r = 0; r < w.njc; ++r) mr.erow[r] += mr.erow2[r];
}

void keep_column(const GLOBAL_INLINE& w, WaveMarch& mr) {
  for (int k = w.idir1; k <= w.ndw; ++k)
    for (int f = 1; f <= w.nfw; ++f)
      for (int r = 1; r <= w.njc; ++r) mr.ee2(r, f, k) = mr.ee(r, f, k);
  std::copy(mr.erow.begin(), mr.erow.begin() + w.njc, mr.erow2.begin());
}

}  // namespace

bool wave_march_ends(const GLOBAL_INLINE& w, int a) {
  if (a >= w.nic) return true;
  if (a < w.nic / 2) return false;
  // Beyond mid-grid the march ends once no row of the column holds waves:
  // the rows beside a dry middle row may still carry them to the columns
  // ahead.
  for (int j = 1; j <= w.njc; ++j)
    if (!(w.hwp(a, j) < 1.0e-15f)) return false;
  return true;
}

int wave_next_step(const GLOBAL_INLINE& w, WaveMarch& mr, int a) {
  mr.dxstep = 0.0f;
  for (int j = 2; j <= w.njc - 1 && mr.ifine == 0; ++j)
    if (w.kcell(a, j) != -1 && (w.dloc(a, j) < 0.01f || w.ibrw(a, j) == 1)) mr.ifine = 1;
  int m = 1;
  if (mr.ifine == 0) {
    // Columns from a + 2 on, short of the first structure column, every
    // inner row at least 25 m deep (a blocked cell counts as 10 m).
    for (int c = a + 2; c <= w.nic && c <= w.icolstr; ++c) {
      bool deep = true;
      for (int j = 2; j <= w.njc - 1 && deep; ++j) deep = (w.kcell(c, j) == -1 ? 10.0f : w.dloc(c, j)) >= 25.0f;
      if (!deep) break;
      ++m;
    }
    if (m >= 11 && w.wspd >= 0.1f) m = 10;
    if (w.wspd >= 10.0f) {
      if (w.dcolmin[a - 1] < 20.0f || a < 20)
        m = 1;
      else if (w.dcolmin[a - 1] < 30.0f)
        m = std::min(m, 2);
      else
        m = std::min(m, 3);
    }
  }
  m = std::min(m, w.nic - a);
  // At most 250 m in one step of several columns.
  for (int c = a; c <= a + m - 1; ++c) {
    mr.dxstep += w.dxl[c - 1];
    if (mr.dxstep > 250.0f && m > 1) {
      mr.dxstep -= w.dxl[c - 1];
      m = c - a;
      break;
    }
  }
  if (m == 0) {  // the first column alone is wider than 250 m
    mr.dxstep = w.dxl[a - 1];
    m = 1;
  }
  return m;
}

void SETIN(Model& m, WaveMarch& mr, WaveCopy copy, int lim) {
  auto& w = m.waveglobal;
  mr.tmin = 1.0f / w.fw[w.nfw - 1];
  w.hwp.fill(0.0f);
  w.tpw.fill(mr.tmin);
  w.dirw.fill(0.0f);
  mr.sptout.fill(0.0f);
  mr.setup.fill(0.0f);
  std::fill(mr.rcoef.begin(), mr.rcoef.end(), 1.0f);
  // The reflected waves start afresh with each spectrum of a half-plane run
  // (the inline copy: also with the first pass of a full-plane run).
  if (copy == WaveCopy::inline_copy ? w.ipass <= 1 : w.ipass == 0) {
    mr.hback.fill(0.0f);
    mr.dback.fill(0.0f);
    mr.tback.fill(copy == WaveCopy::inline_copy ? mr.tmin : 1.0f);
  }
  const bool reflect = w.ibwdr == 1 && w.nrfb != 0;
  if (reflect)
    for (int j = 1; j <= w.njc + 1; ++j)
      for (int i = 1; i <= w.nic + 1; ++i) mr.kcellf(i, j) = w.kcell(i, j);
  for (std::vector<float>* v : {&mr.qprow, &mr.hsm1, &mr.hsm2}) std::fill(v->begin(), v->end(), w.hs0);
  std::fill(mr.bref1.begin(), mr.bref1.end(), 0);
  mr.ibackdone = 0;
  mr.ibackpass = 0;
  mr.ifine = 0;
  const char* height_text = w.ipass == 2 ? "Seaward wave height = " : "Average wave height = ";

  int step = 1, i = 1;
  for (;;) {
    mr.istep1 = i - step + 1;
    CALC(m, mr, copy, i, lim);
    limit_new_column(m, mr, i, step);
    if (step > 1) split_step(w, mr, step);
    for (int j = i - step + 1; j <= i; ++j) {
      if (step > 1) add_increment(w, mr);
      structure_transmission(m, mr, j);
      wave_output_spectra(w, mr, j);
      march_line(m, copy, j, "Column " + std::to_string(j));
      const float havg = wave_column_heights(w, mr, copy, j);
      if (copy == WaveCopy::inline_copy) wave_march_loss(w, mr, j);
      wave_column_parameters(w, mr, copy, j);
      if (w.wspd >= 0.1f) update_row_height_limits(m, mr, j);
      march_line(m, copy, j, height_text + fmt_f(havg, 10, 4));
      if (w.irs >= 1) SXYCALC(w, mr, j);
      setup_runup(m, mr, copy, j);
      dissipation(m, mr, copy, j);
    }
    keep_column(w, mr);
    const int a = i;
    if (wave_march_ends(w, a)) break;
    step = wave_next_step(w, mr, a);
    i = a + step;
    if (step >= 2)
      for (int r = 1; r <= w.njc; ++r) w.tpw(a + step - 1, r) = w.tpw(a, r);
  }
  if (reflect) backward_pass(m, mr, copy, lim);
}

}  // namespace zeb
