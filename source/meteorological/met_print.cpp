// The meteorological block of the settings summary: wind forcing (curve,
// field or stations), atmospheric pressure (field or curve) and precipitation
// and evaporation.  Each line is one blank and its label, with the value from
// column 40; written to the screen and then to the diagnostic log.
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Labels shorter than this column are padded so that the values line up down the block.
constexpr std::size_t kValueColumn = 40;

// With an empty value the label is returned alone and unpadded. A heading and an entry whose value
// happens to be blank therefore look the same in the summary.
std::string line(std::string_view label, std::string_view value = {}) {
  const std::string s = " " + std::string(label);
  return value.empty() ? s : at_column(s, kValueColumn, value);
}

// F0.3 uses the least width that holds three decimals, so 10 prints as 10.000 with no leading
// blanks.
std::string f3(float v) { return VSTRLZ(v, "(F0.3)"); }
std::string f2(float v) { return VSTRLZ(v, "(F0.2)"); }
std::string i0(long v) { return std::to_string(v); }
// Right-aligned in four places: 17 becomes two blanks and 17, while a number of four or more
// characters is kept whole rather than cut.
std::string i4(long v) {
  std::string s = std::to_string(v);
  return s.size() < 4 ? std::string(4 - s.size(), ' ') + s : s;
}

// The directory is dropped, so two fields of the same name in different directories read alike
// here.
std::string name_ext(const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(trim(file), dir, name, ext);
  return name + "." + ext;
}

// Codes index the table directly within its own bounds. An unallocated table or a code outside it
// prints the bare number, so an unknown code still shows up instead of reading past the array. The
// allocation test has to come first, since the bounds mean nothing without it.
std::string table_name(const Array<std::string>& names, int code) {
  if (!names.allocated() || code < names.lbound(1) || code > names.ubound(1)) return std::to_string(code);
  return std::string(rtrim(names(code)));
}

// Appends to the caller's list, so the position of the call fixes where the lines appear. Wind and
// pressure fields share the one projection record proj_met and print identical lines.
void projection_lines(const Model& m, std::vector<std::string>& out) {
  const auto& geo = m.geo;
  const auto& p = m.met.proj_met;
  out.push_back(line("    Horizontal Projection"));
  out.push_back(line("      Coordinate System:", table_name(geo.hsystem_names, p.hsystem)));
  // System 22 lists neither datum nor zone, only its units. For the other systems a zone of 0
  // counts as none and is left out.
  if (p.hsystem != 22) {
    out.push_back(line("      Datum:", table_name(geo.hdatum_names, p.hdatum)));
    if (p.hzone != 0) out.push_back(line("      Zone:", i4(p.hzone)));
  }
  out.push_back(line("      Units:", table_name(geo.hunit_names, p.hunits)));
}

// Any frame other than 1 reads as EULERIAN. MET_INIT may set the frame to 0 for a stress file, so
// the word depends on whether it has run.
std::string frame_word(const MET_DEF& met) { return met.wind_frame == 1 ? "LAGRANGIAN" : "EULERIAN"; }

}  // namespace

