// Time-step append: refusals leave the group untouched, the minimum and
// maximum rule, reserved steps, and where "NumTimes" sends the next step.
#include <functional>

#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

namespace {

// A dataset group with the model's null value -999 (unless without_null).
hid_t new_group(hid_t fid, const std::string& path, bool vector, bool without_null = false) {
  int err = 0;
  hid_t g = -1, p = -1;
  if (vector) KV_CREATE_VECTOR_DATASET(fid, path, "m/s", "Hours", 1, g, err);
  else KV_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", 1, g, err);
  // Both creators report 1 on success, while the appends in this file report 0, so the two
  // statuses can't share one check.
  EXPECT_EQ(err, 1);
  if (!without_null) {
    KV_CREATE_PROPERTY_GROUP(g, p, err);
    // Written before the first append because the minimum and maximum of a step are taken as the
    // step is stored. A group without this property counts -999 as an ordinary value.
    const float null_value = -999.0f;
    KV_WRITE_PROPERTY_FLOAT(p, "nullvalue", 1, &null_value, -1, err);
  }
  return g;
}

// The size of v is passed as the step's value count, so later calls on a group must bring as many
// values as the first. A failed ASSERT_EQ returns from this helper, not from the calling test,
// which then runs on.
void append(hid_t g, double t, std::vector<float> v) {
  int err = 0;
  KV_WRITE_SCALAR_TIMESTEP(g, t, static_cast<int>(v.size()), v.data(), err);
  ASSERT_EQ(err, 0);
}

// Replaces a dataset of the group by one of another shape or class.
void replace_dataset(hid_t g, const char* name, int rank, hid_t type) {
  // The old link has to go first, since HDF5 refuses to create a second object under a name in
  // use.
  H5Ldelete(g, name, H5P_DEFAULT);
  // HDF5 reads just the first rank entries of these arrays: rank 1 gives 2 rows, rank 2 gives 2
  // rows of 3 values. That matches the two steps of three values stored before the damage, so the
  // changed rank or class is what differs.
  const hsize_t dims[2] = {2, 3}, maxdims[2] = {H5S_UNLIMITED, 3}, chunk[2] = {1, 3};
  hid_t space = H5Screate_simple(rank, dims, maxdims);
  hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
  // A dataset with an unlimited dimension needs chunked storage; without this call the creation
  // below would fail.
  H5Pset_chunk(dcpl, rank, chunk);
  hid_t d = H5Dcreate2(g, name, type, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
  H5Dclose(d);
  H5Pclose(dcpl);
  H5Sclose(space);
}

}  // namespace

// Each case builds its own file, damages it, closes it and dumps it, then reopens it for the one
// call under test and dumps it again. The two dumps must be the same text.
TEST(KovaAppend, RefusedAppendsLeaveTheGroupAsItWas) {
  struct Case {
    const char* what;
    std::function<void(hid_t s, hid_t v)> damage;  // prepares the refusal
    std::function<void(hid_t s, hid_t v, int& err)> call;
    int code;  // 0: any negative status
  };
  // Eight values cover the largest request in the table, 2 locations of 3 components = 6, so a
  // call that is wrongly accepted still reads inside the array.
  const float f[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto none = [](hid_t, hid_t) {};
  const Case cases[] = {
      {"no values", none, [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 0, f, e); }, KV_ERR_COUNT_BELOW_ONE},
      {"another n", none, [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 4, f, e); }, KV_ERR_SHAPE},
      {"vector into scalar", none, [&](hid_t s, hid_t, int& e) { KV_WRITE_VECTOR_TIMESTEP(s, 9, 3, 1, f, e); }, KV_ERR_SHAPE},
      {"scalar into vector", none, [&](hid_t, hid_t v, int& e) { KV_WRITE_SCALAR_TIMESTEP(v, 9, 2, f, e); }, KV_ERR_SHAPE},
      {"another c", none, [&](hid_t, hid_t v, int& e) { KV_WRITE_VECTOR_TIMESTEP(v, 9, 2, 3, f, e); }, KV_ERR_SHAPE},
      {"no components", none, [&](hid_t, hid_t v, int& e) { KV_WRITE_VECTOR_TIMESTEP(v, 9, 2, 0, f, e); }, KV_ERR_COUNT_BELOW_ONE},
      {"reserve another n", none,
       [&](hid_t s, hid_t, int& e) { int step; KV_INITIALIZE_SCALAR_TIMESTEP(s, 9, 2, 0, 1, step, e); }, KV_ERR_SHAPE},
      {"Maxs missing", [](hid_t s, hid_t) { H5Ldelete(s, "Maxs", H5P_DEFAULT); },
       [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 3, f, e); }, KV_ERR_MINMAX},
      {"Times of rank 2", [](hid_t s, hid_t) { replace_dataset(s, "Times", 2, H5T_NATIVE_DOUBLE); },
       [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 3, f, e); }, KV_ERR_GENERAL},
      {"integer Values", [](hid_t s, hid_t) { replace_dataset(s, "Values", 2, H5T_NATIVE_INT); },
       [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 3, f, e); }, KV_ERR_SHAPE},
      {"no DatasetCompression", [](hid_t s, hid_t) { H5Adelete(s, "DatasetCompression"); },
       [&](hid_t s, hid_t, int& e) { KV_WRITE_SCALAR_TIMESTEP(s, 9, 3, f, e); }, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir.file("r.h5");
    {
      KovaFile k(file, true);
      hid_t s = new_group(k.id, "Run1/s", false), v = new_group(k.id, "Run1/v", true);
      // The cases are measured against this state: s has two steps of 3 values, and v has one step
      // of 2 locations with 2 components. A count of 4 or 3 components therefore disagrees with
      // what is stored.
      append(s, 0.0, {1, 2, 3});
      append(s, 1.0, {4, 5, 6});
      int err = 0;
      KV_WRITE_VECTOR_TIMESTEP(v, 0.0, 2, 2, f, err);
      // The damage comes before the first dump, so it is part of the expected state and a
      // difference can come from the tested call alone.
      c.damage(s, v);
    }
    // Taken after the block above has closed the file, because h5dump is a separate reader and
    // needs the finished file on disk.
    const std::string before = h5dump(file, "");  // attributes and data of everything
    {
      KovaFile k(file, false);
      hid_t s = -1, v = -1;
      int err = 0;
      KV_OPEN_GROUP(k.id, "Run1/s", s, err);
      KV_OPEN_GROUP(k.id, "Run1/v", v, err);
      // A preset that is neither negative nor an expected code, so a call that forgets to set its
      // status fails the check.
      err = 12345;
      c.call(s, v, err);
      if (c.code != 0) EXPECT_EQ(err, c.code) << c.what;
      else EXPECT_LT(err, 0) << c.what;
    }
    // Comparing the full dump also catches a half-done append, such as "Values" grown by a row
    // while "Times" kept its length.
    EXPECT_EQ(h5dump(file, ""), before) << c.what;
  }
}

