// Nest spectra (every call) and the observation spectra of the first pass
// of a full-plane run.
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

// Distance of the centre of input cell i from the grid origin along the
// widths d (0-based).
float centre(const std::vector<float>& d, int i) {
  // Sums the full widths before cell i, then adds half its own: widths 10, 20, 30 put the centre
  // of cell 3 at 30 + 15 = 45.
  float x = 0.0f;
  for (int k = 1; k < i; ++k) x += d[k - 1];
  return x + d[i - 1] / 2.0f;
}

}  // namespace

// Nest cells are given in input indices, so positions come from the input widths, while heights,
// periods and directions of the solver need the local cell of the pass.
void wave_out_nest_spectra(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  if (w.inest <= 0 || !w.march) return;
  const WaveMarch& mr = *w.march;
  const WaveOrient o = wave_orient(w);
  const bool stand = copy == WaveCopy::standalone;
  const int nout = std::abs(w.kout);
  const int nnest = std::min<int>(w.inest, static_cast<int>(std::min(w.nesti.size(), w.nestj.size())));
  // wdir is already in degrees when iprpw is 1; otherwise it is converted from radians.
  const float wdeg = w.iprpw == 1 ? w.wdir : w.wdir / w.deg2rad;
  WaveCellSpectrum s;
  for (int k = 1; k <= nnest; ++k) {
    const int i = w.nesti[k - 1], j = w.nestj[k - 1];
    if (i < 1 || i > w.niw || j < 1 || j > w.njw) continue;
    const WaveCell c = o.local(i, j);
    const float x = centre(w.dxw, i), y = centre(w.dyw, j);
    // Turns the grid position by the grid angle and shifts it by the origin, so cosaw and sinaw
    // must be set before this call.
    const float xw = x * w.cosaw - y * w.sinaw + w.x0w[0];
    const float yw = x * w.sinaw + y * w.cosaw + w.x0w[1];
    const float tp = w.tpw(c.i, c.j), h = w.hsw(c.i, c.j);
    const std::string head = wave_date_stamp(w.kdatehi, w.kdate, true) + fmt_f(w.wspd, 8, 2) + fmt_f(wdeg, 8, 2) +
                             fmt_f(tp > 0.0f ? 1.0f / tp : 0.0f, 8, 4) + fmt_f(w.wlev, 8, 2) + fmt_f(xw, 15, 2) +
                             fmt_f(yw, 15, 2) + fmt_f(h, 8, 3);
    // Nest spectra are numbered after the selected cells: with kout = -3, nest cell 2 is number 5.
    // A skipped cell still uses up its number.
    wave_cell_spectrum(w, mr, nout + k, w.ndin, stand, s);
    const float scale = stand ? wave_spectrum_scale(h, s.hm(w.pi)) : 1.0f;
    auto block = [&](WaveOutput& out) {
      out.line(head);
      wave_write_spectrum(out, s, scale);
    };
    if (w.ipass <= 1) {
      block(w.units.nest);
      if (w.lnst == 1) block(w.units.nst);
    } else {
      block(w.units.wavspc);
    }
  }
}

void wave_out_obs_spectra(Model& m, WaveCopy copy, const WaveOutFields& f) {
  auto& w = m.waveglobal;
  // A negative kout also returns here, although the nest numbering counts its absolute value.
  if (copy != WaveCopy::standalone || w.ipass != 1 || w.kout < 1 || w.ikova == 2 || !w.march) return;
  const WaveMarch& mr = *w.march;
  const int nout = std::min(w.kout, static_cast<int>(w.koutij.size()));
  // With ibwdr 1 the spectrum is read over twice the direction bins.
  const int nd = w.ibwdr == 1 ? 2 * w.ndin : w.ndin;
  auto& keep = w.outkeep;
  // Both lists are reset to full length first, so a cell skipped below keeps its place and holds
  // zeros.
  keep.sm0.assign(nout, 0.0f);
  keep.stm01.assign(nout, 0.0f);
  WaveCellSpectrum s;
  for (int k = 1; k <= nout; ++k) {
    const WaveCell c = w.koutij[k - 1];
    if (c.i < 1 || c.i > w.nic || c.j < 1 || c.j > w.njc) continue;
    const float href = f.hpass1 ? (*f.hpass1)(c.i, c.j) : 0.0f;
    w.units.obse.line(wave_date_stamp(w.kdatehi, w.kdate, true) + fmt_i(c.i, 5) + fmt_i(c.j, 5) +
                      fmt_i(90L * w.imod, 5) + fmt_f(href, 8, 3));
    wave_cell_spectrum(w, mr, k, nd, true, s);
    keep.sm0[k - 1] = s.m0;
    // The mean period is m0 / m1; a spectrum without energy gets 0 instead of a division by zero.
    keep.stm01[k - 1] = s.m1 > 0.0f ? s.m0 / s.m1 : 0.0f;
    wave_write_spectrum(w.units.obse, s, wave_spectrum_scale(href, s.hm(w.pi)));
  }
}

}  // namespace zeb
