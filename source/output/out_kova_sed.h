#pragma once

#include <string>

#include "core/model.h"

namespace zeb {

// The sediment group of the global KOVA solution output.
void write_sed_group(Model& m, const std::string& path, float time);

}  // namespace zeb
