// UTM and UPS conversion of single points: grid zones and bands, the library
// routines LL2UTM/UTM2LL, and the single-zone forms the NAD83 conversion uses.
#include <gtest/gtest.h>

#include <cmath>

#include "geospatial/proj_lib.h"

namespace zeb {
namespace {

const double kDeg = std::acos(-1.0) / 180.0;
constexpr double kMm = 1e-3 / 111320.0;  // a millimetre of latitude [deg]

TEST(GridZone, ZoneBandAndMeridian) {
  struct Case {
    double lon, lat;
    int zone, band;
    double cm;  // [deg]
  } cases[] = {
      {-75, 40, 18, 15, -75},   {180, 0, 61, 10, 183},   {0, 3.99, 31, 10, 3},  {0, 4, 31, 11, 3},
      {0, -4.1, 31, 9, 3},      {0, -4, 31, 10, 3},      {9, 60, 32, 18, 7.5},  {3, 60, 31, 18, 7.5},
      {2.9, 60, 31, 18, 1.5},   {30, 75, 36, 19, 27},    {8, 73, 32, 19, 4.5},  {20, 73, 34, 19, 15},
      {40, 73, 37, 19, 37.5},   {45, 87, 38, 21, 0},     {-150, -85, 6, -1, 0},
  };
  for (const Case& c : cases) {
    GridZone gz;
    double lam0 = 0.0;
    GET_GRID_ZONE(c.lon, c.lat, gz, lam0);
    EXPECT_EQ(gz.zone, c.zone) << c.lon << " " << c.lat;
    EXPECT_EQ(gz.band, c.band) << c.lon << " " << c.lat;
    EXPECT_NEAR(lam0 / kDeg, c.cm, 1e-12) << c.lon << " " << c.lat;
  }
}

TEST(GridZone, MeridianOfAGridZone) {
  // Band 20 (w = 80) takes the Svalbard meridians in zones 32 to 37; zone 31
  // (western edge 0) keeps 3.  56 < w < 64 never holds for a band latitude.
  struct Case {
    int zone, band;
    double cm;
  } cases[] = {{31, 20, 3}, {32, 20, 4.5}, {33, 20, 15}, {34, 20, 15}, {35, 20, 27}, {36, 20, 27},
               {37, 20, 37.5}, {32, 18, 9}, {18, 15, -75}, {1, 21, 0}, {61, -1, 0}};
  for (const Case& c : cases) {
    double lam0 = -1.0;
    ASSERT_TRUE(GET_LAMBDA0({c.zone, c.band}, lam0).ok());
    EXPECT_NEAR(lam0 / kDeg, c.cm, 1e-12) << c.zone << " " << c.band;
  }
  for (int zone : {0, 62}) {
    double lam0 = -1.0;
    const ProjStatus st = GET_LAMBDA0({zone, 15}, lam0);
    EXPECT_EQ(st.code, -1);
    EXPECT_EQ(st.text, "Invalid grid zone format: " + std::to_string(zone) + " 15\nUnable to translate UTM to LL");
    EXPECT_EQ(lam0, -1.0);
  }
}

// Snyder's worked example (USGS Professional Paper 1395, p. 269): 73 30' W,
// 40 30' N on the Clarke 1866 ellipsoid in UTM zone 18.
TEST(Utm, SnyderWorkedExampleOnClarke1866) {
  double e = 0, n = 0;
  ASSERT_TRUE(LL2UTM(-73.5, 40.5, e, n, {}, -75 * kDeg, 1).ok());
  EXPECT_NEAR(e, 627106.467, 1e-3);
  EXPECT_NEAR(n, 4484124.435, 1e-3);
  double lon = 0, lat = 0;
  ASSERT_TRUE(UTM2LL(e, n, lon, lat, {18, 16}, 1).ok());
  EXPECT_NEAR(lon, -73.5, 1e-9);
  EXPECT_NEAR(lat, 40.5, 1e-9);
}

TEST(Utm, LibraryEdgeCases) {
  double e = 0, n = 0;
  // On the central meridian the easting is the false easting exactly; at the
  // equator the northing is 0; just south of it just under 10000000.
  ASSERT_TRUE(LL2UTM(-75, 40, e, n, {}, -75 * kDeg, 3).ok());
  EXPECT_EQ(e, 500000.0);
  ASSERT_TRUE(LL2UTM(-74, 0, e, n, {}, -75 * kDeg, 3).ok());
  EXPECT_EQ(n, 0.0);
  ASSERT_TRUE(LL2UTM(-75, -0.001, e, n, {}, -75 * kDeg, 3).ok());
  EXPECT_NEAR(n, 9999889.4700, 1e-3);
  // The pole is the UPS origin, both ways.
  ASSERT_TRUE(LL2UTM(0, 90, e, n, {}, 0.0, 3).ok());
  EXPECT_NEAR(e, 2000000.0, 1e-9);
  EXPECT_NEAR(n, 2000000.0, 1e-9);
  double lon = 1, lat = 0;
  ASSERT_TRUE(UTM2LL(2000000, 2000000, lon, lat, {31, 21}, 3).ok());
  EXPECT_DOUBLE_EQ(lat, 90.0);
  // Codes 2 and 3 differ only in the semi-minor axis (0.014 m): northings
  // at 45 N differ by millimetres, not more.
  double n2 = 0, n3 = 0;
  LL2UTM(-75, 45, e, n2, {}, -75 * kDeg, 2);
  LL2UTM(-75, 45, e, n3, {}, -75 * kDeg, 3);
  EXPECT_GT(std::fabs(n2 - n3), 1e-4);
  EXPECT_LT(std::fabs(n2 - n3), 0.02);
  // UTM2LL reads a band from -4 up to 0 (w = 0) as northern.
  ASSERT_TRUE(LL2UTM(-75, -2, e, n, {}, -75 * kDeg, 3).ok());
  ASSERT_TRUE(UTM2LL(e, n, lon, lat, {18, 10}, 3).ok());
  EXPECT_GT(lat, 80.0);
  ASSERT_TRUE(UTM2LL(e, n, lon, lat, {18, 9}, 3).ok());
  EXPECT_NEAR(lat, -2.0, 1e-9);
}

TEST(Utm, UnknownEllipsoidAndZoneLeaveOutputs) {
  double e = -1, n = -1, lon = -1, lat = -1;
  ProjStatus st = LL2UTM(-75, 40, e, n, {}, 0.0, 4);
  EXPECT_EQ(st.code, -1);
  EXPECT_EQ(st.text, "Unknown datum: 4");
  st = UTM2LL(500000, 0, lon, lat, {18, 15}, 0);
  EXPECT_EQ(st.text, "Unknown datum: 0");
  st = UTM2LL(500000, 0, lon, lat, {62, 15}, 3);
  EXPECT_EQ(st.text, "Invalid grid zone format: 62 15\nUnable to translate UTM to LL");
  st = utm_forward_zone(-75, 40, 0, false, 3, e, n);
  EXPECT_EQ(st.code, -1);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(lon, -1);
  EXPECT_EQ(lat, -1);
}

// NAD83 (GRS 80) references from PROJ 9.1 cs2cs, (lon, lat) -> (E, N).
struct UtmRef {
  double lon, lat;
  int zone;
  bool south;
  double e, n;
};
const UtmRef kUtmRefs[] = {
    {-74, 40, 18, false, 585360.4618, 4428236.0645},
    {-72, 40, 18, false, 756099.6480, 4432069.0568},
    {-75, -0.001, 18, true, 500000.0000, 9999889.4700},
    {151.2, -33.9, 56, true, 333568.9410, 6247473.3369},
    {9, 60, 32, false, 500000.0000, 6651411.1902},    // zone 32 about 9 E, not Norway's 7.5
    {-74, -2, 18, true, 611213.3013, 9778905.1332},   // southern false northing from the data set
    {45, 87, 38, false, 2235568.7248, 1764431.2752},  // UPS north, meridian 0
    {-150, -85, 5, true, 1722271.3043, 1518959.7883}, // UPS south, meridian 0
    {0, 90, 31, false, 2000000.0, 2000000.0},
};

TEST(UtmZone, ReferencePointsBothWays) {
  for (const UtmRef& r : kUtmRefs) {
    double e = 0, n = 0;
    ASSERT_TRUE(utm_forward_zone(r.lon, r.lat, r.zone, r.south, 3, e, n).ok());
    EXPECT_NEAR(e, r.e, 1e-3) << r.lon << " " << r.lat;
    EXPECT_NEAR(n, r.n, 1e-3) << r.lon << " " << r.lat;
    const int polar = r.lat > 84 ? 1 : r.lat < -80 ? -1 : 0;
    double lon = 0, lat = 0;
    ASSERT_TRUE(utm_inverse_zone(r.e, r.n, r.zone, r.south, polar, 3, lon, lat).ok());
    EXPECT_NEAR(lat, r.lat, kMm) << r.lon << " " << r.lat;
    if (r.lat < 90) {
      EXPECT_NEAR(lon, r.lon, kMm / std::cos(r.lat * kDeg)) << r.lon << " " << r.lat;
    }
  }
}

// Geographic -> UTM -> geographic closes within 1e-9 degrees everywhere up to
// 3 degrees from the central meridian (the inverse series is polished into
// the exact inverse of the forward one); UPS closes to round-off.
TEST(UtmZone, RoundTripsWithinThreeDegreesOfTheMeridian) {
  double worst_mm = 0.0, worst_low = 0.0;
  for (int zone : {1, 18, 32, 56, 60}) {
    const double cm = utm_zone_meridian(zone);
    for (double lat = -80.0; lat <= 84.0; lat += 2.0) {
      for (double dl = -3.0; dl <= 3.0; dl += 0.5) {
        const bool south = lat < 0.0;
        double e = 0, n = 0, lon = 0, phi = 0;
        ASSERT_TRUE(utm_forward_zone(cm + dl, lat, zone, south, 3, e, n).ok());
        ASSERT_TRUE(utm_inverse_zone(e, n, zone, south, 0, 3, lon, phi).ok());
        const double dlon = std::fabs(lon - cm - dl), dlat = std::fabs(phi - lat);
        worst_mm = std::fmax(worst_mm, std::hypot(dlon * std::cos(lat * kDeg), dlat) / kMm);
        worst_low = std::fmax(worst_low, std::fmax(dlon, dlat));
      }
    }
  }
  EXPECT_LT(worst_low, 1e-9);
  EXPECT_LT(worst_mm, 1.0);
  double worst_polar = 0.0;
  for (double lat : {-89.5, -85.0, -80.5, 84.5, 87.0, 89.9}) {
    for (double lon = -180.0; lon < 180.0; lon += 30.0) {
      const int polar = lat > 0 ? 1 : -1;
      double e = 0, n = 0, lo = 0, phi = 0;
      ASSERT_TRUE(utm_forward_zone(lon, lat, 31, lat < 0, 3, e, n).ok());
      ASSERT_TRUE(utm_inverse_zone(e, n, 31, lat < 0, polar, 3, lo, phi).ok());
      worst_polar = std::fmax(worst_polar, std::fmax(std::fabs(std::remainder(lo - lon, 360.0)), std::fabs(phi - lat)));
    }
  }
  EXPECT_LT(worst_polar, 1e-9);
}

}  // namespace
}  // namespace zeb
