// Gridded wind and pressure fields: each file format from a 3 x 4 fixture of
// three records, the record header, the grid points and their coefficient
// cache, the evaluation in time and the pressure gradient.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/framed_records.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "derivatives/der_lib.h"
#include "geospatial/proj_lib.h"
#include "input/input_fixtures.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_fields.h"
#include "meteorological/met_lib.h"
#include "support/grids.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

constexpr int kRows = 3, kCols = 4;

// A value of record r at grid point (i, j), distinct for every entry.
float val(int r, int i, int j, int comp) { return 100.0f * comp + 10.0f * r + i + 0.1f * j; }

// Flow grid: 6 x 4 cells of 10 m (x 0..60, y 0..40), one thread; the run
// starts 2005-08-25 00:00.  Field grid 3 x 4: x = -5, 20, 45, 70 and
// y = 45, 20, -5 (rows from the north), covering every centre.
void setup(Model& m, const std::string& dir, float azimuth = 0.0f) {
  omp_set_num_threads(1);
  m.com.nthreads = 1;
  GEO_DEFAULT(m);
  testgrids::build_cartesian(m, std::vector<float>(6, 10.0f), std::vector<float>(4, 10.0f));
  m.geo.azimuth = azimuth;
  m.run.flowpath = dir + "/";
  MET_DEFAULT(m);
  CALENDAR2JULIAN(2005, 8, 25, 0, 0, 0, m.com.startjul);
  m.com.startjulhrs = m.com.startjul * 24.0;
  m.com.ramp = 1.0f;
  m.com.timehrs = 0.0f;
  m.flow.grav = 9.81f;
  m.flow.rhow = 1025.0f;
  FLOW_ALLOC(m);
  m.flow.iwet.fill(1);
  auto& met = m.met;
  met.metgrid_nrow = kRows;
  met.metgrid_ncol = kCols;
  met.metgrid_xleft = -5.0f;
  met.metgrid_ytop = 45.0f;
  met.metgrid_dx = 25.0f;
  met.metgrid_dy = 25.0f;
}

// The flow grid in geographic NAD83 degrees, as the Oceanweather fields.
void geographic(Model& m) {
  m.geo.proj_grid.hdatum = 1;
  m.geo.proj_grid.hsystem = 0;
  m.geo.proj_grid.hunits = 4;
}

void open(Model&, const std::string& file, MetFieldFile& f) {
  std::string problem;
  ASSERT_TRUE(met_open_field_file(file, f, problem)) << problem;
}

std::string owi_header(int day, int hour, int minute) {
  char buf[100];
  std::snprintf(buf, sizeof buf, "iLat=%4diLong=%4dDX=0.2500DY=0.2500SWLat=22.00000SWLon=-82.0000DT=2005%02d%02d%02d%02d",
                kRows, kCols, 8, day, hour, minute);
  return buf;  // the date in columns 69-80
}

// Values of a block, row index fastest, eight to a line.
std::string block(int r, int comp, float scale = 1.0f) {
  std::string s;
  int k = 0;
  char buf[32];
  for (int j = 1; j <= kCols; ++j)
    for (int i = 1; i <= kRows; ++i) {
      std::snprintf(buf, sizeof buf, "%10.4f", val(r, i, j, comp) * scale);
      s += buf;
      if (++k % 8 == 0) s += "\n";
    }
  if (k % 8 != 0) s += "\n";
  return s;
}

}  // namespace

TEST(MetFieldFiles, OceanweatherHeaderColumns) {
  OwiHeader h;
  ASSERT_TRUE(met_owi_header("iLat=  41iLong=  57DX=0.2500DY=0.2500SWLat=22.00000SWLon=-82.0000DT=200508250030", h));
  EXPECT_EQ(h.nrow, 41);
  EXPECT_EQ(h.ncol, 57);
  EXPECT_FLOAT_EQ(h.dx, 0.25f);
  EXPECT_FLOAT_EQ(h.dy, 0.25f);
  EXPECT_FLOAT_EQ(h.swlat, 22.0f);
  EXPECT_FLOAT_EQ(h.swlon, -82.0f);
  EXPECT_EQ(h.year * 100000000L + h.month * 1000000L + h.day * 10000 + h.hour * 100 + h.minute, 200508250030L);
  // A spacing written without a decimal point carries four implied decimals.
  ASSERT_TRUE(met_owi_header("iLat=  41iLong=  57DX=  2500DY=  5000SWLat=22.00000SWLon=-82.0000DT=200508250030", h));
  EXPECT_FLOAT_EQ(h.dx, 0.25f);
  EXPECT_FLOAT_EQ(h.dy, 0.5f);
  EXPECT_FALSE(met_owi_header("iLat=  4xiLong=  57DX=0.2500DY=0.2500SWLat=22.00000SWLon=-82.0000DT=200508250030", h));
}

