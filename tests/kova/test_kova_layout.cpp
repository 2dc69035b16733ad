// The stored layout of dataset groups written step by step, as the model's
// output writers do (open or create the file, create the group once, one
// step per opening), checked through h5py and h5dump rather than through the
// library's own readers.
#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

namespace {

// Writes datasets one output step at a time, then compares the finished file with literal expected
// text. write_step makes the file and the group on first use and closes both before it returns, so
// each later call has to find its state in the file. The first test covers a compressed scalar and
// a compressed vector dataset in full, the second the same storage without compression, and the
// third a dataset whose width grows between steps. Inspection happens after the writing handles
// are closed, through keys such as "path@attribute" and "path:property".
constexpr double kReftime = 2451545.0;  // J2000.0

// One output step: open (or create) the file, create the dataset group on
// first use with reference time, null value and data location, append, close.
void write_step(const std::string& file, const std::string& path, int c, int compression, double time,
                const std::vector<float>& values) {
  // The library calls report through err, and the next call overwrites it, so each result has to
  // be tested before the following call. An ASSERT that fails here leaves write_step only; the
  // calling test carries on.
  int err = 0;
  hid_t fid = -1, gid = -1, pid = -1;
  KV_OPEN_FILE(file, false, fid, err);
  // A failed open is the normal case on the first step: the file does not exist yet, and creation
  // replaces the negative code before it is asserted.
  if (err < 0) KV_CREATE_FILE(file, false, fid, err);
  ASSERT_GE(err, 0);
  KV_OPEN_GROUP(fid, path, gid, err);
  // A negative code means the group is not there yet. Attributes and properties are written in
  // this branch only, so steps after the first append to what the file already holds.
  if (err < 0) {
    if (c == 0) KV_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", compression, gid, err);
    else KV_CREATE_VECTOR_DATASET(fid, path, "m/s", "Hours", compression, gid, err);
    // Creating a dataset group reports at least 1, unlike the attribute and property writers
    // below, which report 0.
    ASSERT_GE(err, 1);
    KV_DATASET_REFTIME(gid, kReftime, err);
    ASSERT_EQ(err, 0);
    KV_CREATE_PROPERTY_GROUP(gid, pid, err);
    const float null_value = -999.0f;
    // Stored before the first append, because the timestep writers are handed no null value
    // although the Mins and Maxs expected below skip -999.
    KV_WRITE_PROPERTY_FLOAT(pid, "nullvalue", 1, &null_value, -1, err);
    ASSERT_EQ(err, 0);
    if (c == 0) {
      KV_SCALAR_DATA_LOCATION(gid, 0, err);
    } else {
      // A vector group carries two locations, one for each component, where a scalar group carries
      // one; both kinds use location 0 here.
      KV_VECTORS_IN_LOCAL_COORDS(gid, err);
      KV_VECTOR_2D_DATA_LOCS(gid, 0, 0, err);
    }
    ASSERT_EQ(err, 0);
  }
  // c is 0 for scalars, so the divisor is raised to 1. Four scalar values give n = 4; six vector
  // values with c = 2 give n = 3 locations.
  const int n = static_cast<int>(values.size()) / std::max(c, 1);
  if (c == 0) KV_WRITE_SCALAR_TIMESTEP(gid, time, n, values.data(), err);
  else KV_WRITE_VECTOR_TIMESTEP(gid, time, n, c, values.data(), err);
  EXPECT_EQ(err, 0);
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
  EXPECT_EQ(err, 0);
}

}  // namespace

