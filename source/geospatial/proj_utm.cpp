// UTM and UPS conversion of single points (Snyder 1987, USGS Professional
// Paper 1395).
//
// Transverse Mercator, origin latitude 0 (so M0 = 0), k0 = 0.9996:
//   M(phi) = a[(1 - e2/4 - 3e2^2/64 - 5e2^3/256) phi - (3e2/8 + 3e2^2/32 + 45e2^3/1024) sin 2phi
//            + (15e2^2/256 + 45e2^3/1024) sin 4phi - (35e2^3/3072) sin 6phi]
//   N = a / sqrt(1 - e2 sin^2 phi), T = tan^2 phi, C = e'2 cos^2 phi, A = (lambda - lambda0) cos phi
//   E = 500000 + k0 N [A + (1 - T + C) A^3/6 + (5 - 18T + T^2 + 72C - 58e'2) A^5/120]
//   N = k0 [M + N tan phi (A^2/2 + (5 - T + 9C + 4C^2) A^4/24
//           + (61 - 58T + T^2 + 600C - 330e'2) A^6/720)]    (+10000000 m south)
// and its footpoint inverse (Snyder eqs. 8-18 to 8-25).
// Polar stereographic UPS, k0 = 0.994, false easting and northing 2000000 m:
//   rho = 2 a k0 t / sqrt((1+e)^(1+e) (1-e)^(1-e)),
//   t = sqrt((1 - sin phi)/(1 + sin phi) ((1 + e sin phi)/(1 - e sin phi))^e)
// with the conformal-latitude series and a fixed-point iteration inverse.
#include <cmath>
#include <string>

#include "geospatial/proj_lib.h"

namespace zeb {

namespace {

const double kPi = std::acos(-1.0);
const double kDeg = kPi / 180.0;
constexpr double kK0 = 0.9996;      // UTM scale on the central meridian
constexpr double kKups = 0.994;     // UPS scale at the pole
constexpr double kFE = 500000.0;    // UTM false easting [m]
constexpr double kFNs = 10000000.0; // UTM false northing, southern hemisphere [m]
constexpr double kFups = 2000000.0; // UPS false easting and northing [m]

struct Ellipsoid {
  double a, e2, e, ep2;
};

// The three ellipsoids by code; false for an unknown code.
bool ellipsoid(int code, Ellipsoid& el) {
  double a = 0.0, b = 0.0;
  switch (code) {
    case 1: a = 6378206.4; b = 6356583.8; break;    // Clarke 1866
    case 2: a = 6378137.0; b = 6356752.3; break;    // GRS 80, b rounded
    case 3: a = 6378137.0; b = 6356752.31425; break;  // GRS 80
    default: return false;
  }
  const double f = 1.0 - b / a;
  el.a = a;
  el.e2 = 2.0 * f - f * f;
  el.e = std::sqrt(el.e2);
  el.ep2 = el.e2 / (1.0 - el.e2);
  return true;
}

ProjStatus unknown_datum(int code) { return {-1, "Unknown datum: " + std::to_string(code)}; }

ProjStatus bad_zone(const GridZone& gz) {
  return {-1, "Invalid grid zone format: " + std::to_string(gz.zone) + " " + std::to_string(gz.band) +
                  "\nUnable to translate UTM to LL"};
}

// UPS radius of a point at latitude phi [rad] of the hemisphere's own sign.
double ups_rho(const Ellipsoid& el, double phi) {
  const double u = std::sin(phi), e = el.e;
  const double t = std::sqrt((1.0 - u) / (1.0 + u) * std::pow((1.0 + e * u) / (1.0 - e * u), e));
  return 2.0 * el.a * kKups * t / std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
}

// Latitude [rad, positive] of a UPS radius.
double ups_lat(const Ellipsoid& el, double rho) {
  const double e = el.e, e2 = el.e2;
  const double t = rho * std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e)) / (2.0 * el.a * kKups);
  const double chi = kPi / 2.0 - 2.0 * std::atan(t);
  double phi = chi + (e2 / 2.0 + 5.0 * e2 * e2 / 24.0 + e2 * e2 * e2 / 12.0 + 13.0 * std::pow(e2, 4) / 360.0) * std::sin(2.0 * chi) +
               (7.0 * e2 * e2 / 48.0 + 29.0 * e2 * e2 * e2 / 240.0 + 811.0 * std::pow(e2, 4) / 11520.0) * std::sin(4.0 * chi) +
               (7.0 * e2 * e2 * e2 / 120.0 + 81.0 * std::pow(e2, 4) / 1120.0) * std::sin(6.0 * chi) +
               (4279.0 * std::pow(e2, 4) / 161280.0) * std::sin(8.0 * chi);
  if (std::fabs(phi) > 1e-14) {
    // Fixed point of phi = pi/2 - 2 atan(t ((1 - e sin phi)/(1 + e sin phi))^(e/2)); the
    // series above starts it within 1e-9 rad, so a handful of steps suffice.
    for (int it = 0; it < 100; ++it) {
      const double s = e * std::sin(phi);
      const double next = kPi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - s) / (1.0 + s), e / 2.0));
      if (std::fabs(phi - next) <= 1e-14) break;
      phi = next;
    }
  } else {
    phi = 0.0;
  }
  return phi;
}

