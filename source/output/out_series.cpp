// Helpers shared by the save-point and observation-cell writers: the due-row
// rule, the row layout and appending lines to a series file.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/fortran_format.h"
#include "core/model.h"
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

SeriesFile::SeriesFile(Model& m, const std::string& file, const char* mode) : m_(m), file_(file) {
  f_ = std::fopen(file.c_str(), mode);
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

void SeriesFile::close() {
  if (f_ == nullptr) return;
  const bool bad = std::fclose(f_) != 0;
  f_ = nullptr;
  if (bad) fail();
}

void SeriesFile::fail() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
  DIAG_PRINT_ERROR(m_, "Could not write the time-series file: " + file_,
                   "  Check that its directory exists and can be written.");
}

}  // namespace zeb
