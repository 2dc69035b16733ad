// KOVA grid groups: a structured grid's kind, dimensions, placement (origin,
// orientation, bearing, dip, roll), cell counts, coordinates along each axis,
// an optional extrusion into layers, and property groups for the grid, its
// cells and its nodes.
//
// The single-value attributes form one table (name, kind, accepted range and
// the code of a refused value); every setter, getter and existence query is
// a look-up in it.
#include <array>
#include <climits>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Each enumerator is the index of its row in kGridAttrs, so the two must be kept in the same
// order: Numdimensions is 1 and selects the second row.
enum class GridItem { Gridtype, Numdimensions, Extrudetype, Orientation, CompOrigin, Direction, NumI, NumJ, NumK,
                      Bearing, Dip, Roll, Origin };

// One row of the table. The range is inclusive at both ends and is consulted by set_int alone; the
// rows of double attributes carry zeros there that put no limit on their values.
struct GridAttr {
  const char* name;
  bool is_double;
  int lo, hi;    // accepted integer range
  int refused;   // status of a value outside it
};

// A new attribute needs an enumerator, a row at the same position and a larger array size. If the
// size grows without a row, the last entry gets a null name. Rows spanning INT_MIN to INT_MAX
// accept every int, so their refused status of 0 is never returned.
constexpr std::array<GridAttr, 13> kGridAttrs{{
    {"Gridtype", false, 0, 3, KV_ERR_GRID_TYPE},
    {"Numdimensions", false, 2, 3, KV_ERR_GRID_DIMS},
    {"Extrudetype", false, 0, 3, KV_ERR_GRID_TYPE},
    {"Orientation", false, 0, 1, KV_ERR_GRID_TYPE},
    {"CompOrigin", false, INT_MIN, INT_MAX, 0},
    {"Direction", false, INT_MIN, INT_MAX, 0},
    {"NumI", false, INT_MIN, INT_MAX, 0},
    {"NumJ", false, INT_MIN, INT_MAX, 0},
    {"NumK", false, INT_MIN, INT_MAX, 0},
    {"Bearing", true, 0, 0, 0},
    {"Dip", true, 0, 0, 0},
    {"Roll", true, 0, 0, 0},
    {"Origin", true, 0, 0, 0},
}};

// No bounds check is needed as long as the enumerators match the rows one to one.
const GridAttr& attr(GridItem item) { return kGridAttrs[static_cast<size_t>(item)]; }

// The range is tested before the write, so a refused value leaves the stored attribute as it was.
// A Numdimensions of 4 gives KV_ERR_GRID_DIMS, an Extrudetype of 4 gives KV_ERR_GRID_TYPE.
void set_int(hid_t gid, GridItem item, int value, int& error) {
  const GridAttr& a = attr(item);
  if (value < a.lo || value > a.hi) { error = a.refused; return; }
  error = write_int_attr(gid, a.name, 1, &value);
}
// The range is not applied when reading: the value is passed on as the file holds it, so callers
// that branch on it must handle other values.
void get_int(hid_t gid, GridItem item, int& value, int& error) { error = read_int_attr(gid, attr(item).name, 1, &value); }
void set_double(hid_t gid, GridItem item, double value, int& error) {
  error = write_double_attr(gid, attr(item).name, 1, &value);
}
void get_double(hid_t gid, GridItem item, double& value, int& error) {
  error = read_double_attr(gid, attr(item).name, 1, &value);
}
// A missing attribute is an ordinary answer, not a failure: error is 1 either way and only
// is_defined tells the cases apart.
void defined(hid_t gid, GridItem item, bool& is_defined, int& error) {
  is_defined = attr_exists(gid, attr(item).name);
  error = 1;
}

// Stores a one-dimensional dataset whose current and maximum size are both n, so unlike the
// datasets of a geometric path it is not meant to grow. Coordinates and extrusion values both go
// through here.
int write_doubles(hid_t gid, const char* name, int n, const double* values) {
  CreationRecord rec(1, false, -1);
  rec.set_dim(0, static_cast<hsize_t>(n), static_cast<hsize_t>(n), 0);
  return write_array(gid, name, rec, double_file_type(), H5T_NATIVE_DOUBLE, values);
}

}  // namespace

// Gives back an open group with error 1, or gid -1 with a negative error. None of the grid's
// attributes is written yet; that is left to the setters below.
void KV_CREATE_GROUP_FOR_GRID(hid_t parent, std::string_view path, hid_t& gid, int& error) {
  hid_t g = create_group_path(parent, trim_text(path), KV_GT_GRID);
  gid = g < 0 ? -1 : g;
  error = g < 0 ? h5status(g) : 1;
}

