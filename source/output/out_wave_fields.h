// The wave group of the solution output: the KOVA writer, and the surface
// roller's fields on the flow cells, which the KOVA and DEK writers share.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

struct Model;

// The wave group of the global KOVA solution output.
void write_wave_group(Model& m, const std::string& path, float time);

// The roller's fields on the flow cells 1..ncellsD as the solution files hold
// them; each returns false (and leaves its arrays alone) when the roller has
// not given the field:
//   energy        0.5 E on the flow cells                        [J/m^2]
//   stress        (Rx, Ry) from the wave grid, its orientation   [m^2/s^2]
//   dissipation   D_r from the wave grid                          [W/m^2]
bool roller_energy_cells(const Model& m, Array<float>& w);
bool roller_stress_cells(Model& m, Array<float>& wx, Array<float>& wy);
bool roller_dissipation_cells(Model& m, Array<float>& w);

}  // namespace zeb
