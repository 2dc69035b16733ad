// KOVA dataset readers: step and value counts, times, minima and maxima, the
// values of one step (scattered through the optional "Indices" map of stored
// columns to 1-based locations, -1 for none), values at locations over
// steps, activity flags, and the search for dataset groups.
//
// A reader that fails returns a negative status; a block outside the stored
// extent is KV_ERR_COUNT (-4301), a group, array, rank, class or count that
// is not as required KV_ERR_SHAPE (-4304).
#include <algorithm>

#include "kova/kova.h"
#include "kova/kova_dataset_core.h"

namespace zeb {
using namespace kova;

namespace {

// Reads n entries of a one-dimensional step array; n must equal the number
// of valid entries (the extent, or "NumTimes" when that is smaller).
int read_step_array(hid_t gid, const char* name, int n, hid_t mem_type, void* out) {
  if (dataset_kind(gid) == 0) return KV_ERR_SHAPE;
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, name, dset, info) < 0 || info.rank != 1) return KV_ERR_SHAPE;
  // The caller must ask for exactly the valid entries: an extent of 10 with "NumTimes" 7 accepts
  // only n = 7. If "NumTimes" is larger than the extent, the extent decides.
  hsize_t available = info.dims[0];
  int num_times = -1;
  if (read_num_times_attr(gid, num_times) && num_times >= 0)
    available = std::min(available, static_cast<hsize_t>(num_times));
  // The sign is tested first, since a negative n would turn into a huge unsigned number in the
  // cast.
  if (n < 0 || static_cast<hsize_t>(n) != available) return KV_ERR_SHAPE;
  const hsize_t start = 0, count = static_cast<hsize_t>(n);
  return read_block(dset.get(), info, mem_type, &start, &count, out);
}

// Opens "Values" of a group of the given kind with the given rank.
int open_values(hid_t gid, int kind, int rank, Handle& dset, DsetInfo& info) {
  if (dataset_kind(gid) != kind) return KV_ERR_SHAPE;
  if (open_dataset(gid, "Values", dset, info) < 0 || info.rank != rank || info.cls != H5T_FLOAT)
    return KV_ERR_SHAPE;
  return 0;
}

// Column of location L in row `row` of "Indices" (-1 when not found), or
// L - 1 when the group has no "Indices".
int column_of_location(hid_t gid, const DsetInfo& vinfo, int location, hsize_t row, hsize_t& column) {
  // Without a map, location and column differ only by the zero base. No upper limit is tested
  // here; a column beyond the stored width is refused by the read_block call that follows in the
  // callers.
  if (!dataset_exists(gid, "Indices")) {
    if (location < 1) return KV_ERR_COUNT;
    column = static_cast<hsize_t>(location - 1);
    return 0;
  }
  Handle idx;
  DsetInfo iinfo;
  // Column j of "Indices" names the location held in column j of "Values", so unequal widths make
  // the map meaningless.
  if (open_dataset(gid, "Indices", idx, iinfo) < 0 || iinfo.rank != 2 || iinfo.cls != H5T_INTEGER ||
      iinfo.dims[1] != vinfo.dims[1])
    return KV_ERR_SHAPE;
  std::vector<int> locs;
  // Reading in pieces bounds the memory for very wide steps and lets the search stop early. The
  // last piece is shortened to what remains.
  for (hsize_t j0 = 0; j0 < iinfo.dims[1]; j0 += kIndexBlock) {
    const hsize_t len = std::min(kIndexBlock, iinfo.dims[1] - j0);
    locs.resize(len);
    const hsize_t start[2] = {row, j0}, count[2] = {1, len};
    int s = read_block(idx.get(), iinfo, H5T_NATIVE_INT, start, count, locs.data());
    if (s < 0) return s;
    auto it = std::find(locs.begin(), locs.end(), location);
    if (it != locs.end()) {
      // The find is relative to the piece: offset 5 in the piece starting at 2000000 is column
      // 2000005. If a location occurs twice, the lowest column wins.
      column = j0 + static_cast<hsize_t>(it - locs.begin());
      return 0;
    }
  }
  return KV_ERR_COUNT;  // the location is stored in no column
}

