// NAD83 state plane conversion of single points (NOAA Manual NOS NGS 5).
//
// GRS 80: a = 6378137 m, f = 1/298.257222101, e2 = 2f - f^2, e'2 = e2/(1 - e2).
// Longitudes are positive WEST throughout this file; angles in radians.
//
// Lambert conformal conic with standard parallels phiS, phiN and origin phiB:
//   q(phi) = [ln((1 + sin phi)/(1 - sin phi)) - e ln((1 + e sin phi)/(1 - e sin phi))]/2
//   w(phi) = sqrt(1 - e2 sin^2 phi)
//   n  = ln(w(phiN) cos phiS / (w(phiS) cos phiN)) / (q(phiN) - q(phiS))
//   K  = a cos phiS exp(n q(phiS)) / (w(phiS) n),   RB = K / exp(n q(phiB))
//   theta = (CM - lon) n, R = K / exp(n q(lat)):
//   north = NB + RB - R cos theta,   east = EO + R sin theta
// Transverse Mercator by the rectifying-latitude series of the manual
// (n = (a - b)/(a + b), rectifying radius R = a(1 - n)(1 - n^2)(1 + 9n^2/4 + 225n^4/64)).
// Hotine oblique Mercator (Alaska zone 1) with the centre (phic, lonc),
// azimuth alpha and the rectified grid turned by alpha.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "geospatial/proj_lib.h"

