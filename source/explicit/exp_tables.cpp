// Cartesian tables of the explicit solver: the ghost-cell sources, the
// per-cell face arrays and the start water level, the boundary and re-entrant
// corners, the activity flags and the open-boundary extrapolation tables.
//
// Faces: cell c carries its west face (x quantities) and its south face (y
// quantities); its east face is carried by cell2cell(2, c), its north face by
// cell2cell(1, c).  Slots: 1 north, 2 east, 3 south, 4 west.
#include <vector>

#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

void ensure(Array<float>& a, int n, float v = 0.0f) {
  if (!a.allocated()) {
    a.allocate(n);
    a.fill(v);
  }
}

// The water-level strings whose cells the explicit step holds at their
// boundary level: every single-level string, every tidal string, every
// multiple-level string and (flags only) every multiple-level-and-velocity
// string.
template <class F>
void for_level_strings(Model& m, bool with_velocity_strings, F&& f) {
  auto& bnd = m.bnd;
  for (auto& s : bnd.bnd_h) f(s.cells, s.ncells);
  for (auto& s : bnd.bnd_th) f(s.cells, s.ncells);
  for (auto& s : bnd.bnd_mh) f(s.cells, s.ncells);
  if (with_velocity_strings)
    for (auto& s : bnd.bnd_mhv) f(s.cells, s.ncells);
}

}  // namespace

void INITIALIZE_FLOW_ARRAYS(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  auto& flow = m.flow;
  const int ncells = geo.ncells;
  const int nd = geo.ncellsD;
  const auto& c2c = geo.cell2cell;

  // 1. Ghost sources: cells ascending, slots 1..4, one entry per boundary face.
  int nghost = 0;
  for (int c = 1; c <= ncells; ++c)
    for (int k = 1; k <= 4; ++k)
      if (c2c(k, c) > ncells) ++nghost;
  g.ghost_src_exp.allocate(nghost);
  int at = 0;
  for (int c = 1; c <= ncells; ++c)
    for (int k = 1; k <= 4; ++k)
      if (c2c(k, c) > ncells) g.ghost_src_exp(++at) = c;

  // 2-4. Per-cell arrays and their start values.
  for (Array<float>* a : {&g.qx_exp, &g.qxn_exp, &g.qy_exp, &g.qyn_exp, &g.etan_exp, &g.uf_exp, &g.vf_exp,
                          &g.advmixx_exp, &g.advmixy_exp, &g.uc_exp, &g.vc_exp, &g.pfac_exp})
    a->allocate(nd);
  g.uc_exp.fill(0.005f);
  g.vc_exp.fill(0.005f);
  g.pfac_exp.fill(1.0f);
  for (Array<float>* a : {&flow.eta, &flow.h, &flow.u, &flow.v, &flow.uv}) ensure(*a, nd);
  if (!flow.iwet.allocated()) flow.iwet.allocate(nd);
  flow.iwet.fill(1);

  // The start level: still water at 0 on a cold start; on a hot start (or an
  // initial-condition file) the loaded level, where a level of -999 means dry.
  const bool cold = m.hot.coldstart;
  if (cold) flow.eta.fill(0.0f);
  else {
    DIAG_PRINT_WARNING(m, "The explicit solver restarts the face fluxes at 0:",
                       "  the water levels of the start state are kept, its fluxes and velocities are not.");
  }
  if (g.adv_exp || g.mix_exp) {
    for (Array<float>* a : {&g.cfluxx_exp, &g.cfluxxy_exp, &g.cfluxy_exp, &g.cfluxyx_exp}) a->allocate(nd);
  }

  // 6. A film of 0.9 hdry on ground that is dry or shallower than that.
  const float film = 0.9f * g.hdry_exp;
  for (int i = 1; i <= ncells; ++i) {
    const float e = flow.eta(i);
    const bool dry_mark = !cold && e <= -998.0f;
    if (dry_mark || e - geo.zb(i) <= film) {
      flow.eta(i) = static_cast<float>(static_cast<double>(geo.zb(i)) + 0.9 * static_cast<double>(g.hdry_exp));
    }
  }
  for (int i = 1; i <= nd; ++i) g.etan_exp(i) = flow.eta(i);

  // 7. Ghost values.
  for (int k = 1; k <= nghost; ++k) {
    const int s = g.ghost_src_exp(k);
    flow.eta(ncells + k) = flow.eta(s);
    g.etan_exp(ncells + k) = g.etan_exp(s);
    geo.zb(ncells + k) = geo.zb(s);
  }

  // 8. Re-entrant corners at the north-west corner of a cell (advection only).
  g.nrecorner_exp = 0;
  if (g.adv_exp) {
    std::vector<std::array<int, 4>> rows;
    for (int c = 1; c <= ncells; ++c) {
      const int n = c2c(1, c);
      if (n <= ncells) continue;
      const int w = c2c(4, c);
      if (w > ncells) continue;
      const int nw = c2c(1, w);
      if (nw > ncells) continue;
      const int e = c2c(2, nw);
      if (e <= ncells) continue;
      rows.push_back({n, e, c, nw});
    }
    g.nrecorner_exp = static_cast<int>(rows.size());
    if (!rows.empty()) {
      g.recorner_exp.allocate(g.nrecorner_exp, 4);
      for (int r = 1; r <= g.nrecorner_exp; ++r)
        for (int j = 1; j <= 4; ++j) g.recorner_exp(r, j) = rows[r - 1][j - 1];
    }
  }

  // 9. Cells whose south-west corner point lies on the boundary.
  std::vector<int> corners;
  for (int i = 1; i <= ncells; ++i) {
    const int w = c2c(4, i);
    const int s = c2c(3, i);
    const bool hit = w > ncells || c2c(3, w) > ncells || s > ncells || c2c(4, s) > ncells;
    if (hit) corners.push_back(i);
  }
  g.nbndcorner_exp = static_cast<int>(corners.size());
  g.bndcorner_exp.allocate(g.nbndcorner_exp);
  for (int k = 1; k <= g.nbndcorner_exp; ++k) g.bndcorner_exp(k) = corners[k - 1];

  // 10. Forcing arrays the step reads, where the set-up made none.
  ensure(m.met.pressatm, nd);
  ensure(m.wave.wavestrx, nd);
  ensure(m.wave.wavestry, nd);
  ensure(m.met.tauwindx, nd);
  ensure(m.met.tauwindy, nd);
}

