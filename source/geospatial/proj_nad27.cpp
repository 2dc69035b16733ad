// NAD27 coordinate systems in GCTP's terms (proj_nad27.h): a state plane zone
// becomes the general projection that defines it, every other system passes
// with zero parameters, and one point goes through the package's driver.
#include "geospatial/proj_nad27.h"

#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
// GCTP's driver (libgctp, gctp.c).
void gctp(double* incoor, long* insys, long* inzone, double* inparm, long* inunit, long* inspheroid, long* ipr,
          char* efile, long* jpr, char* pfile, double* outcoor, long* outsys, long* outzone, double* outparm,
          long* outunit, long* outspheroid, char fn27[], char fn83[], long* iflg);
}

namespace zeb {

namespace {

// hsystem codes of the model and GCTP's system codes.
constexpr int kStatePlane = 2, kSpaceObliqueMercator = 21, kLocalSystem = 22;
constexpr long kGctpLambert = 4, kGctpTransverseMercator = 9, kGctpHotine = 20, kGctpSom = 22;
// Clarke 1866, GCTP's spheroid 0 [m].
constexpr double kClarkeA = 6378206.4, kClarkeB = 6356583.8;

}  // namespace

const Nad27Zone* nad27_zone(int code) {
  const auto& t = nad27_zones();
  const auto it = std::lower_bound(t.begin(), t.end(), code, [](const Nad27Zone& z, int c) { return z.code < c; });
  return it != t.end() && it->code == code ? &*it : nullptr;
}

double gctp_packed_dms(double degrees) {
  const double sign = degrees < 0.0 ? -1.0 : 1.0;
  // Whole degrees and minutes from the seconds, so that 30.5 is 30 30 0 and
  // not 30 29 59.99999...
  const double s = std::fabs(degrees) * 3600.0;
  const double deg = std::floor((s + 1.0e-7) / 3600.0);
  const double rest = std::max(s - deg * 3600.0, 0.0);
  const double min = std::floor((rest + 1.0e-7) / 60.0);
  const double sec = std::max(rest - min * 60.0, 0.0);
  return sign * (deg * 1.0e6 + min * 1.0e3 + sec);
}

ProjStatus nad27_gctp_system(int hsystem, int hzone, int hunits, GctpSystem& g) {
  g = GctpSystem{};
  g.unit = hunits;
  if (hsystem < 0 || hsystem >= kLocalSystem) return {-1, "No NAD27 conversion of system code " + std::to_string(hsystem)};
  if (hsystem != kStatePlane) {
    // The package numbers the space oblique Mercator 22 (its 21 is Robinson,
    // which the model does not name).
    g.sys = hsystem == kSpaceObliqueMercator ? kGctpSom : hsystem;
    g.zone = hzone;
    return {};
  }
  const Nad27Zone* z = nad27_zone(hzone);
  if (z == nullptr)
    return {-1, "No constants of NAD27 State Plane zone " + std::to_string(hzone) +
                    "\n  The known zones are the 132 of the EPSG dataset's NAD27 state plane systems"};
  auto& p = g.parm;
  if (z->kell != 1.0) {
    g.spheroid = -1;
    p[0] = kClarkeA * z->kell;
    p[1] = kClarkeB * z->kell;
  }
  p[4] = gctp_packed_dms(z->lon0);
  p[5] = gctp_packed_dms(z->lat0);
  p[6] = z->fe;
  p[7] = z->fn;
  switch (z->kind) {
    case 'T':
      g.sys = kGctpTransverseMercator;
      p[2] = z->k0;
      break;
    case 'L':
      g.sys = kGctpLambert;
      p[2] = gctp_packed_dms(z->lat1);
      p[3] = gctp_packed_dms(z->lat2);
      break;
    default:  // 'O': the azimuth form, about the centre
      g.sys = kGctpHotine;
      p[2] = z->k0;
      p[3] = gctp_packed_dms(z->alpha);
      p[12] = 1.0;
      break;
  }
  return {};
}

int gctp_point(const GctpSystem& from, const double in[2], const GctpSystem& to, double out[2]) {
  double incoor[2] = {in[0], in[1]}, outcoor[2] = {0.0, 0.0};
  std::array<double, 15> inparm = from.parm, outparm = to.parm;
  long isys = from.sys, izone = from.zone, iunit = from.unit, isph = from.spheroid;
  long osys = to.sys, ozone = to.zone, ounit = to.unit, osph = to.spheroid;
  long ipr = -1, jpr = -1, iflg = 0;  // printing off
  char efile[1] = {0}, pfile[1] = {0}, fn27[1] = {0}, fn83[1] = {0};
  gctp(incoor, &isys, &izone, inparm.data(), &iunit, &isph, &ipr, efile, &jpr, pfile, outcoor, &osys, &ozone,
       outparm.data(), &ounit, &osph, fn27, fn83, &iflg);
  if (iflg == 0 && std::isfinite(outcoor[0]) && std::isfinite(outcoor[1])) {
    out[0] = outcoor[0];
    out[1] = outcoor[1];
  } else if (iflg == 0) {
    iflg = -2;  // no number came back
  }
  return static_cast<int>(iflg);
}

}  // namespace zeb
