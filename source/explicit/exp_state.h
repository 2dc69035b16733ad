// State of the explicit flow solver: the Cartesian flow state, the card
// settings, the derived switches, timers and file units (EXP_GLOBAL_DEF), the
// update counter (NUPDATEMOD), culverts and rubble mounds
// (EXP_STRUCTURES_DEF), boundary adjustment series, extrapolation tables and
// flux-string and along-boundary records (EXP_BNDCOND_DEF), and the transport
// state (EXP_TRANSPORT_DEF), and the face-based state and tables of
// telescoping grids (EXP_TELESCOPING).
//
// The explicit step advances the water level eta [m] and the unit fluxes
// qx = h u, qy = h v [m^2/s] on a staggered Cartesian grid:
//   d(eta)/dt + d(qx)/dx + d(qy)/dy = 0
//   d(qx)/dt + adv/mix + g h d(eta)/dx = (tau_wind - tau_bed)/rho + wave forcing
// Face ownership: every cell, ghost cells included, carries the x quantities
// of its west face and the y quantities of its south face; fluxes count
// positive eastward and northward.  Ghost cells ncells+1..ncellsD sit behind
// the boundary faces, numbered as the grid numbers them.
//
// Reals are 4 bytes where the model stores them so; 8 bytes where noted.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;

struct EXP_GLOBAL_DEF {
  // ---- Settings (cards and derived) -------------------------------------------
  float dtexp = 0.0f;              // explicit time step [s]
  float hdry_exp = 0.0f;           // wet/dry threshold depth [m]
  bool adv_exp = false;            // advection terms of the Cartesian momentum step
  bool mix_exp = false;            // mixing terms of the Cartesian momentum step
  int use_advection_exp = 1;       // telescoping advection terms: 1 on, 0 off
  int use_mixing_exp = 1;          // telescoping mixing terms: 1 on, 0 off
  float bnd_extrap_coef = 1.0f;    // card value of the boundary extrapolation coefficient
  float extrap_w1 = 1.0f;          // weight of a flux leaving through an extrapolated face
  float extrap_w2 = 0.0f;          // weight of a flux entering (= bnd_extrap_coef)
  int isedform = 0;                // 0 none, 1 Watanabe, 2 Lund-DRUX/Exner, 3 A-D, 5 cohesive
  bool sed_legacy = false;         // a Cartesian-only formulation (1..3) is in use
  bool wat_on = false, lund_on = false, ad_on = false;
  bool sed_waves_exp = false;      // the legacy formulas include wave terms
  bool hardbottom_exp = false;     // never set: the hard-bottom limiters return at once
  int st_mode_exp = 1;             // mode switch of the Lund-DRUX and A-D formulas
  float dtsed_exp = 0.0f;          // sediment interval [s]
  float dtmorph_exp = 0.0f;        // bed-update interval of the legacy formulations [s]
  float dtsal_exp = 0.0f;          // salinity interval [s]
  float dttemp_exp = 0.0f;         // card value; nothing reads it [s]
  float a_watanabe_exp = -1.0f;    // Watanabe coefficient A
  float theta_crit_exp = -1.0f;    // critical Shields number [-]
  double slope_coef_exp = 0.0;     // bed-slope coefficient of the legacy bed change
  double wat_rho8 = 0.0;           // rhow / 8 [kg/m^3]
  double wat_acoef = 0.0;          // a_watanabe_exp / (rhow grav)
  double wat_twopi = 0.0;          // 2 pi
  double wat_rho2 = 0.0;           // rhow / 2 [kg/m^3]
  // Bed-volume factor 1/(1 - porosity) of the legacy formulations [-].  The
  // sediment module's porosity itself is kept for every other reader.
  float poros_factor_exp = 1.0f;
  float grain_d_exp = 0.0f;        // grain diameter of the Shields number [m]
  float dstar_exp = 0.0f;          // dimensionless grain size D* [-]

