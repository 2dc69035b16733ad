// Time steps of ADCIRC global outputs: water levels (fort.63) and velocities
// (fort.64).  A parent ADCIRC run supplies the forcing of a nested grid: the
// nesting set-up opens both files, reads their header lines, and then asks for
// one step of each at every parent output time, in file order.
//
// One step, as read:
//   time  it                     time [s] (the step number is passed over)
//   node  wse                    fort.63: n pairs, free format over any lines
//   node  u  v                   fort.64: one line per node [m/s]
// Node numbers are not compared with their position.  A velocity component of
// magnitude 99999 or more marks a dry node of the parent: both components are
// set to 0.  Water levels are handed over as read (-99999 included).
#pragma once

#include <fstream>
#include <string>

#include "core/array.h"
#include "core/list_reader.h"

namespace zeb {

struct Model;

// An ADCIRC output file open for reading, one line at a time (these files
// can be far larger than memory, so they are never read whole).
class AdcircStepFile {
 public:
  bool open(const std::string& path);
  void close();
  bool is_open() const { return in_.is_open(); }
  const std::string& path() const { return path_; }
  // Reads the next line whole; false at the end of the file.
  bool read_line(std::string& line);
  // A free-format reader that starts at the next line and continues over the
  // following lines; the file advances with it.
  ListReader reader();
  // Why the file could not be opened, or why reading stopped before its end
  // (a line too long); empty otherwise.
  const std::string& problem() const { return problem_; }
  // 1-based number of the line last read.
  long line_number() const { return line_; }

 private:
  std::ifstream in_;
  std::string path_;
  std::string problem_;
  long line_ = 0;
};

// One water-level step from fort.63: time [s], wse(1..n) [m].  Status 0.
void READSTEP63(Model& m, AdcircStepFile& f63, int n, float& time, Array<float>& wse, int& status);
// One velocity step from fort.64: time [s], u(1..n), v(1..n) [m/s].  A node
// with a component above 5 m/s in magnitude (and below 99999) is reported in
// a warning and kept.  Status 0.
void READSTEP64(Model& m, AdcircStepFile& f64, int n, float& time, Array<float>& u, Array<float>& v, int& status);

}  // namespace zeb
