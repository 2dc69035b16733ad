// The explicit unit-flux momentum update on the refinement-interface faces of
// a telescoping grid: faces between cells of different size, and faces of
// equal cells whose neighbourhood is refined.  The equation is that of the
// regular faces (exp_tel_momentum.cpp) with three changes, written here for
// an x face m with cell 1 east and cell 2 west:
//
// - The level of the larger cell is blended towards the smaller cell's
//   position: eta_L' = w_L eta_L + w_3 eta_3 + w_4 eta_4 with the weights of
//   the face, (0.75, 0.125, 0.125) over two neighbours or (0.75, 0.25) over
//   one; the beds stay those of cells 1 and 2, and the weights sum to 1, so
//   still water stays still.  Only wet levels are blended: a dry neighbour
//   (its level is bed plus film) counts with the larger cell's own level,
//   and a dry larger cell keeps its own, so a lake beside dry ground at a
//   refinement edge stays at rest.
// - A cell with two far faces has two centre fluxes, one with each; the
//   face uses their mean on its own side, and on the far side the mean of
//   the larger cell's two fluxes (two west faces) or the one formed with m.
// - The cross flux at a corner is the length-weighted mean over the up to
//   four faces that meet it, the upwind velocity above it the mean of the
//   two faces there, and the corner difference uses the mean of the corner
//   fluxes of the faces below (none on the grid's edge).
//
// Friction factors are weighted over the four cells (on y faces each at
// least 1e-6).  No Coriolis term.  Every face writes only its own entries
// from values no face of the routine writes, so the lists are split among
// the team; each face computes what it computes alone.  The faces lie
// scattered over the grid: the loops fetch the table rows of the faces a few
// places ahead, and then the values those rows name, so that the memory
// reads of several faces overlap.  A corner table with a missing face or cell
// around an interface x face is reported with labelled lines, in list order,
// and stops the run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_tel_faces.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Whether the corner table of interface x face `face` names every entry read
// around its north end: the faces of the stencil, and two cells for the face
// above.
bool corner_table_whole(const TelFaceView& s, int face) {
  const int* r = s.stencil + 8 * face;
  const int r5 = r[4];
  return r[0] != 0 && r[1] != 0 && r[2] != 0 && r5 != 0 && r[6] != 0 && r[7] != 0 && s.cells[4 * r5] != 0 &&
         s.cells[4 * r5 + 1] != 0;
}

// The interface x faces whose corner tables miss entries: every missing entry
// is listed with its label, face by face in list order, and the run stops.
void check_corner_tables(Model& m, const TelFaceView& s) {
  for (int i = 1; i <= s.nint; ++i) {
    const int face = s.inter[i];
    if (s.bnd[face] != 0 || corner_table_whole(s, face)) continue;
    const int* r = s.stencil + 8 * face;
    const int r5 = r[4];
    const struct {
      const char* label;
      int value;
    } entries[] = {{"c15 ", s.cells[4 * r5]}, {"c25 ", s.cells[4 * r5 + 1]}, {"cadvf1  ", r[0]}, {"cadvf2  ", r[1]},
                   {"cadvf5  ", r5},          {"cadvf3  ", r[2]},          {"cadvf7  ", r[6]}, {"cadvf8  ", r[7]}};
    int bad = 0;
    for (const auto& e : entries) {
      if (e.value != 0) continue;
      exp_message(m, std::string(e.label) + std::to_string(face));
      ++bad;
    }
    DIAG_PRINT_ERROR(m, "The corner table of interface x face " + std::to_string(face) + " has " +
                            std::to_string(bad) + " missing entries (listed above).");
  }
}

inline void fetch(const void* p) { __builtin_prefetch(p, 0, 3); }
inline void fetch_w(const void* p) { __builtin_prefetch(p, 1, 3); }

// Distance, in list entries, at which a loop fetches a face's table rows;
// the values they name are fetched at half of it.
constexpr int kAhead = 16;