// The summary's lines.  missing_pres is set to the number of lines written
// before the check of an Oceanweather pressure file that does not exist (the
// lines after it are not formed), else -1.
std::vector<std::string> met_summary_lines(const Model& m, int& missing_pres) {
  const auto& met = m.met;
  std::vector<std::string> out;
  missing_pres = -1;
  const bool wind = met.wind_curve_on || met.wind_field_on || met.wind_sta_on;
  out.emplace_back("");
  out.push_back(line("Wind Forcing:", wind ? "ON" : "OFF"));
  if (met.wind_curve_on) {
    // The extension decides what wind_file and wind_path mean: without one they are a station name
    // and its directory, with xys they are the separate speed and direction files.
    const std::string ext = TOLOWER(FILEEXT(trim(met.wind_file)));
    if (ext.empty()) {
      out.push_back(line("  Met Station Name:", trim(met.wind_file)));
      if (!rtrim(met.wind_path).empty()) out.push_back(line("  Met Station Path:", trim(met.wind_path)));
    } else if (ext == "xys") {
      out.push_back(line("  Wind Speed:", trim(met.wind_file)));
      out.push_back(line("  Wind Direction:", trim(met.wind_path)));
    } else {
      out.push_back(line("  Wind Curve:", trim(met.wind_path)));
    }
    out.push_back(line("    Length of Wind Data:", i0(met.nwind_curve)));
  } else if (met.wind_field_on) {
    out.push_back(line("  Wind Field:", name_ext(met.wind_file)));
    projection_lines(m, out);
  }
  // A curve takes precedence over a field above, but both share these lines. The factor is
  // relative to the standard k = 0.4: a hsu_coef of 0.44 prints 1.100, and as Cd goes with k
  // squared, that is 1.21 times the drag up to 30 m/s. Above 30 m/s hsu_coef has no effect.
  if (met.wind_curve_on || met.wind_field_on) {
    out.push_back(line("  Anemometer Height:", f3(met.anem_height) + " m"));
    out.push_back(line("  Drag Coefficient Factor:", f3(met.hsu_coef / 0.4f)));
    out.push_back(line("  Reference frame:", frame_word(met)));
  }
  // Stations are tested on their own, not as an alternative to curve or field, so with both in use
  // the reference frame is listed twice.
  if (met.wind_sta_on) {
    out.push_back(line("  Reference frame:", frame_word(met)));
    out.push_back(line("  Number of Met Stations:", i0(met.nmetsta)));
    for (const auto& s : met.metsta) {
      out.push_back(line("  Met Station:", trim(s.name)));
      out.push_back(line("    Anemometer Height:", f3(s.zanem) + " m"));
      out.push_back(line("    Wind Scaling Factor:", f3(s.wfac)));
      out.push_back(line("    Coordinates:", f3(s.x) + "  " + f3(s.y) + " m"));
      out.push_back(line("    Power Parameter:", f3(s.power)));
      // The record count, and the file and path as resolved, are filled in by METSTA_INIT, so the
      // summary shows the series read only after that set-up.
      out.push_back(line("    Time Series Length:", i0(s.nrec)));
      if (!rtrim(s.file).empty()) {
        out.push_back(line("    File:", trim(s.file)));
        out.push_back(line("    Path:", trim(s.path)));
      }
    }
  }
  if (met.pres_field_on && met.wind_format == 0) {
    // The count is taken before the pressure heading is added, so it covers exactly the lines
    // already complete. It is at least 2, because the blank line and the wind line are always
    // there, and cannot be confused with -1.
    if (!file_exists(std::string(trim(met.pres_file)))) {
      missing_pres = static_cast<int>(out.size());
      return out;
    }
    out.emplace_back("");
    out.push_back(line("Atmospheric Pressure Forcing:", "ON"));
    out.push_back(line("  Pressure Field:", name_ext(met.pres_file)));
    out.push_back(line("  Ambient Atm Pressure:", f2(met.pres_ambient) + " Pa"));
    projection_lines(m, out);
  } else if (met.pres_curve_on) {
    out.emplace_back("");
    out.push_back(line("Atmospheric Pressure Forcing:", "ON"));
    out.push_back(line("  Pressure Curve:", trim(met.pres_file)));
    out.push_back(line("  Ambient Atm Pressure:", f2(met.pres_ambient) + " Pa"));
  }
  if (met.rainevap_on) {
    out.emplace_back("");
    out.push_back(line("Precipitation/Evaporation:", "ON"));
    // Rates are listed only when they are constant. With a series, rain_rate and evap_rate hold
    // just the current hour's record, so the file is named instead.
    if (rtrim(met.rainevap_file).empty()) {
      out.push_back(line("  Precipitation:", f2(met.rain_rate) + " m/hr"));
      out.push_back(line("  Evaporation:", f2(met.evap_rate) + " m/hr"));
    } else {
      out.push_back(line("  File:", trim(met.rainevap_file)));
    }
  }
  return out;
}

// Forming all lines before writing any lets the missing-file case be settled first: then only the
// lines before the check reach the screen, and the error ends the run before the report block is
// opened.
void MET_PRINT(Model& m) {
  int missing = -1;
  const auto lines = met_summary_lines(m, missing);
  if (missing >= 0) {
    // The check stops the run while the screen copy is written.
    for (int k = 0; k < missing; ++k) console_line(lines[k]);
    DIAG_PRINT_ERROR(m, "Could not find pressure file: " + std::string(trim(m.met.pres_file)));
  }
  ReportBlock block(m);
  for (const auto& l : lines) block.line(l);
}

}  // namespace zeb
