// DEK ASCII exchange files: the super file that lists a set of datasets, the
// coordinate file of the cell centres and the scalar and vector dataset files.
//
//   <prefix>_sol.sup      SUPER / SCAT2D "<prefix>.xy" / DATA "<dataset file>" ...
//   <prefix>.xy           SCAT2D, BEGSET, NAME, ID 17255, DELEV 0.0, IXY n, n points
//                         (last cell first) in world coordinates, ENDSET
//   <prefix>_<short>.dat  DATASET header (BEGSCL or BEGVEC, ND/NC count, NAME,
//                         RT_JULIAN reftime, TIMEUNITS hours), then per step
//                         "TS 0 <timehrs>", one value line per point, "ENDDS"
//
// World axes from the grid's local axes, a = azimuth * pi/180 (single precision):
//   X = x cos a - y sin a + xorigin,   Y = x sin a + y cos a + yorigin
//   U = u cos a - v sin a,             V = u sin a + v cos a
// Values are written 1PE12.5; a value that is not a number is written as -999.
// (for a vector, when its first component is not a number: -999. twice).
//
// A dataset file always ends with "ENDDS"; a later step is appended by cutting
// the file back to that line's offset, without reading the file's values.  A
// write at time 0 exactly replaces an old file of the same name.  A dataset
// file is listed in its super file once, at its first write of the run
// (created or appended to); the super file must exist by then.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;

// What a dataset file is written for: solution datasets are listed in
// <prefix>_sol.sup and grow by one step per call; a hot-start dataset is
// written anew at every call (one step) and listed in <prefix>.sup.
enum class DekFile { solution, hot_start };

// The number of points of the model's DEK files: ncellsD in debug mode, else ncells.
int dek_count(const Model& m);
// The turn from the grid's axes to the world axes of the files: the cosine
// and sine of the azimuth, in single precision as the writers take them.
struct DekAxes {
  float ca = 1.0f, sa = 0.0f;
};
DekAxes dek_axes(const Model& m);
// A vector of the grid's axes in the world axes a vector file holds (x, y),
// and a vector of the file back in the grid's axes.
void dek_to_world(const DekAxes& a, float u, float v, float& x, float& y);
void dek_to_grid(const DekAxes& a, float x, float y, float& u, float& v);
// A finite value as a dataset file holds it: its 1PE12.5 text read back.
float dek_as_written(float v);
// The prefix of the DEK solution files: card-file directory + "ASCII_Solutions/" + case name.
std::string dek_prefix(const Model& m);
// The first n values of a cell array, as the dataset writers take them.
inline std::span<const float> dek_values(const Array<float>& a, int n) {
  return {a.data(), static_cast<std::size_t>(n)};
}

// Starts (or overwrites) the super file <prefix>_sol.sup with its two header lines.
void WRITE_SUP_FILE(Model& m, std::string_view prefix);
// Writes the coordinate file <prefix>.xy: dek_count(m) cell centres, name on the NAME line.
void WRITE_XY_FILE(Model& m, std::string_view prefix, std::string_view name);
// Appends the step at timehrs of values (their count is ND) to <prefix>_<shortname>.dat.
void WRITE_SCAL_DAT_FILE(Model& m, std::string_view prefix, std::string_view dsname, std::string_view shortname,
                         std::span<const float> values, DekFile kind = DekFile::solution);
// Vector twin: u, v in local grid axes (equal counts), written in world axes.
void WRITE_VEC_DAT_FILE(Model& m, std::string_view prefix, std::string_view dsname, std::string_view shortname,
                        std::span<const float> u, std::span<const float> v, DekFile kind = DekFile::solution);

// The steps a dataset file holds: the time [h] of each "TS" line and the
// offset of that line; false when the file cannot be read.
struct DekSteps {
  std::vector<double> times;
  std::vector<std::uintmax_t> at;
};
bool dek_read_steps(const std::string& file, DekSteps& steps);
// Cuts a dataset file back to its first `keep` steps (at least one), ending
// it with "ENDDS" again.
void dek_keep_first_steps(Model& m, const std::string& file, const DekSteps& steps, std::size_t keep);
// The dataset files a super file lists, in order (its DATA lines); none when
// it does not exist.
std::vector<std::string> dek_super_datasets(const std::string& sup);
// Lists a dataset file in a super file unless it is listed there already.
void dek_list_dataset(Model& m, const std::string& sup, const std::string& datfile);

// The older scalar writer, kept as it was: file <stem>_<shortname>.dat whose
// NAME is the stem, header written (file replaced) when time < 1e-6 with a
// bare "TIMEUNITS" line and listed in <supprefix>_sol.sup at every header
// write; later times step back over the last line.  With flags, the step line
// carries status 1 and one flag line per value precedes the values.
void DEK_WRITE_DAT_SCAL(Model& m, std::string_view supprefix, std::string_view shortname, std::string_view stem,
                        double reftime, double time, int n, int nd, const float* values, const int* flags = nullptr);

}  // namespace zeb
