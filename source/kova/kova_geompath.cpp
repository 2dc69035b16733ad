// KOVA geometric-path groups: the tracks of moving points.  "Times" holds the
// time of each stored step; "Locations" (steps, paths, 3) the x, y, z of every
// path at every step, the null value where a path has no location (paths
// added at a later step hold it at the earlier ones); "GeompathMins" and
// "GeompathMaxs" the smallest and largest x, y and z written so far (null
// values included).
#include <algorithm>
#include <cfloat>
#include <array>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Names of the two datasets and two attributes that carry a group's data.
// KV_WRITE_PARTICLE_TIMESTEP creates them on the first step and grows or rewrites them afterwards,
// and the readers below find the datasets by the same names, so changing a string here makes
// existing files unreadable.
constexpr const char* kTimes = "Times";
constexpr const char* kLocs = "Locations";
constexpr const char* kMins = "GeompathMins";
constexpr const char* kMaxs = "GeompathMaxs";

// Records the line and hands the status back, so that a caller can log and return or assign the
// error in one expression.
int fail(const char* line, int status) {
  error_list_add(line);
  return status;
}

// Shape of "Locations": rank-3 simple dataspace, else -1 (with a line).
int locations_dims(hid_t dset, hsize_t dims[3], hsize_t maxdims[3]) {
  Handle space = space_handle(H5Dget_space(dset));
  if (H5Sis_simple(space.get()) <= 0) return fail("Error-Geometric Paths data is not simple", KV_ERR_GENERAL);
  if (H5Sget_simple_extent_ndims(space.get()) != 3) return fail("Error-Can't get Geometric Paths data info", KV_ERR_GENERAL);
  // dims and maxdims are filled only on success. Unlike open_locations, this function adds a line
  // to the error list for each refusal, and it leaves the type class to its caller.
  H5Sget_simple_extent_dims(space.get(), dims, maxdims);
  return 0;
}

// Opens "Locations" for a reader: float class, simple, rank 3.
Handle open_locations(hid_t gid, hsize_t dims[3], int& status) {
  // An empty handle is what a caller gets on failure, with status negative; on success status is 0
  // and dims is filled.
  Handle none;
  // Testing for existence first gives a missing dataset the library's own KV_ERR_SHAPE instead of
  // a status from HDF5.
  if (!dataset_exists(gid, kLocs)) { status = KV_ERR_SHAPE; return none; }
  Handle d = dset_handle(H5Dopen2(gid, kLocs, H5P_DEFAULT));
  Handle type = type_handle(H5Dget_type(d.get()));
  Handle space = space_handle(H5Dget_space(d.get()));
  if (H5Tget_class(type.get()) != H5T_FLOAT || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) != 3) {
    status = KV_ERR_SHAPE;
    return none;
  }
  H5Sget_simple_extent_dims(space.get(), dims, nullptr);
  status = 0;
  return d;
}

