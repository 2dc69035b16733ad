// Reading the initial condition of a continued run.
//
// HOT_READ dispatches on the extension of the initial-condition file: "h5"
// a KOVA file (HOT_READ_KOVA, here), "sup" a DEK super file (HOT_READ_SUP).
// The KOVA file is read where it lies, opened read-only: it is never copied,
// so a read-only folder, a file shared by two runs or a file of the user's
// that happens to bear a temporary name all stay untouched.
//
// Of every dataset the last time step is taken; ictime ends as the time of
// the last of water level, water pressure and velocity that was found, and
// those three must bear one time: together they are one state.
// hstarttime is the last time already in the run's own water-level solution
// file, below which the time loop writes no solution output.
#include <cmath>
#include <string>
#include <vector>

#include "core/model.h"
#include "hot_start/hot_lib.h"
#include "input/in_kova_lib.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_def.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The last time stored in the run's water-level solution file, or -1.
float last_solution_time(Model& m) {
  const auto& out = m.out;
  const std::string file(rtrim(out.outgrp[kGrpWse].file));
  const std::string label(rtrim(out.simlabel));
  int err = 0;
  hid_t fid = -1;
  if (!file.empty() && file_exists(file)) KV_OPEN_FILE(file, true, fid, err);
  else err = -1;
  if (err < 0) {
    DIAG_PRINT_MESSAGE(m, "Solution file is missing", " Will create new solution file");
    return -1.0f;
  }
  float last = -1.0f;
  hid_t gid = -1;
  KV_OPEN_GROUP(fid, label + "/Water_Elevation", gid, err);
  if (err < 0) KV_OPEN_GROUP(fid, label + "/Current_Velocity", gid, err);
  if (err >= 0) {
    int nt = 0;
    KV_GET_DATASET_NUM_TIMES(gid, nt, err);
    if (err >= 0 && nt > 0) {
      std::vector<double> times(static_cast<std::size_t>(nt));
      KV_GET_DATASET_TIMES(gid, nt, times.data(), err);
      if (err >= 0) last = static_cast<float>(times.back());
    }
    int e = 0;
    KV_CLOSE_GROUP(gid, e);
  }
  int e = 0;
  KV_CLOSE_FILE(fid, e);
  return last;
}

}  // namespace

void hot_check_state_time(Model& m, const std::string& file, const std::string& dataset, bool unread, float time) {
  if (unread) {
    DIAG_PRINT_ERROR(m, "The time of the hot-start state cannot be read: " + file, "  Dataset: " + dataset,
                     "  The continued run starts its clock at the time of the stored state.");
  }
  if (time < 0.0f) {
    DIAG_PRINT_ERROR(m, "The hot-start state lies before the start of the run: " + file, "  Dataset: " + dataset,
                     "  Time: " + in_number_text(time) + " hrs (hours after the run's start date)");
  }
}

void HOT_READ(Model& m) {
  const auto& hot = m.hot;
  if (!file_exists(hot.icfile)) DIAG_PRINT_ERROR(m, "Unable to find Initial Condition File: ", hot.icfile);
  const std::string ext = FILEEXT(hot.icfile);
  if (ext == "h5") {
    HOT_READ_KOVA(m);
  } else if (ext == "sup") {
    HOT_READ_SUP(m, hot.icfile);
  } else {
    DIAG_PRINT_ERROR(m, "Unknown file type with extension, " + ext);
  }
  // A state without its water levels would start the run from the set-up's.
  if (!hot.hotwseread && !hot.hotpresread) {
    if (ext == "h5")
      DIAG_PRINT_ERROR(m, "The initial-condition file holds no water level: " + std::string(rtrim(hot.icfile)),
                       "  None of the datasets " + std::string(rtrim(hot.icpath)) +
                           "Water_Elevation (or Water_Surface_Elevation, Water_Level, eta, wse)",
                       "  or " + std::string(rtrim(hot.icpath)) + "Water_Pressure is in the file.");
    DIAG_PRINT_ERROR(m, "The initial-condition file holds no water level: " + std::string(rtrim(hot.icfile)),
                     "  It lists no water-level (*_eta.dat) or water-pressure (*_p.dat) dataset.");
  }
}

