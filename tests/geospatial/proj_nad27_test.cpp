// NAD27 state plane coordinates through GCTP, with each zone's projection
// built from its EPSG constants, against PROJ's own conversion: two points
// of every one of the 132 zones (transverse Mercator, Lambert conformal conic,
// Michigan's Lambert on the scaled ellipsoid, and the Hotine oblique Mercator
// of Alaska zone 1), both ways, to 1 mm; the reference values were computed
// once with cs2cs (nad27_reference_points.h says how).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/nad27_reference_points.h"
#include "geospatial/proj_lib.h"
#include "geospatial/proj_nad27.h"
#include "stop_capture.h"

namespace zeb {
namespace {

enum { NAD27 = 0 };
enum { GEOGRAPHIC = 0, STATE_PLANE = 2 };
enum { FEET = 1, METERS = 2, DEGREES = 4 };
constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 6378206.4 * kPi / 180.0;  // on the equator of Clarke 1866
constexpr double kUsFoot = 1200.0 / 3937.0;                     // [m]

GctpSystem system_of(int hsystem, int zone, int units) {
  GctpSystem g;
  const ProjStatus st = nad27_gctp_system(hsystem, zone, units, g);
  EXPECT_TRUE(st.ok()) << st.text;
  return g;
}

TEST(Nad27StatePlane, EveryZoneAgreesWithProjBothWaysToAMillimetre) {
  std::map<char, double> worst_fwd, worst_inv;
  std::map<char, int> zones_of_kind;
  int last = 0;
  for (const auto& p : nad27_reference::kPoints) {
    SCOPED_TRACE("zone " + std::to_string(p.zone) + " (EPSG:" + std::to_string(p.epsg) + ")");
    const Nad27Zone* z = nad27_zone(p.zone);
    ASSERT_NE(z, nullptr);
    if (p.zone != last) zones_of_kind[z->kind] += 1;
    last = p.zone;
    const GctpSystem geo = system_of(GEOGRAPHIC, 0, DEGREES), spcs = system_of(STATE_PLANE, p.zone, METERS);
    const double ll[2] = {p.lon, p.lat};
    double en[2] = {0, 0};
    ASSERT_EQ(gctp_point(geo, ll, spcs, en), 0);
    const double fwd = std::max(std::fabs(en[0] - p.east), std::fabs(en[1] - p.north));
    EXPECT_LE(fwd, 1.0e-3) << "measured " << en[0] << ", " << en[1] << "; expected " << p.east << ", " << p.north;
    worst_fwd[z->kind] = std::max(worst_fwd[z->kind], fwd);

    const double grid[2] = {p.east, p.north};
    double back[2] = {0, 0};
    ASSERT_EQ(gctp_point(spcs, grid, geo, back), 0);
    const double inv = kMetresPerDegree * std::max(std::fabs(back[1] - p.lat),
                                                   std::fabs(back[0] - p.lon) * std::cos(p.lat * kPi / 180.0));
    EXPECT_LE(inv, 1.0e-3) << "measured " << back[0] << ", " << back[1] << "; expected " << p.lon << ", " << p.lat;
    worst_inv[z->kind] = std::max(worst_inv[z->kind], inv);
  }
  EXPECT_EQ(zones_of_kind['T'] + zones_of_kind['L'] + zones_of_kind['O'], 132);
  EXPECT_EQ(zones_of_kind['O'], 1);  // Alaska zone 1
  for (char k : {'T', 'L', 'O'})
    std::cout << k << ": " << zones_of_kind[k] << " zones, largest difference from PROJ " << worst_fwd[k] * 1e3
              << " mm forward, " << worst_inv[k] * 1e3 << " mm back\n";
}

// The table holds the zones by the EPSG dataset's definitions: Alabama East a
// transverse Mercator, North Dakota North a Lambert conic, Alaska zone 1 the
// oblique Mercator, Michigan Central on the ellipsoid scaled by 1.0000382;
// codes in increasing order for the look-up.
TEST(Nad27StatePlane, TableHoldsTheZonesByTheirProjections) {
  const auto& t = nad27_zones();
  ASSERT_EQ(t.size(), 132u);
  EXPECT_TRUE(std::is_sorted(t.begin(), t.end(), [](const Nad27Zone& a, const Nad27Zone& b) { return a.code < b.code; }));
  EXPECT_EQ(nad27_zone(101)->kind, 'T');
  EXPECT_EQ(nad27_zone(3301)->kind, 'L');
  EXPECT_EQ(nad27_zone(5001)->kind, 'O');
  EXPECT_EQ(nad27_zone(2112)->kell, 1.0000382);
  EXPECT_EQ(nad27_zone(5300), nullptr);  // American Samoa: a projection the table does not hold
  EXPECT_EQ(nad27_zone(9999), nullptr);
  // Packed degrees, minutes and seconds as GCTP reads them.
  EXPECT_EQ(gctp_packed_dms(30.5), 30030000.0);
  EXPECT_NEAR(gctp_packed_dms(-85.83333333333333), -85050000.0, 1e-6);
  EXPECT_NEAR(gctp_packed_dms(323.1301023611111), 323007048.3685, 1e-4);
}

// Through the conversion of point lists (single-precision values): feet and
// metres of one zone, and from one zone into another and back.
TEST(Nad27StatePlane, PointListsInFeetAndMetres) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  auto rec = [](int system, int zone, int units) {
    PROJ_TYPE p;
    p.hdatum = NAD27;
    p.hsystem = system;
    p.hzone = zone;
    p.hunits = units;
    return p;
  };
  // A point of Alabama East given in single precision (7.6e-6 degrees apart
  // there), and its grid coordinates in double precision.
  const float lon = -85.58f, lat = 31.5f;
  const double ll[2] = {lon, lat};
  double en[2] = {0, 0};
  ASSERT_EQ(gctp_point(system_of(GEOGRAPHIC, 0, DEGREES), ll, system_of(STATE_PLANE, 101, METERS), en), 0);
  float x = lon, y = lat;
  PROJ_HORIZ_CONV(*m, rec(GEOGRAPHIC, 0, DEGREES), rec(STATE_PLANE, 101, FEET), 1, &x, &y);
  EXPECT_NEAR(x, en[0] / kUsFoot, 0.04) << "US survey feet";
  EXPECT_NEAR(y, en[1] / kUsFoot, 0.04) << "US survey feet";
  PROJ_HORIZ_CONV(*m, rec(STATE_PLANE, 101, FEET), rec(STATE_PLANE, 101, METERS), 1, &x, &y);
  EXPECT_NEAR(x, en[0], 0.02);
  EXPECT_NEAR(y, en[1], 0.02);
  // Alabama East to West (a transverse Mercator each) and back.
  float u = x, v = y;
  PROJ_HORIZ_CONV(*m, rec(STATE_PLANE, 101, METERS), rec(STATE_PLANE, 102, METERS), 1, &u, &v);
  EXPECT_GT(std::fabs(u - x), 1000.0f);
  PROJ_HORIZ_CONV(*m, rec(STATE_PLANE, 102, METERS), rec(STATE_PLANE, 101, METERS), 1, &u, &v);
  EXPECT_NEAR(u, x, 0.03);
  EXPECT_NEAR(v, y, 0.03);

  // A zone without constants stops the run, naming it.
  const std::string out = testing_support::stop_output([&] {
    float p = -170.7f, q = -14.3f;
    PROJ_HORIZ_CONV(*m, rec(GEOGRAPHIC, 0, DEGREES), rec(STATE_PLANE, 5300, FEET), 1, &p, &q);
  });
  EXPECT_NE(out.find("No constants of NAD27 State Plane zone 5300"), std::string::npos) << out;
  EXPECT_NE(out.find("To:   NAD27, STATE_PLANE, zone 5300, FEET"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb
