// ADCIRC fort.63 and fort.64 steps: layouts, the dry-node rule, the
// large-velocity warning, and unreadable steps.
#include <gtest/gtest.h>

#include "core/model.h"
#include "input/adcirc_steps.h"
#include "input_fixtures.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// An ADCIRC output header: a title line and the record line.
const std::string kHeader = "ADCIRC parent run\n  2  3  3600.0  360  1\n";

// Reads exactly the two lines of kHeader, so the next read begins at the first time step. The open
// is checked with EXPECT_TRUE because GoogleTest's ASSERT macros return without a value and can't
// be used in a function that returns one.
AdcircStepFile open_past_header(const std::string& file) {
  AdcircStepFile f;
  EXPECT_TRUE(f.open(file));
  std::string line;
  f.read_line(line);
  f.read_line(line);
  return f;
}

}  // namespace

// The two reads share one open file, so the second works only if the first stops right after its
// third node, whatever the line layout.
TEST(AdcircSteps, WaterLevelsInAnyLayoutAndTheDryValuePassesThrough) {
  QuietModel q("f63");
  // Step 1 one pair a line, step 2 several pairs a line.
  const std::string file = q.write("fort.63", kHeader +
                                                  "  3600.000  360\n"
                                                  "  1  0.125\n  2  -99999.0\n  3  1.5\n"
                                                  "  7200.000  720\n"
                                                  "  1  0.25  2  0.5\n  3  0.75\n");
  AdcircStepFile f = open_past_header(file);
  float time = 0.0f;
  // Starts at -1 so that the 0 expected below must have been written by the reader.
  int status = -1;
  Array<float> wse;
  READSTEP63(q.m, f, 3, time, wse, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time, 3600.0f);
  EXPECT_EQ(wse(1), 0.125f);
  // Water levels keep the dry value as it was read; the velocity reader below turns it into zero
  // instead.
  EXPECT_EQ(wse(2), -99999.0f);
  EXPECT_EQ(wse(3), 1.5f);
  READSTEP63(q.m, f, 3, time, wse, status);
  EXPECT_EQ(time, 7200.0f);
  EXPECT_EQ(wse(1), 0.25f);
  EXPECT_EQ(wse(2), 0.5f);
  EXPECT_EQ(wse(3), 0.75f);
}

TEST(AdcircSteps, VelocitiesDryNodesAndLargeSpeeds) {
  QuietModel q("f64");
  const std::string file = q.write("fort.64", kHeader +
                                                  "  3600.000  360\n"
                                                  "  1  -99999.0  -99999.0\n"
                                                  "  2  5.0  -5.0\n"
                                                  "  3  5.01  0.5 trailing words\n"
                                                  "  4  99999.0  1.0\n"
                                                  "  5  0.1  -7.5\n");
  AdcircStepFile f = open_past_header(file);
  float time = 0.0f;
  int status = -1;
  Array<float> u, v;
  // The node count passed here is 5 although the header's record line says 3, so the argument
  // decides how many nodes are read.
  const auto lines = q.new_log_lines([&] { READSTEP64(q.m, f, 5, time, u, v, status); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(time, 3600.0f);
  // Node 4 has one component of 99999 and an ordinary 1.0, yet both come back as zero, and no
  // warning is logged for it. The words after node 3's values are ignored.
  const float wantu[] = {0.0f, 5.0f, 5.01f, 0.0f, 0.1f};
  const float wantv[] = {0.0f, -5.0f, 0.5f, 0.0f, -7.5f};
  // The arrays count nodes from 1 and the tables from 0, hence i - 1.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(u(i), wantu[i - 1]) << i;
    EXPECT_EQ(v(i), wantv[i - 1]) << i;
  }
  // Nodes 3 and 5 warn, each on its own; exactly 5 m/s does not.
  const std::vector<std::string> want = {"",
                                         " WARNING: Large velocities found in",
                                         "   ADCIRC fort.64 file",
                                         "    ADCIRC node id =           3",
                                         "    U = 5.01000023",
                                         "    V = 0.50000000",
                                         "",
                                         " WARNING: Large velocities found in",
                                         "   ADCIRC fort.64 file",
                                         "    ADCIRC node id =           5",
                                         "    U = 0.10000000",
                                         "    V = -7.50000000"};
  // The comparison covers all new log lines, so it also proves that nodes 1, 2 and 4 stay silent.
  // One large component is enough, whatever its sign: node 5 warns for V = -7.5 though U is 0.1. U
  // = 5.01000023 is 5.01 as held in single precision, printed with eight decimals.
  EXPECT_EQ(lines, want);
}

TEST(AdcircSteps, UnreadableStepsStopTheRun) {
  struct Case {
    const char* what;
    const char* file;
    // The text that follows a good header; when empty, the file ends where the first step should
    // begin.
    std::string step;
    std::vector<std::string> want;
  };
  // The second case gives two of three levels, and its message names no node. The last one fails
  // on the "x" at node 2, and there the velocity message gives the node number. A missing step
  // line and a time that isn't a number lead to the same message, with the time shown as zero.
  const Case cases[] = {
      {"fort.63 without a step", "fort.63", "",
       {" ERROR: Could not read time stamp information in", "   ADCIRC fort.63 file", "    Timesec = 0.00000000"}},
      {"fort.63 short of levels", "fort.63", "10.0 1\n1 0.5\n2 0.5\n",
       {" ERROR: Could not read water level data in", "   ADCIRC fort.63 file"}},
      {"fort.64 time that is no number", "fort.64", "t 1\n",
       {" ERROR: Could not read time stamp information in", "   ADCIRC fort.64 file", "    Timesec = 0.00000000"}},
      {"fort.64 with a bad second node", "fort.64", "10.0 1\n1 0.5 0.5\n2 x 0.5\n3 0.5 0.5\n",
       {" ERROR: Could not read velocity data in", "   ADCIRC fort.64 file", "    ADCIRC node id =           2"}},
  };
  for (const auto& c : cases) {
    QuietModel q("fbad");
    const std::string file = q.write(c.file, kHeader + c.step);
    AdcircStepFile f = open_past_header(file);
    float time = 0.0f;
    int status = 0;
    Array<float> a, b;
    // Compared as a std::string because comparing two char pointers would compare addresses, not
    // text.
    const bool is63 = std::string(c.file) == "fort.63";
    // One model and one file serve one case, so the lines collected can't include those of an
    // earlier stop.
    const auto lines = q.stop_lines([&] {
      if (is63) READSTEP63(q.m, f, 3, time, a, status);
      else READSTEP64(q.m, f, 3, time, a, b, status);
    });
    EXPECT_EQ(lines, c.want) << c.what;
  }
}