// Fetches the table rows of face f.
inline void fetch_rows(const TelFaceView& s, int f) {
  fetch(s.far + 4 * f);
  fetch(s.cells + 4 * f);
  fetch(s.stencil + 8 * f);
  fetch(s.bnd + f);
}

// Fetches the values the advection of face f reads (its rows in cache).
inline void fetch_advection(const TelFaceView& s, const TelCells& k, int f) {
  const int e1 = s.far[4 * f], c1 = s.cells[4 * f];
  const int* r = s.stencil + 8 * f;
  fetch(s.q + f);
  fetch(s.q + e1);
  fetch(s.vel + e1);
  fetch(k.eta + c1);
  fetch(k.zb + c1);
  fetch(k.vis + c1);
  fetch_w(s.cflux + 2 * f);
  fetch_w(s.kflux + f);
  for (int j : {0, 1, 6, 7}) {
    fetch(s.dscross + r[j]);
    fetch(s.qcross + r[j]);
  }
  fetch(s.vel + r[2]);
  fetch(s.vel + r[4]);
  fetch(s.ds + r[4]);
  fetch(s.cells + 4 * r[4]);
}

// Fetches the values the momentum update of face f reads (its rows in cache).
inline void fetch_momentum(const TelFaceView& s, const TelCells& k, const TelForcing& in, int f) {
  const int* cc = s.cells + 4 * f;
  const int* r = s.stencil + 8 * f;
  const int* far = s.far + 4 * f;
  fetch(s.wgt + 4 * f);
  fetch(s.big2 + f);
  fetch(s.q + f);
  fetch_w(s.qn + f);
  fetch(s.cflux + 2 * far[2]);
  fetch(s.cflux + 2 * far[3]);
  fetch(s.kflux + r[5]);
  fetch(s.kflux + r[3]);
  for (int j = 0; j < 4; ++j) {
    const int c = cc[j];
    fetch(k.eta + c);
    fetch(k.zb + c);
    fetch(in.cfr + c);
    fetch(in.ubed + c);
  }
  for (int j = 0; j < 2; ++j) {
    const int c = cc[j];
    fetch(in.rho + c);
    fetch(in.pat + c);
    fetch(s.size + c);
    fetch(s.wave + c);
    fetch(s.wind + c);
  }
}

// The cross flux at the corner of an interface face with corner table r:
// the length-weighted mean of the cross fluxes q of the four faces there.
inline float corner_cross_flux(const TelFaceView& s, const float* q, const int* r) {
  const int r1 = r[0], r2 = r[1], r7 = r[6], r8 = r[7];
  const float len = s.dscross[r1] + s.dscross[r2] + s.dscross[r7] + s.dscross[r8];
  const float sum = q[r1] * s.dscross[r1] + q[r2] * s.dscross[r2] + q[r7] * s.dscross[r7] + q[r8] * s.dscross[r8];
  return len > 0.0f ? sum / len : 0.0f;
}

// The upwind velocity of cross flux dq at the corner of interface face f:
// the mean of the faces above it for dq < 0, else the face's own.
inline float corner_upwind(const TelFaceView& s, int f, const int* r, float dq) {
  return dq < 0.0f ? (s.vel[r[4]] + s.vel[r[2]]) * 0.5f : s.vel[f];
}

