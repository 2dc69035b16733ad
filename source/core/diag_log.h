// The diagnostic log file ("ZEB_DIAG.txt" by default).  The banner starts it
// afresh; every later writer appends.  A writer that holds the log open for a
// block of its own (hold/release) lets the message routines write into that
// open file in the middle of its block.  All access is serialised by one lock,
// so worker threads may report too.
#pragma once

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class DiagLog {
 public:
  // Starts the file anew (truncating an earlier run's log).
  bool start(const std::string& path);
  // Appends lines, each followed by a newline.  Writes into the held stream
  // when the log is held open under that name.  Returns false when the file
  // could not be written (the caller then shows the lines on the console only).
  bool append(const std::string& path, const std::vector<std::string>& lines);
  // Holds the log open for appending until release().
  bool hold(const std::string& path);
  void release();
  bool is_open(const std::string& path) const;

  std::recursive_mutex& mutex() { return mutex_; }

  // An error met inside a parallel loop, waiting for the control thread.
  std::optional<std::vector<std::string>> pending_error;
  // Whether a failed append has been reported on the console already.
  bool append_failure_reported = false;

 private:
  mutable std::recursive_mutex mutex_;
  std::ofstream held_;
  std::string held_path_;
};

}  // namespace zeb
