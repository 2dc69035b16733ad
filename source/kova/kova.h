// KOVA data-file library: the KV_ routines through which every KOVA file of
// the model is created, written and read.
//
// A KOVA file is an HDF5 file whose root holds the datasets "File Type"
// ("Kova") and "File Version" (2.0), and below it a tree of groups stamped
// with a "Grouptype" attribute: generic groups, property groups, coordinate
// groups and scalar or vector dataset groups whose "Times", "Values", "Mins"
// and "Maxs" grow by one entry per stored time step.
//
// Call frame shared by every routine:
//  - identifiers are HDF5 identifiers (hid_t, 64-bit in HDF5 1.10), owned by
//    the caller until closed with KV_CLOSE_GROUP or KV_CLOSE_FILE;
//  - input texts have their trailing blanks removed (leading blanks stay);
//  - steps and locations are 1-based;
//  - the last argument `error` receives the status: negative on failure
//    (HDF5's status or a code of kova_defs.h), zero or positive on success.
//    Where the status on success would be an identifier (create, open), it is
//    1 and the identifier comes in its output argument (a 64-bit identifier
//    does not fit the 32-bit status).
//
// The library never prints and never stops the run: HDF5's reports go into
// the library's error list (kova_error_list), and the statuses are what
// reaches the caller.  Calls come from the control thread only.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>
#include <vector>

#include "kova/kova_defs.h"

namespace zeb {

// ---- library as a whole (kova_library.cpp) -----------------------------------
void KV_INITIALIZE(int& error);
void KV_CLOSE(int& error);
void KV_GET_LIBRARY_VERSION(float& version, int& error);
void KV_GET_NUM_OPEN_IDENTIFIERS(hid_t fid, int& count, int& error);
void KVI_CLOSE_OPEN_IDENTIFIERS(hid_t fid, int& error);
// Lines recorded from HDF5's error stack (at most 256 of 255 characters).
const std::vector<std::string>& kova_error_list();

// ---- files (kova_file.cpp) ----------------------------------------------------
void KV_CREATE_FILE(std::string_view name, bool overwrite, hid_t& fid, int& error);
void KV_OPEN_FILE(std::string_view name, bool read_only, hid_t& fid, int& error);
void KV_CLOSE_FILE(hid_t fid, int& error);
void KV_GET_LIBRARY_VERSION_FILE(hid_t fid, float& version, int& error);

// ---- groups (kova_group.cpp) ----------------------------------------------------
void KV_CREATE_GENERIC_GROUP(hid_t parent, std::string_view path, hid_t& gid, int& error);
void KV_OPEN_GROUP(hid_t parent, std::string_view path, hid_t& gid, int& error);
void KV_CREATE_GROUP_FOR_XSEC(hid_t parent, std::string_view path, hid_t& gid, int& error);
void KV_CLOSE_GROUP(hid_t gid, int& error);
void KV_GET_GROUP_ABSOLUTE_PATH_SIZE(hid_t id, int& length, int& error);
void KV_GET_GROUP_ABSOLUTE_PATH(hid_t id, int length, std::string& path, int& error);
// Group listings: the SZ routines count the groups of a type below `id` and
// give the slot width (longest path plus one); the path routines fill `count`
// slots of `width` characters (paths relative to `id`).  A listing that
// cannot place every group it finds, or finds fewer than `count`, returns a
// negative status and leaves the unfilled slots empty.
void KV_GRP_PTHS_SZ_FOR_MESHES(hid_t id, int& count, int& width, int& error);
void KV_GRP_PTHS_SZ_FOR_GRIDS(hid_t id, int& count, int& width, int& error);
void KV_GRP_PTHS_SZ_FOR_XSECS(hid_t id, int& count, int& width, int& error);
void KV_GRP_PTHS_SZ_FOR_GEOM_PTHS(hid_t id, int& count, int& width, int& error);
void KV_GET_GROUP_PATHS_FOR_MESHES(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
void KV_GET_GROUP_PATHS_FOR_GRIDS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
void KV_GET_GROUP_PATHS_FOR_XSECS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
void KV_GRP_PTHS_FOR_GEOM_PTHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);

// ---- properties (kova_property.cpp) -----------------------------------------------
void KV_CREATE_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);
void KV_OPEN_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);
void KV_WRITE_PROPERTY_INT(hid_t pid, std::string_view name, int n, const int* values, int compression, int& error);
void KV_WRITE_PROPERTY_UINT(hid_t pid, std::string_view name, int n, const unsigned* values, int compression, int& error);
void KV_WRITE_PROPERTY_FLOAT(hid_t pid, std::string_view name, int n, const float* values, int compression, int& error);
void KV_WRITE_PROPERTY_DOUBLE(hid_t pid, std::string_view name, int n, const double* values, int compression, int& error);
void KV_WRITE_PROPERTY_STRING(hid_t pid, std::string_view name, std::string_view value, int& error);
void KV_DOES_PROP_W_NAME_EXIST(hid_t pid, std::string_view name, bool& exists, int& error);
void KV_GET_PROPERTY_NUMBER(hid_t pid, std::string_view name, int& n, int& error);
void KV_GET_PROPERTY_TYPE(hid_t pid, std::string_view name, int& type, int& error);
void KV_GET_PROPERTY_STRING_LENGTH(hid_t pid, std::string_view name, int& n, int& size, int& error);
void KV_READ_PROPERTY_INT(hid_t pid, std::string_view name, int n, int* values, int& error);
void KV_READ_PROPERTY_FLOAT(hid_t pid, std::string_view name, int n, float* values, int& error);
void KV_READ_PROPERTY_DOUBLE(hid_t pid, std::string_view name, int n, double* values, int& error);
void KV_READ_PROPERTY_STRING(hid_t pid, std::string_view name, int n, int width, std::vector<std::string>& values, int& error);

