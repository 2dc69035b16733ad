// First-order cnoidal wave (Korteweg-de Vries) of height H on depth h with
// period T.  With m the elliptic parameter, K(m), E(m) the complete elliptic
// integrals and q = 1 - m:
//   Ur = L^2 H / h^3 = 16 m K^2 / 3,           (wave length condition)
//   L = T sqrt(g h) sqrt(1 + (H/h) X),  X = 2/m - 1 - 3 E / (m K),
//   c = L / T,
//   var(eta)/H^2 = ((3m^2 - 5m + 2 + (4m - 2) E/K)/3 - (1 - m - E/K)^2) / m^2.
// K and E by the polynomial approximations of Abramowitz and Stegun
// (17.3.34, 17.3.36); Newton steps on G(q) = 1 - q - 3 Ur / (16 K^2).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "steering/wave_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

float ellip_k(float q) {
  return 1.3862944f + 0.1119723f * q + 0.0725296f * q * q -
         (0.5f + 0.1213478f * q + 0.0288729f * q * q) * std::log(q);
}
float ellip_e(float q) {
  return 1.0f + 0.4630151f * q + 0.1077812f * q * q - (0.2452727f * q + 0.0412496f * q * q) * std::log(q);
}
float ellip_dk(float q) {
  return 0.1119723f + 0.1450592f * q - (0.1213478f + 0.0577458f * q) * std::log(q) -
         (0.5f + 0.1213478f * q + 0.0288729f * q * q) / q;
}

}  // namespace

void CNOIDAL_SOL(Model& m, float H, float h, float T, float& ur, float& L, float& c, float& varratio) {
  const float g = m.flow.grav;
  const float eps = H / h;
  const float c0 = h * T * std::sqrt(g / h);
  L = c0 * std::sqrt(1.0f + eps);
  ur = L * L * H / (h * h * h);
  float q = std::min(std::exp(2.0f * (1.3862944f - std::sqrt(0.1875f * ur))), 1.0f);
  float mpar = 1.0f - q, kk = ellip_k(q), ee = ellip_e(q), x = 0.0f;
  const auto refuse = [&] {
    DIAG_PRINT_ERROR(m, "The cnoidal wave has no real celerity: the Ursell number is below the cnoidal range",
                     "  Wave height [m]: " + list_directed(H), "  Depth [m]:       " + list_directed(h),
                     "  Period [s]:      " + list_directed(T), "  Ursell number:   " + list_directed(ur));
  };
  for (int it = 1; it <= 10; ++it) {
    kk = ellip_k(q);
    const float gq = 1.0f - q - 0.1875f * ur / (kk * kk);
    const float gp = 0.375f * ur / (kk * kk * kk) * ellip_dk(q) - 1.0f;
    q = std::min(q - gq / gp, 1.0f);
    mpar = 1.0f - q;
    if (!(q > 0.0f) || !(mpar > 0.0f)) refuse();
    kk = ellip_k(q);
    ee = ellip_e(q);
    x = 2.0f / mpar - 1.0f - 3.0f * ee / (mpar * kk);
    if (!(1.0f + eps * x > 0.0f)) refuse();
    L = c0 * std::sqrt(1.0f + eps * x);
    const float urold = ur;
    ur = L * L * H / (h * h * h);
    console_line(" i = " + list_directed(it) + " , em1 = " + list_directed(q) + " , Ur = " + list_directed(ur));
    if (std::fabs(urold - ur) / std::fabs(ur) <= 0.001f) break;
  }
  c = std::sqrt(g * h * (1.0f + eps * x));
  const float ek = ee / kk;
  const float a = (3.0f * mpar * mpar - 5.0f * mpar + 2.0f + (4.0f * mpar - 2.0f) * ek) / 3.0f;
  const float b = 1.0f - mpar - ek;
  varratio = std::min((a - b * b) / (mpar * mpar), 0.125f);
}

}  // namespace zeb
