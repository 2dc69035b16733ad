// Water-level boundaries of the explicit step, and the series look-up that
// the level and flux boundaries share.
//
// Every cell of a water-level string receives the string's level L, both as
// its current level eta and as its new level etan_exp:
//   single and multiple series   L = (v(t) + a(t)) * ramp
//   tidal and harmonic strings   L = sum_j A_j f_j cos(w_j (t + t_year) + (V+u)_j - g_j)   (tidal)
//                                L = sum_j A_j cos(w_j t - g_j)                           (harmonic)
// with v the series value, a the level adjustment series of the explicit cards
// and the ramp of the start-up; tides are neither ramped nor adjusted.  A level
// that leaves less than hdry of water puts the cell at zb + hdry/2.  When the
// along-boundary balance runs, its accumulated set-up is added on top.
//
// Look-up: a bracket index that only moves forward and linear interpolation in
// single precision.  Past the last time the last value holds (the set-up warns
// once for each series the run outlasts); the times must increase.
#include <cmath>
#include <string>

#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

float exp_series_fraction(const float* t, int n, int& idx, float time, bool& past_end) {
  past_end = false;
  if (n < 2) {
    idx = 1;
    past_end = true;
    return 0.0f;
  }
  if (idx < 1) idx = 1;
  while (idx < n - 1 && time > t[idx]) ++idx;  // t[idx] is t(idx + 1)
  if (time >= t[idx]) {
    // At or past the bracket's right end: its right value exactly; past the
    // end of the series that value holds.
    past_end = time > t[idx];
    return 1.0f;
  }
  return (time - t[idx - 1]) / (t[idx] - t[idx - 1]);
}

float exp_series_value(const float* t, const float* v, int n, int& idx, float time) {
  if (n < 1) return 0.0f;
  bool past_end = false;
  const float f = exp_series_fraction(t, n, idx, time, past_end);
  if (n < 2) return v[0];
  if (f == 1.0f) return v[idx];
  return v[idx - 1] + f * (v[idx] - v[idx - 1]);
}

namespace {

// Imposes level L on cell c: the cell keeps at least half the dry depth.
inline void impose(float L, int c, float* eta, float* etan, const float* zb, float hdry) {
  float e = L;
  if (hdry > L - zb[c]) e = static_cast<float>(static_cast<double>(zb[c]) + 0.5 * static_cast<double>(hdry));
  eta[c] = e;
  etan[c] = e;
}

// Interpolates row k of a (ntimes, ncells) level table at fraction f of bracket idx.
inline float table_value(const Array<float, 2>& w, int ntimes, int k, int idx, float f) {
  if (ntimes < 2) return ntimes == 1 ? w(1, k) : 0.0f;
  if (f == 1.0f) return w(idx + 1, k);
  return w(idx, k) + f * (w(idx + 1, k) - w(idx, k));
}

void add_setup(const std::vector<WABC_TYPE>& recs, std::size_t i, const Array<int>& cells, int n, float* eta,
               float* etan) {
  if (i >= recs.size() || !recs[i].dwse.allocated()) return;
  const auto& s = recs[i].dwse;
  for (int k = 1; k <= n; ++k) {
    eta[cells(k)] += s(k);
    etan[cells(k)] += s(k);
  }
}

}  // namespace

