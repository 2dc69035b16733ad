// The dataset readers on a file written by an independent writer
// (make_fixture.py, h5py) to the documented layout.
#include <functional>

#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

namespace {

// Reads a generated file through the library and compares the results with the numbers stored in
// it. For each test SetUp writes the fixture file and opens it, group() turns a path into a handle
// for the readers, and TearDown closes the file. Steps and locations passed to the readers count
// from 1, while the result arrays count from 0. Success is 0 for some calls and 1 for others, so
// the tests compare exact codes. The tests go from counts and values through index mapping,
// vectors and activity flags to refused reads and the search for datasets.
class KovaRead : public testing::Test {
 protected:
  void SetUp() override {
    // googletest builds a new fixture object for each test, so the file is generated again and no
    // test depends on another.
    make_fixture(dir_.str());
    int err = 0;
    KV_OPEN_FILE(dir_.file("kova_fixture.h5"), true, fid_, err);
    ASSERT_EQ(err, 1);
  }
  void TearDown() override {
    int err = 0;
    KV_CLOSE_FILE(fid_, err);  // closes every group opened below
  }
  hid_t group(const std::string& path) {
    hid_t g = -1;
    int err = 0;
    KV_OPEN_GROUP(fid_, path, g, err);
    // An ASSERT cannot be used in a function that returns a value, so a missing group is recorded
    // as a failure and the test goes on with whatever handle it got.
    EXPECT_EQ(err, 1) << path;
    return g;
  }
  // TearDown runs before the members are destroyed, so the file is closed while dir_ still exists.
  TempDir dir_;
  hid_t fid_ = -1;
};

}  // namespace

TEST_F(KovaRead, CountsTimesMinsMaxsAndAttributes) {
  hid_t g = group("Run1/depth");
  int err = 0, steps = 0, n = 0;
  KV_GET_DATASET_NUM_TIMES(g, steps, err);
  // The count readers report 1 on success, whereas the value readers below report 0.
  EXPECT_EQ(err, 1);
  EXPECT_EQ(steps, 3);
  KV_GET_DATASET_NUMVALS(g, n, err);
  EXPECT_EQ(n, 4);
  double times[3];
  // The count passed must equal the number of valid steps, which is why it is queried first.
  KV_GET_DATASET_TIMES(g, 3, times, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<double>(times, times + 3), (std::vector<double>{0.0, 1.0, 2.0}));
  float mins[3], maxs[3];
  KV_GET_DATASET_MINS(g, 3, mins, err);
  KV_GET_DATASET_MAXS(g, 3, maxs, err);
  EXPECT_EQ(std::vector<float>(mins, mins + 3), (std::vector<float>{1, 5, 9}));
  EXPECT_EQ(std::vector<float>(maxs, maxs + 3), (std::vector<float>{4, 8, 12}));
  float row[4];
  // Step 2 is the second stored row, 5 to 8, in agreement with the second entries of Mins and
  // Maxs.
  KV_READ_SCALAR_VALUES_TIMESTEP(g, 2, 4, row, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<float>(row, row + 4), (std::vector<float>{5, 6, 7, 8}));
  std::string units;
  KV_GET_DATASET_TIME_UNITS(g, units, err);
  EXPECT_EQ(units, "Hours");
  double reftime = 0.0;
  KV_GET_DATASET_REFTIME(g, reftime, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(reftime, 2451545.0);
  bool uses = false;
  KV_USE_REFTIME(g, uses, err);
  EXPECT_TRUE(uses);

  hid_t p = -1;
  KV_OPEN_PROPERTY_GROUP(g, p, err);
  float null_value = 0;
  KV_READ_PROPERTY_FLOAT(p, "nullvalue", 1, &null_value, err);
  EXPECT_EQ(null_value, -999.0f);
  int count = 0, size = 0;
  // Count and string size are fetched first because the string reader takes both. The size 4 fits
  // the longer label, "Sand"; the shorter "Bed" must come back without padding.
  KV_GET_PROPERTY_STRING_LENGTH(p, "label", count, size, err);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(size, 4);
  std::vector<std::string> labels;
  KV_READ_PROPERTY_STRING(p, "label", 2, 4, labels, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"Bed", "Sand"}));
}

TEST_F(KovaRead, NumTimesLimitsTheValidSteps) {
  hid_t g = group("Run1/eta");  // 5 stored steps, NumTimes 3
  int err = 0, steps = 0;
  KV_GET_DATASET_NUM_TIMES(g, steps, err);
  // NumTimes decides over the length of the stored data, so the two rows beyond it do not count as
  // steps.
  EXPECT_EQ(steps, 3);
  // Room for all five stored steps, so the refused request for five below could not overrun the
  // array.
  double times[5];
  KV_GET_DATASET_TIMES(g, 3, times, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<double>(times, times + 3), (std::vector<double>{0.5, 1.5, 2.5}));
  for (int n : {5, 2}) {  // neither more nor fewer than the valid steps
    KV_GET_DATASET_TIMES(g, n, times, err);
    EXPECT_EQ(err, KV_ERR_SHAPE) << n;
  }
}

