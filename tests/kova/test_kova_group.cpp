// KOVA groups, properties and the coordinate group, checked through h5py.
#include "kova_test_util.h"
#include "kova/kova_core.h"

using namespace zeb;
using namespace kova_test;

namespace {

// The length from the size query is passed on to the path read, so the two calls must go in this
// order. EXPECT_EQ does not abort, so a failed read still returns whatever path holds and the
// caller's own comparison then fails as well. Paths come back without a leading slash, as in
// "a/b/c".
std::string absolute_path(hid_t id) {
  int length = 0, err = 0;
  KV_GET_GROUP_ABSOLUTE_PATH_SIZE(id, length, err);
  std::string path;
  KV_GET_GROUP_ABSOLUTE_PATH(id, length, path, err);
  EXPECT_EQ(err, 0);
  return path;
}

}  // namespace

// Groups made on the way to the last component get no Grouptype attribute, which is why the checks
// below want none on /a and /a/b. The inner block ends the life of f before inspect opens the same
// file by name.
TEST(KovaGroup, PathCreationStampsOnlyTheLastGroup) {
  TempDir dir;
  const std::string file = dir.file("g.h5");
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t g = -1, again = -1, other = -1, p = -1;
    KV_CREATE_GENERIC_GROUP(f.id, "a/b/c", g, err);
    ASSERT_EQ(err, 1);
    EXPECT_EQ(absolute_path(g), "a/b/c");
    KV_CREATE_GENERIC_GROUP(f.id, "a/b/c", again, err);  // opens the existing one
    EXPECT_EQ(err, 1);
    EXPECT_EQ(absolute_path(again), "a/b/c");
    // The path ends where the empty component begins, so "x" becomes the last group and takes the
    // stamp, and "y" is never created.
    KV_CREATE_GENERIC_GROUP(f.id, "x//y", other, err);  // stops at the empty component
    EXPECT_EQ(err, 1);
    EXPECT_EQ(absolute_path(other), "x");

    // A group of another type at the path is refused, not handed out.
    KV_CREATE_PROPERTY_GROUP(g, p, err);
    // Starting from 77 shows that the refused call itself sets the output to -1.
    hid_t clash = 77;
    KV_CREATE_GENERIC_GROUP(g, "PROPERTIES", clash, err);
    EXPECT_EQ(err, KV_ERR_SHAPE);
    EXPECT_EQ(clash, -1);
    // Unlike "x//y", neither path has a component before the point where it would stop, so there
    // is no group to create and the call fails.
    for (const char* bad : {"", "/abs"}) {
      KV_CREATE_GENERIC_GROUP(f.id, bad, clash, err);
      EXPECT_LT(err, 0) << bad;
    }
    // The property group is created once and opened the second time.
    hid_t p2 = -1;
    KV_CREATE_PROPERTY_GROUP(g, p2, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(absolute_path(p2), "a/b/c/PROPERTIES");
    hid_t missing = -1;
    // "a" exists and "zz" does not: opening fails here, where the create call would have added the
    // group.
    KV_OPEN_GROUP(f.id, "a/zz", missing, err);
    EXPECT_LT(err, 0);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h.count("/a@Grouptype"), 0u);
  EXPECT_EQ(h.count("/a/b@Grouptype"), 0u);
  EXPECT_EQ(h["/a/b/c@Grouptype"], "['Generic']");
  EXPECT_EQ(h["/a/b/c@Grouptype:dtype"], "|S8");  // text length plus its NUL
  EXPECT_EQ(h["/x@Grouptype"], "['Generic']");
  EXPECT_EQ(h.count("/x/y:group"), 0u);
  EXPECT_EQ(h["/a/b/c/PROPERTIES@Grouptype"], "['PROPERTIES']");
}

