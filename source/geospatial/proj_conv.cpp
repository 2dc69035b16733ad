// Horizontal coordinate conversion between two projection records.
//
// Order of decision (PROJ_HORIZ_CONV):
//   1. datums differ                      -> stop: no datum shift exists
//   2. both LOCAL                         -> nothing to do
//   3. same system, units and zone        -> nothing to do (a geographic
//                                            record has no zone)
//   4. NAD27                              -> GCTP, one call per point; a state
//                                            plane zone as the projection that
//                                            defines it (proj_nad27.h)
//   5. NAD83                              -> REPROJECT83, the model's formulas:
//        geographic <-> UTM/UPS, geographic <-> state plane, and UTM -> UTM or
//        state plane -> state plane of another zone through geographic.
// NAD83 values are read and written in degrees and metres whatever the unit
// codes say.  Every refused request and every point that a routine cannot
// convert stops the run: no point is ever left as it was.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/model.h"
#include "geospatial/proj_lib.h"
#include "geospatial/proj_nad27.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr int kGeographic = 0, kUtm = 1, kStatePlane = 2, kLocalSystem = 22;
constexpr int kNad27 = 0, kNad83 = 1, kLocalDatum = 2;
constexpr int kEllipsoidGrs80 = 3;
constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

std::string name_of(const Array<std::string>& table, int code) {
  if (table.allocated() && code >= table.lbound(1) && code <= table.ubound(1)) return table(code);
  return std::to_string(code);
}

std::string system_name(Model& m, int code) { return name_of(m.geo.hsystem_names, code); }

// "NAD83, STATE_PLANE, zone 3301, METERS"
std::string proj_text(Model& m, const PROJ_TYPE& p) {
  std::string s = name_of(m.geo.hdatum_names, p.hdatum) + ", " + system_name(m, p.hsystem);
  if (p.hsystem != kGeographic) s += ", zone " + std::to_string(p.hzone);
  return s + ", " + name_of(m.geo.hunit_names, p.hunits);
}

std::string point_text(int i, int n, float x, float y) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "  Point %d of %d: %.9g, %.9g", i + 1, n, x, y);
  return buf;
}

// Stops the run with a routine's message (one or two lines), the point and both records.
[[noreturn]] void point_error(Model& m, const std::string& text, const PROJ_TYPE& from, const PROJ_TYPE& to, int i,
                              int n, float x, float y) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 4) {
    const std::size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  lines.push_back(point_text(i, n, x, y));
  lines.push_back("  From: " + proj_text(m, from));
  lines.push_back("  To:   " + proj_text(m, to));
  DiagLines dl{};
  for (std::size_t k = 0; k < lines.size(); ++k) dl[k] = lines[k];
  diag_error(m, dl, lines.size());
}

[[noreturn]] void refuse_pair(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to) {
  DIAG_PRINT_ERROR(m, "Cannot convert from " + system_name(m, from.hsystem) + " to " + system_name(m, to.hsystem),
                   "  From: " + proj_text(m, from), "  To:   " + proj_text(m, to));
}

bool is_angle_unit(int u) { return u == 0 || u == 3 || u == 4; }  // radians, seconds, degrees
bool is_length_unit(int u) { return u == 1 || u == 2; }            // US survey feet, metres

// A NAD27 record as GCTP must read it: geographic values without an angle
// unit are degrees, projected values without a length unit are metres (the
// units the NAD83 path reads them in).
PROJ_TYPE gctp_units(const PROJ_TYPE& p) {
  PROJ_TYPE q = p;
  if (p.hsystem == kGeographic) {
    if (!is_angle_unit(p.hunits)) q.hunits = 4;
  } else if (!is_length_unit(p.hunits)) {
    q.hunits = 2;
  }
  return q;
}

// One point geographic -> projected (NAD83); lon, lat in degrees, east positive.
ProjStatus to_projected(const PROJ_TYPE& to, bool south, double lon, double lat, double& ex, double& ny) {
  if (to.hsystem == kUtm) return utm_forward_zone(lon, lat, to.hzone, south, kEllipsoidGrs80, ex, ny);
  if (to.hzone == 0) return {-1, " IMPROPER STATE ZONE CODE-   0"};
  // West longitudes as they are; an east longitude (the Aleutians beyond 180)
  // is 360 - lon west, which the east flag of the driver applies.
  const bool east_flag = lon > 0.0;
  return GEO2STPL(east_flag ? lon : -lon, lat, {to.hzone, 0, 0}, east_flag, ny, ex);
}