// Transverse Mercator forward about lambda0 without any false northing.
void tm_forward(const Ellipsoid& el, double phi, double lam, double lam0, double& east, double& north) {
  const double e2 = el.e2, a = el.a, ep2 = el.ep2;
  const double m = a * ((1.0 - e2 / 4.0 - 3.0 * e2 * e2 / 64.0 - 5.0 * e2 * e2 * e2 / 256.0) * phi -
                        (3.0 * e2 / 8.0 + 3.0 * e2 * e2 / 32.0 + 45.0 * e2 * e2 * e2 / 1024.0) * std::sin(2.0 * phi) +
                        (15.0 * e2 * e2 / 256.0 + 45.0 * e2 * e2 * e2 / 1024.0) * std::sin(4.0 * phi) -
                        (35.0 * e2 * e2 * e2 / 3072.0) * std::sin(6.0 * phi));
  const double sp = std::sin(phi), cp = std::cos(phi), tp = std::tan(phi);
  const double n = a / std::sqrt(1.0 - e2 * sp * sp);
  const double t = tp * tp, c = ep2 * cp * cp, aa = (lam - lam0) * cp;
  east = kK0 * n * (aa + (1.0 - t + c) * std::pow(aa, 3) / 6.0 +
                    (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * ep2) * std::pow(aa, 5) / 120.0) + kFE;
  north = kK0 * (m + n * tp * (aa * aa / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * std::pow(aa, 4) / 24.0 +
                               (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * ep2) * std::pow(aa, 6) / 720.0));
}

