// The driver's own cell work of a Cartesian step, in one pass over the cells:
//   h = eta - zb                                       every cell, ghosts included
//   u = (uf_w + uf_e)/2,  v = (vf_s + vf_n)/2,  uv = sqrt(u^2 + v^2)   active cells
//   u, v, uv of a ghost cell = those of the cell it lies behind (ghost_src_exp)
// The depth is formed in the same pass as the velocities, after the
// open-boundary extrapolation: that extrapolation changes only unit fluxes and
// face velocities, never eta, zb or h, so the depth is the same either side of it.
//
// Runs: along a row of a Cartesian grid the east neighbour of cell c is c + 1
// and the north neighbour c + s, with s the same for the whole row, so the pass
// reads the face velocities there as contiguous streams; cell2cell is read only
// for the cells that break the pattern (runs with s = 0).  Each cell adds
// exactly the face values that cell2cell names, so the values are those of a
// cell-by-cell loop over cell2cell.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "explicit/exp_blocks.h"
#include "explicit/exp_lib.h"

namespace zeb {

namespace {

// North offset of cell c when its east neighbour is c + 1; 0 otherwise.
int run_key(const Array<int, 2>& c2c, int c) { return c2c(2, c) == c + 1 ? c2c(1, c) - c : 0; }

// Depth, velocities and speed of cell i, whose east neighbour is e and north
// neighbour n, into entry at (i itself, or a ghost cell behind i).
inline void cell_values(int at, int i, int e, int n, const float* eta, const float* zb, const float* uf,
                        const float* vf, float* h, float* u, float* v, float* uv) {
  h[at] = eta[at] - zb[at];
  const float vi = 0.5f * (vf[i] + vf[n]);
  const float ui = 0.5f * (uf[i] + uf[e]);
  v[at] = vi;
  u[at] = ui;
  uv[at] = std::sqrt(ui * ui + vi * vi);
}

// Cells a..b of a run whose east neighbour is i + 1 and north neighbour i + s:
// the operations of cell_values on contiguous streams.
void run_cells(int a, int b, int s, const float* __restrict eta, const float* __restrict zb,
               const float* __restrict uf, const float* __restrict vf, float* __restrict h, float* __restrict u,
               float* __restrict v, float* __restrict uv) {
  for (int i = a; i <= b; ++i) {
    h[i] = eta[i] - zb[i];
    const float vi = 0.5f * (vf[i] + vf[i + s]);
    const float ui = 0.5f * (uf[i] + uf[i + 1]);
    v[i] = vi;
    u[i] = ui;
    uv[i] = std::sqrt(ui * ui + vi * vi);
  }
}

}  // namespace

void exp_cell_runs(Model& m) {
  auto& g = m.exp.g;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  auto starts = [&](int c) { return c == 1 || run_key(c2c, c) != run_key(c2c, c - 1) ? 1 : 0; };
  auto alloc = [&](int n) {
    g.cellrun_first_exp.allocate(n + 1);
    g.cellrun_north_exp.allocate(std::max(n, 1));
  };
  auto put = [&](int c, int at) {
    g.cellrun_first_exp(at) = c;
    g.cellrun_north_exp(at) = run_key(c2c, c);
  };
  g.ncellrun_exp = exp_list_by_blocks(ncells, starts, alloc, put);
  g.cellrun_first_exp(g.ncellrun_exp + 1) = ncells + 1;
}

void exp_cell_pass(Model& m) {
  auto& g = m.exp.g;
  auto& flow = m.flow;
  const auto& c2c = m.geo.cell2cell;
  const int ncells = m.geo.ncells;
  const int nghost = m.geo.ncellsD - ncells;
  const int nrun = g.ncellrun_exp;
  const int* first = g.cellrun_first_exp.data() - 1;
  const int* north = g.cellrun_north_exp.data() - 1;
  const int* src = g.ghost_src_exp.data() - 1;
  const float* eta = flow.eta.data() - 1;
  const float* zb = m.geo.zb.data() - 1;
  const float* uf = g.uf_exp.data() - 1;
  const float* vf = g.vf_exp.data() - 1;
  float* h = flow.h.data() - 1;
  float* u = flow.u.data() - 1;
  float* v = flow.v.data() - 1;
  float* uv = flow.uv.data() - 1;
#pragma omp parallel if (ncells > kParallelMinItems)
  {
    const auto [lo, hi] = exp_my_block(1, ncells);
    if (lo <= hi) {
      // The run holding cell lo: the last run starting at or before it.
      int r = static_cast<int>(std::upper_bound(first + 1, first + nrun + 2, lo) - first) - 1;
      for (int a = lo; a <= hi; ++r) {
        const int b = std::min(hi, first[r + 1] - 1);
        if (north[r] != 0) {
          run_cells(a, b, north[r], eta, zb, uf, vf, h, u, v, uv);
        } else {
          for (int i = a; i <= b; ++i) cell_values(i, i, c2c(2, i), c2c(1, i), eta, zb, uf, vf, h, u, v, uv);
        }
        a = b + 1;
      }
    }
    // A ghost cell takes the values of its cell, formed again from the same
    // face values by the same operations (so no thread waits for another).
    const auto [glo, ghi] = exp_my_block(1, nghost);
    for (int k = glo; k <= ghi; ++k) {
      const int s = src[k];
      cell_values(ncells + k, s, c2c(2, s), c2c(1, s), eta, zb, uf, vf, h, u, v, uv);
    }
  }
}

}  // namespace zeb
