// Temporary: the Cartesian-only formulations until their own files land.
#include "core/model.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_step.h"

namespace zeb {
void ST_WATANABE(Model&) {}
void ST_LUNDDRUX(Model&) {}
void ST_WET_DRY_CHECK(Model&) {}
void ST_AVALANCHE(Model&) {}
void ST_HARDBOTTOM(Model&) {}
void ST_HARDBOTTOM_AD(Model&) {}
void ST_BED_CHANGES_3(Model&) {}
void ST_MORPHOLOGY(Model&) {}
void ST_ADEQ(Model&) {}
void UPDATE_ADSS_CONC(Model&) {}
void UPDATEDUMMYCELLS(Model& m) { exp_sed_after_bed_change(m); }
}  // namespace zeb
