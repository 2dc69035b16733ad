// Pressure-correction boundary treatment: the dry cells, the open boundaries
// and the structures.
//
// The system is  ap pp(i) = sum_k acoef(k,i) pp(nb) + su(i),
// ap = sum_k acoef(k,i) - sp(i).  A dry cell gets the row
//   sum_k w_k ((p + pp)(nb) - (p + pp)(i)) = 0
// so its new surface is the mean of the new surfaces of its wet neighbours
// (w = 1 for a wet neighbour, dummy cells flagged wet included), or, with no
// wet active neighbour, the ds/dn-weighted mean over its active neighbours.
// A cell left with no weight at all (no active neighbour, or no faces) keeps
// its level: pp(i) = 0 from the row 1 * pp = 0.
//
// Walls need no rule of their own: the dummy cell behind a wall is dry and
// the face carries no flux, so the assembly gives the face no coefficient.
//
// An imposed level L at face k of cell c (ghost g) becomes a known value:
// pp(g) = g L - p(g), su(c) += a pp(g), sp(c) -= a, acoef(k, c) = 0, so the
// diagonal keeps the face's coefficient a and the ghost's new p is g L.  A
// flux face is closed (acoef = 0 alone): its discharge is prescribed.  A
// cross-shore face is a known-level face at outflow, with the coefficient of
// the face opposite to it, and closed otherwise.  The coefficient is kept
// (xscoef) for the flux that the correction moves through the face.
#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "main/subsystems.h"

namespace zeb {

namespace {

void close_faces(Model& m, int n, const Array<int>& cells, const Array<int>& faces) {
  for (int j = 1; j <= n; ++j) m.flow.acoef(faces(j), cells(j)) = 0.0f;
}

// Levels of a string with the wind and wave set-up switch: adjusted first
// when it is on.
template <class R>
void adjusted_levels(Model& m, R& r, void (*impose)(Model&, int, const Array<int>&, const Array<int>&,
                                                    const Array<float>&)) {
  if (r.ncells < 1) return;
  if (r.windwave && r.wseadj.allocated()) {
    BND_WSE_ADJUST(m, r.ncells, r.cells, r.faces, r.wse, r.wseadj);
    impose(m, r.ncells, r.cells, r.faces, r.wseadj);
  } else {
    impose(m, r.ncells, r.cells, r.faces, r.wse);
  }
}

template <class R>
void plain_levels(Model& m, R& r, void (*impose)(Model&, int, const Array<int>&, const Array<int>&,
                                                 const Array<float>&)) {
  if (r.ncells >= 1) impose(m, r.ncells, r.cells, r.faces, r.wse);
}

// Stage 5: the cross-shore strings.
void cross_shore_pp(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  XSHORE_WSE(m);
  for (auto& r : m.bnd.bnd_cs) {
    if (r.xscoef.size() != static_cast<std::size_t>(r.ncells)) r.xscoef.allocate(r.ncells);
    for (int j = 1; j <= r.ncells; ++j) {
      const int c = r.cells(j), k = r.faces(j);
      const int g = geo.cell2cell(k, c);
      r.xscoef(j) = -1.0f;
      if (flow.flux(k, c) > 0.0f) {
        flow.pp(g) = flow.grav * r.xswse(j) - flow.p(g);
        float b = 0.0f;
        const int nf = geo.ncface(c);
        if (nf == 4) {
          b = flow.acoef((k + 1) % 4 + 1, c);
        } else {
          const int d = geo.idirface(k, c);
          const int opposite = d <= 2 ? d + 2 : d - 2;
          for (int f = 1; f <= nf; ++f)
            if (geo.idirface(f, c) == opposite) b += flow.acoef(f, c);
        }
        flow.su(c) += b * flow.pp(g);
        flow.sp(c) -= b;
        r.xscoef(j) = b;
      }
      flow.acoef(k, c) = 0.0f;
    }
  }
}

}  // namespace

void BND_PP(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    const float a = flow.acoef(k, c);
    flow.pp(g) = flow.grav * wse(j) - flow.p(g);
    flow.sp(c) -= a;
    flow.su(c) += a * flow.pp(g);
    flow.acoef(k, c) = 0.0f;
  }
}

void BND_P(Model& m, int n, const Array<int>& cells, const Array<int>& faces, const Array<float>& wse) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    const int g = geo.cell2cell(k, c);
    const float a = flow.acoef(k, c);
    flow.p(g) = flow.grav * wse(j);
    flow.h(g) = wse(j) - geo.zb(g);
    flow.sp(c) -= a;
    flow.su(c) += a * flow.p(g);
    flow.acoef(k, c) = 0.0f;
  }
}

void BOUND_P(Model& m) {
  auto& bnd = m.bnd;
  for (const auto& r : bnd.bnd_q) close_faces(m, r.ncells, r.cells, r.faces);
  for (auto& r : bnd.bnd_th) adjusted_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_h) adjusted_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_mh) plain_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_mhv) plain_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_nh) plain_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_nhv) plain_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_nth) adjusted_levels(m, r, BND_P);
  for (auto& r : bnd.bnd_nthv) adjusted_levels(m, r, BND_P);
}

void BOUND_PP(Model& m) {
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;

  // 1. Dry-cell rows.
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) != 0) continue;
    const int nf = geo.ncface(i);
    int nwet = 0;
    for (int k = 1; k <= nf; ++k) {
      const int nb = geo.cell2cell(k, i);
      if (nb <= ncells) nwet += flow.iwet(nb);
    }
    float wsum = 0.0f;
    float su = 0.0f;
    for (int k = 1; k <= nf; ++k) {
      const int nb = geo.cell2cell(k, i);
      float w;
      if (nwet > 0) {
        w = static_cast<float>(flow.iwet(nb));
      } else {
        w = nb <= ncells ? geo.dsxy(k, i) : 0.0f;
      }
      flow.acoef(k, i) = w;
      wsum += w;
      su += w * (flow.p(nb) - flow.p(i));
    }
    flow.su(i) = su;
    // No weight: fix the correction at 0 instead of leaving a zero diagonal.
    flow.sp(i) = wsum > 0.0f ? 0.0f : -1.0f;
  }

  // 2. Flux faces are closed to the correction.
  auto& bnd = m.bnd;
  for (const auto& r : bnd.bnd_q) close_faces(m, r.ncells, r.cells, r.faces);
  // 3. Tidal and harmonic, then single water-level strings.
  for (auto& r : bnd.bnd_th) adjusted_levels(m, r, BND_PP);
  for (auto& r : bnd.bnd_h) adjusted_levels(m, r, BND_PP);
  // 4. Multiple water levels, with and without velocities.
  for (auto& r : bnd.bnd_mh) plain_levels(m, r, BND_PP);
  for (auto& r : bnd.bnd_mhv) plain_levels(m, r, BND_PP);
  // 5. Cross-shore strings.
  if (bnd.nbnd_cs > 0) cross_shore_pp(m);
  // 6. Nested strings.
  for (auto& r : bnd.bnd_nh) plain_levels(m, r, BND_PP);
  for (auto& r : bnd.bnd_nhv) plain_levels(m, r, BND_PP);
  // 7. Tidal-database strings.
  for (auto& r : bnd.bnd_nth) adjusted_levels(m, r, BND_PP);
  for (auto& r : bnd.bnd_nthv) adjusted_levels(m, r, BND_PP);
  // 8. Structures.
  STRUCT_PP(m);
}

}  // namespace zeb
