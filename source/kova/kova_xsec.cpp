// KOVA cross-section groups: per section an identifier, names, station, type
// codes and note ("XSECS"); per section its geometry, line and point
// properties in indexed sub-groups ("CrossSectionGeometry0", ...); material
// enumeration groups ("Material Enums0", ...) and the topographic profiles.
// Every item is a one-dimensional dataset stored as a property is; the
// routines come from the table of kova_xsec_table.h.
//
// Setters never overwrite: a dataset that exists makes the creation fail.
// Getters return 1 when they read the values, 0 (outputs untouched) when the
// dataset is absent, and a negative status when its group cannot be opened or
// a dataset that exists cannot be read.
#include <algorithm>
#include <type_traits>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Opens the location group of an item: `location` below the cross-section
// group, and with index >= 0 its sub-group base + index.
Handle open_location(hid_t gid, const char* location, const char* base, int index, int& status) {
  Handle g = group_handle(H5Gopen2(gid, location, H5P_DEFAULT));
  // This return must come before the name is built: items stored directly in the location group
  // pass a null base with index -1, and a std::string cannot be made from a null pointer.
  if (!g.ok() || index < 0) { status = h5status(g.get()); return g; }
  // Base "Material Enums" with index 2 gives "Material Enums2"; numbering starts at 0 and has no
  // padding.
  const std::string sub = std::string(base) + std::to_string(index);
  // The sub-group's identifier stays usable in HDF5 after that of its parent is closed, so
  // returning s alone is enough.
  Handle s = group_handle(H5Gopen2(g.get(), sub.c_str(), H5P_DEFAULT));
  status = h5status(s.get());
  return s;
}

// Common body of the numeric setters. The location must already exist, since nothing is created on
// the way; if it cannot be opened, error takes that status and nothing is written.
template <class T>
void set_numbers(hid_t gid, const char* location, const char* base, int index, const char* name, int n,
                 const T* values, int compression, int& error) {
  int s = 0;
  Handle loc = open_location(gid, location, base, index, s);
  if (!loc.ok()) { error = s; return; }
  // if constexpr drops the branch that does not fit T, as an int pointer would not compile against
  // the double writer. A type other than int goes to the double writer, so the table can hold only
  // int and double items.
  if constexpr (std::is_same_v<T, int>) KV_WRITE_PROPERTY_INT(loc.get(), name, n, values, compression, error);
  else KV_WRITE_PROPERTY_DOUBLE(loc.get(), name, n, values, compression, error);
}

// Common body of the numeric getters: open the location, test for the dataset, ask for its length,
// then read. Results go into locals first, so n and values change together and only after the last
// step has succeeded.
template <class T>
void get_numbers(hid_t gid, const char* location, const char* base, int index, const char* name, int& n,
                 std::vector<T>& values, int& error) {
  int s = 0;
  Handle loc = open_location(gid, location, base, index, s);
  if (!loc.ok()) { error = s; return; }
  // Testing first keeps an absent item apart from a broken one; opening it straight away would
  // turn absence into a negative status.
  if (!dataset_exists(loc.get(), name)) { error = 0; return; }
  int count = 0;
  KV_GET_PROPERTY_NUMBER(loc.get(), name, count, s);
  if (s < 0) { error = s; return; }
  // The buffer takes its size from the count just read, so the reader is asked for exactly the
  // stored number of values.
  std::vector<T> read(static_cast<size_t>(count));
  if constexpr (std::is_same_v<T, int>) KV_READ_PROPERTY_INT(loc.get(), name, count, read.data(), s);
  else KV_READ_PROPERTY_DOUBLE(loc.get(), name, count, read.data(), s);
  if (s < 0) { error = s; return; }
  n = count;
  values = std::move(read);
  error = 1;
}

// Texts are stored in slots of the longest text's length plus one.
void set_texts(hid_t gid, const char* location, const char* base, int index, const char* name,
               const std::vector<std::string>& texts, int& error) {
  // An empty list is refused before the file is touched, as there would be no text to take a width
  // from.
  if (texts.empty()) { error = KV_ERR_COUNT_BELOW_ONE; return; }
  int s = 0;
  Handle loc = open_location(gid, location, base, index, s);
  if (!loc.ok()) { error = s; return; }
  size_t width = 0;
  std::vector<std::string> trimmed;
  for (const auto& t : texts) {
    // Trimming comes before measuring, so trailing blanks do not widen every slot: "Upper Reach"
    // and "Reach 1" give a width of 11.
    trimmed.push_back(trim_text(t));
    width = std::max(width, trimmed.back().size());
  }
  error = write_string_array(loc.get(), name, trimmed, static_cast<int>(width));
}

