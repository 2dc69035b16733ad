// Friction formulas of one cell: roughness conversions, current and
// wave-current bed stress, wall drag, wave friction factors, skin stress and
// the wave boundary-layer streaming stress.  Pure functions of their
// arguments (and of the settings in FRIC_DEF); any thread may call them.
//
// Roughness conversions (kappa = 0.4, depth h [m], g [m/s^2]):
//   Manning      cd = g n^2 / max(min(h, hcap), 0.1 n)^0.3333
//                n  = sqrt(cd min(h, hcap)^0.3333 / g)
//   log profile  cd = (kappa / (ln(h/zc) - 1))^2,  zc = max(min(z0, h/2), 1e-5)
//                z0 = max(h / exp(1 + kappa/sqrt(cd)), 1e-6)
// The depth-averaged log profile u(z) = (u*/kappa) ln(z/z0) gives
// U = (u*/kappa)(ln(h/z0) - 1), hence the -1.  The exponent 0.3333 is the
// model's own, kept so that results match.
//
// Wave-current mean bed stress: Soulsby, R.L., Hamm, L., Klopman, G., Myrhaug,
// D., Simons, R.R., Thomas, G.P. (1993), Wave-current interaction, in The
// Sea, vol. 9; and Soulsby, R.L. (1997), Dynamics of Marine Sands, Thomas
// Telford, section 3.5.  With X = tau_c/(tau_c + tau_w):
//   tau_m = tau_c (1 + b X^p (1 - X)^q)
//   b = b1 + b2 |cos phi|^J + (b3 + b4 |cos phi|^J) log10(fw/cd)  (p, q alike)
// DATA2 (Soulsby 1997 eq. 69): tau_m = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2)
// tau_w = 0.5 rho fw Uw^2, fw = 0.237 r^-0.52 (r = A/ks, Soulsby 1997 eq. 62a
// written with ks = 30 z0) or the tabulated fw of the fitted models.
#pragma once

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "friction/fric_def.h"

