// KOVA dataset writers: one step of one cell field appended to one dataset.
//
// Each call opens the file (creating it when it is missing), opens the
// dataset group grouppath + name (creating it with "TimeUnits" Hours, the
// run's reference time, the null value -999 and the data location when it is
// missing), appends the step and closes everything again; nothing is kept
// open between calls.  Values go to the full grid in full-grid order (on a
// mesh: to the nodes), -999 where no active cell lies and, for a wet-only
// write, where the cell is dry.  Vectors stay in the grid's local axes.
//
// A dataset group that can be neither opened nor created stops the run: the
// output would otherwise be lost without a trace.  So does a file that can
// be neither opened nor created, a time step that cannot be appended and a
// close that fails (on a full disk HDF5 often fails only when it flushes, at
// the close), with the system's reason: a file not written completely must
// not pass for a complete one.  The other failures (reference time,
// property, data location) are warnings naming the file and the path, and
// the run goes on.
#include <cerrno>

#include "core/model.h"
#include "core/output_files.h"
#include "geospatial/geo_map.h"
#include "interpolation/interp_lib.h"
#include "kova/kova.h"
#include "output/out_kova_stop.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

void kova_warning(Model& m, std::string_view what, const std::string& file, std::string_view path, int status) {
  DIAG_PRINT_WARNING(m, std::string(what) + " failed (KOVA status " + std::to_string(status) + ")",
                     "  File: " + file, "  Dataset: " + std::string(path));
}

// Opens the file read-write, creating it when it does not exist; a file
// that can be neither opened nor created stops the run.
// Written during the set-up, the file is a staged copy (core/setup_files.h).
void open_or_create(Model& m, const std::string& file, std::string_view path, hid_t& fid) {
  int err = 0;
  const std::string where = setup_file(m, file, true);
  KV_OPEN_FILE(where, false, fid, err);
  if (err >= 0) return;
  errno = 0;
  KV_CREATE_FILE(where, false, fid, err);
  if (err >= 0) return;
  kova_write_stop(m, file, path, errno);
}

void close_all(Model& m, const std::string& file, std::string_view path, hid_t gid, hid_t fid) {
  int err = 0;
  if (gid >= 0) {
    errno = 0;
    KV_CLOSE_GROUP(gid, err);
    if (err < 0) kova_write_stop(m, file, path, errno, -1, fid);
  }
  kova_close_or_stop(m, fid, file, path);
}

// The open-or-create step; file names the file in the warnings.
void open_create(Model& m, hid_t fid, const std::string& file, std::string_view path, hid_t& gid, int kind,
                 std::string_view units, int& error) {
  if (kind != 1 && kind != 2) return;
  KV_OPEN_GROUP(fid, path, gid, error);
  if (error >= 0) return;
  gid = -1;
  if (kind == 1) {
    KV_CREATE_SCALAR_DATASET(fid, path, units, "Hours", m.out.kova_compress, gid, error);
  } else {
    KV_CREATE_VECTOR_DATASET(fid, path, units, "Hours", m.out.kova_compress, gid, error);
  }
  if (error <= 0) {
    gid = -1;
    return;
  }
  KV_DATASET_REFTIME(gid, m.com.reftime, error);
  if (error < 0) kova_warning(m, "Writing the reference time", file, path, error);
  hid_t pid = -1;
  KV_CREATE_PROPERTY_GROUP(gid, pid, error);
  if (error >= 0) {
    const float null_value = kOutNull;
    KV_WRITE_PROPERTY_FLOAT(pid, "nullvalue", 1, &null_value, -1, error);
    int e = 0;
    KV_CLOSE_GROUP(pid, e);
  }
  if (error < 0) kova_warning(m, "Writing the null value property", file, path, error);
  if (kind == 1) {
    KV_SCALAR_DATA_LOCATION(gid, 0, error);
  } else {
    KV_VECTORS_IN_LOCAL_COORDS(gid, error);
    if (error >= 0) KV_VECTOR_2D_DATA_LOCS(gid, 0, 0, error);
  }
  if (error < 0) kova_warning(m, "Writing the data location", file, path, error);
}

// Opens or creates the dataset; a dataset that cannot be had stops the run.
hid_t dataset_or_stop(Model& m, const std::string& file, hid_t fid, const std::string& path, int kind,
                      std::string_view units) {
  hid_t gid = -1;
  int err = 0;
  errno = 0;
  open_create(m, fid, file, path, gid, kind, units, err);
  if (gid < 0) {
    const std::string reason = write_failure_reason(file, errno);
    int cerr = 0;
    KV_CLOSE_FILE(fid, cerr);
    DIAG_PRINT_ERROR(m, kind == 1 ? "Could not create scalar dataset: " : "Could not create vector dataset: ", path,
                     "  File: " + file, "  " + reason);
  }
  return gid;
}

}  // namespace

void OPEN_CREATE_DATASET(Model& m, hid_t fid, std::string_view path, hid_t& gid, int kind, std::string_view units,
                         int& error) {
  std::string file(512, '\0');
  const ssize_t n = H5Fget_name(fid, file.data(), file.size());
  file.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  open_create(m, fid, file, path, gid, kind, units, error);
}

void WRITESCALH5(Model& m, const std::string& file, std::string_view grouppath, std::string_view name,
                 const Array<float>& values, std::string_view units, float time, int select) {
  const auto& geo = m.geo;
  Array<float> full(geo.ncellsfull);
  if (geo.ncellpoly > 0) {
    INTERP_SCAL_CELL2NODE(m, values, full, select);
  } else {
    MAP_SCAL_ACTIVE2FULL(m, values, full, select, m.flow.iwet);
  }
  // The whole path, however long: two datasets must never meet in one.
  const std::string path = std::string(rtrim(grouppath)) + std::string(rtrim(name));
  const std::string fname(rtrim(file));
  hid_t fid = -1;
  open_or_create(m, fname, path, fid);
  hid_t gid = dataset_or_stop(m, fname, fid, path, 1, units);
  int err = 0;
  errno = 0;
  KV_WRITE_SCALAR_TIMESTEP(gid, static_cast<double>(time), geo.ncellsfull, full.data(), err);
  if (err < 0) kova_write_stop(m, fname, path, errno, gid, fid);
  close_all(m, fname, path, gid, fid);
}

void WRITEVECH5(Model& m, const std::string& file, std::string_view grouppath, std::string_view name,
                const Array<float>& x, const Array<float>& y, std::string_view units, float time, int select) {
  const auto& geo = m.geo;
  Array<float, 2> full(2, geo.ncellsfull);
  if (geo.ncellpoly > 0) {
    INTERP_VEC_CELL2NODE(m, x, y, full, select);
  } else {
    MAP_VEC_ACTIVE2FULL(m, x, y, full, select, m.flow.iwet);
  }
  const std::string path = std::string(rtrim(grouppath)) + std::string(rtrim(name));
  const std::string fname(rtrim(file));
  hid_t fid = -1;
  open_or_create(m, fname, path, fid);
  hid_t gid = dataset_or_stop(m, fname, fid, path, 2, units);
  int err = 0;
  errno = 0;
  KV_WRITE_VECTOR_TIMESTEP(gid, static_cast<double>(time), geo.ncellsfull, 2, full.data(), err);
  if (err < 0) kova_write_stop(m, fname, path, errno, gid, fid);
  close_all(m, fname, path, gid, fid);
}

}  // namespace zeb