  // ---- Timers, clocks and file units ------------------------------------------
  float sedtimer_exp = 0.0f;       // time since the last sediment step [s]
  float morphtimer_exp = 0.0f;     // time since the last legacy bed update [s]
  float saltimer_exp = 0.0f;       // time since the last salinity step [s]
  int next_unit_exp = 0;           // last file unit taken
  std::string rain_file_exp;       // rainfall file
  bool rain_on_exp = false;        // a rainfall file is open
  int rain_unit_exp = 0;           // its unit
  std::shared_ptr<std::ifstream> rain_stream;  // the rainfall file, open for the rainfall step
  float rf_frac_ro = 0.0f;         // share of the rainfall applied to dry cells, 0..1
  float rain_clock_exp = 0.0f;     // time since the rainfall file was last read [s]
  float rain_rate_exp = 0.0f;      // rainfall of the current hour (other name: rain_depth_exp)
  float evap_rate_exp = 0.0f;      // evaporation of the current hour (other name: evap_depth_exp)
  int rain_record_exp = 0;         // records of the rainfall file applied (the current one)
  int rain_line_exp = 0;           // lines read from it
  bool rain_ended_exp = false;     // the file's end has been reported: the last record stays in force
  bool rain_read_exp = false;      // the whole file has been read and checked
  std::vector<float> rain_depths_exp, evap_depths_exp;  // its records: rain, evaporation of an hour [m]
  int nsteps_total = 0;            // total step count shown by the progress line
  // Levels the blow-up check accepts (exp_continuity.cpp).  When the case's
  // forcing bounds its levels: from eta_low_check_exp to the larger of
  // eta_high_check_exp and the highest bed plus eta_margin_check_exp.  When it
  // does not: 100 m above the datum and the highest bed, and 100 m below the
  // datum and the lowest start level [m].
  bool eta_bound_follows_exp = false;
  float eta_low_check_exp = -100.0f;
  float eta_high_check_exp = 100.0f;
  float eta_margin_check_exp = 100.0f;

  // ---- Cartesian state (ncellsD each) -----------------------------------------
  Array<float> qx_exp, qxn_exp;    // current and new x unit flux of the west face [m^2/s]
  Array<float> qy_exp, qyn_exp;    // current and new y unit flux of the south face [m^2/s]
  Array<float> uf_exp, vf_exp;     // x velocity on the west face, y velocity on the south face [m/s]
  Array<float> uc_exp, vc_exp;     // cell-centre velocities of the legacy sediment formulas [m/s]
  Array<float> etan_exp;           // new water level [m]
  Array<float> pfac_exp;           // factor on the depth in the pressure terms (other name: rhorel_exp)
  Array<float> advmixx_exp;        // advection-and-mixing term, x momentum, west face [m^2/s^2] (advx_exp)
  Array<float> advmixy_exp;        // the same, y momentum, south face [m^2/s^2] (advy_exp)
  Array<float> cfluxx_exp, cfluxy_exp;    // centre momentum fluxes; transport face fluxes between updates
  Array<float> cfluxxy_exp, cfluxyx_exp;  // south-west corner momentum fluxes (cornx_exp, corny_exp)
  Array<int> ghost_src_exp;        // (ncellsD - ncells) the active cell each ghost copies
  // Runs of the driver's cell pass: run r holds the cells cellrun_first_exp(r)
  // to cellrun_first_exp(r+1) - 1 (the last entry is ncells + 1); along it the
  // east neighbour of cell c is c + 1 and the north one c + cellrun_north_exp(r),
  // or, where that entry is 0, the neighbours are read from cell2cell.
  Array<int> cellrun_first_exp;    // (ncellrun_exp + 1)
  Array<int> cellrun_north_exp;    // (ncellrun_exp)
  int ncellrun_exp = 0;
  Array<int> bndcorner_exp;        // cells whose south-west corner touches the boundary (wallcorner_exp)
  int nbndcorner_exp = 0;
  Array<int, 2> recorner_exp;      // (nrecorner_exp, 4) re-entrant corners: N, E, c, NW (reentcorner_exp)
  int nrecorner_exp = 0;
  Array<int, 2> activity_exp;      // (ncellsD, 3) west face, south face, level updated (0/1)
  // Telescoping grids: pair k = (active cell, ghost cell across one of its
  // faces), ascending active cell, faces in cell2cell order (ghost_tab_tel).
  Array<int, 2> tel_ghost_pair;    // (2, nghost_tel)
  int nghost_tel = 0;
};

struct NUPDATEMOD {
  int nupdate = 0;                 // steps between the slow updates
  int nupdate_count = 0;           // position in the update cycle
  bool update_now = false;         // this step is an update step
};