// Gives the number of texts and the slot size without reading them. The size is that of the stored
// type in bytes, so it can be larger than the longest text.
void get_text_length(hid_t gid, const char* location, const char* base, int index, const char* name, int& n,
                     int& size, int& error) {
  int s = 0;
  Handle loc = open_location(gid, location, base, index, s);
  if (!loc.ok()) { error = s; return; }
  if (!dataset_exists(loc.get(), name)) { error = 0; return; }
  int count = 0, stored = 0;
  KV_GET_PROPERTY_STRING_LENGTH(loc.get(), name, count, stored, s);
  if (s < 0) { error = s; return; }
  n = count;
  size = stored;
  error = 1;
}

// Reads in two steps: the stored count and slot size are fetched first and then handed to the
// reader as its expected shape, so fixed-length texts pass its checks. Variable-length strings get
// through the first step but are refused by the reader. The outputs change only at the end.
void get_texts(hid_t gid, const char* location, const char* base, int index, const char* name, int& n,
               std::vector<std::string>& texts, int& size, int& error) {
  int s = 0;
  Handle loc = open_location(gid, location, base, index, s);
  if (!loc.ok()) { error = s; return; }
  if (!dataset_exists(loc.get(), name)) { error = 0; return; }
  int count = 0, stored = 0;
  KV_GET_PROPERTY_STRING_LENGTH(loc.get(), name, count, stored, s);
  if (s < 0) { error = s; return; }
  std::vector<std::string> read;
  KV_READ_PROPERTY_STRING(loc.get(), name, count, stored, read, s);
  // Only a negative status counts as failure, because the text reader reports success as 0; the 1
  // that getters promise is set below.
  if (s < 0) { error = s; return; }
  n = count;
  size = stored;
  texts = std::move(read);
  error = 1;
}

// One integer count in `dataset` of the location group.
void set_count(hid_t gid, const char* location, const char* base, int index, const char* name, int value,
               int compression, int& error) {
  // value is a by-value parameter, so its address serves as an array of one. A single value is
  // below the limit of 50, so the count is stored contiguous whatever compression is given.
  set_numbers<int>(gid, location, base, index, name, 1, &value, compression, error);
}

// Reads the item as an array and accepts it only with exactly one entry; an empty or longer
// dataset gives KV_ERR_COUNT. An error of 0 for an absent count passes through, and value is then
// left as it was.
void get_count(hid_t gid, const char* location, const char* base, int index, const char* name, int& value,
               int& error) {
  int n = 0;
  std::vector<int> v;
  get_numbers<int>(gid, location, base, index, name, n, v, error);
  if (error > 0) {
    if (n == 1) value = v.front();
    else error = KV_ERR_COUNT;
  }
}

// Creates the indexed sub-groups base0 .. base(n-1) below `location`.
int create_indexed(hid_t gid, const char* location, const char* base, const char* type, int n) {
  // The location group has to exist already; only the numbered groups below it are made here.
  Handle g = group_handle(H5Gopen2(gid, location, H5P_DEFAULT));
  if (!g.ok()) return h5status(g.get());
  // With n of 3 the indices are 0, 1 and 2; with n of 0 or less nothing is made and the result is
  // 0. The first failure ends the loop, and the groups made before it stay in the file.
  for (int i = 0; i < n; ++i) {
    hid_t s = create_group_path(g.get(), std::string(base) + std::to_string(i), type);
    if (s < 0) return h5status(s);
    // create_group_path hands back an open identifier, so each one is closed at once; left open,
    // they would pile up and hold the file open.
    H5Gclose(s);
  }
  return 0;
}

}  // namespace

// Items kept once for all sections. The null base and index -1 make open_location stop at the
// location group itself.
#define XS_NUM(SET, GET, T, LOC, NAME)                                                                   \
  void SET(hid_t gid, int n, const T* values, int compression, int& error) {                            \
    set_numbers<T>(gid, LOC, nullptr, -1, NAME, n, values, compression, error);                          \
  }                                                                                                      \
  void GET(hid_t gid, int& n, std::vector<T>& values, int& error) {                                      \
    get_numbers<T>(gid, LOC, nullptr, -1, NAME, n, values, error);                                       \
  }
// Items kept once per sub-group. KV_SET_XSECT_GEOM_X with index 2 writes "Geometry X" in
// CrossSectionGeometry/CrossSectionGeometry2, which must have been created by KV_SET_NUM_OF_XSECTS
// beforehand.
#define XS_NUM_IDX(SET, GET, T, LOC, BASE, NAME)                                                         \
  void SET(hid_t gid, int index, int n, const T* values, int compression, int& error) {                 \
    set_numbers<T>(gid, LOC, BASE, index, NAME, n, values, compression, error);                          \
  }                                                                                                      \
  void GET(hid_t gid, int index, int& n, std::vector<T>& values, int& error) {                           \
    get_numbers<T>(gid, LOC, BASE, index, NAME, n, values, error);                                       \
  }
