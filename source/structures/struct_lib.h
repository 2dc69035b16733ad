// Forchheimer coefficients of a rubble mound, I = a u + b u |u|, from the
// rock diameter d [m] and the porosity n of the structure; nu [m^2/s] is the
// kinematic viscosity of water and g [m/s^2] gravity.  Single precision, as
// the structure arrays hold them.
//   1 Sidiropoulou et al. (2007):  a = 0.00333 d^-1.5 n^0.06
//                                  b = 0.194 d^-1.265 n^-1.14
//   2 Kadlec and Knight (1996):    a = 255 nu (1 - n) / (g n^3.7 d^2)
//                                  b = 2 (1 - n) / (g n^3 d)
//   3 fixed constants:             a = 360 nu / (g d^2),  b = 10.44 / (g d)
#pragma once

namespace zeb {

void RUBBLE_SIDIROPOULOU(float d, float n, float& a, float& b);
void RUBBLE_KADLEC(float nu, float g, float d, float n, float& a, float& b);
void rubble_fixed(float nu, float g, float d, float& a, float& b);
// The coefficients of method 1, 2 or 3; false (a and b unchanged) for any
// other method.
bool rubble_forchheimer(int method, float nu, float g, float d, float n, float& a, float& b);

}  // namespace zeb
