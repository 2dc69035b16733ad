// The per-cell quasi-3D quantities: surface and bed stress, the streamwise
// parameters, the velocity profile of one cell (observation output) and the
// layer velocities of every cell.
#include <algorithm>
#include <cmath>
#include <span>

#include "core/model.h"
#include "flow/flow_lib.h"
#include "friction/fric_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "quasi3d/q3d_cell.h"
#include "quasi3d/q3d_lib.h"

namespace zeb {

namespace {

// The surf-zone test, the streaming term and the wave part of the surface stress share this test,
// so the run mode switches them on and off together.
bool waves_present(const Model& m) { return m.run.runmode >= 3; }

}  // namespace

// The allocation test has to come before the indexed read, since a run without waves may have no
// dissipation array. The limit is strict: a cell at exactly 0.001f stays outside and gets the
// streamwise profile in cell_profile.
bool q3d_surf_zone(const Model& m, int i) {
  return waves_present(m) && m.wave.wavediss.allocated() && m.wave.wavediss(i) > 0.001f;
}

// The friction routine works in single precision, so its results go through float locals and are
// widened afterwards. The stress magnitude it also returns is not used here.
void q3d_bed_stress(const Model& m, int i, bool streaming, double& U, double& V, double& tbx, double& tby) {
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const auto& wave = m.wave;
  float ex = 0, ey = 0, mag = 0, tx = 0, ty = 0;
  BED_CURRENT_WAVE_STRESS(fric.taub(i), flow.u(i), flow.v(i), flow.us(i), flow.vs(i), ex, ey, mag, tx, ty);
  U = ex;
  V = ey;
  tbx = tx;
  tby = ty;
  // Streaming needs the caller's request, the switch bblstream and a run with waves. The stress s
  // is split along the wave unit vector: s = 0.2 with direction (0.6, 0.8) lowers tbx by 0.12 and
  // tby by 0.16.
  if (streaming && fric.bblstream && waves_present(m) && wave.Worbrep.allocated() && wave.wunitx.allocated()) {
    const double s = FRIC_STREAMING_STRESS(flow.rhow, fric.rough(i), wave.Worbrep(i), wave.Wper(i), wave.Wlen(i));
    tbx -= s * wave.wunitx(i);
    tby -= s * wave.wunity(i);
  }
}

// Waves and wind add up in tsx and tsy, and ustars is taken from the sum. With neither present all
// three are 0 as long as rhow is positive.
void q3d_surface_stress(const Model& m, int i, double& tsx, double& tsy, double& ustars) {
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const auto& met = m.met;
  const auto& rol = m.rol;
  const double g = flow.grav;
  const double rho = flow.rhow;
  tsx = tsy = 0.0;
  // Breaking waves and roller: a share eveff of the dissipation, over the
  // celerity sqrt(g h), acting on the upper Hs/(2 sqrt 2) of the water column.
  if (waves_present(m) && wave.Whgt.allocated() && wave.wavediss.allocated() && wave.wunitx.allocated()) {
    const double h = flow.h(i);
    const double er = wave.rolener_fl.allocated() ? wave.rolener_fl(i) : 0.0;
    // roleff blends roller energy with direct wave dissipation: 0 uses only wavediss, 1 only the
    // roller. Without a roller array er is 0, so only the dissipation share remains. An eveff of 0
    // removes the whole wave part.
    const double G = (rol.roleff * g * rol.roldcoef * er + (1.0 - rol.roleff) * wave.wavediss(i)) * m.q3d.eveff /
                     std::sqrt(g * h);
    // F is the stressed layer's share of the depth: Hs = 1 m in h = 2 m gives 0.5 / 1.4142135 / 2,
    // about 0.18.
    const double F = 0.5 * wave.Whgt(i) / 1.4142135 / h;
    tsx = wave.wunitx(i) * G * F;
    tsy = wave.wunity(i) * G * F;
  }
  // Wind: the kinematic stresses of the meteorological forcing times rhow.
  if (met.wind_frame == 0) {
    // A wind curve takes precedence over a wind field, and its stress is the same in every cell.
    if (met.wind_curve_on) {
      tsx += rho * met.tauwindx0;
      tsy += rho * met.tauwindy0;
    } else if (met.wind_field_on) {
      tsx += rho * met.tauwindx(i);
      tsy += rho * met.tauwindy(i);
    }
  } else if (met.wind_frame == 1 && (met.wind_curve_on || met.wind_field_on)) {
    const double wx = met.wind_curve_on ? met.windx0 : met.windx(i);
    const double wy = met.wind_curve_on ? met.windy0 : met.windy(i);
    const double c = rho * met.windcoef(i) / m.geo.areap(i);
    // Here the stress follows the wind relative to the Eulerian current u - us, hence the plus
    // sign on us.
    tsx += (wx - flow.u(i) + flow.us(i)) * c;
    tsy += (wy - flow.v(i) + flow.vs(i)) * c;
  }
  // For example, a stress of (3, 4) Pa has magnitude 5, and with rho = 1000 gives ustars =
  // sqrt(0.005), about 0.071 m/s.
  ustars = std::sqrt(std::sqrt(tsx * tsx + tsy * tsy) / rho);
}

// True when q3d_surface_stress would give zero in every cell, so a caller can tell without a loop
// over the cells. The conditions mirror the branches there and must change with them. The density
// test excludes the 0/0 that ustars would otherwise become.
bool q3d_no_surface_stress(const Model& m) {
  const auto& wave = m.wave;
  const auto& met = m.met;
  const bool waves = waves_present(m) && wave.Whgt.allocated() && wave.wavediss.allocated() && wave.wunitx.allocated();
  const bool wind = (met.wind_frame == 0 || met.wind_frame == 1) && (met.wind_curve_on || met.wind_field_on);
  return !waves && !wind && m.flow.rhow > 0.0f;
}

void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tsx, float& tsy, float& ustars) {
  double x = 0, y = 0, s = 0;
  q3d_surface_stress(m, i, x, y, s);
  tsx = static_cast<float>(x);
  tsy = static_cast<float>(y);
  ustars = static_cast<float>(s);
}

