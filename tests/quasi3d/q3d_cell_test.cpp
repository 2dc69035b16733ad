// The per-cell quasi-3D drivers on a fixture of three cells (dry, surf zone,
// offshore): the surface stress, the profile kinds, and the per-step
// routines checked against quadratures of the profile that Q3D_VELPRO gives
// for the same cell.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/model.h"
#include "main/subsystems.h"
#include "quasi3d/q3d.h"
#include "quasi3d/q3d_cell.h"
#include "quasi3d/q3d_lib.h"

using namespace zeb;

namespace {

// Cell numbers count from 1, as the model's arrays do.
constexpr int kDry = 1, kSurf = 2, kOff = 3;

// The model is filled by hand, with no grid or card reading. After construction the quasi-3D
// settings still have their initial values; a test that wants the mode calls mode_on() first and
// changes single settings afterwards, since the defaults would overwrite them.
struct Q3dCells {
  Model m;
  Q3dCells() {
    auto& geo = m.geo;
    auto& flow = m.flow;
    auto& fric = m.fric;
    auto& wave = m.wave;
    // Three real cells and one dummy cell; the field arrays have four entries so that a test can
    // see whether the dummy one is touched.
    geo.ncells = 3;
    geo.ncellsD = 4;
    const int n = geo.ncellsD;
    geo.areap.allocate(n);
    geo.areap = 100.0f;
    // Run mode 3 includes the waves; the tests switch to 2 for a flow-only run.
    m.run.runmode = 3;
    flow.grav = 9.81f;
    flow.rhow = 1025.0f;
    flow.viscos = 1.0e-6f;
    // Every field starts at zero in all four cells, so what is not set below is a defined zero:
    // the surf cell has no velocity gradients and the offshore cell no us or vs. The cells must be
    // filled after this loop.
    for (Array<float>* a : {&flow.h, &flow.u, &flow.v, &flow.us, &flow.vs, &flow.uv, &flow.dux, &flow.duy,
                            &flow.dvx, &flow.dvy, &flow.fcor, &fric.taub, &fric.ustar, &fric.uelwc, &fric.cfrict,
                            &fric.rough, &wave.Whgt, &wave.Wper, &wave.Wlen, &wave.Worbrep, &wave.wunitx,
                            &wave.wunity, &wave.wavediss, &wave.rolener_fl}) {
      a->allocate(n);
      *a = 0.0f;
    }
    // Set again after the loop, which has just zeroed it.
    flow.fcor = 1.0e-4f;
    flow.iwet.allocate(n);
    flow.iwet = 1;
    // The cell is dry by its flag, while its depth is 1 cm rather than zero.
    flow.iwet(kDry) = 0;
    flow.h(kDry) = 0.01f;
    // Surf zone: breaking waves towards (0.6, 0.8) over 1.5 m.
    set_cell(kSurf, 1.5f, 0.2f, -0.3f, 0.05f, 0.02f);
    wave.Whgt(kSurf) = 1.0f;
    wave.Wper(kSurf) = 8.0f;
    wave.Wlen(kSurf) = 30.0f;
    wave.Worbrep(kSurf) = 0.6f;
    // The direction has length 1 (0.36 + 0.64), so the size of a wave stress splits into 0.6 and
    // 0.8 of itself.
    wave.wunitx(kSurf) = 0.6f;
    wave.wunity(kSurf) = 0.8f;
    wave.wavediss(kSurf) = 50.0f;
    wave.rolener_fl(kSurf) = 40.0f;
    // Offshore: dissipation at the threshold, not above it.
    set_cell(kOff, 6.0f, 0.5f, 0.4f, 0.0f, 0.0f);
    wave.wavediss(kOff) = 0.001f;
    wave.Whgt(kOff) = 0.5f;
    wave.Wlen(kOff) = 60.0f;
    flow.dux(kOff) = 1e-4f;
    flow.dvy(kOff) = -2e-4f;
    flow.dvx(kOff) = 3e-4f;
  }
  // Keeps the friction fields consistent with the current: taub = rhow * cfrict * uv * uelwc with
  // uelwc = 1.3 uv, and ustar = sqrt(taub / rhow). In the surf cell uv^2 = 0.13, so taub is about
  // 0.520 Pa and ustar about 0.0225 m/s. The 1025 has to stay equal to flow.rhow.
  void set_cell(int i, float h, float u, float v, float us, float vs) {
    auto& flow = m.flow;
    flow.h(i) = h;
    flow.u(i) = u;
    flow.v(i) = v;
    flow.us(i) = us;
    flow.vs(i) = vs;
    flow.uv(i) = std::hypot(u, v);
    m.fric.cfrict(i) = 0.003f;
    m.fric.uelwc(i) = 1.3f * flow.uv(i);
    m.fric.taub(i) = 1025.0f * 0.003f * flow.uv(i) * 1.3f * flow.uv(i);
    m.fric.ustar(i) = std::sqrt(m.fric.taub(i) / 1025.0f);
    m.fric.rough(i) = 1e-3f;
  }
  // The quasi-3D mode as its set-up would leave it.
  void mode_on() {
    // Defaults first, so that the initialisation works from them.
    Q3D_DEFAULT(m);
    Q3D_INIT(m);
  }
};

// Copies a brace list, which counts from 0, into an array that counts from 1.
Array<float> heights(std::initializer_list<float> s) {
  Array<float> a(static_cast<int>(s.size()));
  int k = 1;
  for (float x : s) a(k++) = x;
  return a;
}

// The midpoints of n equal layers.
Array<float> midpoints(int n) {
  Array<float> a(n);
  // For n = 4 the heights are 0.125, 0.375, 0.625 and 0.875, so neither the bed nor the surface
  // itself is sampled.
  for (int k = 1; k <= n; ++k) a(k) = (static_cast<float>(k) - 0.5f) / static_cast<float>(n);
  return a;
}

// The result's vectors a and b count from 0: the value at sig(k) is a[k - 1].
Q3dProfile profile(const Model& m, int i, const Array<float>& sig) {
  Q3dProfile p;
  Q3D_VELPRO(m, i, sig.size(1), sig, p);
  return p;
}

// h int u'v' over the midpoints of the profile's layers, weighted by w(sigma).
struct Moments {
  double xx = 0, xy = 0, yy = 0, mx = 0, my = 0;
};
// Deviations are taken from the mean current in par[0] and par[1]. The weight enters only mx and
// my, which are divided by its sum and so are weighted means; xx, xy and yy are plain depth
// integrals. A caller who needs a weighted integral must multiply by the mean weight again.
Moments moments(const Q3dProfile& p, const Array<float>& sig, double h, const std::function<double(double)>& w) {
  Moments r;
  const int n = sig.size(1);
  double U = p.par[0], V = p.par[1], W = 0;
  for (int k = 0; k < n; ++k) {
    const double du = p.a[k] - U, dv = p.b[k] - V, wk = w(sig(k + 1));
    r.xx += du * du;
    r.xy += du * dv;
    r.yy += dv * dv;
    r.mx += du * wk;
    r.my += dv * wk;
    W += wk;
  }
  r.xx *= h / n;
  r.xy *= h / n;
  r.yy *= h / n;
  r.mx /= W;
  r.my /= W;
  return r;
}

}  // namespace

