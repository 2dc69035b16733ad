// The fixed reports of a run, written to the screen and then to the log: the
// banner, the start and end blocks, and the run-control summary.
#pragma once

namespace zeb {

struct Model;

void PRINT_HEADER(Model& m);     // banner; starts a fresh log
void SIM_START_PRINT(Model& m);  // start block; records the start clock and CPU times
void SIM_END_PRINT(Model& m);    // end block: clock time, computational speed, CPU time
void ZEB_PRINT(Model& m);        // run-control summary

}  // namespace zeb
