// Avalanching: slopes steeper than the repose slope relaxed toward it by
// exchanges of sediment across the faces (see sed_graded.h).
//
// Face exchange of cells c and m across face f, slope s = (z_m - z_c)/dc:
//   simple cells (west and south faces, and a north or east face toward a
//   joint cell that the simple cell owns):  e = (s +- S)/2,
//     dz_c = L_m e,  dz_m = -L_c e   (L the cell size across the face)
//   joint and mesh cells (owned faces):   e = (s +- S) dc/(A_c + A_m),
//     dz_c = A_m e,  dz_m = -A_c e
// with +S when c is the higher cell and -S when m is; each iteration applies
// avalrelax times the exchanges.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "sediment/sed_graded.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

std::string aval_line(int n, int count) { return std::string(12, ' ') + fmt_i(n, 8) + "   " + fmt_i(count, 9); }

}  // namespace

void sed_aval_work_alloc(Model& m) {
  auto& sed = m.sed;
  sed.zbaval.allocate(m.geo.ncellsD);
  sed.eaval.allocate(m.geo.nmaxfaces, m.geo.ncellsD);
  sed.avalcut.allocate(m.geo.ncellsD);
}

void AVALANCHE(Model& m) {
  auto& sed = m.sed;
  auto& geo = m.geo;
  const int ncells = geo.ncells;
  const bool par = ncells > kParallelMinItems;
  if (!sed.zbaval.allocated() || sed.zbaval.size(1) < geo.ncellsD || sed.eaval.size(1) < geo.nmaxfaces ||
      sed.eaval.size(2) < geo.ncellsD || sed.avalcut.size(1) < geo.ncellsD)
    sed_aval_work_alloc(m);
  auto& z = sed.zbaval;
  auto& e = sed.eaval;
  auto& cut = sed.avalcut;
  const auto& hardzb = sed.hardzb;
  const float slope = sed.tanrepose;          // repose slope S [-]
  const float steep = slope + 1.0e-4f;        // slope from which a face is too steep [-]
  const float relax = sed.avalrelax;

  // Exchange across face f of cell c, whose neighbour sees it as face fm;
  // wc, wm the weights of c and m (their sizes or areas), scale turns the
  // slope excess into e.  Returns whether the face is too steep.
  auto exchange = [&](int c, int f, int nb, int fm, float wc, float wm, float scale) -> bool {
    const float s = (z(nb) - z(c)) / geo.dc(f, c);
    float ex;
    if (s < -steep && z(c) > hardzb(c)) ex = (s + slope) * scale;
    else if (s > steep && z(nb) > hardzb(nb)) ex = (s - slope) * scale;
    else return false;
    e(f, c) = wm * ex;
    e(fm, nb) = -wc * ex;
    return true;
  };

  // The simple cells of a grid that also has joint cells.
  const bool joint = geo.ncelljoint > 0 && geo.ncellsimple > 0;
  std::vector<char> simple;
  if (joint) {
    simple.assign(static_cast<std::size_t>(geo.ncellsD) + 1, 0);
    for (int j = 1; j <= geo.ncellsimple; ++j) simple[static_cast<std::size_t>(geo.idcellsimple(j))] = 1;
  }
  auto owns = [&](int c, int f) {
    for (int j = 1; j <= geo.nxyface(c); ++j)
      if (geo.kxyface(j, c) == f) return true;
    return false;
  };

#pragma omp parallel for schedule(static) if (par)
  for (int c = 1; c <= ncells; ++c) {
    z(c) = geo.zb(c);
    for (int f = 1; f <= geo.ncface(c); ++f) e(f, c) = 0.0f;
  }

  bool hard = false;  // a hard bottom lies under some cell (looked for once a face is steep)
  bool relaxed = false;
  int n = 0, count = 0;
  for (n = 1; n <= sed.navalmax; ++n) {
    count = 0;
#pragma omp parallel if (par) reduction(+ : count)
    {
      // Simple cells: their west (4) and south (3) faces; on a telescoping
      // grid also their north (1) and east (2) faces toward a joint cell when
      // they own them, which no other loop looks at.
#pragma omp for schedule(static)
      for (int j = 1; j <= geo.ncellsimple; ++j) {
        const int c = geo.idcellsimple(j);
        for (int f = 1; f <= 4; ++f) {
          const int nb = geo.cell2cell(f, c);
          if (nb < 1 || nb > ncells) continue;
          if (f <= 2 && !(joint && simple[static_cast<std::size_t>(nb)] == 0 && owns(c, f))) continue;
          const bool x = f == 2 || f == 4;
          const float lc = x ? geo.dx(c) : geo.dy(c), lm = x ? geo.dx(nb) : geo.dy(nb);
          if (exchange(c, f, nb, geo.kkface(f, c), lc, lm, 0.5f)) ++count;
        }
      }
      // Joint cells, then mesh cells: every owned face.  A face both loops
      // examine takes the joint loop's values.
      auto owned = [&](int c) {
        for (int j = 1; j <= geo.nxyface(c); ++j) {
          const int f = geo.kxyface(j, c);
          const int nb = geo.cell2cell(f, c);
          if (nb < 1 || nb > ncells) continue;
          const float ac = geo.areap(c), am = geo.areap(nb);
          if (exchange(c, f, nb, geo.kkface(f, c), ac, am, geo.dc(f, c) / (ac + am))) ++count;
        }
      };
#pragma omp for schedule(static)
      for (int j = 1; j <= geo.ncelljoint; ++j) owned(geo.idcelljoint(j));
#pragma omp for schedule(static)
      for (int c = 1; c <= geo.ncellpoly; ++c) owned(c);
    }
    if (count == 0) break;
    if (!relaxed)
      for (int c = 1; c <= ncells && !hard; ++c) hard = hardzb(c) > -900.0f;
    relaxed = true;

    // A cell whose losses would take it below its hard bottom loses less:
    // its outgoing exchanges and the matching gains shrink together, and it
    // ends at its hard bottom plus its gains.  A cell's gains come from other
    // cells' losses only, so the order of the cells does not matter.
    if (hard)
      for (int c = 1; c <= ncells; ++c) {
        float loss = 0.0f;
        for (int f = 1; f <= geo.ncface(c); ++f) loss += std::min(e(f, c), 0.0f);
        loss *= relax;
        if (!(loss < 0.0f) || z(c) + loss >= hardzb(c)) continue;
        const float keep = std::clamp((hardzb(c) - z(c)) / loss, 0.0f, 1.0f);
        cut(c) = 1;
        for (int f = 1; f <= geo.ncface(c); ++f) {
          if (!(e(f, c) < 0.0f)) continue;
          e(f, c) *= keep;
          e(geo.kkface(f, c), geo.cell2cell(f, c)) *= keep;
        }
      }
#pragma omp parallel for schedule(static) if (par)
    for (int c = 1; c <= ncells; ++c) {
      float sum = 0.0f, gain = 0.0f;
      for (int f = 1; f <= geo.ncface(c); ++f) {
        sum += e(f, c);
        gain += std::max(e(f, c), 0.0f);
        e(f, c) = 0.0f;
      }
      if (hard && cut(c) != 0) {
        z(c) = hardzb(c) + relax * gain;
        cut(c) = 0;
      } else {
        z(c) += relax * sum;
      }
    }

    if (n == 1)
      DIAG_PRINT_MESSAGE(m, " Avalanching:  Iteration    Number", aval_line(n, count));
    else if (n % 50 == 0)
      DIAG_PRINT_MESSAGE(m, aval_line(n, count));
  }
  if (!relaxed) return;

  if (n <= sed.navalmax && n % 50 != 0 && n < sed.navalmax) DIAG_PRINT_MESSAGE(m, aval_line(n, count));
  float dmax = 0.0f;
  int imax = 0;
  const bool classes = sed.nsed > 1 && sed.dzbk.allocated();
  for (int c = 1; c <= ncells; ++c) {
    const float d = z(c) - geo.zb(c);
    sed.dzb(c) += d;
    geo.zb(c) = z(c);
    if (std::fabs(d) > std::fabs(dmax)) {
      dmax = d;
      imax = c;
    }
    if (classes)
      for (int k = 1; k <= sed.nsed; ++k) sed.dzbk(c, k) += sed.pbk(c, k, 1) * d;
  }
  const int icell = imax > 0 && geo.mapact2full.allocated() ? geo.mapact2full(imax) : imax;
  DIAG_PRINT_MESSAGE(m, "   dzbav(" + fmt_i(icell, 6) + ") = " + fmt_f(dmax, 9, 5));
}

}  // namespace zeb
