// Derived flow quantities at start-up and at the end of a step, and the move
// of the new time level to the old ones.
//
//   FLOW_GRAD_INTERP  velocity gradients; p at the faces (pk); the
//                     Green-Gauss gradient of p from them,
//                     grad p(i) = (1/A_i) sum_k pk(k,i) ds(k,i) n(k,i);
//                     face depths hk = max(hmin, pk/g - zbk)
//   FLOW_CONVFLUX     face fluxes from the cell velocities,
//                     Q(k,i) = ds hk [w U(nb) + (1 - w) U(i)] . n  [m^3/s],
//                     zero beside a dry cell, opposite on the other side
//   VELFACE_ETA       eta = p/g on wet cells, -999 and zero velocity on dry
//                     ones; mesh velocities bounded by their face velocities
//   FLOW_UPDATE       level 1 -> 2 (three-level scheme), new -> level 1
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "structures/struct_hooks.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "core/omp_grain.h"

namespace zeb {

void FLOW_GRAD_INTERP(Model& m) {
  auto& flow = m.flow;
  auto& der = m.der;

  DER_GRADVEC_EVAL(m, der.gcoef_wet, der.ilimiter, flow.u, flow.v, flow.dux, flow.duy, flow.dvx, flow.dvy);
  if (der.ilimiter > 0) der_apply_limiter(m, der.ilimiter, flow.p, flow.dpx, flow.dpy);
  flow_face_levels(m);
}

void FLOW_CONVFLUX(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const int ncells = geo.ncells;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    for (int kk = 1; kk <= geo.nxyface(i); ++kk) {
      const int k = geo.kxyface(kk, i);
      const int n = geo.cell2cell(k, i);
      const float w = fintp(k, i);
      const float fnx = geo.fnx(k, i);
      const float fny = geo.fny(k, i);
      const float un = w * (fnx * flow.u(n) + fny * flow.v(n)) + (1.0f - w) * (fnx * flow.u(i) + fny * flow.v(i));
      const float q = static_cast<float>(flow.iwet(i) * flow.iwet(n)) * geo.ds(k, i) * flow.hk(k, i) * un;
      flow.flux(k, i) = q;
      flow.flux(geo.kkface(k, i), n) = -q;
    }
  }
  // The fluxes of the open-boundary faces (BNDFLUX) come with the boundary
  // evaluation; walls keep zero.
}

void VELFACE_ETA(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const float hmin = flow.hmin;
  const float gravinv = flow.gravinv;
  const bool mesh = geo.ncellpoly >= 1;

  auto clear = [&flow, hmin](int i) {
    flow.eta(i) = -999.0f;
    flow.u(i) = flow.v(i) = 0.0f;
    flow.us(i) = flow.vs(i) = 0.0f;
    flow.uv(i) = 0.0f;
    flow.h(i) = std::max(hmin, flow.h(i));
  };

#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const bool wet = flow.h(i) > hmin && flow.iwet(i) == 1;
    if (!wet) {
      clear(i);
    } else if (!mesh) {
      flow.eta(i) = flow.p(i) * gravinv;
    } else {
      // A mesh cell's velocity stays within the range of the normal face
      // velocities projected on x and y.
      float xlo = 1.0e6f, xhi = -1.0e6f, ylo = 1.0e6f, yhi = -1.0e6f;
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const float un = flow.flux(k, i) / (flow.hk(k, i) * geo.ds(k, i));
        const float ux = geo.fnx(k, i) * un;
        const float uy = geo.fny(k, i) * un;
        xlo = std::min(xlo, ux);
        xhi = std::max(xhi, ux);
        ylo = std::min(ylo, uy);
        yhi = std::max(yhi, uy);
      }
      flow.u(i) = std::min(std::max(flow.u(i), xlo), xhi);
      flow.v(i) = std::min(std::max(flow.v(i), ylo), yhi);
      flow.eta(i) = flow.p(i) * gravinv;
      const float du = flow.u(i) - flow.us(i);
      const float dv = flow.v(i) - flow.vs(i);
      flow.uv(i) = std::sqrt(du * du + dv * dv);
    }
    for (int k = 1; k <= geo.ncface(i); ++k) flow.visktr(k, i) = flow.visk(k, i);
  }

  // The check of the discharge distributed over each flux boundary (a
  // warning beyond 0.1 %) comes with the flux boundaries.
  // Last, the velocities next to tide gates and weirs.
  STRUCT_VELBND(m);
}

