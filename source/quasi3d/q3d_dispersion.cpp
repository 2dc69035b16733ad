// Depth integrals of the profile families (q3d_lib.h): dispersion terms,
// surface deviations, the wave-current correction, wave-weighted deviations
// and the concentration-weighted deviation.
//
// The wave weighting cosh(A sigma) enters through
//   alpha(A) = (cosh A - 1)/(A sinh A) = tanh(A/2)/A    (weighted mean of 1 - sigma)
//   beta(A)  = (cosh A + 1)/(A sinh A) = 1/(A tanh(A/2))
// written with tanh so that deep water (large A) stays finite, and by their
// series where the closed forms cancel (small A: still water, long waves).
#include <algorithm>
#include <cmath>

#include "quasi3d/q3d_lib.h"

namespace zeb {

namespace {

constexpr double kSmallA = 0.05;  // below this the series replace the closed forms

// 1/2 - alpha(A): the weighted mean of sigma - 1/2.
double half_minus_alpha(double A) {
  if (A < kSmallA) {
    const double a2 = A * A;
    return a2 * (1.0 / 24.0 - a2 * (1.0 / 240.0 - a2 * 17.0 / 40320.0));
  }
  return 0.5 - std::tanh(0.5 * A) / A;
}

// 2/3 + 2/A^2 - 2/(A tanh A): the weighted mean of sigma^2 - 1/3.
double quad_weight(double A) {
  if (A < kSmallA) {
    const double a2 = A * A;
    return a2 * (2.0 / 45.0 - a2 * (4.0 / 945.0 - a2 * 2.0 / 4725.0));
  }
  return 2.0 / 3.0 + 2.0 / (A * A) - 2.0 / (A * std::tanh(A));
}

// 1/4 + 2/A^2 - beta(A): the weighted mean of (sigma - 1/2)^2.
double mid_square_weight(double A) {
  if (A < kSmallA) {
    const double a2 = A * A;
    return 1.0 / 12.0 + a2 * (1.0 / 360.0 - a2 / 15120.0);
  }
  return 0.25 + 2.0 / (A * A) - 1.0 / (A * std::tanh(0.5 * A));
}

// Shi(x)/sinh(x), Shi the hyperbolic sine integral; 1 at x = 0.  The series of
// Shi has positive terms only and converges for the x <= 20 used here.
double shi_over_sinh(double x) {
  if (x < 1.0e-8) return 1.0;
  const double x2 = x * x;
  double term = x, sum = x;  // x^(2n+1)/(2n+1)!
  for (int n = 1; n < 200; ++n) {
    term *= x2 / ((2.0 * n) * (2.0 * n + 1.0));
    const double add = term / (2.0 * n + 1.0);
    sum += add;
    if (add < 1.0e-17 * sum) break;
  }
  return sum / std::sinh(x);
}

// x / sinh(x), 1 at x = 0.
double x_over_sinh(double x) { return std::fabs(x) < 1.0e-8 ? 1.0 : x / std::sinh(x); }

}  // namespace

// ---- Dispersion terms ---------------------------------------------------------------------------

void Q3D_FLOW_DISP_SURFQUAD(double h, const Q3dCoef& c, double& Dxx, double& Dxy, double& Dyy) {
  // int (s^2 - 1/3)^2 = 4/45, int (s - 1/2)^2 = int (s^2 - 1/3)(s - 1/2) = 1/12.
  constexpr double a = 4.0 / 45.0, b = 1.0 / 12.0;
  Dxx = h * (a * c[1] * c[1] + (2.0 * c[1] * c[3] + c[3] * c[3]) * b);
  Dxy = h * (a * c[1] * c[2] + (c[1] * c[4] + c[3] * c[2] + c[3] * c[4]) * b);
  Dyy = h * (a * c[2] * c[2] + (2.0 * c[2] * c[4] + c[4] * c[4]) * b);
}

void Q3D_FLOW_DISP_SURFLOG(double h, const Q3dCoef& c, double& Dxx, double& Dxy, double& Dyy) {
  if (!(c[7] > 0.0)) {
    Q3D_FLOW_DISP_SURFQUAD(h, c, Dxx, Dxy, Dyy);
    return;
  }
  if (c[7] < 0.05) {
    // A nearly constant viscosity: the closed form below cancels to
    // round-off (c3 grows as 1/c7^2), while the profile is analytic well
    // beyond [0, 1] (its singularity lies at -1/c7), so eight Gauss-Legendre
    // points integrate it to round-off.
    static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    Dxx = Dxy = Dyy = 0.0;
    for (int k = 0; k < 4; ++k) {
      for (const double t : {-x[k], x[k]}) {
        const double s = 0.5 * (1.0 + t), l = std::log1p(c[7] * s);
        const double du = c[1] * s + c[3] * l - c[5], dv = c[2] * s + c[4] * l - c[6];
        Dxx += 0.5 * w[k] * du * du;
        Dxy += 0.5 * w[k] * du * dv;
        Dyy += 0.5 * w[k] * dv * dv;
      }
    }
    Dxx *= h;
    Dxy *= h;
    Dyy *= h;
    return;
  }
  // With l = ln(1 + c7 s), k = 1/c7, L = ln(1 + c7):
  //   int s l = P/2,  int l^2 = Q,  int l = -R.
  const double k = 1.0 / c[7];
  const double L = std::log1p(c[7]);
  const double P = (1.0 - k * k) * L + k - 0.5;
  const double Q = ((1.0 + k) * L - 2.0 * k - 2.0) * L + 2.0;
  const double R = 1.0 - (1.0 + k) * L;
  const double c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4], c5 = c[5], c6 = c[6];
  Dxx = h * (c1 * c1 / 3.0 + c1 * c3 * P - c1 * c5 + c3 * c3 * Q + 2.0 * c3 * c5 * R + c5 * c5);
  Dxy = h * (c1 * c2 / 3.0 + 0.5 * (c1 * c4 + c3 * c2) * P - 0.5 * (c1 * c6 + c5 * c2) + c3 * c4 * Q +
             (c3 * c6 + c5 * c4) * R + c5 * c6);
  Dyy = h * (c2 * c2 / 3.0 + c2 * c4 * P - c2 * c6 + c4 * c4 * Q + 2.0 * c4 * c6 * R + c6 * c6);
}