TEST(Q3dSurfaceStress, RunTimeSettingsGiveTheWindStressAlone) {
  Q3dCells f;  // Q3D_DEF at its initial values, breaking waves in run mode 3
  auto& met = f.m.met;
  met.wind_curve_on = true;
  met.tauwindx0 = 1.0e-3f;
  met.tauwindy0 = -5.0e-4f;
  // The 9s are markers: an output that is never assigned would be seen. The same trick is used in
  // the tests below.
  float tx = 9, ty = 9, us = 9;
  // The surf cell has breaking waves and a roller, yet at the initial settings they add nothing,
  // so the result is the wind stress alone.
  SURFACE_WINDWAVE_STRESS(f.m, kSurf, tx, ty, us);
  EXPECT_FLOAT_EQ(tx, 1.025f);  // Pa: the kinematic stress times rhow
  EXPECT_FLOAT_EQ(ty, -0.5125f);
  // The surface friction velocity is the root of the kinematic stress, about 0.0334 m/s, without
  // the density.
  EXPECT_FLOAT_EQ(us, std::sqrt(std::hypot(1.0e-3f, 5.0e-4f)));
  // The vertical eddy viscosity is zero as well at the initial settings, despite nonzero friction
  // velocities at bed and surface.
  EXPECT_EQ(Q3D_EDDYVERT_MEAN(f.m, 1.5, f.m.fric.ustar(kSurf), us), 0.0);
}

