// Rainfall and evaporation of the explicit solver, from a text file of hourly
// records (card RF_FILENAME): each record holds the rainfall and the
// evaporation of one hour as depths of water [m], free-format, a record
// perhaps over several lines, the rest of its last line passed over.
//
// The rainfall clock counts the time since the last record; when it reaches
// an hour, an hour is taken off it and the next record is applied at once,
// whole, to the hour just passed: a wet cell gains W = rain - evaporation
// (evaporation takes at most the water above zb + 0.1 hdry), a dry cell
// Dr = rain * RF_FRAC_RO and loses nothing.  A mound cell stores the depth in
// its pores: its level moves by the depth over its porosity.  The water
// volume r = depth * dx * dy dilutes (or concentrates) the salinity and the
// A-D sediment: S (V + r) = S V.
//
// The whole file is read and checked at set-up: a record that cannot be read,
// or a depth that is not a number from 0 to 1 m (three times the largest
// hourly rainfall ever measured), stops the run naming the file, the record,
// its line and the value; a file without records stops it too.  A file with
// fewer records than the run has hours keeps its last record in force, with
// one warning.  A run that starts from a hot start at time t0 begins with
// the record of hour floor(t0 / 3600) + 1, its clock at the rest of that hour.
//
// The rates of the meteorological cards (RAIN_VALUE, EVAPORATION_VALUE, or
// the hourly rates of RAIN_EVAP_INPUT_CURVE) [m/hr] fall at every step, as
// in an implicit run: a wet cell gains ramp (R - E) dt / 3600, a dry cell
// ramp R dt / 3600 times the share RF_FRAC_RO, with the same dilution.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "core/omp_grain.h"
#include "explicit/exp_lib.h"
#include "flow/flow_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr float kMaxRainDepth = 1.0f;  // [m] in an hour

[[noreturn]] void rain_record_error(Model& m, long record, int line, const std::string& why) {
  auto& g = m.exp.g;
  DIAG_PRINT_ERROR(m, "The rainfall file " + g.rain_file_exp + " cannot be read at record " + std::to_string(record) +
                          (line > 0 ? " (line " + std::to_string(line) + ")" : std::string()) + ": " + why + ".",
                   "  Each record gives the rainfall and the evaporation of one hour, in metres.");
}

// Reads the next record of the open file into rain, evap; false at the end.
bool read_rain_record(Model& m, std::istream& in, long record, float& rain, float& evap) {
  auto& g = m.exp.g;
  std::string line;
  bool too_long = false;
  auto next_line = [&](std::string& text) {
    const LineRead r = read_bounded_line(in, text);
    if (r == LineRead::end) return false;
    ++g.rain_line_exp;
    if (r == LineRead::too_long) {
      too_long = true;
      return false;
    }
    return true;
  };
  // Blank lines before a record hold no values: a record starts on the first
  // line with an item.
  bool got = false;
  while (next_line(line)) {
    if (line.find_first_not_of(" \t\r,") != std::string::npos) {
      got = true;
      break;
    }
  }
  if (too_long) rain_record_error(m, record, 0, line_too_long_text(g.rain_line_exp));
  if (!got) return false;
  const int first_line = g.rain_line_exp;
  ListReader r(line, next_line);
  const ReadStatus s1 = r.read(rain);
  const ReadStatus s2 = ListReader::succeeded(s1) ? r.read(evap) : s1;
  if (too_long) rain_record_error(m, record, 0, line_too_long_text(g.rain_line_exp));
  if (s1 != ReadStatus::ok || s2 != ReadStatus::ok) {
    rain_record_error(m, record, first_line,
                      s2 == ReadStatus::end     ? "the file ends inside the record"
                      : s2 == ReadStatus::error ? "\"" + r.last_item() + "\" is not a number"
                                                : "it does not give two numbers");
  }
  const float v[2] = {rain, evap};
  const char* what[2] = {"rainfall", "evaporation"};
  for (int k = 0; k < 2; ++k) {
    if (!(v[k] >= 0.0f && v[k] <= kMaxRainDepth)) {
      rain_record_error(m, record, first_line,
                        std::string("its ") + what[k] + " of " + exp_value_text(v[k]) +
                            " m is not a depth from 0 to 1 m in an hour");
    }
  }
  return true;
}

// Moves to the next record; at the end of the file the last stays in force
// (one warning, unless the set-up has given it).
void next_rain_record(Model& m) {
  auto& g = m.exp.g;
  const int n = static_cast<int>(g.rain_depths_exp.size());
  if (g.rain_record_exp < n) {
    g.rain_record_exp += 1;
    g.rain_rate_exp = g.rain_depths_exp[static_cast<std::size_t>(g.rain_record_exp - 1)];
    g.evap_rate_exp = g.evap_depths_exp[static_cast<std::size_t>(g.rain_record_exp - 1)];
    return;
  }
  if (g.rain_ended_exp) return;
  g.rain_ended_exp = true;
  DIAG_PRINT_WARNING(m, "The rainfall file " + g.rain_file_exp + " holds " + std::to_string(n) +
                            " hourly records and has no record " + std::to_string(n + 1) + ":",
                     "  its last record stays in force for the rest of the run.");
}

}  // namespace