struct EXP_STRUCTURES_DEF {
  bool struct_exp = false;         // a culvert or rubble-mound card was read
  bool cul_on = false;
  int ncul_exp = 0;
  Array<int> cul_cell1, cul_cell2;            // full-grid cells joined by each culvert
  Array<float> cul_invert, cul_dia, cul_fric, cul_len;  // [m], [m], Manning [-], [m]
  Array<float> cul_q, cul_salflux;            // culvert discharge [m^3/s], salt flux
  int nculcell_exp = 0;
  Array<int> culcell_list;                    // the distinct culvert cells, ascending
  Array<int> cul_pos1, cul_pos2;              // positions of each culvert's cells in culcell_list
  std::vector<double> cul_mass, cul_vol;      // work of the culvert step, per listed cell
  bool rm_on = false;
  int nrm_exp = 0;
  Array<int> rm_cell;                         // full-grid rubble-mound cells
  Array<float> rm_por, rm_base, rm_hc, rm_a, rm_b;  // porosity [-], base [m], HC, A, B
  float rm_base_depth = 0.0f;                 // rubble-mound base below the datum [m]
  int nrmx_exp = 0, nrmy_exp = 0;
  Array<int> rmx_cell, rmy_cell;
  Array<float> rmx_dist, rmy_dist, rmx_a, rmy_a, rmx_b, rmy_b;
  Array<float> rmx_por, rmy_por, rmx_base, rmy_base, rmx_hc, rmy_hc;
  // Storage porosity of each cell (ncellsD): a mound cell's porosity, 1
  // elsewhere.  Unallocated means 1 everywhere.  Transport volumes are
  // por (eta - zb) dx dy (exp_water_volume).
  Array<float> por_cell_exp;
};

// A flux string in the form of the explicit step.
struct QSTR_TYPE {
  int dirsign = 0;                 // +1/-1: discharge (inflow positive) to flux along the face axis
  bool yface = false;              // the faces are y faces (north or south side)
};

// The along-boundary record of one water-level string; entry k describes the
// face between string cells k and k+1 (dwse: string cell k).
struct WABC_TYPE {
  std::string name;                // "SWABC_1", "TWABC_1", "MWABC_1", ...
  Array<float> qab;                // along-boundary unit flux, k+1 -> k [m^2/s] (other name: qalong)
  Array<float> dwse;               // level increment of string cell k [m] (setup)
  Array<float> dist;               // distance between the cell centres [m]
  Array<float> flen;               // face length [m] (width)
  Array<float> qabn;               // new flux after the wet/dry rule [m^2/s] (qalongn)
  Array<int> fsign;                // +1 cell k+1 south or west of k, -1 north or east
  Array<int> fcell;                // the cell north or east of the face
  Array<int> ftype;                // 2 y face, 1 x face, 0 none (idir)
};

struct EXP_BNDCOND_DEF {
  bool modify_bc = false;          // a water-level adjustment series is in force
  Array<float> modify_bc_time;     // [h], increasing
  Array<float> modify_bc_val;      // [m]
  int modify_bc_idx = 0;
  Array<int, 2> extrap_tab1, extrap_tab2, extrap_tab3, extrap_tab4;  // (n, 2): target, source
  int extrap_n1 = 0, extrap_n2 = 0, extrap_n3 = 0, extrap_n4 = 0;
  std::vector<QSTR_TYPE> qstr_exp; // one per flux string
  std::vector<WABC_TYPE> wabc_s, wabc_t, wabc_m;
  bool wabc_s_made = false, wabc_t_made = false, wabc_m_made = false;  // the arrays exist
  bool wabc_on = false;            // along-boundary treatment (wave coupling)
};

// The per-cell sediment record of the explicit transport step (8 reals).
// Trivial, so that a record array may be made unwritten and first filled by
// the threads that use it.
struct SEDREC_TYPE {
  float sed_conc;                  // concentration carried by the A-D formulation [volume fraction]
  float sed_conc_new;              // concentration after a sediment interval's mass balance
  float sed_ero;                   // pick-up rate of the A-D formulation [m/s]
  float sed_dep;                   // deposition rate of the A-D formulation [m/s]
  float sed_vol;                   // water volume of the cell [m^3]
  float sed_diff;                  // diffusion coefficient of the A-D formulation [m^2/s]
  float sed_qx_sum;                // x unit flux x time through the west face since the last step [m^2]
  float sed_qy_sum;                // the same, y unit flux through the south face [m^2]
};

