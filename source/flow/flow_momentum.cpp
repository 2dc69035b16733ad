// Momentum equations of the implicit step.
//
// Integrated over cell i (area A, depth h, old levels with suffix 1 and 2):
//   time      two-level:   sp0 = -A h1/dt,  su0 = A h1 u1/dt
//             three-level: sp0 = -(c1 h1 - c2 h2) A/dt, su0 = (c1 h1 u1 - c2 h2 u2) A/dt
//   Coriolis and water-level gradient   su += (f v - dp/dx) h A
//   bed friction (implicit)             sp -= fbslope cd u_b A
//   advection and diffusion             acoef(k,i) = coef(nu_k hk_k ds_k/dn_k, flux_k)
// and the wind, wave and air-pressure forcing as the switches say.  The
// storage terms of the pressure-correction equation are set here too, as
// they are fixed for the step: spp0 = -A/(g dt), sup0 = A (c1 p1 - c2 p2)/(g dt).
//
// A cell that joins the wet area this step starts from the water it holds
// (hheld), not from the old level: while dry, its level followed its wet
// neighbours without any water flowing in, and starting from that level
// would create the water between its held depth and the neighbours' level.
// Its old levels p1 and p2 are g (zb + hheld) in the storage term, so what
// it gains in the step is what flows in through its faces.
//
// The transposed viscous stresses, which no step adds (FLOW_CROSSDIFF):
//   su += [d/dx(nu h du/dx) + d/dy(nu h dv/dx)] A
//   sv += [d/dx(nu h du/dy) + d/dy(nu h dv/dy)] A
// each derivative the wet-cell gradient stencil of the cell.
#include "core/model.h"
#include "flow/flow_lib.h"
#include "core/omp_grain.h"

namespace zeb {

void FLOW_SRCSNK_STATIC(Model& m) {
  const auto& geo = m.geo;
  const auto& com = m.com;
  const auto& met = m.met;
  const auto& wave = m.wave;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const float rt = 1.0f / com.dt;
  const float rg = 1.0f / (flow.grav * com.dt);
  const bool twolevel = com.ntsch == 1;
  const float c1 = com.ctsch1, c2 = com.ctsch2;
  const bool waves = m.run.runmode >= 3 && wave.wavestrx.allocated();
  const bool euler_curve = met.wind_frame == 0 && met.wind_curve_on;
  const bool euler_field = met.wind_frame == 0 && !met.wind_curve_on && (met.wind_field_on || met.wind_sta_on);
  const auto joins = [&](int i) { return flow.iwet(i) == 1 && flow.iwet1(i) == 0; };
  const auto held = [&](int i) { return flow.grav * (geo.zb(i) + flow.hheld(i)); };

#pragma omp parallel if (nc > kParallelMinItems)
  {
    if (twolevel) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const float a = geo.areap(i);
        flow.sp0(i) = -a * flow.h1(i) * rt;
        flow.su0(i) = a * flow.h1(i) * flow.u1(i) * rt;
        flow.sv0(i) = a * flow.h1(i) * flow.v1(i) * rt;
        flow.spp0(i) = -a * rg;
        flow.sup0(i) = a * (joins(i) ? held(i) : flow.p1(i)) * rg;
      }
    } else {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const float a = geo.areap(i);
        flow.sp0(i) = -(c1 * flow.h1(i) - c2 * flow.h2(i)) * a * rt;
        flow.su0(i) = (c1 * flow.h1(i) * flow.u1(i) - c2 * flow.h2(i) * flow.u2(i)) * a * rt;
        flow.sv0(i) = (c1 * flow.h1(i) * flow.v1(i) - c2 * flow.h2(i) * flow.v2(i)) * a * rt;
        flow.spp0(i) = -a * rg;
        flow.sup0(i) = (joins(i) ? (c1 - c2) * held(i) : c1 * flow.p1(i) - c2 * flow.p2(i)) * a * rg;
      }
    }
    if (waves) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su0(i) += wave.wavestrx(i) * geo.areap(i);
        flow.sv0(i) += wave.wavestry(i) * geo.areap(i);
      }
    }
    if (euler_curve) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su0(i) += met.tauwindx0 * geo.areap(i);
        flow.sv0(i) += met.tauwindy0 * geo.areap(i);
      }
    } else if (euler_field) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su0(i) += met.tauwindx(i) * geo.areap(i);
        flow.sv0(i) += met.tauwindy(i) * geo.areap(i);
      }
    }
  }
}

