// State plane zone names, and the projection of a KOVA grid file read from
// its coordinate group.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/proj_lib.h"
#include "kova/kova.h"
#include "stop_capture.h"

namespace zeb {
namespace {

// A name matches whatever its case and with underscores for blanks, so "north_dakota_north_zone"
// gives 3301. It must be the whole zone name: "MONTANA NORTH" without ZONE finds nothing, though
// "MONTANA" alone is a zone of its own.
TEST(ZoneNames, LookUp) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"California_Zone_V", "0405"},       {"MONTANA", "2500"},
      {"MONTANA NORTH ZONE", "2501"},      {"north_dakota_north_zone", "3301"},
      {"ALASKA ZONE 10", "5010"},          {"Hawaii_Zone_5", "5105"},
      {"WYOMING WEST ZONE", "4904"},       {"TEXAS SOUTH ZONE", "keep"},  // not in the table
      {"MONTANA NORTH", "keep"},           {"", "keep"},
  };
  for (const Case& c : cases) {
    // Set anew for each name, because a failed look-up is recognised only by the string staying as
    // it was.
    std::string code = "keep";
    ZONE2FIP(c.name, code);
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(ZoneNames, TableHasOneCodePerName) {
  const auto t = ZONES_CREATE();
  ASSERT_EQ(t.size(), 127u);
  std::set<std::string> names, codes;
  for (const SpcsName& z : t) {
    // insert().second is false for a value already in the set, so a duplicate name or code fails
    // with the zone that repeats it.
    EXPECT_TRUE(names.insert(z.name).second) << z.name;
    EXPECT_TRUE(codes.insert(z.code).second) << z.code;
    EXPECT_EQ(z.code.size(), 4u) << z.name;
  }
  EXPECT_EQ(t.front().name, "ALASKA ZONE 1");
  EXPECT_EQ(t.back().code, "4904");
}

// A KOVA grid file with a grid group "Bay" whose cell types are in
// "Bay/PROPERTIES/CellTypes" and, when given, a coordinate group
// "Bay/Coordinates".  The WKT attribute is written with HDF5 directly as a
// fixed-length string, as other writers store it.
class CoordInfo : public ::testing::Test {
 protected:
  // The file is named after the running test, so the tests of this fixture never share one. SetUp
  // only fills in the model; each test must call write before GET_COORD_INFO.
  void SetUp() override {
    m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
    file = ::testing::TempDir() + "coord_info_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".h5";
    m->geo.grdfile = file;
    m->geo.celltypepath = "Bay/PROPERTIES/CellTypes";
  }
  void TearDown() override { std::remove(file.c_str()); }

  // hunits, vunits, vdatum < 0: attribute not written; wkt empty: no WKT.
  void write(bool coords, int hunits, int vunits, int vdatum, const std::string& wkt) {
    hid_t fid = -1, gid = -1, pid = -1, cid = -1;
    int err = 0;
    KV_CREATE_FILE(file, true, fid, err);
    // ASSERT macros leave the function with a plain return, so this helper has to stay void.
    ASSERT_GE(err, 0);
    KV_CREATE_GENERIC_GROUP(fid, "Bay", gid, err);
    ASSERT_GE(err, 0);
    KV_CREATE_PROPERTY_GROUP(gid, pid, err);
    ASSERT_GE(err, 0);
    if (coords) {
      KV_CREATE_COORDINATE_GROUP(gid, cid, err);
      ASSERT_GE(err, 0);
      // Zero is a real code, written by StatePlaneZoneByNameInSurveyFeet, hence >= 0 and not > 0.
      if (hunits >= 0) KV_SET_HORIZ_UNITS(cid, hunits, err);
      if (vunits >= 0) KV_SET_VERT_UNITS(cid, vunits, err);
      if (vdatum >= 0) KV_SET_VERT_DATUM(cid, vdatum, err);
      if (!wkt.empty()) {
        hid_t type = H5Tcopy(H5T_C_S1);
        // H5T_C_S1 is a single character, so the copy is widened to the text's length plus one for
        // the closing null.
        H5Tset_size(type, wkt.size() + 1);
        hid_t space = H5Screate(H5S_SCALAR);
        hid_t attr = H5Acreate2(cid, "WKT", type, space, H5P_DEFAULT, H5P_DEFAULT);
        ASSERT_GE(H5Awrite(attr, type, wkt.c_str()), 0);
        H5Aclose(attr);
        H5Sclose(space);
        H5Tclose(type);
      }
    }
    // Closed before the test goes on, since GET_COORD_INFO is given only the model and has to find
    // the file by its name.
    KV_CLOSE_FILE(fid, err);
    ASSERT_GE(err, 0);
  }
  std::unique_ptr<Model> m;
  std::string file;
};

// Name and central meridian agree on the zone: 6 * 18 - 183 = -75.
const char* kUtmWkt =
    "PROJCS[\"UTM_18\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"Central_Meridian\",-75.0],PARAMETER[\"Scale_Factor\",0.9996],UNIT[\"Meter\",1.0]]";
// The zone name stands behind a "NAD83_" prefix that must be dropped before the look-up;
// "California_Zone_V" is then zone 0405.
const char* kStatePlaneWkt =
    "PROJCS[\"NAD83_California_Zone_V\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"NAD83\","
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic\"],UNIT[\"Foot_US\",0.3048006096012192]]";

// The file's codes are not the record's: vertical datum 2 is stored as 7 (NAVD88), while unit 2
// stays 2 for metres. The quotation marks belong to the description texts.
TEST_F(CoordInfo, UtmZoneInMetres) {
  write(true, 2, 2, 2, kUtmWkt);
  GET_COORD_INFO(*m);
  const auto& p = m->geo.proj_grid;
  EXPECT_EQ(p.hdatum, 1);
  EXPECT_EQ(p.hsystem, 1);
  EXPECT_EQ(p.hzone, 18);
  EXPECT_EQ(p.hunits, 2);
  EXPECT_EQ(p.vdatum, 7);
  EXPECT_EQ(p.vunits, 2);
  EXPECT_EQ(m->geo.projhtext, "\"NAD83, UTM, 18, m\"");
  EXPECT_EQ(m->geo.projvtext, "\"NAVD88, m\"");
}

// Here unit code 0 becomes 1 (US survey feet) and vertical datum 1 becomes 8 (NGVD29).
TEST_F(CoordInfo, StatePlaneZoneByNameInSurveyFeet) {
  write(true, 0, 0, 1, kStatePlaneWkt);
  GET_COORD_INFO(*m);
  const auto& p = m->geo.proj_grid;
  EXPECT_EQ(p.hdatum, 1);
  EXPECT_EQ(p.hsystem, 2);
  EXPECT_EQ(p.hzone, 405);
  EXPECT_EQ(p.hunits, 1);
  EXPECT_EQ(p.vdatum, 8);
  EXPECT_EQ(p.vunits, 1);
  EXPECT_EQ(m->geo.projhtext, "\"NAD83, State Plane, California_Zone_V, US ft\"");
  EXPECT_EQ(m->geo.projvtext, "\"NGVD29, US ft\"");
}

TEST_F(CoordInfo, NoCoordinateGroupIsLocal) {
  write(false, -1, -1, -1, "");
  GET_COORD_INFO(*m);
  EXPECT_EQ(m->geo.projhtext, "\"Local, m\"");
  EXPECT_EQ(m->geo.projvtext, "\"Local, m\"");
  EXPECT_EQ(m->geo.proj_grid.hdatum, 2);  // the record keeps its defaults
  EXPECT_EQ(m->geo.proj_grid.hsystem, 22);
}

// A coordinate group without its WKT string stops the run; only a file with no such group at all
// counts as local.
TEST_F(CoordInfo, MissingProjectionStringStops) {
  write(true, 2, 2, 0, "");
  const std::string out = testing_support::stop_output([&] { GET_COORD_INFO(*m); });
  EXPECT_NE(out.find("ERROR: Error reading WKT_STRING_SIZE"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb
