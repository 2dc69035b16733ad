// Velocity gradients of the cell-centre velocities for the eddy-viscosity
// models of the explicit solver.
//
// Gradients, cell i with neighbours N, E, S, W:
//   dux = (u_E - u_i)/dx_i                   dvy = (v_N - v_i)/dy_i
//   duy = (u_N - u_S)/(dy_N/4 + dy_i/2 + dy_S/4)
//   dvx = (v_E - v_W)/(dx_E/4 + dx_i/2 + dx_W/4)
// The cross derivatives divide a difference over two cells by one cell size:
// they are twice the velocity gradient, and the calibrated closures expect so.
// On telescoping grids a side with one neighbour takes that neighbour's
// velocity and size; a side with two (at a change of refinement) takes the
// means of the two weighted by the lengths of the faces to them, the rule of
// the cell-centre velocities.
#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

// Velocity gradients on a telescoping grid.
void derivatives_tel(Model& m) {
  auto& flow = m.flow;
  const auto& t = m.exp.tel;
  const int ncells = m.geo.ncells;
  const int* nbr = t.tel_nbr.data();       // tel_nbr(s, c) at nbr[8 (c - 1) + s - 1]
  const int* face = t.tel_cellface.data();
  const float* dsx = t.dsx_tel.data();
  const float* dsy = t.dsy_tel.data();
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const float* dx = m.geo.dx.data() - 1;
  const float* dy = m.geo.dy.data() - 1;
  float* dux = flow.dux.data() - 1;
  float* duy = flow.duy.data() - 1;
  float* dvx = flow.dvx.data() - 1;
  float* dvy = flow.dvy.data() - 1;
  struct Side {
    float u, v, size;
  };
  // The neighbour values of side k (slots 2k+1, 2k+2) of cell i; size along
  // the side's normal (dx for east and west, dy for north and south).
  auto side = [&](int i, int k, const float* len, const float* sz) -> Side {
    const int* n = nbr + 8 * (i - 1) + 2 * k;
    const int* f = face + 8 * (i - 1) + 2 * k;
    const int a = n[0] > 0 ? n[0] : i;
    if (n[1] <= 0) return {u[a], v[a], sz[a]};
    const float la = len[f[0]], lb = len[f[1]], l = la + lb;
    const int b = n[1];
    return {(u[a] * la + u[b] * lb) / l, (v[a] * la + v[b] * lb) / l, (sz[a] * la + sz[b] * lb) / l};
  };
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    for (int i = lo; i <= hi; ++i) {
      const Side n = side(i, 0, dsy, dy), e = side(i, 1, dsx, dx), s = side(i, 2, dsy, dy), w = side(i, 3, dsx, dx);
      dux[i] = (e.u - u[i]) / dx[i];
      dvy[i] = (n.v - v[i]) / dy[i];
      duy[i] = (n.u - s.u) / (0.25f * n.size + 0.5f * dy[i] + 0.25f * s.size);
      dvx[i] = (e.v - w.v) / (0.25f * e.size + 0.5f * dx[i] + 0.25f * w.size);
    }
  }
}

}  // namespace

void DERIVATIVEEXP(Model& m) {
  if (m.geo.igridtype == 1) {
    derivatives_tel(m);
    return;
  }
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const int nf = geo.nmaxfaces;
  const int* c2c = geo.cell2cell.data();
  const float* u = flow.u.data() - 1;
  const float* v = flow.v.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  float* dux = flow.dux.data() - 1;
  float* duy = flow.duy.data() - 1;
  float* dvx = flow.dvx.data() - 1;
  float* dvy = flow.dvy.data() - 1;
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    for (int i = lo; i <= hi; ++i) {
      const int* nb = c2c + nf * (i - 1);
      const int n = nb[0], e = nb[1], s = nb[2], w = nb[3];
      dux[i] = (u[e] - u[i]) / dx[i];
      dvy[i] = (v[n] - v[i]) / dy[i];
      duy[i] = (u[n] - u[s]) / (0.25f * dy[n] + 0.5f * dy[i] + 0.25f * dy[s]);
      dvx[i] = (v[e] - v[w]) / (0.25f * dx[e] + 0.5f * dx[i] + 0.25f * dx[w]);
    }
  }
}

}  // namespace zeb
