// The total-load concentration equation of one size class: assembly
// (COEFFSOURCESINK_C) and the open-boundary faces (BOUND_C).  The equation and
// the erosion limit are written out in sed_step.h.
//
// Wet and dry: a wet cell has no coefficient toward a dry neighbour, so the
// load moves between wet cells only; a dry cell is a passive mean of its wet
// neighbours (or, with none wet, the ds/dn-weighted mean of its active ones)
// without storage or exchange; a dry cell with no active neighbour at all
// holds its value.  Before the solve every dry cell beside a wet one starts
// from the value of its lowest-numbered wet neighbour (a pass of its own, so
// no two threads write one cell), and the dry dummy cell behind a wet cell's
// face from that cell's value (one owner per dummy cell).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/model.h"
#include "core/omp_grain.h"
#include "main/subsystems.h"
#include "solvers/solv_lib.h"
#include "sediment/sed_step.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Time term: su and sp overwritten for every active cell; the source is
// also kept for the later outer iterations of the step (sut).
void storage_term(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& com = m.com;
  const int nc = geo.ncells;
  const float rdt = 1.0f / com.dt;
  if (com.ntsch == 1) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      const float U = static_cast<float>(flow.iwet(i)) * geo.areap(i) * rdt;
      flow.su(i) = sed.sut(i, ks) = U * flow.h1(i) * sed.Ctk1(i, ks) / sed.btk1(i, ks);
      flow.sp(i) = -U * ((1.0f / sed.btk(i, ks) - 1.0f) * flow.h(i) + flow.h1(i));
    }
  } else {
    const float c0 = com.ctsch, c1 = com.ctsch1, c2 = com.ctsch2;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) {
      const float U = static_cast<float>(flow.iwet(i)) * geo.areap(i) * rdt;
      flow.su(i) = sed.sut(i, ks) = U * (c1 * flow.h1(i) * sed.Ctk1(i, ks) / sed.btk1(i, ks) -
                                         c2 * flow.h2(i) * sed.Ctk2(i, ks) / sed.btk2(i, ks));
      flow.sp(i) = -U * (c0 * flow.h(i) * (1.0f / sed.btk(i, ks) - 1.0f) + c1 * flow.h1(i) - c2 * flow.h2(i));
    }
  }
}

// The constants of the erosion limit of one class in the step.
struct ErosionLimit {
  double dt, rhos, mf;
  float ws;
  ErosionLimit(const Model& m, int ks)
      : dt(m.com.dt),
        rhos(static_cast<double>(m.sed.rhosed) * m.sed.solidfrac),
        mf(std::max(m.sed.morfac, 1.0f)),
        ws(m.sed.wsfall(ks)) {}

  // CtstarP(i, ks) limited by what the bed of cell i holds at the current
  // concentration, Ctkstar(i, ks) = CtstarP pbk; returns the exchange
  // conductance A alpha ws [m^3/s].
  float apply(SED_DEF& sed, const GEO_DEF& geo, int i, int ks) const {
    const float pb = sed.pbk(i, ks, 1);
    const double M = static_cast<double>(sed.alphat(i)) * ws + 1.0e-20;
    const double E = std::min(static_cast<double>(geo.zb(i)) - sed.hardzb(i), static_cast<double>(sed.dzbmax));
    double L = sed.Ctk(i, ks) + rhos * pb * E / (mf * M * dt) + sed.Sb(i, ks) / M;
    L = std::max(L, 0.0) / std::max(static_cast<double>(pb), 1.0e-6);
    sed.CtstarP(i, ks) = static_cast<float>(std::min(static_cast<double>(sed.CtstarP(i, ks)), L));
    sed.Ctkstar(i, ks) = sed.CtstarP(i, ks) * pb;
    return conductance(sed, geo, i);
  }

  // The exchange conductance A alpha ws of cell i [m^3/s].
  float conductance(const SED_DEF& sed, const GEO_DEF& geo, int i) const { return geo.areap(i) * sed.alphat(i) * ws; }
};

