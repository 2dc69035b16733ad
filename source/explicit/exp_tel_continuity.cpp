// Face velocities, wet/dry rules, continuity and the end-of-step copy of the
// explicit step on telescoping grids, where fluxes live on numbered x and y
// faces (cell 1 of an x face lies east of it, cell 2 west; north and south
// for y faces).
//
// Face velocities: u = qx / hbar on every x face, v = qy / hbar on every y
// face, hbar the mean total depth of the face's two cells (0 without water).
//
// Before the momentum update every face between two dry cells loses its
// flux and is flagged not wet; after it, every face, boundary faces
// included, follows the face rule (no flow between dry cells, none out of a
// dry cell into a wet one beyond what the step's current fluxes carry into
// the dry cell, as on Cartesian grids); the face of a river string that
// carries water in keeps the string's flux.
//
// Continuity: a cell with one face per side
//   etan = eta + ((qx_w - qx_e) dy + (qy_s - qy_n) dx) dt / (dx dy)
// and a cell with two faces on a side sums the face fluxes times the face
// lengths over its eight face slots (an empty slot is face 0, of length 0).
// Every cell's new level is formed from its own faces alone, so both kinds
// of cell are updated in parallel; a rubble-mound cell divides the change by
// its porosity.  The floor and wet flag are those of the Cartesian step.
#include <algorithm>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_face_terms.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_tel_faces.h"
#include "explicit/exp_tel_runs.h"
#include "explicit/exp_wide.h"

namespace zeb {

// Faces between two dry cells are few: every flag is set, then a plain loop
// over the face table clears those faces (its branch is almost never taken).
void UPDATE_WETDRY_TEL_PRE(Model& m) {
  auto& t = m.exp.tel;
  const int nfx = t.nfacex_tel, nfy = t.nfacey_tel;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float hdry = m.exp.g.hdry_exp;
  const int* xc = t.tel_xface_cells.data();
  const int* yc = t.tel_yface_cells.data();
  float* qxn = t.qxn_tel.data();
  float* qyn = t.qyn_tel.data();
  int* xwet = t.tel_xface_wet.data();  // xface_wet_tel
  int* ywet = t.tel_yface_wet.data();
  auto dry = [&](int c) { return eta[c] - zb[c] <= hdry; };
#pragma omp parallel if (nfx + nfy > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int f = 0; f <= nfx; ++f) xwet[f] = 1;
#pragma omp for schedule(static)
    for (int f = 0; f <= nfy; ++f) ywet[f] = 1;
#pragma omp for schedule(static)
    for (int f = 1; f <= nfx; ++f) {
      if (dry(xc[4 * f]) && dry(xc[4 * f + 1])) {
        qxn[f] = 0.0f;
        xwet[f] = 0;
      }
    }
#pragma omp for schedule(static)
    for (int f = 1; f <= nfy; ++f) {
      if (dry(yc[4 * f]) && dry(yc[4 * f + 1])) {
        qyn[f] = 0.0f;
        ywet[f] = 0;
      }
    }
  }
}