TEST(Q3dSurfaceStress, NoWindInAFlowOnlyRunIsZero) {
  Q3dCells f;
  f.m.run.runmode = 2;
  Q3D_DEFAULT(f.m);  // even with a surface stress factor, no waves
  float tx = 9, ty = 9, us = 9;
  SURFACE_WINDWAVE_STRESS(f.m, kSurf, tx, ty, us);
  EXPECT_EQ(tx, 0.0f);
  EXPECT_EQ(ty, 0.0f);
  EXPECT_EQ(us, 0.0f);
}

TEST(Q3dSurfaceStress, WindSourcesAndFrames) {
  struct Row {
    const char* what;
    int frame;
    bool curve, field;
    float tx, ty;  // expected [Pa]
  };
  // Curve: stress (2e-3, 1e-3), wind (8, -2); field at the cell: stress
  // (4e-3, 0), wind (3, 5); Lagrangian coefficient 0.25 m^3/s over 100 m^2.
  const float c = 1025.0f * 0.25f / 100.0f;
  // The Eulerian frame uses the stored stress times rhow. The Lagrangian frame uses the wind
  // relative to the current u - us: 8 - 0.2 + 0.05 = 7.85 m/s gives about 20.12 Pa. In both frames
  // a curve takes precedence over a field, and any other frame value gives zero.
  const Row rows[] = {
      {"Eulerian curve", 0, true, false, 2.05f, 1.025f},
      {"Eulerian field", 0, false, true, 4.1f, 0.0f},
      {"Eulerian curve wins over field", 0, true, true, 2.05f, 1.025f},
      {"Eulerian none", 0, false, false, 0.0f, 0.0f},
      {"Lagrangian curve", 1, true, true, (8.0f - 0.2f + 0.05f) * c, (-2.0f + 0.3f + 0.02f) * c},
      {"Lagrangian field", 1, false, true, (3.0f - 0.2f + 0.05f) * c, (5.0f + 0.3f + 0.02f) * c},
      {"Lagrangian none", 1, false, false, 0.0f, 0.0f},
      {"other frame", 2, true, true, 0.0f, 0.0f},
  };
  for (const Row& r : rows) {
    // The mode is not switched on, so the waves of the surf cell add nothing to the wind stresses
    // of the table.
    Q3dCells f;
    auto& met = f.m.met;
    met.wind_frame = r.frame;
    met.wind_curve_on = r.curve;
    met.wind_field_on = r.field;
    met.tauwindx0 = 2e-3f, met.tauwindy0 = 1e-3f, met.windx0 = 8.0f, met.windy0 = -2.0f;
    for (Array<float>* a : {&met.tauwindx, &met.tauwindy, &met.windx, &met.windy, &met.windcoef}) {
      a->allocate(4);
      *a = 0.0f;
    }
    met.tauwindx(kSurf) = 4e-3f, met.windx(kSurf) = 3.0f, met.windy(kSurf) = 5.0f, met.windcoef(kSurf) = 0.25f;
    float tx = 0, ty = 0, us = 0;
    SURFACE_WINDWAVE_STRESS(f.m, kSurf, tx, ty, us);
    EXPECT_NEAR(tx, r.tx, 1e-5f) << r.what;
    EXPECT_NEAR(ty, r.ty, 1e-5f) << r.what;
    // Taken from the expected stress, so the friction velocity must follow the same source and
    // frame, and be zero where the stress is.
    EXPECT_NEAR(us, std::sqrt(std::hypot(r.tx, r.ty) / 1025.0f), 1e-7f) << r.what;
  }
}

