// Nested boundary values at the current time from the parent windows.
//
// Each boundary keeps its own window of N + 1 levels (N its order), copies of
// parent steps interpolated onto its cells in space; the window starts empty
// (zero times), is filled on the first call and moves forward one parent step
// at a time while timehrs lies beyond its place M = max(N, 2) (1-based).  In
// time a level uses Lagrange weights of order at most 2 over the window,
// renormalised over the values above -99; a velocity uses them as they are.
// Every level entering the window is written to the boundary's time-series
// file when asked: time [s] and the values (u, v alternating for velocities).
#include <cmath>
#include <string>

#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "interpolation/interp_1d.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr float kValidParent = -90.0f;  // a parent value counts above this
constexpr float kValidNested = -99.0f;  // a nested value counts above this
constexpr float kMissing = -999.0f;
constexpr float kLargeVelocity = 3.0f;  // [m/s]

// Parent level L interpolated into column c of the nested window.
void level_into(const PARSIM_TYPE&, int ncells, int nintp, const Array<int, 2>& intpidx,
                const Array<float, 2>& intpcoef, float none, const Array<float, 2>& parvals, int L,
                Array<float, 2>& nest, int c, Array<float>& work) {
  INTERP_NEST(ncells, nintp, intpidx, intpcoef, none, parvals, L, work);
  for (int j = 1; j <= ncells; ++j) nest(j, c) = work(j);
}

void write_line(Model& m, const std::string& file, int n, float time, const Array<float, 2>& a, int c) {
  std::vector<float> row(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) row[static_cast<std::size_t>(j - 1)] = a(j, c);
  APPEND_TSD(m, file, n, time * 3600.0f, row.data());
}

void write_vel_line(Model& m, const std::string& file, int n, float time, const Array<float, 2>& u,
                    const Array<float, 2>& v, int c) {
  std::vector<float> row(2 * static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    row[2 * static_cast<std::size_t>(j - 1)] = u(j, c);
    row[2 * static_cast<std::size_t>(j - 1) + 1] = v(j, c);
  }
  APPEND_TSD(m, file, 2 * n, time * 3600.0f, row.data());
}

// The first parent place whose time lies beyond `after`; 1 when none does.
int next_place(const Array<float>& ptimes, int P, float after) {
  for (int j = 1; j <= P + 1; ++j)
    if (ptimes(j) > after) return j;
  return 1;
}

// Lagrange weights over the window times at T: order used q, first place i0.
void time_weights(Model& m, int N, const Array<float>& times, float T, Array<float>& w, int& q, int& i0) {
  i0 = 0;
  PLAGR_FIT(m, N + 1, times, T, 3, w, N, q, i0);
}

void large_velocity_lines(Model& m, const std::string& first, int j, float u, float v, int nintp,
                          const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef) {
  std::string idx, coef;
  const int c = intpidx(1, j);
  for (int i = 1; i <= std::min(c, nintp) + 1; ++i) idx += " " + std::to_string(intpidx(i, j));
  for (int i = 1; i <= nintp; ++i) coef += " " + std::to_string(intpcoef(i, j));
  DIAG_PRINT_WARNING(m, first, "   Cell: " + std::to_string(j),
                     "   Velocities: " + std::to_string(u) + " " + std::to_string(v),
                     "   Interpolation Index:" + idx, "   Interpolation Coeff:" + coef);
}

}  // namespace

void INTERP_NEST(int ncells, int nintp, const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, float none,
                 const Array<float, 2>& parvals, int L, Array<float>& out) {
  for (int j = 1; j <= ncells; ++j) {
    const int c = std::min(intpidx(1, j), nintp);
    float s = 0.0f, acc = 0.0f;
    for (int i = 1; i <= c; ++i) {
      const int pnt = intpidx(i + 1, j);
      if (pnt < 1) continue;
      const float val = parvals(pnt, L), w = intpcoef(i, j);
      if (val > kValidParent) acc += w * val, s += w;
    }
    out(j) = s >= 1.0e-4f ? acc / s : none;
  }
}

void INTERP_GAP(Model& m, int n, const Array<int>& gap, Array<float>& values) {
  for (int j = 1; j <= n; ++j) {
    if (gap(j) != 1) continue;
    int left = 0, right = 0;
    for (int k = j - 1; k >= 1 && left == 0; --k)
      if (gap(k) != 1) left = k;
    for (int k = j + 1; k <= n && right == 0; ++k)
      if (gap(k) != 1) right = k;
    if (left > 0 && right > 0) {
      float f = static_cast<float>(j - left) / static_cast<float>(right - left);
      f = std::clamp(f, 0.0f, 1.0f);
      values(j) = (1.0f - f) * values(left) + f * values(right);
    } else if (left > 0) {
      values(j) = values(left);
    } else if (right > 0) {
      values(j) = values(right);
    } else {
      DIAG_PRINT_WARNING(m, "Could not fill-in gap", "  Boundary String Cell: " + std::to_string(j));
    }
  }
}

