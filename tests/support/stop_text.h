// Calls that must stop the run (DIAG_PRINT_ERROR throws zeb::RunStopped).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/run_stopped.h"

namespace zeb::test {

// What the call wrote to the console before it stopped the run; a call that
// returns is a test failure (and gives "").
inline std::string stop_text(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const RunStopped&) {
    return ::testing::internal::GetCapturedStdout();
  }
  ::testing::internal::GetCapturedStdout();
  ADD_FAILURE() << "the run did not stop";
  return "";
}

}  // namespace zeb::test
