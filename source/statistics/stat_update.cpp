// Statistics accumulation, once per step of the implicit flow solver, and
// the window ends.
//
// Per active cell and window (n = count, the updates of the window; sums over
// the wet updates, so a dry update counts 0):
//   WSE_Max, WSE_Min       extremes of eta over wet updates, with their times [h]
//   WSE_Avg                sum(eta) / n                 Hydroperiod  (wet updates) / n
//   Current_Residual       sum(u, v) / n                Current_Vel_Max  (u, v) of the largest speed
//   Courant_Max_X          max (|u| + sqrt(g h)) dt / dx    (every cell, grids without polygons)
//   Froude_Max_X           max |u| / sqrt(g h)              (wet updates)
//   *_Norm_Res_Avg, _Max   mean and largest normalised residual of the U, V and p' solves
// Sediment: signed component maxima, net sum(qt) / n, gross sum|qt| / n; salinity:
// extremes and mean over every update; waves: maxima of height, dissipation and
// Ursell number L^2 H / h^3, mean height vector and mean period.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "statistics/stat_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The tolerance of window starts and ends [s].
constexpr double kWindowTol = static_cast<double>(0.0001f);

inline void raise(float& a, float b) { a = std::max(a, b); }

}  // namespace

bool stat_window_step(const Model& m, STAT_GROUP& g, bool& closes) {
  const auto& com = m.com;
  closes = false;
  if (g.starttime > com.ctime + 0.0001f) return false;
  g.count += 1;

  const double start = g.starttime;
  const double len = std::fabs(static_cast<double>(g.endtime) - static_cast<double>(g.starttime));
  const double t = com.timesec;
  if (!(len > 0.0)) {
    closes = true;
    return true;
  }
  // The first update of the run (or of a continued run) finds the end of the
  // window it falls in: the first start + k L at or after it.
  if (g.nextend < -1.0e30) g.nextend = start + std::max(0.0, std::ceil((t - start - kWindowTol) / len)) * len;
  if (t >= g.nextend - kWindowTol) {
    closes = true;
    // A step longer than the window closes one window only.
    g.nextend = start + (std::floor((t - start + kWindowTol) / len) + 1.0) * len;
  }
  return true;
}

void STAT_UPDATE(Model& m) {
  auto& stat = m.stat;
  if (stat.statflow.on || stat.statsed.on || stat.statsal.on || stat.statwave.on) DIAG_PRINT_MESSAGE(m, "");
  if (stat.statflow.on) STAT_UPDATE_FLOW(m);
  if (stat.statsed.on) STAT_UPDATE_SED(m);
  if (stat.statsal.on) STAT_UPDATE_SAL(m);
  if (stat.statwave.on) STAT_UPDATE_WAVE(m);
}

