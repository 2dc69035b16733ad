// Output initialisation: the run's reference time, the output file names, the
// fourteen output groups made to agree with the processes switched on, each
// group's own copy of its output times and the check that every output file
// can be written.  The files are prepared when the set-up is complete
// (out_prepare.cpp).
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "hot_start/hot_lib.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

struct GroupName {
  const char* name;
  const char* suffix;
};
constexpr GroupName kGroups[kNumOutGroups + 1] = {
    {"", ""},
    {"WSE", "_wse.h5"},         {"VEL", "_vel.h5"},           {"EDDY", "_visc.h5"},   {"SED", "_sed.h5"},
    {"MORPH", "_morph.h5"},     {"SALT", "_salt.h5"},         {"WAVE", "_wave.h5"},   {"MET", "_met.h5"},
    {"TRANS", "_trans.h5"},     {"BEDCOMP", "_bedcomp.h5"},   {"SEDFRAC", "_sedfrac.h5"},
    {"WAVEADV", "_wave.h5"},    {"FRIC", "_fric.h5"},         {"TEMPERATURE", "_temp.h5"},
};

// An output file name as the files are written: a name of more than 200
// characters would be cut (its ".h5" first), and the output would go to
// another file than the one asked for; the run stops instead.
std::string whole_name(Model& m, std::string s) {
  if (s.size() <= 200) return s;
  DIAG_PRINT_ERROR(m, "An output file name is longer than 200 characters: " + s,
                   "  It has " + std::to_string(s.size()) + " characters; output file names hold at most 200.",
                   "  Shorten the name on its card (or OUTPUT_PATH, or the case name).", "  Card file: " + m.run.ctlfile);
}

// The same file, whichever way its name is written.
bool same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  const auto pa = std::filesystem::weakly_canonical(std::filesystem::path(a), ec1);
  const auto pb = std::filesystem::weakly_canonical(std::filesystem::path(b), ec2);
  if (ec1 || ec2) return a == b;
  return pa == pb;
}

// Every file the cards name as an input.
std::vector<std::string> input_files(const Model& m) {
  std::vector<std::string> in = {m.run.ctlfile, m.run.advfile, m.run.mpfile, m.geo.grdfile, m.geo.telfile,
                                 m.geo.latfile, m.geo.lonfile, m.geo.bathyfile, m.hot.hotsinglefile,
                                 m.hot.hotrecurfile, m.run.wavdatafile, m.run.wavedsetfile_height,
                                 m.run.wavedsetfile_period, m.run.wavedsetfile_dir, m.run.wavedsetfile_diss,
                                 m.run.wavedsetfile_rstress};
  for (const auto& k : m.run.kovainput) in.push_back(k.file);
  return in;
}

}  // namespace

std::vector<std::string> out_files_written(const Model& m) {
  const auto& out = m.out;
  std::vector<std::string> files;
  if (out.out_cellarea) files.push_back(out.solfile);
  for (int k = 1; k <= kNumOutGroups; ++k)
    if (out.outgrp[k].active) files.push_back(out.outgrp[k].file);
  if (out.outgrp[kGrpWse].active && !out.outgrp[kGrpMorph].active && m.dredge.dredging)
    files.push_back(out.outgrp[kGrpMorph].file);
  if (out.out_maxwse && out.write_kova) files.push_back(out.outgrp[kGrpWse].file);
  return files;
}

bool out_is_input_file(const Model& m, const std::string& file) {
  for (const auto& in : input_files(m))
    if (same_file(file, in)) return true;
  return false;
}

