#include "core/thread_wait.h"

#include <unistd.h>

#include <cstdlib>

namespace zeb {

bool thread_wait_policy_set() {
  return std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr;
}

void restart_with_thread_wait(char** argv) {
#if defined(__linux__)
  if (thread_wait_policy_set() || argv == nullptr || argv[0] == nullptr) return;
  if (setenv(kThreadWaitVariable, kThreadWaitValue, 0) != 0) return;
  execv("/proc/self/exe", argv);
  // The program could not be started again: this run keeps the policy the
  // runtime loaded with.
  unsetenv(kThreadWaitVariable);
#else
  (void)argv;
#endif
}

}  // namespace zeb