// The rule after the momentum update: every face of both directions walks
// once, regular faces along their runs, the rest through the tables.  Each
// face writes only its own entries.
void UPDATE_WETDRY_TEL(Model& m) {
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float hdry = m.exp.g.hdry_exp;
  const int ncells = m.geo.ncells;
  const int* slot = m.exp.tel.tel_cellface.data() - 9;  // slot k of cell c at slot[8 c + k]
  // The rate [m^3/s] at which the step's current fluxes carry water into
  // active cell c through its eight face slots (0 for a ghost cell; an empty
  // slot is face 0, of no length and no flux).
  const auto inflow = [=](int c) {
    if (c < 1 || c > ncells) return 0.0f;
    const int* sc = slot + 8 * c;
    float in = 0.0f;
    for (int k = 1; k <= 2; ++k) {
      const int fn = sc[k], fe = sc[k + 2], fs = sc[k + 4], fw = sc[k + 6];
      in += std::max(-y.q[fn], 0.0f) * y.ds[fn] + std::max(-x.q[fe], 0.0f) * x.ds[fe] +
            std::max(y.q[fs], 0.0f) * y.ds[fs] + std::max(x.q[fw], 0.0f) * x.ds[fw];
    }
    return in;
  };
  const auto rule = [&](const TelFaceView& s) {
    return [=, qn = s.qn, ds = s.ds](int f, int c1, int c2) EXP_INLINE {
      qn[f] = exp_wetdry_face_fed(qn[f], c2, c1, eta[c2] - zb[c2] <= hdry, eta[c1] - zb[c1] <= hdry, ds[f], inflow);
    };
  };
  // The same rule without branches, for the vector loops along the runs:
  // no flux between dry cells, none out of a dry cell (A west or south, B
  // east or north).  A run with a face the rule closes between a dry and a
  // wet cell (rare) takes the whole rule instead.
  const auto stops = [=](float q, int c1, int c2) EXP_INLINE {
    const int a = eta[c2] - zb[c2] <= hdry, b = eta[c1] - zb[c1] <= hdry;
    return (a & b) | (a & (1 - b) & static_cast<int>(q > 0.0f)) | ((1 - a) & b & static_cast<int>(q < 0.0f));
  };
  const auto rule_run = [&](const TelFaceView& s) {
    return [=, qn = s.qn](int f, int c1, int c2) EXP_INLINE { qn[f] = exp_pick(stops(qn[f], c1, c2) != 0, 0.0f, qn[f]); };
  };
  const auto fed_run = [&](const TelFaceView& s) {
    return [=, qn = s.qn](int f, int c1, int c2) EXP_INLINE {
      const int a = eta[c2] - zb[c2] <= hdry, b = eta[c1] - zb[c1] <= hdry;
      return stops(qn[f], c1, c2) & (a ^ b);
    };
  };
#pragma omp parallel if (x.nface + y.nface > kParallelMinItems)
  {
    tel_face_pairs(x, rule(x), rule_run(x), fed_run(x));
    tel_face_pairs(y, rule(y), rule_run(y), fed_run(y));
  }
  auto& t = m.exp.tel;
  exp_flux_strings_inflow(m, t.qx_tel, t.qxn_tel, t.qy_tel, t.qyn_tel);
}

void UPDATE_UV_FROM_QXQY_TEL(Model& m) {
  const TelFaceView x = tel_x_faces(m), y = tel_y_faces(m);
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const auto velocity = [&](const float* q, float* vel) {
    return [=](int f, int c1, int c2) EXP_INLINE { vel[f] = exp_face_velocity(q[f], c1, c2, eta, zb); };
  };
  // The same without a branch, for the vector loops along the runs.
  const auto velocity_run = [&](const float* q, float* vel) {
    return [=](int f, int c1, int c2) EXP_INLINE {
      const float hbar = ((eta[c1] - zb[c1]) - zb[c2] + eta[c2]) * 0.5f;
      const bool water = hbar != 0.0f;
      vel[f] = exp_pick(water, q[f] / exp_pick(water, hbar, 1.0f), 0.0f);
    };
  };
#pragma omp parallel if (x.nface + y.nface > kParallelMinItems)
  {
    tel_face_pairs(x, velocity(x.q, m.exp.tel.uf_tel.data()), velocity_run(x.q, m.exp.tel.uf_tel.data()));
    tel_face_pairs(y, velocity(y.q, m.exp.tel.vf_tel.data()), velocity_run(y.q, m.exp.tel.vf_tel.data()));
  }
}