// ---- coordinate group (kova_coords.cpp) --------------------------------------------
void KV_CREATE_COORDINATE_GROUP(hid_t parent, hid_t& gid, int& error);
void KV_OPEN_COORDINATE_GROUP(hid_t parent, hid_t& gid, int& error);
void KV_SET_HORIZ_DATUM(hid_t gid, int value, int& error);
void KV_SET_HORIZ_UNITS(hid_t gid, int value, int& error);
void KV_SET_VERT_DATUM(hid_t gid, int value, int& error);
void KV_SET_VERT_UNITS(hid_t gid, int value, int& error);
void KV_SET_LAT(hid_t gid, int value, int& error);
void KV_SET_LON(hid_t gid, int value, int& error);
void KV_SET_UTM_ZONE(hid_t gid, int value, int& error);
void KV_SET_SPC_ZONE(hid_t gid, int value, int& error);
void KV_SET_HPGN_AREA(hid_t gid, int value, int& error);
void KV_SET_CPP_LAT(hid_t gid, double value, int& error);
void KV_SET_CPP_LON(hid_t gid, double value, int& error);
void KV_SET_ELLIPSE(hid_t gid, int value, int& error);
void KV_SET_MAJOR_R(hid_t gid, double value, int& error);
void KV_SET_MINOR_R(hid_t gid, double value, int& error);
void KV_GET_HORIZ_DATUM(hid_t gid, int& value, int& error);
void KV_GET_HORIZ_UNITS(hid_t gid, int& value, int& error);
void KV_GET_VERT_DATUM(hid_t gid, int& value, int& error);
void KV_GET_VERT_UNITS(hid_t gid, int& value, int& error);
void KV_GET_LAT(hid_t gid, int& value, int& error);
void KV_GET_LON(hid_t gid, int& value, int& error);
void KV_GET_UTM_ZONE(hid_t gid, int& value, int& error);
void KV_GET_SPC_ZONE(hid_t gid, int& value, int& error);
void KV_GET_HPGN_AREA(hid_t gid, int& value, int& error);
void KV_GET_CPP_LAT(hid_t gid, double& value, int& error);
void KV_GET_CPP_LON(hid_t gid, double& value, int& error);
void KV_GET_ELLIPSE(hid_t gid, int& value, int& error);
void KV_GET_MAJOR_R(hid_t gid, double& value, int& error);
void KV_GET_MINOR_R(hid_t gid, double& value, int& error);
void KV_GET_WKT_STRING_SIZE(hid_t gid, int& length, int& error);
void KV_GET_WKT(hid_t gid, std::string& wkt, int& error);
void KV_GET_COORD_VERSION(hid_t gid, int& version, int& error);

