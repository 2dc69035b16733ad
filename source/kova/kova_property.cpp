// KOVA property groups: a group "PROPERTIES" holding one one-dimensional
// dataset per named property.
//
// Storage rule of the numeric writers (n values, compression level c):
// fewer than 50 values with c > 0, or c <= 0, are stored contiguous and
// unfiltered; otherwise chunked with chunk extent n/100 kept within
// [10, 1000] and deflated at level c.
#include <algorithm>
#include <cstring>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Shared body of the numeric writers. The caller picks two HDF5 types: file_type is the form on
// disk, mem_type the form of the array behind values, and HDF5 converts between them on writing.
int write_property(hid_t pid, std::string_view name, int n, const void* values, int compression,
                   hid_t file_type, hid_t mem_type) {
  // Both conditions must hold: at level 6, 49 values stay contiguous and 50 are chunked, while at
  // level 0 even 10000 values stay contiguous.
  const bool chunked = compression > 0 && n >= 50;
  // A filter needs chunked storage: contiguous storage asks for none (a
  // level of 0 there would otherwise make HDF5 refuse the dataset).
  CreationRecord rec(1, chunked, chunked ? compression : -1);
  // The division comes before the limits: 50 values give 0, raised to 10; 5000 give 50; 200000
  // give 2000, lowered to 1000. Chunking starts at 50 values, so a chunk of 10 or n/100 never
  // exceeds the dataset, which HDF5 would refuse for a fixed extent.
  const hsize_t chunk = std::clamp<hsize_t>(static_cast<hsize_t>(std::max(n, 0)) / 100, 10, 1000);
  rec.set_dim(0, static_cast<hsize_t>(n), static_cast<hsize_t>(n), chunk);
  return write_array(pid, trim_text(name).c_str(), rec, file_type, mem_type, values);
}

}  // namespace

void KV_CREATE_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) {
  hid_t p = create_group_path(gid, "PROPERTIES", KV_GT_PROPERTIES);
  // A failure always leaves exactly -1 in pid, whatever negative value came back; the reason is
  // passed on through error alone.
  pid = p < 0 ? -1 : p;
  error = p < 0 ? h5status(p) : 1;
}

// Opens an existing group and never creates one, so a missing "PROPERTIES" gives a negative pid
// and the status in error. On success the caller owns pid and has to close it with H5Gclose.
void KV_OPEN_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) {
  hid_t p = H5Gopen2(gid, "PROPERTIES", H5P_DEFAULT);
  pid = p;
  error = p < 0 ? h5status(p) : 1;
}

void KV_WRITE_PROPERTY_INT(hid_t pid, std::string_view name, int n, const int* values, int compression, int& error) {
  error = write_property(pid, name, n, values, compression, H5T_NATIVE_INT, H5T_NATIVE_INT);
}
void KV_WRITE_PROPERTY_UINT(hid_t pid, std::string_view name, int n, const unsigned* values, int compression, int& error) {
  error = write_property(pid, name, n, values, compression, H5T_NATIVE_UINT, H5T_NATIVE_UINT);
}
void KV_WRITE_PROPERTY_FLOAT(hid_t pid, std::string_view name, int n, const float* values, int compression, int& error) {
  error = write_property(pid, name, n, values, compression, H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT);
}
// Unlike the other numeric writers, this one takes its file type from double_file_type(), so the
// stored form may differ from the native double in memory.
void KV_WRITE_PROPERTY_DOUBLE(hid_t pid, std::string_view name, int n, const double* values, int compression, int& error) {
  error = write_property(pid, name, n, values, compression, double_file_type(), H5T_NATIVE_DOUBLE);
}

// Stores the text as an array of one string whose width is the trimmed length, so blanks removed
// by the trimming take no room in the file.
void KV_WRITE_PROPERTY_STRING(hid_t pid, std::string_view name, std::string_view value, int& error) {
  const std::string text = trim_text(value);
  error = write_string_array(pid, trim_text(name).c_str(), {text}, static_cast<int>(text.size()));
}

// error is 1 whatever the answer, so only exists tells whether the dataset is there.
void KV_DOES_PROP_W_NAME_EXIST(hid_t pid, std::string_view name, bool& exists, int& error) {
  exists = dataset_exists(pid, trim_text(name).c_str());
  error = 1;
}

// Reports the first extent of the dataset without reading its values. A scalar has no extent and
// gives KV_ERR_SPACE; n keeps its old value on every failure.
void KV_GET_PROPERTY_NUMBER(hid_t pid, std::string_view name, int& n, int& error) {
  Handle dset = dset_handle(H5Dopen2(pid, trim_text(name).c_str(), H5P_DEFAULT));
  if (!dset.ok()) { error = h5status(dset.get()); return; }
  Handle space = space_handle(H5Dget_space(dset.get()));
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) < 1) {
    error = KV_ERR_SPACE;
    return;
  }
  // HDF5 writes one extent per dimension, so the buffer needs room for the full rank although only
  // the first entry is used.
  std::vector<hsize_t> dims(static_cast<size_t>(H5Sget_simple_extent_ndims(space.get())));
  H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
  n = static_cast<int>(dims[0]);
  error = 1;
}