TEST_F(KovaRead, IndicesScatterStoredColumnsOntoLocations) {
  hid_t g = group("Run1/scattered");  // row (30, 99, 10) under Indices (3, -1, 1)
  int err = 0;
  // Filled beforehand with a value that differs from the stored ones, so that a slot the reader
  // skips can be recognised.
  float out[3] = {-1, -1, -1};
  KV_READ_SCALAR_VALUES_TIMESTEP(g, 1, 3, out, err);
  EXPECT_EQ(err, 0);
  // Each column goes to the location its index names: 30 to location 3 and 10 to location 1, while
  // 99 has index -1 and is dropped.
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{10, -1, 30}));  // location 2 untouched

  hid_t p = group("Run1/partial");  // 4 of 6 columns name a location
  int n = 0;
  KV_GET_DATASET_NUMVALS(p, n, err);
  // The count of values follows the columns that name a location, not the stored width of six.
  EXPECT_EQ(n, 4);
  float four[4];
  KV_READ_SCALAR_VALUES_TIMESTEP(p, 1, 4, four, err);
  EXPECT_EQ(std::vector<float>(four, four + 4), (std::vector<float>{10, 20, 30, 40}));

  // Values at one location over steps follow "Indices" too.
  float series[2];
  // The arguments are location 1, first step 1 and two steps. Location 1 lies in the third stored
  // column, so reading the first column would return 30 instead of 10.
  KV_READ_SCALAR_VALUES_AT_INDEX(g, 1, 1, 2, series, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<float>(series, series + 2), (std::vector<float>{10, 11}));
  // Reset to a known value to show that the refused read below leaves the first entry as it was.
  series[0] = series[1] = 5;
  KV_READ_SCALAR_VALUES_AT_INDEX(g, 2, 1, 2, series, err);  // location stored nowhere
  EXPECT_EQ(err, KV_ERR_COUNT);
  EXPECT_EQ(series[0], 5);

  hid_t v = group("Run1/vel_idx");  // vectors (1,2), (3,4) for locations 2, 1
  float vec[4] = {};
  KV_READ_VECTOR_VALUES_TIMESTEP(v, 1, 2, 2, vec, err);
  // Here the vector reader reports 1, while the same reader on Run1/vel, which has no location
  // mapping in play, reports 0.
  EXPECT_EQ(err, 1);
  // The vectors are moved whole: (3,4) belongs to location 1 and comes first, (1,2) to location 2.
  EXPECT_EQ(std::vector<float>(vec, vec + 4), (std::vector<float>{3, 4, 1, 2}));
}

TEST_F(KovaRead, VectorStepsAndLocationSeries) {
  hid_t g = group("Run1/vel");
  int err = 0, c = 0, n = 0;
  KV_GET_DATASET_NUMCOMPONENTS(g, c, err);
  EXPECT_EQ(c, 2);
  KV_GET_DATASET_NUMVALS(g, n, err);
  EXPECT_EQ(n, 3);
  float step[6];
  // Step 2, three locations, two components; the result is flat, with the components of one
  // location side by side.
  KV_READ_VECTOR_VALUES_TIMESTEP(g, 2, 3, 2, step, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<float>(step, step + 6), (std::vector<float>{7, 8, 9, 10, 11, 12}));
  float series[4];
  KV_READ_VECTOR_VALUES_AT_INDEX(g, 2, 1, 2, 2, series, err);
  // Location 2 holds (3,4) in step 1 and (9,10) in step 2, so the steps form the outer order.
  EXPECT_EQ(std::vector<float>(series, series + 4), (std::vector<float>{3, 4, 9, 10}));

  hid_t d = group("Run1/depth");
  // Deliberately not ascending, since the result has to keep the order of the request.
  const int locations[2] = {4, 1};
  float grid[4];
  KV_READ_SCALAR_VALUES_AT_INDICES_FLOAT(d, 2, locations, 2, 2, grid, err);
  EXPECT_EQ(err, 0);
  // From step 2 on, the rows are 5 to 8 and 9 to 12. Locations 4 and 1 give 8, 5 and then 12, 9.
  EXPECT_EQ(std::vector<float>(grid, grid + 4), (std::vector<float>{8, 5, 12, 9}));  // steps outer
  float column[3];
  KV_READ_SCALAR_VALUES_AT_INDEX(d, 3, 1, 3, column, err);
  EXPECT_EQ(std::vector<float>(column, column + 3), (std::vector<float>{3, 7, 11}));
}