// Exchange with the bed, erosion limit, face coefficients and wet/dry rows;
// the fixed part of each row (face coefficients, sp) is kept for the later
// outer iterations of the step (acoeft, spt).  Returns the first cell with a
// bad face coefficient, or 0.
template <class Coef>
int exchange_and_faces(Model& m, Coef coef, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& fintp = m.interp.fintp;
  const auto& ustar = m.fric.ustar;
  const int nc = geo.ncells;
  const ErosionLimit limit(m, ks);
  const float dk = sed.diam(ks);
  const float bld = sed.bedloaddisp;
  const bool with_ustar = bld != 0.0f && ustar.allocated();
  int bad = nc + 1;
  // The limits in a loop of their own (see sed_class_rows).
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) limit.apply(sed, geo, i, ks);
#pragma omp parallel for schedule(static) reduction(min : bad) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const float X = limit.conductance(sed, geo, i);
    flow.su(i) += sed.Ctkstar(i, ks) * X;
    flow.sp(i) -= X;

    const int nf = geo.ncface(i);
    const float us = with_ustar ? ustar(i) : 0.0f;
    for (int f = 1; f <= nf; ++f) {
      const int n = geo.cell2cell(f, i);
      const float w = fintp(f, i);
      const float r = w * sed.rsk(n, ks) + (1.0f - w) * sed.rsk(i, ks);
      const float D = (r * flow.visk(f, i) + (1.0f - r) * bld * us * dk) * flow.hk(f, i) * geo.dsxy(f, i);
      const float a = coef(D, flow.flux(f, i));
      flow.acoef(f, i) = a;
      if (std::isnan(a) || std::fabs(a) > 1.0e20f) bad = std::min(bad, i);
    }

    if (flow.iwet(i) == 1) {
      for (int f = 1; f <= nf; ++f)
        if (flow.iwet(geo.cell2cell(f, i)) == 0) flow.acoef(f, i) = 0.0f;
    } else {
      int nwet = 0;
      for (int f = 1; f <= nf; ++f) {
        const int n = geo.cell2cell(f, i);
        if (n <= nc && flow.iwet(n) == 1) ++nwet;
      }
      float asum = 0.0f;
      for (int f = 1; f <= nf; ++f) {
        const int n = geo.cell2cell(f, i);
        float a = 0.0f;
        if (n <= nc) a = nwet > 0 ? static_cast<float>(flow.iwet(n) == 1) : geo.dsxy(f, i);
        flow.acoef(f, i) = a;
        asum += a;
      }
      flow.su(i) = 0.0f;
      flow.sp(i) = 0.0f;
      if (asum == 0.0f) {  // no active neighbour: the row holds the cell's value
        flow.sp(i) = -1.0f;
        flow.su(i) = sed.Ctk(i, ks);
      }
    }
    for (int f = 1; f <= nf; ++f) sed.acoeft(f, i, ks) = flow.acoef(f, i);
    sed.spt(i, ks) = flow.sp(i);
  }
  return bad <= nc ? bad : 0;
}

// The kept rows of the step: sized for the grid and the classes once.
void kept_rows_alloc(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const int nc = geo.ncells, nmf = geo.nmaxfaces, nsed = sed.nsed;
  if (sed.acoeft.size(1) == nmf && sed.acoeft.size(2) == nc && sed.acoeft.size(3) == nsed &&
      sed.spt.size(1) == nc && sed.spt.size(2) == nsed && sed.sut.size(1) == nc && sed.sut.size(2) == nsed)
    return;
  sed.acoeft.allocate(nmf, nc, nsed);
  sed.spt.allocate(nc, nsed);
  sed.sut.allocate(nc, nsed);
}

// Start values of dry cells beside wet ones: which cell each starts from is
// found once a step (the wet cells stand through the outer iterations), and
// every iteration copies the values.
void dry_neighbour_sources(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nc = geo.ncells, nd = geo.ncellsD;
  if (static_cast<int>(sed.drystart.size()) != nd) sed.drystart.allocate(nd);
  auto& src = sed.drystart;
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = nc + 1; i <= nd; ++i) src(i) = 0;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const int nf = geo.ncface(i);
    src(i) = 0;
    if (flow.iwet(i) == 1) {
      // The dummy cells behind this cell's faces belong to it alone.
      for (int f = 1; f <= nf; ++f) {
        const int n = geo.cell2cell(f, i);
        if (n > nc && flow.iwet(n) == 0) src(n) = i;
      }
      continue;
    }
    int first = 0;
    for (int f = 1; f <= nf; ++f) {
      const int n = geo.cell2cell(f, i);
      if (n <= nc && flow.iwet(n) == 1 && (first == 0 || n < first)) first = n;
    }
    src(i) = first;
  }
}

// Every cell with a start cell takes its value; the start cells are wet, so
// none of them is written here.
void dry_neighbour_values(Model& m, int ks) {
  auto& sed = m.sed;
  const int nd = m.geo.ncellsD;
  const int* src = sed.drystart.data() - 1;
  float* c = &sed.Ctk(1, ks) - 1;
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
  for (int i = 1; i <= nd; ++i)
    if (src[i] > 0) c[i] = c[src[i]];
}

}  // namespace

