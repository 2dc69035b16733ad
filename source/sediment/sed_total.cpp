// Totals over the size classes (SED_TOTAL) and the extremes of a sediment
// step (SED_STEP_STAT).
//
// Per active cell:
//   Ct = sum_k Ctk,  Ctstar = sum_k Ctkstar,  rs = sum_k rsk Ctk / max(Ct, 1e-15)
//   qt = (u, v) h Ct - h vis/Sc sum_k rsk grad Ctk - bedslopecoef grad zb sum_k qbk
//        (+ the wave direction times sum_k Qws)                   [kg/m/s]
// and no transport in dry cells.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_step.h"

namespace zeb {

void SED_TOTAL(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nc = geo.ncells;
  const int nsed = sed.nsed;
  const float rsc = 1.0f / sed.schmidt;
  const float bs = sed.bedslopecoef;
  const bool slopes = geo.dzbx.allocated() && geo.dzby.allocated();
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    float ct = 0.0f, cs = 0.0f, sr = 0.0f, gx = 0.0f, gy = 0.0f, qb = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
      ct += sed.Ctk(i, k);
      cs += sed.Ctkstar(i, k);
      sr += sed.Ctk(i, k) * sed.rsk(i, k);
      gx += sed.rsk(i, k) * sed.dCtkx(i, k);
      gy += sed.rsk(i, k) * sed.dCtky(i, k);
      qb += sed.qbk(i, k);
    }
    sed.Ct(i) = ct;
    sed.Ctstar(i) = cs;
    sed.rs(i) = sr / std::max(ct, 1.0e-15f);
    const float hd = flow.h(i) * flow.vis(i) * rsc;
    const float sx = slopes ? geo.dzbx(i) : 0.0f, sy = slopes ? geo.dzby(i) : 0.0f;
    sed.qtx(i) = flow.u(i) * flow.h(i) * ct - hd * gx - bs * sx * qb;
    sed.qty(i) = flow.v(i) * flow.h(i) * ct - hd * gy - bs * sy * qb;
  }
  const auto& wave = m.wave;
  if (sed.wavesedtrans && sed.Qws.allocated() && wave.wunitx.allocated()) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      float q = 0.0f;
      for (int k = 1; k <= nsed; ++k) q += sed.Qws(i, k);
      sed.qtx(i) += wave.wunitx(i) * q;
      sed.qty(i) += wave.wunity(i) * q;
    }
  }
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const float w = static_cast<float>(flow.iwet(i));
    sed.qtx(i) *= w;
    sed.qty(i) *= w;
  }
}

namespace {

// A candidate replaces the kept extreme only when strictly larger (in
// magnitude with abs); among equals the lower cell wins, whatever order the
// threads' extremes are merged in.
struct Extreme {
  float v = 0.0f;
  int i = 1;
  void offer(float x, int c, bool abs) {
    const float a = abs ? std::fabs(x) : x, b = abs ? std::fabs(v) : v;
    if (a > b || (a == b && a != 0.0f && c < i)) {
      v = x;
      i = c;
    }
  }
};

}  // namespace

SedStepExtremes sed_step_extremes(Model& m) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nc = geo.ncells;
  Extreme ct, dz, dp;
#pragma omp parallel if (nc > kParallelMinItems)
  {
    Extreme lct, ldz;
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (flow.iwet(i) != 1) continue;
      lct.offer(sed.Ct(i), i, false);
      ldz.offer(sed.dzb(i), i, true);
    }
#pragma omp critical(sed_step_extremes)
    {
      ct.offer(lct.v, lct.i, false);
      dz.offer(ldz.v, ldz.i, true);
    }
  }
  if (sed.nsed >= 2 && sed.pbk1.allocated()) {
    for (int i = 1; i <= nc; ++i) {
      if (flow.iwet(i) != 1) continue;
      for (int k = 1; k <= sed.nsed; ++k) dp.offer(sed.pbk1(i, k) - sed.pbk(i, k, 1), i, true);
    }
  }
  SedStepExtremes e{ct.v, dz.v, dp.v, ct.i, dz.i, dp.i};
  if (geo.ncellsimple > 0 && geo.mapact2full.allocated()) {
    e.ictmax = geo.mapact2full(e.ictmax);
    e.idzbmax = geo.mapact2full(e.idzbmax);
    e.idpbkmax = geo.mapact2full(e.idpbkmax);
  }
  return e;
}

std::string sed_step_stat_line(const SedStepExtremes& e) {
  return "   Ct(" + fmt_i(e.ictmax, 6) + ")=" + fmt_f(e.ctmax, 9, 5) + ", dzb(" + fmt_i(e.idzbmax, 6) +
         ")=" + fmt_f(e.dzbmax, 9, 5) + ", dpbk(" + fmt_i(e.idpbkmax, 6) + ")=" + fmt_f(e.dpbkmax, 9, 5);
}

void SED_STEP_STAT(Model& m) {
  const SedStepExtremes e = sed_step_extremes(m);
  if (m.sed.nsed <= 1) return;
  const std::string line = sed_step_stat_line(e);
  console_line(line);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
}

}  // namespace zeb
