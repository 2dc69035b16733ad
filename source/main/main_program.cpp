#include "main/main_program.h"

#include <omp.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "core/console.h"
#include "core/model.h"
#include "core/run_stopped.h"

namespace zeb {

void ZEB2D_MAIN(Model& m, int argc, char** argv) {
  (void)m;
  (void)argc;
  (void)argv;
}

int zeb2d_main(int argc, char** argv) {
  auto m = std::make_unique<Model>();
  try {
    ZEB2D_MAIN(*m, argc - 1, argv + 1);
  } catch (const RunStopped& stop) {
    return stop.status;
  } catch (const std::exception& e) {
    console_line(std::string(" ERROR: ") + e.what());
    return 2;
  }
  return 0;
}

}  // namespace zeb
