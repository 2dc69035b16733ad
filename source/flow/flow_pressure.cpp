// Pressure-correction equation of the implicit step (SIMPLEC).
//
// From the momentum system just solved, per wet cell i (area A, momentum
// diagonal a_P = sum_k acoef - sp, floored at 1e-6, velocity relaxation alpha):
//   dcoef = A alpha / a_P,   anbratio B = alpha sum_k acoef / a_P,
//   uhat = u + dcoef h dp/dx (the velocity without its own pressure gradient).
// Face flux by momentum interpolation (positive out of i, hk face depth):
//   F = hk ds (n . uhat_f - D_f hk (p(nb) - p(i)) / dn)
// with face offsets moving the cell values onto the line through the face
// centre on telescoping joint cells (one side) and mesh cells (both sides).
// Coefficient of a face:  a = hk^2 ds D_f / ((1 - B_f) dn), the same on both
// sides.  Row of cell i:  sp = -A/(g dt),  su = sup0 - sum_k F_k + c p sp, that
// is minus the continuity residual A (c p - c1 p1 + c2 p2)/(g dt) + sum_k F_k.
// Every face is computed once, by the cell that owns it, and written to both
// of its sides.
//
// Two flux forms that no step uses start from the velocities themselves and
// add the pressure-gradient difference explicitly (the Rhie-Chow form):
//   F = hk ds (n . u_f + D_f hk (n . grad p_f - (p(nb) - p(i)) / dn)),
// without offsets on every face (FLOW_IMP_FLUX_NOSKEW_RC), or with the offset
// shifts of the pseudo-velocity form on simple, joint and mesh ghost faces
// and, on interior mesh faces, u, v, D and p each moved onto the normal line
// through the face centre with its own gradient (FLOW_IMP_FLUX_SKEW_RC).  A
// linear level has n . grad p = (p(nb) - p(i)) / dn on such a line, so the
// pressure part then vanishes and the flux is the face velocity's alone.
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "main/subsystems.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

constexpr float kOffsetMin = 1.0e-6f;  // a face offset counts above this magnitude [m]
constexpr float kSkewSourceShare = 0.2f;

// The flux of a wet face from its interpolated pseudo-velocity (normal
// component un), face coefficient df, depths and pressures.
inline float face_flux(float hk, float ds, float dn, float un, float df, float hf, float pn, float pi) {
  return hk * ds * (un - df * hf * (pn - pi) / dn);
}

// The same from the interpolated velocity (normal component un) and the
// interpolated normal pressure gradient dpn.
inline float face_flux_rc(float hk, float ds, float dn, float un, float df, float dpn, float pn, float pi) {
  return hk * ds * (un + df * hk * (dpn - (pn - pi) / dn));
}

inline void set_both(Array<float, 2>& a, int k, int i, int kk, int n, float v) {
  a(k, i) = v;
  a(kk, n) = -v;
}

// A face seen from the active cell that owns it: the face value of a cell
// field, w X(n) + (1 - w) X(i), is the owner's own value on a ghost face.
struct OwnedFace {
  int i, k, n, kk;
  bool ghost;
  float w;
  float value(const Array<float>& x) const { return ghost ? x(i) : w * x(n) + (1.0f - w) * x(i); }
};

// Every face owned by an active cell, once, handed to on_face(face, wet),
// wet when both its cells are.
template <class OnFace>
void each_owned_face(Model& m, OnFace on_face) {
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& iwet = m.flow.iwet;
  const int nc = geo.ncells;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= geo.nxyface(i); ++j) {
      const int k = geo.kxyface(j, i);
      const int n = geo.cell2cell(k, i);
      const bool ghost = n > nc;
      on_face(OwnedFace{i, k, n, geo.kkface(k, i), ghost, ghost ? 0.0f : fintp(k, i)}, iwet(i) * iwet(n) != 0);
    }
  }
}

