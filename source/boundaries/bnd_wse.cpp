// Imposed levels written straight into the ghost cells (an alternative to the
// pressure-correction treatment; the flow step does not use it): the ghost
// takes the level L, p = g L, the depth L - zb (at least hmin) and the
// velocity of the current face flux, normal to the face,
//   (u, v)_g = (nx, ny) flux / (ds hk)        (zero without face depth).
// Flux strings give their ghosts the boundary cell's depth instead.
#include <algorithm>

#include "boundaries/bnd_flow.h"
#include "core/model.h"

namespace zeb {

void BND_WSE(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    const float level = wse(j);
    flow.p(g) = level * flow.grav;
    flow.eta(g) = level;
    flow.h(g) = std::max(flow.hmin, level - geo.zb(g));
    const float dh = geo.ds(k, c) * flow.hk(k, c);
    const float qn = dh > 0.0f ? flow.flux(k, c) / dh : 0.0f;
    flow.u(g) = geo.fnx(k, c) * qn;
    flow.v(g) = geo.fny(k, c) * qn;
  }
}

namespace {

template <class R>
void adjusted(Model& m, R& r) {
  if (r.ncells < 1) return;
  if (r.windwave && r.wseadj.allocated()) {
    BND_WSE_ADJUST(m, r.ncells, r.cells, r.faces, r.wse, r.wseadj);
    BND_WSE(m, r.ncells, r.cells, r.faces, r.wseadj);
  } else {
    BND_WSE(m, r.ncells, r.cells, r.faces, r.wse);
  }
}

template <class R>
void plain(Model& m, R& r) {
  if (r.ncells >= 1) BND_WSE(m, r.ncells, r.cells, r.faces, r.wse);
}

}  // namespace

void BOUND_WSE(Model& m) {
  auto& bnd = m.bnd;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (const auto& r : bnd.bnd_q) {
    for (int j = 1; j <= r.ncells; ++j) {
      const int c = r.cells(j);
      const int g = geo.cell2cell(r.faces(j), c);
      flow.h(g) = flow.h(c);
      flow.eta(g) = flow.h(c) + geo.zb(g);
    }
  }
  for (auto& r : bnd.bnd_th) adjusted(m, r);
  for (auto& r : bnd.bnd_h) adjusted(m, r);
  for (auto& r : bnd.bnd_mh) plain(m, r);
  for (auto& r : bnd.bnd_mhv) plain(m, r);
  for (auto& r : bnd.bnd_nh) plain(m, r);
  for (auto& r : bnd.bnd_nhv) plain(m, r);
  for (auto& r : bnd.bnd_nth) adjusted(m, r);
  for (auto& r : bnd.bnd_nthv) adjusted(m, r);
}

}  // namespace zeb
