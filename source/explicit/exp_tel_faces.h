// One direction of the face tables of a telescoping grid, as plain pointers:
// the momentum routines of the explicit step run the same code over the x
// faces (along x, cross direction y) and over the y faces (along y, cross x).
//
// Face-indexed arrays start at face 0 (a placeholder of zero length and zero
// flux); cell-indexed pointers are shifted so that cell c is entry c.
#pragma once

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_tel_runs.h"
#include "explicit/exp_wide.h"

namespace zeb {

struct TelFaceView {
  int nface = 0;
  const int* cells = nullptr;    // (4, 0:n): row 1 cell ahead (east/north), 2 behind, 3-4 blended cells
  const int* far = nullptr;      // (4, 0:n): rows 1-2 far faces of cell 1, rows 3-4 of cell 2
  const int* stencil = nullptr;  // (8, 0:n): the faces around the corner at the face's north (east) end
  const int* bnd = nullptr;      // (0:n) a cell of the face is a ghost cell
  const float* wgt = nullptr;    // (4, 0:n) weights of the four cells
  const int* big2 = nullptr;     // (0:n) cell 2 is the larger cell
  const float* ds = nullptr;     // face lengths
  const float* dscross = nullptr;  // face lengths of the cross faces
  const float* q = nullptr;      // current unit flux [m^2/s]
  const float* qcross = nullptr; // current unit flux of the cross faces [m^2/s]
  const float* vel = nullptr;    // face velocity [m/s]
  float* qn = nullptr;           // new unit flux [m^2/s]
  float* cflux = nullptr;        // (2, 0:n) centre momentum fluxes of cell 1 (advxx_tel, tel_xflux)
  float* kflux = nullptr;        // (0:n) corner momentum flux (advxy_tel, tel_xcorner)
  const float* qncross = nullptr;  // new unit flux of the cross faces [m^2/s]
  float* kdelta = nullptr;       // (0:n) change of the corner flux at the new cross fluxes (qxwork_tel)
  const int* reg = nullptr;      // regular faces, entry k at reg[k]
  int nreg = 0;
  const EXP_TEL_RUNS* runs = nullptr;  // runs of the regular-face list
  const int* inter = nullptr;    // interface faces, entry k at inter[k]
  const int* side = nullptr;     // which far face of the larger cell 2 the k-th interface face is
  int nint = 0;
  const float* size = nullptr;   // cell size along the direction (dx or dy), cell c at size[c]
  const float* wave = nullptr;   // wave forcing along the direction per cell [m^2/s^2]
  const float* wind = nullptr;   // kinematic wind stress along the direction per cell [m^2/s^2]
  bool is_x = true;
};

// The x faces (cross faces: the y faces) and the y faces (cross: the x faces).
TelFaceView tel_x_faces(Model& m);
TelFaceView tel_y_faces(Model& m);

// The table entries of a regular face f that the regular-face loops read, as
// offsets from f in a run (EXP_TEL_RUNS::off, the runs of the regular faces): cells 1 and 2, the far face of
// cell 1 and of cell 2, the two cross faces at the corner above, the face
// above, the face below, the two cells of the face above, and the cell beyond
// the far face of cell 1.
enum TelRunField {
  kRunCell1,
  kRunCell2,
  kRunFar1,
  kRunFar2,
  kRunCross1,
  kRunCross2,
  kRunAbove,
  kRunBelow,
  kRunAboveCell1,
  kRunAboveCell2,
  kRunFar1Cell1,
  kTelRunFields
};

// Calls table(a, b) or pattern(fa, fb, off) over the entries lo..hi of the
// regular-face list of s, split at its runs (off[k], k a TelRunField).
// The table rows of the regular faces of entries a..b (at most
// kTelAheadItems of them) are fetched ahead.
template <class Table, class Pattern>
void tel_by_runs(const TelFaceView& s, int lo, int hi, Table&& table, Pattern&& pattern) {
  tel_by_runs(s.runs, s.reg, lo, hi, table, pattern, [&](int a, int b) {
    for (int j = a; j <= std::min(b, a + kTelAheadItems - 1); ++j) {
      const int f = s.reg[j];
      __builtin_prefetch(s.cells + 4 * f);
      __builtin_prefetch(s.far + 4 * f);
      __builtin_prefetch(s.stencil + 8 * f);
      __builtin_prefetch(s.bnd + f);
    }
  });
}

// Calls one(f, c1, c2) for every face f of s, regular and interface, with its
// cells 1 and 2, in the calling thread's share of the two lists (called by
// every thread of a team, or by one thread alone).  Along the runs of regular
// faces the cells lie at fixed offsets and the loop is a vector loop: `one`
// (an EXP_INLINE lambda) must touch no other face's values.
//
// With a second function in_run, the faces of the runs take in_run(f, c1, c2)
// instead (faces with no ghost cell, each with a far face on both sides).
// With a third, needs_one(f, c1, c2) (an EXP_INLINE function returning 0 or
// 1, reading only), a run in which a face needs `one` after all takes `one`
// on all its faces.
template <class One, class InRun, class NeedsOne>
void tel_face_pairs(const TelFaceView& s, One&& one, InRun&& in_run, NeedsOne&& needs_one) {
  const auto [a, b] = exp_my_block(1, s.nreg);
  tel_by_runs(
      s, a, b,
      [&](int ja, int jb) {
        for (int j = ja; j <= jb; ++j) {
          const int f = s.reg[j];
          one(f, s.cells[4 * f], s.cells[4 * f + 1]);
        }
      },
      [&](int fa, int fb, const int* o) {
        const int o1 = o[kRunCell1], o2 = o[kRunCell2];
        int need = 0;
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE {
          // A plain loop that only reads: the compiler vectorizes its reduction
          // (an OpenMP reduction clause here keeps it scalar).
          const auto needs = needs_one;
          int n = 0;
          for (int f = fa; f <= fb; ++f) n |= needs(f, f + o1, f + o2);
          need = n;
        });
        if (need != 0) {
          for (int f = fa; f <= fb; ++f) one(f, f + o1, f + o2);
          return;
        }
        exp_vectors(exp_wide_vectors(), [&]() EXP_INLINE {
#pragma omp simd
          for (int f = fa; f <= fb; ++f) in_run(f, f + o1, f + o2);
        });
      });
  const auto [ia, ib] = exp_my_block(1, s.nint);
  for (int i = ia; i <= ib; ++i) {
    const int f = s.inter[i];
    one(f, s.cells[4 * f], s.cells[4 * f + 1]);
  }
}
template <class One, class InRun>
void tel_face_pairs(const TelFaceView& s, One&& one, InRun&& in_run) {
  tel_face_pairs(s, one, in_run, [](int, int, int) EXP_INLINE { return 0; });
}
template <class One>
void tel_face_pairs(const TelFaceView& s, One&& one) {
  tel_face_pairs(s, one, one);
}