// Two datasets grow alternately in one file, so the appends of one must leave the other intact.
// The scalar gets three steps and the vector two, which lets the shapes below tell them apart.
TEST(KovaLayout, ScalarAndVectorWrittenAcrossOpeningsHaveTheDocumentedLayout) {
  TempDir dir;
  const std::string file = dir.file("run_sol.h5");
  // Three output times; -999 is the null value and is skipped by Mins/Maxs.
  write_step(file, "Run1/Water_Elevation", 0, 5, 0.5, {1.5f, -999.0f, -2.25f, 4.0f});
  write_step(file, "Run1/Current_Velocity", 2, 5, 0.5, {3, 4, -999, -999, 0.5f, 0});
  write_step(file, "Run1/Water_Elevation", 0, 5, 1.0, {2.0f, 2.0f, 2.0f, 2.0f});
  write_step(file, "Run1/Current_Velocity", 2, 5, 1.0, {6, 8, 1, 0, 0, 0});
  // A step made of nulls alone leaves no value to take a minimum or maximum from; the expected
  // result is the null value itself.
  write_step(file, "Run1/Water_Elevation", 0, 5, 1.5, {-999.0f, -999.0f, -999.0f, -999.0f});

  Inspection h = inspect(file);
  // Root datasets.
  EXPECT_EQ(h["/File Type:dtype"], "|S5");
  // Four letters plus a terminator fill the five-byte string type.
  EXPECT_EQ(h["/File Type:data"], "['Kova']");
  EXPECT_EQ(h["/File Version:dtype"], "<f4");
  EXPECT_EQ(h["/File Version:data"], "[2.0]");
  // The label group is a plain group; only the dataset groups are typed.
  EXPECT_EQ(h["/Run1:group"], "1");
  // Absence is what is tested here, so the key is counted instead of being read.
  EXPECT_EQ(h.count("/Run1@Grouptype"), 0u);

  const std::string s = "/Run1/Water_Elevation";
  EXPECT_EQ(h[s + "@Grouptype"], "['DATASET SCALAR']");
  EXPECT_EQ(h[s + "@TimeUnits"], "['Hours']");
  EXPECT_EQ(h[s + "@DatasetUnits"], "['m']");
  EXPECT_EQ(h[s + "@DatasetCompression:dtype"], "<i4");
  // The compression level passed at creation is kept as an attribute, apart from the filter
  // settings of the datasets checked further down.
  EXPECT_EQ(h[s + "@DatasetCompression"], "[5]");
  EXPECT_EQ(h[s + "@Reftime:dtype"], "<f8");
  EXPECT_EQ(h[s + "@Reftime"], "[2451545.0]");
  EXPECT_EQ(h[s + "@Data Type"], "[0]");
  EXPECT_EQ(h[s + "@DatasetLocation"], "[0]");
  EXPECT_EQ(h[s + "/Times:dtype"], "<f8");
  EXPECT_EQ(h[s + "/Times:data"], "[0.5, 1.0, 1.5]");
  // None marks an unlimited dimension in h5py, which is what lets a later opening append another
  // time.
  EXPECT_EQ(h[s + "/Times:maxshape"], "(None,)");
  EXPECT_EQ(h[s + "/Times:chunks"], "(10,)");
  EXPECT_EQ(h[s + "/Values:dtype"], "<f4");
  // Only the step dimension can grow; the width stays at the four values of the first step.
  EXPECT_EQ(h[s + "/Values:maxshape"], "(None, 4)");
  // One chunk holds one whole output step, so appending a step adds a chunk and leaves earlier
  // ones alone.
  EXPECT_EQ(h[s + "/Values:chunks"], "(1, 4)");
  EXPECT_EQ(h[s + "/Values:data"],
            "[[1.5, -999.0, -2.25, 4.0], [2.0, 2.0, 2.0, 2.0], [-999.0, -999.0, -999.0, -999.0]]");
  EXPECT_EQ(h[s + "/Mins:dtype"], "<f4");
  EXPECT_EQ(h[s + "/Mins:chunks"], "(10,)");
  // The first step is (1.5, null, -2.25, 4.0): with the null skipped the minimum is -2.25, where
  // counting it would give -999.
  EXPECT_EQ(h[s + "/Mins:data"], "[-2.25, 2.0, -999.0]");  // all-null step: the null value
  EXPECT_EQ(h[s + "/Maxs:data"], "[4.0, 2.0, -999.0]");
  // The four growing datasets share one filter setup: deflate at the requested level 5, without
  // the shuffle filter.
  for (const char* a : {"Times", "Values", "Mins", "Maxs"}) {
    EXPECT_EQ(h[s + "/" + a + ":compression"], "gzip") << a;
    EXPECT_EQ(h[s + "/" + a + ":level"], "5") << a;
    EXPECT_EQ(h[s + "/" + a + ":shuffle"], "False") << a;
  }
  EXPECT_EQ(h[s + "/PROPERTIES@Grouptype"], "['PROPERTIES']");
  EXPECT_EQ(h[s + "/PROPERTIES/nullvalue:dtype"], "<f4");
  EXPECT_EQ(h[s + "/PROPERTIES/nullvalue:data"], "[-999.0]");
  // None means the property is not chunked, so it carries no compression even though its dataset
  // group was created with level 5.
  EXPECT_EQ(h[s + "/PROPERTIES/nullvalue:chunks"], "None");

  const std::string v = "/Run1/Current_Velocity";
  EXPECT_EQ(h[v + "@Grouptype"], "['DATASET VECTOR']");
  EXPECT_EQ(h[v + "@LocalCoords"], "[1]");
  EXPECT_EQ(h[v + "@DatasetLocationI"], "[0]");
  EXPECT_EQ(h[v + "@DatasetLocationJ"], "[0]");
  // The order is steps, locations, components: two steps of three vectors with two components.
  EXPECT_EQ(h[v + "/Values:shape"], "(2, 3, 2)");
  EXPECT_EQ(h[v + "/Values:maxshape"], "(None, 3, 2)");
  EXPECT_EQ(h[v + "/Values:chunks"], "(1, 3, 2)");
  EXPECT_EQ(h[v + "/Values:data"], "[[[3.0, 4.0], [-999.0, -999.0], [0.5, 0.0]], [[6.0, 8.0], [1.0, 0.0], [0.0, 0.0]]]");
  // Magnitudes, null components skipped: (3,4) -> 5, (null,null) -> 0, (0.5,0) -> 0.5.
  EXPECT_EQ(h[v + "/Mins:data"], "[0.0, 0.0]");
  // The second step has vectors (6,8), (1,0) and (0,0) with magnitudes 10, 1 and 0, hence maximum
  // 10 and minimum 0.
  EXPECT_EQ(h[v + "/Maxs:data"], "[5.0, 10.0]");
  EXPECT_EQ(h[v + "/Times:data"], "[0.5, 1.0]");

  // h5dump's view of the same storage.
  const std::string dump = h5dump(file);
  // Both groups contain a dataset called Values, so the group name is needed to pick the block of
  // the right one.
  const std::string values = h5dump_block(dump, "DATASET \"Values\"", "GROUP \"Water_Elevation\"");
  EXPECT_NE(values.find("H5T_IEEE_F32LE"), std::string::npos) << values;
  // h5dump prints the current size before the slash and the maximum size after it: three steps of
  // four values, unlimited in steps.
  EXPECT_NE(values.find("SIMPLE { ( 3, 4 ) / ( H5S_UNLIMITED, 4 ) }"), std::string::npos) << values;
  EXPECT_NE(values.find("CHUNKED ( 1, 4 )"), std::string::npos) << values;
  EXPECT_NE(values.find("COMPRESSION DEFLATE { LEVEL 5 }"), std::string::npos) << values;
  const std::string times = h5dump_block(dump, "DATASET \"Times\"", "GROUP \"Water_Elevation\"");
  EXPECT_NE(times.find("H5T_IEEE_F64LE"), std::string::npos) << times;
  EXPECT_NE(times.find("CHUNKED ( 10 )"), std::string::npos) << times;
  const std::string vvalues = h5dump_block(dump, "DATASET \"Values\"", "GROUP \"Current_Velocity\"");
  EXPECT_NE(vvalues.find("CHUNKED ( 1, 3, 2 )"), std::string::npos) << vvalues;
  const std::string ftype = h5dump_block(dump, "DATASET \"File Type\"");
  EXPECT_NE(ftype.find("STRSIZE 5;"), std::string::npos) << ftype;
  EXPECT_NE(ftype.find("H5T_STR_NULLTERM"), std::string::npos) << ftype;
  // A dataset of fixed size needs no chunks, unlike the growing ones above.
  EXPECT_NE(ftype.find("CONTIGUOUS"), std::string::npos) << ftype;
}

