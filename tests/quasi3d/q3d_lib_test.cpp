// The quasi-3D formula library against independent references: every closed
// form is checked against tanh-sinh quadrature of its own profile, the stress
// balances by finite differences, and the dispersion tensors by the
// invariants of a covariance (positive, Cauchy-Schwarz, rotation).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/model.h"
#include "friction/fric_lib.h"
#include "quasi3d/q3d.h"
#include "quasi3d/q3d_lib.h"
#include "quasi3d/q3d_quadrature.h"

using namespace zeb;
using zeb::test::integrate;
using zeb::test::Quadrature;
using zeb::test::tanh_sinh;

namespace {

constexpr double kRho = 1025.0;

// One profile: the parameters of a family and its evaluation on nodes.
struct Case {
  std::string family;
  double h = 1.0;
  // Stress families.
  double tsx = 0, tsy = 0, tbx = 0, tby = 0, nu = 0, nub = 0, slope = 0;
  // Streamwise families.
  double U = 0, V = 0, Ax = 0, Ay = 0, zb = 0, Wx = 0, Wy = 0, zs = 0, mb = 0, ms = 0;

  Q3dCoef coef() const {
    Q3dCoef c{};
    if (family == "surfquad") Q3D_FLOW_COEF_SURFQUAD(h, kRho, tsx, tsy, tbx, tby, nu, c);
    if (family == "surflog") Q3D_FLOW_COEF_SURFLOG(h, kRho, tsx, tsy, tbx, tby, nub, slope, c);
    return c;
  }
  double meanU() const { return family == "surfquad" || family == "surflog" ? 0.3 : U; }
  double meanV() const { return family == "surfquad" || family == "surflog" ? -0.2 : V; }
  // Deviations u', v' at the increasing nodes.
  void deviations(const std::vector<double>& s, std::vector<double>& du, std::vector<double>& dv) const {
    std::vector<double> u(s.size()), v(s.size());
    const Q3dCoef c = coef();
    if (family == "surfquad") Q3D_VELPRO_SURFQUAD(s, meanU(), meanV(), c, u, v);
    if (family == "surflog") Q3D_VELPRO_SURFLOG(s, meanU(), meanV(), c, u, v);
    if (family == "loglog") {
      // One point at a time behind zb itself, so that the lowest point never
      // caps the bed roughness: the profile on zb below every node.
      for (std::size_t k = 0; k < s.size(); ++k) {
        const double pts[2] = {zb, s[k]};
        double uu[2], vv[2];
        Q3D_VELPRO_LOGLOGLIN(pts, U, V, Ax, Ay, zb, Wx, Wy, zs, uu, vv);
        u[k] = uu[1];
        v[k] = vv[1];
      }
    }
    if (family == "powpow") Q3D_VELPRO_POWPOWLIN(s, U, V, Ax, Ay, mb, Wx, Wy, ms, u, v);
    du.resize(s.size());
    dv.resize(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
      du[k] = u[k] - meanU();
      dv[k] = v[k] - meanV();
    }
  }
  void disp(double& Dxx, double& Dxy, double& Dyy) const {
    const Q3dCoef c = coef();
    if (family == "surfquad") Q3D_FLOW_DISP_SURFQUAD(h, c, Dxx, Dxy, Dyy);
    if (family == "surflog") Q3D_FLOW_DISP_SURFLOG(h, c, Dxx, Dxy, Dyy);
    if (family == "loglog") Q3D_FLOW_DISP_LOGLOGLIN(h, U, V, Ax, Ay, zb, Wx, Wy, zs, Dxx, Dxy, Dyy);
    if (family == "powpow") Q3D_FLOW_DISP_POWPOWLIN(h, U, V, Ax, Ay, mb, Wx, Wy, ms, Dxx, Dxy, Dyy);
  }
  // The case with every input vector turned by theta.
  Case rotated(double theta) const {
    const double c = std::cos(theta), s = std::sin(theta);
    auto turn = [&](double& x, double& y) {
      const double x0 = x;
      x = c * x0 - s * y;
      y = s * x0 + c * y;
    };
    Case r = *this;
    turn(r.tsx, r.tsy);
    turn(r.tbx, r.tby);
    turn(r.U, r.V);
    turn(r.Ax, r.Ay);
    turn(r.Wx, r.Wy);
    return r;
  }
};

// Small random tables of every family; the bed roughness of the log layers is
// below the lowest quadrature node's reach only through the formula (the
// nodes reach 1e-15 from the bed).
std::vector<Case> random_cases(const std::string& family, int n, unsigned seed) {
  std::mt19937 gen(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
  auto logu = [&](double a, double b) { return std::exp(uni(std::log(a), std::log(b))); };
  std::vector<Case> out;
  for (int k = 0; k < n; ++k) {
    Case c;
    c.family = family;
    c.h = uni(0.3, 12.0);
    c.tsx = uni(-2, 2), c.tsy = uni(-2, 2), c.tbx = uni(-2, 2), c.tby = uni(-2, 2);
    c.nu = logu(1e-4, 5e-2);
    c.nub = logu(1e-5, 1e-2);
    c.slope = logu(1e-4, 0.1);
    c.U = uni(-1.5, 1.5), c.V = uni(-1.5, 1.5), c.Ax = uni(-0.1, 0.1), c.Ay = uni(-0.1, 0.1);
    c.zb = logu(1e-6, 1e-2);
    c.zs = logu(1e-10, 1e-4);
    c.Wx = uni(-25, 25), c.Wy = uni(-25, 25);
    c.mb = -2.0 * std::log10(c.zb);
    c.ms = -2.0 * std::log10(c.zs);
    out.push_back(c);
  }
  return out;
}

std::string sci(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2e", x);
  return buf;
}

const std::vector<std::string> kFamilies = {"surfquad", "surflog", "loglog", "powpow"};

// h int u'v' by quadrature.
void quad_disp(const Case& c, const Quadrature& q, double& Dxx, double& Dxy, double& Dyy) {
  std::vector<double> du, dv;
  c.deviations(q.x, du, dv);
  Dxx = c.h * integrate(q, [&](std::size_t k) { return du[k] * du[k]; });
  Dxy = c.h * integrate(q, [&](std::size_t k) { return du[k] * dv[k]; });
  Dyy = c.h * integrate(q, [&](std::size_t k) { return dv[k] * dv[k]; });
}

}  // namespace

TEST(Q3dEddyViscosity, RunTimeSettingsGiveExactlyZero) {
  Model m;  // Q3D_DEF as every run holds it
  m.flow.grav = 9.81f;
  for (double h : {0.01, 2.0, 40.0})
    for (double ustar : {0.0, 0.05, 3.0}) EXPECT_EQ(Q3D_EDDYVERT_MEAN(m, h, ustar, 0.2), 0.0);
}

TEST(Q3dEddyViscosity, DefaultMeanIsTheParabolicDepthMean) {
  Model m;
  m.flow.grav = 9.81f;
  Q3D_DEFAULT(m);
  const double h = 2.0, ustar = 0.05;
  const Quadrature q = tanh_sinh();
  // kappa u* z (1 - z/h), averaged over the depth.
  const double parabolic = integrate(q, [&](std::size_t k) { return 0.4 * ustar * h * q.x[k] * (1.0 - q.x[k]); });
  const double nu = Q3D_EDDYVERT_MEAN(m, h, ustar, 0.0) - m.q3d.evbase;
  EXPECT_NEAR(parabolic, 0.4 * ustar * h / 6.0, 1e-12);
  EXPECT_NEAR(nu, parabolic, 0.01 * parabolic) << "measured " << nu << ", expected " << parabolic;
  EXPECT_NEAR(nu, 0.0067, 1e-7);
}

TEST(Q3dEddyViscosity, LinearProfileKeepsTheMeanAndItsBounds) {
  Model m;
  m.flow.grav = 9.81f;
  m.flow.viscos = 1.0e-6f;
  Q3D_DEFAULT(m);
  struct Row {
    double h, Hs, nu;
  };
  for (const Row& r : {Row{2.0, 1.0, 0.05}, Row{1.0, 0.5, 0.02}, Row{5.0, 0.0, 0.2}, Row{3.0, 1.0, 1.0e-4}}) {
    double nub = 0, slope = 0;
    Q3D_EDDYVERT_BOTTOM_SLOPE(m, r.h, r.Hs, r.nu, nub, slope);
    ASSERT_TRUE(std::isfinite(nub) && std::isfinite(slope)) << r.h << " " << r.Hs;
    // Depth mean of nub + m z is the mean viscosity unless the floor holds;
    // the slope never lets the bed value fall below the water's viscosity.
    EXPECT_NEAR(nub + 0.5 * slope * r.h, std::max(r.nu, 1e-6 + 0.5 * slope * r.h), 1e-12);
    EXPECT_GE(nub, m.flow.viscos * (1.0 - 1e-6));
  }
  // The wave term, m = sqrt(g h) 0.0085 h / (0.7071 Hs) + 0.05, below the cap.
  double nub = 0, slope = 0;
  Q3D_EDDYVERT_BOTTOM_SLOPE(m, 2.0, 1.0, 0.5, nub, slope);
  EXPECT_NEAR(slope, std::sqrt(9.81f * 2.0) * 0.0085f * 2.0 / 0.7071 + 0.05f, 1e-6);
}

TEST(Q3dProfiles, EveryDeviationHasZeroDepthMean) {
  const Quadrature q = tanh_sinh();
  for (const auto& family : kFamilies) {
    for (const Case& c : random_cases(family, 12, 7)) {
      std::vector<double> du, dv;
      c.deviations(q.x, du, dv);
      double scale = 0.0;
      for (std::size_t k = 0; k < du.size(); ++k) scale = std::max({scale, std::fabs(du[k]), std::fabs(dv[k])});
      const double mu = integrate(q, [&](std::size_t k) { return du[k]; });
      const double mv = integrate(q, [&](std::size_t k) { return dv[k]; });
      EXPECT_NEAR(mu, 0.0, 1e-9 * scale) << family << " h " << c.h;
      EXPECT_NEAR(mv, 0.0, 1e-9 * scale) << family << " h " << c.h;
    }
  }
}

TEST(Q3dProfiles, BedLogLayerOnTheNormalisedRoughness) {
  // The log layer on zb = FRIC_NORMAPPROUGH(U, U, cd): mean U, and the slope
  // du/dln z = u*/kappa with u* = sqrt(cd) U.
  const Quadrature q = tanh_sinh();
  for (double cd : {0.0016, 0.0025, 0.004}) {
    const double U = 0.8;
    const double zb = FRIC_NORMAPPROUGH(static_cast<float>(U), static_cast<float>(U), static_cast<float>(cd));
    Case c;
    c.family = "loglog";
    c.U = U;
    c.zb = zb;
    c.zs = 1e-6;
    std::vector<double> du, dv;
    c.deviations(q.x, du, dv);
    const double mean = integrate(q, [&](std::size_t k) { return U + du[k]; });
    EXPECT_NEAR(mean, U, 1e-9) << "cd " << cd;
    for (double s : {0.05, 0.3, 0.7}) {
      const double d = 1e-4;
      std::vector<double> pts = {s * std::exp(-d), s * std::exp(d)}, up(2), vp(2);
      Q3D_VELPRO_LOGLOGLIN(pts, U, 0.0, 0.0, 0.0, zb, 0.0, 0.0, 1e-6, up, vp);
      const double slope = (up[1] - up[0]) / (2.0 * d);
      // zb is single precision: the slope carries its round-off.
      EXPECT_NEAR(slope, std::sqrt(cd) * U / 0.4, 1e-5 * U) << "cd " << cd << " sigma " << s;
    }
  }
}

TEST(Q3dProfiles, LogBedLayerIsCappedByTheLowestPoint) {
  // zb above the lowest point: the layer starts at the lowest point instead.
  std::vector<double> s = {0.005, 0.2, 0.6}, u(3), v(3), uc(3), vc(3);
  Q3D_VELPRO_LOGLOGLIN(s, 1.0, 0.0, 0.0, 0.0, 0.01, 0.0, 0.0, 1e-6, u, v);
  Q3D_VELPRO_LOGLOGLIN(s, 1.0, 0.0, 0.0, 0.0, 0.005, 0.0, 0.0, 1e-6, uc, vc);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(u[k], uc[k]);
  EXPECT_NEAR(u[0], 0.0, 1e-15);  // the velocity vanishes at the roughness height
}

TEST(Q3dProfiles, SurfaceShapesCarryTheLinearStress) {
  // rho nu(z) du/dz = tau_b + (tau_s - tau_b) sigma, by central differences.
  for (const auto& family : {std::string("surfquad"), std::string("surflog")}) {
    for (const Case& c : random_cases(family, 10, 11)) {
      const Q3dCoef k = c.coef();
      for (double s : {0.1, 0.45, 0.9}) {
        const double d = 1e-5;
        std::vector<double> pts = {s - d, s + d}, u(2), v(2);
        c.deviations(pts, u, v);
        const double dudz = (u[1] - u[0]) / (2.0 * d * c.h), dvdz = (v[1] - v[0]) / (2.0 * d * c.h);
        const double nu = family == "surfquad" ? c.nu : c.nub + c.slope * s * c.h;
        const double want_x = c.tbx + (c.tsx - c.tbx) * s, want_y = c.tby + (c.tsy - c.tby) * s;
        const double tol = 1e-6 * (std::fabs(c.tsx) + std::fabs(c.tbx) + std::fabs(c.tsy) + std::fabs(c.tby));
        EXPECT_NEAR(kRho * nu * dudz, want_x, tol) << family << " c7 " << k[7] << " sigma " << s;
        EXPECT_NEAR(kRho * nu * dvdz, want_y, tol) << family << " c7 " << k[7] << " sigma " << s;
      }
    }
  }
}

TEST(Q3dProfiles, SurfaceLogWithoutSlopeIsTheQuadraticLimit) {
  // m <= 0: the surface-quadratic profile with nu = nub; a tiny positive slope
  // gives nearly the same profile.
  const double h = 3.0, nub = 2e-3;
  Q3dCoef quad{}, flat{}, negative{}, tiny{};
  Q3D_FLOW_COEF_SURFQUAD(h, kRho, 0.4, -0.1, 0.2, 0.3, nub, quad);
  Q3D_FLOW_COEF_SURFLOG(h, kRho, 0.4, -0.1, 0.2, 0.3, nub, 0.0, flat);
  Q3D_FLOW_COEF_SURFLOG(h, kRho, 0.4, -0.1, 0.2, 0.3, nub, -0.01, negative);
  Q3D_FLOW_COEF_SURFLOG(h, kRho, 0.4, -0.1, 0.2, 0.3, nub, 2e-5 * nub / h, tiny);
  EXPECT_EQ(flat, quad);
  EXPECT_EQ(negative, quad);
  EXPECT_GT(tiny[7], 0.0);
  std::vector<double> s = {0.1, 0.5, 0.95}, uq(3), vq(3), ul(3), vl(3);
  Q3D_VELPRO_SURFLOG(s, 0.0, 0.0, flat, ul, vl);
  Q3D_VELPRO_SURFQUAD(s, 0.0, 0.0, quad, uq, vq);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(ul[k], uq[k]);
  Q3D_VELPRO_SURFLOG(s, 0.0, 0.0, tiny, ul, vl);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ul[k], uq[k], 1e-4 * std::fabs(quad[1]) + 1e-4 * std::fabs(quad[3]));
    EXPECT_NEAR(vl[k], vq[k], 1e-4 * std::fabs(quad[2]) + 1e-4 * std::fabs(quad[4]));
  }
  double a = 0, b = 0, c = 0, aq = 0, bq = 0, cq = 0;
  Q3D_FLOW_DISP_SURFLOG(h, tiny, a, b, c);
  Q3D_FLOW_DISP_SURFQUAD(h, quad, aq, bq, cq);
  EXPECT_NEAR(a, aq, 1e-4 * aq);
  EXPECT_NEAR(c, cq, 1e-4 * cq);
}

