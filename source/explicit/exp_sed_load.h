// The cell balance of the explicit non-equilibrium step, shared by both grid
// families.  A total-load concentration C [kg/m^3] with the correction
// factor b stands for the suspended load M = C V / b [kg] in the water
// volume V [m^3].  Over the interval T [s]:
//   M_new = M_old + T (N + a A (C* - C_new)),   C_new = b M_new / V_new
// N the net face flux into the cell [kg/s], a = alphat ws [m/s], A the cell
// area [m^2], C* the class capacity.  M_old is carried with the factor b1 of
// the previous interval, so a factor that changes between intervals moves
// no sediment; the exchange takes the new concentration, so it only draws
// C towards C* and the bed takes exactly what the water gives:
//   C_new = b (C V_old / b1 + T (N + a A C*)) / (V_new + T b a A).
// The face fluxes are held to what their donor cell can give: where the
// outflow of the interval, T times the sum of the fluxes leaving the cell,
// exceeds its load M_old, every flux leaving that cell is scaled by the
// share just below M_old / outflow, so no load falls below zero.  Where the
// outflow is within the load (the interval's sediment Courant number below
// 1) the share is 1 and the fluxes stand as computed.
#pragma once

#include <algorithm>

#include "core/model.h"

namespace zeb {

// The share of a cell's outflow [kg] that its load [kg] allows.
inline float exp_sed_outflow_share(float load, float outflow) {
  if (!(outflow > load)) return 1.0f;
  return load > 0.0f ? 0.9999f * load / outflow : 0.0f;
}

// The shares of every cell (ncellsD), set to 1 when first needed; returns
// them indexed from 1.
float* exp_sed_shares(Model& m);

// f(c, yface) for every ghost cell c listed by a flux string (those of the
// north and east edges, which hold the river faces there), in string order.
template <class F>
void exp_for_river_ghosts(const Model& m, F&& f) {
  const auto& qstr = m.exp.bc.qstr_exp;
  for (std::size_t s = 0; s < m.bnd.bnd_q.size() && s < qstr.size(); ++s) {
    const auto& str = m.bnd.bnd_q[s];
    for (int j = 1; j <= str.ncells; ++j)
      if (str.cells(j) > m.geo.ncells) f(str.cells(j), qstr[s].yface);
  }
}

// The river faces of those ghost cells (cfx, cfy indexed from 1) times the
// share of the cell each flux leaves.
void exp_sed_limit_ghost_faces(Model& m, float* cfx, float* cfy, const float* share);

// The new concentration of one class in one cell (the balance above).
inline float exp_sed_new_conc(float C, float vold, float b, float b1, float net, float aws_area, float cstar,
                              float vnew, float T) {
  const float load = C * vold / b1 + T * (net + aws_area * cstar);
  return b * load / (vnew + T * b * aws_area);
}

// After a bed change the load of each updated cell stands in the water the
// cell now holds: the record's volume becomes (etan - zb) dx dy and every
// class concentration C V / V_new, so the load C V / b is unchanged.
void exp_sed_keep_loads(Model& m);

}  // namespace zeb
