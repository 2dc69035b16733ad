// Readers of the gridded wind and pressure files.  Each call reads the next
// record (one time level) onto the field grid (nrow, ncol), row 1 the
// northernmost, column 1 the westernmost, and returns its status: 0 for a
// complete record, negative at the end of the file, positive for a value that
// cannot be read.  A reader closes its file at the end or on an error.
//
//   Oceanweather (format 0)  a file header line, then per record a header
//       line with the grid and the date in fixed columns, then the nrow x ncol
//       u values and the v values (row index fastest); the pressure file holds
//       one block of pressures in hPa (x 100 to Pa).
//   Fleet (3)   a date line (yyyymmddhh in columns 1-10), then nrow x ncol
//       speed lines and as many direction lines (rows outer); a direction D
//       (where the wind comes from, clockwise from north) gives
//       u = -S sin D, v = -S cos D.
//   Single (6, 7)  nrow x ncol lines of u v p (7: x stress, y stress, p) [Pa];
//       record k stands at (k - 1) x increment hours.
//   Blended sea winds (1)  a big-endian unformatted file per day, four
//       (u, v) record pairs at 00, 06, 12 and 18 h, each nlon x nlat reals,
//       longitude fastest from 0 east, latitude from the north.
// Record times are hours after the start of the run:
//   JULDAY(y, m, d) x 24 + hour + minute / 60 - startjulhrs.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fixed_columns.h"
#include "core/framed_records.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "meteorological/met_fields.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

constexpr double kDegToRad = 0.017453292;

enum class Got { ok, end, bad };

Got next_line(MetFieldFile& f, std::string& line) {
  if (!f.is_open()) return Got::end;
  const LineRead r = read_bounded_line(*f.in, line);
  if (r == LineRead::end) return Got::end;
  ++f.line;
  return r == LineRead::ok ? Got::ok : Got::bad;
}

std::string at_line(const MetFieldFile& f) { return "  File: " + f.name + ", line " + std::to_string(f.line); }

// Why a read of values stopped short: the value's index, the reader's status
// and the item it could not take.
struct ValueFault {
  long index = 0;
  ReadStatus status = ReadStatus::ok;
  std::string item;
  bool too_long = false;
};

// n free-format values from the next line on, continuing over lines; the
// rest of the last line read is skipped, or, for a block that fills whole
// lines (`whole_lines`), must be blank: a value more is a damaged block.
Got read_values(MetFieldFile& f, long n, float* v, ValueFault* fault = nullptr, bool whole_lines = false) {
  std::string line;
  Got g = next_line(f, line);
  if (g != Got::ok) {
    if (fault) *fault = ValueFault{0, ReadStatus::end, "", g == Got::bad};
    return g;
  }
  bool too_long = false;
  ListReader r(line, [&](std::string& more) {
    const Got h = next_line(f, more);
    if (h == Got::bad) too_long = true;
    return h == Got::ok;
  });
  // A repeat r*value that reaches past the record is a damaged record, not n copies.
  r.limit_items(n);
  for (long k = 0; k < n; ++k) {
    const ReadStatus s = r.read(v[k]);
    if (s == ReadStatus::ok) continue;
    if (fault) *fault = ValueFault{k, s, r.last_item(), too_long};
    if (too_long) return Got::bad;
    // A null item or a slash leaves no value: a malformed record.
    return s == ReadStatus::end ? Got::end : Got::bad;
  }
  const std::string_view rest = r.rest_of_line();
  if (whole_lines && rest.find_first_not_of(" \t\r") != std::string_view::npos) {
    if (fault) *fault = ValueFault{n, ReadStatus::error, std::string(trim(rest)), false};
    return Got::bad;
  }
  return Got::ok;
}

// The date of a record header: y m d h min at the given columns.
bool record_hours(const Model& m, int y, int mo, int d, int h, int mi, float& time) {
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 24 || mi < 0 || mi > 59) return false;
  const double t = static_cast<double>(JULDAY(y, mo, d)) * 24.0 + h + mi / 60.0 - m.com.startjulhrs;
  time = static_cast<float>(t);
  return true;
}

Got read_grid_block(MetFieldFile& f, int nrow, int ncol, Array<float, 2>& a, ValueFault& fault) {
  // Row index fastest: the array's own order.
  return read_values(f, static_cast<long>(nrow) * ncol, a.data(), &fault, true);
}

}  // namespace

