// Face and neighbour tables of the explicit solver on telescoping grids.
//
// A side of a telescoping cell meets one neighbour or two finer ones, so the
// cells cannot carry their faces as on Cartesian grids: the x faces and the y
// faces are numbered in lists of their own.  Per cell, eight slots, two a
// side (1-2 north, west one first; 3-4 east, north one first; 5-6 south, east
// one first; 7-8 west, south one first) hold the neighbour (tel_nbr) and the
// face toward it (tel_cellface), 0 where none.  An interior x face is made by
// its east cell, a boundary x face by its active cell (y faces alike by the
// north cell); a face number 0 reaches element 0 of every face array, a dummy
// face of length 0 that holds 0 throughout.  A face is as long as the smaller
// of its two cells; a ghost takes the size of its active cell, so a boundary
// face beside a finer neighbour on the same side is half its cell's side.
//
// Each face also gets the faces beyond it along its own axis and an
// eight-entry stencil of faces across it (see exp_stencils_tel.cpp).
#include <algorithm>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_tel.h"
#include "explicit/exp_tel_runs.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

const char* const kSide[4] = {"north", "east", "south", "west"};

std::string cell_name(const Model& m, int c) {
  const auto& map = m.geo.mapact2full;
  const int full = map.allocated() && c >= 1 && c <= map.ubound(1) ? map(c) : c;
  return "cell " + std::to_string(c) + " (grid cell " + std::to_string(full) + ")";
}

// The grid the tables are built on: every side of an active cell has one
// face or two, the faces of a cell are grouped by side in the order north,
// east, south, west, no entry after the last face names a cell, and every
// neighbour is a cell of the grid.
void check_grid(Model& m) {
  const auto& geo = m.geo;
  const int ncells = geo.ncells, nd = geo.ncellsD;
  for (int i = 1; i <= ncells; ++i) {
    int count[4] = {0, 0, 0, 0};
    int last = 0;
    bool ended = false;
    for (int k = 1; k <= geo.nmaxfaces; ++k) {
      const int side = geo.idirface(k, i), nb = geo.cell2cell(k, i);
      if (side == 0 && nb == 0) {
        ended = true;
        continue;
      }
      if (ended || side < 1 || side > 4 || nb < 1 || nb > nd || side < last) {
        DIAG_PRINT_ERROR(m, "The telescoping grid cannot be indexed by the explicit solver:",
                         "  " + cell_name(m, i) + ": face " + std::to_string(k) +
                             " is out of order or names no neighbour (" + std::to_string(nb) + ")");
      }
      last = side;
      ++count[side - 1];
    }
    for (int s = 0; s < 4; ++s) {
      if (count[s] < 1 || count[s] > 2) {
        DIAG_PRINT_ERROR(m, "The telescoping grid cannot be indexed by the explicit solver:",
                         "  " + cell_name(m, i) + " has " + std::to_string(count[s]) + " faces on its " + kSide[s] +
                             " side; one or two are allowed");
      }
    }
  }
}

// Boundary strings must list active cells.
void check_strings(Model& m) {
  const auto& bnd = m.bnd;
  const int ncells = m.geo.ncells;
  auto check = [&](const char* kind, int i, const Array<int>& cells, int n) {
    for (int k = 1; k <= n; ++k) {
      if (cells(k) < 1 || cells(k) > ncells) {
        DIAG_PRINT_ERROR(m, std::string("Boundary string ") + std::to_string(i) + " (" + kind + ") holds cell " +
                                std::to_string(cells(k)) + ", not an active cell (1 to " + std::to_string(ncells) +
                                ")",
                         "  File: " + m.run.ctlfile);
      }
    }
  };
  for (int i = 1; i <= bnd.nbnd_q; ++i) check("flux", i, bnd.bnd_q[i - 1].cells, bnd.bnd_q[i - 1].ncells);
  for (int i = 1; i <= bnd.nbnd_h; ++i) check("water level", i, bnd.bnd_h[i - 1].cells, bnd.bnd_h[i - 1].ncells);
  for (int i = 1; i <= bnd.nbnd_th; ++i) check("tidal", i, bnd.bnd_th[i - 1].cells, bnd.bnd_th[i - 1].ncells);
  for (int i = 1; i <= bnd.nbnd_mh; ++i)
    check("multiple water level", i, bnd.bnd_mh[i - 1].cells, bnd.bnd_mh[i - 1].ncells);
  for (int i = 1; i <= bnd.nbnd_mhv; ++i)
    check("multiple water level and velocity", i, bnd.bnd_mhv[i - 1].cells, bnd.bnd_mhv[i - 1].ncells);
}

