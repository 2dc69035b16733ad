// Nesting: open boundaries that take their water levels (and currents) from
// the saved solution of a larger run, of this model or of ADCIRC.
//
// A parent simulation (PARSIM_TYPE) keeps a short window of consecutive
// solution steps around the current time; every nested boundary interpolates
// each step of that window onto its cells once, in space, with weights built
// at set-up (bilinear on the centres of a Cartesian or telescoping parent,
// barycentric on an ADCIRC triangle mesh):
//   L_j = sum_i w_ij P_i / sum_i w_ij     over the parent points i with P_i > -90
// (-999 for a level, 0 for a velocity, where the valid weights sum below
// 1e-4), and then reads its own window in time with Lagrange weights of its
// order (at most 2):
//   eta_j(t) = sum_k l_k(t) L_j(t_k) / sum_k l_k(t)   over the levels above -99.
// A wet boundary cell left at -999 is filled linearly along the string from
// its nearest valid neighbours.  Parent time t_p becomes
//   t = t_p timefac + pstarthrs   [h after the run start]
// (timefac 1 for a parent of this model, whose times are hours; 1/3600 for
// ADCIRC seconds).
#pragma once

#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "core/array.h"

namespace zeb {

struct Model;

// ---- Parent inputs (nest_parent_read.cpp) ------------------------------------
// Reads a parent's card file: grid file and kind, origin, orientation,
// projections, start date (tjul, a day number; unchanged when the file gives
// none) and the solution files and dataset paths (completed by default).
// The day number stays in double precision: as a 32-bit real a date of this
// century is only good to about 6 minutes.
void READ_PARENT_ZBCARDS(Model& m, const std::string& parctlfile, double& tjul, std::string& pargridfile,
                         PROJ_TYPE& parproj, std::string& celltypepath, float& xorigin, float& yorigin,
                         float& azimuth, bool& partel, std::string& wsefile, std::string& wsepath,
                         std::string& velfile, std::string& velpath);
// A telescoping parent grid (text): every cell in file order, neighbour
// tables of six faces.
void READ_PARENT_GRID_TEL(Model& m, const std::string& pargridfile, int& nactpar, int& nparcell, Array<float>& x,
                          Array<float>& y, Array<float>& dx, Array<float>& dy, Array<int, 2>& cell2cell,
                          Array<int, 2>& idirface, Array<int>& ncface, Array<int>& iactpar);
// A Cartesian parent grid from a KOVA grid file: the full grid, row by row,
// neighbour tables of four faces (north, east, south, west).
void READ_PARENT_GRID_KOVA(Model& m, const std::string& pargridfile, const std::string& celltypepath,
                           int& nactpar, int& nparcell, Array<float>& x, Array<float>& y, Array<float>& dx,
                           Array<float>& dy, Array<int, 2>& cell2cell, Array<int, 2>& idirface, Array<int>& ncface,
                           Array<int>& iactpar);

// ---- Parent solution steps (nest_steps.cpp) ----------------------------------
// A KOVA solution dataset held open between step reads, with its "Times"
// read once; closed when the last parent record holding it goes.
struct NestKovaSteps {
  long long fid = -1, gid = -1;  // HDF5 identifiers of the file and the dataset group
  std::vector<double> times;     // the dataset's "Times" [file unit]
  int nvalues = -1;              // values a step, checked on the first read
  NestKovaSteps() = default;
  NestKovaSteps(const NestKovaSteps&) = delete;
  NestKovaSteps& operator=(const NestKovaSteps&) = delete;
  ~NestKovaSteps();
};
// Step k of a KOVA scalar (vector) dataset: its time [file unit] and n values
// (n x and n y components).  err: 0, the library's negative status, -999 for
// a step beyond the dataset's end, -998 for a dataset that holds another
// number of values a step.  Without `keep` each call opens the file, reads
// the time list and closes it again; with it the first call opens the
// dataset into `keep` and later calls read the one step only.
void READPARSCALSTEPH5(Model& m, const std::string& file, const std::string& path, int n, int k, float& time,
                       Array<float>& values, int& err, NestKovaSteps* keep = nullptr);
void READPARVECSTEPH5(Model& m, const std::string& file, const std::string& path, int k, int n, float& time,
                      Array<float>& u, Array<float>& v, int& err, NestKovaSteps* keep = nullptr);
// Brings the parent's water-level (velocity) window up to the current time:
// the first call reads steps 1 .. order+1; then, with M = max(order, 2), the
// window moves one step at a time while timehrs >= its time at place M.
void PAR_WSE_EVAL(Model& m, PARSIM_TYPE& p);
void PAR_VEL_EVAL(Model& m, PARSIM_TYPE& p);

// ---- Nested boundary values (nest_eval.cpp) ----------------------------------
// One parent level (column L of the parent values) onto the boundary cells;
// `none` where no valid parent point is found.
void INTERP_NEST(int ncells, int nintp, const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, float none,
                 const Array<float, 2>& parvals, int L, Array<float>& out);
// Fills the values flagged 1 in gap linearly from their nearest unflagged
// neighbours along the list (one side only: its value); warns for a gap with
// none.
void INTERP_GAP(Model& m, int n, const Array<int>& gap, Array<float>& values);
// The boundary's water levels (velocities) at timehrs from the parent window.
void NEST_WSE_EVAL(Model& m, const PARSIM_TYPE& p, int ncells, const Array<int>& cells, int nintp,
                   const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, int torder, Array<float>& times,
                   Array<float, 2>& wsenest, Array<float>& wse, bool wseout, const std::string& wseoutfile);
void NEST_VEL_EVAL(Model& m, const PARSIM_TYPE& p, int ncells, const Array<int>& cells, int nintp,
                   const Array<int, 2>& intpidx, const Array<float, 2>& intpcoef, int vtorder, Array<float>& vtimes,
                   Array<float, 2>& unest, Array<float, 2>& vnest, Array<float>& ubnd, Array<float>& vbnd,
                   bool velout, const std::string& veloutfile);
// Steps 6 to 8 of the boundary evaluation: parent windows, then nested
// levels, then nested levels and velocities, offset and ramp applied.
void bnd_eval_nested(Model& m);

// ---- Set-up (nest_init.cpp) ---------------------------------------------------
// The parent section and the two nested sections of the boundary set-up.
void bnd_init_nested(Model& m);
// Releases the parent grid arrays only the weights needed.
void bnd_release_parents(Model& m);
// One parent made ready: its grid, time origin, projection and empty windows.
void nest_parent_setup(Model& m, PARSIM_TYPE& p);
// The weights of n points (flow grid projected coordinates, converted here
// into the parent's projection when it differs) from the parent.
void nest_parent_weights(Model& m, const PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                         int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef);
// Per-boundary set-up from one parent, without shared records: the parent
// record p is filled and the weights of the points built.
void NESTPARENTADCIRC_INIT(Model& m, PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                           int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef);
void NESTPARENTZEB_INIT(Model& m, PARSIM_TYPE& p, int n, const Array<float>& xpts, const Array<float>& ypts,
                        int& nintp, Array<int, 2>& intpidx, Array<float, 2>& intpcoef);

}  // namespace zeb