void FLOW_UPDATE(Model& m) {
  auto& flow = m.flow;
  auto& com = m.com;
  const int n = m.geo.ncellsD;
  const int nf = m.geo.nmaxfaces;

  com.dtlast = com.dt;

  if (com.wtsch > 1.0e-4f && flow.u2.allocated()) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      flow.u2(i) = flow.u1(i);
      flow.v2(i) = flow.v1(i);
      flow.p2(i) = flow.p1(i);
      flow.h2(i) = flow.h1(i);
    }
  }

  const bool implicit = com.nfsch == 0 && flow.pp.allocated();
  const float gravinv = flow.gravinv;
  const auto& zb = m.geo.zb;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    flow.iwet1(i) = flow.iwet(i);
    for (int k = 1; k <= nf; ++k) flow.flux1(k, i) = flow.flux(k, i);
    flow.u1(i) = flow.u(i);
    flow.v1(i) = flow.v(i);
    flow.p1(i) = flow.p(i);
    flow.h1(i) = flow.h(i);
    // A wet cell holds its depth; a dry one keeps what it held when it dried.
    if (flow.iwet(i) == 1) flow.hheld(i) = flow.p(i) * gravinv - zb(i);
    if (implicit) {
      flow.pp(i) = 0.0f;
      flow.dppx(i) = 0.0f;
      flow.dppy(i) = 0.0f;
    }
    flow.maxeta(i) = std::max(flow.maxeta(i), flow.eta(i));
  }
  struct_velbnd_old_level(m);
  bnd_cross_shore_new_level(m);

  // Salinity and temperature: c1 -> c2 (three-level weight on), then c -> c1.
  auto shift = [&](bool on, Array<float>& c, Array<float>& c1, Array<float>& c2) {
    if (!on || !c.allocated()) return;
    const bool three = com.wtsch > 1.0e-4f && c2.allocated();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      if (three) c2(i) = c1(i);
      c1(i) = c(i);
    }
  };
  shift(m.sal.saltrans, m.sal.sal, m.sal.sal1, m.sal.sal2);
  shift(m.heat.heattrans, m.heat.heat, m.heat.heat1, m.heat.heat2);

  // Sediment: zb -> zb1; Ctk1 -> Ctk2 (three-level), Ctk -> Ctk1; the same for
  // the correction factor when it is not the constant one; with a graded bed
  // the mixing-layer fractions and the layer thicknesses.
  auto& sed = m.sed;
  if (sed.sedtrans && sed.Ctk.allocated() && sed.zb1.allocated()) {
    const bool three = com.wtsch > 1.0e-4f;
    const bool ctk2 = three && sed.Ctk2.allocated();
    const bool btk = sed.ibtk > 0 && sed.btk1.allocated();
    const bool btk2 = btk && three && sed.btk2.allocated();
    const bool pbk1 = !sed.singlesize && sed.pbk1.allocated();
    const bool db1 = !sed.singlesize && sed.db1.allocated() && sed.db.allocated();
    const int nsed = sed.nsed;
    const int nlay = db1 ? sed.db.size(2) : 0;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      sed.zb1(i) = zb(i);
      for (int k = 1; k <= nsed; ++k) {
        if (ctk2) sed.Ctk2(i, k) = sed.Ctk1(i, k);
        sed.Ctk1(i, k) = sed.Ctk(i, k);
        if (btk2) sed.btk2(i, k) = sed.btk1(i, k);
        if (btk) sed.btk1(i, k) = sed.btk(i, k);
        if (pbk1) sed.pbk1(i, k) = sed.pbk(i, k, 1);
      }
      for (int l = 1; l <= nlay; ++l) sed.db1(i, l) = sed.db(i, l);
    }
  }
}

}  // namespace zeb