// Accepts "Active" on scalar and vector groups alike, as its rows have the same two-dimensional
// shape in both.
int open_active(hid_t gid, Handle& dset, DsetInfo& info) {
  if (dataset_kind(gid) == 0) return KV_ERR_SHAPE;
  if (open_dataset(gid, "Active", dset, info) < 0 || info.rank != 2 || info.cls != H5T_INTEGER)
    return KV_ERR_SHAPE;
  return 0;
}

// Any nonzero byte becomes 1. The callers run this only after a successful read, so a failed read
// leaves the caller's flags unchanged; flags needs room for bytes.size() entries.
void flags_to_int(const std::vector<unsigned char>& bytes, int* flags) {
  for (size_t i = 0; i < bytes.size(); ++i) flags[i] = bytes[i] != 0 ? 1 : 0;
}

}  // namespace

void KV_GET_DATASET_NUM_TIMES(hid_t gid, int& num_times, int& error) {
  error = count_steps(gid, num_times);
}

void KV_GET_DATASET_NUMVALS(hid_t gid, int& num_values, int& error) {
  error = count_values(gid, num_values);
}

void KV_GET_DATASET_NUM_VALUE_ROWS(hid_t gid, int& rows, int& error) {
  const int kind = dataset_kind(gid);
  Handle dset;
  DsetInfo info;
  // The rank follows from the kind: 1 (scalar) means two dimensions, 2 (vector) means three.
  error = kind == 0 ? KV_ERR_SHAPE : open_values(gid, kind, kind + 1, dset, info);
  if (error < 0) return;
  // This is the stored extent, which can exceed the number of valid steps that
  // KV_GET_DATASET_NUM_TIMES reports when "NumTimes" is smaller.
  rows = static_cast<int>(info.dims[0]);
  error = 1;
}

void KV_GET_DATASET_NUMACTIVE(hid_t gid, int& num_active, int& error) {
  if (dataset_kind(gid) == 0) { error = KV_ERR_SHAPE; return; }
  // A dataset without activity flags is normal and reports 0 with success.
  if (!dataset_exists(gid, "Active")) { num_active = 0; error = 1; return; }
  Handle dset;
  DsetInfo info;
  if (open_dataset(gid, "Active", dset, info) < 0 || info.rank != 2) { error = KV_ERR_SHAPE; return; }
  // The number of flags per step, not how many of them are set.
  num_active = static_cast<int>(info.dims[1]);
  error = 1;
}

void KV_GET_DATASET_NUMCOMPONENTS(hid_t gid, int& num_components, int& error) {
  Handle dset;
  DsetInfo info;
  if (dataset_kind(gid) != 2 || open_dataset(gid, "Values", dset, info) < 0 || info.rank != 3) {
    error = KV_ERR_SHAPE;
    return;
  }
  num_components = static_cast<int>(info.dims[2]);
  error = 1;
}

void KV_GET_DATASET_TIME_UNITS(hid_t gid, std::string& units, int& error) {
  if (dataset_kind(gid) == 0) { error = KV_ERR_SHAPE; return; }
  std::string text;
  error = read_string_attr(gid, "TimeUnits", text);
  if (error < 0) return;
  // Units longer than 25 characters are refused rather than cut, and the caller's string is not
  // changed.
  if (text.size() > 25) { error = KV_ERR_SHAPE; return; }
  units = text;
}

// Call KV_GET_DATASET_NUM_TIMES first to size the buffer, as read_step_array rejects any n other
// than the valid count. The minima and maxima readers below follow the same rule.
void KV_GET_DATASET_TIMES(hid_t gid, int n, double* times, int& error) {
  error = read_step_array(gid, "Times", n, H5T_NATIVE_DOUBLE, times);
}
void KV_GET_DATASET_MINS(hid_t gid, int n, float* mins, int& error) {
  error = read_step_array(gid, "Mins", n, H5T_NATIVE_FLOAT, mins);
}
void KV_GET_DATASET_MAXS(hid_t gid, int n, float* maxs, int& error) {
  error = read_step_array(gid, "Maxs", n, H5T_NATIVE_FLOAT, maxs);
}

