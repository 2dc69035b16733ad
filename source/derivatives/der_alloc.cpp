// Gradient coefficient sets: allocation, and the storage step by which a
// builder writes one cell's candidate weights into a set (screening out the
// negligible ones) followed by the removal of the stencil mean, which makes
// the weights of every non-empty stencil sum to zero (a constant field then
// has a zero gradient).
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void DER_GRAD_ALLOC(Model& m, GRADCOEF_TYPE& set) {
  const auto& geo = m.geo;
  set.nx.allocate(set.ncell);
  set.ny.allocate(set.ncell);
  set.idx.allocate(set.nsten, set.ncell);
  set.idy.allocate(set.nsten, set.ncell);
  set.cx.allocate(set.nsten, set.ncell);
  set.cy.allocate(set.nsten, set.ncell);
  if (set.imethod == 2) {
    set.nstenr = geo.nmaxfaces + 1;
    set.nxr.allocate(set.ncell);
    set.nyr.allocate(set.ncell);
    set.idxr.allocate(set.nstenr, set.ncell);
    set.idyr.allocate(set.nstenr, set.ncell);
    set.cxy.allocate(set.nstenr, set.ncell);
    set.cyx.allocate(set.nstenr, set.ncell);
    if (geo.ncellpoly > 0) {
      set.cxx.allocate(set.nstenr, set.ncell);
      set.cyy.allocate(set.nstenr, set.ncell);
    }
  }
}

std::string der_weights_text(const std::vector<float>& w) {
  std::string s;
  for (float v : w) s += list_directed(v);
  return s;
}

void DER_LIM_ALLOC(Model& m) {
  const auto& geo = m.geo;
  auto& der = m.der;
  // The spacing ratios are read by the limiters on simple and joint cells
  // alike, so a grid of joint cells only needs them too.
  if (der.ilimiter > 0 && geo.ncellsimple + geo.ncelljoint > 0) {
    der.dxratio.allocate(geo.ncellsD);
    der.dyratio.allocate(geo.ncellsD);
    der.dxratio.fill(1.0f);
    der.dyratio.fill(1.0f);
  }
}

void DER_ALLOC(Model& m) {
  const auto& geo = m.geo;
  auto& der = m.der;
  DER_GRAD_ALLOC(m, der.gcoef_all);
  DER_GRAD_ALLOC(m, der.gcoef_wet);
  der.idrebuild.allocate(geo.ncellsD);
  for (int i = 1; i <= geo.ncellsD; ++i) der.idrebuild(i) = i;
  der.nrebuild = geo.ncells;
  DER_LIM_ALLOC(m);
  // Work storage of the services, sized here once for the whole run.
  der.iselect.allocate(geo.ncellsD);
  if (der.gcoef_all.imethod == 2) {
    der.oldgx.allocate(geo.ncellsD);
    der.oldgy.allocate(geo.ncellsD);
    der.oldgvx.allocate(geo.ncellsD);
    der.oldgvy.allocate(geo.ncellsD);
  }
}

void SCREEN_WEIGHTS(Model& m, int mm, std::span<const float> wx, std::span<const float> wy,
                    std::span<const int> ix, std::span<const int> iy, int nsten, int& nxout, int& nyout,
                    std::span<int> idxout, std::span<int> idyout, std::span<float> cxout, std::span<float> cyout) {
  nxout = 0;
  nyout = 0;
  if (mm < 0) return;
  auto overflow = [&](int id) {
    DIAG_PRINT_ERROR(m, "Gradient stencil overflow", "  A stencil of cell" + list_directed(id) +
                                                         " would hold more than" + list_directed(nsten) + " cells");
  };
  for (int j = 0; j <= mm; ++j) {
    const auto uj = static_cast<std::size_t>(j);
    if (std::fabs(wx[uj]) > 1.0e-8f) {
      if (nxout >= nsten) overflow(ix[0]);
      idxout[static_cast<std::size_t>(nxout)] = ix[uj];
      cxout[static_cast<std::size_t>(nxout)] = wx[uj];
      ++nxout;
    }
    if (std::fabs(wy[uj]) > 1.0e-8f) {
      if (nyout >= nsten) overflow(iy[0]);
      idyout[static_cast<std::size_t>(nyout)] = iy[uj];
      cyout[static_cast<std::size_t>(nyout)] = wy[uj];
      ++nyout;
    }
  }
}

// The storage step for cell i of a set, candidates 0..mm with the same ids
// for x and y, then the mean removal.
void der_store_cell(Model& m, GRADCOEF_TYPE& set, int i, int mm, std::span<const float> wx,
                    std::span<const float> wy, std::span<const int> ids) {
  const auto ns = static_cast<std::size_t>(set.nsten);
  std::span<int> idx(&set.idx(1, i), ns), idy(&set.idy(1, i), ns);
  std::span<float> cx(&set.cx(1, i), ns), cy(&set.cy(1, i), ns);
  SCREEN_WEIGHTS(m, mm, wx, wy, ids, ids, set.nsten, set.nx(i), set.ny(i), idx, idy, cx, cy);
  auto remove_mean = [](std::span<float> c, int n) {
    if (n <= 0) return;
    float s = 0.0f;
    for (int j = 0; j < n; ++j) s += c[static_cast<std::size_t>(j)];
    const float mean = s / static_cast<float>(n);
    for (int j = 0; j < n; ++j) c[static_cast<std::size_t>(j)] -= mean;
  };
  remove_mean(cx, set.nx(i));
  remove_mean(cy, set.ny(i));
}

}  // namespace zeb