namespace zeb {

namespace {

constexpr double kA = 6378137.0;               // GRS 80 semi-major axis [m]
constexpr double kF = 1.0 / 298.257222101;     // GRS 80 flattening
constexpr double kE2 = 2.0 * kF - kF * kF;
// Left as const because std::sqrt is not a constant expression in the C++ standards this style of
// code targets, while the values around it are plain arithmetic.
const double kE = std::sqrt(kE2);
constexpr double kEp2 = kE2 / (1.0 - kE2);
constexpr double kPi = 3.141592653589793;
constexpr double kRho = 57.29577951308232;     // degrees per radian

// Takes the sine, not the latitude, so that LAMR1 can iterate on s directly. It is odd in s and
// grows without bound towards s = 1 or -1, so the poles themselves have no finite value.
double qfun(double s) {  // q as a function of s = sin phi
  return (std::log((1.0 + s) / (1.0 - s)) - kE * std::log((1.0 + kE * s) / (1.0 - kE * s))) / 2.0;
}
double q(double phi) { return qfun(std::sin(phi)); }
double w(double phi) {
  const double s = std::sin(phi);
  return std::sqrt(1.0 - kE2 * s * s);
}

// The code in a four-character integer field, "****" when it does not fit.
std::string i4(int code) {
  // Sixteen characters hold a 32-bit int with its sign. Short codes are padded on the left (101
  // becomes " 101"), while -1234 takes five characters and turns into the asterisks.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", code);
  return std::strlen(buf) > 4 ? std::string("****") : std::string(buf);
}

std::string improper(int code) { return " IMPROPER STATE ZONE CODE-" + i4(code); }
std::string not_available(int code) { return " THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -" + i4(code); }

// The last row of the code; nullptr when none.
const SpcsRow* find_row(int code) {
  // The scan must run to the end: with a break at the first match, an earlier duplicate would win
  // over a later one.
  const SpcsRow* found = nullptr;
  for (const SpcsRow& r : TBLSPC())
    if (r.code == code) found = &r;
  return found;
}

// The row of a code, or the message that refuses it.
const SpcsRow* usable_row(int code, ProjStatus& st) {
  const SpcsRow* row = find_row(code);
  std::string text;
  if (!row) text = improper(code);
  else if (row->kind == 'N') text = not_available(code);
  else return row;
  st.code = -1;
  // Messages pile up one per line over a whole zone list, and nothing resets the code. One refused
  // zone therefore marks the status as failed even when other zones in the list convert.
  st.text += (st.text.empty() ? "" : "\n") + text;
  return nullptr;
}

// p[3] holds the reciprocal of the scale reduction: 10000 gives k0 = 0.9999. An exact scale of 1
// has no finite reciprocal of that kind, so the zone labelled HI 5 is picked out by its label.
double tm_k0(const SpcsRow& row) { return std::strcmp(row.label, "HI 5") == 0 ? 1.0 : 1.0 - 1.0 / row.p[3]; }

// Convergence [rad] and point scale of a Transverse Mercator point (Snyder 8-12, 8-14 in
// the row's west-positive frame).
void tm_conv_scale(const TmConst& c, double lat, double lonw, double& conv, double& kp) {
  // Longitudes grow westward, so this difference is positive for a point east of the central
  // meridian, and north of the equator the convergence takes the same sign.
  const double dl = c.cm - lonw;  // east of the central meridian
  const double cp = std::cos(lat), t = std::tan(lat), tt = t * t;
  const double eta2 = kEp2 * cp * cp, l = dl * cp;
  conv = dl * std::sin(lat) * (1.0 + l * l * (1.0 + 3.0 * eta2 + 2.0 * eta2 * eta2) / 3.0 + std::pow(l, 4) * (2.0 - tt) / 15.0);
  kp = c.k0 * (1.0 + (1.0 + eta2) * l * l / 2.0 + (5.0 - 4.0 * tt + 42.0 * eta2 + 13.0 * eta2 * eta2 - 28.0 * kEp2) * std::pow(l, 4) / 24.0 +
               (61.0 - 148.0 * tt + 16.0 * tt * tt) * std::pow(l, 6) / 720.0);
}

}  // namespace

// ---- Lambert conformal conic --------------------------------------------------------

LambertConst LCONST(const SpcsRow& row) {
  // Row layout for a Lambert zone: p[0] central meridian, p[1] false easting, p[2] northing at the
  // origin, p[3] and p[4] the standard parallels, p[5] the origin latitude. Angles are in degrees
  // and are converted here once.
  LambertConst c;
  c.cm = row.p[0] / kRho;
  c.eo = row.p[1];
  c.nb = row.p[2];
  const double phis = row.p[3] / kRho, phin = row.p[4] / kRho, phib = row.p[5] / kRho;
  // The cone constant n, which is also the sine of the central parallel. The two parallels must
  // differ, because equal ones make this 0/0.
  c.sinpo = std::log(w(phin) * std::cos(phis) / (w(phis) * std::cos(phin))) / (q(phin) - q(phis));
  c.k = kA * std::cos(phis) * std::exp(c.sinpo * q(phis)) / (w(phis) * c.sinpo);
  c.rb = c.k / std::exp(c.sinpo * q(phib));
  // The central parallel, where the point scale is smallest: ro is its mapping radius, ko the
  // scale on it and no its northing on the central meridian.
  const double phio = std::asin(c.sinpo);
  const double ro = c.k / std::exp(c.sinpo * q(phio));
  c.ko = c.sinpo * ro * w(phio) / (kA * std::cos(phio));
  c.no = c.rb + c.nb - ro;
  return c;
}

void LAMD1(const LambertConst& c, double lat, double lonw, double& north, double& east, double& conv, double& kp) {
  const double theta = (c.cm - lonw) * c.sinpo;
  // The radius shrinks towards the north, so north rises with latitude. At the origin latitude on
  // the central meridian r equals rb and theta is 0, which gives exactly (nb, eo).
  const double r = c.k / std::exp(c.sinpo * q(lat));
  north = c.nb + c.rb - r * std::cos(theta);
  east = c.eo + r * std::sin(theta);
  // Meridians map to straight lines through the cone's apex, so the polar angle is itself the
  // convergence.
  conv = theta;
  kp = c.sinpo * r * w(lat) / (kA * std::cos(lat));
}

void LAMR1(const LambertConst& c, double north, double east, double& lat, double& lonw) {
  const double rp = c.rb - (north - c.nb);
  const double ep = east - c.eo;
  // With rp = r cos(theta) and ep = r sin(theta) the ratio gives the polar angle. A plain atan is
  // enough only while rp is positive, that is for points on the near side of the apex.
  const double gamma = std::atan(ep / rp);
  lonw = c.cm - gamma / c.sinpo;
  const double r = std::sqrt(rp * rp + ep * ep);
  const double qq = std::log(c.k / r) / c.sinpo;
  // Inverts q as if the eccentricity were 0, where q is atanh(s). The result is the sine of the
  // conformal latitude, close enough to start Newton's method.
  const double x = std::exp(2.0 * qq);
  double s = (x - 1.0) / (x + 1.0);
  // The divisor is dq/ds, the derivative of qfun, so a change to qfun must be carried over here.
  for (int it = 0; it < 3; ++it)  // Newton on q(s) = qq; three steps reach round-off
    s -= (qfun(s) - qq) / (1.0 / (1.0 - s * s) - kE2 / (1.0 - kE2 * s * s));
  lat = std::asin(s);
}

// ---- Transverse Mercator --------------------------------------------------------------

namespace {

// Builds what both directions share and leaves so to the caller. Row layout: p[0] central
// meridian, p[1] false easting, p[2] origin latitude, p[3] scale reciprocal, p[4] false northing.
TmConst tm_series(const SpcsRow& row) {
  TmConst c;
  c.cm = row.p[0] / kRho;
  c.fe = row.p[1];
  c.phi0 = row.p[2] / kRho;
  c.fn = row.p[4];
  c.k0 = tm_k0(row);
  const double b = kA * (1.0 - kF);
  const double n = (kA - b) / (kA + b), n2 = n * n, n3 = n2 * n, n4 = n3 * n;
  c.r = kA * (1.0 - n) * (1.0 - n2) * (1.0 + 9.0 * n2 / 4.0 + 225.0 * n4 / 64.0);
  // The arc terms lead from geodetic to rectifying latitude, the foot terms back again. Both are
  // series in n, about 0.00168 here, so each further pair of terms is far smaller than the last.
  c.arc2 = -3.0 * n / 2.0 + 9.0 * n3 / 16.0;
  c.arc4 = 15.0 * n2 / 16.0 - 15.0 * n4 / 32.0;
  c.arc6 = -35.0 * n3 / 48.0;
  c.arc8 = 315.0 * n4 / 512.0;
  c.foot2 = 3.0 * n / 2.0 - 27.0 * n3 / 32.0;
  c.foot4 = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0;
  c.foot6 = 151.0 * n3 / 96.0;
  c.foot8 = 1097.0 * n4 / 512.0;
  return c;
}

// Meridian arc times k0 by the sine series.
double tm_arc(const TmConst& c, double phi) {
  // The sum stops at sin 6phi. The arc8 term that TCONPC also includes amounts to at most about
  // 0.03 mm.
  return c.k0 * c.r * (phi + c.arc2 * std::sin(2.0 * phi) + c.arc4 * std::sin(4.0 * phi) + c.arc6 * std::sin(6.0 * phi));
}

}  // namespace

TmConst TCONST(const SpcsRow& row) {
  TmConst c = tm_series(row);
  // Uses the same series as TMGRID, so the two arcs cancel exactly at the origin latitude and a
  // point there on the central meridian gets north = fn.
  c.so = tm_arc(c, c.phi0);
  return c;
}

TmConst TCONPC(const SpcsRow& row) {
  TmConst c = tm_series(row);
  // Rewrites the sine series as sin cos times a polynomial in cos^2, so one sine and one cosine
  // serve all terms. For example sin 4phi = sin phi cos phi (8 cos^2 phi - 4), hence the -4 arc4
  // within u0 and the 8 arc4 within u2.
  c.u0 = 2.0 * (c.arc2 - 2.0 * c.arc4 + 3.0 * c.arc6 - 4.0 * c.arc8);
  c.u2 = 8.0 * (c.arc4 - 4.0 * c.arc6 + 10.0 * c.arc8);
  c.u4 = 32.0 * (c.arc6 - 6.0 * c.arc8);
  c.u6 = 128.0 * c.arc8;
  c.v0 = 2.0 * (c.foot2 - 2.0 * c.foot4 + 3.0 * c.foot6 - 4.0 * c.foot8);
  c.v2 = 8.0 * (c.foot4 - 4.0 * c.foot6 + 10.0 * c.foot8);
  c.v4 = 32.0 * (c.foot6 - 6.0 * c.foot8);
  c.v6 = 128.0 * c.foot8;
  const double s = std::sin(c.phi0), co = std::cos(c.phi0), c2 = co * co;
  c.so = c.k0 * c.r * (c.phi0 + s * co * (c.u0 + c2 * (c.u2 + c2 * (c.u4 + c2 * c.u6))));
  return c;
}

void TMGRID(const TmConst& c, double lat, double lonw, double& north, double& east, double& conv, double& kp) {
  const double cp = std::cos(lat), t = std::tan(lat), t2 = t * t;
  const double eta2 = kEp2 * cp * cp;
  const double rn = c.k0 * kA / w(lat);
  // Positive west, the opposite sense to dl in tm_conv_scale. North uses only even powers of it;
  // east is odd in it and so is subtracted from fe.
  const double l = (lonw - c.cm) * cp, l2 = l * l;
  north = tm_arc(c, lat) - c.so +
          (rn * t / 2.0) * l2 *
              (1.0 + l2 * (5.0 - t2 + eta2 * (9.0 + 4.0 * eta2)) / 12.0 +
               l2 * l2 * (61.0 - 58.0 * t2 + t2 * t2 + eta2 * (270.0 - 330.0 * t2)) / 360.0) +
          c.fn;
  east = c.fe - rn * l *
                    (1.0 + l2 * (1.0 - t2 + eta2) / 6.0 + l2 * l2 * (5.0 - 18.0 * t2 + t2 * t2 + eta2 * (14.0 - 58.0 * t2)) / 120.0 +
                     l2 * l2 * l2 * (61.0 - 479.0 * t2 + 179.0 * t2 * t2 - t2 * t2 * t2) / 5040.0);
  tm_conv_scale(c, lat, lonw, conv, kp);
}

void TMGEOD(const TmConst& c, double north, double east, double& lat, double& lonw, double& conv, double& kp) {
  // Rectifying latitude of the point's northing. The next step needs v0 to v6, so the constants
  // must come from TCONPC; TCONST does not compute them.
  const double om = (north - c.fn + c.so) / (c.k0 * c.r);
  const double co = std::cos(om), c2 = co * co;
  // Footpoint latitude: the latitude on the central meridian that has this northing. The series
  // below correct it for the distance east or west.
  const double phif = om + std::sin(om) * co * (c.v0 + c2 * (c.v2 + c2 * (c.v4 + c2 * c.v6)));
  const double t = std::tan(phif), ts = t * t;
  const double cf = std::cos(phif);
  const double ets = kEp2 * cf * cf;
  const double rn = c.k0 * kA / w(phif);
  const double qe = (east - c.fe) / rn, qs = qe * qe;
  lat = phif - ((1.0 + ets) * t / 2.0) * qs *
                   (1.0 - qs * (5.0 + 3.0 * ts + ets - 9.0 * ets * ts - 4.0 * ets * ets) / 12.0 +
                    qs * qs * (61.0 + 90.0 * ts + 45.0 * ts * ts + 46.0 * ets - 252.0 * ts * ets - 60.0 * ts * ts * ets) / 360.0);
  lonw = c.cm - qe *
                    (1.0 - qs * (1.0 + 2.0 * ts + ets) / 6.0 +
                     qs * qs * (5.0 + 28.0 * ts + 24.0 * ts * ts + ets * (6.0 + 8.0 * ts)) / 120.0 -
                     qs * qs * qs * (61.0 + 662.0 * ts + 1320.0 * ts * ts + 720.0 * ts * ts * ts) / 5040.0) /
                    cf;
  // Evaluated at the latitude and longitude just found, so it has to follow both.
  tm_conv_scale(c, lat, lonw, conv, kp);
}

// ---- Hotine oblique Mercator ------------------------------------------------------------

ObliqueConst OCONST(const SpcsRow& row) {
  ObliqueConst c;
  const double lonc = row.p[0] / kRho;
  c.fe = row.p[1];
  c.fn = row.p[2];
  // Stored without the division by kRho that the other angles get, and passed straight to sin and
  // cos: the row holds this azimuth in radians.
  c.alpha = row.p[3];
  const double phic = row.p[4] / kRho;
  c.k0 = 1.0 - 1.0 / row.p[5];
  const double cc = std::cos(phic);
  c.b = std::sqrt(1.0 + kEp2 * std::pow(cc, 4));
  const double wc = w(phic);
  const double a = kA * c.b * std::sqrt(1.0 - kE2) / (wc * wc);
  double d = std::sqrt(1.0 - kE2) * c.b / (wc * cc);
  // The logarithm of this sum is acosh of the first d. Taking the positive root suits a centre
  // north of the equator.
  d = d + std::sqrt(d * d - 1.0);
  c.f = std::log(d) - c.b * q(phic);
  c.sing0 = cc * std::sin(c.alpha) * kA / (wc * a);
  c.cosg0 = std::sqrt(1.0 - c.sing0 * c.sing0);
  // Longitude where the initial line meets the equator of the auxiliary sphere, the natural origin
  // of u and v. The offset is added because longitudes grow westward.
  c.lon0 = lonc + std::asin(std::sinh(c.b * q(phic) + c.f) * c.sing0 / c.cosg0) / c.b;
  c.c = a * c.k0 / c.b;
  return c;
}

void SKEWD(const ObliqueConst& c, double lat, double lonw, double& north, double& east) {
  const double d = (lonw - c.lon0) * c.b;
  const double arg = c.b * q(lat) + c.f;
  const double sh = std::sinh(arg), ch = std::cosh(arg);
  // The plain atan finds the right branch only while cos(d) is positive, which means within
  // roughly 90 degrees of lon0.
  const double u = c.c * std::atan((c.cosg0 * sh - c.sing0 * std::sin(d)) / std::cos(d));
  const double v = (c.c / 2.0) * std::log((ch - c.sing0 * sh - c.cosg0 * std::sin(d)) / (ch + c.sing0 * sh + c.cosg0 * std::sin(d)));
  // Turns (u, v) by alpha into grid axes. Here u counts from the natural origin and not from the
  // projection centre, so fe and fn are the grid coordinates of that origin, unlike those of an
  // 'O' zone in Nad27Zone.
  north = u * std::cos(c.alpha) - v * std::sin(c.alpha) + c.fn;
  east = u * std::sin(c.alpha) + v * std::cos(c.alpha) + c.fe;
}

void SKEWR(const ObliqueConst& c, double north, double east, double& lat, double& lonw) {
  // The transpose of SKEWD's rotation, applied after the false origin is removed.
  const double v = (east - c.fe) * std::cos(c.alpha) - (north - c.fn) * std::sin(c.alpha);
  const double u = (east - c.fe) * std::sin(c.alpha) + (north - c.fn) * std::cos(c.alpha);
  const double sv = std::sinh(v / c.c), cv = std::cosh(v / c.c), su = std::sin(u / c.c);
  // Twice the arg of SKEWD, which is why it is halved in the next step before f and b are taken
  // out.
  const double qq = std::log((cv - c.sing0 * sv + c.cosg0 * su) / (cv + c.sing0 * sv - c.cosg0 * su));
  const double x = std::exp((qq / 2.0 - c.f) / c.b);
  const double chi = 2.0 * std::atan((x - 1.0) / (x + 1.0));
  const double e2 = kE2, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  // Series in e2 from conformal to geodetic latitude, accurate enough to need no iteration as in
  // LAMR1. The z terms fold it into powers of cos^2 in the way TCONPC does.
  const double c2 = e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0;
  const double c4 = 7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0;
  const double c6 = 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0;
  const double c8 = 4279.0 * e8 / 161280.0;
  const double z0 = 2.0 * (c2 - 2.0 * c4 + 3.0 * c6 - 4.0 * c8), z2 = 8.0 * (c4 - 4.0 * c6 + 10.0 * c8);
  const double z4 = 32.0 * (c6 - 6.0 * c8), z6 = 128.0 * c8;
  const double co = std::cos(chi), cs = co * co;
  lat = chi + std::sin(chi) * co * (z0 + cs * (z2 + cs * (z4 + cs * z6)));
  lonw = c.lon0 - std::atan((c.sing0 * su + c.cosg0 * sv) / std::cos(u / c.c)) / c.b;
}

// ---- drivers -----------------------------------------------------------------------------

ProjStatus DRGPPC_V2(double lonw, double latd, const ZoneList& zones, bool east_flag, double& north, double& east) {
  ProjStatus st;
  const double lat = latd / kRho;
  double lon = lonw / kRho;
  // Turns an east longitude into a west one: 255 becomes 105. The result is not reduced to one
  // turn, so east longitudes are expected in 0 to 360; -105 would become 465.
  if (east_flag) lon = 2.0 * kPi - lon;
  for (int code : zones) {
    // A zero ends the list, and codes behind it are not looked at.
    if (code == 0) break;
    const SpcsRow* row = usable_row(code, st);
    // A refused zone does not stop the loop. Each usable zone overwrites north and east, so the
    // last one decides the result; if none is usable, both keep the caller's values.
    if (!row) continue;
    double conv = 0.0, kp = 0.0;
    switch (row->kind) {
      case 'L': LAMD1(LCONST(*row), lat, lon, north, east, conv, kp); break;
      case 'T': TMGRID(TCONST(*row), lat, lon, north, east, conv, kp); break;
      case 'O': SKEWD(OCONST(*row), lat, lon, north, east); break;
      default: break;
    }
  }
  return st;
}

// The counterpart of DRGPPC_V2 with the same treatment of the zone list. It hands back latitude
// and west longitude in radians, although the forward direction takes degrees.
ProjStatus DRPCGP_V2(double north, double east, const ZoneList& zones, double& lat, double& lonw) {
  ProjStatus st;
  for (int code : zones) {
    if (code == 0) break;
    const SpcsRow* row = usable_row(code, st);
    if (!row) continue;
    double conv = 0.0, kp = 0.0;
    switch (row->kind) {
      case 'L': LAMR1(LCONST(*row), north, east, lat, lonw); break;
      // TCONPC and not TCONST, for the footpoint coefficients that TMGEOD reads.
      case 'T': TMGEOD(TCONPC(*row), north, east, lat, lonw, conv, kp); break;
      case 'O': SKEWR(OCONST(*row), north, east, lat, lonw); break;
      default: break;
    }
  }
  return st;
}

ProjStatus GEO2STPL(double lonw, double latd, const ZoneList& zones, bool east_flag, double& north, double& east) {
  return DRGPPC_V2(lonw, latd, zones, east_flag, north, east);
}

ProjStatus STPL2GEO(double north, double east, const ZoneList& zones, double& lat, double& lonw) {
  return DRPCGP_V2(north, east, zones, lat, lonw);
}

ProjStatus CHECK_ZONE_CODE(const ZoneList& zones) {
  ProjStatus st;
  for (int code : zones) {
    if (code == 0) break;
    // Only the status matters here, so the row is dropped. The caller gets the same messages a
    // conversion would give, one for each refused code before the first zero.
    usable_row(code, st);
  }
  return st;
}

}  // namespace zeb
