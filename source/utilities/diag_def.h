// Diagnostic settings and the shared message buffers.
#pragma once

#include <string>

namespace zeb {

struct DIAG_DEF {
  bool debug_mode = false;   // debug switch
  int diaglevel = 0;         // card DIAGNOSTIC_LEVEL; read by nothing
  std::string msg, msg2, msg3, msg4, msg5, msg6, msg7, msg8;
};

}  // namespace zeb
