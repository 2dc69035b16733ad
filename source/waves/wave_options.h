// The wave model's run options: the option file (free form: the 25 values on
// line 1, the selected and nest cells after the grid inputs; keyword form:
// each line a value followed by its "!" keyword), the override file
// "std.dat" in the working folder, the thread count, the clamps, the echo at
// the head of every spectrum and the summary of a stand-alone waves-only run.
#pragma once

#include <string>
#include <vector>

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

void wave_option_defaults(Model& m);
// Reads the option file (already open on units.opts): line 1 of the free
// form, or the whole keyword form.  True when the file is in free form.  An
// item that cannot be read, or a value no option can mean, stops the run
// naming the option, the file and its line (wave_option_rules.h); a free
// line that ends early leaves the rest at their defaults.
bool wave_read_option_file(Model& m, WaveCopy copy = WaveCopy::inline_copy);
// "std.dat" in the working folder; returns the smallest breaking-output
// index it asks for (0 without the file).
int wave_read_std_dat(Model& m, WaveCopy copy = WaveCopy::inline_copy);
// Thread count for the solver's parallel loops.
void wave_set_threads(Model& m, WaveCopy copy);
// The clamps of akap, bf, ark, arkr and ibk, with their messages.
void wave_clamp_options(Model& m, int ibkmin);
// The free form's cell lists (read on from the option file after the grid
// inputs), then the check of every selected and nest cell against the grid.
void wave_read_cell_lists(Model& m, bool free_form);
// The echo of the options: the records written at the head of every spectrum.
std::vector<std::string> wave_option_echo(const Model& m);
// The summary of a stand-alone waves-only run, to the screen and the log.
std::vector<std::string> wave_only_summary(const Model& m, const std::string& simname);
void WAVE_ONLY_PRINT(Model& m, const std::string& simname);

}  // namespace zeb
