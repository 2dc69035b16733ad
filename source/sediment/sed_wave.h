// Wave-related sediment transport and the orbital velocity of constant waves.
//
// The capacity formula gives per cell and class a potential transport QwsP
// [kg/m/s] along the wave direction (positive with the waves); the actual
// transport is Qws = pbk(layer 1) QwsP.  It crosses each face f of cell i
// with the face's wave-direction coefficient a = ds (w_f . n_f) [m]
// (w_f the wave unit vector at the face, n_f the outward normal; 0 beside a
// dry cell), upwind, split into what leaves and what enters:
//   S(i) = sum_f [ max(-a Qws(n_f), 0) - max(a Qws(i), 0) ]       [kg/s]
// so every face carries one rate out of one cell into the other and the
// basin total of S is 0.  Where Qws keeps one sign this is the upwind rule
//   S(i) = - sum_f (a Qws(n) > 0 ? a Qws(i) : a Qws(n)).
// A face to a dummy cell passes a Qws(i) when the dummy carries the cell's
// value (open boundary strings) and nothing when it carries none (walls).
// S / A_i is added to Sb [kg/m^2/s].
//
// Constant waves: the wave length by the explicit approximation
//   L = L0 tanh((2 pi h / L0)^0.75)^(2/3),  L0 = g T^2 / (2 pi),
// and the linear-theory bed orbital velocity  Uw = pi H / (T sinh(kh)),  the
// height held at 0.78 h.
#pragma once

namespace zeb {

struct Model;

// Qws of every cell (the dummy cells of boundary strings take their cell's),
// and the wave-related term added to Sb.
void SED_WAVE(Model& m);
// Worb of every active cell from whgtconst and wperconst.
void UPDATE_CONST_WAVE(Model& m);

}  // namespace zeb