TEST(Q3dProfiles, TransverseAmplitudeSigns) {
  double Ax = 0, Ay = 0;
  const double zb = 1e-3, C = 6.25 * (1.5 - 3.0 / (std::log(1.0 / zb) - 1.0));
  Q3D_FLOW_NORMAL(2.0, 0.0, 0.0, 1e-4, zb, 0.0, Ax, Ay);  // U = V = 0 take the sign +1
  EXPECT_NEAR(Ax, C * 2.0 * 0.5e-4, 1e-15);
  EXPECT_NEAR(Ay, -C * 2.0 * 0.5e-4, 1e-15);
  Q3D_FLOW_NORMAL(2.0, -1.0, -0.5, 1e-4, zb, 0.01, Ax, Ay);
  EXPECT_NEAR(Ax, C * 2.0 * (-0.5e-4 + 0.5 * 0.01), 1e-12);
  EXPECT_NEAR(Ay, -C * 2.0 * (-0.5e-4 + 1.0 * 0.01), 1e-12);
}

TEST(Q3dDispersion, ClosedFormsEqualTheQuadratureOfTheirProfiles) {
  const Quadrature q = tanh_sinh();
  for (const auto& family : kFamilies) {
    double worst = 0.0;
    for (const Case& c : random_cases(family, 20, 3)) {
      double Dxx = 0, Dxy = 0, Dyy = 0, Qxx = 0, Qxy = 0, Qyy = 0;
      c.disp(Dxx, Dxy, Dyy);
      quad_disp(c, q, Qxx, Qxy, Qyy);
      const double scale = std::max(Qxx, Qyy);
      EXPECT_NEAR(Dxx, Qxx, 1e-4 * Qxx) << family << ": measured " << Dxx << ", expected " << Qxx;
      EXPECT_NEAR(Dyy, Qyy, 1e-4 * Qyy) << family << ": measured " << Dyy << ", expected " << Qyy;
      EXPECT_NEAR(Dxy, Qxy, 1e-4 * scale) << family << ": measured " << Dxy << ", expected " << Qxy;
      worst = std::max({worst, std::fabs(Dxx - Qxx) / Qxx, std::fabs(Dyy - Qyy) / Qyy,
                        std::fabs(Dxy - Qxy) / scale});
    }
    RecordProperty("worst_relative_" + family, sci(worst));
    EXPECT_LT(worst, 1e-8) << family;  // the quadrature reaches round-off
  }
}