TEST(MetFieldFiles, OceanweatherGridFromTheFirstHeader) {
  QuietModel q("owi_grid");
  Model& m = q.m;
  setup(m, q.dir);
  // A geographic flow grid: the points need no conversion.
  geographic(m);
  m.met.wind_format = 0;
  m.met.metgrid_nrow = 0;  // cards are ignored
  m.met.wind_file = q.write("storm.win", "Oceanweather WIN/PRE Format\n"
                                         "iLat=  41iLong=  57DX=0.2500DY=0.2500SWLat=22.00000SWLon=-82.0000DT=200508250030\n");
  WINDPRES_GRID(m);
  const auto& met = m.met;
  EXPECT_EQ(met.metgrid_nrow, 41);
  EXPECT_EQ(met.metgrid_ncol, 57);
  EXPECT_FLOAT_EQ(met.metgrid_dx, 0.25f);
  EXPECT_FLOAT_EQ(met.metgrid_dy, 0.25f);
  EXPECT_FLOAT_EQ(met.metgrid_ytop, 32.0f);
  EXPECT_FLOAT_EQ(met.metgrid_xleft, -82.0f);
  EXPECT_FLOAT_EQ(met.metgrid_x(41, 57), -82.0f + 56 * 0.25f);
  EXPECT_FLOAT_EQ(met.metgrid_y(41, 1), 22.0f);
  EXPECT_EQ(met.proj_met.hdatum, 1);
  EXPECT_EQ(met.proj_met.hsystem, 0);
  EXPECT_EQ(met.proj_met.hunits, 4);
}

TEST(MetFieldFiles, OceanweatherWindAndPressureRecords) {
  QuietModel q("owi");
  Model& m = q.m;
  setup(m, q.dir);
  std::string wind = "Oceanweather WIN\n", pres = "Oceanweather PRE\n";
  for (int r = 1; r <= 3; ++r) {
    wind += owi_header(25, r - 1, 30) + "\n" + block(r, 1) + block(r, 2);
    pres += owi_header(25, r - 1, 30) + "\n" + block(r, 0, 1.0f);
  }
  MetFieldFile fw, fp;
  open(m, q.write("w.win", wind), fw);
  open(m, q.write("p.pre", pres), fp);
  met_skip_line(fw);
  met_skip_line(fp);
  Array<float, 2> u(kRows, kCols), v(kRows, kCols), p(kRows, kCols);
  for (int r = 1; r <= 3; ++r) {
    float tw = -7.0f, tp = -7.0f;
    ASSERT_EQ(READ_WIND_OWI(m, fw, kRows, kCols, tw, u, v), 0) << r;
    ASSERT_EQ(READ_PRES_OWI(m, fp, kRows, kCols, tp, p), 0) << r;
    // JULDAY(2005, 8, 25) x 24 + hour + 30/60 - startjulhrs.
    EXPECT_FLOAT_EQ(tw, r - 1 + 0.5f) << r;
    EXPECT_FLOAT_EQ(tp, r - 1 + 0.5f) << r;
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) {
        EXPECT_NEAR(u(i, j), val(r, i, j, 1), 1e-4) << r << " " << i << " " << j;
        EXPECT_NEAR(v(i, j), val(r, i, j, 2), 1e-4);
        EXPECT_NEAR(p(i, j), 100.0f * val(r, i, j, 0), 1e-2);  // hPa to Pa
      }
  }
  float t = 9.0f;
  EXPECT_EQ(READ_WIND_OWI(m, fw, kRows, kCols, t, u, v), -1);
  EXPECT_EQ(READ_PRES_OWI(m, fp, kRows, kCols, t, p), -1);
  EXPECT_FLOAT_EQ(t, 9.0f);
  EXPECT_FALSE(fw.is_open());
  EXPECT_EQ(READ_WIND_OWI(m, fw, kRows, kCols, t, u, v), -4);  // closed: no message
  const auto log = q.log();
  EXPECT_GE(zeb::test::find_line(log, "WARNING: End of Oceanweather Wind File Reached"), 0);
  EXPECT_GE(zeb::test::find_line(log, "WARNING: End of Oceanweather Pressure File Reached"), 0);

  // A v block cut short: -3, the arrays' time unchanged.
  MetFieldFile fs;
  open(m, q.write("short.win", "hdr\n" + owi_header(25, 0, 0) + "\n" + block(1, 1) + "1.0 2.0\n"), fs);
  met_skip_line(fs);
  t = 5.0f;
  EXPECT_EQ(READ_WIND_OWI(m, fs, kRows, kCols, t, u, v), -3);
  EXPECT_FLOAT_EQ(t, 5.0f);
  EXPECT_GE(zeb::test::find_line(q.log(), "WARNING: Missing data in Oceanweather Wind File"), 0);

  // A repeat that fills the block is read; one that reaches past it is
  // damage that stops the run.
  MetFieldFile fr;
  open(m, q.write("repeat.pre", "hdr\n" + owi_header(25, 0, 0) + "\n12*1010.0\n" + owi_header(25, 1, 0) +
                                    "\n1000*1010.0\n"),
       fr);
  met_skip_line(fr);
  EXPECT_EQ(READ_PRES_OWI(m, fr, kRows, kCols, t, p), 0);
  EXPECT_FLOAT_EQ(p(3, 4), 101000.0f);
  EXPECT_THROW(READ_PRES_OWI(m, fr, kRows, kCols, t, p), RunStopped);
  EXPECT_GE(zeb::test::find_line(q.log(), "Value 1 of the block is not a finite number: 1000*"), 0);
}

