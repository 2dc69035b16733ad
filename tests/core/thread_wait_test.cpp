// The program sets how idle threads wait, by starting itself again once with
// the policy in its environment, and keeps a policy the user has set.
#include "core/thread_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Run only as the restarted program of the tests below: its exit status tells
// the policy it was started with (3 the program's own, 4 none, 5 another).
TEST(ThreadWaitRestarted, DISABLED_ReportsPolicy) {
  const char* policy = std::getenv(zeb::kThreadWaitVariable);
  if (policy == nullptr) std::_Exit(4);
  std::_Exit(std::string(policy) == zeb::kThreadWaitValue ? 3 : 5);
}

// Restarts this test program running only the reporter above.
void restart_into_reporter() {
  static char self[] = "/proc/self/exe";
  static char filter[] = "--gtest_filter=ThreadWaitRestarted.DISABLED_ReportsPolicy";
  static char disabled[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter, disabled, nullptr};
  zeb::restart_with_thread_wait(argv);
}

TEST(ThreadWait, UnsetPolicyRestartsWithPassiveWaiting) {
  EXPECT_EXIT(
      {
        unsetenv("OMP_WAIT_POLICY");
        unsetenv("GOMP_SPINCOUNT");
        restart_into_reporter();
        std::_Exit(6);  // not restarted
      },
      testing::ExitedWithCode(3), "");
  EXPECT_STREQ(zeb::kThreadWaitValue, "PASSIVE");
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

}  // namespace
