// The output library: time lists, the output-time test, the KOVA dataset
// writers and the global KOVA solution output.
#pragma once

#include <hdf5.h>

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;

// ---- Time lists (out_timelist.cpp) --------------------------------------------------
// One group of evenly spaced times: start, end and increment, in the card's unit.
struct TimeGroup {
  double start = 0.0, end = 0.0, increment = 0.0;
};
// The groups expanded and merged into one ascending list: group m gives
// start + increment (i - 1), i = 1 .. int((end - start) / increment) + 1
// (its start alone when the increment is not positive); a value within 0.01
// increments of the last value kept is dropped.
std::vector<double> expand_time_groups(const std::vector<TimeGroup>& groups);
// The number of times a group gives before the merge (as a real: it may be
// far beyond any integer, or NaN for values without meaning).
double time_group_count(const TimeGroup& g);
// The most times one time list or time series may hold: ten million output
// times is far beyond any run, and the list is held in memory.
inline constexpr long kMaxOutputTimes = 10000000;
// TIME_LIST_k: reads the card line the stream has just passed and fills time list k in hours.
void READ_TIME_LIST(Model& m, CardStream& cs, int k);
// The time list an output group follows, from a card such as
// WSE_OUT_TIMES_LIST that the stream has just passed: 1 to 4 name
// TIME_LIST_1 .. TIME_LIST_4, 0 writes nothing; any other number stops the
// run with the card's file and line (a group on a list that does not exist
// would write nothing without a word).
int out_time_list_number(Model& m, CardStream& cs, std::string_view card);

// ---- Output-time test (out_time.cpp) --------------------------------------------------
// Each listed time of a group is written once, from the step nearest to it:
// a step at time T [h] of length dt takes the times not written yet up to
// T + dt/2 (a time halfway between two steps goes to the earlier).  Decided
// once per step, so the KOVA and the ASCII writer of a step write the same
// times.  True when group k has a time at this step; timehrs and ctime are
// then snapped to its last one (the one nearest the step).
bool CHECK_TIME_LIST(Model& m, int k);
// Snaps timehrs and ctime to a listed time t [h].
void out_snap_time(Model& m, double t);
// Two times [h] near `hours` closer than this are one time: a few steps of
// the single-precision clock that stamps the records (about 3 microseconds
// near 20 s, 2 ms near 1000 h).  A record or a listed time further before
// the start of a run is before it.
double out_same_time(double hours);
// Calls write() once for every time of group k at this step, the clock
// snapped to each in turn (several when the step is longer than the list's
// spacing: each is written from this, the nearest, step).
template <class F>
void out_each_due_time(Model& m, int k, F&& write) {
  if (!CHECK_TIME_LIST(m, k)) return;
  const auto& g = m.out.outgrp[k];
  for (int i = g.duefirst; i <= g.duelast; ++i) {
    out_snap_time(m, g.times[static_cast<std::size_t>(i - 1)]);
    write();
  }
}
// The output announcement, once per step: prints and sets done when done is false.
void PRINT_OUTPUT_HEADER(Model& m, bool& done);

// ---- KOVA dataset writers (out_kova_writers.cpp) ----------------------------------------
// Appends one step of a cell field (values over cells 1..ncellsD, active
// numbering) at `time` hours to the dataset grouppath + name of `file`,
// creating the file and the dataset when needed.  The values go to the full
// grid (or the mesh nodes), -999 where no active cell is or, with select other
// than 1, where the cell is dry.
void WRITESCALH5(Model& m, const std::string& file, std::string_view grouppath, std::string_view name,
                 const Array<float>& values, std::string_view units, float time, int select);
void WRITEVECH5(Model& m, const std::string& file, std::string_view grouppath, std::string_view name,
                const Array<float>& x, const Array<float>& y, std::string_view units, float time, int select);
// The dataset group at path in an open file, created with its attributes
// (reference time, null value, location) when it does not exist: kind 1
// scalar, 2 vector.  error: the last KOVA status.
void OPEN_CREATE_DATASET(Model& m, hid_t fid, std::string_view path, hid_t& gid, int kind, std::string_view units,
                         int& error);

// ---- Global KOVA output (out_kova_global.cpp) ---------------------------------------------
// Writes every output group that is due this step.
void WRITE_OUTPUT_KOVA(Model& m, bool& header);

