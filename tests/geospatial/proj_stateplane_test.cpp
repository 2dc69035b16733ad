// NAD83 state plane conversion of single points: reference points both ways,
// round trips over every zone of the table, and the drivers' zone lists and
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "geospatial/proj_lib.h"

namespace zeb {
namespace {

constexpr double kRho = 57.29577951308232;
constexpr double kMm = 1e-3 / 111320.0;  // a millimetre of latitude [deg]

// NAD83 references from PROJ 9.1 cs2cs (GRS 80), (lon, lat) -> (E, N) in metres.
struct SpRef {
  int zone;
  double lon, lat, e, n;
};
const SpRef kSpRefs[] = {
    {401, -123, 40.5, 1915241.5661, 630027.2527},     // CA 1, Lambert
    {3301, -101, 48, 562689.9387, 111301.7369},       // ND N, Lambert
    {3301, -100.5, 47, 600000.0, 0.0},                // ND N origin
    {1600, -85, 37.5, 1566313.4879, 1129746.4829},    // KY single zone, stored near the end
    {101, -86, 32, 184251.7632, 166316.1866},         // AL E, Transverse Mercator
    {5105, -160, 21.9, 517222.4159, 25845.7275},      // HI 5, k0 = 1
    {5001, -134.4, 58.3, 775672.4620, 720098.3296},   // AK 1, oblique Mercator
    {5010, 179, 51.5, 653036.6285, 67708.8663},       // AK 10 west of 180
};

// Geographic (east-positive degrees) to the zone, the way the NAD83
// conversion hands points over: west longitudes as they are, east ones with
// the east flag.
ProjStatus forward(int zone, double lon, double lat, double& e, double& n) {
  const bool east = lon > 0;
  return GEO2STPL(east ? lon : -lon, lat, {zone, 0, 0}, east, n, e);
}

TEST(StatePlane, ReferencePointsBothWays) {
  for (const SpRef& r : kSpRefs) {
    double e = 0, n = 0;
    ASSERT_TRUE(forward(r.zone, r.lon, r.lat, e, n).ok()) << r.zone;
    EXPECT_NEAR(e, r.e, 1e-3) << r.zone;
    EXPECT_NEAR(n, r.n, 1e-3) << r.zone;
    double lat = 0, lonw = 0;
    ASSERT_TRUE(STPL2GEO(r.n, r.e, {r.zone, 0, 0}, lat, lonw).ok()) << r.zone;
    const double west = r.lon < 0 ? -r.lon : 360.0 - r.lon;
    // The references carry 0.1 mm; the formulas agree with them within 1 mm.
    EXPECT_NEAR(lonw * kRho, west, kMm / std::cos(r.lat / kRho)) << r.zone;
    EXPECT_NEAR(lat * kRho, r.lat, kMm) << r.zone;
  }
}

// Every zone with constants: points over the zone (beyond its edges) go
// there and back within 1e-9 degrees.
TEST(StatePlane, RoundTripsOverEveryZone) {
  int zones = 0;
  for (const SpcsRow& row : TBLSPC()) {
    if (row.code == 0 || row.kind == 'N') continue;
    ++zones;
    double lat0, lat1, halfwidth;
    if (row.kind == 'L') {
      lat0 = row.p[3] - 1.0, lat1 = row.p[4] + 1.0, halfwidth = 6.0;
    } else if (row.kind == 'T') {
      lat0 = row.p[2], lat1 = row.p[2] + 5.0, halfwidth = 2.0;
    } else {
      lat0 = 54.5, lat1 = 60.5, halfwidth = 4.0;
    }
    const double cm = row.kind == 'O' ? 133.0 : row.p[0];
    double worst = 0.0;
    for (double lat = lat0; lat <= lat1 + 1e-9; lat += (lat1 - lat0) / 6.0) {
      for (double dl = -halfwidth; dl <= halfwidth + 1e-9; dl += halfwidth / 4.0) {
        double n = 0, e = 0, phi = 0, lonw = 0;
        ASSERT_TRUE(GEO2STPL(cm + dl, lat, {row.code, 0, 0}, false, n, e).ok());
        ASSERT_TRUE(STPL2GEO(n, e, {row.code, 0, 0}, phi, lonw).ok());
        worst = std::fmax(worst, std::fmax(std::fabs(lonw * kRho - cm - dl), std::fabs(phi * kRho - lat)));
      }
    }
    EXPECT_LT(worst, 1e-9) << row.code << " " << row.label;
  }
  EXPECT_EQ(zones, 124);
}

TEST(StatePlane, OriginsAndMeridians) {
  // Latitude of origin on the central meridian of a Lambert zone: (EO, NB).
  double n = 0, e = 0;
  ASSERT_TRUE(GEO2STPL(122, 39 + 20 / 60.0, {401, 0, 0}, false, n, e).ok());
  EXPECT_NEAR(e, 2000000.0, 1e-9);
  EXPECT_NEAR(n, 500000.0, 1e-6);
  // On the central meridian of a Transverse Mercator zone the easting is FE exactly.
  ASSERT_TRUE(GEO2STPL(85 + 50 / 60.0, 33.0, {101, 0, 0}, false, n, e).ok());
  EXPECT_EQ(e, 200000.0);
  // The east flag reads 360 - 77 as 77 west.
  double n2 = 0, e2 = 0;
  ASSERT_TRUE(GEO2STPL(77, 39, {1900, 0, 0}, false, n, e).ok());
  ASSERT_TRUE(GEO2STPL(360 - 77, 39, {1900, 0, 0}, true, n2, e2).ok());
  EXPECT_NEAR(e2, e, 1e-6);
  EXPECT_NEAR(n2, n, 1e-6);
}

TEST(StatePlane, ScaleFactorsOfHawaii) {
  const auto row = [](int code) {
    for (const SpcsRow& r : TBLSPC())
      if (r.code == code) return r;
    return SpcsRow{};
  };
  EXPECT_EQ(TCONST(row(5105)).k0, 1.0);
  EXPECT_EQ(TCONST(row(5104)).k0, 1.0 - 1.0 / 100000.0);
  EXPECT_EQ(TCONPC(row(5105)).k0, 1.0);
}

TEST(StatePlane, ZoneListsAndRefusals) {
  double n31 = 0, e31 = 0, n32 = 0, e32 = 0;
  ASSERT_TRUE(GEO2STPL(100.5, 47, {3301, 0, 0}, false, n31, e31).ok());
  ASSERT_TRUE(GEO2STPL(100.5, 47, {3302, 0, 0}, false, n32, e32).ok());
  double n = 0, e = 0;
  ASSERT_TRUE(GEO2STPL(100.5, 47, {3301, 0, 3302}, false, n, e).ok());  // stops at the 0
  EXPECT_EQ(n, n31);
  ASSERT_TRUE(GEO2STPL(100.5, 47, {3301, 3302, 0}, false, n, e).ok());  // the last code decides
  EXPECT_EQ(n, n32);
  EXPECT_EQ(e, e32);

  struct Case {
    int zone;
    const char* text;
  } cases[] = {{9999, " IMPROPER STATE ZONE CODE-9999"},
               {5300, " THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -5300"},
               {407, " IMPROPER STATE ZONE CODE- 407"}};
  for (const Case& c : cases) {
    n = e = -1.0;
    ProjStatus st = GEO2STPL(100.5, 47, {c.zone, 0, 0}, false, n, e);
    EXPECT_EQ(st.code, -1);
    EXPECT_EQ(st.text, c.text);
    EXPECT_EQ(n, -1.0);
    EXPECT_EQ(e, -1.0);
    double lat = -1, lonw = -1;
    st = STPL2GEO(0, 600000, {c.zone, 0, 0}, lat, lonw);
    EXPECT_EQ(st.text, c.text);
    EXPECT_EQ(lat, -1.0);
    EXPECT_EQ(CHECK_ZONE_CODE({c.zone, 0, 0}).text, c.text);
  }
  // A refused code does not stop the valid ones of the list.
  const ProjStatus st = GEO2STPL(100.5, 47, {3301, 9999, 0}, false, n, e);
  EXPECT_EQ(st.code, -1);
  EXPECT_EQ(n, n31);
  EXPECT_TRUE(CHECK_ZONE_CODE({3301, 1600, 0}).ok());
  EXPECT_EQ(CHECK_ZONE_CODE({3301, 5300, 0}).code, -1);
}

TEST(StatePlane, TableShape) {
  const auto& t = TBLSPC();
  ASSERT_EQ(t.size(), 135u);
  EXPECT_EQ(t.front().code, 101);
  EXPECT_EQ(t[133].code, 1600);
  EXPECT_STREQ(t[133].label, "KY1Z");
  std::set<int> codes;
  int ncodezero = 0;
  for (const SpcsRow& r : t) {
    EXPECT_LE(std::strlen(r.label), 4u);
    if (r.code == 0) ++ncodezero;
    else EXPECT_TRUE(codes.insert(r.code).second) << r.code;
  }
  EXPECT_EQ(ncodezero, 10);
}

}  // namespace
}  // namespace zeb
