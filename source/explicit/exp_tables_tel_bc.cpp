// Activity flags and open-boundary extrapolation tables of the explicit
// solver on telescoping grids.
//
// Only the level flag (column 3) is used: false on ghost cells and on the
// cells of water-level strings.  An extrapolation row pairs the boundary face
// in the first slot of a side of a string cell (target) with the face in the
// first slot of the opposite side (source).
#include <array>
#include <vector>

#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_strings.h"

namespace zeb {

void INITIALIZE_ACTIVITYARRAY_TEL(Model& m) {
  auto& act = m.exp.g.activity_exp;
  const int ncells = m.geo.ncells, nd = m.geo.ncellsD;
  act.allocate(nd, 3);
  for (int i = 1; i <= ncells; ++i) act(i, 3) = 1;
  exp_for_level_strings(m, true, [&](const Array<int>& cells, int n) {
    for (int k = 1; k <= n; ++k) act(cells(k), 3) = 0;
  });
}

void INITIALIZE_EXTRAPOLATIONS_QZT_TEL(Model& m) {
  auto& bc = m.exp.bc;
  const auto& bnd = m.bnd;
  const auto& nbr = m.exp.tel.tel_nbr;
  const auto& face = m.exp.tel.tel_cellface;
  const int ncells = m.geo.ncells;
  bc.extrap_n1 = bc.extrap_n2 = bc.extrap_n3 = bc.extrap_n4 = 0;
  if (bnd.nbnd_h < 1 && bnd.nbnd_mh < 1 && bnd.nbnd_th < 1) return;

  std::vector<std::array<int, 2>> t1, t2, t3, t4;
  exp_for_level_strings(m, false, [&](const Array<int>& cells, int n) {
    for (int k = 1; k <= n; ++k) {
      const int c = cells(k);
      if (nbr(1, c) > ncells) t1.push_back({face(1, c), face(5, c)});
      if (nbr(3, c) > ncells) t3.push_back({face(3, c), face(7, c)});
      if (nbr(5, c) > ncells) t2.push_back({face(5, c), face(1, c)});
      if (nbr(7, c) > ncells) t4.push_back({face(7, c), face(3, c)});
    }
  });
  auto store = [](const std::vector<std::array<int, 2>>& rows, Array<int, 2>& tab, int& n) {
    n = static_cast<int>(rows.size());
    tab.allocate(n, 2);
    for (int r = 1; r <= n; ++r) {
      tab(r, 1) = rows[static_cast<std::size_t>(r - 1)][0];
      tab(r, 2) = rows[static_cast<std::size_t>(r - 1)][1];
    }
  };
  store(t4, bc.extrap_tab4, bc.extrap_n4);
  store(t1, bc.extrap_tab1, bc.extrap_n1);
  store(t2, bc.extrap_tab2, bc.extrap_n2);
  store(t3, bc.extrap_tab3, bc.extrap_n3);
}

}  // namespace zeb
