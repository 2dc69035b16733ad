// Meteorological forcing: the settings read from the cards, the uniform wind
// and pressure curves, the meteorological stations and the per-cell wind,
// wind stress and pressure handed to the flow solvers.
//
// Wind stress is kept kinematic (stress divided by the water density):
//   tau/rho_w = (rho_a/rho_w) Cd |W| W            [m^2/s^2]
// with Cd the drag law of met_lib.h and W the wind 10 m above the water.
// Wind directions of every input are nautical (where the wind comes from,
// degrees clockwise from north); grid components are
//   wx = S sin(D + azimuth + 180),  wy = S cos(D + azimuth + 180).
#pragma once

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "geospatial/proj_def.h"

namespace zeb {

// One meteorological station.
struct METSTA_TYPE {
  std::string name;           // station name; the identifier of the standard station files
  std::string file;           // station file (standard files: the identifier)
  std::string path;           // KOVA group, direction file of an XYS pair, or the station directory
  int nrec = 0;               // records of the series
  int iprev = 1;              // search start of the time interpolation
  float wfac = 1.0f;          // wind scaling factor
  float zanem = 10.0f;        // anemometer height [m]
  float x = -999.0f, y = -999.0f;      // position in the grid's projection [m]
  float lon = -999.0f, lat = -999.0f;  // geographic position [deg]
  Array<float> time;          // (nrec) record times [h from the start]
  Array<float> wx, wy;        // (nrec) speed and direction as read; after set-up components [m/s]
  float wxnow = 0.0f, wynow = 0.0f;  // wind at the current time, ramp applied [m/s]
  float power = 1.0f;         // inverse-distance exponent, 1..5
  int nsmooth = 0;            // smoothing passes over the series
  int wsmooth = 0;            // smoothing window width (odd)
};

// A field file read strictly forward, one record per reader call.
struct MetFieldFile {
  std::string name;                   // the file as opened
  std::shared_ptr<std::ifstream> in;  // null when closed
  long line = 0;                      // lines read so far
  long records = 0;                   // complete records read so far
  bool is_open() const { return in != nullptr; }
  void close() { in.reset(); }
};

struct MET_DEF {
  // ---- Forcing read by the implicit flow step ----------------------------------
  int wind_frame = 0;          // wind stress frame: 0 Eulerian, 1 Lagrangian (relative to the current)
  bool wind_curve_on = false;  // uniform wind from a curve
  bool wind_field_on = false;  // gridded wind files
  bool wind_sta_on = false;    // wind from stations
  bool pres_curve_on = false;  // uniform atmospheric pressure from a curve
  bool pres_field_on = false;  // gridded pressure files
  bool pres_sta_on = false;    // pressure from stations (named; no reader)
  bool rainevap_on = false;    // rainfall or evaporation given
  float windx0 = 0.0f, windy0 = 0.0f;        // uniform wind [m/s]
  float tauwindx0 = 0.0f, tauwindy0 = 0.0f;  // uniform kinematic wind stress [m^2/s^2]
  // Per cell (ncellsD), allocated by the forcing that fills them.
  Array<float> windx, windy;              // wind [m/s]
  Array<float> tauwindx, tauwindy;        // kinematic wind stress [m^2/s^2]
  Array<float> windcoef;                  // Lagrangian wind coefficient [m^3/s]
  Array<float> pressatmdx, pressatmdy;    // atmospheric pressure gradient [Pa/m]

  // ---- Settings ----------------------------------------------------------------
  int wind_format = 0;         // field file: 0 Oceanweather, 1 blended sea winds, 3 fleet, 6 single, 7 stress
  float rhoa_rhow = 0.0012f;   // air density / water density
  float hsu_coef = 0.4f;       // numerator constant of the Hsu drag law
  float anem_height = 10.0f;   // anemometer height of curve and field winds [m]
  float wind_factor = 1.0f;    // factor on curve and field wind speeds
  float pres_ambient = 101325.0f;  // pressure of no inverse-barometer correction [Pa]

  // ---- Wind curve --------------------------------------------------------------
  std::string wind_file, wind_path;  // see the cards: file and dataset, speed and direction files, station
  int nwind_curve = 0;
  Array<float> wind_curve_time;      // [h from the start]
  Array<float> wind_curve_speed;     // as read [m/s] (kept for the input echo only)
  Array<float> wind_curve_dir;       // as read [deg]
  Array<float> wind_curve_x, wind_curve_y;  // components [m/s]
  int wind_curve_idx = 1;

  // ---- Pressure curve ----------------------------------------------------------
  std::string pres_file, pres_path;
  int npres_curve = 0;
  Array<float> pres_curve_time;      // [h from the start]
  Array<float> pres_curve_val;       // [Pa]
  int pres_curve_idx = 1;

  // ---- Field settings (read here, used by the field set-up) ---------------------
  int metgrid_nrow = 0, metgrid_ncol = 0;
  float metgrid_ytop = 0.0f, metgrid_xleft = 0.0f, metgrid_dy = 0.0f, metgrid_dx = 0.0f;
  std::string metgrid_card;          // "  File: ..., line n" of the grid-parameter card read last
  float wind_time_inc = 0.0f;        // record interval of single and stress files [h]
  PROJ_TYPE proj_met;                // projection of the field grid and station positions
  bool metgrid_xyfile_on = false;
  std::string metgrid_xyfile;
  bool metgrid_out_on = false;
  std::string metgrid_outfile = "wind_grid.xyz";
  float wind_undef = -9999.0f, wind_min = -100.0f, wind_max = 100.0f, wind_default = 0.0f;
  // Pressures above 850 hPa count (the deepest hurricanes stay above 870 hPa);
  // a pressure without a usable value takes pres_default when the cards give
  // one, else the ambient pressure (no gradient from a gap in the data).
  float pres_undef = -9999.0f, pres_min = 85000.0f, pres_max = 110000.0f, pres_default = -9999.0f;
  bool pres_default_set = false;     // DEFAULT_PRESSURE given
  int wind_smooth_iter = 0;
  int presgrad_smooth_iter = 5;
  float wind_time1 = -1.0f, wind_time2 = -1.0f, pres_time1 = -1.0f, pres_time2 = -1.0f;
  std::string intpcoef_wndfl_file;
  Array<float> pressatm;             // atmospheric pressure of fields [Pa]

  // ---- Field grid, records and interpolation (set up by WINDPRES_INIT) ------------
  Array<float, 2> metgrid_x, metgrid_y;  // (nrow, ncol) grid points in the flow grid's projection
  Array<float, 2> metgrid_u, metgrid_v;  // (nrow, ncol) last record read: wind [m/s] (stress for format 7)
  Array<float, 2> metgrid_p;             // (nrow, ncol) last pressure record read [Pa]
  Array<float> windx1, windy1, windx2, windy2;  // (ncellsD) older and newer wind record on the cells
  Array<float> pressatm1, pressatm2;     // (ncellsD) older and newer pressure record [Pa]
  Array<int, 2> intpcell_wndfl;          // (2, ncellsD) field-grid quad (row, column) of each cell; 0 none
  Array<float, 2> intpcoef_wndfl;        // (4, ncellsD) corner weights
  MetFieldFile wind_fh, pres_fh;         // the open field files
  bool wind_started = false;             // a wind record has been asked for
  bool wind_ended = false, pres_ended = false;  // the file ended or failed: nothing more is read
  bool pres_held = false;                // the first pressure record also stands before its time

  // ---- Stations ----------------------------------------------------------------
  int nmetsta = 0;
  std::vector<METSTA_TYPE> metsta;   // nmetsta records
  Array<float, 2> metsta_wgt;        // (ncells, nmetsta) normalised inverse-distance weights

  // ---- Precipitation and evaporation ----------------------------------------------
  std::string rainevap_file;         // hourly rain and evaporation records
  std::string rain_file, evap_file;  // names of the refused rain-only and evaporation-only cards
  float rain_rate = 0.0f, evap_rate = 0.0f;  // [m/hr]
  float rainevap_clock = 0.0f;       // seconds since the last record
  // The records of the file after its header (read whole at set-up, in the
  // order the run takes them) and the next one to take.
  std::vector<std::array<float, 2>> rainevap_records;
  std::size_t rainevap_next = 0;
  bool rainevap_ended = false;       // the series ran out (warned once; the last rates kept)
};

}  // namespace zeb