TEST(MetFieldFiles, FleetSpeedsAndDirections) {
  QuietModel q("fleet");
  Model& m = q.m;
  setup(m, q.dir);
  // Records at 2005-08-25 06, 07, 08 h; speed S = val; directions 0, 90, 180,
  // 270 by column.
  std::string text;
  char buf[64];
  for (int r = 1; r <= 3; ++r) {
    std::snprintf(buf, sizeof buf, "20050825%02d  extra text\n", 5 + r);
    text += buf;
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) {
        std::snprintf(buf, sizeof buf, "%.4f 99\n", val(r, i, j, 0));
        text += buf;
      }
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) text += std::to_string(90 * (j - 1)) + "\n";
  }
  MetFieldFile f;
  open(m, q.write("fleet.txt", text), f);
  Array<float, 2> u(kRows, kCols), v(kRows, kCols);
  for (int r = 1; r <= 3; ++r) {
    float t = 0.0f;
    ASSERT_EQ(READ_MET_SPDDIR(m, f, kRows, kCols, t, u, v), 0);
    EXPECT_FLOAT_EQ(t, 5.0f + r);  // hours only
    for (int i = 1; i <= kRows; ++i) {
      const float s1 = val(r, i, 1, 0), s2 = val(r, i, 2, 0), s3 = val(r, i, 3, 0), s4 = val(r, i, 4, 0);
      EXPECT_NEAR(u(i, 1), 0.0f, 1e-5);  // from the north: blows south
      EXPECT_NEAR(v(i, 1), -s1, 1e-4);
      EXPECT_NEAR(u(i, 2), -s2, 1e-4);  // from the east: blows west
      EXPECT_NEAR(v(i, 2), 0.0f, 1e-4);
      EXPECT_NEAR(v(i, 3), s3, 1e-4);
      EXPECT_NEAR(u(i, 4), s4, 1e-4);
    }
  }
  float t = 0.0f;
  EXPECT_LT(READ_MET_SPDDIR(m, f, kRows, kCols, t, u, v), 0);
  EXPECT_GE(zeb::test::find_line(q.log(), "WARNING: End of Meteorologic Fleet File Reached"), 0);

  // A direction that is not a number stops the run.
  MetFieldFile g;
  std::string bad = "2005082506\n";
  for (int k = 0; k < kRows * kCols; ++k) bad += "1\n";
  open(m, q.write("bad.txt", bad + "0\n0\nNW\n"), g);
  const auto lines = q.stop_lines([&] { READ_MET_SPDDIR(m, g, kRows, kCols, t, u, v); });
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("ERROR: Invalid format for Meteorologic Fleet File"), std::string::npos);
  EXPECT_NE(lines[1].find("line 16"), std::string::npos) << lines[1];
}

TEST(MetFieldFiles, SingleFileRecordsStandAtTheirIncrement) {
  QuietModel q("uvp");
  Model& m = q.m;
  setup(m, q.dir);
  std::string text;
  char buf[96];
  for (int r = 1; r <= 3; ++r)
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) {
        // Point (1, 2) has a fourth value (ignored); point (2, 3) spreads over two lines.
        if (i == 2 && j == 3)
          std::snprintf(buf, sizeof buf, "%.4f\n%.4f %.2f\n", val(r, i, j, 1), val(r, i, j, 2), 1.0e5f + r);
        else
          std::snprintf(buf, sizeof buf, "%.4f, %.4f %.2f%s\n", val(r, i, j, 1), val(r, i, j, 2), 1.0e5f + r,
                        i == 1 && j == 2 ? " 77" : "");
        text += buf;
      }
  MetFieldFile f;
  open(m, q.write("single.txt", text), f);
  Array<float, 2> u(kRows, kCols), v(kRows, kCols), p(kRows, kCols);
  const float inc = 0.75f;
  float t = -inc;
  for (int r = 1; r <= 3; ++r) {
    ASSERT_EQ(READ_MET_UVP(m, f, kRows, kCols, t, u, v, p, inc), 0);
    EXPECT_FLOAT_EQ(t, (r - 1) * inc);
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) {
        EXPECT_NEAR(u(i, j), val(r, i, j, 1), 1e-4);
        EXPECT_NEAR(v(i, j), val(r, i, j, 2), 1e-4);
        EXPECT_FLOAT_EQ(p(i, j), 1.0e5f + r);  // Pa, as written
      }
  }
  EXPECT_LT(READ_MET_UVP(m, f, kRows, kCols, t, u, v, p, inc), 0);
  EXPECT_GE(zeb::test::find_line(q.log(), "WARNING: End of Meteorologic Single File Reached"), 0);
  // Closed: the time still advances, nothing is read.
  const float before = t;
  EXPECT_EQ(READ_MET_UVP(m, f, kRows, kCols, t, u, v, p, inc), 0);
  EXPECT_FLOAT_EQ(t, before + inc);

  MetFieldFile g;
  open(m, q.write("bad.txt", "1 2 100000\n1 2 1e5\n1 x 100000\n"), g);
  t = 0.0f;
  const auto lines = q.stop_lines([&] { READ_MET_UVP(m, g, kRows, kCols, t, u, v, p, inc); });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ERROR: Invalid format for Meteorologic Single File");
  EXPECT_NE(lines[1].find("line 3"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "   Point 3 (row 1, column 3) of record 1: its v value is not a finite number: x");

  // A file that ends inside its second record stops the run there; it does
  // not keep the first record as a file that ends between records does.
  MetFieldFile h;
  std::string cut;
  for (int k = 0; k < kRows * kCols + 5; ++k) cut += "1 2 100000\n";
  open(m, q.write("cut.txt", cut), h);
  t = 0.0f;
  ASSERT_EQ(READ_MET_UVP(m, h, kRows, kCols, t, u, v, p, inc), 0);
  const auto cut_lines = q.stop_lines([&] { READ_MET_UVP(m, h, kRows, kCols, t, u, v, p, inc); });
  ASSERT_GE(cut_lines.size(), 4u);
  EXPECT_EQ(cut_lines[0], " ERROR: Invalid format for Meteorologic Single File");
  EXPECT_EQ(cut_lines[1], "   File: " + q.path("cut.txt") + ", line 17");
  EXPECT_NE(cut_lines[2].find("ends inside record 2 (from line 13) after 5 of its points"), std::string::npos)
      << cut_lines[2];
  EXPECT_NE(cut_lines[3].find("3 x 4 = 12 points"), std::string::npos) << cut_lines[3];
}