TEST(Q3dDispersion, SurfaceLogAcrossTheRangeOfSlopes) {
  // From the quadratic limit through nearly constant viscosity to a steep
  // bed layer: the terms stay the integral of the profile.
  const Quadrature q = tanh_sinh();
  Case c = random_cases("surflog", 1, 37)[0];
  for (double c7 : {2e-5, 1e-4, 1e-3, 0.01, 0.049, 0.051, 0.5, 10.0, 1e4}) {
    c.slope = c7 * c.nub / c.h;
    double Dxx = 0, Dxy = 0, Dyy = 0, Qxx = 0, Qxy = 0, Qyy = 0;
    c.disp(Dxx, Dxy, Dyy);
    quad_disp(c, q, Qxx, Qxy, Qyy);
    EXPECT_NEAR(Dxx, Qxx, 1e-6 * Qxx) << "c7 " << c7 << ": measured " << Dxx << ", expected " << Qxx;
    EXPECT_NEAR(Dyy, Qyy, 1e-6 * Qyy) << "c7 " << c7 << ": measured " << Dyy << ", expected " << Qyy;
    EXPECT_NEAR(Dxy, Qxy, 1e-6 * std::max(Qxx, Qyy)) << "c7 " << c7;
  }
}

TEST(Q3dDispersion, TensorIsACovarianceAndTurnsWithItsVectors) {
  for (const auto& family : kFamilies) {
    for (const Case& c : random_cases(family, 20, 5)) {
      double Dxx = 0, Dxy = 0, Dyy = 0;
      c.disp(Dxx, Dxy, Dyy);
      EXPECT_GE(Dxx, 0.0) << family;
      EXPECT_GE(Dyy, 0.0) << family;
      EXPECT_LE(Dxy * Dxy, Dxx * Dyy * (1.0 + 1e-12)) << family;
      for (double theta : {0.7, 2.5, -1.9}) {
        double Rxx = 0, Rxy = 0, Ryy = 0;
        c.rotated(theta).disp(Rxx, Rxy, Ryy);
        const double co = std::cos(theta), si = std::sin(theta);
        const double wxx = co * co * Dxx - 2 * co * si * Dxy + si * si * Dyy;
        const double wxy = co * si * (Dxx - Dyy) + (co * co - si * si) * Dxy;
        const double wyy = si * si * Dxx + 2 * co * si * Dxy + co * co * Dyy;
        const double tol = 1e-9 * (Dxx + Dyy);
        EXPECT_NEAR(Rxx, wxx, tol) << family << " theta " << theta;
        EXPECT_NEAR(Rxy, wxy, tol) << family << " theta " << theta;
        EXPECT_NEAR(Ryy, wyy, tol) << family << " theta " << theta;
      }
    }
  }
}

