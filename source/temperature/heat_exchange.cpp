// Surface heat exchange of the water temperature.
//
// Net heat flux into the water [W/m^2], with Ta, Td, Tw in deg C, TaK = Ta + T0:
//   Qnet = Qs                                        short-wave, absorbed in full
//        + aa ka TaK^2 sigma TaK^4 (1 + kc C^2)      atmospheric long-wave
//        - ew sigma (Tw + T0)^4                      back radiation
//        + f(W) (e(Td) - e(Tw))                      evaporation
//        + cb f(W) (Ta - Tw)                         conduction
// with f(W) = a0 + a1 W^2 [W m^-2 mb^-1] and e(t) = e0 exp(b t / (t + c)) [mb]
// (Tetens).  The cell receives A Qnet / (rho cp) [deg C m^3/s]: evaporation
// explicit; conduction and the temperature-dependent part of the back
// radiation implicit, the back radiation linearised about the start-of-step
// temperature T as
//   (T' + T0)^4 ~ T0^4 + T' (T^3 + 4 T0 T^2 + 6 T0^2 T + 4 T0^3),
// which is exact at T' = T, so a steady state is the root of the full budget.
// Emissivity ka TaK^2: Swinbank (1963); cloud factor: Bolz (1949); wind
// function and Bowen coefficient as in Edinger, Brady and Geyer (1974).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/in_kova_lib.h"
#include "temperature/heat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr double kSigma = 5.669e-8;  // Stefan-Boltzmann [W m^-2 K^-4]
constexpr double kT0 = 273.16;       // deg C to kelvin
constexpr double kKa = 0.938e-5;     // atmospheric emissivity per squared air temperature [K^-2]
constexpr double kAa = 0.97;         // absorbed share of the atmospheric long-wave radiation
constexpr double kKc = 0.17;         // cloud factor 1 + kc C^2
constexpr double kEw = 0.96;         // emissivity of the water surface
constexpr double kA0 = 6.9;          // wind function f = a0 + a1 W^2 [W m^-2 mb^-1]
constexpr double kA1 = 0.345;        // [W m^-2 mb^-1 (m/s)^-2]
constexpr double kCb = 0.62;         // Bowen coefficient [mb/deg C]
constexpr double kCp = 4186.0;       // specific heat of water [J kg^-1 K^-1]

// Weather the surface exchange can mean.  Air temperatures and dew points
// beyond -90 and 70 deg C have never been measured; cloud cover is the
// fraction of the sky; no more sun than the solar constant (1361 W/m^2)
// reaches the water.
constexpr double kMinAirTemp = -90.0, kMaxAirTemp = 70.0;  // [deg C]
constexpr double kMaxSolar = 1500.0;                        // [W/m^2]

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// What is wrong with record i of the heat data (times up to it checked),
// as two lines: the value and the range it must lie in; empty when nothing.
std::vector<std::string> heat_record_fault(const HEAT_DEF& heat, int i) {
  const double t = heat.heatdat_time(i), ta = heat.heatdat_airtemp(i), td = heat.heatdat_dewpt(i);
  const double c = heat.heatdat_cloud(i), qs = heat.heatdat_solar(i);
  const std::string temps = "  Air temperature and dew point lie from " + num(kMinAirTemp) + " to " +
                            num(kMaxAirTemp) + " deg C.";
  if (!std::isfinite(t)) return {"  Times: " + num(t) + " h is not a number.", "  Times are hours from the start."};
  if (i > 1 && !(t > heat.heatdat_time(i - 1)))
    return {"  Times: " + num(t) + " h after " + num(heat.heatdat_time(i - 1)) + " h.", "  Times must increase."};
  if (!(ta >= kMinAirTemp && ta <= kMaxAirTemp)) return {"  AirTemp: " + num(ta) + " deg C.", temps};
  if (!(td >= kMinAirTemp && td <= kMaxAirTemp)) return {"  DewPoint: " + num(td) + " deg C.", temps};
  if (!(c >= 0.0 && c <= 1.0))
    return {"  CloudCover: " + num(c) + ".", "  Cloud cover is the fraction of the sky covered, from 0 to 1."};
  if (!(qs >= 0.0 && qs <= kMaxSolar))
    return {"  SolarRadiation: " + num(qs) + " W/m^2.",
            "  Solar radiation at the water lies from 0 to " + num(kMaxSolar) + " W/m^2."};
  return {};
}

}  // namespace

double heat_vapour_pressure(double t) { return 6.108 * std::exp(17.27 * t / (t + 237.3)); }

void READ_HEAT_SOLAR_KOVA(Model& m) {
  auto& heat = m.heat;
  const std::string file(rtrim(m.run.mpfile));
  int n[5] = {0, 0, 0, 0, 0};
  READ_DATASETH5(m, file, kHeatDataGroup, "AirTemp", n[0], heat.heatdat_airtemp);
  READ_DATASETH5(m, file, kHeatDataGroup, "CloudCover", n[1], heat.heatdat_cloud);
  READ_DATASETH5(m, file, kHeatDataGroup, "DewPoint", n[2], heat.heatdat_dewpt);
  READ_DATASETH5(m, file, kHeatDataGroup, "SolarRadiation", n[3], heat.heatdat_solar);
  READ_DATASETH5(m, file, kHeatDataGroup, "Times", n[4], heat.heatdat_time);
  heat.nheatdat = n[4];
  if (n[4] < 1 || n[0] != n[4] || n[1] != n[4] || n[2] != n[4] || n[3] != n[4]) {
    DIAG_PRINT_ERROR(m, "The heat data must hold one value per record in each property", "  File: " + file,
                     std::string("  Group: ") + kHeatDataGroup,
                     "  Values: AirTemp " + std::to_string(n[0]) + ", CloudCover " + std::to_string(n[1]) +
                         ", DewPoint " + std::to_string(n[2]) + ", SolarRadiation " + std::to_string(n[3]) +
                         ", Times " + std::to_string(n[4]) + " (at least 1)");
  }
  for (int i = 1; i <= n[4]; ++i) {
    const auto fault = heat_record_fault(heat, i);
    if (fault.empty()) continue;
    DIAG_PRINT_ERROR(m, "Invalid heat data in record " + std::to_string(i) + " of " + std::to_string(n[4]),
                     "  File: " + file, std::string("  Group: ") + kHeatDataGroup, fault[0], fault[1]);
  }
}

