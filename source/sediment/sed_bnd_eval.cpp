// The sediment state behind the open faces, once per step (SEDBND_EVAL), and
// the bed behind them after the step (BNDZB, sed_bndzb.cpp).
//
// Inflow at every boundary string (faces with flux < 0):
//   capacity inflow     CtstarP(g,k) = sedinflowfac CtstarP(c,k)   (CLEAR_WATER: 0)
//   given rate R [kg/s] each string carries ramp sedinflowfac R as a one-series
//                       driver does.
// A driver of rate Q_k [kg/s] on a string spreads it over the wet inflow cells
// that carry water (h U > 1e-6 m^2/s), of total face length W [m]:
//   q_k = Q_k / (h U W)  [kg/m^3],  Ctkstar(g,k) = q_k,  CtstarP(g,k) = q_k / pbk(c,k,1),
// so sum_c ds h U q_k = Q_k.  A one-series driver splits its total by the
// mean previous mixing-layer fractions of its cells.  A series is linear
// between its times and holds its end values outside them (with one warning
// per driver).
#include <algorithm>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "sediment/sed_step.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Cells whose inflow depth times speed is below this carry no inflow [m^2/s].
constexpr float kMinInflowHU = 1.0e-6f;

// Mixing-layer fraction of class k in cell c at the previous level (the
// present one in a one-class run, which keeps no previous level).
float previous_fraction(const SED_DEF& sed, int c, int k) {
  return sed.pbk1.allocated() ? sed.pbk1(c, k) : sed.pbk(c, k, 1);
}

// The interval of the series at time t and the weight of its later end.
// Outside the series the end values hold, with a warning naming the driver
// once: at the run's first step when the series starts later, at the step
// that passes its end otherwise.
void locate(Model& m, SED_DRIVER& d, int id, float t, int& idx, float& w) {
  const int n = d.ntimes;
  idx = std::max(d.inc, 1);
  while (idx < n && d.times(idx + 1) <= t + 1.0e-20f) ++idx;
  d.inc = idx;
  const bool before = t < d.times(1), after = t > d.times(n);
  const auto& com = m.com;
  const double tprev = (com.timesec - com.dtime) / 3600.0;
  const bool first_step = com.timesec - com.dtime <= static_cast<double>(com.tstart) + 1.0e-3;
  const bool warn = (before && first_step) || (after && (tprev <= d.times(n) || first_step));
  if (warn) {
    DIAG_PRINT_WARNING(m, "Sediment boundary series does not cover the simulation time",
                       "  Driver: " + std::to_string(id),
                       "  Time (hrs): " + fmt_f_widening(t, 12, 4) + ", series from " +
                           fmt_f_widening(d.times(1), 0, 4) + " to " + fmt_f_widening(d.times(n), 0, 4),
                       std::string("  Holding its ") + (before ? "first" : "last") + " value");
  }
  if (n == 1 || before) {
    idx = 1;
    w = 0.0f;
  } else if (idx >= n) {
    idx = n - 1;
    w = 1.0f;
  } else {
    const float span = d.times(idx + 1) - d.times(idx);
    w = span > 0.0f ? std::clamp((t - d.times(idx)) / span, 0.0f, 1.0f) : 1.0f;
  }
}

float series_at(const SED_DRIVER& d, int idx, float w, int k) {
  if (d.ntimes == 1) return d.val(1, k);
  return (1.0f - w) * d.val(idx, k) + w * d.val(idx + 1, k);
}

// Imposes the class rates q(k) [kg/s] on the inflow faces of a string (cells,
// faces); the returned total is what the faces carry [kg/s].  With copy_out,
// outflow faces of wet cells copy their cell's capacities.
double impose_rates(Model& m, int ncells, const Array<int>& cells, const Array<int>& faces,
                    const std::vector<float>& q, bool copy_out) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nsed = sed.nsed;
  double W = 0.0;
  for (int j = 1; j <= ncells; ++j) {
    const int c = cells(j);
    if (c <= 0 || flow.iwet(c) == 0) continue;
    const int f = faces(j);
    if (flow.flux(f, c) < 0.0f && flow.h(c) * flow.uv(c) > kMinInflowHU) W += geo.ds(f, c);
  }
  W = std::max(W, 1.0e-15);
  double total = 0.0;
  for (int j = 1; j <= ncells; ++j) {
    const int c = cells(j);
    if (c <= 0 || flow.iwet(c) == 0) continue;
    const int f = faces(j);
    const int g = geo.cell2cell(f, c);
    if (flow.flux(f, c) >= 0.0f) {
      if (copy_out)
        for (int k = 1; k <= nsed; ++k) {
          sed.Ctkstar(g, k) = sed.Ctkstar(c, k);
          sed.CtstarP(g, k) = sed.CtstarP(c, k);
        }
      continue;
    }
    const double hu = static_cast<double>(flow.h(c)) * flow.uv(c);
    for (int k = 1; k <= nsed; ++k) {
      const float qk = hu > kMinInflowHU ? static_cast<float>(q[static_cast<std::size_t>(k - 1)] / (hu * W)) : 0.0f;
      sed.Ctkstar(g, k) = qk;
      sed.CtstarP(g, k) = qk / std::max(sed.pbk(c, k, 1), 1.0e-20f);
      total += geo.ds(f, c) * hu * qk;
    }
  }
  return total;
}