// Reads the union of hyperslabs (start, count) of "Locations" into `out`, in
// the dataset's own order.
int read_selection(hid_t gid, const std::vector<std::array<hsize_t, 6>>& slabs, double* out) {
  hsize_t dims[3];
  int s = 0;
  Handle d = open_locations(gid, dims, s);
  if (!d.ok()) return s;
  if (dims[2] == 0) return fail("Error-Unable to get particle dimensionality", KV_ERR_GENERAL);
  Handle space = space_handle(H5Dget_space(d.get()));
  hsize_t total = 0;
  bool first = true;
  // Each slab holds the three start indices followed by the three counts. It is taken by copy
  // because the last count is overwritten with the stored dimensionality.
  for (auto sl : slabs) {
    sl[5] = dims[2];  // every coordinate of the path
    // HDF5 accepts a selection that reaches past the extent and fails only at the read, so the
    // range is checked here. With 20 paths, a start of 18 and a count of 3 gives 21 and is
    // refused. A zero count is refused too.
    for (int k = 0; k < 3; ++k)
      if (sl[k] + sl[3 + k] > dims[k] || sl[3 + k] == 0) return KV_ERR_COUNT;
    // The first slab must replace the selection, since a fresh dataspace has all its elements
    // selected; the following slabs are then joined to it.
    herr_t h = H5Sselect_hyperslab(space.get(), first ? H5S_SELECT_SET : H5S_SELECT_OR, sl.data(), nullptr,
                                   sl.data() + 3, nullptr);
    if (h < 0) return KV_ERR_COUNT;
    first = false;
  }
  // An empty list would leave the whole dataset selected and overrun the caller's buffer.
  if (first) return KV_ERR_COUNT;
  // The size comes from the selection itself and not from adding up the slabs, because overlapping
  // slabs count their shared elements once. The memory space is flat and of exactly this size, so
  // out is filled without gaps.
  total = static_cast<hsize_t>(H5Sget_select_npoints(space.get()));
  Handle mem = space_handle(H5Screate_simple(1, &total, nullptr));
  return h5status(H5Dread(d.get(), H5T_NATIVE_DOUBLE, mem.get(), space.get(), H5P_DEFAULT, out));
}

}  // namespace

// Creates the group and stores the settings that later steps depend on: KV_WRITE_PARTICLE_TIMESTEP
// reads the compression and null value back from the attributes. Success is 0 here, not 1.
void KV_CREATE_GEOMETRIC_PATH_GROUP(hid_t parent, std::string_view path, std::string_view guid, int compression,
                                    double nullvalue, hid_t& gid, int& error) {
  hid_t g = create_group_path(parent, trim_text(path), KV_GT_GEOM_PATHS);
  if (g < 0) { gid = -1; error = fail("Failure creating Geometric Path Group", h5status(g)); return; }
  // Set as soon as the group exists, so when a later write fails the caller gets a negative error
  // together with a gid that still names the group.
  gid = g;
  int s = write_string_dataset(g, "Guid", trim_text(guid));
  if (s < 0) { error = fail("Failure writing GUID for Geometric Path Group", s); return; }
  s = write_int_attr(g, "GeompathCompression", 1, &compression);
  if (s < 0) { error = fail("Failure writing compression type for Geometric Path Group", s); return; }
  s = write_double_attr(g, "GeompathNullvalue", 1, &nullvalue);
  if (s < 0) { error = fail("Failure writing NULLVALUE for Geometric Path Group", s); return; }
  error = 0;
}