// The per-cell salinity record of the explicit transport step: between two
// salinity computations the sums grow by unit flux x time step; during one
// they hold the interval's mean unit flux [m^2/s].
struct SALREC_TYPE {
  float sal_diff;                  // diffusion coefficient: eddy viscosity of a wet cell, else 0 [m^2/s]
  double sal_vol;                  // water volume at the last salinity computation [m^3]
  double sal_qx_sum;               // x unit flux x time through the west face [m^2]
  double sal_qy_sum;               // the same, y unit flux through the south face [m^2]
};

// The per-cell record of the cohesive formulation (never reached: cohes_on
// is never set).  The field names match SEDREC_TYPE, so that both run through
// the same concentration passes.
struct COHESREC_TYPE {
  float sed_conc;                  // concentration [volume fraction]
  float sed_conc_new;              // concentration after the mass balance
  float sed_ero;                   // erosion rate [m/s]
  float sed_dep;                   // deposition rate [m/s]
  float sed_diff;                  // diffusion coefficient [m^2/s]
  float cohes_tau;                 // bed shear stress [Pa]
  float cohes_tce, cohes_tcd;      // critical stresses of erosion and deposition [Pa]
  double sed_vol;                  // water volume [m^3]
  double sed_qx_sum, sed_qy_sum;   // x and y unit flux x time of the west and south faces [m^2]
};

struct EXP_TRANSPORT_DEF {
  bool sal_density_exp = true;     // card value; nothing reads it
  float avalanche_rate_exp = 0.01f;
  Array<SALREC_TYPE> salrec;       // (ncellsD) when salinity transport is on
  Array<SEDREC_TYPE> sedrec;       // (ncellsD) when sediment transport or the A-D formulation is on
  Array<float> qsx_exp, qsy_exp, dzb_exp;
  Array<float> sed_share;          // (ncellsD) share of each cell's outflow over a sediment interval that its
                                   // load allows [-], 1 where nothing is held back
  std::vector<double> sed_efflux;  // per class (0: all) of the last non-equilibrium interval, sediment carried
                                   // out through the faces of the updated cells to the others [kg], in negative
  float sed_conc_min_exp = 0.0f;   // smallest A-D concentration after the last update (0 if none below) [-]
  int sed_conc_min_cell = 0;       // its cell (0: none below 0)
  // The sediment interval's exchange number alpha ws T/h and Courant number
  // T (|u|/dx + |v|/dy): each is warned of the first time it exceeds 1.
  bool sed_exchange_warned = false, sed_courant_warned = false;
  float cohes_e = 0.0f, cohes_tce = 0.0f, cohes_tcd = 0.0f, cohes_wsmax = 0.0f;
  float cohes_cmax = 0.0f, cohes_cpeak = 0.0f, cohes_wsebc = 0.0f, cohes_diffac = 1.0f;
  bool cohes_tcrit_var = false;
  int ncohes_var = 0;
  Array<float> cohes_var_depth, cohes_var_tce, cohes_var_tcd;
  bool cohes_flowbc = false;
  std::string cohes_flow_file;
  int cohes_flow_unit = 0;
  // Cohesive flux-boundary tables: the file's first two records (time [h],
  // then one concentration per flux string as a volume fraction) and, per
  // string and cell, the cell whose concentration enters (a number held as a
  // real); the file stays open for the records after them.
  std::shared_ptr<std::ifstream> cohes_flow_stream;
  int cohes_flow_line = 0;         // lines of that file read so far
  Array<float> cohes_bc_time;      // (2) [h]
  Array<float, 2> cohes_bc_conc;   // (2, nbnd_q)
  Array<float, 2> cohes_bc_cells;  // (nbnd_q, cohes_bc_maxcells)
  int cohes_bc_maxcells = 0;
  bool cohes_on = false;
  Array<COHESREC_TYPE> cohesrec;   // (ncellsD) with the cohesive formulation only
};

