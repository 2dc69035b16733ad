// The KOVA dataset readers (in_kova_lib.h).  They share one sequence: open the
// file and the dataset group, check the value count against the grid, read the
// step (and, as the reader needs, the step count, the times and the reference
// time), close, and carry the step onto the active cells.
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "input/in_full_grid.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kUnread = -999.0f;        // a time that could not be read
constexpr double kUnreadRef = -999.0;     // a reference time that could not be read

// Which step a reader reads.
enum class Pick { first, given, last, nearest };

// One read: the request, what came back, and the messages that differ
// between the readers.
struct Read {
  Pick pick = Pick::first;
  int ncomp = 1;            // 1 scalar, 2 vector
  int step = 1;             // given step (in), step read (out)
  float want = 0.0f;        // requested time (nearest)
  bool path_fatal = false;  // a path that cannot be opened stops the run
  bool values_fatal = false;
  bool vector_messages = false;  // the vector readers' texts end with a blank
  const char* values_message = "";
  bool step_line_on_stamp = false;

  int nsteps = 0;
  float time = kUnread;
  double reftime = kUnreadRef;
  int status = 0;
};

// The open file and group; a file that cannot be opened stops the run.
// Returns false (status -2) when the path cannot be opened.
bool open_dataset(Model& m, KovaInput& in, Read& r) {
  if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Could not open file: ", in.file());
  if (in.open_group(in.path()) >= 0) return true;
  in.close();
  if (r.path_fatal) DIAG_PRINT_ERROR(m, "Could not open dataset from", in.file_line(), in.path_line());
  r.status = -2;
  return false;
}

// A dataset must hold one value per full-grid cell.
void check_value_count(Model& m, KovaInput& in) {
  int n = 0, st = 0;
  KV_GET_DATASET_NUMVALS(in.group_id(), n, st);
  if (st < 0 || n == m.geo.ncellsfull) return;  // not a dataset: the value read reports it
  DIAG_PRINT_ERROR(m, "Dataset does not match the grid:", in.file_line(), in.path_line(),
                   " " + std::string("  Values per time step:") + list_directed(n),
                   " " + std::string("  Full-grid cells:") + list_directed(m.geo.ncellsfull));
}

// A vector dataset holds two components (x, y) per value.
void check_components(Model& m, KovaInput& in) {
  int c = 0, st = 0;
  KV_GET_DATASET_NUMCOMPONENTS(in.group_id(), c, st);
  if (st < 0 || c == 2) return;  // not a vector dataset: the value read reports it
  DIAG_PRINT_ERROR(m, "Vector dataset does not hold two components (x, y):", in.file_line(), in.path_line(),
                   " " + std::string("  Components per value:") + list_directed(c));
}

// Stored times are finite and do not decrease: the last step is the latest
// state, and a step found by its time is the one meant.
void check_times(Model& m, const std::string& file_line, const std::string& path_line,
                 const std::vector<double>& times) {
  for (std::size_t i = 0; i < times.size(); ++i) {
    const int step = static_cast<int>(i) + 1;
    if (!std::isfinite(times[i]))
      DIAG_PRINT_ERROR(m, "Dataset time is not a finite number:", file_line, path_line, KovaInput::step_line(step),
                       " " + std::string("  Time: ") + in_number_text(times[i]));
    if (i > 0 && times[i] < times[i - 1])
      DIAG_PRINT_ERROR(m, "Dataset times decrease:", file_line, path_line, KovaInput::step_line(step),
                       " " + std::string("  Time: ") + in_number_text(times[i]) + " after " +
                           in_number_text(times[i - 1]));
  }
}

// Every value that reaches a cell is a finite number.
void check_values(Model& m, KovaInput& in, const Read& r, const std::vector<float>& full) {
  const int id = in_first_nonfinite(m, full.data(), r.ncomp);
  if (id == 0) return;
  std::string value;
  for (int c = 0; c < r.ncomp; ++c)
    value += " " + in_number_text(full[static_cast<std::size_t>(id - 1) * static_cast<std::size_t>(r.ncomp) +
                                     static_cast<std::size_t>(c)]);
  DIAG_PRINT_ERROR(m, "Dataset value is not a finite number:", in.file_line(), in.path_line(),
                   KovaInput::step_line(r.step),
                   " " + std::string("  Full-grid cell:") + list_directed(id) + "  Value:" + value);
}

void read_reference_time(Model& m, KovaInput& in, Read& r) {
  int st = 0;
  KV_GET_DATASET_REFTIME(in.group_id(), r.reftime, st);
  if (st >= 0) return;
  r.reftime = kUnreadRef;
  DIAG_PRINT_WARNING(m, "Could not read reference time from", in.file_line(), in.path_line());
  if (r.status == 0) r.status = 5;  // a failed time (4) is the weightier report
}

