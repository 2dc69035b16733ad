// Grid module: the grid kind, its files, counts, numbering, connectivity,
// cell and face geometry and the bed elevation.
//
// Three numberings of cells:
//   full grid  1..ncellsfull  numbering of grid and dataset files (Cartesian:
//                             ni*(j-1)+i, land included; telescoping: record
//                             position in the file; mesh: node numbers)
//   active     1..ncells      the computational cells
//   dummy      ncells+1..ncellsD  one cell behind every boundary face
// Every per-cell array has the extent ncellsD, so that a face loop reads the
// neighbour's value without a test.  Per-face arrays are (nmaxfaces, ncellsD):
// element (k, i) is face k of cell i.  Cartesian faces are 1 north, 2 east,
// 3 south, 4 west; telescoping faces are the neighbours of the sides taken
// north, east, south, west (up to two a side, idirface gives the side); mesh
// face k joins node k and node k+1.  A face is stored in both of its cells,
// kkface gives its index in the neighbour, and exactly one cell owns it
// (nxyface/kxyface).
//
// Reals are single precision, as the model documents for its grid.
#pragma once

#include <string>

#include "core/array.h"
#include "geospatial/proj_def.h"

namespace zeb {

struct GEO_DEF {
  // ---- Grid kind and files -------------------------------------------------
  int igridtype = 0;         // 0 Cartesian, 1 telescoping, 2 mesh
  bool telcard = false;      // a TELESCOPING card named the grid
  std::string grdfile;       // grid file (KOVA, ".cart", ".tel" or ".2dm")
  std::string telfile;       // telescoping grid file
  std::string depthpath;     // bathymetry dataset path inside the KOVA grid file
  std::string celltypepath;  // cell-type path inside the KOVA grid file
  std::string gridgroup, depthgroup;  // groups of the KOVA grid file
  std::string latfile, latpath;       // cell latitudes: file and dataset path
  std::string lonfile, lonpath;       // cell longitudes: file and dataset path

  // ---- Orientation, origin and projection ----------------------------------
  float azimuth = 0.0f;      // grid orientation, 360 - GRID_ANGLE [deg]
  float xorigin = 0.0f;      // projected x of the local origin [m]
  float yorigin = 0.0f;      // projected y of the local origin [m]
  float avglat = 0.0f;       // mean latitude of the grid [deg]
  int gridmodnum = 0;        // grid modification number
  PROJ_TYPE proj_grid;       // projection of the grid
  std::string projhtext;     // horizontal projection text for output metadata
  std::string projvtext;     // vertical projection text for output metadata

  // Name tables of the projection codes (filled by GEO_DEFAULT).
  Array<std::string> hdatum_names;   // 0..2
  Array<std::string> hsystem_names;  // 0..22
  Array<std::string> hunit_names;    // 0..6
  Array<std::string> vdatum_names;   // 0..9
  Array<std::string> vunit_names;    // 1..4

  // ---- Counts --------------------------------------------------------------
  int ncellsfull = 0;        // cells of the full grid (mesh: nodes)
  int ncells = 0;            // active cells
  int ncellsD = 0;           // active plus dummy cells
  int nnodes = 0;            // mesh nodes
  int ncellsimple = 0;       // cells whose neighbours all match their size
  int ncelljoint = 0;        // cells beside a refinement interface
  int ncellpoly = 0;         // polygonal mesh elements; positive only on meshes
  int nmaxfaces = 4;         // largest number of faces of a cell
  int nmaxnbdir = 2;         // neighbours along one grid direction
  int nmaxcellnode = 4;      // largest number of cells around a node
  int nmaxext = 0;           // extended-stencil cells of a mesh element
  int ni = 0, nj = 0;        // Cartesian cells along I (x) and J (y)
  float areaavg = 0.0f;      // mean active cell area [m^2]
  float areamin = 0.0f;      // smallest active cell area [m^2]
  float areamax = 0.0f;      // largest active cell area [m^2]

