// The explicit unit-flux momentum update on a Cartesian grid.
//
// For the x flux q on the west face of cell i (w its west neighbour), with
// H = eta - zb the cell depths, dx_f = (dx_i + dx_w)/2 and the face means
// H_f, c_f (drag coefficient), U_f (near-bed speed), tau_f (kinematic wind
// stress):
//
//   q' = [q + dt (-(g/2) T/dx_f + F_wave - A + tau_f + f qy)] / [1 + dt c_f U_f / H_f]
//
//   T = r_i H_i^2 - r_w H_w^2 - r_f (H_i + H_w)(zb_w - zb_i) + (H_i + H_w)(a_i - a_w)
//
// T is the level gradient in a form that is exact for still water over any
// bed (with r = 1 it equals (H_i + H_w)(eta_i - eta_w)); a = p/(rho_w g) is
// the atmospheric pressure head [m] (p in Pa).  Bed friction is linearised
// and taken implicitly in the new flux.  Coriolis uses the y flux stored at
// the same cell (its south face), f qy in the x equation and -f qx in the y
// equation, whatever the grid orientation.  The wave forcing is the cell's
// own value.  A is the divergence of the momentum fluxes
//
//   A = (C_i - C_w)/dx_f + (K_N - K_i)/dy_i
//
// with C the flux through the cell centre (viscous -H nu du/dx plus first-order
// upwind advection) and K the flux through the cell's south-west corner
// (viscous -nu_c H_c du/dy with four- or three-cell means, plus upwind q u).
// The advective centre flux is the momentum flux q u of the upwind face, the
// side being that of the mean flux qc of the cell's two faces: for qc > 0
// the west face's q_w u_w, else the east face's q_e u_e; in supercritical
// flow its depth is taken towards the upstream cell, which keeps the slower
// long wave damped (exp_face_terms.h).  (The mean flux
// times the upwind velocity, qc u_w, takes half of its flux from the face
// downstream; with the forward step that part grows: a two-cell saw-tooth
// behind a shock, depths above the start's highest, and a blow-up at the
// front of water running onto dry land.)
// A corner that touches the boundary carries no viscous flux; at a concave
// corner of the domain the advective corner flux is set from the cell-centre
// velocities.  The y flux on the south face is the mirror image.
//
// Faces inside rubble mounds follow a porous law instead:
//   q' = [q + dt (-(g/2) T/dist + f qy)] / [1 + dt g a + dt g b (uv_i + uv_w)/2]
//
// A face whose two cells have no water (H_f = 0) gets no flux.
//
// Two passes over the cells: the centre and corner fluxes with the boundary
// corners' corrections, then the divergence and the face update.  Each pass
// writes only its own cell's entries; the result does not depend on the
// number of threads.  The passes' loops are built for the baseline and for
// the wide vectors (exp_wide.h), with the same result.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_row_runs.h"
#include "explicit/exp_wide.h"

