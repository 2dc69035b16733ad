// Cell latitudes and longitudes from the file of the card CELL_LATITUDES or
// CELL_LONGITUDES: a float property of a KOVA file, or a text column file.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/text_file.h"
#include "core/model.h"
#include "input/grid_inputs.h"
#include "input/in_full_grid.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kPerLine = 25;     // values a line
constexpr int kFieldWidth = 10;  // columns read of each value
constexpr int kFieldStep = 12;   // columns taken by each value
constexpr int kImpliedDecimals = 3;

// A fixed field read as Fortran's F10.3: blanks ignored, an empty field is 0,
// a field without a decimal point has three implied decimals.  False when the
// field is not a number.
bool fixed_field(std::string_view field, float& value) {
  std::string t;
  for (char c : field)
    if (c != ' ') t += c;
  if (t.empty()) {
    value = 0.0f;
    return true;
  }
  // Split off an exponent: a letter E or D, or a sign after the first digit.
  std::size_t e = std::string::npos;
  for (std::size_t k = 1; k < t.size() && e == std::string::npos; ++k)
    if (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd' || t[k] == '+' || t[k] == '-') e = k;
  std::string mant = t.substr(0, e);
  long exponent = 0;
  if (e != std::string::npos) {
    std::string ex = t.substr(e);
    if (ex[0] != '+' && ex[0] != '-') ex.erase(0, 1);
    if (!parse_fortran_int(ex, exponent)) return false;
  }
  double v = 0.0;
  if (!parse_fortran_real(mant, v)) return false;
  if (mant.find('.') == std::string::npos) exponent -= kImpliedDecimals;
  value = static_cast<float>(v * std::pow(10.0, static_cast<double>(exponent)));
  return true;
}

// The text without its leading and trailing blanks and tabs.
std::string_view trim_space(std::string_view t) {
  const auto first = t.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

struct Words {
  const char* plural;   // "Latitudes"
  const char* single;   // "latitude"
  float limit;          // the largest magnitude of a value [deg]
};

// True when v can be a latitude (or longitude): a finite number of at most
// 90 (360) degrees either way.
bool plausible(const Words& w, float v) {
  return std::isfinite(v) && std::fabs(v) <= w.limit;
}

[[noreturn]] void implausible(Model& m, const std::string& file, const Words& w, float v, const std::string& where) {
  DIAG_PRINT_ERROR(m, std::string("Invalid ") + w.single + " in file: " + file, where,
                   "  Value: " + list_directed(v),
                   std::string("  A ") + w.single + " must lie within -" + std::to_string(static_cast<int>(w.limit)) +
                       " and " + std::to_string(static_cast<int>(w.limit)) + " degrees.");
}

void read_text_values(Model& m, const std::string& file, const Words& w, Array<float>& work) {
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem))
    diag_file_error(m, problem, "Could not open file: ", file);
  CardStream cs;
  cs.open_lines(lines, file);
  int n = 0, unused = 0;
  {
    ListReader r = cs.reader();
    if (r.read(n) != ReadStatus::ok || !ListReader::succeeded(r.read(unused)))
      DIAG_PRINT_ERROR(m, std::string("Problem reading ") + w.single + " file: ", file, "  at line 1");
  }
  if (n != m.geo.ncellsfull)
    DIAG_PRINT_ERROR(m, std::string("Mismatch between number of values in ") + w.single + " file and grid cells",
                     "  File: " + file);
  const int first_line = cs.line_number();  // lines before the values (0-based index of the first value line)
  for (int k = 1; k <= n; ++k) {
    const int line = first_line + (k - 1) / kPerLine;  // 0-based
    const std::size_t col = static_cast<std::size_t>(((k - 1) % kPerLine) * kFieldStep);
    bool ok = line < static_cast<int>(lines.size());
    if (ok) {
      const std::string& text = lines[static_cast<std::size_t>(line)];
      ok = col < rtrim(text).size() &&
           fixed_field(std::string_view(text).substr(col, std::min<std::size_t>(kFieldWidth, text.size() - col)),
                       work(k));
    }
    if (!ok)
      DIAG_PRINT_ERROR(m, std::string("Problem reading ") + w.single + " file: ", file,
                       "  at line " + std::to_string(line + 1) + ", value " + std::to_string(k));
  }
  // Nothing follows the last value (the columns after a field's ten belong
  // to it): a surplus value, or a line written twice, would shift the values
  // by a cell and drop the last ones.
  const int last_line = first_line + (n - 1) / kPerLine;
  const std::size_t rest = n < 1 ? 0 : static_cast<std::size_t>(((n - 1) % kPerLine) * kFieldStep + kFieldStep);
  for (int line = n < 1 ? first_line : last_line; line < static_cast<int>(lines.size()); ++line) {
    const std::string& text = lines[static_cast<std::size_t>(line)];
    const std::string_view after =
        line == last_line && n >= 1 ? std::string_view(text).substr(std::min(rest, text.size())) : text;
    const std::string_view more = trim_space(after);
    if (!more.empty())
      DIAG_PRINT_ERROR(m, std::string("Wrong number of values in ") + w.single + " file: " + file,
                       "  The count line gives " + std::to_string(n) + " cells, but more follows on line " +
                           std::to_string(line + 1) + ": " + std::string(more.substr(0, 40)) + ".",
                       "  Every full-grid cell takes exactly one value; a line written twice shifts them all.");
  }
  // The file read whole, its values are checked in order.
  for (int k = 1; k <= n; ++k) {
    const int line = first_line + (k - 1) / kPerLine;
    if (!plausible(w, work(k)))
      implausible(m, file, w, work(k), "  at line " + std::to_string(line + 1) + ", value " + std::to_string(k));
  }
}

// False when the property cannot be read; a file that cannot be opened stops
// the run (card: the card that named it, value: what the card gave).
bool read_kova_values(Model& m, const std::string& file, const std::string& group, const std::string& name,
                      const char* card, Array<float>& work) {
  KovaInput in(file, group);
  if (in.open_file() < 0) {
    std::ifstream probe;
    std::string problem = open_input_file(file, probe);
    if (problem.empty()) problem = "is not a KOVA file";
    diag_file_error(m, problem, "Could not open file: " + file,
                    std::string("  The card ") + card + " reads the dataset " + name + " of group " + group +
                        " from it.");
  }
  if (in.open_group(group) < 0) return false;
  int st = 0;
  KV_READ_PROPERTY_FLOAT(in.group_id(), name, static_cast<int>(work.size()), work.data(), st);
  return st >= 0;
}

}  // namespace

void READ_LATLON_DATASET(Model& m, Array<float>& values, std::string_view name) {
  auto& geo = m.geo;
  const bool lat = name == "Lats";
  const Words w = lat ? Words{"Latitudes", "latitude", 90.0f} : Words{"Longitudes", "longitude", 360.0f};
  const std::string file = lat ? geo.latfile : geo.lonfile;
  std::string& path = lat ? geo.latpath : geo.lonpath;
  std::string dir, base, ext;
  FILEPARTS(file, dir, base, ext);
  LOWERCASE(ext);

  Array<float> work(geo.ncellsfull);
  if (ext == "h5") {
    // The group is the path up to its last "/"; the cut path is kept.
    const auto slash = path.rfind('/');
    if (slash != std::string::npos) path = path.substr(0, slash + 1);
    if (!read_kova_values(m, file, path, lat ? "Lats" : "Lons", lat ? "CELL_LATITUDES" : "CELL_LONGITUDES", work)) {
      DIAG_PRINT_WARNING(m, std::string("Error reading all ") + w.plural + " - setting " + w.single + " to zero.",
                         "  File: " + file, "  Path: " + path);
      if (static_cast<long>(values.size()) < geo.ncells) values.allocate(geo.ncellsD);
      values.fill(0.0f);
      return;
    }
    for (int k = 1; k <= geo.ncellsfull; ++k)
      if (!plausible(w, work(k))) implausible(m, file, w, work(k), "  Path: " + path + ", value " + std::to_string(k));
  } else if (ext == "txt") {
    read_text_values(m, file, w, work);
  } else {
    DIAG_PRINT_ERROR(m, std::string("Cell ") + w.single + "s must come from a KOVA (.h5) or text (.txt) file: ", file);
  }

  if (geo.ncellsfull >= 2 && work(1) == 0.0f) work(1) = work(2);
  in_full_to_cells(m, work, values);
}

}  // namespace zeb