  // ---- Per-cell arrays (extent ncellsD unless said) ------------------------
  Array<float> x, y;         // cell centre, local grid coordinates [m]
  Array<float> dx, dy;       // cell size along I and J [m]
  Array<float> zb;           // bed elevation, positive up [m]
  Array<float> zb0;          // bed elevation at start-up [m]
  Array<float> areap;        // cell area [m^2]
  Array<float> xglob, yglob; // cell centre, projected coordinates [m]
  Array<float> dzbx, dzby;   // bed slope along x and y [-]
  Array<int> ncface;         // faces of the cell (dummy: 4 Cartesian/telescoping, 1 mesh)
  Array<int> icell, jcell;   // I and J index (Cartesian)
  Array<int> nxyface, nxface, nyface;  // owned faces: all, x faces, y faces
  Array<int> ncellext;       // extended-stencil cells (meshes)
  Array<int> mapact2full;    // full-grid number of an active cell
  Array<int> mapfull2act;    // active number of a full-grid cell, 0 inactive (telescoping: 0..ncellsfull)
  Array<int> idcellsimple;   // active numbers of the simple cells (ncellsimple)
  Array<int> idcelljoint;    // active numbers of the joint cells (ncelljoint)
  Array<float> lat, lon;     // cell latitude and longitude [deg], while needed

  // ---- Per-face arrays (nmaxfaces, ncellsD) --------------------------------
  Array<int, 2> cell2cell;   // neighbour across the face (0: a dummy's missing face)
  Array<int, 2> kkface;      // index of the face in the neighbour's list
  Array<int, 2> idirface;    // side: 1 north, 2 east, 3 south, 4 west (0 on dummies)
  Array<int, 2> kxyface;     // owned faces, ascending
  Array<int, 2> kxface;      // owned x faces (nmaxnbdir, ncellsD)
  Array<int, 2> kyface;      // owned y faces (nmaxnbdir, ncellsD)
  Array<int, 2> cell2node;   // nodes of a mesh element in order
  Array<float, 2> ds;        // face length [m]
  Array<float, 2> fnx, fny;  // outward unit normal [-]
  Array<float, 2> dsx, dsy;  // ds*fnx, ds*fny [m]
  Array<float, 2> dn;        // centre-to-centre distance along the normal [m]
  Array<float, 2> dnx, dny;  // dn*fnx, dn*fny [m]
  Array<float, 2> dc;        // centre-to-centre distance [m]
  Array<float, 2> dsxy;      // ds/dn [-]
  Array<float, 2> rx, ry;    // face offset from the cell centre [m]
  Array<float, 2> rnx, rny;  // normal part of (rx, ry) [m]
  Array<float, 2> rpx, rpy;  // tangential remainder of (rx, ry) [m]
  Array<float, 2> zbk;       // bed elevation at the face [m]
  // Far cells of straight lines of cells (geo_far_cells, built on first use):
  // cell2far(k, i) is the active cell U behind cell i as seen from face k,
  // the neighbour across the one face of i whose normal is opposite to face
  // k's, when the neighbour nb across k is active too and the centres of U,
  // i and nb lie on the normal line through both face centres (tangential
  // offsets rp of both faces, on both sides, within 1e-5 of dn); 0 where
  // there is no such cell, and on every dummy cell.  With flow out of i
  // through face k, U is the far-upwind cell of the face.
  Array<int, 2> cell2far;

  // ---- Mesh arrays ---------------------------------------------------------
  Array<int, 2> cellext;     // extended-stencil cells (nmaxext, ncellsD)
  Array<int, 2> node2cell;   // cells around each node (nmaxcellnode, nnodes)
  Array<int> nncell;         // number of cells around each node
  Array<float> xnode, ynode; // node coordinates [m]
  Array<float> znode;        // node bed elevation, positive up [m]

  // ---- Raw description of the Cartesian readers ----------------------------
  Array<int> celltype;       // cell type per full-grid cell, > 0 active (released after numbering)
  Array<float> depthfull;    // depth per full-grid cell, positive down [m] (released after numbering)
  Array<float> coordi;       // x of the east edge of column i from the origin [m] (ni)
  Array<float> coordj;       // y of the north edge of row j from the origin [m] (nj)

  // ---- Time-varying bathymetry ---------------------------------------------
  bool bathyupdate = false;          // an update dataset was given
  std::string bathyfile, bathypath;  // its KOVA file and dataset path
  int bathystep = 0;                 // step number of the later record
  float bathyt0 = 0.0f;              // time stamp of step 1 / 3600
  float bathyt1 = 0.0f, bathyt2 = 0.0f;  // times of the earlier and later record [h]
  float bathytend = 0.0f;            // time of the last step once met [h]
  Array<float> bathydep1, bathydep2; // depths of the two records [m]
};

}  // namespace zeb
