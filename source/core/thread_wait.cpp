#include "core/thread_wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <omp.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>

namespace zeb {

void teams_from_environment() {
  const char* v = std::getenv("OMP_DYNAMIC");
  if (v == nullptr) return;
  std::string word(v);
  word.erase(0, word.find_first_not_of(" \t"));
  word.erase(word.find_last_not_of(" \t") + 1);
  for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word == "false") team_follows_free_processors = false;
}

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

namespace thread_wait_detail {

#if defined(__linux__)
static_assert(sizeof(std::atomic<unsigned>) == sizeof(unsigned) && std::atomic<unsigned>::is_always_lock_free);

void sleep_on(WaitBell& bell, unsigned r) {
  // Returns at once when the word no longer holds r; a spurious return is
  // harmless, the caller looks again.
  syscall(SYS_futex, reinterpret_cast<unsigned*>(&bell.rings), FUTEX_WAIT_PRIVATE, r, nullptr, nullptr, 0);
}

void wake_all(WaitBell& bell) {
  syscall(SYS_futex, reinterpret_cast<unsigned*>(&bell.rings), FUTEX_WAKE_PRIVATE, 0x7fffffff, nullptr, nullptr, 0);
}
#else
void sleep_on(WaitBell& bell, unsigned r) { bell.rings.wait(r, std::memory_order_acquire); }
void wake_all(WaitBell& bell) { bell.rings.notify_all(); }
#endif

}  // namespace thread_wait_detail

namespace {

#if defined(__linux__)
// Reads a small /proc file into buf (NUL-terminated); false when it cannot.
bool read_small(const char* path, char* buf, std::size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = read(fd, buf, size - 1);
  close(fd);
  if (got <= 0) return false;
  buf[got] = '\0';
  return true;
}

// Runnable threads of the whole machine (the fourth field of /proc/loadavg,
// "runnable/total"), -1 when it cannot be read.
int machine_runnable() {
  char buf[128];
  if (!read_small("/proc/loadavg", buf, sizeof buf)) return -1;
  double l1, l5, l15;
  int running = -1, total = 0;
  if (std::sscanf(buf, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &running, &total) != 5) return -1;
  return running;
}

// Runnable threads of this process (state R in /proc/self/task/<id>/stat).
int own_runnable() {
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return 1;
  int count = 0;
  char path[64], buf[512];
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::snprintf(path, sizeof path, "/proc/self/task/%.20s/stat", e->d_name);
    if (!read_small(path, buf, sizeof buf)) continue;
    // "id (name) S ...": the state follows the last parenthesis.
    const char* close_paren = std::strrchr(buf, ')');
    if (close_paren != nullptr && close_paren[1] == ' ' && close_paren[2] == 'R') ++count;
  }
  closedir(dir);
  return std::max(count, 1);
}
#endif

}  // namespace

int free_processors() {
  const int procs = omp_get_num_procs();
#if defined(__linux__)
  const int all = machine_runnable();
  if (all < 0) return procs;
  const int others = std::max(0, all - own_runnable());
  return std::max(0, procs - others);
#else
  return procs;
#endif
}

int free_team(int wanted) {
  if (wanted <= 1) return 1;
  if (!team_follows_free_processors.load(std::memory_order_relaxed)) return wanted;
  using clock = std::chrono::steady_clock;
  static std::atomic<long long> sampled_at{-1};
  static std::atomic<int> free_now{0};
  const long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock::now().time_since_epoch()).count();
  const long long then = sampled_at.load(std::memory_order_relaxed);
  if (then < 0 || now - then >= kTeamSampleMs) {
    free_now.store(free_processors(), std::memory_order_relaxed);
    sampled_at.store(now, std::memory_order_relaxed);
  }
  return std::clamp(free_now.load(std::memory_order_relaxed), 1, wanted);
}

}  // namespace zeb
