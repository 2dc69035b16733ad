// KOVA dataset groups, shared internals of the append, reader and editing
// routines: dataset description, block reads and writes, the step count,
// the minimum and maximum rules and the scatter through "Indices".
//
// Layout of a dataset group after s steps of n values (c components):
//   "Times"  F64 (s)        max (unl)        chunk (10)
//   "Values" F32 (s, n)     max (unl, n)     chunk (1, n)        scalar
//            F32 (s, n)     max (unl, unl)   chunk (1, min(n,50)) widenable, fill value
//            F32 (s, n, c)  max (unl, n, c)  chunk (1, n, c)     vector
//   "Mins", "Maxs" F32 (s)  max (unl)        chunk (10)
//   "Active" U8 (s, n)      max (unl, n)     chunk (1, n)
// each deflated at the group's "DatasetCompression" level unless -1.
#pragma once

#include "kova/kova_core.h"

namespace zeb::kova {

// Columns read at a time from "Indices".
constexpr hsize_t kIndexBlock = 2000000;

struct DsetInfo {
  int rank = 0;
  hsize_t dims[3] = {0, 0, 0};
  hsize_t maxdims[3] = {0, 0, 0};
  H5T_class_t cls = H5T_NO_CLASS;
  size_t size = 0;  // bytes per element
};

// Opens a dataset of the group quietly and describes it.  KV_ERR_SHAPE when
// it is missing, its dataspace is not simple or its rank exceeds 3.
int open_dataset(hid_t gid, const char* name, Handle& dset, DsetInfo& info);

// Reads or writes a block (start, count per dimension).  The read fails with
// KV_ERR_COUNT when the block leaves the stored extent.  The write raises
// the extent to cover the block first (never lowering it) and fails with
// KV_ERR_SHAPE when the block exceeds the maximum extent, the rank differs or
// the element class differs from the memory type's.
int read_block(hid_t dset, const DsetInfo& info, hid_t mem_type, const hsize_t* start,
               const hsize_t* count, void* buf);
int write_block(hid_t gid, const char* name, hid_t mem_type, int rank, const hsize_t* start,
                const hsize_t* count, const void* buf);

// 1 scalar dataset group, 2 vector dataset group, 0 anything else.
int dataset_kind(hid_t gid);

// Number of valid steps ("NumTimes" when present and >= 0, else the extent of
// "Times"); KV_ERR_SHAPE for a group that is not a dataset group.
int count_steps(hid_t gid, int& steps);
// Number of values per step (honouring "Indices" for scalars).
int count_values(hid_t gid, int& n);
// Values of step `step`, locations 1..n (scattered through "Indices" when it
// exists; positions that no column names keep the caller's values).
int read_scalar_step(hid_t gid, int step, int n, float* out);

// Minimum and maximum of a step, the null value (property "nullvalue" of the
// group's "PROPERTIES") skipped; vectors by Euclidean magnitude.
void scalar_min_max(hid_t gid, int n, const float* values, float& min, float& max);
void vector_min_max(hid_t gid, int n, int c, const float* values, float& min, float& max);

}  // namespace zeb::kova
