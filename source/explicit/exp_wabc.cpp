// Along-boundary flux of the explicit step: water moves between neighbouring
// cells of a water-level string under the along-string level gradient and the
// wave forcing, with a quadratic drag (coefficient 0.02) taken implicitly:
//   q' = (q + dt (-g (h_l + h_m)(eta_l - eta_m) / (2 dist) + W)) / (1 + 0.02 dt |q| / hbar^2)
// The volume q' dt width leaves one cell and enters the other as a level
// offset (set-up) that the level boundaries add from the next step on, so
// the string's volume is conserved.  Single water-level strings and tidal
// strings take part; the multiple-series strings keep a set-up of 0.
#include <cmath>

#include "core/model.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

void string_pass(Model& m, WABC_TYPE& r, const Array<int>& cells, int n) {
  if (!r.qab.allocated()) return;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const auto& dx = m.geo.dx;
  const auto& dy = m.geo.dy;
  const auto& wx = m.wave.wavestrx;
  const auto& wy = m.wave.wavestry;
  const float grav = m.flow.grav;
  const float dt = m.exp.g.dtexp;
  const float hdry = m.exp.g.hdry_exp;
  for (int k = 1; k <= n - 1; ++k) {
    const int l = cells(k);
    const int mm = cells(k + 1);
    // The set-up gave a pair its face (ftype 1 or 2) only when its cells are
    // face neighbours, in either slot of a split side of a telescoping cell.
    if (l == mm || r.ftype(k) == 0) continue;
    const float hl = eta[l] - zb[l];
    const float hm = eta[mm] - zb[mm];
    const float hbar = (hl + hm) * 0.5f;
    const double sq = static_cast<double>(hl) * hl - static_cast<double>(hm) * hm;
    const float bedterm = (hl + hm) * (zb[mm] - zb[l]);
    const double G = (sq - static_cast<double>(bedterm)) / static_cast<double>(r.dist(k));
    const int fc = r.fcell(k);
    const float force = r.ftype(k) == 1 ? (wx.allocated() ? wx(fc) : 0.0f) : (wy.allocated() ? wy(fc) : 0.0f);
    const float W = static_cast<float>(r.fsign(k)) * force;
    const float q = r.qab(k);
    const double num = static_cast<double>(q) + static_cast<double>(dt) * (-(grav * G) * 0.5 + W);
    const double den = 0.02 * dt * std::fabs(q) / (static_cast<double>(hbar) * hbar) + 1.0;
    float qn = static_cast<float>(num / den);
    const bool dl = hl <= hdry;
    const bool dm = hm <= hdry;
    if (dl && dm) qn = 0.0f;
    else if (dl && !dm && qn < 0.0f) qn = 0.0f;
    else if (!dl && dm && qn > 0.0f) qn = 0.0f;
    r.qabn(k) = qn;
    r.qab(k) = qn;
    const float V = qn * dt * r.flen(k);
    r.dwse(k) += V / (dx(l) * dy(l));
    r.dwse(k + 1) -= V / (dx(mm) * dy(mm));
  }
}

}  // namespace

void UPDATE_WABC(Model& m) {
  auto& bc = m.exp.bc;
  auto& bnd = m.bnd;
  if (!bc.wabc_on && !m.met.wind_curve_on && !m.met.wind_field_on) return;
  for (std::size_t i = 0; i < bc.wabc_s.size() && i < bnd.bnd_h.size(); ++i)
    string_pass(m, bc.wabc_s[i], bnd.bnd_h[i].cells, bnd.bnd_h[i].ncells);
  for (std::size_t i = 0; i < bc.wabc_t.size() && i < bnd.bnd_th.size(); ++i)
    string_pass(m, bc.wabc_t[i], bnd.bnd_th[i].cells, bnd.bnd_th[i].ncells);
}

}  // namespace zeb