TEST(MetFieldFiles, BlendedSeaWindsLongitudeFastestAtSixHours) {
  QuietModel q("blended");
  Model& m = q.m;
  setup(m, q.dir);
  // A 4-longitude x 3-latitude miniature: record value = 1000 pair + 10 lat + lon.
  const int nlon = 4, nlat = 3;
  const std::string prefix = q.path("uv");
  {
    FramedRecordWriter w(prefix + "20050825", ByteOrder::big);
    for (int pair = 0; pair < 3; ++pair)
      for (int comp = 0; comp < 2; ++comp) {
        std::vector<float> rec;
        for (int la = 1; la <= nlat; ++la)
          for (int lo = 1; lo <= nlon; ++lo) rec.push_back(1000.0f * pair + 10.0f * la + lo + 0.5f * comp);
        w.write_floats(static_cast<int>(rec.size()), rec.data());
      }
  }
  Array<float, 2> u(nlat, nlon), v(nlat, nlon);
  int hour = -1;
  EXPECT_EQ(met_blended_file(m, prefix, 6.0f, hour), prefix + "20050825");
  EXPECT_EQ(hour, 6);
  // 06 h: the second pair; 04 h: the first pair whose hour reaches it, also 06.
  for (float t : {6.0f, 4.0f}) {
    ASSERT_EQ(READ_BLENDED_WINDS(m, prefix, t, nlon, nlat, u, v), 0);
    for (int la = 1; la <= nlat; ++la)
      for (int lo = 1; lo <= nlon; ++lo) {
        EXPECT_FLOAT_EQ(u(la, lo), 1000.0f + 10.0f * la + lo) << la << " " << lo;
        EXPECT_FLOAT_EQ(v(la, lo), 1000.5f + 10.0f * la + lo);
      }
  }
  EXPECT_EQ(READ_BLENDED_WINDS(m, prefix, 0.0f, nlon, nlat, u, v), 0);
  EXPECT_FLOAT_EQ(u(1, 1), 11.0f);
  // 18 h: the fourth pair is missing; a day without a file.
  EXPECT_LT(READ_BLENDED_WINDS(m, prefix, 18.0f, nlon, nlat, u, v), 0);
  EXPECT_LT(READ_BLENDED_WINDS(m, prefix, 30.0f, nlon, nlat, u, v), 0);
  EXPECT_FLOAT_EQ(u(1, 1), 11.0f);  // untouched
  EXPECT_GE(zeb::test::find_line(q.log(), "Reading Blended Sea Winds File: " + prefix + "20050826"), 0);
}

// ---- Coefficients ----------------------------------------------------------------

TEST(MetFieldGrid, CoefficientCacheRoundTripAndRebuilds) {
  QuietModel q("cache");
  Model& m = q.m;
  setup(m, q.dir);
  m.met.wind_format = 6;
  m.met.wind_path = q.dir + "/";
  m.met.intpcoef_wndfl_file = q.path("Intpcoef_wndfl.bin");
  const int nd = m.geo.ncellsD;
  auto build = [&] {
    m.met.intpcell_wndfl.allocate(2, nd);
    m.met.intpcoef_wndfl.allocate(4, nd);
    WINDPRES_GRID(m);
    INTERP_COEF_WINDPRES2FL(m);
  };
  auto count = [&](const std::string& text) {
    int c = 0;
    for (const auto& l : q.log()) c += l.find(text) != std::string::npos;
    return c;
  };
  build();
  EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), 1);
  EXPECT_EQ(count("Saving wind-to-flow interpolation coefficients"), 1);
  const Array<int, 2> cells = m.met.intpcell_wndfl;
  const Array<float, 2> coef = m.met.intpcoef_wndfl;
  build();
  EXPECT_EQ(count("Reading wind-to-flow interpolation coefficients"), 1);
  EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), 1);
  for (int k = 1; k <= nd; ++k) {
    EXPECT_EQ(m.met.intpcell_wndfl(1, k), cells(1, k));
    EXPECT_EQ(m.met.intpcell_wndfl(2, k), cells(2, k));
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(m.met.intpcoef_wndfl(c, k), coef(c, k));
  }
  // Damaged caches: each is rebuilt (one more calculation each) and then read.
  const std::string file = m.met.intpcoef_wndfl_file;
  const std::string good = zeb::test::read_file(file);
  struct Damage {
    const char* name;
    std::string text;
  };
  std::string version = good;
  version[4] = 4;  // the version record's value
  std::string counts = good;
  counts[4 + 4 + 4 + 4] ^= 1;  // ncells
  const std::vector<Damage> damages = {{"version", version},
                                       {"count", counts},
                                       {"truncated", good.substr(0, good.size() - 30)},
                                       {"empty", ""}};
  int calc = count("Calculating wind-to-flow interpolation coefficients");
  for (const auto& d : damages) {
    zeb::test::write_file(file, d.text);
    build();
    EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), ++calc) << d.name;
    EXPECT_EQ(zeb::test::read_file(file), good) << d.name;
    EXPECT_EQ(m.met.intpcell_wndfl(1, 5), cells(1, 5)) << d.name;
  }
  // Another field grid with the same counts: the fingerprint differs, the
  // coefficients follow the new grid.
  m.met.metgrid_xleft = -15.0f;
  build();
  EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), ++calc);
  EXPECT_NE(zeb::test::read_file(file), good);
  // And the cell positions: a turned flow grid.
  m.met.metgrid_xleft = -5.0f;
  build();
  EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), ++calc);
  m.geo.xglob(3) += 1.0f;
  build();
  EXPECT_EQ(count("Calculating wind-to-flow interpolation coefficients"), ++calc);
}

