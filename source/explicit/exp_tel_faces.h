// One direction of the face tables of a telescoping grid, as plain pointers:
// the momentum routines of the explicit step run the same code over the x
// faces (along x, cross direction y) and over the y faces (along y, cross x).
//
// Face-indexed arrays start at face 0 (a placeholder of zero length and zero
// flux); cell-indexed pointers are shifted so that cell c is entry c.
#pragma once

#include "core/model.h"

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
  const int* reg = nullptr;      // regular faces, entry k at reg[k]
  int nreg = 0;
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
};
TelForcing tel_forcing(Model& m);

// Momentum flux along the direction through the centre of cell c (cell 1 of
// face f, with far face e): first-order upwind advection of the mean flux of
// the two faces, plus the viscous flux H nu (u_f - u_e)/size = -H nu du/dx.
inline float tel_centre_flux(const TelFaceView& s, const TelCells& k, int f, int e, int c, float adv, bool mix) {
  const float a = (s.q[f] + s.q[e]) * 0.5f;
  const float up = a > 0.0f ? s.vel[f] : s.vel[e];
  const float v = mix ? (k.eta[c] - k.zb[c]) * k.vis[c] * (s.vel[f] - s.vel[e]) / s.size[c] : 0.0f;
  return adv * a * up + v;
}

// Viscous flux nu_c H_c (u_a - u_f)/ds across the corner between face f and
// face a beyond it (a = f: none), nu_c and H_c means over the four cells of
// the two faces.
inline float tel_corner_shear(const TelFaceView& s, const TelCells& k, int f, int a) {
  const int c1 = s.cells[4 * f], c2 = s.cells[4 * f + 1], c3 = s.cells[4 * a], c4 = s.cells[4 * a + 1];
  const float nuc = (k.vis[c1] + k.vis[c2] + k.vis[c3] + k.vis[c4]) * 0.25f;
  const float hc = (k.eta[c1] + k.eta[c2] + k.eta[c3] + k.eta[c4]) * 0.25f - (k.zb[c1] + k.zb[c2] + k.zb[c3] + k.zb[c4]) * 0.25f;
  return nuc * hc * (s.vel[a] - s.vel[f]) / ((s.ds[f] + s.ds[a]) * 0.5f);
}

}  // namespace zeb