// Text items take no compression level, and get a third routine that returns only the count and
// slot size.
#define XS_TEXT(SET, GET, LEN, LOC, NAME)                                                                \
  void SET(hid_t gid, const std::vector<std::string>& texts, int& error) {                               \
    set_texts(gid, LOC, nullptr, -1, NAME, texts, error);                                                \
  }                                                                                                      \
  void GET(hid_t gid, int& n, std::vector<std::string>& texts, int& size, int& error) {                  \
    get_texts(gid, LOC, nullptr, -1, NAME, n, texts, size, error);                                       \
  }                                                                                                      \
  void LEN(hid_t gid, int& n, int& size, int& error) { get_text_length(gid, LOC, nullptr, -1, NAME, n, size, error); }
// Indexed texts combine both forms: KV_SET_XSECT_LINE_ENUM_NAME with index 1 writes "Line Prop.
// Name" in LineProperties/Material Enums1.
#define XS_TEXT_IDX(SET, GET, LEN, LOC, BASE, NAME)                                                      \
  void SET(hid_t gid, int index, const std::vector<std::string>& texts, int& error) {                    \
    set_texts(gid, LOC, BASE, index, NAME, texts, error);                                                \
  }                                                                                                      \
  void GET(hid_t gid, int index, int& n, std::vector<std::string>& texts, int& size, int& error) {        \
    get_texts(gid, LOC, BASE, index, NAME, n, texts, size, error);                                       \
  }                                                                                                      \
  void LEN(hid_t gid, int index, int& n, int& size, int& error) {                                        \
    get_text_length(gid, LOC, BASE, index, NAME, n, size, error);                                        \
  }
#include "kova/kova_xsec_table.h"
#undef XS_NUM
#undef XS_NUM_IDX
#undef XS_TEXT
#undef XS_TEXT_IDX

// The number of sections, and the geometry, line-property and
// point-property sub-groups of each.  A failed count write (the count exists
// already, say) gives its negative status once the sub-groups are made.
void KV_SET_NUM_OF_XSECTS(hid_t gid, int n, int compression, int& error) {
  // Kept apart from error so that a failed count does not stop the sub-groups from being made and
  // is still known at the end.
  int count_status = 0;
  set_count(gid, "XSECS", nullptr, -1, "XSECS", n, compression, count_status);
  // Each row holds a group name and a group type. The name is used both as location and as base,
  // which gives paths such as LineProperties/LineProperties0.
  static const char* const kinds[3][2] = {{"CrossSectionGeometry", "GeomGroup"},
                                          {"LineProperties", "LineGroup"},
                                          {"PointProperties", "PointGroup"}};
  for (const auto& k : kinds) {
    int s = create_indexed(gid, k[0], k[0], k[1], n);
    // A sub-group failure returns at once and takes precedence over a failed count; kinds later in
    // the table are then not created.
    if (s < 0) { error = s; return; }
  }
  error = count_status < 0 ? count_status : 1;
}
// n is set only when error is 1.
void KV_GET_NUM_OF_XSECTS(hid_t gid, int& n, int& error) { get_count(gid, "XSECS", nullptr, -1, "XSECS", n, error); }

// Must run before the material enumeration setters, which open "Material Enums0" to "Material
// Enums(m-1)" and do not create them. As with the sections, a sub-group failure is reported ahead
// of a failed count.
void KV_SET_XSECT_LINE_ENUM_GROUP(hid_t gid, int m, int compression, int& error) {
  int count_status = 0;
  set_count(gid, "LineProperties", nullptr, -1, "Line Prop. Number", m, compression, count_status);
  int s = create_indexed(gid, "LineProperties", "Material Enums", "LineGroup", m);
  error = s < 0 ? s : count_status < 0 ? count_status : 1;
}
void KV_GET_XSECT_LINE_ENUM_GROUP(hid_t gid, int& m, int& error) {
  get_count(gid, "LineProperties", nullptr, -1, "Line Prop. Number", m, error);
}

// Records the number of entries inside one enumeration group. It does not compare count with the
// lengths of the arrays stored beside it, so the caller has to keep them in step.
void KV_SET_XSECT_LINE_ENUM(hid_t gid, int index, int count, int compression, int& error) {
  set_count(gid, "LineProperties", "Material Enums", index, "Number of Enums", count, compression, error);
}
void KV_GET_XSECT_LINE_ENUM(hid_t gid, int index, int& count, int& error) {
  get_count(gid, "LineProperties", "Material Enums", index, "Number of Enums", count, error);
}

}  // namespace zeb