TEST(MetFieldGrid, GridOutputAndProjectionConversion) {
  QuietModel q("grid_out");
  Model& m = q.m;
  setup(m, q.dir);
  auto& met = m.met;
  met.wind_format = 6;
  met.anem_height = 12.5f;
  met.metgrid_out_on = true;
  WINDPRES_GRID(m);
  const auto lines = zeb::test::read_lines(q.path("wind_grid.xyz"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows * kCols));
  // Rows outer: line 2 is row 1, column 2; line 5 is row 2, column 1.
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%f %f %f", &x, &y, &z), 3);
  EXPECT_FLOAT_EQ(x, 20.0f);
  EXPECT_FLOAT_EQ(y, 45.0f);
  EXPECT_FLOAT_EQ(z, 12.5f);
  ASSERT_EQ(std::sscanf(lines[4].c_str(), "%f %f %f", &x, &y, &z), 3);
  EXPECT_FLOAT_EQ(x, -5.0f);
  EXPECT_FLOAT_EQ(y, 20.0f);

  // UTM zone 17 points against a zone 18 flow grid, same datum, system and
  // units: converted.
  met.metgrid_out_on = false;
  for (PROJ_TYPE* p : {&met.proj_met, &m.geo.proj_grid}) {
    p->hdatum = 1;
    p->hsystem = 1;
    p->hunits = 2;
  }
  met.proj_met.hzone = 17;
  m.geo.proj_grid.hzone = 18;
  met.metgrid_xleft = 700000.0f;
  met.metgrid_ytop = 3500000.0f;
  met.metgrid_dx = met.metgrid_dy = 1000.0f;
  WINDPRES_GRID(m);
  float px[1] = {700000.0f}, py[1] = {3500000.0f};
  PROJ_HORIZ_CONV(m, met.proj_met, m.geo.proj_grid, 1, px, py);
  EXPECT_FLOAT_EQ(met.metgrid_x(1, 1), px[0]);
  EXPECT_FLOAT_EQ(met.metgrid_y(1, 1), py[0]);
  EXPECT_GT(std::fabs(px[0] - 700000.0f), 1000.0f);
}

TEST(MetFieldGrid, BadXyFileAndIncrementStopTheRun) {
  QuietModel q("xy_bad");
  Model& m = q.m;
  setup(m, q.dir);
  auto& met = m.met;
  met.wind_format = 6;
  met.metgrid_xyfile_on = true;
  met.metgrid_xyfile = "grid.xy";
  std::string text;
  for (int k = 1; k <= kRows * kCols; ++k)
    text += std::to_string(k) + " " + std::to_string(2 * k + 7 * ((k + 1) % 2)) + "\n";
  q.write("grid.xy", text);
  WINDPRES_GRID(m);
  EXPECT_FLOAT_EQ(met.metgrid_x(2, 1), 5.0f);  // point 5, rows outer
  EXPECT_FLOAT_EQ(met.metgrid_y(2, 1), 10.0f);

  met.metgrid_xyfile = "short.xy";
  q.write("short.xy", "1 2\n3 4\n");
  auto lines = q.stop_lines([&] { WINDPRES_GRID(m); });
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Too few points in wind location/coordinate file: " + q.path("short.xy")), std::string::npos);
  met.metgrid_xyfile = q.path("word.xy");
  q.write("word.xy", "1 2\n3 4\n5 north\n");
  lines = q.stop_lines([&] { WINDPRES_GRID(m); });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Line 3 (grid point 3)"), std::string::npos) << lines[1];

  // A single file without a positive record interval.
  met.metgrid_xyfile_on = false;
  met.wind_field_on = met.pres_field_on = true;
  met.wind_file = q.write("single.txt", "1 1 100000\n");
  met.wind_time_inc = 0.0f;
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("Invalid wind/pressure time increment"), std::string::npos);
  // The fatal texts of the set-up.
  met.wind_field_on = false;
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  EXPECT_EQ(lines[0], " ERROR: Cannot have variable pressure field without variable wind field");
  met.wind_field_on = true;
  met.wind_file = "missing.txt";
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  EXPECT_EQ(lines[0], " ERROR: Could not find wind/pressure file:");
  EXPECT_EQ(lines[1], " " + q.path("missing.txt"));
  met.wind_file = "single.txt";
  met.metgrid_ncol = 0;
  met.wind_time_inc = 1.0f;
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  EXPECT_EQ(lines[0], " ERROR: Must specify wind grid size");
  // Oceanweather: a missing pressure file, a wind file without a grid header.
  met.wind_format = 0;
  met.wind_file = q.write("storm.win", "header\nno grid here\n");
  met.pres_file = "storm.pre";
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  EXPECT_EQ(lines[0], " ERROR: Could not find pressure file:");
  EXPECT_EQ(lines[1], " " + q.path("storm.pre"));
  met.pres_field_on = false;
  lines = q.stop_lines([&] { WINDPRES_INIT(m); });
  EXPECT_EQ(lines[0], " ERROR: Problem reading wind grid from Oceanweather file");
}

