// What the explicit non-equilibrium step carries out of its domain, for the
// sediment budget.  The domain is the cells whose balances the step updates
// (third activity flag); its boundary faces join them to the others (ghost
// cells, water-level string cells).  Over the interval T, class k:
//   efflux_k = T (sum_out F_f - sum_in F_f)   [kg]
// F_f the face's sediment flux as the update uses it (upwind advection plus
// diffusion) [kg/s], taken before the update of the class.  Cartesian faces
// are those the update has just filled in (cfluxx_exp, cfluxy_exp, a cell's
// west and south faces, positive east and north); telescoping faces hold
// theirs in the same arrays by face number (positive from cell 2 to cell 1).
#include <cstddef>

#include "core/model.h"
#include "explicit/exp_sed_sorting.h"

namespace zeb {

namespace {

// The budget is written after the intervals that move the bed.
bool budgeted(const Model& m) { return m.sed.sedbalance && m.sed.morphramp; }

}  // namespace

void exp_sed_efflux_start(Model& m) {
  if (budgeted(m)) m.exp.tr.sed_efflux.assign(static_cast<std::size_t>(m.sed.nsed) + 1, 0.0);
}

namespace {

double cart_efflux(const Model& m) {
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  auto inside = [&](int c) { return c >= 1 && c <= geo.ncells && g.activity_exp(c, 3) != 0; };
  double out = 0.0;
  for (int i = 1; i <= geo.ncells; ++i) {
    if (!inside(i)) continue;
    if (!inside(geo.cell2cell(4, i))) out -= g.cfluxx_exp(i);
    if (!inside(geo.cell2cell(3, i))) out -= g.cfluxy_exp(i);
    const int e = geo.cell2cell(2, i), n = geo.cell2cell(1, i);
    if (!inside(e)) out += g.cfluxx_exp(e);
    if (!inside(n)) out += g.cfluxy_exp(n);
  }
  return out;
}

double tel_efflux(const Model& m) {
  const auto& geo = m.geo;
  const auto& g = m.exp.g;
  const auto& t = m.exp.tel;
  auto inside = [&](int c) { return c >= 1 && c <= geo.ncells && g.activity_exp(c, 3) != 0; };
  double out = 0.0;
  auto faces = [&](bool xdir) {
    const auto& cells = xdir ? t.tel_xface_cells : t.tel_yface_cells;
    const auto& flux = xdir ? g.cfluxx_exp : g.cfluxy_exp;  // from cell 2 to cell 1 [kg/s]
    const int nf = xdir ? t.nfacex_tel : t.nfacey_tel;
    for (int f = 1; f <= nf; ++f) {
      const bool in1 = inside(cells(1, f)), in2 = inside(cells(2, f));
      if (in1 == in2) continue;
      out += in2 ? flux(f) : -flux(f);
    }
  };
  faces(true);
  faces(false);
  return out;
}

}  // namespace

void exp_sed_efflux_class(Model& m, int k, float T, bool tel) {
  if (!budgeted(m)) return;
  auto& ef = m.exp.tr.sed_efflux;
  const double out = (tel ? tel_efflux(m) : cart_efflux(m)) * T;
  ef[static_cast<std::size_t>(k)] += out;
  ef[0] += out;
}

}  // namespace zeb
