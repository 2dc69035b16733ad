// Coordinate projections: conversion of points between two projection
// records, and the single-point routines beneath it.
//
//   PROJ_HORIZ_CONV   a list of (x, y) from one record's projection to
//                     another's, in place; the only routine that stops the run
//   REPROJECT83       NAD83 by the model's own formulas:
//                       geographic <-> UTM/UPS       (proj_utm.cpp)
//                       geographic <-> state plane   (proj_stateplane.cpp)
//   REPROJECT27       NAD27 through GCTP's gctp() (Clarke 1866 on both sides),
//                     a state plane zone as its defining projection (proj_nad27.h)
//
// Units of the point routines: geographic longitude and latitude in degrees
// (longitude positive east unless a routine says west), projected easting and
// northing in metres.  Every point routine is a pure function of its
// arguments and of constant tables: it reports a refused point through its
// returned ProjStatus (code 0 success, negative refused) with the message
// text, and writes nothing when it refuses.
//
// UTM (USGS Professional Paper 1395, Snyder 1987, pp. 57-64 and 160-164):
//   k0 = 0.9996, false easting 500000 m, false northing 10000000 m in the
//   southern hemisphere; beyond 84N and 80S the polar stereographic UPS with
//   k0 = 0.994 and false easting and northing 2000000 m.
// State plane (NOAA Manual NOS NGS 5, Stem 1989/1990): GRS 80, a = 6378137 m,
//   1/f = 298.257222101; Lambert conformal conic with two standard parallels,
//   Transverse Mercator, and the Hotine oblique Mercator of Alaska zone 1.
//   Longitudes of the state plane routines are positive WEST.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geospatial/proj_def.h"

