// Recording stand-ins of the iterative solvers and of the stored-matrix
// pattern builder: they go when the solvers are built (see
// solver_stand_ins.h).  Each records the call and leaves phi as it is.
#include "solvers/solver_stand_ins.h"

namespace zeb {

SolverStandInLog& solver_stand_in_log() {
  static SolverStandInLog log;
  return log;
}

namespace {

void record(Model& m, const char* name, int maxit, float omega, CellField& phi) {
  auto& log = solver_stand_in_log();
  log.calls.push_back({name, maxit, omega});
  if (log.action) log.action(m, phi);
}

}  // namespace

void PGMRES(Model& m, int maxit, const FaceCoef&, const CellField&, const CellField&, CellField& phi) {
  record(m, "PGMRES", maxit, 0.0f, phi);
}
void PBICGSTAB(Model& m, int maxit, const FaceCoef&, const CellField&, const CellField&, CellField& phi) {
  record(m, "PBICGSTAB", maxit, 0.0f, phi);
}
void INDEXM(Model&) { ++solver_stand_in_log().indexm_calls; }

}  // namespace zeb
