// Text writers shared with other subsystems: time-series data files (".tsd"),
// text column files of a whole grid field and curve files (".xys").  Each
// call opens, writes and closes its file; the readers of the input library
// read the layouts back.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_map.h"
#include "interpolation/interp_lib.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// Pads with a zero to at least two digits and never cuts: 7 gives "07", 123 stays "123".
std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Month comes first and the year is four wide, for example 03/07/2012 06:00:00 for the seventh of
// March.
std::string tsd_date(double daynumber) {
  int y, mo, d, h, mi, s;
  JULIAN2CALENDAR(daynumber, y, mo, d, h, mi, s);
  return two(mo) + "/" + two(d) + "/" + fmt_i(y, 4) + " " + two(h) + ":" + two(mi) + ":" + two(s);
}

// Written during the set-up into a staged file (core/setup_files.h).
void write_whole(Model& m, const std::string& file, const std::string& text, std::ios::openmode mode) {
  // The last argument of setup_file asks for the present contents to be kept, which an append
  // needs and a truncating write does not. Binary mode keeps each line end a single newline
  // character on every platform.
  std::ofstream f(setup_file(m, file, (mode & std::ios::app) != 0), mode | std::ios::binary);
  if (!f) DIAG_PRINT_ERROR(m, "Could not open output file: ", file);
  f << text;
  // Text may still sit in the stream's buffer, so a full disk can show up only at the close.
  // Testing after it catches a failure of the write and of the close alike.
  f.close();
  if (!f) DIAG_PRINT_ERROR(m, "Could not write output file: ", file);
}

// The text column file of a field already on the full grid (or the nodes):
// comp values per entry, 25 entries a line.
std::string column_text(int nfull, int ncomp, const std::vector<float>& v) {
  std::string out = std::to_string(nfull) + " " + std::to_string(ncomp) + "     !Number of cells, Number of dimensions\n";
  for (int i = 0; i < nfull; ++i) {
    if (i % 25 != 0) out += "  ";
    for (int c = 0; c < ncomp; ++c) {
      if (c > 0) out += ' ';
      // Components of one entry lie side by side in v, which must hold nfull * ncomp values: with
      // two components, the second one of entry 3 is v[7].
      out += fmt_e(v[static_cast<std::size_t>(i * ncomp + c)], 10, 3);
    }
    // A line ends after 25 entries and after the last one. 30 entries give lines of 25 and 5; with
    // 50, the last entry meets both conditions but still adds one line end, so no blank line
    // follows.
    if (i % 25 == 24 || i == nfull - 1) out += '\n';
  }
  return out;
}

// The directory of file is dropped and only its base name is used: "runs/case1.sol" with subdir
// "ASCII" and name "depth" gives "ASCII/case1_depth.txt". With a blank subdir the result is a bare
// file name in the working directory.
std::string column_file_name(const std::string& file, const std::string& subdir, const std::string& name) {
  std::string dir, base, ext;
  FILEPARTS(rtrim(file), dir, base, ext);
  const std::string stem = base + "_" + std::string(rtrim(name)) + ".txt";
  const std::string sub(rtrim(subdir));
  return sub.empty() ? stem : sub + "/" + stem;
}

}  // namespace

// Creates missing parent directories too. A blank name means the working directory and needs
// nothing.
void out_make_directory(Model& m, const std::string& dir) {
  const std::string d(rtrim(dir));
  if (d.empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(d, ec)) return;
  std::filesystem::create_directories(d, ec);
  // The directory is looked for again because the return value of create_directories is also false
  // when nothing had to be created.
  if (ec || !std::filesystem::is_directory(d)) DIAG_PRINT_ERROR(m, "Failed to create subdirectory- " + d);
}

// Minus zero compares equal to 0.0, so it is replaced by plain zero and prints without a sign. The
// blanks of the ten-wide field are trimmed off.
std::string out_curve_number(double v, int d) { return std::string(trim(fmt_f(v == 0.0 ? 0.0 : v, 10, d))); }

// Replaces an existing file and writes the header alone; the rows come from later APPEND_TSD
// calls. The count written is n + 1 because the time is a column too: three values give 4.
void OPEN_TSD(Model& m, const std::string& file, const std::string& title, const std::string& name, int n,
              int seconds, double refday) {
  std::string out = "TIME_SERIES\n";
  out += "\"" + std::string(rtrim(title)) + "\"  \"" + std::string(rtrim(name)) + "\"  " + fmt_i(n + 1, 6) + "  " +
         fmt_i(seconds, 6) + "  \"" + tsd_date(refday) + "\"\n";
  write_whole(m, std::string(rtrim(file)), out, std::ios::out | std::ios::trunc);
}

void APPEND_TSD(Model& m, const std::string& file, int n, float time, const float* values) {
  const std::string f(rtrim(file));
  // Opening for append would create a missing file, which would then have rows but no header, so
  // its absence is an error here.
  if (!file_exists(f)) DIAG_PRINT_ERROR(m, "Could not find output file: ", f);
  std::string out = fmt_f(time, 13, 3) + " ";
  for (int k = 0; k < n; ++k) {
    // A row goes on to a new line after 10000 values, without repeating the time. Exactly 10000
    // values still fit on one line; the 10001st starts the second.
    if (k > 0 && k % 10000 == 0) out += '\n';
    out += fmt_f(values[k], 11, 4);
  }
  out += '\n';
  write_whole(m, f, out, std::ios::out | std::ios::app);
}

