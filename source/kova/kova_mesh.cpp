// KOVA mesh groups: an unstructured mesh of nodes (x, y, z in "NodeLocs",
// one row per node) and elements (a type code per element, or one for all,
// and the node numbers of each element in "Nodeids", one row per element),
// with property groups for the mesh, its nodes and its elements.
//
// Storage rule of the mesh arrays (n rows, compression level c): c > 0 with
// fewer than 50 rows, or c < 0, is stored contiguous and unfiltered;
// otherwise chunked with min(n, 1000) rows a chunk (the whole second extent)
// and deflated at level c.
#include <algorithm>

#include "kova/kova.h"
#include "kova/kova_core.h"

namespace zeb {
using namespace kova;

namespace {

// Writes and reads mesh groups, moving data between the caller's arrays and HDF5 datasets in the
// "Nodes" and "Elements" subgroups. Order matters when writing: the group comes first, then the
// node and element counts, because the writers of per-node and per-element arrays compare their
// size with the stored count. The x writer creates "NodeLocs", and the y and z writers then fill
// their own columns in it. Arrays are read through open_mesh_array, which checks group type, rank
// and extents before the data reach the caller's buffer.
constexpr const char* kNodes = "Nodes";
constexpr const char* kElems = "Elements";

// Creation record of a mesh array of `rows` rows and `cols` columns (cols 0:
// one-dimensional).
CreationRecord mesh_record(int rows, int cols, int compression) {
  // With level 1, 49 rows are stored contiguous and 50 rows chunked; level 0 is chunked at any
  // positive row count. Zero rows must stay contiguous because HDF5 rejects a chunk extent of 0.
  const bool chunked = !(compression > 0 && rows < 50) && compression >= 0 && rows > 0;
  const int rank = cols > 0 ? 2 : 1;
  CreationRecord rec(rank, chunked, chunked ? compression : -1);
  const auto n = static_cast<hsize_t>(std::max(rows, 0));
  // Current and maximum extent are equal, so the array cannot grow later. With 2500 rows the chunk
  // extent is 1000; with 60 rows it is 60.
  rec.set_dim(0, n, n, std::min<hsize_t>(n, 1000));
  if (cols > 0) rec.set_dim(1, static_cast<hsize_t>(cols), static_cast<hsize_t>(cols), static_cast<hsize_t>(cols));
  return rec;
}

// Opens a sub-group of the mesh and checks its count attribute against n.
Handle open_counted(hid_t mid, const char* sub, const char* count_name, int n, int mismatch, int& status) {
  Handle g = group_handle(H5Gopen2(mid, sub, H5P_DEFAULT));
  if (!g.ok()) { status = h5status(g.get()); return g; }
  int stored = 0;
  // A count that was never written is treated like a wrong one, which is why
  // KV_SET_NUMBER_OF_NODES or KV_SET_NUMBER_OF_ELEMENTS must precede the array writers.
  if (read_int_attr(g.get(), count_name, 1, &stored) < 0 || stored != n) {
    status = mismatch;
    // Callers test the handle and only then look at status, so the group has to be released here
    // for the mismatch to be noticed.
    g.reset();
    return g;
  }
  status = 0;
  return g;
}

// Does not check the group type, unlike read_count; it only needs the subgroup to exist.
void write_count(hid_t mid, const char* sub, const char* name, int n, int& error) {
  Handle g = group_handle(H5Gopen2(mid, sub, H5P_DEFAULT));
  if (!g.ok()) { error = h5status(g.get()); return; }
  error = write_int_attr(g.get(), name, 1, &n);
}

void read_count(hid_t mid, const char* sub, const char* name, int& n, int& error) {
  // Checked before opening the subgroup, so an id of another kind of group gives KV_ERR_MESH_TYPE
  // instead of a general HDF5 failure.
  if (!group_type_is(mid, KV_GT_MESH)) { error = KV_ERR_MESH_TYPE; return; }
  Handle g = group_handle(H5Gopen2(mid, sub, H5P_DEFAULT));
  if (!g.ok()) { error = h5status(g.get()); return; }
  error = read_int_attr(g.get(), name, 1, &n);
}

// Opens a mesh array whose shape must be `dims` (rank = dims.size()); a
// dims entry of 0 accepts any extent.  Returns the dataset or a negative status.
Handle open_mesh_array(hid_t mid, const char* sub, const char* name, std::vector<hsize_t> dims,
                       std::vector<hsize_t>* got, int& status) {
  // The empty handle returned on every failure path; the reason travels in status.
  Handle none;
  if (!group_type_is(mid, KV_GT_MESH)) { status = KV_ERR_MESH_TYPE; return none; }
  Handle g = group_handle(H5Gopen2(mid, sub, H5P_DEFAULT));
  if (!g.ok()) { status = h5status(g.get()); return none; }
  if (!dataset_exists(g.get(), name)) { status = KV_ERR_MESH_ARRAY; return none; }
  Handle d = dset_handle(H5Dopen2(g.get(), name, H5P_DEFAULT));
  Handle space = space_handle(H5Dget_space(d.get()));
  const int rank = static_cast<int>(dims.size());
  // The rank has to be confirmed before the extents are fetched, because cur has room for exactly
  // dims.size() entries.
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != rank) {
    status = KV_ERR_MESH_ARRAY;
    return none;
  }
  std::vector<hsize_t> cur(dims.size());
  H5Sget_simple_extent_dims(space.get(), cur.data(), nullptr);
  for (int i = 0; i < rank; ++i)
    if (dims[static_cast<size_t>(i)] != 0 && cur[static_cast<size_t>(i)] != dims[static_cast<size_t>(i)]) {
      status = KV_ERR_MESH_ARRAY;
      return none;
    }
  // Filled only on success. Callers that pass 0 as a wildcard use it to learn the real extent.
  if (got) *got = cur;
  status = 0;
  return d;
}

// Column `col` of "NodeLocs" (n rows, 3 columns): write from or read into native doubles.
int node_column(hid_t dset, int n, int col, double* values, bool write) {
  Handle file_space = space_handle(H5Dget_space(dset));
  // Selects a strip one column wide: for n 4 and col 1 it starts at row 0, column 1 and covers 4
  // rows, which are the y values of the nodes.
  hsize_t start[2] = {0, static_cast<hsize_t>(col)}, count[2] = {static_cast<hsize_t>(n), 1};
  herr_t s = H5Sselect_hyperslab(file_space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr);
  if (s < 0) return h5status(s);
  // In memory the column is a plain run of n doubles. HDF5 pairs the two selections element by
  // element, so both must hold n values.
  hsize_t mem_n = static_cast<hsize_t>(n);
  Handle mem = space_handle(H5Screate_simple(1, &mem_n, nullptr));
  s = write ? H5Dwrite(dset, H5T_NATIVE_DOUBLE, mem.get(), file_space.get(), H5P_DEFAULT, values)
            : H5Dread(dset, H5T_NATIVE_DOUBLE, mem.get(), file_space.get(), H5P_DEFAULT, values);
  return h5status(s);
}

// Serves y and z. It opens "NodeLocs" and never creates it, so KV_WRITE_X_NODE_LOCATIONS has to
// run first.
void write_other_column(hid_t mid, int n, const double* values, int col, int& error) {
  int s = 0;
  Handle g = open_counted(mid, kNodes, "NumNodes", n, KV_ERR_MESH_NNODES, s);
  if (!g.ok()) { error = s; return; }
  Handle d = dset_handle(H5Dopen2(g.get(), "NodeLocs", H5P_DEFAULT));
  if (!d.ok()) { error = h5status(d.get()); return; }
  // The cast exists because node_column takes one pointer for both directions; with write set,
  // H5Dwrite only reads from it.
  error = node_column(d.get(), n, col, const_cast<double*>(values), true);
}

void read_column(hid_t mid, int n, double* values, int col, int& error) {
  int s = 0;
  // Requires exactly 3 columns and, for a positive n, exactly n rows, so a caller with an outdated
  // node count gets KV_ERR_MESH_ARRAY before anything is read.
  Handle d = open_mesh_array(mid, kNodes, "NodeLocs", {static_cast<hsize_t>(std::max(n, 0)), 3}, nullptr, s);
  if (!d.ok()) { error = s; return; }
  error = node_column(d.get(), n, col, values, false);
}

}  // namespace

