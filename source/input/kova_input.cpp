/*
 * Opens and closes the HDF5 handles of a KovaInput and builds the detail lines for its messages.
 * An id of -1 means nothing is open, so either close can be repeated; open_file must succeed
 * before open_group has a file to look in.
 */
#include "input/kova_input.h"

#include "core/fortran_format.h"
#include "kova/kova.h"
#include "utilities/text_tools.h"

namespace zeb {

int KovaInput::open_file() {
  int status = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(file_, true, fid, status);
  // A failed open leaves fid_ unchanged.
  if (status >= 0) fid_ = fid;
  return status;
}

int KovaInput::open_group(const std::string& group) {
  close_group();
  int status = 0;
  hid_t gid = -1;
  KV_OPEN_GROUP(fid_, group, gid, status);
  if (status >= 0) gid_ = gid;
  return status;
}

void KovaInput::close_group() {
  if (gid_ < 0) return;
  int status = 0;
  KV_CLOSE_GROUP(gid_, status);
  gid_ = -1;
}

void KovaInput::close() {
  // The group is released while its file is still open.
  close_group();
  if (fid_ < 0) return;
  int status = 0;
  KV_CLOSE_FILE(fid_, status);
  fid_ = -1;
}

std::string KovaInput::file_line() const { return " " + std::string("  File: ") + std::string(rtrim(file_)); }
std::string KovaInput::path_line() const { return " " + std::string("  Path: ") + std::string(rtrim(path_)); }
std::string KovaInput::step_line(int step) { return " " + std::string("  Time step: ") + list_directed(step); }

}  // namespace zeb
