// KOVA dataset readers: the one way inputs are read from KOVA files.
//
// A dataset is named by a file and the full path of its dataset group inside
// the file ("Simulation/Water_Elevation").  A step holds one value (a vector:
// two components stored together) per full-grid cell, ncellsfull of them; on
// a mesh the full grid is the mesh nodes.  Every reader reads one whole step
// and delivers it on the active cells: on Cartesian and telescoping grids each
// active cell takes the value of its full-grid cell, on meshes each cell takes
// the plain mean of its nodes.  Dummy cells and other entries of the caller's
// arrays are left alone (an unallocated array is allocated with ncellsD
// entries first).  A dataset whose value count is not ncellsfull stops the run.
//
// Times come back in the dataset's own units, unconverted; a time or
// reference time that cannot be read is -999.  Statuses:
//    0  complete read
//   -2  the dataset path could not be opened; nothing changed
//    3  the requested step could not be read; the values are unchanged
//    4  the step's time could not be read (warning); values delivered
//    5  the reference time could not be read (warning); values delivered
//   <0  the library's status: the values could not be read
// A file that cannot be opened stops the run, and so do times that cannot be
// meant (see in_kova_checked_times), whichever step the reader reads.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;

// Step 1.  A path that cannot be opened stops the run; values that cannot be
// read return the library's negative status (scalar) or stop the run (vector).
void READSCALH5(Model& m, const std::string& file, const std::string& path, Array<float>& values, int& status);
void READVECH5(Model& m, const std::string& file, const std::string& path, Array<float>& x, Array<float>& y,
               int& status);

// A given step (from 1) and its time.
void READSCALSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                    Array<float>& values, int& status);
void READVECSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                   Array<float>& x, Array<float>& y, int& status);

// The last step: the number of steps, its time and the reference time
// [Julian day].  Values that cannot be read stop the run (scalar) or return
// the library's negative status (vector).
void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array<float>& values,
                    double& reftime, float& time, int& status);
void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array<float>& x,
                   Array<float>& y, double& reftime, float& time, int& status);

// The step whose time is nearest the given one (the earlier of two equally
// near); a step more than 0.001 away is read with the warning "Could not find
// time: ".
void READSCALTIMEH5(Model& m, const std::string& file, const std::string& path, float time, Array<float>& values,
                    double& reftime, int& status);
void READVECTIMEH5(Model& m, const std::string& file, const std::string& path, float time, Array<float>& x,
                   Array<float>& y, double& reftime, int& status);

// The step times of the open dataset group gid, checked: the run stops
// unless "Times" is there with as many entries as "Values" has rows (at least
// one), every time finite and none below the one before.  False, with times
// empty, when the times are there in that count but are not numbers (the
// readers then go on with status 4).  file and path name the dataset in the
// messages.
bool in_kova_checked_times(Model& m, hid_t gid, const std::string& file, const std::string& path,
                           std::vector<double>& times);

// What the group at path holds in place of readable values, for the message
// of a caller whose reader returned a negative status, e.g.
//   scalar dataset, "Values": text (strings), 1 x 288
std::string in_kova_dataset_held(const std::string& file, const std::string& path);

// What a property of an open group holds, in words for a message:
// "integers", "real numbers", "text" or "values of another type"; empty when
// the group has no such property.
std::string in_kova_property_type(hid_t gid, const std::string& property);

// One float array property of a group (a series' "Times", "Flow", ...): n
// values, values allocated with n entries.  Every failure stops the run.
void READ_DATASETH5(Model& m, const std::string& file, const std::string& group, const std::string& property, int& n,
                    Array<float>& values);

}  // namespace zeb
