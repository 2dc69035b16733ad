// Cartesian tables of the explicit solver: the ghost-cell sources, the
// per-cell face arrays and the start water level, the boundary and re-entrant
// corners, the activity flags and the open-boundary extrapolation tables.
//
// Faces: cell c carries its west face (x quantities) and its south face (y
// quantities); its east face is carried by cell2cell(2, c), its north face by
// cell2cell(1, c).  Slots: 1 north, 2 east, 3 south, 4 west.
#include <algorithm>
#include <vector>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_strings.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Arrays of ncellsD entries that the set-up makes without writing; the team
// then fills them first, each thread its own cells and ghost cells by the
// split of the driver's cell pass, so that their pages lie with the thread
// that works on them at every step.
struct FirstFill {
  int nd = 0;
  std::vector<float*> zeros;  // start at 0 (1-based)
  std::vector<float*> set;    // every entry set by the start values (1-based)
  // Makes a: zeros when `zero`, else left for the start values.
  void make(Array<float>& a, bool zero) {
    a.allocate(for_overwrite, nd);
    (zero ? zeros : set).push_back(a.data() - 1);
  }
  // The array as it stands, or one of zeros where none exists.
  void ensure(Array<float>& a) {
    if (!a.allocated()) make(a, true);
  }
  void zero(int lo, int hi) const {
    for (float* a : zeros) std::fill(a + lo, a + hi + 1, 0.0f);
  }
};

}  // namespace

const float* exp_start_levels(Model& m) {
  const auto& read = m.hot.hoteta;
  const bool kept = read.allocated() && static_cast<int>(read.size()) >= m.geo.ncells;
  return (kept ? read.data() : m.flow.eta.data()) - 1;
}