// A dry face gets no flux, a wet one flux_of(face), written to both sides.
template <class FluxOf>
void owned_face_fluxes(Model& m, FluxOf flux_of) {
  auto& flux = m.flow.flux;
  each_owned_face(m, [&](const OwnedFace& f, bool wet) { set_both(flux, f.k, f.i, f.kk, f.n, wet ? flux_of(f) : 0.0f); });
}

// The pseudo-velocity flux of a wet owned face, the face's interpolated
// velocity-correction coefficient df given.
inline float noskew_flux(const Model& m, const OwnedFace& f, float df) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const float un = geo.fnx(f.k, f.i) * f.value(flow.uhat) + geo.fny(f.k, f.i) * f.value(flow.vhat);
  const float hk = flow.hk(f.k, f.i);
  return face_flux(hk, geo.ds(f.k, f.i), geo.dn(f.k, f.i), un, df, hk, flow.p(f.n), flow.p(f.i));
}

// The pressure-correction coefficient of an owned face, the same on both
// sides, 0 on a dry face; df is the face's interpolated dcoef.
inline void set_pp_face_coef(Model& m, const OwnedFace& f, bool wet, float df) {
  auto& flow = m.flow;
  float a = 0.0f;
  if (wet) {
    const float hk = flow.hk(f.k, f.i);
    a = hk * hk * m.geo.ds(f.k, f.i) * df / simplec_denominator(f.value(flow.anbratio)) / m.geo.dn(f.k, f.i);
  }
  flow.acoef(f.k, f.i) = a;
  flow.acoef(f.kk, f.n) = a;
}

}  // namespace

void FLOW_IMP_FLUX_NOSKEW(Model& m) {
  const auto& flow = m.flow;
  owned_face_fluxes(m, [&](const OwnedFace& f) { return noskew_flux(m, f, f.value(flow.dcoef)); });
}

void FLOW_IMP_FLUX_NOSKEW_RC(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  owned_face_fluxes(m, [&](const OwnedFace& f) {
    const float fx = geo.fnx(f.k, f.i), fy = geo.fny(f.k, f.i);
    return face_flux_rc(flow.hk(f.k, f.i), geo.ds(f.k, f.i), geo.dn(f.k, f.i),
                        fx * f.value(flow.u) + fy * f.value(flow.v), f.value(flow.dcoef),
                        fx * f.value(flow.dpx) + fy * f.value(flow.dpy), flow.p(f.n), flow.p(f.i));
  });
}

