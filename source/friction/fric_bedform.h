// Bedform and transport roughness: ripple, megaripple and dune dimensions from
// the flow, the waves and the bed sediment, the roughness heights they, the
// grains and the transport layer produce, and the total roughness length.
//
// Symbols: g gravity [m/s^2]; s = rhos/rhow; d = d50 [m]; nu kinematic
// viscosity [m^2/s]; A = Uw T / 2 pi the orbital excursion [m];
// D* = d ((s-1) g)^(1/3) / nu^(2/3); theta_cr the critical Shields parameter;
// Ts = theta/theta_cr - 1 the transport stage.
//
//   dunes (van Rijn 1984)       lambda = 7.3 h,
//                               eta = 0.11 h (d/h)^0.3 (1 - e^(-0.5 Ts)) (25 - Ts), >= 0
//   megaripples                 eta = 0.3 h^0.6 (0.7 - e^(-4U)) (0.6 - U) (0.5 - Uw)^0.1, >= 0
//                               lambda = max(min(h, 5), 0.3)
//   current ripples (Soulsby)   lambda = 1000 d, eta = lambda / 7
//   current ripples (Raudkivi)  lambda = 2.7489 d^0.35, eta = 0.0129 lambda d^-0.253
//   Soulsby & Whitehouse (2005) equilibrium ripples under waves or currents,
//                               relaxed in time towards equilibrium
//   roughness heights [m]       ripples 8.01 eta^2 / max(lambda, eta, 1e-4)
//                               dunes 1.1 eta (1 - e^(-25 eta/lambda)); grains 3 d90
//                               transport layer (Nielsen 1992) 170 d sqrt(theta - theta_cr)
//   total roughness length      z0 = (ks_ripple + ks_megaripple + ks_dune + ks_grain + ks_trans) / 30
//
// References: Soulsby, R.L. (1997), Dynamics of Marine Sands; Soulsby, R.L.,
// Whitehouse, R.J.S. (2005), Prediction of ripple properties in shelf seas,
// HR Wallingford report TR 150; van Rijn, L.C. (1984), J. Hydraul. Eng. 110;
// Raudkivi, A.J. (1997), Ripples on stream bed, J. Hydraul. Eng. 123;
// Nielsen, P. (1992), Coastal Bottom Boundary Layers and Sediment Transport;
// Wiberg, P.L., Rubin, D.M. (1989), J. Geophys. Res. 94.
//
// Nothing in the model calls the predictor yet (the DYNAMIC method keeps the
// roughness length it holds); the routines are complete so that it can be
// switched on per step.  Single precision throughout, as the model keeps it.
#pragma once

#include <optional>

#include "friction/fric_lib.h"

namespace zeb {

struct Model;
struct FRIC_DEF;

// ---- Predictors ------------------------------------------------------------------
// The whole grid: for every active cell in order, the bedforms and roughness
// heights from the cell's depth, current speed, grain sizes and (run modes 3
// and up) waves, and the total roughness length into rough.
void FRIC_ROUGH_EVAL(Model& m);

// One cell, from its arguments (the two arguments that the documented list
// carries but never reads are left out).  riphgt, riplen and ripaux are read
// and rewritten; the megaripple and dune dimensions and the five roughness
// heights are written.  The total is not formed.  dxcell is the cell size
// that tapers the dune roughness; tadj the bedform adjustment time [s]; dt
// the time step [s] (none: equilibrium bedforms).
void FRIC_ROUGHNESS(const FRIC_DEF& fric, float g, float rhos, float d50, float d90, float rhow, float nu, float h,
                    float U, float Uw, float T, float dir, float& riphgt, float& riplen, float& ripaux,
                    float& megahgt, float& megalen, float& dunehgt, float& dunelen, float& rhripple,
                    float& rhmegarip, float& rhdune, float& rhgrain, float& rhtrans, float tadj, float dxcell,
                    std::optional<float> dt = std::nullopt);

// ---- Bedform dimensions [m] -------------------------------------------------------
void FRIC_DUNE_VANRIJN(float h, float d50, float Ts, float& height, float& length);
void FRIC_MEGARIPPLE(float h, float U, float Uw, float& height, float& length);
void FRIC_RIPPLE_CURRENT_SOULSBY(float d50, float& length, float& height);
void FRIC_RIPPLE_CURRENT_RAUDKIVI(float d50, float& height, float& length);
// Soulsby & Whitehouse: wave- or current-dominated by the larger of the skin
// Shields parameters; nothing changes on an immobile bed.  height, length
// and aux (the wave direction at equilibrium, decaying with the length's
// rate otherwise) are read and rewritten.
void FRIC_RIPPLE_SOULSBYWHITEHOUSE(float g, float s, float d50, float dstar, float thetacr, float h, float U,
                                   float Uw, float T, float dir, float tadj, float& height, float& length,
                                   float& aux, std::optional<float> dt = std::nullopt);
// The current-dominated branch alone (no caller in the model); below the
// threshold of motion the bed is left as it is.
void FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(float g, float s, float d50, float dstar, float thetacr, float h, float U,
                                           float& height, float& length, std::optional<float> dt = std::nullopt);
// The wave-dominated branch alone (no caller in the model; the two ignored
// arguments of the documented list are left out).
void FRIC_RIPPLE_WAVE_SOULSBYWHITEHOUSE(float g, float s, float d50, float Uw, float T, float& height,
                                        float& length, std::optional<float> dt = std::nullopt);
// Wave ripples by the mobility number psi = Uw^2/((s-1) g d) (no caller).
void FRIC_RIPPLE_WAVE_VANRIJN(float g, float s, float d50, float Uw, float T, float& height, float& length);

// ---- Roughness heights [m] ---------------------------------------------------------
float FRIC_ROUGH_RIPPLE(float height, float length);
float FRIC_ROUGH_DUNE(float height, float length);
float FRIC_ROUGH_GRAIN(float d90);
float FRIC_ROUGH_TRANS_NIELSON(float d50, float theta, float thetacr);
// Wiberg & Rubin: 0.0038 d Ts / (1 + (0.0204 ln(100 d^2) + 0.0709 ln(100 d)) Ts),
// as the model writes it (d in metres); the denominator vanishes at a finite
// transport stage (Ts = 1.9 for 0.2 mm sand), where the height is not finite.
float FRIC_ROUGH_TRANS_WIBERG(float d50, float Ts);
float FRIC_ROUGH_TRANS_WILSONLOG(float g, float rhow, float rhos, float u, float d);
float FRIC_ROUGH_TRANS_WILSONSWART(float g, float rhow, float rhos, float u, float T);

// The apparent roughness FRIC_NORMAPPROUGH and FRIC_CONV_NLENGTH2POW are in
// friction/fric_lib.h.

}  // namespace zeb
