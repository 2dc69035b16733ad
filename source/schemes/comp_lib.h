// Advection schemes of the implicit solvers: face coefficients, face
// functions of the bounded higher-order schemes, and the scheme table.
//
// Every implicit equation is assembled cell by cell as
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(nb_k) + su(i)
// and the neighbour coefficient of face k is formed from the face's diffusive
// conductance D (diffusivity * face depth * face length / centre distance)
// [m^3/s] and its volume flux F [m^3/s], positive out of cell i:
//   acoef = A(D, F) = D * a(P) + max(0, -F),   P = |F|/D (the cell Peclet number)
// a(P) is the scheme: 1 (upwind), max(0, 1 - P/2) (hybrid), (1 - P)^5-like
// (power law), P/(exp(P) - 1) (exponential, exact for steady 1-D
// advection-diffusion with uniform coefficients).  Since a(P) depends on |F|
// only, A(D, F) - A(D, -F) = -F: the two cells of a face see the same flux.
//
// The bounded higher-order schemes enter through deferred corrections: the
// face value is phi_U + psi(x) * (phi_c - phi_U), phi_U the upwind cell value,
// phi_c the linearly interpolated face value and
//   x = (phi_U - phi_UU) / (phi_D - phi_UU)
// the normalised upwind value.  psi(x) is the face function; 0 <= psi <= 2
// keeps the normalised face value between x and 1 (convection-boundedness).
//
// All functions are pure, single precision, and run inside the callers'
// parallel cell loops.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct Model;

// A(D, F): neighbour coefficient of a face from its conductance and flux.
using CoefFunction = float (*)(float d, float f);
// psi(x): weight of the higher-order face value from the normalised upwind value.
using FaceFunction = float (*)(float x);

// ---------------------------------------------------------------------------
// Coefficient functions A(D, F)

// No advection, no diffusion.
inline float ZEROCOEF(float, float) { return 0.0f; }

inline float UPWINDCOEF(float d, float f) { return d + std::max(0.0f, -f); }

inline float HYBRIDCOEF(float d, float f) {
  return d * std::max(0.0f, 1.0f - 0.5f * std::fabs(f) / std::max(d, 1.0e-6f)) + std::max(0.0f, -f);
}

// r = |F|/D capped at 1: pure upwind once |F| >= D.
inline float POWERLAWCOEF(float d, float f) {
  const float af = std::fabs(f);
  const float r = af / std::max(d, std::max(af, 1.0e-6f));
  const float r2 = r * r;
  return d * (1.0f - r2 * r2 * r) + std::max(0.0f, -f);
}

// P/(exp(P) - 1) at the cap P = 1, formed once by the same quotient and the
// same library call as below (the volatile keeps the compiler from folding
// the call into a constant of its own rounding).
inline const float kExponentialAtCap = [] {
  volatile float one = 1.0f;
  return one / std::expm1(static_cast<float>(one));
}();

// P = |F|/D capped at 1.  P/(exp(P) - 1) tends to 1 as P -> 0, so a stagnant
// face keeps its full diffusive conductance; near 0 the series
// 1 - P/2 + P^2/12 takes over from the quotient.  Faces where advection
// outweighs diffusion sit at the cap and take its value without the
// exponential.
inline float EXPONENTIALCOEF(float d, float f) {
  const float af = std::fabs(f);
  const float p = af / std::max(std::max(d, 1.0e-6f), af);
  const float a = p < 1.0e-3f ? 1.0f - p * (0.5f - p * (1.0f / 12.0f))
                  : p == 1.0f ? kExponentialAtCap
                              : p / std::expm1(p);
  return d * a + std::max(0.0f, -f);
}

// ---------------------------------------------------------------------------
// Face functions psi(x) of the GAMMA family; 0 outside 0 < x <= 1.  Each
// interval is open below and closed above.

inline float GAMMADEFCOR(float x) {
  if (x <= 0.0f || x > 1.0f) return 0.0f;
  return x <= 0.5f ? 2.0f * x : 1.0f;
}

inline float CUBISTADEFCOR(float x) {
  if (x <= 0.0f || x > 1.0f) return 0.0f;
  if (x <= 0.375f) return 1.5f * x / (1.0f - x);
  if (x <= 0.75f) return (3.0f - 2.0f * x) / (4.0f - 4.0f * x);
  return 1.5f;
}

inline float ALVSMARTDEFCOR(float x) {
  if (x <= 0.0f || x > 1.0f) return 0.0f;
  if (x <= 0.25f) return 2.5f * x / (1.0f - x);
  if (x <= 0.75f) return (3.0f - 2.0f * x) / (4.0f - 4.0f * x);
  return 1.5f;
}

// The first bound is the decimal 0.1667.
inline float HOABDEFCOR(float x) {
  if (x <= 0.0f || x > 1.0f) return 0.0f;
  if (x <= 0.1667f) return 5.0f * x / (1.0f - x);
  if (x <= 0.5f) return 1.0f;
  if (x <= 0.75f) return 0.5f / (1.0f - x);
  return 2.0f;
}

// ---------------------------------------------------------------------------
// Flux limiters psi(r), r the ratio of consecutive gradients.  Kept with the
// schemes; no scheme index selects them.