// The offset form: simple and joint cells from the pseudo-velocities; mesh
// cells from the pseudo-velocities or, on interior faces with rc, from the
// velocities in the Rhie-Chow form.
static void flow_flux_offsets(Model& m, bool rc) {
  const auto& geo = m.geo;
  const auto& der = m.der;
  const auto& fintp = m.interp.fintp;
  auto& flow = m.flow;
  const int nc = geo.ncells;

  // The gradients of the pseudo-velocities and of the velocity-correction
  // coefficient serve this form alone: sized at the first step that uses it
  // (zeroed, as at set-up), so grids without face offsets never hold them.
  for (auto* g : {&flow.uhatx, &flow.uhaty, &flow.vhatx, &flow.vhaty, &flow.dcoefx, &flow.dcoefy})
    if (g->size() != static_cast<std::size_t>(geo.ncellsD)) g->allocate(geo.ncellsD);
  DER_GRADVEC_EVAL(m, der.gcoef_wet, der.ilimiter, flow.uhat, flow.vhat, flow.uhatx, flow.uhaty, flow.vhatx,
                   flow.vhaty);
  DER_GRAD_EVAL(m, der.gcoef_wet, der.ilimiter, flow.dcoef, flow.dcoefx, flow.dcoefy);

  // One x face (xface) or y face of a simple or joint cell; joint cells shift
  // one side along the face by its tangential offset.
  auto axis_face = [&](int i, int k, bool xface, bool shift) {
    const int n = geo.cell2cell(k, i);
    const int kk = geo.kkface(k, i);
    if (flow.iwet(i) * flow.iwet(n) == 0) {
      set_both(flow.flux, k, i, kk, n, 0.0f);
      return;
    }
    const auto& vel = xface ? flow.uhat : flow.vhat;
    const auto& velt = xface ? flow.uhaty : flow.vhatx;   // derivative along the face
    const auto& dct = xface ? flow.dcoefy : flow.dcoefx;
    const auto& dpt = xface ? flow.dpy : flow.dpx;
    const auto& rp = xface ? geo.rpy : geo.rpx;
    float vi = vel(i), di = flow.dcoef(i), pi = flow.p(i);
    float vf = vi, df = di, pn = flow.p(n);
    if (n <= nc) {
      float vn = vel(n), dnb = flow.dcoef(n);
      if (shift) {
        if (std::fabs(rp(k, i)) > kOffsetMin) {
          const float r = rp(k, i);
          vi += r * velt(i);
          di += r * dct(i);
          pi += r * dpt(i);
        } else if (std::fabs(rp(kk, n)) > kOffsetMin) {
          const float r = rp(kk, n);
          vn += r * velt(n);
          dnb += r * dct(n);
          pn += r * dpt(n);
        }
      }
      const float w = fintp(k, i);
      vf = w * vn + (1.0f - w) * vi;
      df = w * dnb + (1.0f - w) * di;
    }
    const float un = (xface ? geo.fnx(k, i) : geo.fny(k, i)) * vf;
    const float hk = flow.hk(k, i);
    set_both(flow.flux, k, i, kk, n, face_flux(hk, geo.ds(k, i), geo.dn(k, i), un, df, hk, pn, pi));
  };

#pragma omp parallel if (geo.ncells > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int c = 1; c <= geo.ncellsimple; ++c) {
      const int i = geo.idcellsimple(c);
      for (int j = 1; j <= geo.nxface(i); ++j) axis_face(i, geo.kxface(j, i), true, false);
      for (int j = 1; j <= geo.nyface(i); ++j) axis_face(i, geo.kyface(j, i), false, false);
    }
#pragma omp for schedule(static)
    for (int c = 1; c <= geo.ncelljoint; ++c) {
      const int i = geo.idcelljoint(c);
      for (int j = 1; j <= geo.nxface(i); ++j) axis_face(i, geo.kxface(j, i), true, true);
      for (int j = 1; j <= geo.nyface(i); ++j) axis_face(i, geo.kyface(j, i), false, true);
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= geo.ncellpoly; ++i) {
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int n = geo.cell2cell(k, i);
        const int kk = geo.kkface(k, i);
        if (flow.iwet(i) * flow.iwet(n) == 0) {
          set_both(flow.flux, k, i, kk, n, 0.0f);
          continue;
        }
        const float fx = geo.fnx(k, i), fy = geo.fny(k, i);
        const float ds = geo.ds(k, i), dn = geo.dn(k, i), hk = flow.hk(k, i);
        if (n > nc) {
          // Toward a ghost: the cell's own values, its own depth.
          const float un = fx * flow.uhat(i) + fy * flow.vhat(i);
          set_both(flow.flux, k, i, kk, n,
                   face_flux(hk, ds, dn, un, flow.dcoef(i), flow.h(i), flow.p(n), flow.p(i)));
          continue;
        }
        const float rxi = geo.rpx(k, i), ryi = geo.rpy(k, i);
        const float rxn = geo.rpx(kk, n), ryn = geo.rpy(kk, n);
        const float w = fintp(k, i);
        if (rc) {
          // Each field moved onto the face's normal line with its gradient.
          auto at_i = [&](const Array<float>& q, const Array<float>& qx, const Array<float>& qy) {
            return q(i) + rxi * qx(i) + ryi * qy(i);
          };
          auto at_n = [&](const Array<float>& q, const Array<float>& qx, const Array<float>& qy) {
            return q(n) + rxn * qx(n) + ryn * qy(n);
          };
          auto face = [&](const Array<float>& q, const Array<float>& qx, const Array<float>& qy) {
            return w * at_n(q, qx, qy) + (1.0f - w) * at_i(q, qx, qy);
          };
          const float uf = face(flow.u, flow.dux, flow.duy);
          const float vf = face(flow.v, flow.dvx, flow.dvy);
          const float df = face(flow.dcoef, flow.dcoefx, flow.dcoefy);
          const float dpn = fx * (w * flow.dpx(n) + (1.0f - w) * flow.dpx(i)) +
                            fy * (w * flow.dpy(n) + (1.0f - w) * flow.dpy(i));
          set_both(flow.flux, k, i, kk, n,
                   face_flux_rc(hk, ds, dn, fx * uf + fy * vf, df, dpn, at_n(flow.p, flow.dpx, flow.dpy),
                                at_i(flow.p, flow.dpx, flow.dpy)));
          continue;
        }
        const float ui = flow.uhat(i) + rxi * flow.uhatx(i) + ryi * flow.uhaty(i);
        const float un_ = flow.uhat(n) + rxn * flow.uhatx(n) + ryn * flow.uhaty(n);
        const float vi = flow.vhat(i) + rxi * flow.vhatx(i) + ryi * flow.vhaty(i);
        const float vn = flow.vhat(n) + rxn * flow.vhatx(n) + ryn * flow.vhaty(n);
        const float pi = flow.p(i) + rxi * flow.dpx(i) + ryi * flow.dpy(i);
        const float pn = flow.p(n) + rxn * flow.dpx(n) + ryn * flow.dpy(n);
        const float uf = w * un_ + (1.0f - w) * ui;
        const float vf = w * vn + (1.0f - w) * vi;
        const float df = w * flow.dcoef(n) + (1.0f - w) * flow.dcoef(i);
        set_both(flow.flux, k, i, kk, n, face_flux(hk, ds, dn, fx * uf + fy * vf, df, hk, pn, pi));
      }
    }
  }
}