Q3dStreamParams q3d_stream_params(const Model& m, int i, double U, double V) {
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const auto& met = m.met;
  Q3dStreamParams p;
  const double wx = met.wind_field_on ? met.windx(i) : met.windx0;
  const double wy = met.wind_field_on ? met.windy(i) : met.windy0;
  p.Wx = wx - U;
  p.Wy = wy - V;
  p.zs = WIND_NORMROUGH(m, static_cast<float>(p.Wx), static_cast<float>(p.Wy));
  p.zb = FRIC_NORMAPPROUGH(fric.uelwc(i), flow.uv(i), fric.cfrict(i));
  // K, Ax and Ay keep their initial 0 when the transverse profile is off. zb must be set before
  // this block because the transverse amplitude depends on it.
  if (m.q3d.q3dtransprof >= 1) {
    p.K = STREAMWISE_CURVATURE(static_cast<float>(U), static_cast<float>(V), flow.uv(i), flow.dux(i), flow.duy(i),
                               flow.dvx(i), flow.dvy(i));
    Q3D_FLOW_NORMAL(flow.h(i), U, V, flow.fcor(i), p.zb, p.K, p.Ax, p.Ay);
  }
  return p;
}

void q3d_surf_coef(const Model& m, int i, double tsx, double tsy, double tbx, double tby, double ustars, Q3dCoef& c,
                   double& nu, double& nub, double& slope) {
  const auto& flow = m.flow;
  const double h = flow.h(i);
  nu = Q3D_EDDYVERT_MEAN(m, h, m.fric.ustar(i), ustars);
  // The quadratic profile uses one viscosity over the depth, so nub equals nu and the slope is 0.
  // The logarithmic one needs the bottom value and slope first, with a wave height of 0 when there
  // is no wave field.
  if (m.q3d.q3dsurfprof == 1) {
    Q3D_FLOW_COEF_SURFQUAD(h, flow.rhow, tsx, tsy, tbx, tby, nu, c);
    nub = nu;
    slope = 0.0;
  } else {
    const double hs = m.wave.Whgt.allocated() ? m.wave.Whgt(i) : 0.0;
    Q3D_EDDYVERT_BOTTOM_SLOPE(m, h, hs, nu, nub, slope);
    Q3D_FLOW_COEF_SURFLOG(h, flow.rhow, tsx, tsy, tbx, tby, nub, slope, c);
  }
}