namespace zeb {

struct Model;

inline constexpr float kFricKarman = 0.4f;
inline constexpr float kFricTwoPi = 6.2831855f;

// ---- Roughness conversions -------------------------------------------------------
inline float FRIC_CONV_DRAG2MAN(float g, float cd, float h, float hcap) {
  return std::sqrt(cd * std::pow(std::min(h, hcap), 0.3333f) / g);
}
inline float FRIC_CONV_MAN2DRAG(float g, float n, float h, float hcap) {
  return g * n * n / std::pow(std::max(std::min(h, hcap), 0.1f * n), 0.3333f);
}
inline float FRIC_CONV_DRAG2LENGTH(float cd, float h) {
  return std::max(h / std::exp(1.0f + kFricKarman / std::sqrt(cd)), 1.0e-6f);
}
inline float FRIC_CONV_LENGTH2DRAG(float z0, float h) {
  const float zc = std::max(std::min(z0, 0.5f * h), 1.0e-5f);
  const float a = kFricKarman / (std::log(h / zc) - 1.0f);
  return a * a;
}
inline float FRIC_CONV_LENGTH2MAN(float z0, float h) {
  const float zc = std::max(std::min(z0, 0.5f * h), 1.0e-5f);
  return std::pow(h, 1.0f / 6.0f) / (18.0f * std::log(kFricKarman * h / zc));
}

// ---- Current-only stress -----------------------------------------------------------
// speed = |(u, v)|, uelwc = speed, taub = rhow cd speed^2, ustar = sqrt(taub/rhow + 1e-15).
inline void FRIC_CURMEAN_QUAD(float rhow, float cd, float u, float v, float& speed, float& uelwc, float& taub,
                              float& ustar) {
  speed = std::sqrt(u * u + v * v);
  uelwc = speed;
  taub = rhow * cd * speed * speed;
  ustar = std::sqrt(taub / rhow + 1.0e-15f);
}

// ---- Wave-current stress models (per cell) ---------------------------------------------
// Arguments: rhow water density; cd drag coefficient (HT91: the depth h);
// z0 roughness length; u, v current; us, vs wave mass-flux velocity; uw bottom
// orbital velocity; T wave period; dir wave direction [rad from grid x].
// Out: uv current speed relative to the mass flux, uelwc the velocity that
// multiplies cd in the stress, taub the mean bed stress.
void FRIC_WAVCURMEAN_QUAD(const FRIC_DEF& fric, float rhow, float cd, float u, float v, float us, float vs,
                          float uw, float& uv, float& uelwc, float& taub, float& ustar);
void FRIC_WAVCURMEAN_DATA2(float rhow, float cd, float z0, float u, float v, float us, float vs, float uw, float T,
                           float& uv, float& uelwc, float& taub);
void FRIC_WAVCURMEAN_DATA13(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us,
                            float vs, float uw, float T, float dir, float& uv, float& uelwc, float& taub);
void FRIC_WAVCURMEAN_HT91(const FRIC_DEF& fric, float rhow, float h, float z0, float u, float v, float us, float vs,
                          float uw, float T, float dir, float& uv, float& uelwc, float& taub);
void FRIC_WAVCURMEAN_F84(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us, float vs,
                         float uw, float T, float dir, float& uv, float& uelwc, float& taub);
void FRIC_WAVCURMEAN_DSK88(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us,
                           float vs, float uw, float T, float dir, float& uv, float& uelwc, float& taub);
void FRIC_WAVCURMEAN_GM79(const FRIC_DEF& fric, float rhow, float cd, float z0, float u, float v, float us, float vs,
                          float uw, float T, float dir, float& uv, float& uelwc, float& taub);

// Maximum bed stress of mean stress taum and wave stress tauw at angle phi [rad].
float FRIC_WAVCURMAX_SOULSBY(float taum, float tauw, float phi);
// The mean-stress factor Y (tau_m = tau_c Y) of the loaded coefficient set.
float FRIC_WAVCURMEAN_FAC(const FRIC_DEF& fric, float tauc, float tauw, float cd, float fw, float phi);
// The maximum stress of the loaded coefficient set.
float FRIC_WAVCURMAX(const FRIC_DEF& fric, float tauc, float tauw, float cd, float fw, float phi);
// fw from the table lnfwtab (A = uw T / 2 pi), and CD from lncdtab.
float FRIC_WAVFRICFAC_INTP(const FRIC_DEF& fric, float z0, float uw, float T);
float FRIC_CURDRAGCOEF_INTP(const FRIC_DEF& fric, float h, float z0);

// Loads the coefficient set of the model iwavcur (3 to 7; nothing for 1 and 2).
void FRIC_WAVCUR_INIT(FRIC_DEF& fric);

// ---- Walls, wave boundary layer, skin stress -----------------------------------------
// Drag coefficient of a wall at distance d [m] with roughness length z0 [m]:
// (kappa / ln(d / zc))^2, zc = min(max(z0, 1e-6), d/2); at most (0.4/ln 2)^2.
float WALL_COEF(float d, float z0);
// Wall coefficient gamma [m/s] with tau/rho = gamma U, iterated through the
// log law with the roughness function of ks = 30 z0 (viscosity nu [m^2/s]).
void WALL_GAMMA(float nu, float d, float z0, float U, float& gamma);
float FRIC_WAVEFAC_SOULSBY(float r);
float FRIC_WAVEFAC_SWART(float r);
float FRIC_WAVEFAC_NIELSON(float r);
float FRIC_WAV_FAC_HUYNHTHANH_TEMPERVILLE(float r);
// Orbital excursion over the roughness height 30 z0.
float FRIC_RELROUGHWAVE(float z0, float Uw, float T);
float FRIC_WAVEREYNOLDS(float nu, float Uw, float T);
void FRIC_SKIN(float tau, float eta, float lambda, float za, float zb, float& tauskin, float& tauskinamp);
void BED_CURRENT_WAVE_STRESS(float taub, float u, float v, float us, float vs, float& ex, float& ey, float& mag,
                             float& taux, float& tauy);
// Streaming stress of the wave boundary layer [Pa]:
//   0.0637 rho fw Uw^3 / c,  c = L / T the phase speed,
//   fw = 1.39 (A/z0)^-0.52 with the grain roughness z0 = 1.25e-5 m.
// The roughness argument is not used.
float FRIC_STREAMING_STRESS(float rho, float rough, float Uw, float T, float L);

// Normalised apparent roughness z0/h of the current in the presence of waves:
// the ratio for which the log-law drag (0.4/(ln(h/z0) - 1))^2 equals the
// apparent drag cd uwc/U, i.e. exp(-1 - 0.4/sqrt(max(cd uwc/max(U, 1e-6), 1e-5))),
// at most 0.01.
float FRIC_NORMAPPROUGH(float uwc, float U, float cd);
// Exponent of the power law equivalent to the normalised roughness x: -2 log10(x).
float FRIC_CONV_NLENGTH2POW(float x);

// The fatal messages of a roughness dataset that cannot be read (KOVA file
// with its path; text file).
[[noreturn]] void ROUGH_READ_ERROR_MSG(Model& m, const std::string& file, const std::string& path);
[[noreturn]] void ROUGH_READ_ERROR_MSG2(Model& m, const std::string& file);

// The lines of the "Bottom and Wall Friction" summary block (FRIC_PRINT).
std::vector<std::string> fric_summary_lines(Model& m);

// cd times the wave-current velocity of the model iwavcur, for one cell.
float FRIC_BED(const FRIC_DEF& fric, float rhow, float h, float cd, float z0, float u, float v, float us, float vs,
               float uw, float uwrep, float T, float dir);

}  // namespace zeb
