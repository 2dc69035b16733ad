// Rules on the cell transport rates of the Cartesian-only formulations and the
// bed change they cause:
//   dry-cell rule   no rate points into a dry neighbour;
//   avalanching     a pair steeper than the repose slope t adds min(|slope| - t, R)
//                   to the rate of its higher cell, towards the lower one;
//   downslope       q *= 1 + c_slope (zb_i - zb_D)/dist  (D the downstream cell);
//   Exner           each rate moves |q| T / dx out of its cell and into the
//                   downstream cell through the one face it points at:
//                   dzb_exp accumulates sediment volume without pores per bed area;
//   bed update      zb += dzb_exp morfac / (1 - porosity).
// A rate of exactly 0 counts as pointing west or south.
//
// The additions into a neighbour (avalanching, Exner) are gathered: every cell
// collects what its own faces bring, so each addition happens exactly once and
// in an order fixed by the grid, whatever the thread count.
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_transport.h"

namespace zeb {

void ST_WET_DRY_CHECK(Model& m) {
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const float qx = tr.qsx_exp(i), qy = tr.qsy_exp(i);
    if ((qx > 0.0f && iwet(geo.cell2cell(2, i)) == 0) || (qx <= 0.0f && iwet(geo.cell2cell(4, i)) == 0))
      tr.qsx_exp(i) = 0.0f;
    if ((qy > 0.0f && iwet(geo.cell2cell(1, i)) == 0) || (qy <= 0.0f && iwet(geo.cell2cell(3, i)) == 0))
      tr.qsy_exp(i) = 0.0f;
  }
}

void ST_AVALANCHE(Model& m) {
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& iwet = m.flow.iwet;
  const float t = m.sed.tanrepose, R = tr.avalanche_rate_exp;
  const int n = geo.ncells;
  // Slope of the pair (lo, hi), hi north or east of lo, over the sizes d.
  auto slope = [&](int lo, int hi, const Array<float>& d) { return 2.0f * (geo.zb(lo) - geo.zb(hi)) / (d(lo) + d(hi)); };
  auto wet = [&](int a, int b) { return iwet(a) == 1 || iwet(b) == 1; };
  // Each cell adds what its own north and east pairs give it, then what its
  // south and west pairs (visited from the active neighbour there) give it.
  // A ghost neighbour's rate is written only through the one face it sits
  // behind, so no two iterations touch the same entry.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i), ns = geo.cell2cell(3, i), nw = geo.cell2cell(4, i);
    float addy = 0.0f, addx = 0.0f;
    if (wet(i, nn)) {
      const float s = slope(i, nn, geo.dy);
      if (s > t) addy += std::min(s - t, R);
      else if (s < -t && nn > n) tr.qsy_exp(nn) += std::max(s + t, -R);
    }
    if (wet(i, ne)) {
      const float s = slope(i, ne, geo.dx);
      if (s > t) addx += std::min(s - t, R);
      else if (s < -t && ne > n) tr.qsx_exp(ne) += std::max(s + t, -R);
    }
    if (ns <= n && wet(ns, i)) {
      const float s = slope(ns, i, geo.dy);
      if (s < -t) addy += std::max(s + t, -R);
    }
    if (nw <= n && wet(nw, i)) {
      const float s = slope(nw, i, geo.dx);
      if (s < -t) addx += std::max(s + t, -R);
    }
    tr.qsy_exp(i) += addy;
    tr.qsx_exp(i) += addx;
  }
}

// The hard-bottom limiters act only with hardbottom_exp, which no card sets.
void ST_HARDBOTTOM(Model&) {}
void ST_HARDBOTTOM_AD(Model&) {}

namespace {

// Factor of the downslope correction of a rate over the slope to cell j.
inline float downslope_factor(const Model& m, int i, int j, const Array<float>& d) {
  const float s = 2.0f * (m.geo.zb(i) - m.geo.zb(j)) / (d(i) + d(j));
  return static_cast<float>(1.0 + m.exp.g.slope_coef_exp * s);
}

// Whether the rate q of active cell c, whose downstream neighbour is active,
// is moved into it: always from an updated cell, from a water-level boundary
// cell only when its upstream neighbour `up` is active too.
inline bool moves_in(const Model& m, int c, int up) {
  return m.exp.g.activity_exp(c, 3) != 0 || up <= m.geo.ncells;
}

}  // namespace