// The total rate R split by the mean previous fractions of the string's cells.
std::vector<float> split_by_fractions(const SED_DEF& sed, int ncells, const Array<int>& cells, float R) {
  const int nsed = sed.nsed;
  std::vector<float> q(static_cast<std::size_t>(nsed), 0.0f);
  int n = 0;
  for (int j = 1; j <= ncells; ++j) {
    const int c = cells(j);
    if (c <= 0) continue;
    ++n;
    for (int k = 1; k <= nsed; ++k) q[static_cast<std::size_t>(k - 1)] += previous_fraction(sed, c, k);
  }
  for (auto& v : q) v = n > 0 ? R * v / static_cast<float>(n) : 0.0f;
  return q;
}

}  // namespace

void SEDBND_EVAL(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nsed = sed.nsed;

  // A. Inflow at every boundary string.
  for (const auto& s : m.bnd.bnd_list) {
    if (sed.isedinflow == 2) {
      const float R = m.com.ramp * sed.sedinflowfac * sed.sedinflowrate;
      const auto q = split_by_fractions(sed, s.ncells, s.cells, R);
      impose_rates(m, s.ncells, s.cells, s.faces, q, false);
      continue;
    }
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      if (c <= 0) continue;
      const int f = s.faces(j);
      if (!(flow.flux(f, c) < 0.0f)) continue;
      const int g = geo.cell2cell(f, c);
      for (int k = 1; k <= nsed; ++k) sed.CtstarP(g, k) = sed.sedinflowfac * sed.CtstarP(c, k);
    }
  }

  // B. Flux drivers.
  const float t = m.com.timehrs;
  const float ramp = m.com.ramp;
  for (int i = 1; i <= sed.nsedfluxdrv; ++i) {
    auto& d = sed.sed_str[static_cast<std::size_t>(i - 1)];
    if (d.ntimes < 1 || d.ncells < 1) continue;  // no series or no cells: nothing to impose
    int idx = 1;
    float w = 0.0f;
    locate(m, d, i, t, idx, w);
    std::vector<float> q;
    float T = 0.0f;
    if (d.itype == 1 || d.itype == 3) {
      const float v = series_at(d, idx, w, 1);
      for (int j = 1; j <= d.ncells; ++j) {
        const int c = d.cells(j);
        if (c <= 0) continue;
        const int g = geo.cell2cell(d.faces(j), c);
        for (int k = 1; k <= nsed; ++k) sed.pbk(g, k, 1) = previous_fraction(sed, c, k);
      }
      T = ramp * sed.sedinflowfac * v;
      q = split_by_fractions(sed, d.ncells, d.cells, T);
    } else {
      q.assign(static_cast<std::size_t>(nsed), 0.0f);
      for (int k = 1; k <= nsed; ++k) {
        q[static_cast<std::size_t>(k - 1)] = ramp * sed.sedinflowfac * series_at(d, idx, w, k);
        T += q[static_cast<std::size_t>(k - 1)];
      }
    }
    for (int k = 1; k <= nsed; ++k) sed.qsedstr(i, k) = q[static_cast<std::size_t>(k - 1)];
    DIAG_PRINT_MESSAGE(m, "Specified Total Inflow Sediment Transport Rate: " + list_directed(T) + " kg/sec");
    const double C = impose_rates(m, d.ncells, d.cells, d.faces, q, true);
    DIAG_PRINT_MESSAGE(m, "Calculated Total Inflow Sediment Transport Rate: " +
                              list_directed(static_cast<float>(C)) + " kg/sec");
  }
}

}  // namespace zeb