// Entries lo..hi of the interface list; false when an x face's corner table
// misses entries (the face's corner flux is then formed from face 0).
bool advection_interface(const TelFaceView& s, const TelCells& k, int lo, int hi, float adv, bool mix, TelShift sh) {
  bool whole = true;
  for (int i = lo; i <= hi; ++i) {
    if (i + kAhead <= hi) fetch_rows(s, s.inter[i + kAhead]);
    if (i + kAhead / 2 <= hi) fetch_advection(s, k, s.inter[i + kAhead / 2]);
    const int f = s.inter[i];
    const int e1 = s.far[4 * f], e2 = s.far[4 * f + 1];
    if (e1 > 0) {
      const int c1 = s.cells[4 * f], c2 = s.cells[4 * f + 1];
      s.cflux[2 * f] = tel_centre_flux(s, k, f, e1, c1, c2, tel_cell_beyond(s, e1, c1), adv, mix, sh);
      s.cflux[2 * f + 1] = e2 == 0 ? 0.0f : tel_centre_flux(s, k, f, e2, c1, c2, tel_cell_beyond(s, e2, c1), adv, mix, sh);
    } else {
      s.cflux[2 * f] = 0.0f;
      s.cflux[2 * f + 1] = 0.0f;
    }
    if (s.bnd[f] != 0) {
      s.kflux[f] = 0.0f;
      continue;
    }
    // A face whose table has lost an entry is reported by the caller and the
    // run stops; its cells are not read (cell 0 lies outside the arrays).
    if (s.is_x && !corner_table_whole(s, f)) {
      whole = false;
      s.kflux[f] = 0.0f;
      continue;
    }
    const int* r = s.stencil + 8 * f;
    const int r5 = r[4];
    const float dq = corner_cross_flux(s, s.qcross, r);
    const float up = corner_upwind(s, f, r, dq);
    const float d = mix ? tel_corner_shear(s, k, f, r5) : 0.0f;
    s.kflux[f] = adv * dq * up - d;
  }
  return whole;
}

void momentum_interface(const TelFaceView& s, const TelCells& k, const TelForcing& in, int lo, int hi) {
  const float floor = s.is_x ? -3.0e38f : 1.0e-6f;  // the y faces' least friction factors
  for (int i = lo; i <= hi; ++i) {
    if (i + kAhead <= hi) {
      const int g = s.inter[i + kAhead];
      fetch_rows(s, g);
      fetch(s.wgt + 4 * g);
    }
    if (i + kAhead / 2 <= hi) fetch_momentum(s, k, in, s.inter[i + kAhead / 2]);
    const int f = s.inter[i];
    if (s.bnd[f] != 0) continue;
    const int* cc = s.cells + 4 * f;
    const int c1 = cc[0], c2 = cc[1];
    const int c3 = cc[2] > 0 ? cc[2] : c1, c4 = cc[3] > 0 ? cc[3] : c1;  // a missing cell has weight 0
    const float* w = s.wgt + 4 * f;
    // Depths with the larger cell's level blended towards the smaller cell.
    // A dry cell's level is its bed plus a film, not a water surface: a dry
    // neighbour takes part with the larger cell's own level, and a dry larger
    // cell is not blended, so still water beside dry ground stays still.
    const int big = s.big2[f] != 0 ? c2 : c1;
    const float hdry = in.hdry;
    const auto wet = [&](int c) { return k.eta[c] - k.zb[c] > hdry; };
    const bool big_wet = wet(big);
    const float e3 = big_wet && wet(c3) ? k.eta[c3] : k.eta[big];
    const float e4 = big_wet && wet(c4) ? k.eta[c4] : k.eta[big];
    const double blend = double{w[2]} * e3 + double{w[3]} * e4;
    double h1, h2;
    if (s.big2[f] != 0) {
      h1 = double{k.eta[c1]} - k.zb[c1];
      h2 = double{w[1]} * k.eta[c2] + blend - k.zb[c2];
    } else {
      h1 = double{w[0]} * k.eta[c1] + blend - k.zb[c1];
      h2 = double{k.eta[c2]} - k.zb[c2];
    }
    const float tl = exp_level_term_h(h1, h2, k.zb[c1], k.zb[c2], in.rho[c1], in.rho[c2], in.headfac * in.pat[c1],
                                      in.headfac * in.pat[c2]);
    const float dxf = (s.size[c1] + s.size[c2]) * 0.5f;
    const int* far = s.far + 4 * f;
    const float* cf = s.cflux;
    const float here = far[1] != 0 ? (cf[2 * f] + cf[2 * f + 1]) * 0.5f : cf[2 * f];
    const int p = far[2], q = far[3];
    const float there = q != 0 ? (cf[2 * p] + cf[2 * q]) * 0.5f : cf[2 * p + s.side[i] - 1];
    const int* r = s.stencil + 8 * f;
    const float below = (tel_corner_below(s.kflux, r[5], f) + tel_corner_below(s.kflux, r[3], f)) * 0.5f;
    const float corner = (s.kflux[f] - below) / s.ds[f];
    const float cfric = std::max(0.5f * (w[0] * in.cfr[c1] + w[1] * in.cfr[c2] + w[2] * in.cfr[c3] + w[3] * in.cfr[c4]), floor);
    const float ubed =
        std::max(0.5f * (w[0] * in.ubed[c1] + w[1] * in.ubed[c2] + w[2] * in.ubed[c3] + w[3] * in.ubed[c4]), floor);
    const float hf = std::max(static_cast<float>((static_cast<float>(h1) + static_cast<float>(h2)) * 0.5f), floor);
    const float wave = (s.wave[c1] + s.wave[c2]) * 0.5f;
    const float wind = (s.wind[c1] + s.wind[c2]) * 0.5f;
    const float rhs = -in.ghalf * tl / dxf + wave - (here - there) / dxf - corner + wind;
    s.qn[f] = exp_face_flux(s.q[f], in.dt, rhs, cfric * ubed, hf);
  }
}

}  // namespace

