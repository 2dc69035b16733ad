/*
 * Drives one whole run on a model the caller owns, so its final state can be read afterwards, and
 * turns a RunStopped exception into the return value.
 */
#include "support/run_in_process.h"

#include <gtest/gtest.h>

#include "core/run_stopped.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "steering/steering.h"

namespace zeb::test {

bool run_in_process(Model& m, const std::string& card_file) {
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    STEERING_DEFAULT(m);
    GET_COM_ARG(m, {card_file});
    PRINT_HEADER(m);
    SOLUTION_SCHEME_OPTION(m);
    ZEB_FLOW(m);
  } catch (const RunStopped&) {
    stopped = true;
  }
  // Reached on both paths, since a capture must end before the next can start.
  testing::internal::GetCapturedStdout();
  return stopped;
}

}  // namespace zeb::test