// The nearest stored time, compared in double precision; of two equally near
// times the earlier wins.
int nearest_step(const std::vector<double>& times, float want, double& best) {
  best = 1.0e9;
  int step = 1;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double d = std::fabs(static_cast<double>(want) - times[i]);
    if (d < best) {
      best = d;
      step = static_cast<int>(i) + 1;
    }
  }
  return step;
}

// Reads one step into full (ncellsfull values, ncomp components each).
// Returns false, with the status set, when the reader gives up without
// delivering values.
bool read_dataset(Model& m, const std::string& file, const std::string& path, Read& r, std::vector<float>& full) {
  KovaInput in(file, path);
  if (!open_dataset(m, in, r)) return false;
  check_value_count(m, in);
  if (r.ncomp == 2) check_components(m, in);

  int st0 = 0;
  // Every reader checks the times, also one that reads a fixed step: a
  // dataset whose times are broken is broken as a whole.  Times stored in the
  // right count but not as numbers are the one fault a reader goes on with.
  std::vector<double> times;
  const bool times_ok = in_kova_checked_times(m, in.group_id(), in.file(), in.path(), times);
  r.nsteps = static_cast<int>(times.size());
  switch (r.pick) {
    case Pick::first:
      r.step = 1;
      break;
    case Pick::given:
      break;
    case Pick::last:
      KV_GET_DATASET_NUM_TIMES(in.group_id(), r.nsteps, st0);
      r.step = r.nsteps;
      break;
    case Pick::nearest: {
      double best = 0.0;
      r.step = times_ok ? nearest_step(times, r.want, best) : 1;
      if (!times_ok) {
        KV_GET_DATASET_NUM_TIMES(in.group_id(), r.nsteps, st0);
        DIAG_PRINT_WARNING(m, r.vector_messages ? "Could not read times from " : "Could not read times from",
                           in.file_line(), in.path_line(), KovaInput::step_line(r.nsteps));
        r.status = 4;
      } else if (best > static_cast<double>(0.001f)) {
        DIAG_PRINT_WARNING(m, "Could not find time: ", in.file_line(), in.path_line(),
                           " " + std::string("  Time: ") + list_directed(r.want) + " hrs");
      }
      break;
    }
  }

  // The values of the step.
  const int n = m.geo.ncellsfull;
  full.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(r.ncomp), 0.0f);
  int st = 0;
  if (r.ncomp == 1) KV_READ_SCALAR_VALUES_TIMESTEP(in.group_id(), r.step, n, full.data(), st);
  else KV_READ_VECTOR_VALUES_TIMESTEP(in.group_id(), r.step, n, r.ncomp, full.data(), st);
  if (st < 0) {
    const std::string held = " " + std::string("  The group holds: ") + kova_dataset_description(in.group_id());
    in.close();
    if (r.values_fatal) {
      const int shown = r.pick == Pick::nearest ? r.nsteps : r.step;
      if (r.pick == Pick::first) DIAG_PRINT_ERROR(m, r.values_message, in.file_line(), in.path_line(), held);
      DIAG_PRINT_ERROR(m, r.values_message, in.file_line(), in.path_line(), KovaInput::step_line(shown), held);
    }
    r.status = r.pick == Pick::given ? 3 : st;
    return false;
  }
  check_values(m, in, r, full);

  // The time of the step and the reference time.
  if (r.pick == Pick::given || r.pick == Pick::last) {
    if (times_ok && r.step >= 1 && r.step <= r.nsteps) {
      r.time = static_cast<float>(times[static_cast<std::size_t>(r.step - 1)]);
    } else {
      r.time = kUnread;
      r.status = 4;
      if (r.pick == Pick::last)
        DIAG_PRINT_WARNING(m, r.vector_messages ? "Could not read times from " : "Could not read times from",
                           in.file_line(), in.path_line(), KovaInput::step_line(r.step));
      else if (r.step_line_on_stamp)
        DIAG_PRINT_WARNING(m, "Could not read time stamp from", in.file_line(), in.path_line(),
                           KovaInput::step_line(r.step));
      else
        DIAG_PRINT_WARNING(m, "Could not read time stamp from", in.file_line(), in.path_line());
    }
  }
  if (r.pick == Pick::last || r.pick == Pick::nearest) read_reference_time(m, in, r);
  in.close();
  return true;
}

void deliver(const Model& m, const std::vector<float>& full, Array<float>& values) {
  Array<float> f(m.geo.ncellsfull);
  f.storage() = full;
  in_full_to_cells(m, f, values);
}

