// KOVA dataset groups: creation of scalar and vector dataset groups and
// their descriptive attributes (units, time units, compression level,
// reference time, data locations, local-axes flag).
//
// A dataset group is created afresh: a group already at the path is unlinked
// first, so steps are never appended to a group of an earlier creation.
#include <initializer_list>
#include <utility>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Replaces whatever group is at the path with an empty one carrying its units and compression
// level. On success the caller owns gid and must close it; on every failure gid is -1.
void create_dataset_group(hid_t parent, std::string_view path_in, std::string_view units,
                          std::string_view time_units, int compression, const char* type,
                          hid_t& gid, int& error) {
  gid = -1;
  const std::string path = trim_text(path_in);
  bool exists;
  {
    // A path with no group yet is the usual case, so the probe must not print an HDF5 error.
    QuietErrors quiet;
    hid_t old = H5Gopen2(parent, path.c_str(), H5P_DEFAULT);
    exists = old >= 0;
    // Closed before the unlink, because an open identifier would keep the old group's storage
    // alive.
    if (exists) H5Gclose(old);
  }
  if (exists) {
    herr_t s = H5Ldelete(parent, path.c_str(), H5P_DEFAULT);
    if (s < 0) { error = h5status(s); return; }
  }
  hid_t g = create_group_path(parent, path, type);
  if (g < 0) { error = h5status(g); return; }

  int s = write_string_attr(g, "TimeUnits", trim_text(time_units));
  if (s >= 0) s = write_string_attr(g, "DatasetUnits", trim_text(units));
  // The level is stored unchecked, but appends depend on it: plan_step fails when it cannot be
  // read and refuses values outside -1 to 9, where -1 means no deflate.
  if (s >= 0) s = write_int_attr(g, "DatasetCompression", 1, &compression);
  if (s < 0) {
    H5Gclose(g);
    error = s;
    return;
  }
  gid = g;
  error = 1;
}

// Writes in list order and stops at the first failure, so attributes before the failing one stay
// written.
void write_ints(hid_t gid, std::initializer_list<std::pair<const char*, int>> items, int& error) {
  for (const auto& [name, value] : items) {
    error = write_int_attr(gid, name, 1, &value);
    if (error < 0) return;
  }
  error = 0;
}

// Each output is assigned only after its own read succeeded. When the second of three attributes
// fails, the first output is already set and the other two keep the caller's values.
void read_ints(hid_t gid, std::initializer_list<std::pair<const char*, int*>> items, int& error) {
  for (const auto& [name, out] : items) {
    int v = 0;
    error = read_int_attr(gid, name, 1, &v);
    if (error < 0) return;
    *out = v;
  }
  error = 0;
}

}  // namespace

// The group type is the only difference from the vector creator. dataset_kind later tells the two
// apart, and with that whether "Values" has rank 2 or 3. No array is made here; the first append
// creates them.
void KV_CREATE_SCALAR_DATASET(hid_t parent, std::string_view path, std::string_view units,
                              std::string_view time_units, int compression, hid_t& gid, int& error) {
  create_dataset_group(parent, path, units, time_units, compression, KV_GT_DATASET_SCALAR, gid, error);
}

void KV_CREATE_VECTOR_DATASET(hid_t parent, std::string_view path, std::string_view units,
                              std::string_view time_units, int compression, hid_t& gid, int& error) {
  create_dataset_group(parent, path, units, time_units, compression, KV_GT_DATASET_VECTOR, gid, error);
}

// The fill attribute is what makes the dataset widenable. plan_step looks for it at each append,
// and create_values then gives "Values" an unlimited location dimension, so it has to be in place
// before the first step is written.
void KV_CREATE_SCALAR_DSET_EXTNDBL(hid_t parent, std::string_view path, std::string_view units,
                                   std::string_view time_units, float fill_value, int compression,
                                   hid_t& gid, int& error) {
  create_dataset_group(parent, path, units, time_units, compression, KV_GT_DATASET_SCALAR, gid, error);
  if (error < 0) { error = KV_ERR_GENERAL; return; }
  if (write_float_attr(gid, "DatasetExtendFillValue", 1, &fill_value) < 0) {
    error_list_add("Error: couldn't add the fill value to this stupid data set");
    H5Gclose(gid);  // the caller gets no half-made group to close
    gid = -1;
    error = KV_ERR_GENERAL;
    return;
  }
  error = 1;
}