void FLOW_IMP_FLUX_SKEW(Model& m) { flow_flux_offsets(m, false); }
void FLOW_IMP_FLUX_SKEW_RC(Model& m) { flow_flux_offsets(m, true); }

void COEFSOURCESINK_PP(Model& m) {
  const auto& geo = m.geo;
  const auto& com = m.com;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const float relaxvel = com.relax[1];

  // 1-2. Velocity-correction coefficients and pseudo-velocities.
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) s += flow.acoef(k, i);
    const float apm = s - flow.sp(i);
    const float r = static_cast<float>(flow.iwet(i)) * relaxvel / (apm > 1.0e-6f ? apm : 1.0e-6f);
    flow.dcoef(i) = geo.areap(i) * r;
    flow.anbratio(i) = s * r;
    const float w = static_cast<float>(flow.iwet(i));
    flow.uhat(i) = w * (flow.u(i) + flow.dcoef(i) * flow.h(i) * flow.dpx(i));
    flow.vhat(i) = w * (flow.v(i) + flow.dcoef(i) * flow.h(i) * flow.dpy(i));
  }

  // 3-5. Face coefficients, symmetric, and face fluxes, then the prescribed
  // fluxes of the boundaries and structures.  Without face offsets the
  // coefficient and the flux of a face come from one visit, sharing its dcoef.
  if (com.skewcor) {
    each_owned_face(m, [&](const OwnedFace& f, bool wet) {
      set_pp_face_coef(m, f, wet, wet ? f.value(flow.dcoef) : 0.0f);
    });
    FLOW_IMP_FLUX_SKEW(m);
  } else {
    each_owned_face(m, [&](const OwnedFace& f, bool wet) {
      const float df = wet ? f.value(flow.dcoef) : 0.0f;
      set_pp_face_coef(m, f, wet, df);
      set_both(flow.flux, f.k, f.i, f.kk, f.n, wet ? noskew_flux(m, f, df) : 0.0f);
    });
  }
  BNDFLUX(m);

  // 6. Storage diagonal and continuity residual.
  const float c = com.ntsch == 1 ? 1.0f : com.ctsch;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    float out = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) out += flow.flux(k, i);
    flow.sp(i) = flow.spp0(i);
    flow.su(i) = flow.sup0(i) - out + c * flow.p(i) * flow.sp(i);
  }

  // 7. Deferred share of the face-offset terms of the flux correction.
  if (!com.skewcor || (geo.ncelljoint == 0 && geo.ncellpoly == 0)) return;
  auto& t = flow.skewpp;
  if (t.size(1) != geo.nmaxfaces || t.size(2) != geo.ncellsD) t.allocate(geo.nmaxfaces, geo.ncellsD);
