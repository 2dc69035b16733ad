// Small helpers shared by the grid readers: the read-error stop, the limits
// of the cell numbering and the completion of file names given relative to
// the card file.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct CardStream;

struct Model;

// Stops the run: what went wrong, the file, (when known, line > 0) the line,
// and up to two lines that say more (the offending value); empty ones are left out.
[[noreturn]] void geo_read_error(Model& m, std::string_view what, std::string_view file, int line,
                                 std::string_view detail = {}, std::string_view detail2 = {});

// A grid file that cannot be read: "Grid file: ", the name and "  not found."
// when it does not exist, otherwise the name and why (not a regular file, a
// directory, a line too long, ...).
[[noreturn]] void geo_grid_file_error(Model& m, const std::string& file, const std::string& problem);

// Cells (active and dummy) are numbered in int and loops run to a count
// inclusive, so a grid holds at most this many cells; its face slots
// (nmaxfaces a cell, the per-face arrays) must fit in int as well.
constexpr long kGeoMaxCells = 2147483646L;
constexpr long kGeoMaxFaceSlots = 2147483647L;
// Stops the run when ncellsD cells, or ncellsD x nmaxfaces face slots, do not
// fit the numbering.  Called with the counts before anything is sized by them.
void geo_check_cell_count(Model& m, long ncells, long ncellsD, int nmaxfaces, std::string_view file);

// The largest magnitude of a depth (or bed elevation) a grid may hold [m]:
// ten times the deepest ocean trench.  A value beyond it is a corrupt number,
// not a depth (the land marker -999 lies well inside).
constexpr float kGeoMaxDepth = 1.0e5f;
// Whether d can be a depth: finite and within kGeoMaxDepth either way.
bool geo_depth_plausible(float d);

// A grid angle card in degrees (degrees the default unit); an angle beyond
// -360 to 360 degrees stops the run naming the card's file and line.
float card_grid_angle(Model& m, CardStream& cs, std::string_view card);
// The detail line of a depth that is refused: "  Depth <which> lies beyond
// +-1e5 m: <value>".
std::string geo_depth_refused(std::string_view which, float d);

// Whether a path is absolute (a leading separator or a drive letter).
bool geo_path_is_absolute(std::string_view path);

// A file named in the card file: a relative name is taken beside the card file
// (dir, which keeps its trailing separator, is put in front).
std::string geo_complete_path(std::string_view dir, std::string_view name);

}  // namespace zeb
