// KOVA data-file library: named constants and error codes.
//
// Every KV_ routine returns its status in its last argument: negative on
// failure, zero or positive on success.  A negative status is either HDF5's
// own status passed through or one of the codes below.
#pragma once

namespace zeb {

// Library version reported by KV_GET_LIBRARY_VERSION and stored in every file.
constexpr float KV_LIBRARY_VERSION = 2.0f;

// Error codes of the library.
constexpr int KV_ERR_GENERAL = -1;             // composite operation failed, calendar date rejected, bad rank
constexpr int KV_ERR_OBJ_COUNT = -2;           // open objects of a file cannot be counted / changed while listed
constexpr int KV_ERR_OBJ_KIND = -3;            // an open identifier of no valid kind
constexpr int KV_ERR_NOT_HDF5 = -4001;         // not an HDF5 file, or missing
constexpr int KV_ERR_NOT_KOVA = -4002;         // HDF5 file but not a KOVA file
constexpr int KV_ERR_SPACE = -4101;            // dataspace not simple or of the wrong rank
constexpr int KV_ERR_TYPE_CLASS = -4201;       // wrong type class
constexpr int KV_ERR_COUNT = -4301;            // count or index does not match, selection outside extent
constexpr int KV_ERR_COUNT_BELOW_ONE = -4302;  // a count below 1 where at least one value is needed
constexpr int KV_ERR_SHAPE = -4304;            // array or group missing or not as required
constexpr int KV_ERR_MESH_NELEMS = -4501;
constexpr int KV_ERR_MESH_NNODES = -4502;
constexpr int KV_ERR_MESH_TYPE = -4503;
constexpr int KV_ERR_MESH_ARRAY = -4505;
constexpr int KV_ERR_GRID_TYPE = -4601;
constexpr int KV_ERR_GRID_DIMS = -4602;
constexpr int KV_ERR_GRID_EXTRUSION = -4603;
constexpr int KV_ERR_GRID_EXTRUSION_COUNT = -4604;
constexpr int KV_ERR_MINMAX = -9901;           // only one of "Mins" and "Maxs" present

// Property type codes of KV_GET_PROPERTY_TYPE.
constexpr int KV_PROP_INT = 1;
constexpr int KV_PROP_FLOAT = 2;
constexpr int KV_PROP_DOUBLE = 3;
constexpr int KV_PROP_STRING = 4;
constexpr int KV_PROP_UINT = 5;
constexpr int KV_PROP_OTHER = 11;

// Group types ("Grouptype" attribute values).
constexpr const char* KV_GT_GENERIC = "Generic";
constexpr const char* KV_GT_PROPERTIES = "PROPERTIES";
constexpr const char* KV_GT_COORDINATES = "Coordinates";
constexpr const char* KV_GT_MESH = "MESH";
constexpr const char* KV_GT_GRID = "GRID";
constexpr const char* KV_GT_XSECS = "XSECS";
constexpr const char* KV_GT_GEOM_PATHS = "GEOMETRIC PATHS";
constexpr const char* KV_GT_MULTI_DATASETS = "MULTI DATASETS";
constexpr const char* KV_GT_DATASET_SCALAR = "DATASET SCALAR";
constexpr const char* KV_GT_DATASET_VECTOR = "DATASET VECTOR";

// Size of the library's error list.
constexpr int KV_ERROR_LIST_LINES = 256;
constexpr int KV_ERROR_LINE_CHARS = 255;

}  // namespace zeb
