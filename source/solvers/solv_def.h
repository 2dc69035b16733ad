// Linear-solver settings, the iteration state of the implicit step and the
// stored matrix of the Krylov solvers.
//
// Every implicit equation is assembled, for each active cell i, as
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(cell2cell(k,i)) + su(i)
// and solved through SOLVE with the solver the cards choose.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "solvers/cell_runs.h"
#include "solvers/lusol_team.h"
#include "solvers/wavefront.h"

namespace zeb {

// One solver-setting record (written only by SOLV_BLOCK; nothing reads it).
struct SOLVREC_TYPE {
  int isolver = 0;       // solver index
  float sorconst = 0.0f;  // SOR constant
  int maxit = 0;         // iteration count
  int maxitcopy = 0;     // copy of the iteration count
  float relax = 0.0f;    // relaxation factor
};

// The parts of a solve a profiling hook sees (SOLV_DEF::part_hook).
enum class SolverPart : int { factorisation, sweeps };

struct SOLV_DEF {
  // 0 failed, 1 continue, 2 converged, 3 recompute with a smaller step
  int solvstat = 0;

  // ---- Incomplete LU factorisation parameters
  int ilufill = 8;         // fill limit
  float iludrop = 0.001f;  // drop tolerance
  float ilupivot = 0.5f;   // pivoting tolerance

  std::array<SOLVREC_TYPE, 5> solvrec{};

  // Diagonal ap of the system being solved (ncells values), formed by SOLVE
  // and handed to the solver; kept between solves so no solve allocates.
  Array<float> ap;

  // Solver names, indexed by the run-wide solver index isolver.
  static constexpr std::array<const char*, 9> solvnames = {
      "ADI", "GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES", "HYBRID", "SIP", "ICCG", "ICCGSTAB"};

  // ---- Compressed-sparse-row storage and incomplete LU factors
  // (allocated by SOLV_INIT for the Krylov solvers only, through
  // solv_csr_alloc; see solvers/krylov_lib.h).
  //
  // Stored matrix A (rows and columns 1..ncells): A(i,i) = ap(i) and
  // A(i,j) = -acoef(k,i) for each face k toward an active neighbour j; faces
  // toward dummy cells have no entry.  Row i holds its lower neighbours in
  // ascending column order, then the diagonal, then its upper neighbours.
  Array<float> acsr;       // entry values, row after row ((nmaxfaces+1)*ncellsD)
  Array<float> luval;      // 1..n: 1/u(i,i); from n+2: L then U entries of each row
  Array<int> iacsr;        // row i is entries iacsr(i)..iacsr(i+1)-1 (ncells+1)
  Array<int> jacsr;        // column of each entry, never renumbered ((nmaxfaces+1)*ncellsD)
  Array<int> idiagcsr;     // entry of the diagonal of row i (ncells)
  Array<int, 2> klowcsr;   // (i, n): face of the n-th lower neighbour of cell i (ncells, nmaxfaces)
  Array<int, 2> kuppcsr;   // (i, n): face of the n-th upper neighbour (ncells, nmaxfaces)
  Array<int, 2> poscsr;    // (i, k): entry of face k of cell i, k = 0 the diagonal (ncells, 0:nmaxfaces)
  Array<int> nuppcsr;      // upper (active, higher-numbered) neighbours of cell i (ncells)
  Array<int> nlowcsr;      // lower (active, lower-numbered) neighbours of cell i (ncells)
  Array<int> facecsr;      // face of each entry: (i-1)*nmaxfaces + k-1 into the face arrays, -1 the diagonal
  Array<int> luidx;        // 1..n+1: first off-diagonal position of each row; from n+2: pivoted column
  Array<int> luupp;        // first U position of each row (ncells)

  // Column permutation of the last ILUTP (1..n: matrix column of pivoted
  // position; n+1..2n: pivoted position of matrix column) and whether it
  // moved any column; LUSOL undoes it on its result.
  Array<int> luperm;       // (2*ncells)
  bool lupivoted = false;

  // Whether the factors are those ILUTP made of the stored values as they
  // stand, and with which fill limit, drop and pivoting tolerances and row
  // count.  COEF2CSR and ILU_CR clear it when they change a stored value,
  // ILU0 when it overwrites the factors; ilutp_refresh then refactorises
  // only when the matrix or the settings changed.  Code that writes acsr
  // directly calls ILUTP itself.
  bool lucurrent = false;
  // Set by a caller whose face coefficients and diagonal are, bit for bit,
  // those of the last refill (a matrix that stands through its outer
  // iterations with nothing solved in between, nsolves unchanged): the next
  // refill stores nothing and keeps lucurrent as it is, the result of
  // storing the same values.  SOLVE clears it and counts the solves.
  bool matrix_kept = false;
  unsigned long nsolves = 0;
  int lufill = 0, lurows = -1;
  float ludrop = 0.0f, lupiv = 0.0f;

