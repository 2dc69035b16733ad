// The explicit unit-flux momentum update on the regular faces of a
// telescoping grid: faces between two cells of the same size, each with a
// single face on its far side and a plain corner on either end.  The
// discrete equation is the Cartesian one, written on faces.  For an x face f
// with cell 1 (east) and cell 2 (west), dx_f = (dx_1 + dx_2)/2:
//
//   q' = [q + dt (-(g/2) T/dx_f + F_wave - A + tau_f)] / [1 + dt c_f U_f / H_f]
//   A  = (C_1 - C_2)/dx_f + (K_f - K_s)/ds_f
//
// T the level-gradient term (exact for still water over any bed), F_wave and
// tau_f the means of the two cells' wave forcing and wind stress, and the
// friction factors c_f, U_f, H_f the means of the two cells (on x faces each
// at least 1e-6).  C_1 is the momentum flux through the centre of cell 1,
// formed from f and the cell's far face (advxx_tel), C_2 the same of cell 2
// (stored with cell 2's west face); K_f is the flux across the corner at the
// north end of f (advxy_tel), formed from the cross fluxes of the two y faces
// there, upwind in the face velocity, minus the corner shear, and K_s the
// same at the face below.  A face whose cell above is a ghost cell is its own
// face above: no shear there; a corner on the grid's edge below carries
// nothing (tel_corner_below).  There is no Coriolis term.  The y faces are
// the mirror image (north for east, east for north).
//
// Every face writes its centre and corner fluxes, 0 where it has none (no
// far face beyond cell 1, a ghost cell at the face), so the work arrays need
// no clearing before the step.  The advection routines of both face
// families run before both momentum routines: a regular face's centre flux may come from an interface face on
// the far side of its cell, and conversely.  Every loop writes only its own
// face's entries; the result does not depend on the number of threads.
// Along runs of consecutive regular faces (exp_tel_runs.cpp) the loops read
// cells and faces at fixed offsets from the face number and work on whole
// vectors; they name the entries the tables name and do the same operations.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_tel_faces.h"
#include "explicit/exp_wide.h"