// Both subgroups are created along with the mesh, since the count and array routines open them and
// do not create them. The caller owns mid.
void KV_CREATE_GROUP_FOR_MESH(hid_t parent, std::string_view path, hid_t& mid, int& error) {
  create_group_with_subgroups(parent, trim_text(path), KV_GT_MESH, {{kNodes, "NodeGroup"}, {kElems, "ElemGroup"}},
                              mid, error);
}

void KV_SET_NUMBER_OF_ELEMENTS(hid_t mid, int m, int& error) { write_count(mid, kElems, "NumElems", m, error); }
void KV_SET_NUMBER_OF_NODES(hid_t mid, int n, int& error) { write_count(mid, kNodes, "NumNodes", n, error); }

// Stores the shared type as a "Types" array of one entry; that extent of 1 is what the readers
// recognise. No element count is needed beforehand.
void KV_SET_ALL_ELEMS_SAME_TYPE(hid_t mid, int type, int& error) {
  Handle g = group_handle(H5Gopen2(mid, kElems, H5P_DEFAULT));
  if (!g.ok()) { error = h5status(g.get()); return; }
  CreationRecord rec(1, false, -1);
  rec.set_dim(0, 1, 1, 1);
  error = write_array(g.get(), "Types", rec, H5T_NATIVE_INT, H5T_NATIVE_INT, &type);
}

