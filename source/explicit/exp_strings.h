// The water-level strings whose cells the explicit step holds at their
// boundary level: every single-level string, every tidal string, every
// multiple-level string and (activity flags only) every
// multiple-level-and-velocity string, in that order.
#pragma once

#include "core/model.h"

namespace zeb {

template <class F>
void exp_for_level_strings(Model& m, bool with_velocity_strings, F&& f) {
  auto& bnd = m.bnd;
  for (auto& s : bnd.bnd_h) f(s.cells, s.ncells);
  for (auto& s : bnd.bnd_th) f(s.cells, s.ncells);
  for (auto& s : bnd.bnd_mh) f(s.cells, s.ncells);
  if (with_velocity_strings)
    for (auto& s : bnd.bnd_mhv) f(s.cells, s.ncells);
}

}  // namespace zeb
