// The telescoping set-up's shared pieces: the per-face arrays of one face
// direction, seen through one record so that the x and the y faces are built
// by the same code, and the stages of the telescoping table builder.
#pragma once

#include "core/array.h"

namespace zeb {

struct Model;
struct EXP_TELESCOPING;

// The face arrays of one direction (x faces: the x names; y faces: the y names).
struct TelFaceSet {
  Array<int, 2>& stencil;   // (8, 0..n) tel_xface_stencil / tel_yface_stencil
  Array<int, 2>& cells;     // (4, 0..n) tel_xface_cells / tel_yface_cells
  Array<int, 2>& along;     // (4, 0..n) tel_xface_xnbr / tel_yface_ynbr
  Array<float>& q;          // qx_tel / qy_tel
  Array<float>& qn;         // qxn_tel / qyn_tel
  Array<float>& ds;         // dsx_tel / dsy_tel
  Array<float>& vel;        // uf_tel / vf_tel
  Array<float>& cross;      // advxy_tel / advyx_tel
  Array<float>& cflux;      // cfluxx_tel / cfluxy_tel
  Array<float, 2>& wgt;     // (4, 0..n) tel_xface_wgt / tel_yface_wgt
  Array<float, 2>& adv;     // (2, 0..n) advxx_tel / advyy_tel
  Array<int>& bnd;          // tel_xface_bnd / tel_yface_bnd
  Array<int>& same;         // tel_xface_same / tel_yface_same
  Array<int>& side;         // tel_xface_wside / tel_yface_sside
  Array<int>& wet;          // tel_xface_wet / tel_yface_wet
};

TelFaceSet tel_xfaces(EXP_TELESCOPING& t);
TelFaceSet tel_yfaces(EXP_TELESCOPING& t);

// The face stencils of the interior faces.
void exp_tel_stencils(Model& m);
// Water-level boundary face lists, start state, work and forcing arrays, cell
// and face classes, interface side selectors.
void exp_tel_start(Model& m);

}  // namespace zeb