namespace {

// The profile of cell i at the n heights sig(1..n): store(k, u, v) for each
// point; returns the kind and fills the twelve scalar results.
template <class Store>
int cell_profile(const Model& m, int i, int n, const Array<float>& sig, std::array<double, 12>& par, Store store) {
  const auto& q3d = m.q3d;
  // Slots: 0-1 U and V, 2-3 Ax and Ay, 4-5 Wx and Wy, 6 zb, 7 zs, 8 K, 9-11 nu, nub and slope.
  // Clearing them first matters because Q3D_VEL_LAY reuses one array for all cells, and each
  // branch fills only its own slots.
  par.fill(0.0);
  if (m.flow.iwet(i) == 0) {
    for (int k = 1; k <= n; ++k) store(k, 0.0, 0.0);
    return 0;
  }
  double U = 0, V = 0, tbx = 0, tby = 0;
  q3d_bed_stress(m, i, true, U, V, tbx, tby);
  par[0] = U;
  par[1] = V;
  // Evaluates the profile one height at a time through spans of length 1, so the caller's store
  // decides where and in what precision the values go.
  auto each = [&](auto&& profile) {
    for (int k = 1; k <= n; ++k) {
      const double s = sig(k);
      double u = 0, v = 0;
      profile(std::span<const double>(&s, 1), std::span<double>(&u, 1), std::span<double>(&v, 1));
      store(k, u, v);
    }
  };
  // The surf zone is tested before q3dstreamprof, so a breaking cell gets a profile even when the
  // streamwise profile is NONE.
  if (q3d_surf_zone(m, i)) {
    double tsx = 0, tsy = 0, ustars = 0, nu = 0, nub = 0, slope = 0;
    q3d_surface_stress(m, i, tsx, tsy, ustars);
    Q3dCoef c{};
    q3d_surf_coef(m, i, tsx, tsy, tbx, tby, ustars, c, nu, nub, slope);
    par[9] = nu;
    par[10] = nub;
    par[11] = slope;
    if (q3d.q3dsurfprof == 1) {
      each([&](auto s, auto u, auto v) { Q3D_VELPRO_SURFQUAD(s, U, V, c, u, v); });
      return 3;
    }
    each([&](auto s, auto u, auto v) { Q3D_VELPRO_SURFLOG(s, U, V, c, u, v); });
    return 4;
  }
  const Q3dStreamParams p = q3d_stream_params(m, i, U, V);
  par[2] = p.Ax;
  par[3] = p.Ay;
  par[4] = p.Wx;
  par[5] = p.Wy;
  par[6] = p.zb;
  par[7] = p.zs;
  par[8] = p.K;
  if (q3d.q3dstreamprof == 1) {
    // The bed log layer starts at the lowest point at the latest.
    const double z0 = n >= 1 ? std::min(p.zb, static_cast<double>(sig(1))) : p.zb;
    each([&](auto s, auto u, auto v) { Q3D_VELPRO_LOGLOGLIN(s, U, V, p.Ax, p.Ay, z0, p.Wx, p.Wy, p.zs, u, v); });
    return 1;
  }
  if (q3d.q3dstreamprof == 2) {
    const double mb = FRIC_CONV_NLENGTH2POW(static_cast<float>(p.zb));
    const double ms = FRIC_CONV_NLENGTH2POW(static_cast<float>(p.zs));
    each([&](auto s, auto u, auto v) { Q3D_VELPRO_POWPOWLIN(s, U, V, p.Ax, p.Ay, mb, p.Wx, p.Wy, ms, u, v); });
    return 2;
  }
  // No streamwise profile is chosen: the code is 0 as for a dry cell, but par keeps U, V and the
  // stream parameters.
  for (int k = 1; k <= n; ++k) store(k, 0.0, 0.0);
  return 0;
}

}  // namespace

// A negative n gives empty profiles. Heights count from 1 and the vectors from 0, hence k - 1 in
// the store.
void Q3D_VELPRO(const Model& m, int i, int n, const Array<float>& sig, Q3dProfile& prof) {
  prof.a.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  prof.b.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
  std::array<double, 12> par{};
  prof.code = cell_profile(m, i, n, sig, par, [&](int k, double u, double v) {
    prof.a[k - 1] = static_cast<float>(u);
    prof.b[k - 1] = static_cast<float>(v);
  });
  for (std::size_t j = 0; j < par.size(); ++j) prof.par[j] = static_cast<float>(par[j]);
}

// Runs the same profile code as Q3D_VELPRO, so layers and observation output agree at equal
// heights. Only cells 1..ncells are written, dry ones with zeros; the kind and par are dropped.
// vertsig and both layer arrays must already hold nvertlay layers.
void Q3D_VEL_LAY(Model& m) {
  auto& q3d = m.q3d;
  const int n = q3d.nvertlay;
  std::array<double, 12> par{};
  for (int i = 1; i <= m.geo.ncells; ++i) {
    cell_profile(m, i, n, q3d.vertsig, par, [&](int k, double u, double v) {
      q3d.q3dulay(k, i) = static_cast<float>(u);
      q3d.q3dvlay(k, i) = static_cast<float>(v);
    });
  }
}

}  // namespace zeb