void Q3D_FLOW_DISP_LOGLOGLIN(double h, double U, double V, double Ax, double Ay, double zb, double Wx, double Wy,
                             double zs, double& Dxx, double& Dxy, double& Dyy) {
  // int fb^2 = 1/Lb^2, int fs^2 = 1/Ls^2, int fb fs = X = (pi^2/6 - 1)/(Lb Ls),
  // int fb (2s - 1) = -1/(2 Lb), int fs (2s - 1) = -1/(2 Ls), int (2s - 1)^2 = 1/3.
  const double sx = kQ3dWindFactor * Wx, sy = kQ3dWindFactor * Wy;
  const double Lb = std::log(zb) + 1.0, Ls = std::log(zs) + 1.0;
  const double X = 0.64493406684822644 / (Lb * Ls);
  Dxx = h * (U * U / (Lb * Lb) + sx * sx / (Ls * Ls) + 2.0 * X * U * sx - Ax * U / Lb - sx * Ax / Ls + Ax * Ax / 3.0);
  Dxy = h * (U * V / (Lb * Lb) + sx * sy / (Ls * Ls) + X * (sy * U + sx * V) -
             0.5 * ((Ax * V + U * Ay) / Lb + (sy * Ax + sx * Ay) / Ls) + Ax * Ay / 3.0);
  Dyy = h * (V * V / (Lb * Lb) + sy * sy / (Ls * Ls) + 2.0 * X * V * sy - Ay * V / Lb - sy * Ay / Ls + Ay * Ay / 3.0);
}

