// Boundaries of the explicit sediment step.  Neighbours on Cartesian grids
// come from cell2cell, on telescoping grids from the first slot of each side;
// the flow through a cell is the sum of its opposite faces' unit fluxes, or
// u h and v h of a telescoping cell.
//
// ZSEDBND_EVAL_EXP: the cells of the water-level strings take, per boundary
// side (west, east, south, north in turn, the later side deciding), the
// inflow value of their inner neighbour O when the flow enters, its
// potential capacity when it leaves; their concentration is their potential
// capacity.  Inflow value: loading factor times O's potential capacity, or a
// given rate R [kg/s] spread over the string's open width W [m],
//   C = R / (h U W)  [kg/m^3]   (0 where h U <= 1e-6 m^2/s).
// The ghost cell behind each face of a flux string takes the loading factor
// times its boundary cell's potential capacity.
//
// ZBNDZB_EXP: a water-level string cell whose flow runs towards a boundary
// side takes the bed of the neighbour opposite that side (x rules, then y
// rules; zero flow copies on the west and south sides).
#include <vector>

#include "core/model.h"
#include "explicit/exp_sed_step.h"

namespace zeb {

namespace {

// Cells beyond ncells are ghost cells.
struct Sides {
  int n, e, s, w;
};

// Neighbours of cell i: cell2cell, or the first slot of each side of a
// telescoping cell.
Sides sides_of(const Model& m, int i, bool tel) {
  if (tel) {
    const auto& nb = m.exp.tel.tel_nbr;
    return {nb(1, i), nb(3, i), nb(5, i), nb(7, i)};
  }
  const auto& c2c = m.geo.cell2cell;
  return {c2c(1, i), c2c(2, i), c2c(3, i), c2c(4, i)};
}

// The flow through cell i: the unit fluxes of its two opposite faces, or
// u h and v h of a telescoping cell.
void flux_measures(const Model& m, int i, const Sides& c, bool tel, float& qx, float& qy) {
  if (tel) {
    qx = m.flow.u(i) * m.flow.h(i);
    qy = m.flow.v(i) * m.flow.h(i);
  } else {
    qx = m.exp.g.qx_exp(i) + m.exp.g.qx_exp(c.e);
    qy = m.exp.g.qy_exp(i) + m.exp.g.qy_exp(c.n);
  }
}

// The water-level strings in their order of treatment, as (count, cells).
template <class F>
void for_level_strings(const Model& m, F&& f) {
  const auto& bnd = m.bnd;
  for (const auto& s : bnd.bnd_h) f(s.ncells, s.cells);
  for (const auto& s : bnd.bnd_th) f(s.ncells, s.cells);
  for (const auto& s : bnd.bnd_mh) f(s.ncells, s.cells);
  for (const auto& s : bnd.bnd_mhv) f(s.ncells, s.cells);
}

// Width of a string's open boundary [m]: the summed face length on the side
// where most of its cells have a ghost neighbour (west, east, south, north
// first on a tie).
float string_width(const Model& m, int n, const Array<int>& cells, bool tel) {
  const auto& geo = m.geo;
  int count[4] = {0, 0, 0, 0};
  float len[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int j = 1; j <= n; ++j) {
    const int i = cells(j);
    const Sides c = sides_of(m, i, tel);
    const int nbr[4] = {c.w, c.e, c.s, c.n};
    for (int k = 0; k < 4; ++k)
      if (nbr[k] > geo.ncells) {
        ++count[k];
        len[k] += k < 2 ? geo.dy(i) : geo.dx(i);
      }
  }
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (count[k] > count[best]) best = k;
  return len[best];
}

void sed_boundary_state(Model& m, bool tel) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  const auto& flow = m.flow;
  const int ncells = geo.ncells, nsed = sed.nsed;
  auto ghost = [&](int c) { return c > ncells; };
  auto act = [&](int c) { return g.activity_exp(c, 3) != 0; };