// Step 1: ghost pairs, cells ascending, faces in cell2cell order; every ghost
// takes the sizes of its active cell.
void ghost_pairs(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int ncells = geo.ncells;
  int n = 0;
  for (int i = 1; i <= ncells; ++i)
    for (int k = 1; k <= geo.nmaxfaces; ++k) n += geo.cell2cell(k, i) > ncells;
  g.nghost_tel = n;
  g.tel_ghost_pair.allocate(2, n);
  int p = 0;
  for (int i = 1; i <= ncells; ++i)
    for (int k = 1; k <= geo.nmaxfaces; ++k) {
      const int gc = geo.cell2cell(k, i);
      if (gc <= ncells) continue;
      ++p;
      g.tel_ghost_pair(1, p) = i;
      g.tel_ghost_pair(2, p) = gc;
      geo.dx(gc) = geo.dx(i);
      geo.dy(gc) = geo.dy(i);
    }
}

// Step 2: the neighbour slots, side by side from cell2cell.
void neighbours(Model& m) {
  auto& t = m.exp.tel;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  t.tel_nbr.allocate(8, ncells);
  for (int i = 1; i <= ncells; ++i) {
    int count[4] = {0, 0, 0, 0};
    for (int k = 1; k <= geo.nmaxfaces; ++k)
      if (geo.idirface(k, i) >= 1) ++count[geo.idirface(k, i) - 1];
    int pos = 1;
    for (int s = 0; s < 4; ++s) {
      t.tel_nbr(2 * s + 1, i) = geo.cell2cell(pos++, i);
      t.tel_nbr(2 * s + 2, i) = count[s] == 2 ? geo.cell2cell(pos++, i) : 0;
    }
  }
}

// Writes 0 over the whole of a face array, split among the team as the
// per-face loops of the step split the faces, so that each page lies with
// the thread that works on it.
template <class A>
void first_touch(A& a) {
  auto* p = a.data();
  const long n = static_cast<long>(a.size());
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (long k = 0; k < n; ++k) p[k] = 0;
}

// The per-face arrays of one direction, entries 0 .. n, all 0 (the wet flags
// 1 from face 1 on).
void allocate_faces(TelFaceSet f, int n) {
  const Bounds b(0, n);
  auto make = [&](auto& a, auto... lead) {
    a.allocate(for_overwrite, lead..., b);
    first_touch(a);
  };
  make(f.stencil, 8);
  make(f.cells, 4);
  make(f.along, 4);
  for (Array<float>* a : {&f.q, &f.qn, &f.ds, &f.vel, &f.cross, &f.cflux}) make(*a);
  make(f.wgt, 4);
  make(f.adv, 2);
  for (Array<int>* a : {&f.bnd, &f.same, &f.side, &f.wet}) make(*a);
  for (int j = 1; j <= n; ++j) f.wet(j) = 1;
}

// Steps 3 and 4: the faces of one direction.  Slots of the direction: a the
// side whose faces a cell makes (west 7-8, south 5-6), b the opposite side
// (east 3-4, north 1-2).  So an interior face is made by its east (north)
// cell; a ghost in the first slot of side b makes a boundary face there, a
// ghost in its second slot none.
void build_faces(Model& m, TelFaceSet f, int a, int b, int& nface) {
  auto& t = m.exp.tel;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const Array<float>& len = a == 7 ? geo.dy : geo.dx;
  auto nbr = [&](int k, int c) { return t.tel_nbr(k, c); };
  int n = 0;
  for (int i = 1; i <= ncells; ++i) n += (nbr(a, i) > 0) + (nbr(a + 1, i) > 0) + (nbr(b, i) > ncells);
  allocate_faces(f, n);
  int j = 0;
  for (int i = 1; i <= ncells; ++i) {
    for (int k = a; k <= a + 1; ++k) {
      const int w = nbr(k, i);
      if (w <= 0) continue;
      ++j;
      f.cells(1, j) = i;
      f.cells(2, j) = w;
      f.ds(j) = std::min(len(i), len(w));
      t.tel_cellface(k, i) = j;
      if (w > ncells) {
        f.bnd(j) = 1;
        if (nbr(k == a ? a + 1 : a, i) > 0) f.ds(j) = 0.5f * len(i);  // beside a finer cell
      } else if (k == a + 1) {
        t.tel_cellface(b, w) = j;  // a second neighbour is a finer cell whose only neighbour is i
      } else {
        if (nbr(b, w) == i) t.tel_cellface(b, w) = j;
        if (nbr(b + 1, w) == i) t.tel_cellface(b + 1, w) = j;
      }
    }
    const int e = nbr(b, i);
    if (e > ncells) {
      ++j;
      f.cells(1, j) = e;
      f.cells(2, j) = i;
      f.bnd(j) = 1;
      f.ds(j) = nbr(b + 1, i) > 0 ? 0.5f * len(i) : std::min(len(i), len(e));
      t.tel_cellface(b, i) = j;
    }
  }
  nface = j;
}

