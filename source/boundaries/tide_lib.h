// The tidal constituent table: 37 constituents in a fixed order, each with its
// name, angular speed and species, and for every year from 1850 to 2050 its
// nodal factor f and equilibrium argument V0+u.
//
// A tidal water level built from the table is the harmonic sum
//   eta(t) = sum_k f_k A_k cos(omega_k t + (V0+u)_k - g_k)
// with A_k the amplitude and g_k the phase lag (Greenwich epoch) of constituent
// k, omega_k its speed [deg/h] and t the hours since 0 h GMT on 1 January of the
// start year.  f and V0+u of a year are those of 0 h GMT on 1 January of that
// year, from the mean orbital elements of the moon and the sun (tide_fac.h),
// kept to three decimals; f of M1 and L2 is 1 in every year.
//
// Index order (1..37): M2 S2 N2 K1 M4 O1 M6 MK3 S4 MN4 NU2 S6 MU2 2N2 OO1 LDA2
// S1 M1 J1 MM SSA SA MSF MF RHO1 Q1 T2 R2 2Q1 P1 2SM2 M3 L2 2MK3 K2 M8 MS4.
#pragma once

#include <string>
#include <string_view>

#include "core/array.h"
#include "core/prec_def.h"

namespace zeb {

inline constexpr int ntidecon = 37;          // constituents of the table
inline constexpr int tide_year_first = 1850; // first year with nodal corrections
inline constexpr int tide_year_last = 2050;  // last year with nodal corrections
inline constexpr int tide_name_len = 6;      // names are blank-padded to this

// The whole table for one calendar year (callers pass the run's start year).
// Every output is (re)allocated 1..37 and filled in table order:
//   names   constituent names, upper case, blank-padded to 6 ("M2    ")
//   speeds  angular speeds [deg/h]
//   species 0 long-period, 1 diurnal, 2 semi-diurnal, 3 ter-diurnal,
//           4, 6, 8 quarter-, sixth-, eighth-diurnal
//   f       nodal factors of the year [-]
//   vu      equilibrium arguments V0+u of the year [deg, 0..360)
// A year outside 1850..2050 gives f = 1 and vu = 0 for every constituent.
void TIDAL_DATA(int year, Array<std::string>& names, Array<real4>& speeds,
                Array<int>& species, Array<real4>& f, Array<real4>& vu);

// Index 1..37 of a constituent name in the table, 0 when it is not there.
// Names compare as fixed-length text does: trailing blanks do not count,
// case and leading blanks do ("M2" and "M2    " match; "m2" and "LAMBDA2" do not).
int tidal_con_index(std::string_view name);

// One constituent of the table for a year, as TIDAL_DATA gives it.
struct TIDALCON_TYPE {
  int index = 0;        // 1..37 in the table
  std::string name;     // blank-padded to 6
  real4 speed = 0.0f;   // angular speed [deg/h]
  int species = 0;      // as TIDAL_DATA's species
  real4 f = 1.0f;       // nodal factor of the year [-]
  real4 vu = 0.0f;      // equilibrium argument V0+u of the year [deg]
};

// Looks a constituent up by name (as tidal_con_index compares names) for a
// year.  Returns false, leaving con as it was, when the name is not in the table.
bool tidal_con_lookup(int year, std::string_view name, TIDALCON_TYPE& con);

}  // namespace zeb
