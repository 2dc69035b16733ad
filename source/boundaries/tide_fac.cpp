// Nodal factors and equilibrium arguments from the mean orbital elements.
//
// Precision, as the yearly tables were made: the constants and every stored
// quantity (elements, angles, factors, arguments) are single precision; each
// formula is evaluated in wider precision from those single values and
// rounded once, where its result is stored.  Rounding every operation to single
// instead moves the arguments by up to 0.004 deg (one unit in the last place
// of s near 2050, times the multiplier of s).
#include "boundaries/tide_fac.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "boundaries/tide_lib.h"
#include "core/model.h"
#include "utilities/diag_lib.h"

namespace zeb {
namespace {

using wide = double;  // evaluation precision of a formula

constexpr real4 pi4 = 3.1415927f;
constexpr real4 rad = wide(pi4) / 180.0f;  // degrees to radians
constexpr real4 deg = 180.0f / wide(pi4);  // radians to degrees

// The position in this list is the constituent number used throughout: fnod, vu and the speeds
// from TIDAL_DATA are all read with it. Reordering the names means reordering the assignments in
// NFACS and GTERMS too.
constexpr std::array<const char*, ntidecon> names8{
    "M2", "S2", "N2", "K1", "M4", "O1", "M6", "MK3", "S4", "MN4", "NU2", "S6", "MU2",
    "2N2", "OO1", "LAMBDA2", "S1", "M1", "J1", "MM", "SSA", "SA", "MSF", "MF", "RHO1",
    "Q1", "T2", "R2", "2Q1", "P1", "2SM2", "M3", "L2", "2MK3", "K2", "M8", "MS4"};

// First day of each month less one, for a common year.
constexpr std::array<int, 12> month_start{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

wide sq(wide a) { return a * a; }

// Returns a view into the caller's characters, so the string behind it must outlive the result.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// k counts from 1 and is not checked, so it must lie in 1..ntidecon. The name is padded with
// blanks to 8 characters: M2 is followed by six.
std::string tidefac_name(int k) {
  std::string s(names8[k - 1]);
  s.resize(8, ' ');
  return s;
}

// Reduces an angle in degrees to the range 0 to 360. Truncation goes toward zero, so a negative
// angle leaves a negative remainder that needs one more turn: -725 gives -5 and then 355.
real4 ANGLE(real4 a) {
  const wide w = a;
  real4 r = static_cast<real4>(w - 360.0f * std::trunc(w / 360.0f));
  if (r < 0.0f) r = static_cast<real4>(wide(r) + 360.0f);
  return r;
}

// With key 0 the result is the plain arctangent between -90 and 90; any other key uses the signs
// of top and bottom to find the quadrant. For top 1 and bottom -1 the arctangent is -45 and the
// result 135; with both signs swapped it is 315.
real4 ARCTAN(real4 top, real4 bottom, int key) {
  // A zero bottom is settled before the division, from the sign of top alone and whatever the key;
  // 0 over 0 gives 0.
  if (bottom == 0.0f) {
    if (top < 0.0f) return 270.0f;
    if (top == 0.0f) return 0.0f;
    return 90.0f;
  }
  const wide a = std::atan(wide(top) / bottom) * 57.29578f;
  if (key == 0) return static_cast<real4>(a);
  if (bottom < 0.0f) return static_cast<real4>(a + 180.0f);
  if (top > 0.0f) return static_cast<real4>(a);
  return static_cast<real4>(a + 360.0f);
}

// Day of the year, with January 1 as day 1. Every fourth year counted from 1900 gets a leap day,
// which agrees with the calendar from 1901 to 2099. March 1, 2000 is 59 + 1 + 1 = 61.
int DAYJUL(int year, int month, int day) {
  int d = month_start[month - 1] + day;
  if (month >= 3 && (year - 1900) % 4 == 0) d += 1;
  return d;
}

// Sets the orbital elements in tf, in degrees, for a day of the year and an hour. The hour enters
// linearly, at 1/24 of the daily rate, so it may run past 24 and the callers use that to reach the
// middle of a run.
void ORBIT(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour) {
  const real4 x = static_cast<real4>(wide(year) - 1900.0f);
  // Days beyond whole 365-day years since the start of 1900: the leap days of the years already
  // finished plus the days elapsed in this one. Day 61 of 2000 gives 24 + 61 - 1 = 84; the leap
  // day of 2000 itself is already in the day number.
  const real4 e = static_cast<real4>(std::trunc((wide(year) - 1901.0f) * 0.25f) + day - 1.0f);
  const wide xw = x, ew = e, t = hour;
  auto r4 = [](wide a) { return static_cast<real4>(a); };
  tf.xn = ANGLE(r4(259.15607f - 19.328186f * xw - 0.052953932f * ew - 0.002206414f * t));
  tf.p = ANGLE(r4(334.38373f + 40.662464f * xw + 0.11140402f * ew + 0.004641834f * t));
  tf.h = ANGLE(r4(280.1895f - 0.23872499f * xw + 0.9856473f * ew + 0.04106864f * t));
  tf.p1 = ANGLE(r4(281.22086f + 0.01717836f * xw + 4.7064e-5f * ew + 1.961e-6f * t));
  tf.s = ANGLE(r4(277.02563f + 129.38483f * xw + 13.176396f * ew + 0.54901654f * t));

  const wide xnr = wide(tf.xn) * rad;
  // The elements below build on each other and must stay in this order: ai, nu, xi, pc, then nup
  // and nup2. ai stays between about 18.3 and 28.6 degrees, so the divisions by its sine never
  // meet zero.
  tf.ai = ANGLE(r4(std::acos(0.9136949f - 0.0356926f * std::cos(xnr)) * deg));
  const wide air = wide(tf.ai) * rad;
  tf.nu = r4(std::asin(0.0897056f * std::sin(xnr) / std::sin(air)) * deg);
  // xi is not reduced to one turn. For xn above 180 the tangent is negative and xi comes out a
  // full turn high, about 348 instead of -12 at xn = 270. That does no harm because pc goes
  // through ANGLE and GTERMS uses xi only with whole multipliers before reducing.
  tf.xi = r4(wide(tf.xn) - 2.0f * std::atan(0.64412f * std::tan(0.5f * xnr)) * deg - tf.nu);
  tf.pc = ANGLE(r4(wide(tf.p) - tf.xi));
  const wide nur = wide(tf.nu) * rad;
  tf.nup = r4(std::atan(std::sin(nur) / (std::cos(nur) + 0.334766f / std::sin(2.0f * air))) * deg);
  // The factor 0.5 halves the angle, and GTERMS doubles it again in the K2 argument; the two must
  // change together.
  tf.nup2 = r4(0.5f *
               std::atan(std::sin(2.0f * nur) / (std::cos(2.0f * nur) + 0.0726184f / sq(std::sin(air)))) *
               deg);
}

// Computes the node factors for one moment, which should be the middle of the run as they are held
// constant over it. It calls ORBIT itself, replacing any elements already in tf.
void NFACS(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour) {
  ORBIT(tf, year, day, hour);
  auto r4 = [](wide a) { return static_cast<real4>(a); };
  const wide air = wide(tf.ai) * rad;
  const wide nur = wide(tf.nu) * rad;
  const wide pcr = wide(tf.pc) * rad;
  const wide sini = std::sin(air);
  const wide sin2i = std::sin(2.0f * air);
  const wide c_half = std::cos(0.5f * air);  // cos(I/2)
  const wide s_half = std::sin(0.5f * air);  // sin(I/2)
  const wide t_half = std::tan(0.5f * air);  // tan(I/2)

  // The divisor scales the factor to vary around 1: it is about 1.04 when ai is 18.3 degrees and
  // 0.96 when ai is 28.6.
  const real4 fm2 = r4(sq(sq(c_half)) / 0.91544f);
  const real4 fk1 = r4(std::sqrt(0.8965f * sq(sin2i) + 0.6001f * sin2i * std::cos(nur) + 0.1006f));
  const real4 fo1 = r4(sini * sq(c_half) / 0.37988f);
  const real4 foo1 = r4(sini * sq(s_half) / 0.0164f);
  const real4 fj1 = r4(sin2i / 0.7214f);
  const real4 fmm = r4((wide(2.0f) / 3.0f - sq(sini)) / 0.5021f);
  const real4 fmf = r4(sq(sini) / 0.1578f);
  const real4 fm3 = r4(sq(c_half) * sq(c_half) * sq(c_half) / 0.8758f);
  const real4 fk2 = r4(
      std::sqrt(19.0444f * sq(sq(sini)) + 2.7702f * sq(sini) * std::cos(2.0f * nur) + 0.0981f) +
      0.001f);
  // M1 and L2 depend on pc as well as on ai, and are built on the already rounded fo1 and fm2.
  const real4 fm1 = r4(fo1 * std::sqrt(2.31f + 1.435f * std::cos(2.0f * pcr)));
  const real4 fl2 =
      r4(fm2 * std::sqrt(1.0f - 12.0f * sq(t_half) * std::cos(2.0f * pcr) + 36.0f * sq(sq(t_half))));
  // A double copy of fm2. Starting each product with it makes the whole product evaluate in
  // double, where fm2 * fm2 alone would be rounded to single first.
  const wide m2 = fm2;

  auto& f = tf.fnod;
  f(1) = fm2;               // M2
  f(2) = 1.0f;              // S2
  f(3) = fm2;               // N2
  f(4) = fk1;               // K1
  // Compound tides take the product of the factors of their parents, one for each time a parent
  // enters: M4 has fm2 twice, MK3 has fm2 and fk1. Purely solar parents contribute 1, so MS4 and
  // 2SM2 keep a single fm2.
  f(5) = r4(m2 * fm2);       // M4
  f(6) = fo1;               // O1
  f(7) = r4(m2 * fm2 * fm2);   // M6
  f(8) = r4(m2 * fk1);        // MK3
  f(9) = 1.0f;              // S4
  f(10) = r4(m2 * fm2);        // MN4
  f(11) = fm2;              // NU2
  f(12) = 1.0f;             // S6
  f(13) = fm2;              // MU2
  f(14) = fm2;              // 2N2
  f(15) = foo1;             // OO1
  f(16) = fm2;              // LAMBDA2
  f(17) = 1.0f;             // S1
  f(18) = fm1;              // M1
  f(19) = fj1;              // J1
  f(20) = fmm;              // MM
  f(21) = 1.0f;             // SSA
  f(22) = 1.0f;             // SA
  f(23) = fm2;              // MSF
  f(24) = fmf;              // MF
  f(25) = fo1;              // RHO1
  f(26) = fo1;              // Q1
  f(27) = 1.0f;             // T2
  f(28) = 1.0f;             // R2
  f(29) = fo1;              // 2Q1
  f(30) = 1.0f;             // P1
  f(31) = fm2;              // 2SM2
  f(32) = fm3;              // M3
  f(33) = fl2;              // L2
  f(34) = r4(m2 * fm2 * fk1);  // 2MK3
  f(35) = fk2;              // K2
  f(36) = r4(m2 * fm2 * fm2 * fm2);  // M8
  f(37) = fm2;              // MS4
}

// Adds two parts taken at different times: the astronomical argument at day and hour, and the slow
// nodal angles at daym and hourm. On return tf holds the elements of the second time.
void GTERMS(TIDEFAC_DEF& tf, real4 year, real4 day, real4 hour, real4 daym, real4 hourm) {
  auto r4 = [](wide a) { return static_cast<real4>(a); };
  // V0: the astronomical arguments at the start.
  ORBIT(tf, year, day, hour);
  // These copies must be taken before the second ORBIT call, which overwrites the same fields of
  // tf.
  const wide s = tf.s, h = tf.h, p = tf.p, p1 = tf.p1;
  // The hour angle of the mean sun, 15 degrees per hour counted from 180 at midnight: hour 6 gives
  // 270 and hour 12 gives 0.
  const wide t = ANGLE(r4(15.0f * wide(hour) + 180.0f));
  // u: the nodal angles at the middle.
  ORBIT(tf, year, daym, hourm);
  const wide nu = tf.nu, xi = tf.xi, nup = tf.nup, nup2 = tf.nup2;
  const wide air = wide(tf.ai) * rad;
  const wide pcr = wide(tf.pc) * rad;
  // The correction qa enters only the M1 argument, and r below only that of L2. Key 1 is needed
  // because the signs of both terms change as pc goes round, and a plain arctangent would lose
  // half of the circle.
  const wide qa = ARCTAN(r4((5.0f * std::cos(air) - 1.0f) * std::sin(pcr)),
                         r4((7.0f * std::cos(air) + 1.0f) * std::cos(pcr)), 1);
  // For the range of ai the squared cotangent over 6 is above 2.5, so the denominator of r stays
  // positive and a plain arctangent is enough.
  const wide cot_half = 1.0f / std::tan(0.5f * air);
  const wide r =
      r4(std::atan(std::sin(2.0f * pcr) / (sq(cot_half) / 6.0f - std::cos(2.0f * pcr))) * deg);

  // Each argument is reduced to 0..360 once it is stored.
  std::array<wide, ntidecon> v{};
  // v counts from 0 while names8 numbers count from 1 in fnod and vu. With t = 180, s = 100, h =
  // 280 and xi equal to nu, M2 is 2 * 360 = 720, which the last loop reduces to 0.
  v[0] = 2.0f * (t - s + h) + 2.0f * (xi - nu);                                 // M2
  v[1] = 2.0f * t;                                                              // S2
  v[2] = 2.0f * (t + h) - 3.0f * s + p + 2.0f * (xi - nu);                      // N2
  v[3] = t + h - 90.0f - nup;                                                   // K1
  v[4] = 4.0f * (t - s + h) + 4.0f * (xi - nu);                                 // M4
  v[5] = t - 2.0f * s + h + 90.0f + 2.0f * xi - nu;                             // O1
  v[6] = 6.0f * (t - s + h) + 6.0f * (xi - nu);                                 // M6
  // Compound arguments are sums of their parents: MK3 is M2 plus K1, MN4 is M2 plus N2, and 2MK3
  // is twice M2 minus K1. A change to a parent has to be carried into these lines by hand.
  v[7] = 3.0f * (t + h) - 2.0f * s - 90.0f + 2.0f * (xi - nu) - nup;            // MK3
  v[8] = 4.0f * t;                                                              // S4
  v[9] = 4.0f * (t + h) - 5.0f * s + p + 4.0f * (xi - nu);                     // MN4
  v[10] = 2.0f * t - 3.0f * s + 4.0f * h - p + 2.0f * (xi - nu);                // NU2
  v[11] = 6.0f * t;                                                             // S6
  v[12] = 2.0f * (t + 2.0f * (h - s)) + 2.0f * (xi - nu);                       // MU2
  v[13] = 2.0f * (t - 2.0f * s + h + p) + 2.0f * (xi - nu);                     // 2N2
  v[14] = t + 2.0f * s + h - 90.0f - 2.0f * xi - nu;                            // OO1
  v[15] = 2.0f * t - s + p + 180.0f + 2.0f * (xi - nu);                         // LAMBDA2
  v[16] = t;                                                                    // S1
  v[17] = t - s + h - 90.0f + xi - nu + qa;                                     // M1
  v[18] = t + s + h - p - 90.0f - nu;                                           // J1
  v[19] = s - p;                                                                // MM
  v[20] = 2.0f * h;                                                             // SSA
  v[21] = h;                                                                    // SA
  v[22] = 2.0f * (s - h);                                                       // MSF
  v[23] = 2.0f * s - 2.0f * xi;                                                 // MF
  v[24] = t + 3.0f * (h - s) - p + 90.0f + 2.0f * xi - nu;                      // RHO1
  v[25] = t - 3.0f * s + h + p + 90.0f + 2.0f * xi - nu;                        // Q1
  v[26] = 2.0f * t - h + p1;                                                    // T2
  v[27] = 2.0f * t + h - p1 + 180.0f;                                           // R2
  v[28] = t - 4.0f * s + h + 2.0f * p + 90.0f + 2.0f * xi - nu;                 // 2Q1
  v[29] = t - h + 90.0f;                                                        // P1
  v[30] = 2.0f * (t + s - h) + 2.0f * (nu - xi);                                // 2SM2
  v[31] = 3.0f * (t - s + h) + 3.0f * (xi - nu);                                // M3
  v[32] = 2.0f * (t + h) - s - p + 180.0f + 2.0f * (xi - nu) - r;               // L2
  v[33] = 3.0f * (t + h) - 4.0f * s + 90.0f + 4.0f * (xi - nu) + nup;           // 2MK3
  v[34] = 2.0f * (t + h) - 2.0f * nup2;                                         // K2
  v[35] = 8.0f * (t - s + h) + 8.0f * (xi - nu);                                // M8
  v[36] = 2.0f * (2.0f * t - s + h) + 2.0f * (xi - nu);                         // MS4
  // Each sum is rounded to single once and then reduced, which also removes the whole turns left
  // in xi.
  for (int k = 1; k <= ntidecon; ++k) tf.vu(k) = ANGLE(r4(v[k - 1]));
}

// For each of the n names, returns the speed, the node factor for the middle of the run and the
// argument for its start. names is both input and output: each entry is replaced by its
// blank-padded table name.
void TIDE_FAC(Model& m, int year, int month, int day, real4 hour, real4 rnday, int n,
              Array<std::string>& names, Array<real4>& speeds, Array<real4>& f,
              Array<real4>& vu) {
  char line1[160], line2[80];
  std::snprintf(line1, sizeof line1,
                "TIDAL FACTORS STARTING:  HR-%.2f,  DAY-%d,  MONTH-%d  YEAR-%d",
                static_cast<double>(hour), day, month, year);
  std::snprintf(line2, sizeof line2, "FOR A RUN LASTING %.2f DAYS", static_cast<double>(rnday));
  DIAG_PRINT_MESSAGE(m, line1, line2);

  const real4 ryear = static_cast<real4>(year);
  const real4 d = static_cast<real4>(DAYJUL(year, month, day));
  // The middle is given as hours from the start day and may far exceed 24: a start at hour 6 and a
  // run of 10 days give 126. The day therefore stays d in both calls below.
  const real4 hour_mid = hour + rnday * 24.0f * 0.5f;
  TIDEFAC_DEF tf;
  NFACS(tf, ryear, d, hour_mid);
  GTERMS(tf, ryear, d, hour, d, hour_mid);

  // The speeds are those of the tidal table.
  Array<std::string> tnames;
  Array<real4> tspeeds, tf_year, tvu_year;
  Array<int> tspecies;
  // Only tspeeds is used from this call; the factors and arguments it returns for the year are
  // replaced by those computed above for the run itself.
  TIDAL_DATA(year, tnames, tspeeds, tspecies, tf_year, tvu_year);

  speeds.allocate(n);
  f.allocate(n);
  vu.allocate(n);
  for (int i = 1; i <= n; ++i) {
    // want points into names(i), so it must not be used after that entry is overwritten below.
    const std::string_view want = trimmed(names(i));
    int found = 0;
    for (int k = 1; k <= ntidecon && found == 0; ++k) {
      if (want == names8[k - 1]) found = k;
    }
    // DIAG_PRINT_ERROR does not return, so found is a valid table number from here on. The
    // comparison is exact, and a lower-case name ends here.
    if (found == 0) {
      DIAG_PRINT_ERROR(m, "Constituent not found", "Constituent: " + std::string(names(i)));
    }
    names(i) = tidefac_name(found);
    speeds(i) = tspeeds(found);
    f(i) = tf.fnod(found);
    vu(i) = tf.vu(found);
  }
}

}  // namespace zeb
