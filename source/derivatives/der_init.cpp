// Set-up of the two gradient coefficient sets and their per-step update.
//
// DER_INIT checks the method against the grid (Green-Gauss with cell
// reconstruction only where faces are skewed: joint or polygonal cells, and
// the skewness correction on), sizes the stencils, builds gcoef_all and
// gcoef_wet for every active cell, and with a slope limiter computes the
// spacing ratios dxratio = (x(P) - x(W)) / (x(E) - x(P)) and dyratio alike.
// DER_UPDATE rebuilds, in gcoef_wet, the cells whose wet/dry flag changed
// since the previous step and their active neighbours.
#include <string>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The builders of the method, on one set, for list(1..count).
void build_set(Model& m, GRADCOEF_TYPE& set, int count, const Array<int>& list) {
  const int n = static_cast<int>(list.size());
  switch (m.der.dermethod) {
    case 1:
    case 2:
      DER_GRAD_CBGG(m, set, n, count, list);
      break;
    case 6:
      DER_GRAD_CBWLSFS(m, set, n, count, list);
      break;
    case 8:
      DER_GRAD_CBFD(m, set, n, count, list);
      break;
    default:
      DIAG_PRINT_ERROR(m, "Choice must be CBGG, CBGGCR, CBWLSFS, or CBFS");
  }
}

// Selects the cells whose flag changed and their neighbours, lists the active
// ones in idrebuild and rebuilds them in gcoef_wet.
void rebuild_changed(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  auto& der = m.der;
  const int nc = geo.ncells;
  der.nrebuild = 0;
  // A step without change costs one pass over the flags.
  int i0 = 0;
  for (int i = 1; i <= nc && i0 == 0; ++i)
    if (flow.iwet(i) != flow.iwet1(i)) i0 = i;
  if (i0 == 0) return;

  auto& sel = der.iselect;
  if (static_cast<int>(sel.size()) != geo.ncellsD) sel.allocate(geo.ncellsD);
  sel.fill(0);
  for (int i = i0; i <= nc; ++i) {
    if (flow.iwet(i) == flow.iwet1(i)) continue;
    sel(i) = 1;
    for (int k = 1; k <= geo.ncface(i); ++k) sel(geo.cell2cell(k, i)) = 1;
  }
  for (int i = 1; i <= nc; ++i)
    if (sel(i)) der.idrebuild(++der.nrebuild) = i;
  if (der.nrebuild > 0) {
    build_set(m, der.gcoef_wet, der.nrebuild, der.idrebuild);
    if (der.dermethod == 2)
      DER_GRAD_CBGGCR(m, der.gcoef_wet, static_cast<int>(der.idrebuild.size()), der.nrebuild, der.idrebuild);
  }
}

}  // namespace

void DER_INIT(Model& m) {
  const auto& geo = m.geo;
  auto& der = m.der;

  // The face weights and the wet/dry flags come from the interpolation and
  // flow set-up, which run before.
  if (!m.interp.fintp.allocated() || !m.flow.iwet.allocated() || !m.flow.iwet1.allocated())
    DIAG_PRINT_ERROR(m, "Gradient set-up before the face weights and the wet/dry flags");

  der.gcoef_all.iwetonly = 0;
  der.gcoef_wet.iwetonly = 1;

  if (der.dermethod == 2 && !((geo.ncelljoint != 0 || geo.ncellpoly != 0) && m.com.skewcor)) der.dermethod = 1;

  int nsten = 0;
  if (geo.ncellsimple == geo.ncells) nsten = geo.nmaxnbdir + 1;
  else if (geo.ncelljoint < 1) nsten = geo.nmaxfaces + geo.nmaxext + 1;
  else nsten = geo.nmaxfaces + 1;
  for (GRADCOEF_TYPE* s : {&der.gcoef_all, &der.gcoef_wet}) {
    s->imethod = der.dermethod;
    s->ncell = geo.ncellsD;
    s->nsten = nsten;
  }

  DER_ALLOC(m);

  build_set(m, der.gcoef_all, geo.ncells, der.idrebuild);
  build_set(m, der.gcoef_wet, geo.ncells, der.idrebuild);
  if (der.dermethod == 2) {
    DER_GRAD_CBGGCR(m, der.gcoef_all, geo.ncellsD, geo.ncells, der.idrebuild);
    DER_GRAD_CBGGCR(m, der.gcoef_wet, geo.ncellsD, geo.ncells, der.idrebuild);
  }

  rebuild_changed(m);

  if (der.ilimiter != 0 && der.dxratio.allocated()) {
    auto ratios = [&](int i, int nN, int nE, int nS, int nW) {
      der.dxratio(i) = (geo.x(i) - geo.x(nW)) / (geo.x(nE) - geo.x(i));
      der.dyratio(i) = (geo.y(i) - geo.y(nS)) / (geo.y(nN) - geo.y(i));
    };
    for (int j = 1; j <= geo.ncellsimple; ++j) {
      const int i = geo.idcellsimple(j);
      ratios(i, geo.cell2cell(1, i), geo.cell2cell(2, i), geo.cell2cell(3, i), geo.cell2cell(4, i));
    }
    for (int j = 1; j <= geo.ncelljoint; ++j) {
      const int i = geo.idcelljoint(j);
      int nb[5] = {0, 0, 0, 0, 0};
      for (int k = 1; k <= geo.ncface(i); ++k) {
        const int dir = geo.idirface(k, i);
        if (dir >= 1 && dir <= 4) nb[dir] = geo.cell2cell(k, i);
      }
      ratios(i, nb[1], nb[2], nb[3], nb[4]);
    }
  }
}

void DER_UPDATE(Model& m) { rebuild_changed(m); }

}  // namespace zeb
