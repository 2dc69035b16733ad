// Nodal factors and equilibrium arguments of the tidal constituents from the
// mean orbital elements of the moon and the sun (Schureman's rules; single
// precision values, each formula evaluated wider and rounded where stored;
// angles in degrees).
//
// Mean elements at hour t of day D of a year, x = year - 1900 and
// e = trunc((year - 1901)/4) + D - 1 (leap days since 1900 plus days of the year):
//   N  = 259.15607 - 19.328186 x - 0.052953932 e - 0.002206414 t  (lunar node)
//   p  = 334.38373 + 40.662464 x + 0.11140402 e + 0.004641834 t    (lunar perigee)
//   h  = 280.1895 - 0.23872499 x + 0.9856473 e + 0.04106864 t      (sun)
//   p1 = 281.22086 + 0.01717836 x + 4.7064e-5 e + 1.961e-6 t       (solar perigee)
//   s  = 277.02563 + 129.38483 x + 13.176396 e + 0.54901654 t      (moon)
// and from N the obliquity I of the lunar orbit to the equator and the nodal
// angles nu, xi, nu', 2nu'' (Schureman 1958, eqs. 197-227).  A constituent's
// equilibrium argument is V0 + u: V0 the integer combination of T = 15 t + 180,
// s, h, p, p1 at the start of a run, u the nodal angle at its middle; its
// nodal factor f is taken at the middle as well.
//
// Nothing in a run calls TIDE_FAC: the yearly tables of tide_lib hold its
// results for 0 h on 1 January of 1850..2050.
#pragma once

#include <string>

#include "core/array.h"
#include "core/prec_def.h"

namespace zeb {

struct Model;

// Orbital elements of the last ORBIT call and the constituent values of the
// last NFACS and GTERMS calls (index order of the tidal table, 1..37; index 16
// is named "LAMBDA2" here).
struct TIDEFAC_DEF {
  real4 s = 0.0f;     // mean longitude of the moon [deg, 0..360)
  real4 h = 0.0f;     // mean longitude of the sun [deg, 0..360)
  real4 p = 0.0f;     // longitude of the lunar perigee [deg, 0..360)
  real4 p1 = 0.0f;    // longitude of the solar perigee [deg, 0..360)
  real4 xn = 0.0f;    // longitude of the moon's ascending node N [deg, 0..360)
  real4 ai = 0.0f;    // obliquity of the lunar orbit to the equator I [deg]
  real4 nu = 0.0f;    // nu [deg]
  real4 xi = 0.0f;    // xi [deg], not reduced
  real4 pc = 0.0f;    // P = p - xi [deg, 0..360)
  real4 nup = 0.0f;   // nu' [deg]
  real4 nup2 = 0.0f;  // nu'' (half of the angle 2nu'') [deg]
  Array<real4> fnod = Array<real4>(37);  // nodal factors f [-]
  Array<real4> vu = Array<real4>(37);    // equilibrium arguments V0+u [deg, 0..360)
};

// The 8-character name (blank-padded) of constituent k = 1..37.
std::string tidefac_name(int k);

// Mean orbital elements and the derived angles at hour 'hour' of day 'day' of
// the year.
void ORBIT(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour);
// Nodal factors of the 37 constituents at that instant.
void NFACS(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour);
// Equilibrium arguments: V0 at (day, hour), u at (daym, hourm).
void GTERMS(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour, real4 daym, real4 hourm);
// Day of the year; every year with (year - 1900) divisible by 4 is a leap year
// (1900 included).
int DAYJUL(int year, int month, int day);
// Arctangent of top/bottom in degrees; key != 0 brings it into 0..360 by the
// signs of top and bottom.  bottom = 0 gives 270, 0 or 90 by the sign of top.
real4 ARCTAN(real4 top, real4 bottom, int key);
// a reduced to 0..360.
real4 ANGLE(real4 a);

// f and V0+u of the named constituents (8-character names) for a run starting
// at 'hour' of the given date and lasting rnday days: V0 at the start, f and u
// at the middle of the run.  Outputs are (re)allocated 1..n.  A name not in
// the list stops the run.
void TIDE_FAC(Model& m, int year, int month, int day, real4 hour, real4 rnday, int n,
              Array<std::string>& names, Array<real4>& speeds, Array<real4>& f,
              Array<real4>& vu);

}  // namespace zeb