// One point projected -> geographic (NAD83).
ProjStatus to_geographic(const PROJ_TYPE& from, bool south, int polar, double ex, double ny, double& lon,
                         double& lat) {
  if (from.hsystem == kUtm) return utm_inverse_zone(ex, ny, from.hzone, south, polar, kEllipsoidGrs80, lon, lat);
  if (from.hzone == 0) return {-1, " IMPROPER STATE ZONE CODE-   0"};
  double latr = 0.0, lonwr = 0.0;
  ProjStatus st = STPL2GEO(ny, ex, {from.hzone, 0, 0}, latr, lonwr);
  if (!st.ok()) return st;
  lat = latr * kDegPerRad;
  const double lonw = lonwr * kDegPerRad;
  lon = lonw < 180.0 ? -lonw : 360.0 - lonw;  // beyond 180 west is east longitude
  return st;
}

}  // namespace

int GTPZ0(const double incoor[2], int insys, int inzone, int inunit, double outcoor[2], int outsys, int outzone,
          int outunit) {
  if (insys < 0 || insys >= kLocalSystem || outsys < 0 || outsys >= kLocalSystem) return -1;
  // The package numbers the space oblique Mercator 22 (its 21 is Robinson,
  // which the model does not name); the model's 22 is LOCAL and never passed.
  auto package_system = [](int s) -> long { return s == 21 ? 22 : s; };
  GctpSystem from, to;
  from.sys = package_system(insys);
  from.zone = inzone;
  from.unit = inunit;
  to.sys = package_system(outsys);
  to.zone = outzone;
  to.unit = outunit;
  return gctp_point(from, incoor, to, outcoor);
}

void REPROJECT27(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y) {
  if (n <= 0) return;
  GctpSystem gf, gt;
  for (const auto& [p, g] : {std::pair{&from, &gf}, std::pair{&to, &gt}}) {
    const ProjStatus st = nad27_gctp_system(p->hsystem, p->hzone, p->hunits, *g);
    if (!st.ok()) point_error(m, st.text, from, to, 0, n, x[0], y[0]);
  }
  for (int i = 0; i < n; ++i) {
    const double in[2] = {x[i], y[i]};
    double out[2] = {0.0, 0.0};
    const int flag = gctp_point(gf, in, gt, out);
    if (flag != 0)
      point_error(m, "The projection package GCTP could not convert a point: error flag " + std::to_string(flag),
                  from, to, i, n, x[i], y[i]);
    x[i] = static_cast<float>(out[0]);
    y[i] = static_cast<float>(out[1]);
  }
}

void REPROJECT83(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y) {
  const int fs = from.hsystem, ts = to.hsystem;
  const bool fwd = fs == kGeographic && (ts == kUtm || ts == kStatePlane);
  const bool inv = ts == kGeographic && (fs == kUtm || fs == kStatePlane);
  const bool rezone = fs == ts && (fs == kUtm || fs == kStatePlane) && from.hunits == to.hunits;
  if (!fwd && !inv && !rezone) refuse_pair(m, from, to);

  // The data set's hemisphere and polar cap, decided once from the grid's mean
  // latitude for both directions (UTM's false northing of the south, UPS beyond
  // the UTM latitudes).
  const double avglat = m.geo.avglat;
  const bool south = avglat < 0.0;
  const int polar = avglat > 84.0 ? 1 : avglat < -80.0 ? -1 : 0;

  for (int i = 0; i < n; ++i) {
    double lon = x[i], lat = y[i], ex = x[i], ny = y[i];
    ProjStatus st;
    if (!fwd) st = to_geographic(from, south, polar, x[i], y[i], lon, lat);
    if (st.ok() && !inv) st = to_projected(to, south, lon, lat, ex, ny);
    if (!st.ok()) point_error(m, st.text, from, to, i, n, x[i], y[i]);
    x[i] = static_cast<float>(inv ? lon : ex);
    y[i] = static_cast<float>(inv ? lat : ny);
  }
}

void PROJ_HORIZ_CONV(Model& m, const PROJ_TYPE& from, const PROJ_TYPE& to, int n, float* x, float* y) {
  if (n <= 0) return;
  if (from.hdatum != to.hdatum)
    DIAG_PRINT_ERROR(m, "Cannot convert between different Horizontal Projections", "  From: " + proj_text(m, from),
                     "  To:   " + proj_text(m, to));
  if (from.hdatum == kLocalDatum) return;
  if (from.hsystem == to.hsystem && from.hunits == to.hunits &&
      (from.hsystem == kGeographic || from.hzone == to.hzone))
    return;

  if (from.hdatum == kNad27) {
    if (from.hsystem == kLocalSystem || to.hsystem == kLocalSystem) refuse_pair(m, from, to);
    const PROJ_TYPE f = gctp_units(from), t = gctp_units(to);
    if (f.hsystem == t.hsystem && f.hunits == t.hunits && (f.hsystem == kGeographic || f.hzone == t.hzone)) return;
    REPROJECT27(m, f, t, n, x, y);
    return;
  }
  if (from.hdatum == kNad83) {
    REPROJECT83(m, from, to, n, x, y);
    return;
  }
  DIAG_PRINT_ERROR(m, "Unknown horizontal datum code: " + std::to_string(from.hdatum),
                   "  From: " + proj_text(m, from), "  To:   " + proj_text(m, to));
}

}  // namespace zeb
