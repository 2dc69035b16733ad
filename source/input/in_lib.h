// Readers of plain-text input files: DEK ASCII datasets, curve files (".xys")
// and time-series data files (".tsd").  Each reader opens its file, reads it
// whole and closes it; a file it cannot read stops the run through
// DIAG_PRINT_ERROR with a message naming the file.
//
// Free format throughout (core/list_reader.h): blanks or commas between
// items, quoted texts, a read continues over lines until its values are
// filled and passes over what is left of the last line it touched.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "input/in_def.h"

namespace zeb {

struct Model;
struct CardStream;

// ---- DEK ASCII dataset files ------------------------------------------------
//
//   DATASET                      file-level cards: DATASET, OBJTYPE word,
//   OBJTYPE "scat2d"             BEGSCL / BEGVEC start a dataset block
//   BEGSCL
//   ND 3                         block cards: OBJTYPE int, ND, NC, NAME,
//   NC 3                         RT_JULIAN, TIMEUNITS, TS, ENDDS; any other
//   NAME "Water_Elevation"       line (OBJID, VECTYPE, ...) is passed over
//   RT_JULIAN 2455211.500
//   TIMEUNITS hours
//   TS 0 0.5000                  status switch, time; with switch 1 the step
//   1.0 2.0 3.0                  holds nd integer flags before its values
//   ENDDS
//
// Every block appends one record.  Card words are upper case and compared
// exactly.  A file that does not exist stops the run; a block cut off before
// "ENDDS", an unreadable block card or step, or a step whose value count
// differs from that of the first step stops it with "Problem reading scalar
// dataset: " (or vector) and the dataset's name.  In a block where some steps
// carry flags and others do not, the steps without flags get flag 1.

// Reads every dataset of the file: scalar blocks into scal, vector blocks
// into vec.  nscal and nvec are set to the number of records read.
void READ_DAT(Model& m, const std::string& file, int& nscal, std::vector<SCALDATTYPE>& scal, int& nvec,
              std::vector<VECDATTYPE>& vec);
// One block from a stream positioned just after its "BEGSCL" or "BEGVEC"
// line: appends one record and returns after "ENDDS".
void READ_SCAL(Model& m, CardStream& cs, int& nscal, std::vector<SCALDATTYPE>& scal);
void READ_VEC(Model& m, CardStream& cs, int& nvec, std::vector<VECDATTYPE>& vec);
// The same file into one array of records of either kind (kind 1 BEGSCL,
// 2 BEGVEC); its failure message is "Problem reading dataset: ".
void READ_DATNEW(Model& m, const std::string& file, int& ndat, std::vector<DAT_TYPE>& dat);
void READ_SCALVEC(Model& m, CardStream& cs, int kind, int& ndat, std::vector<DAT_TYPE>& dat);

// ---- Curve files (".xys") ---------------------------------------------------
//
//   XYS 1 3 "curve name"         word (not checked), curve number, n
//   0.0 1.5                      n pairs x y
//
// x and y are allocated with n entries.  The x values (times) must increase.
void READ_XYS(Model& m, const std::string& file, int& n, Array<float>& x, Array<float>& y);

// ---- Time-series data files (".tsd") ----------------------------------------
//
//   TIME_SERIES                                   optional first line
//   "title" "name" ncol nrows "MM/DD/YYYY HH:MM:SS"
//   t  v(1) ... v(ncol-1)                         nrows rows
//
// nvar = ncol - 1 (ncol must be at least 2).  A row count below 1 asks the
// reader to count the rows (the non-blank lines after the header).  The date
// may also have two blanks between date and time.  reftime is the day number
// of the time library (days since 30 December 1899, with the time of day as
// the fraction).  times(r) and values(r, 1..nvar) hold row r as written: no
// units are converted.  The times must increase.
void READ_TSD(Model& m, const std::string& file, std::string& title, std::string& name, int& nvar, int& nrows,
              double& reftime, Array<float>& times, Array<float, 2>& values);

// ---- Per-cell text files -------------------------------------------------------
//
//   n ndim   !Number of cells, Number of dimensions
//   v(1) v(2) ...                  n values (ndim 1) or n pairs x y (ndim 2)
//
// n must equal ncellsfull; values in full-grid order (mesh: node order), any
// number to a line.  They are brought onto the active cells (meshes: the mean
// of each cell's nodes); dummy cells are not written.  status is 0.
void READSCALTXT(Model& m, const std::string& file, Array<float>& var, int& status);
// The same, for a quantity whose values cannot lie beyond +-limit: a value
// beyond it stops the run naming the line (quantity names it, "depth").
void read_scalar_text_bounded(Model& m, const std::string& file, Array<float>& var, float limit,
                              const std::string& quantity);
void READVECTXT(Model& m, const std::string& file, Array<float>& vx, Array<float>& vy, int& status);

}  // namespace zeb
