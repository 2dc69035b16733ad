// The suspension and bed-load probabilities of the CSHORE cross-shore model
// (Kobayashi et al. 2008): the wave-induced horizontal velocity is normally
// distributed about the current with the standard deviation
//   sigma = H/sqrt(8) c / h   (c = L/T the celerity),
// sampled at 100 points x_j from -5 to 5 with weights 0.1 exp(-x^2/2)/sqrt(2 pi)
// (pi taken as 3.14).  Water density 1000 kg/m^3, g 9.81 m/s^2, bottom
// friction factor 0.02 and a critical Shields parameter 0.05 are the model's
// own constants.
//   Df = sum_j w_j 0.5 0.02 1000 S_j^3           bottom-friction dissipation [W/m^2]
//   Ps = sum of w_j over the points with (0.01 S_j^3)^(1/3) > ws
//   Pb = 0.1 sum of phi(x_k), x_k = -5..5 by 0.1, over 10 (sigma x_k)^2 >= tau_cr
#pragma once

namespace zeb {

// Bed-load probability; T, u and v are accepted and not used.
void PROB_BEDLOAD(float sigma, float T, float s, float d, float u, float v, float& pb);
// Suspension probability; x is not used.
void PROB_SUSLOAD(float u, float v, float sigma, float theta, float x, float ws, float& ps);
// Friction dissipation; x and y are not used.
void GET_CSDF(float u, float v, float sigma, float theta, float x, float y, float& df);

}  // namespace zeb
