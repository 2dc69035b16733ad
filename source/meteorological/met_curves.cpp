// Uniform wind and atmospheric pressure from time curves.
//
// Wind: the curve's speeds S and nautical directions D become grid
// components once at set-up (met_lib.h), brought to 10 m height and scaled by
// the wind factor; each step they are read linearly in time (the end values
// held outside the curve) and, in the Eulerian frame, give the uniform
// kinematic stress
//   tau0 / rho_w = ramp Cd(|W|) (rho_a/rho_w) |W| W                  [m^2/s^2]
// Pressure: the inverse barometer.  A static water surface under an air
// pressure p stands lower by (p - p_amb) / (rho_w g) than under p_amb, so
// every imposed tidal and single water level is raised by
//   dh = ramp (p_amb - p) / (g rho_w)                                   [m]
// No pressure field or gradient is formed.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/model.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "interpolation/interp_1d.h"
#include "meteorological/met_lib.h"
#include "meteorological/met_series.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

void unequal_lengths(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Time series length in wind speed and direction ", "  files do not match",
                   "  File: " + std::string(rtrim(file)));
}

std::string real_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Sea-level air pressures a curve can mean [Pa]: the deepest hurricanes stay
// above 870 hPa, the highest anticyclones below 1085 hPa.
constexpr float kMinAirPressure = 85000.0f, kMaxAirPressure = 110000.0f;

}  // namespace

void met_check_wind_series(Model& m, int n, const Array<float>& times, const Array<float>& speed,
                           const Array<float>& dir, const std::string& speed_file, const std::string& dir_file) {
  for (int k = 1; k <= n; ++k) {
    const float s = speed(k), d = dir(k);
    const std::string entry = "  Entry " + std::to_string(k) + " of " + std::to_string(n) + " (time " +
                              real_text(times(k)) + " h): ";
    if (!(s >= 0.0f && s <= kMaxWindSpeed)) {
      DIAG_PRINT_ERROR(m, "Invalid wind speed in file: " + std::string(rtrim(speed_file)),
                       entry + "speed " + real_text(s) + " m/s",
                       "  A wind speed is a finite number from 0 to " + real_text(kMaxWindSpeed) + " m/s.");
    }
    if (!std::isfinite(d) || (s > 0.0f && std::fabs(d) > 360.0f)) {
      DIAG_PRINT_ERROR(m, "Invalid wind direction in file: " + std::string(rtrim(dir_file)),
                       entry + "direction " + real_text(d) + " deg",
                       "  A wind direction is a finite number from -360 to 360 degrees (where the wind comes from).");
    }
  }
}

std::string met_beside_card_file(const Model& m, const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(trim(file), dir, name, ext);
  const std::string carddir(rtrim(m.run.flowpath));
  if (dir.empty() && !(name.empty() && ext.empty()) && !carddir.empty()) return carddir + std::string(trim(file));
  return std::string(trim(file));
}

void met_read_tsd_hours(Model& m, const std::string& file, int ncol, int& n, Array<float>& times,
                        Array<float, 2>& values) {
  std::string title, name;
  int nvar = 0;
  double reftime = 0.0;
  READ_TSD(m, file, title, name, nvar, n, reftime, times, values);
  if (nvar < ncol) {
    DIAG_PRINT_ERROR(m, "Too few value columns in time series file: " + file,
                     "  Found " + std::to_string(nvar) + ", need " + std::to_string(ncol) + ".");
  }
  // Seconds after the file's reference day become hours after the run's start.
  const double shift = (reftime - m.com.startjul) * 24.0;
  for (int r = 1; r <= n; ++r) times(r) = static_cast<float>(times(r) / 3600.0 + shift);
}

void met_time_weights(Model& m, int n, const Array<float>& times, float t, int& idx, int& i, float& w1, float& w2) {
  if (n <= 1) {
    i = 1;
    w1 = 1.0f;
    w2 = 0.0f;
    return;
  }
  INTERP_LINEAR_FIT(m, n, times, t, idx, w1, w2);
  i = idx;
}

float met_time_value(int n, const Array<float>& y, int i, float w1, float w2) {
  if (n <= 0) return 0.0f;
  return n == 1 ? y(1) : w1 * y(i) + w2 * y(i + 1);
}