// Transverse Mercator inverse about lambda0; y is the northing less any false northing.
void tm_inverse(const Ellipsoid& el, double east, double y, double lam0, double& phi, double& lam) {
  const double e2 = el.e2, a = el.a, ep2 = el.ep2;
  const double x = east - kFE;
  const double mu = (y / kK0) / (a * (1.0 - e2 / 4.0 - 3.0 * e2 * e2 / 64.0 - 5.0 * e2 * e2 * e2 / 256.0));
  const double r = std::sqrt(1.0 - e2);
  const double e1 = (1.0 - r) / (1.0 + r);
  const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * std::pow(e1, 3) / 32.0) * std::sin(2.0 * mu) +
                      (21.0 * e1 * e1 / 16.0 - 55.0 * std::pow(e1, 4) / 32.0) * std::sin(4.0 * mu) +
                      (151.0 * std::pow(e1, 3) / 96.0) * std::sin(6.0 * mu) +
                      (1097.0 * std::pow(e1, 4) / 512.0) * std::sin(8.0 * mu);
  const double s1 = std::sin(phi1), c1p = std::cos(phi1), t1p = std::tan(phi1);
  const double c1 = ep2 * c1p * c1p, t1 = t1p * t1p;
  const double w = 1.0 - e2 * s1 * s1;
  const double n1 = a / std::sqrt(w);
  const double r1 = a * (1.0 - e2) / std::pow(w, 1.5);
  const double d = x / (kK0 * n1);
  phi = phi1 - (n1 * t1p / r1) *
                   (d * d / 2.0 - (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * ep2) * std::pow(d, 4) / 24.0 +
                    (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 252.0 * ep2 - 3.0 * c1 * c1) * std::pow(d, 6) / 720.0);
  lam = lam0 + (d - (1.0 + 2.0 * t1 + c1) * std::pow(d, 3) / 6.0 +
                (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * ep2 + 24.0 * t1 * t1) * std::pow(d, 5) / 120.0) / c1p;
  // The inverse series and the forward series are truncated differently, so
  // a point taken forward and back misses itself by up to 1e-8 degrees at
  // high latitude.  Two Newton steps on the forward series close the loop:
  // the result is the exact inverse of the forward projection, within
  // 0.1 mm of the series value.  The mapping is conformal, so its Jacobian is
  // a scale and a rotation, taken here by central differences.
  for (int it = 0; it < 2; ++it) {
    double e0, n0;
    tm_forward(el, phi, lam, lam0, e0, n0);
    const double rx = east - e0, ry = y - n0;
    if (std::fabs(rx) < 1.0e-7 && std::fabs(ry) < 1.0e-7) break;
    const double hstep = 1.0e-7;
    double ep, np, em, nm, el_, nl, er, nr;
    tm_forward(el, phi + hstep, lam, lam0, ep, np);
    tm_forward(el, phi - hstep, lam, lam0, em, nm);
    tm_forward(el, phi, lam + hstep, lam0, er, nr);
    tm_forward(el, phi, lam - hstep, lam0, el_, nl);
    const double a11 = (er - el_) / (2.0 * hstep), a12 = (ep - em) / (2.0 * hstep);  // dE/dlam, dE/dphi
    const double a21 = (nr - nl) / (2.0 * hstep), a22 = (np - nm) / (2.0 * hstep);   // dN/dlam, dN/dphi
    const double det = a11 * a22 - a12 * a21;
    if (!(std::fabs(det) > 0.0)) break;
    lam += (a22 * rx - a12 * ry) / det;
    phi += (a11 * ry - a21 * rx) / det;
  }
}

void ups_forward(const Ellipsoid& el, double phi, double lam, double lam0, double& east, double& north) {
  if (phi > 0.0) {
    const double rho = ups_rho(el, phi);
    east = kFups + rho * std::sin(lam - lam0);
    north = kFups - rho * std::cos(lam - lam0);
  } else {
    const double rho = ups_rho(el, -phi);
    east = kFups + rho * std::sin(lam - lam0);
    north = kFups + rho * std::cos(lam - lam0);
  }
}

void ups_inverse(const Ellipsoid& el, double east, double north, bool north_pole, double lam0, double& phi,
                 double& lam) {
  if (north_pole) {
    const double dx = east - kFups, dy = north - kFups;
    phi = ups_lat(el, std::sqrt(dx * dx + dy * dy));
    lam = std::atan2(dx, -dy) + lam0;
  } else {
    const double dx = -(east - kFups), dy = -(north - kFups);
    phi = -ups_lat(el, std::sqrt(dx * dx + dy * dy));
    lam = lam0 - std::atan2(dx, -dy);
  }
}

}  // namespace

void GET_GRID_ZONE(double lon, double lat, GridZone& gz, double& lambda0) {
  gz.zone = static_cast<int>(std::trunc((lon + 180.0) / 6.0)) + 1;
  gz.band = static_cast<int>(std::lround((lat + 80.0) / 8.0));
  double cm;
  if (lat < -80.0 || lat > 84.0) {
    cm = 0.0;
  } else if (lat > 72.0 && lon > 0.0 && lon < 42.0) {  // Svalbard
    cm = lon < 9.0 ? 4.5 : lon < 21.0 ? 15.0 : lon < 33.0 ? 27.0 : 37.5;
  } else if (lat > 56.0 && lat < 64.0 && lon > 0.0 && lon < 12.0) {  // south-west Norway
    cm = lon < 3.0 ? 1.5 : 7.5;
  } else {
    cm = (gz.zone - 1) * 6.0 - 177.0;
  }
  lambda0 = cm * kDeg;
}

