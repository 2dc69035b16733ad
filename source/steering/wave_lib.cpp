/*
 * Wave formulas for single points: wave number on a current, bottom orbital velocity, breaking and
 * dissipation. wave_number_current is the solver underneath; it reports trouble through a status
 * and prints nothing, while WAVENUMBER and WCCG3 wrap it with their own iteration limit, blocking
 * factor and messages. WAVELENGTH and the spectral sum in WAVEORBREP_JONSWAP go through
 * WAVENUMBER. The two WAVEBREAK formulas take a maximum height such as WAVE_HMAX gives and finish
 * in breaking_close, which applies the common cut-off.
 */
#include "steering/wave_lib.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/special_functions.h"

namespace zeb {

namespace {

constexpr float kTwoPi = 6.2831855f;

// The five value lines of the wave-number messages.
struct ArgLines {
  std::string wa, wd, h, u, v;
  ArgLines(float om, float th, float hh, float uu, float vv)
      : wa("wa=" + list_directed(om)), wd("wd=" + list_directed(th)), h("h=" + list_directed(hh)),
        u("u=" + list_directed(uu)), v("v=" + list_directed(vv)) {}
};

}  // namespace

// Status 0 also covers running out of nmax steps, when the last iterate is returned. Status 1
// returns blocked times the still-water number k0, status 2 returns k0 itself.
float wave_number_current(float g, float om, float th, float h, float u, float v, float tol, int nmax,
                          float blocked, int& status) {
  status = 0;
  const float ut = u * std::cos(th) + v * std::sin(th);
  // Guo's explicit still-water wave number.
  const float x = om / std::sqrt(g / h);
  // Tends to x in shallow and x^2 in deep water. For x = 1 it gives 1.202, against 1.200 from the
  // exact relation.
  const float k0h = x * x / std::pow(1.0f - std::exp(-std::pow(x, 2.4908f)), 0.4015f);
  const float k0 = k0h / h;
  // First Doppler correction, then Newton on F(k) = g k tanh(kh) - (om - k U)^2.
  const float s0 = om - k0 * ut;
  // Without a current the second term is nearly k0 too, so the start stays close to k0.
  float k = 0.3f * k0 + 0.7f * s0 * s0 / (g * std::tanh(k0 * h));
  for (int it = 0; it < nmax; ++it) {
    const float kh = k * h;
    const float t = std::tanh(kh);
    const float s = om - k * ut;
    const float f = g * k * t - s * s;
    const float fp = g * (t - kh * (t * t - 1.0f)) + 2.0f * ut * s;
    const float kn = k - f / fp;
    // Tested before the range check, because comparisons with NaN are false and would let it pass.
    if (std::isnan(kn)) {
      status = 2;
      return k0;
    }
    if (kn < 1.0e-6f || kn > 1.0e6f) {
      status = 1;
      return blocked * k0;
    }
    const bool done = std::fabs(kn - k) < tol;
    k = kn;
    if (done) break;
  }
  return k;
}

float WAVENUMBER(Model& m, float om, float th, float h, float u, float v, float tol) {
  int status = 0;
  const float k = wave_number_current(m.flow.grav, om, th, h, u, v, tol, 6, 2.0f, status);
  // Only NaN is reported here; a blocked wave silently returns twice k0.
  if (status == 2) {
    const ArgLines a(om, th, h, u, v);
    DIAG_PRINT_MESSAGE(m, "ERROR: Calculated NaN value for wk in wavenumber", a.wa, a.wd, a.h, a.u, a.v);
  }
  return k;
}

float WAVELENGTH(Model& m, float om, float th, float h, float u, float v, float tol) {
  return kTwoPi / WAVENUMBER(m, om, th, h, u, v, tol);
}

float WAVEORB_LINEAR(float h, float H, float T, float L) {
  // Height is limited to 0.78 h, the period is at least 2 s and kh at most 10. At h = 2 m a 3 m
  // wave counts as 1.56 m.
  return 3.1415927f * std::min(H, 0.78f * h) / (std::max(T, 2.0f) * std::sinh(std::min(kTwoPi * h / L, 10.0f)));
}

float WAVEORBREP_SS87(float g, float h, float Hs, float T) {
  // With h / g = 1 s^2, Hs = 1 m and T = 7.76 s, tanh(0.34) = 0.327 and the result is 0.25 m/s.
  const float tn = std::sqrt(h / g);
  return 0.19f * (1.0f + std::tanh(1.34f - 7.76f * tn / T)) * Hs / tn;
}

float wave_jonswap_density(float Hs, float fp, float gamma, float r) {
  const float a = Hs * Hs * 0.0625f * fp * fp * fp * fp * 3.2831f;
  const float f = r * fp;
  // Twice the square of the peak width, 0.09 above the peak and 0.07 up to it. At r = 1 the full
  // gamma applies.
  const float s = r > 1.0f ? 0.0162f : 0.0098f;
  const float r2 = r * r;
  return a / (f * f * f * f * f) * std::exp(-1.25f / (r2 * r2)) *
         std::pow(gamma, std::exp(-(r - 1.0f) * (r - 1.0f) / s));
}

void WAVEORBREP_JONSWAP(Model& m, float Hs, float Tp, float dir, float gamma, float h, float u, float v, float& ubr,
                        float* tmean) {
  const float fp = 1.0f / Tp;
  const float df = 0.05f * fp;
  float m0 = 0.0f, m1 = 0.0f;
  // Covers 0.2 to 5 times the peak frequency in 97 points. Where kh is large, sinh grows so fast
  // that the short waves add almost nothing.
  for (int i = 0; i <= 96; ++i) {
    const float r = 0.2f + 0.05f * static_cast<float>(i);
    const float f = r * fp;
    const float om = kTwoPi * f;
    const float k = WAVENUMBER(m, om, dir, h, u, v);
    const float s = wave_jonswap_density(Hs, fp, gamma, r);
    const float ub = om / std::sinh(k * h);
    const float su = ub * ub * s;
    m0 += su;
    m1 += su * f;
  }
  ubr = std::sqrt(2.0f * m0 * df);
  // The step df cancels in this ratio. A caller asking for tmean needs Hs above zero, otherwise
  // both sums vanish.
  if (tmean) *tmean = m0 / m1;
}

void WAVE_HMAX(float h, float /*unused*/, float k, float& hmax) {
  const float kh = k * h;
  // The floor holds up to kh of about 0.46. With h = 2 m and k = 0.2, gamma is 0.64 and hmax about
  // 1.24 m.
  const float gamma = std::max(0.64f, 0.29f + 0.76f * kh);
  hmax = 0.88f / std::max(k, 1.0e-6f) * std::tanh(gamma * kh / 0.88f);
}

namespace {

// Rate, flag and the threshold common to both breaking formulas.
void breaking_close(float hrms, float& qb, float& d, int& ibrk, float& rate) {
  // d is zero or negative, so the rate is not negative. Callers have already returned for hrms
  // below 1e-4, which keeps this division bounded.
  rate = -0.8154944f * d / (hrms * hrms);
  if (qb > 0.02f) {
    ibrk = 1;
  } else {
    qb = d = rate = 0.0f;
    ibrk = 0;
  }
}

}  // namespace

void WAVEBREAK_BJ78(float hmax, float hrms, float fp, float& qb, float& d, int& ibrk, float& rate) {
  qb = d = rate = 0.0f;
  ibrk = 0;
  if (hrms < 1.0e-4f) return;
  // The fit meets 1 at hmax = hrms, so there is no jump. At hmax = 2 hrms it gives 0.015, which
  // breaking_close clears to zero.
  qb = hrms >= hmax ? 1.0f : 15.7053f * std::exp(-2.754f * std::pow(hmax / hrms, 1.342f));
  constexpr float alpha = 1.0f;
  d = -2.4525f * alpha * fp * qb * hmax * hmax;
  breaking_close(hrms, qb, d, ibrk, rate);
}

void WAVEBREAK_JB07(float h, float hmax, float hrms, float fp, float& qb, float& d, int& ibrk, float& rate) {
  qb = d = rate = 0.0f;
  ibrk = 0;
  if (hrms < 1.0e-4f) return;
  const float r = hmax / hrms;
  qb = 1.0f + 0.7522528f * (r * r * r + 1.5f * r) * std::exp(-r * r) - ERF(r);
  qb = std::clamp(qb, 0.0f, 1.0f);
  constexpr float b = 1.0f;
  d = -2.601269f * b * fp * qb * hrms * hrms * hrms / std::max(h, 1.0e-4f);
  breaking_close(hrms, qb, d, ibrk, rate);
}

void BRKWAVRATIO(float h, float H, float L, float gamma, float& qb) {
  const float k = kTwoPi / L;
  const float hmax = 0.88f / k * std::tanh(gamma * k * h / 0.88f);
  const float r = hmax / H;
  // Waves exactly at the maximum height give 0.37; the value nears 1 only as H grows far beyond
  // hmax.
  qb = std::exp(-r * r);
}

float WAVE_DISS(Model& m, float h, float H, float T, float L) {
  const float hm = 0.14f * L * std::tanh(0.78f / 0.88f * kTwoPi * h / L);
  // Squared ratio of Hrms to the maximum height. The 0.5 cut-off below is passed from b of about
  // 0.70; H = 0 gives qb = 0 and so no dissipation.
  const float b = (H / (1.4142135f * hm)) * (H / (1.4142135f * hm));
  const float qb = std::exp((0.9698f * b - 1.0f) / (0.6574f * b));
  if (qb < 0.5f) return 0.0f;
  return 0.25f * m.flow.rhow * m.flow.grav * qb * hm * hm / T;
}

void WCCG3(Model& m, float dir, float h, float u, float v, float om, float& c, float& cg, float& sigma, float& k) {
  int status = 0;
  k = wave_number_current(9.806f, om, dir, h, u, v, 1.0e-4f, 10, 2.5f, status);
  if (status == 1) {
    const ArgLines a(om, dir, h, u, v);
    DIAG_PRINT_WARNING(m, "Wave blocking detected in wavenumber", a.wa, a.wd, a.h, a.u, a.v);
  } else if (status == 2) {
    const ArgLines a(om, dir, h, u, v);
    DIAG_PRINT_ERROR_PARALLEL(m, "Calculated NaN value for wk in wavenumber", a.wa, a.wd, a.h, a.u, a.v);
  }
  const float ut = u * std::cos(dir) + v * std::sin(dir);
  const float kh = k * h;
  // Frequency seen moving with the current, so c and cg are relative to the water. After blocking
  // they follow from the substitute k of 2.5 k0.
  sigma = om - k * ut;
  c = sigma / k;
  cg = c * (0.5f + kh / std::sinh(2.0f * std::min(kh, 10.0f)));
}

}  // namespace zeb
