// Small routines of the wave model's driver: file existence, the CPU-time
// line, the continue prompt, and the folder helpers on names that use the
// backslash as separator.  (The error function is the library's ERF.)
#pragma once

#include <string>

namespace zeb {

bool EXISTFILE(const std::string& name);  // a file of that (trimmed) name exists
std::string RUNNING_TIME(float t0, float t1);  // " CPU-TIME= hhhhhmmm ss.sssssss s" line
void PRESSRETURN();                       // writes the prompt at a terminal; never waits
// The folder of a path (everything up to its last "\", blank-free), and the
// position of that "\" (0 when there is none, and then the folder is empty).
int GETPATH(const std::string& path, std::string& folder);
// The characters after the last "\" (or the name from its first character
// that is neither a blank nor a tab), without trailing blanks.
void STRIPPATH(std::string& name);
// The folder without trailing blanks followed by the name from its first
// non-blank character, cut at 180 characters.
void SETPATH(const std::string& folder, std::string& name);

// The writes of the wave model: one list-directed record of texts (a blank,
// then the texts as they stand), to the screen and, when `log` is set, to the
// diagnostic log as well.
struct Model;
void wave_say(Model& m, const std::string& text, bool log = false);
void wave_blank(Model& m, bool log = false);
// A fatal stop of the wave model: its open files are closed, then the
// project's error path reports the lines and ends the run.
template <class... L>
[[noreturn]] void wave_stop(Model& m, const L&... lines);

// Opens an output file of the wave model (anew, or at its end when append
// is set), or stops the run naming the file and why it cannot be written:
// a directory, a FIFO or a device in its place (whose opening would block or
// swallow the output), a missing folder, no permission.
class WaveOutput;
void wave_open_output(Model& m, WaveOutput& out, const std::string& path, bool append);

}  // namespace zeb

#include "waves/wave_stop.h"
