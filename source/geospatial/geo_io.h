// Small helpers shared by the grid readers: the read-error stop and the
// completion of file names given relative to the card file.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct Model;

// Stops the run: what went wrong, the file and (when known, line > 0) the line.
[[noreturn]] void geo_read_error(Model& m, std::string_view what, std::string_view file, int line);

// Whether a path is absolute (a leading separator or a drive letter).
bool geo_path_is_absolute(std::string_view path);

// A file named in the card file: a relative name is taken beside the card file
// (dir, which keeps its trailing separator, is put in front).
std::string geo_complete_path(std::string_view dir, std::string_view name);

}  // namespace zeb