TEST(KovaLayout, CompressionMinusOneStoresNoFilter) {
  TempDir dir;
  const std::string file = dir.file("plain.h5");
  write_step(file, "Run1/depth", 0, -1, 0.0, {1.0f, 2.0f});
  // A second step makes the unfiltered datasets grow, so the append path is exercised without
  // compression too.
  write_step(file, "Run1/depth", 0, -1, 1.0, {3.0f, 4.0f});
  Inspection h = inspect(file);
  for (const char* a : {"Times", "Values", "Mins", "Maxs"}) {
    EXPECT_EQ(h[std::string("/Run1/depth/") + a + ":compression"], "None") << a;
    EXPECT_NE(h[std::string("/Run1/depth/") + a + ":chunks"], "None") << a;  // still extendible
  }
  const std::string dump = h5dump(file);
  // The whole dump is searched, so a deflate filter on a root dataset or a property would fail the
  // test as well.
  EXPECT_EQ(dump.find("DEFLATE"), std::string::npos);
}

// The row is written 120 wide, the dataset is widened to 150, and a full row follows. The first
// row must then end in 30 fill values, and the second must hold none.
TEST(KovaLayout, WidenableLayoutChunksAndFillAfterExtension) {
  TempDir dir;
  const std::string file = dir.file("wide.h5");
  {
    KovaFile f(file, true);
    int err = 0;
    hid_t gid = -1;
    KV_CREATE_SCALAR_DSET_EXTNDBL(f.id, "Run1/bed", "m", "Hours", -77.0f, 3, gid, err);
    ASSERT_EQ(err, 1);
    std::vector<float> row(120);
    // Each value equals its zero-based column, so the place where the fill begins can be read from
    // the data: 119 is the last written value.
    for (int i = 0; i < 120; ++i) row[i] = static_cast<float>(i);
    KV_WRITE_SCALAR_TIMESTEP(gid, 0.0, 120, row.data(), err);
    ASSERT_EQ(err, 0);
    KV_EXTEND_SCALAR_DATASET(gid, 150, err);
    ASSERT_EQ(err, 0);
    // Narrowing is refused silently: the stored columns stay.
    KV_EXTEND_SCALAR_DATASET(gid, 10, err);
    // The call reports success although nothing changes; the 150-wide write and the final shape
    // prove that the width stayed.
    EXPECT_EQ(err, 0);
    std::vector<float> wide(150, 1.0f);
    KV_WRITE_SCALAR_TIMESTEP(gid, 1.0, 150, wide.data(), err);
    EXPECT_EQ(err, 0);
  }
  Inspection h = inspect(file);
  // With chunks 50 wide, the 120 columns reach into a third chunk covering 100 to 149. Widening to
  // 150 therefore exposes the unwritten rest of a chunk already in use.
  EXPECT_EQ(h["/Run1/bed/Values:chunks"], "(1, 50)");
  EXPECT_EQ(h["/Run1/bed/Values:maxshape"], "(None, None)");
  EXPECT_EQ(h["/Run1/bed/Values:shape"], "(2, 150)");
  EXPECT_EQ(h["/Run1/bed/Values:fill"], "-77.0");
  EXPECT_EQ(h["/Run1/bed@DatasetExtendFillValue:dtype"], "<f4");
  // Row 1: 0..119 then the fill value in columns 121 to 150.
  const std::string data = h["/Run1/bed/Values:data"];
  EXPECT_NE(data.find("118.0, 119.0, -77.0, -77.0"), std::string::npos);
  // This text spans the end of the first row and the start of the second, so the fill runs to the
  // last column and stops there.
  EXPECT_NE(data.find("-77.0], [1.0, 1.0"), std::string::npos);
}