bool met_open_field_file(const std::string& name, MetFieldFile& f, std::string& problem) {
  auto in = std::make_shared<std::ifstream>();
  problem = open_input_file(name, *in);
  f.name = name;
  f.line = 0;
  f.records = 0;
  if (!problem.empty()) {
    f.in.reset();
    return false;
  }
  f.in = std::move(in);
  return true;
}

bool met_skip_line(MetFieldFile& f) {
  std::string line;
  return next_line(f, line) == Got::ok;
}

bool met_owi_header(std::string_view line, OwiHeader& h) {
  return fixed_int(line, 6, 9, h.nrow) && fixed_int(line, 16, 19, h.ncol) && fixed_real(line, 23, 28, 4, h.dx) &&
         fixed_real(line, 32, 37, 4, h.dy) && fixed_real(line, 44, 51, 0, h.swlat) &&
         fixed_real(line, 58, 65, 0, h.swlon) && fixed_int(line, 69, 72, h.year) && fixed_int(line, 73, 74, h.month) &&
         fixed_int(line, 75, 76, h.day) && fixed_int(line, 77, 78, h.hour) && fixed_int(line, 79, 80, h.minute);
}

namespace {

// The date of an Oceanweather record header.
bool owi_time(const Model& m, const std::string& line, float& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (!(fixed_int(line, 69, 72, y) && fixed_int(line, 73, 74, mo) && fixed_int(line, 75, 76, d) &&
        fixed_int(line, 77, 78, h) && fixed_int(line, 79, 80, mi)))
    return false;
  return record_hours(m, y, mo, d, h, mi, time);
}

bool blank_line(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The next record header.  The end of the file, or blank lines to its end,
// end the series with a warning; a line that is not a record header (a date
// that cannot be read, a line too long) stops the run: the records after it
// would be lost unseen.
int owi_header(Model& m, MetFieldFile& f, float& time, const char* what) {
  std::string line;
  Got g = next_line(f, line);
  while (g == Got::ok && blank_line(line)) g = next_line(f, line);
  float t = 0.0f;
  if (g == Got::ok && owi_time(m, line, t)) {
    time = t;
    return 0;
  }
  f.close();
  if (g == Got::end) {
    DIAG_PRINT_WARNING(m, std::string("End of Oceanweather ") + what + " File Reached", "  File: " + f.name);
    return -1;
  }
  DIAG_PRINT_ERROR(m, std::string("Problem reading Oceanweather ") + what + " File", at_line(f),
                   g == Got::bad ? std::string("  The line is too long to be a record header.")
                                 : "  The record header has no readable date in columns 69-80 (yyyymmddhhmm): \"" +
                                       std::string(rtrim(line)).substr(0, 80) + "\"");
}

// A block that ends with the file warns, and the last complete record is
// kept; a value that cannot be read, or one more than the block holds,
// stops the run.
void missing_data(Model& m, MetFieldFile& f, const char* what, Got g, const ValueFault& why, int nrow, int ncol) {
  f.close();
  if (g == Got::end) {
    DIAG_PRINT_WARNING(m, std::string("Missing data in Oceanweather ") + what + " File", at_line(f),
                       "  The last complete record is kept.");
    return;
  }
  const long n = static_cast<long>(nrow) * ncol;
  const std::string block = "  A block holds " + std::to_string(nrow) + " x " + std::to_string(ncol) + " = " +
                            std::to_string(n) + " values.";
  if (why.too_long) DIAG_PRINT_ERROR(m, std::string("Problem reading Oceanweather ") + what + " File", at_line(f),
                                     "  The line is too long to be read.");
  if (why.index >= n)
    DIAG_PRINT_ERROR(m, std::string("Problem reading Oceanweather ") + what + " File", at_line(f),
                     "  The line holds more than the block's values; found after them: " + why.item, block);
  DIAG_PRINT_ERROR(m, std::string("Problem reading Oceanweather ") + what + " File", at_line(f),
                   "  Value " + std::to_string(why.index + 1) + " of the block " +
                       (why.status == ReadStatus::error ? "is not a finite number: " + why.item
                                                        : std::string("is missing (an empty item or a slash).")),
                   block);
}

}  // namespace

int READ_WIND_OWI(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                  Array<float, 2>& v) {
  if (!f.is_open()) return -4;
  float t = time;
  if (owi_header(m, f, t, "Wind") != 0) return -1;
  ValueFault why;
  Got g = read_grid_block(f, nrow, ncol, u, why);
  if (g != Got::ok) {
    missing_data(m, f, "Wind", g, why, nrow, ncol);
    return -2;
  }
  g = read_grid_block(f, nrow, ncol, v, why);
  if (g != Got::ok) {
    missing_data(m, f, "Wind", g, why, nrow, ncol);
    return -3;
  }
  time = t;
  ++f.records;
  return 0;
}

int READ_PRES_OWI(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& p) {
  if (!f.is_open()) return -4;
  float t = time;
  if (owi_header(m, f, t, "Pressure") != 0) return -1;
  ValueFault why;
  const Got g = read_grid_block(f, nrow, ncol, p, why);
  if (g != Got::ok) {
    missing_data(m, f, "Pressure", g, why, nrow, ncol);
    return -2;
  }
  const std::size_t n = p.size();
  float* d = p.data();
  for (std::size_t k = 0; k < n; ++k) d[k] *= 100.0f;  // hPa to Pa
  time = t;
  ++f.records;
  return 0;
}

namespace {

// A fleet or single-file read that failed: the end of the file warns, any
// other fault stops the run.
int field_read_failed(Model& m, MetFieldFile& f, Got g, const char* kind, const std::string& what) {
  f.close();
  if (g == Got::end) {
    DIAG_PRINT_WARNING(m, std::string("End of Meteorologic ") + kind + " File Reached", "  File: " + f.name);
    return -1;
  }
  DIAG_PRINT_ERROR(m, std::string("Invalid format for Meteorologic ") + kind + " File", at_line(f), what);
}

}  // namespace

int READ_MET_SPDDIR(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                    Array<float, 2>& v) {
  std::string line;
  Got g = next_line(f, line);
  if (g != Got::ok) return field_read_failed(m, f, g, "Fleet", "  Expected a date line yyyymmddhh.");
  int y = 0, mo = 0, d = 0, h = 0;
  float t = 0.0f;
  if (!(fixed_int(line, 1, 4, y) && fixed_int(line, 5, 6, mo) && fixed_int(line, 7, 8, d) &&
        fixed_int(line, 9, 10, h) && record_hours(m, y, mo, d, h, 0, t)))
    return field_read_failed(m, f, Got::bad, "Fleet",
                             "  Expected a date line yyyymmddhh, found: " + std::string(rtrim(line)).substr(0, 80));
  // Speeds, rows outer, one value per line; then the directions.
  for (int i = 1; i <= nrow; ++i)
    for (int j = 1; j <= ncol; ++j) {
      float s = 0.0f;
      g = read_values(f, 1, &s);
      if (g != Got::ok) return field_read_failed(m, f, g, "Fleet", "  Expected a wind speed [m/s].");
      u(i, j) = s;
    }
  for (int i = 1; i <= nrow; ++i)
    for (int j = 1; j <= ncol; ++j) {
      float dir = 0.0f;
      g = read_values(f, 1, &dir);
      if (g != Got::ok) return field_read_failed(m, f, g, "Fleet", "  Expected a wind direction [deg].");
      const float s = u(i, j);
      const float a = static_cast<float>(dir * kDegToRad);
      u(i, j) = -s * std::sin(a);
      v(i, j) = -s * std::cos(a);
    }
  time = t;
  ++f.records;
  return 0;
}

namespace {

// The single-file record layout, for messages.
std::string uvp_layout(int nrow, int ncol) {
  const long n = static_cast<long>(nrow) * ncol;
  return "  A record holds " + std::to_string(nrow) + " x " + std::to_string(ncol) + " = " + std::to_string(n) +
         " points, rows outer, one line of u, v [m/s] and p [Pa] each (stress files: x stress, y stress [Pa], p).";
}

// The next record of a single file onto u, v, p (read and passed over when
// they are not given).  Got::end only when the file ends before the record's
// first value; Got::bad with the reason in `problem` for a record cut short
// or a value that cannot be read.
Got read_uvp_record(MetFieldFile& f, int nrow, int ncol, Array<float, 2>* u, Array<float, 2>* v, Array<float, 2>* p,
                    std::string& problem) {
  static const char* const kNames[3] = {"u", "v", "p"};
  const long start = f.line + 1;
  const long record = f.records + 1;
  for (int i = 1; i <= nrow; ++i)
    for (int j = 1; j <= ncol; ++j) {
      float w[3] = {0, 0, 0};
      ValueFault why;
      const Got g = read_values(f, 3, w, &why);
      if (g == Got::ok) {
        if (u && v && p) {
          (*u)(i, j) = w[0];
          (*v)(i, j) = w[1];
          (*p)(i, j) = w[2];
        }
        continue;
      }
      const long done = static_cast<long>(i - 1) * ncol + (j - 1);
      if (g == Got::end && done == 0 && why.index == 0) return Got::end;
      const std::string point = "Point " + std::to_string(done + 1) + " (row " + std::to_string(i) + ", column " +
                                std::to_string(j) + ") of record " + std::to_string(record);
      if (why.too_long) {
        problem = "  " + point + ": the line is too long to be read.";
      } else if (g == Got::end) {
        problem = "  The file ends inside record " + std::to_string(record) + " (from line " + std::to_string(start) +
                  ") after " + std::to_string(done) + " of its points: a line missing or added before it shifts "
                  "every later value.";
      } else if (why.status == ReadStatus::error) {
        problem = "  " + point + ": its " + kNames[why.index] + " value is not a finite number: " + why.item;
      } else {
        problem = "  " + point + ": its " + kNames[why.index] + " value is missing (an empty item or a slash).";
      }
      return Got::bad;
    }
  ++f.records;
  return Got::ok;
}

}  // namespace

int READ_MET_UVP(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                 Array<float, 2>& v, Array<float, 2>& p, float wind_time_inc) {
  time += wind_time_inc;
  if (!f.is_open()) return 0;
  std::string problem;
  const Got g = read_uvp_record(f, nrow, ncol, &u, &v, &p, problem);
  if (g == Got::ok) return 0;
  if (g == Got::end) return field_read_failed(m, f, g, "Single", "");
  f.close();
  DIAG_PRINT_ERROR(m, "Invalid format for Meteorologic Single File", at_line(f), problem, uvp_layout(nrow, ncol));
}

void met_check_single_file(Model& m, const std::string& file, int nrow, int ncol) {
  MetFieldFile f;
  std::string problem;
  if (!met_open_field_file(file, f, problem)) diag_file_error(m, problem, "Could not open wind/pressure file: " + file);
  Got g = Got::ok;
  while ((g = read_uvp_record(f, nrow, ncol, nullptr, nullptr, nullptr, problem)) == Got::ok) {
  }
  if (g == Got::bad) {
    DIAG_PRINT_ERROR(m, "Invalid format for Meteorologic Single File", at_line(f), problem, uvp_layout(nrow, ncol));
  }
  if (f.records == 0) {
    DIAG_PRINT_ERROR(m, "The Meteorologic Single File holds no record", at_line(f), uvp_layout(nrow, ncol));
  }
}

std::string met_blended_file(const Model& m, const std::string& prefix, float time, int& hour) {
  // A millisecond more, so that a time on the hour is not taken for the
  // second before it.
  int y = 0, mo = 0, d = 0, mi = 0, s = 0;
  JULIAN2CALENDAR(m.com.startjul + time / 24.0 + 1e-8, y, mo, d, hour, mi, s);
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", y, mo, d);
  return prefix + date;
}

int READ_BLENDED_WINDS(Model& m, const std::string& prefix, float time, int nlon, int nlat, Array<float, 2>& u,
                       Array<float, 2>& v) {
  int hour = 0;
  const std::string file = met_blended_file(m, prefix, time, hour);
  DIAG_PRINT_MESSAGE(m, " Reading Blended Sea Winds File: " + file);
  FramedRecordReader r(file, ByteOrder::big);
  if (!r.is_open()) {
    DIAG_PRINT_WARNING(m, "Could not open Blended Sea Winds File: " + file, "  The last record is kept.");
    return -4;
  }
  const long n = static_cast<long>(nlon) * nlat;
  std::vector<float> bu(static_cast<std::size_t>(n)), bv(static_cast<std::size_t>(n));
  // Pairs at 00, 06, 12 and 18 h: the first whose hour reaches the time's.
  for (int k = 0; k < 4; ++k) {
    if (!r.next_floats(static_cast<int>(n), bu.data()) || !r.next_floats(static_cast<int>(n), bv.data())) {
      DIAG_PRINT_WARNING(m, "Missing data in Blended Sea Winds File: " + file,
                         "  Record pair " + std::to_string(k + 1) + " (" + std::to_string(6 * k) +
                             " h) is short or damaged; each record holds " + std::to_string(n) + " reals.");
      return -2;
    }
    if (6 * k >= hour) break;
  }
  // The record's first index runs along longitude (the grid's columns), its
  // second along latitude from the north (the rows).
  for (int j = 1; j <= nlon; ++j)
    for (int i = 1; i <= nlat; ++i) {
      const std::size_t k = static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(i - 1) * nlon;
      u(i, j) = bu[k];
      v(i, j) = bv[k];
    }
  return 0;
}

}  // namespace zeb
