// The second half of the telescoping set-up: the water-level boundary face
// lists, the start state, the work and forcing arrays, the split of the
// cells into simple cells (one neighbour a side) and joint cells, the split
// of the faces into regular faces (similar cells, plain stencil) and
// refinement-interface faces, and for interface faces with a coarse west
// (south) cell which of that cell's two east (north) faces they are.
//
// Start level: still water at 0 on a cold start; on a hot start, or with an
// initial-condition file, the level the file gives (-999: dry), as read.  Ground dry or
// shallower than 0.9 hdry gets a film of 0.9 hdry.  Ghost cells copy the
// level and the bed of their active cell.
#include <algorithm>
#include <vector>

#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_state.h"
#include "explicit/exp_tel.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Step 8: the west (south) boundary faces of the cells of single water-level
// strings; across them the downstream neighbour along the axis is the active
// cell's first face.
void level_boundary_faces(Model& m) {
  auto& t = m.exp.tel;
  const int ncells = m.geo.ncells;
  std::vector<int> xs, ys;
  for (const auto& s : m.bnd.bnd_h)
    for (int k = 1; k <= s.ncells; ++k) {
      const int c = s.cells(k);
      if (t.tel_nbr(7, c) > ncells) xs.push_back(t.tel_cellface(7, c));
      if (t.tel_nbr(5, c) > ncells) ys.push_back(t.tel_cellface(5, c));
    }
  auto store = [](const std::vector<int>& v, Array<int>& a, int& n) {
    n = static_cast<int>(v.size());
    a.allocate(n);
    for (int k = 1; k <= n; ++k) a(k) = v[static_cast<std::size_t>(k - 1)];
  };
  store(xs, t.xwsebc_tel, t.nxwsebc_tel);
  store(ys, t.ywsebc_tel, t.nywsebc_tel);
  for (int f : xs) {
    t.tel_xface_xnbr(2, f) = 0;
    t.tel_xface_xnbr(1, f) = t.tel_cellface(3, t.tel_xface_cells(1, f));
  }
  for (int f : ys) {
    t.tel_yface_ynbr(2, f) = 0;
    t.tel_yface_ynbr(1, f) = t.tel_cellface(1, t.tel_yface_cells(1, f));
  }
}

// Steps 10-13: per-cell arrays, start level, ghost copies, forcing arrays.
void start_state(Model& m) {
  auto& g = m.exp.g;
  auto& t = m.exp.tel;
  auto& geo = m.geo;
  auto& flow = m.flow;
  const int ncells = geo.ncells, nd = geo.ncellsD;
  const bool cold = m.hot.coldstart;
  const bool had_eta = flow.eta.allocated();
  for (Array<float>* a : {&g.etan_exp, &g.advmixx_exp, &g.advmixy_exp, &g.uc_exp, &g.vc_exp, &g.pfac_exp})
    a->allocate(nd);
  if (!had_eta) flow.eta.allocate(nd);
  flow.iwet.allocate(nd);
  for (Array<float>* a : {&flow.h, &flow.u, &flow.v, &flow.uv, &m.met.pressatm, &m.wave.wavestrx, &m.wave.wavestry,
                          &m.met.tauwindx, &m.met.tauwindy})
    if (!a->allocated()) a->allocate(nd);
  if (g.adv_exp || g.mix_exp || m.sal.saltrans) {
    g.cfluxx_exp.allocate(Bounds(0, t.nfacex_tel));
    g.cfluxxy_exp.allocate(Bounds(0, t.nfacex_tel));
    g.cfluxy_exp.allocate(Bounds(0, t.nfacey_tel));
    g.cfluxyx_exp.allocate(Bounds(0, t.nfacey_tel));
  }
  if (!cold) {
    DIAG_PRINT_WARNING(m, "The explicit solver restarts the face fluxes at 0:",
                       "  the water levels of the start state are kept, its fluxes and velocities are not.");
  }
  const float film = 0.9f * g.hdry_exp;
  const bool loaded = !cold && had_eta;
  const float* read = exp_start_levels(m);
  for (int i = 1; i <= nd; ++i) {
    g.uc_exp(i) = g.vc_exp(i) = 0.005f;
    g.pfac_exp(i) = 1.0f;
    flow.iwet(i) = 1;
    const float e = loaded && i <= ncells ? read[i] : 0.0f;
    const bool dry_mark = loaded && e <= -998.0f;
    if (i <= ncells && (dry_mark || e - geo.zb(i) <= film))
      flow.eta(i) = static_cast<float>(static_cast<double>(geo.zb(i)) + 0.9 * static_cast<double>(g.hdry_exp));
    else
      flow.eta(i) = e;
    g.etan_exp(i) = flow.eta(i);
  }
  for (int k = 1; k <= g.nghost_tel; ++k) {
    const int c = g.tel_ghost_pair(1, k), gc = g.tel_ghost_pair(2, k);
    flow.eta(gc) = flow.eta(c);
    g.etan_exp(gc) = g.etan_exp(c);
    geo.zb(gc) = geo.zb(c);
  }
}

