// Subsystems that are not built yet take part in the set-up sequence and the
// time loop through these routines: each defaults routine sets the documented
// switches its neighbours read, each card reader claims no card, and each
// set-up, summary and per-step routine does nothing.  A subsystem's own
// folder replaces its routines here when it is built.
#include <algorithm>
#include <array>
#include <string>

#include "boundaries/bnd_flow.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "schemes/comp_lib.h"
#include "sediment/sed_init.h"
#include "sediment/sed_step.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"
#include "waves/wave_prepare.h"

namespace zeb {

// Drivers not available yet.
void ZEB_FLOW_EXP_GRIDTYPE(Model& m) {
  DIAG_PRINT_ERROR(m, "The explicit flow solver is not available in this version of ZEB2D.",
                   "  Use SOLUTION_SCHEME IMPLICIT.");
}

// The grid fields of a wave pass in its local frame are not laid out yet.
void wave_prepare_grid(Model&) {}

}  // namespace zeb
