// Recording stand-ins of the iterative solvers, in place until the solvers
// themselves are built; this header and solver_stand_ins.cpp go with them.
// Each stand-in records its name, iteration count and over-relaxation
// constant, then runs the optional action (a test can write phi or solvstat
// there) and otherwise leaves phi unchanged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "solvers/solv_lib.h"

namespace zeb {

struct SolverStandInCall {
  std::string name;    // routine name, e.g. "PGMRES"
  int maxit = 0;       // iteration count passed
  float omega = 0.0f;  // over-relaxation constant passed (0 for the others)
};

struct SolverStandInLog {
  std::vector<SolverStandInCall> calls;
  int indexm_calls = 0;
  std::function<void(Model&, CellField& phi)> action;
  void clear() {
    calls.clear();
    indexm_calls = 0;
    action = nullptr;
  }
};

SolverStandInLog& solver_stand_in_log();

}  // namespace zeb
