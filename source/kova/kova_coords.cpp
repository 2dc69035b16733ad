// KOVA coordinate group: the horizontal and vertical reference system of a
// grid or mesh, kept as single-value attributes of a group "Coordinates".
// The codes are stored and returned as given; the library gives them no
// meaning.
#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Keeps reference-system settings as one attribute per setting, written and read through four
// small helpers over the shared attribute routines. A group id must first come from creating or
// opening the group, and the caller closes it. The numeric setters and getters differ only in
// attribute name and value type, and integer settings can be set again to replace the old value.
// Creating and opening report 1 on success, the setters and getters 0, so success is tested as
// error >= 0.
void set_int(hid_t gid, const char* name, int value, int& error) {
  error = write_int_attr(gid, name, 1, &value);
}
// Doubles have no overwrite path: a second set of the same attribute ends in a negative error and
// keeps the first value.
void set_double(hid_t gid, const char* name, double value, int& error) {
  error = write_double_attr(gid, name, 1, &value);
}
// Getters leave the output unchanged when the read fails.
void get_int(hid_t gid, const char* name, int& value, int& error) {
  // HDF5 reads into a local, so even a read that breaks off midway cannot disturb the caller's
  // value.
  int v = 0;
  error = read_int_attr(gid, name, 1, &v);
  if (error >= 0) value = v;
}
void get_double(hid_t gid, const char* name, double& value, int& error) {
  double v = 0.0;
  error = read_double_attr(gid, name, 1, &v);
  if (error >= 0) value = v;
}

}  // namespace

// The group is created or, when present, opened; Version is written either way, which works
// because the integer writer overwrites.
void KV_CREATE_COORDINATE_GROUP(hid_t parent, hid_t& gid, int& error) {
  hid_t g = create_group_path(parent, "Coordinates", KV_GT_COORDINATES);
  if (g < 0) { gid = -1; error = h5status(g); return; }
  const int version = 2;
  int s = write_int_attr(g, "Version", 1, &version);
  // Without its version the group is not handed out: the id is closed here and the caller gets -1,
  // though the group stays in the file.
  if (s < 0) { H5Gclose(g); gid = -1; error = s; return; }
  gid = g;
  error = 1;
}

// Neither Grouptype nor Version is checked here; a missing group gives a negative gid and error.
void KV_OPEN_COORDINATE_GROUP(hid_t parent, hid_t& gid, int& error) {
  hid_t g = H5Gopen2(parent, "Coordinates", H5P_DEFAULT);
  gid = g;
  error = g < 0 ? h5status(g) : 1;
}

void KV_SET_HORIZ_DATUM(hid_t gid, int value, int& error) { set_int(gid, "HorizontalDatum", value, error); }
void KV_SET_HORIZ_UNITS(hid_t gid, int value, int& error) { set_int(gid, "HorizontalUnits", value, error); }
void KV_SET_VERT_DATUM(hid_t gid, int value, int& error) { set_int(gid, "VerticalDatum", value, error); }
void KV_SET_VERT_UNITS(hid_t gid, int value, int& error) { set_int(gid, "VerticalUnits", value, error); }
void KV_SET_LAT(hid_t gid, int value, int& error) { set_int(gid, "Latitude", value, error); }
void KV_SET_LON(hid_t gid, int value, int& error) { set_int(gid, "Longitude", value, error); }
void KV_SET_UTM_ZONE(hid_t gid, int value, int& error) { set_int(gid, "UtmZone", value, error); }
void KV_SET_SPC_ZONE(hid_t gid, int value, int& error) { set_int(gid, "SpcZone", value, error); }
void KV_SET_HPGN_AREA(hid_t gid, int value, int& error) { set_int(gid, "HpgnArea", value, error); }
// Shares its attribute name with KV_SET_LAT. Whichever creates the attribute fixes its class, and
// the getter of the other type then fails with KV_ERR_TYPE_CLASS.
void KV_SET_CPP_LAT(hid_t gid, double value, int& error) { set_double(gid, "Latitude", value, error); }
void KV_SET_CPP_LON(hid_t gid, double value, int& error) { set_double(gid, "Longitude", value, error); }
void KV_SET_ELLIPSE(hid_t gid, int value, int& error) { set_int(gid, "Ellipse", value, error); }
void KV_SET_MAJOR_R(hid_t gid, double value, int& error) { set_double(gid, "MajorR", value, error); }
void KV_SET_MINOR_R(hid_t gid, double value, int& error) { set_double(gid, "MinorR", value, error); }

void KV_GET_HORIZ_DATUM(hid_t gid, int& value, int& error) { get_int(gid, "HorizontalDatum", value, error); }
void KV_GET_HORIZ_UNITS(hid_t gid, int& value, int& error) { get_int(gid, "HorizontalUnits", value, error); }
void KV_GET_VERT_DATUM(hid_t gid, int& value, int& error) { get_int(gid, "VerticalDatum", value, error); }
void KV_GET_VERT_UNITS(hid_t gid, int& value, int& error) { get_int(gid, "VerticalUnits", value, error); }
void KV_GET_LAT(hid_t gid, int& value, int& error) { get_int(gid, "Latitude", value, error); }
void KV_GET_LON(hid_t gid, int& value, int& error) { get_int(gid, "Longitude", value, error); }
void KV_GET_UTM_ZONE(hid_t gid, int& value, int& error) { get_int(gid, "UtmZone", value, error); }
void KV_GET_SPC_ZONE(hid_t gid, int& value, int& error) { get_int(gid, "SpcZone", value, error); }
void KV_GET_HPGN_AREA(hid_t gid, int& value, int& error) { get_int(gid, "HpgnArea", value, error); }
void KV_GET_CPP_LAT(hid_t gid, double& value, int& error) { get_double(gid, "Latitude", value, error); }
void KV_GET_CPP_LON(hid_t gid, double& value, int& error) { get_double(gid, "Longitude", value, error); }
void KV_GET_ELLIPSE(hid_t gid, int& value, int& error) { get_int(gid, "Ellipse", value, error); }
void KV_GET_MAJOR_R(hid_t gid, double& value, int& error) { get_double(gid, "MajorR", value, error); }
void KV_GET_MINOR_R(hid_t gid, double& value, int& error) { get_double(gid, "MinorR", value, error); }

// Counts the characters without a terminator, so ABC gives 3; length is untouched when the read
// fails.
void KV_GET_WKT_STRING_SIZE(hid_t gid, int& length, int& error) {
  std::string wkt;
  error = read_string_attr(gid, "WKT", wkt);
  if (error >= 0) length = static_cast<int>(wkt.size());
}

void KV_GET_WKT(hid_t gid, std::string& wkt, int& error) {
  std::string text;
  error = read_string_attr(gid, "WKT", text);
  if (error >= 0) wkt = text;
}

void KV_GET_COORD_VERSION(hid_t gid, int& version, int& error) {
  int v = 0;
  // A missing or unreadable version counts as 1 and is not an error, whereas new groups carry 2.
  version = read_int_attr(gid, "Version", 1, &v) >= 0 ? v : 1;
  error = 0;
}

}  // namespace zeb