void KV_READ_SCALAR_VALUES_TIMESTEP(hid_t gid, int step, int n, float* values, int& error) {
  error = read_scalar_step(gid, step, n, values);
}

// Fills values as n rows of c components. Without "Indices" one block read does it; with it, each
// piece of columns is read beside its piece of the map and scattered to the named locations.
void KV_READ_VECTOR_VALUES_TIMESTEP(hid_t gid, int step, int n, int c, float* values, int& error) {
  Handle dset;
  DsetInfo info;
  error = open_values(gid, 2, 3, dset, info);
  if (error < 0) return;
  if (step < 1 || n < 0 || c < 1) { error = KV_ERR_COUNT; return; }
  const hsize_t row = static_cast<hsize_t>(step - 1), cc = static_cast<hsize_t>(c);
  if (!dataset_exists(gid, "Indices")) {
    // n and c may be smaller than what is stored, giving the first n locations and the first c
    // components; larger ones leave the extent and fail with KV_ERR_COUNT.
    const hsize_t start[3] = {row, 0, 0}, count[3] = {1, static_cast<hsize_t>(n), cc};
    error = read_block(dset.get(), info, H5T_NATIVE_FLOAT, start, count, values);
    return;
  }
  Handle idx;
  DsetInfo iinfo;
  if (open_dataset(gid, "Indices", idx, iinfo) < 0 || iinfo.rank != 2 || iinfo.cls != H5T_INTEGER ||
      iinfo.dims[1] != info.dims[1]) {
    error = KV_ERR_SHAPE;
    return;
  }
  // Checked before the loop so that a bad step or component count is reported before any of the
  // caller's values change.
  if (row >= info.dims[0] || cc > info.dims[2]) { error = KV_ERR_COUNT; return; }
  std::vector<int> locs;
  std::vector<float> vals;
  for (hsize_t j0 = 0; j0 < info.dims[1]; j0 += kIndexBlock) {
    const hsize_t len = std::min(kIndexBlock, info.dims[1] - j0);
    locs.resize(len);
    vals.resize(len * cc);
    const hsize_t istart[2] = {row, j0}, icount[2] = {1, len};
    const hsize_t vstart[3] = {row, j0, 0}, vcount[3] = {1, len, cc};
    int s = read_block(idx.get(), iinfo, H5T_NATIVE_INT, istart, icount, locs.data());
    if (s >= 0) s = read_block(dset.get(), info, H5T_NATIVE_FLOAT, vstart, vcount, vals.data());
    if (s < 0) { error = s; return; }  // a failed block is reported, not skipped
    for (hsize_t j = 0; j < len; ++j) {
      const int L = locs[j];
      // Skips unused columns, marked -1, and locations beyond the caller's buffer. Without this
      // test the copy below would write outside values.
      if (L < 1 || L > n) continue;
      // Location 3 with two components goes to values[4] and values[5]. Locations that no column
      // names keep the caller's values, and if two columns name the same one the later column
      // stays.
      std::copy_n(&vals[j * cc], cc, values + static_cast<size_t>(L - 1) * cc);
    }
  }
  error = 1;
}

void KV_READ_SCALAR_VALUES_AT_INDEX(hid_t gid, int location, int first_step, int m, float* values,
                                    int& error) {
  Handle dset;
  DsetInfo info;
  error = open_values(gid, 1, 2, dset, info);
  if (error < 0) return;
  if (first_step < 1 || m < 0) { error = KV_ERR_COUNT; return; }
  hsize_t column = 0;
  // The column is looked up once, in the row of first_step, and used for all m steps, so the map
  // must place this location in the same column throughout that range.
  error = column_of_location(gid, info, location, static_cast<hsize_t>(first_step - 1), column);
  if (error < 0) return;
  const hsize_t start[2] = {static_cast<hsize_t>(first_step - 1), column};
  const hsize_t count[2] = {static_cast<hsize_t>(m), 1};
  error = read_block(dset.get(), info, H5T_NATIVE_FLOAT, start, count, values);
}