TEST(Q3dSurfaceStress, BreakingWavesAndRollerWithTheModeSettings) {
  // G = (ar g beta Er + (1 - ar) Dw) eveff / sqrt(g h), F = Hs / (2 sqrt 2 h):
  // h 1.5 m, Er 40 J/m^2, Dw 50 W/m^2, Hs 1 m, beta 0.1, eveff 0.5.
  for (auto [ar, mag] : {std::pair{1.0f, 1.2055428}, std::pair{0.6f, 1.3377716}}) {
    Q3dCells f;
    Q3D_DEFAULT(f.m);
    f.m.rol.roleff = ar;
    float tx = 0, ty = 0, us = 0;
    SURFACE_WINDWAVE_STRESS(f.m, kSurf, tx, ty, us);
    // There is no wind, so the whole stress lies along the wave direction (0.6, 0.8).
    EXPECT_NEAR(tx, 0.6 * mag, 1e-5) << ar;
    EXPECT_NEAR(ty, 0.8 * mag, 1e-5) << ar;
  }
}

TEST(Q3dVelpro, KindsFollowTheTable) {
  struct Row {
    const char* what;
    int cell, runmode, stream, surf;
    int kind;
  };
  // Kind 0 is no profile, 1 log and 2 power layers offshore, 3 the surface-quadratic and 4 the
  // surface-log form of the surf zone. The streamwise setting counts only offshore, the surface
  // setting only in the surf zone, where NONE still gives a profile. Without waves a breaking cell
  // is treated as offshore.
  const Row rows[] = {
      {"dry", kDry, 3, 1, 1, 0},
      {"surf zone, QUAD", kSurf, 3, 1, 1, 3},
      {"surf zone, NONE is log", kSurf, 3, 1, 0, 4},
      {"surf zone, LOG", kSurf, 3, 0, 2, 4},
      {"surf zone cell in a flow-only run", kSurf, 2, 1, 1, 1},
      {"dissipation 0.001 is offshore, LOG", kOff, 3, 1, 1, 1},
      {"offshore POWER", kOff, 3, 2, 1, 2},
      {"offshore NONE", kOff, 3, 0, 1, 0},
  };
  const Array<float> sig = heights({0.1f, 0.5f, 0.9f});
  for (const Row& r : rows) {
    Q3dCells f;
    // The mode comes first; its defaults would otherwise undo the row's settings.
    f.mode_on();
    f.m.run.runmode = r.runmode;
    f.m.q3d.q3dstreamprof = r.stream;
    f.m.q3d.q3dsurfprof = r.surf;
    f.m.q3d.q3dtransprof = 1;
    const Q3dProfile p = profile(f.m, r.cell, sig);
    EXPECT_EQ(p.code, r.kind) << r.what;
    ASSERT_EQ(p.a.size(), 3u);
    // Without a profile the velocities are zero, not the depth mean, even offshore where the
    // current is 0.5 m/s. The parameters are required to be zero only in the dry cell.
    if (r.kind == 0) {
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(p.a[k] == 0.0f && p.b[k] == 0.0f) << r.what;
      if (r.cell == kDry) {
        for (float x : p.par) EXPECT_EQ(x, 0.0f) << r.what;
      }
      continue;
    }
    const auto& flow = f.m.flow;
    // In the surf cell this is 0.2 - 0.05 = 0.15 and -0.3 - 0.02 = -0.32 m/s.
    EXPECT_FLOAT_EQ(p.par[0], flow.u(r.cell) - flow.us(r.cell)) << r.what;  // Eulerian current
    EXPECT_FLOAT_EQ(p.par[1], flow.v(r.cell) - flow.vs(r.cell)) << r.what;
    if (r.kind >= 3) {
      EXPECT_GT(p.par[9], 0.0f) << r.what;  // mean eddy viscosity
      if (r.kind == 3) {
        // The quadratic form has a constant eddy viscosity, so the value at the bed equals the
        // mean and the slope is zero.
        EXPECT_EQ(p.par[10], p.par[9]) << r.what;
        EXPECT_EQ(p.par[11], 0.0f) << r.what;
      } else {
        EXPECT_GT(p.par[11], 0.0f) << r.what;
        // A viscosity that rises linearly has its mean at mid-depth: bed value plus half the slope
        // times the depth, here 0.75 m times the slope.
        EXPECT_NEAR(p.par[10] + 0.5f * p.par[11] * flow.h(r.cell), p.par[9], 1e-6f) << r.what;
      }
    } else {
      EXPECT_GT(p.par[6], 0.0f) << r.what;       // zb
      EXPECT_LE(p.par[6], 0.01f) << r.what;
      EXPECT_GT(p.par[7], 0.0f) << r.what;       // zs
      EXPECT_NE(p.par[2], 0.0f) << r.what;       // transverse amplitude
    }
  }
}