// ---- calendar (kova_calendar.cpp) ---------------------------------------------------
// Julian day: days since noon of 1 January 4713 before the common era (Julian
// calendar); dates from 15 October 1582 on are Gregorian.  era: 1 common era,
// 0 before it (on input any non-zero value means the common era).
void KV_CALENDAR_TO_JULIAN(int era, int year, int month, int day, int hour, int minute, int second,
                           double& julian, int& error);
void KV_JULIAN_TO_CALENDAR(int& era, int& year, int& month, int& day, int& hour, int& minute,
                           int& second, double julian, int& error);

// ---- dataset groups (kova_dataset_group.cpp) ------------------------------------------
void KV_CREATE_SCALAR_DATASET(hid_t parent, std::string_view path, std::string_view units,
                              std::string_view time_units, int compression, hid_t& gid, int& error);
void KV_CREATE_VECTOR_DATASET(hid_t parent, std::string_view path, std::string_view units,
                              std::string_view time_units, int compression, hid_t& gid, int& error);
void KV_CREATE_SCALAR_DSET_EXTNDBL(hid_t parent, std::string_view path, std::string_view units,
                                   std::string_view time_units, float fill_value, int compression,
                                   hid_t& gid, int& error);
// reftime: reference time of the dataset as a Julian day [d].
void KV_DATASET_REFTIME(hid_t gid, double reftime, int& error);
void KV_WRITE_REFTIME(hid_t gid, double reftime, int& error);
void KV_USE_REFTIME(hid_t gid, bool& present, int& error);
void KV_READ_REFTIME(hid_t gid, double& reftime, int& error);
void KV_GET_DATASET_REFTIME(hid_t gid, double& reftime, int& error);
void KV_SCALAR_DATA_LOCATION(hid_t gid, int code, int& error);
void KV_VECTOR_2D_DATA_LOCS(hid_t gid, int code_i, int code_j, int& error);
void KV_VECTOR_3D_DATA_LOCS(hid_t gid, int code_i, int code_j, int code_k, int& error);
void KV_GET_SCALAR_DATA_LOC(hid_t gid, int& code, int& error);
void KV_GET_VECTOR_2D_DATA_LOCS(hid_t gid, int& code_i, int& code_j, int& error);
void KV_GET_VECTOR_3D_DATA_LOCS(hid_t gid, int& code_i, int& code_j, int& code_k, int& error);
void KV_VECTORS_IN_LOCAL_COORDS(hid_t gid, int& error);
void KV_ARE_VECTORS_IN_LOCAL_COORDS(hid_t gid, int& flag, int& error);
void KV_SCALAR_DATASET_GROUP_ID(hid_t id, hid_t& gid, int& error);
void KV_VECTOR_DATASET_GROUP_ID(hid_t id, hid_t& gid, int& error);

// ---- time-step append (kova_dataset_write.cpp) ---------------------------------------
// time: in the group's "TimeUnits" (the model writes hours).  A vector step
// holds n records of c consecutive components.  An append checks everything
// first and writes nothing when it refuses.
void KV_WRITE_SCALAR_TIMESTEP(hid_t gid, double time, int n, const float* values, int& error);
void KV_WRITE_VECTOR_TIMESTEP(hid_t gid, double time, int n, int c, const float* values, int& error);
void KV_WRITE_SCALAR_TS_MIN_MAX(hid_t gid, double time, int n, const float* values, float min,
                                float max, int& error);
void KV_WRITE_VECTOR_TS_MIN_MAX(hid_t gid, double time, int n, int c, const float* values,
                                float min, float max, int& error);
void KV_INITIALIZE_SCALAR_TIMESTEP(hid_t gid, double time, int n, float min, float max, int& step,
                                   int& error);
void KV_INITIALIZE_VECTOR_TIMESTEP(hid_t gid, double time, int n, int c, float min, float max,
                                   int& step, int& error);
void KV_EXTEND_SCALAR_DATASET(hid_t gid, int n, int& error);

