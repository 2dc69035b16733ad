// Stopwatch timers for profiling (WATCH_DEF): named watches that accumulate
// wall-clock and processor time over start-stop intervals.  Also holds the
// one setting the time library keeps between calls.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

// One watch.
struct WATCH_TYPE {
  bool started = false;      // started since the table was last reset
  bool running = false;      // between a start and the next stop
  std::string name;          // at most 30 characters, trailing blanks removed
  double cpu_start = 0.0;    // TIME_CPU at the last start [s]
  double cpu_total = 0.0;    // processor time summed over the intervals [s]
  double clock_start = 0.0;  // TIME_JUL at the last start [s]
  double clock_total = 0.0;  // wall-clock time summed over the intervals [s]
};

struct WATCH_DEF {
  static constexpr int maxwatches = 50;  // size of the table
  static constexpr int namelen = 30;     // characters of a watch name

  Array<WATCH_TYPE, 1> watches;  // 1..maxwatches once WATCH_INIT has run
  int nwatches = 0;              // watches in use, numbered in order of first use
  WATCH_TYPE watch_default;      // the record every entry is reset to

  // Millisecond setting of TIME_SEC2STR: kept from one call to the next.
  bool sec2str_showms = true;
};

}  // namespace zeb
