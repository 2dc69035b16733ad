// The wave model's fatal stop (see wave_utils.h).
#pragma once

#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {

template <class... L>
[[noreturn]] void wave_stop(Model& m, const L&... lines) {
  m.waveglobal.units.close_all();
  DIAG_PRINT_ERROR(m, lines...);
}

}  // namespace zeb
