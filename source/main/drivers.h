// The drivers of a run: one of them runs the whole simulation.
#pragma once

namespace zeb {

struct Model;

void ZEB_FLOW(Model& m);               // implicit flow solver
void TIMING(Model& m);                 // progress, step length, clock and ramp of one step
void CLEANUP(Model& m);                // releases the flow arrays (FLOW_CLEANUP); not called by the model
// A one-dimensional (along I) flow: with flow1d set, every column of a
// Cartesian grid takes the column means of u, v and p (sums over the nj cells
// of the column divided by nj; a land cell adds nothing) and uv the speed of
// the mean velocity.  Not called by the model.
void MAKEFLOW1D(Model& m);
void PRESTART(Model& m);               // the set-up sequence of both flow solvers
// The first steps of PRESTART: card-file version, every defaults routine, the
// card passes over the card file and the advanced card file, and the report
// of unknown cards (unless a later card pass takes cards of its own:
// m.run.unknownwait).  A card given twice in one file warns, naming both
// lines.  The card lines met are counted in m.run.ncardsread.
void read_card_files(Model& m);
// Steps 14-17 of PRESTART: the first wet/dry state (ponding switched on when
// it leaves every active cell dry), the previous flags, the water level eta
// (-999 on dry cells), the bed slopes and the face bed levels.  built: the
// flags the wet-cell gradient stencils were built with (by default the
// present ones); the cells whose first flag differs are rebuilt.  previous:
// the flags of the step a restored state closes; closed: the state keeps
// them as its own (see prestart.cpp).
void flow_start_state(Model& m, const Array<int>* built = nullptr, const Array<int>* previous = nullptr,
                      bool closed = false);
void ZEB_FLOW_EXP_GRIDTYPE(Model& m);  // explicit flow solver
void ZEB_WAVE(Model& m);               // waves-only run of the stand-alone wave model
void ZEB_WAVE_INLINE(Model& m);        // waves-only run of the inline wave model

}  // namespace zeb
