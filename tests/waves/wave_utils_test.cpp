// The driver's small routines: the CPU-time line and the folder helpers on
// backslash-separated names.
#include <gtest/gtest.h>

#include "waves/wave_utils.h"

namespace zeb {
namespace {

TEST(WaveUtils, RunningTimeFields) {
  // The difference of the two times is split: 3725.5 = 1 x 3600 + 2 x 60 + 5.5, a value float
  // holds exactly.
  EXPECT_EQ(RUNNING_TIME(0.0f, 3725.5f), " CPU-TIME=    1h 2m 5.5000000s") << "1 h 2 min 5.5 s";
  EXPECT_EQ(RUNNING_TIME(100.0f, 100.0f), " CPU-TIME=    0h 0m 0.0000000s");
}

TEST(WaveUtils, PathHelpers) {
  std::string folder = "x";
  // Without a backslash the result is 0 and the old "x" is cleared.
  EXPECT_EQ(GETPATH("name.dat", folder), 0);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(GETPATH("\\", folder), 1);
  // The count includes the last backslash, so 8 is also the folder's length.
  EXPECT_EQ(GETPATH("C:\\runs\\bay.sim", folder), 8);
  EXPECT_EQ(folder, "C:\\runs\\");

  std::string name = "C:\\runs\\bay.dep   ";
  STRIPPATH(name);
  EXPECT_EQ(name, "bay.dep");
  name = " \t bay.dep  ";
  STRIPPATH(name);
  EXPECT_EQ(name, "bay.dep");

  name = "   bay.dep";
  SETPATH("C:\\runs\\   ", name);
  EXPECT_EQ(name, "C:\\runs\\bay.dep") << "no gap, no leading blanks";
  // Folder and name would make 202 characters; the result is cut to 180.
  name = std::string(200, 'a');
  SETPATH("d\\", name);
  EXPECT_EQ(name.size(), 180u);
}

}  // namespace
}  // namespace zeb
