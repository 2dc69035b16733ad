// The run-cycle position of a wave run and its output files.
//
// A wave run can be one cycle of a steering sequence: its simulation file is
// then named "...swsteer.ext", with the cycle number in front of the tag
// ("\1swsteer" or "/1swsteer" is the first cycle).  Three counter files in
// the working folder, "wind1.dat", "wave1.dat" and "nest1.dat", each hold the
// number of cycles of their input already used; a run reads them and writes
// them back with n + 1.
#pragma once

#include <string>

#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;

struct SteeringTag {
  bool steering = false;  // the name ends in "swsteer" and a four-character extension
  bool first = false;     // the first cycle
  bool second = false;    // the second cycle
  int cycle = 0;          // the number in front of the tag (0 when none)
};
SteeringTag wave_steering_tag(const std::string& simname);

// A counter file: the number it holds (0 when it does not exist; an
// unreadable one stops the run), and its rewrite with n + 1 and the message
// block on the screen.
int wave_read_counter(Model& m, const std::string& file);
void wave_write_counter(Model& m, const std::string& file, int n, const char* request);

// The wind field file found at the start of the run, and "wind1.dat".
void wave_open_wind_files(Model& m, const SteeringTag& tag, WaveCopy copy);
// The ASCII output files of the run with their first lines, and the
// steering tag taken into isteer and iidate.
void wave_open_output_files(Model& m, const SteeringTag& tag, WaveCopy copy);

}  // namespace zeb