namespace zeb {

namespace {

// A pointer that numbers an array's entries from 1; an array left empty (no
// entries of its kind on this grid) stays a null pointer.
template <class T>
T* from_one(T* p) {
  return p ? p - 1 : nullptr;
}

}  // namespace

TelFaceView tel_x_faces(Model& m) {
  auto& t = m.exp.tel;
  TelFaceView s;
  s.nface = t.nfacex_tel;
  s.cells = t.tel_xface_cells.data();
  s.far = t.tel_xface_xnbr.data();
  s.stencil = t.tel_xface_stencil.data();
  s.bnd = t.tel_xface_bnd.data();
  s.wgt = t.tel_xface_wgt.data();
  s.big2 = t.tel_xface_wside.data();
  s.ds = t.dsx_tel.data();
  s.dscross = t.dsy_tel.data();
  s.q = t.qx_tel.data();
  s.qcross = t.qy_tel.data();
  s.vel = t.uf_tel.data();
  s.qn = t.qxn_tel.data();
  s.cflux = t.advxx_tel.data();
  s.kflux = t.advxy_tel.data();
  s.reg = from_one(t.xreg_tel.data());
  s.nreg = t.nxreg_tel;
  s.runs = &t.xreg_runs_tel;
  s.inter = from_one(t.xint_tel.data());
  s.side = from_one(t.xint_side_tel.data());
  s.nint = t.nxint_tel;
  s.size = from_one(m.geo.dx.data());
  s.wave = from_one(m.wave.wavestrx.data());
  s.wind = from_one(m.met.tauwindx.data());
  s.qncross = t.qyn_tel.data();
  s.kdelta = t.qxwork_tel.data();
  s.is_x = true;
  return s;
}

TelFaceView tel_y_faces(Model& m) {
  auto& t = m.exp.tel;
  TelFaceView s;
  s.nface = t.nfacey_tel;
  s.cells = t.tel_yface_cells.data();
  s.far = t.tel_yface_ynbr.data();
  s.stencil = t.tel_yface_stencil.data();
  s.bnd = t.tel_yface_bnd.data();
  s.wgt = t.tel_yface_wgt.data();
  s.big2 = t.tel_yface_sside.data();
  s.ds = t.dsy_tel.data();
  s.dscross = t.dsx_tel.data();
  s.q = t.qy_tel.data();
  s.qcross = t.qx_tel.data();
  s.vel = t.vf_tel.data();
  s.qn = t.qyn_tel.data();
  s.cflux = t.advyy_tel.data();
  s.kflux = t.advyx_tel.data();
  s.reg = from_one(t.yreg_tel.data());
  s.nreg = t.nyreg_tel;
  s.runs = &t.yreg_runs_tel;
  s.inter = from_one(t.yint_tel.data());
  s.side = from_one(t.yint_side_tel.data());
  s.nint = t.nyint_tel;
  s.size = from_one(m.geo.dy.data());
  s.wave = from_one(m.wave.wavestry.data());
  s.wind = from_one(m.met.tauwindy.data());
  s.qncross = t.qxn_tel.data();
  s.kdelta = t.qywork_tel.data();
  s.is_x = false;
  return s;
}

TelCells tel_cells(Model& m) {
  return {from_one(m.flow.eta.data()), from_one(m.geo.zb.data()), from_one(m.flow.vis.data())};
}

TelForcing tel_forcing(Model& m) {
  const float rhog = m.flow.rhow * m.flow.grav;
  return {m.exp.g.dtexp,
          0.5f * m.flow.grav,
          rhog > 0.0f ? 1.0f / rhog : 0.0f,
          from_one(m.exp.g.pfac_exp.data()),
          from_one(m.met.pressatm.data()),
          from_one(m.fric.cfrict.data()),
          from_one(m.fric.uelwc.data()),
          m.exp.g.hdry_exp};
}

namespace {

// Centre and corner fluxes of regular face f, its cells, far face and corner
// faces given: e the far face of cell c1 and ce the cell beyond it, x1 and x2
// the cross faces at the corner above, a the face above with cells a1, a2.
template <bool Centre, bool Corner>
EXP_BODY void advect_face(const TelFaceView& s, const TelCells& k, int f, int c1, int c2, int e, int ce, int x1, int x2,
                        int a, int a1, int a2, float adv, bool mix, TelShift sh) {
  if (Centre) {
    s.cflux[2 * f] = tel_centre_flux(s, k, f, e, c1, c2, ce, adv, mix, sh);
    s.cflux[2 * f + 1] = 0.0f;
  }
  if (Corner) {
    const float bq = (s.qcross[x1] + s.qcross[x2]) * 0.5f;
    const float up = bq < 0.0f ? s.vel[a] : s.vel[f];
    const float d = mix ? tel_corner_shear_of(s, k, f, a, c1, c2, a1, a2) : 0.0f;
    s.kflux[f] = adv * bq * up - d;
  }
}

// The regular faces k = a..b of the list, entries from the tables.
void advection_table(const TelFaceView& s, const TelCells& k, int a, int b, float adv, bool mix, TelShift sh) {
  for (int j = a; j <= b; ++j) {
    const int f = s.reg[j];
    const int e = s.far[4 * f];
    const int c1 = s.cells[4 * f], c2 = s.cells[4 * f + 1];
    const int* r = s.stencil + 8 * f;
    if (e > 0) {
      advect_face<true, false>(s, k, f, c1, c2, e, tel_cell_beyond(s, e, c1), 0, 0, 0, 0, 0, adv, mix, sh);
    } else {
      s.cflux[2 * f] = 0.0f;
      s.cflux[2 * f + 1] = 0.0f;
    }
    if (s.bnd[f] == 0) {
      const int r5 = r[4];
      advect_face<false, true>(s, k, f, c1, c2, e, 0, r[0], r[1], r5, s.cells[4 * r5], s.cells[4 * r5 + 1], adv, mix,
                               sh);
    } else {
      s.kflux[f] = 0.0f;
    }
  }
}

// The faces fa..fb of a run, entries at the offsets o from the face number.
template <bool Mix>
EXP_BODY void advection_pattern(const TelFaceView& s, const TelCells& k, int fa, int fb, const int* o, float adv,
                                TelShift sh) {
  const int oc1 = o[kRunCell1], oc2 = o[kRunCell2], oe = o[kRunFar1], ox1 = o[kRunCross1], ox2 = o[kRunCross2];
  const int oa = o[kRunAbove], oa1 = o[kRunAboveCell1], oa2 = o[kRunAboveCell2], oce = o[kRunFar1Cell1];
#pragma omp simd
  for (int f = fa; f <= fb; ++f)
    advect_face<true, true>(s, k, f, f + oc1, f + oc2, f + oe, f + oce, f + ox1, f + ox2, f + oa, f + oa1, f + oa2, adv,
                            Mix, sh);
}

void advection_regular(const TelFaceView& s, const TelCells& k, int a, int b, float adv, bool mix, TelShift sh) {
  tel_by_runs(
      s, a, b, [&](int ja, int jb) { advection_table(s, k, ja, jb, adv, mix, sh); },
      [&](int fa, int fb, const int* o) {
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE {
          if (mix) advection_pattern<true>(s, k, fa, fb, o, adv, sh);
          else advection_pattern<false>(s, k, fa, fb, o, adv, sh);
        });
      });
}

// New flux of regular face f with cells c1, c2, w the far face of cell 2 and
// s6 the face below.  Again: the flux of the first pass changed by the
// change of the corner fluxes (kdelta) at the new cross fluxes, under the
// same friction.
template <bool Again>
EXP_BODY void momentum_face(const TelFaceView& s, const TelCells& k, const TelForcing& in, int f, int c1, int c2, int w,
                          int s6, float floor) {
  const float cf = std::max((in.cfr[c1] + in.cfr[c2]) * 0.5f, floor);
  const float uf = std::max((in.ubed[c1] + in.ubed[c2]) * 0.5f, floor);
  const float hf = std::max(((k.eta[c1] - k.zb[c1]) + (k.eta[c2] - k.zb[c2])) * 0.5f, floor);
  if constexpr (Again) {
    const float dk = (s.kdelta[f] - tel_corner_below(s.kdelta, s6, f)) / s.ds[f];
    s.qn[f] = exp_pick(hf > 0.0f, s.qn[f] - in.dt * dk / (1.0f + in.dt * cf * uf / hf), 0.0f);
    return;
  }
  const float tl = exp_level_term(k.eta[c1], k.eta[c2], k.zb[c1], k.zb[c2], in.rho[c1], in.rho[c2],
                                  in.headfac * in.pat[c1], in.headfac * in.pat[c2]);
  const float dxf = (s.size[c1] + s.size[c2]) * 0.5f;
  const float am = (s.cflux[2 * f] - s.cflux[2 * w]) / dxf + (s.kflux[f] - tel_corner_below(s.kflux, s6, f)) / s.ds[f];
  const float wave = (s.wave[c1] + s.wave[c2]) * 0.5f;
  const float wind = (s.wind[c1] + s.wind[c2]) * 0.5f;
  s.qn[f] = exp_face_flux(s.q[f], in.dt, -in.ghalf * tl / dxf + wave - am + wind, cf * uf, hf);
}

// The faces fa..fb of a run, entries at the offsets o from the face number.
template <bool Again>
EXP_BODY void momentum_pattern(const TelFaceView& s, const TelCells& k, const TelForcing& in, int fa, int fb,
                               const int* o, float floor) {
  const int oc1 = o[kRunCell1], oc2 = o[kRunCell2], ow = o[kRunFar2], ob = o[kRunBelow];
#pragma omp simd
  for (int f = fa; f <= fb; ++f) momentum_face<Again>(s, k, in, f, f + oc1, f + oc2, f + ow, f + ob, floor);
}

// New fluxes of the regular faces k = a..b of the list.
template <bool Again = false>
void momentum_regular(const TelFaceView& s, const TelCells& k, const TelForcing& in, int a, int b) {
  const float floor = s.is_x ? 1.0e-6f : -3.0e38f;  // the x faces' least friction factors
  tel_by_runs(
      s, a, b,
      [&](int ja, int jb) {
        for (int j = ja; j <= jb; ++j) {
          const int f = s.reg[j];
          if (s.bnd[f] != 0) continue;
          momentum_face<Again>(s, k, in, f, s.cells[4 * f], s.cells[4 * f + 1], s.far[4 * f + 2],
                               s.stencil[8 * f + 5], floor);
        }
      },
      [&](int fa, int fb, const int* o) {
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE { momentum_pattern<Again>(s, k, in, fa, fb, o, floor); });
      });
}