void NEST_WSE_EVAL(Model& m, const PARSIM_TYPE& p, int ncells, const Array<int>& cells, int nintp,
                   const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, int torder, Array<float>& times,
                   Array<float, 2>& wsenest, Array<float>& wse, bool wseout, const std::string& wseoutfile) {
  const int N = torder, P = p.torder;
  Array<float> work(ncells);
  // 1. Fill on first use.
  if (times(1) < 1.0e-5f && times(N + 1) < 1.0e-5f) {
    for (int L = 1; L <= N + 1; ++L) {
      times(L) = p.timewse(L);
      level_into(p, ncells, nintp, intpidx, intpcoef, kMissing, p.wsepar, L, wsenest, L, work);
    }
    if (wseout) {
      OPEN_TSD(m, wseoutfile, "Boundary WSE", "Unassigned", ncells, 0, m.com.startjul);
      for (int L = 1; L <= N + 1; ++L) write_line(m, wseoutfile, ncells, times(L), wsenest, L);
    }
  }
  // 2. Advance.
  const int M = std::max(N, 2);
  const float T = m.com.timehrs;
  while (times(M) < T) {
    const float latest = times(N + 1);
    for (int L = 1; L <= N; ++L) {
      times(L) = times(L + 1);
      for (int j = 1; j <= ncells; ++j) wsenest(j, L) = wsenest(j, L + 1);
    }
    const int jp = next_place(p.timewse, P, latest);
    times(N + 1) = p.timewse(jp);
    level_into(p, ncells, nintp, intpidx, intpcoef, kMissing, p.wsepar, jp, wsenest, N + 1, work);
    if (wseout) write_line(m, wseoutfile, ncells, times(N + 1), wsenest, N + 1);
    if (times(N + 1) <= latest) break;  // the parent window has nothing newer
  }
  // 3. Time.
  if (T <= times(1) + 1.0e-5f) {
    for (int j = 1; j <= ncells; ++j) wse(j) = wsenest(j, 1);
  } else if (T >= times(N + 1)) {
    for (int j = 1; j <= ncells; ++j) wse(j) = wsenest(j, N + 1);
  } else {
    Array<float> w(3);
    int q = 0, i0 = 1;
    time_weights(m, N, times, T, w, q, i0);
    for (int j = 1; j <= ncells; ++j) {
      float s = 0.0f, acc = 0.0f;
      for (int k = 0; k <= q; ++k) {
        const float val = wsenest(j, i0 + k);
        if (val > kValidNested) acc += w(k + 1) * val, s += w(k + 1);
      }
      wse(j) = std::fabs(s) < 1.0e-15f ? kMissing : acc / s;
    }
  }
  // 4. Gaps: wet cells without a value, filled along the string.
  Array<int> gap(ncells);
  bool any = false;
  for (int j = 1; j <= ncells; ++j) {
    gap(j) = m.flow.iwet(cells(j)) == 1 && wse(j) == kMissing ? 1 : 0;
    any = any || gap(j) == 1;
  }
  if (any) INTERP_GAP(m, ncells, gap, wse);
}

