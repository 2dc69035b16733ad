// Grain formulas of the sediment library (SED_LIB): grain-size conversions,
// the percentile diameter of a set of class fractions, fall velocities,
// porosity and the critical Shields parameter.  Stateless, single precision,
// SI units unless said; safe to call inside parallel cell loops.
//
//   dimensionless grain size   D* = d ((s - 1) g / nu^2)^(1/3)
//   Soulsby (1997) fall velocity   ws = nu/d (sqrt(10.36^2 + 1.049 (1 - c)^4.7 D*^3) - 10.36)
//   Wu and Wang (2006) fall velocity, Corey shape factor Sf:
//     M = 53.5 e^(-0.65 Sf), N = 5.65 e^(-2.5 Sf), n = 0.7 + 0.9 Sf
//     ws = M nu/(N d) (sqrt(1/4 + (4/3 N D*^3 / M^2)^(1/n)) - 1/2)^n
//   Soulsby-Whitehouse threshold   theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - e^(-0.02 D*))
//   Wu and Wang threshold          theta_cr by ranges of D* (0.126 D*^-0.44 ... 0.052)
//   Wu and Wang porosity           n = 0.13 + 0.21/(d[mm] + 0.002)^0.21
#pragma once

#include <cmath>

namespace zeb {

float DIAM2DSTAR(float g, float nu, float s, float d);
// Class limits (n + 1) as geometric means of neighbouring diameters, the outer
// ones mirrored; n >= 2.
void DIAM2DIAMLIM(int n, const float* diam, float* lim);
// Class diameters (n) as geometric means of their limits.
void DIAMLIM2DIAM(int n, const float* lim, float* diam);

// The diameter below which the fraction p (0..1) of the material lies, for
// class fractions frac(1..n) read as frac[(k - 1) * stride]: ln d linear in
// the cumulative fraction across the class that holds p, classes of one
// diameter taken together; the top limit when p is at or above the sum of
// the fractions, the bottom limit when p is at or below zero.
inline float sed_percentile_diameter(int n, const float* diam, const float* lim, const float* loglim,
                                     const float* frac, long stride, float p) {
  // diam, lim, loglim are 0-based views of the 1-based arrays (class k at k - 1).
  if (p <= 0.0f) return lim[0];
  float cum_prev = 0.0f, cum = 0.0f;
  int j = 0;
  for (int k = 1; k <= n; ++k) {
    cum_prev = cum;
    cum += frac[(k - 1) * stride];
    if (j == 0 && p <= cum && p > cum_prev) j = k;
  }
  if (p >= cum || j == 0) return lim[n];
  int lo = j, hi = j;
  for (int k = 1; k < j; ++k)
    if (std::fabs(diam[k - 1] - diam[j - 1]) < 1.0e-6f) { lo = k; break; }
  for (int k = n; k > j; --k)
    if (std::fabs(diam[k - 1] - diam[j - 1]) < 1.0e-6f) { hi = k; break; }
  float blo = 0.0f, bhi = 0.0f;  // cumulative fraction below class lo and up to class hi
  for (int k = 1; k <= hi; ++k) {
    if (k < lo) blo += frac[(k - 1) * stride];
    bhi += frac[(k - 1) * stride];
  }
  const float w = (bhi - p) / (bhi - blo);
  return std::exp((1.0f - w) * loglim[hi] + w * loglim[lo - 1]);
}

// The same rule on 1-based arrays: diam(n), lim(n + 1), loglim(n + 1), frac(n).
void SED_DPER(int n, const float* diam, const float* lim, const float* loglim, const float* frac, float p,
              float& result);

float FALLVEL_SOULSBY(float nu, float d, float dstar, float c);
float FALLVEL_VANRIJN(float g, float nu, float s, float d);
float FALLVEL_WU_WANG(float nu, float sf, float d, float dstar);
float FALLVEL_ZHANG(float g, float nu, float s, float d);
float FALLVEL_RUBY(float g, float nu, float s, float d);
float SED_PORO_WU_WANG(float dmm);
float SHIELDS_SOULSBY(float dstar);
float SHIELDS_WUWANG(float dstar);

}  // namespace zeb