#pragma omp parallel if (geo.ncelljoint + geo.ncellpoly > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int c2 = 1; c2 <= geo.ncelljoint; ++c2) {
      const int i = geo.idcelljoint(c2);
      for (int k = 1; k <= geo.ncface(i); ++k) t(k, i) = 0.0f;
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= geo.ncellpoly; ++i)
      for (int k = 1; k <= geo.ncface(i); ++k) t(k, i) = 0.0f;

    // Joint cells: the tangential offset of x faces (rpy, dppy) and y faces (rpx, dppx).
#pragma omp for schedule(static)
    for (int c2 = 1; c2 <= geo.ncelljoint; ++c2) {
      const int i = geo.idcelljoint(c2);
      if (flow.iwet(i) == 0) continue;
      auto term = [&](int k, const Array<float, 2>& rp, const Array<float>& dpp) {
        const int n = geo.cell2cell(k, i);
        if (flow.iwet(n) == 0) return;
        const int kk = geo.kkface(k, i);
        if (std::fabs(rp(k, i)) > kOffsetMin) {
          const float a = flow.acoef(k, i) * rp(k, i) * dpp(i);
          set_both(t, k, i, kk, n, -a);
        } else if (std::fabs(rp(kk, n)) > kOffsetMin) {
          const float b = flow.acoef(k, i) * rp(kk, n) * dpp(n);
          set_both(t, k, i, kk, n, b);
        }
      };
      for (int j = 1; j <= geo.nxface(i); ++j) term(geo.kxface(j, i), geo.rpy, flow.dppy);
      for (int j = 1; j <= geo.nyface(i); ++j) term(geo.kyface(j, i), geo.rpx, flow.dppx);
    }

    // Polygonal cells: both sides moved by their full offsets.
#pragma omp for schedule(static)
    for (int i = 1; i <= geo.ncellpoly; ++i) {
      if (flow.iwet(i) == 0) continue;
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int n = geo.cell2cell(k, i);
        if (flow.iwet(n) == 0) continue;
        const int kk = geo.kkface(k, i);
        const float v = flow.acoef(k, i) * (geo.rpx(kk, n) * flow.dppx(n) + geo.rpy(kk, n) * flow.dppy(n) -
                                            geo.rpx(k, i) * flow.dppx(i) - geo.rpy(k, i) * flow.dppy(i));
        set_both(t, k, i, kk, n, v);
      }
    }

#pragma omp for schedule(static)
    for (int c2 = 1; c2 <= geo.ncelljoint; ++c2) {
      const int i = geo.idcelljoint(c2);
      float s = 0.0f;
      for (int k = 1; k <= geo.ncface(i); ++k) s += t(k, i);
      flow.su(i) += kSkewSourceShare * s;
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= geo.ncellpoly; ++i) {
      float s = 0.0f;
      for (int k = 1; k <= geo.ncface(i); ++k) s += t(k, i);
      flow.su(i) += kSkewSourceShare * s;
    }
  }
}

int flow_pp_isolated_rows(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  int nfixed = 0;
#pragma omp parallel for schedule(static) reduction(+ : nfixed) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= geo.ncface(i); ++k) s += flow.acoef(k, i);
    if (s - flow.sp(i) > 0.0f) continue;
    // No diagonal: nothing ties the cell to any other, so its correction is
    // fixed at 0 with the scale of its storage term.
    for (int k = 1; k <= geo.ncface(i); ++k) flow.acoef(k, i) = 0.0f;
    flow.sp(i) = flow.spp0(i) < 0.0f ? flow.spp0(i) : -1.0f;
    flow.su(i) = 0.0f;
    flow.pp(i) = 0.0f;
    ++nfixed;
  }
  return nfixed;
}

}  // namespace zeb
