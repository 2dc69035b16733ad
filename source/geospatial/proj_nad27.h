// NAD27 coordinates through the projection package GCTP (Clarke 1866).
//
// GCTP converts geographic, UTM and the general map projections from the
// parameters it is given.  Its own state plane system reads the zone
// constants from a parameter file that the package's distribution does not
// ship, so a NAD27 state plane zone is converted as the projection that
// defines it, with the zone's constants from the table below:
//   'T' transverse Mercator:        origin latitude lat0, central meridian lon0,
//                                   scale k0 on the central meridian
//   'L' Lambert conformal conic:    standard parallels lat1, lat2, false origin
//                                   (lat0, lon0); Michigan's zones on the
//                                   ellipsoid scaled by kell (a and b times kell)
//   'O' Hotine oblique Mercator:    projection centre (lat0, lon0), azimuth alpha
//                                   of the initial line there, scale k0 on it;
//                                   the grid is the (u, v) frame rotated by alpha
//                                   (Alaska zone 1)
// with false easting fe and northing fn; for 'O' these are the grid
// coordinates of the centre, since GCTP measures u from the centre.  Angles in
// degrees (east longitudes positive), lengths in metres.
#pragma once

#include <array>
#include <vector>

#include "geospatial/proj_lib.h"

namespace zeb {

struct Nad27Zone {
  int code;           // four-digit zone code (FIPS)
  char kind;          // 'T', 'L' or 'O'
  double lat0, lon0;  // [deg]
  double lat1, lat2;  // standard parallels ('L') [deg]
  double k0;          // scale factor ('T', 'O')
  double alpha;       // azimuth of the initial line ('O') [deg from north, clockwise]
  double fe, fn;      // false easting and northing [m]
  double kell;        // ellipsoid scaling factor (1 but for Michigan's Lambert zones)
  const char* name;   // the zone as the EPSG dataset names it
};

// Every zone, in increasing code (proj_nad27_table.cpp, written by
// tools/nad27_zones.py from the EPSG dataset).
const std::vector<Nad27Zone>& nad27_zones();
// The zone of a code, or null.
const Nad27Zone* nad27_zone(int code);

// A coordinate system as GCTP takes it: system and zone codes, unit code,
// spheroid code (0 Clarke 1866; -1: the axes a, b in parm[0], parm[1]) and
// the fifteen projection parameters (angles in packed degrees, minutes and
// seconds, DDDMMMSSS.SS).
struct GctpSystem {
  long sys = 0, zone = 0, unit = 0, spheroid = 0;
  std::array<double, 15> parm{};
};
// The GCTP form of a NAD27 record's system (hsystem codes of hsystem_names,
// a state plane zone through its defining projection).  Refused: a state
// plane zone without constants, the LOCAL system.
ProjStatus nad27_gctp_system(int hsystem, int hzone, int hunits, GctpSystem& g);
// One point from one system to another; returns GCTP's error flag (0 success) and writes out only on success.
int gctp_point(const GctpSystem& from, const double in[2], const GctpSystem& to, double out[2]);
// Degrees as the packed DDDMMMSSS.SS of GCTP's parameters.
double gctp_packed_dms(double degrees);

}  // namespace zeb