// A regular grid's spacings and the points of an XY file: a grid the
// quads of the interpolation can be built on, or a message naming the source.
TEST(MetFieldGrid, SpacingsAndPointsThatMakeNoGridStopTheSetUp) {
  struct Case {
    const char* label;
    float dy, dx;
    std::string xy;  // the XY file's text, when the points come from one
    std::string want;
    int hunits = 2;  // units of the grid's projection (2 metres, 4 degrees)
  };
  std::string same, line;
  for (int k = 1; k <= kRows * kCols; ++k) {
    same += "5 5\n";
    line += std::to_string(k) + " " + std::to_string(2 * k) + "\n";
  }
  const Case cases[] = {
      {"dx 0", 25.0f, 0.0f, "", "Invalid wind grid spacing: dy = 25, dx = 0"},
      {"dy negative", -25.0f, 25.0f, "", "Invalid wind grid spacing: dy = -25, dx = 25"},
      // Spacings whose grid is no distance on the Earth (its far edge may
      // still be a real): each span less one spacing, and each spacing, is at
      // most the circumference, 40,075 km or 360 degrees.
      {"dx 2e38", 25.0f, 2e38f, "", "Invalid wind grid spacing: dy = 25, dx = 2e+38"},
      {"dy -1e38", -1e38f, 25.0f, "", "Invalid wind grid spacing: dy = -1e+38"},
      {"dy 3e38", 3e38f, 25.0f, "", "Invalid wind grid spacing: dy = 3e+38, dx = 25"},
      {"dx 3e7 m", 25.0f, 3e7f, "", "Invalid wind grid spacing: dy = 25, dx = 3e+07"},
      {"dy 400 degrees", 400.0f, 1.0f, "", "Invalid wind grid spacing: dy = 400, dx = 1", 4},
      {"all points at one place", 25.0f, 25.0f, same, "The wind grid covers no area"},
      {"all points on one line", 25.0f, 25.0f, line, "The wind grid covers no area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QuietModel q("grid_bad");
    Model& m = q.m;
    setup(m, q.dir);
    auto& met = m.met;
    met.wind_format = 6;
    met.metgrid_card = "  File: met.zbcards, line 7";
    met.metgrid_dy = c.dy;
    met.metgrid_dx = c.dx;
    met.proj_met.hunits = c.hunits;
    if (!c.xy.empty()) {
      met.metgrid_xyfile_on = true;
      met.metgrid_xyfile = q.write("grid.xy", c.xy);
    }
    const auto lines = q.stop_lines([&] { WINDPRES_GRID(m); });
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find(c.want), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], c.xy.empty() ? "   File: met.zbcards, line 7 (the grid parameters)"
                                     : "   File: " + q.path("grid.xy"));
  }
  // The span named, in the projection's units: kCols - 1 = 3 spacings of
  // 30,000 km by kRows - 1 = 2 of 25 m.
  {
    QuietModel q("grid_far");
    Model& m = q.m;
    setup(m, q.dir);
    m.met.wind_format = 6;
    m.met.metgrid_dx = 3e7f;
    m.met.metgrid_dy = 25.0f;
    const auto lines = q.stop_lines([&] { WINDPRES_GRID(m); });
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "   The grid spans 9e+07 by 50 m (columns by rows), more than the Earth's circumference of "
                        "4.0075e+07 m.");
  }
}

// ---- Evaluation ------------------------------------------------------------------

TEST(MetFieldEval, TimeInterpolationCases) {
  Array<float> out(2), old(2), nw(2), out2(2), old2(2), nw2(2);
  old.fill(2.0f);
  nw.fill(6.0f);
  old2.fill(-1.0f);
  nw2.fill(1.0f);
  struct Case {
    float time, t1, t2, ramp, want, want2;
  };
  for (const Case c : {Case{1.0f, 1.0f, 3.0f, 1.0f, 2.0f, -1.0f},    // at or before t1: the old record
                       Case{0.0f, 1.0f, 3.0f, 0.5f, 1.0f, -0.5f},    // ramped
                       Case{2.0f, 1.0f, 3.0f, 1.0f, 4.0f, 0.0f},     // halfway
                       Case{2.5f, 1.0f, 3.0f, 0.5f, 2.5f, 0.25f},    // three quarters, ramped
                       Case{3.0f, 1.0f, 3.0f, 1.0f, 6.0f, 1.0f},     // at t2
                       Case{9.0f, 1.0f, 3.0f, 0.25f, 1.5f, 0.25f}})  // past t2: the new record
  {
    INTERP_MET2HR(c.time, c.t1, c.t2, c.ramp, 2, 2, out, old, nw, &out2, &old2, &nw2);
    EXPECT_FLOAT_EQ(out(2), c.want) << c.time;
    EXPECT_FLOAT_EQ(out2(1), c.want2) << c.time;
  }
}