void Q3D_FLOW_DISP_POWPOWLIN(double h, double U, double V, double Ax, double Ay, double mb, double Wx, double Wy,
                             double ms, double& Dxx, double& Dxy, double& Dyy) {
  // int fb^2 = 1/(mb (mb+2)), int fs^2 = 1/(ms (ms+2)), int fb fs = -Y,
  // int fb (2s - 1) = 1/(2mb + 1), int fs (2s - 1) = 1/(2ms + 1).
  const double sx = kQ3dWindFactor * Wx, sy = kQ3dWindFactor * Wy;
  // The beta function B(1 + 1/mb, 1 + 1/ms), in double precision.
  const double a1 = 1.0 + 1.0 / mb, a2 = 1.0 + 1.0 / ms;
  const double B = std::exp(std::lgamma(a1) + std::lgamma(a2) - std::lgamma(a1 + a2));
  const double Y = ((mb + 1.0) * (ms + 1.0) * B - mb * ms) / (mb * ms);
  const double bb = 1.0 / (mb * (mb + 2.0)), ss = 1.0 / (ms * (ms + 2.0));
  const double bl = 1.0 / (2.0 * mb + 1.0), sl = 1.0 / (2.0 * ms + 1.0);
  Dxx = h * (U * U * bb + sx * sx * ss + 2.0 * (-U * sx * Y + Ax * U * bl + sx * Ax * sl) + Ax * Ax / 3.0);
  Dxy = h * (U * V * bb + sx * sy * ss - (U * sy + sx * V) * Y + (Ax * V + U * Ay) * bl + (sy * Ax + sx * Ay) * sl +
             Ax * Ay / 3.0);
  Dyy = h * (V * V * bb + sy * sy * ss + 2.0 * (-V * sy * Y + Ay * V * bl + sy * Ay * sl) + Ay * Ay / 3.0);
}

// ---- Surface deviations ---------------------------------------------------------------------------

void Q3D_FLOW_UDS_SURFQUAD(const Q3dCoef& c, double& dx, double& dy) {
  dx = 2.0 / 3.0 * c[1] + 0.5 * c[3];
  dy = 2.0 / 3.0 * c[2] + 0.5 * c[4];
}

void Q3D_FLOW_UDS_SURFLOG(const Q3dCoef& c, double& dx, double& dy) {
  if (!(c[7] > 0.0)) {
    Q3D_FLOW_UDS_SURFQUAD(c, dx, dy);
    return;
  }
  const double L = std::log1p(c[7]);
  dx = c[3] * L + c[1] - c[5];
  dy = c[4] * L + c[2] - c[6];
}

void Q3D_FLOW_UDS_LOGLOGLIN(double U, double V, double Ax, double Ay, double zb, double Wx, double Wy, double zs,
                            double& dx, double& dy) {
  const double gb = std::log(zb) / (1.0 + std::log(zb)) - 1.0;
  const double gs = (std::log(1.0 - kQ3dSurfSigma) - std::log(zs)) / (std::log(zs) + 1.0) + 1.0;
  dx = U * gb + kQ3dWindFactor * Wx * gs + Ax;
  dy = V * gb + kQ3dWindFactor * Wy * gs + Ay;
}

void Q3D_FLOW_UDS_POWPOWLIN(double U, double V, double Ax, double Ay, double mb, double Wx, double Wy, double& dx,
                            double& dy) {
  dx = U / mb + kQ3dWindFactor * Wx + Ax;
  dy = V / mb + kQ3dWindFactor * Wy + Ay;
}

void Q3D_FLOW_WAVCUR(double fac, double h, double dx, double dy, double us, double vs, double& Dxx, double& Dxy,
                     double& Dyy) {
  const double F = fac * h;
  Dxx -= 2.0 * F * us * dx;
  Dxy -= F * (vs * dx + us * dy);
  Dyy -= 2.0 * F * vs * dy;
}

// ---- Wave-weighted deviations ------------------------------------------------------------------------

