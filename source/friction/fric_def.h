// Bed and wall friction: the roughness input, the wave-current bed-stress
// model and the per-cell friction state.
//
// One bottom is described in three forms that the per-step evaluation keeps
// consistent (FRIC_EVAL):
//   drag coefficient   cd     tau_b / rho = cd |U|^2
//   Manning n          [s/m^(1/3)]   cd = g n^2 / h^(1/3)
//   roughness length   z0 [m] cd = (kappa / (ln(h/z0) - 1))^2, kappa = 0.4
// The input is one of them (a constant or a dataset, one value per cell); a
// roughness-height input ks (Nikuradse) is stored as z0 = ks / 30.
// Reals are single precision, as the model keeps them.
#pragma once

#include <array>
#include <string>

#include "core/array.h"

namespace zeb {

struct FRIC_DEF {
  // ---- Roughness input -------------------------------------------------------
  int ifric = 0;            // 0 DYNAMIC, 1 drag coefficient, 2 Manning, 3 roughness height, 4 linear
  bool fricconst = false;   // the input is the constant fricval, not a dataset
  float fricval = 0.0f;     // the constant: cd [-], n [s/m^(1/3)], ks [m] or linear coefficient [1/s]
  std::string fricfile;     // roughness dataset file
  std::string fricpath;     // dataset path inside a KOVA file

  // ---- Wall, bed slope, streaming ---------------------------------------------
  bool wallfric = true;      // wall friction along closed boundaries
  float wallfac = 1.0f;      // multiplier of the wall roughness
  bool bedslopefric = false; // bed-slope friction factor
  bool bblstream = false;    // wave boundary-layer streaming stress

  // ---- Wave-current mean bed stress ---------------------------------------------
  int iwavcur = 1;           // 1..7, the order of wcnames
  float cfwave = 0.65f;      // wave friction coefficient of QUAD [-]

  // ---- Bedform roughness options ------------------------------------------------
  int iripple = 1;           // 1 SOULSBY, 2 RAUDKIVI, 3 VAN_RIJN, 4 SOULSBY_WHITEHOUSE
  int iwaveripple = 1;       // 1 VAN_RIJN, 2 SOULSBY_WHITEHOUSE (summary only)
  int icurripple = 1;        // 1 SOULSBY, 2 SOULSBY_WHITEHOUSE (summary only)
  int itransrough = 1;       // 1 Nielsen, 2 Wiberg
  float ripplefac = 1.0f, megaripfac = 1.0f, dunefac = 1.0f, grainfac = 1.0f, transfac = 1.0f;
  float riptime = 180000.0f; // bedform adjustment time scale [s]

  // ---- Wave-current coefficient set (FRIC_WAVCUR_INIT), index 1..4 or 2..5 -------
  // Slot 0 of the four-value sets and slots 0..1 of the tables are unused, so
  // the documented indices read as written.
  std::array<float, 6> lnfwtab{};  // ln fw at log10(A/z0) = 2..5
  std::array<float, 6> lncdtab{};  // ln CD at log10(h/z0) = 2..5
  std::array<float, 5> wca{}, wcm{}, wcn{};  // maximum-stress fit a, m, n (1..4)
  std::array<float, 5> wcb{}, wcp{}, wcq{};  // mean-stress fit b, p, q (1..4)
  float wcexpi = 0.0f;       // exponent I of the maximum-stress fit
  float wcexpj = 0.0f;       // exponent J of the mean-stress fit

  // ---- Per-cell state (extent ncellsD) ---------------------------------------------
  Array<float> cfrict;       // bottom drag coefficient [-]
  Array<float> coefman;      // Manning coefficient [s/m^(1/3)]
  Array<float> rough;        // roughness length z0 [m]
  Array<float> uelwc;        // wave-current near-bed velocity multiplying cfrict [m/s]
  Array<float> taub;         // mean bed shear stress [Pa]
  Array<float> ustar;        // bed shear velocity [m/s]
  Array<float> fbslope;      // bed-slope friction factor [-]
  Array<float> fdrag;        // implicit bottom-friction term of the momentum diagonal [m^3/s] (implicit scheme)
  // Bedform state (method DYNAMIC).
  Array<float> megahgt, megalen;       // megaripple height and length [m]
  Array<float> dunehgt, dunelen;       // dune height and length [m]
  Array<float> riphgt, riplen, ripaux; // ripple height and length [m], third ripple state
  Array<float> rhripple, rhmegarip, rhdune, rhgrain, rhtrans;  // roughness heights [m]
};

// Name tables, 32-character words in the model; here without the padding.
inline constexpr std::array<const char*, 8> kFricWcNames = {"", "QUAD", "DATA2", "DATA13", "HT91",
                                                            "F84", "DSK88", "GM79"};  // 1..7
inline constexpr std::array<const char*, 4> kFricRoughNames = {"DYNAMIC", "DRAG_COEF", "MANNING_COEF",
                                                               "ROUGHNESS_HEIGHT"};  // 0..3

}  // namespace zeb
