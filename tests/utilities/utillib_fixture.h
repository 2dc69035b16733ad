// Test helpers for the utility libraries: a model whose diagnostic log lives
// in a private temporary directory, and the capture of a stopped run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/model.h"
#include "core/run_stopped.h"

namespace zeb::testing_util {

struct LoggedModel {
  Model m;
  std::filesystem::path dir;

  LoggedModel() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("zeb_utillib_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    m.run.dgfile = (dir / "ZEB_DIAG.txt").string();
  }
  ~LoggedModel() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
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
