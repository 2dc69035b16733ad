// Statistics: the routines behind STAT_DEFAULT, STAT_CARDS, STAT_INIT,
// STAT_PRINT and STAT_UPDATE (declared in main/subsystems.h), and the group
// routines they call.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct STAT_GROUP;

// ---- Settings (stat_settings.cpp) ------------------------------------------------------
// The block of one group (first line blank), as STAT_PRINT writes it.
std::vector<std::string> STAT_PRINT_GROUP(const std::string& name, const STAT_GROUP& g);

// ---- Set-up (stat_init.cpp) ------------------------------------------------------------
void STAT_INIT_FLOW(Model& m);
void STAT_INIT_SED(Model& m);
void STAT_INIT_SAL(Model& m);
void STAT_INIT_WAVE(Model& m);
// The wave fields on the flow cells that the wave group reads, which the wave
// set-up allocates after STAT_INIT: when one is missing the group is switched
// off with a warning.  Returns whether the group is still on.
bool stat_wave_fields_ready(Model& m);
// Grid_Qual_Smoothness of every active cell i (dimensionless): the largest of
//   (A_b - A_a) / sqrt(A_a) / D(a, b)   b, a the largest and smallest of i and its neighbours
//   |A_i - A_n| / sqrt(min(A_i, A_n)) / D(i, n)   over the neighbours n
// with A the cell areas and D the distance of two cell centres; 0 on a
// uniform grid.  values: ncellsD entries from index 1.
void stat_grid_smoothness(const Model& m, Array<float>& values);

// ---- Per step (stat_update.cpp) ----------------------------------------------------------
void STAT_UPDATE_FLOW(Model& m);
void STAT_UPDATE_SED(Model& m);
void STAT_UPDATE_SAL(Model& m);
void STAT_UPDATE_WAVE(Model& m);
// The window logic of one group at this update: false when the group is idle
// (before its start); otherwise the update is counted and closes is set when
// it ends the open window.
bool stat_window_step(const Model& m, STAT_GROUP& g, bool& closes);

// ---- Files (stat_write.cpp) -----------------------------------------------------------------
void STAT_WRITE_FLOW(Model& m);
void STAT_WRITE_SED(Model& m);
void STAT_WRITE_SAL(Model& m);
void STAT_WRITE_WAVE(Model& m);
// Reload of the maxima after a hot start (called by HOT_INIT).
void STAT_READ(Model& m);
// Whether HOT_INIT reloads: the global group is on and ctime lies in its window.
bool stat_reload_due(const Model& m);

}  // namespace zeb
