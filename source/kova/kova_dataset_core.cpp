// KOVA dataset groups: shared internals (see kova_dataset_core.h).
#include "kova/kova_dataset_core.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zeb::kova {

// Reads and writes blocks of the arrays in a dataset group and derives step counts, value counts
// and extremes. Access starts with open_dataset, which fills a DsetInfo with rank, extents and
// class; read_block checks its block against those extents, while write_block grows the array to
// fit. Scalar values may be stored densely or beside an Indices array that names the location of
// each column, and count_values and read_scalar_step handle both layouts. Block routines return 0
// on success, the counting routines 1.
int open_dataset(hid_t gid, const char* name, Handle& dset, DsetInfo& info) {
  {
    QuietErrors quiet;
    dset = dset_handle(H5Dopen2(gid, name, H5P_DEFAULT));
  }
  if (!dset.ok()) return KV_ERR_SHAPE;
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0) return KV_ERR_SHAPE;
  info.rank = H5Sget_simple_extent_ndims(space.get());
  if (info.rank < 0 || info.rank > 3) return KV_ERR_SHAPE;
  H5Sget_simple_extent_dims(space.get(), info.dims, info.maxdims);
  Handle type = type_handle(H5Dget_type(dset.get()));
  info.cls = H5Tget_class(type.get());
  info.size = H5Tget_size(type.get());
  return 0;
}

int read_block(hid_t dset, const DsetInfo& info, hid_t mem_type, const hsize_t* start,
               const hsize_t* count, void* buf) {
  hsize_t total = 1;
  for (int i = 0; i < info.rank; ++i) {
    // With 10 rows, start 9 and count 1 pass (10 <= 10) and start 10 fails. An empty block inside
    // the extents succeeds without touching buf.
    if (start[i] + count[i] > info.dims[i]) return KV_ERR_COUNT;
    total *= count[i];
  }
  if (total == 0) return 0;
  Handle fspace = space_handle(H5Dget_space(dset));
  if (H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0)
    return KV_ERR_COUNT;
  Handle mspace = space_handle(H5Screate_simple(info.rank, count, nullptr));
  return h5status(H5Dread(dset, mem_type, mspace.get(), fspace.get(), H5P_DEFAULT, buf));
}

int write_block(hid_t gid, const char* name, hid_t mem_type, int rank, const hsize_t* start,
                const hsize_t* count, const void* buf) {
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, name, dset, info) < 0 || info.rank != rank) return KV_ERR_SHAPE;
  if (info.cls != H5Tget_class(mem_type)) return KV_ERR_SHAPE;
  hsize_t target[3];
  for (int i = 0; i < rank; ++i) {
    target[i] = start[i] + count[i];
    if (info.maxdims[i] != H5S_UNLIMITED && target[i] > info.maxdims[i]) return KV_ERR_SHAPE;
  }
  int s = extend_at_least(dset.get(), rank, target);
  if (s < 0) return s;
  // The file dataspace is fetched after the extension; one taken earlier would still have the old
  // extents, and the selection could fall outside it.
  Handle fspace = space_handle(H5Dget_space(dset.get()));
  if (H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0)
    return KV_ERR_SHAPE;
  Handle mspace = space_handle(H5Screate_simple(rank, count, nullptr));
  return h5status(H5Dwrite(dset.get(), mem_type, mspace.get(), fspace.get(), H5P_DEFAULT, buf));
}

int dataset_kind(hid_t gid) {
  std::string type;
  if (read_string_attr(gid, "Grouptype", type) < 0) return 0;
  if (type == KV_GT_DATASET_SCALAR) return 1;
  if (type == KV_GT_DATASET_VECTOR) return 2;
  return 0;
}

int count_steps(hid_t gid, int& steps) {
  if (dataset_kind(gid) == 0) return KV_ERR_SHAPE;
  Handle times;
  DsetInfo info;
  if (open_dataset(gid, "Times", times, info) < 0 || info.rank != 1) return KV_ERR_SHAPE;
  int num_times = -1;
  // A non-negative NumTimes takes precedence over the length of Times: 10 stored times with
  // NumTimes 7 count as 7 steps.
  if (read_num_times_attr(gid, num_times) && num_times >= 0) {
    steps = num_times;
  } else {
    steps = static_cast<int>(info.dims[0]);
  }
  return 1;
}

namespace {

bool has_indices(hid_t gid) { return dataset_exists(gid, "Indices"); }

// "Indices" must be an integer array of the same rows and columns as "Values".
int open_indices(hid_t gid, const DsetInfo& values, Handle& idx, DsetInfo& info) {
  // Equal extents let column j of Indices name the location of column j of Values, so one start
  // and count serve both reads.
  if (open_dataset(gid, "Indices", idx, info) < 0 || info.rank != 2 || info.cls != H5T_INTEGER ||
      info.dims[0] != values.dims[0] || info.dims[1] != values.dims[1])
    return KV_ERR_SHAPE;
  return 0;
}

}  // namespace