// Runs of a list of telescoping items (the regular faces of one direction,
// or the cells with one face a side): run r holds the list entries first(r)
// .. first(r+1) - 1, which are consecutive items.  Where pattern(r) is 1
// every table entry the step's loops read for item i is i + off(k, r), k over
// the nfield fields of the list, so the loops stream their arrays as along a
// Cartesian row; elsewhere the entries are read from the tables.  Both name
// the same faces and cells.
struct EXP_TEL_RUNS {
  int n = 0, nfield = 0;
  Array<int> first, pattern;  // (n + 1), (n)
  Array<int, 2> off;          // (nfield, n)
};

// Face-based state and tables of telescoping grids.  X faces are numbered
// 1..nfacex_tel and y faces 1..nfacey_tel; every per-face array runs from
// element 0, a dummy face that a face number 0 (no face) reaches, and holds 0
// there.  Per-cell slots (8, ncells): 1-2 north (west one first), 3-4 east
// (north first), 5-6 south (east first), 7-8 west (south first); the second
// slot of a side is 0 when the side has one face.  Logical fields are 0/1.
// The flow step's own names of some of them are given in brackets.
struct EXP_TELESCOPING {
  int nfacex_tel = 0, nfacey_tel = 0;  // x and y faces
  int nxreg_tel = 0, nyreg_tel = 0;    // regular faces (similar cells, plain stencil)
  int nxint_tel = 0, nyint_tel = 0;    // refinement-interface faces
  int nsimple_tel = 0, njoint_tel = 0; // cells with one neighbour per side; the others
  int nxwsebc_tel = 0, nywsebc_tel = 0;  // water-level boundary faces

  // ---- Per-cell tables (8, ncells) ---------------------------------------------
  Array<int, 2> tel_nbr;           // neighbour cell of each slot (active or ghost), 0 none
  Array<int, 2> tel_cellface;      // face behind each slot: x faces 3,4,7,8; y faces 1,2,5,6

  // ---- Face tables (leading extent, 0..nface) ------------------------------------
  Array<int, 2> tel_xface_cells, tel_yface_cells;      // (4): east/north cell, west/south cell, extra cells 3, 4
  Array<int> tel_xface_bnd, tel_yface_bnd;             // one of the two cells is a ghost
  Array<int, 2> tel_xface_xnbr, tel_yface_ynbr;        // (4): faces beyond, along the face axis
  Array<int, 2> tel_xface_stencil, tel_yface_stencil;  // (8): neighbouring faces (tel_xface_corner)
  Array<float, 2> tel_xface_wgt, tel_yface_wgt;        // (4): weights of the four cells (tel_xface_wt)
  Array<int> tel_xface_wside, tel_yface_sside;         // west/south cell is the coarse side (tel_xface_big2)
  Array<int> tel_xface_same, tel_yface_same;           // the two cells have similar size
  Array<int> tel_xface_wet, tel_yface_wet;             // not between two dry cells (xface_wet_tel)

  // ---- Face lists ----------------------------------------------------------------
  Array<int> xreg_tel, yreg_tel;          // regular faces
  Array<int> xint_tel, yint_tel;          // interface faces
  Array<int> xint_side_tel, yint_side_tel;  // 1 or 2: which face of the coarse upstream cell (tel_xint_side)
  Array<int> simple_tel, joint_tel;       // cells, ascending (regcell_tel, refcell_tel)
  Array<int> xwsebc_tel, ywsebc_tel;      // faces to the west/south ghosts of level-boundary cells
  EXP_TEL_RUNS xreg_runs_tel, yreg_runs_tel;  // runs of the regular-face lists
  EXP_TEL_RUNS simple_runs_tel;               // runs of the simple-cell list

  // ---- Face state (0..nface) -----------------------------------------------------
  Array<float> dsx_tel, dsy_tel;          // face length: smaller size of the two cells [m]
  Array<float> qx_tel, qy_tel;            // current unit flux [m^2/s]
  Array<float> qxn_tel, qyn_tel;          // new unit flux [m^2/s]
  Array<float> uf_tel, vf_tel;            // face velocity [m/s]
  Array<float, 2> advxx_tel, advyy_tel;   // (2): momentum flux along the axis at the first cell's centre (tel_xflux)
  Array<float> advxy_tel, advyx_tel;      // cross momentum flux at the north (east) end (tel_xcorner)
  Array<float> cfluxx_tel, cfluxy_tel;    // face fluxes of a transported scalar
  Array<float> qxwork_tel, qywork_tel;    // (0..nface) work of the momentum rows: the change of the corner flux at the new cross fluxes
  Array<float> salqx_tel, salqy_tel;      // unit flux summed since the last salinity step [m^2]
  Array<float> sedqx_tel, sedqy_tel;      // new unit flux summed since the last sediment step [m^2]
};

