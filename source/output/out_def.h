// Output settings: the simulation label, the output directory and file names,
// the format switches, one switch per optional dataset, the four card time
// lists, the fourteen global output groups, the five save-point groups and
// the four observation-cell lists.
//
// Times of the lists and groups are hours from the start of the run.  A
// global output group writes one KOVA solution file at the times of the
// card time list it follows (tlistno); OUT_INIT copies those times into the
// group and names its file.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

// One card time list (TIME_LIST_k or TIME_SERIES_k).
struct TLIST_TYPE {
  int ntimes = 0;              // 0: the list is empty
  std::vector<double> times;   // output times [h]
};

// One global output group: the file it writes and the times it writes at.
struct OUTPUT_TIME_LIST {
  std::string name;            // "WSE", "VEL", ... (set by OUT_INIT)
  bool active = false;         // follows a time list with at least one time
  bool defname = true;         // file named from the prefix and the group's suffix
  int tlistno = 0;             // card time list followed, 1..4; 0 none
  int nextidx = 0;             // 1-based index of the next time not yet written
  int ntimes = 0;
  // The times of the step last tested (CHECK_TIME_LIST): entries duefirst
  // to duelast (none when duelast < duefirst), decided at the step of
  // clock duesec and number duestep.
  int duefirst = 1, duelast = 0;
  double duesec = -1.0e300;
  int duestep = -1;
  std::vector<double> times;   // the group's output times [h], times[nextidx - 1] is next
  std::string file;            // KOVA solution file
};

// One save-point group (HYDRO, SEDIMENT, SALINITY, WAVES, Morhology).
struct SAVE_PT_GROUP {
  std::string name;
  bool on = false;
  float interval = 0.0f;       // output interval [s]
  int npts = 0;
  int nvar = 0;
  std::vector<int> units_no;         // file unit per variable (set by the save-point writer)
  std::vector<std::string> files;    // file per variable
  std::vector<std::string> units;    // unit text per variable
  std::vector<int> kinds;            // 1 scalar, 2 vector
  std::vector<std::string> vars;     // variable names
  std::vector<int> ids;              // cell id of each point
  std::vector<std::string> names;    // point names, in double quotes
  std::vector<float> x, y;           // point coordinates [m]
  long lastrow = -1;                 // multiple of the interval last written (-1 none)
};

// One observation-cell list (Time_Series, Flow_Rate, Transport, Bed_Composition).
struct OBS_CELL_TYPE {
  std::string name;
  bool on = false;
  float increment = 0.0f;            // output interval [s]
  int nvar = 0;
  std::vector<int> units_no;
  std::vector<std::string> vars;
  std::vector<std::string> files;
  int ncells = 0;
  std::vector<int> cells;            // full-grid cell ids as given on the cards
  std::vector<std::string> names;
  long lastrow = -1;                 // multiple of the increment last written (-1 none)
};

// Numbers of the global output groups.
enum OutGroup : int {
  kGrpWse = 1, kGrpVel, kGrpEddy, kGrpSed, kGrpMorph, kGrpSalt, kGrpWave, kGrpMet, kGrpTrans, kGrpBedcomp,
  kGrpSedfrac, kGrpWaveadv, kGrpFric, kGrpTemperature
};
inline constexpr int kNumOutGroups = 14;

inline constexpr float kOutNull = -999.0f;  // null value of every solution dataset

struct OUT_DEF {
  // ---- Names and formats ------------------------------------------------------
  std::string simlabel;            // first component of dataset paths in solution files
  std::string outpath;             // output directory (ends with its separator to name one)
  std::string outprefix;           // outpath + casename: stem of every output file
  std::string solfile;             // common KOVA solution file, prefix + "_sol.h5"
  std::string diagfile;            // debug datasets, prefix + "_diag.h5"
  std::string tecfile_dat;         // Tecplot snapshot file
  std::string tecfile_his;         // Tecplot history file
  bool write_kova = false;         // KOVA solution output
  bool write_sup = false;          // DEK ASCII solution output
  bool write_tecplot = false;
  bool write_ascii_input = false;  // export of the model inputs to ASCII files
  int kova_compress = 0;           // deflate handed to every dataset created: 1 on, 0 off
  bool use_common_solfile = false; // every group writes into solfile
  bool write_savepts = false;      // save points exist
  bool write_obscells = false;     // observation cells exist
  std::string savept_label;
  int maxsavepts = 1000;           // largest number of points of one save-point group

  // ---- Dataset switches ---------------------------------------------------------
  bool out_velmag = false, out_totvel = false, out_totvelmag = false;
  bool out_pres = false, out_presgrad = false, out_depth = false;
  bool out_preddepth = false, out_predwse = false, out_predvel = false;
  bool out_velcurv = false, out_velgrad = false, out_streamcurv = false, out_wsegrad = false;
  bool out_prescor = false, out_prescorgrad = false, out_volres = false;
  bool out_presres = false, out_velres = false;
  bool out_maxwse = false;         // maximum water level at the end of the run
  bool out_conc = false, out_capac = false, out_concsusp = false, out_fracsusp = false, out_concfrac = false;
  bool out_bedfrac = false, out_thickness = false, out_morph = false;
  bool out_adapttot = false, out_adaptlentot = false, out_adaptlensusp = false, out_adaptlenbed = false;
  bool out_sedcorrtot = false, out_sedcorrsusp = false, out_bedloadvel = false;
  bool out_wavedetails = false, out_wavediss = false, out_waverad = false, out_wavebrkindex = false;
  bool out_wavefracbrk = false, out_wavedisscoef = false, out_waveorbvel = false, out_wavelength = false;
  bool out_wavevel = false, out_wavevelmag = false;
  bool out_rolenergy = false, out_rolstress = false, out_roldiss = false;
  bool out_windvel = false, out_windmag = false, out_windstress = false, out_windstressmag = false;
  bool out_atmpres = false, out_atmpresgrad = false;
  bool out_meanbedshear = false, out_normrough = false, out_normapprough = false;
  bool out_roughtot = false, out_roughripple = false, out_roughmegaripple = false, out_roughdune = false;
  bool out_roughgrain = false, out_roughtrans = false, out_manning = false;
  bool out_cellarea = false;       // "Cell_Area", written once at set-up
  bool out_cellfromcell = false;

  // Debug files of the mesh connectivity and geometry.
  bool out_celltocell = false;     // "_cell2cell.txt"
  bool out_celltonode = false;     // "_cell2node.txt"
  bool out_nodetocell = false;     // "_node2cell.txt"
  bool out_geometry = false;       // "_geo.txt"

  // ---- Time lists and groups (index 1..4 and 1..14; entry 0 unused) ----------------
  std::array<TLIST_TYPE, 5> tlist{};
  std::array<OUTPUT_TIME_LIST, kNumOutGroups + 1> outgrp{};
  std::array<SAVE_PT_GROUP, 6> savept{};
  std::array<OBS_CELL_TYPE, 5> obscell{};

  // ---- DEK ASCII files of this run ---------------------------------------------------
  // The dataset files each super file has listed in this run (super file name ->
  // dataset file names); WRITE_SUP_FILE starts its own list afresh.
  std::map<std::string, std::set<std::string>> dek_listed;

  // ---- Tecplot history ----------------------------------------------------------------
  // The history stream: open from the first history write of the run to the end
  // of the run (out_close_files), closed with the model at the latest.
  std::shared_ptr<std::FILE> tec_his;
};

}  // namespace zeb
