// KOVA editing of stored steps: block writes into a step's values, point
// changes with the step's minimum and maximum recomputed, the minimum and
// maximum set directly, the per-step activity flags ("Active", 8-bit, one row
// per step and one column per location) and the number of valid steps
// ("NumTimes").
//
// Block writes extend an array where its maximum extent allows (new slots
// hold the fill value) and leave "Times", "Mins" and "Maxs" alone.
#include <algorithm>

#include "kova/kova.h"
#include "kova/kova_dataset_core.h"

namespace zeb {
using namespace kova;

// Step and location are 1-based here and zero-based in the file: step 3, first 11, n 5 covers row
// 2, columns 10 to 14. The range test comes before the casts because hsize_t is unsigned and a
// zero or negative argument would wrap to a huge offset.
void KV_WRITE_SCALAR_TIMESTEP_PORTION(hid_t gid, int step, int n, int first, const float* values,
                                      int& error) {
  if (step < 1 || first < 1 || n < 1) { error = KV_ERR_COUNT; return; }
  const hsize_t start[2] = {static_cast<hsize_t>(step - 1), static_cast<hsize_t>(first - 1)};
  const hsize_t count[2] = {1, static_cast<hsize_t>(n)};
  error = write_block(gid, "Values", H5T_NATIVE_FLOAT, 2, start, count, values);
}

// The buffer is dense, n * c floats with the components of one location side by side. Step 2,
// first 4, first_comp 2, n 3, c 2 gives start (1, 3, 1) and count (1, 3, 2), so six floats are
// taken and component 1 keeps what is stored.
void KV_WRITE_VECTOR_TIMESTEP_PORTION(hid_t gid, int step, int n, int c, int first, int first_comp,
                                      const float* values, int& error) {
  if (step < 1 || first < 1 || first_comp < 1 || n < 1 || c < 1) { error = KV_ERR_COUNT; return; }
  const hsize_t start[3] = {static_cast<hsize_t>(step - 1), static_cast<hsize_t>(first - 1),
                            static_cast<hsize_t>(first_comp - 1)};
  const hsize_t count[3] = {1, static_cast<hsize_t>(n), static_cast<hsize_t>(c)};
  error = write_block(gid, "Values", H5T_NATIVE_FLOAT, 3, start, count, values);
}

// "Maxs" is written only after "Mins" succeeded, and the values are stored as given, without
// comparing them with the step's data.
void KV_SET_DATASET_TIMESTEP_MIN_MAX(hid_t gid, int step, float min, float max, int& error) {
  if (step < 1) { error = KV_ERR_COUNT; return; }
  const hsize_t pos = static_cast<hsize_t>(step - 1), one = 1;
  error = write_block(gid, "Mins", H5T_NATIVE_FLOAT, 1, &pos, &one, &min);
  if (error >= 0) error = write_block(gid, "Maxs", H5T_NATIVE_FLOAT, 1, &pos, &one, &max);
}

void KV_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(hid_t gid, int step, int k, const int* locations,
                                            const float* values, int& error) {
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, "Values", dset, info) < 0 || info.rank != 2 || info.cls != H5T_FLOAT) {
    error = KV_ERR_SHAPE;
    return;
  }
  // Unlike the portion writes, this never grows the array: the step must already have a row in
  // "Values".
  if (step < 1 || k < 1 || static_cast<hsize_t>(step) > info.dims[0]) { error = KV_ERR_COUNT; return; }
  // 1. The points (row step-1, column L-1); "Indices" is not consulted.
  std::vector<hsize_t> points;
  // Every location is checked before the write below, so one bad entry refuses the whole change
  // and leaves the stored values as they were. Step 3 with location 5 becomes the point (2, 4).
  for (int j = 0; j < k; ++j) {
    const int L = locations[j];
    if (L < 1 || static_cast<hsize_t>(L) > info.dims[1]) { error = KV_ERR_COUNT; return; }
    points.push_back(static_cast<hsize_t>(step - 1));
    points.push_back(static_cast<hsize_t>(L - 1));
  }
  Handle fspace = space_handle(H5Dget_space(dset.get()));
  const hsize_t npts = static_cast<hsize_t>(k);
  H5Sselect_elements(fspace.get(), H5S_SELECT_SET, npts, points.data());
  // The memory side is a flat list of k floats, and HDF5 keeps the order of selected elements, so
  // values[j] lands at locations[j] even when the locations are unsorted.
  Handle mspace = space_handle(H5Screate_simple(1, &npts, nullptr));
  error = h5status(H5Dwrite(dset.get(), H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, values));
  if (error < 0) return;
  dset.reset();

  // 2-3. The whole step again, and its minimum and maximum.
  int n = 0;
  error = count_values(gid, n);
  if (error < 0) return;
  // Zeros give a defined value to positions that the step's "Indices" row does not name, since
  // read_scalar_step leaves those untouched and scalar_min_max looks at all n entries.
  std::vector<float> row(static_cast<size_t>(n), 0.0f);
  error = read_scalar_step(gid, step, n, row.data());
  if (error < 0) return;
  float min = 0.0f, max = 0.0f;
  scalar_min_max(gid, n, row.data(), min, max);

  // 4. Stored when both arrays exist.
  if (dataset_exists(gid, "Mins") && dataset_exists(gid, "Maxs")) {
    const hsize_t pos = static_cast<hsize_t>(step - 1), one = 1;
    error = write_block(gid, "Mins", H5T_NATIVE_FLOAT, 1, &pos, &one, &min);
    if (error >= 0) error = write_block(gid, "Maxs", H5T_NATIVE_FLOAT, 1, &pos, &one, &max);
    if (error < 0) return;
  }
  error = 1;
}

