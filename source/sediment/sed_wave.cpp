// Wave-related sediment transport across the cell faces along the wave
// direction, and the orbital velocity of constant waves.
#include "sediment/sed_wave.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_slope.h"

namespace zeb {

namespace {

// The five screen lines of a cell whose exchange term exceeds 50 kg/m^2/s.
void print_large_sb(const Model& m, int i, int k) {
  const auto& sed = m.sed;
  std::string coefs = " acoef(k,i) ";
  for (int f = 1; f <= m.geo.ncface(i); ++f) coefs += list_directed(sed.awave(f, i));
  console_line(coefs);
  console_line(" pbk(i,ks,1)" + list_directed(sed.pbk(i, k, 1)));
  console_line(" Qws(i,ks)" + list_directed(sed.Qws(i, k)));
  console_line(" Ctk(i,ks)" + list_directed(sed.Ctk(i, k)));
  console_line(" Ctkstar(i,ks)" + list_directed(sed.Ctkstar(i, k)));
}

}  // namespace

// Adds the wave-driven exchange to Sb on top of what it already holds, so Sb must be set or zeroed
// beforehand. The class rates and the face coefficients come first, then the dummy cells and the
// hard-bottom cut, and last the sum over the faces.
void SED_WAVE(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const auto& fintp = m.interp.fintp;
  auto& a = sed.awave;
  const int ncells = geo.ncells, nsed = sed.nsed;
  const bool par = ncells > kParallelMinItems;
  // With one class pbk holds one class and one layer.
  const bool oneclass = sed.pbk.size(2) == 1;

#pragma omp parallel if (par)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i)
      for (int k = 1; k <= nsed; ++k) sed.Qws(i, k) = sed.pbk(i, oneclass ? 1 : k, 1) * sed.QwsP(i, k);

    // Each face once, by its owner: a seen from the neighbour is -a.
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i)
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int f = geo.kxyface(j, i);
        const int n = geo.cell2cell(f, i);
        // A dummy cell has no wave direction read from it, so its face takes that of the inner
        // cell.
        float wx = wave.wunitx(i), wy = wave.wunity(i);
        if (n <= ncells) {
          const float w = fintp(f, i);
          wx = w * wave.wunitx(n) + (1.0f - w) * wx;
          wy = w * wave.wunity(n) + (1.0f - w) * wy;
        }
        // The face width seen by the waves, positive when they leave cell i and 0 if either cell
        // is dry. A 2 m face with its normal at 60 degrees to the waves gives 1 m.
        const float af =
            static_cast<float>(flow.iwet(i) * flow.iwet(n)) * geo.ds(f, i) * (wx * geo.fnx(f, i) + wy * geo.fny(f, i));
        a(f, i) = af;
        a(geo.kkface(f, i), n) = -af;
      }
  }

  for (const auto& s : m.bnd.bnd_list)
    for (int j = 1; j <= s.ncells; ++j) {
      // The exchange loop reads Qws behind open faces too, so the dummy cell must hold the inner
      // cell's rate by then.
      const int c = s.cells(j);
      const int g = geo.cell2cell(s.faces(j), c);
      for (int k = 1; k <= nsed; ++k) sed.Qws(g, k) = sed.Qws(c, k);
    }

  // Must follow the filling of both sides of a, which would overwrite the zeros, and precede the
  // sum that uses them.
  sed_cut_exposed_hard_bottom(m, a);

#pragma omp parallel for schedule(static) if (par)
  for (int i = 1; i <= ncells; ++i)
    for (int k = 1; k <= nsed; ++k) {
      const float qi = sed.Qws(i, k);
      float s = 0.0f;
      for (int f = 1; f <= geo.ncface(i); ++f) {
        const float af = a(f, i);
        const int n = geo.cell2cell(f, i);
        const float pn = af * sed.Qws(n, k);
        if (n <= ncells) {
          // Upwind exchange: outflow carries the cell's own rate, inflow the neighbour's. With af
          // = 2 and qi = 0.3 this cell loses 0.6, and the neighbour, seeing -2, gains the same
          // 0.6.
          s += std::max(-pn, 0.0f) - std::max(af * qi, 0.0f);
        } else {
          s -= pn > 0.0f ? af * qi : pn;
        }
      }
      sed.Sb(i, k) += s / geo.areap(i);
      if (sed.Sb(i, k) > 50.0f) {
#pragma omp critical(sed_wave_diagnostic)
        // The critical section keeps the lines of one cell together; the run goes on afterwards.
        print_large_sb(m, i, k);
      }
    }
}

void UPDATE_CONST_WAVE(Model& m) {
  auto& wave = m.wave;
  const auto& flow = m.flow;
  const int ncells = m.geo.ncells;
  constexpr float pi = 3.14159265f, twopi = 6.28318531f;
  const float hs = wave.whgtconst, t = wave.wperconst;
  const float l0 = flow.grav * t * t / twopi + 1.0e-15f;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    wave.Worb(i) = 0.0f;
    if (!(hs > 0.0f)) continue;
    const float h = flow.h(i);
    // Explicit approximation of the wavelength, without iteration. For t = 5 s and h = 2 m, l0 is
    // 39.0 m and len about 21.3 m.
    const float len = l0 * std::pow(std::tanh(std::pow(twopi * h / l0, 0.75f)), 0.66667f);
    // The cap keeps sinh within single precision in deep water, where the orbital velocity is
    // practically 0 anyway.
    const float kh = std::min(twopi * h / len, 20.0f);
    // Wave height is limited to 0.78 h: in 2 m of water a 2 m wave counts as 1.56 m.
    wave.Worb(i) = hs <= 0.78f * h ? pi * hs / (t * std::sinh(kh)) : 0.78f * pi * h / (t * std::sinh(kh));
  }
}

}  // namespace zeb