void exp_rain_read(Model& m) {
  auto& g = m.exp.g;
  if (g.rain_read_exp || !g.rain_stream) return;
  auto& in = *g.rain_stream;
  // The run applies a record at the end of each of its hours from time 0:
  // records beyond those are checked, not kept.
  const long hours = static_cast<long>(std::floor(static_cast<double>(m.com.stimet) / 3600.0));
  const std::size_t keep = hours > 0 ? static_cast<std::size_t>(hours) + 1 : static_cast<std::size_t>(-1);
  float rain = 0.0f, evap = 0.0f;
  long n = 0;
  for (long record = 1; read_rain_record(m, in, record, rain, evap); ++record) {
    ++n;
    if (g.rain_depths_exp.size() >= keep) continue;
    g.rain_depths_exp.push_back(rain);
    g.evap_depths_exp.push_back(evap);
  }
  g.rain_stream.reset();
  g.rain_read_exp = true;
  if (n == 0) {
    DIAG_PRINT_ERROR(m, "The rainfall file " + g.rain_file_exp + " holds no records.",
                     "  Each record gives the rainfall and the evaporation of one hour, in metres.");
  }
  if (hours > n) {
    g.rain_ended_exp = true;
    DIAG_PRINT_WARNING(m, "The rainfall file " + g.rain_file_exp + " holds " + std::to_string(n) +
                              " hourly records, the run lasts " + std::to_string(hours) + " hours:",
                       "  its last record stays in force from hour " + std::to_string(n + 1) + " on.");
  }
}

void exp_rain_start(Model& m) {
  auto& g = m.exp.g;
  if (!g.rain_on_exp) return;
  if (m.met.rainevap_on)
    DIAG_PRINT_WARNING(m, "Rain is given twice: by the hourly file " + g.rain_file_exp + " (RF_FILENAME)",
                       "  and by the precipitation and evaporation cards; both fall on the cells.");
  exp_rain_read(m);
  if (m.hot.coldstart) return;
  const double t0 = std::max(m.com.timesec, 0.0);
  const long hours = static_cast<long>(std::floor(t0 / 3600.0));
  const long n = static_cast<long>(g.rain_depths_exp.size());
  for (long k = 0; k < std::min(hours, n); ++k) next_rain_record(m);
  g.rain_clock_exp = static_cast<float>(t0 - 3600.0 * static_cast<double>(hours));
}

namespace {

// Adds the depth wet_rate [m] to every wet active cell and dry_rate to every
// dry one (evaporation down to the floor at most), with the dilution of the
// salinity and the A-D sediment.
void apply_rain(Model& m, float wet_rate, float dry_rate) {
  auto& g = m.exp.g;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  const float* zb = geo.zb.data() - 1;
  const float* dx = geo.dx.data() - 1;
  const float* dy = geo.dy.data() - 1;
  const int* iwet = m.flow.iwet.data() - 1;
  float* etan = g.etan_exp.data() - 1;
  const auto& por_cell = m.exp.str.por_cell_exp;
  const float* por = por_cell.allocated() ? por_cell.data() - 1 : nullptr;
  const double floor_depth = 0.1 * static_cast<double>(g.hdry_exp);
  const bool sal_on = m.sal.saltrans && static_cast<int>(m.exp.tr.salrec.size()) >= ncells;
  const bool ad_on = g.ad_on && static_cast<int>(m.exp.tr.sedrec.size()) >= ncells;
  float* sal = sal_on ? m.sal.sal.data() - 1 : nullptr;
  auto* salrec = sal_on ? m.exp.tr.salrec.data() - 1 : nullptr;
  auto* sedrec = ad_on ? m.exp.tr.sedrec.data() - 1 : nullptr;

#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float p = por ? por[i] : 1.0f;
    float depth = iwet[i] != 0 ? wet_rate : dry_rate;
    if (depth < 0.0f) {
      // Evaporation down to the floor at most.
      const float floor_level = static_cast<float>(static_cast<double>(zb[i]) + floor_depth);
      const float above = std::max(etan[i] - floor_level, 0.0f) * p;
      depth = std::max(depth, -above);
    }
    etan[i] += p == 1.0f ? depth : depth / p;
    const float r = depth * dx[i] * dy[i];
    if (sal_on) {
      const double v = salrec[i].sal_vol;
      const double vn = v + r;
      if (vn > 0.0) sal[i] = static_cast<float>(static_cast<double>(sal[i]) * v / vn);
      salrec[i].sal_vol = std::max(vn, 0.0);
    }
    if (ad_on) {
      auto& rec = sedrec[i];
      const float v = rec.sed_vol;
      const float vn = v + r;
      if (vn > 0.0f) rec.sed_conc = static_cast<float>(static_cast<double>(v) * rec.sed_conc / vn);
      rec.sed_vol = std::max(vn, 0.0f);
    }
  }
}

}  // namespace

void RAIN_EVAP(Model& m) {
  auto& g = m.exp.g;
  if (g.rain_clock_exp < 3600.0f) return;
  g.rain_clock_exp -= 3600.0f;
  exp_rain_read(m);
  next_rain_record(m);
  apply_rain(m, g.rain_rate_exp - g.evap_rate_exp, g.rain_rate_exp * g.rf_frac_ro);
}

void exp_met_rain(Model& m) {
  const auto& met = m.met;
  if (!met.rainevap_on) return;
  flow_rainevap_clock(m);
  const float scale = m.com.ramp * m.exp.g.dtexp / 3600.0f;
  apply_rain(m, scale * (met.rain_rate - met.evap_rate), scale * met.rain_rate * m.exp.g.rf_frac_ro);
}

}  // namespace zeb
