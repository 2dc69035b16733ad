// The model: one record per state module.  Routines take the model first and
// name at their top what they touch (auto& geo = m.geo;), so two models (a
// parent and a nested child) can live in one process and a test builds one,
// sets what it needs and calls the routine.
#pragma once

#include "boundaries/bnd_def.h"
#include "core/diag_log.h"
#include "core/setup_files.h"
#include "derivatives/der_def.h"
#include "dredge/dredge_def.h"
#include "explicit/exp_state.h"
#include "flow/flow_def.h"
#include "friction/fric_def.h"
#include "geospatial/geo_def.h"
#include "hot_start/hot_def.h"
#include "input/in_def.h"
#include "interpolation/interp_def.h"
#include "main/zeb_def.h"
#include "meteorological/met_def.h"
#include "output/out_def.h"
#include "quasi3d/q3d_def.h"
#include "roller/rol_def.h"
#include "salinity/sal_def.h"
#include "sediment/sed_beta_def.h"
#include "schemes/defcor_def.h"
#include "sediment/sed_def.h"
#include "solvers/solv_def.h"
#include "statistics/stat_def.h"
#include "steering/wave_flowgrid_def.h"
#include "steering/wave_wavegrid_def.h"
#include "structures/struct_def.h"
#include "temperature/heat_def.h"
#include "utilities/diag_def.h"
#include "utilities/timer_def.h"
#include "vegetation/veg_def.h"
#include "waves/wave_global_def.h"

namespace zeb {

struct Model {
  ZEB_DEF run;        // run settings, file names, run mode
  COMVARBL com;       // clock, time step, scheme choices
  GEO_DEF geo;
  FLOW_DEF flow;
  SOLV_DEF solv;
  FRIC_DEF fric;
  BND_DEF bnd;
  STRUCT_DEF structs;
  HOT_DEF hot;
  SED_DEF sed;
  BETA_DEF beta;      // suspended-load correction table (read-only after set-up)
  SAL_DEF sal;
  HEAT_DEF heat;
  MET_DEF met;
  ROL_DEF rol;
  OUT_DEF out;
  STAT_DEF stat;
  DER_DEF der;
  INTERP_DEF interp;
  DEFCOR_DEF defcor;  // deferred-correction work arrays
  DIAG_DEF diag;
  WAVE_FLOWGRID_DEF wave;
  DREDGE_DEF dredge;
  Q3D_DEF q3d;        // quasi-3D profiles (off)
  VEG_DEF veg;        // vegetation drag (not wired)
  WAVE_WAVEGRID_DEF wavegrid;      // wave results on the wave grid
  FLOW_WAVEGRID_DEF flowwavegrid;  // flow fields on the wave grid
  GLOBAL_INLINE waveglobal;        // wave-model settings read by other subsystems
  IN_DEF in;          // input dataset readers (no state of their own)
  WATCH_DEF watch;    // stopwatch timers, and the time library's text setting
  EXP_DEF exp;        // the explicit flow solver

  DiagLog log;        // the diagnostic log file and its lock
  SetupFiles setup;   // output files of the set-up, taken on when it is complete
};

}  // namespace zeb