namespace zeb {

namespace {

// Momentum carried across a corner by the mean qc of the cross fluxes qa, qb
// there, upwind: the velocity `pos` for qc > 0, else `neg`.
EXP_BODY float corner_transport(float qa, float qb, float pos, float neg) {
  const float qc = 0.5f * (qa + qb);
  return qc * (qc > 0.0f ? pos : neg);
}

// Pass 1 over cells a..b: the centre fluxes (viscous, then upwind advective)
// and the south-west corner fluxes.
template <bool Adv, class Nb>
EXP_BODY void flux_range(int a, int b, Nb nb, const float* __restrict eta, const float* __restrict zb,
                         const float* __restrict vis, const float* __restrict uf, const float* __restrict vf,
                         const float* __restrict qx, const float* __restrict qy, const float* __restrict dx,
                         const float* __restrict dy, float sg, float dt, float* __restrict cfx, float* __restrict cfy,
                         float* __restrict kx, float* __restrict ky) {
  for (int i = a; i <= b; ++i) {
    const Nbrs c = nb(i);
    const float hi = eta[i] - zb[i];
    float cx = -hi * vis[i] * (uf[c.e] - uf[i]) / dx[i];
    float cy = -hi * vis[i] * (vf[c.n] - vf[i]) / dy[i];
    const float hs = eta[c.s] - zb[c.s], hw = eta[c.w] - zb[c.w];
    float nuc, hc;
    if (Nb::kFour || c.sw >= 1) {
      nuc = (vis[i] + vis[c.s] + vis[c.w] + vis[c.sw]) * 0.25f;
      hc = (hi + hs + hw + (eta[c.sw] - zb[c.sw])) * 0.25f;
    } else {
      nuc = (vis[i] + vis[c.s] + vis[c.w]) / 3.0f;
      hc = (hi + hs + hw) / 3.0f;
    }
    float kxi = -nuc * hc * (uf[i] - uf[c.s]) / ((dy[c.s] + dy[i]) * 0.5f);
    float kyi = -nuc * hc * (vf[i] - vf[c.w]) / ((dx[c.w] + dx[i]) * 0.5f);
    if (Adv) {
      const float hn = eta[c.n] - zb[c.n], he = eta[c.e] - zb[c.e];
      const float qyc = 0.5f * (qy[i] + qy[c.n]);
      cy += qyc > 0.0f ? exp_upwind_momentum_flux(qy[i], vf[i], hs, hi, sg, dt / dy[i])
                       : exp_upwind_momentum_flux(qy[c.n], vf[c.n], hn, hi, sg, dt / dy[i]);
      const float qxc = 0.5f * (qx[i] + qx[c.e]);
      cx += qxc > 0.0f ? exp_upwind_momentum_flux(qx[i], uf[i], hw, hi, sg, dt / dx[i])
                       : exp_upwind_momentum_flux(qx[c.e], uf[c.e], he, hi, sg, dt / dx[i]);
      kxi += corner_transport(qy[i], qy[c.w], uf[c.s], uf[i]);
      kyi += corner_transport(qx[i], qx[c.s], vf[c.w], vf[i]);
    }
    cfx[i] = cx;
    cfy[i] = cy;
    kx[i] = kxi;
    ky[i] = kyi;
  }
}

// Between the two face passes over cells a..b: the advective corner fluxes
// carry the transverse flux of the new step (the faces' first new values)
// in place of the current one; the viscous part and the upwind velocity
// stay.
template <class Nb>
EXP_BODY void corner_new_range(int a, int b, Nb nb, const float* __restrict uf, const float* __restrict vf,
                               const float* __restrict qx, const float* __restrict qy, const float* __restrict qxn,
                               const float* __restrict qyn, float* __restrict kx, float* __restrict ky) {
  for (int i = a; i <= b; ++i) {
    const Nbrs c = nb(i);
    kx[i] += corner_transport(qyn[i], qyn[c.w], uf[c.s], uf[i]) - corner_transport(qy[i], qy[c.w], uf[c.s], uf[i]);
    ky[i] += corner_transport(qxn[i], qxn[c.s], vf[c.w], vf[i]) - corner_transport(qx[i], qx[c.s], vf[c.w], vf[i]);
  }
}

// Constants of the face update.
struct FaceConsts {
  float dt, ghalf, fc, headfac;
};

// Pass 2 over cells a..b: the divergence of the momentum fluxes and the new
// fluxes of the faces that activity selects (the others keep theirs).
template <class Nb>
EXP_BODY void face_range(int a, int b, Nb nb, FaceConsts k, const float* __restrict eta, const float* __restrict zb,
                         const float* __restrict dx, const float* __restrict dy, const float* __restrict rho,
                         const float* __restrict pat, const float* __restrict qx, const float* __restrict qy,
                         const float* __restrict wsx, const float* __restrict wsy, const float* __restrict twx,
                         const float* __restrict twy, const float* __restrict cfr, const float* __restrict ubed,
                         const int* __restrict actx, const int* __restrict acty, const float* __restrict cfx,
                         const float* __restrict cfy, const float* __restrict kx, const float* __restrict ky,
                         float* __restrict ax, float* __restrict ay, float* __restrict qxn, float* __restrict qyn) {
  for (int i = a; i <= b; ++i) {
    const Nbrs c = nb(i);
    const int w = c.w, s = c.s;
    const float axi = (cfx[i] - cfx[w]) / ((dx[i] + dx[w]) * 0.5f) + (kx[c.n] - kx[i]) / dy[i];
    const float ayi = (cfy[i] - cfy[s]) / ((dy[i] + dy[s]) * 0.5f) + (ky[c.e] - ky[i]) / dx[i];
    ax[i] = axi;
    ay[i] = ayi;
    const float hi = eta[i] - zb[i];
    const float headi = k.headfac * pat[i];
    const float hw = eta[w] - zb[w];
    const float tx = exp_level_term(eta[i], eta[w], zb[i], zb[w], rho[i], rho[w], headi, k.headfac * pat[w]);
    const float rx = -k.ghalf * tx / ((dx[i] + dx[w]) * 0.5f) + wsx[i] - axi + 0.5f * (twx[i] + twx[w]) + k.fc * qy[i];
    const float fx = 0.5f * (cfr[i] + cfr[w]) * (0.5f * (ubed[i] + ubed[w]));
    const float qnx = exp_face_flux(qx[i], k.dt, rx, fx, 0.5f * (hi + hw));
    const float hs = eta[s] - zb[s];
    const float ty = exp_level_term(eta[i], eta[s], zb[i], zb[s], rho[i], rho[s], headi, k.headfac * pat[s]);
    const float ry = -k.ghalf * ty / ((dy[i] + dy[s]) * 0.5f) + wsy[i] - ayi + 0.5f * (twy[i] + twy[s]) - k.fc * qx[i];
    const float fy = 0.5f * (cfr[i] + cfr[s]) * (0.5f * (ubed[i] + ubed[s]));
    const float qny = exp_face_flux(qy[i], k.dt, ry, fy, 0.5f * (hi + hs));
    qxn[i] = exp_pick(actx[i] != 0, qnx, qxn[i]);
    qyn[i] = exp_pick(acty[i] != 0, qny, qyn[i]);
  }
}

}  // namespace

void exp_momentum_runs(Model& m) {
  auto& r = m.exp.mom_runs;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  // Offsets (north, south) of a cell whose neighbours follow the row pattern
  // (east c + 1, west c - 1, south-west its south cell's west c - ss - 1);
  // (0, 0) for any other.
  auto key = [&](int c) -> std::pair<int, int> {
    const int s = c2c(3, c);
    if (c2c(2, c) != c + 1 || c2c(4, c) != c - 1 || s < 2 || s > ncells || c2c(4, s) != s - 1) return {0, 0};
    return {c2c(1, c) - c, c - s};
  };
  auto starts = [&](int c) { return c == 1 || key(c) != key(c - 1) ? 1 : 0; };
  r.n = exp_list_by_blocks(
      ncells, starts,
      [&](int n) {
        r.first.allocate(n + 1);
        r.north.allocate(std::max(n, 1));
        r.south.allocate(std::max(n, 1));
      },
      [&](int c, int at) {
        const auto [sn, ss] = key(c);
        r.first(at) = c;
        r.north(at) = sn;
        r.south(at) = ss;
      });
  r.first(r.n + 1) = ncells + 1;
}

void UPDATE_MOMENTUM(Model& m) { exp_update_momentum(m, exp_wide_vectors()); }

void exp_update_momentum(Model& m, bool wide) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  auto& flow = m.flow;
  auto& str = m.exp.str;
  const int ncells = geo.ncells;
  const int nd = geo.ncellsD;
  const bool adv = g.adv_exp;
  const float dt = g.dtexp;
  const float grav = flow.grav;
  const float ghalf = 0.5f * grav;
  const float fc = flow.fc0;
  const float rhog = flow.rhow * flow.grav;
  const float headfac = rhog > 0.0f ? 1.0f / rhog : 0.0f;  // pascals to metres of water
  const float sg = std::sqrt(grav);
  if (m.exp.mom_runs.n == 0 || m.exp.mom_runs.first(m.exp.mom_runs.n + 1) != ncells + 1) exp_momentum_runs(m);
  const auto& runs = m.exp.mom_runs;