// Stores one type per element, and m must equal the stored "NumElems".
void KV_WRITE_ELEM_TYPES(hid_t mid, int m, const int* types, int compression, int& error) {
  int s = 0;
  Handle g = open_counted(mid, kElems, "NumElems", m, KV_ERR_MESH_NELEMS, s);
  if (!g.ok()) { error = s; return; }
  error = write_array(g.get(), "Types", mesh_record(m, 0, compression), H5T_NATIVE_INT, H5T_NATIVE_INT, types);
}

void KV_WRITE_ELEM_NODE_IDS(hid_t mid, int m, int p, const int* ids, int compression, int& error) {
  int s = 0;
  Handle g = open_counted(mid, kElems, "NumElems", m, KV_ERR_MESH_NELEMS, s);
  if (!g.ok()) { error = s; return; }
  // An empty mesh gets no "Nodeids" dataset at all, and KV_READ_ELEM_NODE_IDS mirrors this by
  // returning before it looks for one. The count check stays ahead of it, so 0 is accepted only if
  // "NumElems" is 0.
  if (m == 0) { error = 0; return; }
  error = write_array(g.get(), "Nodeids", mesh_record(m, p, compression), H5T_NATIVE_INT, H5T_NATIVE_INT, ids);
}

// Creates the whole n by 3 array but writes column 0 only. A second call on the same mesh fails,
// as HDF5 does not create a dataset over an existing name.
void KV_WRITE_X_NODE_LOCATIONS(hid_t mid, int n, const double* x, int compression, int& error) {
  int s = 0;
  Handle g = open_counted(mid, kNodes, "NumNodes", n, KV_ERR_MESH_NNODES, s);
  if (!g.ok()) { error = s; return; }
  const CreationRecord rec = mesh_record(n, 3, compression);
  Handle space = space_handle(H5Screate_simple(2, rec.current.data(), rec.maximum.data()));
  Handle dcpl = plist_handle(rec.make_dcpl());
  if (!dcpl.ok()) { error = h5status(dcpl.get()); return; }
  Handle d = dset_handle(H5Dcreate2(g.get(), "NodeLocs", double_file_type(), space.get(), H5P_DEFAULT,
                                    dcpl.get(), H5P_DEFAULT));
  if (!d.ok()) { error = h5status(d.get()); return; }
  // The compression level was fixed when the dataset was created, which is why the y and z writers
  // take no such argument.
  error = node_column(d.get(), n, 0, const_cast<double*>(x), true);
}

void KV_WRITE_Y_NODE_LOCATIONS(hid_t mid, int n, const double* y, int& error) { write_other_column(mid, n, y, 1, error); }
void KV_WRITE_Z_NODE_LOCATIONS(hid_t mid, int n, const double* z, int& error) { write_other_column(mid, n, z, 2, error); }

void KV_GET_NUMBER_OF_ELEMENTS(hid_t mid, int& m, int& error) { read_count(mid, kElems, "NumElems", m, error); }
void KV_GET_NUMBER_OF_NODES(hid_t mid, int& n, int& error) { read_count(mid, kNodes, "NumNodes", n, error); }