// The change of the advective corner flux of regular face f (cross faces x1,
// x2 at its north end, a the face above) when the cross flux is taken from
// the new fluxes; the corner flux takes it, kdelta keeps it.
EXP_BODY void corner_change(const TelFaceView& s, int f, int x1, int x2, int a, float adv) {
  const float bq = (s.qcross[x1] + s.qcross[x2]) * 0.5f;
  const float bqn = (s.qncross[x1] + s.qncross[x2]) * 0.5f;
  const float d = adv * (bqn * (bqn < 0.0f ? s.vel[a] : s.vel[f]) - bq * (bq < 0.0f ? s.vel[a] : s.vel[f]));
  s.kdelta[f] = d;
  s.kflux[f] += d;
}

// The corner changes of the regular faces k = a..b of the list (none at a
// boundary face).
void corner_change_regular(const TelFaceView& s, int a, int b, float adv) {
  tel_by_runs(
      s, a, b,
      [&](int ja, int jb) {
        for (int j = ja; j <= jb; ++j) {
          const int f = s.reg[j];
          const int* r = s.stencil + 8 * f;
          if (s.bnd[f] == 0) corner_change(s, f, r[0], r[1], r[4], adv);
          else s.kdelta[f] = 0.0f;
        }
      },
      [&](int fa, int fb, const int* o) {
        const int ox1 = o[kRunCross1], ox2 = o[kRunCross2], oa = o[kRunAbove];
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE {
#pragma omp simd
          for (int f = fa; f <= fb; ++f) corner_change(s, f, f + ox1, f + ox2, f + oa, adv);
        });
      });
}

}  // namespace