TEST(Q3dFlow, FillsTheDispersionTermsByTheRules) {
  // Each cell's terms against h int u'v' of its own Q3D_VELPRO profile, the
  // surface deviation against the profile at the surface, and the
  // wave-current correction -2 F us dx on top.
  for (int surf : {1, 2}) {
    Q3dCells f;
    f.mode_on();
    auto& q3d = f.m.q3d;
    q3d.q3dsurfprof = surf;
    q3d.q3dstreamprof = 2;  // offshore: power layers (bounded, quadrature by midpoints)
    q3d.q3dtransprof = 1;
    q3d.q3dwavcur = true;
    // A marker in every cell. Q3D_FLOW must replace it in the dry cell by zero and leave it in the
    // dummy cell.
    q3d.q3ddxx = 7.0f;
    Q3D_FLOW(f.m);
    EXPECT_EQ(q3d.q3ddxx(kDry), 0.0f);
    EXPECT_EQ(q3d.q3ddxy(kDry), 0.0f);
    EXPECT_EQ(q3d.q3ddyy(kDry), 0.0f);
    EXPECT_EQ(q3d.q3ddxx(4), 7.0f);  // dummy cells are left alone
    // So many layers keep the midpoint error below the tolerance of 2e-4 used for the terms.
    const Array<float> sig = midpoints(20000);
    for (int i : {kSurf, kOff}) {
      const auto& flow = f.m.flow;
      const double h = flow.h(i);
      const Q3dProfile p = profile(f.m, i, sig);
      const Moments mo = moments(p, sig, h, [](double) { return 1.0; });
      const Q3dProfile top = profile(f.m, i, heights({1.0f}));
      // The deviation is measured from the profile's mean current, which already excludes us and
      // vs.
      const double dx = top.a[0] - p.par[0], dy = top.b[0] - p.par[1];
      EXPECT_NEAR(q3d.q3dudsx(i), dx, 1e-5 * std::fabs(dx) + 1e-7) << "cell " << i;
      EXPECT_NEAR(q3d.q3dudsy(i), dy, 1e-5 * std::fabs(dy) + 1e-7) << "cell " << i;
      // F is half the depth, 0.75 m in the surf cell, where the xx term changes by -0.075 dx.
      // Offshore us and vs are zero, so there the terms are the plain integrals.
      const double F = 0.5 * h, us = flow.us(i), vs = flow.vs(i);
      const double wxx = mo.xx - 2 * F * us * dx, wxy = mo.xy - F * (vs * dx + us * dy), wyy = mo.yy - 2 * F * vs * dy;
      // Scaled by the sum of the two squares because xy can be of either sign and close to zero,
      // which would make a tolerance of its own size useless.
      const double tol = 2e-4 * (mo.xx + mo.yy);
      EXPECT_NEAR(q3d.q3ddxx(i), wxx, tol) << "cell " << i << " surf " << surf << ": measured " << q3d.q3ddxx(i);
      EXPECT_NEAR(q3d.q3ddxy(i), wxy, tol) << "cell " << i << " surf " << surf << ": measured " << q3d.q3ddxy(i);
      EXPECT_NEAR(q3d.q3ddyy(i), wyy, tol) << "cell " << i << " surf " << surf << ": measured " << q3d.q3ddyy(i);
      // Makes sure there is a real deviation to compare, not zeros on both sides.
      EXPECT_GT(mo.xx, 0.0);
    }
  }
}