void COEFFSOURCESINK_C(Model& m, CoefFunction coef, int ks) {
  kept_rows_alloc(m);
  storage_term(m, ks);
  int bad = 0;
  if (coef == UPWINDCOEF) bad = exchange_and_faces(m, [](float d, float f) { return UPWINDCOEF(d, f); }, ks);
  else if (coef == HYBRIDCOEF) bad = exchange_and_faces(m, [](float d, float f) { return HYBRIDCOEF(d, f); }, ks);
  else if (coef == POWERLAWCOEF) bad = exchange_and_faces(m, [](float d, float f) { return POWERLAWCOEF(d, f); }, ks);
  else if (coef == EXPONENTIALCOEF)
    bad = exchange_and_faces(m, [](float d, float f) { return EXPONENTIALCOEF(d, f); }, ks);
  else bad = exchange_and_faces(m, coef, ks);
  if (bad > 0) {
    DIAG_PRINT_VAR(m, bad, 4);
    DIAG_PRINT_ERROR(m, "Problem calculating transport capacity");
  }
  dry_neighbour_sources(m);
  dry_neighbour_values(m, ks);
}

namespace {

// The erosion limits of class ks, then row(i, X) for every cell, X the
// cell's exchange conductance.  The limits run in a loop of their own: their
// chains of divisions overlap from cell to cell there, not in the longer loop
// of the rows.
template <class Row>
void after_limits(Model& m, int ks, Row&& row) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  const int nc = geo.ncells;
  const ErosionLimit limit(m, ks);
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) limit.apply(sed, geo, i, ks);
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) row(i, limit.conductance(sed, geo, i));
}

// The source of a row kept from the assembly: the kept source plus the
// exchange with the bed for a wet cell; for a dry row the cell's own value
// (sp = -1) or nothing (a mean of its wet neighbours).
inline float kept_row_source(const SED_DEF& sed, const FLOW_DEF& flow, int i, int ks, float X) {
  if (flow.iwet(i) == 1) return sed.sut(i, ks) + sed.Ctkstar(i, ks) * X;
  return sed.spt(i, ks) == -1.0f ? sed.Ctk(i, ks) : 0.0f;
}

}  // namespace

void sed_class_rows(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  after_limits(m, ks, [&](int i, float X) {
    flow.sp(i) = sed.spt(i, ks);
    for (int f = 1; f <= geo.ncface(i); ++f) flow.acoef(f, i) = sed.acoeft(f, i, ks);
    flow.su(i) = kept_row_source(sed, flow, i, ks, X);
  });
  dry_neighbour_values(m, ks);
}

bool sed_matrix_stands(const Model& m) {
  const auto& st = m.structs;
  return m.sed.nsed == 1 && st.ntg == 0 && st.nwr == 0 && st.ncv == 0;
}

void sed_class_sources(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  after_limits(m, ks, [&](int i, float X) { flow.su(i) = kept_row_source(sed, flow, i, ks, X); });
  // The open faces as the assembly left them, for BOUND_C to take in again.
  for (const auto& s : m.bnd.bnd_list) {
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      if (c <= 0 || flow.iwet(c) == 0) continue;
      flow.acoef(s.faces(j), c) = sed.acoeft(s.faces(j), c, ks);
      flow.sp(c) = sed.spt(c, ks);
    }
  }
  dry_neighbour_values(m, ks);
}

void BOUND_C(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  for (const auto& s : m.bnd.bnd_list) {
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      if (c <= 0 || flow.iwet(c) == 0) continue;
      const int f = s.faces(j);
      const int g = geo.cell2cell(f, c);
      if (flow.flux(f, c) < 0.0f) {
        sed.Ctk(g, ks) = sed.pbk(c, ks, 1) * sed.CtstarP(g, ks);
        flow.su(c) += flow.acoef(f, c) * sed.Ctk(g, ks);
        flow.sp(c) -= flow.acoef(f, c);
      } else {
        sed.Ctk(g, ks) = sed.Ctk(c, ks);
        sed.pbk(g, ks, 1) = sed.pbk(c, ks, 1);
      }
      flow.acoef(f, c) = 0.0f;
    }
  }
  STRUCT_CTK(m, ks);
}

void sed_solve_class(Model& m, int ks, Array<float>& work, bool clip) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const int n = m.geo.ncellsD;
  const int nc = m.geo.ncells;
  if (work.size() != static_cast<std::size_t>(n)) work.allocate(n);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) work(i) = sed.Ctk(i, ks);
  SOLVE(m, flow.acoef, flow.su, flow.sp, sed.rscell, work, 4);
  if (clip && m.solv.solvstat != 0) {
    const float cmax = sed.capmax;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
    for (int i = 1; i <= nc; ++i) sed.Ctk(i, ks) = std::min(std::max(work(i), 0.0f), cmax);
    return;
  }
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) sed.Ctk(i, ks) = work(i);
}

}  // namespace zeb