void STAT_UPDATE_FLOW(Model& m) {
  auto& s = m.stat;
  bool closes = false;
  if (!stat_window_step(m, s.statflow, closes)) return;

  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& gcoef = m.der.gcoef_wet;
  const int nc = geo.ncells;
  const float timehrs = m.com.timehrs;
  const float dt = m.com.dt;
  const float grav = flow.grav;
  const float gravinv = flow.gravinv;

  // Wet cells.
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    if (flow.iwet(i) == 0) continue;
    const float eta = flow.eta(i), u = flow.u(i), v = flow.v(i);
    if (eta > s.wsemax(i)) {
      s.wsemax(i) = eta;
      s.wsemaxtime(i) = timehrs;
    }
    if (eta < s.wsemin(i)) {
      s.wsemin(i) = eta;
      s.wsemintime(i) = timehrs;
    }
    if (flow.uv(i) > s.velmaxmag(i)) {
      s.velmaxmag(i) = flow.uv(i);
      s.velmaxx(i) = u;
      s.velmaxy(i) = v;
      s.velmaxtime(i) = timehrs;
    }
    s.wseavg(i) += eta;
    s.velresx(i) += u;
    s.velresy(i) += v;
    s.curvature(i) += STREAMWISE_CURVATURE(u, v, flow.uv(i), flow.dux(i), flow.duy(i), flow.dvx(i), flow.dvy(i));
    s.resuavg(i) += flow.rsu(i);
    s.resvavg(i) += flow.rsv(i);
    s.respavg(i) += flow.rsp(i);
    s.hydroperiod(i) += 1.0f;
    raise(s.resumax(i), flow.rsu(i));
    raise(s.resvmax(i), flow.rsv(i));
    raise(s.respmax(i), flow.rsp(i));
    raise(s.wsegradmax(i), std::sqrt(flow.dpx(i) * flow.dpx(i) + flow.dpy(i) * flow.dpy(i)) * gravinv);
    raise(s.velgradmax(i), std::sqrt(flow.dux(i) * flow.dux(i) + flow.duy(i) * flow.duy(i)));
    raise(s.velgradmax(i), std::sqrt(flow.dvx(i) * flow.dvx(i) + flow.dvy(i) * flow.dvy(i)));
    const float c = std::sqrt(grav * flow.h(i));
    if (c > 0.0f) {
      raise(s.froudex(i), std::fabs(u) / c);
      raise(s.froudey(i), std::fabs(v) / c);
    }
    float rx = 0.0f, ry = 0.0f;
    D2XY2D(gcoef, i, flow.dux, flow.duy, rx, ry);
    raise(s.dudxmax(i), rx);
    raise(s.dudymax(i), ry);
    D2XY2D(gcoef, i, flow.dvx, flow.dvy, rx, ry);
    raise(s.dvdxmax(i), rx);
    raise(s.dvdymax(i), ry);
  }

  // Courant numbers and grid quality, every cell of a grid without polygons.
  // A measure whose denominator is 0 (no depth and no current) is left out.
  if (geo.ncellpoly == 0) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      const float c = std::sqrt(grav * flow.h(i));
      const float au = std::fabs(flow.u(i)), av = std::fabs(flow.v(i));
      raise(s.courantx(i), (au + c) * dt / geo.dx(i));
      raise(s.couranty(i), (av + c) * dt / geo.dy(i));
      if (c + au > 0.0f) raise(s.gqcourantx(i), (geo.dx(i) / dt) / (c + au));
      if (c + av > 0.0f) raise(s.gqcouranty(i), (geo.dy(i) / dt) / (c + av));
      if (c > 0.0f) {
        raise(s.gqfroudex(i), (geo.dx(i) / dt) * au / c);
        raise(s.gqfroudey(i), (geo.dy(i) / dt) * av / c);
      }
    }
  }

  if (!closes) return;

  // Window end: means, write, reset.
  const float f = 1.0f / static_cast<float>(std::max(s.statflow.count, 1));
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.velresx(i) *= f;
    s.velresy(i) *= f;
    s.wseavg(i) *= f;
    s.curvature(i) *= f;
    s.hydroperiod(i) *= f;
    s.resuavg(i) *= f;
    s.resvavg(i) *= f;
    s.respavg(i) *= f;
    s.velresmag(i) = std::sqrt(s.velresx(i) * s.velresx(i) + s.velresy(i) * s.velresy(i));
    if (s.wsemax(i) <= kStatLow) s.wsemax(i) = 0.0f;  // never wet in the window
  }

  STAT_WRITE_FLOW(m);
  s.statflow.count = 0;

  const bool cartesian = geo.ncellpoly == 0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.wsemax(i) = kStatLow;
    s.wsemin(i) = kStatHigh;
    for (Array<float>* a : {&s.wseavg, &s.hydroperiod, &s.wsegradmax, &s.velmaxx, &s.velmaxy, &s.velmaxmag,
                            &s.velresx, &s.velresy, &s.velresmag, &s.curvature, &s.velgradmax, &s.resuavg,
                            &s.resvavg, &s.respavg, &s.resumax, &s.resvmax, &s.respmax, &s.courantx, &s.couranty,
                            &s.froudex, &s.froudey, &s.dudxmax, &s.dudymax, &s.dvdxmax, &s.dvdymax})
      (*a)(i) = 0.0f;
    if (cartesian) s.gqcourantx(i) = s.gqcouranty(i) = s.gqfroudex(i) = s.gqfroudey(i) = 0.0f;
  }
}

