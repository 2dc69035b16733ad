// KOVA time-step append: one more step (time, row of values, minimum and
// maximum) at the end of a scalar or vector dataset group.
//
// An append first checks everything it will touch (group kind, n and c,
// ranks, widths, element classes, room in the maximum extents, "Mins" and
// "Maxs" present together) and only then writes, so a refused append leaves
// the group as it was.
//
// "NumTimes", when present, is the number of valid steps: the new step goes
// right after them (position NumTimes, counted from 0) and "NumTimes" grows
// by one.  Without it the step goes after every stored entry.
#include <algorithm>

#include "kova/kova.h"
#include "kova/kova_dataset_core.h"

namespace zeb {
using namespace kova;

namespace {

// An array that grows by one entry per step ("Times", "Mins", "Maxs").
struct StepArray {
  bool exists = false;
  hsize_t pos = 0;  // where the new entry goes
};

struct StepPlan {
  int level = -1;               // deflate level, -1 none
  int num_times_new = -1;       // "NumTimes" after the append, -1 when absent
  StepArray times, mins, maxs;
  bool values_exist = false;
  hsize_t values_rows = 0;      // rows "Values" must have after the append
  bool widenable = false;
  float fill = 0.0f;
  int step = 0;                 // 1-based step number of the new step
};

hsize_t next_position(hsize_t extent, int num_times_new) {
  if (num_times_new >= 1 && extent >= static_cast<hsize_t>(num_times_new - 1))
    return static_cast<hsize_t>(num_times_new - 1);
  return extent;
}

int check_step_array(hid_t gid, const char* name, int num_times_new, int bad_rank, StepArray& a) {
  a.exists = dataset_exists(gid, name);
  if (!a.exists) return 0;
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, name, dset, info) < 0) return KV_ERR_SHAPE;
  if (info.rank != 1) return bad_rank;
  if (info.cls != H5T_FLOAT) return KV_ERR_SHAPE;
  a.pos = next_position(info.dims[0], num_times_new);
  if (info.maxdims[0] != H5S_UNLIMITED && a.pos + 1 > info.maxdims[0]) return KV_ERR_SHAPE;
  return 0;
}

// c = 0 for a scalar step.
int plan_step(hid_t gid, int n, int c, StepPlan& p) {
  if (n < 1 || c < 0) return KV_ERR_COUNT_BELOW_ONE;
  const bool vector = c > 0;
  if (dataset_kind(gid) != (vector ? 2 : 1)) return KV_ERR_SHAPE;
  int s = read_int_attr(gid, "DatasetCompression", 1, &p.level);
  if (s < 0) return s;
  if (p.level < -1 || p.level > 9) return KV_ERR_SHAPE;
  int num_times = -1;
  if (read_num_times_attr(gid, num_times) && num_times >= 0) p.num_times_new = num_times + 1;

  s = check_step_array(gid, "Times", p.num_times_new, KV_ERR_GENERAL, p.times);
  if (s < 0) return s;
  p.step = p.num_times_new >= 1 ? p.num_times_new : (p.times.exists ? static_cast<int>(p.times.pos) + 1 : 1);

  p.values_exist = dataset_exists(gid, "Values");
  p.values_rows = static_cast<hsize_t>(p.step);
  if (p.values_exist) {
    Handle dset;
    DsetInfo info;
    if (open_dataset(gid, "Values", dset, info) < 0 || info.rank != (vector ? 3 : 2) ||
        info.dims[1] != static_cast<hsize_t>(n) || (vector && info.dims[2] != static_cast<hsize_t>(c)) ||
        info.cls != H5T_FLOAT)
      return KV_ERR_SHAPE;
    p.values_rows = std::max(next_position(info.dims[0], p.num_times_new) + 1, p.values_rows);
    if (info.maxdims[0] != H5S_UNLIMITED && p.values_rows > info.maxdims[0]) return KV_ERR_SHAPE;
  }

  s = check_step_array(gid, "Mins", p.num_times_new, KV_ERR_SHAPE, p.mins);
  if (s < 0) return s;
  s = check_step_array(gid, "Maxs", p.num_times_new, KV_ERR_SHAPE, p.maxs);
  if (s < 0) return s;
  if (p.mins.exists != p.maxs.exists) return KV_ERR_MINMAX;

  if (!vector && attr_exists(gid, "DatasetExtendFillValue")) {
    p.widenable = true;
    s = read_float_attr(gid, "DatasetExtendFillValue", 1, &p.fill);
    if (s < 0) return s;
  }
  return 0;
}

// A new extendible one-dimensional array holding one entry.
int create_step_array(hid_t gid, const char* name, int level, hid_t file_type, hid_t mem_type,
                      const void* value) {
  CreationRecord rec(1, true, level);
  rec.set_dim(0, 1, H5S_UNLIMITED, 10);
  return write_array(gid, name, rec, file_type, mem_type, value);
}

