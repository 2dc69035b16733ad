// Wind and pressure curves and meteorological stations: one series in every
// file form gives the same components; time reading, stress, the inverse
// barometer on the boundary records; station weights, yearly station files
// and their windows; the Lagrangian coefficient; the refusals.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "input/input_fixtures.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "meteorological/met_lib.h"
#include "support/grids.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// The first factor is the drag coefficient at 10 m/s, (0.4 / (14.56 - 2 ln 10))^2 = 0.0016146, and
// 0.0012 is the default ratio of air to water density. The same formula is written out below for 5
// and 7 m/s.
constexpr float kTau10 = 0.00019375f;  // 0.0016146 x 0.0012 x 10 x 10 [m^2/s^2]

// The 5 x 4 block of 10 m cells, azimuth 360, a run from 1 January 2020 of
// `hours`, one thread.
void setup(Model& m, const std::string& dir, double hours = 2.0) {
  omp_set_num_threads(1);
  m.com.nthreads = 1;
  GEO_DEFAULT(m);
  testgrids::cartesian_block(m);
  m.geo.azimuth = 360.0f;
  m.run.flowpath = dir + "/";
  // The meteorological defaults are applied here, so a test switches its curves and stations on
  // after this call, not before it.
  MET_DEFAULT(m);
  // Times of the series are hours from this moment. The dated files of most tests begin on the
  // same day, so their first record falls at hour 0.
  CALENDAR2JULIAN(2020, 1, 1, 0, 0, 0, m.com.startjul);
  m.com.durationhrs = static_cast<float>(hours);
  m.com.ramp = 1.0f;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  FLOW_ALLOC(m);
}

// Moves the clock and nothing else: the wind and stress values keep their old state until an
// evaluation routine is called.
void set_time(Model& m, float hours) { m.com.timehrs = hours; }

// The series of the equivalence test: hours 0, 1, 2; 10 m/s from the west,
// 5 m/s from the north, 8 m/s from the north-east.
const std::vector<float> kT = {0.0f, 1.0f, 2.0f}, kS = {10.0f, 5.0f, 8.0f}, kD = {270.0f, 0.0f, 45.0f};
// Directions say where the wind comes from, clockwise from north, so x = -s sin(d) and y = -s
// cos(d). For 8 m/s from 45 degrees both are -8 x 0.7071 = -5.657.
const float kWx[] = {10.0f, 0.0f, -5.656854f}, kWy[] = {0.0f, -5.0f, -5.656854f};

// Writes the three series as properties of one group. A failed ASSERT leaves this helper but not
// the calling test, which would then go on with an incomplete file.
void write_kova_curve(const std::string& file, const std::string& group, const std::vector<float>& t,
                      const std::vector<float>& s, const std::vector<float>& d) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0);
  KV_CREATE_GENERIC_GROUP(fid, group, gid, err);
  ASSERT_GE(err, 0);
  // Each property is written with its own length, so a test can pass series of unequal length to
  // provoke the mismatch error.
  KV_WRITE_PROPERTY_FLOAT(gid, "Times", static_cast<int>(t.size()), t.data(), -1, err);
  KV_WRITE_PROPERTY_FLOAT(gid, "Magnitude", static_cast<int>(s.size()), s.data(), -1, err);
  KV_WRITE_PROPERTY_FLOAT(gid, "Direction", static_cast<int>(d.size()), d.data(), -1, err);
  ASSERT_GE(err, 0);
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

// A standard station file: two header lines, then "yyyy mm dd hh mi dir spd"
// and six unused values.
struct StaLine {
  int y, mo, d, h, mi;
  float dir, spd;
};
// The direction is written before the speed, the reverse of the order in the TSD rows. Both keep
// one decimal, which is enough for the 99.5 of the yearly test.
std::string station_text(const std::vector<StaLine>& lines) {
  std::string s = "#YY  MM DD hh mm WDIR WSPD GST  WVHT   DPD   APD MWD   PRES\n#yr  mo dy hr mn degT m/s  m/s     m   sec   sec degT   hPa\n";
  char buf[160];
  for (const auto& l : lines) {
    std::snprintf(buf, sizeof buf, "%04d %02d %02d %02d %02d %5.1f %5.1f 9.0 1.00 8.00 6.00 90 1013.0\n", l.y, l.mo,
                  l.d, l.h, l.mi, l.dir, l.spd);
    s += buf;
  }
  return s;
}

}  // namespace

// ---- Curves -------------------------------------------------------------------------