namespace {

void refuse_input_names(Model& m, const std::vector<std::string>& written) {
  const auto inputs = input_files(m);
  for (const auto& w : written) {
    for (const auto& in : inputs) {
      if (same_file(w, in)) {
        DIAG_PRINT_ERROR(m, "An output file has the name of an input file: " + w,
                         "  Give the output another name (output path, simulation or file cards).");
      }
    }
  }
}

void copy_group(OUT_DEF& out, int to, int from) {
  out.outgrp[to] = out.outgrp[from];
}

// An output card that names a time list no card filled (its TIME_LIST_k
// deleted, misspelt or left after END_PARAMETERS) writes nothing: say so,
// once per list, naming the groups that follow it.  Groups 9, 11 and 12 write
// no datasets of their own and are not named.
void warn_empty_time_lists(Model& m) {
  const auto& grp = m.out.outgrp;
  for (int k = 1; k <= 4; ++k) {
    std::string names;
    for (int g = 1; g <= kNumOutGroups; ++g) {
      if (g == kGrpTrans || g == kGrpSedfrac || g == kGrpWaveadv) continue;
      if (grp[g].tlistno != k || grp[g].active) continue;
      names += (names.empty() ? "" : ", ") + grp[g].name;
    }
    if (names.empty()) continue;
    const std::string n = std::to_string(k);
    DIAG_PRINT_WARNING(m, "Output follows time list " + n + ", which holds no times: nothing is written for " + names,
                       "  No TIME_LIST_" + n + " or TIME_SERIES_" + n + " card gives the list a time.");
  }
}

// A list whose times all lie before the start or after the end of the run
// writes nothing either.  The start of a continued run is known here only
// when a card gives it; the file's own time is checked again when it is read.
void warn_time_lists_outside_run(Model& m) {
  const auto& out = m.out;
  const auto& grp = out.outgrp;
  constexpr double kNear = static_cast<double>(0.0001f);
  const double start = m.hot.coldstart ? 0.0 : static_cast<double>(hot_start_hours(m));
  const double end = static_cast<double>(m.com.stimet) / 3600.0;
  for (int k = 1; k <= 4; ++k) {
    const TLIST_TYPE& t = out.tlist[k];
    if (t.ntimes <= 0) continue;
    bool inside = false;
    for (int j = 0; j < t.ntimes && !inside; ++j) inside = t.times[j] + kNear >= start && t.times[j] <= end + kNear;
    if (inside) continue;
    std::string names;
    for (int g = 1; g <= kNumOutGroups; ++g) {
      if (g == kGrpTrans || g == kGrpSedfrac || g == kGrpWaveadv) continue;
      if (grp[g].tlistno != k || !grp[g].active) continue;
      names += (names.empty() ? "" : ", ") + grp[g].name;
    }
    if (names.empty()) continue;
    const std::string n = std::to_string(k);
    DIAG_PRINT_WARNING(m,
                       "Output follows time list " + n + ", whose times all lie outside the run: nothing is written for " +
                           names,
                       "  Times of the list: " + in_number_text(t.times.front()) + " to " +
                           in_number_text(t.times[static_cast<std::size_t>(t.ntimes - 1)]) + " hrs",
                       "  The run: " + in_number_text(start) + " to " + in_number_text(end) + " hrs");
  }
}

}  // namespace

std::string_view out_group_suffix(int k) { return kGroups[k].suffix; }

void out_require_writable(Model& m, const std::string& file) {
  const std::string problem = output_file_problem(file);
  if (!problem.empty()) DIAG_PRINT_ERROR(m, "Could not create the output file: " + file, "  " + problem);
}

double out_reference_time(Model& m) {
  auto& com = m.com;
  // The reference time keeps the day count the solution files have always
  // carried and the post-processor reads back: the start date converted with
  // era flag 0, which counts the start year before the common era, so that
  // 1 January 2000 00:00 gives 990923.5 (not the astronomical 2451544.5).
  // The calendar conversion turns that value back into the same date.
  double jul = 0.0;
  int err = 0;
  const bool default_start = com.startyear == 0 && com.startmonth == 0 && com.startday == 0;
  if (default_start) {
    // No start-date card: the start fields keep their initial zeros.  With
    // era flag 0 the year 0 counts as the year 1 of the common era (y = 1 - 0),
    // the one value the conversion refuses to take as a year number; the
    // same count is obtained with era flag 1 and year 1.
    KV_CALENDAR_TO_JULIAN(1, 1, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec, jul, err);
  } else {
    KV_CALENDAR_TO_JULIAN(0, com.startyear, com.startmonth, com.startday, com.starthour, com.startmin, com.startsec,
                          jul, err);
  }
  if (err < 0) {
    DIAG_PRINT_ERROR(m, "The start date is not a calendar date: " + std::to_string(com.startyear) + "-" +
                            std::to_string(com.startmonth) + "-" + std::to_string(com.startday),
                     "  Check the card STARTING_DATE_TIME.");
  }
  return jul;
}