// A bucket grid over points of the plane (cell centres) for nearest-edge
// searches: the points of bucket (bi, bj) are entries first(b) .. first(b+1)-1
// of the point arrays, b = bi + nbx bj (0-based).  Kept between calls so a
// search allocates only when it meets more points than before.
struct EXP_BUCKETS {
  int nbx = 0, nby = 0;            // buckets along x and y
  float x0 = 0.0f, y0 = 0.0f;      // lower-left corner of the grid [m]
  float bs = 1.0f;                 // bucket size [m]
  float hmax = 0.0f;               // largest half size of the points' cells [m]
  std::vector<int> first;          // (nbx nby + 1)
  std::vector<int> cell;           // cell of each entry
  std::vector<float> px, py, half; // centre and half the smaller size of the cell [m]
  std::vector<int> pick, slot;     // the points' cells before sorting, their buckets
  std::vector<int> rowlo, rowhi;   // (nby) first and last bucket column holding points (lo > hi: none)
  std::vector<int> uplo, uphi;     // (nby) the same over rows b .. nby-1
  std::vector<int> dnlo, dnhi;     // (nby) the same over rows 0 .. b
};

// Runs of cells for the momentum passes: run r holds the cells first(r) to
// first(r+1) - 1; along it the east and west neighbours of cell c are c + 1
// and c - 1, the north one c + north(r), the south one c - south(r) and that
// cell's west neighbour c - south(r) - 1; where north(r) is 0 the
// neighbours are read from cell2cell.
struct EXP_ROW_RUNS {
  int n = 0;
  Array<int> first, north, south;
};

// Test hook: a recorder of the rows of a step.  When set, every call of the
// step that belongs to another subsystem or to the explicit step routines is
// recorded by name instead of made; the driver's own work still runs.
using ExpTraceFn = void (*)(Model& m, const char* row);

struct EXP_DEF {
  EXP_GLOBAL_DEF g;
  NUPDATEMOD nup;
  EXP_STRUCTURES_DEF str;
  EXP_BNDCOND_DEF bc;
  EXP_TRANSPORT_DEF tr;
  EXP_TELESCOPING tel;
  ExpTraceFn trace = nullptr;
  std::vector<std::string> trace_rows;  // filled by a recorder that wants them
  EXP_BUCKETS wall_dry, wall_ghost;     // wall-distance search: dry cells, ghost cells
  EXP_BUCKETS wall_edge;                // the dry cells a wet cell may find nearest
  // Whether the active cells' centres lie on lines of columns and rows (x a
  // function of icell, y of jcell, both increasing), for the grid whose x
  // coordinates are at wall_lines_x with wall_lines_n active cells of
  // wall_lines_nd.
  const float* wall_lines_x = nullptr;
  int wall_lines_n = -1, wall_lines_nd = -1;
  bool wall_lines = false;
  // The flags the wall distances in dwall were formed from, per cell: 1 for
  // a wet cell plus 2 for a cell whose level a boundary imposes (and 4, 8,
  // 16 for a cell in wall_dry, wall_edge, wall_exposed).  While they and the
  // grid stay the same, so does every distance, and the search is skipped.
  // wall_known is false until a search has filled dwall (at wall_dwall) for
  // the flags in wall_key.  wall_dist and wall_from keep each cell's distance
  // and the cell that gave it (-1 for none); a renewal after a few changes
  // (wall_changed) starts from them and searches the cells dried at this
  // call (wall_added), the dry cells not in wall_dry (wall_extra) and, for
  // wet cells, the cells of wall_dry come to the edge of the dry land since
  // (wall_exposed).  wall_searches counts the renewals, wall_partial those
  // made from the last distances.
  Array<std::uint8_t> wall_key;
  Array<float> wall_dist;
  Array<int> wall_from;
  EXP_BUCKETS wall_added, wall_extra, wall_exposed;
  std::vector<int> wall_changed;
  const float* wall_dwall = nullptr;
  bool wall_known = false;
  long wall_searches = 0, wall_partial = 0;
  EXP_ROW_RUNS mom_runs;                // neighbour pattern of the momentum passes
};

}  // namespace zeb