void UPDATE_ADVECTION_TEL_REG(Model& m) {
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
  const TelCells k = tel_cells(m);
  const float adv = static_cast<float>(m.exp.g.use_advection_exp);
  const bool mix = m.exp.g.use_mixing_exp == 1;
  const TelShift sh{std::sqrt(m.flow.grav), m.exp.g.dtexp};
#pragma omp parallel if (x.nreg + y.nreg > kParallelMinItems)
  {
    const auto [xa, xb] = exp_my_block(1, x.nreg);
    advection_regular(x, k, xa, xb, adv, mix, sh);
#pragma omp barrier
    const auto [ya, yb] = exp_my_block(1, y.nreg);
    advection_regular(y, k, ya, yb, adv, mix, sh);
  }
}

// The last of the momentum rows.  With advection the transverse transport
// is then taken at the new step, as on Cartesian grids (exp_momentum.cpp):
// the advective corner fluxes of every face, regular and interface, are
// formed again with the cross fluxes of the first new fluxes (the face
// velocities and the corner shear stay those of the current step), and every
// face is updated again with them: an interface face in full, a regular face
// by the change of its corner difference under the same friction.  With the
// current cross fluxes the x momentum carried across rows does not balance
// continuity, which takes the new ones, and a strong current splits into
// rows.  One team region: the regular faces, a barrier, the corner changes,
// a barrier, the faces again.
void UPDATE_MOMENTUM_TEL_REG(Model& m) {
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
  const TelCells k = tel_cells(m);
  const TelForcing in = tel_forcing(m);
  const float adv = static_cast<float>(m.exp.g.use_advection_exp);
  const int items = x.nreg + y.nreg + (adv != 0.0f ? x.nint + y.nint : 0);
#pragma omp parallel if (items > kParallelMinItems)
  {
    const auto [xa, xb] = exp_my_block(1, x.nreg);
    momentum_regular(x, k, in, xa, xb);
    const auto [ya, yb] = exp_my_block(1, y.nreg);
    momentum_regular(y, k, in, ya, yb);
    if (adv != 0.0f) {
#pragma omp barrier
      corner_change_regular(x, xa, xb, adv);
      corner_change_regular(y, ya, yb, adv);
      exp_tel_interface_corner_change(x, adv);
      exp_tel_interface_corner_change(y, adv);
#pragma omp barrier
      exp_tel_interface_momentum(x, k, in);
      exp_tel_interface_momentum(y, k, in);
      momentum_regular<true>(x, k, in, xa, xb);
      momentum_regular<true>(y, k, in, ya, yb);
    }
  }
}

}  // namespace zeb