void INITIALIZE_FLOW_ARRAYS(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  auto& flow = m.flow;
  const int ncells = geo.ncells;
  const int nd = geo.ncellsD;
  const auto& c2c = geo.cell2cell;

  // 1. Ghost sources: cells ascending, slots 1..4, one entry per boundary face.
  auto boundary_faces = [&](int c) {
    int k = 0;
    for (int s = 1; s <= 4; ++s) k += c2c(s, c) > ncells;
    return k;
  };
  const int nghost = exp_list_by_blocks(
      ncells, boundary_faces, [&](int n) { g.ghost_src_exp.allocate(n); },
      [&](int c, int at) {
        for (int k = boundary_faces(c); k > 0; --k) g.ghost_src_exp(at++) = c;
      });
  exp_cell_runs(m);
  exp_momentum_runs(m);

  // 2-5, 10. Per-cell arrays at 0, those set by the start values, and the
  // forcing arrays the step reads where the set-up made none.  A new level
  // starts at 0 as well when the start values read it (a hot start).
  const bool cold = m.hot.coldstart;
  FirstFill ff;
  ff.nd = nd;
  for (Array<float>* a : {&g.qx_exp, &g.qxn_exp, &g.qy_exp, &g.qyn_exp, &g.uf_exp, &g.vf_exp, &g.advmixx_exp,
                          &g.advmixy_exp})
    ff.make(*a, true);
  for (Array<float>* a : {&g.etan_exp, &g.uc_exp, &g.vc_exp, &g.pfac_exp}) ff.make(*a, false);
  if (g.adv_exp || g.mix_exp) {
    for (Array<float>* a : {&g.cfluxx_exp, &g.cfluxxy_exp, &g.cfluxy_exp, &g.cfluxyx_exp}) ff.make(*a, true);
  }
  if (!flow.eta.allocated()) ff.make(flow.eta, !cold);
  for (Array<float>* a : {&flow.h, &flow.u, &flow.v, &flow.uv, &m.met.pressatm, &m.wave.wavestrx, &m.wave.wavestry,
                          &m.met.tauwindx, &m.met.tauwindy})
    ff.ensure(*a);
  const bool new_iwet = !flow.iwet.allocated();
  if (new_iwet) flow.iwet.allocate(for_overwrite, nd);

  // The start level: still water at 0 on a cold start; on a hot start (or an
  // initial-condition file) the level the file gives, where a level of -999
  // means dry.  The levels as read, not those the implicit wet/dry rules left
  // (which mark as dry, -999, water shallower than their drying depths of one-
  // and two-cell-wide channels).
  // 6. A film of 0.9 hdry on ground that is dry or shallower than that.
  // 7. Ghost values from their cells.
  if (!cold) {
    DIAG_PRINT_WARNING(m, "The explicit solver restarts the face fluxes at 0:",
                       "  the water levels of the start state are kept, its fluxes and velocities are not.");
  }
  const float film = 0.9f * g.hdry_exp;
  float* eta = flow.eta.data() - 1;
  float* etan = g.etan_exp.data() - 1;
  float* zb = geo.zb.data() - 1;
  float* uc = g.uc_exp.data() - 1;
  float* vc = g.vc_exp.data() - 1;
  float* pfac = g.pfac_exp.data() - 1;
  int* iwet = flow.iwet.data() - 1;
  const int* src = g.ghost_src_exp.data() - 1;
  const float* read = exp_start_levels(m);
  auto start_values = [&](int i) {
    uc[i] = vc[i] = 0.005f;
    pfac[i] = 1.0f;
    iwet[i] = 1;
  };
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    ff.zero(lo, hi);
    for (int i = lo; i <= hi; ++i) {
      start_values(i);
      const float e = cold ? 0.0f : read[i];
      const bool dry_mark = !cold && e <= -998.0f;
      eta[i] = dry_mark || e - zb[i] <= film ? static_cast<float>(static_cast<double>(zb[i]) +
                                                                  0.9 * static_cast<double>(g.hdry_exp))
                                             : e;
      etan[i] = eta[i];
    }
    // Dummy cells without a source (none on a grid whose every boundary face
    // has its own ghost) keep zeros.
    const auto [glo, ghi] = exp_my_block(1, nd - ncells);
    ff.zero(ncells + glo, ncells + ghi);
    for (int k = std::max(glo, nghost + 1); k <= ghi; ++k) {
      for (float* a : ff.set) a[ncells + k] = 0.0f;
      if (new_iwet) iwet[ncells + k] = 0;
    }
#pragma omp barrier
    for (int k = glo; k <= std::min(ghi, nghost); ++k) {
      const int gc = ncells + k;
      start_values(gc);
      eta[gc] = etan[gc] = eta[src[k]];
      zb[gc] = zb[src[k]];
    }
  }

  // 8. Re-entrant corners at the north-west corner of a cell (advection only).
  g.nrecorner_exp = 0;
  if (g.adv_exp) {
    auto corner = [&](int c) {
      const int w = c2c(4, c);
      if (c2c(1, c) <= ncells || w > ncells) return 0;
      const int nw = c2c(1, w);
      return nw <= ncells && c2c(2, nw) > ncells ? 1 : 0;
    };
    g.nrecorner_exp = exp_list_by_blocks(
        ncells, corner, [&](int n) { if (n > 0) g.recorner_exp.allocate(n, 4); },
        [&](int c, int at) {
          const int nw = c2c(1, c2c(4, c));
          g.recorner_exp(at, 1) = c2c(1, c);
          g.recorner_exp(at, 2) = c2c(2, nw);
          g.recorner_exp(at, 3) = c;
          g.recorner_exp(at, 4) = nw;
        });
  }

  // 9. Cells whose south-west corner point lies on the boundary.
  auto sw_corner = [&](int i) {
    const int w = c2c(4, i);
    const int s = c2c(3, i);
    return w > ncells || c2c(3, w) > ncells || s > ncells || c2c(4, s) > ncells ? 1 : 0;
  };
  g.nbndcorner_exp = exp_list_by_blocks(
      ncells, sw_corner, [&](int n) { g.bndcorner_exp.allocate(n); }, [&](int c, int at) { g.bndcorner_exp(at) = c; });
}

void INITIALIZE_ACTIVITYARRAY(Model& m) {
  auto& g = m.exp.g;
  const int ncells = m.geo.ncells;
  const int nd = m.geo.ncellsD;
  const auto& c2c = m.geo.cell2cell;
  auto& act = g.activity_exp;
  act.allocate(for_overwrite, nd, 3);
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    for (int i = lo; i <= hi; ++i) {
      act(i, 1) = c2c(4, i) > ncells ? 0 : 1;
      act(i, 2) = c2c(3, i) > ncells ? 0 : 1;
      act(i, 3) = 1;
    }
    const auto [glo, ghi] = exp_my_block(ncells + 1, nd - ncells);
    for (int k = 1; k <= 3; ++k)
      for (int i = glo; i <= ghi; ++i) act(i, k) = 0;
  }

  exp_for_level_strings(m, true, [&](const Array<int>& cells, int n) {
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
  exp_for_level_strings(m, false, [&](const Array<int>& cells, int n) {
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
