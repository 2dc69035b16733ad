// The sources and sinks of the column system (wave_setab.cpp): what the
// diagonal of each equation gains or loses besides the propagation, per
// unit time, on the action density N of bin k of a row of column i for the
// angular frequency w of the bin:
//
//   whitecapping  Y  = (2 sqrt(N w) / C)^1.5 cw2 Cg fwr / tanh(kh),
//                 cw2 = 0.01 w^3.5 / (g dth dw) (less on columns wider
//                 than 300 m), fwr a cap on the relative wind speed; damped
//                 by 5 tanh(hsrow) + 1 in the forward march;
//   wind input    Sw = cw x log10(R) / R, x = U cos(wdir - th) - Cg (the
//                 wind speed ramped in over the first columns), R = U / Cg,
//                 cw = 2e-5 w^2 / (0.03 g dth), damped by the row's height
//                 limit and by the angle between the wind, the bin and the
//                 row's peak direction;
//   wind sea      the incoming action is raised to
//                 Ew = x dsw(k) / R / cwind, cwind = w^5 exp(0.74 (w0/w)^4)
//                 / (0.03 dth), a Pierson-Moskowitz shape of angular
//                 frequency w0 = min(1.25, 3 fseed) [rad/s];
//   friction      Sf = F (w^2 / 2 sqrt(g)) (H / sqrt(h)) / sinh^2(kh), H the
//                 previous column's height: for waves of height H on a flat
//                 bed dH/dx = -beta H^2, the height falls as
//                 H0 / (1 + beta H0 x);
//   mud           Sm = fmud min(1, H/h) 4 w^2 / C^2 (imud >= 0), or
//                 sqrt(2 fmud / w) min(1, H/h) Cg k^2 / (2 kh + sinh 2kh)
//                 (imud < 0: fmud a kinematic viscosity);
//   nonlinear     the triad-like transfer between neighbouring bins of
//                 the row (direction) and of the spectrum (frequency),
//                 strongest in shallow water (nonln = 1).
// Breaking (rate brk) and whitecapping act together as max(brk, Y).
// Reference values: g = 9.806 m/s^2; action density per bin [m^2 s].
#pragma once

#include "waves/wave_march.h"

namespace zeb {

// The wind of a row [m/s, rad in the local frame].
struct RowWind {
  float spd = 0.0f, dir = 0.0f;
};

// The field wind of cell (i, j) when a wind field is in use (the
// stand-alone copy bounds it from below); `carried` otherwise.
RowWind wave_cell_wind(const GLOBAL_INLINE& w, WaveCopy copy, int i, int j, RowWind carried);

// Constants of one call of the coefficients (column i, bin frequency fr and
// width dfr [Hz]; `entry` the wind as the call meets it).
struct SourceConstants {
  float om = 0.0f;                 // angular frequency of the bin [rad/s]
  float cA = 0.0f, cB = 0.0f;      // nonlinear transfer across directions and frequencies
  float cC = 0.0f;                 // bottom friction
  float fw = 0.0f;                 // wind speed of the input, ramped in over the first columns [m/s]
  float cw1 = 0.0f, cw2 = 0.0f;    // wind input and whitecapping
  float kap = 0.0f;                // diffraction intensity, 1e-4 akap (capped)
  float fnl = 1.0f;                // merged bins of the fast mode
  float rmax = 10.0f;              // cap of the period ratio of the nonlinear transfer
  float cwind = 0.0f;              // inverse level of the wind sea
};
SourceConstants wave_source_constants(const GLOBAL_INLINE& w, WaveCopy copy, int i, float fr, float dfr, int lim,
                                      RowWind entry);

// What a row of the column brings to its bins' sources.
struct RowSources {
  RowWind wind;          // the row's wind
  float cw = 0.0f;       // wind input constant: cw1, or 1.5 cw1 with the nonlinear transfer under wind
  bool nl = false;       // the nonlinear transfer applies
  float N1 = 0.0f, N2 = 0.0f;
  float H = 0.0f;        // previous column's height [m]
  float cf = 0.0f;       // mud coefficient
  float F = 0.0f, rr = 0.0f;  // friction coefficient (tapered) and height ratio H / sqrt(h)
};
// `boost`: the wind constant is 1.5 cw1 in this row (wave_setab.cpp finds
// the first windy row of the call).
RowSources wave_row_sources(const GLOBAL_INLINE& w, const SourceConstants& c, int i, int j, RowWind wind, bool boost);

// The waves of bin k of the row at its south face and its bin edges.
struct BinWave {
  float cS = 0.0f, cgS = 0.0f;     // phase and group speed at the south face [m/s]
  float nbar = 0.0f, kbar = 0.0f;  // ratio Cg / C and wave number of the bin [rad/m]
  float cgbar = 0.0f;              // group speed of the bin [m/s]
  float kh = 0.0f;                 // relative depth of the bin
  float gam = 0.0f;                // shallow-water factor of the transfer across directions
  float thk = 0.0f;                // running angle of the bin [rad]
};

// The sources of bin k of row j (frequency bin f) on the diagonal:
// `diag` = max(brk, Y) - Sw + Sf + Sm plus the nonlinear transfer, and the
// wind input Sw in it; raises ecol(j, k), the bin's action, to the
// wind-sea level first where the wind blows.
struct BinSources {
  float diag = 0.0f;  // net loss rate on the diagonal [1/s]
  float wind = 0.0f;  // wind input rate Sw, a gain, included in diag [1/s]
  float brk = 0.0f;   // breaking's share of diag: brk where it is the larger of max(brk, Y), else 0 [1/s]
};
BinSources wave_bin_sources(const GLOBAL_INLINE& w, const WaveMarch& mr, Array<float, 2>& ecol, const SourceConstants& c,
                            const RowSources& rs, int i, int j, int k, int f, const BinWave& b, float brk);

// The diagonal of a bin's equation and the wind input's share of the
// right-hand side, given the diagonal `aP` with the wind input Sw on it
// implicitly.  Implicit wind input amplifies the bin over the step by
// (aP + Sw) / aP: without bound as Sw approaches the losses and the
// transport out of the cell, and with a change of sign beyond (a negative
// diagonal: the solution loses its sign).  The implicit share is held to
// amplify by at most kWindGainMax; the rest of Sw acts explicitly, `rhs`
// times the incoming action on the right-hand side.  Below that bound, and
// where the diagonal without the wind input is not positive (the nonlinear
// transfer), nothing changes.
struct WindSplit {
  float aP = 0.0f;   // diagonal
  float rhs = 0.0f;  // rate that multiplies the incoming action on the right-hand side [1/s]
};
inline constexpr float kWindGainMax = 4.0f;
WindSplit wave_wind_split(float aP, float Sw);

// The directional spreading of the incoming action of rows j1..j2 of
// column i beside obstacle cells (codes 6 and above): the bins turned
// towards the obstacle's side get floors that grow away from the peak.
void wave_obstacle_spreading(const GLOBAL_INLINE& w, Array<float, 2>& ecol, int i, int j1, int j2);

}  // namespace zeb