TEST(Q3dDispersion, NoShearWindOrTransversePartGivesZero) {
  for (const auto& family : kFamilies) {
    Case c = random_cases(family, 1, 9)[0];
    c.tsx = c.tsy = c.tbx = c.tby = 0.0;
    c.U = c.V = c.Ax = c.Ay = c.Wx = c.Wy = 0.0;
    double Dxx = 1, Dxy = 1, Dyy = 1;
    c.disp(Dxx, Dxy, Dyy);
    EXPECT_EQ(Dxx, 0.0) << family;
    EXPECT_EQ(Dxy, 0.0) << family;
    EXPECT_EQ(Dyy, 0.0) << family;
  }
}

TEST(Q3dDeviations, SurfaceDeviationIsTheSurfaceVelocityMinusTheMean) {
  for (const auto& family : kFamilies) {
    for (const Case& c : random_cases(family, 8, 13)) {
      // The log surface layer is read just below the surface.
      const double top = family == "loglog" ? kQ3dSurfSigma : 1.0;
      std::vector<double> s = {top}, du, dv;
      c.deviations(s, du, dv);
      double dx = 0, dy = 0;
      const Q3dCoef k = c.coef();
      if (family == "surfquad") Q3D_FLOW_UDS_SURFQUAD(k, dx, dy);
      if (family == "surflog") Q3D_FLOW_UDS_SURFLOG(k, dx, dy);
      if (family == "loglog") Q3D_FLOW_UDS_LOGLOGLIN(c.U, c.V, c.Ax, c.Ay, c.zb, c.Wx, c.Wy, c.zs, dx, dy);
      if (family == "powpow") Q3D_FLOW_UDS_POWPOWLIN(c.U, c.V, c.Ax, c.Ay, c.mb, c.Wx, c.Wy, dx, dy);
      // Log layers: the bed and transverse parts are taken at the surface
      // itself, 1e-5 above the point.
      const double tol = family == "loglog" ? 2e-5 * (std::fabs(c.U) + std::fabs(c.V) + std::fabs(c.Ax) + std::fabs(c.Ay))
                                            : 1e-9 * (std::fabs(du[0]) + std::fabs(dv[0]) + 1e-3);
      EXPECT_NEAR(dx, du[0], tol) << family;
      EXPECT_NEAR(dy, dv[0], tol) << family;
    }
  }
}