// Makes sure there is a row of flags to fill and returns its 1-based number in step. It writes no
// flags beyond the zeros of a newly created array; KV_WRITE_ACTIVITY_TIMESTEP calls it and then
// stores the real row.
void KV_INITIALIZE_ACTIVITY_TIMESTEP(hid_t gid, int n, int& step, int& error) {
  if (n < 1) { error = KV_ERR_COUNT_BELOW_ONE; return; }
  if (dataset_kind(gid) == 0) { error = KV_ERR_SHAPE; return; }
  int level = -1;
  error = read_int_attr(gid, "DatasetCompression", 1, &level);
  if (error < 0) return;
  if (!dataset_exists(gid, "Active")) {
    const hsize_t nn = static_cast<hsize_t>(n);
    CreationRecord rec(2, true, level);
    rec.set_dim(0, 1, H5S_UNLIMITED, 1);
    // The location dimension has its maximum equal to n, so the width is settled by the first
    // call, and later calls must pass the same n. Only the step dimension can grow.
    rec.set_dim(1, nn, nn, nn);
    std::vector<unsigned char> zeros(static_cast<size_t>(n), 0);
    error = write_array(gid, "Active", rec, H5T_NATIVE_UCHAR, H5T_NATIVE_UCHAR, zeros.data());
    if (error < 0) return;
    step = 1;
    error = 0;
    return;
  }
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, "Active", dset, info) < 0) { error = KV_ERR_SHAPE; return; }
  if (info.rank != 2) { error = KV_ERR_GENERAL; return; }
  if (info.dims[1] != static_cast<hsize_t>(n)) { error = KV_ERR_SHAPE; return; }
  // One more row, after the valid steps when "NumTimes" counts them.
  int num_times = -1;
  hsize_t rows = info.dims[0];
  if (read_num_times_attr(gid, num_times) && num_times >= 1 &&
      rows >= static_cast<hsize_t>(num_times - 1))
    rows = static_cast<hsize_t>(num_times - 1);
  // With "NumTimes" 5 and 4 stored rows, rows is 4, the array grows to 5 and step becomes 5. With
  // 5 rows already stored, rows is again 4, nothing grows, and step 5 is handed out for rewriting.
  // Without "NumTimes", 4 rows simply lead to step 5.
  const hsize_t target[2] = {rows + 1, info.dims[1]};
  error = extend_at_least(dset.get(), 2, target);
  if (error < 0) return;
  hsize_t extent = std::max(info.dims[0], rows + 1);
  // Rows stored beyond the valid steps must not be handed out: 10 rows with "NumTimes" 5 still
  // give step 5.
  if (num_times > 0 && static_cast<hsize_t>(num_times) < extent) extent = static_cast<hsize_t>(num_times);
  step = static_cast<int>(extent);
  error = 0;
}

// The step number comes from the initializer, so the flags belong to the latest valid step when
// "NumTimes" is kept up to date. Append the values of a step before its flags.
void KV_WRITE_ACTIVITY_TIMESTEP(hid_t gid, int n, const unsigned char* flags, int& error) {
  int step = 0;
  KV_INITIALIZE_ACTIVITY_TIMESTEP(gid, n, step, error);
  if (error < 0) return;
  const hsize_t start[2] = {static_cast<hsize_t>(step - 1), 0}, count[2] = {1, static_cast<hsize_t>(n)};
  error = write_block(gid, "Active", H5T_NATIVE_UCHAR, 2, start, count, flags);
}

void KV_WRITE_ACTIVITY_TIMESTEP_PORTION(hid_t gid, int step, int n, int first,
                                        const unsigned char* flags, int& error) {
  if (step < 1 || first < 1 || n < 1) { error = KV_ERR_COUNT; return; }
  const hsize_t start[2] = {static_cast<hsize_t>(step - 1), static_cast<hsize_t>(first - 1)};
  const hsize_t count[2] = {1, static_cast<hsize_t>(n)};
  error = write_block(gid, "Active", H5T_NATIVE_UCHAR, 2, start, count, flags);
}

