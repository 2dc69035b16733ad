// The spectral wave model's settings that other subsystems read.  The wave
// model keeps its whole state in one static store; until it is built this
// record holds the entries its neighbours use.
#pragma once

#include <string>

namespace zeb {

struct GLOBAL_INLINE {
  int ikova = 0;          // KOVA output of the wave model: 1 on
  std::string kovafile;   // the inline wave model's KOVA output file
};

}  // namespace zeb
