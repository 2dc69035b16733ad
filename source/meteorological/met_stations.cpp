// Wind from meteorological stations, spread over the cells by inverse-distance
// weighting:
//   w_ik = d_ik^(-p_k) / sum_j d_ij^(-p_j),   W_i = sum_k w_ik W_k(t) ramp
// with d_ik the distance from cell centre i to station k and p_k the
// station's power (1..5).  A station standing on a cell centre gives that cell
// its own wind.  In the Eulerian frame each cell's kinematic stress is
//   tau_i / rho_w = (rho_a/rho_w) Cd(|W_i|) |W_i| W_i                   [m^2/s^2]
// The ramp is inside the station winds, so station stress grows as ramp^2
// during the start-up.
//
// Standard station files: one text file per station and year,
// dir + id + "h" + yyyy + ".txt"; two header lines, then per line
//   year month day hour minute direction[deg] speed[m/s] (six more, unused)
// Direction 999 or speed 99 marks a missing record.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/omp_grain.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/proj_lib.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "meteorological/met_lib.h"
#include "meteorological/met_series.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

constexpr double kHourDays = 0.041667;  // one hour [days]

std::string year_file(const std::string& id, const std::string& dir, int year) {
  return std::string(rtrim(dir)) + std::string(rtrim(id)) + "h" + std::to_string(year) + ".txt";
}

void unequal_lengths(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Time series length in wind speed and direction ", "  files do not match",
                   "  File: " + std::string(rtrim(file)));
}

void read_station_series(Model& m, METSTA_TYPE& s) {
  auto& met = m.met;
  std::string dir, base, ext;
  FILEPARTS(trim(s.file), dir, base, ext);
  if (!rtrim(s.file).empty()) {
    s.file = met_beside_card_file(m, s.file);
    if (!file_exists(s.file)) DIAG_PRINT_ERROR(m, "Could not Find Meteorological File: " + s.file);
  }
  ext = TOLOWER(ext);
  int n = 0;
  if (ext == "h5") {
    int ns = 0, nd = 0;
    READ_DATASETH5(m, s.file, s.path, "Times", n, s.time);
    READ_DATASETH5(m, s.file, s.path, "Magnitude", ns, s.wx);
    READ_DATASETH5(m, s.file, s.path, "Direction", nd, s.wy);
    if (ns != n || nd != n) unequal_lengths(m, s.file);
    series_check_increasing(m, n, s.time, s.file + ", group " + s.path);
  } else if (ext == "tsd") {
    Array<float, 2> v;
    met_read_tsd_hours(m, s.file, 2, n, s.time, v);
    s.wx.allocate(n);
    s.wy.allocate(n);
    for (int k = 1; k <= n; ++k) {
      s.wx(k) = v(k, 1);
      s.wy(k) = v(k, 2);
    }
  } else if (ext == "xys") {
    int nd = 0;
    Array<float> td;
    READ_XYS(m, s.file, n, s.time, s.wx);
    s.path = met_beside_card_file(m, s.path);
    READ_XYS(m, s.path, nd, td, s.wy);
    if (nd != n) unequal_lengths(m, s.path);
    s.time = td;
  } else if (ext.empty()) {
    // The yearly standard files of the station named.
    s.file = s.name;
    if (rtrim(s.path).empty()) s.path = met.wind_path;
    if (rtrim(s.path).empty()) s.path = m.run.flowpath;
    READ_STDMETFILE(m, s.name, s.path, m.com.startjul, m.com.startjul + m.com.durationhrs / 24.0, n, s.time, s.wx,
                    s.wy);
  } else {
    DIAG_PRINT_ERROR(m, "Unknown meteorological station file format: " + s.file,
                     "  Station: " + std::string(rtrim(s.name)),
                     "  Use a KOVA (.h5), TSD (.tsd) or XYS (.xys) file, or the station name",
                     "  for its yearly station files.");
  }
  s.nrec = n;
}

}  // namespace

