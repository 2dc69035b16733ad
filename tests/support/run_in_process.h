// Whole runs of the implicit driver inside the test process, so a test can
// read the model's state at the end of the run.
#pragma once

#include <string>

#include "core/model.h"

namespace zeb::test {

// Runs the card file as the program would (steering defaults, command line,
// banner, scheme choice, implicit driver), with the screen output captured
// and dropped; true when the run stopped with an error.
bool run_in_process(Model& m, const std::string& card_file);

}  // namespace zeb::test