TEST(Q3dFlow, OffshoreLogLayersAndNoProfile) {
  Q3dCells f;
  f.mode_on();
  auto& q3d = f.m.q3d;
  q3d.q3dtransprof = 1;
  Q3D_FLOW(f.m);  // LOG by default
  // Only the parameters are used here, so one arbitrary height is enough. They feed the
  // closed-form integral for log layers, which takes the place of the quadrature.
  const Q3dProfile p = profile(f.m, kOff, heights({0.5f}));
  double Dxx = 0, Dxy = 0, Dyy = 0;
  Q3D_FLOW_DISP_LOGLOGLIN(f.m.flow.h(kOff), p.par[0], p.par[1], p.par[2], p.par[3], p.par[6], p.par[4], p.par[5],
                          p.par[7], Dxx, Dxy, Dyy);
  EXPECT_NEAR(q3d.q3ddxx(kOff), Dxx, 1e-5 * Dxx);
  EXPECT_NEAR(q3d.q3ddyy(kOff), Dyy, 1e-5 * Dyy);
  // Dxy has no fixed sign, so its tolerance is taken from Dxx.
  EXPECT_NEAR(q3d.q3ddxy(kOff), Dxy, 1e-5 * Dxx);
  q3d.q3dstreamprof = 0;
  // The second call finds the terms of the first one in place and has to reset them to zero now
  // that the offshore cell has no profile.
  Q3D_FLOW(f.m);
  EXPECT_EQ(q3d.q3ddxx(kOff), 0.0f);
  EXPECT_EQ(q3d.q3ddxy(kOff), 0.0f);
  EXPECT_EQ(q3d.q3ddyy(kOff), 0.0f);
}

TEST(Q3dDerived, SurfaceCurrentIsTheProfileAtTheSurface) {
  for (int runmode : {2, 3}) {
    Q3dCells f;
    f.mode_on();
    f.m.run.runmode = runmode;
    f.m.q3d.q3dtransprof = 1;
    Array<float> us(3), vs(3);
    us = 9.0f;
    vs = 9.0f;
    Q3D_FLOW_VEL_SURFACE(f.m, us, vs);
    EXPECT_EQ(us(kDry), 0.0f);
    EXPECT_EQ(vs(kDry), 0.0f);
    for (int i : {kSurf, kOff}) {
      // Run mode 3 uses the surf-zone profiles in every cell; run mode 2 the
      // log layers, read just below the surface.
      Q3dCells g;
      // A second fixture gives the reference. Its cell is pushed over the dissipation threshold in
      // run mode 3, while `f` keeps the offshore value; agreement shows that the routine applies
      // the surf-zone form to both wet cells.
      g.mode_on();
      g.m.q3d.q3dtransprof = 1;
      if (runmode == 3) g.m.wave.wavediss(i) = 1.0f;
      g.m.run.runmode = runmode;
      const Q3dProfile top = profile(g.m, i, heights({runmode == 3 ? 1.0f : 0.99999f}));
      // Guards the reference itself: with the default surface setting it must be the surface-log
      // form in run mode 3 and log layers in run mode 2.
      EXPECT_EQ(top.code, runmode == 3 ? 4 : 1);
      EXPECT_NEAR(us(i), top.a[0], 1e-5) << "runmode " << runmode << " cell " << i;
      EXPECT_NEAR(vs(i), top.b[0], 1e-5) << "runmode " << runmode << " cell " << i;
    }
  }
  // Run mode 2 without a streamwise profile: the stored deviations (0).
  Q3dCells f;
  f.mode_on();
  f.m.run.runmode = 2;
  f.m.q3d.q3dstreamprof = 0;
  Array<float> us(3), vs(3);
  Q3D_FLOW_VEL_SURFACE(f.m, us, vs);
  // Offshore us and vs are zero and Q3D_FLOW has not been called, so the result is the plain
  // current u, v.
  EXPECT_FLOAT_EQ(us(kOff), 0.5f);
  EXPECT_FLOAT_EQ(vs(kOff), 0.4f);
}

