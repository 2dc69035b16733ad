// Pressure, velocity and flux correction after the pressure-correction solve.
//
// With pp the solved correction and its gradient (dppx, dppy), per wet cell i:
//   u -= h dcoef / (1 - anbratio) dpp/dx,   v -= h dcoef / (1 - anbratio) dpp/dy
// (the SIMPLEC velocity correction), each wet face flux
//   F -= a_f (pp(nb) - pp(i))
// with the pressure-correction coefficient a_f, plus the face-offset terms on
// joint and mesh cells; then over every cell, ghost cells included,
//   p += relax_p pp,  pp = pcorfac pp,  h = max(hmin, p/g - zb).
// Ghost cells of walls and of flux and cross-shore strings follow their
// active cell, before (pp) and after (p, h) the correction.
//
// A cross-shore face where the current leaves is a known-level face of the
// correction, with a coefficient a: the cell's continuity was solved with
// the face's flux moved by -a (pp(g) - pp(i)), pp(g) the correction towards
// the string's level.  The face's flux formed again from the ghost velocity
// does not hold that share.  The flux each cross-shore face had in the solve,
// its correction included, is kept (xsflux) and is the face's flux at the
// end of the step (flow_cross_shore_fluxes), so that the water the face
// carries, as the ledger, the transport and the outputs see it, is the water
// the levels gained or lost through it.
#include <cmath>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

constexpr float kOffsetMin = 1.0e-6f;

// The ghost cells of the flux and cross-shore strings take the correction of
// their active cells.
template <class Records>
void ghost_correction(Model& m, const Records& recs, int nrec) {
  const auto& geo = m.geo;
  auto& pp = m.flow.pp;
  for (int r = 0; r < nrec; ++r) {
    const auto& s = recs[static_cast<std::size_t>(r)];
    for (int j = 1; j <= s.ncells; ++j) pp(geo.cell2cell(s.faces(j), s.cells(j))) = pp(s.cells(j));
  }
}

// The ghost cells of the flux strings, and of the cross-shore strings where
// the face carries no outflow, take the level of their active cells.
template <class Records>
void ghost_level(Model& m, const Records& recs, int nrec, bool outflow_keeps) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (int r = 0; r < nrec; ++r) {
    const auto& s = recs[static_cast<std::size_t>(r)];
    for (int j = 1; j <= s.ncells; ++j) {
      const int i = s.cells(j);
      const int k = s.faces(j);
      if (outflow_keeps && flow.flux(k, i) > 0.0f) continue;
      const int g = geo.cell2cell(k, i);
      flow.p(g) = flow.p(i);
      const float d = flow.p(i) * flow.gravinv - geo.zb(g);
      flow.h(g) = d > flow.hmin ? d : flow.hmin;
    }
  }
}

}  // namespace

void flow_cross_shore_fluxes(Model& m) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  for (const auto& s : m.bnd.bnd_cs) {
    if (s.xsflux.size() != static_cast<std::size_t>(s.ncells)) continue;
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j), k = s.faces(j);
      flow.flux(k, c) = s.xsflux(j);
      flow.flux(geo.kkface(k, c), geo.cell2cell(k, c)) = -s.xsflux(j);
    }
  }
}

void PVFC(Model& m) {
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  const auto& com = m.com;
  const auto& der = m.der;
  auto& flow = m.flow;
  const int nc = geo.ncells;
  const int ncd = geo.ncellsD;

  // 0. The fluxes of the cross-shore faces in the solve: the known-level
  //    faces' with their correction, from the ghost's correction as the
  //    boundary treatment set it.
  for (auto& s : m.bnd.bnd_cs) {
    if (s.xsflux.size() != static_cast<std::size_t>(s.ncells)) s.xsflux.allocate(s.ncells);
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j), k = s.faces(j);
      const bool known = s.xscoef.size() > 0 && s.xscoef(j) > 0.0f && flow.iwet(c) == 1;
      const float dq = known ? -s.xscoef(j) * (flow.pp(geo.cell2cell(k, c)) - flow.pp(c)) : 0.0f;
      s.xsflux(j) = flow.flux(k, c) + dq;
    }
  }

  // 1. Ghost corrections of walls, flux and cross-shore strings.
  for (int w = 1; w <= bnd.nbnd_wall; ++w) {
    const int i = bnd.bnd_wall_cell(w);
    flow.pp(geo.cell2cell(bnd.bnd_wall_face(w), i)) = flow.pp(i);
  }
  ghost_correction(m, bnd.bnd_q, bnd.nbnd_q);
  ghost_correction(m, bnd.bnd_cs, bnd.nbnd_cs);

  // 2. Gradient of the correction.
  DER_GRAD_EVAL(m, der.gcoef_wet, der.ilimiter, flow.pp, flow.dppx, flow.dppy);

  const float relaxp = com.relax[7];
  const float pcorfac = com.prescorfac;