// Step 14: cells with one neighbour on every side, and the others.
void cell_classes(Model& m) {
  auto& t = m.exp.tel;
  const auto& nbr = t.tel_nbr;
  std::vector<int> simple, joint;
  for (int c = 1; c <= m.geo.ncells; ++c) {
    const bool one = nbr(2, c) == 0 && nbr(4, c) == 0 && nbr(6, c) == 0 && nbr(8, c) == 0;
    (one ? simple : joint).push_back(c);
  }
  t.nsimple_tel = static_cast<int>(simple.size());
  t.njoint_tel = static_cast<int>(joint.size());
  t.simple_tel.allocate(t.nsimple_tel);
  t.joint_tel.allocate(t.njoint_tel);
  std::copy(simple.begin(), simple.end(), t.simple_tel.begin());
  std::copy(joint.begin(), joint.end(), t.joint_tel.begin());
}

// Steps 15 and 16 for one direction: regular faces have one face beyond on
// both sides, a plain stencil and cells within 10 % of each other (strict);
// `size` is dx for x faces, dy for y faces.  For an interface face whose
// far cell (west, south) is coarser, the selector is 1 when it is that
// cell's first near-side face, else 2.
void face_classes(TelFaceSet s, int nface, const Array<float>& size, Array<int>& reg, int& nreg, Array<int>& itf,
                  int& nint, Array<int>& side) {
  std::vector<int> r, in;
  for (int f = 1; f <= nface; ++f) {
    const int c1 = s.cells(1, f), c2 = s.cells(2, f);
    const bool regular = s.along(2, f) == 0 && s.along(4, f) == 0 && s.stencil(1, f) == s.stencil(7, f) &&
                         s.stencil(2, f) == s.stencil(8, f) && s.stencil(3, f) == s.stencil(5, f) &&
                         s.stencil(4, f) == s.stencil(6, f) && 0.9f * size(c2) < size(c1) && size(c1) < 1.1f * size(c2);
    (regular ? r : in).push_back(f);
  }
  nreg = static_cast<int>(r.size());
  nint = static_cast<int>(in.size());
  reg.allocate(nreg);
  itf.allocate(nint);
  std::copy(r.begin(), r.end(), reg.begin());
  std::copy(in.begin(), in.end(), itf.begin());
  side.allocate(nint);
  for (int k = 1; k <= nint; ++k) {
    const int f = itf(k);
    side(k) = 1;
    if (1.1f * size(s.cells(1, f)) < size(s.cells(2, f))) side(k) = s.along(1, s.along(3, f)) == f ? 1 : 2;
  }
}

}  // namespace

void exp_tel_start(Model& m) {
  auto& t = m.exp.tel;
  level_boundary_faces(m);
  start_state(m);
  // The driver's sediment sums and the salinity step's sums start at 0.
  t.sedqx_tel.allocate(Bounds(0, t.nfacex_tel));
  t.sedqy_tel.allocate(Bounds(0, t.nfacey_tel));
  t.salqx_tel.allocate(Bounds(0, t.nfacex_tel));
  t.salqy_tel.allocate(Bounds(0, t.nfacey_tel));
  cell_classes(m);
  face_classes(tel_xfaces(t), t.nfacex_tel, m.geo.dx, t.xreg_tel, t.nxreg_tel, t.xint_tel, t.nxint_tel,
               t.xint_side_tel);
  face_classes(tel_yfaces(t), t.nfacey_tel, m.geo.dy, t.yreg_tel, t.nyreg_tel, t.yint_tel, t.nyint_tel,
               t.yint_side_tel);
}

}  // namespace zeb