void UPDATE_WSE_BC(Model& m) {
  auto& bnd = m.bnd;
  auto& bc = m.exp.bc;
  auto& g = m.exp.g;
  const auto& com = m.com;
  float* eta = m.flow.eta.data() - 1;
  float* etan = g.etan_exp.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float hdry = g.hdry_exp;
  const float T = com.timehrs;
  const float ramp = com.ramp;

  // 1. The level adjustment of the explicit cards.
  float a = 0.0f;
  if (bc.modify_bc) {
    a = exp_series_value(bc.modify_bc_time.data(), bc.modify_bc_val.data(),
                         static_cast<int>(bc.modify_bc_time.size()), bc.modify_bc_idx, T);
  }

  // 2. Single-series strings (a constant string holds its one value).
  for (auto& s : bnd.bnd_h) {
    const float v = s.ntimes >= 1 ? exp_series_value(s.times.data(), s.wsecurve.data(), s.ntimes, s.itime, T)
                                  : s.wsevalue;
    const float L = (v + a) * ramp;
    for (int k = 1; k <= s.ncells; ++k) impose(L, s.cells(k), eta, etan, zb, hdry);
  }

  // 3. Tidal and harmonic strings: the full sum from the first step.
  const float tyear = static_cast<float>(com.starthrsyear);
  for (auto& s : bnd.bnd_th) {
    float S = 0.0f;
    for (int j = 1; j <= s.ncon; ++j) {
      if (s.tidal) {
        S += s.amp(j) * s.nodalf(j) * std::cos(s.speed(j) * (T + tyear) + s.eqarg(j) - s.phase(j));
      } else {
        S += s.amp(j) * std::cos(s.speed(j) * T - s.phase(j));
      }
    }
    for (int k = 1; k <= s.ncells; ++k) impose(S, s.cells(k), eta, etan, zb, hdry);
  }

  // 4-5. Multiple-series strings, one look-up per string, a series per cell.
  auto multiple = [&](auto& s) {
    bool past_end = false;
    const float f = exp_series_fraction(s.times.data(), s.ntimes, s.itime, T, past_end);
    for (int k = 1; k <= s.ncells; ++k) {
      const float v = table_value(s.wsecurve, s.ntimes, k, s.itime, f);
      impose((v + a) * ramp, s.cells(k), eta, etan, zb, hdry);
    }
  };
  for (auto& s : bnd.bnd_mh) multiple(s);
  for (auto& s : bnd.bnd_mhv) multiple(s);

  // 6. The along-boundary set-up, not floored again.
  if (bc.wabc_on || m.met.wind_curve_on || m.met.wind_field_on) {
    for (std::size_t i = 0; i < bnd.bnd_h.size(); ++i)
      add_setup(bc.wabc_s, i, bnd.bnd_h[i].cells, bnd.bnd_h[i].ncells, eta, etan);
    for (std::size_t i = 0; i < bnd.bnd_th.size(); ++i)
      add_setup(bc.wabc_t, i, bnd.bnd_th[i].cells, bnd.bnd_th[i].ncells, eta, etan);
    for (std::size_t i = 0; i < bnd.bnd_mh.size(); ++i)
      add_setup(bc.wabc_m, i, bnd.bnd_mh[i].cells, bnd.bnd_mh[i].ncells, eta, etan);
  }
}

namespace {

// Times t(1..n) must increase; the run should not outlast them.
void check_series(Model& m, const float* t, int n, const std::string& what, const std::string& file, float end_hrs) {
  for (int j = 2; j <= n; ++j) {
    if (!(t[j - 1] > t[j - 2])) {
      DIAG_PRINT_ERROR(m, "The times of " + what + " do not increase:",
                       "  time " + std::to_string(j) + " (" + std::to_string(t[j - 1]) + " h) follows time " +
                           std::to_string(j - 1) + " (" + std::to_string(t[j - 2]) + " h)",
                       "  File: " + file);
    }
  }
  if (n >= 1 && end_hrs > t[n - 1]) {
    DIAG_PRINT_WARNING(m, "The run outlasts the series of " + what + ":",
                       "  its last time is " + std::to_string(t[n - 1]) + " h, the run ends at " +
                           std::to_string(end_hrs) + " h; its last value holds from then on.",
                       "  File: " + file);
  }
}

}  // namespace

void exp_check_series(Model& m) {
  auto& bnd = m.bnd;
  auto& bc = m.exp.bc;
  const float end_hrs = m.com.stimet / 3600.0f;
  auto file_of = [&](const std::string& f) { return f.empty() ? m.run.ctlfile : f; };
  for (std::size_t i = 0; i < bnd.bnd_h.size(); ++i) {
    const auto& s = bnd.bnd_h[i];
    check_series(m, s.times.data(), s.ntimes, "water-level boundary " + std::to_string(i + 1), file_of(s.wsefile),
                 end_hrs);
  }
  for (std::size_t i = 0; i < bnd.bnd_mh.size(); ++i) {
    const auto& s = bnd.bnd_mh[i];
    check_series(m, s.times.data(), s.ntimes, "multiple water-level boundary " + std::to_string(i + 1),
                 file_of(s.wsefile), end_hrs);
  }
  for (std::size_t i = 0; i < bnd.bnd_mhv.size(); ++i) {
    const auto& s = bnd.bnd_mhv[i];
    check_series(m, s.times.data(), s.ntimes,
                 "multiple water-level and velocity boundary " + std::to_string(i + 1), file_of(s.wsefile), end_hrs);
  }
  for (std::size_t i = 0; i < bnd.bnd_q.size(); ++i) {
    const auto& s = bnd.bnd_q[i];
    check_series(m, s.times.data(), s.ntimes, "flux boundary " + std::to_string(i + 1), file_of(s.fluxfile),
                 end_hrs);
  }
  if (bc.modify_bc) {
    check_series(m, bc.modify_bc_time.data(), static_cast<int>(bc.modify_bc_time.size()),
                 "the water-level adjustment", m.run.ctlfile, end_hrs);
  }
}

}  // namespace zeb
