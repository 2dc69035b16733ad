// Bed-load velocities of the sediment library (SED_LIB) [m/s].  Stateless,
// single precision; any thread may call them.
//
// With the transport stage T = max(tau/taucr - 1, 1e-15) (the floor keeps the
// powers defined below the threshold) and the grain velocity scale
// V = sqrt((s - 1) g d):
//   van Rijn (1984, J. Hydraul. Eng. 110(10))   ub = 1.5 V T^0.6
//   its square-root form (the one the total-load correction uses)
//                                               ub = 1.64 sqrt((s - 1) g d T) = 1.64 V T^0.5
//   Greimann                                    ub = 1.1 V Tr^0.67 (1 - exp(-5 Tr)),  Tr = max(tau/taucr, 1e-15)
//   Fredsoe and Deigaard (1992) shape, a u* (1 - 0.7 sqrt(theta_c/theta)) with a = 10,
//   written on four arguments:                  ub = 10 sqrt(a2/a1) (1 - 0.7 sqrt(a2/a4)), 0 when a4 <= a3
// Arguments: g gravity [m/s^2], tau the bed (grain) shear stress [Pa], taucr the
// critical shear stress [Pa], s the specific gravity, d the grain diameter [m].
#pragma once

namespace zeb {

float BEDVEL_VANRIJN(float g, float tau, float taucr, float s, float d);
float BEDVEL_VANRIJN_WU(float g, float tau, float taucr, float s, float d);
float BEDVEL_GREIMANN(float g, float tau, float taucr, float s, float d);
float BEDVEL_FREDSOE(float a1, float a2, float a3, float a4);

}  // namespace zeb
