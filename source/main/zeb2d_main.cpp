// zeb2d: the coupled depth-averaged coastal process model.
#include "core/thread_wait.h"
#include "main/main_program.h"

int main(int argc, char** argv) {
  zeb::restart_with_thread_wait(argv);
  zeb::teams_from_environment();
  return zeb::zeb2d_main(argc, argv);
}
