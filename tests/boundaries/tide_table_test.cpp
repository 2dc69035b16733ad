// The tidal constituent table and the orbital-element rule it comes from,
// against published values: the table's reference rows, the mean elements of
// Meeus (Astronomical Algorithms, 2nd ed., ch. 22 and 47), Pugh's
// approximations of the nodal factors (Tides, Surges and Mean Sea-Level, 1987,
// table 4.3) and the Doodson numbers of each constituent.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "boundaries/tide_fac.h"
#include "boundaries/tide_lib.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "support/run_program.h"
#include "utilities/time_lib.h"

namespace zeb {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Difference of two angles [deg] brought into -180..180.
double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

struct YearTable {
  Array<std::string> names;
  Array<real4> speeds, f, vu;
  Array<int> species;
  explicit YearTable(int year) { TIDAL_DATA(year, names, speeds, species, f, vu); }
};

// ---- The table's reference rows ---------------------------------------------

struct RefValue {
  int year;
  const char* name;
  int index;
  double f;
  double vu;  // [deg]
};

TEST(TidalTable, ReproducesTheReferenceRows) {
  const RefValue rows[] = {
      {1850, "M2", 1, 1.031, 300.070}, {1850, "S2", 2, 1.000, 0.000},
      {1850, "K1", 4, 0.907, 4.660},   {1850, "O1", 6, 0.849, 298.422},
      {1850, "M1", 18, 1.000, 333.854}, {1850, "L2", 33, 1.000, 150.370},
      {1850, "K2", 35, 0.788, 190.159},
      {2000, "M2", 1, 1.022, 134.705}, {2000, "S2", 2, 1.000, 0.000},
      {2000, "K1", 4, 0.944, 2.060},   {2000, "O1", 6, 0.908, 136.610},
      {2000, "M1", 18, 1.000, 214.117}, {2000, "L2", 33, 1.000, 77.357},
      {2000, "K2", 35, 0.855, 184.777},
      {2021, "M2", 1, 0.993, 303.867}, {2021, "S2", 2, 1.000, 0.000},
      {2021, "K1", 4, 1.036, 2.485},   {2021, "O1", 6, 1.058, 305.044},
      {2021, "M1", 18, 1.000, 75.641}, {2021, "L2", 33, 1.000, 17.893},
      {2021, "K2", 35, 1.073, 184.574},
      {2050, "M2", 1, 1.020, 178.968}, {2050, "S2", 2, 1.000, 0.000},
      {2050, "K1", 4, 0.950, 18.982},  {2050, "O1", 6, 0.918, 155.952},
      {2050, "M1", 18, 1.000, 343.267}, {2050, "L2", 33, 1.000, 64.924},
      {2050, "K2", 35, 0.867, 217.369},
  };
  for (const RefValue& r : rows) {
    const YearTable t(r.year);
    std::string padded(r.name);
    padded.resize(6, ' ');
    EXPECT_EQ(t.names(r.index), padded);
    EXPECT_NEAR(t.f(r.index), r.f, 0.0005) << r.year << ' ' << r.name;
    EXPECT_NEAR(angle_diff(t.vu(r.index), r.vu), 0.0, 0.02) << r.year << ' ' << r.name;
  }
}

TEST(TidalTable, YearsOutsideTheTablesHaveNoNodalCorrection) {
  const YearTable ref(2000);
  for (int year : {1849, 2051, 0, -5, 1900 + 1000}) {
    const YearTable t(year);
    ASSERT_EQ(t.f.size(), 37u);
    for (int k = 1; k <= 37; ++k) {
      EXPECT_EQ(t.f(k), 1.0f) << year << ' ' << k;
      EXPECT_EQ(t.vu(k), 0.0f) << year << ' ' << k;
      EXPECT_EQ(t.names(k), ref.names(k));
      EXPECT_EQ(t.speeds(k), ref.speeds(k));
      EXPECT_EQ(t.species(k), ref.species(k));
    }
  }
  // The first and last years are in the tables.
  EXPECT_NE(YearTable(1850).f(1), 1.0f);
  EXPECT_NE(YearTable(2050).f(1), 1.0f);
}

TEST(TidalTable, EveryRowIsAPlausibleRowOfThreeDecimals) {
  const int unit_f[] = {2, 9, 12, 17, 18, 21, 22, 27, 28, 30, 33};  // S2 S4 S6 S1 M1 SSA SA T2 R2 P1 L2
  for (int year = tide_year_first; year <= tide_year_last; ++year) {
    const YearTable t(year);
    for (int k = 1; k <= 37; ++k) {
      EXPECT_GE(t.f(k), 0.485f) << year << ' ' << k;
      EXPECT_LE(t.f(k), 1.780f) << year << ' ' << k;
      EXPECT_GE(t.vu(k), 0.0f) << year << ' ' << k;
      EXPECT_LT(t.vu(k), 360.0f) << year << ' ' << k;
      EXPECT_NEAR(t.f(k) * 1000.0, std::nearbyint(t.f(k) * 1000.0), 1e-3);
      EXPECT_NEAR(t.vu(k) * 1000.0, std::nearbyint(t.vu(k) * 1000.0), 0.05);
    }
    for (int k : unit_f) EXPECT_EQ(t.f(k), 1.0f) << year << ' ' << k;
    EXPECT_EQ(t.vu(2), 0.0f) << year;  // S2: 2T with T = 180 at 0 h
  }
}

// ---- Independent checks of the rule -----------------------------------------

// Mean elements at 0 h TT on 1 January 2000 (JDE 2451544.5) from Meeus's
// polynomials: moon s, sun h, lunar perigee p, solar perigee p1, node N.
TEST(TidalOrbit, MeanElementsAtStartOf2000MatchMeeus) {
  TIDEFAC_DEF tf;
  ORBIT(tf, 2000.0f, 1.0f, 0.0f);
  EXPECT_NEAR(angle_diff(tf.xn, 125.071), 0.0, 0.02);
  EXPECT_NEAR(angle_diff(tf.h, 279.974), 0.0, 0.02);
  EXPECT_NEAR(angle_diff(tf.s, 211.728), 0.0, 0.02);
  EXPECT_NEAR(angle_diff(tf.p, 83.298), 0.0, 0.02);
  EXPECT_NEAR(angle_diff(tf.p1, 282.937), 0.0, 0.02);
}

// Pugh's approximations in the longitude of the node N, here from Meeus's
// polynomial (not from the rule under test).
TEST(TidalTable, NodalFactorsAgreeWithPughsApproximations) {
  for (int year : {1850, 2000, 2021, 2050}) {
    const double jd = JULDAY(year, 1, 1) + 2415019 - 0.5;  // 0 h on 1 January
    const double tc = (jd - 2451545.0) / 36525.0;
    const double n = (125.0445479 - 1934.1362891 * tc + 0.0020754 * tc * tc) * kDeg;
    const YearTable t(year);
    EXPECT_NEAR(t.f(1), 1.0 - 0.037 * std::cos(n), 0.003) << year << " M2";
    EXPECT_NEAR(t.f(4), 1.006 + 0.115 * std::cos(n) - 0.009 * std::cos(2 * n), 0.003) << year << " K1";
    EXPECT_NEAR(t.f(6), 1.009 + 0.187 * std::cos(n) - 0.015 * std::cos(2 * n), 0.003) << year << " O1";
    EXPECT_NEAR(t.f(35), 1.024 + 0.286 * std::cos(n) + 0.008 * std::cos(2 * n), 0.003) << year << " K2";
  }
}

// Doodson-style multipliers of T (15 deg/h), s, h, p and p1 in the
// astronomical argument V0 of each constituent (M1, whose angle Qa carries
// the perigee, aside).
struct Multipliers {
  int index;
  int t, s, h, p, p1;
};
constexpr Multipliers kArgs[] = {
    {1, 2, -2, 2, 0, 0},   {2, 2, 0, 0, 0, 0},    {3, 2, -3, 2, 1, 0},   {4, 1, 0, 1, 0, 0},
    {5, 4, -4, 4, 0, 0},   {6, 1, -2, 1, 0, 0},   {7, 6, -6, 6, 0, 0},   {8, 3, -2, 3, 0, 0},
    {9, 4, 0, 0, 0, 0},    {10, 4, -5, 4, 1, 0},  {11, 2, -3, 4, -1, 0}, {12, 6, 0, 0, 0, 0},
    {13, 2, -4, 4, 0, 0},  {14, 2, -4, 2, 2, 0},  {15, 1, 2, 1, 0, 0},   {16, 2, -1, 0, 1, 0},
    {17, 1, 0, 0, 0, 0},   {19, 1, 1, 1, -1, 0},  {20, 0, 1, 0, -1, 0},  {21, 0, 0, 2, 0, 0},
    {22, 0, 0, 1, 0, 0},   {23, 0, 2, -2, 0, 0},  {24, 0, 2, 0, 0, 0},   {25, 1, -3, 3, -1, 0},
    {26, 1, -3, 1, 1, 0},  {27, 2, 0, -1, 0, 1},  {28, 2, 0, 1, 0, -1},  {29, 1, -4, 1, 2, 0},
    {30, 1, 0, -1, 0, 0},  {31, 2, 2, -2, 0, 0},  {32, 3, -3, 3, 0, 0},  {33, 2, -1, 2, -1, 0},
    {34, 3, -4, 3, 0, 0},  {35, 2, 0, 2, 0, 0},   {36, 8, -8, 8, 0, 0},  {37, 4, -2, 2, 0, 0},
};
// Hourly rates [deg/h] of s, h, p and p1.
constexpr double kRateS = 0.54901654, kRateH = 0.04106864, kRateP = 0.004641834,
                 kRateP1 = 1.961e-6;

TEST(TidalTable, SpeedsAreTheRatesOfTheArguments) {
  const YearTable t(2000);
  for (const Multipliers& a : kArgs) {
    const double speed = 15.0 * a.t + kRateS * a.s + kRateH * a.h + kRateP * a.p + kRateP1 * a.p1;
    EXPECT_NEAR(t.speeds(a.index), speed, 1e-5) << t.names(a.index);
  }
  EXPECT_NEAR(t.speeds(1), 28.9841042, 1e-5);
  EXPECT_NEAR(t.speeds(4), 15.0410686, 1e-5);
  EXPECT_NEAR(t.speeds(3), 28.4397295, 1e-5);
}

// The argument rows carry those multipliers: with the nodal angles held at one
// instant, moving the start changes each V0+u by the multipliers times the
// changes of T, s, h, p and p1.
TEST(TidalFactors, ArgumentsMoveWithTheirMultipliers) {
  struct Start {
    real4 day, hour;
  };
  const Start starts[] = {{1.0f, 7.25f}, {200.0f, 0.0f}, {365.0f, 19.5f}};
  const real4 year = 1987.0f;
  TIDEFAC_DEF base, el0;
  GTERMS(base, year, 1.0f, 0.0f, 100.0f, 3.0f);
  ORBIT(el0, year, 1.0f, 0.0f);
  for (const Start& st : starts) {
    TIDEFAC_DEF moved, el;
    GTERMS(moved, year, st.day, st.hour, 100.0f, 3.0f);
    ORBIT(el, year, st.day, st.hour);
    const double dt = 15.0 * st.hour;
    for (const Multipliers& a : kArgs) {
      const double expect = a.t * dt + a.s * (el.s - el0.s) + a.h * (el.h - el0.h) +
                            a.p * (el.p - el0.p) + a.p1 * (el.p1 - el0.p1);
      const double got = moved.vu(a.index) - base.vu(a.index);
      EXPECT_NEAR(angle_diff(got, expect), 0.0, 2e-3) << tidefac_name(a.index) << " day " << st.day;
    }
  }
}

TEST(TidalFactors, DayOfYearCountsEveryFourthYearFrom1900AsLeap) {
  struct Case {
    int year, month, day, expect;
  };
  const Case cases[] = {{1900, 3, 1, 61}, {1900, 2, 28, 59}, {1850, 1, 1, 1},   {1852, 3, 1, 61},
                        {1850, 3, 1, 60}, {2001, 3, 1, 60},  {2020, 12, 31, 366}, {2021, 12, 31, 365}};
  for (const Case& c : cases) EXPECT_EQ(DAYJUL(c.year, c.month, c.day), c.expect) << c.year << '-' << c.month;
}

TEST(TidalFactors, ArctanAndAngleQuadrants) {
  struct Arc {
    real4 top, bottom;
    int key;
    real4 expect;
  };
  const Arc arcs[] = {{1, 1, 1, 45},   {1, -1, 1, 135}, {-1, -1, 1, 225}, {-1, 1, 1, 315},
                      {0, 1, 1, 360},  {-1, 0, 1, 270}, {0, 0, 1, 0},     {2, 0, 0, 90},
                      {-1, 1, 0, -45}, {1, -1, 0, -45}};
  for (const Arc& a : arcs) EXPECT_NEAR(ARCTAN(a.top, a.bottom, a.key), a.expect, 1e-4) << a.top << ' ' << a.bottom;
  struct Ang {
    real4 a, expect;
  };
  const Ang angs[] = {{-30, 330}, {725, 5}, {360, 0}, {0, 0}, {-720, 0}, {359.5f, 359.5f}, {-1000, 80}};
  for (const Ang& a : angs) EXPECT_NEAR(ANGLE(a.a), a.expect, 1e-4) << a.a;
}

// ---- TIDE_FAC ---------------------------------------------------------------

struct TideFacRun {
  Array<std::string> names;
  Array<real4> speeds, f, vu;
};

TideFacRun tide_fac(Model& m, int year, int month, int day, real4 hour, real4 rnday,
                    std::initializer_list<const char*> wanted) {
  TideFacRun r;
  r.names.allocate(static_cast<Index>(wanted.size()));
  int i = 0;
  for (const char* w : wanted) r.names(++i) = w;
  ::testing::internal::CaptureStdout();
  TIDE_FAC(m, year, month, day, hour, rnday, i, r.names, r.speeds, r.f, r.vu);
  ::testing::internal::GetCapturedStdout();
  return r;
}

void log_in_own_dir(Model& m, const std::string& name) {
  m.run.dgfile = (std::filesystem::path(zeb::test::fresh_dir(name)) / "ZEB_DIAG.txt").string();
}

TEST(TidalFactors, TideFacForAStartAgreesWithTheTable) {
  Model m;
  log_in_own_dir(m, "tide_fac_start");
  const TideFacRun r = tide_fac(m, 2000, 1, 1, 0.0f, 0.0f, {"M2", "K2", "LAMBDA2"});
  EXPECT_EQ(r.names(1), "M2      ");
  EXPECT_EQ(r.names(3), "LAMBDA2 ");
  EXPECT_NEAR(r.f(1), 1.022, 0.0005);
  EXPECT_NEAR(r.f(2), 0.855, 0.0005);
  EXPECT_NEAR(r.vu(1), 134.705, 0.02);
  EXPECT_NEAR(r.vu(2), 184.777, 0.02);
  const YearTable t(2000);
  EXPECT_EQ(r.speeds(3), t.speeds(16));
  EXPECT_NEAR(r.f(3), t.f(16), 0.0005);
  EXPECT_NEAR(angle_diff(r.vu(3), t.vu(16)), 0.0, 0.02);
}

// A 10-day run takes f at its middle (the f of a start 5 days later) and V0 at
// its start: its V0+u differs from that of a run of no length only by the drift
// of the nodal angle u over 5 days (at most 2 x 0.011 deg/day, for MF), and
// from that of a start 5 days later by degrees.
TEST(TidalFactors, TideFacTakesNodalFactorsAtTheMiddleOfTheRun) {
  Model m;
  log_in_own_dir(m, "tide_fac_middle");
  const TideFacRun ten = tide_fac(m, 1987, 1, 1, 0.0f, 10.0f, {"MM", "MF", "M2", "K1"});
  const TideFacRun start = tide_fac(m, 1987, 1, 1, 0.0f, 0.0f, {"MM", "MF", "M2", "K1"});
  const TideFacRun later = tide_fac(m, 1987, 1, 6, 0.0f, 0.0f, {"MM", "MF", "M2", "K1"});
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(ten.f(i), later.f(i), 1e-5) << ten.names(i);
    EXPECT_NEAR(angle_diff(ten.vu(i), start.vu(i)), 0.0, 0.15) << ten.names(i);
    EXPECT_GT(std::fabs(angle_diff(later.vu(i), start.vu(i))), 4.0) << ten.names(i);
  }
}

