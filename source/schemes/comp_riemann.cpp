// Approximate Riemann fluxes of the shallow-water equations (HLL, HLLC, Roe).
//   U = (h, h*u, h*v),  F(U).n = (h*un, h*u*un, h*v*un),  un = u*nx + v*ny,
//   c = sqrt(g*h) the gravity-wave celerity.
// The wave-speed estimates bound the fan of the Riemann problem from the
// left (SL) and the right (SR); the mass jump of the dissipation is the jump
// of the caller's z values.
#include <cmath>

#include "schemes/comp_lib.h"

namespace zeb {

namespace {

// Each solver packs its two cell states into a Side, derives wave speeds or wave strengths from
// them, and writes a three-component flux along the normal into the caller's array. HLL and HLLC
// first sort the pair by wet and dry, then pick a one-sided or blended flux from the signs of the
// speeds. ROE has no dry branch and subtracts the contributions of three waves from the mean flux.
// Nothing is kept between calls.
struct Side {
  float h, z, u, v, un, c;
};

// The normal points from left to right, so a positive un carries water out of the left cell. The
// root needs grav * h to be non-negative.
Side side(float h, float z, float u, float v, float nx, float ny, float grav) {
  return {h, z, u, v, u * nx + v * ny, std::sqrt(grav * h)};
}

// One-sided flux, without pressure.
std::array<float, 3> side_flux(const Side& s) {
  const float q = s.h * s.un;
  return {q, s.u * q, s.v * q};
}

}  // namespace

void HLL(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
         std::array<float, 3>& flux, float grav, float hdry) {
  const Side L = side(hL, zL, uL, vL, nx, ny, grav);
  const Side R = side(hR, zR, uR, vR, nx, ny, grav);
  // The test is strict here: a depth equal to hdry counts as dry, whereas HLLC counts a depth
  // equal to hmin as wet.
  const bool wetL = hL > hdry;
  const bool wetR = hR > hdry;
  float sl = 0.0f, sr = 0.0f;
  if (wetL && wetR) {
    const float hsum = hL + hR;
    // Star depth between the waves: converging flow raises it above the mean, diverging flow
    // lowers it. With hL = hR = 1, un of 1 and -1 and both celerities near 3.13, it is 1 + 0.16 =
    // 1.16.
    const float hs = 0.5f * hsum - 0.25f * (R.un - L.un) * hsum / (L.c + R.c);
    const float ql = hs > hL ? std::sqrt(0.5f * hsum * hs / (hL * hL)) : 1.0f;
    const float qr = hs > hR ? std::sqrt(0.5f * hsum * hs / (hR * hR)) : 1.0f;
    sl = L.un - L.c * ql;
    sr = R.un + R.c * qr;
  } else if (wetL) {
    sl = L.un - L.c;
    // A front running onto a dry bed moves at un + 2c, faster than the un + c of a wave in water.
    sr = L.un + 2.0f * L.c;
  } else if (wetR) {
    sl = R.un - 2.0f * R.c;
    sr = R.un + R.c;
  } else {
    flux = {0.0f, 0.0f, 0.0f};
    return;
  }
  const auto fl = side_flux(L);
  const auto fr = side_flux(R);
  if (sl >= 0.0f) {
    flux = fl;
  } else if (sr > 1.0e-10f) {
    // Only the jump of the normal discharge enters, turned back into x and y parts, so a jump in
    // tangential velocity adds no dissipation to the blended flux.
    const float dq = hR * R.un - hL * L.un;
    const std::array<float, 3> du = {zR - zL, dq * nx, dq * ny};
    // Here sl < 0 < sr, so the divisor is positive. In still water with zL = zR every term
    // vanishes, even where the two depths differ.
    for (int k = 0; k < 3; ++k) flux[k] = (sr * fl[k] - sl * fr[k] + sl * sr * du[k]) / (sr - sl);
  } else {
    flux = fr;
  }
}

void HLLC(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
          std::array<float, 3>& flux, float grav, float hmin) {
  const Side L = side(hL, zL, uL, vL, nx, ny, grav);
  const Side R = side(hR, zR, uR, vR, nx, ny, grav);
  // Star velocity and celerity from the two-rarefaction estimate. From rest with celerities 4 and
  // 2, us = 2 and cs = 3, so sl = min(-4, -1) = -4 and sr = max(2, 5) = 5.
  const float us = 0.5f * (L.un + R.un) + L.c - R.c;
  const float cs = 0.5f * (L.c + R.c) + 0.25f * (L.un - R.un);
  const bool wetL = hL >= hmin;
  const bool wetR = hR >= hmin;
  float sl = 0.0f, sr = 0.0f;
  if (wetL && wetR) {
    sl = std::min(L.un - L.c, us - cs);
    sr = std::max(R.un + R.c, us + cs);
  } else if (wetL) {
    sl = L.un - L.c;
    sr = L.un + 2.0f * L.c;
  } else if (wetR) {
    sl = R.un - 2.0f * R.c;
    sr = R.un + R.c;
  } else {
    flux = {0.0f, 0.0f, 0.0f};
    return;
  }
  // Flux of one side plus its wave speed times the jump to its star state.
  auto star = [&](const Side& s, float speed) {
    // Depth ratio of star state to side state across the outer wave. With speed -4, un 0 and us 2
    // it is -4 / -6 = 2/3.
    const float sk = (speed - s.un) / (speed - us);
    const auto f = side_flux(s);
    const std::array<float, 3> ustar = {s.z * sk, s.h * sk * us * nx, s.h * sk * us * ny};
    const std::array<float, 3> u = {s.z, s.h * s.un * nx, s.h * s.un * ny};
    std::array<float, 3> out{};
    for (int k = 0; k < 3; ++k) out[k] = f[k] + speed * (ustar[k] - u[k]);
    return out;
  };
  if (sl >= 0.0f) {
    flux = side_flux(L);
  } else if (us >= 0.0f) {
    flux = star(L, sl);
  } else if (sr >= 0.0f) {
    flux = star(R, sr);
  } else {
    flux = side_flux(R);
  }
}

void ROE(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
         std::array<float, 3>& flux, float grav) {
  const Side L = side(hL, zL, uL, vL, nx, ny, grav);
  const Side R = side(hR, zR, uR, vR, nx, ny, grav);
  // At least one depth must be positive, because sqL + sqR and ct are divisors below. The means
  // weight velocity by root depth: depths 4 and 1 with u of 1 and 4 give (2 + 4) / 3 = 2.
  const float sqL = std::sqrt(hL), sqR = std::sqrt(hR);
  const float ht = sqL * sqR;
  const float ut = (uL * sqL + uR * sqR) / (sqL + sqR);
  const float vt = (vL * sqL + vR * sqR) / (sqL + sqR);
  const float ct = std::sqrt(grav * 0.5f * (hL + hR));
  const float unt = ut * nx + vt * ny;
  const float dz = zR - zL;
  const float dun = (uR - uL) * nx + (vR - vL) * ny;
  // a1 and a3 are the strengths of the two gravity waves and add up to dz. a2 is the shear wave,
  // driven by the tangential velocity jump; its vector r2 has no mass part.
  const float a1 = 0.5f * (dz - ht * dun / ct);
  const float a2 = ht * ((vR - vL) * nx - (uR - uL) * ny);
  const float a3 = 0.5f * (dz + ht * dun / ct);
  const float l1 = std::fabs(unt - ct), l2 = std::fabs(unt), l3 = std::fabs(unt + ct);
  const std::array<float, 3> r1 = {1.0f, ut - nx * ct, vt - ny * ct};
  const std::array<float, 3> r2 = {0.0f, -ny, nx};
  const std::array<float, 3> r3 = {1.0f, ut + nx * ct, vt + ny * ct};
  const auto fl = side_flux(L);
  const auto fr = side_flux(R);
  for (int k = 0; k < 3; ++k)
    flux[k] = 0.5f * (fl[k] + fr[k] - l1 * a1 * r1[k] - l2 * a2 * r2[k] - l3 * a3 * r3[k]);
}

}  // namespace zeb
