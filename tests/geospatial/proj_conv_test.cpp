// Conversion of point lists between two projection records: NAD83 by the
// model's formulas, NAD27 through GCTP, and every refusal with its text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/proj_lib.h"
#include "stop_capture.h"

namespace zeb {
namespace {

using testing_support::stop_output;

enum { NAD27 = 0, NAD83 = 1, LOCAL = 2 };
enum { GEOGRAPHIC = 0, UTM = 1, STATE_PLANE = 2, TRANSVERSE_MERCATOR = 9, SYS_LOCAL = 22 };
enum { RADIANS = 0, FEET = 1, METERS = 2, DEGREES = 4 };

PROJ_TYPE rec(int datum, int system, int zone, int units) {
  PROJ_TYPE p;
  p.hdatum = datum;
  p.hsystem = system;
  p.hzone = zone;
  p.hunits = units;
  return p;
}

class ProjConv : public ::testing::Test {
 protected:
  void SetUp() override {
    m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
  }
  // Converts the points in place and returns them.
  std::vector<float> conv(const PROJ_TYPE& from, const PROJ_TYPE& to, std::vector<float> xy, float avglat = 0) {
    m->geo.avglat = avglat;
    std::vector<float> x, y;
    for (std::size_t k = 0; k < xy.size(); k += 2) {
      x.push_back(xy[k]);
      y.push_back(xy[k + 1]);
    }
    PROJ_HORIZ_CONV(*m, from, to, static_cast<int>(x.size()), x.data(), y.data());
    std::vector<float> out;
    for (std::size_t k = 0; k < x.size(); ++k) {
      out.push_back(x[k]);
      out.push_back(y[k]);
    }
    return out;
  }
  std::string refusal(const PROJ_TYPE& from, const PROJ_TYPE& to, float x = 1.0f, float y = 1.0f) {
    return stop_output([&] { conv(from, to, {x, y}); });
  }
  std::unique_ptr<Model> m;
};

// NAD83 references (PROJ 9.1 cs2cs, GRS 80) through the point lists, which
// hold real32: each result is the reference rounded to real32.
struct Ref {
  const char* what;
  int system, zone;
  float avglat;
  double lon, lat, e, n;
};
const Ref kRefs[] = {
    {"UTM 18", UTM, 18, 40, -74, 40, 585360.4618, 4428236.0645},
    {"UTM 18 east", UTM, 18, 40, -72, 40, 756099.6480, 4432069.0568},
    {"UTM 18 south of the equator", UTM, 18, -1, -75, -0.001, 500000.0000, 9999889.4700},
    {"UTM 56", UTM, 56, -33.9f, 151.2, -33.9, 333568.9410, 6247473.3369},
    {"UPS north", UTM, 38, 87, 45, 87, 2235568.7248, 1764431.2752},
    {"UPS south", UTM, 6, -85, -150, -85, 1722271.3043, 1518959.7883},
    {"zone 32 about 9 E", UTM, 32, 60, 9, 60, 500000.0000, 6651411.1902},
    {"hemisphere from avglat", UTM, 18, -2, -74, -2, 611213.3013, 9778905.1332},
    {"CA 1", STATE_PLANE, 401, 40.5f, -123, 40.5, 1915241.5661, 630027.2527},
    {"ND N", STATE_PLANE, 3301, 48, -101, 48, 562689.9387, 111301.7369},
    {"ND N origin", STATE_PLANE, 3301, 47, -100.5, 47, 600000, 0},
    {"KY1Z", STATE_PLANE, 1600, 37.5f, -85, 37.5, 1566313.4879, 1129746.4829},
    {"AL E", STATE_PLANE, 101, 32, -86, 32, 184251.7632, 166316.1866},
    {"HI 5", STATE_PLANE, 5105, 21.9f, -160, 21.9, 517222.4159, 25845.7275},
    {"AK 1", STATE_PLANE, 5001, 58.3f, -134.4, 58.3, 775672.4620, 720098.3296},
    {"AK 10 east of 180", STATE_PLANE, 5010, 51.5f, 179, 51.5, 653036.6285, 67708.8663},
};

TEST_F(ProjConv, Nad83ReferencePointsBothWays) {
  const PROJ_TYPE geo = rec(NAD83, GEOGRAPHIC, 0, DEGREES);
  for (const Ref& r : kRefs) {
    const PROJ_TYPE proj = rec(NAD83, r.system, r.zone, METERS);
    const auto en = conv(geo, proj, {static_cast<float>(r.lon), static_cast<float>(r.lat)}, r.avglat);
    // The input itself is real32: compare with the reference at the rounded point.
    EXPECT_NEAR(en[0], r.e, 0.6) << r.what;
    EXPECT_NEAR(en[1], r.n, 0.6) << r.what;
    const auto ll = conv(proj, geo, {static_cast<float>(r.e), static_cast<float>(r.n)}, r.avglat);
    // Real32 northings near 1e7 m are whole metres: back within 1e-5 degrees.
    EXPECT_NEAR(ll[0], r.lon, 1e-5) << r.what;
    EXPECT_NEAR(ll[1], r.lat, 1e-5) << r.what;
  }
}

// On a zone's central meridian the easting is the false easting exactly,
// whatever the units say (NAD83 reads degrees and metres).
TEST_F(ProjConv, CentralMeridianGivesTheFalseEasting) {
  const auto en = conv(rec(NAD83, GEOGRAPHIC, 0, METERS), rec(NAD83, UTM, 18, FEET), {-75.0f, 40.0f, -75.0f, 10.0f}, 40);
  EXPECT_EQ(en[0], 500000.0f);
  EXPECT_EQ(en[2], 500000.0f);
  EXPECT_NEAR(en[1], 4427757.2, 0.6);  // PROJ 9.1 cs2cs: 500000.000, 4427757.219
}

TEST_F(ProjConv, NorthDakotaComesBackExactly) {
  const PROJ_TYPE geo = rec(NAD83, GEOGRAPHIC, 0, DEGREES), nd = rec(NAD83, STATE_PLANE, 3301, METERS);
  const auto en = conv(geo, nd, {-101.0f, 48.0f, -100.5f, 47.0f}, 47.5f);
  EXPECT_FLOAT_EQ(en[2], 600000.0f);
  EXPECT_NEAR(en[3], 0.0f, 1e-3);
  const auto ll = conv(nd, geo, en, 47.5f);
  EXPECT_EQ(ll[0], -101.0f);
  EXPECT_EQ(ll[1], 48.0f);
  EXPECT_EQ(ll[2], -100.5f);
  EXPECT_EQ(ll[3], 47.0f);
}

// Same system and units, another zone: converted through geographic,
// the same as doing the two steps by hand.
TEST_F(ProjConv, AnotherZoneOfTheSameSystemConverts) {
  const PROJ_TYPE geo = rec(NAD83, GEOGRAPHIC, 0, DEGREES);
  struct Case {
    int system, z1, z2;
    float lon, lat;
  } cases[] = {{UTM, 17, 18, -78.0f, 40.0f}, {STATE_PLANE, 3301, 3302, -100.0f, 47.3f}};
  for (const Case& c : cases) {
    const PROJ_TYPE a = rec(NAD83, c.system, c.z1, METERS), b = rec(NAD83, c.system, c.z2, METERS);
    const auto in_a = conv(geo, a, {c.lon, c.lat}, c.lat);
    const auto direct = conv(a, b, in_a, c.lat);
    const auto in_b = conv(geo, b, conv(a, geo, in_a, c.lat), c.lat);
    EXPECT_NE(direct[0], in_a[0]);
    // in_b went through real32 degrees (0.3 m), direct did not.
    EXPECT_NEAR(direct[0], in_b[0], 1.0);
    EXPECT_NEAR(direct[1], in_b[1], 1.0);
  }
}

TEST_F(ProjConv, NothingToDo) {
  const std::vector<float> xy = {12.5f, -3.25f};
  PROJ_TYPE a, b;  // both left at their defaults
  EXPECT_EQ(conv(a, b, xy), xy);
  // Two LOCAL records that differ in system and units.
  EXPECT_EQ(conv(rec(LOCAL, SYS_LOCAL, 0, METERS), rec(LOCAL, UTM, 3, FEET), xy), xy);
  // Same system, units and zone.
  EXPECT_EQ(conv(rec(NAD83, UTM, 18, METERS), rec(NAD83, UTM, 18, METERS), xy), xy);
  // Geographic records have no zone.
  EXPECT_EQ(conv(rec(NAD83, GEOGRAPHIC, 5, DEGREES), rec(NAD83, GEOGRAPHIC, 0, DEGREES), xy), xy);
  // No points: nothing happens in any branch, a refused one included.
  float x = 1, y = 2;
  PROJ_HORIZ_CONV(*m, rec(LOCAL, SYS_LOCAL, 0, METERS), rec(NAD83, UTM, 18, METERS), 0, &x, &y);
  EXPECT_EQ(x, 1.0f);
}

TEST_F(ProjConv, RefusalsStopWithTheirTexts) {
  struct Case {
    const char* what;
    PROJ_TYPE from, to;
    std::vector<std::string> lines;
  } cases[] = {
      {"LOCAL against NAD83", rec(LOCAL, SYS_LOCAL, 0, METERS), rec(NAD83, UTM, 18, METERS),
       {"ERROR: Cannot convert between different Horizontal Projections", "From: LOCAL, LOCAL, zone 0, METERS",
        "To:   NAD83, UTM, zone 18, METERS"}},
      {"NAD27 against NAD83", rec(NAD27, GEOGRAPHIC, 0, DEGREES), rec(NAD83, GEOGRAPHIC, 0, DEGREES),
       {"ERROR: Cannot convert between different Horizontal Projections"}},
      {"UTM to state plane", rec(NAD83, UTM, 18, METERS), rec(NAD83, STATE_PLANE, 3301, METERS),
       {"ERROR: Cannot convert from UTM to STATE_PLANE"}},
      {"radians to degrees", rec(NAD83, GEOGRAPHIC, 0, RADIANS), rec(NAD83, GEOGRAPHIC, 0, DEGREES),
       {"ERROR: Cannot convert from GEOGRAPHIC to GEOGRAPHIC", "From: NAD83, GEOGRAPHIC, RADIANS",
        "To:   NAD83, GEOGRAPHIC, DEGREES"}},
      {"NAD83 transverse Mercator", rec(NAD83, GEOGRAPHIC, 0, DEGREES), rec(NAD83, TRANSVERSE_MERCATOR, 0, METERS),
       {"ERROR: Cannot convert from GEOGRAPHIC to TRANSVERSE_MERCATOR"}},
      {"zone 9999", rec(NAD83, GEOGRAPHIC, 0, DEGREES), rec(NAD83, STATE_PLANE, 9999, METERS),
       {"ERROR:  IMPROPER STATE ZONE CODE-9999", "Point 1 of 1: 1, 1", "To:   NAD83, STATE_PLANE, zone 9999, METERS"}},
      {"zone 5300 back", rec(NAD83, STATE_PLANE, 5300, METERS), rec(NAD83, GEOGRAPHIC, 0, DEGREES),
       {"ERROR:  THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -5300", "From: NAD83, STATE_PLANE, zone 5300, METERS"}},
      {"state plane without a zone", rec(NAD83, GEOGRAPHIC, 0, DEGREES), rec(NAD83, STATE_PLANE, 0, METERS),
       {"ERROR:  IMPROPER STATE ZONE CODE-   0"}},
      {"UTM zone 0", rec(NAD83, GEOGRAPHIC, 0, DEGREES), rec(NAD83, UTM, 0, METERS),
       {"ERROR: Invalid grid zone format: 0 0", "Unable to translate UTM to LL"}},
      {"NAD27 state plane zone without constants", rec(NAD27, GEOGRAPHIC, 0, DEGREES),
       rec(NAD27, STATE_PLANE, 5400, FEET),
       {"ERROR: No constants of NAD27 State Plane zone 5400", "To:   NAD27, STATE_PLANE, zone 5400, FEET"}},
      {"NAD27 state plane zone 9999 back", rec(NAD27, STATE_PLANE, 9999, FEET), rec(NAD27, GEOGRAPHIC, 0, DEGREES),
       {"ERROR: No constants of NAD27 State Plane zone 9999", "From: NAD27, STATE_PLANE, zone 9999, FEET"}},
      {"NAD27 LOCAL system", rec(NAD27, SYS_LOCAL, 0, METERS), rec(NAD27, GEOGRAPHIC, 0, DEGREES),
       {"ERROR: Cannot convert from LOCAL to GEOGRAPHIC"}},
  };
  for (const Case& c : cases) {
    const std::string out = refusal(c.from, c.to);
    ASSERT_FALSE(out.empty()) << c.what << ": the run did not stop";
    for (const std::string& l : c.lines) EXPECT_NE(out.find(l), std::string::npos) << c.what << "\n" << out;
  }
}

// GCTP's error flag stops the run, naming the flag and both records
// (a UTM zone beyond 60 is one GCTP refuses).
TEST_F(ProjConv, GctpErrorFlagStops) {
  const std::string out = refusal(rec(NAD27, GEOGRAPHIC, 0, DEGREES), rec(NAD27, UTM, 99, METERS), -73.5f, 40.5f);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.find("The projection package GCTP could not convert a point: error flag "), std::string::npos) << out;
  EXPECT_NE(out.find("To:   NAD27, UTM, zone 99, METERS"), std::string::npos) << out;
}

// Snyder's worked example (73 30' W, 40 30' N, Clarke 1866) through GCTP:
// geographic in degrees -- or without an angle unit (METERS, the default of
// a block without UNITS), read as degrees -- to UTM zone 18 in metres.
TEST_F(ProjConv, Nad27ThroughGctpGivesSnydersExample) {
  for (int units : {DEGREES, METERS}) {
    const auto en = conv(rec(NAD27, GEOGRAPHIC, 0, units), rec(NAD27, UTM, 18, METERS), {-73.5f, 40.5f});
    EXPECT_NEAR(en[0], 627106.467, 0.04) << units;
    EXPECT_NEAR(en[1], 4484124.435, 0.3) << units;
  }
  // UTM without a length unit is read as metres; back to geographic degrees.
  const auto ll = conv(rec(NAD27, UTM, 18, DEGREES), rec(NAD27, GEOGRAPHIC, 0, DEGREES), {627106.467f, 4484124.435f});
  EXPECT_FLOAT_EQ(ll[0], -73.5f);
  EXPECT_FLOAT_EQ(ll[1], 40.5f);
  // NAD27: another UTM zone in one GCTP call equals the way through geographic.
  const auto z17 = conv(rec(NAD27, UTM, 18, METERS), rec(NAD27, UTM, 17, METERS), {627106.467f, 4484124.435f});
  const auto via = conv(rec(NAD27, GEOGRAPHIC, 0, DEGREES), rec(NAD27, UTM, 17, METERS), {-73.5f, 40.5f});
  EXPECT_NEAR(z17[0], via[0], 0.2);
  EXPECT_NEAR(z17[1], via[1], 0.6);
}

// The adapter alone, in double precision, against the same example and the
// model's own UTM formulas on Clarke 1866.
TEST(Gtpz0, SnydersPointAndFlags) {
  const double in[2] = {-73.5, 40.5};
  double out[2] = {0, 0};
  ASSERT_EQ(GTPZ0(in, 0, 0, 4, out, 1, 18, 2), 0);
  EXPECT_NEAR(out[0], 627106.467, 1e-3);
  EXPECT_NEAR(out[1], 4484124.435, 1e-3);
  double e = 0, n = 0;
  ASSERT_TRUE(LL2UTM(-73.5, 40.5, e, n, {}, -75.0 * std::acos(-1.0) / 180.0, 1).ok());
  EXPECT_NEAR(e, out[0], 1e-3);
  EXPECT_NEAR(n, out[1], 1e-3);
  // Geographic values in metres are the package's unit error 1101; the
  // output is left as it was.
  double keep[2] = {7, 8};
  EXPECT_EQ(GTPZ0(in, 0, 0, 2, keep, 1, 18, 2), 1101);
  EXPECT_EQ(keep[0], 7);
  // LOCAL is never handed to the package.
  EXPECT_EQ(GTPZ0(in, 22, 0, 2, keep, 0, 0, 4), -1);
  // Back from UTM to radians.
  const double en[2] = {627106.467, 4484124.435};
  ASSERT_EQ(GTPZ0(en, 1, 18, 2, out, 0, 0, 0), 0);
  EXPECT_NEAR(out[0] * 180.0 / std::acos(-1.0), -73.5, 1e-8);
  EXPECT_NEAR(out[1] * 180.0 / std::acos(-1.0), 40.5, 1e-8);
}

}  // namespace
}  // namespace zeb