int count_values(hid_t gid, int& n) {
  const int kind = dataset_kind(gid);
  Handle values;
  DsetInfo vinfo;
  if (kind == 0 || open_dataset(gid, "Values", values, vinfo) < 0) return KV_ERR_SHAPE;
  if (kind == 2) {
    if (vinfo.rank != 3) return KV_ERR_SHAPE;
    // The middle of the three extents is the value count for vectors; Indices plays no part.
    n = static_cast<int>(vinfo.dims[1]);
    return 1;
  }
  if (vinfo.rank != 2) return KV_ERR_SHAPE;
  if (!has_indices(gid)) {
    n = static_cast<int>(vinfo.dims[1]);
    return 1;
  }
  Handle idx;
  DsetInfo iinfo;
  if (open_indices(gid, vinfo, idx, iinfo) < 0) return KV_ERR_SHAPE;
  if (iinfo.dims[0] == 0) { n = 0; return 1; }
  int found = 0;
  std::vector<int> block;
  for (hsize_t j0 = 0; j0 < iinfo.dims[1]; j0 += kIndexBlock) {
    const hsize_t len = std::min(kIndexBlock, iinfo.dims[1] - j0);
    block.resize(len);
    const hsize_t start[2] = {0, j0}, count[2] = {1, len};
    int s = read_block(idx.get(), iinfo, H5T_NATIVE_INT, start, count, block.data());
    if (s < 0) return s;
    // Entries of -1 are unused columns: a first row of 3, 7, -1, -1 counts 2.
    found += static_cast<int>(std::count_if(block.begin(), block.end(), [](int L) { return L != -1; }));
  }
  n = found;
  return 1;
}

int read_scalar_step(hid_t gid, int step, int n, float* out) {
  if (dataset_kind(gid) != 1) return KV_ERR_SHAPE;
  Handle values;
  DsetInfo vinfo;
  if (open_dataset(gid, "Values", values, vinfo) < 0 || vinfo.rank != 2 || vinfo.cls != H5T_FLOAT)
    return KV_ERR_SHAPE;
  // Steps count from 1. This test must precede the cast, where step 0 would wrap to a huge
  // unsigned row.
  if (step < 1 || n < 0) return KV_ERR_COUNT;
  const hsize_t row = static_cast<hsize_t>(step - 1);
  if (!has_indices(gid)) {
    const hsize_t start[2] = {row, 0}, count[2] = {1, static_cast<hsize_t>(n)};
    return read_block(values.get(), vinfo, H5T_NATIVE_FLOAT, start, count, out);
  }
  Handle idx;
  DsetInfo iinfo;
  if (open_indices(gid, vinfo, idx, iinfo) < 0) return KV_ERR_SHAPE;
  // With no columns the loop below never runs, so read_block could not catch a row out of range.
  if (row >= vinfo.dims[0]) return KV_ERR_COUNT;
  std::vector<int> locs;
  std::vector<float> vals;
  for (hsize_t j0 = 0; j0 < vinfo.dims[1]; j0 += kIndexBlock) {
    const hsize_t len = std::min(kIndexBlock, vinfo.dims[1] - j0);
    locs.resize(len);
    vals.resize(len);
    const hsize_t start[2] = {row, j0}, count[2] = {1, len};
    int s = read_block(idx.get(), iinfo, H5T_NATIVE_INT, start, count, locs.data());
    if (s >= 0) s = read_block(values.get(), vinfo, H5T_NATIVE_FLOAT, start, count, vals.data());
    if (s < 0) return s;
    // Locations count from 1: location 3 fills out[2]. Those outside 1..n, including -1, are
    // skipped, entries of out that no column names keep the caller's content, and a repeated
    // location takes the last value.
    for (hsize_t j = 0; j < len; ++j)
      if (locs[j] >= 1 && locs[j] <= n) out[locs[j] - 1] = vals[j];
  }
  return 0;
}

namespace {

// The quiet guard covers the whole probe, so neither a missing group nor a missing nullvalue is
// reported; both mean that there is no null value.
bool read_null_value(hid_t gid, float& null_value) {
  QuietErrors quiet;
  hid_t pg = H5Gopen2(gid, "PROPERTIES", H5P_DEFAULT);
  if (pg < 0) return false;
  Handle props = group_handle(pg);
  return read_1d_by_class(pg, "nullvalue", 1, H5T_FLOAT, H5T_NATIVE_FLOAT, &null_value) >= 0;
}

}  // namespace

void scalar_min_max(hid_t gid, int n, const float* values, float& min, float& max) {
  float null_value = 0.0f;
  const bool has_null = read_null_value(gid, null_value);
  double lo = DBL_MAX, hi = -DBL_MAX;
  bool taken = false;
  for (int i = 0; i < n; ++i) {
    // Exact comparison works because the null value is read as float, the type of the values. With
    // null -999, the values -999, 2, 5 give 2 and 5.
    if (has_null && values[i] == null_value) continue;
    lo = std::min(lo, static_cast<double>(values[i]));
    hi = std::max(hi, static_cast<double>(values[i]));
    taken = true;
  }
  // Nothing was taken, because n is 0 or the values are all null: both results become the null
  // value, or 0 without one.
  if (!taken) lo = hi = null_value;
  min = static_cast<float>(lo);
  max = static_cast<float>(hi);
}

void vector_min_max(hid_t gid, int n, int c, const float* values, float& min, float& max) {
  float null_value = 0.0f;
  const bool has_null = read_null_value(gid, null_value);
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    const float* vec = values + static_cast<size_t>(i) * static_cast<size_t>(c);
    for (int k = 0; k < c; ++k) {
      if (has_null && vec[k] == null_value) continue;
      sum += static_cast<double>(vec[k]) * vec[k];
    }
    // Squares are compared and the root is taken once at the end: vectors (3,4) and (0,2) sum to
    // 25 and 4, giving maximum 5 and minimum 2.
    lo = std::min(lo, sum);
    hi = std::max(hi, sum);
  }
  min = static_cast<float>(std::sqrt(lo));
  max = static_cast<float>(std::sqrt(hi));
}

}  // namespace zeb::kova
