// Rubble-mound and culvert cards as the explicit card reader leaves them.
#pragma once

#include <utility>
#include <vector>

#include "core/model.h"

namespace zeb::test {

// Rubble-mound cards as the card reader leaves them: full-grid cells, one
// value of A per cell (the card broadcasts one; distinct values show whose
// value a face takes).
inline void mound_cards(Model& m, const std::vector<int>& full, const std::vector<float>& a, float base) {
  auto& s = m.exp.str;
  const int n = static_cast<int>(full.size());
  s.struct_exp = s.rm_on = true;
  s.nrm_exp = n;
  for (auto* arr : {&s.rm_por, &s.rm_base, &s.rm_hc, &s.rm_a, &s.rm_b}) arr->allocate(n);
  s.rm_cell.allocate(n);
  s.rm_por.fill(0.2f);
  s.rm_base.fill(-1.0f);
  s.rm_b.fill(3.0f);
  for (int k = 1; k <= n; ++k) {
    s.rm_cell(k) = full[static_cast<std::size_t>(k - 1)];
    s.rm_a(k) = a[static_cast<std::size_t>(k - 1)];
  }
  s.rm_base_depth = base;
}

inline void culvert_cards(Model& m, const std::vector<std::pair<int, int>>& pairs) {
  auto& s = m.exp.str;
  const int n = static_cast<int>(pairs.size());
  s.struct_exp = s.cul_on = true;
  s.ncul_exp = n;
  for (auto* arr : {&s.cul_cell1, &s.cul_cell2}) arr->allocate(n);
  for (auto* arr : {&s.cul_invert, &s.cul_dia, &s.cul_fric, &s.cul_len}) arr->allocate(n);
  s.cul_invert.fill(1.0f);
  s.cul_dia.fill(0.67f);
  s.cul_fric.fill(0.025f);
  s.cul_len.fill(5.0f);
  for (int k = 1; k <= n; ++k) {
    s.cul_cell1(k) = pairs[static_cast<std::size_t>(k - 1)].first;
    s.cul_cell2(k) = pairs[static_cast<std::size_t>(k - 1)].second;
  }
}

}  // namespace zeb::test