namespace {

// Weighted mean of u' with cosh(A sigma), by quadrature.
void weighted(const Case& c, double A, const Quadrature& q, double& mx, double& my) {
  std::vector<double> du, dv;
  c.deviations(q.x, du, dv);
  const double w = integrate(q, [&](std::size_t k) { return std::cosh(A * q.x[k]); });
  mx = integrate(q, [&](std::size_t k) { return du[k] * std::cosh(A * q.x[k]); }) / w;
  my = integrate(q, [&](std::size_t k) { return dv[k] * std::cosh(A * q.x[k]); }) / w;
}

}  // namespace

TEST(Q3dDeviations, WaveWeightedSurfaceQuadraticIsExact) {
  const Quadrature q = tanh_sinh();
  for (const Case& c : random_cases("surfquad", 6, 17)) {
    const Q3dCoef k = c.coef();
    for (double kh : {1e-4, 0.01, 0.3, 1.0, 4.0, 10.0}) {
      double dx = 0, dy = 0, mx = 0, my = 0;
      Q3D_FLOW_UDE_SURFQUAD(c.h, k, kh / c.h, dx, dy);
      weighted(c, 2.0 * kh, q, mx, my);
      const double scale = std::fabs(k[1]) + std::fabs(k[3]) + std::fabs(k[2]) + std::fabs(k[4]);
      EXPECT_NEAR(dx, mx, 1e-9 * scale) << "kh " << kh << ": measured " << dx << ", expected " << mx;
      EXPECT_NEAR(dy, my, 1e-9 * scale) << "kh " << kh;
    }
    // Above kh = 10 the weighting stays at 2kh = 20.
    double dx = 0, dy = 0, mx = 0, my = 0;
    Q3D_FLOW_UDE_SURFQUAD(c.h, k, 30.0 / c.h, dx, dy);
    weighted(c, 20.0, q, mx, my);
    EXPECT_NEAR(dx, mx, 1e-9 * (std::fabs(k[1]) + std::fabs(k[3])));
  }
}

