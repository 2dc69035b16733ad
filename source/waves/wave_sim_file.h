// The wave simulation file: the names of every input and output file of a
// wave run and the placement of the wave grid (origin and angle).
//
// Layout: a header line whose columns 1-10 hold the model word ("ZEB",
// "PALUN" or "TORVIK" at the start) and whose columns 11-90 hold origin x,
// origin y (within +-1e10 m) and the grid angle in degrees (within +-360);
// then keyword lines, each a keyword in columns 1-6 (compared over its own
// length, upper case) and a file name from column 7: the whole word with its
// directories, quoted when it holds blanks; the keyword may be spelt out
// within columns 1-6 (DEPTH reads as DEP).  Blank lines and comments (! or #
// first) are passed over, a line that names no file with a warning, and after
// another model's word the keyword lines are not read (a warning; default
// names).  An empty file, an unreadable header, a name that begins before
// column 7 or text after a name stops the run naming the file and the line.  A relative input is found
// beside the simulation file; a relative output goes beside it when named
// without a directory, and is taken from the working directory with one.
#pragma once

#include <string>

namespace zeb {

struct Model;

// The two copies of the wave model's driver: the inline copy (coupled runs,
// and waves-only runs whose command line says inline) and the stand-alone
// copy.  They read the same files and differ in a few documented details.
enum class WaveCopy { inline_copy, standalone };

// The simulation file of a waves-only run: the one named on the command line,
// or "none" when none was named or the named file does not exist (then the
// screen says so and the run goes on with the default names).
std::string GETSIMNAMEFILE(Model& m);
// Coupled runs: the simulation file named by the coupling settings, read.
std::string GETWAVEFILENAMES_INLINE(Model& m);
// Reads the simulation file into the file-name slots and the grid placement.
void STWFILES(Model& m, const std::string& simname, WaveCopy copy);
// The inline copy's names of the same two readers.
std::string GETSIMNAMEFILE_INLINE(Model& m);
void STWFILES_INLINE(Model& m, const std::string& simname);

// The folder of a path (up to and including its last separator; the
// stand-alone copy knows only "/", the inline copy "/" and else "\").
std::string wave_sim_folder(const std::string& path, WaveCopy copy);

}  // namespace zeb