void OUT_INIT(Model& m) {
  auto& out = m.out;
  auto& com = m.com;
  auto& grp = out.outgrp;

  com.reftime = out_reference_time(m);

  const std::string prefix = whole_name(m, std::string(rtrim(out.outpath)) + std::string(rtrim(m.run.casename)));
  out.outprefix = prefix;
  out.tecfile_his = whole_name(m, prefix + "_tecplot.his");
  out.tecfile_dat = whole_name(m, prefix + "_tecplot.dat");
  out.solfile = whole_name(m, prefix + "_sol.h5");
  out.diagfile = whole_name(m, prefix + "_diag.h5");

  for (int k = 1; k <= kNumOutGroups; ++k)
    if (grp[k].defname) grp[k].file = whole_name(m, prefix + kGroups[k].suffix);
  if (m.run.cardversion < 3.8f || out.use_common_solfile)
    for (int k = 1; k <= kNumOutGroups; ++k) grp[k].file = out.solfile;
  for (int k = 1; k <= kNumOutGroups; ++k) {
    grp[k].name = kGroups[k].name;
    grp[k].nextidx = 1;
  }

  // Groups and switches of processes that are off.
  const bool sed = m.sed.sedtrans, sal = m.sal.saltrans, heat = m.heat.heattrans;
  // The flow step keeps no predicted depth, level or velocity (with the
  // predictor-corrector scheme or without): their datasets cannot be written.
  std::string predicted;
  for (const auto& [on, name] : {std::pair{out.out_preddepth, "Pred_Water_Depth"},
                                 std::pair{out.out_predwse, "Pred_Water_Elevation"},
                                 std::pair{out.out_predvel, "Predicted_Current_Velocity"}})
    if (on) predicted += (predicted.empty() ? "  " : ", ") + std::string(name);
  if (!predicted.empty())
    DIAG_PRINT_WARNING(m, "Predicted datasets are not written by this version of ZEB2D:", predicted,
                       "  The flow step keeps no predicted depth, water level or velocity.");
  out.out_preddepth = out.out_predwse = out.out_predvel = false;
  if (!sed) {
    grp[kGrpSed].tlistno = grp[kGrpBedcomp].tlistno = grp[kGrpSedfrac].tlistno = 0;
    if (!m.geo.bathyupdate) grp[kGrpMorph].tlistno = 0;
  }
  if (!sal) grp[kGrpSalt].tlistno = 0;
  // HEAT_OUT_TIMES_LIST names the temperature group's list; without it the
  // group follows list 1.
  if (!heat) grp[kGrpTemperature].tlistno = 0;
  else if (!m.heat.heatoutlist_card) grp[kGrpTemperature].tlistno = 1;
  if (!sed) {
    if (!sal && !heat) grp[kGrpTrans].tlistno = 0;
    out.out_morph = false;
  }
  // The adaptation-length switches follow the adaptation method of the
  // sediment model, which is off here.
  out.out_adaptlentot = out.out_adaptlensusp = out.out_adaptlenbed = false;
  const bool waves = m.run.runmode >= 3 || m.wave.waveconst;
  if (!waves) {
    grp[kGrpWave].tlistno = grp[kGrpWaveadv].tlistno = 0;
    out.out_wavedetails = out.out_wavediss = out.out_waverad = out.out_wavefracbrk = false;
    out.out_wavedisscoef = out.out_waveorbvel = out.out_wavelength = out.out_wavevel = false;
    out.out_wavevelmag = out.out_rolenergy = out.out_rolstress = false;
  } else {
    if (out.out_wavedetails) {
      out.out_wavediss = out.out_wavebrkindex = out.out_waverad = out.out_wavefracbrk = true;
      out.out_waveorbvel = out.out_wavelength = out.out_rolenergy = out.out_rolstress = true;
    }
    if (!m.rol.roller) out.out_rolenergy = out.out_rolstress = out.out_roldiss = false;
    if (!m.flow.waveflux) out.out_wavevel = out.out_wavevelmag = false;
  }
  const auto& met = m.met;
  if (!met.wind_sta_on && !met.wind_curve_on && !met.wind_field_on) {
    grp[kGrpMet].tlistno = 0;
    out.out_windmag = out.out_windstress = out.out_windstressmag = false;
  }
  if (!met.pres_curve_on && !met.pres_field_on) out.out_atmpres = out.out_atmpresgrad = false;
  if (com.nfsch == 0) {
    if (m.diag.debug_mode) out.out_presres = out.out_velres = true;
  } else {
    out.out_presres = out.out_velres = false;
  }

  if ((out.out_meanbedshear || out.out_normrough || out.out_normapprough) && grp[kGrpFric].tlistno == 0)
    copy_group(out, kGrpFric, kGrpVel);
  if (grp[kGrpFric].tlistno != 0) {
    out.out_roughtot = out.out_roughripple = out.out_roughmegaripple = out.out_roughdune = true;
    out.out_roughgrain = out.out_roughtrans = out.out_manning = true;
  }

  const std::string carddir(rtrim(m.run.flowpath));
  for (int k = 1; k <= kNumOutGroups; ++k) {
    OUTPUT_TIME_LIST& g = grp[k];
    g.active = false;
    g.ntimes = 0;
    g.duefirst = 1;
    g.duelast = 0;
    g.duesec = -1.0e300;
    g.duestep = -1;
    if (g.tlistno < 1 || g.tlistno > 4) continue;
    const TLIST_TYPE& t = out.tlist[g.tlistno];
    g.ntimes = t.ntimes;
    if (g.ntimes <= 0) continue;
    // In rising order: the output steps walk a group's times one way
    // (a time series may give them in any order).
    g.times = t.times;
    std::sort(g.times.begin(), g.times.end());
    g.nextidx = 1;
    g.active = true;
    // The times before the start are not written: the run holds no state of
    // theirs (a continued run keeps the earlier run's records of them).
    const double start = static_cast<double>(com.timehrs);
    while (g.nextidx <= g.ntimes && g.times[g.nextidx - 1] + out_same_time(start) < start) g.nextidx += 1;
    std::string dir, name, ext;
    FILEPARTS(g.file, dir, name, ext);
    if (dir.empty()) g.file = whole_name(m, carddir + g.file);
  }

  warn_empty_time_lists(m);
  warn_time_lists_outside_run(m);

  if (grp[kGrpTrans].tlistno != 0) {
    if (grp[kGrpSed].tlistno == 0 && sed) copy_group(out, kGrpSed, kGrpTrans);
    if (grp[kGrpSalt].tlistno == 0 && sal) copy_group(out, kGrpSalt, kGrpTrans);
  }
  if (grp[kGrpWave].tlistno != 0 && grp[kGrpWaveadv].tlistno == 0 && out.out_wavedetails && m.run.waveon)
    copy_group(out, kGrpWaveadv, kGrpWave);
  // The total velocity (current plus wave mass flux) differs from the current
  // only with the wave mass flux in the momentum equations.
  if (!m.flow.waveflux) out.out_totvel = out.out_wavevel = out.out_wavevelmag = false;
  if (!out.out_totvel) out.out_totvelmag = false;

  const auto written = out_files_written(m);
  refuse_input_names(m, written);
  // A file that cannot be written stops the run now, not at its first output
  // time: the KOVA files (the cell areas go to theirs below, whatever the format).
  if (out.write_kova) {
    for (const auto& f : written) out_require_writable(m, f);
  } else if (out.out_cellarea) {
    out_require_writable(m, out.solfile);
  }
  if (out.write_tecplot) {
    out_require_writable(m, out.tecfile_dat);
    out_require_writable(m, out.tecfile_his);
  }
  // The files themselves are taken on when every input is read and checked.
  setup_check(m, out_check_files);
  after_setup(m, out_prepare_files);
}

}  // namespace zeb
