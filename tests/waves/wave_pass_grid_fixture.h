// A wave grid for the tests of a pass's grid stages: ni x nj cells of 10 m,
// every depth 1 m, no water level, the working grid of case imod built.
#pragma once

#include <algorithm>
#include <string>

#include "waves/wave_case_fixture.h"
#include "waves/wave_pass_grid.h"

namespace zeb::test {

class PassGrid : public WaveCase {
 protected:
  void grid(int ni, int nj, int imod = 0, float depth = 1.0f) {
    wave_allocate_grid(w(), ni, nj);
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) w().dtot(i, j) = depth;
    std::fill(w().dxw.begin(), w().dxw.end(), 10.0f);
    std::fill(w().dyw.begin(), w().dyw.end(), 10.0f);
    std::fill(w().dcolmin.begin(), w().dcolmin.end(), 999.0f);
    w().wlev = 0.0f;
    w().ipass = 0;
    w().itms = 1;
    wave_local_grid(w(), imod);
  }
  // Runs a stage with the screen captured.
  template <class F>
  std::string screen_of(F stage) {
    ::testing::internal::CaptureStdout();
    try {
      stage(m());
    } catch (...) {
      last_screen = ::testing::internal::GetCapturedStdout();
      throw;
    }
    last_screen = ::testing::internal::GetCapturedStdout();
    return last_screen;
  }
  static bool has(const std::string& screen, const std::string& line) {
    return screen.find(line + "\n") != std::string::npos;
  }
  std::string last_screen;
};

}  // namespace zeb::test
