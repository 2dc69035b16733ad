// KOVA library core: the shared operations on HDF5 that every family of
// routines stands on.  Internal to source/kova; users call the KV_ routines
// of kova.h.
//
// Process-wide state (initialised flag, stored float types, error list) lives
// in kova_library.cpp.  The library is called from the control thread only.
#pragma once

#include <hdf5.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kova/kova_defs.h"

namespace zeb::kova {

// ---- library state (kova_library.cpp) ---------------------------------------

void ensure_initialised();
void install_error_handler();          // HDF5 failures go to the error list, nothing is printed
void error_list_clear();
void error_list_add(std::string_view line);
hid_t float_file_type();               // 32-bit IEEE little-endian
hid_t double_file_type();              // 64-bit IEEE little-endian

// Switches HDF5's automatic error report off for a probe and restores the
// saved handler when it goes out of scope.
class QuietErrors {
 public:
  QuietErrors();
  ~QuietErrors();
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// Trailing blanks removed; leading and embedded blanks kept.
std::string trim_text(std::string_view s);

// ---- identifiers that close themselves --------------------------------------

class Handle {
 public:
  using Closer = herr_t (*)(hid_t);
  Handle() = default;
  Handle(hid_t id, Closer closer) : id_(id), closer_(closer) {}
  ~Handle() { reset(); }
  Handle(Handle&& o) noexcept : id_(o.id_), closer_(o.closer_) { o.id_ = -1; }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) { reset(); id_ = o.id_; closer_ = o.closer_; o.id_ = -1; }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }
  hid_t release() { hid_t i = id_; id_ = -1; return i; }
  void reset() {
    if (id_ >= 0 && closer_) closer_(id_);
    id_ = -1;
  }

 private:
  hid_t id_ = -1;
  Closer closer_ = nullptr;
};

inline Handle group_handle(hid_t id) { return Handle(id, H5Gclose); }
inline Handle dset_handle(hid_t id) { return Handle(id, H5Dclose); }
inline Handle space_handle(hid_t id) { return Handle(id, H5Sclose); }
inline Handle type_handle(hid_t id) { return Handle(id, H5Tclose); }
inline Handle attr_handle(hid_t id) { return Handle(id, H5Aclose); }
inline Handle plist_handle(hid_t id) { return Handle(id, H5Pclose); }

// Status of an HDF5 call as a library status (HDF5's negative values kept).
inline int h5status(int64_t s) { return s < 0 ? (s < INT32_MIN ? -1 : static_cast<int>(s)) : 0; }

// ---- attributes (kova_attr.cpp) ---------------------------------------------

int write_int_attr(hid_t loc, const char* name, int n, const int* values);      // overwrites
int write_float_attr(hid_t loc, const char* name, int n, const float* values);  // fails when it exists
int write_double_attr(hid_t loc, const char* name, int n, const double* values);
int write_string_attr(hid_t loc, const char* name, const std::string& text);
int read_int_attr(hid_t loc, const char* name, int n, int* values);
int read_double_attr(hid_t loc, const char* name, int n, double* values);
int read_float_attr(hid_t loc, const char* name, int n, float* values);
int read_string_attr(hid_t loc, const char* name, std::string& text);            // one text
// One text of the given file type through `read` (an attribute or a dataset
// read into a memory type): variable-length, or fixed with or without its
// terminator.
int read_one_string(hid_t type, const std::function<herr_t(hid_t, void*)>& read, std::string& text);
bool attr_exists(hid_t loc, const char* name);                                   // quiet probe
bool dataset_exists(hid_t loc, const char* name);                                // quiet probe
bool group_type_is(hid_t gid, const char* type);                                 // quiet read of "Grouptype"
// Reads the optional integer "NumTimes"; false when absent (quiet).
bool read_num_times_attr(hid_t gid, int& num_times);

// ---- arrays (kova_array.cpp) -------------------------------------------------

constexpr hsize_t kUnset = ~hsize_t(0);  // also HDF5's H5S_UNLIMITED

// Description of a new array: extents, chunking, deflate level, fill value.
struct CreationRecord {
  int rank = 0;
  std::vector<hsize_t> current, maximum, chunk;
  bool chunked = false;
  int level = -1;  // deflate 0..9, -1 none
  bool fill_set = false;
  hid_t fill_type = -1;
  const void* fill_value = nullptr;

  CreationRecord(int rank, bool chunked, int level);
  void resize(int rank, bool chunked, int level);
  int set_dim(int index, hsize_t cur, hsize_t max, hsize_t chunk_extent);
  void set_fill(hid_t type, const void* value);
  // Dataset-creation property list, or HDF5's negative status.
  hid_t make_dcpl() const;
};

int write_array(hid_t loc, const char* name, const CreationRecord& rec, hid_t file_type,
                hid_t mem_type, const void* values);
int write_string_dataset(hid_t loc, const char* name, const std::string& text);
int write_string_array(hid_t loc, const char* name, const std::vector<std::string>& texts,
                       int width);
// One-dimensional readers.
int read_1d_by_class(hid_t loc, const char* name, int n, H5T_class_t cls, hid_t mem_type,
                     void* out);
int read_1d_double_checked(hid_t loc, const char* name, int n, double* out);
int read_string_dataset(hid_t loc, const char* name, std::string& text);

// Raises every extent of a chunked dataset to at least the target; never
// shrinks.  Fails (KV_ERR_SHAPE) when a target exceeds the maximum extent.
int extend_at_least(hid_t dset, int rank, const hsize_t* target);

// ---- groups (kova_group.cpp) ------------------------------------------------

// Creates (or opens) the groups along a relative path and stamps the last one
// with "Grouptype" when it is new.  Returns the group id (>= 0) or a negative
// status.
hid_t create_group_path(hid_t parent, std::string_view path, const char* type);
// Creates the group of a path with its type and, below it, its sub-groups
// ({name, type} pairs).  gid: the group, or -1 with KV_ERR_GENERAL when any
// of them cannot be made; status 1 on success.
void create_group_with_subgroups(hid_t parent, std::string_view path, const char* type,
                                 std::initializer_list<std::array<const char*, 2>> subgroups, hid_t& gid,
                                 int& error);
// Opens the property group at a path below a group, creating it (typed
// KV_GT_PROPERTIES) when absent.  pid: the group, or -1 with a negative status;
// status 1 on success.
void property_group(hid_t gid, const char* path, hid_t& pid, int& error);

// Finds groups of a type below a file or group.  Count mode when slots is
// null.  Returns 0, or -1 when start is neither a file nor a group.
struct WalkResult {
  int count = 0;          // groups found (count mode) or slots filled (fill mode)
  int width = 0;          // longest path plus one (count mode)
  bool too_long = false;  // fill mode: a path did not fit its slot
  bool too_many = false;  // fill mode: more groups than slots
};
int walk_groups(hid_t start, const char* type, std::vector<std::string>* slots, int width,
                WalkResult& result);
// The listing routines' shared bodies: count and width (status 1), and the
// filled slots (status 1; negative when a path did not fit, or the number of
// groups found differs from count; unfilled slots are left empty).
void count_paths(hid_t id, const char* type, int& count, int& width, int& error);
void list_paths(hid_t id, const char* type, int count, int width, std::vector<std::string>& paths,
                int& error);

}  // namespace zeb::kova
