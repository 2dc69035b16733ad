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
#include "explicit/exp_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "schemes/comp_lib.h"
#include "sediment/sed_init.h"
#include "sediment/sed_step.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"

namespace zeb {

// The explicit step's sediment routines: they leave the state alone until
// they are built.
void UPDATE_SEDTRANS(Model&) {}
void SED_EXP(Model&) {}

// The telescoping step's routines: they leave the state alone until they
// are built.
void UPDATE_Q_BC_TEL(Model&) {}
void UPDATE_UV_FROM_QXQY_TEL(Model&) {}
void UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(Model&) {}
void UPDATE_WETDRY_TEL_PRE(Model&) {}
void UPDATE_ADVECTION_TEL(Model&) {}
void UPDATE_ADVECTION_TEL_REG(Model&) {}
void UPDATE_MOMENTUM_TEL(Model&) {}
void UPDATE_MOMENTUM_TEL_REG(Model&) {}
void UPDATE_WETDRY_TEL(Model&) {}
void UPDATE_WSE_TEL(Model&) {}
void UPDATE_VARIABLES_TEL(Model&) {}
void SED_EXP_TEL(Model&) {}

}  // namespace zeb