TEST(WindCurve, OneSeriesInEveryFileFormGivesTheSameComponents) {
  QuietModel q("forms");
  const std::string tsd = q.write("wind.tsd", test::tsd_text("wind", "wind", 2, 3, "01/01/2020 00:00:00",
                                                             {{0, 10, 270}, {3600, 5, 0}, {7200, 8, 45}}));
  const std::string sp = q.write("speed.xys", test::xys_text(kT, kS));
  const std::string di = q.write("dir.xys", test::xys_text(kT, kD));
  write_kova_curve(q.path("wind.h5"), "Met/Wind", kT, kS, kD);
  // The name of a station file is made of the station name, the letter h and the four-digit year.
  q.write("BUOYh2020.txt", station_text({{2020, 1, 1, 0, 0, 270, 10}, {2020, 1, 1, 1, 0, 0, 5},
                                         {2020, 1, 1, 2, 0, 45, 8}}));
  struct Form {
    std::string file, path;
  } forms[] = {{q.path("wind.h5"), "Met/Wind"}, {tsd, ""}, {sp, di}, {"BUOYh2020.txt", q.dir + "/"}};
  for (const auto& f : forms) {
    // Each form gets a new model, so a count of three points cannot be left over from the form
    // before.
    auto mp = std::make_unique<Model>();
    Model& m = *mp;
    m.run.dgfile = q.m.run.dgfile;
    setup(m, q.dir);
    m.met.wind_curve_on = true;
    m.met.wind_file = f.file;
    m.met.wind_path = f.path;
    WINDCURVE_INIT(m);
    // The loop below reads points 1 to 3, so a wrong count has to end the test here. The program's
    // arrays start at 1 and the expected ones at 0, hence the k - 1.
    ASSERT_EQ(m.met.nwind_curve, 3) << f.file;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(m.met.wind_curve_time(k), kT[k - 1], 1e-5f) << f.file;
      EXPECT_NEAR(m.met.wind_curve_x(k), kWx[k - 1], 1e-5f) << f.file << " point " << k;
      EXPECT_NEAR(m.met.wind_curve_y(k), kWy[k - 1], 1e-5f) << f.file << " point " << k;
    }
  }
  // The same series as one station of each form.
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_sta_on = true;
  for (const auto& f : forms) {
    METSTA_TYPE s;
    // As a station, the yearly form is found by the station's name and the directory in path, with
    // file left empty. As a wind curve it is given by the file name itself.
    s.name = f.file == "BUOYh2020.txt" ? "BUOY" : "S";
    s.file = f.file == "BUOYh2020.txt" ? "" : f.file;
    s.path = f.path;
    s.x = s.y = 25.0f;
    m.met.metsta.push_back(s);
  }
  // The list is filled by hand and not by the card reader, so the count has to be kept in step
  // with it.
  m.met.nmetsta = 4;
  MET_INIT(m);
  for (const auto& s : m.met.metsta) {
    ASSERT_EQ(s.nrec, 3) << s.file;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(s.wx(k), kWx[k - 1], 1e-5f) << s.file;
      EXPECT_NEAR(s.wy(k), kWy[k - 1], 1e-5f) << s.file;
    }
  }
}

TEST(WindCurve, TimeReadingStressAndFrames) {
  QuietModel q("eval");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_curve_on = true;
  m.met.wind_file = q.write("s.xys", test::xys_text({1, 3}, {10, 20}));
  // The series starts at hour 1 and ends at hour 3, which leaves times before and after it to try.
  m.met.wind_path = q.write("d.xys", test::xys_text({1, 3}, {270, 270}));
  WINDCURVE_INIT(m);
  struct Case {
    float t, wx;
  } cases[] = {{0.0f, 10.0f}, {1.0f, 10.0f}, {2.0f, 15.0f}, {3.0f, 20.0f}, {9.0f, 20.0f}, {1.5f, 12.5f}};
  // Between points the wind is interpolated linearly: hour 1.5 gives 10 + 0.25 x 10 = 12.5. Before
  // the first point and after the last the end values are held.
  for (const auto& c : cases) {
    set_time(m, c.t);
    WINDCURVE_EVAL(m);
    EXPECT_NEAR(m.met.windx0, c.wx, 1e-5f) << c.t;
    EXPECT_NEAR(m.met.windy0, 0.0f, 1e-5f) << c.t;
  }
  set_time(m, 0.0f);
  WINDCURVE_EVAL(m);
  EXPECT_NEAR(m.met.tauwindx0, kTau10, 1e-8f);
  EXPECT_NEAR(m.met.tauwindy0, 0.0f, 1e-10f);
  // The ramp scales the finished stress of a uniform curve, so half a ramp gives half of kTau10.
  // Station winds behave differently: there the ramp acts on the wind before the stress is formed.
  m.com.ramp = 0.5f;
  WINDCURVE_EVAL(m);
  EXPECT_NEAR(m.met.tauwindx0, 0.5f * kTau10, 1e-8f);
  // Lagrangian: the wind only, no uniform stress.
  MET_DEFAULT(m);
  m.met.wind_curve_on = true;
  m.met.wind_frame = 1;
  m.met.wind_file = q.path("s.xys");
  m.met.wind_path = q.path("d.xys");
  m.met.anem_height = 2.0f;  // speeds times (10/2)^(1/7)
  WINDCURVE_INIT(m);
  WINDCURVE_EVAL(m);
  // The clock still stands at hour 0 and the ramp at 0.5, yet the full wind is expected: the ramp
  // does not touch windx0. The height factor is 5^(1/7) = 1.2585.
  EXPECT_NEAR(m.met.windx0, 10.0f * 1.2585f, 2e-3f);
  EXPECT_EQ(m.met.tauwindx0, 0.0f);
}