// ---- Global DEK ASCII output (out_dek_global.cpp) -------------------------------------------
// Writes every output group that is due this step as DEK ASCII datasets.
void WRITE_OUTPUT_SUP(Model& m, bool& header);

// ---- Tecplot files (out_tecplot.cpp) ---------------------------------------------------------
// The snapshot (rewritten) and one zone more of the history, which is opened
// at its first write of the run.
void WRITE_TECPLOT_DAT(Model& m);
void WRITE_TECPLOT_HIS(Model& m);

// ---- Per-step dispatch (out_dispatch.cpp) ----------------------------------------------------
// The Tecplot part of the step's output: snapshot at even, history at every twelfth step count.
void WRITE_OUTPUT_TECPLOT(Model& m);

// ---- Debug dump (out_debug.cpp) --------------------------------------------------------------
void WRITE_DEBUG_KOVA(Model& m);
void WRITE_DEBUG_SUP(Model& m);

// ---- Series files of save points and observation cells (out_series.cpp) ----------------------
// A row is due when timesec lies within 0.5 s of a whole multiple n of the
// interval [s], on either side, and no row was written at that multiple yet
// (lastrow holds the last n written; -1 none).  An interval that is not
// positive is never due.
bool out_row_due(double timesec, double interval, long& lastrow);
// One row: the head, then each value as a blank and 1PE11.4, perline values
// to a line (a continuation line begins with its first value's blank).
std::string out_series_row(std::string_view head, std::span<const float> values, int perline);
// A report a continued run goes on writing: the file keeps its header lines
// and the rows up to the start of the continued run, and loses the rows
// after it (an earlier, longer run's) and whatever follows the rows (an end
// line), so that the rows the continued run appends make the file the
// uninterrupted run writes.  A row is row_lines lines, the first beginning
// with its time [h] (blanks before it; a comma or blank after it).  The file
// is rewritten in place: a stream open for appending writes on after it.  A
// file that does not exist is left so.
void out_series_resume(Model& m, const std::string& file, std::size_t header_lines, std::size_t row_lines,
                       double start_hours);
// Whether a report with this stem was begun by a run this one continues.
bool out_series_continues(const Model& m, const std::string& file);
// A text file opened for writing ("w") or appending ("a"); a file that cannot
// be opened or written stops the run with its name.
class SeriesFile {
 public:
  SeriesFile(Model& m, const std::string& file, const char* mode);
  ~SeriesFile();
  SeriesFile(const SeriesFile&) = delete;
  SeriesFile& operator=(const SeriesFile&) = delete;
  void put(std::string_view text);   // as given
  void line(std::string_view text);  // and a line end
  void truncate_here();              // the file ends where the writing stands
  void close();

 private:
  [[noreturn]] void fail();
  Model& m_;
  std::string file_;
  std::string where_;  // the file written: file_, or its staged file during the set-up
  std::FILE* f_ = nullptr;
};

// A continued run's observation-cell and save-point files keep the rows up
// to its start, the clock's time (out_series_resume); the row of the start
// time is the earlier run's.
void obs_cell_resume(Model& m);
void save_point_resume(Model& m);

// ---- Save points (out_savepts.cpp) -------------------------------------------------------------
// The header of variable j of save-point group g, written to an open file.
void WRITE_SAVEPT_HEADER(Model& m, SeriesFile& f, int npts, int g, int j);
// Writes the due rows of the current time.
void WRITE_SAVE_POINT(Model& m);
// Appends one row of variable j of group g: the values of the points' cells.
void WRITE_SAVEPT_SCALAR(Model& m, int g, int j, const Array<float>& values);
// Vector twin: x and y in local grid axes, written in world axes (rotated by
// the grid's azimuth at the points' cells only).
void WRITE_SAVEPT_VECTOR(Model& m, int g, int j, const Array<float>& x, const Array<float>& y);
// The nearest active cell to (x, y): cell centres on meshes, world centres on
// the other grids; the lowest-numbered cell wins a tie.
int savept_nearest_cell(const Model& m, float x, float y);