void STAT_UPDATE_SED(Model& m) {
  auto& s = m.stat;
  bool closes = false;
  if (!stat_window_step(m, s.statsed, closes)) return;
  const auto& sed = m.sed;
  const auto& iwet = m.flow.iwet;
  const int nc = m.geo.ncells;

#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    if (iwet(i) == 0) continue;
    const float qx = sed.qtx(i), qy = sed.qty(i);
    if (std::fabs(s.qmaxx(i)) < std::fabs(qx)) s.qmaxx(i) = qx;
    if (std::fabs(s.qmaxy(i)) < std::fabs(qy)) s.qmaxy(i) = qy;
    s.qnetx(i) += qx;
    s.qnety(i) += qy;
    s.qgross(i) += std::sqrt(qx * qx + qy * qy);
    s.rsctavg(i) += sed.rsct(i);
  }
  if (!closes) return;

  // Means over the window's updates, in every active cell.
  const float f = 1.0f / static_cast<float>(std::max(s.statsed.count, 1));
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.qnetx(i) *= f;
    s.qnety(i) *= f;
    s.qmaxmag(i) = std::sqrt(s.qmaxx(i) * s.qmaxx(i) + s.qmaxy(i) * s.qmaxy(i));
    s.qnetmag(i) = std::sqrt(s.qnetx(i) * s.qnetx(i) + s.qnety(i) * s.qnety(i));
    s.qgross(i) *= f;
    s.rsctavg(i) *= f;
  }
  STAT_WRITE_SED(m);
  s.statsed.count = 0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.qmaxx(i) = s.qmaxy(i) = s.qmaxmag(i) = 0.0f;
    s.qnetx(i) = s.qnety(i) = s.qnetmag(i) = 0.0f;
    s.qgross(i) = s.rsctavg(i) = 0.0f;
  }
}

void STAT_UPDATE_SAL(Model& m) {
  auto& s = m.stat;
  bool closes = false;
  if (!stat_window_step(m, s.statsal, closes)) return;
  const auto& sal = m.sal;
  const int nc = m.geo.ncells;

#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    raise(s.salmax(i), sal.sal(i));
    s.salmin(i) = std::min(s.salmin(i), sal.sal(i));
    s.salavg(i) += sal.sal(i);
    s.salres(i) += sal.rssal(i);
  }
  if (!closes) return;

  const float f = 1.0f / static_cast<float>(std::max(s.statsal.count, 1));
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.salavg(i) *= f;
    s.salres(i) *= f;
  }
  STAT_WRITE_SAL(m);
  s.statsal.count = 0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.salmin(i) = kStatHigh;
    s.salmax(i) = s.salavg(i) = s.salres(i) = 0.0f;
  }
}

void STAT_UPDATE_WAVE(Model& m) {
  auto& s = m.stat;
  bool closes = false;
  if (!stat_wave_fields_ready(m) || !stat_window_step(m, s.statwave, closes)) return;
  const auto& wave = m.wave;
  const auto& flow = m.flow;
  const int nc = m.geo.ncells;

#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    if (flow.iwet(i) == 0) continue;
    const float h = flow.h(i);
    raise(s.ursellmax(i), wave.Wlen(i) * wave.Wlen(i) * wave.Whgt(i) / (h * h * h));
    raise(s.whgtmax(i), wave.Whgt(i));
    s.whgtvecx(i) += wave.Whgt(i) * wave.wunitx(i);
    s.whgtvecy(i) += wave.Whgt(i) * wave.wunity(i);
    raise(s.wbrkmax(i), wave.wavediss(i));
    s.wpermean(i) += wave.Wper(i);
  }
  if (!closes) return;

  // Means over the window's updates, in every active cell; the mean height
  // is the length of the mean height vector.
  const float f = 1.0f / static_cast<float>(std::max(s.statwave.count, 1));
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.whgtvecx(i) *= f;
    s.whgtvecy(i) *= f;
    s.whgtmean(i) = std::sqrt(s.whgtvecx(i) * s.whgtvecx(i) + s.whgtvecy(i) * s.whgtvecy(i));
    s.wpermean(i) *= f;
  }
  STAT_WRITE_WAVE(m);
  s.statwave.count = 0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    s.whgtmax(i) = s.wbrkmax(i) = s.ursellmax(i) = s.whgtmean(i) = 0.0f;
    s.whgtvecx(i) = s.whgtvecy(i) = s.wpermean(i) = 0.0f;
  }
}

}  // namespace zeb