  const int nf = geo.nmaxfaces;
  const int* c2c = geo.cell2cell.data();  // cell2cell(k, i) at c2c[nf (i - 1) + k - 1]
  auto nbr = [c2c, nf](int k, int i) { return c2c[nf * (i - 1) + k - 1]; };
  const float* eta = flow.eta.data() - 1;
  const float* zb = geo.zb.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  const float* vis = flow.vis.data() - 1;
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const float* uv = flow.uv.data() - 1;
  const float* qx = g.qx_exp.data() - 1;
  const float* qy = g.qy_exp.data() - 1;
  const float* uf = g.uf_exp.data() - 1;
  const float* vf = g.vf_exp.data() - 1;
  const float* rho = g.pfac_exp.data() - 1;
  const float* cfr = m.fric.cfrict.data() - 1;
  const float* ubed = m.fric.uelwc.data() - 1;
  const float* twx = m.met.tauwindx.data() - 1;
  const float* twy = m.met.tauwindy.data() - 1;
  const float* pat = m.met.pressatm.data() - 1;
  const float* wsx = m.wave.wavestrx.data() - 1;
  const float* wsy = m.wave.wavestry.data() - 1;
  const int* actx = g.activity_exp.data() - 1;       // column 1: west face
  const int* acty = g.activity_exp.data() + nd - 1;  // column 2: south face
  float* cfx = g.cfluxx_exp.data() - 1;
  float* cfy = g.cfluxy_exp.data() - 1;
  float* kx = g.cfluxxy_exp.data() - 1;  // x momentum through the south-west corner
  float* ky = g.cfluxyx_exp.data() - 1;  // y momentum through the south-west corner
  float* ax = g.advmixx_exp.data() - 1;
  float* ay = g.advmixy_exp.data() - 1;
  float* qxn = g.qxn_exp.data() - 1;
  float* qyn = g.qyn_exp.data() - 1;
  const FaceConsts consts{dt, ghalf, fc, headfac};
  const TableNbrs table{c2c, nf};

