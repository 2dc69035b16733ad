// Spectra and wave parameters at the selected cells.
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_out_spectrum.h"

namespace zeb {

namespace {

// Writes the results at the selected cells: for a positive kout with a march present a spectrum
// block, and for each cell inside the grid one line of wave parameters. A cell is listed by its
// input position (i, j), which labels the records, while o.local gives the position (p, q) at
// which the working fields are read. The spectrum step comes first because it may replace the
// cell's peak period tpw, which the parameter line then prints.
template <class List>
bool listed(const List& cells, int i, int j) {
  for (const auto& c : cells)
    if (c.i == i && c.j == j) return true;
  return false;
}

// Flow per unit width at working cell (p, q): the mean over the cell and up
// to 14 cells before it in the march of the current's flux (currents on) or
// of the empirical longshore flux of the waves (breaking or not).  A cell
// whose averaging cells are all dry gets 0.
float unit_flow(const GLOBAL_INLINE& w, int p, int q) {
  const float g55 = std::pow(9.806f, 0.55f);
  float sum = 0.0f;
  int n = 0;
  for (int mcol = std::max(p - 14, 1); mcol <= p; ++mcol) {
    const float d = w.dloc(mcol, q);
    // Written as a negation so that a NaN depth is skipped too; a skipped cell adds to neither sum
    // nor n, so the mean runs over wet cells only.
    if (!(d >= 0.01f)) continue;
    if (w.icur >= 1) {
      const float u = w.ucur(mcol, q), v = w.vcur(mcol, q);
      sum += std::sqrt(u * u + v * v) * d;
    } else {
      const float c = w.ibrw(mcol, q) != 0 ? 2.2f : 0.18f;
      sum += c * g55 * std::pow(w.hsw(mcol, q), 1.45f) * std::pow(w.tpw(mcol, q), 0.1f);
    }
    ++n;
  }
  return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

}  // namespace

void wave_out_selected(Model& m, WaveCopy copy, const WaveOutFields& f) {
  auto& w = m.waveglobal;
  if (w.kout == 0 || w.ikova == 2 || w.ipass == 1) return;
  const bool stand = copy == WaveCopy::standalone;
  const WaveOrient o = wave_orient(w);
  // The size of kout is the number of cells, cut to the list's length; its sign only decides
  // whether spectra are written.
  const int nout = std::min(std::abs(w.kout), static_cast<int>(w.koutij.size()));
  const int nd = stand && w.ibwdr == 1 ? 2 * w.ndin : w.ndin;
  const std::string date = wave_date_stamp(w.kdatehi, w.kdate, true);
  const float a = w.x0w[2] * w.deg2rad, ca = std::cos(a), sa = std::sin(a);
  auto& keep = w.outkeep;
  WaveCellSpectrum s;
  for (int k = 1; k <= nout; ++k) {
    const int i = w.koutij[k - 1].i, j = w.koutij[k - 1].j;
    // k still advances past a cell outside the grid, so the stored spectrum and the kept moments
    // of cell k stay matched to its place in the list.
    if (i < 1 || i > w.niw || j < 1 || j > w.njw) continue;
    const WaveCell c = o.local(i, j);
    const int p = c.i, q = c.j;
    if (w.kout > 0 && w.march) {
      const float h1 = f.hpass1 ? (*f.hpass1)(i, j) : 0.0f;
      const float hs = w.hsw(p, q);
      // Heights combine by their squares: a total of 5 m with 3 m from the first pass leaves 4 m
      // for this spectrum.
      const float href = stand ? std::sqrt(std::fabs(hs * hs - h1 * h1)) : hs;
      w.units.obse.line(date + fmt_i(i, 5) + fmt_i(j, 5) + fmt_i(90L * w.imod, 5) + fmt_f(href, 8, 3));
      wave_cell_spectrum(w, *w.march, k, nd, stand, s);
      if (stand && w.iview == 1 && w.igrav == 3 && k <= static_cast<int>(keep.sm0.size())) {
        const float s0 = keep.sm0[k - 1], t01 = s.m1 > 0.0f ? s.m0 / s.m1 : 0.0f;
        // Mean of both passes' periods weighted by m0: 6 s with weight 1 and 10 s with weight 3
        // give 9 s.
        if (s0 + s.m0 > 0.0f) w.tpw(p, q) = (keep.stm01[k - 1] * s0 + t01 * s.m0) / (s0 + s.m0);
      }
      wave_write_spectrum(w.units.obse, s, stand ? wave_spectrum_scale(href, s.hm(w.pi)) : 1.0f);
    }

    float qf = 0.0f;
    if (w.dloc(p, q) > 0.001f && (w.icur != 0 || listed(w.nrunup, i, j) || listed(w.nstr45, i, j)))
      qf = unit_flow(w, p, q);
    const float dir = f.dirout ? (*f.dirout)(p, q) : w.dirw(p, q);
    std::string line = date + ' ' + fmt_i(i, 4) + ' ' + fmt_i(j, 4) + fmt_f(w.hsw(p, q), 7, 3) +
                       fmt_f(w.tpw(p, q), 6, 2) + fmt_f(dir, 7, 1) + ' ' + fmt_f(w.hswl(p, q), 7, 2) +
                       fmt_f(w.tswl(p, q), 6, 2) + fmt_f(w.dswl(p, q), 7, 1) + ' ' + fmt_f(w.hsea(p, q), 7, 2) +
                       fmt_f(w.tsea(p, q), 6, 2) + fmt_f(w.dsea(p, q), 7, 1) + fmt_i(w.ibrw(p, q), 6) +
                       fmt_f(f.etamax ? (*f.etamax)(p, q) : 0.0f, 7, 3) + fmt_f(qf, 7, 2);
    if (stand) {
      // The current of the cell in the input orientation, then in world axes.
      float u = 0.0f, v = 0.0f;
      const float ul = w.ucur(p, q), vl = w.vcur(p, q);
      switch (w.imod & 3) {
        // A quarter turn: a current (1, 0) in the working frame becomes (0, 1) here.
        case 1: u = -vl, v = ul; break;
        case 2: u = -ul, v = -vl; break;
        case 3: u = vl, v = -ul; break;
        default: u = ul, v = vl;
      }
      float U = u * ca - v * sa, V = u * sa + v * ca;
      if (w.igrav > 0) U /= 1.2f, V /= 1.2f;
      line += fmt_f(U, 7, 2) + fmt_f(V, 7, 2);
    }
    w.units.selht.line(line);
  }
}

}  // namespace zeb