void READ_STDMETFILE(Model& m, const std::string& id, const std::string& dir, double day1, double day2, int& nrec,
                     Array<float>& times, Array<float>& speeds, Array<float>& dirs) {
  int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  JULIAN2CALENDAR(day1, y1, mo, d, h, mi, sec);
  JULIAN2CALENDAR(day2, y2, mo, d, h, mi, sec);
  // Read to the end of each file: a station may report more often than hourly.
  std::vector<float> t, sp, di;
  for (int year = y1; year <= y2; ++year) {
    const std::string file = year_file(id, dir, year);
    if (!file_exists(file)) DIAG_PRINT_ERROR(m, "Could not find Met Station File: " + file);
    std::vector<std::string> lines;
    std::string problem;
    if (!read_text_lines(file, lines, &problem))
      diag_file_error(m, problem, "Could not read Met Station File: " + file);
    for (std::size_t l = 2; l < lines.size(); ++l) {
      ListReader r(lines[l]);
      int yy = 0, mm = 0, dd = 0, hh = 0, mn = 0;
      float wdir = 0.0f, wspd = 0.0f;
      if (!r(yy, mm, dd, hh, mn, wdir, wspd)) break;
      if (std::fabs(wdir - 999.0f) < 0.0001f || std::fabs(wspd - 99.0f) < 0.0001f) continue;
      double tj = 0.0;
      CALENDAR2JULIAN(yy, mm, dd, hh, mn, 0, tj);
      if (tj > day2 + kHourDays) break;
      if (tj >= day1 - kHourDays) {
        t.push_back(static_cast<float>(std::max(0.0, (tj - day1) * 24.0)));
        sp.push_back(wspd);
        di.push_back(wdir);
      }
    }
  }
  if (t.empty())
    DIAG_PRINT_ERROR(m, "No valid data found for Met Station: " + std::string(rtrim(id)),
                     " Remove station or replace with another");
  nrec = static_cast<int>(t.size());
  times.allocate(nrec);
  speeds.allocate(nrec);
  dirs.allocate(nrec);
  for (int k = 1; k <= nrec; ++k) {
    times(k) = t[k - 1];
    speeds(k) = sp[k - 1];
    dirs(k) = di[k - 1];
  }
}