void NEST_VEL_EVAL(Model& m, const PARSIM_TYPE& p, int ncells, const Array<int>&, int nintp,
                   const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, int vtorder, Array<float>& vtimes,
                   Array<float, 2>& unest, Array<float, 2>& vnest, Array<float>& ubnd, Array<float>& vbnd,
                   bool velout, const std::string& veloutfile) {
  const int N = vtorder, P = p.vtorder;
  Array<float> work(ncells);
  if (vtimes(1) < 1.0e-5f && vtimes(N + 1) < 1.0e-5f) {
    for (int L = 1; L <= N + 1; ++L) {
      vtimes(L) = p.timevel(L);
      level_into(p, ncells, nintp, intpidx, intpcoef, 0.0f, p.upar, L, unest, L, work);
      level_into(p, ncells, nintp, intpidx, intpcoef, 0.0f, p.vpar, L, vnest, L, work);
    }
    if (velout) {
      OPEN_TSD(m, veloutfile, "Boundary Vel", "Unassigned", 2 * ncells, 0, m.com.startjul);
      for (int L = 1; L <= N + 1; ++L) write_vel_line(m, veloutfile, ncells, vtimes(L), unest, vnest, L);
    }
  }
  const int M = std::max(N, 2);
  const float T = m.com.timehrs;
  while (vtimes(M) < T) {
    const float latest = vtimes(N + 1);
    for (int L = 1; L <= N; ++L) {
      vtimes(L) = vtimes(L + 1);
      for (int j = 1; j <= ncells; ++j) unest(j, L) = unest(j, L + 1), vnest(j, L) = vnest(j, L + 1);
    }
    const int jp = next_place(p.timevel, P, latest);
    vtimes(N + 1) = p.timevel(jp);
    level_into(p, ncells, nintp, intpidx, intpcoef, 0.0f, p.upar, jp, unest, N + 1, work);
    level_into(p, ncells, nintp, intpidx, intpcoef, 0.0f, p.vpar, jp, vnest, N + 1, work);
    if (velout) write_vel_line(m, veloutfile, ncells, vtimes(N + 1), unest, vnest, N + 1);
    if (vtimes(N + 1) <= latest) break;
  }
  std::string first = "Large forcing velocities found";
  if (T <= vtimes(1)) {
    first = "Large forcing velocities";
    for (int j = 1; j <= ncells; ++j) ubnd(j) = unest(j, 1), vbnd(j) = vnest(j, 1);
  } else if (T >= vtimes(N + 1)) {
    for (int j = 1; j <= ncells; ++j) ubnd(j) = unest(j, N + 1), vbnd(j) = vnest(j, N + 1);
  } else {
    Array<float> w(3);
    int q = 0, i0 = 1;
    time_weights(m, N, vtimes, T, w, q, i0);
    for (int j = 1; j <= ncells; ++j) {
      float su = 0.0f, sv = 0.0f;
      for (int k = 0; k <= q; ++k) su += w(k + 1) * unest(j, i0 + k), sv += w(k + 1) * vnest(j, i0 + k);
      ubnd(j) = su, vbnd(j) = sv;
    }
  }
  auto large = [&](int j) { return std::fabs(ubnd(j)) > kLargeVelocity || std::fabs(vbnd(j)) > kLargeVelocity; };
  bool any = false;
  for (int j = 1; j <= ncells; ++j)
    if (large(j)) {
      any = true;
      large_velocity_lines(m, first, j, ubnd(j), vbnd(j), nintp, intpidx, intpcoef);
    }
  if (any)
    for (int j = 1; j <= ncells; ++j)
      if (large(j)) large_velocity_lines(m, "Large forcing velocities found", j, ubnd(j), vbnd(j), nintp, intpidx,
                                         intpcoef);
}

void bnd_eval_nested(Model& m) {
  auto& bnd = m.bnd;
  const float r = m.com.ramp;
  // 6. Parent windows.
  for (auto& p : bnd.bnd_parsim) {
    PAR_WSE_EVAL(m, p);
    if (p.parvel) PAR_VEL_EVAL(m, p);
  }
  // 7. Nested water levels.
  for (auto& b : bnd.bnd_nh) {
    const auto& p = bnd.bnd_parsim[static_cast<std::size_t>(b.parsim - 1)];
    NEST_WSE_EVAL(m, p, b.ncells, b.cells, b.nintp, b.intpidx, b.intpcoef, b.torder, b.times, b.wsenest, b.wse,
                  b.wseout, b.wseoutfile);
    for (int j = 1; j <= b.ncells; ++j) b.wse(j) = r * (b.wse(j) + b.wseoffset) + (1.0f - r) * b.wse0(j);
  }
  // 8. Nested water levels and velocities (no offset on the velocities).
  for (auto& b : bnd.bnd_nhv) {
    const auto& p = bnd.bnd_parsim[static_cast<std::size_t>(b.parsim - 1)];
    NEST_WSE_EVAL(m, p, b.ncells, b.cells, b.nintp, b.intpidx, b.intpcoef, b.torder, b.times, b.wsenest, b.wse,
                  b.wseout, b.wseoutfile);
    NEST_VEL_EVAL(m, p, b.ncells, b.cells, b.nintp, b.intpidx, b.intpcoef, b.vtorder, b.vtimes, b.unest, b.vnest,
                  b.ubnd, b.vbnd, b.velout, b.veloutfile);
    for (int j = 1; j <= b.ncells; ++j) {
      b.wse(j) = r * (b.wse(j) + b.wseoffset) + (1.0f - r) * b.wse0(j);
      b.ubnd(j) = r * b.ubnd(j) + (1.0f - r) * b.ubnd0(j);
      b.vbnd(j) = r * b.vbnd(j) + (1.0f - r) * b.vbnd0(j);
    }
  }
}

}  // namespace zeb