TEST(Q3dDeviations, WaveWeightedSurfaceLogByItsMidDepthExpansion) {
  // Within 1 % of |c1| + |c3| of the exact weighted mean for c7 <= 1; exact in
  // the quadratic limit and in still water (the depth mean is 0) to the
  // expansion's order.
  const Quadrature q = tanh_sinh();
  double worst = 0.0;
  for (const Case& base : random_cases("surflog", 12, 19)) {
    for (double c7 : {0.05, 0.3, 1.0}) {
      Case c = base;
      c.slope = c7 * c.nub / c.h;
      const Q3dCoef k = c.coef();
      for (double kh : {1e-3, 0.2, 1.0, 3.0, 10.0}) {
        double dx = 0, dy = 0, mx = 0, my = 0;
        Q3D_FLOW_UDE_SURFLOG(c.h, k, kh / c.h, dx, dy);
        weighted(c, 2.0 * kh, q, mx, my);
        const double sx = std::fabs(k[1]) + std::fabs(k[3]), sy = std::fabs(k[2]) + std::fabs(k[4]);
        EXPECT_NEAR(dx, mx, 0.01 * sx) << "c7 " << c7 << " kh " << kh;
        EXPECT_NEAR(dy, my, 0.01 * sy) << "c7 " << c7 << " kh " << kh;
        worst = std::max({worst, std::fabs(dx - mx) / sx, std::fabs(dy - my) / sy});
      }
    }
  }
  RecordProperty("worst_fraction_of_c1_c3", sci(worst));
  Case c = random_cases("surflog", 1, 23)[0];
  c.slope = 0.0;  // the quadratic limit
  double dx = 0, dy = 0, mx = 0, my = 0;
  Q3D_FLOW_UDE_SURFLOG(c.h, c.coef(), 0.7 / c.h, dx, dy);
  c.family = "surfquad";
  c.nu = c.nub;
  weighted(c, 1.4, q, mx, my);
  EXPECT_NEAR(dx, mx, 1e-9 * std::fabs(mx) + 1e-12);
}