void INITIALIZE_ACTIVITYARRAY(Model& m) {
  auto& g = m.exp.g;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const auto& c2c = m.geo.cell2cell;
  auto& act = g.activity_exp;
  act.allocate(nd, 3);
  for (int i = 1; i <= ncells; ++i)
    for (int j = 1; j <= 3; ++j) act(i, j) = 1;

  for (int i = 1; i <= ncells; ++i) {
    if (c2c(4, i) > ncells) act(i, 1) = 0;
    if (c2c(3, i) > ncells) act(i, 2) = 0;
  }

  for_level_strings(m, true, [&](const Array<int>& cells, int n) {
    for (int k = 1; k <= n; ++k) {
      const int c = cells(k);
      const int p = cells(std::max(k - 1, 1));
      const int q = cells(std::min(k + 1, n));
      const int w = c2c(4, c);
      const int s = c2c(3, c);
      act(c, 3) = 0;
      if (w > ncells) act(c, 1) = 0;
      if (s > ncells) act(c, 2) = 0;
      if (s == p || s == q) act(c, 2) = 0;
      if (w == p || w == q) act(c, 1) = 0;
    }
  });
}

void INITIALIZE_EXTRAPOLATIONS_QZT(Model& m) {
  auto& bc = m.exp.bc;
  const auto& bnd = m.bnd;
  const int ncells = m.geo.ncells;
  const auto& c2c = m.geo.cell2cell;
  bc.extrap_n1 = bc.extrap_n2 = bc.extrap_n3 = bc.extrap_n4 = 0;
  if (bnd.nbnd_h < 1 && bnd.nbnd_mh < 1 && bnd.nbnd_th < 1) return;

  std::vector<std::array<int, 2>> t1, t2, t3, t4;
  for_level_strings(m, false, [&](const Array<int>& cells, int n) {
    for (int k = 1; k <= n; ++k) {
      const int c = cells(k);
      const int north = c2c(1, c);
      const int east = c2c(2, c);
      if (north > ncells) t1.push_back({north, c});
      if (east > ncells) t3.push_back({east, c});
      if (c2c(3, c) > ncells && north >= 1) t2.push_back({c, north});
      if (c2c(4, c) > ncells && east >= 1) t4.push_back({c, east});
    }
  });
  auto store = [](const std::vector<std::array<int, 2>>& rows, Array<int, 2>& tab, int& n) {
    n = static_cast<int>(rows.size());
    tab.allocate(n, 2);
    for (int r = 1; r <= n; ++r) {
      tab(r, 1) = rows[r - 1][0];
      tab(r, 2) = rows[r - 1][1];
    }
  };
  store(t1, bc.extrap_tab1, bc.extrap_n1);
  store(t2, bc.extrap_tab2, bc.extrap_n2);
  store(t3, bc.extrap_tab3, bc.extrap_n3);
  store(t4, bc.extrap_tab4, bc.extrap_n4);
}

}  // namespace zeb
