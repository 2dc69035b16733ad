// The fixed reports of a run, written to the screen and then to the log: the
// banner, the start and end blocks, and the run-control summary.
#pragma once

#include <string>

namespace zeb {

struct Model;

// The shortest clock time [s] over which a computational speed is shown: ten
// ticks of the millisecond clock (TIME_JUL), so that the tick the clock may
// be off by changes the speed by at most a tenth.
inline constexpr double kSpeedClockMin = 0.010;

// The computational speed (simulated seconds per clock second) of `simulated`
// seconds run in `elapsed` clock seconds, in fixed point w.d (w = 0: minimal
// width) for a log read by people: a value too wide for w widens the field
// instead of filling it with asterisks, and a clock time too short to measure
// (below kSpeedClockMin, or negative) reads "n/a", right-justified in w.
std::string computational_speed_text(double simulated, double elapsed, int w, int d);

void PRINT_HEADER(Model& m);     // banner; starts a fresh log
void SIM_START_PRINT(Model& m);  // start block; records the start clock and CPU times
void SIM_END_PRINT(Model& m);    // end block: clock time, computational speed, CPU time
// " Flow steps: N, outer iterations per step A (max B), solver iterations per
// step C (max D), threads per step E (min F)": the work of the run's implicit
// steps and the teams they ran on, which the end block is followed by on the
// screen (not in the log) when there were any.
std::string step_work_text(const Model& m);
void ZEB_PRINT(Model& m);        // run-control summary

}  // namespace zeb
