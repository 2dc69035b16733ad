// Dredging with sediment transport of three size classes, a whole run in
// process: the basin of dredge_sed_basin.h over a layered bed of three
// classes, the sediment step running between the dredge updates.  Every
// update closes the ledgers of dredge_sed_run.h: bed removed = dredged =
// min(rate * elapsed, available), bed added = placed, placed + excess =
// dredged, targets and limits, the depths and h C of every class through
// the depth change, the hard bottom at a cut below it, and each class's
// placed volume plus its share of the excess = what the cuts took of it.
#include <gtest/gtest.h>

#include "cases/dredge_sed_basin.h"

namespace zeb::dredgesed {

TEST(DredgeSedimentRunCase, ThreeClassesWithTheSedimentStepCloseEveryLedger) {
  basin::run_three_classes(zeb::test::fresh_dir("dredge_sed_three_classes_moving"), true);
}

}  // namespace zeb::dredgesed