// A single point leaves no interval to interpolate in, so its value must hold before, at and after
// its time. Wind from 180 degrees blows north, which makes y positive.
TEST(WindCurve, OnePointHoldsAtAllTimes) {
  QuietModel q("one");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_curve_on = true;
  m.met.wind_file = q.write("s.xys", test::xys_text({5}, {7}));
  m.met.wind_path = q.write("d.xys", test::xys_text({5}, {180}));
  WINDCURVE_INIT(m);
  for (float t : {0.0f, 5.0f, 50.0f}) {
    set_time(m, t);
    WINDCURVE_EVAL(m);
    EXPECT_NEAR(m.met.windx0, 0.0f, 1e-5f);
    EXPECT_NEAR(m.met.windy0, 7.0f, 1e-5f);
  }
}

TEST(WindCurve, Refusals) {
  {
    QuietModel q("xys");
    setup(q.m, q.dir);
    // Three speeds stand against two directions. With separate files the message names the
    // direction file; in the next block both series share one file, so that one is named.
    q.m.met.wind_file = q.write("s.xys", test::xys_text({0, 1, 2}, {1, 2, 3}));
    q.m.met.wind_path = q.write("d.xys", test::xys_text({0, 1}, {270, 270}));
    const auto lines = q.stop_lines([&] { WINDCURVE_INIT(q.m); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ERROR: Time series length in wind speed and direction");
    EXPECT_EQ(lines[1], "   files do not match");
    EXPECT_EQ(lines[2], "   File: " + q.path("d.xys"));
  }
  {
    QuietModel q("kova");
    setup(q.m, q.dir);
    write_kova_curve(q.path("w.h5"), "W", {0, 1, 2}, {1, 2, 3}, {270, 270});
    q.m.met.wind_file = q.path("w.h5");
    q.m.met.wind_path = "W";
    const auto lines = q.stop_lines([&] { WINDCURVE_INIT(q.m); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "   files do not match");
    EXPECT_EQ(lines[2], "   File: " + q.path("w.h5"));
  }
  {
    QuietModel q("format");
    setup(q.m, q.dir);
    // The kind of file is told by its name, and .dat is not a known one. The stop comes before a
    // direction file is needed, so wind_path is not set.
    q.m.met.wind_file = q.write("w.dat", "1 2\n");
    const auto lines = q.stop_lines([&] { WINDCURVE_INIT(q.m); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ERROR: Unknown wind file format");
    EXPECT_EQ(lines[1], "   File: " + q.path("w.dat"));
  }
  {
    QuietModel q("pressure");
    setup(q.m, q.dir);
    // This file is well formed and would serve as a wind curve; the pressure curve refuses the
    // format itself.
    write_kova_curve(q.path("p.h5"), "P", {0}, {1}, {1});
    q.m.met.pres_file = q.path("p.h5");
    const auto lines = q.stop_lines([&] { PRESCURVE_INIT(q.m); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ERROR: Invalid file format for pressure curve");
    EXPECT_EQ(lines[1], "   File: " + q.path("p.h5"));
    q.m.met.pres_file = "missing.xys";  // looked for beside the card file
    const auto miss = q.stop_lines([&] { PRESCURVE_INIT(q.m); });
    ASSERT_FALSE(miss.empty());
    EXPECT_EQ(miss[0], " ERROR: Could not find atmospheric pressure curve file: " + q.dir + "/missing.xys");
  }
}

// Speeds, directions and times a wind series cannot mean, in each file form
// and at a station; pressures of a curve given in hPa instead of Pa.
TEST(WindCurve, ValuesThatCannotBeMeantStopTheSetUp) {
  const float nan = std::nanf("");
  struct Case {
    const char* label;
    std::vector<float> t, s, d;
    bool kova;
    std::vector<std::string> want;
  };
  // Two stages of checks are covered. NaN values and decreasing times are caught while a series is
  // read, and the message names the property. Values outside the range are caught afterwards, and
  // the message names the wind quantity with its entry and time.
  const Case cases[] = {
      {"speed below 0", {0, 1}, {5, -0.5f}, {270, 270}, false,
       {"Invalid wind speed in file: ", "s.xys", "Entry 2 of 2 (time 1 h): speed -0.5 m/s", "from 0 to 200 m/s"}},
      {"speed above 200 m/s", {0, 1}, {250, 5}, {270, 270}, false, {"Entry 1 of 2 (time 0 h): speed 250 m/s"}},
      {"speed NaN", {0, 1}, {5, nan}, {270, 270}, true, {"Value is not a finite number in series file:", "w.h5  Group: W  Property: Magnitude", "Entry 2 of 2: nan"}},
      {"direction NaN", {0, 1}, {5, 5}, {nan, 270}, true,
       {"Value is not a finite number in series file:", "w.h5  Group: W  Property: Direction", "Entry 1 of 2: nan"}},
      {"direction 1e30", {0, 1}, {5, 5}, {270, 1e30f}, true,
       {"Invalid wind direction in file: ", "w.h5, group W", "direction 1e+30 deg", "from -360 to 360 degrees"}},
      {"direction 400 in a direction file", {0, 1}, {5, 5}, {270, 400}, false,
       {"Invalid wind direction in file: ", "d.xys", "Entry 2 of 2 (time 1 h): direction 400 deg"}},
      {"times decreasing", {1, 0}, {5, 5}, {270, 270}, true,
       {"Times do not increase in series file:", "w.h5  Group: W  Property: Times", "Entry 2: time 0 after 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QuietModel q("wind_values");
    setup(q.m, q.dir);
    if (c.kova) {
      write_kova_curve(q.path("w.h5"), "W", c.t, c.s, c.d);
      q.m.met.wind_file = q.path("w.h5");
      q.m.met.wind_path = "W";
    } else {
      q.m.met.wind_file = q.write("s.xys", test::xys_text(c.t, c.s));
      q.m.met.wind_path = q.write("d.xys", test::xys_text(c.t, c.d));
    }
    std::string out;
    // The message is joined into one string, so a wanted fragment may stand on any of its lines;
    // their order is not tested here.
    for (const auto& l : q.stop_lines([&] { WINDCURVE_INIT(q.m); })) out += l + "\n";
    for (const auto& w : c.want) EXPECT_NE(out.find(w), std::string::npos) << w << "\n" << out;
  }
  {
    // A station speed of -5 m/s is refused; -99 marks a missing record.
    QuietModel q("station_speed");
    setup(q.m, q.dir, 10.0);
    q.m.met.wind_sta_on = true;
    METSTA_TYPE s;
    s.file = q.write("sta.tsd", test::tsd_text("s", "s", 2, 3, "01/01/2020 00:00:00",
                                               {{0, 10, 270}, {3600, -99, 270}, {7200, -5, 270}}));
    q.m.met.metsta = {s};
    q.m.met.nmetsta = 1;
    const auto lines = q.stop_lines([&] { MET_INIT(q.m); });
    ASSERT_GE(lines.size(), 2u);
    // The stop names entry 3, which shows that the -99 in entry 2 was passed over as missing
    // although it is below zero too.
    EXPECT_EQ(lines[0], " ERROR: Invalid wind speed in file: " + q.path("sta.tsd"));
    EXPECT_EQ(lines[1], "   Entry 3 of 3 (time 2 h): speed -5 m/s");
  }
  {
    // 1013 (hPa written where Pa are read) would raise the boundaries by 10 m.
    QuietModel q("pressure_hpa");
    setup(q.m, q.dir);
    q.m.met.pres_file = q.write("p.xys", test::xys_text({0, 1}, {101300, 1013}));
    const auto lines = q.stop_lines([&] { PRESCURVE_INIT(q.m); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ERROR: Invalid air pressure in file: " + q.path("p.xys"));
    // Entry 1 with 101300 Pa lies within the limits, so the report starts at the second value.
    EXPECT_EQ(lines[1], "   Entry 2 of 2 (time 1 h): 1013 Pa");
    EXPECT_EQ(lines[2], "   A sea-level air pressure lies from 85000 to 110000 Pa (850 to 1100 hPa).");
  }
}

TEST(PressureCurve, InverseBarometerOnTidalAndSingleLevelBoundaries) {
  QuietModel q("barometer");
  Model& m = q.m;
  setup(m, q.dir);
  auto& bnd = m.bnd;
  bnd.bnd_th.resize(1);
  bnd.bnd_h.resize(1);
  bnd.bnd_mh.resize(1);
  bnd.nbnd_th = bnd.nbnd_h = bnd.nbnd_mh = 1;
  // ncells and the size of wse must agree, because the correction is applied cell by cell. The
  // three records get different levels, so a mix-up between them would show.
  auto cells = [](auto& r, int n, float level) {
    r.ncells = n;
    r.wse.allocate(n);
    r.wse.fill(level);
  };
  cells(bnd.bnd_th[0], 2, 0.5f);
  cells(bnd.bnd_h[0], 3, -0.25f);
  cells(bnd.bnd_mh[0], 2, 1.0f);
  // 1000 Pa below the ambient pressure, as a TSD series in Pa.
  m.met.pres_curve_on = true;
  m.met.pres_file = q.write("p.tsd", test::tsd_text("p", "p", 1, 2, "01/01/2020 00:00:00", {{0, 100325}, {7200, 100325}}));
  PRESCURVE_INIT(m);
  // The correction is added to wse in place. A second call without resetting the levels would add
  // it again, which is why they are filled anew before the half-ramp check.
  PRESCURVE_EVAL(m);
  // The level rises by the pressure deficit over gravity times water density: 1000 / (9.81 x 1025)
  // = 0.09945 m.
  const float dh = 1000.0f / (9.81f * 1025.0f);
  EXPECT_NEAR(dh, 0.09945f, 1e-5f);
  for (int j = 1; j <= 2; ++j) EXPECT_NEAR(bnd.bnd_th[0].wse(j), 0.5f + dh, 1e-6f);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(bnd.bnd_h[0].wse(j), -0.25f + dh, 1e-6f);
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(bnd.bnd_mh[0].wse(j), 1.0f);  // other kinds unchanged
  // Half ramp, half the correction.
  bnd.bnd_th[0].wse.fill(0.0f);
  m.com.ramp = 0.5f;
  PRESCURVE_EVAL(m);
  EXPECT_NEAR(bnd.bnd_th[0].wse(1), 0.5f * dh, 1e-6f);
}

// ---- Stations -------------------------------------------------------------------------

TEST(MetStations, WeightsOfOneTwoAndUnequalPowers) {
  QuietModel q("weights");
  Model& m = q.m;
  setup(m, q.dir);
  const std::string f = q.write("s.xys", test::xys_text({0, 1}, {10, 10}));
  const std::string d = q.write("d.xys", test::xys_text({0, 1}, {270, 270}));
  // Appends to the list, so the list is cleared before each new arrangement of stations. All
  // stations share the same two series; the arrangements differ in position and power.
  auto station = [&](float x, float y, float power) {
    METSTA_TYPE s;
    s.file = f;
    s.path = d;
    s.x = x;
    s.y = y;
    s.power = power;
    m.met.metsta.push_back(s);
    m.met.nmetsta = static_cast<int>(m.met.metsta.size());
  };
  m.met.wind_sta_on = true;
  // A lone station has weight 1 in all cells, however far outside the grid it lies.
  station(1000.0f, -500.0f, 1.0f);
  MET_INIT(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_FLOAT_EQ(m.met.metsta_wgt(i, 1), 1.0f);
    EXPECT_NEAR(m.met.windx(i), 10.0f, 1e-5f);
    EXPECT_NEAR(m.met.tauwindx(i), kTau10, 1e-8f);
  }
  // 100 m and 300 m from cell 1, power 1: 0.75 and 0.25.
  const float x1 = m.geo.xglob(1), y1 = m.geo.yglob(1);
  m.met.metsta.clear();
  station(x1 + 100.0f, y1, 1.0f);
  station(x1, y1 - 300.0f, 1.0f);
  MET_INIT(m);
  // Weights are inverse distances divided by their sum: 1/100 and 1/300 give 0.01 / 0.01333 = 0.75
  // and 0.25.
  EXPECT_NEAR(m.met.metsta_wgt(1, 1), 0.75f, 1e-6f);
  EXPECT_NEAR(m.met.metsta_wgt(1, 2), 0.25f, 1e-6f);
  // Power 2 for the first, 1 for the second: 1/100^2 against 1/300.
  m.met.metsta.clear();
  station(x1 + 100.0f, y1, 2.0f);
  station(x1, y1 - 300.0f, 1.0f);
  MET_INIT(m);
  // Each station's distance is raised to its own power, in metres and without scaling. The nearer
  // station therefore gets the smaller share: 0.0001 against 0.00333 gives about 0.029 and 0.971.
  const double a = 1.0 / (100.0 * 100.0), b = 1.0 / 300.0;
  EXPECT_NEAR(m.met.metsta_wgt(1, 1), a / (a + b), 1e-6);
  EXPECT_NEAR(m.met.metsta_wgt(1, 2), b / (a + b), 1e-6);
  for (int i = 1; i <= m.geo.ncells; ++i)
    EXPECT_NEAR(m.met.metsta_wgt(i, 1) + m.met.metsta_wgt(i, 2), 1.0f, 1e-6f);
}

// At zero distance an inverse-distance weight would divide by zero. The cell must take the wind of
// the station on its centre with no share of the other, and the winds and stresses must stay
// finite in all cells.
TEST(MetStations, AStationOnACellCentreGivesThatCellItsWind) {
  QuietModel q("centre");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_sta_on = true;
  const std::string f1 = q.write("a.xys", test::xys_text({0}, {10})), d1 = q.write("ad.xys", test::xys_text({0}, {270}));
  const std::string f2 = q.write("b.xys", test::xys_text({0}, {4})), d2 = q.write("bd.xys", test::xys_text({0}, {0}));
  METSTA_TYPE a, b;
  a.file = f1;
  a.path = d1;
  a.x = m.geo.xglob(3);
  a.y = m.geo.yglob(3);
  b.file = f2;
  b.path = d2;
  b.x = m.geo.xglob(7);
  b.y = m.geo.yglob(7);
  m.met.metsta = {a, b};
  m.met.nmetsta = 2;
  MET_INIT(m);
  EXPECT_NEAR(m.met.windx(3), 10.0f, 1e-5f);
  EXPECT_NEAR(m.met.windy(3), 0.0f, 1e-5f);
  EXPECT_NEAR(m.met.windx(7), 0.0f, 1e-5f);
  EXPECT_NEAR(m.met.windy(7), -4.0f, 1e-5f);
  for (int i = 1; i <= m.geo.ncells; ++i) EXPECT_TRUE(std::isfinite(m.met.windx(i)) && std::isfinite(m.met.tauwindx(i)));
}

// A period that crosses the new year is read from one file per year and joined into a single
// series, with times in hours from the start of the run.
TEST(MetStations, YearlyFilesAcrossTheNewYearAndTheirWindows) {
  QuietModel q("yearly");
  Model& m = q.m;
  setup(m, q.dir);
  // From 30 December 2019 00:00 for 72 hours, to 2 January 2020 00:00.
  CALENDAR2JULIAN(2019, 12, 30, 0, 0, 0, m.com.startjul);
  q.write("TSTh2019.txt", station_text({{2019, 12, 29, 22, 0, 90, 1},     // two hours early: dropped
                                        {2019, 12, 29, 23, 30, 90, 2},    // half an hour early: time 0
                                        {2019, 12, 30, 6, 0, 999, 3},     // missing direction
                                        {2019, 12, 30, 7, 0, 90, 99},     // missing speed
                                        {2019, 12, 30, 8, 0, 90, 99.5f},  // a speed of 99.5 is used
                                        {2019, 12, 31, 12, 0, 90, 4}}));
  q.write("TSTh2020.txt", station_text({{2020, 1, 1, 12, 0, 90, 5},
                                        {2020, 1, 2, 0, 30, 90, 6},    // within the hour after the end
                                        {2020, 1, 2, 1, 30, 90, 7},    // beyond it: reading stops
                                        {2020, 1, 1, 13, 0, 90, 8}}));  // not reached
  int n = 0;
  Array<float> t, s, d;
  // The period is given in Julian days, so the end of the 72-hour run is the start plus 3.0.
  READ_STDMETFILE(m, "TST", q.dir + "/", m.com.startjul, m.com.startjul + 3.0, n, t, s, d);
  // Three records come from the first file and two from the second. Records with a missing
  // direction or speed are left out altogether, not kept with a zero wind.
  ASSERT_EQ(n, 5);
  // The record half an hour before the start is moved to hour 0, and the one half an hour past the
  // end keeps its true time, 72.5. Noon on 1 January is 2.5 days after the start, hour 60.
  const float times[] = {0.0f, 8.0f, 36.0f, 60.0f, 72.5f}, speeds[] = {2.0f, 99.5f, 4.0f, 5.0f, 6.0f};
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(t(k), times[k - 1], 1e-3f) << k;
    EXPECT_EQ(s(k), speeds[k - 1]) << k;
  }
  // Missing files and files without a record in the period stop the run.
  const auto miss = q.stop_lines([&] { READ_STDMETFILE(m, "NONE", q.dir + "/", m.com.startjul, m.com.startjul + 1.0, n, t, s, d); });
  ASSERT_FALSE(miss.empty());
  // The period lies within 2019, so the file of that year is the one missed.
  EXPECT_EQ(miss[0], " ERROR: Could not find Met Station File: " + q.dir + "/NONEh2019.txt");
  // The file exists, but its one record is from June, outside the half day asked for.
  q.write("OLDh2019.txt", station_text({{2019, 6, 1, 0, 0, 90, 1}}));
  const auto none = q.stop_lines([&] { READ_STDMETFILE(m, "OLD", q.dir + "/", m.com.startjul, m.com.startjul + 0.5, n, t, s, d); });
  ASSERT_GE(none.size(), 2u);
  EXPECT_EQ(none[0], " ERROR: No valid data found for Met Station: OLD");
  EXPECT_EQ(none[1], "  Remove station or replace with another");
}

TEST(MetStations, LongFilesAreReadToTheirEnd) {
  // A record every minute for 160 hours: 9601 lines, far beyond hourly room.
  QuietModel q("long");
  Model& m = q.m;
  setup(m, q.dir, 160.0);
  std::vector<StaLine> lines;
  for (int k = 0; k <= 9600; ++k) {
    const int minutes = k;
    // Minute 9600 falls on day 1 + 6 = 7 at 16:00, which is 160 hours after the start. The speeds
    // repeat the values 1 to 7, so a shifted or lost record changes what is found at a given
    // index.
    lines.push_back({2020, 1, 1 + minutes / 1440, (minutes / 60) % 24, minutes % 60, 270.0f, 1.0f + (k % 7)});
  }
  q.write("MINh2020.txt", station_text(lines));
  int n = 0;
  Array<float> t, s, d;
  READ_STDMETFILE(m, "MIN", q.dir + "/", m.com.startjul, m.com.startjul + 160.0 / 24.0, n, t, s, d);
  ASSERT_EQ(n, 9601);
  EXPECT_NEAR(t(n), 160.0f, 1e-3f);
  // Entry 9500 is the record with k = 9499, because the array starts at 1. As 9499 is a multiple
  // of 7, the speed is 1.
  EXPECT_EQ(s(9500), 1.0f + (9499 % 7));
}

TEST(MetStations, TsdSeriesCleaningAndStationStress) {
  QuietModel q("tsd");
  Model& m = q.m;
  setup(m, q.dir, 10.0);
  m.met.wind_sta_on = true;
  METSTA_TYPE s;
  s.file = q.write("sta.tsd", test::tsd_text("s", "s", 2, 4, "01/01/2020 00:00:00",
                                             {{7200, 10, 270}, {10800, -99, 270}, {14400, 6, -999}, {18000, 10, 270}}));
  s.x = s.y = 0.0f;
  m.met.metsta = {s};
  m.met.nmetsta = 1;
  MET_INIT(m);
  const auto& st = m.met.metsta[0];
  // All four records are kept. In a TSD series a missing speed or direction becomes a record with
  // zero wind, whereas the yearly station files drop such lines.
  ASSERT_EQ(st.nrec, 4);
  EXPECT_NEAR(st.time(1), 2.0f, 1e-5f);  // 7200 s after the start day
  EXPECT_NEAR(st.wx(2), 0.0f, 1e-6f);     // speed -99: none
  EXPECT_NEAR(st.wx(3), 0.0f, 1e-6f);     // direction -999: no speed
  EXPECT_NEAR(st.wy(3), 0.0f, 1e-6f);
  // Half ramp: the station wind is halved, its stress that of 5 m/s.
  m.com.ramp = 0.5f;
  // Hour 1 lies before the first record at hour 2, so the first wind of 10 m/s is held.
  set_time(m, 1.0f);
  METSTA_EVAL(m);
  // The drag coefficient depends on the speed, so the stress of the halved wind is not half the
  // full stress: about 3.7e-5 here against 9.7e-5 for half of kTau10.
  const double cd5 = std::pow(0.4 / (14.56 - 2.0 * std::log(5.0)), 2.0);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(m.met.windx(i), 5.0f, 1e-5f);
    EXPECT_NEAR(m.met.tauwindx(i), 0.0012 * cd5 * 25.0, 1e-9);
  }
  // Dummy cells are not written.
  for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) EXPECT_EQ(m.met.windx(i), 0.0f);
}

TEST(MetStations, Refusals) {
  {
    QuietModel q("kind");
    setup(q.m, q.dir);
    q.m.met.wind_sta_on = true;
    METSTA_TYPE s;
    s.name = "Pier";
    s.file = q.write("pier.dat", "1 2 3\n");
    q.m.met.metsta = {s};
    q.m.met.nmetsta = 1;
    const auto lines = q.stop_lines([&] { MET_INIT(q.m); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " ERROR: Unknown meteorological station file format: " + q.path("pier.dat"));
    EXPECT_EQ(lines[1], "   Station: Pier");
  }
  {
    QuietModel q("pair");
    setup(q.m, q.dir);
    q.m.met.wind_sta_on = true;
    METSTA_TYPE s;
    // Stations with separate speed and direction files obey the same rule of equal lengths as the
    // wind curve and stop with the same message.
    s.file = q.write("s.xys", test::xys_text({0, 1}, {1, 2}));
    s.path = q.write("d.xys", test::xys_text({0, 1, 2}, {1, 2, 3}));
    q.m.met.metsta = {s};
    q.m.met.nmetsta = 1;
    const auto lines = q.stop_lines([&] { MET_INIT(q.m); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ERROR: Time series length in wind speed and direction");
    EXPECT_EQ(lines[1], "   files do not match");
    EXPECT_EQ(lines[2], "   File: " + q.path("d.xys"));
  }
  {
    QuietModel q("missing");
    setup(q.m, q.dir);
    q.m.met.wind_sta_on = true;
    METSTA_TYPE s;
    // A relative name is looked for in the card file's directory, so the message shows the full
    // path that was tried.
    s.file = "nowhere.tsd";
    q.m.met.metsta = {s};
    q.m.met.nmetsta = 1;
    const auto lines = q.stop_lines([&] { MET_INIT(q.m); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " ERROR: Could not Find Meteorological File: " + q.dir + "/nowhere.tsd");
  }
}

TEST(MetStations, PressureStationsAloneSetUpNoWind) {
  QuietModel q("pressure_only");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.pres_sta_on = true;
  // The station names no file. Set-up must pass over it without trying to read a wind series, and
  // the evaluation must cope with arrays that were not allocated.
  METSTA_TYPE s;
  m.met.metsta = {s};
  m.met.nmetsta = 1;
  MET_INIT(m);
  METSTA_EVAL(m);
  EXPECT_FALSE(m.met.windx.allocated());
  EXPECT_FALSE(m.met.pressatmdx.allocated());
}

// ---- Set-up and the Lagrangian frame ----------------------------------------------------

TEST(MetInit, CurveAloneInTheEulerianFrameSetsUpNoCellArrays) {
  QuietModel q("curve_alone");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_curve_on = true;
  m.met.wind_file = q.write("s.xys", test::xys_text({0}, {10}));
  m.met.wind_path = q.write("d.xys", test::xys_text({0}, {270}));
  MET_INIT(m);
  // One curve gives the same wind to the whole grid, so the two scalars tauwindx0 and tauwindy0
  // carry the stress and no storage per cell is needed.
  EXPECT_FALSE(m.met.windx.allocated() || m.met.tauwindx.allocated() || m.met.windcoef.allocated());
  // The test does not call the evaluation itself: MET_INIT must leave the stress of the starting
  // time ready for use.
  EXPECT_NEAR(m.met.tauwindx0, kTau10, 1e-8f);  // the first evaluation
}

TEST(MetInit, LagrangianCoefficientOfCurvesAndStations) {
  for (bool stations : {false, true}) {
    QuietModel q(stations ? "lagr_sta" : "lagr_curve");
    Model& m = q.m;
    setup(m, q.dir);
    m.met.wind_frame = 1;
    const std::string f = q.write("s.xys", test::xys_text({0}, {10})), d = q.write("d.xys", test::xys_text({0}, {270}));
    if (stations) {
      m.met.wind_sta_on = true;
      METSTA_TYPE s;
      s.file = f;
      s.path = d;
      s.x = s.y = 0.0f;
      m.met.metsta = {s};
      m.met.nmetsta = 1;
    } else {
      m.met.wind_curve_on = true;
      m.met.wind_file = f;
      m.met.wind_path = d;
    }
    MET_INIT(m);
    // Until the first update the coefficient is a constant 0.001 in all cells, dummy cells
    // included.
    for (int i = 1; i <= m.geo.ncellsD; ++i) EXPECT_FLOAT_EQ(m.met.windcoef(i), 0.001f);
    // In this frame the stress follows from the coefficient and the moving water, so the stress
    // array is left out for stations as well as for the curve.
    EXPECT_EQ(m.met.tauwindx.allocated(), false);
    // At rest, windcoef W / A is the Eulerian stress.
    WIND_LAGRANGIAN_UPDATE(m);
    for (int i = 1; i <= m.geo.ncells; ++i)
      EXPECT_NEAR(m.met.windcoef(i) * 10.0f / m.geo.areap(i), kTau10, 1e-8f) << (stations ? "stations" : "curve");
    // The update writes the real cells; the dummy cells keep their starting value.
    for (int i = m.geo.ncells + 1; i <= m.geo.ncellsD; ++i) EXPECT_FLOAT_EQ(m.met.windcoef(i), 0.001f);
    // Water moving with the wind at 4 m/s and a mass flux of 1 m/s: |R| = 7.
    m.flow.u.fill(4.0f);
    m.flow.us.fill(1.0f);
    // Unlike the uniform curve wind, the coefficient itself carries the ramp, which gives the
    // factor 0.5 in the expected value.
    m.com.ramp = 0.5f;
    WIND_LAGRANGIAN_UPDATE(m);
    // The speed that counts is the wind relative to the water, with the mass flux velocity taken
    // off the current: 10 - (4 - 1) = 7. It enters twice, in the drag coefficient and as a factor
    // of windcoef.
    const double cd7 = std::pow(0.4 / (14.56 - 2.0 * std::log(7.0)), 2.0);
    EXPECT_NEAR(m.met.windcoef(1), 0.5 * cd7 * 0.0012 * 7.0 * m.geo.areap(1), 1e-9);
  }
}

TEST(MetInit, RainAndEvaporationFile) {
  QuietModel q("rain");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.rainevap_on = true;
  m.met.rainevap_file = "rain.txt";  // beside the card file
  q.write("rain.txt", "rain evap [m/hr]\n0.006 0\n0.018 0.006\n");
  // Set-up skips the header line and loads the first record, so the rates are valid before the
  // first call for the next one.
  MET_INIT(m);
  EXPECT_FLOAT_EQ(m.met.rain_rate, 0.006f);
  EXPECT_FLOAT_EQ(m.met.evap_rate, 0.0f);
  EXPECT_TRUE(met_rainevap_next(m));
  EXPECT_FLOAT_EQ(m.met.rain_rate, 0.018f);
  EXPECT_FLOAT_EQ(m.met.evap_rate, 0.006f);
  // At the end of the file the call returns false and leaves the last rates in force instead of
  // setting them to zero.
  EXPECT_FALSE(met_rainevap_next(m));  // no record left: the rates stay
  EXPECT_FLOAT_EQ(m.met.rain_rate, 0.018f);
  q.write("bad.txt", "header\n0.006 zero\n");
  m.met.rainevap_file = "bad.txt";
  const auto lines = q.stop_lines([&] { MET_INIT(m); });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ERROR: Could not read the rain and evaporation file: " + q.dir + "/bad.txt");
  EXPECT_EQ(lines[1], "   Line 2: 0.006 zero");
}
