// A number in a message, in its shortest form: 0.001, 1000, -32, 1e+30.
#pragma once

#include <cstdio>
#include <string>

namespace zeb {

inline std::string short_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace zeb