void HOT_READ_KOVA(Model& m) {
  auto& hot = m.hot;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const std::string file(rtrim(hot.icfile));
  const std::string base(rtrim(hot.icpath));
  const int n = geo.ncellsD;

  DIAG_PRINT_MESSAGE(m, "", "*** Reading Hot Start File ***");

  int nsteps = 0, status = -1;
  double reftime = 0.0;
  float time = -999.0f;
  // Level, pressure and velocity are one state: one time, which starts the clock.
  std::string first;
  float first_time = 0.0f;
  auto state_time = [&](const std::string& path) {
    hot_check_state_time(m, file, path, status == 4, time);
    if (first.empty()) {
      first = path;
      first_time = time;
    } else if (time != first_time) {
      DIAG_PRINT_ERROR(m, "Differing times in the hot-start file: " + file,
                       "  " + first + ": " + in_number_text(first_time) + " hrs",
                       "  " + path + ": " + in_number_text(time) + " hrs");
    }
    hot.ictime = time;
  };

  // Water level, under the first of its names that the file holds.
  for (const char* name : {"Water_Elevation", "Water_Surface_Elevation", "Water_Level", "eta", "wse"}) {
    const std::string path = base + name;
    READSCALLASTH5(m, file, path, nsteps, flow.eta, reftime, time, status);
    if (status >= 0) {
      state_time(path);
      hot.hotwseread = true;
      DIAG_PRINT_MESSAGE(m, "Read water level: " + path);
      for (int i = 1; i <= n; ++i) flow.p(i) = flow.grav * flow.eta(i);
      break;
    }
  }
  if (nsteps > 1) DIAG_PRINT_MESSAGE(m, "Found multiple time steps in: " + file, "  Using last time step");

  // Water pressure.
  {
    const std::string path = base + "Water_Pressure";
    READSCALLASTH5(m, file, path, nsteps, flow.p, reftime, time, status);
    if (status >= 0) {
      state_time(path);
      hot.hotpresread = true;
      DIAG_PRINT_MESSAGE(m, "Read water pressure: " + path, "   Water level calculated from water pressure");
      if (!hot.hotwseread)
        for (int i = 1; i <= n; ++i) flow.eta(i) = flow.p(i) * flow.gravinv;
    }
  }

  // Current velocity: the vector, else the two scalars.
  {
    std::string path = base + "Current_Velocity";
    READVECLASTH5(m, file, path, nsteps, flow.u, flow.v, reftime, time, status);
    bool found = status >= 0;
    // A velocity dataset that is there but cannot be read as a vector.
    const bool unreadable = status < 0 && status != -2;
    const std::string held = unreadable ? in_kova_dataset_held(file, path) : std::string();
    if (!found) {
      path = base + "u";
      READSCALLASTH5(m, file, path, nsteps, flow.u, reftime, time, status);
      if (status >= 0) {
        path = base + "v";
        READSCALLASTH5(m, file, path, nsteps, flow.v, reftime, time, status);
        found = status >= 0;
      }
    }
    hot.hotvelread = found;
    if (!found && unreadable) {
      DIAG_PRINT_ERROR(m, "The current velocity of the hot-start file cannot be read: " + file,
                       "  Path: " + base + "Current_Velocity", "  The group holds: " + held,
                       "  A velocity dataset holds two real components (x, y) per cell.");
    }
    if (found) {
      state_time(path);
      DIAG_PRINT_MESSAGE(m, "Read current velocity: " + path);
    } else {
      DIAG_PRINT_WARNING(m, "Unable to find current velocities ", "    Use one of the following paths and names: ",
                         "      \"Datasets\\Current_Velocity \"", "      \"Datasets\\u \"", "      \"Datasets\\v \"",
                         "   Setting current velocities to zero");
      flow.u.fill(0.0f);
      flow.v.fill(0.0f);
    }
  }

  // Wet/dry flags.  The work array starts as the flags in force, so the
  // dummy cells, which the file does not hold, keep theirs.
  {
    Array<float> work(n);
    for (int i = 1; i <= n; ++i) work(i) = static_cast<float>(flow.iwet(i));
    const std::string path = base + "Wet";
    READSCALLASTH5(m, file, path, nsteps, work, reftime, time, status);
    if (status >= 0) {
      // (A state of a mesh keeps node values, which may lie between.)
      for (int i = 1; i <= geo.ncells; ++i)
        if (!(work(i) >= 0.0f && work(i) <= 1.0f))
          DIAG_PRINT_ERROR(m, "Invalid wet/dry state in a hot-start file: " + file,
                           "  Path: " + path + ", cell " + std::to_string(i) + ": " + in_number_text(work(i)),
                           "  A wet/dry state is 0 (dry) or 1 (wet).");
      hot.hotwetread = true;
      DIAG_PRINT_MESSAGE(m, " Read wet/dry states: " + path);
      for (int i = 1; i <= n; ++i) flow.iwet(i) = static_cast<int>(work(i));
      hot.hotwet = flow.iwet;
    }
  }

  // Face fluxes, face by face until the first one missing.  As above, the
  // dummy cells keep their fluxes.
  hot.hotfluxread = false;
  {
    Array<float> work(n);
    for (int k = 1; k <= geo.nmaxfaces; ++k) {
      for (int i = 1; i <= n; ++i) work(i) = flow.flux(k, i);
      const std::string path = base + "Flux" + std::to_string(k);
      READSCALLASTH5(m, file, path, nsteps, work, reftime, time, status);
      if (status < 0) {
        hot.hotfluxread = false;
        break;
      }
      hot.hotfluxread = true;
      DIAG_PRINT_MESSAGE(m, " Read cell-face fluxes: " + path);
      for (int i = 1; i <= n; ++i) flow.flux(k, i) = work(i);
    }
  }

  // Sediment: bed, concentrations, bed layers.
  hot_read_kova_sediment(m, file, base);

  // Salinity.
  if (m.sal.saltrans && m.sal.sal.allocated()) {
    const std::string path = base + "Salinity";
    READSCALLASTH5(m, file, path, nsteps, m.sal.sal, reftime, time, status);
    if (status >= 0) {
      DIAG_PRINT_MESSAGE(m, "Read salinity concentrations: " + path);
    } else {
      DIAG_PRINT_WARNING(m, "Unable to find initial salinity concentrations", "   Setting salinity concentrations to zero");
      m.sal.sal.fill(0.0f);
    }
  }

  // Temperature: under the solution output's name, else under the name the
  // hot-start writers give it.
  if (m.heat.heattrans && m.heat.heat.allocated()) {
    bool found = false;
    for (const char* name : {"Temperature", "Heat"}) {
      const std::string path = base + name;
      READSCALLASTH5(m, file, path, nsteps, m.heat.heat, reftime, time, status);
      if (status >= 0) {
        DIAG_PRINT_MESSAGE(m, "Read temperatures: " + path);
        found = true;
        break;
      }
    }
    if (!found) {
      DIAG_PRINT_WARNING(m, "Unable to find initial temperatures", "   Setting temperatures to 15 deg");
      m.heat.heat.fill(15.0f);
    }
  }

  // Held water, dredging and structures.
  hot_read_kova_carried(m, file, base);

  // How far the run's own solution output already reaches.
  hot.hstarttime = last_solution_time(m);
}

}  // namespace zeb