// Mode 0 writes the header only, mode 1 the header and the rows, and mode 2 or above adds rows to
// the file. The header carries ncol as given, without counting the time column as OPEN_TSD does.
void WRITE_TSD(Model& m, const std::string& file, const std::string& title, int mode, const std::string& name,
               int ncol, int nrow, double refday, const float* times, const float* values) {
  const std::string f(rtrim(file));
  // Modes 0 and 1 create the file (header first); the others append rows to
  // a file that must exist already.
  if (mode >= 2 && !file_exists(f)) DIAG_PRINT_ERROR(m, "Could not open file: ", f, "  File does not exist");
  std::string out;
  if (mode == 0 || mode == 1) {
    int y, mo, d, h, mi, s;
    JULIAN2CALENDAR(refday, y, mo, d, h, mi, s);
    out += " " + std::string(rtrim(title)) + " " + std::string(rtrim(name)) + list_directed(ncol) +
           list_directed(nrow) + " " + fmt_i(mo, 2) + "/" + fmt_i(d, 2) + "/" + fmt_i(y, 4) + " " + fmt_i(h, 2) +
           ":" + fmt_i(mi, 2) + ":" + fmt_i(s, 2) + "\n";
    if (mode == 0) {
      write_whole(m, f, out, std::ios::out | std::ios::trunc);
      return;
    }
  }
  // At least one row is written, so times and values must hold one row even when nrow is 0. Values
  // are stored row by row: with ncol 3, row 2 and column 1 is values[7].
  for (int r = 0; r < std::max(nrow, 1); ++r) {
    out += list_directed(times[r]);
    for (int c = 0; c < ncol; ++c) out += list_directed(values[static_cast<std::size_t>(r) * ncol + c]);
    out += '\n';
  }
  write_whole(m, f, out, mode == 1 ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
}

// On a polygonal mesh the cell values are interpolated to the nodes; on other grids the active
// cells are spread over the full grid, with iwet passed along. Either way ncellsfull entries are
// written.
void WRITESCALTXT(Model& m, const std::string& file, const std::string& subdir, const std::string& name,
                  const Array<float>& values, int flag) {
  const auto& geo = m.geo;
  std::vector<float> v;
  if (geo.ncellpoly > 0) {
    Array<float> nodes(geo.ncellsfull);
    INTERP_SCAL_CELL2NODE(m, values, nodes, flag);
    v.assign(nodes.begin(), nodes.end());
  } else {
    Array<float> full(geo.ncellsfull);
    MAP_SCAL_ACTIVE2FULL(m, values, full, flag, m.flow.iwet);
    v.assign(full.begin(), full.end());
  }
  // column_text indexes ncellsfull entries without a test, so the length is forced to that number
  // and entries added here get the fill value.
  v.resize(static_cast<std::size_t>(geo.ncellsfull), kFullGridFill);
  out_make_directory(m, subdir);
  write_whole(m, column_file_name(file, subdir, name), column_text(geo.ncellsfull, 1, v),
              std::ios::out | std::ios::trunc);
}

void WRITEVECTXT(Model& m, const std::string& file, const std::string& subdir, const std::string& name,
                 const Array<float>& x, const Array<float>& y, int flag) {
  const auto& geo = m.geo;
  Array<float, 2> full(2, geo.ncellsfull);
  if (geo.ncellpoly > 0) INTERP_VEC_CELL2NODE(m, x, y, full, flag);
  else MAP_VEC_ACTIVE2FULL(m, x, y, full, flag, m.flow.iwet);
  std::vector<float> v(full.begin(), full.end());
  // Twice the length of the scalar case, since each entry has an x and a y value that column_text
  // reads as a pair.
  v.resize(static_cast<std::size_t>(2 * geo.ncellsfull), kFullGridFill);
  out_make_directory(m, subdir);
  write_whole(m, column_file_name(file, subdir, name), column_text(geo.ncellsfull, 2, v),
              std::ios::out | std::ios::trunc);
}

// The name is joined without separators after the folder: folder "out", prefix "case", infix "_c"
// and number 12 give "out/case_c12.xys". The folder is not created here. With n of 0 the file
// holds just its header line.
void WRITE_XYS(Model& m, int number, const std::string& folder, const std::string& prefix, const std::string& infix,
               int n, const float* x, const float* y) {
  const std::string file = std::string(rtrim(folder)) + "/" + std::string(rtrim(prefix)) +
                           std::string(rtrim(infix)) + std::to_string(number) + ".xys";
  std::string out = "XYS 2 " + std::to_string(n) + " \"\"\n";
  // A zero of either sign is written as 0.00; the caller's values stay as they are.
  for (int i = 0; i < n; ++i) out += out_curve_number(x[i], 2) + " " + out_curve_number(y[i], 2) + "\n";
  write_whole(m, file, out, std::ios::out | std::ios::trunc);
}

}  // namespace zeb
