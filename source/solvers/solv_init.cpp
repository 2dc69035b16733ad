// Solver defaults and set-up: the solver index and its names, the incomplete
// LU parameters, the grid fall-back of the four-face solvers, the storage of
// the Krylov solvers and the default inner iteration counts.
#include <array>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "solvers/krylov_lib.h"
#include "solvers/solv_lib.h"
#include "solvers/solv_settings.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void SOLV_DEFAULT(Model& m) {
  auto& solv = m.solv;
  m.com.isolver = 4;  // GMRES
  solv.ilufill = 8;
  solv.iludrop = 0.001f;
  solv.ilupivot = 0.5f;
  const std::array<float, 5> relax = {0.8f, 1.0f, 0.8f, 0.8f, 0.8f};
  for (std::size_t r = 0; r < relax.size(); ++r) solv.solvrec[r].relax = relax[r];
  solv.solvstat = 1;
}

int solv_index_of_name(std::string_view name) {
  const std::string_view word = rtrim(name);
  for (std::size_t k = 0; k < SOLV_DEF::solvnames.size(); ++k)
    if (word == SOLV_DEF::solvnames[k]) return static_cast<int>(k);
  return -1;
}

void solv_grid_fallback(Model& m) {
  const auto& geo = m.geo;
  auto& com = m.com;
  const bool four_face = com.isolver == 6 || com.isolver == 7 || com.isolver == 8;
  const bool simple = geo.ncellpoly == 0 && geo.ncellsimple == geo.ncells;
  if (!four_face || simple) return;
  const std::string chosen = SOLV_DEF::solvnames[static_cast<std::size_t>(com.isolver)];
  com.isolver = 4;
  DIAG_PRINT_WARNING(m, "Matrix solver " + chosen + " needs a grid of simple four-sided cells.",
                     "  The grid has " + std::to_string(geo.ncells - geo.ncellsimple) +
                         " cells that are not simple (refined or polygonal cells).",
                     "  GMRES is used instead.");
}

void SOLV_INIT(Model& m) {
  auto& solv = m.solv;
  auto& com = m.com;
  // The solver that will run is settled first, so that the storage below is
  // the storage it needs.
  solv_grid_fallback(m);
  solv.ap.allocate(m.geo.ncells);
  if (com.isolver == 3 || com.isolver == 4 || com.isolver == 5) {
    solv.ilufill = com.isolver == 4 ? 8 : 35;  // before the storage, which is sized for it
    solv_csr_alloc(m);
    solv_release_pattern_maps(solv);  // the pattern is built: the refills walk facecsr
  }
}

int solv_default_maxit(int isolver, int ivar) {
  // Pressure correction, U, V, sediment, salinity and temperature.
  static constexpr int table[9][5] = {
      {40, 10, 10, 10, 10},  // ADI
      {100, 30, 30, 15, 15}, // GAUSS-SEIDEL
      {80, 20, 20, 15, 15},  // GAUSS-SEIDEL-SOR
      {15, 5, 5, 5, 5},      // BICGSTAB
      {20, 5, 5, 3, 3},      // GMRES
      {20, 5, 5, 3, 3},      // HYBRID
      {30, 7, 7, 5, 5},      // SIP
      {30, 7, 7, 5, 5},      // ICCG
      {30, 7, 7, 5, 5},      // ICCGSTAB
  };
  if (isolver < 0 || isolver > 8 || ivar < 1 || ivar > 5) return 0;
  return table[isolver][ivar - 1];
}

void solv_default_iterations(Model& m) {
  auto& com = m.com;
  if (com.isolver >= 0 && com.isolver <= 8) {
    for (int s = 1; s <= 5; ++s)
      if (com.maxitset[s - 1] == 0) com.maxitvar[s - 1] = solv_default_maxit(com.isolver, s);
  }
  com.maxitset = com.maxitvar;
  com.rsnorm = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

namespace {

std::string summary_line(std::string_view label, std::string_view value) {
  std::string s(label);
  if (s.size() < 38) s.resize(38, ' ');
  s += value;
  return " " + std::string(rtrim(s));
}

}  // namespace

std::vector<std::string> solv_summary_lines(const Model& m) {
  const auto& com = m.com;
  std::vector<std::string> lines;
  const bool known = com.isolver >= 0 && com.isolver <= 8;
  lines.push_back(summary_line("    Matrix Solver:",
                               known ? SOLV_DEF::solvnames[static_cast<std::size_t>(com.isolver)] : ""));
  if (com.isolver == 2 || com.isolver == 5)
    lines.push_back(summary_line("    SOR Constant:", fmt_f(com.sorconst, 0, 3)));
  lines.push_back(summary_line("    Pressure Iterations:", std::to_string(com.maxitvar[0])));
  lines.push_back(summary_line("    Velocity Iterations:", std::to_string(com.maxitvar[1])));
  return lines;
}

}  // namespace zeb
