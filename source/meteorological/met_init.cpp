// Meteorological set-up and the Lagrangian wind coefficient.
//
// Two wind frames:
//   Eulerian    stress from the wind alone, fixed for the step:
//                 tau / rho_w = (rho_a/rho_w) Cd(|W|) |W| W
//   Lagrangian  stress from the wind relative to the water, R = W - u + u_s
//               (u the current, u_s the wave mass-flux velocity), renewed in
//               every outer iteration; the momentum source of cell i is
//                 windcoef_i (W + u_s - u),
//                 windcoef_i = ramp Cd(|R|) (rho_a/rho_w) |R| A_i     [m^3/s]
//               with the part in u on the diagonal.
// At rest (u = u_s = 0) and full ramp, windcoef_i W / A_i is the Eulerian stress.
#include <cmath>
#include <string>

#include "core/omp_grain.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "meteorological/met_series.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The rain and evaporation file: a header line, then per hour the two rates
// [m/hr].  Read whole at set-up; the run takes the records in order.
void read_rainevap_file(Model& m) {
  auto& met = m.met;
  const std::string file = met_beside_card_file(m, met.rainevap_file);
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem))
    diag_file_error(m, problem, "Could not read the rain and evaporation file: " + file);
  met.rainevap_records.clear();
  for (std::size_t l = 1; l < lines.size(); ++l) {
    if (trim(lines[l]).empty()) continue;
    ListReader r(lines[l]);
    float rain = 0.0f, evap = 0.0f;
    if (!r(rain, evap) || !std::isfinite(rain) || !std::isfinite(evap)) {
      DIAG_PRINT_ERROR(m, "Could not read the rain and evaporation file: " + file,
                       "  Line " + std::to_string(l + 1) + ": " + std::string(rtrim(lines[l])),
                       "  Each line after the header holds two rates [m/hr]: rain and evaporation.");
    }
    met.rainevap_records.push_back({rain, evap});
  }
  if (met.rainevap_records.empty())
    DIAG_PRINT_ERROR(m, "No rain and evaporation records in file: " + file,
                     "  Each line after the header holds two rates [m/hr]: rain and evaporation.");
  met.rainevap_next = 0;
}

}  // namespace

bool met_rainevap_next(Model& m) {
  auto& met = m.met;
  if (met.rainevap_next >= met.rainevap_records.size()) return false;
  met.rain_rate = met.rainevap_records[met.rainevap_next][0];
  met.evap_rate = met.rainevap_records[met.rainevap_next][1];
  ++met.rainevap_next;
  return true;
}

void met_rainevap_resume(Model& m, double hours) {
  auto& met = m.met;
  const std::size_t n = met.rainevap_records.size();
  if (n == 0 || hours <= 0.0) return;
  const double whole = std::floor(hours);
  const std::size_t k = static_cast<std::size_t>(std::min(whole, static_cast<double>(n - 1)));
  met.rainevap_next = k;
  met_rainevap_next(m);
  if (whole >= static_cast<double>(n)) met.rainevap_next = n;
  met.rainevap_clock = static_cast<float>((hours - whole) * 3600.0);
}

void MET_INIT(Model& m) {
  auto& met = m.met;
  const int n = m.geo.ncellsD;

  // 1. Per-cell wind of fields and stations, and its Eulerian stress.
  if (met.wind_field_on || met.wind_sta_on) {
    met.windx.allocate(n);
    met.windy.allocate(n);
    if (met.wind_format == 7) met.wind_frame = 0;  // a stress file has no wind to be relative to
    if (met.wind_frame == 0) {
      met.tauwindx.allocate(n);
      met.tauwindy.allocate(n);
    }
  }
  // 2. The Lagrangian coefficient, whatever the wind input.
  if (met.wind_frame == 1) {
    met.windcoef.allocate(n);
    met.windcoef.fill(0.001f);
  }
  // 3. Stations (their pressures have no reader).
  if (met.wind_sta_on) METSTA_INIT(m);
  // 4. Curves.
  if (met.wind_curve_on) WINDCURVE_INIT(m);
  if (met.pres_curve_on) PRESCURVE_INIT(m);
  // 5. Fields.
  if (met.wind_field_on || met.pres_field_on) {
    if (m.diag.debug_mode) met.metgrid_out_on = true;
    WINDPRES_INIT(m);
  }
  // 6. Rain and evaporation: the first hour's rates.
  if (met.rainevap_on && !rtrim(met.rainevap_file).empty()) {
    read_rainevap_file(m);
    met_rainevap_next(m);
    met.rainevap_clock = 0.0f;
  }
  // 7. First evaluation.
  if (met.wind_curve_on) WINDCURVE_EVAL(m);
  if (met.pres_curve_on) PRESCURVE_EVAL(m);
  if (met.wind_field_on || met.pres_field_on) WINDPRESFIELD_EVAL(m);
  if (met.wind_sta_on) METSTA_EVAL(m);
  // 8. A stress file carries no wind.
  if (met.wind_format == 7 && met.wind_field_on) m.out.out_windvel = m.out.out_windmag = false;
}

void WIND_LAGRANGIAN_UPDATE(Model& m) {
  auto& met = m.met;
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int nc = geo.ncells;
  const float ramp = m.com.ramp;
  const float ra = met.rhoa_rhow;
  // The wind: the curve's, else the cells' own (fields and stations carry
  // the ramp already).
  const bool curve = met.wind_curve_on;
  const bool cells = !curve && (met.wind_field_on || met.wind_sta_on) && met.windx.allocated();
  if (!curve && !cells) return;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
  for (int i = 1; i <= nc; ++i) {
    const float wx = curve ? met.windx0 : met.windx(i);
    const float wy = curve ? met.windy0 : met.windy(i);
    const float rx = wx - flow.u(i) + flow.us(i);
    const float ry = wy - flow.v(i) + flow.vs(i);
    const float r = std::sqrt(rx * rx + ry * ry);
    met.windcoef(i) = ramp * WIND_DRAG_HSU(m, r) * ra * r * geo.areap(i);
  }
}

}  // namespace zeb