void Q3D_FLOW_UDE_SURFQUAD(double h, const Q3dCoef& c, double k, double& dx, double& dy) {
  const double A = std::min(2.0 * k * h, 20.0);
  const double wq = quad_weight(A), wl = half_minus_alpha(A);
  dx = c[1] * wq + c[3] * wl;
  dy = c[2] * wq + c[4] * wl;
}

void Q3D_FLOW_UDE_SURFLOG(double h, const Q3dCoef& c, double k, double& dx, double& dy) {
  if (!(c[7] > 0.0)) {
    Q3D_FLOW_UDE_SURFQUAD(h, c, k, dx, dy);
    return;
  }
  // ln(1 + c7 s) ~ ln(1 + c7/2) + 2r (s - 1/2) - 2r^2 (s - 1/2)^2, r = c7/(c7 + 2),
  // weighted term by term; c5 = c1/2 + c3 w takes the depth mean off.
  const double A = 2.0 * k * h;
  const double c7 = c[7];
  const double r = c7 / (c7 + 2.0);
  const double w = q3d_log_mean(c7);
  const double hm = half_minus_alpha(A);
  const double lw = std::log1p(0.5 * c7) - w + 2.0 * r * hm - 2.0 * r * r * mid_square_weight(A);
  dx = c[1] * hm + c[3] * lw;
  dy = c[2] * hm + c[4] * lw;
}

void Q3D_FLOW_UDE_LOGLOGLIN(double h, double U, double V, double Ax, double Ay, double zb, double Wx, double Wy,
                            double zs, double k, double& dx, double& dy) {
  const double a = std::min(k * h, 10.0);
  const double lzb = std::log(zb);
  // Weighted mean of ln s is -Shi(2a)/sinh(2a); the bed factor is the
  // weighted mean of fb = -(1 + ln s)/(1 + ln zb).
  const double Cb = (shi_over_sinh(2.0 * a) - 1.0) / (lzb + 1.0);
  // The surface layer by its fitted factor.
  const double Cs = (kQ3dWindFactor * a * a / (-1.0 - std::log(zs))) * (0.5 / std::cosh(a) + 0.0556 * x_over_sinh(a));
  const double Cl = 2.0 * half_minus_alpha(2.0 * a);  // 1 - tanh(a)/a
  dx = U * Cb + Wx * Cs + Ax * Cl;
  dy = V * Cb + Wy * Cs + Ay * Cl;
}

// ---- Concentration-weighted deviation -------------------------------------------------------------

void Q3D_SED_SURFQUAD(double h, const Q3dCoef& c, double Cr, double ws, double eps, double& sx, double& sy) {
  // M = int (s^2 - 1/3) e^(-P s), N = int (s - 1/2) e^(-P s).
  const double P = eps > 0.0 ? h * ws / eps : HUGE_VAL;
  double M = 0.0, N = 0.0;
  if (P < 1.0) {
    // sum_n (-P)^n/n! (int s^n (s^2 - 1/3), int s^n (s - 1/2)); the n = 0 terms are 0.
    double t = 1.0;
    for (int n = 1; n <= 30; ++n) {
      t *= -P / n;
      M += t * (1.0 / (n + 3.0) - 1.0 / (3.0 * (n + 1.0)));
      N += t * (1.0 / (n + 2.0) - 1.0 / (2.0 * (n + 1.0)));
    }
  } else if (std::isfinite(P)) {
    const double e = std::exp(-P);
    M = 2.0 / (P * P * P) - e * (1.0 / P + 2.0 / (P * P) + 2.0 / (P * P * P)) - (1.0 - e) / (3.0 * P);
    N = 1.0 / (P * P) - e * (1.0 / P + 1.0 / (P * P)) - (1.0 - e) / (2.0 * P);
  }
  sx = Cr * (c[1] * M + c[3] * N);
  sy = Cr * (c[2] * M + c[4] * N);
}

}  // namespace zeb
