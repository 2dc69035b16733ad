// The values each run option of the wave model can take.  A value no option
// can mean (a negative coefficient, a choice outside the named ones) stops the
// run naming the option, the file, its line and the value; a value whose
// effect the model still defines (a negative iprp runs the fast mode with
// wind, a breaking formula or solver number outside the named ones) runs with
// one warning saying what it does.  Formula 6 of the stand-alone copy, which
// has no breaking cap, is warned of as well.
#pragma once

#include <string>

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;
struct GLOBAL_INLINE;

// Option k in file order (0 iprp .. 24 iroll; 25 is inest) and its name in
// the option echo.
constexpr int kWaveOptionCount = 25;
constexpr int kWaveOptionInest = 25;
const char* wave_option_name(int k);

// Checks option k of w, read from line `line` of `file`.
void wave_check_option(Model& m, const GLOBAL_INLINE& w, int k, const std::string& file, long line, WaveCopy copy);

}  // namespace zeb
