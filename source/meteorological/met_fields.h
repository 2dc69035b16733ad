// Gridded wind and pressure fields: the file readers, the field grid and its
// interpolation coefficients, and the evaluation in time.
//
// Per cell, with the corner weights w_k of the field-grid quad around the
// cell centre (interp_lib.h) and the two records bracketing the time t,
//   W(t) = ramp [(1 - a) W1 + a W2],  a = (t - t1) / (t2 - t1) clipped to 0..1
//   p(t) = ramp [(1 - a) p1 + a p2] + (1 - ramp) p_amb
// the wind turned into grid axes by the azimuth and scaled at reading by
// f = wind_factor (10 / anemometer height)^(1/7).  The Eulerian stress is
//   tau / rho_w = (rho_a/rho_w) Cd(|W|) |W| W                  [m^2/s^2]
// (a stress file gives tau / rho_w directly), and the momentum equations take
// the pressure force -h grad(p) / rho_w: a still basin under a steady field
// stands at eta = -(p - p_amb) / (rho_w g), 1 cm per hPa (inverse barometer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "meteorological/met_def.h"

namespace zeb {

struct Model;

// ---- Files (met_field_files.cpp) -------------------------------------------------
// Opens a field file for forward reading; false (problem says why) when it
// cannot be read.
bool met_open_field_file(const std::string& name, MetFieldFile& f, std::string& problem);
bool met_skip_line(MetFieldFile& f);

// The grid and date of an Oceanweather record header (fixed columns).
struct OwiHeader {
  int nrow = 0, ncol = 0;          // latitudes, longitudes
  float dx = 0.0f, dy = 0.0f;      // longitude and latitude spacing [deg]
  float swlat = 0.0f, swlon = 0.0f;  // south-west corner [deg]
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
bool met_owi_header(std::string_view line, OwiHeader& h);

// Status: 0 a complete record; -4 the file is not open; -1 the end of the
// file (or a header without a date); -2, -3 the u (pressure) or v block is
// short or bad.  The time changes only with a complete record.
int READ_WIND_OWI(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                  Array<float, 2>& v);
int READ_PRES_OWI(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& p);
// Negative at the end of the file (warned); a malformed record stops the run.
int READ_MET_SPDDIR(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                    Array<float, 2>& v);
// time += wind_time_inc, then the record; 0 without reading when the file is
// closed.  The end of the file before a record warns (negative); a record cut
// short or a value that is not a finite number stops the run.
int READ_MET_UVP(Model& m, MetFieldFile& f, int nrow, int ncol, float& time, Array<float, 2>& u,
                 Array<float, 2>& v, Array<float, 2>& p, float wind_time_inc);
// Reads a whole single (or stress) file at set-up: every record complete and
// every value a finite number, at least one record; else the run stops,
// naming the line.
void met_check_single_file(Model& m, const std::string& file, int nrow, int ncol);
// The day's file prefix + yyyymmdd of the time [h after the start] and the
// hour of that time.
std::string met_blended_file(const Model& m, const std::string& prefix, float time, int& hour);
// The record pair of the time from the day's file onto u, v (nlat, nlon);
// 0, or negative (warned) when the file cannot be opened or a record is short.
int READ_BLENDED_WINDS(Model& m, const std::string& prefix, float time, int nlon, int nlat, Array<float, 2>& u,
                       Array<float, 2>& v);
inline constexpr int kBlendedLon = 1440, kBlendedLat = 719;

// ---- Grid and coefficients (met_field_grid.cpp) ------------------------------------
void WINDPRES_GRID(Model& m);
void INTERP_COEF_WINDPRES2FL(Model& m);
// The cache's identity of this run's field grid and flow grid: grid
// parameters, both projection records and checksums of the field points and
// of the cell centres used.
std::vector<unsigned char> met_cache_fingerprint(const Model& m);
inline constexpr int kIntpcoefVersion = 5;

// ---- Evaluation (met_field_eval.cpp) ----------------------------------------------
// out = ramp old (time <= t1), ramp new (time > t2), else the linear blend;
// n cells of arrays of extent ndim; the second component when given.
void INTERP_MET2HR(float time, float t1, float t2, float ramp, int n, int ndim, Array<float>& out,
                   const Array<float>& old, const Array<float>& nw, Array<float>* out2 = nullptr,
                   const Array<float>* old2 = nullptr, const Array<float>* nw2 = nullptr);

}  // namespace zeb
