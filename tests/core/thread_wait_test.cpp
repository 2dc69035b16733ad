// The program sets how idle threads wait, by starting itself again once with
// the policy in its environment, and keeps a policy the user has set; teams
// that hand work to each other take only the processors other programs
// leave free.
#include "core/thread_wait.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The restarted program of the tests below runs only this reporter: its exit
// status tells the policy it was started with (3 the program's own, 4 none,
// 5 another).  Run on its own, with nothing restarted into it, it has nothing
// to report and says so.
constexpr const char* kReporterVariable = "ZEB_TEST_THREAD_WAIT_REPORTER";

TEST(ThreadWaitRestarted, ReportsPolicy) {
  if (std::getenv(kReporterVariable) == nullptr)
    GTEST_SKIP() << "reports the wait policy only inside a program that a ThreadWait test restarted";
  const char* policy = std::getenv(zeb::kThreadWaitVariable);
  if (policy == nullptr) std::_Exit(4);
  std::_Exit(std::string(policy) == zeb::kThreadWaitValue ? 3 : 5);
}

// Restarts this test program running only the reporter above.
void restart_into_reporter() {
  static char self[] = "/proc/self/exe";
  static char filter[] = "--gtest_filter=ThreadWaitRestarted.ReportsPolicy";
  char* argv[] = {self, filter, nullptr};
  setenv(kReporterVariable, "1", 1);
  zeb::restart_with_thread_wait(argv);
}

TEST(ThreadWait, UnsetPolicyRestartsWithAShortSpin) {
  EXPECT_EXIT(
      {
        unsetenv("OMP_WAIT_POLICY");
        unsetenv("GOMP_SPINCOUNT");
        restart_into_reporter();
        std::_Exit(6);  // not restarted
      },
      testing::ExitedWithCode(3), "");
  EXPECT_STREQ(zeb::kThreadWaitVariable, "GOMP_SPINCOUNT");
  EXPECT_STREQ(zeb::kThreadWaitValue, "30000");
}

TEST(ThreadWait, PolicySetByTheUserIsKept) {
  // Either variable set: no restart, and the environment is left as it was.
  struct Case {
    const char* name;
    const char* value;
  };
  for (const Case c : {Case{"OMP_WAIT_POLICY", "ACTIVE"}, Case{"GOMP_SPINCOUNT", "20000"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          unsetenv("OMP_WAIT_POLICY");
          unsetenv("GOMP_SPINCOUNT");
          setenv(c.name, c.value, 1);
          restart_into_reporter();
          const char* kept = std::getenv(c.name);
          const bool policy_untouched = std::string(c.name) == "OMP_WAIT_POLICY" || !std::getenv("OMP_WAIT_POLICY");
          std::_Exit(kept != nullptr && std::string(kept) == c.value && policy_untouched ? 7 : 8);
        },
        testing::ExitedWithCode(7), "");
  }
}

// Two threads hand a token back and forth through their bells, each pausing
// now and then for longer than the other polls, so that the other goes to
// sleep on the bell.  Every hand-over must arrive (a lost wake-up hangs the
// test) and must see the data written before the token was published.
TEST(ThreadWait, BellsWakeEverySleeperWithThePublishedData) {
  constexpr int kRounds = 4000, kPauseEvery = 16;
  const auto pause = std::chrono::microseconds(300);
  std::atomic<int> ping{0}, pong{0};
  std::vector<int> sent(kRounds + 1, 0), echoed(kRounds + 1, 0);
  zeb::WaitBell ping_bell, pong_bell;
  int wrong = 0;
  std::thread echo([&] {
    for (int k = 1; k <= kRounds; ++k) {
      zeb::wait_for(ping_bell, [&] { return ping.load(std::memory_order_acquire) >= k; });
      if (sent[static_cast<std::size_t>(k)] != 3 * k) ++wrong;
      echoed[static_cast<std::size_t>(k)] = sent[static_cast<std::size_t>(k)] + 1;
      if (k % kPauseEvery == kPauseEvery / 2) std::this_thread::sleep_for(pause);
      pong.store(k, std::memory_order_release);
      zeb::ring(pong_bell);
    }
  });
  int mismatched = 0;
  for (int k = 1; k <= kRounds; ++k) {
    sent[static_cast<std::size_t>(k)] = 3 * k;
    if (k % kPauseEvery == 0) std::this_thread::sleep_for(pause);
    ping.store(k, std::memory_order_release);
    zeb::ring(ping_bell);
    zeb::wait_for(pong_bell, [&] { return pong.load(std::memory_order_acquire) >= k; });
    if (echoed[static_cast<std::size_t>(k)] != 3 * k + 1) ++mismatched;
  }
  echo.join();
  EXPECT_EQ(wrong, 0) << "hand-overs that saw stale data, of " << kRounds;
  EXPECT_EQ(mismatched, 0) << "echoes that saw stale data, of " << kRounds;
  EXPECT_EQ(pong.load(), kRounds);
  EXPECT_EQ(ping_bell.sleepers.load() + pong_bell.sleepers.load(), 0);
  EXPECT_GT(ping_bell.rings.load() + pong_bell.rings.load(), 0u) << "no wait went to sleep";
}

// As many busy child processes as the machine has processors leave none
// free, whatever else runs; a team asked for one thread, or sized by hand in
// a test, is what was asked, and any other team lies between 1 and the
// threads asked for.
TEST(ThreadWait, BusyProcessesLeaveNoProcessorFree) {
  const int procs = omp_get_num_procs();
  std::vector<pid_t> busy;
  for (int k = 0; k < procs; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
      for (;;) asm volatile("");
    busy.push_back(pid);
  }
  const int free_now = zeb::free_processors();
  for (const pid_t pid : busy) kill(pid, SIGKILL);
  for (const pid_t pid : busy) waitpid(pid, nullptr, 0);
  EXPECT_EQ(free_now, 0) << "free processors measured with " << procs << " busy processes on " << procs;

  EXPECT_EQ(zeb::free_team(1), 1);
  zeb::team_follows_free_processors = false;
  EXPECT_EQ(zeb::free_team(3 * procs), 3 * procs);
  zeb::team_follows_free_processors = true;
  const int team = zeb::free_team(procs);
  EXPECT_GE(team, 1);
  EXPECT_LE(team, procs);
}

// OMP_DYNAMIC set to false, in any case and with blanks around it, keeps
// every team at the threads asked for; any other value, or none, leaves the
// teams following the free processors.
TEST(ThreadWait, DynamicTeamsOffKeepTheTeamAskedFor) {
  const struct {
    const char* value;
    bool follows;
  } cases[] = {{nullptr, true}, {"false", false}, {"FALSE", false}, {" False ", false},
               {"true", true},  {"0", true},      {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (c.value == nullptr)
      unsetenv("OMP_DYNAMIC");
    else
      setenv("OMP_DYNAMIC", c.value, 1);
    zeb::team_follows_free_processors = true;
    zeb::teams_from_environment();
    EXPECT_EQ(zeb::team_follows_free_processors.load(), c.follows);
  }
  unsetenv("OMP_DYNAMIC");
  zeb::team_follows_free_processors = true;
}

}  // namespace
