// The grid side of a wave pass, in the driver's order.
#include "core/model.h"
#include "waves/wave_pass_grid.h"
#include "waves/wave_prepare.h"

namespace zeb {

void wave_prepare_grid(Model& m, WaveCopy copy) {
  wave_choose_orientation(m);
  wave_working_depth(m, copy);
  wave_friction_mud(m);
  wave_current_field(m);
  wave_wind_field(m);
  wave_structure_cells(m);
  wave_corner_fields(m);
  wave_reflection_lists(m);
}

}  // namespace zeb