TEST(Q3dDerived, WaveWeightedCurrentIsTheCoshWeightedProfileMean) {
  // Exact for the surface-quadratic profile; the surface-log one by its
  // mid-depth expansion, within 1 % of |c1| + |c3| for c7 <= 1 (a small
  // eddy-viscosity slope keeps c7 below 1 in both cells).
  for (int runmode : {2, 3}) {
    for (int surf : {1, 0}) {
      // Shared by both fixtures, so that they differ only in the run mode and dissipation set
      // afterwards.
      auto setup = [&](Q3dCells& c) {
        c.mode_on();
        c.m.q3d.q3dsurfprof = surf;
        c.m.q3d.evslopebase = 0.001f;
        c.m.q3d.evslopecoef = 0.0f;
      };
      Q3dCells f;
      setup(f);
      f.m.run.runmode = runmode;
      Array<float> uw(3), vw(3);
      uw = 9.0f;
      vw = 9.0f;
      Q3D_FLOW_VEL_WEIGHTED(f.m, uw, vw);
      EXPECT_EQ(uw(kDry), 0.0f);
      EXPECT_EQ(vw(kDry), 0.0f);
      const Array<float> sig = midpoints(20000);
      for (int i : {kSurf, kOff}) {
        Q3dCells g;  // the same cell seen as a surf-zone cell
        setup(g);
        g.m.run.runmode = 3;
        g.m.wave.wavediss(i) = 1.0f;
        // The reference has to stay in run mode 3 to obtain a surf-zone profile; setting eveff to
        // zero removes its wave stress, as a flow-only run would.
        if (runmode == 2) g.m.q3d.eveff = 0.0f;  // no waves: the wind part only (none here)
        const Q3dProfile p = profile(g.m, i, sig);
        // A is twice the wave number times the depth: about 0.628 in the surf cell and 1.257
        // offshore.
        const double A = 2.0 * 6.2831855 / f.m.wave.Wlen(i) * f.m.flow.h(i);
        // The depth is passed as 1 because only the weighted means mx and my are used.
        const Moments mo = moments(p, sig, 1.0, [&](double s) { return std::cosh(A * s); });
        double tx = 0, ty = 0;
        if (surf == 1) {
          // Relative to the deviations, with a small floor in case both are nearly zero.
          tx = ty = 1e-4 * (std::fabs(mo.mx) + std::fabs(mo.my) + 1e-4);
        } else {
          double U = 0, V = 0, tbx = 0, tby = 0, tsx = 0, tsy = 0, ustars = 0, nu = 0, nub = 0, slope = 0;
          Q3dCoef c{};
          // The order matters: the bed and surface stresses and the surface friction velocity
          // found by the first two calls are inputs of the coefficients.
          q3d_bed_stress(g.m, i, true, U, V, tbx, tby);
          q3d_surface_stress(g.m, i, tsx, tsy, ustars);
          q3d_surf_coef(g.m, i, tsx, tsy, tbx, tby, ustars, c, nu, nub, slope);
          ASSERT_GT(c[7], 0.0);
          // The 1 % bound holds only for c7 up to 1, so this is checked before the tolerance is
          // built from the coefficients.
          ASSERT_LE(c[7], 1.0);
          tx = 0.01 * (std::fabs(c[1]) + std::fabs(c[3]));
          ty = 0.01 * (std::fabs(c[2]) + std::fabs(c[4]));
        }
        // The weighted current is the mean current plus the weighted mean of the deviation.
        EXPECT_NEAR(uw(i), p.par[0] + mo.mx, tx) << "runmode " << runmode << " surf " << surf << " cell " << i;
        EXPECT_NEAR(vw(i), p.par[1] + mo.my, ty) << "runmode " << runmode << " surf " << surf << " cell " << i;
      }
    }
  }
}

