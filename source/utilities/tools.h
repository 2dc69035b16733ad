// The tools menu ("zeb2d tools"): reference times from calendar dates and
// back, and the maximum water level of a water-level solution file (DEK ASCII
// "_eta.dat" or KOVA "_wse.h5").
#pragma once

#include <string>

namespace zeb {

struct Model;

// The menu; it never returns: choice 9 (or the end of input at the menu) ends
// the program with status 0 by throwing RunStopped, and a failure with a
// non-zero status.
[[noreturn]] void ZEB_TOOLS_DIALOG(Model& m);
// Asks for a solution file and derives its maximum water level.
void ZEB_MAXWSE(Model& m);
void ZEB_MAXWSE_DAT(Model& m, const std::string& file);
void ZEB_MAXWSE_H5(Model& m, const std::string& file);

}  // namespace zeb