TEST(KovaGroup, PropertyStorageFollowsCountAndCompression) {
  TempDir dir;
  const std::string file = dir.file("p.h5");
  struct Case {
    const char* name;
    int n, compression;
    const char* chunks;
    const char* filter;
  };
  // The expected chunk length is a hundredth of the count, held to 1000: 3000 gives 30, 40000
  // gives 400, and 200000 would give 2000 but expects 1000. With 40 values there is no chunking
  // even though compression 5 is asked for, and -1 or 0 leaves the data unchunked too. HDF5
  // filters need a chunked layout, so "None" appears in both columns together.
  const Case cases[] = {
      {"p40", 40, 5, "None", "None"},         {"p40000", 40000, 5, "(400,)", "gzip"},
      {"p200000", 200000, 5, "(1000,)", "gzip"}, {"p3000", 3000, 5, "(30,)", "gzip"},
      {"p12", 12, -1, "None", "None"},        {"p100c0", 100, 0, "None", "None"},
  };
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t g = -1, p = -1;
    KV_CREATE_GENERIC_GROUP(f.id, "g", g, err);
    KV_CREATE_PROPERTY_GROUP(g, p, err);
    for (const auto& c : cases) {
      std::vector<float> v(static_cast<size_t>(c.n), 1.5f);
      KV_WRITE_PROPERTY_FLOAT(p, c.name, c.n, v.data(), c.compression, err);
      EXPECT_EQ(err, 0) << c.name;
    }
  }
  Inspection h = inspect(file);
  for (const auto& c : cases) {
    const std::string at = std::string("/g/PROPERTIES/") + c.name;
    EXPECT_EQ(h[at + ":chunks"], c.chunks) << c.name;
    EXPECT_EQ(h[at + ":compression"], c.filter) << c.name;
    // Shapes are compared as Python prints them, so a one-dimensional tuple keeps its trailing
    // comma, as in "(40,)".
    EXPECT_EQ(h[at + ":shape"], "(" + std::to_string(c.n) + ",)") << c.name;
  }
  EXPECT_EQ(h["/g/PROPERTIES/p40000:level"], "5");
}