// ---- dataset readers (kova_dataset_read.cpp) -------------------------------------------
void KV_GET_DATASET_NUM_TIMES(hid_t gid, int& num_times, int& error);
void KV_GET_DATASET_NUMVALS(hid_t gid, int& num_values, int& error);
void KV_GET_DATASET_NUMACTIVE(hid_t gid, int& num_active, int& error);
void KV_GET_DATASET_NUMCOMPONENTS(hid_t gid, int& num_components, int& error);
// Rows of "Values" (stored steps), whatever the times say.
void KV_GET_DATASET_NUM_VALUE_ROWS(hid_t gid, int& rows, int& error);
void KV_GET_DATASET_TIME_UNITS(hid_t gid, std::string& units, int& error);
void KV_GET_DATASET_TIMES(hid_t gid, int n, double* times, int& error);
void KV_GET_DATASET_MINS(hid_t gid, int n, float* mins, int& error);
void KV_GET_DATASET_MAXS(hid_t gid, int n, float* maxs, int& error);
void KV_READ_SCALAR_VALUES_TIMESTEP(hid_t gid, int step, int n, float* values, int& error);
void KV_READ_VECTOR_VALUES_TIMESTEP(hid_t gid, int step, int n, int c, float* values, int& error);
void KV_READ_SCALAR_VALUES_AT_INDEX(hid_t gid, int location, int first_step, int m, float* values,
                                    int& error);
void KV_READ_VECTOR_VALUES_AT_INDEX(hid_t gid, int location, int first_step, int m, int c,
                                    float* values, int& error);
// values: m groups (steps) of k values (locations).
void KV_READ_SCALAR_VALUES_AT_INDICES_FLOAT(hid_t gid, int k, const int* locations, int first_step,
                                            int m, float* values, int& error);
void KV_READ_ACTIVITY_TIMESTEP(hid_t gid, int step, int n, int* flags, int& error);
void KV_READ_ACTIVE_VALS_AT_INDEX(hid_t gid, int location, int first_step, int m, int* flags,
                                  int& error);
void KV_GET_SCALAR_DATASETS_INFO(hid_t id, int& count, int& width, int& error);
void KV_GET_VECTOR_DATASETS_INFO(hid_t id, int& count, int& width, int& error);
void KV_GET_SCALAR_DATASET_PATHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
void KV_GET_VECTOR_DATASET_PATHS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
// What a group holds in place of a readable dataset, in words for a message:
// its kind ("scalar dataset", "vector dataset", or the group type it bears)
// and its "Values" array: the kind of number or text, and the extent
// (steps x values [x components]), e.g.
//   scalar dataset, "Values": text (strings), 1 x 288
std::string kova_dataset_description(hid_t gid);

// ---- editing stored steps (kova_dataset_edit.cpp) ---------------------------------------
void KV_WRITE_SCALAR_TIMESTEP_PORTION(hid_t gid, int step, int n, int first, const float* values,
                                      int& error);
void KV_WRITE_VECTOR_TIMESTEP_PORTION(hid_t gid, int step, int n, int c, int first, int first_comp,
                                      const float* values, int& error);
void KV_SET_DATASET_TIMESTEP_MIN_MAX(hid_t gid, int step, float min, float max, int& error);
void KV_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(hid_t gid, int step, int k, const int* locations,
                                            const float* values, int& error);
void KV_INITIALIZE_ACTIVITY_TIMESTEP(hid_t gid, int n, int& step, int& error);
void KV_WRITE_ACTIVITY_TIMESTEP(hid_t gid, int n, const unsigned char* flags, int& error);
void KV_WRITE_ACTIVITY_TIMESTEP_PORTION(hid_t gid, int step, int n, int first,
                                        const unsigned char* flags, int& error);
void KV_SET_DATASET_NUM_TIMES(hid_t gid, int num_times, int& error);
// The paths (from parent, root in front) of every dataset group below the
// group root, found by their "Times"; 0, or the negative status of a root
// that cannot be opened.
void kv_dataset_group_paths(hid_t parent, std::string_view root, std::vector<std::string>& paths, int& error);
// Cuts the stored arrays of a dataset group back to its first `keep` steps
// (the arrays shrink; a "NumTimes" above keep becomes keep).  0, or a
// negative code: KV_ERR_COUNT for a keep below 0, KV_ERR_SHAPE for a group
// that is not a dataset group.
void kv_keep_first_steps(hid_t gid, int keep, int& error);
// Unlinks the group at path (its steps are gone from every reader).
void kv_delete_group(hid_t parent, std::string_view path, int& error);

