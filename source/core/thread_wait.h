// How the threads of a parallel team wait for their next loop.
//
// The OpenMP runtime reads its waiting policy from the environment once, as
// it loads, before main.  Left alone, a thread that reaches the end of a loop
// early spins for a long while (hundreds of thousands of polls, about ten
// milliseconds) before it sleeps.  A step opens and closes parallel loops
// about a thousand times, so on a machine whose cores are busy with other
// programs the spinning threads take the processor time the working threads
// of the same team need, and a run at 8 threads can take several times
// longer than at one.  A thread that sleeps as soon as it waits
// (OMP_WAIT_POLICY=PASSIVE) costs the next loop a wake-up instead: tens of
// microseconds for each thread of the team (more on a virtual machine, where
// a processor that has nothing to do halts), against the few tens of
// microseconds a loop over 10^5 cells takes, and the loops of a solve follow
// each other within microseconds, or after a triangular sweep or a
// factorisation on one thread (a millisecond or so on 10^5 cells).  The
// program's policy is a spin of kThreadWaitValue polls (about a millisecond),
// then sleep: the team stays awake through a solve, and sleeps through the
// longer gaps.  The teams are sized to the processors other programs leave
// free (free_team below), so the spinning threads hold cores nobody else
// asked for.

// restart_with_thread_wait: when the user has set neither OMP_WAIT_POLICY nor
// GOMP_SPINCOUNT, sets the program's waiting policy (kThreadWaitVariable =
// kThreadWaitValue) and starts the program again in place with the same
// arguments, so that the runtime loads with it; the variables set by the user
// are always kept.  Returns only when nothing was restarted (a policy already
// set, or the restart could not be made: the run goes on with the runtime's
// own policy).  Results do not depend on the policy: it decides only how a
// waiting thread passes its time.
//
// The same holds for the waits of the solvers' pipelines, where one thread of
// a team waits until another has published some rows or cells as done.  A
// WaitBell belongs to the publishing thread:
//   wait_for(bell, ready)  polls ready() a bounded number of times (a few
//                          tens of microseconds), then sleeps on the bell
//                          (a futex on Linux) until ready() holds; ready()
//                          reads the published word with acquire order.
//                          It never yields the processor to another program
//                          while it has work to wait for: on a busy machine
//                          a yield hands the core to a busy process for a
//                          whole time slice, so a hand-over between two
//                          threads of the team would cost milliseconds.
//   ring(bell)             called by the publisher after its release stores:
//                          wakes the threads asleep on the bell, if any (a
//                          fence and one load when none sleeps).
// A publisher must ring before it waits itself and when it has finished, or a
// thread asleep on what it published last could sleep on.  So a producer that
// was preempted is not fought for its core by spinning consumers, and a
// quiet machine still hands work on within microseconds.
//
// A team whose threads hand work to each other many times a solve (the
// pipelined and wavefront recursions) goes only as fast as its slowest
// thread: a thread that shares its core with another program's busy process
// waits a time slice for its turn, while a one-thread recursion takes well
// under a millisecond.  free_team(wanted) therefore sizes such a team to the
// processors not taken by other programs: omp_get_num_procs() less the
// runnable threads of other processes (the kernel's count of runnable
// threads, /proc/loadavg, less this process's own runnable threads), at
// least 1 and at most wanted.  The count is sampled at most every
// kTeamSampleMs milliseconds.  The team size changes when rows or cells are
// computed, never what they compute.
#pragma once

#include <atomic>

namespace zeb {

struct alignas(64) WaitBell {
  std::atomic<unsigned> rings{0};
  std::atomic<int> sleepers{0};
  WaitBell() = default;
  // A copy is a fresh bell (containers of bells are sized between runs).
  WaitBell(const WaitBell&) noexcept {}
  WaitBell& operator=(const WaitBell&) noexcept { return *this; }
};

// Polls of a waiting thread before it sleeps.
inline constexpr int kWaitPolls = 2048;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

namespace thread_wait_detail {
// Sleeps while bell.rings still holds r (returns at once when it does not).
void sleep_on(WaitBell& bell, unsigned r);
// Wakes every thread asleep on the bell.
void wake_all(WaitBell& bell);
}  // namespace thread_wait_detail

inline void ring(WaitBell& bell) {
  // Orders the publisher's stores before its look at the sleepers; a thread
  // going to sleep counts itself before its last look at the published word,
  // so one of the two sees the other.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (bell.sleepers.load(std::memory_order_relaxed) > 0) {
    bell.rings.fetch_add(1, std::memory_order_release);
    thread_wait_detail::wake_all(bell);
  }
}

template <class Ready>
inline void wait_for(WaitBell& bell, Ready&& ready) {
  for (int k = 0; k < kWaitPolls; ++k) {
    if (ready()) return;
    cpu_relax();
  }
  for (;;) {
    const unsigned r = bell.rings.load(std::memory_order_acquire);
    bell.sleepers.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (ready()) {
      bell.sleepers.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
    thread_wait_detail::sleep_on(bell, r);
    bell.sleepers.fetch_sub(1, std::memory_order_relaxed);
    if (ready()) return;
  }
}

// Milliseconds a sample of the free processors is used for.
inline constexpr int kTeamSampleMs = 20;

// Off in tests that must run their recursions on the team they ask for
// whatever else the machine runs, and in a run whose environment sets
// OMP_DYNAMIC to false (teams_from_environment): free_team then returns
// wanted.
inline std::atomic<bool> team_follows_free_processors{true};

// Reads OMP_DYNAMIC: set to false (any case), the teams are not adjusted to
// the machine's load, as the OpenMP runtime does not adjust its own.
void teams_from_environment();

// Processors not taken by the runnable threads of other processes, sampled
// now (omp_get_num_procs() where the counts cannot be read).
int free_processors();

// Threads for a team of at most wanted threads that hand work to each other:
// min(wanted, free processors), at least 1 (see above).
int free_team(int wanted);

inline constexpr const char* kThreadWaitVariable = "GOMP_SPINCOUNT";
inline constexpr const char* kThreadWaitValue = "30000";

// True when the environment already sets how threads wait.
bool thread_wait_policy_set();

void restart_with_thread_wait(char** argv);

}  // namespace zeb
