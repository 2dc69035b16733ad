// Transport formulas of the sediment library (SED_LIB): critical velocities,
// the effective shear on a slope, the published transport rates and the
// hiding and exposure factors.  Stateless, single precision, SI units;
// rates are volumetric per unit width [m^2/s] unless said.  Safe to call
// inside parallel cell loops.
//
// Symbols: g gravity, s = rho_s/rho_w, d grain diameter, D* dimensionless grain
// size, h depth, U depth-averaged speed, Uw orbital velocity, T wave period,
// f the hiding factor of the class (it multiplies the critical shear stress,
// so critical velocities are multiplied by sqrt(f)).
//
//   Soulsby (1997) threshold speed   Ucr = 7 (h/d)^(1/7) sqrt(theta_cr g (s-1) d)
//   van Rijn (1984, 2007)            Ucr = 0.19 d50^0.1 log10(4h/d90)   (d50 < 0.5 mm)
//                                    Ucr = 8.5 d50^0.6 log10(4h/d90)   (otherwise)
//   Komar and Miller (1975)          Uwcr = 0.24 ((s-1)g)^0.66 d^0.33 T^0.33 (d < 0.5 mm)
//                                    Uwcr = 0.95 ((s-1)g)^0.57 d^0.43 T^0.14
//   van Rijn (2007) simplified       Me = (Ue - Ucr)/sqrt((s-1) g d50)
//       qb = 0.015 U h (d50/h)^1.2 Me^1.5,  qs = 0.012 U d50 D*^-0.6 Me^2.4
//       with waves Ue = U + 0.4 Uw, Ucr weighted between Ucrc and Uwcr by U/(U + Uw)
//   Soulsby-van Rijn (Soulsby 1997)  X = ((Ue - Ucr)/sqrt((s-1) g d50))^2.4
//       qb = 0.005 U h (d50/h)^1.2 X,  qs = 0.012 U d50 D*^-0.6 X,
//       Ue = sqrt(U^2 + 0.018/Cd Urms^2)
//   Watanabe (1987)                  qt = A/(rho_w g) max(0, tau_max - f tau_cr) U
//       tau_max of waves and current (Soulsby 1997) with the wave friction
//       factor fw = exp(5.5 r^-0.2 - 6.3), r = A/(2.5 d50) >= 1 (Nielsen)
//   Ackers and White (1973, revised 1990) total load as a weight rate [N/m/s]
//   Wu, Wang and Jia (2000) effective shear on a slope
#pragma once

namespace zeb {

// ---- Incipient motion and slope --------------------------------------------------------
float CRITVEL_SOULSBY(float g, float h, float s, float d, float dstar);
float CRITVEL_VANRIJN(float h, float d50, float d90);
float CRITVEL_KOMAR_MILLER(float g, float T, float s, float d);
// Effective shear [Pa] on a bed slope of angle alpha [rad], repose angle phi [rad].
float EFFSHEAR_WU(float alpha, float phi, float tau, float taucr);

// ---- Transport rates ---------------------------------------------------------------------
void SEDTRANS_CUR_VANRIJN(float g, float h, float U, float s, float d50, float d90, float dstar, float f, float& qb,
                          float& qs);
void SEDTRANS_WAVCUR_VANRIJN(float g, float h, float U, float Uw, float T, float s, float d50, float d90, float dstar,
                             float f, float& qb, float& qs);
void SEDTRANS_CUR_SOULSBY(float g, float h, float U, float s, float d50, float d90, float dstar, float f, float& qb,
                          float& qs);
void SEDTRANS_WAVCUR_SOULSBY(float g, float h, float U, float Cd, float Urms, float s, float d50, float d90,
                             float dstar, float f, float& qb, float& qs);
// Maximum bed shear [Pa] of current shear tauc and waves (Uw, T) at angle phi [rad].
void SHEARWATANABECW(float rhow, float d50, float tauc, float phi, float Uw, float T, float& taumax);
// acoefwatn = A/(rho_w g), the coefficient the sediment initialisation forms.
void SEDTRANS_WAVCUR_WATANABE(float acoefwatn, float U, float taumax, float taucr, float f, float& qt);
// Total load as a weight rate per unit width [N/m/s]; c1, c2 multiply the
// concentration and the mobility (1 for the plain formula).
float SEDTRANS_ACKERS_WHITE(float g, float rhow, float h, float U, float ustar, float s, float dgr, float d, float c1,
                            float c2);

// ---- Hiding and exposure: factor on the critical shear of class dk in a mixture dm ---------
//   Egiazaroff (1965)       (log10 19 / log10(19 dk/dm))^2
//   Ashida-Michiue (1972)   Egiazaroff for dk/dm >= 0.4, 0.843 dm/dk below
//   Hayashi et al. (1980)   (log10 8 / log10(8 dk/dm))^2 for dk/dm >= 1, dm/dk below
//   Parker et al. (1982)    (dm/dk)^m
//   Wu et al. (2000)        (sum_j p_j d_j/(dk + d_j) / sum_j p_j dk/(dk + d_j))^m
//   Day (1980), Proffitt and Sutherland (1983)
float HIDEXP_EGIAZAROFF(float dk, float dm);
float HIDEXP_ASHIDA_MICHIUE(float dk, float dm);
float HIDEXP_HAYASHI(float dk, float dm);
float HIDEXP_PARKER(float dk, float dm, float m);
// Class k (1..n) of n classes with diameters d(1..n) and fractions p(1..n)
// (0-based pointers to the 1-based arrays).
float HIDEXP_WU(int n, const float* d, int k, const float* p, float m);
float HIDEXP_DAY(float d16, float dm, float d84, float dk);
float HIDEXP_PROFFITT_SUTHERLAND(float x, float dm, float dk);

}  // namespace zeb