TEST(KovaGroup, PropertiesRoundTripWithTheirTypes) {
  TempDir dir;
  KovaFile f(dir.file("p.h5"), true);
  int err = 0;
  hid_t g = -1, p = -1;
  KV_CREATE_GENERIC_GROUP(f.id, "g", g, err);
  KV_CREATE_PROPERTY_GROUP(g, p, err);
  const int ints[3] = {-1, 0, 7};
  // 4000000000 is above the largest 32-bit signed int, 2147483647, so this value needs a truly
  // unsigned type.
  const unsigned uints[2] = {4000000000u, 1u};
  const float floats[1] = {-999.0f};
  // Neither value survives a trip through float: 0.1 would come back changed and 1e300 is out of
  // range. The exact comparisons below therefore prove storage at double width.
  const double doubles[2] = {0.1, 1e300};
  KV_WRITE_PROPERTY_INT(p, "ints", 3, ints, -1, err);
  KV_WRITE_PROPERTY_UINT(p, "uints", 2, uints, -1, err);
  KV_WRITE_PROPERTY_FLOAT(p, "nullvalue", 1, floats, -1, err);
  KV_WRITE_PROPERTY_DOUBLE(p, "doubles", 2, doubles, 9, err);
  KV_WRITE_PROPERTY_STRING(p, "label", "Bed elevation   ", err);
  EXPECT_EQ(err, 0);
  // A name that exists already is refused and the stored values stay.
  const int other[3] = {9, 9, 9};
  KV_WRITE_PROPERTY_INT(p, "ints", 3, other, -1, err);
  EXPECT_LT(err, 0);

  struct TypeCase {
    const char* name;
    int type, n;
  };
  for (const auto& c : {TypeCase{"ints", KV_PROP_INT, 3}, TypeCase{"uints", KV_PROP_UINT, 2},
                        TypeCase{"nullvalue", KV_PROP_FLOAT, 1}, TypeCase{"doubles", KV_PROP_DOUBLE, 2},
                        TypeCase{"label", KV_PROP_STRING, 1}}) {
    // Both outputs are reset for each property, so a result left from the previous one cannot
    // satisfy the checks.
    int type = 0, n = 0;
    KV_GET_PROPERTY_TYPE(p, c.name, type, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(type, c.type) << c.name;
    KV_GET_PROPERTY_NUMBER(p, c.name, n, err);
    EXPECT_EQ(n, c.n) << c.name;
  }
  int ri[3] = {};
  KV_READ_PROPERTY_INT(p, "ints", 3, ri, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<int>(ri, ri + 3), std::vector<int>(ints, ints + 3));
  double rd[2] = {};
  KV_READ_PROPERTY_DOUBLE(p, "doubles", 2, rd, err);
  EXPECT_EQ(rd[0], 0.1);
  EXPECT_EQ(rd[1], 1e300);
  float rf = 0.0f;
  KV_READ_PROPERTY_FLOAT(p, "nullvalue", 1, &rf, err);
  EXPECT_EQ(rf, -999.0f);
  int n = 0, size = 0;
  KV_GET_PROPERTY_STRING_LENGTH(p, "label", n, size, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(size, 14);  // "Bed elevation" and its NUL
  std::vector<std::string> texts;
  // The width of 20 has room for the 14 bytes reported above; the later read with width 5 has not
  // and is refused instead of cut short.
  KV_READ_PROPERTY_STRING(p, "label", 1, 20, texts, err);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Bed elevation");

  // Refused reads: class, count, width, absence.
  float f2[2];
  KV_READ_PROPERTY_FLOAT(p, "ints", 3, f2, err);
  EXPECT_EQ(err, KV_ERR_TYPE_CLASS);
  // Three values are stored, and asking for two is an error, not a partial read.
  KV_READ_PROPERTY_INT(p, "ints", 2, ri, err);
  EXPECT_EQ(err, KV_ERR_SHAPE);
  KV_READ_PROPERTY_STRING(p, "label", 1, 5, texts, err);
  EXPECT_EQ(err, KV_ERR_SHAPE);
  KV_GET_PROPERTY_STRING_LENGTH(p, "ints", n, size, err);
  EXPECT_EQ(err, KV_ERR_TYPE_CLASS);
  KV_READ_PROPERTY_INT(p, "absent", 3, ri, err);
  EXPECT_LT(err, 0);
  // ri was last filled by the successful read, so equality here shows that the refused integer
  // reads left the caller's buffer alone.
  EXPECT_EQ(std::vector<int>(ri, ri + 3), std::vector<int>(ints, ints + 3));
}

TEST(KovaGroup, ListingsFindTypedGroupsThroughGenericAndUntypedGroups) {
  TempDir dir;
  KovaFile f(dir.file("l.h5"), true);
  int err = 0;
  hid_t g = -1;
  // Meshes are stamped here with the raw HDF5 call the mesh family will use.
  auto mesh = [&](const std::string& path) {
    // The identifier is closed at once because only the group in the file matters. ASSERT_GE
    // returns from the lambda alone, so the test itself would go on after a failure.
    hid_t m = kova::create_group_path(f.id, path, KV_GT_MESH);
    ASSERT_GE(m, 0) << path;
    H5Gclose(m);
  };
  KV_CREATE_GENERIC_GROUP(f.id, "run/meshes", g, err);
  mesh("run/meshes/m1");
  mesh("plain/m2");  // below an untyped group
  hid_t multi = kova::create_group_path(f.id, "multi", KV_GT_MULTI_DATASETS);
  H5Gclose(multi);
  mesh("multi/hidden");  // below a group of another type: not entered

  int count = 0, width = 0;
  KV_GRP_PTHS_SZ_FOR_MESHES(f.id, count, width, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(width, 14);  // "run/meshes/m1" plus one
  std::vector<std::string> paths;
  KV_GET_GROUP_PATHS_FOR_MESHES(f.id, count, width, paths, err);
  EXPECT_EQ(err, 1);
  // "run/meshes/m1" was created first but is listed second, so the expected order follows the
  // names, not the creation.
  EXPECT_EQ(paths, (std::vector<std::string>{"plain/m2", "run/meshes/m1"}));
  // From a start group the paths are relative to it.
  KV_GET_GROUP_PATHS_FOR_MESHES(g, 1, width, paths, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(paths, (std::vector<std::string>{"m1"}));

  // Listings that cannot place everything say so and leave the rest empty.
  KV_GET_GROUP_PATHS_FOR_MESHES(f.id, 1, width, paths, err);
  EXPECT_EQ(err, KV_ERR_COUNT);
  EXPECT_EQ(paths, (std::vector<std::string>{"plain/m2"}));
  // Too many slots is also a count error: both paths are placed and the third entry is an empty
  // string.
  KV_GET_GROUP_PATHS_FOR_MESHES(f.id, 3, width, paths, err);
  EXPECT_EQ(err, KV_ERR_COUNT);
  EXPECT_EQ(paths, (std::vector<std::string>{"plain/m2", "run/meshes/m1", ""}));
  // "plain/m2" has 8 characters and fits a width of 10, while "run/meshes/m1" has 13 and is left
  // empty, not truncated.
  KV_GET_GROUP_PATHS_FOR_MESHES(f.id, 2, 10, paths, err);
  EXPECT_EQ(err, KV_ERR_SHAPE);
  EXPECT_EQ(paths, (std::vector<std::string>{"plain/m2", ""}));
  // A start that is neither a file nor a group.
  KV_GRP_PTHS_SZ_FOR_GRIDS(-1, count, width, err);
  EXPECT_EQ(err, KV_ERR_GENERAL);
}

TEST(KovaGroup, CrossSectionGroupHasItsFiveTypedSubgroups) {
  TempDir dir;
  const std::string file = dir.file("x.h5");
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t x = -1;
    // One call makes the parent and its subgroups, each stamped with its own type.
    KV_CREATE_GROUP_FOR_XSEC(f.id, "xs", x, err);
    EXPECT_EQ(err, 1);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/xs@Grouptype"], "['MESH']");
  EXPECT_EQ(h["/xs/CrossSectionGeometry@Grouptype"], "['GeomGroup']");
  EXPECT_EQ(h["/xs/LineProperties@Grouptype"], "['LineGroup']");
  EXPECT_EQ(h["/xs/PointProperties@Grouptype"], "['PointGroup']");
  EXPECT_EQ(h["/xs/Profiles@Grouptype"], "['ProfilesGroup']");
  EXPECT_EQ(h["/xs/XSECS@Grouptype"], "['XSECSGroup']");
}

TEST(KovaCoordinates, AttributesRoundTripWithTheirTypes) {
  TempDir dir;
  const std::string file = dir.file("c.h5");
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t grid = -1, c = -1;
    KV_CREATE_GENERIC_GROUP(f.id, "grid", grid, err);
    KV_CREATE_COORDINATE_GROUP(grid, c, err);
    EXPECT_EQ(err, 1);
    KV_SET_HORIZ_UNITS(c, 2, err);
    KV_SET_VERT_DATUM(c, 5, err);
    KV_SET_VERT_UNITS(c, 1, err);
    KV_SET_UTM_ZONE(c, 18, err);
    KV_SET_CPP_LAT(c, 38.25, err);  // the double form claims "Latitude"
    EXPECT_EQ(err, 0);
    KV_SET_MAJOR_R(c, 6378137.0, err);
    // The second write must not replace the first; the getter after reopening still expects
    // 6378137.0.
    KV_SET_MAJOR_R(c, 1.0, err);  // a double attribute is written once
    EXPECT_LT(err, 0);
    // The attribute already exists as a double, so 3 is stored as 3.0. That is why the double
    // getter later returns it and the integer getter reports a type class error.
    KV_SET_LAT(c, 3, err);  // the integer setter overwrites, converted to double
    EXPECT_EQ(err, 0);
    // WKT comes from other software: written here with the raw HDF5 call.
    EXPECT_EQ(kova::write_string_attr(c, "WKT", "PROJCS[\"UTM 18N\"]"), 0);
    KV_CLOSE_GROUP(c, err);
    KV_CREATE_COORDINATE_GROUP(grid, c, err);  // opened again, Version rewritten
    EXPECT_EQ(err, 1);
  }
  // The file is opened anew, so the getters are checked against what was stored and not against
  // identifiers still open from the writing.
  KovaFile f(file, false);
  int err = 0;
  hid_t grid = -1, c = -1;
  KV_OPEN_GROUP(f.id, "grid", grid, err);
  KV_OPEN_COORDINATE_GROUP(grid, c, err);
  ASSERT_EQ(err, 1);
  int iv = -5;
  double dv = -5.0;
  KV_GET_HORIZ_UNITS(c, iv, err);
  EXPECT_EQ(iv, 2);
  KV_GET_VERT_DATUM(c, iv, err);
  EXPECT_EQ(iv, 5);
  KV_GET_UTM_ZONE(c, iv, err);
  EXPECT_EQ(iv, 18);
  KV_GET_MAJOR_R(c, dv, err);
  EXPECT_EQ(dv, 6378137.0);
  KV_GET_CPP_LAT(c, dv, err);
  EXPECT_EQ(dv, 3.0);
  // Earlier getters have changed iv, so it is set back to -5 to show that the next two failing
  // calls leave it untouched.
  iv = -5;
  KV_GET_LAT(c, iv, err);  // integer getter on the double attribute
  EXPECT_EQ(err, KV_ERR_TYPE_CLASS);
  EXPECT_EQ(iv, -5);
  KV_GET_SPC_ZONE(c, iv, err);  // never set
  EXPECT_LT(err, 0);
  EXPECT_EQ(iv, -5);
  KV_GET_COORD_VERSION(c, iv, err);
  EXPECT_EQ(iv, 2);
  EXPECT_EQ(err, 0);
  // A missing "Version" is not an error: the getter answers 1 with status 0, whereas the unset
  // zone above gives a negative status.
  KV_GET_COORD_VERSION(grid, iv, err);  // a group without "Version"
  EXPECT_EQ(iv, 1);
  EXPECT_EQ(err, 0);
  int length = 0;
  KV_GET_WKT_STRING_SIZE(c, length, err);
  // The 17 counts the characters of the text alone, unlike the property string length, which
  // included the NUL.
  EXPECT_EQ(length, 17);
  std::string wkt;
  KV_GET_WKT(c, wkt, err);
  EXPECT_EQ(wkt, "PROJCS[\"UTM 18N\"]");
}