  // Upwind advective corner fluxes of cell i (south-west corner), as pass 1 forms them.
  auto corner_adv_x = [&](int i, int s, int w) { return corner_transport(qy[i], qy[w], uf[s], uf[i]); };
  auto corner_adv_y = [&](int i, int s, int w) { return corner_transport(qx[i], qx[s], vf[w], vf[i]); };

  // The runs of cells lo..hi, each by its row pattern or by the table.
  auto by_runs = [&](int lo, int hi, auto&& range) { exp_by_runs(runs, lo, hi, table, range); };
  auto pass1 = [&](int a, int b, auto nb) {
    exp_vectors(wide, [&]() EXP_INLINE {
      if (adv) flux_range<true>(a, b, nb, eta, zb, vis, uf, vf, qx, qy, dx, dy, sg, dt, cfx, cfy, kx, ky);
      else flux_range<false>(a, b, nb, eta, zb, vis, uf, vf, qx, qy, dx, dy, sg, dt, cfx, cfy, kx, ky);
    });
  };
  auto pass2 = [&](int a, int b, auto nb) {
    exp_vectors(wide, [&]() EXP_INLINE {
      face_range(a, b, nb, consts, eta, zb, dx, dy, rho, pat, qx, qy, wsx, wsy, twx, twy, cfr, ubed, actx, acty, cfx,
                 cfy, kx, ky, ax, ay, qxn, qyn);
    });
  };