namespace {

// A single wind-and-pressure file of `records` records on the 3 x 4 grid:
// wind (ux, vy) x (record), pressure p0 + G x of each point.
std::string uvp_file(int records, float ux, float vy, float p0, float g, const Model& m) {
  std::string s;
  char buf[128];
  for (int r = 1; r <= records; ++r)
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kCols; ++j) {
        const float x = m.met.metgrid_xleft + (j - 1) * m.met.metgrid_dx;
        std::snprintf(buf, sizeof buf, "%.6f %.6f %.4f\n", ux * r, vy * r, p0 + g * x);
        s += buf;
      }
  return s;
}

void field_setup(QuietModel& q, int format, int records, float ux, float vy, float p0, float g, float azimuth = 0) {
  Model& m = q.m;
  setup(m, q.dir, azimuth);
  auto& met = m.met;
  met.wind_format = format;
  met.wind_field_on = met.pres_field_on = true;
  met.wind_time_inc = 1.0f;
  met.wind_file = q.write("storm.txt", uvp_file(records, ux, vy, p0, g, m));
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  MET_INIT(m);
}

}  // namespace

TEST(MetFieldEval, UniformWindTurnedByTheAzimuthAndItsStress) {
  for (const float az : {0.0f, 30.0f}) {
    QuietModel q("uniform");
    field_setup(q, 6, 3, 8.0f, -6.0f, 101000.0f, 0.0f, az);
    Model& m = q.m;
    m.com.timehrs = 0.5f;
    WINDPRESFIELD_EVAL(m);
    // Between record 1 (8, -6) and record 2 (16, -12): (12, -9), turned.
    const float a = az * 0.017453292f;
    const float wx = 12.0f * std::cos(a) - 9.0f * std::sin(a), wy = -12.0f * std::sin(a) - 9.0f * std::cos(a);
    const float w = 15.0f;
    const float k = 0.0012f * WIND_DRAG_HSU(m, w) * w;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      EXPECT_NEAR(m.met.windx(i), wx, 2e-5) << az << " " << i;
      EXPECT_NEAR(m.met.windy(i), wy, 2e-5);
      EXPECT_NEAR(m.met.tauwindx(i), k * wx, 1e-8);
      EXPECT_NEAR(m.met.tauwindy(i), k * wy, 1e-8);
    }
  }
}

TEST(MetFieldEval, RecordsDueWithinToleranceRampZeroAndEndOfFile) {
  QuietModel q("due");
  field_setup(q, 6, 3, 1.0f, 2.0f, 100000.0f, 0.0f);
  Model& m = q.m;
  auto& met = m.met;
  EXPECT_FLOAT_EQ(met.wind_time1, 0.0f);
  EXPECT_FLOAT_EQ(met.wind_time2, 1.0f);
  // 4e-6 h below record 2: reached; record 3 is read, the field is record 2.
  m.com.timehrs = 1.0f - 4e-6f;
  WINDPRESFIELD_EVAL(m);
  EXPECT_FLOAT_EQ(met.wind_time1, 1.0f);
  EXPECT_FLOAT_EQ(met.wind_time2, 2.0f);
  EXPECT_NEAR(met.windx(7), 2.0f, 1e-4);
  // Ramp 0: no wind, no stress, ambient pressure, no gradient.
  m.com.ramp = 0.0f;
  WINDPRESFIELD_EVAL(m);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_EQ(met.windx(i), 0.0f);
    EXPECT_EQ(met.tauwindy(i), 0.0f);
    EXPECT_EQ(met.pressatm(i), met.pres_ambient);
    EXPECT_NEAR(met.pressatmdx(i), 0.0f, 1e-6);
  }
  // Past the end: the warning, the last record held times the ramp.
  m.com.ramp = 0.5f;
  m.com.timehrs = 7.0f;
  met.wind_factor = 3.0f;  // applies only to records read from now on
  WINDPRESFIELD_EVAL(m);
  EXPECT_GE(zeb::test::find_line(q.log(), "WARNING: End of Meteorologic Single File Reached"), 0);
  EXPECT_FLOAT_EQ(met.wind_time2, 2.0f);
  EXPECT_NEAR(met.windx(7), 0.5f * 3.0f, 1e-5);
  EXPECT_NEAR(met.windy(7), 0.5f * 6.0f, 1e-5);
  EXPECT_TRUE(met.wind_ended);
}

TEST(MetFieldEval, StressFileReachesTheStressUnchanged) {
  QuietModel q("stress");
  Model& m = q.m;
  setup(m, q.dir);
  auto& met = m.met;
  met.wind_frame = 1;  // a stress file runs in the Eulerian frame
  met.anem_height = 20.0f;
  met.wind_factor = 2.0f;
  met.wind_smooth_iter = 3;
  met.wind_format = 7;
  met.wind_field_on = met.pres_field_on = true;
  met.wind_time_inc = 1.0f;
  met.wind_file = q.write("stress.txt", uvp_file(2, 0.001f, -0.002f, 100500.0f, 0.0f, m));
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  MET_INIT(m);
  EXPECT_EQ(met.wind_frame, 0);
  m.com.ramp = 0.8f;
  m.com.timehrs = 1.0f;
  WINDPRESFIELD_EVAL(m);
  const float f = 2.0f * std::pow(10.0f / 20.0f, 1.0f / 7.0f);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(met.tauwindx(i), 0.8f * f * 0.002f, 1e-8) << i;
    EXPECT_NEAR(met.tauwindy(i), -0.8f * f * 0.004f, 1e-8);
  }
}