  // Factorisations made so far (ILUTP and ILU0 count theirs), and the one
  // whose layout LUSOL holds for its one-thread sweeps.
  unsigned long lufactors = 0, luorders = ~0UL;
  // The row orders of those sweeps for the last few factor patterns (the
  // momentum pair and the pressure alternate in one record, each keeping its
  // pattern from one outer iteration to the next): rows taken in turn from a
  // few consecutive blocks, each once the rows it reads are done (forward
  // through the L entries, backward through the U entries; solvers/lusol.cpp).
  // With each order the pattern laid out in it: each row's number of entries
  // and their columns, as offsets from the row (16 bits) when every offset
  // fits (narrow), else as they stand.  The layout exists only when every
  // row's count fits 8 bits (laidout), else the sweeps take the rows in row
  // order from the factors.  A factorisation whose entries stand in the same
  // columns as a pattern in store reuses its orders.
  struct LuPattern {
    int n = -1;
    long lower = -1, upper = -1;  // L and U entries
    unsigned long used = 0;       // the factorisation that last used it
    Array<int> orderfwd, orderbwd;
    Array<std::int16_t> fwdoff, bwdoff;
    Array<int> fwdcol, bwdcol;
    Array<std::uint8_t> fwdcount, bwdcount;
    bool narrow = false, laidout = false;
  };
  std::array<LuPattern, 3> lupatterns;
  int lupattern = 0;  // the pattern of the factors in store
  // The values of the factors in store laid out for those sweeps: the entries
  // each sweep reads, row after row in its order, so each sweep streams its
  // own entries and no others; and the inverse pivot of the k-th backward
  // row.  lunarrow and lulaidout are those of the pattern in use.
  Array<float> lufwdval, lubwdval;
  Array<float> lubwdpiv;
  bool lunarrow = false, lulaidout = false;
  // The same factors laid out for the sweeps on a team of threads, block
  // after block (solvers/lusol_team.h).
  LuTeamLayout luteam;

  // Pipelined schedule of LUSOL's sweeps (solvers/row_pipeline.h):
  // the first row of each block of consecutive rows, then ncells+1 (fixed
  // by the pattern), and each row's done stamp with the stamp of the
  // current recursion.
  Array<int> lublock;
  Array<unsigned> lustamp;
  unsigned luepoch = 0;
  std::vector<WaitBell> lubell;  // one per thread, rung after it stamps rows

  // ILUTP on a team of threads (solvers/ilutp.cpp): each row's kept entries
  // in a slot of 2*ilufill-1 positions, its first U position and its end in
  // the slot arrays; the row buffers of the team's threads after the first
  // (columns (n+1, threads-1) and (2n, threads-1)); the rows each block has
  // done in the current team factorisation (the factorisation's tag in the
  // high half), and that tag.
  Array<float> iluslotval;
  Array<int> iluslotidx, iluslotupp, iluslotend;
  Array<float, 2> iluwt;
  Array<int, 2> ilujwt;
  std::vector<LuTeamProgress> iluprogress;
  std::uint64_t iluteamruns = 0;


  // Work arrays of the factorisation and the Krylov solvers, sized once at
  // set-up (solv_csr_alloc) so that a solve allocates nothing.
  Array<float> iluw;       // ILUTP row buffer (ncells+1)
  Array<int> ilujw;        // ILUTP column numbers and buffer positions (2*ncells)
  Array<float, 2> kbasis;  // GMRES basis, 4 columns of ncells (ncells, 4)
  Array<float> kw;         // preconditioned vector (ncellsD; dummy entries stay 0)
  Array<float> kr, krhat, kp, kv, kt;  // BiCGSTAB vectors (ncells)

  // ---- Work vectors of the structured solvers (SIP5, ICCG5, ICCGSTAB5):
  // seven vectors of ncellsD values, sized at the first solve on a grid and
  // kept for the run, so that no solve allocates.
  std::array<Array<float>, 7> swork;
  // ICCG5 on one thread: the preconditioner's rows laid out in the steps of
  // its forward and backward sweeps (cell, two neighbours, their
  // coefficients, the diagonal), so that each sweep streams through one
  // array (ncells each).
  struct SweepRow {
    int i, j1, j2;
    float a1, a2, d;
  };
  std::vector<SweepRow> iccgfwd, iccgbwd;

  // Thread schedule of the cell recursions (the sweeps of SIP5, ICCG5,
  // ICCGSTAB5 and the Gauss-Seidel family), built once per grid and team.
  Wavefront wave;

  // Runs of regular cells of the Krylov solvers' cell passes, built once per
  // grid.
  krylov::CellRuns cellruns;

  // ---- Work done by the last solve (profiling; no solver reads them back)
  int lastcycles = 0;    // GMRES restart cycles; iterations of SIP5, ICCG5, ICCGSTAB5, PBICGSTAB
  int lastproducts = 0;  // GMRES Krylov steps (preconditioned operator products)
  // Iterations of the last SOLVE: Krylov steps of GMRES, iterations of the
  // BiCGSTAB, SIP and ICCG solvers, sweeps asked of the Gauss-Seidel family.
  int lastiters = 0;

  // ---- Profiling hook of the solvers' recursions ---------------------------
  // When set (benchmarks), the incomplete factorisation and the triangular
  // sweeps through its factors call it as they start (enter true) and as they
  // end; it is null in model runs and changes nothing a solve computes.
  void (*part_hook)(void* ctx, SolverPart part, bool enter) = nullptr;
  void* part_ctx = nullptr;
};

// Tells the solvers' profiling hook, if one is set, that a part starts and,
// when the object goes, that it ends.
class SolverPartScope {
 public:
  SolverPartScope(const SOLV_DEF& solv, SolverPart part) : solv_(solv), part_(part) {
    if (solv_.part_hook != nullptr) solv_.part_hook(solv_.part_ctx, part_, true);
  }
  ~SolverPartScope() {
    if (solv_.part_hook != nullptr) solv_.part_hook(solv_.part_ctx, part_, false);
  }
  SolverPartScope(const SolverPartScope&) = delete;
  SolverPartScope& operator=(const SolverPartScope&) = delete;

 private:
  const SOLV_DEF& solv_;
  SolverPart part_;
};

}  // namespace zeb
