// Tidal constituents from published tidal databases, interpolated to the
// cells of a boundary string, and the tidal-database boundaries built on them.
//
// Mesh databases (EC2001, ENPAC2003): a triangle mesh in fort.14 layout
// ("ec2001.grd", "enpac2003.grd") and the harmonic constants per mesh node
// (".tdb").  A point takes, for each constituent,
//   C = sum_n w_n A_n cos(g_n),  S = sum_n w_n A_n sin(g_n)
// over the three nodes of its triangle with barycentric weights w_n, and comes
// back as amplitude sqrt(C^2 + S^2) and phase atan2(S, C) in [0, 360) degrees:
// the harmonic A cos(wt - g) is linear in (A cos g, A sin g), so this is the
// linear interpolation of the tide itself, not of amplitude and phase apart.
// A point in no triangle gets 0, 0.
//
// Structured databases (LEPROVOST ".legi", FES95.2 ".fes95.2", FES2004
// "_fes2004.asc"): one file per constituent with an amplitude grid [cm] and a
// phase grid [deg] on a regular longitude-latitude lattice; the same vector
// sum over the four corners of the lattice cell with bilinear weights, the
// corners on land or outside the lattice left out and the rest renormalised.
// Amplitudes come back in metres.
//
// .tdb layout (list-directed text): ncon (at most 38); per constituent its
// frequency [rad/s], two unused numbers and its name; the node count; then
// per node, in node order, three records: the node number and ncon pairs
// (amplitude, phase) of the water level, ncon pairs of the x velocity, ncon
// pairs of the y velocity.
#pragma once

#include <string>
#include <vector>

#include "core/array.h"
#include "geospatial/proj_def.h"

namespace zeb {

struct Model;

// The velocity constituents of a level-and-velocity boundary, (points, ncon).
struct TdbVelocity {
  Array<float, 2> uamp, uphase, vamp, vphase;
};

// ---- Mesh databases (tide_adcirc.cpp) ---------------------------------------
// Points (x longitude, y latitude [deg]); nreq names asked for (0: all the
// file has).  ncon, names and speeds [deg/h] as selected; amp, phase
// (npts, ncon) as stored in the database and in degrees.  vel: the velocity
// constituents as well, when given.
void TIDE_ADCIRC(Model& m, const std::string& dbname, const std::string& dbpath, int npts, const Array<float>& x,
                 const Array<float>& y, int nreq, const std::vector<std::string>& reqnames, int& ncon,
                 std::vector<std::string>& names, Array<float>& speed, Array<float, 2>& amp, Array<float, 2>& phase,
                 TdbVelocity* vel = nullptr);
// Reads the constituents of the wanted nodes (mesh numbers, increasing) in one
// forward pass that stops after the last of them.  amp, phase (nwant, ncon).
// nmesh, when not negative, is the node count of the mesh: the file holds one
// record per mesh node, and a node count of another size stops the run.
void TDB_ADCIRC_READ(Model& m, const std::string& file, int nwant, const Array<int>& want, int nreq,
                     const std::vector<std::string>& reqnames, int& ncon, std::vector<std::string>& names,
                     Array<float>& speed, Array<float, 2>& amp, Array<float, 2>& phase, TdbVelocity* vel = nullptr,
                     int nmesh = -1);
// Interpolation of node constants to points: ids (4, npts) and w (3, npts)
// as INTERP_COEF_TRI2PTS gives them; amp, phase (nodes, ncon) in, ampo,
// phaseo (npts, ncon) out, allocated by the caller.
void TDB_INTERP_TRI(int npts, const Array<int, 2>& ids, const Array<float, 2>& w, int nnodes, int ncon,
                    const Array<float, 2>& amp, const Array<float, 2>& phase, Array<float, 2>& ampo,
                    Array<float, 2>& phaseo, const TdbVelocity* vel = nullptr, TdbVelocity* velo = nullptr);
// Amplitude and phase [deg, 0..360) of the vector sum (C, S); 0, 0 for a zero vector.
void tdb_amp_phase(double c, double s, float& amp, float& phase);

// ---- Structured databases (tide_fes.cpp) ------------------------------------
// The file of one constituent: directory, the first three characters of the
// name, and ".fes95.2", "_fes2004.asc" or ".legi" by the database name.
std::string fes_file_name(const std::string& dbname, const std::string& dbpath, const std::string& con);
// ncon, names: those asked for, else the database's own list.  amp [m] and
// phase [deg] (npts, ncon).  covered (npts): 1 where the first constituent had
// a defined lattice corner, 0 where it had none (then 0, 0).
void TIDE_FES(Model& m, const std::string& dbname, const std::string& dbpath, int npts, const Array<float>& x,
              const Array<float>& y, int nreq, const std::vector<std::string>& reqnames, int& ncon,
              std::vector<std::string>& names, Array<float, 2>& amp, Array<float, 2>& phase, Array<int>& covered);
void FES_INTERP(Model& m, const std::string& dbpath, const std::string& dbname, int npts, const Array<float>& x,
                const Array<float>& y, int ncon, const std::vector<std::string>& names, Array<float, 2>& amp,
                Array<float, 2>& phase, Array<int>& covered);

// ---- Boundary set-up and evaluation (tdb_init.cpp, bnd_tdb.cpp) ---------------
// The constituents of one tidal-database boundary: the cells' coordinates
// (grid projection) go to the database's projection, the database is read
// and interpolated, uncovered cells take the nearest covered cell's values,
// the constituents get the table's nodal factor and equilibrium argument of
// the start year, amplitudes and phases are smoothed along the string, and
// every angle ends in radians (speeds in rad/h).  vel and velangle [rad]:
// for a level-and-velocity boundary only.  label names the boundary in
// messages.
void TDB_INIT(Model& m, const std::string& dbname, const std::string& dbpath, PROJ_TYPE& dbproj, int n,
              const Array<float>& x, const Array<float>& y, int niter, int width, int nreq,
              const std::vector<std::string>& reqnames, int& ncon, std::vector<std::string>& names,
              Array<float>& speed, Array<float>& nodalf, Array<float>& eqarg, Array<float, 2>& amp,
              Array<float, 2>& phase, TdbVelocity* vel, float* velangle, const std::string& label);

// The sections of BND_INIT for the tidal-database boundaries (types 9, 10).
void bnd_init_tdb(Model& m);
// Steps 9 and 10 of BND_EVAL: the tidal-database levels and velocities.
void bnd_eval_tdb(Model& m);
// Their groups of the boundary summary.
void bnd_summary_tdb(const Model& m, std::vector<std::string>& out);

}  // namespace zeb
