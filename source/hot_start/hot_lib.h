// Hot start: the routines behind HOT_DEFAULT, HOT_CARDS, HOT_PRINT, HOT_READ,
// HOT_INIT, HOT_WRITE and HOTSTART_FILE_INIT (declared in main/subsystems.h).
//
// KOVA hot-start file (one time step, the time in hours, nullvalue -999, -999
// on full-grid cells without an active cell):
//   <path>Water_Pressure     p = g eta        m^2/s^2
//   <path>Water_Elevation    eta              m
//   <path>Current_Velocity   (u, v)           m/s
// The file is written under a temporary name and renamed over the old one,
// so a crash in the middle of a write leaves the previous state readable.
//
// DEK ASCII hot start (directory ASCII_HotStart, prefix ASCII_HotStart/<stem>):
//   <prefix>.sup             SUPER / SCAT2D  "<prefix>.xy" / DATA    "<file>" ...
//   <prefix>_p.dat, _eta.dat, _vel.dat, _wet.dat   one step each
//   then the carried state (hot_carry_sup.cpp): more datasets, and
//   <prefix>_state.txt named on a STATE line
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Model;
struct DAT_HEADER;

// ---- Settings (hot_settings.cpp) ------------------------------------------------
// The summary lines of HOT_PRINT (first line blank).
std::vector<std::string> hot_summary_lines(const Model& m);
// INITIAL_CONDITION_DATE_TIME as hours after the run's start date; called
// after the card pass, so the order of the two date cards does not matter.
void hot_resolve_start_date(Model& m);

// ---- Start time (hot_init.cpp) -----------------------------------------------------
// The start time of a continued run [h]: ictime when above -1e-20, else
// hstarttime when above -1e-20, else 0.
float hot_start_hours(const Model& m);

// ---- Reading (hot_read.cpp, hot_ascii.cpp) ------------------------------------------
void HOT_READ_KOVA(Model& m);
// The time [h] of a level, pressure or velocity dataset of the state starts
// the run's clock: one that could not be read (unread) or lies before the
// start of the run stops the run, naming the file and the dataset (its path
// in a KOVA file, its name in a DEK file).
void hot_check_state_time(Model& m, const std::string& file, const std::string& dataset, bool unread, float time);
void HOT_READ_SUP(Model& m, const std::string& supfile);
// The DATA and STATE lines of a DEK super file, in order: the keyword, the
// file named and the line number.  Blank lines and lines of other kinds
// (SUPER, SCAT2D, ...) are passed over; a DATA or STATE line that names no
// file stops the run, naming the super file and the line.
struct HotSupLine {
  std::string keyword, path;
  int line = 0;
};
std::vector<HotSupLine> hot_sup_lines(Model& m, const std::string& supfile);
// Every dataset of a DEK state bears the state's time (ictime): one of
// another time stops the run, naming its file.
void hot_sup_check_time(Model& m, const DAT_HEADER& d, const std::string& path);
// The last step of a dataset file of the state holds no more values than its
// ND line gives (ncomp components each, status flags before them when its
// TS line says so) and no item that is no value (a word, a "/"): either
// stops the run, naming the file and the line.
void hot_sup_check_values(Model& m, const std::string& path, const DAT_HEADER& d, int ncomp);
void HOT_READ_DAT(Model& m);

// What a DEK hot-start dataset file holds, from its file name: the kind
// text is the part between the last "_" (or the start) and the last ".".
enum class HotKind { none, eta, vel, p, wet, flux, depth, conc, thick, frac, sal, heat };
struct HotKindText {
  HotKind kind = HotKind::none;
  int n1 = 0;  // face (flux), class (conc, frac) or layer (thick); 0 when none is given
  int n2 = 0;  // layer (frac)
  bool bad_number = false;  // the kind is known but its number text is not a number
};
HotKindText hot_kind_of(const std::string& path);

// ---- Writing (hot_write.cpp, hot_ascii.cpp) -----------------------------------------
// Whether this step writes the single and the recurring hot start.
struct HotDue {
  bool single = false;
  bool recurring = false;
};
HotDue hot_write_due(Model& m);

// ---- Sediment (hot_sed.cpp) ------------------------------------------------------------
// The sediment datasets of a KOVA hot-start file (after the flow's) and of
// a DEK ASCII state (after "Wet").
void hot_write_kova_sediment(Model& m, const std::string& file, const std::string& path, float t);
void hot_write_sup_sediment(Model& m, const std::string& stage);
// Step 9 of the KOVA initial-condition reading: bed, concentrations, layers.
void hot_read_kova_sediment(Model& m, const std::string& file, const std::string& base);
// What a DEK super file gave of the sediment, and the fallbacks for the rest.
struct HotSupSeen {
  bool depth = false;
  int conc = 0, thick = 0, frac = 0;  // datasets read
};
void hot_sup_sediment_fallbacks(Model& m, const HotSupSeen& seen);
// Stops the run when a hot-start file of sediment (file_classes above 0)
// holds another number of size classes than the run; file names it.
void hot_check_class_count(Model& m, int file_classes, const std::string& file);
// The start state: equilibrium concentrations when none were read.
void hot_init_sediment(Model& m);
void HOT_WRITE_KOVA(Model& m, const std::string& file, const std::string& path);
// At the end of the time loop: a hot start this run was to write but never
// wrote (its time was not reached) is warned of, with the time asked for;
// on a cold start a KOVA file under its name is an earlier run's and is
// removed.
void hot_remove_unwritten(Model& m);

// ---- State carried between steps (hot_carry.cpp) -------------------------------------
// The held water, the bed moved by dredging, the dredge operations and the
// structures: written after the other datasets, read after them (what is
// missing is named in one warning), and put in place once the start state
// is set (the start state recomputes the held water and the gates).
void hot_write_kova_carried(Model& m, const std::string& file, const std::string& path, float t);
void hot_read_kova_carried(Model& m, const std::string& file, const std::string& base);
void hot_restore_carried(Model& m);
// The pressure gradient the file keeps, put in place for the first face
// levels of the continued run and, once those are built, again for its first
// iteration; release: the kept copy is dropped.
void hot_restore_gradient(Model& m, bool release);
// The dummy cells as the file keeps them: before the restored state becomes
// the previous time level, and again once the start state is complete.
void hot_restore_dummy_cells(Model& m);
// The cross-shore strings' balance velocities the file keeps, put in place
// before the start state becomes the old time level.
void hot_restore_cross_shore(Model& m);
void WRITE_HOTSTART_SUP(Model& m, const std::string& prefix);
// The same state in the DEK ASCII form (hot_carry_sup.cpp): written under the
// staging prefix after the form's own datasets, read after them.
void hot_write_sup_carried(Model& m, const std::string& stage);
void hot_read_sup_carried(Model& m, const std::string& supfile);

}  // namespace zeb
