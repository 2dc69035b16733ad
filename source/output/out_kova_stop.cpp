/*
 * Ends the run with the file, dataset and reason once a write or close has failed, releasing open
 * handles first.
 */
#include "output/out_kova_stop.h"

#include <cerrno>
#include <string>

#include "core/model.h"
#include "core/output_files.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"

namespace zeb {

void kova_write_stop(Model& m, const std::string& file, std::string_view path, int error_number, hid_t gid,
                     hid_t fid) {
  const std::string reason = write_failure_reason(file, error_number);
  int e = 0;
  // Status e is ignored, so a failing close cannot replace the first error.
  if (gid >= 0) KV_CLOSE_GROUP(gid, e);
  if (fid >= 0) KV_CLOSE_FILE(fid, e);
  // Does not return, so an empty path never reaches the Dataset line.
  if (path.empty()) DIAG_PRINT_ERROR(m, "Could not write the output file: " + file, "  " + reason);
  DIAG_PRINT_ERROR(m, "Could not write the output file: " + file, "  Dataset: " + std::string(path), "  " + reason);
}

void kova_close_or_stop(Model& m, hid_t fid, const std::string& file, std::string_view path) {
  // Keeps an older errno from being reported as this close's reason.
  errno = 0;
  int err = 0;
  KV_CLOSE_FILE(fid, err);
  if (err < 0) kova_write_stop(m, file, path, errno);
}

}  // namespace zeb