void KV_DATASET_REFTIME(hid_t gid, double reftime, int& error) {
  error = write_double_attr(gid, "Reftime", 1, &reftime);
}
void KV_WRITE_REFTIME(hid_t gid, double reftime, int& error) { KV_DATASET_REFTIME(gid, reftime, error); }

// Reports presence only; a missing reference time is not an error.
void KV_USE_REFTIME(hid_t gid, bool& present, int& error) {
  present = attr_exists(gid, "Reftime");
  error = 1;
}

// The caller's reftime is left as it was when the attribute cannot be read.
void KV_READ_REFTIME(hid_t gid, double& reftime, int& error) {
  double v = 0.0;
  error = read_double_attr(gid, "Reftime", 1, &v);
  if (error >= 0) reftime = v;
}
void KV_GET_DATASET_REFTIME(hid_t gid, double& reftime, int& error) { KV_READ_REFTIME(gid, reftime, error); }

// Location codes are stored as plain integers without a range check; the vector forms use one
// attribute per direction.
void KV_SCALAR_DATA_LOCATION(hid_t gid, int code, int& error) {
  write_ints(gid, {{"DatasetLocation", code}}, error);
}
void KV_VECTOR_2D_DATA_LOCS(hid_t gid, int code_i, int code_j, int& error) {
  write_ints(gid, {{"DatasetLocationI", code_i}, {"DatasetLocationJ", code_j}}, error);
}
void KV_VECTOR_3D_DATA_LOCS(hid_t gid, int code_i, int code_j, int code_k, int& error) {
  write_ints(gid, {{"DatasetLocationI", code_i}, {"DatasetLocationJ", code_j}, {"DatasetLocationK", code_k}},
             error);
}
void KV_GET_SCALAR_DATA_LOC(hid_t gid, int& code, int& error) {
  read_ints(gid, {{"DatasetLocation", &code}}, error);
}
void KV_GET_VECTOR_2D_DATA_LOCS(hid_t gid, int& code_i, int& code_j, int& error) {
  read_ints(gid, {{"DatasetLocationI", &code_i}, {"DatasetLocationJ", &code_j}}, error);
}
void KV_GET_VECTOR_3D_DATA_LOCS(hid_t gid, int& code_i, int& code_j, int& code_k, int& error) {
  read_ints(gid, {{"DatasetLocationI", &code_i}, {"DatasetLocationJ", &code_j}, {"DatasetLocationK", &code_k}},
            error);
}

void KV_VECTORS_IN_LOCAL_COORDS(hid_t gid, int& error) { write_ints(gid, {{"LocalCoords", 1}}, error); }

// A missing attribute gives flag 0 together with the negative status of the read, so use flag for
// the answer. Only the stored value 1 counts as local.
void KV_ARE_VECTORS_IN_LOCAL_COORDS(hid_t gid, int& flag, int& error) {
  int v = 0;
  error = read_int_attr(gid, "LocalCoords", 1, &v);
  flag = (error >= 0 && v == 1) ? 1 : 0;
}

// Opens the child of id that bears the type constant's text as its name. The caller closes gid.
void KV_SCALAR_DATASET_GROUP_ID(hid_t id, hid_t& gid, int& error) {
  gid = H5Gopen2(id, KV_GT_DATASET_SCALAR, H5P_DEFAULT);
  error = gid < 0 ? h5status(gid) : 1;
}
void KV_VECTOR_DATASET_GROUP_ID(hid_t id, hid_t& gid, int& error) {
  gid = H5Gopen2(id, KV_GT_DATASET_VECTOR, H5P_DEFAULT);
  error = gid < 0 ? h5status(gid) : 1;
}

}  // namespace zeb
