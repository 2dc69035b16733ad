// Stopwatch timers.  Elapsed time is simulated by moving a running watch's
// start back, so nothing here waits.
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "utilities/timers.h"
#include "utillib_fixture.h"

namespace zeb {
namespace {

using testing_util::LoggedModel;
using testing_util::run_capturing;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

struct Watches : ::testing::Test {
  LoggedModel lm;
  Model& m = lm.m;
  void SetUp() override {
    WATCH_DEFAULT(m);
    WATCH_INIT(m);
  }
  // Lets a running watch look as if it had been started `seconds` earlier.
  void age(int i, double seconds) { m.watch.watches(i).clock_start -= seconds; }
};

TEST_F(Watches, IntervalsAddUpAndTheTableShowsThem) {
  const int i = WATCH_START(m, "solve");
  EXPECT_EQ(i, 1);
  age(i, 1.0);
  WATCH_STOP(m, "solve");
  EXPECT_EQ(WATCH_START(m, "solve"), 1);
  age(i, 2.0);
  WATCH_STOP(m, std::nullopt, 1);
  const auto& w = m.watch.watches(1);
  EXPECT_NEAR(w.clock_total, 3.0, 0.5);
  EXPECT_GE(w.cpu_total, 0.0);
  EXPECT_FALSE(w.running);
  EXPECT_TRUE(w.started);

  WATCH_OUTPUT(m);
  const auto log = lines_of(lm.log());
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], " ");
  EXPECT_EQ(log[1], "  Watch Name                    Clock Time (sec)   CPU Time (sec)");
  // One blank of the message layout, one of the line, the name in 30
  // characters, the clock total F10.4, six blanks, the processor total F10.4.
  const std::string& row = log[2];
  ASSERT_EQ(row.size(), 2u + 30u + 10u + 6u + 10u);
  EXPECT_EQ(row.substr(0, 32), "  solve" + std::string(25, ' '));
  EXPECT_NEAR(std::stod(row.substr(32, 10)), 3.0, 0.5);
  EXPECT_EQ(row.substr(37, 1), ".");  // four decimals
  EXPECT_EQ(row.substr(42, 6), std::string(6, ' '));
  EXPECT_NEAR(std::stod(row.substr(48, 10)), w.cpu_total, 1e-4);
}

TEST_F(Watches, NamesAreExactOnTheirFirstThirtyCharacters) {
  EXPECT_EQ(WATCH_NAME2INDEX(m, "Solve"), 1);
  EXPECT_EQ(WATCH_NAME2INDEX(m, "solve"), 2);
  EXPECT_EQ(WATCH_NAME2INDEX(m, "solve   "), 2);
  const std::string thirty(30, 'x');
  EXPECT_EQ(WATCH_NAME2INDEX(m, thirty + "A"), 3);
  EXPECT_EQ(WATCH_NAME2INDEX(m, thirty + "B"), 3);
  EXPECT_EQ(m.watch.nwatches, 3);
}

TEST_F(Watches, StartingARunningWatchWarnsAndKeepsTheFirstStart) {
  WATCH_START(m, "io");
  age(1, 5.0);
  const double first = m.watch.watches(1).clock_start;
  WATCH_START(m, "io");
  EXPECT_EQ(m.watch.watches(1).clock_start, first);
  EXPECT_EQ(lm.log(), "\n WARNING: Trying to starts running watch:\n io\n");
  WATCH_STOP(m, "io");
  EXPECT_NEAR(m.watch.watches(1).clock_total, 5.0, 0.5);
}

TEST_F(Watches, StoppingAStoppedWatchWarnsAndAddsNothing) {
  WATCH_START(m, "sed");
  age(1, 1.0);
  WATCH_STOP(m, "sed");
  const double total = m.watch.watches(1).clock_total;
  age(1, 100.0);  // an old start must not be counted again
  WATCH_STOP(m, "sed");
  EXPECT_EQ(m.watch.watches(1).clock_total, total);
  EXPECT_EQ(lm.log(), "\n WARNING: Trying to stop watch that is not running:\n sed\n");
}

TEST_F(Watches, StopsThatEndTheRun) {
  struct Case {
    std::optional<std::string_view> name;
    std::optional<int> index;
    std::string line;  // the error line in the log
  };
  const Case cases[] = {
      {"never", std::nullopt, " ERROR: Trying to stop inactive watch: " + list_directed(2)},
      {std::nullopt, 7, " ERROR: Trying to stop inactive watch: " + list_directed(7)},
      {std::nullopt, 51, " ERROR: Invalid watch index: " + list_directed(51) + " >" + list_directed(50)},
      {std::nullopt, 0, " ERROR: Invalid watch index: " + list_directed(0) + " <" + list_directed(1)},
      {std::nullopt, -3, " ERROR: Invalid watch index: " + list_directed(-3) + " <" + list_directed(1)},
      {std::nullopt, std::nullopt, " ERROR: Call to watch_stop requires a watch name or index"},
  };
  WATCH_START(m, "first");
  for (const auto& c : cases) {
    LoggedModel fresh;
    fresh.m.watch = m.watch;
    auto out = run_capturing([&] { WATCH_STOP(fresh.m, c.name, c.index); });
    EXPECT_TRUE(out.stopped) << c.line;
    EXPECT_EQ(fresh.log(), "\n" + c.line + "\n");
  }
  // The stop by an unknown name added that name before it stopped.
  LoggedModel fresh;
  fresh.m.watch = m.watch;
  run_capturing([&] { WATCH_STOP(fresh.m, "never"); });
  EXPECT_EQ(fresh.m.watch.nwatches, 2);
  EXPECT_EQ(fresh.m.watch.watches(2).name, "never");
}

TEST_F(Watches, FiftyWatchesAndNoMore) {
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(WATCH_START(m, "w" + std::to_string(i)), i);
  auto out = run_capturing([&] { WATCH_START(m, "w51"); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(lm.log(), "\n ERROR: Maximum size of watches" + list_directed(50) + " exceeded\n");
  EXPECT_EQ(m.watch.nwatches, 50);
}

TEST_F(Watches, SummaryLineAndLifecycle) {
  auto out = run_capturing([&] { WATCH_PRINT(m); });
  const std::string expected = "\n  Watches:" + std::string(29, ' ') + "ON\n";
  EXPECT_EQ(out.console, expected);
  EXPECT_EQ(lm.log(), expected);
  EXPECT_EQ(expected.find("ON"), 1u + 39u);  // column 40 of its line

  WATCH_START(m, "a");
  WATCH_DESTROY(m);
  EXPECT_FALSE(m.watch.watches.allocated());
  EXPECT_EQ(m.watch.nwatches, 0);
  WATCH_INIT(m);
  EXPECT_EQ(WATCH_NAME2INDEX(m, "b"), 1);
  EXPECT_FALSE(m.watch.watches(1).started);
  // A model that never ran WATCH_INIT sets its table up on first use.
  LoggedModel other;
  EXPECT_EQ(WATCH_START(other.m, "x"), 1);
}

}  // namespace
}  // namespace zeb
