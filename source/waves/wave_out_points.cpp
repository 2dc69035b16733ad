// "wave.pts": the height, period and direction of a spectrum at the cell
// centres of a second, uniform grid ("simgrid.dat": origin x, y and angle
// [deg] on its first line, cell counts na, nb and cell size on its second),
// interpolated bilinearly between the four wave-grid cell centres around
// each point; calm cells (height below 1 mm and period below 1.01 s) take no
// weight.  The inline copy reads the second grid unrotated and gives the
// direction in the world frame; the stand-alone copy gives it relative to
// the second grid.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_output.h"
#include "waves/wave_utils.h"

namespace zeb {

void wave_sample_points(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  if (w.imod != 0) return;
  std::vector<float> xc(static_cast<std::size_t>(w.nic) + 1), yc(static_cast<std::size_t>(w.njc) + 1);
  xc[1] = w.dxl[0] / 2.0f;
  for (int i = 2; i <= w.nic; ++i) xc[i] = xc[i - 1] + (w.dxl[i - 2] + w.dxl[i - 1]) / 2.0f;
  yc[1] = w.dyl[0] / 2.0f;
  for (int j = 2; j <= w.njc; ++j) yc[j] = yc[j - 1] + (w.dyl[j - 2] + w.dyl[j - 1]) / 2.0f;

  const std::string name = "simgrid.dat";
  if (!EXISTFILE(name)) return;
  WaveInput f;
  float xs = 0.0f, ys = 0.0f, as = 0.0f, ds = 0.0f;
  int na = 0, nb = 0;
  if (!f.open(name) || f.read(xs, ys, as) != WaveRead::ok || f.read(na, nb, ds) != WaveRead::ok) return;
  if (w.ipass == 1) return;
  if (copy == WaveCopy::inline_copy) as = 0.0f;
  // A count that no sample grid needs would fill the disk record by record.
  constexpr long long kMaxPoints = 25000000;
  if (static_cast<long long>(std::max(na, 0)) * std::max(nb, 0) > kMaxPoints)
    wave_stop(m, "The sample grid asks for more than 25000000 points (" + std::to_string(na) + " x " +
                     std::to_string(nb) + ").",
              "  File: " + name, "  Line: 2");

  auto& out = w.units.pts;
  if (!out.is_open()) wave_open_output(m, out, "wave.pts", false);
  out.line(wave_date_stamp(w.kdatehi, w.kdate, false));
  const float r = w.deg2rad, ca = std::cos(as * r), sa = std::sin(as * r);
  const float turn = as - w.x0w[2];
  for (int a = 1; a <= na; ++a)
    for (int b = 1; b <= nb; ++b) {
      const float uu = (static_cast<float>(a) - 0.5f) * ds, vv = (static_cast<float>(b) - 0.5f) * ds;
      const float X = uu * ca - vv * sa + xs, Y = uu * sa + vv * ca + ys;
      const float xl = (X - w.x0w[0]) * w.cosaw + (Y - w.x0w[1]) * w.sinaw;
      const float yl = -(X - w.x0w[0]) * w.sinaw + (Y - w.x0w[1]) * w.cosaw;
      int ic = 0, jc = 0;
      for (int j = 1; j <= w.njc - 1 && ic == 0; ++j) {
        if ((yl - yc[j]) * (yl - yc[j + 1]) > 0.0f) continue;
        for (int i = 1; i <= w.nic - 1; ++i)
          if ((xl - xc[i]) * (xl - xc[i + 1]) <= 0.0f) {
            ic = i, jc = j;
            break;
          }
      }
      // A point outside the cell centres gets the calm record.
      float H = 0.0f, T = 1.0f, D = 0.0f;
      if (ic > 0) {
        const int ci[4] = {ic, ic + 1, ic, ic + 1}, cj[4] = {jc, jc, jc + 1, jc + 1};
        float wt[4] = {std::fabs((xl - xc[ic + 1]) * (yl - yc[jc + 1])), std::fabs((xl - xc[ic]) * (yl - yc[jc + 1])),
                       std::fabs((xl - xc[ic + 1]) * (yl - yc[jc])), std::fabs((xl - xc[ic]) * (yl - yc[jc]))};
        float sw = 0.0f, sh = 0.0f, st = 0.0f, ss = 0.0f, sc = 0.0f;
        for (int k = 0; k < 4; ++k) {
          const float h = w.hsw(ci[k], cj[k]), t = w.tpw(ci[k], cj[k]);
          if (h < 0.001f && t < 1.01f) wt[k] = 0.0f;
          const float e = (w.dirw(ci[k], cj[k]) - turn) * r;
          sw += wt[k];
          sh += wt[k] * h;
          st += wt[k] * t;
          ss += wt[k] * h * std::sin(e);
          sc += wt[k] * h * std::cos(e);
        }
        if (sw > 0.01f) {
          H = sh / sw;
          T = st / sw;
          D = std::atan2(ss, sc) / r;
        }
      }
      out.line(fmt_f(X, 12, 3) + fmt_f(Y, 12, 3) + fmt_f(H, 7, 2) + fmt_f(T, 7, 1) + fmt_f(D, 7, 1));
    }
}

}  // namespace zeb