void METSTA_INIT(Model& m) {
  auto& met = m.met;
  const auto& geo = m.geo;
  const int ns = met.nmetsta;

  // 1. Geographic positions into the grid's projection.
  if (met.proj_met.hsystem == 0 && ns > 0) {
    met.proj_met.hdatum = geo.proj_grid.hdatum;
    std::vector<float> x(ns), y(ns);
    for (int k = 0; k < ns; ++k) {
      x[k] = met.metsta[k].lon;
      y[k] = met.metsta[k].lat;
    }
    PROJ_HORIZ_CONV(m, met.proj_met, geo.proj_grid, ns, x.data(), y.data());
    for (int k = 0; k < ns; ++k) {
      met.metsta[k].x = x[k];
      met.metsta[k].y = y[k];
    }
  }

  for (auto& s : met.metsta) {
    // 2. The series.
    read_station_series(m, s);
    // 3. Missing values: no wind.  Then every speed and direction one that
    // can be meant.
    for (int k = 1; k <= s.nrec; ++k) {
      if (s.wx(k) < -90.0f) s.wx(k) = 0.0f;
      else if (s.wy(k) < -900.0f) s.wx(k) = 0.0f;
    }
    {
      const std::string ext = TOLOWER(FILEEXT(trim(s.file)));
      const std::string sfile = ext == "h5" ? s.file + ", group " + s.path
                                : ext == "xys" || ext == "tsd" ? s.file
                                                               : "station " + std::string(rtrim(s.name)) + " in " + s.path;
      met_check_wind_series(m, s.nrec, s.time, s.wx, s.wy, sfile, ext == "xys" ? s.path : sfile);
    }
    // 4. Grid components at 10 m.
    const float f = s.wfac * WIND_HEIGHTCORR(s.zanem);
    for (int k = 1; k <= s.nrec; ++k) met_nautical_to_xy(s.wx(k), s.wy(k), geo.azimuth, f, s.wx(k), s.wy(k));
    // 5. Smoothing in time.
    if (s.nsmooth >= 1 && s.wsmooth >= 2 && s.nrec > 0) {
      MOVING_AVERAGE(s.nsmooth, s.wsmooth, s.nrec, s.wx.data());
      MOVING_AVERAGE(s.nsmooth, s.wsmooth, s.nrec, s.wy.data());
    }
    s.iprev = 1;
  }

  // 6. Inverse-distance weights, in double precision: a station a millimetre
  // from a cell centre with power 5 weighs 1e15.
  const int nc = geo.ncells;
  met.metsta_wgt.allocate(std::max(nc, 1), std::max(ns, 1));
  std::vector<double> w(ns);
  for (int i = 1; i <= nc; ++i) {
    int at_centre = 0;
    for (int k = 0; k < ns; ++k) {
      const double dx = static_cast<double>(met.metsta[k].x) - geo.xglob(i);
      const double dy = static_cast<double>(met.metsta[k].y) - geo.yglob(i);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d == 0.0) ++at_centre;
      w[k] = d == 0.0 ? 0.0 : std::pow(d, -static_cast<double>(met.metsta[k].power));
    }
    if (at_centre > 0) {
      // A station on the cell centre gives the cell its wind (shared among
      // stations standing at the same place).
      for (int k = 0; k < ns; ++k) {
        const double dx = static_cast<double>(met.metsta[k].x) - geo.xglob(i);
        const double dy = static_cast<double>(met.metsta[k].y) - geo.yglob(i);
        w[k] = (dx == 0.0 && dy == 0.0) ? 1.0 : 0.0;
      }
    }
    double sum = 0.0;
    for (int k = 0; k < ns; ++k) sum += w[k];
    for (int k = 0; k < ns; ++k) met.metsta_wgt(i, k + 1) = static_cast<float>(w[k] / sum);
  }
}

void METSTA_EVAL(Model& m) {
  auto& met = m.met;
  const auto& geo = m.geo;
  // Station pressures are not read: only station winds are evaluated.
  if (!met.wind_sta_on) return;
  const float ramp = m.com.ramp;
  for (auto& s : met.metsta) {
    if (s.nrec <= 0) {
      s.wxnow = s.wynow = 0.0f;
      continue;
    }
    int i = 1;
    float w1 = 1.0f, w2 = 0.0f;
    met_time_weights(m, s.nrec, s.time, m.com.timehrs, s.iprev, i, w1, w2);
    s.wxnow = met_time_value(s.nrec, s.wx, i, w1, w2) * ramp;
    s.wynow = met_time_value(s.nrec, s.wy, i, w1, w2) * ramp;
  }
  const int nc = geo.ncells;
  const int ns = met.nmetsta;
  const bool euler = met.wind_frame == 0;
#pragma omp parallel if (nc > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      float wx = 0.0f, wy = 0.0f;
      for (int k = 1; k <= ns; ++k) {
        wx += met.metsta_wgt(i, k) * met.metsta[k - 1].wxnow;
        wy += met.metsta_wgt(i, k) * met.metsta[k - 1].wynow;
      }
      met.windx(i) = wx;
      met.windy(i) = wy;
    }
    if (euler) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const float w = std::sqrt(met.windx(i) * met.windx(i) + met.windy(i) * met.windy(i));
        const float c = met.rhoa_rhow * WIND_DRAG_HSU(m, w) * w;
        met.tauwindx(i) = c * met.windx(i);
        met.tauwindy(i) = c * met.windy(i);
      }
    }
  }
}

}  // namespace zeb
