// Helpers shared by the save-point and observation-cell writers: the due-row
// rule, the row layout and appending lines to a series file.
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

bool out_row_due(double timesec, double interval, long& lastrow) {
  if (!(interval > 0.0)) return false;
  const double n = std::round(timesec / interval);
  if (!(std::fabs(timesec - n * interval) < 0.5)) return false;
  const long k = static_cast<long>(n);
  if (k == lastrow) return false;
  lastrow = k;
  return true;
}

std::string out_series_row(std::string_view head, std::span<const float> values, int perline) {
  std::string s(head);
  s.reserve(head.size() + values.size() * 12 + values.size() / static_cast<std::size_t>(perline) + 2);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0 && k % static_cast<std::size_t>(perline) == 0) s += '\n';
    s += ' ';
    s += fmt_pe(values[k], 11, 4);
  }
  s += '\n';
  return s;
}

namespace {

// The time a row's first line begins with; false when the line begins with
// no number.
bool row_time(const std::string& line, double& t) {
  const char* b = line.c_str();
  char* e = nullptr;
  t = std::strtod(b, &e);
  if (e == b) return false;
  return *e == '\0' || *e == ' ' || *e == ',';
}

}  // namespace

bool out_series_continues(const Model& m, const std::string& file) {
  return !m.hot.coldstart && std::filesystem::is_regular_file(file);
}

void out_series_resume(Model& m, const std::string& file, std::size_t header_lines, std::size_t row_lines,
                       double start_hours) {
  if (!std::filesystem::is_regular_file(file)) return;
  std::vector<std::string> lines;
  {
    std::ifstream in(file, std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // Rows are printed with four decimals, at best five significant digits:
  // a row within half the last digit of the start time is the start's.
  const double tol = 5.0e-5 * std::max(1.0, std::fabs(start_hours)) + 5.0e-5;
  std::size_t keep = std::min(header_lines, lines.size());
  const std::size_t step = std::max<std::size_t>(row_lines, 1);
  for (std::size_t r = keep; r + step <= lines.size(); r += step) {
    double t = 0.0;
    if (!row_time(lines[r], t) || t > start_hours + tol) break;
    keep = r + step;
  }
  if (keep == lines.size()) return;
  std::string text;
  for (std::size_t k = 0; k < keep; ++k) text += lines[k] + '\n';
  SeriesFile f(m, file, "r+");
  f.put(text);
  f.truncate_here();
  f.close();
}

// During the set-up the file is written into its staged file (a copy of it,
// unless the file is begun anew): core/setup_files.h.
SeriesFile::SeriesFile(Model& m, const std::string& file, const char* mode)
    : m_(m), file_(file), where_(setup_file(m, file, mode[0] != 'w')) {
  f_ = std::fopen(where_.c_str(), mode);
  if (f_ == nullptr) fail();
}

SeriesFile::~SeriesFile() {
  if (f_ != nullptr) std::fclose(f_);
}

void SeriesFile::put(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) fail();
}

void SeriesFile::line(std::string_view text) {
  put(text);
  put("\n");
}

void SeriesFile::truncate_here() {
  if (std::fflush(f_) != 0) fail();
  const long at = std::ftell(f_);
  std::error_code ec;
  if (at < 0) fail();
  std::filesystem::resize_file(where_, static_cast<std::uintmax_t>(at), ec);
  if (ec) fail();
}

void SeriesFile::close() {
  if (f_ == nullptr) return;
  const bool bad = std::fclose(f_) != 0;
  f_ = nullptr;
  if (bad) fail();
}

void SeriesFile::fail() {
  const int error_number = errno;
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
  const std::string reason = write_failure_reason(where_, error_number);
  if (reason.find("the disk is full") != std::string::npos)
    DIAG_PRINT_ERROR(m_, "Could not write the time-series file: " + file_, "  " + reason);
  DIAG_PRINT_ERROR(m_, "Could not write the time-series file: " + file_, "  " + reason,
                   "  Check that its directory exists and can be written.");
}

}  // namespace zeb