// Levels, beds and eddy viscosity per cell (cell c at entry c).
struct TelCells {
  const float* eta;
  const float* zb;
  const float* vis;
};
TelCells tel_cells(Model& m);

// Constants and per-cell inputs of the face update (cell c at entry c).
struct TelForcing {
  float dt, ghalf, headfac;  // time step [s], g/2, pascals to metres of water
  const float* rho;          // relative density of the pressure terms
  const float* pat;          // atmospheric pressure [Pa]
  const float* cfr;          // drag coefficient
  const float* ubed;         // near-bed speed [m/s]
  float hdry;                // wet/dry threshold depth [m]
};
TelForcing tel_forcing(Model& m);

// sqrt(g) and the time step, for the advective momentum flux in
// supercritical flow (exp_upwind_momentum_flux).
struct TelShift {
  float sg, dt;
};

// The corner flux k[below] at the south (west) end of face f, below the
// face its table names there.  Where a ghost cell lies below, the table
// names f itself: that corner lies on the grid's edge, where the cross flux
// of a wall is 0 and no shear acts, so it carries nothing (as the corners of
// a Cartesian grid's edge), not the flux of f's own corner above.  Taking
// k[f] there cancelled the momentum carried across f's north end, so along
// south and west walls an oblique current kept x (y) momentum it passed on,
// and a strong bore running into such a wall blew up.
inline float tel_corner_below(const float* k, int below, int f) { return exp_pick(below != f, k[below], 0.0f); }