// ---- mesh groups (kova_mesh.cpp) -------------------------------------------------------
// "Nodes" (NumNodes, NodeLocs (n, 3)) and "Elements" (NumElems, Types (1) or
// (m), Nodeids (m, p)).  Counts must be set before the arrays; node y and z
// go into the "NodeLocs" that the x writer creates.
void KV_CREATE_GROUP_FOR_MESH(hid_t parent, std::string_view path, hid_t& mid, int& error);
void KV_SET_NUMBER_OF_ELEMENTS(hid_t mid, int m, int& error);
void KV_SET_ALL_ELEMS_SAME_TYPE(hid_t mid, int type, int& error);
void KV_WRITE_ELEM_TYPES(hid_t mid, int m, const int* types, int compression, int& error);
void KV_WRITE_ELEM_NODE_IDS(hid_t mid, int m, int p, const int* ids, int compression, int& error);
void KV_SET_NUMBER_OF_NODES(hid_t mid, int n, int& error);
void KV_WRITE_X_NODE_LOCATIONS(hid_t mid, int n, const double* x, int compression, int& error);
void KV_WRITE_Y_NODE_LOCATIONS(hid_t mid, int n, const double* y, int& error);
void KV_WRITE_Z_NODE_LOCATIONS(hid_t mid, int n, const double* z, int& error);
void KV_GET_NUMBER_OF_ELEMENTS(hid_t mid, int& m, int& error);
void KV_ARE_ALL_ELEMS_SAME_TYPE(hid_t mid, bool& same, int& error);
void KV_READ_ELEM_TYPES_SINGLE_VALUE(hid_t mid, int& type, int& error);
void KV_READ_ELEM_TYPES(hid_t mid, int m, int* types, int& error);
void KV_GET_MAX_NODES_IN_ELEM(hid_t mid, int& p, int& error);
void KV_READ_ELEM_NODE_IDS(hid_t mid, int m, int p, int* ids, int& error);
void KV_GET_NUMBER_OF_NODES(hid_t mid, int& n, int& error);
void KV_READ_X_NODE_LOCATIONS(hid_t mid, int n, double* x, int& error);
void KV_READ_Y_NODE_LOCATIONS(hid_t mid, int n, double* y, int& error);
void KV_READ_Z_NODE_LOCATIONS(hid_t mid, int n, double* z, int& error);
void KV_CREATE_MESH_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error);
void KV_GET_MESH_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error);
void KV_CREATE_MESH_NODE_PROP_GRP(hid_t mid, hid_t& pid, int& error);
void KV_GET_MESH_NODE_PROPERTY_GROUP(hid_t mid, hid_t& pid, int& error);
void KV_CREATE_MESH_ELEM_PROP_GRP(hid_t mid, hid_t& pid, int& error);
void KV_GET_MESH_ELEM_PROP_GRP(hid_t mid, hid_t& pid, int& error);