ProjStatus LL2UTM(double lon, double lat, double& east, double& north, const GridZone&, double lambda0,
                  int code) {
  Ellipsoid el;
  if (!ellipsoid(code, el)) return unknown_datum(code);
  const double phi = lat * kDeg, lam = lon * kDeg;
  if (lat > 84.0 || lat < -80.0) {
    ups_forward(el, phi, lam, lambda0, east, north);
  } else {
    tm_forward(el, phi, lam, lambda0, east, north);
    if (north < 0.0) north += kFNs;
  }
  return {};
}

ProjStatus GET_LAMBDA0(const GridZone& gz, double& lambda0) {
  if (gz.zone < 1 || gz.zone > 61) return bad_zone(gz);
  const double w = 8.0 * gz.band - 80.0;
  const double b = (gz.zone - 1) * 6.0 - 180.0;  // western edge of the zone
  double cm;
  if (w < -80.0 || w > 84.0) {
    cm = 0.0;
  } else if (w > 56.0 && w < 64.0 && b > 0.0 && b < 12.0) {
    cm = b < 3.0 ? 1.5 : 7.5;
  } else if (w > 72.0 && b > 0.0 && b < 42.0) {
    cm = b < 9.0 ? 4.5 : b < 21.0 ? 15.0 : b < 33.0 ? 27.0 : 37.5;
  } else {
    cm = b + 3.0;
  }
  lambda0 = cm * kDeg;
  return {};
}

ProjStatus UTM2LL(double east, double north, double& lon, double& lat, const GridZone& gz, int code) {
  Ellipsoid el;
  if (!ellipsoid(code, el)) return unknown_datum(code);
  double lam0 = 0.0;
  ProjStatus st = GET_LAMBDA0(gz, lam0);
  if (!st.ok()) return st;
  const double w = 8.0 * gz.band - 80.0;
  double phi, lam;
  if (w > 84.0) {
    ups_inverse(el, east, north, true, lam0, phi, lam);
  } else if (w < -80.0) {
    ups_inverse(el, east, north, false, lam0, phi, lam);
  } else {
    tm_inverse(el, east, w < 0.0 ? north - kFNs : north, lam0, phi, lam);
  }
  lat = phi / kDeg;
  lon = lam / kDeg;
  return {};
}

double utm_zone_meridian(int zone) { return (zone - 1) * 6.0 - 177.0; }

ProjStatus utm_forward_zone(double lon, double lat, int zone, bool south, int code, double& east,
                            double& north) {
  Ellipsoid el;
  if (!ellipsoid(code, el)) return unknown_datum(code);
  const double phi = lat * kDeg, lam = lon * kDeg;
  if (lat > 84.0 || lat < -80.0) {
    ups_forward(el, phi, lam, 0.0, east, north);
    return {};
  }
  if (zone < 1 || zone > 61) return bad_zone({zone, 0});
  tm_forward(el, phi, lam, utm_zone_meridian(zone) * kDeg, east, north);
  if (south) north += kFNs;
  return {};
}

ProjStatus utm_inverse_zone(double east, double north, int zone, bool south, int polar, int code,
                            double& lon, double& lat) {
  Ellipsoid el;
  if (!ellipsoid(code, el)) return unknown_datum(code);
  double phi, lam;
  if (polar != 0) {
    ups_inverse(el, east, north, polar > 0, 0.0, phi, lam);
  } else {
    if (zone < 1 || zone > 61) return bad_zone({zone, 0});
    tm_inverse(el, east, south ? north - kFNs : north, utm_zone_meridian(zone) * kDeg, phi, lam);
  }
  lat = phi / kDeg;
  lon = lam / kDeg;
  return {};
}

}  // namespace zeb
