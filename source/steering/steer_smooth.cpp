/*
 * Smooths wave-grid planes and flow-cell fields by repeated averaging with the neighbours, and
 * clears NaN values from a plane. The outer functions pick the fields and the mask, and one of two
 * pass loops does the work. Both loops finish a whole pass in scratch storage before copying it
 * back, so the result does not hang on the order of the threads. The flow-cell scratch lives in
 * the model, so two calls on one model must not overlap.
 */
#include <initializer_list>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "steering/wave_smooth.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"

namespace zeb {

namespace {

// Passes of the wave-grid stencil over the fields of one call, each with its
// own scratch plane.  The weights of the unmasked stencil are a symmetric
// matrix with unit row sums, so the passes keep the grid sum.
void wavegrid_passes(Model& m, std::initializer_list<Array<float, 2>*> fields, int passes, bool masked) {
  if (passes < 1) return;
  for (Array<float, 2>* fp : fields) {
    Array<float, 2>& fa = *fp;
    const int ni = static_cast<int>(fa.size(1));
    const int nj = static_cast<int>(fa.size(2));
    if (ni < 1 || nj < 1) continue;
    const long nij = static_cast<long>(ni) * nj;
    std::vector<float> scratch(static_cast<std::size_t>(nij));
    float* f = fa.data();
    float* t = scratch.data();
    const float* hw = masked ? m.flowwavegrid.h_wav.data() : nullptr;
    const float hdry = m.flow.hdry;
    const auto wet = [&](long p) { return hw[p] > hdry; };
#pragma omp parallel if (nij > kParallelMinItems)
    // Every thread runs this loop and takes a share of the two inside it; the barrier ending each
    // of those keeps the passes in step.
    for (int pass = 0; pass < passes; ++pass) {
#pragma omp for schedule(static)
      for (int j = 0; j < nj; ++j) {
        const long row = static_cast<long>(j) * ni;
        // At an edge the index falls back on the node itself, which takes the missing neighbour's
        // weight: a corner node keeps 4/6 and gives 1/6 to each of its two neighbours.
        const long south = (j > 0 ? j - 1 : j) * static_cast<long>(ni);
        const long north = (j < nj - 1 ? j + 1 : j) * static_cast<long>(ni);
        for (int i = 0; i < ni; ++i) {
          const long p = row + i;
          const long w = row + (i > 0 ? i - 1 : i);
          const long e = row + (i < ni - 1 ? i + 1 : i);
          const long s = south + i, n = north + i;
          if (!masked) {
            // A lone 6 among zeros becomes 2, with 1 in each of its four neighbours.
            t[p] = (2.0f * f[p] + f[e] + f[w] + f[n] + f[s]) / 6.0f;
          } else if (wet(p)) {
            const float self = f[p];
            // The node's own value stands in for a dry neighbour, so nothing leaks in from dry
            // nodes.
            const float ge = wet(e) ? f[e] : self, gw = wet(w) ? f[w] : self;
            const float gn = wet(n) ? f[n] : self, gs = wet(s) ? f[s] : self;
            t[p] = self / 3.0f + ge / 6.0f + gw / 6.0f + gn / 6.0f + gs / 6.0f;
          }
        }
      }
#pragma omp for schedule(static)
      for (long p = 0; p < nij; ++p) {
        // The masked stencil leaves t at zero on dry nodes; copying it there would wipe their
        // values.
        if (!masked || wet(p)) f[p] = t[p];
      }
    }
  }
}

// Passes of the flow-cell stencil over one or two fields.
void flowgrid_passes(Model& m, Array<float>& vx, Array<float>* vy, int passes) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& wave = m.wave;
  if (passes < 1) return;
  const int nc = geo.ncells;
  const int nd = geo.ncellsD;
  if (wave.smooth_x.size() != static_cast<std::size_t>(nd)) wave.smooth_x.allocate(nd);
  if (vy && wave.smooth_y.size() != static_cast<std::size_t>(nd)) wave.smooth_y.allocate(nd);
  // Plain one-based pointers: this runs every step over every cell, several passes.
  float* sx = wave.smooth_x.data() - 1;
  float* sy = vy ? wave.smooth_y.data() - 1 : nullptr;
  float* x = vx.data() - 1;
  float* y = vy ? vy->data() - 1 : nullptr;
  // Without wet flags (before the flow is set up) every cell counts as wet.
  const int* iwet = flow.iwet.allocated() ? flow.iwet.data() - 1 : nullptr;
  const int* nface = geo.ncface.data() - 1;
  const int* c2c = geo.cell2cell.data();
  const long stride = geo.nmaxfaces;
#pragma omp parallel if (nc > kParallelMinItems)
  for (int pass = 0; pass < passes; ++pass) {
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (iwet && iwet[i] == 0) continue;
      float ax = x[i], ay = y ? y[i] : 0.0f;
      // Plain mean of the cell and its wet neighbours: 2 with neighbours 5 and 8 gives 15 / 3 = 5.
      // Neighbour counts differ between cells, so the sum over the grid is not kept.
      int cnt = 1;
      const int* nb = c2c + (i - 1) * stride;
      const int nf = nface[i];
      for (int k = 0; k < nf; ++k) {
        const int j = nb[k];
        // Cells above ncells neither enter a mean nor get smoothed.
        if (j < 1 || j > nc || (iwet && iwet[j] != 1)) continue;
        ax += x[j];
        if (y) ay += y[j];
        ++cnt;
      }
      sx[i] = ax / static_cast<float>(cnt);
      if (y) sy[i] = ay / static_cast<float>(cnt);
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      // The scratch of a dry cell was not written in this pass and may hold old values.
      if (iwet && iwet[i] == 0) continue;
      x[i] = sx[i];
      if (y) y[i] = sy[i];
    }
  }
}

}  // namespace

void SMOOTH_WAVEGRID_SCAL(Model& m, Array<float, 2>& f, int passes, int method) {
  if (method != 0 && method != 1) return;
  wavegrid_passes(m, {&f}, passes, method == 1);
}

void SMOOTH_WAVEGRID_VEC(Model& m, Array<float, 2>& fx, Array<float, 2>& fy, int passes) {
  wavegrid_passes(m, {&fx, &fy}, passes, false);
}

void SMOOTH_FLOWGRID_SCAL(Model& m, Array<float>& f, int passes) { flowgrid_passes(m, f, nullptr, passes); }

void SMOOTH_FLOWGRID_VEC(Model& m, Array<float>& vx, Array<float>& vy, int passes) {
  flowgrid_passes(m, vx, &vy, passes);
}

// The message goes out before the zero is stored, so it still shows the bad value; ierr ends as -1
// if one was found, else 0.
void CHECK_WAVE_VAR(Model& m, int ni, int nj, Array<float, 2>& f, std::string_view name, int& ierr) {
  ierr = 0;
  for (int i = 1; i <= ni; ++i) {
    for (int j = 1; j <= nj; ++j) {
      if (!ISNANKIND(f(i, j))) continue;
      ierr = -1;
      DIAG_PRINT_MESSAGE(m, std::string(name) + "(" + fmt_i(i, 5) + fmt_i(j, 5) + ")=" + fmt_f(f(i, j), 12, 5));
      f(i, j) = 0.0f;
    }
  }
}

}  // namespace zeb