// ---- grid groups (kova_grid.cpp) --------------------------------------------------------
// Range-checked setters: grid type, extrusion type 0..3 and orientation 0..1
// (else -4601), dimensions 2..3 (else -4602).  Double attributes are written
// once (a second write fails and keeps the first value).
void KV_CREATE_GROUP_FOR_GRID(hid_t parent, std::string_view path, hid_t& gid, int& error);
void KV_SET_GRID_TYPE(hid_t gid, int value, int& error);
void KV_SET_NUMBER_OF_DIMENSIONS(hid_t gid, int value, int& error);
void KV_SET_EXTRUSION_TYPE(hid_t gid, int value, int& error);
void KV_SET_ORIENTATION(hid_t gid, int value, int& error);
void KV_SET_COMPUTATIONAL_ORIGIN(hid_t gid, int value, int& error);
void KV_SET_U_DIRECTION(hid_t gid, int value, int& error);
void KV_SET_NUMBER_CELLS_IN_I(hid_t gid, int value, int& error);
void KV_SET_NUMBER_CELLS_IN_J(hid_t gid, int value, int& error);
void KV_SET_NUMBER_CELLS_IN_K(hid_t gid, int value, int& error);
void KV_SET_BEARING(hid_t gid, double value, int& error);
void KV_SET_DIP(hid_t gid, double value, int& error);
void KV_SET_ROLL(hid_t gid, double value, int& error);
void KV_SET_ORIGIN(hid_t gid, double x, double y, double z, int& error);
void KV_GET_GRID_TYPE(hid_t gid, int& value, int& error);
void KV_GET_NUMBER_OF_DIMENSIONS(hid_t gid, int& value, int& error);
void KV_GET_EXTRUSION_TYPE(hid_t gid, int& value, int& error);
void KV_GET_ORIENTATION(hid_t gid, int& value, int& error);
void KV_GET_COMPUTATIONAL_ORIGIN(hid_t gid, int& value, int& error);
void KV_GET_U_DIRECTION(hid_t gid, int& value, int& error);
void KV_GET_NUMBER_CELLS_IN_I(hid_t gid, int& value, int& error);
void KV_GET_NUMBER_CELLS_IN_J(hid_t gid, int& value, int& error);
void KV_GET_NUMBER_CELLS_IN_K(hid_t gid, int& value, int& error);
void KV_GET_BEARING(hid_t gid, double& value, int& error);
void KV_GET_DIP(hid_t gid, double& value, int& error);
void KV_GET_ROLL(hid_t gid, double& value, int& error);
void KV_GET_ORIGIN(hid_t gid, double& x, double& y, double& z, int& error);
void KV_ORIGIN_DEFINED(hid_t gid, bool& defined, int& error);
void KV_BEARING_DEFINED(hid_t gid, bool& defined, int& error);
void KV_DIP_DEFINED(hid_t gid, bool& defined, int& error);
void KV_ROLL_DEFINED(hid_t gid, bool& defined, int& error);
void KV_COMPUTATIONAL_ORIGIN_DEFINED(hid_t gid, bool& defined, int& error);
void KV_GET_U_DIRECTION_DEFINED(hid_t gid, bool& defined, int& error);
void KV_SET_GRID_COORDS_I(hid_t gid, int n, const double* values, int& error);
void KV_SET_GRID_COORDS_J(hid_t gid, int n, const double* values, int& error);
void KV_SET_GRID_COORDS_K(hid_t gid, int n, const double* values, int& error);
void KV_GET_GRID_COORDS_I(hid_t gid, int n, double* values, int& error);
void KV_GET_GRID_COORDS_J(hid_t gid, int n, double* values, int& error);
void KV_GET_GRID_COORDS_K(hid_t gid, int n, double* values, int& error);
void KV_WRITE_EXTRUDE_LAYER_DATA(hid_t gid, int layers, int nvalues, const double* values, int& error);
void KV_GET_EXTRUDE_NUM_LAYERS(hid_t gid, int& layers, int& error);
void KV_GET_EXTRUDE_VALUES(hid_t gid, int n, double* values, int& error);
void KV_CREATE_GRID_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);
void KV_GET_GRID_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);
void KV_CREATE_GRID_CELL_PROP_GRP(hid_t gid, hid_t& pid, int& error);
void KV_GET_GRID_CELL_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);
void KV_CREATE_GRID_NODE_PROP_GRP(hid_t gid, hid_t& pid, int& error);
void KV_GET_GRID_NODE_PROPERTY_GROUP(hid_t gid, hid_t& pid, int& error);

// ---- geometric paths (kova_geompath.cpp) --------------------------------------------------
// locations: n paths of 3 consecutive coordinates (x, y, z); steps and
// paths 1-based.  Readers deliver the dataset's order (step, path, coordinate).
void KV_CREATE_GEOMETRIC_PATH_GROUP(hid_t parent, std::string_view path, std::string_view guid, int compression,
                                    double nullvalue, hid_t& gid, int& error);
