/*
 * Adds up processor and wall-clock time for named stretches of work. Starts, and stops by name,
 * share one lookup that appends an unknown name to the table kept in the Model. A start stores
 * both clock readings; the matching stop adds the differences to the totals, and the started and
 * running flags decide which calls count. The table is built on first use if need be. For a full
 * reset WATCH_DEFAULT must come before WATCH_INIT, which copies the record prepared there.
 */
#include "utilities/timers.h"

#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// The name as a watch keeps it: its first 30 characters, trailing blanks removed.
std::string watch_name(std::string_view name) {
  return std::string(rtrim(name.substr(0, WATCH_DEF::namelen)));
}

// The table is set up on first use when WATCH_INIT has not run.
void ensure_table(Model& m) {
  if (!m.watch.watches.allocated()) WATCH_INIT(m);
}

}  // namespace

void WATCH_DEFAULT(Model& m) {
  auto& w = m.watch;
  w.nwatches = 0;
  w.watch_default = WATCH_TYPE{};
}

void WATCH_INIT(Model& m) {
  auto& w = m.watch;
  w.watches.allocate(WATCH_DEF::maxwatches);
  for (int i = 1; i <= WATCH_DEF::maxwatches; ++i) w.watches(i) = w.watch_default;
}

void WATCH_DESTROY(Model& m) {
  auto& w = m.watch;
  if (w.watches.allocated()) w.watches.deallocate();
  // Numbers handed out earlier lose their meaning here; the next lookup builds a new table and
  // counts from 1 again.
  w.nwatches = 0;
}

int WATCH_NAME2INDEX(Model& m, std::string_view name) {
  ensure_table(m);
  auto& w = m.watch;
  const std::string key = watch_name(name);
  for (int i = 1; i <= w.nwatches; ++i)
    if (w.watches(i).name == key) return i;
  // Tested before the count is raised: with 49 watches in use the 50th still fits, with 50 the run
  // stops.
  if (w.nwatches + 1 > WATCH_DEF::maxwatches)
    DIAG_PRINT_ERROR(m, "Maximum size of watches" + list_directed(WATCH_DEF::maxwatches) + " exceeded");
  ++w.nwatches;
  w.watches(w.nwatches).name = key;
  return w.nwatches;
}

int WATCH_START(Model& m, std::string_view name) {
  const int i = WATCH_NAME2INDEX(m, name);
  auto& watch = m.watch.watches(i);
  if (watch.running) {
    DIAG_PRINT_WARNING(m, "Trying to starts running watch: ", watch.name);
    return i;
  }
  watch.cpu_start = TIME_CPU();
  watch.clock_start = TIME_JUL();
  watch.started = true;
  watch.running = true;
  return i;
}

void WATCH_STOP(Model& m, std::optional<std::string_view> name, std::optional<int> index) {
  ensure_table(m);
  int i = 0;
  // The number wins when both are given, and the name is then not looked up.
  if (index) {
    i = *index;
    if (i > WATCH_DEF::maxwatches)
      DIAG_PRINT_ERROR(m, "Invalid watch index: " + list_directed(i) + " >" + list_directed(WATCH_DEF::maxwatches));
    if (i < 1) DIAG_PRINT_ERROR(m, "Invalid watch index: " + list_directed(i) + " <" + list_directed(1));
  } else if (name) {
    i = WATCH_NAME2INDEX(m, *name);
  } else {
    DIAG_PRINT_ERROR(m, "Call to watch_stop requires a watch name or index");
  }
  auto& watch = m.watch.watches(i);
  // Also catches a number within 1..50 that no name has taken yet, and a name that the lookup
  // above has just added.
  if (!watch.started) DIAG_PRINT_ERROR(m, "Trying to stop inactive watch: " + list_directed(i));
  if (!watch.running) {
    // Stopped already: its interval has been counted once.
    DIAG_PRINT_WARNING(m, "Trying to stop watch that is not running: ", watch.name);
    return;
  }
  watch.cpu_total += TIME_CPU() - watch.cpu_start;
  watch.running = false;
  watch.clock_total += TIME_JUL() - watch.clock_start;
}

void WATCH_OUTPUT(Model& m) {
  ensure_table(m);
  const auto& w = m.watch;
  DIAG_PRINT_MESSAGE(m, " ");
  DIAG_PRINT_MESSAGE(m, " Watch Name                    Clock Time (sec)   CPU Time (sec)");
  for (int i = 1; i <= w.nwatches; ++i) {
    // Totals grow only in WATCH_STOP, so the open interval of a watch still running is missing
    // from its line.
    const auto& watch = w.watches(i);
    DIAG_PRINT_MESSAGE(m, " " + pad_to(watch.name, WATCH_DEF::namelen) + fmt_f(watch.clock_total, 10, 4) +
                              "      " + fmt_f(watch.cpu_total, 10, 4));
  }
}

void WATCH_PRINT(Model& m) {
  const std::vector<std::string> lines{"", at_column("  Watches:", 40, "ON")};
  for (const auto& l : lines) console_line(l);
  if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, lines);
}

}  // namespace zeb
