// Structure hooks of the implicit flow step, and the discharge laws they use.
//
// STRUCT_WETDRY and STRUCT_POND run inside the wet/dry update; STRUCT_FLUX
// at the end of every boundary-flux update; STRUCT_UV and STRUCT_PP at the
// end of the momentum and pressure-correction boundary assembly; STRUCT_VIS
// after the face eddy viscosities; STRUCT_VELBND and FLUXTHRUSTRUCTURE once
// after the last outer iteration.  No structure discharge enters the face
// fluxes: method-1 gates and weirs and every culvert move their water between
// the neighbouring cells as sinks and sources of the pressure correction.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;

void STRUCT_WETDRY(Model& m);
void STRUCT_POND(Model& m, const Array<int>& before, Array<int>& after);
void STRUCT_VELBND(Model& m);
// After the new velocities became the old time level: the old velocities of
// the cells that STRUCT_VELBND doubled are halved again, so the doubling
// stays in the step's output but does not drive the next step's transient
// term.  Does nothing when no doubling happened since the last call.
void struct_velbnd_old_level(Model& m);
// Scales the current velocities that STRUCT_VELBND doubles by f, leaving
// its record of the doubling alone: a continued run takes the doubling out
// (f = 0.5, exact) to evaluate the step it continues as that step did, and
// puts it back (f = 2).
void struct_velbnd_scale(Model& m, float f);
// The unit discharges of the method-1 gates and weirs from the levels in
// force, as the last update of the boundary fluxes leaves them (STRUCT_FLUX
// without the culverts, whose discharge is averaged with the previous one).
void struct_opening_discharges(Model& m);
void STRUCT_VIS(Model& m);

// A unit discharge and its derivatives with respect to the upstream and
// downstream levels.
struct StructQ {
  float q = 0.0f, dqup = 0.0f, dqdn = 0.0f;
};

// Orifice of a tide gate cell, from the upstream level: q [m^2/s].
//   zb bed of the cell, openh opening height, zbot gate bottom, dist
//   distribution coefficient, coef flow coefficient, wet 0 or 1.
// The sluice law q = q' sqrt(dh) (dh the head, q' = C a sqrt(2 g)) has a
// slope that grows without bound as the head vanishes, and its tangent at a
// head dh reaches zero discharge at the head -dh.  The outer iterations,
// which linearise the discharge in the levels on either side, then throw
// the head past zero at every iteration, further each time: the discharge
// flips from side to side and the step does not converge.  Below the head
// dh_t the discharge therefore follows q' sqrt(dh_t) (5 x - x^3) / 4,
// x = dh / dh_t: the sign of the head, the value and the slope of the
// sluice law at dh_t, nearly linear (its tangent passes close to zero head),
// with the finite slope 1.25 q' / sqrt(dh_t) at zero head.  At and above
// dh_t the sluice law holds unchanged.  dh_t = 1 cm is small beside the
// heads that drive a gate and keeps that slope within reach of the
// neighbours' storage over a step (with 2 mm, steps of 5 to 10 minutes
// still failed in a tidal channel).
inline constexpr float kGateLinearHead = 0.01f;  // dh_t [m]
StructQ gate_unit_discharge(float etaup, float etadn, float zb, float openh, float zbot, float dist, float coef,
                            float wet, float grav);
// Weir cell with exponential submergence: q [m^2/s].
StructQ weir_unit_discharge(float etaup, float etadn, float zb, float coef, float dist, float wet, float sqrtgrav);

// One culvert evaluated at the bay and sea levels, before the half-way
// averaging: q [m^3/s] bay to sea, its derivatives with respect to the bay
// and sea levels [m^2/s], the barrel velocity [m/s]; average false when the
// culvert is finished without averaging (flap gate against the flow, water
// below the inverts).
struct CulvertQ {
  float q = 0.0f, dqbay = 0.0f, dqsea = 0.0f, vel = 0.0f;
  bool average = true;
};
CulvertQ culvert_discharge(const Model& m, int c, float etabay, float etasea);

// Whether tide gate k opens by its schedule at the time of the model clock
// (types 1, 2 and 4; type 3 reads the water levels).
bool gate_opens(const Model& m, int k);

namespace struct_detail {
// Mean water levels of the neighbours of cell i across its bay faces and
// its sea faces (each face once), and the wet factor: 0 when any of these
// neighbours is dry.  A side without a face gives 0.
struct SideLevels {
  float bay = 0.0f, sea = 0.0f, wet = 1.0f;
};
SideLevels side_levels(const Model& m, int i, int facebay, int facesea);
}  // namespace struct_detail

}  // namespace zeb
