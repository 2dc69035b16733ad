// A model ready for SOLVE: a grid from the shared builders, the hydrodynamic
// and solver defaults, every cell wet, one thread, a diagnostic log, and
// system arrays of the grid's extents.
#pragma once

#include <omp.h>

#include <string>

#include "core/model.h"
#include "main/subsystems.h"
#include "solvers/solv_lib.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::testsolve {

struct System {
  FaceCoef acoef;
  CellField su, sp, rs, phi;
};

inline void prepare(Model& m, const std::string& dir = "solve") {
  m.run.dgfile = zeb::test::fresh_dir(dir) + "/ZEB_DIAG.txt";
  m.log.start(m.run.dgfile);
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  m.com.nthreads = 1;
  omp_set_num_threads(1);
  const int n = m.geo.ncellsD;
  m.flow.iwet.allocate(n);
  m.flow.iwet.fill(1);
}

inline System system_for(const Model& m) {
  System s;
  s.acoef.allocate(m.geo.nmaxfaces, m.geo.ncellsD);
  for (auto* f : {&s.su, &s.sp, &s.rs, &s.phi}) f->allocate(m.geo.ncellsD);
  return s;
}

}  // namespace zeb::testsolve