void deliver(const Model& m, const std::vector<float>& full, Array<float>& x, Array<float>& y) {
  Array<float, 2> f(2, m.geo.ncellsfull);
  f.storage() = full;
  in_full_to_cells(m, f, x, y);
}

}  // namespace

bool in_kova_checked_times(Model& m, hid_t gid, const std::string& file, const std::string& path,
                           std::vector<double>& times) {
  const std::string fl = " " + std::string("  File: ") + std::string(rtrim(file));
  const std::string pl = " " + std::string("  Path: ") + std::string(rtrim(path));
  int nsteps = 0, rows = 0, st = 0;
  times.clear();
  KV_GET_DATASET_NUM_TIMES(gid, nsteps, st);
  if (st < 0)
    DIAG_PRINT_ERROR(m, "Dataset has no readable times:", fl, pl, " " + std::string("  The group holds: ") +
                                                                     kova_dataset_description(gid));
  KV_GET_DATASET_NUM_VALUE_ROWS(gid, rows, st);
  if (st >= 0 && rows != nsteps)
    DIAG_PRINT_ERROR(m, "Dataset steps do not match its times:", fl, pl,
                     " " + std::string("  Times:") + list_directed(nsteps) + "  Rows of values:" + list_directed(rows),
                     " " + std::string("  Every stored step has one time."));
  if (nsteps < 1) DIAG_PRINT_ERROR(m, "Dataset holds no time step:", fl, pl);
  times.assign(static_cast<std::size_t>(nsteps), 0.0);
  KV_GET_DATASET_TIMES(gid, nsteps, times.data(), st);
  if (st < 0) {
    times.clear();
    return false;
  }
  check_times(m, fl, pl, times);
  return true;
}

std::string in_kova_dataset_held(const std::string& file, const std::string& path) {
  KovaInput in(file, path);
  if (in.open_file() < 0) return "a file that cannot be opened as a KOVA file";
  if (in.open_group(in.path()) < 0) return "no group of that path";
  return kova_dataset_description(in.group_id());
}

void READSCALH5(Model& m, const std::string& file, const std::string& path, Array<float>& values, int& status) {
  Read r;
  r.pick = Pick::first;
  r.path_fatal = true;
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) deliver(m, full, values);
  status = r.status;
}

void READVECH5(Model& m, const std::string& file, const std::string& path, Array<float>& x, Array<float>& y,
               int& status) {
  Read r;
  r.pick = Pick::first;
  r.ncomp = 2;
  r.path_fatal = true;
  r.values_fatal = true;
  r.values_message = "Could not read vector dataset from";
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) deliver(m, full, x, y);
  status = r.status;
}

void READSCALSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                    Array<float>& values, int& status) {
  Read r;
  r.pick = Pick::given;
  r.step = step;
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, values);
    time = r.time;
  }
  status = r.status;
}

void READVECSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                   Array<float>& x, Array<float>& y, int& status) {
  Read r;
  r.pick = Pick::given;
  r.ncomp = 2;
  r.step = step;
  r.step_line_on_stamp = true;
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, x, y);
    time = r.time;
  }
  status = r.status;
}

void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array<float>& values,
                    double& reftime, float& time, int& status) {
  Read r;
  r.pick = Pick::last;
  r.values_fatal = true;
  r.values_message = "Could not read last time step scalar values from";
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, values);
    nsteps = r.nsteps;
    time = r.time;
    reftime = r.reftime;
  }
  status = r.status;
}

void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array<float>& x,
                   Array<float>& y, double& reftime, float& time, int& status) {
  Read r;
  r.pick = Pick::last;
  r.ncomp = 2;
  r.vector_messages = true;
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, x, y);
    nsteps = r.nsteps;
    time = r.time;
    reftime = r.reftime;
  }
  status = r.status;
}

void READSCALTIMEH5(Model& m, const std::string& file, const std::string& path, float time, Array<float>& values,
                    double& reftime, int& status) {
  Read r;
  r.pick = Pick::nearest;
  r.want = time;
  r.values_fatal = true;
  r.values_message = "Could not read last time step scalar values from";
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, values);
    reftime = r.reftime;
  }
  status = r.status;
}

void READVECTIMEH5(Model& m, const std::string& file, const std::string& path, float time, Array<float>& x,
                   Array<float>& y, double& reftime, int& status) {
  Read r;
  r.pick = Pick::nearest;
  r.want = time;
  r.ncomp = 2;
  r.vector_messages = true;
  std::vector<float> full;
  if (read_dataset(m, file, path, r, full)) {
    deliver(m, full, x, y);
    reftime = r.reftime;
  }
  status = r.status;
}

}  // namespace zeb
