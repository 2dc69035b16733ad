// Vertical eddy viscosity, profile coefficients, the transverse amplitude and
// the four profile families (equations in q3d_lib.h).
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "quasi3d/q3d_lib.h"

namespace zeb {

// Only fetches the parameters; the formula stays in the inline version, so cell loops and single
// calls agree.
double Q3D_EDDYVERT_MEAN(const Model& m, double h, double ustar, double ustars) {
  return q3d_eddyvert_mean(m.q3d, m.flow.grav, h, ustar, ustars);
}

void Q3D_EDDYVERT_BOTTOM_SLOPE(const Model& m, double h, double Hs, double nu, double& nub, double& slope) {
  const auto& q3d = m.q3d;
  const double g = m.flow.grav;
  // Without waves the wave term has no bound (or is absent without its coefficient).
  double wave = 0.0;
  if (q3d.evslopecoef > 0.0f) {
    wave = Hs > 0.0 ? std::sqrt(g * h) * q3d.evslopecoef / (0.7071 * Hs / h) : HUGE_VAL;
  }
  // The cap keeps the bed value from dropping below viscos: at the cap, nub = nu - (nu - viscos) =
  // viscos. It also absorbs the infinite wave term. If nu is below viscos the slope turns
  // negative, and COEF_SURFLOG then falls back to the quadratic profile.
  slope = std::min(wave + q3d.evslopebase, 2.0 * (nu - m.flow.viscos) / h);
  // Keeps the mid-depth viscosity at nu unless the floor acts; the floor keeps the later division
  // by nub finite.
  nub = std::max(nu - slope * h * 0.5, 1.0e-6);
}

double q3d_log_mean(double c7) {
  // The closed form subtracts two nearly equal numbers to leave about c7^2/2, and would divide by
  // zero at c7 = 0, where the series gives 0.
  if (c7 < 1.0e-3) return c7 * (0.5 - c7 * (1.0 / 6.0 - c7 * (1.0 / 12.0 - c7 / 20.0)));
  return ((1.0 + c7) * std::log1p(c7) - c7) / c7;
}

void Q3D_FLOW_COEF_SURFQUAD(double h, double rhow, double tsx, double tsy, double tbx, double tby, double nu,
                            Q3dCoef& c) {
  const double a = h / rhow / nu;
  // Clearing the set also makes c7 = 0, the mark by which the surface-log routines recognise
  // quadratic coefficients.
  c = {};
  // With h = 2, rhow = 1000 and nu = 0.01, a = 0.2; tsx = 1 and tbx = 3 then give c1 = -0.2 and c3
  // = 0.6.
  c[1] = 0.5 * a * (tsx - tbx);
  c[2] = 0.5 * a * (tsy - tby);
  c[3] = a * tbx;
  c[4] = a * tby;
}

void Q3D_FLOW_COEF_SURFLOG(double h, double rhow, double tsx, double tsy, double tbx, double tby, double nub,
                           double slope, Q3dCoef& c) {
  const double c7 = slope * h / nub;
  // Below this the c1, c3 split cancels to round-off; the quadratic limit is
  // then closer than 1e-5 relative.
  if (!(c7 > 1.0e-5)) {
    Q3D_FLOW_COEF_SURFQUAD(h, rhow, tsx, tsy, tbx, tby, nub, c);
    return;
  }
  const double r = rhow * slope;
  c[0] = 0.0;
  c[1] = (tsx - tbx) / r;
  c[2] = (tsy - tby) / r;
  c[7] = c7;
  // Needs c1 and c7 already set. It makes the bed gradient c1 + c3 c7 equal h tbx / (rhow nub),
  // the stress balance at sigma = 0.
  c[3] = tbx / r - c[1] / c7;
  c[4] = tby / r - c[2] / c7;
  const double w = q3d_log_mean(c7);
  c[5] = 0.5 * c[1] + c[3] * w;
  c[6] = 0.5 * c[2] + c[4] * w;
}

void Q3D_FLOW_NORMAL(double h, double U, double V, double f, double zb, double K, double& Ax, double& Ay) {
  // zb = 0.001 gives C = 6.2. C changes sign at zb = exp(-3), about 0.05, and its denominator
  // vanishes at 1/e.
  const double C = 6.25 * (1.5 - 3.0 / (std::log(1.0 / zb) - 1.0));
  const double sgv = V < 0.0 ? -1.0 : 1.0;
  const double sgu = U < 0.0 ? -1.0 : 1.0;
  Ax = C * h * (sgv * f * 0.5 + std::fabs(V) * K);
  Ay = -C * h * (sgu * f * 0.5 + std::fabs(U) * K);
}

void Q3D_VELPRO_SURFQUAD(std::span<const double> sig, double U, double V, const Q3dCoef& c, std::span<double> u,
                         std::span<double> v) {
  for (std::size_t k = 0; k < sig.size(); ++k) {
    const double s = sig[k];
    const double p = s * s - 1.0 / 3.0, q = s - 0.5;
    u[k] = U + c[1] * p + c[3] * q;
    v[k] = V + c[2] * p + c[4] * q;
  }
}

void Q3D_VELPRO_SURFLOG(std::span<const double> sig, double U, double V, const Q3dCoef& c, std::span<double> u,
                        std::span<double> v) {
  if (!(c[7] > 0.0)) {
    Q3D_VELPRO_SURFQUAD(sig, U, V, c, u, v);
    return;
  }
  for (std::size_t k = 0; k < sig.size(); ++k) {
    const double s = sig[k];
    const double l = std::log1p(c[7] * s);
    u[k] = U + c[1] * s + c[3] * l - c[5];
    v[k] = V + c[2] * s + c[4] * l - c[6];
  }
}

void Q3D_VELPRO_LOGLOGLIN(std::span<const double> sig, double U, double V, double Ax, double Ay, double zb,
                          double Wx, double Wy, double zs, std::span<double> u, std::span<double> v) {
  if (sig.empty()) return;
  // As sig increases, the cap keeps ln(s/z0) from going negative, so the bed layer never reverses
  // U near the bed while z0 is below 1/e.
  const double z0 = std::min(zb, sig[0]);
  const double lb = std::log(1.0 / z0) - 1.0;
  const double ls = 1.0 - std::log(1.0 / zs);
  for (std::size_t k = 0; k < sig.size(); ++k) {
    const double s = sig[k];
    const double fb = std::log(s / z0) / lb - 1.0;
    const double fs = std::log((1.0 - s) / zs) / ls + 1.0;
    const double l = 2.0 * s - 1.0;
    u[k] = U * (1.0 + fb) + kQ3dWindFactor * Wx * fs + Ax * l;
    v[k] = V * (1.0 + fb) + kQ3dWindFactor * Wy * fs + Ay * l;
  }
}

void Q3D_VELPRO_POWPOWLIN(std::span<const double> sig, double U, double V, double Ax, double Ay, double mb,
                          double Wx, double Wy, double ms, std::span<double> u, std::span<double> v) {
  for (std::size_t k = 0; k < sig.size(); ++k) {
    const double s = sig[k];
    // The factor (mb + 1)/mb is the inverse of the depth mean of s^(1/mb), so fb averages to zero
    // and the depth mean stays U.
    const double fb = ((mb + 1.0) / mb) * std::pow(s, 1.0 / mb) - 1.0;
    const double fs = 1.0 - ((ms + 1.0) / ms) * std::pow(1.0 - s, 1.0 / ms);
    const double l = 2.0 * s - 1.0;
    u[k] = U * (1.0 + fb) + kQ3dWindFactor * Wx * fs + Ax * l;
    v[k] = V * (1.0 + fb) + kQ3dWindFactor * Wy * fs + Ay * l;
  }
}

}  // namespace zeb
