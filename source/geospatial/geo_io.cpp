#include "geospatial/geo_io.h"

#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void geo_read_error(Model& m, std::string_view what, std::string_view file, int line) {
  const std::string f = "  File: " + std::string(file);
  if (line > 0) {
    const std::string l = "  Line: " + INT2STR(line);
    DIAG_PRINT_ERROR(m, what, f, l);
  }
  DIAG_PRINT_ERROR(m, what, f);
}

bool geo_path_is_absolute(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  return path.size() >= 2 && path[1] == ':';
}

std::string geo_complete_path(std::string_view dir, std::string_view name) {
  if (geo_path_is_absolute(name)) return std::string(name);
  return std::string(rtrim(dir)) + std::string(name);
}

}  // namespace zeb