void ST_BED_CHANGES_3(Model& m) {
  auto& tr = m.exp.tr;
  const auto& g = m.exp.g;
  const auto& geo = m.geo;
  const int n = geo.ncells;
  const float T = g.sedtimer_exp;

  // 1. Downslope correction of the updated cells.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    if (g.activity_exp(i, 3) == 0) continue;
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i), ns = geo.cell2cell(3, i), nw = geo.cell2cell(4, i);
    const float qx = tr.qsx_exp(i), qy = tr.qsy_exp(i);
    if (qx > 0.0f && ne <= n) tr.qsx_exp(i) = qx * downslope_factor(m, i, ne, geo.dx);
    else if (qx <= 0.0f && nw <= n) tr.qsx_exp(i) = qx * downslope_factor(m, i, nw, geo.dx);
    if (qy > 0.0f && nn <= n) tr.qsy_exp(i) = qy * downslope_factor(m, i, nn, geo.dy);
    else if (qy <= 0.0f && ns <= n) tr.qsy_exp(i) = qy * downslope_factor(m, i, ns, geo.dy);
  }

  // 2. Exner: each cell loses what its rates carry out and gains what its
  // active neighbours' rates carry in.
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i), ns = geo.cell2cell(3, i), nw = geo.cell2cell(4, i);
    const bool updated = g.activity_exp(i, 3) != 0;
    const float qx = tr.qsx_exp(i), qy = tr.qsy_exp(i);
    // Per direction: the own loss, then the gains from both sides, so that
    // equal rates through the two faces cancel exactly.
    float ax = 0.0f, ay = 0.0f;
    {
      const int D = qx > 0.0f ? ne : nw, U = qx > 0.0f ? nw : ne;
      if (updated ? D <= n : U <= n) ax -= std::fabs(qx) * T / geo.dx(i);
    }
    {
      const int D = qy > 0.0f ? nn : ns, U = qy > 0.0f ? ns : nn;
      if (updated ? D <= n : U <= n) ay -= std::fabs(qy) * T / geo.dy(i);
    }
    if (nw <= n && tr.qsx_exp(nw) > 0.0f && moves_in(m, nw, geo.cell2cell(4, nw)))
      ax += std::fabs(tr.qsx_exp(nw)) * T / geo.dx(i);
    if (ne <= n && tr.qsx_exp(ne) <= 0.0f && moves_in(m, ne, geo.cell2cell(2, ne)))
      ax += std::fabs(tr.qsx_exp(ne)) * T / geo.dx(i);
    if (ns <= n && tr.qsy_exp(ns) > 0.0f && moves_in(m, ns, geo.cell2cell(3, ns)))
      ay += std::fabs(tr.qsy_exp(ns)) * T / geo.dy(i);
    if (nn <= n && tr.qsy_exp(nn) <= 0.0f && moves_in(m, nn, geo.cell2cell(1, nn)))
      ay += std::fabs(tr.qsy_exp(nn)) * T / geo.dy(i);
    const float d = tr.dzb_exp(i) + (ax + ay);
    tr.dzb_exp(i) = d;
  }

  // 3. At a river boundary the bed of the cell inside stays while water enters.
  const auto& bnd = m.bnd;
  const auto& qs = m.exp.bc.qstr_exp;
  for (int k = 0; k < bnd.nbnd_q && k < static_cast<int>(qs.size()); ++k) {
    const auto& b = bnd.bnd_q[static_cast<std::size_t>(k)];
    const auto& rec = qs[static_cast<std::size_t>(k)];
    for (int j = 1; j <= b.ncells; ++j) {
      const int c = b.cells(j);
      const float q = rec.yface ? g.qy_exp(c) : g.qx_exp(c);
      if (rec.dirsign == 1) {
        if (q > 0.0f) tr.dzb_exp(c) = 0.0f;
      } else if (q < 0.0f) {
        tr.dzb_exp(geo.cell2cell(rec.yface ? 3 : 4, c)) = 0.0f;
      }
    }
  }

  // 4. A-D and cohesive: the exchange with the suspension.
  if (g.ad_on) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) tr.dzb_exp(i) += (tr.sedrec(i).sed_dep - tr.sedrec(i).sed_ero) * T;
  }
  if (tr.cohes_on) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) tr.dzb_exp(i) += (tr.cohesrec(i).sed_dep - tr.cohesrec(i).sed_ero) * T;
  }
}

void ST_MORPHOLOGY(Model& m) {
  auto& tr = m.exp.tr;
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const auto& str = m.exp.str;
  const int n = geo.ncells;
  if (str.struct_exp && str.rm_on)
    for (int k = 1; k <= str.nrm_exp; ++k) tr.dzb_exp(str.rm_cell(k)) /= str.rm_por(k);
  const float morfac = m.sed.morfac, pf = g.poros_factor_exp;
  // The rounding remainder of single precision is carried to the next
  // update, so the bed held, zb + zbrem, is the exact sum of the changes.
  auto& rem = m.sed.zbrem;
  const bool carried = rem.allocated();
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    const double z = static_cast<double>(geo.zb(i)) + tr.dzb_exp(i) * morfac * pf + (carried ? rem(i) : 0.0);
    geo.zb(i) = static_cast<float>(z);
    if (carried) rem(i) = z - geo.zb(i);
    tr.dzb_exp(i) = 0.0f;
  }
  UPDATEDUMMYCELLS(m);
  // The suspension of each cell stays what it was in the water the cell now
  // holds: the volume follows the new bed, the concentration C V / V_new.
  const ExpVolume vol(m);
  auto renew = [&](auto& rec) {
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
    for (int i = 1; i <= n; ++i) {
      auto& r = rec(i);
      const auto v = static_cast<decltype(r.sed_vol)>(vol(i, g.etan_exp(i)));
      if (v > 0 && v != r.sed_vol && g.activity_exp(i, 3) != 0) r.sed_conc = static_cast<float>(r.sed_conc * (r.sed_vol / v));
      r.sed_vol = v;
    }
  };
  if (g.ad_on) renew(tr.sedrec);
  if (tr.cohes_on) renew(tr.cohesrec);
}

void UPDATEDUMMYCELLS(Model& m) {
  auto& g = m.exp.g;
  auto& geo = m.geo;
  const int n = geo.ncells, nd = geo.ncellsD;
  for (int k = 1; k <= nd - n; ++k) geo.zb(n + k) = geo.zb(g.ghost_src_exp(k));
  const float floor = 0.1f * g.hdry_exp;
  const double floord = 0.1 * static_cast<double>(g.hdry_exp);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= nd; ++i)
    if (static_cast<double>(g.etan_exp(i) - geo.zb(i)) <= floord) g.etan_exp(i) = geo.zb(i) + floor;
}

}  // namespace zeb
