// Statistics over time windows: per-cell extremes (with their times), means,
// hydroperiod, peak currents, Courant and Froude numbers and solver residuals
// of the flow, and the like of sediment, salinity and waves, written to the
// statistics file at the end of each window.
//
// Every group runs through windows of length L = endtime - starttime [s]:
// idle until starttime, then accumulating `count` updates, closing at the
// first update at or after each starttime + k|L| (k = 0, 1, ...; L = 0 closes
// at every update); a closed window turns its sums into means (sum / count,
// a dry update counting 0), writes its datasets stamped timehrs and starts
// afresh.  Windows repeat past endtime; the window open at the run's end is
// not written.
//
// Defaults: STAT_DEFAULT; cards: STAT_CARDS; set-up: STAT_INIT; summary:
// STAT_PRINT; per step: STAT_UPDATE; reload after a hot start: STAT_READ.
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

// The settings of one statistics group; times in seconds of simulation time.
struct STAT_GROUP {
  bool on = false;          // the group is active
  int count = 0;            // updates accumulated in the current window
  float starttime = -1.0f;  // start of the statistics windows [s]
  float endtime = -1.0f;    // end of the first window [s]; endtime - starttime is the window length
  float interval = -1.0f;   // update interval [s] (printed)
  std::string card;         // the card that set the window and its line, for messages; blank when none did

  // ---- Bookkeeping of this implementation ------------------------------------
  // The time [s] at or after which the open window closes: starttime + k|L|,
  // found at the group's first update; below -1e30 while not known yet.
  double nextend = -1.0e31;
};

// Accumulator values that mark "nothing seen yet".
inline constexpr float kStatLow = -1.0e20f;   // start of a maximum that may be negative
inline constexpr float kStatHigh = 1.0e20f;   // start of a minimum

struct STAT_DEF {
  std::string statfile;  // statistics file: flowpath + casename + "_stat.h5"
  std::string statpath;  // group path of the datasets in it: simlabel + "/"

  STAT_GROUP statglobal;  // GLOBAL_STATISTICS: lends its window to the others at set-up
  STAT_GROUP statflow;    // HYDRO_STATISTICS, FLOW_STATISTICS
  STAT_GROUP statsed;     // SEDIMENT_STATISTICS, SED_STATISTICS
  STAT_GROUP statsal;     // SALINITY_STATISTICS, SALT_STATISTICS
  STAT_GROUP statwave;    // WAVE_STATISTICS

  // ---- Flow accumulators (ncellsD each; allocated only with the flow group) ----
  // Named by the dataset they are written as.
  Array<float> wsemax, wsemin;              // WSE_Max, WSE_Min [m]
  Array<float> wsemaxtime, wsemintime;      // WSE_Max_Time, WSE_Min_Time [h]
  Array<float> wseavg;                      // WSE_Avg [m]
  Array<float> hydroperiod;                 // Hydroperiod: wet fraction [-]
  Array<float> wsegradmax;                  // WSE_Grad_Max_Mag [-]
  Array<float> velmaxx, velmaxy;            // Current_Vel_Max [m/s]
  Array<float> velmaxmag;                   // Current_Vel_Max_Mag [m/s]
  Array<float> velmaxtime;                  // Current_Vel_Max_Time [h]
  Array<float> velresx, velresy;            // Current_Residual [m/s]
  Array<float> velresmag;                   // Current_Residual_Mag [m/s]
  Array<float> curvature;                   // Flow_Curvature [1/m]
  Array<float> velgradmax;                  // Current_Grad_Max_Mag [1/s]
  Array<float> smoothness;                  // Grid_Qual_Smoothness [-], from the grid once
  Array<float> gqcourantx, gqcouranty;      // Grid_Qual_Courant_X, _Y [-]
  Array<float> gqfroudex, gqfroudey;        // Grid_Qual_Froude_X, _Y [-]
  Array<float> resuavg, resvavg, respavg;   // Vx_, Vy_, Pres_Norm_Res_Avg [-]
  Array<float> resumax, resvmax, respmax;   // Vx_, Vy_, Pres_Norm_Res_Max [-]
  Array<float> courantx, couranty;          // Courant_Max_X, _Y [-]
  Array<float> froudex, froudey;            // Froude_Max_X, _Y [-]
  Array<float> dudxmax, dudymax;            // dudx_Max, dudy_Max: second derivatives of u [1/(m s)]
  Array<float> dvdxmax, dvdymax;            // dvdx_Max, dvdy_Max: second derivatives of v [1/(m s)]

  // ---- Sediment accumulators -----------------------------------------------------
  Array<float> qmaxx, qmaxy;                // Sed_Transp_Max [kg/m/s]
  Array<float> qmaxmag;                     // Sed_Transp_Max_Mag [kg/m/s]
  Array<float> qnetx, qnety;                // Sed_Transp_Net [kg/m/s]
  Array<float> qnetmag;                     // Sed_Transp_Net_Mag [kg/m/s]
  Array<float> qgross;                      // Sed_Transp_Gross_Mag [kg/m/s]
  Array<float> rsctavg;                     // Conc_Norm_Res_Avg [-]
  Array<float> ones;                        // Ones: 1.0 everywhere (written with the group)

  // ---- Salinity accumulators -----------------------------------------------------
  Array<float> salmax, salmin, salavg;      // Salinity_Max, _Min, _Avg [ppt]
  Array<float> salres;                      // Salinity_Norm_Res [-]

  // ---- Wave accumulators ---------------------------------------------------------
  Array<float> whgtmax;                     // Wave_Height_Max [m]
  Array<float> wbrkmax;                     // Wave_Breaking_Max: largest breaking dissipation
  Array<float> ursellmax;                   // Ursell_Max [-]
  Array<float> whgtmean;                    // Wave_Height_Mean: length of the mean vector [m]
  Array<float> whgtvecx, whgtvecy;          // Wave_Height_Mean_Vec [m]
  Array<float> wpermean;                    // Wave_Period_Mean [s]
};

}  // namespace zeb
