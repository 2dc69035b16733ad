// The mesh, grid, geometric-path, multi-dataset and cross-section families:
// what they write as h5py sees it, and what they read from a file h5py wrote.
#include <cmath>
#include <fstream>
#include <functional>

#include "kova_test_util.h"

using namespace zeb;
using namespace kova_test;

namespace {

// The h5py fixture of make_families.py.
std::string families_fixture(const TempDir& dir) {
  // The file lives in the caller's temporary directory, so dir must outlive its use. The script
  // runs as a separate process and has finished before the path is returned.
  const std::string file = dir.file("families.h5");
  int status = 0;
  // The error stream is joined to the output so that a Python traceback appears in the failure
  // message. The quotes keep paths with spaces in one piece.
  std::string out = run(std::string(ZEB_PYTHON) + " '" + script("make_families.py") + "' '" + file + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  return file;
}

// Closes its handle at the end of the scope. Declare it after the KovaFile: objects are destroyed
// in reverse order, so the groups then close before the file. Don't copy one, and set id to -1
// after closing it by hand, or the same handle is closed twice.
struct Group {
  hid_t id = -1;
  ~Group() { if (id >= 0) H5Gclose(id); }
};

}  // namespace

// ---- meshes ---------------------------------------------------------------------------

TEST(KovaMesh, ArrayStorageFollowsCountAndCompression) {
  // The last three texts are what the Python side prints for the dataset's storage. Between them
  // the cases separate the two conditions: 40 rows stay contiguous although level 4 is asked, and
  // 200 rows stay contiguous because -1 asks for no compression.
  struct Case { const char* name; int m; int compression; const char* chunks; const char* compression_seen; const char* level; };
  const Case cases[] = {
      {"m40", 40, 4, "None", "None", "None"},          // few rows: contiguous
      {"m5000", 5000, 4, "(1000,)", "gzip", "4"},    // chunk rows capped at 1000
      {"m60", 60, 0, "(60,)", "gzip", "0"},          // level 0 still chunked
      {"m200", 200, -1, "None", "None", "None"},       // no compression asked
  };
  TempDir dir;
  const std::string file = dir.file("mesh.h5");
  {
    KovaFile f(file, true);
    for (const auto& c : cases) {
      Group mesh;
      int err = 0;
      KV_CREATE_GROUP_FOR_MESH(f.id, c.name, mesh.id, err);
      ASSERT_EQ(err, 1);
      // Must come before the types, because the writer compares its count with the number stored
      // here.
      KV_SET_NUMBER_OF_ELEMENTS(mesh.id, c.m, err);
      EXPECT_EQ(err, 0);
      std::vector<int> types(static_cast<size_t>(c.m));
      for (int i = 0; i < c.m; ++i) types[static_cast<size_t>(i)] = 3 + i % 2;
      KV_WRITE_ELEM_TYPES(mesh.id, c.m, types.data(), c.compression, err);
      EXPECT_EQ(err, 0) << c.name;
      // The vector holds m values and the call claims m + 1, so the count has to be refused before
      // the data is read.
      KV_WRITE_ELEM_TYPES(mesh.id, c.m + 1, types.data(), c.compression, err);  // count differs
      EXPECT_EQ(err, KV_ERR_MESH_NELEMS);
      std::vector<int> back(static_cast<size_t>(c.m));
      KV_READ_ELEM_TYPES(mesh.id, c.m, back.data(), err);
      EXPECT_EQ(err, 0);
      // Read after the refused write, so this also shows that the refusal left the stored types
      // alone.
      EXPECT_EQ(back, types);
    }
  }
  // The second loop runs over the same table once the file is closed, since the storage layout is
  // judged from outside the library.
  const Inspection h5 = inspect(file);
  for (const auto& c : cases) {
    const std::string p = std::string("/") + c.name;
    EXPECT_EQ(h5.at(p + "@Grouptype"), "[\'MESH\']");
    EXPECT_EQ(h5.at(p + "/Nodes@Grouptype"), "[\'NodeGroup\']");
    EXPECT_EQ(h5.at(p + "/Elements@Grouptype"), "[\'ElemGroup\']");
    EXPECT_EQ(h5.at(p + "/Elements@NumElems"), "[" + std::to_string(c.m) + "]");
    EXPECT_EQ(h5.at(p + "/Elements/Types:dtype"), "<i4");
    EXPECT_EQ(h5.at(p + "/Elements/Types:shape"), "(" + std::to_string(c.m) + ",)");
    EXPECT_EQ(h5.at(p + "/Elements/Types:chunks"), c.chunks) << c.name;
    EXPECT_EQ(h5.at(p + "/Elements/Types:compression"), c.compression_seen) << c.name;
    EXPECT_EQ(h5.at(p + "/Elements/Types:level"), c.level) << c.name;
  }
}

TEST(KovaMesh, NodesElementsAndPropertyGroupsRoundTrip) {
  TempDir dir;
  const std::string file = dir.file("mesh.h5");
  const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {-1, -2, -3, -4};
  // One row of three node numbers for each element, counted from 1.
  const int ids[2 * 3] = {1, 2, 3, 1, 3, 4};
  {
    KovaFile f(file, true);
    Group mesh, p1, p2, e1;
    int err = 0;
    KV_CREATE_GROUP_FOR_MESH(f.id, "m", mesh.id, err);
    KV_SET_NUMBER_OF_ELEMENTS(mesh.id, 2, err);
    // Stores a single type for the whole mesh. The dataset "Types" then has one entry, however
    // many elements there are.
    KV_SET_ALL_ELEMS_SAME_TYPE(mesh.id, 3, err);
    EXPECT_EQ(err, 0);
    KV_WRITE_ELEM_NODE_IDS(mesh.id, 2, 3, ids, 4, err);
    EXPECT_EQ(err, 0);
    KV_SET_NUMBER_OF_NODES(mesh.id, 4, err);
    // The x call creates the array with three columns; y and z fill a column of it. The order x
    // first is therefore required, and the failed y call here must not prevent the later one.
    KV_WRITE_Y_NODE_LOCATIONS(mesh.id, 4, y, err);  // before x: no "NodeLocs" yet
    EXPECT_LT(err, 0);
    KV_WRITE_X_NODE_LOCATIONS(mesh.id, 4, x, -1, err);
    EXPECT_EQ(err, 0);
    KV_WRITE_Y_NODE_LOCATIONS(mesh.id, 4, y, err);
    EXPECT_EQ(err, 0);
    // The count is checked against the four nodes set above, and the full z write that follows
    // still succeeds.
    KV_WRITE_Z_NODE_LOCATIONS(mesh.id, 3, z, err);
    EXPECT_EQ(err, KV_ERR_MESH_NNODES);
    KV_WRITE_Z_NODE_LOCATIONS(mesh.id, 4, z, err);
    EXPECT_EQ(err, 0);

    bool same = false;
    KV_ARE_ALL_ELEMS_SAME_TYPE(mesh.id, same, err);
    // Success is a positive status here, not 0, so callers should test for a negative one to find
    // errors.
    EXPECT_GT(err, 0);
    EXPECT_TRUE(same);
    // The array reader expands the single stored type to both elements, giving 3 and 3. The
    // single-value reader returns the 3 itself.
    int types[2] = {0, 0}, single = 0, p = 0;
    KV_READ_ELEM_TYPES(mesh.id, 2, types, err);
    EXPECT_EQ(types[0], 3);
    EXPECT_EQ(types[1], 3);
    KV_READ_ELEM_TYPES_SINGLE_VALUE(mesh.id, single, err);
    EXPECT_EQ(single, 3);
    KV_GET_MAX_NODES_IN_ELEM(mesh.id, p, err);
    EXPECT_EQ(p, 3);
    int back[6] = {};
    KV_READ_ELEM_NODE_IDS(mesh.id, 2, 3, back, err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(std::equal(back, back + 6, ids));
    double zb[4] = {};
    KV_READ_Z_NODE_LOCATIONS(mesh.id, 4, zb, err);
    EXPECT_TRUE(std::equal(zb, zb + 4, z));
    // A wrong count gives another status when reading than when writing: the reader reports the
    // array, the writer the number of nodes.
    KV_READ_Z_NODE_LOCATIONS(mesh.id, 5, zb, err);
    EXPECT_EQ(err, KV_ERR_MESH_ARRAY);

    // The first call creates the property group and the second opens it, both with status 1, so
    // the status can't tell the two apart. p1 and p2 are separate handles, and each has to be
    // closed.
    KV_GET_MESH_NODE_PROPERTY_GROUP(mesh.id, p1.id, err);
    EXPECT_EQ(err, 1);
    KV_GET_MESH_NODE_PROPERTY_GROUP(mesh.id, p2.id, err);  // opened the second time
    EXPECT_EQ(err, 1);
    KV_CREATE_MESH_ELEM_PROP_GRP(mesh.id, e1.id, err);
    EXPECT_EQ(err, 1);

    // Readers refuse a group that is not a mesh.
    Group generic;
    KV_CREATE_GENERIC_GROUP(f.id, "g", generic.id, err);
    // The generic group has no mesh data, yet the status names the group type: that check comes
    // before the search for a dataset.
    KV_READ_ELEM_TYPES(generic.id, 2, types, err);
    EXPECT_EQ(err, KV_ERR_MESH_TYPE);
    // No element: nothing written, and nothing read.
    Group empty;
    KV_CREATE_GROUP_FOR_MESH(f.id, "empty", empty.id, err);
    KV_SET_NUMBER_OF_ELEMENTS(empty.id, 0, err);
    // With 0 elements the write succeeds and creates no dataset, so a reader of the file must
    // expect "Nodeids" to be absent.
    KV_WRITE_ELEM_NODE_IDS(empty.id, 0, 3, ids, 4, err);
    EXPECT_EQ(err, 0);
  }
  const Inspection h5 = inspect(file);
  EXPECT_EQ(h5.at("/m/Nodes/NodeLocs:shape"), "(4, 3)");
  EXPECT_EQ(h5.at("/m/Nodes/NodeLocs:dtype"), "<f8");
  EXPECT_EQ(h5.at("/m/Nodes/NodeLocs:data"),
            "[[0.0, 0.0, -1.0], [1.0, 0.0, -2.0], [1.0, 1.0, -3.0], [0.0, 1.0, -4.0]]");
  EXPECT_EQ(h5.at("/m/Elements/Types:shape"), "(1,)");
  EXPECT_EQ(h5.at("/m/Elements/Nodeids:data"), "[[1, 2, 3], [1, 3, 4]]");
  EXPECT_EQ(h5.at("/m/Elements/Nodeids:chunks"), "None");  // 2 rows at level 4
  EXPECT_EQ(h5.at("/m/Nodes/PROPERTIES@Grouptype"), "[\'PROPERTIES\']");
  EXPECT_EQ(h5.at("/m/Elements/PROPERTIES@Grouptype"), "[\'PROPERTIES\']");
  EXPECT_EQ(h5.count("/empty/Elements/Nodeids:shape"), 0u);
}

TEST(KovaMesh, ReadsAMeshThatH5pyWrote) {
  TempDir dir;
  KovaFile f(families_fixture(dir), false);
  Group mesh;
  int err = 0, m = 0, n = 0, p = 0;
  KV_OPEN_GROUP(f.id, "run/mesh", mesh.id, err);
  KV_GET_NUMBER_OF_ELEMENTS(mesh.id, m, err);
  KV_GET_NUMBER_OF_NODES(mesh.id, n, err);
  KV_GET_MAX_NODES_IN_ELEM(mesh.id, p, err);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(p, 3);
  // Starts at true so that the false below must come from the call: the types are 3, 3 and 4.
  bool same = true;
  KV_ARE_ALL_ELEMS_SAME_TYPE(mesh.id, same, err);
  EXPECT_FALSE(same);
  int types[3], ids[9];
  KV_READ_ELEM_TYPES(mesh.id, 3, types, err);
  EXPECT_EQ(std::vector<int>(types, types + 3), (std::vector<int>{3, 3, 4}));
  KV_READ_ELEM_NODE_IDS(mesh.id, 3, 3, ids, err);
  EXPECT_EQ(std::vector<int>(ids, ids + 9), (std::vector<int>{1, 2, 3, 1, 3, 4, 2, 5, 3}));
  // One coordinate for each of the five nodes; the reader picks it out of the combined locations
  // and returns it as a plain array.
  double y[5];
  KV_READ_Y_NODE_LOCATIONS(mesh.id, 5, y, err);
  EXPECT_EQ(std::vector<double>(y, y + 5), (std::vector<double>{0, 0, 1, 1, 0}));
}

// ---- grids ----------------------------------------------------------------------------

TEST(KovaGrid, RangeChecksAndExtrusionCounts) {
  TempDir dir;
  const std::string file = dir.file("grid.h5");
  KovaFile f(file, true);
  Group g;
  int err = 0;
  KV_CREATE_GROUP_FOR_GRID(f.id, "grid", g.id, err);
  ASSERT_EQ(err, 1);
  // The setters share one signature, so a table of function pointers can run them all.
  struct Set { void (*set)(hid_t, int, int&); int value; int status; };
  // The rows run in order on one grid. Refused values come just outside the accepted range, such
  // as 4 and -1 for the grid type, and a valid value follows for most attributes. The dimension
  // count ends at 2 and the cells at 3 by 2, which the checks below depend on.
  const Set sets[] = {
      {KV_SET_GRID_TYPE, 4, KV_ERR_GRID_TYPE},         {KV_SET_GRID_TYPE, -1, KV_ERR_GRID_TYPE},
      {KV_SET_GRID_TYPE, 3, 0},                        {KV_SET_ORIENTATION, 2, KV_ERR_GRID_TYPE},
      {KV_SET_ORIENTATION, 1, 0},                      {KV_SET_NUMBER_OF_DIMENSIONS, 1, KV_ERR_GRID_DIMS},
      {KV_SET_NUMBER_OF_DIMENSIONS, 4, KV_ERR_GRID_DIMS}, {KV_SET_NUMBER_OF_DIMENSIONS, 2, 0},
      {KV_SET_EXTRUSION_TYPE, 5, KV_ERR_GRID_TYPE},    {KV_SET_NUMBER_CELLS_IN_I, 3, 0},
      {KV_SET_NUMBER_CELLS_IN_J, 2, 0},
  };
  for (const auto& s : sets) {
    s.set(g.id, s.value, err);
    EXPECT_EQ(err, s.status) << s.value;
  }
  int gt = 0;
  KV_GET_GRID_TYPE(g.id, gt, err);
  EXPECT_EQ(gt, 3);  // refused values wrote nothing

  const double c[4] = {0, 1, 2, 3};
  KV_SET_GRID_COORDS_K(g.id, 4, c, err);
  EXPECT_EQ(err, KV_ERR_GRID_DIMS);  // a two-dimensional grid
  KV_SET_GRID_COORDS_I(g.id, 4, c, err);
  EXPECT_EQ(err, 0);
  double back[4];
  // The count asked for must equal the count stored, so 3 of 4 coordinates is an error and not a
  // partial read.
  KV_GET_GRID_COORDS_I(g.id, 3, back, err);
  EXPECT_EQ(err, KV_ERR_SHAPE);

  // Extrusion of a 3 by 2 grid with 4 layers: per node 48 values, per cell 24, per layer 4.
  struct Ext { int type; int nvalues; int status; };
  // 47 and 49 lie on both sides of the 48 that type 2 needs, and 48 is wrong for type 3, which
  // needs 3 * 2 * 4 = 24. Type 1 is refused whatever the count, even with 4 values for 4 layers,
  // and has a status of its own.
  const Ext exts[] = {{2, 47, KV_ERR_GRID_EXTRUSION_COUNT}, {2, 49, KV_ERR_GRID_EXTRUSION_COUNT},
                      {3, 48, KV_ERR_GRID_EXTRUSION_COUNT}, {0, 5, KV_ERR_GRID_EXTRUSION_COUNT},
                      {1, 4, KV_ERR_GRID_EXTRUSION},        {1, 0, KV_ERR_GRID_EXTRUSION}};
  // 60 values exceed the largest count tried, 49, so a call that is wrongly accepted still reads
  // inside the vector.
  std::vector<double> vals(60, 1.0);
  for (const auto& e : exts) {
    // The loop depends on the type being replaceable. If type 2 stayed in place, the 48 values of
    // the third row would be accepted.
    KV_SET_EXTRUSION_TYPE(g.id, e.type, err);
    KV_WRITE_EXTRUDE_LAYER_DATA(g.id, 4, e.nvalues, vals.data(), err);
    EXPECT_EQ(err, e.status) << e.type << " " << e.nvalues;
  }
  int layers = -1;
  KV_GET_EXTRUDE_NUM_LAYERS(g.id, layers, err);
  EXPECT_LT(err, 0);  // every refusal wrote nothing

  // Each accepted count on a grid of its own.
  const Ext accepted[] = {{2, 48, 0}, {3, 24, 0}, {0, 4, 0}};
  for (const auto& e : accepted) {
    Group h;
    // The type becomes part of the group's name, which is how the inspection below finds ext2,
    // ext3 and ext0.
    KV_CREATE_GROUP_FOR_GRID(f.id, "ext" + std::to_string(e.type), h.id, err);
    KV_SET_NUMBER_CELLS_IN_I(h.id, 3, err);
    KV_SET_NUMBER_CELLS_IN_J(h.id, 2, err);
    KV_SET_EXTRUSION_TYPE(h.id, e.type, err);
    KV_WRITE_EXTRUDE_LAYER_DATA(h.id, 4, e.nvalues, vals.data(), err);
    EXPECT_EQ(err, 0) << e.type;
    std::vector<double> got(static_cast<size_t>(e.nvalues));
    KV_GET_EXTRUDE_VALUES(h.id, e.nvalues, got.data(), err);
    EXPECT_EQ(err, 0);
    KV_GET_EXTRUDE_NUM_LAYERS(h.id, layers, err);
    EXPECT_EQ(layers, 4);
  }
  // This test closes its file before the end of the scope, so the group must be closed by hand
  // first: an open handle would keep the file open in HDF5. The reset to -1 stops the destructor
  // from closing it again.
  H5Gclose(g.id);
  g.id = -1;
  f.close();
  const Inspection h5 = inspect(file);
  EXPECT_EQ(h5.at("/ext2/Extrudevals:shape"), "(48,)");
  EXPECT_EQ(h5.at("/ext3/Extrudevals:shape"), "(24,)");
  EXPECT_EQ(h5.at("/ext0/Extrudevals:shape"), "(4,)");
  EXPECT_EQ(h5.at("/ext0/Extrudevals:chunks"), "None");
  EXPECT_EQ(h5.at("/ext0@Extrudelayers"), "[4]");
  EXPECT_EQ(h5.at("/grid@Gridtype"), "[3]");
  EXPECT_EQ(h5.at("/grid@Gridtype:dtype"), "<i4");
  EXPECT_EQ(h5.at("/grid/CoordsI:dtype"), "<f8");
  // The refused coordinates in the K direction left no dataset behind.
  EXPECT_EQ(h5.count("/grid/CoordsK:shape"), 0u);
}

TEST(KovaGrid, PlacementAttributesWrittenOnceAndRead) {
  TempDir dir;
  const std::string file = dir.file("grid.h5");
  {
    KovaFile f(file, true);
    Group g, cells, again;
    int err = 0;
    KV_CREATE_GROUP_FOR_GRID(f.id, "grid", g.id, err);
    // A missing attribute is an answer here, not an error: the status is 1 and the flag turns from
    // true to false.
    bool defined = true;
    KV_BEARING_DEFINED(g.id, defined, err);
    EXPECT_EQ(err, 1);
    EXPECT_FALSE(defined);
    KV_SET_BEARING(g.id, 30.0, err);
    EXPECT_EQ(err, 0);
    KV_BEARING_DEFINED(g.id, defined, err);
    EXPECT_TRUE(defined);
    KV_SET_BEARING(g.id, 45.0, err);  // written once: the first value stays
    EXPECT_LT(err, 0);
    // Reads 30, the first value, which shows that the refused second write did not remove or
    // change it.
    double b = 0;
    KV_GET_BEARING(g.id, b, err);
    EXPECT_EQ(b, 30.0);
    KV_SET_ORIGIN(g.id, 1.5, -2.5, 3.5, err);
    double x = 0, y = 0, z = 0;
    KV_GET_ORIGIN(g.id, x, y, z, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(z, 3.5);
    // The K coordinates below need this: with two dimensions they are refused.
    KV_SET_NUMBER_OF_DIMENSIONS(g.id, 3, err);
    const double k[2] = {0.0, -1.0};
    KV_SET_GRID_COORDS_K(g.id, 2, k, err);
    EXPECT_EQ(err, 0);
    // The create call and the get call lead to the same "GridCellProps" group, the second one
    // opening what the first one made.
    KV_CREATE_GRID_CELL_PROP_GRP(g.id, cells.id, err);
    EXPECT_EQ(err, 1);
    KV_GET_GRID_CELL_PROPERTY_GROUP(g.id, again.id, err);
    EXPECT_EQ(err, 1);
    // The getters do not look at "Grouptype": a generic group holding the
    // attribute answers too.
    Group generic;
    KV_CREATE_GENERIC_GROUP(f.id, "generic", generic.id, err);
    KV_SET_NUMBER_CELLS_IN_I(generic.id, 9, err);
    int ni = 0;
    KV_GET_NUMBER_CELLS_IN_I(generic.id, ni, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ni, 9);
  }
  const Inspection h5 = inspect(file);
  EXPECT_EQ(h5.at("/grid@Grouptype"), "[\'GRID\']");
  EXPECT_EQ(h5.at("/grid@Bearing"), "[30.0]");
  EXPECT_EQ(h5.at("/grid@Origin"), "[1.5, -2.5, 3.5]");
  EXPECT_EQ(h5.at("/grid@Origin:dtype"), "<f8");
  EXPECT_EQ(h5.at("/grid/CoordsK:data"), "[0.0, -1.0]");
  EXPECT_EQ(h5.at("/grid/GridCellProps@Grouptype"), "[\'PROPERTIES\']");
}

TEST(KovaGrid, ReadsAGridThatH5pyWrote) {
  TempDir dir;
  KovaFile f(families_fixture(dir), false);
  Group g;
  int err = 0;
  KV_OPEN_GROUP(f.id, "run/grid", g.id, err);
  int ni = 0, nj = 0, type = 0, layers = 0, orient = 0;
  KV_GET_NUMBER_CELLS_IN_I(g.id, ni, err);
  KV_GET_NUMBER_CELLS_IN_J(g.id, nj, err);
  KV_GET_GRID_TYPE(g.id, type, err);
  KV_GET_ORIENTATION(g.id, orient, err);
  KV_GET_EXTRUDE_NUM_LAYERS(g.id, layers, err);
  EXPECT_EQ(ni, 3);
  EXPECT_EQ(nj, 2);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(orient, 1);
  EXPECT_EQ(layers, 2);
  double ci[3], ext[12], x, y, z, bearing;
  KV_GET_GRID_COORDS_I(g.id, 3, ci, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ci[2], 25.0);
  KV_GET_EXTRUDE_VALUES(g.id, 12, ext, err);
  EXPECT_EQ(ext[11], 5.5);
  KV_GET_ORIGIN(g.id, x, y, z, err);
  EXPECT_EQ(y, 200.0);
  KV_GET_BEARING(g.id, bearing, err);
  EXPECT_EQ(bearing, 30.0);
  // This grid has a bearing but no roll, and the query reports the missing one as false.
  bool roll = true;
  KV_ROLL_DEFINED(g.id, roll, err);
  EXPECT_FALSE(roll);
}

// ---- geometric paths ---------------------------------------------------------------------

TEST(KovaPaths, GrowingPathCountFillsEarlierStepsWithTheNullValue) {
  TempDir dir;
  const std::string file = dir.file("paths.h5");
  const double null = -99.0;
  // Three coordinates per path: 15 numbers are 5 paths and 21 are 7. The values run upwards in
  // step 1 and downwards in step 2, so a mix-up of steps, paths or coordinates shows.
  std::vector<double> step1(15), step2(21);
  for (size_t i = 0; i < step1.size(); ++i) step1[i] = static_cast<double>(i);        // 5 paths
  for (size_t i = 0; i < step2.size(); ++i) step2[i] = 100.0 - static_cast<double>(i);  // 7 paths
  for (size_t i = 18; i < 21; ++i) step2[i] = null;  // path 7 has no location at step 2
  {
    KovaFile f(file, true);
    Group g;
    int err = 0;
    // The null value given here also becomes the fill value of "Locations", so places that were
    // not written read as null and not as 0.
    KV_CREATE_GEOMETRIC_PATH_GROUP(f.id, "tracks", "guid-1", 4, null, g.id, err);
    ASSERT_EQ(err, 0);
    KV_WRITE_PARTICLE_TIMESTEP(g.id, 3, 0.0, 5, step1.data(), err);
    EXPECT_EQ(err, 0);
    KV_WRITE_PARTICLE_TIMESTEP(g.id, 3, 1.0, 7, step2.data(), err);
    EXPECT_EQ(err, 0);

    // Refused steps leave "Times" and "Locations" the same length.
    for (int n : {6, 0}) {
      KV_WRITE_PARTICLE_TIMESTEP(g.id, 3, 2.0, n, step2.data(), err);
      EXPECT_EQ(err, KV_ERR_GENERAL) << n;
    }
    // Only one of the minima and maxima: refused before anything is written.
    ASSERT_GE(H5Adelete(g.id, "GeompathMaxs"), 0);
    KV_WRITE_PARTICLE_TIMESTEP(g.id, 3, 2.0, 7, step2.data(), err);
    EXPECT_EQ(err, KV_ERR_GENERAL);
    // Puts back the maxima that the two steps had produced, so the file checks at the end still
    // hold. They come from path 1 of step 2, as step 1 reaches just 12, 13 and 14.
    const double maxs[3] = {100.0, 99.0, 98.0};
    hsize_t three = 3;
    hid_t space = H5Screate_simple(1, &three, nullptr);
    hid_t attr = H5Acreate2(g.id, "GeompathMaxs", H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT);
    H5Awrite(attr, H5T_NATIVE_DOUBLE, maxs);
    H5Aclose(attr);
    H5Sclose(space);
    // Two steps and seven paths are what the two accepted writes left; none of the three refused
    // ones added to them.
    int steps = 0, paths = 0, d = 0;
    KV_GET_NUMBER_OF_TIMES(g.id, steps, err);
    EXPECT_EQ(err, 1);
    KV_GET_NUMBER_OF_PATHS(g.id, paths, err);
    KV_GET_PATH_DIMENSIONALITY(g.id, d, err);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(paths, 7);
    EXPECT_EQ(d, 3);

    // Paths 6 and 7 at step 1, two paths of three coordinates. They did not exist when that step
    // was written, so all six numbers are the fill value.
    double at1[6];
    KV_READ_PATH_LOCATIONS_AT_TIME(g.id, 1, 6, 2, at1, err);
    EXPECT_EQ(err, 0);
    for (double v : at1) EXPECT_EQ(v, null);
    // Step 3 lies beyond the two stored and is refused, although path 1 exists.
    KV_READ_PATH_LOCATIONS_AT_TIME(g.id, 3, 1, 1, at1, err);
    EXPECT_EQ(err, KV_ERR_COUNT);

    // Paths asked as 3, 1 come back in the dataset's order: path 1 first.
    const int wanted[2] = {3, 1};
    // Room for 2 steps of 2 paths of 3 coordinates. The step varies slowest: both paths at step 1
    // come first (0, 1, 2 and 6, 7, 8), then both at step 2 (100, 99, 98 and 94, 93, 92). A caller
    // must not expect the order of its own list.
    double both[12];
    KV_READ_PATH_LOCS_FOR_PARTS(g.id, 2, wanted, 1, 2, both, err);
    EXPECT_EQ(err, 0);
    const double expect[12] = {0, 1, 2, 6, 7, 8, 100, 99, 98, 94, 93, 92};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(both[i], expect[i]) << i;
    // Path 2 over both steps. Its first coordinate is 3 at step 1 and 100 - 3 = 97 at step 2,
    // three places further on.
    double one[6];
    KV_READ_PATH_LOCS_FOR_PART(g.id, 2, 1, 2, one, err);
    EXPECT_EQ(one[0], 3.0);
    EXPECT_EQ(one[3], 97.0);
    double times[3];
    KV_GET_PATH_TIMES_ARRAY(g.id, 2, times, err);
    EXPECT_EQ(times[1], 1.0);
    // Asking for more times than are stored is an error; the call does not return the two it has.
    KV_GET_PATH_TIMES_ARRAY(g.id, 3, times, err);
    EXPECT_EQ(err, KV_ERR_SHAPE);
  }
  const Inspection h5 = inspect(file);
  EXPECT_EQ(h5.at("/tracks@Grouptype"), "[\'GEOMETRIC PATHS\']");
  EXPECT_EQ(h5.at("/tracks/Guid:data"), "['guid-1']");
  EXPECT_EQ(h5.at("/tracks@GeompathCompression"), "[4]");
  EXPECT_EQ(h5.at("/tracks@GeompathNullvalue"), "[-99.0]");
  EXPECT_EQ(h5.at("/tracks@GeompathNullvalue:dtype"), "<f8");
  EXPECT_EQ(h5.at("/tracks/Times:shape"), "(2,)");
  EXPECT_EQ(h5.at("/tracks/Times:maxshape"), "(None,)");
  EXPECT_EQ(h5.at("/tracks/Times:chunks"), "(10,)");
  EXPECT_EQ(h5.at("/tracks/Locations:shape"), "(2, 7, 3)");
  EXPECT_EQ(h5.at("/tracks/Locations:maxshape"), "(None, None, 3)");
  EXPECT_EQ(h5.at("/tracks/Locations:chunks"), "(1, 20, 3)");
  EXPECT_EQ(h5.at("/tracks/Locations:level"), "4");
  EXPECT_EQ(h5.at("/tracks/Locations:fill"), "-99.0");
  // Minima and maxima over the values of both steps, the null value written
  // for path 7 included (the fill of paths 6 and 7 at step 1 is not written).
  EXPECT_EQ(h5.at("/tracks@GeompathMins"), "[-99.0, -99.0, -99.0]");
  EXPECT_EQ(h5.at("/tracks@GeompathMaxs"), "[100.0, 99.0, 98.0]");
}

TEST(KovaPaths, ReadsAndExtendsPathsThatH5pyWrote) {
  TempDir dir;
  KovaFile f(families_fixture(dir), false);
  Group g;
  int err = 0, paths = 0;
  KV_OPEN_GROUP(f.id, "run/paths", g.id, err);
  KV_GET_NUMBER_OF_PATHS(g.id, paths, err);
  EXPECT_EQ(paths, 2);
  double null = 0, loc[3];
  KV_GET_PATH_NULL_VAL(g.id, null, err);
  EXPECT_EQ(null, -99.0);
  // Step 2, starting at path 2, for one path, so loc needs three numbers.
  KV_READ_PATH_LOCATIONS_AT_TIME(g.id, 2, 2, 1, loc, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(loc[2], 12.0);
  // h5py wrote no minima and maxima: a step appended to the file starts them.
  const double step[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  // Three paths where the file has two: the path count grows in a file from another writer too.
  // Both extremes are missing here, which is accepted, while having just one of them is refused.
  KV_WRITE_PARTICLE_TIMESTEP(g.id, 3, 1.0, 3, step, err);
  EXPECT_EQ(err, 0);
  // Path 3 is new, so its first two steps are filled with -99 and the third holds the values just
  // written.
  double track[9];
  KV_READ_PATH_LOCS_FOR_PART(g.id, 3, 1, 3, track, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(std::vector<double>(track, track + 9), (std::vector<double>{-99, -99, -99, -99, -99, -99, 3, 3, 3}));
}

// ---- multi-dataset groups ------------------------------------------------------------------

TEST(KovaMulti, SetupModes) {
  TempDir dir;
  const std::string file = dir.file("multi.h5");
  int err = 0;
  hid_t fid = -1, gid = -1;
  // Each row names a dataset to create after a successful call. The rows build on one another: the
  // second needs the file of the first, and the third needs the GUID already stored in it.
  struct Call { int mode; const char* guid; int status; const char* dataset; };
  const Call calls[] = {
      {0, "G-1", 1, "a"},               // a missing file is created
      {3, "G-1", 1, "b"},               // the same group again, kept
      {0, "G-2", KV_ERR_GENERAL, ""},   // another GUID is refused
  };
  for (const auto& c : calls) {
    KV_SETUP_TO_WRITE_DATASETS(file, "Datasets", "run", c.guid, c.mode, fid, gid, err);
    EXPECT_EQ(err, c.status) << c.guid;
    // After a refusal there are no handles to use or close. After a success the dataset and the
    // group are closed before the file, so that the next call opens a file with nothing left open.
    if (err > 0) {
      hid_t dset = -1;
      KV_CREATE_SCALAR_DATASET(gid, c.dataset, "m", "Hours", -1, dset, err);
      EXPECT_GE(err, 0);
      H5Gclose(dset);
      H5Gclose(gid);
      KV_CLOSE_FILE(fid, err);
    }
  }
  Inspection h5 = inspect(file);
  EXPECT_EQ(h5.at("/Datasets@Grouptype"), "[\'MULTI DATASETS\']");
  EXPECT_EQ(h5.at("/Datasets/Guid:data"), "['G-1']");
  EXPECT_EQ(h5.at("/Datasets/run@Grouptype"), "[\'Generic\']");
  EXPECT_EQ(h5.at("/File Type:data"), "['Kova']");
  // Finding both "a" and "b" shows that the second call kept the content of the first.
  EXPECT_EQ(h5.count("/Datasets/run/a:group"), 1u);
  EXPECT_EQ(h5.count("/Datasets/run/b:group"), 1u);

  // Mode 2 empties the sub-group; mode 1 replaces the file.
  KV_SETUP_TO_WRITE_DATASETS(file, "Datasets", "run", "G-1", 2, fid, gid, err);
  EXPECT_EQ(err, 1);
  H5Gclose(gid);
  KV_CLOSE_FILE(fid, err);
  h5 = inspect(file);
  // The sub-group is still there and just its content is gone, so mode 2 leaves an empty group
  // ready for writing.
  EXPECT_EQ(h5.count("/Datasets/run:group"), 1u);
  EXPECT_EQ(h5.count("/Datasets/run/a:group"), 0u);
  KV_SETUP_TO_WRITE_DATASETS(file, "Other", "", "G-9", 1, fid, gid, err);
  EXPECT_EQ(err, 1);
  H5Gclose(gid);
  KV_CLOSE_FILE(fid, err);
  h5 = inspect(file);
  // The whole earlier tree has disappeared, and the new GUID is accepted because mode 1 does not
  // compare it with the old one.
  EXPECT_EQ(h5.count("/Datasets:group"), 0u);
  EXPECT_EQ(h5.at("/Other/Guid:data"), "['G-9']");
}

TEST(KovaMulti, ExistingFilesThatAreNotKovaAreRefusedAndLeftAlone) {
  TempDir dir;
  make_fixture(dir.str());  // not_kova.h5: HDF5 without "File Type"
  const std::string text = dir.file("notes.h5");
  { std::ofstream(text) << "not a data file\n"; }
  struct Case { std::string file; int status; };
  // Two ways of not belonging: a text file is not HDF5 at all, and the other is HDF5 without the
  // marker. Each has its own status.
  const Case cases[] = {{text, KV_ERR_NOT_HDF5}, {dir.file("not_kova.h5"), KV_ERR_NOT_KOVA}};
  for (const auto& c : cases) {
    // The size covers the text file, whose content h5dump can't show; the header dump covers the
    // structure of the HDF5 file.
    const auto before = std::filesystem::file_size(c.file);
    const std::string dump_before = h5dump(c.file, "-H");
    // These two modes keep an existing file. Mode 1 is left out because it replaces the file.
    for (int mode : {0, 2}) {
      // Starts at 7 so that the -1 checked below must be set by the call: after a refusal the
      // caller gets no file handle to close.
      hid_t fid = 7, gid = 7;
      int err = 0;
      KV_SETUP_TO_WRITE_DATASETS(c.file, "Datasets", "", "G", mode, fid, gid, err);
      EXPECT_EQ(err, c.status) << c.file << " mode " << mode;
      EXPECT_EQ(fid, -1);
    }
    EXPECT_EQ(std::filesystem::file_size(c.file), before);
    EXPECT_EQ(h5dump(c.file, "-H"), dump_before);
  }
}

TEST(KovaMulti, MeshDatasetsGroupCarriesTheMeshGuid) {
  TempDir dir;
  KovaFile f(families_fixture(dir), false);
  Group mesh, generic, d1, d2, multi;
  int err = 0;
  KV_OPEN_GROUP(f.id, "run/mesh", mesh.id, err);
  // The first call creates the group below the mesh and copies the mesh's GUID into it. The second
  // finds it there, with the same status 1.
  KV_OPEN_MULTI_DATASETS_GROUP(mesh.id, d1.id, err);
  EXPECT_EQ(err, 1);
  KV_OPEN_MULTI_DATASETS_GROUP(mesh.id, d2.id, err);  // opened the second time
  EXPECT_EQ(err, 1);
  std::string guid;
  KV_GET_DATASETS_SDO_GUID(d2.id, guid, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(guid, "0123-abcd");
  KV_CREATE_GENERIC_GROUP(f.id, "plain", generic.id, err);
  // A plain group is neither a mesh nor another accepted owner, so no group is made below it.
  KV_OPEN_MULTI_DATASETS_GROUP(generic.id, multi.id, err);
  EXPECT_EQ(err, KV_ERR_GENERAL);

  // The h5py group "run/multi" is listed (its parent has no "Grouptype" and is
  // entered); "Datasets" below the mesh is not (a mesh is not entered).
  int count = 0, width = 0;
  // Two calls are needed: this one gives the number of paths and their width, and the next one
  // takes both to return the texts.
  KV_GET_GRP_PTHS_SZ_MLT_DSETS(f.id, count, width, err);
  EXPECT_EQ(err, 1);
  // Stops the test here if the count is wrong, since the next call is given that count.
  ASSERT_EQ(count, 1);
  std::vector<std::string> paths;
  KV_GET_ALL_GRP_PATHS_MLT_DSETS(f.id, count, width, paths, err);
  EXPECT_EQ(paths, std::vector<std::string>{"run/multi"});
  Group md;
  KV_OPEN_GROUP(f.id, "run/multi", md.id, err);
  KV_GET_DATASETS_SDO_GUID(md.id, guid, err);
  EXPECT_EQ(guid, "multi-guid-0001");
}

// ---- cross sections ----------------------------------------------------------------------

TEST(KovaXsec, SettersWriteWhatH5pySees) {
  TempDir dir;
  const std::string file = dir.file("xs.h5");
  {
    KovaFile f(file, true);
    Group x;
    int err = 0;
    KV_CREATE_GROUP_FOR_XSEC(f.id, "xs", x.id, err);
    ASSERT_EQ(err, 1);
    // Stores the count and also creates the numbered section groups, which the geometry writes
    // below need. Success is a positive status.
    KV_SET_NUM_OF_XSECTS(x.id, 3, -1, err);
    EXPECT_GT(err, 0);
    KV_SET_NUM_OF_XSECTS(x.id, 3, -1, err);  // the count exists: the write fails
    EXPECT_LT(err, 0);
    const int ids[3] = {7, 8, 9};
    const double gx[2] = {1.5, 2.5};
    struct Write { const char* what; std::function<void(int&)> call; int status; };
    // The order of the rows matters. "CS ID again" needs the first write before it, and "enum
    // before groups" must run while the enum groups are still missing. Sections count from 0, so
    // with three of them index 2 is the last one accepted and 3 fails.
    const Write writes[] = {
        {"CS ID", [&](int& e) { KV_SET_CS_ID(x.id, 3, ids, -1, e); }, 0},
        {"CS ID again", [&](int& e) { KV_SET_CS_ID(x.id, 3, ids, -1, e); }, -1},
        {"names", [&](int& e) { KV_SET_CS_NAME(x.id, {"upper", "mid reach", "x"}, e); }, 0},
        {"geometry 2", [&](int& e) { KV_SET_XSECT_GEOM_X(x.id, 2, 2, gx, -1, e); }, 0},
        {"geometry 3", [&](int& e) { KV_SET_XSECT_GEOM_X(x.id, 3, 2, gx, -1, e); }, -1},
        {"enum before groups", [&](int& e) { KV_SET_XSECT_LINE_ENUM(x.id, 2, 4, -1, e); }, -1},
        {"enum groups", [&](int& e) { KV_SET_XSECT_LINE_ENUM_GROUP(x.id, 3, -1, e); }, 1},
        {"enum 2", [&](int& e) { KV_SET_XSECT_LINE_ENUM(x.id, 2, 4, -1, e); }, 0},
        {"enum name", [&](int& e) { KV_SET_XSECT_LINE_ENUM_NAME(x.id, 1, {"sand", "rock"}, e); }, 0},
        {"point excl", [&](int& e) { KV_SET_XSECT_POINT_EXCLUSIVE(x.id, 3, ids, -1, e); }, 0},
        {"topo desc", [&](int& e) { KV_SET_XSECT_TOPO_DESC(x.id, {"survey 2019"}, e); }, 0},
    };
    for (const auto& w : writes) {
      int e = 0;
      w.call(e);
      // A negative status in the table stands for any failure, because the exact number is not
      // fixed; the others must match exactly.
      if (w.status < 0) EXPECT_LT(e, 0) << w.what;
      else EXPECT_EQ(e, w.status) << w.what;
    }
    int n = 0;
    KV_GET_NUM_OF_XSECTS(x.id, n, err);
    EXPECT_EQ(n, 3);
  }
  const Inspection h5 = inspect(file);
  // The section groups carry the numbers 0 to 2. The check after the loop makes sure that the
  // count of 3 did not produce a fourth.
  for (int i = 0; i < 3; ++i) {
    const std::string g = "/xs/CrossSectionGeometry/CrossSectionGeometry" + std::to_string(i);
    EXPECT_EQ(h5.at(g + "@Grouptype"), "[\'GeomGroup\']");
    EXPECT_EQ(h5.at("/xs/LineProperties/LineProperties" + std::to_string(i) + "@Grouptype"), "[\'LineGroup\']");
    EXPECT_EQ(h5.at("/xs/PointProperties/PointProperties" + std::to_string(i) + "@Grouptype"), "[\'PointGroup\']");
    EXPECT_EQ(h5.at("/xs/LineProperties/Material Enums" + std::to_string(i) + "@Grouptype"), "[\'LineGroup\']");
  }
  EXPECT_EQ(h5.count("/xs/CrossSectionGeometry/CrossSectionGeometry3:group"), 0u);
  EXPECT_EQ(h5.at("/xs/XSECS/XSECS:data"), "[3]");
  EXPECT_EQ(h5.at("/xs/XSECS/CS ID:data"), "[7, 8, 9]");
  EXPECT_EQ(h5.at("/xs/XSECS/CS ID:dtype"), "<i4");
  EXPECT_EQ(h5.at("/xs/XSECS/CS Name:data"), "['upper', 'mid reach', 'x']");
  // The width fits the longest name: "mid reach" has 9 characters, plus one for the end of the
  // text.
  EXPECT_EQ(h5.at("/xs/XSECS/CS Name:dtype"), "|S10");
  EXPECT_EQ(h5.at("/xs/CrossSectionGeometry/CrossSectionGeometry2/Geometry X:data"), "[1.5, 2.5]");
  EXPECT_EQ(h5.at("/xs/CrossSectionGeometry/CrossSectionGeometry2/Geometry X:dtype"), "<f8");
  // This 3 comes from the call that created the enum groups, while the 4 on the next line was
  // written into the group for section 2.
  EXPECT_EQ(h5.at("/xs/LineProperties/Line Prop. Number:data"), "[3]");
  EXPECT_EQ(h5.at("/xs/LineProperties/Material Enums2/Number of Enums:data"), "[4]");
  EXPECT_EQ(h5.at("/xs/LineProperties/Material Enums1/Line Prop. Name:data"), "['sand', 'rock']");
  EXPECT_EQ(h5.at("/xs/PointProperties/Point Prop. Exclusive:data"), "[7, 8, 9]");
  EXPECT_EQ(h5.at("/xs/Profiles/Topo Desc:data"), "['survey 2019']");
}

TEST(KovaXsec, GettersReadWhatH5pyWrote) {
  TempDir dir;
  KovaFile f(families_fixture(dir), false);
  Group x;
  int err = 0;
  KV_OPEN_GROUP(f.id, "run/xs", x.id, err);
  int n = 0;
  KV_GET_NUM_OF_XSECTS(x.id, n, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(n, 2);
  std::vector<int> ids;
  // n goes in with the value read before and can be changed by the getter, so the calls of this
  // test are tied together by it.
  KV_GET_CS_ID(x.id, n, ids, err);
  EXPECT_EQ(ids, (std::vector<int>{11, 12}));
  std::vector<std::string> names;
  int size = 0;
  KV_GET_CS_NAME_LEN(x.id, n, size, err);
  EXPECT_EQ(n, 2);
  // One more than the 11 characters of "lower reach". The name reader below takes this size, so it
  // has to be asked for first.
  EXPECT_EQ(size, 12);
  KV_GET_CS_NAME(x.id, n, names, size, err);
  EXPECT_EQ(names, (std::vector<std::string>{"upper", "lower reach"}));
  std::vector<double> z;
  // Index 1 is the second section; n becomes the number of points there.
  KV_GET_XSECT_GEOM_Z(x.id, 1, n, z, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(z, (std::vector<double>{-1.0, -2.5, -1.5}));
  std::vector<int> excl;
  KV_GET_XSECT_POINT_EXCLUSIVE(x.id, n, excl, err);
  EXPECT_EQ(excl, (std::vector<int>{1, 0, 1}));

  // Absent: non-negative, the count left as the caller set it.
  n = 42;
  // One known element, so that clearing or resizing the vector would be noticed.
  std::vector<double> gx{5.0};
  KV_GET_XSECT_GEOM_X(x.id, 0, n, gx, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(gx, std::vector<double>{5.0});
  // A section index without a group: negative.
  KV_GET_XSECT_GEOM_X(x.id, 5, n, gx, err);
  EXPECT_LT(err, 0);
  // A dataset that exists but cannot be read as asked (h5py stored "Type"
  // as texts): negative, outputs untouched.
  n = 42;
  std::vector<int> types{5};
  KV_GET_TYPE(x.id, n, types, err);
  // The type class is checked before the outputs are touched, so the caller keeps its own count
  // and vector after this failure.
  EXPECT_EQ(err, KV_ERR_TYPE_CLASS);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(types, std::vector<int>{5});
}
