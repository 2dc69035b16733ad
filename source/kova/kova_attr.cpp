// KOVA core: attribute writers, readers and existence probes.
//
// Numeric attributes lie on a one-dimensional dataspace whose extent is the
// number of values; a text attribute is one fixed-length C string (text
// length plus one, NUL-terminated) on a one-element dataspace.
#include <cstring>

#include "kova/kova_core.h"

namespace zeb::kova {
namespace {

// Stores small named values on HDF5 objects and reads them back, passing HDF5 failures on as
// negative statuses. Numeric readers meet in read_numeric, which checks the stored class and
// extent before HDF5 converts to the caller's type. Texts take their own route, and
// read_one_string decodes them through a callback so that it does not depend on where the text is
// stored. Handles close what was opened on each return path, and probes silence HDF5's error
// report while they look.
hid_t simple_1d(hsize_t n) { return H5Screate_simple(1, &n, &n); }

// Creates an attribute and writes it; fails when it exists already.
int create_and_write(hid_t loc, const char* name, hid_t file_type, hid_t mem_type, int n,
                     const void* values) {
  Handle space = space_handle(simple_1d(static_cast<hsize_t>(n)));
  if (!space.ok()) return h5status(space.get());
  Handle attr = attr_handle(H5Acreate2(loc, name, file_type, space.get(), H5P_DEFAULT, H5P_DEFAULT));
  if (!attr.ok()) return h5status(attr.get());
  return h5status(H5Awrite(attr.get(), mem_type, values));
}

// Numeric reader: class, simple one-dimensional dataspace, extent n.
int read_numeric(hid_t loc, const char* name, int n, H5T_class_t cls, hid_t mem_type, void* out) {
  Handle attr = attr_handle(H5Aopen(loc, name, H5P_DEFAULT));
  if (!attr.ok()) return h5status(attr.get());
  Handle type = type_handle(H5Aget_type(attr.get()));
  if (!type.ok()) return h5status(type.get());
  // Only the class is compared, not the width or byte order, so a 32-bit float attribute can be
  // read as double while an integer one is refused.
  if (H5Tget_class(type.get()) != cls) return KV_ERR_TYPE_CLASS;
  Handle space = space_handle(H5Aget_space(attr.get()));
  if (!space.ok()) return h5status(space.get());
  if (H5Sis_simple(space.get()) <= 0) return KV_ERR_SPACE;
  // The rank must be settled before the extent is fetched, because HDF5 writes one value per
  // dimension and extent has room for one. A scalar attribute has rank 0 and is refused here.
  if (H5Sget_simple_extent_ndims(space.get()) != 1) return KV_ERR_SPACE;
  hsize_t extent = 0;
  H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
  if (extent != static_cast<hsize_t>(n)) return KV_ERR_COUNT;
  return h5status(H5Aread(attr.get(), mem_type, out));
}

}  // namespace

int write_int_attr(hid_t loc, const char* name, int n, const int* values) {
  Handle attr;
  {
    QuietErrors quiet;
    if (H5Aexists(loc, name) > 0) attr = attr_handle(H5Aopen(loc, name, H5P_DEFAULT));
  }
  if (attr.ok()) {
    // Overwrite in place when the stored extent matches; otherwise replace it
    // (writing n values into a longer attribute would read past the caller's array).
    Handle space = space_handle(H5Aget_space(attr.get()));
    hssize_t npoints = space.ok() ? H5Sget_simple_extent_npoints(space.get()) : -1;
    // Writing in place keeps the type already in the file; HDF5 converts from native int.
    if (npoints == n) return h5status(H5Awrite(attr.get(), H5T_NATIVE_INT, values));
    attr.reset();
    herr_t s = H5Adelete(loc, name);
    if (s < 0) return h5status(s);
  }
  return create_and_write(loc, name, H5T_NATIVE_INT, H5T_NATIVE_INT, n, values);
}

// The file type is fixed by the library and HDF5 converts from native float on writing. Unlike
// with the integer writer, a second write under the same name fails.
int write_float_attr(hid_t loc, const char* name, int n, const float* values) {
  return create_and_write(loc, name, float_file_type(), H5T_NATIVE_FLOAT, n, values);
}

int write_double_attr(hid_t loc, const char* name, int n, const double* values) {
  return create_and_write(loc, name, double_file_type(), H5T_NATIVE_DOUBLE, n, values);
}

int write_string_attr(hid_t loc, const char* name, const std::string& text) {
  Handle type = type_handle(H5Tcopy(H5T_C_S1));
  // The extra byte holds the terminator and keeps an empty text valid, since HDF5 refuses a string
  // type of size 0; "abc" takes 4 bytes.
  H5Tset_size(type.get(), text.size() + 1);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  Handle space = space_handle(simple_1d(1));
  Handle attr = attr_handle(H5Acreate2(loc, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
  if (!attr.ok()) return h5status(attr.get());
  return h5status(H5Awrite(attr.get(), type.get(), text.c_str()));
}

int read_int_attr(hid_t loc, const char* name, int n, int* values) {
  return read_numeric(loc, name, n, H5T_INTEGER, H5T_NATIVE_INT, values);
}

int read_double_attr(hid_t loc, const char* name, int n, double* values) {
  return read_numeric(loc, name, n, H5T_FLOAT, H5T_NATIVE_DOUBLE, values);
}

int read_float_attr(hid_t loc, const char* name, int n, float* values) {
  return read_numeric(loc, name, n, H5T_FLOAT, H5T_NATIVE_FLOAT, values);
}

int read_string_attr(hid_t loc, const char* name, std::string& text) {
  Handle attr;
  {
    QuietErrors quiet;
    // Only the opening is silenced, so a missing attribute gives a quiet negative status while
    // later failures are still reported.
    attr = attr_handle(H5Aopen(loc, name, H5P_DEFAULT));
  }
  if (!attr.ok()) return h5status(attr.get());
  Handle type = type_handle(H5Aget_type(attr.get()));
  if (!type.ok()) return h5status(type.get());
  if (H5Tget_class(type.get()) != H5T_STRING) return KV_ERR_TYPE_CLASS;
  Handle space = space_handle(H5Aget_space(attr.get()));
  H5S_class_t sc = H5Sget_simple_extent_type(space.get());
  if (sc == H5S_SIMPLE) {
    if (H5Sget_simple_extent_ndims(space.get()) != 1) return KV_ERR_COUNT;
    hsize_t extent = 0;
    H5Sget_simple_extent_dims(space.get(), &extent, nullptr);
    if (extent != 1) return KV_ERR_COUNT;
  } else if (sc != H5S_SCALAR) {
    return KV_ERR_SPACE;
  }
  return read_one_string(type.get(), [&](hid_t mem, void* buf) { return H5Aread(attr.get(), mem, buf); }, text);
}

// The text is assigned only after a successful read, so a failure leaves the caller's string as it
// was.
int read_one_string(hid_t type, const std::function<herr_t(hid_t, void*)>& read, std::string& text) {
  if (H5Tis_variable_str(type) > 0) {
    // Written by other software as a variable-length text.
    Handle mem = type_handle(H5Tcopy(H5T_C_S1));
    H5Tset_size(mem.get(), H5T_VARIABLE);
    char* p = nullptr;
    herr_t s = read(mem.get(), &p);
    if (s < 0) return h5status(s);
    // HDF5 allocated the characters, so they are copied before H5free_memory gives them back; a
    // null pointer becomes an empty text.
    text = p ? p : "";
    H5free_memory(p);
    return 0;
  }
  // Fixed length, with or without its terminator: read one byte more.
  size_t size = H5Tget_size(type);
  Handle mem = type_handle(H5Tcopy(H5T_C_S1));
  // HDF5 keeps the last byte of a NULLTERM type for the terminator. Three stored bytes ABC without
  // one would come back as AB in a 3-byte type, but fit whole in 4.
  H5Tset_size(mem.get(), size + 1);
  H5Tset_strpad(mem.get(), H5T_STR_NULLTERM);
  std::vector<char> buf(size + 1, '\0');
  herr_t s = read(mem.get(), buf.data());
  if (s < 0) return h5status(s);
  text.assign(buf.data(), strnlen(buf.data(), buf.size()));
  return 0;
}

bool attr_exists(hid_t loc, const char* name) {
  QuietErrors quiet;
  return H5Aexists(loc, name) > 0;
}

bool dataset_exists(hid_t loc, const char* name) {
  QuietErrors quiet;
  // Opening the object as a dataset, rather than testing for the link, makes a group of this name
  // count as absent.
  hid_t d = H5Dopen2(loc, name, H5P_DEFAULT);
  if (d < 0) return false;
  H5Dclose(d);
  return true;
}

bool group_type_is(hid_t gid, const char* type) {
  std::string stored;
  if (read_string_attr(gid, "Grouptype", stored) < 0) return false;
  return stored == type;
}

bool read_num_times_attr(hid_t gid, int& num_times) {
  {
    QuietErrors quiet;
    if (H5Aexists(gid, "NumTimes") <= 0) return false;
  }
  return read_int_attr(gid, "NumTimes", 1, &num_times) >= 0;
}

}  // namespace zeb::kova