void KV_SET_GRID_TYPE(hid_t gid, int v, int& error) { set_int(gid, GridItem::Gridtype, v, error); }
void KV_SET_NUMBER_OF_DIMENSIONS(hid_t gid, int v, int& error) { set_int(gid, GridItem::Numdimensions, v, error); }
void KV_SET_EXTRUSION_TYPE(hid_t gid, int v, int& error) { set_int(gid, GridItem::Extrudetype, v, error); }
void KV_SET_ORIENTATION(hid_t gid, int v, int& error) { set_int(gid, GridItem::Orientation, v, error); }
void KV_SET_COMPUTATIONAL_ORIGIN(hid_t gid, int v, int& error) { set_int(gid, GridItem::CompOrigin, v, error); }
void KV_SET_U_DIRECTION(hid_t gid, int v, int& error) { set_int(gid, GridItem::Direction, v, error); }
void KV_SET_NUMBER_CELLS_IN_I(hid_t gid, int v, int& error) { set_int(gid, GridItem::NumI, v, error); }
void KV_SET_NUMBER_CELLS_IN_J(hid_t gid, int v, int& error) { set_int(gid, GridItem::NumJ, v, error); }
void KV_SET_NUMBER_CELLS_IN_K(hid_t gid, int v, int& error) { set_int(gid, GridItem::NumK, v, error); }
// Bearing, dip and roll are written without a range check, in whatever unit and sense the caller
// uses.
void KV_SET_BEARING(hid_t gid, double v, int& error) { set_double(gid, GridItem::Bearing, v, error); }
void KV_SET_DIP(hid_t gid, double v, int& error) { set_double(gid, GridItem::Dip, v, error); }
void KV_SET_ROLL(hid_t gid, double v, int& error) { set_double(gid, GridItem::Roll, v, error); }
// The origin is a single attribute of three values, so it bypasses set_double, which writes
// exactly one.
void KV_SET_ORIGIN(hid_t gid, double x, double y, double z, int& error) {
  const double xyz[3] = {x, y, z};
  error = write_double_attr(gid, attr(GridItem::Origin).name, 3, xyz);
}

void KV_GET_GRID_TYPE(hid_t gid, int& v, int& error) { get_int(gid, GridItem::Gridtype, v, error); }
void KV_GET_NUMBER_OF_DIMENSIONS(hid_t gid, int& v, int& error) { get_int(gid, GridItem::Numdimensions, v, error); }
void KV_GET_EXTRUSION_TYPE(hid_t gid, int& v, int& error) { get_int(gid, GridItem::Extrudetype, v, error); }
void KV_GET_ORIENTATION(hid_t gid, int& v, int& error) { get_int(gid, GridItem::Orientation, v, error); }
void KV_GET_COMPUTATIONAL_ORIGIN(hid_t gid, int& v, int& error) { get_int(gid, GridItem::CompOrigin, v, error); }
void KV_GET_U_DIRECTION(hid_t gid, int& v, int& error) { get_int(gid, GridItem::Direction, v, error); }
void KV_GET_NUMBER_CELLS_IN_I(hid_t gid, int& v, int& error) { get_int(gid, GridItem::NumI, v, error); }
void KV_GET_NUMBER_CELLS_IN_J(hid_t gid, int& v, int& error) { get_int(gid, GridItem::NumJ, v, error); }
void KV_GET_NUMBER_CELLS_IN_K(hid_t gid, int& v, int& error) { get_int(gid, GridItem::NumK, v, error); }
void KV_GET_BEARING(hid_t gid, double& v, int& error) { get_double(gid, GridItem::Bearing, v, error); }
void KV_GET_DIP(hid_t gid, double& v, int& error) { get_double(gid, GridItem::Dip, v, error); }
void KV_GET_ROLL(hid_t gid, double& v, int& error) { get_double(gid, GridItem::Roll, v, error); }
// Read into a local array first, so that x, y and z keep their former values when the attribute
// cannot be read.
void KV_GET_ORIGIN(hid_t gid, double& x, double& y, double& z, int& error) {
  double xyz[3];
  error = read_double_attr(gid, attr(GridItem::Origin).name, 3, xyz);
  if (error >= 0) { x = xyz[0]; y = xyz[1]; z = xyz[2]; }
}

void KV_ORIGIN_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::Origin, d, error); }
void KV_BEARING_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::Bearing, d, error); }
void KV_DIP_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::Dip, d, error); }
void KV_ROLL_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::Roll, d, error); }
void KV_COMPUTATIONAL_ORIGIN_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::CompOrigin, d, error); }
void KV_GET_U_DIRECTION_DEFINED(hid_t gid, bool& d, int& error) { defined(gid, GridItem::Direction, d, error); }