// ---- Observation cells (out_obscells.cpp) --------------------------------------------------------
// Writes the due rows of the current time.
void WRITE_OBS_CELL(Model& m);
// The velocity-profile lines of the cells of list 1 (quasi-3D mode only).
void WRITE_OBS_VELPRO(Model& m);
// One row of the given values (over all cells) at the cells of list k, to its variable j.
void WRITE_OBS_VAR(Model& m, int k, int j, const Array<float>& values);
// Whether variable j of observation list k gets a file in this run.
bool obs_var_written(const Model& m, int k, int j);

// ---- Initialisation (out_init.cpp) -----------------------------------------------------------
// The run's reference time from the start date (see out_init.cpp for the day count).
double out_reference_time(Model& m);
// The default file suffix of each group (index 1..14).
std::string_view out_group_suffix(int k);
// Stops the run when the output file cannot be written (its directory
// missing, a directory or another non-regular file in its place, no
// permission), naming the file and the reason.
void out_require_writable(Model& m, const std::string& file);
// The KOVA files this run writes into: the common file when it takes the
// cell areas, every active group's file, the morphology file when the
// water-level group writes its bed datasets there, and the water-level file
// for the maximum water level.
std::vector<std::string> out_files_written(const Model& m);
// Whether the cards read the file as an input.
bool out_is_input_file(const Model& m, const std::string& file);

// ---- Preparing the files (out_prepare.cpp) ---------------------------------------------
// Checked first when the set-up is complete, before any file is touched: a
// continued run stops here, naming the file, when a file it would cut back
// (KOVA solution and statistics files, DEK ASCII dataset files, the Tecplot
// history) cannot be read or written.
void out_check_files(Model& m);
// Done when the set-up is complete: a cold start removes the files of an
// earlier run, a continued run cuts each file it writes a series into back to
// the records before its start (the log says how many were kept, replaced
// and removed); the debug file is removed; the DEK ASCII super and coordinate
// files and the cell areas are written.
void out_prepare_files(Model& m);

// ---- Text writers (out_text_writers.cpp) ------------------------------------------------
// Time-series data file:
//   TIME_SERIES
//   "title"  "name"  ncol(I6)  seconds(I6)  "MM/DD/YYYY HH:MM:SS"
//   time(F13.3) blank values(F11.4 each, 10000 to a line)
// OPEN_TSD creates the file with its two header lines (ncol = n + 1, the date
// from the day number refday); APPEND_TSD adds one row to an existing file.
void OPEN_TSD(Model& m, const std::string& file, const std::string& title, const std::string& name, int n,
              int seconds, double refday);
void APPEND_TSD(Model& m, const std::string& file, int n, float time, const float* values);
// A whole series in free format: mode 0 creates the file with the header
// only, 1 creates it with the header and the rows, 2 or more append the rows
// to a file that must exist.
void WRITE_TSD(Model& m, const std::string& file, const std::string& title, int mode, const std::string& name,
               int ncol, int nrow, double refday, const float* times, const float* values);
// Text column file subdir/<base of file>_<name>.txt (no subdir: in the working
// directory): "ncellsfull ncomp     !Number of cells, Number of dimensions",
// then the full-grid values (mesh: node values) as E10.3, 25 to a line, two
// blanks between values and one blank inside a vector pair; -999 where no
// active (flag other than 1: wet) cell is.  The subdirectory is created.
void WRITESCALTXT(Model& m, const std::string& file, const std::string& subdir, const std::string& name,
                  const Array<float>& values, int flag);
void WRITEVECTXT(Model& m, const std::string& file, const std::string& subdir, const std::string& name,
                 const Array<float>& x, const Array<float>& y, int flag);
// Curve file folder/<prefix><infix><number>.xys: "XYS 2 n """, then per point
// x and y as F10.2 without leading blanks, one blank between; a zero of
// either sign is written 0.00.
void WRITE_XYS(Model& m, int number, const std::string& folder, const std::string& prefix, const std::string& infix,
               int n, const float* x, const float* y);
// A real as Fw.d with w = 10 and its leading blanks removed (zero unsigned).
std::string out_curve_number(double v, int d);
// Creates the directory when it does not exist; stops the run with "Failed to
// create subdirectory- " when that fails.
void out_make_directory(Model& m, const std::string& dir);

}  // namespace zeb