  for_level_strings(m, [&](int n, const Array<int>& cells) {
    const float width = sed.isedinflow == 2 ? string_width(m, n, cells, tel) : 0.0f;
    for (int j = 1; j <= n; ++j) {
      const int i = cells(j);
      const Sides c = sides_of(m, i, tel);
      float qx = 0.0f, qy = 0.0f;
      flux_measures(m, i, c, tel, qx, qy);
      // Zero flow on the east and north sides enters on Cartesian grids only.
      const bool east_in = tel ? qx < 0.0f : qx <= 0.0f, north_in = tel ? qy < 0.0f : qy <= 0.0f;
      // Inflow value of neighbour o, class k.
      auto inflow = [&](int o, int k) {
        if (sed.isedinflow != 2) return sed.sedinflowfac * sed.CtstarP(o, k);
        const float hu = flow.uv(o) * flow.h(o);
        if (hu <= 1.0e-6f || width <= 0.0f) return 0.0f;
        return sed.sedinflowrate / (hu * width);
      };
      // One side rule: o the inner neighbour, enters the flow direction,
      // (a1, b1, a2, b2) the pairs of the fallback means when o is not updated.
      auto side = [&](int o, bool enters, bool first, int a1, int b1, bool second, int a2, int b2) {
        if (act(o)) {
          for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = enters ? inflow(o, k) : sed.CtstarP(o, k);
        } else if (first) {
          for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.5f * (sed.CtstarP(a1, k) + sed.CtstarP(b1, k));
        } else if (second) {
          for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.5f * (sed.CtstarP(a2, k) + sed.CtstarP(b2, k));
        }
      };
      if (ghost(c.w)) side(c.e, qx > 0.0f, ghost(c.n), c.s, c.e, ghost(c.s), c.n, c.e);
      if (ghost(c.e)) side(c.w, east_in, ghost(c.n), c.s, c.w, ghost(c.s), c.n, c.w);
      if (ghost(c.s)) side(c.n, qy > 0.0f, ghost(c.w), c.e, c.n, ghost(c.e), c.w, c.n);
      if (ghost(c.n)) side(c.s, north_in, ghost(c.w), c.e, c.s, ghost(c.e), c.w, c.s);
      for (int k = 1; k <= nsed; ++k) sed.Ctk(i, k) = sed.CtstarP(i, k);
    }
  });

  const auto& qstr = m.exp.bc.qstr_exp;
  for (std::size_t s = 0; s < m.bnd.bnd_q.size() && s < qstr.size(); ++s) {
    const auto& str = m.bnd.bnd_q[s];
    const int slot = qstr[s].yface ? 3 : 4;
    const auto& fc = qstr[s].yface ? m.exp.tel.tel_yface_cells : m.exp.tel.tel_xface_cells;
    for (int j = 1; j <= str.ncells; ++j) {
      const int e = str.cells(j);
      int gc = 0, a = 0;
      if (tel) {  // the entry is the boundary face: cell 1 north or east, cell 2 south or west
        gc = qstr[s].dirsign > 0 ? fc(2, e) : fc(1, e);
        a = qstr[s].dirsign > 0 ? fc(1, e) : fc(2, e);
      } else if (qstr[s].dirsign > 0) {
        a = e;
        gc = geo.cell2cell(slot, e);
      } else {
        gc = e;
        a = geo.cell2cell(slot, e);
      }
      for (int k = 1; k <= nsed; ++k) {
        sed.CtstarP(gc, k) = sed.sedinflowfac * sed.CtstarP(a, k);
        sed.Ctk(gc, k) = sed.CtstarP(gc, k);
      }
    }
  }
}

void boundary_beds(Model& m, bool tel) {
  auto& geo = m.geo;
  const int ncells = geo.ncells;
  for_level_strings(m, [&](int n, const Array<int>& cells) {
    for (int j = 1; j <= n; ++j) {
      const int r = cells(j);
      const Sides c = sides_of(m, r, tel);
      float qx = 0.0f, qy = 0.0f;
      flux_measures(m, r, c, tel, qx, qy);
      if (qx > 0.0f && c.e > ncells) geo.zb(r) = geo.zb(c.w);
      if (qx <= 0.0f && c.w > ncells) geo.zb(r) = geo.zb(c.e);
      if (qy > 0.0f && c.n > ncells) geo.zb(r) = geo.zb(c.s);
      if (qy <= 0.0f && c.s > ncells) geo.zb(r) = geo.zb(c.n);
    }
  });
}

}  // namespace

void ZSEDBND_EVAL_EXP(Model& m) { sed_boundary_state(m, false); }
void ZSEDBND_EVAL_EXP_TEL(Model& m) { sed_boundary_state(m, true); }
void ZBNDZB_EXP(Model& m) { boundary_beds(m, false); }
void ZBNDZB_EXP_TEL(Model& m) { boundary_beds(m, true); }

}  // namespace zeb