// The result is m rows of c components: component i of the j-th step, both from 0, is at values[j
// * c + i]. The column rule of the scalar version applies here too.
void KV_READ_VECTOR_VALUES_AT_INDEX(hid_t gid, int location, int first_step, int m, int c,
                                    float* values, int& error) {
  Handle dset;
  DsetInfo info;
  error = open_values(gid, 2, 3, dset, info);
  if (error < 0) return;
  if (first_step < 1 || m < 0 || c < 1) { error = KV_ERR_COUNT; return; }
  hsize_t column = 0;
  error = column_of_location(gid, info, location, static_cast<hsize_t>(first_step - 1), column);
  if (error < 0) return;
  const hsize_t start[3] = {static_cast<hsize_t>(first_step - 1), column, 0};
  const hsize_t count[3] = {static_cast<hsize_t>(m), 1, static_cast<hsize_t>(c)};
  error = read_block(dset.get(), info, H5T_NATIVE_FLOAT, start, count, values);
}

// Reads k locations over m steps in a single HDF5 call by selecting individual points. Locations
// are taken directly as columns; "Indices" is not consulted.
void KV_READ_SCALAR_VALUES_AT_INDICES_FLOAT(hid_t gid, int k, const int* locations, int first_step,
                                            int m, float* values, int& error) {
  Handle dset;
  DsetInfo info;
  error = open_values(gid, 1, 2, dset, info);
  if (error < 0) return;
  if (k < 0 || m < 0 || first_step < 1) { error = KV_ERR_COUNT; return; }
  // Nothing is asked for, and HDF5 does not accept a selection of zero elements.
  if (k == 0 || m == 0) { error = 0; return; }
  std::vector<hsize_t> points;
  points.reserve(static_cast<size_t>(2 * k * m));
  // Steps form the outer loop, so the result is ordered step by step: values[j * k + i]. With
  // locations 7 and 9, first_step 4 and m 2, the points are (3, 6), (3, 8), (4, 6), (4, 8), and
  // values[3] is location 9 at step 5.
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < k; ++i) {
      const hsize_t row = static_cast<hsize_t>(first_step - 1 + j);
      const int L = locations[i];
      // L < 1 must be tested first, because the later cast of L - 1 to an unsigned type would hide
      // a negative value. One bad point refuses the request before anything is read.
      if (L < 1 || row >= info.dims[0] || static_cast<hsize_t>(L - 1) >= info.dims[1]) {
        error = KV_ERR_COUNT;
        return;
      }
      points.push_back(row);
      points.push_back(static_cast<hsize_t>(L - 1));
    }
  }
  Handle fspace = space_handle(H5Dget_space(dset.get()));
  const hsize_t npts = static_cast<hsize_t>(k) * static_cast<hsize_t>(m);
  if (H5Sselect_elements(fspace.get(), H5S_SELECT_SET, npts, points.data()) < 0) {
    error = KV_ERR_COUNT;
    return;
  }
  // A flat memory space receives the elements in the order in which the points were listed.
  Handle mspace = space_handle(H5Screate_simple(1, &npts, nullptr));
  error = h5status(H5Dread(dset.get(), H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, values));
}

void KV_READ_ACTIVITY_TIMESTEP(hid_t gid, int step, int n, int* flags, int& error) {
  Handle dset;
  DsetInfo info;
  error = open_active(gid, dset, info);
  if (error < 0) return;
  if (step < 1 || n < 0) { error = KV_ERR_COUNT; return; }
  // Flags are read as bytes and widened afterwards, as the caller's array holds int. n may be less
  // than the stored width, which returns the flags of the first n locations.
  std::vector<unsigned char> bytes(static_cast<size_t>(n));
  const hsize_t start[2] = {static_cast<hsize_t>(step - 1), 0}, count[2] = {1, static_cast<hsize_t>(n)};
  error = read_block(dset.get(), info, H5T_NATIVE_UCHAR, start, count, bytes.data());
  if (error >= 0) flags_to_int(bytes, flags);
}