void KV_SET_GRID_COORDS_I(hid_t gid, int n, const double* v, int& error) { error = write_doubles(gid, "CoordsI", n, v); }
void KV_SET_GRID_COORDS_J(hid_t gid, int n, const double* v, int& error) { error = write_doubles(gid, "CoordsJ", n, v); }
// Depends on an earlier KV_SET_NUMBER_OF_DIMENSIONS with 3. Without that attribute the status of
// the failed read is returned, and for a two-dimensional grid KV_ERR_GRID_DIMS; in both cases
// nothing is written.
void KV_SET_GRID_COORDS_K(hid_t gid, int n, const double* v, int& error) {
  int dims = 0;
  int s = read_int_attr(gid, attr(GridItem::Numdimensions).name, 1, &dims);
  if (s < 0) { error = s; return; }
  if (dims != 3) { error = KV_ERR_GRID_DIMS; return; }
  error = write_doubles(gid, "CoordsK", n, v);
}
void KV_GET_GRID_COORDS_I(hid_t gid, int n, double* v, int& error) { error = read_1d_double_checked(gid, "CoordsI", n, v); }
void KV_GET_GRID_COORDS_J(hid_t gid, int n, double* v, int& error) { error = read_1d_double_checked(gid, "CoordsJ", n, v); }
// Numdimensions is not consulted here, unlike in the setter; the outcome rests on the "CoordsK"
// dataset alone.
void KV_GET_GRID_COORDS_K(hid_t gid, int n, double* v, int& error) { error = read_1d_double_checked(gid, "CoordsK", n, v); }

// Number of extrusion values by extrusion type: 0 one per layer; 2 one per
// grid node and layer; 3 one per cell and layer; other types take none.
void KV_WRITE_EXTRUDE_LAYER_DATA(hid_t gid, int layers, int nvalues, const double* values, int& error) {
  // The extrusion type decides how many values are expected, so KV_SET_EXTRUSION_TYPE has to come
  // before this call.
  int type = 0;
  int s = read_int_attr(gid, attr(GridItem::Extrudetype).name, 1, &type);
  if (s < 0) { error = s; return; }
  long expected = 0;
  if (type == 0) {
    expected = layers;
  } else if (type == 2 || type == 3) {
    // The cell counts are read only for the types that need them, so one value per layer can be
    // stored before NumI and NumJ are set.
    int ni = 0, nj = 0;
    if ((s = read_int_attr(gid, attr(GridItem::NumI).name, 1, &ni)) < 0) { error = s; return; }
    if ((s = read_int_attr(gid, attr(GridItem::NumJ).name, 1, &nj)) < 0) { error = s; return; }
    // A row of ni cells has ni + 1 nodes. For 4 by 3 cells and 2 layers, type 2 expects 5 * 4 * 2
    // = 40 values and type 3 expects 4 * 3 * 2 = 24. The cast makes the multiplications run in
    // long.
    expected = type == 2 ? static_cast<long>(ni + 1) * (nj + 1) * layers : static_cast<long>(ni) * nj * layers;
  } else {
    // Of the types KV_SET_EXTRUSION_TYPE accepts, only 1 ends up here.
    error = KV_ERR_GRID_EXTRUSION;
    return;
  }
  // Checked before either write, so a wrong count leaves the layer count and values already in the
  // group untouched.
  if (nvalues != expected) { error = KV_ERR_GRID_EXTRUSION_COUNT; return; }
  if ((s = write_int_attr(gid, "Extrudelayers", 1, &layers)) < 0) { error = s; return; }
  error = write_doubles(gid, "Extrudevals", nvalues, values);
}
void KV_GET_EXTRUDE_NUM_LAYERS(hid_t gid, int& layers, int& error) { error = read_int_attr(gid, "Extrudelayers", 1, &layers); }
// n is the total number of values and not the number of layers: 40 in the case of type 2 with 4 by
// 3 cells and 2 layers.
void KV_GET_EXTRUDE_VALUES(hid_t gid, int n, double* v, int& error) { error = read_1d_double_checked(gid, "Extrudevals", n, v); }

// The create and get routines of a pair make the same property_group call, so they behave alike,
// and a change to one must be made to the other. Only the group name separates the properties of
// the grid, its cells and its nodes.
void KV_CREATE_GRID_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "PROPERTIES", pid, error); }
void KV_GET_GRID_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "PROPERTIES", pid, error); }
void KV_CREATE_GRID_CELL_PROP_GRP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "GridCellProps", pid, error); }
void KV_GET_GRID_CELL_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "GridCellProps", pid, error); }
void KV_CREATE_GRID_NODE_PROP_GRP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "GridNodeProps", pid, error); }
void KV_GET_GRID_NODE_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error) { property_group(gid, "GridNodeProps", pid, error); }

}  // namespace zeb
