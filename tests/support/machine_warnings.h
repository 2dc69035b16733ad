// The one warning a case may give on a machine smaller than its cards ask
// for: the examples ask for two threads (NUM_THREADS 2), and a run with one
// processor (taskset -c 0) is told that it uses one.  Tests that hold a case
// to no warnings at all take this one out first.
#pragma once

#include <string>
#include <vector>

namespace zeb::test {

inline const char* const kThreadCapWarning = "WARNING: Thread count above what this machine runs:";

// The text without the thread-cap warning's "WARNING" word (its lines stay).
inline std::string without_thread_cap(std::string text) {
  for (std::size_t at = text.find(kThreadCapWarning); at != std::string::npos; at = text.find(kThreadCapWarning, at))
    text.replace(at, 8, "(capped)");
  return text;
}

inline std::vector<std::string> without_thread_cap(std::vector<std::string> lines) {
  for (auto& l : lines) l = without_thread_cap(l);
  return lines;
}

}  // namespace zeb::test
