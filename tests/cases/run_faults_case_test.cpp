// What the operating system and a user's habits do to a run, end to end from
// the program: a write that fails (a file-size limit the kernel enforces, or
// a directory where the hot start's temporary file must go) stops the run
// with the system's reason, a non-zero status and no crash, and leaves the
// last complete hot start; a run killed in its time loop leaves the hot start
// of the run before it; a second run in a folder whose outputs another run
// holds refuses to start and names that run.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/run_lock.h"
#include "support/run_program.h"

using zeb::test::copy_example_inputs;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

// zeb2d started in dir on the card file, its screen into dir/.screen.txt and
// standard input closed; file_limit_bytes > 0 caps the size of every file
// it writes (RLIMIT_FSIZE, the signal of the cap ignored: a write beyond
// it fails with EFBIG, as one on a full disk fails with ENOSPC).
pid_t start_zeb2d(const std::string& dir, const std::string& card, long file_limit_bytes = 0) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int out = open(".screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) _exit(126);
  dup2(out, 1);
  dup2(out, 2);
  close(0);
  if (file_limit_bytes > 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim{};
    lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(file_limit_bytes);
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  execl(ZEB2D_EXE, ZEB2D_EXE, card.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

struct Ended {
  bool exited = false;  // ended by exit (not by a signal)
  int status = -1;      // exit status, or the signal
  std::string screen;
};

Ended wait_for(pid_t pid, const std::string& dir) {
  int ws = 0;
  waitpid(pid, &ws, 0);
  Ended e;
  e.exited = WIFEXITED(ws);
  e.status = e.exited ? WEXITSTATUS(ws) : (WIFSIGNALED(ws) ? WTERMSIG(ws) : -1);
  e.screen = read_file(dir + "/.screen.txt");
  return e;
}

std::string bytes_of(const std::string& file) { return fs::exists(file) ? read_file(file) : std::string(); }

// examples/basin_restart's 12-hour run (hot starts at 6 and 12 h) in a fresh
// folder; the run's hot starts as it leaves them.
struct RestartCase {
  std::string dir;
  std::string single, recurring;  // SingleHotStart.h5 and AutoHotStart.h5 of the first run
};

RestartCase first_run(const std::string& name) {
  RestartCase c;
  c.dir = fresh_dir(name);
  copy_example_inputs("basin_restart", c.dir);
  const auto r = run_zeb2d(c.dir, {"basin_12h.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  c.single = bytes_of(c.dir + "/SingleHotStart.h5");
  c.recurring = bytes_of(c.dir + "/AutoHotStart.h5");
  EXPECT_FALSE(c.single.empty());
  EXPECT_FALSE(c.recurring.empty());
  return c;
}

// The card file with one card's line replaced.
void set_card(const std::string& file, const std::string& card, const std::string& line) {
  std::string text = read_file(file);
  const auto at = text.find("\n" + card + " ");
  ASSERT_NE(at, std::string::npos) << card;
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
  write_file(file, text);
}

}  // namespace

// A write beyond the file-size cap fails inside HDF5 (mostly when it flushes,
// at the close): the run stops naming the file and the system's reason,
// with status 1 (before, it warned and went on, then crashed at the exit,
// status 139, in HDF5's clean-up of the files whose close had failed).
TEST(RunFaults, AWriteThatFailsStopsTheRunWithTheSystemsReasonAndNoCrash) {
  for (long cap : {6000L, 12000L, 24000L}) {
    const std::string dir = fresh_dir("capped_" + std::to_string(cap));
    copy_example_inputs("basin", dir);
    const Ended e = wait_for(start_zeb2d(dir, "basin.zbcards", cap), dir);
    SCOPED_TRACE("file-size cap " + std::to_string(cap) + " bytes\n" + e.screen);
    EXPECT_TRUE(e.exited) << "ended by signal " << e.status;
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.screen.find("ERROR: Could not write the"), std::string::npos);
    EXPECT_NE(e.screen.find("File too large"), std::string::npos);
    EXPECT_EQ(e.screen.find("failed (KOVA status"), std::string::npos);
    EXPECT_EQ(e.screen.find("END OF SIMULATION"), std::string::npos);
  }
}

// The recurring hot start cannot be written (a directory holds the place of
// its temporary file): the run stops saying so, and the 12-hour hot starts
// of the run before are there as they were.  Before, the cold start removed
// them at the end of its set-up.
TEST(RunFaults, AHotStartThatCannotBeWrittenLeavesTheLastGoodOne) {
  const RestartCase c = first_run("hot_write_fails");
  fs::create_directory(c.dir + "/AutoHotStart.h5.writing");
  const Ended e = wait_for(start_zeb2d(c.dir, "basin_12h.zbcards"), c.dir);
  EXPECT_TRUE(e.exited) << e.screen;
  EXPECT_EQ(e.status, 1) << e.screen;
  EXPECT_NE(e.screen.find("Could not write the output file: "), std::string::npos) << e.screen;
  EXPECT_NE(e.screen.find("AutoHotStart.h5.writing"), std::string::npos) << e.screen;
  EXPECT_NE(e.screen.find("Writing Recurring Hotstart File at:        6.0000 hrs"), std::string::npos) << e.screen;
  EXPECT_TRUE(bytes_of(c.dir + "/AutoHotStart.h5") == c.recurring) << "the last good recurring hot start changed";
  EXPECT_TRUE(bytes_of(c.dir + "/SingleHotStart.h5") == c.single) << "the last good single hot start changed";
  EXPECT_TRUE(fs::is_directory(c.dir + "/AutoHotStart.h5.writing"));
}

// A cold rerun killed in its time loop, before its first hot start, leaves
// the hot starts of the run before it, byte for byte.
TEST(RunFaults, ARerunKilledBeforeItsFirstHotStartLeavesTheLastGoodOne) {
  const RestartCase c = first_run("killed_rerun");
  const std::string cards = c.dir + "/basin_12h.zbcards";
  set_card(cards, "DURATION_RUN", "DURATION_RUN 4000.0 hrs");
  set_card(cards, "HOT_START_TIME", "HOT_START_TIME 3000.0 hrs");
  set_card(cards, "HOT_START_OUTPUT_INTERVAL", "HOT_START_OUTPUT_INTERVAL 2000.0 hrs");
  const pid_t pid = start_zeb2d(c.dir, "basin_12h.zbcards");
  bool in_loop = false;
  for (int k = 0; k < 6000 && !in_loop; ++k) {
    in_loop = read_file(c.dir + "/.screen.txt").find("ntime=") != std::string::npos;
    if (!in_loop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  const Ended e = wait_for(pid, c.dir);
  ASSERT_TRUE(in_loop) << e.screen;
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.screen.find("Writing Recurring Hotstart"), std::string::npos) << "the run wrote a hot start";
  EXPECT_TRUE(bytes_of(c.dir + "/AutoHotStart.h5") == c.recurring) << "the last good recurring hot start changed";
  EXPECT_TRUE(bytes_of(c.dir + "/SingleHotStart.h5") == c.single) << "the last good single hot start changed";
  // The killed run's lock is gone with it: the next run in the folder starts.
  set_card(cards, "DURATION_RUN", "DURATION_RUN 1.0 hrs");
  const auto r = run_zeb2d(c.dir, {"basin_12h.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
}

// A cold start that ends without writing a hot start it was to write (its
// time lies beyond the run) does not leave an earlier run's file under the
// name as if it were its own: the file goes at the end, with a warning.
TEST(RunFaults, AColdStartThatNeverReachesItsHotStartTimeSaysSoAndRemovesTheOldFile) {
  const RestartCase c = first_run("unreached_hot_start");
  const std::string cards = c.dir + "/basin_12h.zbcards";
  set_card(cards, "DURATION_RUN", "DURATION_RUN 3.0 hrs");
  const auto r = run_zeb2d(c.dir, {"basin_12h.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* which : {"single", "recurring"})
    EXPECT_NE(r.output.find(std::string("This run wrote no ") + which + " hot start: its time was not reached."),
              std::string::npos)
        << r.output;
  EXPECT_FALSE(fs::exists(c.dir + "/AutoHotStart.h5"));
  EXPECT_FALSE(fs::exists(c.dir + "/SingleHotStart.h5"));
}

// A hot start asked for at a time the run never reaches writes nothing: the
// run says so, naming the time, though no earlier file lies there to remove
// (a first run, and a run continued past its single hot-start time).
TEST(RunFaults, AHotStartTimeTheRunNeverReachesIsWarnedOfWithNoEarlierFile) {
  const std::string dir = fresh_dir("unreached_no_file");
  copy_example_inputs("basin_restart", dir);
  const std::string cards = dir + "/basin_12h.zbcards";
  set_card(cards, "DURATION_RUN", "DURATION_RUN 3.0 hrs");
  const auto r = run_zeb2d(dir, {"basin_12h.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* which : {"single", "recurring"})
    EXPECT_NE(r.output.find(std::string("This run wrote no ") + which + " hot start: its time was not reached."),
              std::string::npos)
        << r.output;
  EXPECT_NE(r.output.find("HOT_START_TIME: 12 hrs"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Recurring interval: 6 hrs"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("The run ended at 3 hrs."), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir + "/AutoHotStart.h5"));
  EXPECT_FALSE(fs::exists(dir + "/SingleHotStart.h5"));
}

// Two runs in one folder: while one holds the folder's outputs (here the
// test, through the same lock a run takes), a run started there stops at
// once, naming the holder's process and card file, and writes nothing (not
// even the log, which is the other run's).  A lock file left by a process
// that is gone locks nothing; a run removes its lock file when it ends.
TEST(RunFaults, ASecondRunInTheFolderRefusesToStartAndNamesTheFirst) {
  const std::string dir = fresh_dir("second_run");
  copy_example_inputs("basin_restart", dir);
  const std::string lock_file = dir + "/" + zeb::kRunLockName;
  {
    zeb::RunLock first;
    std::string holder;
    ASSERT_TRUE(first.acquire(lock_file, "input file first.zbcards", holder)) << holder;
    const auto r = run_zeb2d(dir, {"basin_12h.zbcards"}, "", true);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR: Another run is writing the outputs of this folder"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Held by process " + std::to_string(getpid()) + ", input file first.zbcards"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir + "/ZEB_DIAG.txt"));
    EXPECT_FALSE(fs::exists(dir + "/AutoHotStart.h5"));
    EXPECT_FALSE(fs::exists(dir + "/basin_wse.h5"));
  }
  EXPECT_FALSE(fs::exists(lock_file));
  write_file(lock_file, "process 999999999, input file gone.zbcards\n");
  const auto r = run_zeb2d(dir, {"basin_12h.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir + "/AutoHotStart.h5"));
  EXPECT_FALSE(fs::exists(lock_file)) << "the lock file outlived its run";
}
