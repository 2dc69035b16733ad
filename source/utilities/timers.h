// Stopwatch timers for profiling (WATCH_LIB): a stretch of work is put between
// WATCH_START and WATCH_STOP of a named watch; WATCH_OUTPUT writes the
// accumulated wall-clock and processor time of every watch to the screen and
// the diagnostic log.  At most 50 watches, numbered 1.. in order of first use;
// names are compared exactly (letter case counts) on their first 30
// characters.  For the control thread only, outside parallel loops.
#pragma once

#include <optional>
#include <string_view>

namespace zeb {

struct Model;

void WATCH_DEFAULT(Model& m);  // no watch in use; the reset record
void WATCH_INIT(Model& m);     // the table of 50 reset watches
// Number of the watch of that name, adding a new watch when the name is new
// (a 51st name stops the run).
int WATCH_NAME2INDEX(Model& m, std::string_view name);
// Starts the watch of that name (adding it when new) and returns its number.
// A watch already running: a warning, and it keeps its first start.
int WATCH_START(Model& m, std::string_view name);
// Stops a watch given by its number or, without one, by its name, adding the
// time since its start to its totals.  Fatal: neither given, a number outside
// 1..50, a watch never started.  A started watch that is not running: a
// warning and nothing added.
void WATCH_STOP(Model& m, std::optional<std::string_view> name = {}, std::optional<int> index = {});
void WATCH_OUTPUT(Model& m);   // the table of watches, one line each
void WATCH_PRINT(Model& m);    // the timer line of the settings summary
void WATCH_DESTROY(Model& m);  // releases the table

}  // namespace zeb
