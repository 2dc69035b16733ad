// Editing stored steps: block writes, point changes with the step's extremes
// recomputed, extremes set directly, and the activity flags.
#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

namespace {

// The compression level is passed on to the creator, with -1 for none. The null value is in place
// before the group is returned, so the steps that the tests append and change leave -999 out of
// their extremes.
hid_t scalar_group(hid_t fid, const std::string& path, int compression) {
  int err = 0;
  hid_t g = -1, p = -1;
  KV_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", compression, g, err);
  KV_CREATE_PROPERTY_GROUP(g, p, err);
  const float null_value = -999.0f;
  KV_WRITE_PROPERTY_FLOAT(p, "nullvalue", 1, &null_value, -1, err);
  return g;
}

}  // namespace

TEST(KovaEdit, BlockWritesExtendValuesButNotTimes) {
  TempDir dir;
  const std::string file = dir.file("e.h5");
  {
    KovaFile k(file, true);
    hid_t g = scalar_group(k.id, "g", 2);
    int err = 0;
    const float row[3] = {1, 2, 3};
    KV_WRITE_SCALAR_TIMESTEP(g, 0.0, 3, row, err);
    KV_WRITE_SCALAR_TIMESTEP(g, 1.0, 3, row, err);
    const float part[2] = {8, 9};
    // Two steps exist, and writing into step 4 makes "Values" four rows long. Step 3 and the
    // unwritten location 1 of step 4 read as 0, while "Times", "Mins" and "Maxs" stay at two
    // entries.
    KV_WRITE_SCALAR_TIMESTEP_PORTION(g, 4, 2, 2, part, err);
    EXPECT_EQ(err, 0);
    // Rows may grow but the width may not: the block would end at location 4 of a row that has 3.
    KV_WRITE_SCALAR_TIMESTEP_PORTION(g, 1, 2, 3, part, err);  // past the fixed width
    EXPECT_EQ(err, KV_ERR_SHAPE);
    // The extremes are set without looking at the row, which holds 1 to 3, and step 2 keeps its
    // own.
    KV_SET_DATASET_TIMESTEP_MIN_MAX(g, 1, -5.0f, 50.0f, err);
    EXPECT_EQ(err, 0);

    hid_t v = -1;
    KV_CREATE_VECTOR_DATASET(k.id, "v", "m/s", "Hours", -1, v, err);
    const float vec[4] = {1, 2, 3, 4};
    KV_WRITE_VECTOR_TIMESTEP(v, 0.0, 2, 2, vec, err);
    const float second[1] = {-7};
    // Replaces the single value 4 by -7; the three values around it must survive, as the data read
    // back below shows.
    KV_WRITE_VECTOR_TIMESTEP_PORTION(v, 1, 1, 1, 2, 2, second, err);  // location 2, component 2
    EXPECT_EQ(err, 0);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/g/Values:data"], "[[1.0, 2.0, 3.0], [1.0, 2.0, 3.0], [0.0, 0.0, 0.0], [0.0, 8.0, 9.0]]");
  EXPECT_EQ(h["/g/Times:data"], "[0.0, 1.0]");
  EXPECT_EQ(h["/g/Mins:data"], "[-5.0, 1.0]");
  EXPECT_EQ(h["/g/Maxs:data"], "[50.0, 3.0]");
  EXPECT_EQ(h["/v/Values:data"], "[[[1.0, 2.0], [3.0, -7.0]]]");
}

// Step 2 goes from 1, 5, 3, null to 1, 2, 3, 0.5. Its old maximum 5 is gone, so comparing the new
// values with the stored extremes is not enough: the whole row has to be searched again, which
// gives 0.5 and 3.
TEST(KovaEdit, ChangedValuesRecomputeTheStepExtremes) {
  TempDir dir;
  KovaFile k(dir.file("c.h5"), true);
  hid_t g = scalar_group(k.id, "g", -1);
  int err = 0;
  const float row[4] = {1, 5, 3, -999};
  KV_WRITE_SCALAR_TIMESTEP(g, 0.0, 4, row, err);
  KV_WRITE_SCALAR_TIMESTEP(g, 1.0, 4, row, err);
  const int locations[2] = {2, 4};
  const float values[2] = {2, 0.5f};  // the only maximum lowered, the null replaced
  KV_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(g, 2, 2, locations, values, err);
  // This call reports 1 on success, unlike the block writes, which report 0.
  EXPECT_EQ(err, 1);
  // Both steps start out identical, so a recomputation applied to the wrong step would show in the
  // first entries.
  float mins[2], maxs[2], back[4];
  KV_GET_DATASET_MINS(g, 2, mins, err);
  KV_GET_DATASET_MAXS(g, 2, maxs, err);
  EXPECT_EQ(mins[0], 1.0f);
  EXPECT_EQ(maxs[0], 5.0f);  // the other step is untouched
  EXPECT_EQ(mins[1], 0.5f);
  EXPECT_EQ(maxs[1], 3.0f);
  KV_READ_SCALAR_VALUES_TIMESTEP(g, 2, 4, back, err);
  EXPECT_EQ(std::vector<float>(back, back + 4), (std::vector<float>{1, 2, 3, 0.5f}));
  // Locations count from 1, so a row of four values accepts 1 to 4 and 5 is the first one refused.
  const int outside[1] = {5};
  KV_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(g, 1, 1, outside, values, err);
  EXPECT_EQ(err, KV_ERR_COUNT);
}

TEST(KovaEdit, ActivityFlagsGrowOneRowPerStep) {
  TempDir dir;
  const std::string file = dir.file("a.h5");
  {
    KovaFile k(file, true);
    hid_t g = scalar_group(k.id, "g", 4);
    int err = 0, step = 0;
    const unsigned char first[3] = {1, 0, 1}, second[3] = {0, 1, 0}, four[4] = {1, 1, 1, 1};
    // The first row fixes the width at 3. The two refused writes below add no row, which is why
    // the reserved step is number 2.
    KV_WRITE_ACTIVITY_TIMESTEP(g, 3, first, err);
    EXPECT_EQ(err, 0);
    KV_WRITE_ACTIVITY_TIMESTEP(g, 4, four, err);  // another width
    EXPECT_EQ(err, KV_ERR_SHAPE);
    KV_WRITE_ACTIVITY_TIMESTEP(g, 0, four, err);
    EXPECT_EQ(err, KV_ERR_COUNT_BELOW_ONE);
    KV_INITIALIZE_ACTIVITY_TIMESTEP(g, 3, step, err);
    EXPECT_EQ(step, 2);
    // The pointer starts at the value for the first location written, not at location 1. Location
    // 1 keeps the 0 of the reserved row.
    KV_WRITE_ACTIVITY_TIMESTEP_PORTION(g, 2, 2, 2, second + 1, err);  // locations 2..3 = (1, 0)
    EXPECT_EQ(err, 0);
    // The flags are stored as unsigned bytes but read back into an int array, so the reader
    // converts them.
    int n = 0, flags[3];
    KV_GET_DATASET_NUMACTIVE(g, n, err);
    EXPECT_EQ(n, 3);
    KV_READ_ACTIVITY_TIMESTEP(g, 2, 3, flags, err);
    EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int>{0, 1, 0}));
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/g/Active:dtype"], "|u1");
  EXPECT_EQ(h["/g/Active:maxshape"], "(None, 3)");
  EXPECT_EQ(h["/g/Active:chunks"], "(1, 3)");
  EXPECT_EQ(h["/g/Active:level"], "4");
  EXPECT_EQ(h["/g/Active:data"], "[[1, 0, 1], [0, 1, 0]]");
}

