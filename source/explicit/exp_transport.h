// The transport records of the explicit step: set-up, the cell water volume
// they hold, and the salinity step.
//
// The water volume of cell i at level z is por(i) (z - zb(i)) dx(i) dy(i),
// formed in single precision in that order (difference, times dx, times dy,
// times the porosity); por is the storage porosity of a rubble-mound cell and
// 1 elsewhere, so an open cell's volume is (z - zb) dx dy to the last bit.
#pragma once

#include "core/model.h"

namespace zeb {

// Pointers for the volume of one cell after another: the porosity array
// (nullptr: 1 everywhere), bed and cell sizes, all indexed from 1.
struct ExpVolume {
  const float* por = nullptr;
  const float* zb = nullptr;
  const float* dx = nullptr;
  const float* dy = nullptr;

  explicit ExpVolume(const Model& m)
      : por(m.exp.str.por_cell_exp.allocated() ? m.exp.str.por_cell_exp.data() - 1 : nullptr),
        zb(m.geo.zb.data() - 1),
        dx(m.geo.dx.data() - 1),
        dy(m.geo.dy.data() - 1) {}

  // Water volume of cell i at level z [m^3].
  float operator()(int i, float z) const {
    const float v = (z - zb[i]) * dx[i] * dy[i];
    return por ? v * por[i] : v;
  }
};

// The water volume of cell i at level z [m^3] (one cell; loops keep an ExpVolume).
inline float exp_water_volume(const Model& m, int i, float z) { return ExpVolume(m)(i, z); }

// The salinity step's two halves: boundary values, then the concentrations.
void UPDATE_SALINITY_BC(Model& m);
void UPDATE_SALT_CONC(Model& m);
void UPDATE_SALINITY_BC_TEL(Model& m);
void UPDATE_SALT_CONC_TEL(Model& m);
// The cohesive flux-boundary file: header line and first two records into
// the tables of EXP_TRANSPORT_DEF (errors name the file and line).
void exp_read_cohesive_bc(Model& m);

}  // namespace zeb
