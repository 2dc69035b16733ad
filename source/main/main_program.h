// The entry of the program: records the build identity, sets the coupling
// defaults, reads the command line, prints the banner and hands the run to one
// driver.  Returns the exit status: 0 for a normal end, non-zero after a stop.
#pragma once

namespace zeb {

struct Model;

int zeb2d_main(int argc, char** argv);
// The run itself on a given model (the arguments without the program name).
void ZEB2D_MAIN(Model& m, int argc, char** argv);
void SOLUTION_SCHEME_OPTION(Model& m);

}  // namespace zeb
