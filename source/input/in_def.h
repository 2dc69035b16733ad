// Input dataset records: one time-varying dataset as read from a DEK ASCII
// dataset file (".dat").  The records hold the dataset's name, counts,
// reference time, step times, optional status flags and values; they hold no
// file name or dataset path.  The readers (in_lib.h) grow arrays of them.
//
// Layout of a record's arrays (lower bound 1):
//   times(k)         time of step k as written in the file, in `timeunits`
//   stat(i, k)       status flag of value i in step k (allocated only when
//                    the block's steps carry flags)
//   val(i, k)        scalar value i of step k
//   val(i, c, k)     component c (1 x, 2 y) of vector value i of step k
#pragma once

#include <string>

#include "core/array.h"

namespace zeb {

// One scalar dataset.
struct SCALDATTYPE {
  std::string name;                  // dataset name from "NAME" (up to 50 characters)
  int objtype = 0;                   // "OBJTYPE" inside the block
  int nd = 0;                        // values per time step ("ND")
  int nc = 0;                        // number of cells ("NC")
  int ntimes = 0;                    // time steps read
  bool rtflag = false;               // an "RT_JULIAN" card was read
  double rt_julian = -1.0;           // reference time [Julian day]
  int istat = 0;                     // status switch of the last "TS" line (1: flags present)
  Array<float> times;                // (ntimes) step times [timeunits]
  std::string timeunits = "seconds"; // time unit word (up to 10 characters)
  Array<int, 2> stat;                // (nd, ntimes) status flags
  Array<float, 2> val;               // (nd, ntimes) values
};

// One vector dataset: val(i, 1, k) is the x and val(i, 2, k) the y component.
struct VECDATTYPE {
  std::string name;
  int objtype = 0;
  int nd = 0;
  int nc = 0;
  int ntimes = 0;
  bool rtflag = false;
  double rt_julian = -1.0;           // reference time [Julian day]
  int istat = 0;
  Array<float> times;                // (ntimes) [timeunits]
  std::string timeunits = "seconds";
  Array<int, 2> stat;                // (nd, ntimes)
  Array<float, 3> val;               // (nd, 2, ntimes)
};

// One dataset of either kind: ncomp 1 for a scalar and 2 for a vector block.
struct DAT_TYPE {
  std::string name;
  int objtype = 0;
  int nd = 0;
  int nc = 0;
  int ntimes = 0;
  bool rtflag = false;
  double rt_julian = -1.0;           // reference time [Julian day]
  int istat = 0;
  Array<float> times;                // (ntimes) [timeunits]
  std::string timeunits = "seconds";
  int ispare = 0;                    // not used
  int ncomp = 0;                     // components per value
  Array<int, 2> stat;                // (nd, ntimes)
  Array<float, 3> val;               // (nd, ncomp, ntimes)
};

// The input readers keep no state of their own: the records above belong to
// their callers.  The module record exists so that the model has one record
// per module.
struct IN_DEF {};

}  // namespace zeb
