// Water properties, Coriolis parameter and streamwise curvature.
//
// Density of sea water at one atmosphere (T in deg C, S in ppt), UNESCO 1981
// (EOS-80, UNESCO Tech. Pap. Mar. Sci. 36):
//   rho = rho_w(T) + S*A(T) + S^1.5*B(T) + 4.8314e-4*S^2          [kg/m^3]
// with rho_w the pure-water polynomial of degree 5 and A, B polynomials in T.
// Kinematic viscosity of fresh water of T, and dynamic viscosity of T and S:
//   nu(T) = (1.793 - 0.06149 T + 0.001519 T^2 - 2.436e-5 T^3 + 1.773e-7 T^4) 1e-6   [m^2/s]
//   mu(T,S) = 1.802863e-3 - 6.1086e-5 T + 1.31419e-6 T^2 - 1.35576e-8 T^3
//             + 2.15123e-6 S + 3.59406e-11 S^2                   [kg/(m s)]
// Coriolis parameter f = 2 Omega sin(lat), Omega = 2 pi / 86400 s; beta-plane
// f = f0 + beta (y - y0), beta = 2 Omega cos(lat) / R, R = 6371000 m.
// All in single precision, as the model's state.
#pragma once

#include "core/array.h"

namespace zeb {

inline constexpr float kEarthRotation = 7.2722052e-5f;  // 2 pi / 86400 [rad/s]
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kEarthRadius = 6371000.0f;       // [m]

float WATER_DENSITY_UNESCO(float t, float s);    // [kg/m^3]
float WATER_DENSITY_FOFONOFF(float t, float s);  // the same polynomial, T^3 coefficient 1.00168e-4
float WATER_DENSITY_EKART(float t, float s);     // Eckart (1958) [kg/m^3]
float WATER_DENSITY_CROWLEY(float t, float s);   // linearised about 35 ppt [kg/m^3]
float WATER_VISCOSITY_KINEMATIC(float t);        // [m^2/s]
float WATER_VISCOSITY_DYNAMIC(float t, float s); // [kg/(m s)]

float CORIOLIS_FPLANE(float lat);  // [1/s], lat in degrees
// f(i) = f0 + beta (y(i) - y0) for every element of f (same extent as y).
void CORIOLIS_BETAPLANE(const Array<float>& y, float y0, float lat, Array<float>& f);

// Streamwise curvature of the flow in a cell from its velocity, speed s and
// velocity gradients: (u^2 dv/dx - v^2 du/dy + u v (dv/dy - du/dx)) / max(s, 1e-6)^1.5.
float STREAMWISE_CURVATURE(float u, float v, float s, float dux, float duy, float dvx, float dvy);

}  // namespace zeb