// In the first row 3 and 7 remain once -999 is skipped. The second row has nothing left, and both
// extremes become the null value itself. The single -0.5 catches a search that starts from 0,
// which would report a maximum of 0.
TEST(KovaAppend, MinimumAndMaximumSkipTheNullValue) {
  struct Case {
    std::vector<float> values;
    bool without_null;
    float min, max;
  };
  const Case cases[] = {
      {{-999, 3, -999, 7}, false, 3, 7},
      {{-999, -999, -999, -999}, false, -999, -999},
      {{-999, 3}, true, -999, 3},  // no "PROPERTIES": every value counts
      {{-0.5f}, false, -0.5f, -0.5f},
  };
  TempDir dir;
  KovaFile k(dir.file("m.h5"), true);
  int i = 0;
  for (const auto& c : cases) {
    // A new group per case, because the rows have 4, 4, 2 and 1 values and the first append fixes
    // a group's width.
    hid_t g = new_group(k.id, "g" + std::to_string(i++), false, c.without_null);
    append(g, 0.0, c.values);
    // No case expects 0, so a getter that leaves its output alone is noticed.
    float min = 0, max = 0;
    int err = 0;
    KV_GET_DATASET_MINS(g, 1, &min, err);
    KV_GET_DATASET_MAXS(g, 1, &max, err);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}

TEST(KovaAppend, GivenExtremesAndReservedSteps) {
  TempDir dir;
  const std::string file = dir.file("g.h5");
  {
    KovaFile k(file, true);
    hid_t s = new_group(k.id, "s", false), v = new_group(k.id, "v", true);
    int err = 0, step = 0;
    const float row[3] = {1, 2, 3};
    // The extremes are stored as given and not compared with the row: -1 and 100 go in although
    // the values run from 1 to 3.
    KV_WRITE_SCALAR_TS_MIN_MAX(s, 0.0, 3, row, -1.0f, 100.0f, err);
    EXPECT_EQ(err, 0);
    // Reserving adds the time, the extremes 0 and 6 and an empty row in one call. The step number
    // comes back counted from 1, so the second step is 2, and the portion write below takes that
    // number.
    KV_INITIALIZE_SCALAR_TIMESTEP(s, 1.0, 3, 0.0f, 6.0f, step, err);
    EXPECT_GE(err, 0);
    EXPECT_EQ(step, 2);
    const float part[2] = {5, 6};
    // Fills locations 2 and 3 of the reserved row. Location 1 is not written and keeps its 0.
    KV_WRITE_SCALAR_TIMESTEP_PORTION(s, 2, 2, 2, part, err);
    EXPECT_EQ(err, 0);
    KV_INITIALIZE_VECTOR_TIMESTEP(v, 0.5, 2, 2, 0.0f, 0.0f, step, err);
    EXPECT_EQ(step, 1);
    const float vec[4] = {3, 4, 0, 1};
    // The given extremes 1 and 5 are the lengths of the vectors (0, 1) and (3, 4).
    KV_WRITE_VECTOR_TS_MIN_MAX(v, 1.5, 2, 2, vec, 1.0f, 5.0f, err);
    EXPECT_EQ(err, 0);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/s/Values:data"], "[[1.0, 2.0, 3.0], [0.0, 5.0, 6.0]]");  // reserved row: 0 until filled
  EXPECT_EQ(h["/s/Mins:data"], "[-1.0, 0.0]");
  EXPECT_EQ(h["/s/Maxs:data"], "[100.0, 6.0]");
  EXPECT_EQ(h["/s/Times:data"], "[0.0, 1.0]");
  EXPECT_EQ(h["/v/Values:data"], "[[[0.0, 0.0], [0.0, 0.0]], [[3.0, 4.0], [0.0, 1.0]]]");
  EXPECT_EQ(h["/v/Maxs:data"], "[0.0, 5.0]");
}

// Five steps are stored, then "NumTimes" is set to 3. The next append goes to row 4, over the old
// time 3.0, and raises the count to 4. The old fifth row stays in the arrays but no longer counts
// as a step.
TEST(KovaAppend, NumTimesSendsTheNextStepAfterTheValidOnes) {
  TempDir dir;
  const std::string file = dir.file("n.h5");
  {
    KovaFile k(file, true);
    hid_t g = new_group(k.id, "g", false);
    // Step i holds i and 10 * i, so a row that ends up in the wrong place can be told by its
    // values.
    for (int i = 0; i < 5; ++i) append(g, i, {float(i), float(10 * i)});
    int err = 0, steps = 0;
    KV_SET_DATASET_NUM_TIMES(g, 6, err);  // more than stored: refused
    EXPECT_EQ(err, KV_ERR_GENERAL);
    KV_SET_DATASET_NUM_TIMES(g, 3, err);
    EXPECT_EQ(err, 0);
    KV_GET_DATASET_NUM_TIMES(g, steps, err);
    EXPECT_EQ(steps, 3);
    append(g, 9.0, {-1, -2});
    KV_GET_DATASET_NUM_TIMES(g, steps, err);
    EXPECT_EQ(steps, 4);
    // Four times are asked for although five are stored: the valid count decides, not the length
    // of the array.
    double times[4];
    KV_GET_DATASET_TIMES(g, 4, times, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(times[3], 9.0);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/g@NumTimes"], "[4]");
  EXPECT_EQ(h["/g/Times:data"], "[0.0, 1.0, 2.0, 9.0, 4.0]");  // extents never shrink
  EXPECT_EQ(h["/g/Values:data"], "[[0.0, 0.0], [1.0, 10.0], [2.0, 20.0], [-1.0, -2.0], [4.0, 40.0]]");
  // The new minimum -2 sits at the same position as time 9.0, so the extremes move with the row
  // they describe.
  EXPECT_EQ(h["/g/Mins:data"], "[0.0, 1.0, 2.0, -2.0, 4.0]");
}

TEST(KovaAppend, NumTimesZeroPutsTheNextStepFirst) {
  TempDir dir;
  KovaFile k(dir.file("z.h5"), true);
  hid_t g = new_group(k.id, "g", false);
  append(g, 0.0, {1, 1});
  append(g, 1.0, {2, 2});
  // Starts at -1 so that the 0 expected below has to come from the getter.
  int err = 0, steps = -1;
  KV_SET_DATASET_NUM_TIMES(g, 0, err);
  EXPECT_EQ(err, 0);
  KV_GET_DATASET_NUM_TIMES(g, steps, err);
  EXPECT_EQ(steps, 0);
  // With a count of 0 this append overwrites step 1, time and values alike, and the count becomes
  // 1. The former second step is then outside the count.
  append(g, 7.0, {3, 4});
  KV_GET_DATASET_NUM_TIMES(g, steps, err);
  EXPECT_EQ(steps, 1);
  double t = 0;
  KV_GET_DATASET_TIMES(g, 1, &t, err);
  EXPECT_EQ(t, 7.0);
  float row[2];
  KV_READ_SCALAR_VALUES_TIMESTEP(g, 1, 2, row, err);
  EXPECT_EQ(row[0], 3.0f);
  EXPECT_EQ(row[1], 4.0f);
  float max = 0;
  // The maximum is 4, not the 1 of the step that was overwritten, so the extremes are replaced
  // together with the row.
  KV_GET_DATASET_MAXS(g, 1, &max, err);
  EXPECT_EQ(max, 4.0f);
}

// A group from the plain creator keeps the width of its first step, here 3. Asking for more fails,
// asking for less succeeds without cutting anything, and a group that has no step yet is refused
// because there is no width to compare with.
TEST(KovaAppend, StandardLayoutCannotBeWidened) {
  TempDir dir;
  KovaFile k(dir.file("w.h5"), true);
  hid_t g = new_group(k.id, "g", false);
  append(g, 0.0, {1, 2, 3});
  int err = 0;
  KV_EXTEND_SCALAR_DATASET(g, 4, err);
  EXPECT_LT(err, 0);
  KV_EXTEND_SCALAR_DATASET(g, 2, err);  // narrower: nothing changes
  EXPECT_EQ(err, 0);
  int n = 0;
  KV_GET_DATASET_NUMVALS(g, n, err);
  EXPECT_EQ(n, 3);
  hid_t empty = new_group(k.id, "empty", false);
  KV_EXTEND_SCALAR_DATASET(empty, 4, err);  // no "Values" yet
  EXPECT_EQ(err, KV_ERR_GENERAL);
}