// The cell beyond far face e of cell c (e's cell 1), c itself where the table
// names none.
inline int tel_cell_beyond(const TelFaceView& s, int e, int c) {
  const int b = s.cells[4 * e];
  return b > 0 ? b : c;
}

// The interface faces of s in the calling thread's share of their list
// (called by every thread of a team): the change of their advective corner
// fluxes when the cross flux is taken from the new fluxes (into the corner
// fluxes and kdelta), and their new fluxes.
void exp_tel_interface_corner_change(const TelFaceView& s, float adv);
void exp_tel_interface_momentum(const TelFaceView& s, const TelCells& k, const TelForcing& in);

// Momentum flux along the direction through the centre of cell c (cell 1 of
// face f, with far face e): first-order upwind advection, the momentum flux
// q u of the upwind face (f when the mean flux of the two faces is positive,
// else e), plus the viscous flux H nu (u_f - u_e)/size = -H nu du/dx.  As on
// Cartesian grids (exp_momentum.cpp), the mean flux times the upwind
// velocity would grow a saw-tooth behind a shock.  cb is the cell behind f
// (its cell 2), ce the cell beyond e (its cell 1): the upwind face's upstream
// cell, whose depth the flux leans towards in supercritical flow
// (exp_upwind_momentum_flux).
inline float tel_centre_flux(const TelFaceView& s, const TelCells& k, int f, int e, int c, int cb, int ce, float adv,
                             bool mix, TelShift sh) {
  const float a = (s.q[f] + s.q[e]) * 0.5f;
  const float hc = k.eta[c] - k.zb[c], dtdx = sh.dt / s.size[c];
  const float flux = a > 0.0f ? exp_upwind_momentum_flux(s.q[f], s.vel[f], k.eta[cb] - k.zb[cb], hc, sh.sg, dtdx)
                              : exp_upwind_momentum_flux(s.q[e], s.vel[e], k.eta[ce] - k.zb[ce], hc, sh.sg, dtdx);
  const float v = mix ? (k.eta[c] - k.zb[c]) * k.vis[c] * (s.vel[f] - s.vel[e]) / s.size[c] : 0.0f;
  return adv * flux + v;
}

// Viscous flux nu_c H_c (u_a - u_f)/ds across the corner between face f and
// face a beyond it (a = f: none), nu_c and H_c means over the four cells of
// the two faces (c1, c2 of f, c3, c4 of a).
inline float tel_corner_shear_of(const TelFaceView& s, const TelCells& k, int f, int a, int c1, int c2, int c3,
                                 int c4) {
  const float nuc = (k.vis[c1] + k.vis[c2] + k.vis[c3] + k.vis[c4]) * 0.25f;
  const float hc = (k.eta[c1] + k.eta[c2] + k.eta[c3] + k.eta[c4]) * 0.25f - (k.zb[c1] + k.zb[c2] + k.zb[c3] + k.zb[c4]) * 0.25f;
  return nuc * hc * (s.vel[a] - s.vel[f]) / ((s.ds[f] + s.ds[a]) * 0.5f);
}

// The same with the cells (c1, c2 of f, c3, c4 of a) read from the tables.
inline float tel_corner_shear(const TelFaceView& s, const TelCells& k, int f, int a) {
  return tel_corner_shear_of(s, k, f, a, s.cells[4 * f], s.cells[4 * f + 1], s.cells[4 * a], s.cells[4 * a + 1]);
}

}  // namespace zeb
