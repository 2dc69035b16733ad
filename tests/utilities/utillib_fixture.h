// Test helpers for the utility libraries: a model whose diagnostic log lives
// in a directory of the test's own, and the capture of a stopped run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/model.h"
#include "core/run_stopped.h"
#include "support/run_program.h"

namespace zeb::testing_util {

struct LoggedModel {
  Model m;
  std::filesystem::path dir;

  // Its log lives in a fresh directory inside the test's own directory (see
  // support/run_program.h), one per model.
  LoggedModel() {
    static int made = 0;
    dir = zeb::test::fresh_dir("model_" + std::to_string(++made));
    m.run.dgfile = (dir / "ZEB_DIAG.txt").string();
  }
  LoggedModel(const LoggedModel&) = delete;
  LoggedModel& operator=(const LoggedModel&) = delete;

  std::string log() const {
    std::ifstream f(m.run.dgfile);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// What a call wrote to the console, and whether it stopped the run.
struct Outcome {
  bool stopped = false;
  std::string console;
  std::string what;  // the RunStopped text
};

template <class F>
Outcome run_capturing(F&& f) {
  Outcome o;
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const RunStopped& e) {
    o.stopped = true;
    o.what = e.what();
  }
  o.console = ::testing::internal::GetCapturedStdout();
  return o;
}

}  // namespace zeb::testing_util
