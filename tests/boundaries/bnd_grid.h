// A model for the boundary set-up tests: a block of Cartesian cells built in
// memory, with a diagnostic log in the test's directory.
#pragma once

#include <vector>

#include "core/model.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::bnd_test {

// A log for the messages of a model built in a test.
inline void with_log(Model& m) {
  m.run.dgfile = zeb::test::test_dir() + "/ZEB_DIAG.txt";
  zeb::test::write_file(m.run.dgfile, "");
  m.log.start(m.run.dgfile);
}

// ni x nj cells of size d, depth h everywhere, and the log.
inline void block(Model& m, int ni, int nj, float d = 10.0f, float h = 2.0f) {
  testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), d),
                             std::vector<float>(static_cast<std::size_t>(nj), d),
                             std::vector<float>(static_cast<std::size_t>(ni * nj), h));
  with_log(m);
}

}  // namespace zeb::bnd_test