// Cutting a group back to its first steps: every array shrinks, the next
// append follows the kept steps, and the group paths below a root are found
// by their "Times" (h5py reads the file).
TEST(KovaEdit, KeepFirstStepsShrinksEveryArray) {
  TempDir dir;
  const std::string file = dir.file("k.h5");
  {
    KovaFile k(file, true);
    hid_t g = scalar_group(k.id, "Sim/a", 2);
    int err = 0;
    for (int t = 0; t < 5; ++t) {
      const float row[2] = {static_cast<float>(t), 10.0f * t};
      KV_WRITE_SCALAR_TIMESTEP(g, t, 2, row, err);
    }
    hid_t v = -1;
    KV_CREATE_VECTOR_DATASET(k.id, "Sim/deeper/v", "m/s", "Hours", -1, v, err);
    const float vec[4] = {1, 2, 3, 4};
    KV_WRITE_VECTOR_TIMESTEP(v, 0.0, 2, 2, vec, err);
    KV_WRITE_VECTOR_TIMESTEP(v, 1.0, 2, 2, vec, err);
    std::vector<std::string> paths;
    // The paths returned include the root that was asked for. "Sim/deeper" is searched but not
    // listed, as it has no "Times" of its own.
    kv_dataset_group_paths(k.id, "Sim", paths, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(paths, (std::vector<std::string>{"Sim/a", "Sim/deeper/v"}));
    // A root that does not exist is an error, not an empty list.
    kv_dataset_group_paths(k.id, "Nothing", paths, err);
    EXPECT_LT(err, 0);

    // Unlike a lower "NumTimes", this cuts the arrays themselves. Of five steps two remain, so the
    // append below becomes step 3 and the old times 2, 3 and 4 are gone from the file.
    kv_keep_first_steps(g, 2, err);
    EXPECT_EQ(err, 0);
    const float row[2] = {7.0f, 8.0f};
    KV_WRITE_SCALAR_TIMESTEP(g, 9.0, 2, row, err);
    int n = 0;
    KV_GET_DATASET_NUM_TIMES(g, n, err);
    EXPECT_EQ(n, 3);
    // Keeping 0 steps is allowed and empties the group; a negative count is refused.
    kv_keep_first_steps(v, 0, err);
    EXPECT_EQ(err, 0);
    kv_keep_first_steps(v, -1, err);
    EXPECT_EQ(err, KV_ERR_COUNT);
    // Closed before the deletion because HDF5 keeps an unlinked object alive until its last open
    // handle is closed.
    KV_CLOSE_GROUP(v, err);
    kv_delete_group(k.id, "Sim/deeper/v", err);
    EXPECT_EQ(err, 0);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/Sim/a/Times:data"], "[0.0, 1.0, 9.0]");
  EXPECT_EQ(h["/Sim/a/Values:data"], "[[0.0, 0.0], [1.0, 10.0], [7.0, 8.0]]");
  EXPECT_EQ(h["/Sim/a/Mins:data"], "[0.0, 1.0, 7.0]");
  EXPECT_EQ(h["/Sim/a/Maxs:data"], "[0.0, 10.0, 8.0]");
  EXPECT_EQ(h.count("/Sim/deeper/v/Times:data"), 0u);
}
