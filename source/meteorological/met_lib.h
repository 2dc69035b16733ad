// The meteorological subsystem's routines besides the set-up sequence's
// (MET_DEFAULT, MET_CARDS, MET_INIT, MET_PRINT in main/subsystems.h).
//
// Wind drag laws (W the wind speed 10 m above the water [m/s]):
//   Hsu            Cd = (k / (14.56 - 2 ln max(W, 0.01)))^2      W <= 30 (k = hsu_coef, 0.4)
//                  Cd = max(0.00386 - 0.00004 W, 0.0015)          W > 30
//   Teeter         Cd = (0.4 / (16.11 - 0.5 ln max(L, 0.001) - 2.48 ln max(W, 0.01)))^2
//   Smith-Banke    C1 up to W1, linear to C2 at W2, C2 beyond
//   Garratt        Cd = (0.75 + 0.067 W) 1e-3,  clamped to 0.00075 .. 0.00264
//   Large-Pond     Cd = (0.49 + 0.065 W) 1e-3,  clamped to 0.00075 .. 0.00264
// Hsu's is the one the model uses (curves, stations, fields, Lagrangian
// coefficient); the others are offered without a card.
//   normalised roughness   exp(1 - 0.4 / sqrt(Cd_Hsu(W)))
//   height correction      (zr / max(z, 0.01))^p,  zr = 10 m, p = 1/7 (power law)
#pragma once

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;

// ---- Formulas (met_formulas.cpp) ------------------------------------------------
float WIND_DRAG_HSU(const Model& m, float w);
float WIND_DRAG_TEETER(float w, float l);
float WIND_DRAG_COEFF_SMITH_BANKE(float w, float w1, float w2, float c1, float c2);
float WIND_DRAG_GARRATT(float w);
float WIND_DRAG_LARGE_POND(float w);
float WIND_NORMROUGH(const Model& m, float wx, float wy);
float WIND_HEIGHTCORR(float z, float zr = 10.0f, float p = 1.0f / 7.0f);
// Grid components of a nautical wind: speed s [m/s] from direction d [deg,
// clockwise from north, where the wind comes from], the grid's azimuth [deg]
// and the speed factor f: wx = s f sin(d + az + 180), wy = s f cos(d + az + 180).
void met_nautical_to_xy(float s, float d, float azimuth, float f, float& wx, float& wy);

// ---- Card blocks (met_cards.cpp): read the lines after their start card ----------
void WINDCURVE_BLOCK(Model& m, CardStream& cs);
void OCEANWEATHER_BLOCK(Model& m, CardStream& cs);
void WINDPRESFIELD_BLOCK(Model& m, CardStream& cs);
void METSTA_BLOCK(Model& m, CardStream& cs);

// ---- Curves (met_curves.cpp) ------------------------------------------------------
void WINDCURVE_INIT(Model& m);
void PRESCURVE_INIT(Model& m);
void WINDCURVE_EVAL(Model& m);   // uniform wind and, Eulerian, its stress
void PRESCURVE_EVAL(Model& m);   // inverse barometer on the tidal and single water-level boundaries

// ---- Stations (met_stations.cpp) ----------------------------------------------------
// Yearly station files dir + id + "h" + yyyy + ".txt" from day number day1 to
// day2: times [h after day1], speeds [m/s], directions [deg].
void READ_STDMETFILE(Model& m, const std::string& id, const std::string& dir, double day1, double day2, int& nrec,
                     Array<float>& times, Array<float>& speeds, Array<float>& dirs);
void METSTA_INIT(Model& m);
void METSTA_EVAL(Model& m);

// ---- Set-up and per step (met_init.cpp) -----------------------------------------------
void WIND_LAGRANGIAN_UPDATE(Model& m);
// The next hourly record of the rain and evaporation file into rain_rate and
// evap_rate; false (rates unchanged) when there is no file or no record left.
bool met_rainevap_next(Model& m);
// A run continued at `hours` after the start takes up the hourly series where
// that hour stands: the record of its whole hours (the last one past the
// end, which the next hour then reports as used up) and the seconds since.
void met_rainevap_resume(Model& m, double hours);

// ---- Summary (met_print.cpp) -----------------------------------------------------------
// The lines MET_PRINT writes.  missing_pres: the number of lines formed before
// an Oceanweather pressure file was found missing (the rest are not), else -1.
std::vector<std::string> met_summary_lines(const Model& m, int& missing_pres);

// ---- Wind and pressure fields (met_field_grid.cpp, met_field_eval.cpp; met_fields.h) ----
void WINDPRES_INIT(Model& m);
void WINDPRESFIELD_EVAL(Model& m);

}  // namespace zeb
