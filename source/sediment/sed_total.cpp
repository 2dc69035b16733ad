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

namespace {

// The cell-by-class columns of a (cell, class) array: a(i, k) as p[i + (k - 1) ld].
struct ClassColumns {
  const float* p = nullptr;
  long ld = 0;
  explicit ClassColumns(const Array<float, 2>& a) : p(&a(1, 1) - 1), ld(a.size(1)) {}
  ClassColumns() = default;
  float operator()(int i, int k) const { return p[i + (k - 1) * ld]; }
};

}  // namespace

void SED_TOTAL(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& wave = m.wave;
  const int nc = geo.ncells;
  const int nsed = sed.nsed;
  const float rsc = 1.0f / sed.schmidt;
  const float bs = sed.bedslopecoef;
  const bool slopes = geo.dzbx.allocated() && geo.dzby.allocated();
  const bool waves = sed.wavesedtrans && sed.Qws.allocated() && wave.wunitx.allocated();
  const ClassColumns ctk(sed.Ctk), cstar(sed.Ctkstar), rsk(sed.rsk), dcx(sed.dCtkx), dcy(sed.dCtky), qbk(sed.qbk);
  const ClassColumns qws = waves ? ClassColumns(sed.Qws) : ClassColumns();
  const float* h = flow.h.data() - 1;
  const float* vis = flow.vis.data() - 1;
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const int* iwet = flow.iwet.data() - 1;
  const float* dzbx = slopes ? geo.dzbx.data() - 1 : nullptr;
  const float* dzby = slopes ? geo.dzby.data() - 1 : nullptr;
  const float* wx = waves ? wave.wunitx.data() - 1 : nullptr;
  const float* wy = waves ? wave.wunity.data() - 1 : nullptr;
  float* Ct = sed.Ct.data() - 1;
  float* Ctstar = sed.Ctstar.data() - 1;
  float* rs = sed.rs.data() - 1;
  float* qtx = sed.qtx.data() - 1;
  float* qty = sed.qty.data() - 1;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    float ct = 0.0f, cs = 0.0f, sr = 0.0f, gx = 0.0f, gy = 0.0f, qb = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
      const float c = ctk(i, k), r = rsk(i, k);
      ct += c;
      cs += cstar(i, k);
      sr += c * r;
      gx += r * dcx(i, k);
      gy += r * dcy(i, k);
      qb += qbk(i, k);
    }
    Ct[i] = ct;
    Ctstar[i] = cs;
    rs[i] = sr / std::max(ct, 1.0e-15f);
    const float hd = h[i] * vis[i] * rsc;
    const float sx = slopes ? dzbx[i] : 0.0f, sy = slopes ? dzby[i] : 0.0f;
    float qx = u[i] * h[i] * ct - hd * gx - bs * sx * qb;
    float qy = v[i] * h[i] * ct - hd * gy - bs * sy * qb;
    if (waves) {
      float q = 0.0f;
      for (int k = 1; k <= nsed; ++k) q += qws(i, k);
      qx += wx[i] * q;
      qy += wy[i] * q;
    }
    // No transport in dry cells.
    const float w = static_cast<float>(iwet[i]);
    qtx[i] = qx * w;
    qty[i] = qy * w;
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
  // The line is written for graded beds only.
  if (m.sed.nsed <= 1) return;
  const std::string line = sed_step_stat_line(sed_step_extremes(m));
  console_line(line);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, {line});
}

}  // namespace zeb