TEST(Q3dDerived, LayerVelocitiesAreTheProfilesAtTheLayerHeights) {
  Q3dCells f;
  f.mode_on();
  f.m.q3d.q3dtransprof = 1;
  f.m.q3d.q3dulay = 5.0f;
  Q3D_VEL_LAY(f.m);
  const auto& q3d = f.m.q3d;
  ASSERT_EQ(q3d.vertsig.size(1), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(q3d.q3dulay(k, kDry), 0.0f);
  // Exact equality is right here: both sides evaluate the same profile at the same heights, with
  // no quadrature between them. The layer is the first index and the cell the second.
  for (int i : {kSurf, kOff}) {
    const Q3dProfile p = profile(f.m, i, q3d.vertsig);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(q3d.q3dulay(k, i), p.a[k - 1]) << i << " " << k;
      EXPECT_EQ(q3d.q3dvlay(k, i), p.b[k - 1]) << i << " " << k;
    }
  }
}

TEST(Q3dDerived, SedimentDeviationIsTheConcentrationWeightedProfileIntegral) {
  Q3dCells f;
  auto& sed = f.m.sed;
  // Transport, class count and class arrays are set before mode_on(), so the initialisation
  // already sees two sediment classes.
  sed.sedtrans = true;
  sed.nsed = 2;
  sed.wsfall.allocate(2);
  sed.wsfall(1) = 0.02f;
  sed.wsfall(2) = 0.002f;
  sed.epsvk.allocate(4, 2);
  sed.crefk.allocate(4, 2);
  sed.epsvk = 0.01f;
  sed.crefk = 1.5f;
  f.mode_on();
  f.m.q3d.q3dsurfprof = 1;  // the profile Q3D_SED always uses
  // A marker that must be gone from the dry cell after the call, for each class.
  f.m.q3d.q3dsedx = 3.0f;
  Q3D_SED(f.m);
  EXPECT_EQ(f.m.q3d.q3dsedx(kDry, 1), 0.0f);
  EXPECT_EQ(f.m.q3d.q3dsedy(kDry, 2), 0.0f);
  const Array<float> sig = midpoints(20000);
  const Q3dProfile p = profile(f.m, kSurf, sig);
  ASSERT_EQ(p.code, 3);
  for (int k = 1; k <= 2; ++k) {
    // P = h * ws / eps is 1.5 * 0.02 / 0.01 = 3 for the first class and 0.3 for the second, so the
    // first is held close to the bed and the second is nearly uniform over the depth.
    const double P = f.m.flow.h(kSurf) * sed.wsfall(k) / sed.epsvk(kSurf, k);
    const Moments mo = moments(p, sig, 1.0, [&](double s) { return std::exp(-P * s); });
    double W = 0;  // moments() divides by the sum of the weights
    for (int j = 1; j <= sig.size(1); ++j) W += std::exp(-P * sig(j));
    // The mean weight, about 0.317 for the first class and 0.864 for the second. Multiplying by it
    // turns the weighted mean back into an integral over sigma.
    W /= sig.size(1);
    // Reference concentration 1.5 times that integral; sigma runs from 0 to 1, so the depth does
    // not enter as a factor.
    const double ex = 1.5 * mo.mx * W, ey = 1.5 * mo.my * W;
    EXPECT_NEAR(f.m.q3d.q3dsedx(kSurf, k), ex, 1e-4 * std::fabs(ex)) << "class " << k;
    EXPECT_NEAR(f.m.q3d.q3dsedy(kSurf, k), ey, 1e-4 * std::fabs(ey)) << "class " << k;
  }
}
