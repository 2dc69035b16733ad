// Dataset groups: re-creation replaces the old group, and the descriptive
// attributes keep their write-once or overwrite rules.
#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

TEST(KovaDatasetGroup, RecreationReplacesTheOldGroup) {
  TempDir dir;
  const std::string file = dir.file("d.h5");
  {
    KovaFile k(file, true);
    int err = 0;
    hid_t g = -1;
    KV_CREATE_SCALAR_DATASET(k.id, "Run1/deep/wse", "m", "Hours", -1, g, err);
    const float row[2] = {1, 2};
    KV_WRITE_SCALAR_TIMESTEP(g, 0.0, 2, row, err);
    KV_DATASET_REFTIME(g, 1.0, err);
    KV_CLOSE_GROUP(g, err);
    // The same path again, as a vector group: a new empty group.
    KV_CREATE_VECTOR_DATASET(k.id, "Run1/deep/wse", "m/s", "Hours", 2, g, err);
    EXPECT_EQ(err, 1);
    int steps = -1;
    KV_GET_DATASET_NUM_TIMES(g, steps, err);
    EXPECT_EQ(err, KV_ERR_SHAPE);  // no "Times" yet
    bool uses = true;
    KV_USE_REFTIME(g, uses, err);
    EXPECT_FALSE(uses);
  }
  Inspection h = inspect(file);
  EXPECT_EQ(h["/Run1/deep/wse@Grouptype"], "['DATASET VECTOR']");
  EXPECT_EQ(h["/Run1/deep/wse@DatasetUnits"], "['m/s']");
  EXPECT_EQ(h.count("/Run1/deep/wse/Times:data"), 0u);
  EXPECT_EQ(h.count("/Run1/deep@Grouptype"), 0u);
  EXPECT_EQ(h.count("/Run1@Grouptype"), 0u);
}

TEST(KovaDatasetGroup, AttributeRules) {
  TempDir dir;
  KovaFile k(dir.file("a.h5"), true);
  int err = 0;
  hid_t s = -1, v = -1;
  KV_CREATE_SCALAR_DATASET(k.id, "s", "m", "Hours", -1, s, err);
  KV_CREATE_VECTOR_DATASET(k.id, "v", "m/s", "Hours", -1, v, err);

  // "Reftime" is written once; a second write fails and keeps the first.
  KV_DATASET_REFTIME(s, 2451545.0, err);
  EXPECT_EQ(err, 0);
  KV_WRITE_REFTIME(s, 1.0, err);
  EXPECT_LT(err, 0);
  double reftime = 0;
  KV_READ_REFTIME(s, reftime, err);
  EXPECT_EQ(reftime, 2451545.0);

  // Location codes are overwritten.
  int code = -1, ci = -1, cj = -1, ck = -1;
  KV_SCALAR_DATA_LOCATION(s, 3, err);
  KV_SCALAR_DATA_LOCATION(s, 4, err);
  KV_GET_SCALAR_DATA_LOC(s, code, err);
  EXPECT_EQ(code, 4);
  KV_VECTOR_3D_DATA_LOCS(v, 1, 2, 3, err);
  KV_GET_VECTOR_3D_DATA_LOCS(v, ci, cj, ck, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ci * 100 + cj * 10 + ck, 123);
  KV_GET_VECTOR_2D_DATA_LOCS(s, ci, cj, err);  // never written there
  EXPECT_LT(err, 0);

  // The local-axes flag: absent reads as 0 with the read's negative status.
  int flag = 7;
  KV_ARE_VECTORS_IN_LOCAL_COORDS(v, flag, err);
  EXPECT_EQ(flag, 0);
  EXPECT_LT(err, 0);
  KV_VECTORS_IN_LOCAL_COORDS(v, err);
  KV_ARE_VECTORS_IN_LOCAL_COORDS(v, flag, err);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(err, 0);

  // The group literally named after its kind.
  hid_t inner = -1, found = -1;
  KV_CREATE_SCALAR_DATASET(s, "DATASET SCALAR", "m", "Hours", -1, inner, err);
  KV_SCALAR_DATASET_GROUP_ID(s, found, err);
  EXPECT_EQ(err, 1);
  EXPECT_GE(found, 0);
  KV_VECTOR_DATASET_GROUP_ID(s, found, err);
  EXPECT_LT(err, 0);

  // The widenable form reports 1 and carries its fill value.
  hid_t w = -1;
  KV_CREATE_SCALAR_DSET_EXTNDBL(k.id, "w", "m", "Hours", -9.0f, 1, w, err);
  EXPECT_EQ(err, 1);
  EXPECT_GE(w, 0);
}