TEST_F(KovaRead, ActivityFlags) {
  hid_t g = group("Run1/vel");  // Active rows (1,0,1), (0,0,7)
  int err = 0, n = -1;
  KV_GET_DATASET_NUMACTIVE(g, n, err);
  EXPECT_EQ(n, 3);
  int flags[3] = {9, 9, 9};
  KV_READ_ACTIVITY_TIMESTEP(g, 2, 3, flags, err);
  EXPECT_EQ(err, 0);
  // The stored 7 comes back as 1: the reader returns flags, not the raw number.
  EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 0, 1}));
  int at[2];
  KV_READ_ACTIVE_VALS_AT_INDEX(g, 3, 1, 2, at, err);
  EXPECT_EQ(std::vector<int>(at, at + 2), (std::vector<int>{1, 1}));
  KV_GET_DATASET_NUMACTIVE(group("Run1/depth"), n, err);
  // A group without activity data is an ordinary answer here, zero with a success code, whereas
  // reading its flags is refused with KV_ERR_SHAPE in the next test.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(err, 1);
}

// Each call is wrong in one respect against Run1/depth (three steps of four values), Run1/vel (two
// activity steps) or the plain group Run1.
TEST_F(KovaRead, RefusedReadsReturnTheirCodes) {
  hid_t depth = group("Run1/depth"), vel = group("Run1/vel"), label = group("Run1");
  float buf[64];
  int ibuf[64];
  double dbuf[8];
  int err = 0, count = 0;
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  };
  // KV_ERR_SHAPE stands for the wrong kind of group, absent activity data or a time count that
  // does not match; KV_ERR_COUNT for a step, location or number of values out of range. In "steps
  // beyond the rows", three steps from step 2 would need step 4, and only three are stored.
  const Case cases[] = {
      {"step beyond the stored rows", [&] { KV_READ_SCALAR_VALUES_TIMESTEP(depth, 4, 4, buf, err); }, KV_ERR_COUNT},
      {"more values than stored", [&] { KV_READ_SCALAR_VALUES_TIMESTEP(depth, 1, 5, buf, err); }, KV_ERR_COUNT},
      {"scalar reader on a vector group", [&] { KV_READ_SCALAR_VALUES_TIMESTEP(vel, 1, 3, buf, err); }, KV_ERR_SHAPE},
      {"vector reader on a scalar group", [&] { KV_READ_VECTOR_VALUES_TIMESTEP(depth, 1, 4, 2, buf, err); }, KV_ERR_SHAPE},
      {"counts of a plain group", [&] { KV_GET_DATASET_NUM_TIMES(label, count, err); }, KV_ERR_SHAPE},
      {"components of a scalar group", [&] { KV_GET_DATASET_NUMCOMPONENTS(depth, count, err); }, KV_ERR_SHAPE},
      {"fewer times than stored", [&] { KV_GET_DATASET_TIMES(depth, 2, dbuf, err); }, KV_ERR_SHAPE},
      {"location beyond the width", [&] { KV_READ_SCALAR_VALUES_AT_INDEX(depth, 5, 1, 1, buf, err); }, KV_ERR_COUNT},
      {"steps beyond the rows", [&] { KV_READ_SCALAR_VALUES_AT_INDEX(depth, 1, 2, 3, buf, err); }, KV_ERR_COUNT},
      {"point outside", [&] { const int l[1] = {9}; KV_READ_SCALAR_VALUES_AT_INDICES_FLOAT(depth, 1, l, 1, 1, buf, err); }, KV_ERR_COUNT},
      {"activity of a group without it", [&] { KV_READ_ACTIVITY_TIMESTEP(depth, 1, 4, ibuf, err); }, KV_ERR_SHAPE},
      {"activity step beyond", [&] { KV_READ_ACTIVITY_TIMESTEP(vel, 3, 3, ibuf, err); }, KV_ERR_COUNT},
  };
  for (const auto& c : cases) {
    // The lambdas write to this shared err, so it is cleared to keep the code of the previous case
    // from passing for the result of this one.
    err = 0;
    c.call();
    EXPECT_EQ(err, c.code) << c.what;
  }
}

TEST_F(KovaRead, DatasetSearchEntersUntypedAndGenericGroupsOnly) {
  int err = 0, count = 0, width = 0;
  // The first call yields the number of paths and their width, which the second call takes as
  // input.
  KV_GET_SCALAR_DATASETS_INFO(fid_, count, width, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(count, 5);
  std::vector<std::string> paths;
  KV_GET_SCALAR_DATASET_PATHS(fid_, count, width, paths, err);
  EXPECT_EQ(err, 1);
  // The paths are relative to the group searched, here the file, and are expected in alphabetical
  // order.
  EXPECT_EQ(paths, (std::vector<std::string>{"Generic/salinity", "Run1/depth", "Run1/eta", "Run1/partial",
                                             "Run1/scattered"}));  // not Mesh1/hidden
  KV_GET_VECTOR_DATASETS_INFO(group("Run1"), count, width, err);
  EXPECT_EQ(count, 2);
  KV_GET_VECTOR_DATASET_PATHS(group("Run1"), count, width, paths, err);
  // Searched from Run1, the same kind of path has no leading "Run1/".
  EXPECT_EQ(paths, (std::vector<std::string>{"vel", "vel_idx"}));
}