#pragma omp parallel if (nc > kParallelMinItems)
  {
    // 3. Velocities and face fluxes of the wet cells.
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (flow.iwet(i) == 0) continue;
      const float c = flow.h(i) * flow.dcoef(i) / simplec_denominator(flow.anbratio(i));
      flow.u(i) -= c * flow.dppx(i);
      flow.v(i) -= c * flow.dppy(i);
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int n = geo.cell2cell(k, i);
        if (flow.iwet(n) == 0) continue;
        flow.flux(k, i) -= flow.acoef(k, i) * (flow.pp(n) - flow.pp(i));
        flow.flux(geo.kkface(k, i), n) = -flow.flux(k, i);
      }
    }

    // 4. Face-offset terms, between two wet active cells only.
    if (com.skewcor) {
#pragma omp for schedule(static)
      for (int c2 = 1; c2 <= geo.ncelljoint; ++c2) {
        const int i = geo.idcelljoint(c2);
        if (flow.iwet(i) == 0) continue;
        auto term = [&](int k, const Array<float, 2>& rp, const Array<float>& dpp) {
          const int n = geo.cell2cell(k, i);
          if (n > nc || flow.iwet(n) == 0) return;
          const int kk = geo.kkface(k, i);
          if (std::fabs(rp(k, i)) > kOffsetMin) {
            flow.flux(k, i) += flow.acoef(k, i) * rp(k, i) * dpp(i);
          } else if (std::fabs(rp(kk, n)) > kOffsetMin) {
            flow.flux(k, i) -= flow.acoef(k, i) * rp(kk, n) * dpp(n);
          } else {
            return;
          }
          flow.flux(kk, n) = -flow.flux(k, i);
        };
        for (int j = 1; j <= geo.nxface(i); ++j) term(geo.kxface(j, i), geo.rpy, flow.dppy);
        for (int j = 1; j <= geo.nyface(i); ++j) term(geo.kyface(j, i), geo.rpx, flow.dppx);
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= geo.ncellpoly; ++i) {
        if (flow.iwet(i) == 0) continue;
        for (int j = 1; j <= geo.nxyface(i); ++j) {
          const int k = geo.kxyface(j, i);
          const int n = geo.cell2cell(k, i);
          if (n > nc || flow.iwet(n) == 0) continue;
          const int kk = geo.kkface(k, i);
          flow.flux(k, i) += flow.acoef(k, i) * (geo.rpx(k, i) * flow.dppx(i) + geo.rpy(k, i) * flow.dppy(i) -
                                                 geo.rpx(kk, n) * flow.dppx(n) - geo.rpy(kk, n) * flow.dppy(n));
          flow.flux(kk, n) = -flow.flux(k, i);
        }
      }
    }

    // 5. Pressure, damped correction and depth of every cell.
#pragma omp for schedule(static)
    for (int i = 1; i <= ncd; ++i) {
      flow.p(i) += relaxp * flow.pp(i);
      flow.pp(i) *= pcorfac;
      const float d = flow.p(i) * flow.gravinv - geo.zb(i);
      flow.h(i) = d > flow.hmin ? d : flow.hmin;
    }
  }

  // 6. Ghost levels after the correction.
  flow_ghost_levels(m);
}

void flow_ghost_levels(Model& m) {
  const auto& geo = m.geo;
  const auto& bnd = m.bnd;
  auto& flow = m.flow;
  for (int w = 1; w <= bnd.nbnd_wall; ++w) {
    const int i = bnd.bnd_wall_cell(w);
    flow.p(geo.cell2cell(bnd.bnd_wall_face(w), i)) = flow.p(i);
  }
  ghost_level(m, bnd.bnd_q, bnd.nbnd_q, false);
  ghost_level(m, bnd.bnd_cs, bnd.nbnd_cs, true);
}

}  // namespace zeb