void UPDATE_WSE_TEL(Model& m) {
  auto& t = m.exp.tel;
  auto& g = m.exp.g;
  auto& str = m.exp.str;
  const int nd = m.geo.ncellsD;
  const float* eta = m.flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  const float* qxn = t.qxn_tel.data();
  const float* qyn = t.qyn_tel.data();
  const float* dsx = t.dsx_tel.data();
  const float* dsy = t.dsy_tel.data();
  const int* cf = t.tel_cellface.data();  // tel_cellface(s, c) at cf[8 (c - 1) + s - 1]
  const int* held = g.activity_exp.data() + 2 * nd - 1;  // column 3: level computed
  float* etan = g.etan_exp.data() - 1;
  int* iwet = m.flow.iwet.data() - 1;
  const float dt = g.dtexp;
  const float hdry = g.hdry_exp;
  // Net inflow of cell c over its eight face slots [m^3/s].
  auto eight = [&](int c) {
    const int* f = cf + 8 * (c - 1);
    return -qxn[f[2]] * dsx[f[2]] - qxn[f[3]] * dsx[f[3]] + qxn[f[6]] * dsx[f[6]] + qxn[f[7]] * dsx[f[7]] -
           qyn[f[0]] * dsy[f[0]] - qyn[f[1]] * dsy[f[1]] + qyn[f[4]] * dsy[f[4]] + qyn[f[5]] * dsy[f[5]];
  };
  // Cells with one face per side.  Each writes only its own level and flag
  // from its own four faces, so the list may be split among the team.
  const int ns = t.nsimple_tel;
  auto one = [&](int c, int east, int west, int north, int south) {
    if (held[c] != 0)
      etan[c] = eta[c] + ((qxn[west] - qxn[east]) * dy[c] + (qyn[south] - qyn[north]) * dx[c]) * dt / (dx[c] * dy[c]);
    exp_floor_and_flag(c, etan, zb, iwet, hdry);
  };
  // The same without branches, for the vector loops along the runs: the new
  // level is formed for every cell and kept where the level is computed.
  const double film = 0.1 * static_cast<double>(hdry);
  auto one_run = [=](int c, int east, int west, int north, int south) EXP_INLINE {
    const float formed =
        eta[c] + ((qxn[west] - qxn[east]) * dy[c] + (qyn[south] - qyn[north]) * dx[c]) * dt / (dx[c] * dy[c]);
    const float e = exp_pick(held[c] != 0, formed, etan[c]);
    const float d = e - zb[c];
    etan[c] = exp_pick(film >= static_cast<double>(d), static_cast<float>(static_cast<double>(zb[c]) + film), e);
    iwet[c] = d <= hdry ? 0 : 1;
  };
#pragma omp parallel if (ns > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ns);
    tel_simple_cells(t, lo, hi, one, one_run);
  }
  const int* joint = t.joint_tel.data() - 1;  // refcell_tel
  const int nj = t.njoint_tel;
#pragma omp parallel for schedule(static) if (nj > kParallelMinItems)
  for (int k = 1; k <= nj; ++k) {
    const int c = joint[k];
    if (held[c] != 0) etan[c] = eta[c] + eight(c) * dt / (dx[c] * dy[c]);
    exp_floor_and_flag(c, etan, zb, iwet, hdry);
  }
  if (str.struct_exp && str.rm_on) {
    for (int j = 1; j <= str.nrm_exp; ++j) {
      const int c = str.rm_cell(j);
      if (held[c] == 0) continue;
      etan[c] = eta[c] + (1.0f / str.rm_por(j)) * eight(c) * dt / (dx[c] * dy[c]);
      exp_floor_and_flag(c, etan, zb, iwet, hdry);
    }
  }
  for (int k = 1; k <= m.exp.g.nghost_tel; ++k) etan[m.exp.g.tel_ghost_pair(2, k)] = etan[m.exp.g.tel_ghost_pair(1, k)];
}

void UPDATE_VARIABLES_TEL(Model& m) {
  auto& t = m.exp.tel;
  const int ncells = m.geo.ncells;
  const int nfx = t.nfacex_tel, nfy = t.nfacey_tel;
  float* eta = m.flow.eta.data() - 1;
  const float* etan = m.exp.g.etan_exp.data() - 1;
  float* qx = t.qx_tel.data();
  float* qy = t.qy_tel.data();
  const float* qxn = t.qxn_tel.data();
  const float* qyn = t.qyn_tel.data();
#pragma omp parallel if (ncells + nfx + nfy > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) eta[i] = etan[i];
#pragma omp for schedule(static)
    for (int f = 1; f <= nfx; ++f) qx[f] = qxn[f];
#pragma omp for schedule(static)
    for (int f = 1; f <= nfy; ++f) qy[f] = qyn[f];
  }
  for (int k = 1; k <= m.exp.g.nghost_tel; ++k) eta[m.exp.g.tel_ghost_pair(2, k)] = eta[m.exp.g.tel_ghost_pair(1, k)];
}

}  // namespace zeb
