// The suspended-load correction table: set-up, look-ups and the closed form
// (sed_beta_lib.h).  This unit is compiled without floating-point contraction:
// the look-ups and the closed form round every operation on its own.
#include "sediment/sed_beta_lib.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "core/model.h"
#include "utilities/special_functions.h"

namespace zeb {

namespace {

// The axes: x_i = i / 10000; exponential y_j = (1 + 101 (j - 1)) / 100,
// Rouse y_j = (1 + 50 (j - 1)) / 1000.
constexpr int kNx = 120, kNy = 100;

// One x point of the entry rule: the velocity and the logarithm of the
// concentration shape at every level, so that each y costs one exp a level.
class RuleColumn {
 public:
  RuleColumn(BsProfile profile, double x, int nlev) : rouse_(profile == BsProfile::rouse) {
    const double a = 30.0 * x;
    const double dz = (1.0 - a) / (nlev - 1);
    u_.resize(static_cast<std::size_t>(nlev));
    lnc_.resize(static_cast<std::size_t>(nlev));
    for (int k = 0; k < nlev; ++k) {
      const double z = k == nlev - 1 ? 1.0 : a + k * dz;
      u_[k] = std::log(z / x);
      lnc_[k] = rouse_ ? std::log((1.0 - z) / z * (a / (1.0 - a))) : a - z;  // exp(-y z) over exp(-y a)
    }
    umean_ = std::log(1.0 / x) - 1.0;
  }

  double beta(double y) const {
    const std::size_t n = u_.size();
    // The Rouse concentration is exactly 0 at the surface (whatever y).
    const std::size_t nc = rouse_ ? n - 1 : n;
    double suc = 0.0, sc = 0.0;
    for (std::size_t k = 0; k < nc; ++k) {
      const double c = std::exp(y * lnc_[k]);
      suc += u_[k] * c;
      sc += c;
    }
    return suc / (umean_ * sc);
  }

 private:
  bool rouse_;
  std::vector<double> u_, lnc_;
  double umean_ = 0.0;
};

double axis_x(int i) { return i / 10000.0; }
double axis_y(BsProfile p, int j) {
  return p == BsProfile::exponential ? (1 + 101 * (j - 1)) / 100.0 : (1 + 50 * (j - 1)) / 1000.0;
}

// The cell of coordinate p on an axis of n points: its integer part held to
// 1 .. n - 1 (a NaN coordinate gives 1), without converting a value that an
// int cannot hold.
inline int cell_of(float p, int n) {
  if (!(p >= 1.0f)) return 1;
  if (p >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<int>(p);
}

// The weight within the cell, held to 0..1 off the axis (NaN stays NaN).
inline float weight_of(float w) { return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w); }

inline float lookup(const BETA_DEF& t, float x, float y, float y0, float dy, int ny) {
  const float p = (x - t.bs_x0) / t.bs_dx + 1.0f;
  const float q = (y - y0) / dy + 1.0f;
  const int i = cell_of(p, t.bs_nx);
  const int j = cell_of(q, ny);
  const float a = weight_of(p - static_cast<float>(i));
  const float b = weight_of(q - static_cast<float>(j));
  const auto& bs = t.bs;  // indexed through the Array: bounds-checked in Debug builds
  const float lo = (bs(i, j) * (1.0f - a) + bs(i + 1, j) * a) * (1.0f - b);
  const float hi = (bs(i, j + 1) * (1.0f - a) + bs(i + 1, j + 1) * a) * b;
  return lo + hi;
}

}  // namespace

double bs_rule_beta(BsProfile profile, double x, double y, int nlev) {
  return RuleColumn(profile, x, nlev).beta(y);
}

void bs_build_table(BETA_DEF& beta, BsProfile profile, int nlev) {
  beta = BETA_DEF{};
  beta.bs_nx = kNx;
  beta.bs_dx = 1.0e-4f;
  beta.bs_x0 = 1.0e-4f;
  if (profile == BsProfile::exponential) {
    beta.bs_ny_exp = kNy;
    beta.bs_dy_exp = 1.01f;
    beta.bs_y0_exp = 0.01f;
  } else {
    beta.bs_ny_rouse = kNy;
    beta.bs_dy_rouse = 0.05f;
    beta.bs_y0_rouse = 0.001f;
  }
  beta.bs.allocate(kNx, kNy);
  for (int i = 1; i <= kNx; ++i) {
    const RuleColumn col(profile, axis_x(i), nlev);
    for (int j = 1; j <= kNy; ++j) {
      const double b = std::min(col.beta(axis_y(profile, j)), 1.0);
      // The nearest float to the three-decimal value: one correctly rounded division.
      beta.bs(i, j) = static_cast<float>(std::lround(b * 1000.0)) / 1000.0f;
    }
  }
}

void BS_INIT(Model& m) {
  bs_build_table(m.beta, m.sed.ibtk == 1 ? BsProfile::exponential : BsProfile::rouse);
}

float BSLOGEXP_TABLE(const BETA_DEF& beta, float x, float y) {
  return lookup(beta, x, y, beta.bs_y0_exp, beta.bs_dy_exp, beta.bs_ny_exp);
}

float BSLOGROUSE_TABLE(const BETA_DEF& beta, float x, float y) {
  return lookup(beta, x, y, beta.bs_y0_rouse, beta.bs_dy_rouse, beta.bs_ny_rouse);
}

float BSLOGEXP(float x, float y) {
  const float a = 30.0f * x;
  const float lx = std::log(1.0f / x);
  const float ya = y * a;
  const float ea = std::exp(ya);
  const float ey = std::exp(y);
  const float c = ea / (lx - 1.0f) / (1.0f - ea / ey);
  const float s = -E1X(ya).real() - 3.4011974f / ea;  // 3.4011974 = ln 30
  const float r = -E1X(y).real() - lx / ey;
  const float b = c * (r - s);
  const float lo = b >= 0.1f ? b : 0.1f;  // NaN gives 0.1
  return lo <= 1.0f ? lo : 1.0f;
}

}  // namespace zeb