  // Corners touching the boundary: no shear stress, only the advective part.
  // The list is ascending, so each thread mends the corners of its own cells.
  const int* wc = g.bndcorner_exp.data();
  const int nwc = g.nbndcorner_exp;
  auto wall_corners = [&](int lo, int hi) {
    for (const int* p = std::lower_bound(wc, wc + nwc, lo); p != wc + nwc && *p <= hi; ++p) {
      const int i = *p;
      const int s = nbr(3, i), w = nbr(4, i);
      kx[i] = adv ? corner_adv_x(i, s, w) : 0.0f;
      ky[i] = adv ? corner_adv_y(i, s, w) : 0.0f;
    }
  };
  // Concave corners: the advective corner fluxes of the ghost cells there,
  // from the cell-centre velocities and the cross fluxes fx, fy.  They write
  // ghost entries only, which pass 1 leaves alone.
  auto reentrant_corners = [&](const float* fx, const float* fy) {
    if (!adv) return;
    for (int k = 1; k <= g.nrecorner_exp; ++k) {
      const int c1 = g.recorner_exp(k, 1), c2 = g.recorner_exp(k, 2);
      const int c3 = g.recorner_exp(k, 3), c4 = g.recorner_exp(k, 4);
      kx[c1] = corner_transport(fy[c1], fy[c4], u[c3], u[c1]);
      ky[c2] = corner_transport(fx[c2], fx[c3], v[c4], v[c1]);
    }
  };

  // With advection the transverse transport is taken at the new step: the
  // corner fluxes are formed again from the first new fluxes, and the faces
  // updated again from them.
  auto pass3 = [&](int a, int b, auto nb) { corner_new_range(a, b, nb, uf, vf, qx, qy, qxn, qyn, kx, ky); };

  // One team region: pass 1 and the corners, one barrier (pass 2 reads the
  // neighbours' centre and corner fluxes), pass 2; with advection, after a
  // barrier the corners from the first new fluxes and, after another, pass 2
  // again.  No thread waits in between for a serial stretch.
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    const bool last = omp_get_thread_num() == omp_get_num_threads() - 1;
    by_runs(lo, hi, pass1);
    wall_corners(lo, hi);
    if (last) reentrant_corners(qx, qy);
#pragma omp barrier
    by_runs(lo, hi, pass2);
    if (adv) {
#pragma omp barrier
      by_runs(lo, hi, pass3);
      if (last) reentrant_corners(qxn, qyn);
#pragma omp barrier
      by_runs(lo, hi, pass2);
    }
  }

  // Rubble-mound faces: the porous law replaces the face update.
  if (str.struct_exp && str.rm_on) {
    auto mound = [&](int i, int w, float dist, float a, float b, float q, float cor) {
      const float t = exp_level_term(eta[i], eta[w], zb[i], zb[w], rho[i], rho[w], headfac * pat[i], headfac * pat[w]);
      return (q + dt * (-ghalf * t / dist + cor)) / (1.0f + dt * grav * a + dt * grav * b * (uv[i] + uv[w]) * 0.5f);
    };
    for (int k = 1; k <= str.nrmx_exp; ++k) {
      const int i = str.rmx_cell(k);
      if (actx[i] != 0)
        qxn[i] = mound(i, nbr(4, i), str.rmx_dist(k), str.rmx_a(k), str.rmx_b(k), qx[i], fc * qy[i]);
    }
    for (int k = 1; k <= str.nrmy_exp; ++k) {
      const int i = str.rmy_cell(k);
      if (acty[i] != 0)
        qyn[i] = mound(i, nbr(3, i), str.rmy_dist(k), str.rmy_a(k), str.rmy_b(k), qy[i], -fc * qx[i]);
    }
  }
}

}  // namespace zeb
