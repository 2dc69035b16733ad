// ADCIRC fort.63 and fort.64 step readers.
#include "input/adcirc_steps.h"

#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/text_file.h"
#include "utilities/diag_lib.h"

namespace zeb {

// Takes ADCIRC output in line by line and copies one time step per call into the caller's arrays.
// READSTEP63 and READSTEP64 get the time through read_step_time, then the node values. Their
// readers come from reader(), which draws its lines through read_line, so the position and line
// count advance together. The header lines must be consumed before the first step, and steps can
// only be taken in file order, since neither function goes back.
bool AdcircStepFile::open(const std::string& path) {
  close();
  problem_ = open_input_file(path, in_);
  if (!problem_.empty()) return false;
  path_ = path;
  return true;
}

// Clearing the stream flags and the line count lets the same object take another file; open relies
// on this.
void AdcircStepFile::close() {
  if (in_.is_open()) in_.close();
  in_.clear();
  path_.clear();
  problem_.clear();
  line_ = 0;
}

bool AdcircStepFile::read_line(std::string& line) {
  if (!in_.is_open()) return false;
  const LineRead r = read_bounded_line(in_, line);
  if (r == LineRead::too_long) problem_ = line_too_long_text(line_ + 1);
  if (r != LineRead::ok) return false;
  ++line_;
  return true;
}

ListReader AdcircStepFile::reader() {
  std::string first;
  if (!read_line(first)) return ListReader("", nullptr);
  // The callback holds this, so the reader must not outlive the file object.
  return ListReader(first, [this](std::string& next) { return read_line(next); });
}

namespace {

// The time on the first line of a step; the rest of that line is passed over.
void read_step_time(Model& m, AdcircStepFile& f, float& time, const char* which) {
  ListReader r = f.reader();
  if (r.read(time) != ReadStatus::ok)
    DIAG_PRINT_ERROR(m, "Could not read time stamp information in", std::string("  ADCIRC ") + which + " file",
                     " " + std::string("  Timesec =") + list_directed(time));
}

}  // namespace

void READSTEP63(Model& m, AdcircStepFile& f63, int n, float& time, Array<float>& wse, int& status) {
  status = 0;
  read_step_time(m, f63, time, "fort.63");
  if (static_cast<int>(wse.size()) < n) wse.allocate(n);
  // One reader serves all n pairs; a new one per node would skip pairs sharing a line.
  ListReader r = f63.reader();
  for (int i = 1; i <= n; ++i) {
    int node = 0;
    if (r.read(node) != ReadStatus::ok || r.read(wse(i)) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Could not read water level data in", "  ADCIRC fort.63 file");
  }
}

void READSTEP64(Model& m, AdcircStepFile& f64, int n, float& time, Array<float>& u, Array<float>& v, int& status) {
  status = 0;
  read_step_time(m, f64, time, "fort.64");
  if (static_cast<int>(u.size()) < n) u.allocate(n);
  if (static_cast<int>(v.size()) < n) v.allocate(n);
  constexpr float kDry = 99999.0f;   // parent's no-data value [m/s]
  constexpr float kLarge = 5.0f;     // speeds above this are reported [m/s]
  for (int i = 1; i <= n; ++i) {
    int node = 0;
    ListReader r = f64.reader();
    if (r.read(node) != ReadStatus::ok || r.read(u(i)) != ReadStatus::ok || r.read(v(i)) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Could not read velocity data in", "  ADCIRC fort.64 file",
                       " " + std::string("  ADCIRC node id =") + list_directed(i));
    // Tested before the speed limit, otherwise dry nodes would be reported as large velocities.
    if (std::fabs(u(i)) >= kDry || std::fabs(v(i)) >= kDry) {
      u(i) = 0.0f;
      v(i) = 0.0f;
    } else if (std::fabs(u(i)) > kLarge || std::fabs(v(i)) > kLarge) {
      DIAG_PRINT_WARNING(m, "Large velocities found in ", "  ADCIRC fort.64 file",
                         " " + std::string("  ADCIRC node id =") + list_directed(i),
                         " " + std::string("  U =") + list_directed(u(i)),
                         " " + std::string("  V =") + list_directed(v(i)));
    }
  }
}

}  // namespace zeb