// Every check comes before anything is written, so a refused step leaves
// "Times" and "Locations" with the same number of steps.
void KV_WRITE_PARTICLE_TIMESTEP(hid_t gid, int dim, double time, int n, const double* locs, int& error) {
  // A step needs at least one path, and since "Locations" is created with a last dimension of 3,
  // no other dim is accepted.
  if (n < 1) { error = fail("Error-Trying to save a timestep with 0 Geometric Paths", KV_ERR_GENERAL); return; }
  if (dim != 3) { error = fail("Error-Can't get Geometric Paths data info", KV_ERR_GENERAL); return; }
  const bool have_locs = dataset_exists(gid, kLocs);
  const bool have_times = dataset_exists(gid, kTimes);
  // Both settings are needed only when the datasets are created, but they are read at every step,
  // so a group lacking either attribute is refused before any change.
  int compression = -1;
  int s = read_int_attr(gid, "GeompathCompression", 1, &compression);
  if (s < 0) { error = s; return; }
  double nullvalue = 0.0;
  s = read_double_attr(gid, "GeompathNullvalue", 1, &nullvalue);
  if (s < 0) { error = fail("Error-Unable to read Geometric Path NullValue", s); return; }

  // Checks.
  Handle locs_d, times_d;
  hsize_t dims[3] = {0, 0, 0}, maxdims[3] = {0, 0, 0};
  if (have_locs) {
    locs_d = dset_handle(H5Dopen2(gid, kLocs, H5P_DEFAULT));
    if ((s = locations_dims(locs_d.get(), dims, maxdims)) < 0) { error = s; return; }
    // The number of paths may stay the same or grow. A path that has ended must still be passed,
    // for instance with the null value as its location.
    if (static_cast<hsize_t>(n) < dims[1]) {
      error = fail("Error-Can't reduce the number of Geometric Paths", KV_ERR_GENERAL);
      return;
    }
    Handle type = type_handle(H5Dget_type(locs_d.get()));
    // A dimension with a fixed maximum cannot grow past it. With a maximum of 100 steps and 100
    // stored, the next step is refused here and not halfway through the writes.
    if (H5Tget_class(type.get()) != H5T_FLOAT || dims[2] != 3 ||
        (maxdims[0] != H5S_UNLIMITED && dims[0] >= maxdims[0]) ||
        (static_cast<hsize_t>(n) > dims[1] && maxdims[1] != H5S_UNLIMITED && static_cast<hsize_t>(n) > maxdims[1])) {
      error = fail("Error-Can't extend the space of the Geometric Paths", KV_ERR_SHAPE);
      return;
    }
  }
  if (have_times) {
    times_d = dset_handle(H5Dopen2(gid, kTimes, H5P_DEFAULT));
    Handle space = space_handle(H5Dget_space(times_d.get()));
    Handle type = type_handle(H5Dget_type(times_d.get()));
    hsize_t tcur = 0, tmax = 0;
    // The order of the conditions matters: the extent is fetched inside the last one, through the
    // comma operator, after the rank is known to be 1, as tcur and tmax have room for a single
    // dimension.
    if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1 ||
        H5Tget_class(type.get()) != H5T_FLOAT ||
        (H5Sget_simple_extent_dims(space.get(), &tcur, &tmax), tmax != H5S_UNLIMITED && tcur >= tmax)) {
      error = fail("Error-Unable to write Geometric Path times", KV_ERR_SHAPE);
      return;
    }
  }
  const bool have_mins = attr_exists(gid, kMins), have_maxs = attr_exists(gid, kMaxs);
  // The two attributes are updated as a pair, so either both exist or neither does.
  if (have_mins != have_maxs) {
    error = fail("Error-Inconsistend mins and maxes of Geometric Paths", KV_ERR_GENERAL);
    return;
  }
  // Starting values that any ordinary coordinate replaces. When the attributes exist, the stored
  // values take their place, so the result covers all steps and not just this one.
  double mins[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, maxs[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  if (have_mins) {
    if ((s = read_double_attr(gid, kMins, 3, mins)) < 0 || (s = read_double_attr(gid, kMaxs, 3, maxs)) < 0) {
      error = s;
      return;
    }
  }

  // Times.
  if (!have_times) {
    // The dataset starts with one element, the time of the first step; later calls take the branch
    // below and extend it by one.
    CreationRecord rec(1, true, compression);
    rec.set_dim(0, 1, kUnset, 10);
    s = write_array(gid, kTimes, rec, double_file_type(), H5T_NATIVE_DOUBLE, &time);
    if (s < 0) { error = fail("Error-Unable to write Geometric Path times", s); return; }
  } else {
    Handle space = space_handle(H5Dget_space(times_d.get()));
    hsize_t cur = 0;
    H5Sget_simple_extent_dims(space.get(), &cur, nullptr);
    const hsize_t grown = cur + 1, one = 1;
    H5Dset_extent(times_d.get(), &grown);
    // The dataspace is fetched again because the earlier one still describes the old extent.
    // Indices are zero-based, so with 7 stored times cur is 7 and selects the new eighth element.
    Handle fs = space_handle(H5Dget_space(times_d.get()));
    H5Sselect_hyperslab(fs.get(), H5S_SELECT_SET, &cur, nullptr, &one, nullptr);
    Handle ms = space_handle(H5Screate_simple(1, &one, nullptr));
    s = h5status(H5Dwrite(times_d.get(), H5T_NATIVE_DOUBLE, ms.get(), fs.get(), H5P_DEFAULT, &time));
    if (s < 0) { error = fail("Error-Unable to write Geometric Path times", s); return; }
  }

  // Locations.
  int status = 0;
  if (!have_locs) {
    CreationRecord rec(3, true, compression);
    rec.set_dim(0, 1, kUnset, 1);
    rec.set_dim(1, static_cast<hsize_t>(n), kUnset, 20);
    rec.set_dim(2, 3, 3, 3);
    // The fill value belongs to the dataset's creation and cannot be changed later. It is what
    // makes paths added at a later step read as null at the earlier ones.
    rec.set_fill(H5T_NATIVE_DOUBLE, &nullvalue);
    status = write_array(gid, kLocs, rec, double_file_type(), H5T_NATIVE_DOUBLE, locs);
  } else {
    // With dims {4, 10, 3} and n = 12 the dataset grows to {5, 12, 3}. The write starts at {4, 0,
    // 0} and covers {1, 12, 3}, which is 36 values; paths 11 and 12 of the first four steps are
    // never written and read as the fill value.
    hsize_t grown[3] = {dims[0] + 1, std::max<hsize_t>(dims[1], static_cast<hsize_t>(n)), 3};
    herr_t h = H5Dset_extent(locs_d.get(), grown);
    if (h < 0) { error = fail("Error-Can't extend the space of the Geometric Paths", KV_ERR_GENERAL); return; }
    Handle fs = space_handle(H5Dget_space(locs_d.get()));
    hsize_t start[3] = {dims[0], 0, 0}, count[3] = {1, static_cast<hsize_t>(n), 3};
    H5Sselect_hyperslab(fs.get(), H5S_SELECT_SET, start, nullptr, count, nullptr);
    Handle ms = space_handle(H5Screate_simple(3, count, nullptr));
    status = h5status(H5Dwrite(locs_d.get(), H5T_NATIVE_DOUBLE, ms.get(), fs.get(), H5P_DEFAULT, locs));
  }
  if (status < 0) { error = status; return; }

  // Minima and maxima of each component.
  for (int i = 0; i < 3 * n; ++i) {
    mins[i % 3] = std::min(mins[i % 3], locs[i]);
    maxs[i % 3] = std::max(maxs[i % 3], locs[i]);
  }
  // The attributes are created with the first step. Afterwards they are opened and overwritten in
  // place, keeping their type and size.
  if (!have_mins) {
    if ((s = write_double_attr(gid, kMins, 3, mins)) < 0 || (s = write_double_attr(gid, kMaxs, 3, maxs)) < 0) {
      error = fail("Error-Can't setup mins and maxes of Geometric Paths", KV_ERR_GENERAL);
      return;
    }
  } else {
    for (const auto& [name, vals] : {std::pair{kMins, mins}, std::pair{kMaxs, maxs}}) {
      Handle a = attr_handle(H5Aopen(gid, name, H5P_DEFAULT));
      if (!a.ok() || H5Awrite(a.get(), H5T_NATIVE_DOUBLE, vals) < 0) { error = KV_ERR_GENERAL; return; }
    }
  }
  error = status;
}

void KV_GET_PATH_NULL_VAL(hid_t gid, double& nullvalue, int& error) {
  error = read_double_attr(gid, "GeompathNullvalue", 1, &nullvalue);
}

namespace {
// Shared by the two queries below; index is the zero-based dimension of "Locations", 1 for paths
// and 2 for coordinates. On failure value is left as the caller had it.
void locations_extent(hid_t gid, int index, int& value, int& error) {
  Handle d = dset_handle(H5Dopen2(gid, kLocs, H5P_DEFAULT));
  if (!d.ok()) { error = h5status(d.get()); return; }
  Handle space = space_handle(H5Dget_space(d.get()));
  if (H5Sis_simple(space.get()) <= 0) { error = KV_ERR_SPACE; return; }
  if (H5Sget_simple_extent_ndims(space.get()) != 3) { error = KV_ERR_GENERAL; return; }
  hsize_t dims[3];
  H5Sget_simple_extent_dims(space.get(), dims, nullptr);
  value = static_cast<int>(dims[index]);
  error = 1;
}
}  // namespace

void KV_GET_NUMBER_OF_PATHS(hid_t gid, int& n, int& error) { locations_extent(gid, 1, n, error); }
void KV_GET_PATH_DIMENSIONALITY(hid_t gid, int& d, int& error) { locations_extent(gid, 2, d, error); }

// Counts the steps from "Times", not from "Locations". Use it to size the array for
// KV_GET_PATH_TIMES_ARRAY; steps is unchanged on failure.
void KV_GET_NUMBER_OF_TIMES(hid_t gid, int& steps, int& error) {
  Handle d = dset_handle(H5Dopen2(gid, kTimes, H5P_DEFAULT));
  if (!d.ok()) { error = h5status(d.get()); return; }
  Handle space = space_handle(H5Dget_space(d.get()));
  if (H5Sis_simple(space.get()) <= 0) { error = KV_ERR_SPACE; return; }
  if (H5Sget_simple_extent_ndims(space.get()) != 1) { error = KV_ERR_GENERAL; return; }
  hsize_t cur = 0;
  H5Sget_simple_extent_dims(space.get(), &cur, nullptr);
  steps = static_cast<int>(cur);
  error = 1;
}

void KV_GET_PATH_TIMES_ARRAY(hid_t gid, int steps, double* times, int& error) {
  error = read_1d_double_checked(gid, kTimes, steps, times);
}

// Reads k consecutive paths from path f at step t, both numbered from 1. For t = 3, f = 5, k = 2
// the slab starts at {2, 4, 0} and covers {1, 2, 3}, so out receives 6 values.
void KV_READ_PATH_LOCATIONS_AT_TIME(hid_t gid, int t, int f, int k, double* out, int& error) {
  if (t < 1 || f < 1 || k < 1) { error = KV_ERR_COUNT; return; }
  error = read_selection(gid, {{static_cast<hsize_t>(t - 1), static_cast<hsize_t>(f - 1), 0, 1,
                                static_cast<hsize_t>(k), 3}}, out);
}

// Follows path p through m consecutive steps from step t, both numbered from 1. out receives the
// coordinates of the path step by step, 3 * m values for three-dimensional data.
void KV_READ_PATH_LOCS_FOR_PART(hid_t gid, int p, int t, int m, double* out, int& error) {
  if (t < 1 || p < 1 || m < 1) { error = KV_ERR_COUNT; return; }
  error = read_selection(gid, {{static_cast<hsize_t>(t - 1), static_cast<hsize_t>(p - 1), 0,
                                static_cast<hsize_t>(m), 1, 3}}, out);
}

// The values come in the dataset's order: by step, then by ascending path
// number, whatever the order of the list; a path listed twice is read once.
void KV_READ_PATH_LOCS_FOR_PARTS(hid_t gid, int k, const int* paths, int t, int m, double* out, int& error) {
  // For paths {5, 2, 5} and m = 2 the selection holds 2 steps * 2 distinct paths * 3 coordinates =
  // 12 values: path 2 then path 5 of the first step, then the same of the second. The caller has
  // to match values to paths by ascending number, not by position in its list.
  if (t < 1 || m < 1 || k < 1) { error = KV_ERR_COUNT; return; }
  std::vector<std::array<hsize_t, 6>> slabs;
  for (int i = 0; i < k; ++i) {
    if (paths[i] < 1) { error = KV_ERR_COUNT; return; }
    slabs.push_back({static_cast<hsize_t>(t - 1), static_cast<hsize_t>(paths[i] - 1), 0,
                     static_cast<hsize_t>(m), 1, 3});
  }
  error = read_selection(gid, slabs, out);
}

}  // namespace zeb