void KV_WRITE_PARTICLE_TIMESTEP(hid_t gid, int dim, double time, int n, const double* locations, int& error);
void KV_GET_PATH_NULL_VAL(hid_t gid, double& nullvalue, int& error);
void KV_GET_NUMBER_OF_PATHS(hid_t gid, int& n, int& error);
void KV_GET_NUMBER_OF_TIMES(hid_t gid, int& steps, int& error);
void KV_GET_PATH_DIMENSIONALITY(hid_t gid, int& d, int& error);
void KV_GET_PATH_TIMES_ARRAY(hid_t gid, int steps, double* times, int& error);
void KV_READ_PATH_LOCATIONS_AT_TIME(hid_t gid, int step, int first_path, int k, double* out, int& error);
void KV_READ_PATH_LOCS_FOR_PART(hid_t gid, int path, int first_step, int m, double* out, int& error);
void KV_READ_PATH_LOCS_FOR_PARTS(hid_t gid, int k, const int* paths, int first_step, int m, double* out,
                                 int& error);

// ---- multi-dataset groups (kova_multi.cpp) --------------------------------------------------
void KV_CREATE_MULTI_DATASETS_GROUP(hid_t parent, std::string_view path, std::string_view guid, hid_t& gid,
                                    int& error);
void KV_OPEN_MULTI_DATASETS_GROUP(hid_t mesh_or_grid, hid_t& gid, int& error);
void KV_GET_DATASETS_SDO_GUID(hid_t gid, std::string& guid, int& error);
void KV_GET_GRP_PTHS_SZ_MLT_DSETS(hid_t id, int& count, int& width, int& error);
void KV_GET_ALL_GRP_PATHS_MLT_DSETS(hid_t id, int count, int width, std::vector<std::string>& paths, int& error);
void KV_SETUP_TO_WRITE_DATASETS(std::string_view file, std::string_view multi_path, std::string_view sub_path,
                                std::string_view guid, int mode, hid_t& fid, hid_t& gid, int& error);

// ---- cross-section groups (kova_xsec.cpp; items in kova_xsec_table.h) ------------------------
// index: 0-based section (or material enumeration group).  Getters: 1 when
// read, 0 when the item is absent (outputs untouched), negative on failure.
void KV_SET_NUM_OF_XSECTS(hid_t gid, int n, int compression, int& error);
void KV_GET_NUM_OF_XSECTS(hid_t gid, int& n, int& error);
void KV_SET_XSECT_LINE_ENUM_GROUP(hid_t gid, int m, int compression, int& error);
void KV_GET_XSECT_LINE_ENUM_GROUP(hid_t gid, int& m, int& error);
void KV_SET_XSECT_LINE_ENUM(hid_t gid, int index, int count, int compression, int& error);
void KV_GET_XSECT_LINE_ENUM(hid_t gid, int index, int& count, int& error);
#define XS_NUM(SET, GET, T, LOC, NAME)                                     \
  void SET(hid_t gid, int n, const T* values, int compression, int& error); \
  void GET(hid_t gid, int& n, std::vector<T>& values, int& error);
#define XS_NUM_IDX(SET, GET, T, LOC, BASE, NAME)                                      \
  void SET(hid_t gid, int index, int n, const T* values, int compression, int& error); \
  void GET(hid_t gid, int index, int& n, std::vector<T>& values, int& error);
#define XS_TEXT(SET, GET, LEN, LOC, NAME)                                                 \
  void SET(hid_t gid, const std::vector<std::string>& texts, int& error);                 \
  void GET(hid_t gid, int& n, std::vector<std::string>& texts, int& size, int& error);    \
  void LEN(hid_t gid, int& n, int& size, int& error);
#define XS_TEXT_IDX(SET, GET, LEN, LOC, BASE, NAME)                                                \
  void SET(hid_t gid, int index, const std::vector<std::string>& texts, int& error);               \
  void GET(hid_t gid, int index, int& n, std::vector<std::string>& texts, int& size, int& error);  \
  void LEN(hid_t gid, int index, int& n, int& size, int& error);
#include "kova/kova_xsec_table.h"
#undef XS_NUM
#undef XS_NUM_IDX
#undef XS_TEXT
#undef XS_TEXT_IDX

}  // namespace zeb
