// The one exception of the model: a fatal stop.  DIAG_PRINT_ERROR (and the
// few documented screen-only stops) report the problem, then throw RunStopped;
// the entry point catches it and ends the program with its exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace zeb {

struct RunStopped : std::runtime_error {
  int status;
  explicit RunStopped(const std::string& what, int exit_status = 1)
      : std::runtime_error(what), status(exit_status) {}
};

}  // namespace zeb