TEST(MetFieldEval, LinearPressureGivesItsGradientAndHoldsBeforeItsFirstRecord) {
  const float g = 1.0f;  // [Pa/m]
  QuietModel q("pres");
  field_setup(q, 6, 2, 0.0f, 0.0f, 95000.0f, g);
  Model& m = q.m;
  auto& met = m.met;
  EXPECT_EQ(met.presgrad_smooth_iter, 5);
  // Below the old 1000 hPa floor: valid now.  p = 95000 + G x at every centre.
  for (int i = 1; i <= m.geo.ncells; ++i) {
    EXPECT_NEAR(met.pressatm(i), 95000.0f + g * m.geo.xglob(i), 0.01) << i;
    EXPECT_NEAR(met.pressatmdx(i), g, 1e-3) << i;  // float pressures near 1e5 Pa: 0.008 Pa apart
    EXPECT_NEAR(met.pressatmdy(i), 0.0f, 1e-3) << i;
  }
  // Before the first record the pressure holds it (not 0 Pa).
  EXPECT_EQ(met.pressatm1(5), met.pressatm2(5));

}

TEST(MetFieldEval, MissingPressureTakesTheAmbientUnlessADefaultIsGiven) {
  for (const bool given : {false, true}) {
    QuietModel q(given ? "pres_default" : "pres_ambient");
    Model& m = q.m;
    setup(m, q.dir);
    auto& met = m.met;
    met.wind_format = 6;
    met.wind_field_on = met.pres_field_on = true;
    met.wind_time_inc = 1.0f;
    if (given) {
      met.pres_default = 100800.0f;
      met.pres_default_set = true;
    }
    met.wind_file = q.write("gap.txt", uvp_file(1, 1.0f, 1.0f, -9999.0f, 0.0f, m));
    DER_DEFAULT(m);
    INTERP_COEF_CELL2FACE(m);
    DER_INIT(m);
    MET_INIT(m);
    for (int i = 1; i <= m.geo.ncells; ++i) {
      EXPECT_EQ(met.pressatm(i), given ? 100800.0f : 101325.0f) << i;
      EXPECT_EQ(met.pressatmdx(i), 0.0f) << i;
    }
  }
}

TEST(MetFieldEval, OceanweatherWindGrowsFromZeroPressureHoldsItsFirstRecord) {
  QuietModel q("owi_eval");
  Model& m = q.m;
  setup(m, q.dir);
  // A geographic flow grid under the 3 x 4 field grid of the header.
  geographic(m);
  auto header = [](int hour) {
    char buf[100];
    std::snprintf(buf, sizeof buf,
                  "iLat=   3iLong=   4DX=25.000DY=25.000SWLat=-5.00000SWLon=-5.00000DT=20050825%02d00", hour);
    return std::string(buf);
  };
  std::string wind = "Oceanweather WIN\n", pres = "Oceanweather PRE\n";
  for (int hour : {1, 2}) {
    wind += header(hour) + "\n" + std::string("12*") + std::to_string(4 * hour) + "\n12*-3.0\n";
    pres += header(hour) + "\n" + std::string("12*") + std::to_string(1000 - hour) + "\n";
  }
  auto& met = m.met;
  met.wind_format = 0;
  met.wind_field_on = met.pres_field_on = true;
  met.wind_file = q.write("storm.win", wind);
  met.pres_file = q.write("storm.pre", pres);
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  MET_INIT(m);
  EXPECT_FLOAT_EQ(met.wind_time1, -1.0f);
  EXPECT_FLOAT_EQ(met.wind_time2, 1.0f);
  for (int i = 1; i <= m.geo.ncells; ++i) {
    // Halfway from zero at -1 h to the first record at 1 h.
    EXPECT_NEAR(met.windx(i), 2.0f, 1e-5) << i;
    EXPECT_NEAR(met.windy(i), -1.5f, 1e-5) << i;
    // The pressure stands at its first record, not halfway from 0 Pa.
    EXPECT_FLOAT_EQ(met.pressatm(i), 99900.0f) << i;
  }
  m.com.timehrs = 1.5f;
  WINDPRESFIELD_EVAL(m);
  EXPECT_NEAR(met.windx(3), 6.0f, 1e-5);
  EXPECT_NEAR(met.pressatm(3), 99850.0f, 1e-2);
}

TEST(MetFieldEval, AnOceanweatherFileWithoutARecordStopsTheSetUp) {
  QuietModel q("owi_empty");
  Model& m = q.m;
  setup(m, q.dir);
  geographic(m);
  auto& met = m.met;
  met.wind_format = 0;
  met.wind_field_on = true;
  // The grid header of a first record whose values never come.
  met.wind_file = q.write("storm.win", "Oceanweather WIN\n"
                                       "iLat=   3iLong=   4DX=25.000DY=25.000SWLat=-5.00000SWLon=-5.00000DT=200508250100\n");
  DER_DEFAULT(m);
  INTERP_COEF_CELL2FACE(m);
  DER_INIT(m);
  const auto lines = q.stop_lines([&] { MET_INIT(m); });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ERROR: The wind/pressure file holds no complete record");
  EXPECT_EQ(lines[1], "   File: " + q.path("storm.win") + ", line 2");
}