inline float SUPERBEEFLUXLIM(float r) {
  return std::max(0.0f, std::max(std::min(1.0f, 2.0f * r), std::min(2.0f, r)));
}
inline float MINMODFLUXLIM(float r) { return std::max(0.0f, std::min(1.0f, r)); }
inline float OSHERFLUXLIM(float r) { return std::max(0.0f, std::min(2.0f, r)); }
inline float MUSCLFLUXLIM(float r) { return (r + std::fabs(r)) / (1.0f + std::fabs(r)); }
inline float CHARMFLUXLIM(float r) { return r > 0.0f ? r * (3.0f * r + 1.0f) / ((r + 1.0f) * (r + 1.0f)) : 0.0f; }
inline float HCUSFLUXLIM(float r) { return 1.5f * (r + std::fabs(r)) / (r + 2.0f); }
inline float HQUICKFLUXLIM(float r) { return 2.0f * (r + std::fabs(r)) / (r + 3.0f); }
inline float OSPREFLUXLIM(float r) { return 1.5f * (r * r + r) / (r * r + r + 1.0f); }
inline float KORENFLUXLIM(float r) {
  return std::max(0.0f, std::min(2.0f * r, std::min(0.3333333f * r + 0.6666667f, 2.0f)));
}
inline float VANALBADAFLUXLIM(float r) { return (r * r + r) / (r * r + 1.0f); }
inline float SMARTFLUXLIM(float r) { return std::max(0.0f, std::min(2.0f * r, std::min(0.75f * r + 0.25f, 4.0f))); }

// ---------------------------------------------------------------------------
// Slope functions of the two one-sided differences a and b.

namespace comp_detail {
inline float sign_of(float a) { return a < 0.0f ? -1.0f : 1.0f; }
}  // namespace comp_detail

inline float MIMODSLOPE(float a, float b) {
  if (a * b < 1.0e-15f) return 0.0f;
  return comp_detail::sign_of(a) * std::min(std::fabs(a), std::fabs(b));
}
inline float FROMMSLOPE(float a, float b) { return 0.5f * (a + b); }
inline float VANLEERSLOPE(float a, float b) {
  if (a * b < 1.0e-15f) return 0.0f;
  return 2.0f * a * b / (a + b);
}
inline float VANALBADASLOPE(float a, float b) {
  return ((b * b + 1.0e-15f) * a + (a * a + 1.0e-15f) * b) / (a * a + b * b + 2.0e-15f);
}
inline float DBLEMINMODSLOPE(float a, float b) {
  if (a * b < 1.0e-15f) return 0.0f;
  return comp_detail::sign_of(a) *
         std::min(2.0f * std::fabs(a), std::min(2.0f * std::fabs(b), 0.5f * (std::fabs(a) + std::fabs(b))));
}

// ---------------------------------------------------------------------------
// Approximate Riemann fluxes of the shallow-water equations across a face of
// unit normal (nx, ny): flux = (mass, x momentum, y momentum) per unit face
// length.  h depths [m]; z the left and right values whose jump stands in the
// mass component of the dissipation and star states; u, v velocities [m/s].
// The one-sided fluxes carry no pressure term: F = (h*un, u*h*un, v*h*un).
// grav [m/s^2]; a side is wet when h > hdry (HLL) or h >= hmin (HLLC); ROE
// needs both depths positive.

void HLL(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
         std::array<float, 3>& flux, float grav, float hdry);
void HLLC(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
          std::array<float, 3>& flux, float grav, float hmin);
void ROE(float hL, float hR, float zL, float zR, float uL, float uR, float vL, float vR, float nx, float ny,
         std::array<float, 3>& flux, float grav);

// ---------------------------------------------------------------------------
// Scheme table: advscheme 0..18.

inline constexpr int kAdvSchemeCount = 19;
inline constexpr std::array<std::string_view, kAdvSchemeCount> advnames = {
    "NONE",  "UPWIND", "HYBRID", "POWERLAW", "EXPONENTIAL", "HLPA",  "GAMMA",  "CUBISTA",    "ALVSMART", "HOAB",
    "MINMOD", "MUSCL", "CHARM", "HCUS",     "HQUICK",      "OSPRE", "KOREN", "VAN_ALBADA", "SMART"};

// Index of the scheme named exactly `name` (trailing blanks ignored), or -1.
int adv_index_of_name(std::string_view name);

// The equations a scheme index is applied to: the momentum pair, or a
// transported scalar (salinity, temperature, sediment).
enum class AdvEquation { momentum, scalar };

// The deferred correction a scheme asks for.  Momentum routines carry the
// suffix VEC (and GRADVEC for the gradient-reconstruction forms).
enum class AdvCorrection {
  none,
  skewness,        // DEFCORPARAGRADVEC / DEFCORPARAGRAD
  hlpa,            // DEFCORHLPAVEC / DEFCORHLPA
  hlpa_gradient,   // DEFCORHLPAGRADVEC / DEFCORHLPAGRAD
  gamma,           // DEFCORGAMMAVEC / DEFCORGAMMA, with the face function
  gamma_gradient,  // DEFCORGAMMAGRADVEC / DEFCORGAMMAGRAD, with the face function
};

struct AdvSelection {
  CoefFunction coef = UPWINDCOEF;
  AdvCorrection correction = AdvCorrection::none;
  FaceFunction face = nullptr;  // set for the GAMMA-family corrections only
};

// Coefficient function of a scheme index.  For the momentum equations index
// 0 gives ZEROCOEF (no advection); scalars get UPWINDCOEF there.  Indices
// outside 0..18 behave like the limiter names 10..18 (upwind).
CoefFunction adv_coef_function(int advscheme, AdvEquation eq = AdvEquation::momentum);

// Face function of the GAMMA family for indices 6..9, else nullptr.
FaceFunction adv_face_function(int advscheme);

// Coefficient function and deferred correction of one assembly.  simple_grid:
// ncellsimple == ncells.  skewcor: the run's skewness switch, consulted for
// scalars only (the momentum skewness correction depends on the grid alone).
AdvSelection adv_select(int advscheme, AdvEquation eq, bool simple_grid, bool skewcor);

// The summary line naming the scheme in force.
std::string adv_summary_line(const Model& m);

}  // namespace zeb