// Derives the type code from the stored HDF5 type, not from the name or the values. Signed and
// unsigned integers are told apart at any width, while floats are told apart by size: 4 bytes, 8
// bytes, or KV_PROP_OTHER for the rest.
void KV_GET_PROPERTY_TYPE(hid_t pid, std::string_view name, int& type, int& error) {
  Handle dset = dset_handle(H5Dopen2(pid, trim_text(name).c_str(), H5P_DEFAULT));
  if (!dset.ok()) { error = h5status(dset.get()); return; }
  Handle t = type_handle(H5Dget_type(dset.get()));
  switch (H5Tget_class(t.get())) {
    case H5T_INTEGER: type = H5Tget_sign(t.get()) == H5T_SGN_NONE ? KV_PROP_UINT : KV_PROP_INT; break;
    case H5T_FLOAT:
      type = H5Tget_size(t.get()) == 4 ? KV_PROP_FLOAT : H5Tget_size(t.get()) == 8 ? KV_PROP_DOUBLE : KV_PROP_OTHER;
      break;
    case H5T_STRING: type = KV_PROP_STRING; break;
    default: type = KV_PROP_OTHER; break;
  }
  error = 1;
}

void KV_GET_PROPERTY_STRING_LENGTH(hid_t pid, std::string_view name, int& n, int& size, int& error) {
  Handle dset = dset_handle(H5Dopen2(pid, trim_text(name).c_str(), H5P_DEFAULT));
  if (!dset.ok()) { error = h5status(dset.get()); return; }
  Handle t = type_handle(H5Dget_type(dset.get()));
  if (H5Tget_class(t.get()) != H5T_STRING) { error = KV_ERR_TYPE_CLASS; return; }
  Handle space = space_handle(H5Dget_space(dset.get()));
  // The rank must be exactly one, because a single variable receives the extents below; a second
  // dimension would be written past it.
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1) {
    error = KV_ERR_SPACE;
    return;
  }
  hsize_t extent = 0;
  H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
  size = static_cast<int>(H5Tget_size(t.get()));
  n = static_cast<int>(extent);
  error = 1;
}

void KV_READ_PROPERTY_INT(hid_t pid, std::string_view name, int n, int* values, int& error) {
  error = read_1d_by_class(pid, trim_text(name).c_str(), n, H5T_INTEGER, H5T_NATIVE_INT, values);
}
// H5T_FLOAT is the class of floats of every width, and H5T_NATIVE_FLOAT only describes the memory
// side, so HDF5 narrows the values when the dataset holds doubles.
void KV_READ_PROPERTY_FLOAT(hid_t pid, std::string_view name, int n, float* values, int& error) {
  error = read_1d_by_class(pid, trim_text(name).c_str(), n, H5T_FLOAT, H5T_NATIVE_FLOAT, values);
}
void KV_READ_PROPERTY_DOUBLE(hid_t pid, std::string_view name, int n, double* values, int& error) {
  error = read_1d_by_class(pid, trim_text(name).c_str(), n, H5T_FLOAT, H5T_NATIVE_DOUBLE, values);
}

// n must equal the stored number of texts, and width is the longest slot the caller accepts: a
// stored size of 12 with width 10 gives KV_ERR_SHAPE. Success is reported as 0 here, so callers
// should test for a negative error.
void KV_READ_PROPERTY_STRING(hid_t pid, std::string_view name, int n, int width,
                             std::vector<std::string>& values, int& error) {
  Handle dset = dset_handle(H5Dopen2(pid, trim_text(name).c_str(), H5P_DEFAULT));
  if (!dset.ok()) { error = h5status(dset.get()); return; }
  Handle t = type_handle(H5Dget_type(dset.get()));
  if (H5Tget_class(t.get()) != H5T_STRING) { error = KV_ERR_TYPE_CLASS; return; }
  const size_t size = H5Tget_size(t.get());
  if (H5Tis_variable_str(t.get()) > 0 || static_cast<int>(size) > width) { error = KV_ERR_SHAPE; return; }
  Handle space = space_handle(H5Dget_space(dset.get()));
  hsize_t extent = 0;
  // The comma expression fetches the extent only once the rank is known to be one. A negative n is
  // refused here too, since its unsigned form matches no stored extent; the buffer size below
  // relies on that.
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1 ||
      (H5Sget_simple_extent_dims(space.get(), &extent, nullptr), extent != static_cast<hsize_t>(n))) {
    error = KV_ERR_SHAPE;
    return;
  }
  // Each text occupies the stored size; read it padded rather than cut to
  // make room for a terminator (texts written without one keep their last
  // character), and take it up to its first NUL.
  Handle mem = type_handle(H5Tcopy(H5T_C_S1));
  H5Tset_size(mem.get(), size);
  H5Tset_strpad(mem.get(), H5T_STR_NULLPAD);
  // Three texts of 8 bytes need 24 bytes, with text i starting at i * 8. The extra byte keeps the
  // buffer from being empty when n is 0.
  std::vector<char> buf(size * static_cast<size_t>(n) + 1, '\0');
  herr_t s = H5Dread(dset.get(), mem.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data());
  if (s < 0) { error = h5status(s); return; }
  // The old contents of values are replaced only after the read has succeeded.
  values.assign(static_cast<size_t>(n), std::string());
  for (int i = 0; i < n; ++i) {
    const char* p = &buf[static_cast<size_t>(i) * size];
    // The search for a NUL ends at the slot size; a text that fills its slot would otherwise run
    // on into the next one.
    values[static_cast<size_t>(i)].assign(p, strnlen(p, size));
  }
  error = 0;
}

}  // namespace zeb