namespace zeb {

struct Model;

// Outcome of a point routine: 0 success, negative refused (text says why).
struct ProjStatus {
  int code = 0;
  std::string text;
  bool ok() const { return code == 0; }
};

// ---- horizontal conversion (proj_conv.cpp) ------------------------------------------
// x, y: n values each, overwritten with the converted points.  Refusals and
// every failure of a point stop the run through DIAG_PRINT_ERROR.
void PROJ_HORIZ_CONV(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y);
void REPROJECT83(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y);
// Through GCTP with no datum or system checks; stops on GCTP's error flag and
// on a state plane zone without constants.
void REPROJECT27(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y);

// The GCTP driver in the model's terms (the fifteen-argument GTPZ0 over the
// package's gctp()): system codes 0..21 of hsystem_names (21, space oblique
// Mercator, is the package's 22; 22 LOCAL is never passed), zero parameter
// arrays, spheroid 0 (Clarke 1866) on both sides, printing off.  Returns the
// package's error flag (0 success); a LOCAL system gives -1 without a call.
int GTPZ0(const double incoor[2], int insys, int inzone, int inunit, double outcoor[2], int outsys,
          int outzone, int outunit);

// ---- UTM and UPS (proj_utm.cpp) -------------------------------------------------------
// Ellipsoid codes: 1 Clarke 1866, 2 GRS 80 rounded (b = 6356752.3 m), 3 GRS 80.
struct GridZone {
  int zone = 0;  // UTM zone 1..60 (61 at longitude 180)
  int band = 0;  // latitude band index b: band latitude 8b - 80 [deg]
};
// Zone, band and central meridian [rad] of a point (with the Norway and
// Svalbard exceptions); never fails.
void GET_GRID_ZONE(double lon, double lat, GridZone& gz, double& lambda0);
// Geographic to UTM about the central meridian lambda0 [rad] (UPS beyond the
// UTM latitudes, about lambda0 as well).  gz is not used.
ProjStatus LL2UTM(double lon, double lat, double& east, double& north, const GridZone& gz, double lambda0,
                  int code);
// UTM/UPS to geographic; the central meridian, UPS and the hemisphere come from
// the grid zone (band latitude w: UPS beyond 84 and -80, south below 0).
ProjStatus UTM2LL(double east, double north, double& lon, double& lat, const GridZone& gz, int code);
// The central meridian [rad] of a grid zone by the rules of UTM2LL.
ProjStatus GET_LAMBDA0(const GridZone& gz, double& lambda0);

// The single-zone forms REPROJECT83 uses: the central meridian of a named zone
// is (zone - 1) * 6 - 177 degrees both ways, UPS is about meridian 0, and the
// southern false northing applies when `south` (decided once for a data set).
// The forward takes UPS by the point's latitude (above 84 or below -80); the
// inverse by `polar`: +1 north UPS, -1 south UPS, 0 UTM.
double utm_zone_meridian(int zone);  // [deg]
ProjStatus utm_forward_zone(double lon, double lat, int zone, bool south, int code, double& east,
                            double& north);
ProjStatus utm_inverse_zone(double east, double north, int zone, bool south, int polar, int code,
                            double& lon, double& lat);

// ---- NAD83 state plane (proj_stateplane.cpp, proj_spcs_table.cpp) ---------------------
// One row of the zone table (angles in degrees, lengths in metres; meaning of
// p by kind: see proj_spcs_table.cpp).
struct SpcsRow {
  int code = 0;         // zone code, 0 where the row cannot be selected
  const char* label;    // four-character label
  char kind;            // 'T' Transverse Mercator, 'L' Lambert, 'O' oblique Mercator, 'N' no constants
  double p[6];
};
// The 135-row table, built once.
const std::vector<SpcsRow>& TBLSPC();

using ZoneList = std::array<int, 3>;  // up to three codes, the list ends at the first 0

// lonw, latd: degrees, longitude positive west (positive east with east_flag,
// then taken as 360 - lon west).  Converts with every valid code of the list,
// the last one deciding; a rejected code leaves the outputs as they were and
// makes the status negative with its message.
ProjStatus GEO2STPL(double lonw, double latd, const ZoneList& zones, bool east_flag, double& north,
                    double& east);
// Returns latitude and west longitude in radians.
ProjStatus STPL2GEO(double north, double east, const ZoneList& zones, double& lat, double& lonw);
ProjStatus DRGPPC_V2(double lonw, double latd, const ZoneList& zones, bool east_flag, double& north,
                     double& east);
ProjStatus DRPCGP_V2(double north, double east, const ZoneList& zones, double& lat, double& lonw);
ProjStatus CHECK_ZONE_CODE(const ZoneList& zones);

// Lambert conformal conic constants of a row ("L").
struct LambertConst {
  double cm = 0;     // central meridian, west [rad]
  double eo = 0;     // false easting [m]
  double nb = 0;     // false northing at the origin latitude [m]
  double sinpo = 0;  // n, sine of the central parallel
  double rb = 0;     // mapping radius at the origin latitude [m]
  double k = 0;      // mapping radius at the equator [m]
  double ko = 0;     // scale factor on the central parallel
  double no = 0;     // northing of the central parallel [m]
};
LambertConst LCONST(const SpcsRow& row);
// Geodetic (lat, west lon; rad) to grid; also the convergence [rad] and scale.
void LAMD1(const LambertConst& c, double lat, double lonw, double& north, double& east, double& conv,
           double& kp);
void LAMR1(const LambertConst& c, double north, double east, double& lat, double& lonw);

// Transverse Mercator constants of a row ("T"): the forward set (TCONST) and
// the inverse set written in powers of the cosine (TCONPC).
struct TmConst {
  double cm = 0, fe = 0, fn = 0, phi0 = 0;  // west [rad], [m], [m], [rad]
  double k0 = 1;                            // scale on the central meridian
  double r = 0;                             // rectifying radius [m]
  double arc2 = 0, arc4 = 0, arc6 = 0, arc8 = 0;
  double foot2 = 0, foot4 = 0, foot6 = 0, foot8 = 0;
  double so = 0;                            // meridian arc of the origin latitude, times k0 [m]
  double u0 = 0, u2 = 0, u4 = 0, u6 = 0;    // ARC0..ARC6 (TCONPC)
  double v0 = 0, v2 = 0, v4 = 0, v6 = 0;    // FOOT0..FOOT6 (TCONPC)
};
TmConst TCONST(const SpcsRow& row);
TmConst TCONPC(const SpcsRow& row);
void TMGRID(const TmConst& c, double lat, double lonw, double& north, double& east, double& conv, double& kp);
void TMGEOD(const TmConst& c, double north, double east, double& lat, double& lonw, double& conv, double& kp);

// Hotine oblique Mercator constants of a row ("O").
struct ObliqueConst {
  double fe = 0, fn = 0, alpha = 0, k0 = 0;
  double b = 0, f = 0, sing0 = 0, cosg0 = 0, lon0 = 0, c = 0;  // lon0 west [rad]
};
ObliqueConst OCONST(const SpcsRow& row);
void SKEWD(const ObliqueConst& c, double lat, double lonw, double& north, double& east);
void SKEWR(const ObliqueConst& c, double north, double east, double& lat, double& lonw);

// ---- zone names and the grid file's coordinate group (proj_zones.cpp) -----------------
struct SpcsName {
  std::string name;  // upper case, blanks between words
  std::string code;  // four-digit zone code
};
std::vector<SpcsName> ZONES_CREATE();
// name: a zone name in any case, with underscores or blanks; on a match code
// becomes the zone's four digits, otherwise it is left as it was.
void ZONE2FIP(const std::string& name, std::string& code);
// Reads the "Coordinates" group of the grid file into proj_grid, projhtext and projvtext.
void GET_COORD_INFO(Model& m);

}  // namespace zeb
