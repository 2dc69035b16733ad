// Forcing of the open boundaries at the current time, evaluated once at the
// start of every flow step:
//
//   flux strings          Q(t) = r * q(t)              (constant, series or
//                                                       rating curve of the
//                                                       string's mean depth)
//   tidal constituents    eta_j = off + sum_k f_k a_k cos(T w_k + V_k - g_k + lag_jk)
//   harmonics             eta_j = off + sum_k a_k cos(t w_k - g_k + lag_jk)
//   level series          eta_j = eta(t) (+ offset) + gradient increment
//   level and velocity    eta_j(t), u_j(t), v_j(t) per cell
//
// t is the time since the run start [h], T the time since 1 January 00:00 of
// the start year [h] (tidal phases refer to it, with the nodal factors f and
// equilibrium arguments V of that year), r the start-up ramp.  Every imposed
// level and velocity is blended from the cell's start value x0 (zero on a
// cold start): x = (1 - r) x0 + r x1.  A discharge has no start value and
// rises from zero with the ramp.  Series are read with Lagrange weights of
// order at most 3 (PLAGR_FIT), held at their end values outside their times.
// All arithmetic is single precision.
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "boundaries/tide_tdb.h"
#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "interpolation/interp_1d.h"

namespace zeb {

namespace {

constexpr int kWeights = 4;  // weight capacity: cubic at most

float blend(float r, float x0, float x1) { return (1.0f - r) * x0 + r * x1; }

// Fits the weights of `times` at t; i0 is the search start kept by the record
// (0: a fresh search).  Returns the number of weights less one.
int fit(Model& m, int n, const Array<float>& times, float t, int order, int& i0) {
  int p = 0;
  PLAGR_FIT(m, n, times, t, kWeights, m.bnd.evalweights, order, p, i0);
  return p;
}

// The weighted sum over column j of a (ntimes, ncells) series.
float column_sum(const Array<float>& w, int p, int i0, const Array<float, 2>& values, int j) {
  float s = 0.0f;
  for (int k = 0; k <= p; ++k) s += w(k + 1) * values(i0 + k, j);
  return s;
}

float series_at(Model& m, int n, const Array<float>& times, const Array<float>& values, float t, int order, int& i0) {
  const int p = fit(m, n, times, t, order, i0);
  return PLAGR_EVAL(n, values, kWeights, m.bnd.evalweights, p, i0);
}

}  // namespace

float bnd_flux_target(Model& m, Q_TYPE& r) {
  switch (r.fluxmode) {
    case 1: return r.flux;
    case 2: return r.ntimes > 0 ? series_at(m, r.ntimes, r.times, r.fluxcurve, m.com.timehrs, r.order, r.itime) : 0.0f;
    case 3: {
      // The rating curve is read at the mean depth of the string's cells,
      // linearly, with a fresh search each time.
      if (r.nrating < 1 || r.ncells < 1) return 0.0f;
      float d = 0.0f;
      for (int j = 1; j <= r.ncells; ++j) d += m.flow.h(r.cells(j));
      d /= static_cast<float>(r.ncells);
      int i0 = 0;
      return series_at(m, r.nrating, r.wserating, r.fluxrating, d, 1, i0);
    }
    default: return 0.0f;
  }
}

float bnd_tidal_target(const TH_TYPE& r, int j, float t, float T) {
  float s = r.wseoffset;
  if (r.tidal) {
    for (int k = 1; k <= r.ncon; ++k)
      s += r.nodalf(k) * r.amp(k) * std::cos(T * r.speed(k) + r.eqarg(k) - r.phase(k) + r.phaselag(j, k));
  } else {
    for (int k = 1; k <= r.ncon; ++k) s += r.amp(k) * std::cos(t * r.speed(k) - r.phase(k) + r.phaselag(j, k));
  }
  return s;
}

void BND_EVAL(Model& m) {
  auto& bnd = m.bnd;
  const auto& com = m.com;
  const float t = com.timehrs;
  const float T = com.timehrs + static_cast<float>(com.starthrsyear);
  const float r = com.ramp;
  if (!bnd.evalweights.allocated()) bnd.evalweights.allocate(kWeights);

  // 1. Flux strings.
  for (auto& q : bnd.bnd_q) q.fluxnow = r * bnd_flux_target(m, q);

  // 2. Tidal constituents and harmonics.
  for (auto& b : bnd.bnd_th) {
    float off = 0.0f;
    if (b.offsetmode == 2 && b.noffset > 0) {
      b.offsetcurr = series_at(m, b.noffset, b.offsettimes, b.offsetvals, t, b.order, b.itime);
      off = b.offsetcurr;
    }
    for (int j = 1; j <= b.ncells; ++j) {
      const float s = bnd_tidal_target(b, j, t, T) + off;
      b.wse(j) = blend(r, b.wse0(j), s + b.wsegrad(j));
    }
  }

  // 3. Single level series (or constant).
  for (auto& b : bnd.bnd_h) {
    float v = b.ntimes < 1 ? b.wsevalue : series_at(m, b.ntimes, b.times, b.wsecurve, t, b.order, b.itime);
    if (b.offsetmode == 1) {
      v += b.wseoffset;
    } else if (b.offsetmode == 2 && b.noffset > 0) {
      int i0 = 0;
      b.offsetcurr = series_at(m, b.noffset, b.offsettimes, b.offsetvals, t, b.order, i0);
      v += b.offsetcurr;
    }
    for (int j = 1; j <= b.ncells; ++j) b.wse(j) = blend(r, b.wse0(j), v + b.wsegrad(j));
  }

  // 4. One level series per cell.
  for (auto& b : bnd.bnd_mh) {
    if (b.ntimes < 1) continue;
    const int p = fit(m, b.ntimes, b.times, t, b.order, b.itime);
    for (int j = 1; j <= b.ncells; ++j)
      b.wse(j) = blend(r, b.wse0(j), column_sum(bnd.evalweights, p, b.itime, b.wsecurve, j) + b.wseoffset);
  }

  // 5. Level and velocity series per cell: the velocities have their own
  // times and order, and no offset.
  for (auto& b : bnd.bnd_mhv) {
    if (b.ntimes >= 1) {
      const int p = fit(m, b.ntimes, b.times, t, b.order, b.itime);
      for (int j = 1; j <= b.ncells; ++j)
        b.wse(j) = blend(r, b.wse0(j), column_sum(bnd.evalweights, p, b.itime, b.wsecurve, j) + b.wseoffset);
    }
    if (b.nvtimes >= 1) {
      const int p = fit(m, b.nvtimes, b.vtimes, t, b.vtorder, b.ivtime);
      for (int j = 1; j <= b.ncells; ++j) {
        b.ubnd(j) = blend(r, b.ubnd0(j), column_sum(bnd.evalweights, p, b.ivtime, b.ucurve, j));
        b.vbnd(j) = blend(r, b.vbnd0(j), column_sum(bnd.evalweights, p, b.ivtime, b.vcurve, j));
      }
    }
  }

  // 6-8. Parent simulations and nested strings.
  bnd_eval_nested(m);

  // 9, 10. Tidal-database strings.
  bnd_eval_tdb(m);
}

}  // namespace zeb