int create_values(hid_t gid, const StepPlan& p, int n, int c) {
  const hsize_t nn = static_cast<hsize_t>(n);
  CreationRecord rec(c > 0 ? 3 : 2, true, p.level);
  rec.set_dim(0, 1, H5S_UNLIMITED, 1);
  if (p.widenable) {
    rec.set_dim(1, nn, H5S_UNLIMITED, std::min<hsize_t>(nn, 50));
    rec.set_fill(H5T_NATIVE_FLOAT, &p.fill);
  } else {
    rec.set_dim(1, nn, nn, nn);
  }
  if (c > 0) rec.set_dim(2, static_cast<hsize_t>(c), static_cast<hsize_t>(c), static_cast<hsize_t>(c));
  Handle space = space_handle(H5Screate_simple(rec.rank, rec.current.data(), rec.maximum.data()));
  Handle dcpl = plist_handle(rec.make_dcpl());
  if (!space.ok() || !dcpl.ok()) return KV_ERR_GENERAL;
  Handle dset = dset_handle(
      H5Dcreate2(gid, "Values", H5T_NATIVE_FLOAT, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
  if (!dset.ok()) return h5status(dset.get());
  dset.reset();
  const int data_type = 0;  // 32-bit float values
  return write_int_attr(gid, "Data Type", 1, &data_type);
}

int append_entry(hid_t gid, const char* name, const StepArray& a, int level, hid_t file_type,
                 hid_t mem_type, const void* value) {
  if (!a.exists) return create_step_array(gid, name, level, file_type, mem_type, value);
  const hsize_t one = 1;
  return write_block(gid, name, mem_type, 1, &a.pos, &one, value);
}

// Writes the planned time, minimum and maximum and makes room for the row.
int commit_step(hid_t gid, const StepPlan& p, double time, int n, int c, float min, float max) {
  int s = 0;
  if (p.num_times_new >= 1) s = write_int_attr(gid, "NumTimes", 1, &p.num_times_new);
  if (s >= 0) s = append_entry(gid, "Times", p.times, p.level, double_file_type(), H5T_NATIVE_DOUBLE, &time);
  if (s >= 0 && !p.values_exist) s = create_values(gid, p, n, c);
  if (s >= 0) {
    Handle dset;
    DsetInfo info;
    s = open_dataset(gid, "Values", dset, info);
    hsize_t target[3] = {p.values_rows, info.dims[1], info.dims[2]};
    if (s >= 0) s = extend_at_least(dset.get(), info.rank, target);
  }
  if (s >= 0) s = append_entry(gid, "Mins", p.mins, p.level, H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT, &min);
  if (s >= 0) s = append_entry(gid, "Maxs", p.maxs, p.level, H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT, &max);
  return s;
}

// The whole append: plan, commit, then the row of values.
int append_step(hid_t gid, double time, int n, int c, const float* values, const float* given_min,
                const float* given_max, int& step) {
  StepPlan p;
  int s = plan_step(gid, n, c, p);
  if (s < 0) return s;
  float min = 0.0f, max = 0.0f;
  if (given_min) {
    min = *given_min;
    max = *given_max;
  } else if (c > 0) {
    vector_min_max(gid, n, c, values, min, max);
  } else {
    scalar_min_max(gid, n, values, min, max);
  }
  s = commit_step(gid, p, time, n, c, min, max);
  if (s < 0) return s;
  step = p.step;
  if (!values) return 0;
  const hsize_t start[3] = {static_cast<hsize_t>(p.step - 1), 0, 0};
  const hsize_t count[3] = {1, static_cast<hsize_t>(n), static_cast<hsize_t>(c)};
  return write_block(gid, "Values", H5T_NATIVE_FLOAT, c > 0 ? 3 : 2, start, count, values);
}

}  // namespace

void KV_WRITE_SCALAR_TIMESTEP(hid_t gid, double time, int n, const float* values, int& error) {
  int step = 0;
  error = append_step(gid, time, n, 0, values, nullptr, nullptr, step);
}

void KV_WRITE_VECTOR_TIMESTEP(hid_t gid, double time, int n, int c, const float* values, int& error) {
  int step = 0;
  error = c < 1 ? KV_ERR_COUNT_BELOW_ONE : append_step(gid, time, n, c, values, nullptr, nullptr, step);
}

void KV_WRITE_SCALAR_TS_MIN_MAX(hid_t gid, double time, int n, const float* values, float min,
                                float max, int& error) {
  int step = 0;
  error = append_step(gid, time, n, 0, values, &min, &max, step);
}

void KV_WRITE_VECTOR_TS_MIN_MAX(hid_t gid, double time, int n, int c, const float* values,
                                float min, float max, int& error) {
  int step = 0;
  error = c < 1 ? KV_ERR_COUNT_BELOW_ONE : append_step(gid, time, n, c, values, &min, &max, step);
}

void KV_INITIALIZE_SCALAR_TIMESTEP(hid_t gid, double time, int n, float min, float max, int& step,
                                   int& error) {
  error = append_step(gid, time, n, 0, nullptr, &min, &max, step);
}

void KV_INITIALIZE_VECTOR_TIMESTEP(hid_t gid, double time, int n, int c, float min, float max,
                                   int& step, int& error) {
  error = c < 1 ? KV_ERR_COUNT_BELOW_ONE : append_step(gid, time, n, c, nullptr, &min, &max, step);
}

void KV_EXTEND_SCALAR_DATASET(hid_t gid, int n, int& error) {
  Handle dset;
  {
    QuietErrors quiet;
    dset = dset_handle(H5Dopen2(gid, "Values", H5P_DEFAULT));
  }
  if (!dset.ok()) {
    error_list_add("Error: couldn't extend this stupid data set");
    error = KV_ERR_GENERAL;
    return;
  }
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0) {
    error_list_add("Error-Dataset Values are not simple");
    error = KV_ERR_GENERAL;
    return;
  }
  hsize_t dims[2];
  if (H5Sget_simple_extent_ndims(space.get()) != 2 || H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0) {
    error_list_add("Error-Can't get dataset info or rank is wrong");
    error = KV_ERR_GENERAL;
    return;
  }
  // Widen, never narrow: a smaller n leaves the stored columns in place.
  const hsize_t target[2] = {dims[0], static_cast<hsize_t>(std::max(n, 0))};
  error = extend_at_least(dset.get(), 2, target);
  if (error < 0) error_list_add("Error-Can't extend the space of the Data Set");
}

}  // namespace zeb
