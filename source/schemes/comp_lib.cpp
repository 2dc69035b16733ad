// Scheme table and selection of the advection schemes.
#include "schemes/comp_lib.h"

#include "core/model.h"
#include "utilities/text_tools.h"

namespace zeb {

// The match is case-sensitive: "UPWIND  " gives 1, while "upwind" gives -1.
int adv_index_of_name(std::string_view name) {
  const std::string_view word = rtrim(name);
  for (int i = 0; i < kAdvSchemeCount; ++i)
    if (advnames[static_cast<std::size_t>(i)] == word) return i;
  return -1;
}

CoefFunction adv_coef_function(int advscheme, AdvEquation eq) {
  switch (advscheme) {
    // ZEROCOEF drops the conductance d as well as the flux, so momentum loses diffusion too; a
    // scalar keeps both.
    case 0: return eq == AdvEquation::momentum ? ZEROCOEF : UPWINDCOEF;
    case 2: return HYBRIDCOEF;
    case 3: return POWERLAWCOEF;
    case 4: return EXPONENTIALCOEF;
    default: return UPWINDCOEF;  // 1, the higher-order schemes 5..9 and the limiter names 10..18
  }
}

FaceFunction adv_face_function(int advscheme) {
  switch (advscheme) {
    case 6: return GAMMADEFCOR;
    case 7: return CUBISTADEFCOR;
    case 8: return ALVSMARTDEFCOR;
    case 9: return HOABDEFCOR;
    default: return nullptr;
  }
}

AdvSelection adv_select(int advscheme, AdvEquation eq, bool simple_grid, bool skewcor) {
  AdvSelection s;
  s.coef = adv_coef_function(advscheme, eq);
  // Schemes 5 to 9 are tested before the equation, so a scalar gets their correction even when
  // skewcor is false.
  if (advscheme == 5) {
    s.correction = simple_grid ? AdvCorrection::hlpa : AdvCorrection::hlpa_gradient;
  } else if (advscheme >= 6 && advscheme <= 9) {
    s.correction = simple_grid ? AdvCorrection::gamma : AdvCorrection::gamma_gradient;
    s.face = adv_face_function(advscheme);
  } else if (eq == AdvEquation::momentum) {
    // Upwind-type coefficients: only the skewness of a general grid is corrected.
    const bool none = advscheme == 0 || simple_grid;
    s.correction = none ? AdvCorrection::none : AdvCorrection::skewness;
  } else {
    // Unlike momentum, a scalar under scheme 0 can still get the skewness correction.
    s.correction = !simple_grid && skewcor ? AdvCorrection::skewness : AdvCorrection::none;
  }
  return s;
}

std::string adv_summary_line(const Model& m) {
  const int k = m.com.advscheme;
  std::string s("    Advection Scheme:");
  // Pads the 21-character label to 38, so the name starts in column 40 after the leading blank is
  // added below.
  s.resize(38, ' ');
  // An index outside the table adds no name, and the final rtrim then removes the padding.
  if (k >= 0 && k < kAdvSchemeCount) s += advnames[static_cast<std::size_t>(k)];
  return " " + std::string(rtrim(s));
}

}  // namespace zeb
