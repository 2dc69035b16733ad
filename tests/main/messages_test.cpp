// Messages: their layout on the screen and in the diagnostic log.
#include <gtest/gtest.h>

#include "core/console.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "support/run_program.h"
#include "utilities/diag_lib.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_lines;

// Each text gets a line of its own with one blank put in front and its trailing blanks cut, so "
// " ends as a single blank. Warnings and errors also get an empty line before them and a label.
TEST(Messages, LayoutInTheLog) {
  Model m;
  std::string dir = fresh_dir("log");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  ASSERT_TRUE(m.log.start(m.run.dgfile));
  ::testing::internal::CaptureStdout();
  DIAG_PRINT_MESSAGE(m, "Invalid Card Specification:   ", "  Missing Card Value", "   ");
  DIAG_PRINT_WARNING(m, "Unknown cards found:", "  lower_case");
  // The error writes its lines before it throws, so the screen and the log are compared after the
  // catch.
  bool stopped = false;
  try {
    DIAG_PRINT_ERROR(m, "Model is divergent");
  } catch (const RunStopped&) {
    stopped = true;
  }
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped);
  const std::vector<std::string> want = {" Invalid Card Specification:",
                                         "   Missing Card Value",
                                         " ",
                                         "",
                                         " WARNING: Unknown cards found:",
                                         "   lower_case",
                                         "",
                                         " ERROR: Model is divergent"};
  EXPECT_EQ(read_lines(m.run.dgfile), want);
  // The screen shows the same lines; the prompt only at a terminal, where it
  // waits (a batch run neither waits nor asks).
  std::string joined;
  for (const auto& l : want) joined += l + "\n";
  EXPECT_EQ(screen, joined + (console_interactive() ? "   Press any key to continue.\n" : ""));
}

// Without a hold the log is closed again after each message; hold keeps it open across messages
// until release.
TEST(Messages, HeldOpenLogStaysOpenButAnErrorClosesIt) {
  Model m;
  std::string dir = fresh_dir("held");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  ASSERT_TRUE(m.log.start(m.run.dgfile));
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(m.log.hold(m.run.dgfile));
  DIAG_PRINT_MESSAGE(m, "inside a block");
  EXPECT_TRUE(m.log.is_open(m.run.dgfile));
  m.log.release();
  DIAG_PRINT_MESSAGE(m, "after the block");
  EXPECT_FALSE(m.log.is_open(m.run.dgfile));
  // Held once more, to show that an error closes the log even without a release.
  m.log.hold(m.run.dgfile);
  EXPECT_THROW(DIAG_PRINT_ERROR(m, "stop"), RunStopped);
  EXPECT_FALSE(m.log.is_open(m.run.dgfile));
  ::testing::internal::GetCapturedStdout();
  // The lines stand in order across the closings, so opening the log again adds to it and does not
  // start it over.
  EXPECT_EQ(read_lines(m.run.dgfile), (std::vector<std::string>{" inside a block", " after the block", "", " ERROR: stop"}));
}

// An exception may not leave an OpenMP parallel region, so the parallel routine only keeps the
// error, and DIAG_RAISE_PENDING throws it once the loop has ended.
TEST(Messages, ErrorInsideAParallelLoopIsReportedAfterIt) {
  Model m;
  std::string dir = fresh_dir("parallel");
  m.run.dgfile = dir + "/ZEB_DIAG.txt";
  ::testing::internal::CaptureStdout();
  int n_bad = 0;
#pragma omp parallel for reduction(+ : n_bad) num_threads(4)
  for (int i = 1; i <= 100; ++i) {
    // True for 10, 20, up to 100: ten errors, spread over the threads.
    if (i % 10 == 0) {
      ++n_bad;
      DIAG_PRINT_ERROR_PARALLEL(m, "Negative depth in cell " + std::to_string(i));
    }
  }
  EXPECT_EQ(n_bad, 10);
  EXPECT_THROW(DIAG_RAISE_PENDING(m), RunStopped);
  ::testing::internal::GetCapturedStdout();
  auto lines = read_lines(m.run.dgfile);
  ASSERT_EQ(lines.size(), 2u);  // one error is reported, once
  // Which cell is reported depends on the timing of the threads, so only the text before its
  // number is compared.
  EXPECT_EQ(lines[1].rfind(" ERROR: Negative depth in cell ", 0), 0u);
  // The first raise cleared the pending error; a second call finds nothing and returns.
  EXPECT_NO_THROW(DIAG_RAISE_PENDING(m));
}

TEST(Messages, UnwritableLogFallsBackToTheScreen) {
  Model m;
  // The directory missing_dir is not created, so the log cannot be opened there. The messages must
  // still reach the screen, and the run goes on.
  m.run.dgfile = fresh_dir("nolog") + "/missing_dir/ZEB_DIAG.txt";
  ::testing::internal::CaptureStdout();
  DIAG_PRINT_MESSAGE(m, "still shown");
  // A second message meets the same failure, which must not be announced again.
  DIAG_PRINT_MESSAGE(m, "shown again");
  std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(" still shown"), std::string::npos);
  EXPECT_NE(screen.find(" shown again"), std::string::npos);
  // The failure is said once.
  EXPECT_EQ(screen.find("Could not write"), screen.rfind("Could not write"));
}