void KV_ARE_ALL_ELEMS_SAME_TYPE(hid_t mid, bool& same, int& error) {
  std::vector<hsize_t> dims;
  int s = 0;
  Handle d = open_mesh_array(mid, kElems, "Types", {0}, &dims, s);
  if (!d.ok()) { error = s; return; }
  // Decided from the extent alone, without comparing values: a per-element array of identical
  // types counts as not the same, while a mesh with a single element counts as the same.
  same = dims[0] == 1;
  error = 1;
}

void KV_READ_ELEM_TYPES_SINGLE_VALUE(hid_t mid, int& type, int& error) {
  int s = 0;
  // Demands an extent of 1, so a mesh with per-element types gives KV_ERR_MESH_ARRAY and the
  // single int is never overrun.
  Handle d = open_mesh_array(mid, kElems, "Types", {1}, nullptr, s);
  if (!d.ok()) { error = s; return; }
  error = h5status(H5Dread(d.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &type));
}

void KV_READ_ELEM_TYPES(hid_t mid, int m, int* types, int& error) {
  std::vector<hsize_t> dims;
  int s = 0;
  Handle d = open_mesh_array(mid, kElems, "Types", {0}, &dims, s);
  if (!d.ok()) { error = s; return; }
  // Expands a shared type for the caller: one stored value and m 4 fill all four entries with it.
  // The value is read into a local first, so types is untouched if the read fails.
  if (dims[0] == 1 && m >= 1) {
    int one = 0;
    error = h5status(H5Dread(d.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &one));
    if (error >= 0) std::fill(types, types + m, one);
    return;
  }
  // The read below transfers the whole dataset, so its extent must equal m or the caller's buffer
  // would not fit.
  if (dims[0] != static_cast<hsize_t>(std::max(m, 0))) { error = KV_ERR_MESH_ARRAY; return; }
  error = h5status(H5Dread(d.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, types));
}

void KV_GET_MAX_NODES_IN_ELEM(hid_t mid, int& p, int& error) {
  std::vector<hsize_t> dims;
  int s = 0;
  Handle d = open_mesh_array(mid, kElems, "Nodeids", {0, 0}, &dims, s);
  if (!d.ok()) { error = s; return; }
  // The second extent of "Nodeids" is the row width every element shares, and it is the p to pass
  // to KV_READ_ELEM_NODE_IDS.
  p = static_cast<int>(dims[1]);
  error = 1;
}

void KV_READ_ELEM_NODE_IDS(hid_t mid, int m, int p, int* ids, int& error) {
  // Succeeds without touching ids or the file, so the mesh type is not checked in this case.
  if (m <= 0) { error = 1; return; }
  int s = 0;
  Handle d = open_mesh_array(mid, kElems, "Nodeids",
                             {static_cast<hsize_t>(m), static_cast<hsize_t>(std::max(p, 0))}, nullptr, s);
  if (!d.ok()) { error = s; return; }
  error = h5status(H5Dread(d.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, ids));
}

void KV_READ_X_NODE_LOCATIONS(hid_t mid, int n, double* x, int& error) { read_column(mid, n, x, 0, error); }
void KV_READ_Y_NODE_LOCATIONS(hid_t mid, int n, double* y, int& error) { read_column(mid, n, y, 1, error); }
void KV_READ_Z_NODE_LOCATIONS(hid_t mid, int n, double* z, int& error) { read_column(mid, n, z, 2, error); }

// The create and get calls do the same work through property_group, so their order does not
// matter. A get may therefore add a missing group, which needs a file open for writing.
void KV_CREATE_MESH_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "PROPERTIES", pid, error); }
void KV_GET_MESH_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "PROPERTIES", pid, error); }
// The path runs through the existing "Nodes" group, so only its last component is created and
// typed as a property group.
void KV_CREATE_MESH_NODE_PROP_GRP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "Nodes/PROPERTIES", pid, error); }
void KV_GET_MESH_NODE_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "Nodes/PROPERTIES", pid, error); }
void KV_CREATE_MESH_ELEM_PROP_GRP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "Elements/PROPERTIES", pid, error); }
void KV_GET_MESH_ELEM_PROP_GRP(hid_t mid, hid_t& pid, int& error) { property_group(mid, "Elements/PROPERTIES", pid, error); }

}  // namespace zeb
