// Surface roller routines beside the set-up ones of main/subsystems.h
// (ROL_DEFAULT, ROL_CARDS, ROL_PRINT).
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Model;

// After every card file: the roller runs only with the inline wave model
// (run mode 3); in any other mode a roller switched on by the cards is
// switched off with a warning.
void rol_resolve_after_cards(Model& m);

// The lines of the roller summary block (ROL_PRINT), the blank line first.
std::vector<std::string> rol_summary_lines(const Model& m);

// Once, after the wave grid is set up: the spacings of the wave grid and,
// with the roller on, the roller fields (zero).
void ROL_INIT(Model& m);

// At every wave-to-flow transfer: the steady roller energy on the wave grid
// from the wave dissipation, then the roller dissipation in place of the
// breaking share of the wave dissipation, the roller stresses added to the
// wave forcing, and the roller datasets appended to the wave output file.
void ROL_SOLVE(Model& m);

// One sweep of the solve over the wave grid, with the celerities, wet flags,
// dissipation rates and pseudo time step that ROL_SOLVE set up in the
// record's workspace; returns the sum of the squared energy changes.
double rol_sweep(Model& m);

// Appends the roller energy, stress magnitude, dissipation and stress vector
// of the last solve to the wave model's KOVA output file.
void ROL_WRITE(Model& m);

}  // namespace zeb
