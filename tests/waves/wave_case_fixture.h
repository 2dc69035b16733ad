// A wave model test case: a model, and a fresh directory that is the
// working folder while the test runs (the wave model looks for its override
// and counter files there).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "support/run_program.h"
#include "waves/wave_driver.h"

namespace zeb::test {

class WaveCase : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    dir_ = fresh_dir("wave");
    std::filesystem::current_path(dir_);
    m_ = std::make_unique<Model>();
    m_->run.dgfile = dir_ + "/ZEB_DIAG.txt";
    m_->run.runmode = 1;
  }
  void TearDown() override { std::filesystem::current_path(home_); }

  Model& m() { return *m_; }
  GLOBAL_INLINE& w() { return m_->waveglobal; }
  static void put(const std::string& name, const std::string& text) {
    if (const auto parent = std::filesystem::path(name).parent_path(); !parent.empty())
      std::filesystem::create_directories(parent);
    write_file(name, text);
  }
  static std::string lines(const std::vector<std::string>& l) {
    std::string s;
    for (const auto& x : l) s += x + "\n";
    return s;
  }
  // A grid file of ni x nj cells whose value encodes its position: 100 i + j
  // (times scale), rows from the top row down.
  static std::string coded_rows(int ni, int nj, double scale) {
    std::string s;
    for (int j = nj; j >= 1; --j) {
      for (int i = 1; i <= ni; ++i) s += std::to_string((100 * i + j) * scale) + " ";
      s += "\n";
    }
    return s;
  }

  // The stand-alone run to the end of its spectrum file with these hooks,
  // its screen captured (and kept in *screen_out when given); a stop is a
  // test failure naming its status, its message and the screen, and returns
  // false.
  bool run_waves_to_end(WaveCopy copy, const WaveHooks& hooks, std::string* screen_out = nullptr) {
    ::testing::internal::CaptureStdout();
    int status = 0;
    std::string what;
    try {
      wave_run(m(), copy, hooks);
    } catch (const RunStopped& e) {
      status = e.status;
      what = e.what();
    }
    const std::string screen = ::testing::internal::GetCapturedStdout();
    if (status != 0) ADD_FAILURE() << "the run stopped (" << status << "): " << what << "\n" << screen;
    if (screen_out) *screen_out = screen;
    return status == 0;
  }

  std::string dir_;

 private:
  std::filesystem::path home_;
  std::unique_ptr<Model> m_;
};

}  // namespace zeb::test
