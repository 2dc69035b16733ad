// How the threads of a parallel team wait for their next loop.
//
// The OpenMP runtime reads its waiting policy from the environment once, as
// it loads, before main.  Left alone, a thread that reaches the end of a loop
// early spins for a long while (hundreds of thousands of polls) before it
// sleeps.  A step opens and closes parallel loops about a thousand times, so
// on a machine whose cores are busy with other programs the spinning threads
// take the processor time the working threads of the same team need, and a
// run at 8 threads can take several times longer than at one.
//
// restart_with_thread_wait: when the user has set neither OMP_WAIT_POLICY nor
// GOMP_SPINCOUNT, sets the program's waiting policy (kThreadWaitVariable =
// kThreadWaitValue) and starts the program again in place with the same
// arguments, so that the runtime loads with it; the variables set by the user
// are always kept.  Returns only when nothing was restarted (a policy already
// set, or the restart could not be made: the run goes on with the runtime's
// own policy).  Results do not depend on the policy: it decides only how a
// waiting thread passes its time.
#pragma once

namespace zeb {

inline constexpr const char* kThreadWaitVariable = "OMP_WAIT_POLICY";
inline constexpr const char* kThreadWaitValue = "PASSIVE";

// True when the environment already sets how threads wait.
bool thread_wait_policy_set();

void restart_with_thread_wait(char** argv);

}  // namespace zeb