namespace {

// Face coefficients of cell i from the diffusive conductances
// nu_k hk_k ds_k/dn_k and the face fluxes, coef a known function so that it
// is inlined into the face loop.
template <class Coef>
inline void momentum_face_coefs(Model& m, int i, Coef coef) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const int nf = geo.ncface(i);
  for (int k = 1; k <= nf; ++k) {
    const float d = flow.visk(k, i) * flow.hk(k, i) * geo.dsxy(k, i);
    flow.acoef(k, i) = coef(d, flow.flux(k, i));
  }
}

}  // namespace

void COEFFSOURCESINK_UV(Model& m, CoefFunction coef) {
  const auto& geo = m.geo;
  const auto& met = m.met;
  auto& fric = m.fric;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const bool lagr = met.wind_frame == 1;
  const bool lagr_curve = lagr && met.wind_curve_on;
  const bool lagr_field = lagr && !met.wind_curve_on && (met.wind_field_on || met.wind_sta_on);
  const bool massflux = m.run.runmode >= 3 && flow.waveflux;
  // Only pressure fields have a gradient: a pressure curve is uniform and
  // station pressures are not read.
  const bool airpres = met.pres_field_on && met.pressatmdx.allocated();
  const float rhowinv = 1.0f / flow.rhow;
  const bool exponential = coef == EXPONENTIALCOEF;

#pragma omp parallel if (nc > kParallelMinItems)
  {
    // 1. Coriolis, water-level gradient, bed friction, face coefficients.
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      const float ha = flow.h(i) * geo.areap(i);
      flow.su(i) = (flow.fcor(i) * flow.v(i) - flow.dpx(i)) * ha + flow.su0(i);
      flow.sv(i) = (-flow.fcor(i) * flow.u(i) - flow.dpy(i)) * ha + flow.sv0(i);
      fric.fdrag(i) = fric.fbslope(i) * fric.cfrict(i) * fric.uelwc(i) * geo.areap(i);
      flow.sp(i) = flow.sp0(i) - fric.fdrag(i);
      if (exponential) momentum_face_coefs(m, i, [](float d, float f) { return EXPONENTIALCOEF(d, f); });
      else momentum_face_coefs(m, i, coef);
    }
    // 2. Wind stress relative to the current: the current's part on the diagonal.
    if (lagr_curve) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su(i) += (met.windx0 + flow.us(i)) * met.windcoef(i);
        flow.sv(i) += (met.windy0 + flow.vs(i)) * met.windcoef(i);
        flow.sp(i) -= met.windcoef(i);
      }
    } else if (lagr_field) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su(i) += (met.windx(i) + flow.us(i)) * met.windcoef(i);
        flow.sv(i) += (met.windy(i) + flow.vs(i)) * met.windcoef(i);
        flow.sp(i) -= met.windcoef(i);
      }
    }
    // 3. Bed friction acts on the current less the wave mass-flux velocity.
    if (massflux) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        flow.su(i) += fric.fdrag(i) * flow.us(i);
        flow.sv(i) += fric.fdrag(i) * flow.vs(i);
      }
    }
    // 4. Atmospheric pressure gradient.
    if (airpres) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const float ha = flow.h(i) * geo.areap(i) * rhowinv;
        flow.su(i) -= met.pressatmdx(i) * ha;
        flow.sv(i) -= met.pressatmdy(i) * ha;
      }
    }
  }
}

void FLOW_CROSSDIFF(Model& m) {
  const auto& geo = m.geo;
  const auto& set = m.der.gcoef_wet;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  // The product nu h g of a stencil member j, g one of the velocity
  // gradients; a dummy or dry member takes the cell's own product (no
  // stress gradient across the edge of the water).
  auto product = [&](const Array<float>& g, int j, int i) {
    const int c = j <= nc && flow.iwet(j) == 1 ? j : i;
    return flow.vis(c) * flow.h(c) * g(c);
  };
  auto ddx = [&](const Array<float>& g, int i) {
    float s = 0.0f;
    for (int j = 1; j <= set.nx(i); ++j) s += set.cx(j, i) * product(g, set.idx(j, i), i);
    return s;
  };
  auto ddy = [&](const Array<float>& g, int i) {
    float s = 0.0f;
    for (int j = 1; j <= set.ny(i); ++j) s += set.cy(j, i) * product(g, set.idy(j, i), i);
    return s;
  };
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    flow.su(i) += (ddx(flow.dux, i) + ddy(flow.dvx, i)) * geo.areap(i);
    flow.sv(i) += (ddx(flow.duy, i) + ddy(flow.dvy, i)) * geo.areap(i);
  }
}

void FLOW_PRED(Model&) {}

}  // namespace zeb
