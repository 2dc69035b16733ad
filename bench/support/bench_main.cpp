// The benchmarks run as the program runs: waiting threads spin briefly, then
// sleep (restart_with_thread_wait sets the waiting policy before the OpenMP
// runtime loads, unless the user has set one).  Left to the runtime's
// default, waiting threads spin for milliseconds, and on a busy machine they
// take the cores the working threads of the same team need: the figures
// would measure the spinning, not the code.
#include <benchmark/benchmark.h>

#include "core/thread_wait.h"

int main(int argc, char** argv) {
  zeb::restart_with_thread_wait(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