void exp_tel_interface_corner_change(const TelFaceView& s, float adv) {
  const auto [lo, hi] = exp_my_block(1, s.nint);
  for (int i = lo; i <= hi; ++i) {
    const int f = s.inter[i];
    float d = 0.0f;
    if (s.bnd[f] == 0 && (!s.is_x || corner_table_whole(s, f))) {
      const int* r = s.stencil + 8 * f;
      const float dq = corner_cross_flux(s, s.qcross, r), dqn = corner_cross_flux(s, s.qncross, r);
      d = adv * (dqn * corner_upwind(s, f, r, dqn) - dq * corner_upwind(s, f, r, dq));
    }
    s.kdelta[f] = d;
    s.kflux[f] += d;
  }
}

void exp_tel_interface_momentum(const TelFaceView& s, const TelCells& k, const TelForcing& in) {
  const auto [lo, hi] = exp_my_block(1, s.nint);
  momentum_interface(s, k, in, lo, hi);
}

void UPDATE_ADVECTION_TEL(Model& m) {
  const float adv = static_cast<float>(m.exp.g.use_advection_exp);
  const bool mix = m.exp.g.use_mixing_exp == 1;
  const TelShift sh{std::sqrt(m.flow.grav), m.exp.g.dtexp};
  const TelCells k = tel_cells(m);
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
  bool whole = true;
#pragma omp parallel if (x.nint + y.nint > kParallelMinItems) reduction(&& : whole)
  {
    const auto [xa, xb] = exp_my_block(1, x.nint);
    whole = advection_interface(x, k, xa, xb, adv, mix, sh);
    const auto [ya, yb] = exp_my_block(1, y.nint);
    advection_interface(y, k, ya, yb, adv, mix, sh);
  }
  if (!whole) check_corner_tables(m, x);
}

void UPDATE_MOMENTUM_TEL(Model& m) {
  const TelCells k = tel_cells(m);
  const TelForcing in = tel_forcing(m);
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
#pragma omp parallel if (x.nint + y.nint > kParallelMinItems)
  {
    const auto [xa, xb] = exp_my_block(1, x.nint);
    momentum_interface(x, k, in, xa, xb);
    const auto [ya, yb] = exp_my_block(1, y.nint);
    momentum_interface(y, k, in, ya, yb);
  }
}

}  // namespace zeb
