// The per-cell inputs of the quasi-3D routines, shared by the profile, the
// dispersion and the derived-velocity drivers.  Waves take part when the run
// mode has them (3 or more) and their fields exist on the flow cells.
#pragma once

#include "quasi3d/q3d_lib.h"

namespace zeb {

struct Model;

// Eulerian current U = u - us, V = v - vs and bed stress vector [Pa] along it;
// with streaming (and the streaming switch on, waves present) the wave
// boundary-layer streaming stress is removed along the wave direction.
void q3d_bed_stress(const Model& m, int i, bool streaming, double& U, double& V, double& tbx, double& tby);

// Surface stress [Pa] from breaking waves and roller (scaled by eveff) and
// wind, and the surface shear velocity [m/s].
void q3d_surface_stress(const Model& m, int i, double& tsx, double& tsy, double& ustars);

// A cell in the surf zone: waves present and wavediss > 0.001.
bool q3d_surf_zone(const Model& m, int i);

// The streamwise family's parameters outside the surf zone.
struct Q3dStreamParams {
  double Wx = 0, Wy = 0;  // wind relative to the Eulerian current [m/s]
  double zs = 0, zb = 0;  // normalised surface and bed roughness [-]
  double K = 0;           // streamline curvature [1/m]
  double Ax = 0, Ay = 0;  // transverse amplitude [m/s]
};
Q3dStreamParams q3d_stream_params(const Model& m, int i, double U, double V);

// Surf-zone coefficients: the surface-quadratic set with nu = mean eddy
// viscosity when q3dsurfprof is 1, else the surface-log set on the linear eddy
// viscosity.  Returns the mean, bottom eddy viscosity and slope.
void q3d_surf_coef(const Model& m, int i, double tsx, double tsy, double tbx, double tby, double ustars, Q3dCoef& c,
                   double& nu, double& nub, double& slope);

}  // namespace zeb
