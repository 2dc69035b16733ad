// Wind and wave set-up along the boundary strings.
//
// Along a boundary string the depth-integrated momentum balance reduces to
//   g h d(eta)/ds = F,
// F the cell's forcing in the direction s (kinematic, m^2/s^2): wave forcing,
// streaming, quasi-3D dispersion and wave mass-flux drag when waves are on;
// the wind stress; minus the atmospheric pressure gradient times depth over
// the water density.  Between two neighbouring cells a and b the trapezoidal
// step is
//   D(a, b) = (x_a - x_b) (F_a + F_b) / (h_a + h_b) / g.
// An imposed level string keeps its level at the reference position n/2 and
// gains the set-up accumulated from there; a cross-shore string starts from
// the current level of its first cell.
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "friction/fric_lib.h"

namespace zeb {

namespace {

// The wave part of the forcing along one axis (ax true: x).
float wave_forcing(Model& m, int i, bool ax) {
  const auto& wave = m.wave;
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const auto& q3d = m.q3d;
  float f = 0.0f;
  if (m.run.runmode < 3) return f;
  if (wave.wavestrx.allocated()) f += ax ? wave.wavestrx(i) : wave.wavestry(i);
  if (fric.bblstream && wave.Worbrep.allocated()) {
    const float s = FRIC_STREAMING_STRESS(flow.rhow, fric.rough(i), wave.Worbrep(i), wave.Wper(i), wave.Wlen(i));
    f += s * (ax ? wave.wunitx(i) : wave.wunity(i)) / flow.rhow;
  }
  if (q3d.q3dmode && q3d.q3dtoflow && q3d.q3ddxx.allocated()) {
    float d1 = 0.0f, d2 = 0.0f;
    const auto& set = m.der.gcoef_wet;
    if (ax) {
      DX2D(set, i, q3d.q3ddxx, d1);
      DY2D(set, i, q3d.q3ddxy, d2);
    } else {
      DX2D(set, i, q3d.q3ddxy, d1);
      DY2D(set, i, q3d.q3ddyy, d2);
    }
    f -= m.com.ramp * (d1 + d2);
  }
  if (flow.waveflux && fric.fdrag.allocated()) f += fric.fdrag(i) * (ax ? flow.us(i) : flow.vs(i)) / m.geo.areap(i);
  return f;
}

float wind_pressure_forcing(Model& m, int i, bool ax) {
  const auto& met = m.met;
  const auto& flow = m.flow;
  float f = 0.0f;
  if (met.wind_frame != 0) {
    const float uc = ax ? flow.u(i) : flow.v(i);
    const float ws = flow.us.allocated() ? (ax ? flow.us(i) : flow.vs(i)) : 0.0f;
    const float coef = met.windcoef.allocated() ? met.windcoef(i) / m.geo.areap(i) : 0.0f;
    if (met.wind_curve_on) f += ((ax ? met.windx0 : met.windy0) - uc + ws) * coef;
    if (met.wind_field_on && met.windx.allocated()) f += ((ax ? met.windx(i) : met.windy(i)) - uc + ws) * coef;
  } else {
    // The stress is the kinematic stress tau/rho_w [m^2/s^2]; it is added
    // as it stands, like the pressure term over rho_w.
    if (met.wind_curve_on) f += ax ? met.tauwindx0 : met.tauwindy0;
    if (met.wind_field_on && met.tauwindx.allocated()) f += ax ? met.tauwindx(i) : met.tauwindy(i);
  }
  if (met.pres_field_on && met.pressatmdx.allocated())
    f -= (ax ? met.pressatmdx(i) : met.pressatmdy(i)) * flow.h(i) / flow.rhow;
  return f;
}

}  // namespace

float FORCEX(Model& m, int i) { return wave_forcing(m, i, true) + wind_pressure_forcing(m, i, true); }
float FORCEY(Model& m, int i) { return wave_forcing(m, i, false) + wind_pressure_forcing(m, i, false); }

float WSESETUPX(Model& m, int i1, int i2) {
  const auto& flow = m.flow;
  return (m.geo.x(i1) - m.geo.x(i2)) * (FORCEX(m, i1) + FORCEX(m, i2)) / (flow.h(i1) + flow.h(i2)) * flow.gravinv;
}

float WSESETUPY(Model& m, int i1, int i2) {
  const auto& flow = m.flow;
  return (m.geo.y(i1) - m.geo.y(i2)) * (FORCEY(m, i1) + FORCEY(m, i2)) / (flow.h(i1) + flow.h(i2)) * flow.gravinv;
}

void BND_WSE_ADJUST(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wsein,
                    Array<float>& wseout) {
  // A string of one cell has no neighbour to step from: its level stays.
  if (n < 2) {
    for (int j = 1; j <= n; ++j) wseout(j) = wsein(j);
    return;
  }
  const auto& geo = m.geo;
  // The step from cell b to cell a, oriented by a's boundary face: a north
  // or south face (string running east-west) steps along x, an east or west
  // face along y, any other face along both.
  auto step = [&](int j, int b) {
    const int a = cells(j), k = faces(j);
    if (std::fabs(geo.fny(k, a)) > 0.999f) return WSESETUPX(m, a, b);
    if (std::fabs(geo.fnx(k, a)) > 0.999f) return WSESETUPY(m, a, b);
    return WSESETUPX(m, a, b) + WSESETUPY(m, a, b);
  };
  const int r = n / 2;
  // The shift of each position is kept in wseout until the end.
  wseout(r) = 0.0f;
  for (int j = r + 1; j <= n; ++j) wseout(j) = wseout(j - 1) + step(j, cells(j - 1));
  for (int j = r - 1; j >= 1; --j) wseout(j) = wseout(j + 1) + step(j, cells(j + 1));
  for (int j = 1; j <= n; ++j) wseout(j) += wsein(j);
}

void XSHORE_WSE(Model& m) {
  const auto& geo = m.geo;
  for (auto& r : m.bnd.bnd_cs) {
    const int n = r.ncells;
    if (n < 1) continue;
    r.xswse(1) = m.flow.p(r.cells(1)) * m.flow.gravinv;
    if (n < 2) continue;
    const int d = geo.idirface(r.faces(n / 2), r.cells(n / 2));
    for (int l = 2; l <= n; ++l) {
      const float s = d % 2 == 1 ? WSESETUPX(m, r.cells(l), r.cells(l - 1)) : WSESETUPY(m, r.cells(l), r.cells(l - 1));
      r.xswse(l) = r.xswse(l - 1) + s;
    }
  }
}

}  // namespace zeb