void KV_READ_ACTIVE_VALS_AT_INDEX(hid_t gid, int location, int first_step, int m, int* flags,
                                  int& error) {
  Handle dset;
  DsetInfo info;
  error = open_active(gid, dset, info);
  if (error < 0) return;
  if (location < 1 || first_step < 1 || m < 0) { error = KV_ERR_COUNT; return; }
  std::vector<unsigned char> bytes(static_cast<size_t>(m));
  // The location is used as the column itself, without "Indices". The block is one column wide and
  // m steps tall, so flags[j] belongs to step first_step + j.
  const hsize_t start[2] = {static_cast<hsize_t>(first_step - 1), static_cast<hsize_t>(location - 1)};
  const hsize_t count[2] = {static_cast<hsize_t>(m), 1};
  error = read_block(dset.get(), info, H5T_NATIVE_UCHAR, start, count, bytes.data());
  if (error >= 0) flags_to_int(bytes, flags);
}

// Builds a readable sentence and reports problems in the text instead of a status. A scalar group
// with 10 steps of 500 floats gives: scalar dataset, "Values": real numbers of 4 bytes, 10 x 500.
std::string kova_dataset_description(hid_t gid) {
  std::string text;
  const int kind = dataset_kind(gid);
  if (kind == 1) {
    text = "scalar dataset";
  } else if (kind == 2) {
    text = "vector dataset";
  } else {
    std::string type;
    text = read_string_attr(gid, "Grouptype", type) < 0 ? "a group without a dataset's \"Grouptype\""
                                                        : "a group of type \"" + type + "\", not a dataset";
  }
  Handle dset;
  DsetInfo info;
  // Tested separately because open_dataset returns the same KV_ERR_SHAPE for a missing array and
  // for one it cannot describe.
  if (!dataset_exists(gid, "Values")) return text + ", no \"Values\" array";
  if (open_dataset(gid, "Values", dset, info) < 0) return text + ", \"Values\": not a simple array of 1 to 3 dimensions";
  switch (info.cls) {
    case H5T_FLOAT: text += ", \"Values\": real numbers of " + std::to_string(info.size) + " bytes"; break;
    case H5T_INTEGER: text += ", \"Values\": integers"; break;
    case H5T_STRING: text += ", \"Values\": text (strings)"; break;
    case H5T_COMPOUND: text += ", \"Values\": compound records"; break;
    default: text += ", \"Values\": of HDF5 type class " + std::to_string(static_cast<int>(info.cls)); break;
  }
  text += ", ";
  for (int i = 0; i < info.rank; ++i) text += (i > 0 ? " x " : "") + std::to_string(info.dims[i]);
  // A single-value dataspace counts as simple in HDF5 but has no dimensions, so the loop above
  // adds nothing for it.
  if (info.rank == 0) text += "a single value";
  return text;
}

// Call this first: the count and width it returns are the arguments that
// KV_GET_SCALAR_DATASET_PATHS takes. The vector pair works the same way.
void KV_GET_SCALAR_DATASETS_INFO(hid_t id, int& count, int& width, int& error) {
  count_paths(id, KV_GT_DATASET_SCALAR, count, width, error);
}
void KV_GET_VECTOR_DATASETS_INFO(hid_t id, int& count, int& width, int& error) {
  count_paths(id, KV_GT_DATASET_VECTOR, count, width, error);
}
void KV_GET_SCALAR_DATASET_PATHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_DATASET_SCALAR, count, width, paths, error);
}
void KV_GET_VECTOR_DATASET_PATHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error) {
  list_paths(id, KV_GT_DATASET_VECTOR, count, width, paths, error);
}

}  // namespace zeb