TEST(Q3dDeviations, WaveWeightedLogLayersBedAndTransverseParts) {
  // Without wind the bed factor (a deviation) and the linear part are exact.
  const Quadrature q = tanh_sinh();
  for (Case c : random_cases("loglog", 8, 29)) {
    c.Wx = c.Wy = 0.0;
    for (double kh : {1e-3, 0.5, 2.0, 9.0}) {
      double dx = 0, dy = 0, mx = 0, my = 0;
      Q3D_FLOW_UDE_LOGLOGLIN(c.h, c.U, c.V, c.Ax, c.Ay, c.zb, 0.0, 0.0, c.zs, kh / c.h, dx, dy);
      weighted(c, 2.0 * kh, q, mx, my);
      const double scale = std::fabs(c.U) + std::fabs(c.V) + std::fabs(c.Ax) + std::fabs(c.Ay);
      EXPECT_NEAR(dx, mx, 1e-8 * scale) << "kh " << kh << ": measured " << dx << ", expected " << mx;
      EXPECT_NEAR(dy, my, 1e-8 * scale) << "kh " << kh;
    }
  }
}

TEST(Q3dDeviations, SedimentWeightIsTheConcentrationProfileIntegral) {
  const Quadrature q = tanh_sinh();
  for (const Case& c : random_cases("surfquad", 5, 31)) {
    const Q3dCoef k = c.coef();
    for (double P : {1e-7, 1e-3, 0.5, 0.999, 1.0, 3.0, 40.0, 700.0}) {
      const double Cr = 2.5, ws = 0.02, eps = c.h * ws / P;
      double sx = 0, sy = 0;
      Q3D_SED_SURFQUAD(c.h, k, Cr, ws, eps, sx, sy);
      std::vector<double> du, dv;
      c.deviations(q.x, du, dv);
      const double ex = integrate(q, [&](std::size_t j) { return du[j] * Cr * std::exp(-P * q.x[j]); });
      const double ey = integrate(q, [&](std::size_t j) { return dv[j] * Cr * std::exp(-P * q.x[j]); });
      const double scale = Cr * (std::fabs(k[1]) + std::fabs(k[3]) + std::fabs(k[2]) + std::fabs(k[4]));
      EXPECT_NEAR(sx, ex, 1e-10 * scale) << "P " << P << ": measured " << sx << ", expected " << ex;
      EXPECT_NEAR(sy, ey, 1e-10 * scale) << "P " << P;
    }
  }
}