// The count can be lowered or repeated but not raised: count_steps already honours "NumTimes", so
// after setting 4 a request for 6 fails with KV_ERR_GENERAL. No array is cut; kv_keep_first_steps
// does that.
void KV_SET_DATASET_NUM_TIMES(hid_t gid, int num_times, int& error) {
  if (num_times < 0) { error = KV_ERR_COUNT; return; }
  int current = -1;
  if (count_steps(gid, current) >= 0 && current >= 0) {
    if (current < num_times) { error = KV_ERR_GENERAL; return; }
    error = write_int_attr(gid, "NumTimes", 1, &num_times);
    return;
  }
  Handle dset;
  {
    // Reached when the steps cannot be counted from the group; the rows of "Values" then serve as
    // the upper limit for num_times.
    QuietErrors quiet;
    dset = dset_handle(H5Dopen2(gid, "Values", H5P_DEFAULT));
  }
  if (!dset.ok()) { error = h5status(dset.get()); return; }
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0) { error = KV_ERR_SHAPE; return; }
  hsize_t dims[3] = {0, 0, 0};
  H5Sget_simple_extent_dims(space.get(), dims, nullptr);
  if (dims[0] < static_cast<hsize_t>(std::max(num_times, 0))) { error = KV_ERR_GENERAL; return; }
  error = write_int_attr(gid, "NumTimes", 1, &num_times);
}

}  // namespace zeb

namespace zeb {
using namespace kova;

namespace {

// Every group below `root` that holds a "Times" dataset, by its path from
// the file (or group) the visit starts at.
struct GroupVisit {
  // Prefix put before each visited name; either empty or ending in "/", so plain concatenation
  // gives a path.
  std::string root;
  // Not owned; it points at the caller's vector, which must outlive the visit.
  std::vector<std::string>* paths;
};

// Callback of H5Lvisit, where 0 means carry on. Links that are not hard, objects that cannot be
// described and objects other than groups all return 0, so they are passed over without ending the
// search.
herr_t visit_link(hid_t loc, const char* name, const H5L_info_t* info, void* data) {
  if (info->type != H5L_TYPE_HARD) return 0;
  auto& v = *static_cast<GroupVisit*>(data);
  H5O_info_t oinfo;
  {
    QuietErrors quiet;
    if (H5Oget_info_by_name(loc, name, &oinfo, H5P_DEFAULT) < 0) return 0;
  }
  if (oinfo.type != H5O_TYPE_GROUP) return 0;
  Handle g = group_handle(H5Gopen2(loc, name, H5P_DEFAULT));
  if (g.ok() && dataset_exists(g.get(), "Times")) v.paths->push_back(v.root + name);
  return 0;
}

}  // namespace

// The root "Data" yields paths such as "Data/x", and "/" yields "/x". An empty root opens the
// file's root group but adds no prefix, giving "x". The starting group itself is never listed,
// because H5Lvisit reports links below it.
void kv_dataset_group_paths(hid_t parent, std::string_view root, std::vector<std::string>& paths, int& error) {
  paths.clear();
  const std::string path = trim_text(root);
  Handle g;
  {
    QuietErrors quiet;
    g = group_handle(H5Gopen2(parent, path.empty() ? "/" : path.c_str(), H5P_DEFAULT));
  }
  if (!g.ok()) {
    error = h5status(g.get());
    return;
  }
  GroupVisit v{path.empty() || path.back() == '/' ? path : path + "/", &paths};
  error = h5status(H5Lvisit(g.get(), H5_INDEX_NAME, H5_ITER_INC, visit_link, &v));
  if (error >= 0) error = 0;
}

// Cuts every per-step array to its first rows and then lowers "NumTimes" to match. An array that
// is absent or already short enough is left alone, so nothing is ever lengthened; keep 0 leaves
// the arrays in place with no rows.
void kv_keep_first_steps(hid_t gid, int keep, int& error) {
  if (keep < 0) { error = KV_ERR_COUNT; return; }
  int steps = 0;
  error = count_steps(gid, steps);
  if (error < 0) return;
  for (const char* name : {"Times", "Values", "Mins", "Maxs", "Active", "Indices"}) {
    if (!dataset_exists(gid, name)) continue;
    Handle dset;
    DsetInfo info;
    if (open_dataset(gid, name, dset, info) < 0) { error = KV_ERR_SHAPE; return; }
    if (info.dims[0] <= static_cast<hsize_t>(keep)) continue;
    // Only the step dimension changes; the other entries of info.dims still hold the stored sizes
    // that H5Dset_extent needs. Keeping 4 turns (10, 500) into (4, 500), and the dropped rows are
    // gone for good.
    info.dims[0] = static_cast<hsize_t>(keep);
    error = h5status(H5Dset_extent(dset.get(), info.dims));
    if (error < 0) return;
  }
  if (attr_exists(gid, "NumTimes")) {
    int n = -1;
    // With keep 5 a stored count of 8 becomes 5, while a count of 3 stays, since raising it would
    // turn unused rows into valid steps.
    if (read_int_attr(gid, "NumTimes", 1, &n) >= 0 && n > keep) {
      error = write_int_attr(gid, "NumTimes", 1, &keep);
      if (error < 0) return;
    }
  }
  error = 0;
}

// Removes the link; HDF5 releases the group once no other hard link or open identifier refers to
// it.
void kv_delete_group(hid_t parent, std::string_view path, int& error) {
  const std::string p = trim_text(path);
  error = h5status(H5Ldelete(parent, p.c_str(), H5P_DEFAULT));
}

}  // namespace zeb
