// Time-series data files (".tsd"): an optional "TIME_SERIES" line, a header
// with the column and row counts and the reference date, then the rows.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// An integer field of columns c1..c2 (1-based) of the text, blanks ignored
// wherever they stand (a blank field is 0).  False when the field holds
// anything but digits, a leading sign and blanks.
bool int_field(const std::string& text, int c1, int c2, int& value) {
  std::string digits;
  for (int c = c1; c <= c2; ++c) {
    const char ch = static_cast<std::size_t>(c) <= text.size() ? text[static_cast<std::size_t>(c - 1)] : ' ';
    if (ch != ' ') digits += ch;
  }
  if (digits.empty()) {
    value = 0;
    return true;
  }
  long v = 0;
  if (!parse_fortran_int(digits, v)) return false;
  value = static_cast<int>(v);
  return true;
}

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// MM/DD/YYYY HH:MM:SS by fixed columns (the separators are not checked); when
// a field does not read, the time fields are taken one column further right
// (two blanks between date and time).  False when neither layout reads.
bool read_reference_date(const std::string& text, DateTime& d) {
  for (int shift = 0; shift <= 1; ++shift) {
    if (int_field(text, 1, 2, d.month) && int_field(text, 4, 5, d.day) && int_field(text, 7, 10, d.year) &&
        int_field(text, 12 + shift, 13 + shift, d.hour) && int_field(text, 15 + shift, 16 + shift, d.minute) &&
        int_field(text, 18 + shift, 19 + shift, d.second))
      return true;
  }
  return false;
}

// A calendar date and a time of day: month 1-12, a day of that month, hours
// 0-24, minutes and seconds 0-59.  The fixed columns read any two digits, so
// a date that was never one (month 20, minute 99, year 0) is caught here.
bool valid_date(const DateTime& d) {
  static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.month < 1 || d.month > 12) return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int last = d.month == 2 && !leap ? 28 : days[d.month - 1];
  return d.day >= 1 && d.day <= last && d.hour >= 0 && d.hour <= 24 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

void READ_TSD(Model& m, const std::string& file, std::string& title, std::string& name, int& nvar, int& nrows,
              double& reftime, Array<float>& times, Array<float, 2>& values) {
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, " Could not find file: " + file);
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem))
    diag_file_error(m, problem, " Could not open file: " + file);
  CardStream cs;
  cs.open_lines(lines, file);

  // The optional "TIME_SERIES" line.
  {
    ListReader r = cs.reader();
    const ReadStatus st = r.read(title);
    if (st == ReadStatus::end || st == ReadStatus::error) DIAG_PRINT_ERROR(m, "Problem reading file: ", file);
  }
  if (title.compare(0, 11, "TIME_SERIES") != 0) cs.backspace();

  // Header: title, name, ncol, nrows, reference date and time.
  int ncol = 0;
  nrows = 0;
  std::string datetime;
  {
    ListReader r = cs.reader();
    if (!ListReader::succeeded(r.read(title)) || !ListReader::succeeded(r.read(name)) ||
        r.read(ncol) != ReadStatus::ok || r.read(nrows) != ReadStatus::ok || r.read(datetime, 20) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Problem reading header in TSD file: ", file);
    // A quote left open swallows the items after it into the text, and the
    // counts read are then others than those written.
    if (r.quote_fault())
      DIAG_PRINT_ERROR(m, "Problem reading header in TSD file: ", file,
                       "  Line " + std::to_string(cs.line_number()) + ": a quoted text is not closed: " +
                           std::string(trim(lines[static_cast<std::size_t>(cs.line_number() - 1)])));
  }
  const int header_end = cs.line_number();

  // A count below 1 asks for the rows to be counted: every non-blank line
  // after the header is a row.
  if (nrows < 1) {
    nrows = 0;
    for (std::size_t k = static_cast<std::size_t>(header_end); k < lines.size(); ++k)
      if (!is_blank_line(lines[k])) ++nrows;
  }
  if (ncol < 2)
    DIAG_PRINT_ERROR(m, "Invalid Number of Columns in TSD File: ", file, "  Must be equal or greater than 2");
  nvar = ncol - 1;
  series_check_count(m, nrows, "No data rows in TSD file: ", file);
  // Each value of a row takes a character and a separator at least: the rest
  // of the file cannot hold larger counts, and nothing is sized by them.
  const double least = 2.0 * static_cast<double>(ncol) * nrows - 1.0;
  if (least > static_cast<double>(cs.chars_after())) {
    char need[32];
    std::snprintf(need, sizeof need, "%.0f", least);
    DIAG_PRINT_ERROR(m, "Problem reading header in TSD file: ", file,
                     "  Line " + std::to_string(header_end) + ": " + std::to_string(nrows) + " rows of " +
                         std::to_string(ncol) + " columns need at least " + std::string(need) + " characters,",
                     "  but only " + std::to_string(cs.chars_after()) + " follow the header.");
  }

  DateTime d;
  if (!read_reference_date(datetime, d))
    DIAG_PRINT_ERROR(m, "Problem reading header in TSD file: ", file,
                     "  Reference date and time not in the form MM/DD/YYYY HH:MM:SS: " + datetime);
  if (!valid_date(d))
    DIAG_PRINT_ERROR(m, "Problem reading header in TSD file: ", file,
                     "  Line " + std::to_string(header_end) + ": the reference date and time " + datetime +
                         " is no date of the calendar (MM/DD/YYYY HH:MM:SS)");
  CALENDAR2JULIAN(d.year, d.month, d.day, d.hour, d.minute, d.second, reftime);

  // Rows: the time and nvar values each; a row may continue over lines, but
  // nothing may follow its values on its last line, and nothing but blank
  // lines may follow the last row: a value more, or a row more, means a line
  // doubled or a count that is not the file's.
  times.allocate(nrows);
  values.allocate(nrows, nvar);
  std::vector<int> row_line(static_cast<std::size_t>(nrows), 0);
  for (int r = 1; r <= nrows; ++r) {
    const int before = cs.line_number();
    ListReader rr = cs.reader();
    ReadStatus st = rr.read(times(r));
    row_line[static_cast<std::size_t>(r - 1)] = before + 1 + rr.lines_taken();
    for (int k = 1; k <= nvar && st == ReadStatus::ok; ++k) st = rr.read(values(r, k));
    if (st != ReadStatus::ok) {
      const int line = st == ReadStatus::end ? static_cast<int>(lines.size()) + 1 : cs.line_number();
      DIAG_PRINT_ERROR(m, "Problem reading data in TSD file: ", file, "  at line" + list_directed(line));
    }
    series_check_rest_blank(m, cs, rr.rest_of_line(), "Problem reading data in TSD file: ", file,
                            "row " + std::to_string(r) + " holds more than its " + std::to_string(ncol) + " columns");
  }
  series_check_no_more_lines(m, cs, "Problem reading data in TSD file: ", file,
                             "text after the " + std::to_string(nrows) + " rows the header declares");
  series_check_increasing(m, nrows, times, file, row_line.data());
}

}  // namespace zeb