TEST(Q3dDeviations, FiniteForEveryLimit) {
  // Zero waves (k = 0 or an infinite wave number), still water, no mixing and
  // deep water.
  const double inf = std::numeric_limits<double>::infinity();
  Q3dCoef quad{}, logc{}, zero{};
  Q3D_FLOW_COEF_SURFQUAD(2.0, kRho, 0.3, 0.1, -0.2, 0.05, 1e-3, quad);
  Q3D_FLOW_COEF_SURFLOG(2.0, kRho, 0.3, 0.1, -0.2, 0.05, 1e-4, 0.05, logc);
  for (double k : {0.0, 1e-12, 1e-3, 50.0, 1e6, inf}) {
    for (const Q3dCoef* c : {&quad, &logc, &zero}) {
      double dx = 0, dy = 0;
      Q3D_FLOW_UDE_SURFQUAD(2.0, *c, k, dx, dy);
      EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << "quad k " << k;
      Q3D_FLOW_UDE_SURFLOG(2.0, *c, k, dx, dy);
      EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << "log k " << k;
    }
    double dx = 0, dy = 0;
    Q3D_FLOW_UDE_LOGLOGLIN(2.0, 0.0, 0.0, 0.0, 0.0, 1e-3, 0.0, 0.0, 1e-8, k, dx, dy);
    EXPECT_EQ(dx, 0.0);
    Q3D_FLOW_UDE_LOGLOGLIN(2.0, 0.5, 0.2, 0.01, 0.0, 1e-3, 10.0, 0.0, 1e-8, k, dx, dy);
    EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy)) << "loglog k " << k;
  }
  // Still water: the weighted deviation of a uniform weighting is 0.
  double dx = 1, dy = 1;
  Q3D_FLOW_UDE_SURFQUAD(2.0, quad, 0.0, dx, dy);
  EXPECT_EQ(dx, 0.0);
  EXPECT_EQ(dy, 0.0);
  // No mixing, no fall velocity.
  for (double eps : {0.0, -1.0}) {
    double sx = 1, sy = 1;
    Q3D_SED_SURFQUAD(2.0, quad, 1.0, 0.01, eps, sx, sy);
    EXPECT_EQ(sx, 0.0);
    EXPECT_EQ(sy, 0.0);
  }
  double sx = 1, sy = 1;
  Q3D_SED_SURFQUAD(2.0, quad, 1.0, 0.0, 1e-3, sx, sy);
  EXPECT_EQ(sx, 0.0);
  EXPECT_EQ(sy, 0.0);
}
