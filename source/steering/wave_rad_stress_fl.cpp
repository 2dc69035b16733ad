// Radiation-stress forcing on the flow cells, per unit density:
//   kh = min(2 pi h / Wlen, 10),  n = 0.5 + kh / sinh(2 kh),  E' = g Whgt^2 / 16,
//   Sxx = E' (n (1 + wx^2) - 0.5),  Syy = E' (n (1 + wy^2) - 0.5),  Sxy = E' n wx wy,
//   wavstrx = -dSxx/dx - dSxy/dy,   wavstry = -dSxy/dx - dSyy/dy   [m^2/s^2]
// with the cell derivatives of the wet gradient set.  A dummy cell carries
// the stresses of the cell it lies behind (no normal gradient at the
// boundary).  Cells whose forcing is not a number or exceeds 10 m^2/s^2 in
// magnitude are gathered and reported in one warning after the loop.
#include <cmath>
#include <string>
#include <vector>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "steering/wave_forcing.h"
#include "utilities/diag_lib.h"
#include "utilities/short_number.h"
#include "utilities/smoothing.h"

namespace zeb {

void WAVE_RAD_STRESS_FL(Model& m, Array<float>& wavstrx, Array<float>& wavstry) {
  const auto& geo = m.geo;
  const auto& wave = m.wave;
  const auto& h = m.flow.h;
  const float grav = m.flow.grav;
  const auto& set = m.der.gcoef_wet;
  const int nc = geo.ncells;
  Array<float> sxx(geo.ncellsD), sxy(geo.ncellsD), syy(geo.ncellsD);
  for (int i = 1; i <= nc; ++i) {
    const float kh = std::min(6.2831855f / wave.Wlen(i) * h(i), 10.0f);
    const float cn = 0.5f + kh / std::sinh(2.0f * kh);
    const float e = grav * wave.Whgt(i) * wave.Whgt(i) / 16.0f;
    const float wx = wave.wunitx(i), wy = wave.wunity(i);
    sxx(i) = e * (cn * (1.0f + wx * wx) - 0.5f);
    syy(i) = e * (cn * (1.0f + wy * wy) - 0.5f);
    sxy(i) = e * cn * wx * wy;
    for (int k = 1; k <= geo.ncface(i); ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb <= nc) continue;
      sxx(nb) = sxx(i);
      syy(nb) = syy(i);
      sxy(nb) = sxy(i);
    }
  }

  struct Suspect {
    int i;
    bool nan;
  };
  std::vector<Suspect> suspects;
  for (int i = 1; i <= nc; ++i) {
    float dsxx = 0.0f, dsxy_x = 0.0f, dsxy_y = 0.0f, dsyy = 0.0f;
    DX2D(set, i, sxx, dsxx);
    DY2D(set, i, sxy, dsxy_y);
    DX2D(set, i, sxy, dsxy_x);
    DY2D(set, i, syy, dsyy);
    wavstrx(i) = -dsxx - dsxy_y;
    wavstry(i) = -dsxy_x - dsyy;
    const bool nan = ISNANKIND(wavstrx(i)) || ISNANKIND(wavstry(i));
    if (nan || std::fabs(wavstrx(i)) > 10.0f || std::fabs(wavstry(i)) > 10.0f) suspects.push_back({i, nan});
  }
  if (suspects.empty()) return;

  // One warning: the count, then the first cells with what makes them suspect.
  std::vector<std::string> lines;
  lines.push_back("Wave forcing from radiation stresses is not a number or above 10 m^2/s^2 on " +
                  std::to_string(suspects.size()) + " cells");
  const std::size_t shown = std::min<std::size_t>(suspects.size(), 6);
  for (std::size_t s = 0; s < shown; ++s) {
    const int i = suspects[s].i;
    const auto num = [](float v) { return short_number(v); };
    lines.push_back("  cell " + std::to_string(i) + (suspects[s].nan ? ", not a number" : ", large") +
                    ": wavstrx " + num(wavstrx(i)) + ", wavstry " + num(wavstry(i)) + ", h " + num(h(i)) +
                    ", whgt " + num(wave.Whgt(i)) + ", wlen " + num(wave.Wlen(i)) + ", wunitx " +
                    num(wave.wunitx(i)) + ", wunity " + num(wave.wunity(i)));
  }
  if (suspects.size() > shown) lines.push_back("  ... and " + std::to_string(suspects.size() - shown) + " more");
  DiagLines out{};
  for (std::size_t l = 0; l < lines.size(); ++l) out[l] = lines[l];
  diag_warning(m, out, lines.size());
}

}  // namespace zeb