// Step 6: the faces beyond each face along its axis: the near cell's two
// faces on its near side, the far cell's two on its far side.
void along(Model& m, TelFaceSet f, int a, int b, int nface) {
  const auto& face = m.exp.tel.tel_cellface;
  const int ncells = m.geo.ncells;
  for (int j = 1; j <= nface; ++j) {
    const int c1 = f.cells(1, j), c2 = f.cells(2, j);
    const bool inner = c1 <= ncells;
    f.along(1, j) = inner ? face(b, c1) : 0;
    f.along(2, j) = inner ? face(b + 1, c1) : 0;
    f.along(3, j) = f.bnd(j) ? 0 : face(a, c2);
    f.along(4, j) = f.bnd(j) ? 0 : face(a + 1, c2);
  }
}

// Every interior face sits in exactly one slot of each of its two cells.
void check_faces(Model& m, TelFaceSet f, int nface, int first_slot, const char* axis) {
  const auto& face = m.exp.tel.tel_cellface;
  for (int j = 1; j <= nface; ++j) {
    if (f.bnd(j)) continue;
    for (int e = 1; e <= 2; ++e) {
      const int c = f.cells(e, j);
      int hits = 0;
      for (int slot : {first_slot, first_slot + 1, first_slot + 4, first_slot + 5}) hits += face(slot, c) == j;
      if (hits != 1) {
        DIAG_PRINT_ERROR(m, "The telescoping grid cannot be indexed by the explicit solver:",
                         std::string("  ") + axis + " face " + std::to_string(j) + " lies in " +
                             std::to_string(hits) + " slots of " + cell_name(m, c) +
                             "; the neighbour lists of its two cells do not match");
      }
    }
  }
}

void warn_coriolis(Model& m) {
  if (m.flow.fc0 != 0.0f || m.flow.betacor != 0.0f) {
    DIAG_PRINT_WARNING(m, "The explicit solver on telescoping grids has no Coriolis term:",
                       "  the Coriolis parameter " + list_directed(m.flow.fc0) + " 1/s is not applied.");
  }
}

}  // namespace

TelFaceSet tel_xfaces(EXP_TELESCOPING& t) {
  return {t.tel_xface_stencil, t.tel_xface_cells, t.tel_xface_xnbr, t.qx_tel,          t.qxn_tel,
          t.dsx_tel,           t.uf_tel,          t.advxy_tel,      t.cfluxx_tel,      t.tel_xface_wgt,
          t.advxx_tel,         t.tel_xface_bnd,   t.tel_xface_same, t.tel_xface_wside, t.tel_xface_wet};
}

TelFaceSet tel_yfaces(EXP_TELESCOPING& t) {
  return {t.tel_yface_stencil, t.tel_yface_cells, t.tel_yface_ynbr, t.qy_tel,          t.qyn_tel,
          t.dsy_tel,           t.vf_tel,          t.advyx_tel,      t.cfluxy_tel,      t.tel_yface_wgt,
          t.advyy_tel,         t.tel_yface_bnd,   t.tel_yface_same, t.tel_yface_sside, t.tel_yface_wet};
}

void INITIALIZE_FLOW_ARRAYS_TEL(Model& m) {
  auto& t = m.exp.tel;
  check_grid(m);
  check_strings(m);
  warn_coriolis(m);
  ghost_pairs(m);
  neighbours(m);
  t.tel_cellface.allocate(8, m.geo.ncells);
  build_faces(m, tel_xfaces(t), 7, 3, t.nfacex_tel);
  build_faces(m, tel_yfaces(t), 5, 1, t.nfacey_tel);
  check_faces(m, tel_xfaces(t), t.nfacex_tel, 3, "x");
  check_faces(m, tel_yfaces(t), t.nfacey_tel, 1, "y");
  t.qywork_tel.allocate(Bounds(0, t.nfacey_tel));
  t.qxwork_tel.allocate(Bounds(0, t.nfacex_tel));
  along(m, tel_xfaces(t), 7, 3, t.nfacex_tel);
  along(m, tel_yfaces(t), 5, 1, t.nfacey_tel);
  exp_tel_stencils(m);
  exp_tel_start(m);
  EXP_GRADIENT_INDEXES_TEL(m);
  exp_tel_build_runs(m);
}

}  // namespace zeb
