// Wave formulas of the flow side of the coupling (WAVE_LIB) and the breaking
// formulas of the wave-process library.  Single precision throughout; no
// state.  Routines that take the model read its gravity (m.flow.grav) or
// density (m.flow.rhow) and report their rare failures through the locked
// diagnostic log, so every one of them may be called inside a parallel cell
// loop; the others are pure functions of their arguments.
//
// Linear waves on a current U_th = u cos(th) + v sin(th) along the direction
// th [rad, angle 0 along u]:
//   (om - k U_th)^2 = g k tanh(k h)                                  (1)
// solved from Guo's explicit still-water start
//   x = om / sqrt(g/h),  k0 h = x^2 / (1 - exp(-x^2.4908))^0.4015,
// a first Doppler correction k1 = 0.3 k0 + 0.7 (om - k0 U_th)^2 / (g tanh(k0 h))
// and at most 6 Newton steps (absolute tolerance on k, default 0.001).
//
// Orbital velocities: Uw = pi H / (T sinh(k h)) (linear); Soulsby's
// representative value Ubr = 0.19 (1 + tanh(1.34 - 7.76 sqrt(h/g)/T)) Hs / sqrt(h/g);
// the JONSWAP value Ubr = sqrt(2 sum Su df), Su = (om / sinh(k h))^2 S(f).
//
// Breaking: depth-limited height Hmax = (0.88/k) tanh(gamma k h / 0.88),
// gamma = max(0.64, 0.29 + 0.76 k h); fraction of breaking waves Qb after
// Battjes and Janssen (1978) or Janssen and Battjes (2007); dissipation
// D <= 0 [m^3/s^3, power per unit density] and the decay
// rate -D / (g Hrms^2 / 8) >= 0 [1/s].
#pragma once

namespace zeb {

struct Model;

// ---- Wave number and wave length with a current ------------------------------
// Angular frequency om [rad/s], direction th [rad], depth h [m], current
// u, v [m/s], tolerance on k [rad/m].  A Newton step outside [1e-6, 1e6]
// gives 2 k0 silently; a NaN gives k0 with a six-line message on the screen
// and in the diagnostic log.  Gravity m.flow.grav.
float WAVENUMBER(Model& m, float om, float th, float h, float u, float v, float tol = 0.001f);
// 2 pi / WAVENUMBER [m].
float WAVELENGTH(Model& m, float om, float th, float h, float u, float v, float tol = 0.001f);

// The iteration of WAVENUMBER with the gravity given, silent: status 0
// converged or out of steps, 1 a step left [1e-6, 1e6] (result 2 k0), 2 a
// step gave a NaN (result k0).  nmax Newton steps; `blocked` is the factor of
// k0 returned for status 1.
float wave_number_current(float g, float om, float th, float h, float u, float v, float tol, int nmax,
                          float blocked, int& status);

// ---- Orbital velocities ---------------------------------------------------------
// Depth h, height H, period T, wave length L: pi min(H, 0.78 h) /
// (max(T, 2) sinh(min(2 pi h / L, 10))) [m/s].
float WAVEORB_LINEAR(float h, float H, float T, float L);
// Gravity g, depth h, significant height Hs, period T [m/s].
float WAVEORBREP_SS87(float g, float h, float Hs, float T);
// Significant height Hs, peak period Tp, direction, peak enhancement gamma,
// depth h, current u, v; out: representative orbital velocity ubr [m/s] and,
// when tmean is given, the mean period M0/M1 of the orbital-velocity spectrum [s].
void WAVEORBREP_JONSWAP(Model& m, float Hs, float Tp, float dir, float gamma, float h, float u, float v, float& ubr,
                        float* tmean = nullptr);
// The discrete JONSWAP density of WAVEORBREP_JONSWAP at f = r fp [m^2/Hz]:
// A f^-5 exp(-1.25 r^-4) gamma^exp(-(r-1)^2/s), A = Hs^2 0.0625 fp^4 3.2831,
// s = 0.0162 above the peak and 0.0098 below it.  The routine sums it at
// r = 0.2, 0.25, ..., 5 (97 frequencies) with df = 0.05 fp.
float wave_jonswap_density(float Hs, float fp, float gamma, float r);

// ---- Depth-limited height and breaking -------------------------------------------
// Depth h, an ignored value (callers pass the bed slope), wave number k; out Hmax [m].
void WAVE_HMAX(float h, float unused, float k, float& hmax);
// Hmax, Hrms [m], frequency fp [Hz]; out: Qb, D, breaking flag, rate.  All
// outputs 0 for Hrms < 1e-4 or Qb <= 0.02.
void WAVEBREAK_BJ78(float hmax, float hrms, float fp, float& qb, float& d, int& ibrk, float& rate);
// Depth h, Hmax, Hrms [m], frequency fp [Hz]; out as WAVEBREAK_BJ78.
void WAVEBREAK_JB07(float h, float hmax, float hrms, float fp, float& qb, float& d, int& ibrk, float& rate);
// Depth h, wave height H, wave length L, breaker index gamma; out: fraction
// of breaking waves exp(-(Hmax/H)^2) in [0, 1].
void BRKWAVRATIO(float h, float H, float L, float gamma, float& qb);
// Breaking dissipation from a local breaker height Hm = 0.14 L tanh(0.78/0.88
// 2 pi h/L) [W/m^2]; exactly 0 when its Qb < 0.5.  Reads grav and rhow.
float WAVE_DISS(Model& m, float h, float H, float T, float L);

// ---- Cnoidal waves -------------------------------------------------------------------
// Height H, depth h, period T; out: Ursell number L^2 H / h^3, wave length L
// [m], celerity c [m/s], ratio of the surface variance to H^2 (at most
// 0.125).  Reads grav.  Ursell numbers below the cnoidal range (where the
// first-order solution has no real celerity) stop the run with a message.
void CNOIDAL_SOL(Model& m, float H, float h, float T, float& ur, float& L, float& c, float& varratio);

// ---- Wave number and celerities with a current, g = 9.806 -----------------------------
// Direction, depth h, current u, v, angular frequency om; out: phase
// celerity c = sigma / k, group celerity cg, intrinsic frequency sigma =
// om - k U_th, wave number k.  At most 10 Newton steps, tolerance 1e-4.
// Blocking (a step outside [1e-6, 1e6]) gives 2.5 k0 and a warning; a NaN
// stops the run (inside a parallel region the error waits for the loop's
// end: the caller then calls DIAG_RAISE_PENDING).
void WCCG3(Model& m, float dir, float h, float u, float v, float om, float& c, float& cg, float& sigma, float& k);

}  // namespace zeb