TEST(TidalFactors, TideFacStopsOnAnUnknownName) {
  Model m;
  log_in_own_dir(m, "tide_fac_unknown");
  Array<std::string> names(2);
  names(1) = "M2";
  names(2) = "LDA2";
  Array<real4> speeds, f, vu;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(TIDE_FAC(m, 2000, 1, 1, 0.0f, 0.0f, 2, names, speeds, f, vu), RunStopped);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Constituent not found"), std::string::npos) << out;
  EXPECT_NE(out.find("LDA2"), std::string::npos) << out;
}

// ---- Look-up by name ----------------------------------------------------------

TEST(TidalTable, NamesCompareAsFixedLengthText) {
  struct Case {
    const char* name;
    int index;
  };
  const Case cases[] = {{"M2", 1},   {"M2    ", 1}, {"LDA2", 16}, {"MS4", 37}, {"2Q1", 29},
                        {"m2", 0},   {" M2", 0},    {"LAMBDA2", 0}, {"", 0},  {"M2X", 0}};
  for (const Case& c : cases) EXPECT_EQ(tidal_con_index(c.name), c.index) << '"' << c.name << '"';
}

TEST(TidalTable, LookupGivesTheYearsRowOfOneConstituent) {
  const YearTable t(2021);
  TIDALCON_TYPE con;
  ASSERT_TRUE(tidal_con_lookup(2021, "K1", con));
  EXPECT_EQ(con.index, 4);
  EXPECT_EQ(con.name, "K1    ");
  EXPECT_EQ(con.speed, t.speeds(4));
  EXPECT_EQ(con.species, 1);
  EXPECT_EQ(con.f, t.f(4));
  EXPECT_EQ(con.vu, t.vu(4));

  ASSERT_TRUE(tidal_con_lookup(1700, "M8", con));
  EXPECT_EQ(con.species, 8);
  EXPECT_EQ(con.f, 1.0f);
  EXPECT_EQ(con.vu, 0.0f);

  TIDALCON_TYPE untouched;
  untouched.f = 7.0f;
  EXPECT_FALSE(tidal_con_lookup(2021, "m2", untouched));
  EXPECT_EQ(untouched.f, 7.0f);
  EXPECT_EQ(untouched.index, 0);
}

}  // namespace
}  // namespace zeb