void READ_HEAT_SOLAR(Model& m, CardStream& cs) {
  auto& heat = m.heat;
  auto bad = [&](const std::string& what) {
    DIAG_PRINT_ERROR(m, "Problem reading the heat data: " + what,
                     "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()));
  };
  int n = 0;
  {
    ListReader r = cs.reader();
    if (r.read(n) != ReadStatus::ok) bad("the number of records");
  }
  console_line(" Temperature num=" + list_directed(n));
  // Five values a record, each a character and a separator at least: the
  // data cannot hold a larger count, and nothing is sized by it.
  if (n < 1 || 10L * n - 1 > cs.chars_after()) bad("the number of records, " + std::to_string(n));
  for (Array<float>* a : {&heat.heatdat_time, &heat.heatdat_airtemp, &heat.heatdat_dewpt, &heat.heatdat_cloud,
                          &heat.heatdat_solar})
    a->allocate(n);
  heat.nheatdat = n;
  ListReader rec = cs.reader();
  for (int i = 1; i <= n; ++i) {
    float* v[5] = {&heat.heatdat_time(i), &heat.heatdat_airtemp(i), &heat.heatdat_dewpt(i), &heat.heatdat_cloud(i),
                   &heat.heatdat_solar(i)};
    for (float* x : v)
      if (rec.read(*x) != ReadStatus::ok || !std::isfinite(*x))
        bad("record " + std::to_string(i) + " of " + std::to_string(n));
    const auto fault = heat_record_fault(heat, i);
    if (!fault.empty()) {
      DIAG_PRINT_ERROR(m, "Problem reading the heat data: record " + std::to_string(i) + " of " + std::to_string(n),
                       "  File: " + cs.path() + ", line " + std::to_string(cs.line_number()), fault[0], fault[1]);
    }
  }
  cs.close();
}

void HEATDATAINTERPOL(Model& m) {
  auto& heat = m.heat;
  const int n = heat.nheatdat;
  const float t = m.com.ctime / 3600.0f;
  auto take = [&](int i) {
    heat.airtemp = heat.heatdat_airtemp(i);
    heat.dewpt = heat.heatdat_dewpt(i);
    heat.cloudcov = heat.heatdat_cloud(i);
    heat.solarrad = heat.heatdat_solar(i);
  };
  if (heat.heatdat_time(1) >= t) {
    take(1);
  } else if (t >= heat.heatdat_time(n)) {
    take(n);
  } else {
    for (int i = 1; i < n; ++i) {
      const float t0 = heat.heatdat_time(i), t1 = heat.heatdat_time(i + 1);
      if (t0 < t && t <= t1) {
        const float w = (t - t0) / (t1 - t0);
        auto lin = [&](const Array<float>& v) { return v(i) + (v(i + 1) - v(i)) * w; };
        heat.airtemp = lin(heat.heatdat_airtemp);
        heat.dewpt = lin(heat.heatdat_dewpt);
        heat.cloudcov = lin(heat.heatdat_cloud);
        heat.solarrad = lin(heat.heatdat_solar);
        break;
      }
    }
  }
}

void HEATFLUXSRC(Model& m) {
  auto& heat = m.heat;
  const auto& met = m.met;
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const double ta = heat.airtemp, cl = heat.cloudcov, qs = heat.solarrad;
  const double tak = ta + kT0;
  const double epsa = kKa * tak * tak;
  const double ql = kAa * epsa * kSigma * std::pow(tak, 4) * (1.0 + kKc * cl * cl) - kEw * kSigma * std::pow(kT0, 4);
  const double ea = heat_vapour_pressure(heat.dewpt);
  const double rcp = 1.0 / (static_cast<double>(flow.rhow) * kCp);
  // The cell's own wind wherever winds are given per cell (fields or
  // stations); a stress file gives none: calm.
  const bool calm = heat.heat_wind_calm;
  const bool cells = !calm && (met.wind_field_on || met.wind_sta_on) && met.windx.allocated();
  const double w0sq = static_cast<double>(met.windx0) * met.windx0 + static_cast<double>(met.windy0) * met.windy0;
  const int nc = geo.ncells;
  for (int i = 1; i <= nc; ++i) {
    const double t = heat.heat(i);
    const double wsq = calm ? 0.0
                            : (cells ? static_cast<double>(met.windx(i)) * met.windx(i) +
                                           static_cast<double>(met.windy(i)) * met.windy(i)
                                     : w0sq);
    const double f = kA0 + kA1 * wsq;
    const double es = heat_vapour_pressure(t);
    const double fa = flow.iwet(i) * geo.areap(i) * rcp;
    heat.suheat(i) += static_cast<float>(fa * (qs + ql + f * (ea - es) + kCb * f * ta));
    flow.sp(i) -= static_cast<float>(
        fa * (kCb * f + kEw * kSigma * (t * t * t + 4.0 * kT0 * t * t + 6.0 * kT0 * kT0 * t + 4.0 * kT0 * kT0 * kT0)));
  }
}

}  // namespace zeb