void WINDCURVE_INIT(Model& m) {
  auto& met = m.met;
  const std::string ext = TOLOWER(FILEEXT(trim(met.wind_file)));
  Array<float>& t = met.wind_curve_time;
  Array<float>& s = met.wind_curve_x;  // speeds, then x components
  Array<float>& d = met.wind_curve_y;  // directions, then y components
  int n = 0;
  if (ext == "h5") {
    int ns = 0, nd = 0;
    READ_DATASETH5(m, met.wind_file, met.wind_path, "Times", n, t);
    READ_DATASETH5(m, met.wind_file, met.wind_path, "Magnitude", ns, s);
    READ_DATASETH5(m, met.wind_file, met.wind_path, "Direction", nd, d);
    if (ns != n || nd != n) unequal_lengths(m, met.wind_file);
    series_check_increasing(m, n, t, met.wind_file + ", group " + met.wind_path);
  } else if (ext == "txt") {
    // The station form: one of the station's yearly files, id + "h" + year.
    std::string dir, base, e;
    FILEPARTS(trim(met.wind_file), dir, base, e);
    const std::string id = base.substr(0, base.find('h'));
    const std::string sdir = rtrim(met.wind_path).empty() ? dir : std::string(rtrim(met.wind_path));
    READ_STDMETFILE(m, id, sdir, m.com.startjul, m.com.startjul + m.com.durationhrs / 24.0, n, t, s, d);
  } else if (ext == "tsd") {
    Array<float, 2> v;
    met_read_tsd_hours(m, met_beside_card_file(m, met.wind_file), 2, n, t, v);
    s.allocate(n);
    d.allocate(n);
    for (int k = 1; k <= n; ++k) {
      s(k) = v(k, 1);
      d(k) = v(k, 2);
    }
  } else if (ext == "xys") {
    int nd = 0;
    Array<float> td;
    READ_XYS(m, met_beside_card_file(m, met.wind_file), n, t, s);
    READ_XYS(m, met_beside_card_file(m, met.wind_path), nd, td, d);
    if (nd != n) unequal_lengths(m, met.wind_path);
    t = td;
  } else {
    DIAG_PRINT_ERROR(m, "Unknown wind file format", "  File: " + std::string(rtrim(met.wind_file)),
                     "  Use a KOVA (.h5), TSD (.tsd), XYS (.xys) or station (.txt) file.");
  }
  met.nwind_curve = n;
  // Speeds and directions: one file, a KOVA group, or an XYS pair.
  const std::string sfile = ext == "h5" ? met.wind_file + ", group " + met.wind_path : met.wind_file;
  met_check_wind_series(m, n, t, s, d, sfile, ext == "xys" ? met.wind_path : sfile);
  if (m.out.write_ascii_input) {
    met.wind_curve_speed = s;
    met.wind_curve_dir = d;
  }
  const float f = met.wind_factor * WIND_HEIGHTCORR(met.anem_height);
  for (int k = 1; k <= n; ++k) met_nautical_to_xy(s(k), d(k), m.geo.azimuth, f, s(k), d(k));
  met.wind_curve_idx = 1;
}

void PRESCURVE_INIT(Model& m) {
  auto& met = m.met;
  met.pres_file = met_beside_card_file(m, met.pres_file);
  if (!file_exists(met.pres_file))
    DIAG_PRINT_ERROR(m, "Could not find atmospheric pressure curve file: " + met.pres_file);
  const std::string ext = TOLOWER(FILEEXT(met.pres_file));
  int n = 0;
  if (ext == "tsd") {
    Array<float, 2> v;
    met_read_tsd_hours(m, met.pres_file, 1, n, met.pres_curve_time, v);
    met.pres_curve_val.allocate(n);
    for (int k = 1; k <= n; ++k) met.pres_curve_val(k) = v(k, 1);
  } else if (ext == "xys") {
    READ_XYS(m, met.pres_file, n, met.pres_curve_time, met.pres_curve_val);
  } else {
    DIAG_PRINT_ERROR(m, "Invalid file format for pressure curve", "  File: " + met.pres_file,
                     "  Use a TSD (.tsd) or XYS (.xys) file.");
  }
  met.npres_curve = n;
  for (int k = 1; k <= n; ++k) {
    const float p = met.pres_curve_val(k);
    if (p >= kMinAirPressure && p <= kMaxAirPressure) continue;
    DIAG_PRINT_ERROR(m, "Invalid air pressure in file: " + met.pres_file,
                     "  Entry " + std::to_string(k) + " of " + std::to_string(n) + " (time " +
                         real_text(met.pres_curve_time(k)) + " h): " + real_text(p) + " Pa",
                     "  A sea-level air pressure lies from " + real_text(kMinAirPressure) + " to " +
                         real_text(kMaxAirPressure) + " Pa (850 to 1100 hPa).");
  }
  met.pres_curve_idx = 1;
}

void WINDCURVE_EVAL(Model& m) {
  auto& met = m.met;
  const int n = met.nwind_curve;
  int i = 1;
  float w1 = 1.0f, w2 = 0.0f;
  if (n >= 1) met_time_weights(m, n, met.wind_curve_time, m.com.timehrs, met.wind_curve_idx, i, w1, w2);
  met.windx0 = met_time_value(n, met.wind_curve_x, i, w1, w2);
  met.windy0 = met_time_value(n, met.wind_curve_y, i, w1, w2);
  if (met.wind_frame == 1) return;
  const float w = std::sqrt(met.windx0 * met.windx0 + met.windy0 * met.windy0);
  const float h = m.com.ramp * WIND_DRAG_HSU(m, w) * met.rhoa_rhow * w;
  met.tauwindx0 = h * met.windx0;
  met.tauwindy0 = h * met.windy0;
}

void PRESCURVE_EVAL(Model& m) {
  auto& met = m.met;
  auto& bnd = m.bnd;
  const int n = met.npres_curve;
  int i = 1;
  float w1 = 1.0f, w2 = 0.0f;
  if (n >= 1) met_time_weights(m, n, met.pres_curve_time, m.com.timehrs, met.pres_curve_idx, i, w1, w2);
  const float p = n >= 1 ? met_time_value(n, met.pres_curve_val, i, w1, w2) : met.pres_ambient;
  const float dh = (met.pres_ambient - p) * m.com.ramp / (m.flow.grav * m.flow.rhow);
  for (auto& r : bnd.bnd_th)
    if (r.wse.allocated())
      for (int j = 1; j <= r.ncells; ++j) r.wse(j) += dh;
  for (auto& r : bnd.bnd_h)
    if (r.wse.allocated())
      for (int j = 1; j <= r.ncells; ++j) r.wse(j) += dh;
}

}  // namespace zeb
