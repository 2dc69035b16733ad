// Runs a callable that is expected to stop the run, and returns what it
// wrote to the console ("" when it did not stop).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/run_stopped.h"

namespace zeb::testing_support {

template <class F>
std::string stop_output(F&& f) {
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const RunStopped&) {
    return ::testing::internal::GetCapturedStdout();
  }
  ::testing::internal::GetCapturedStdout();
  return "";
}

}  // namespace zeb::testing_support
