// An input KOVA file held open read-only, with at most one group open in it;
// both are closed when the holder goes out of scope (also when the run stops
// inside a reader).  Shared by the KOVA input readers.
#pragma once

#include <hdf5.h>

#include <string>

namespace zeb {

class KovaInput {
 public:
  explicit KovaInput(std::string file, std::string path = "") : file_(std::move(file)), path_(std::move(path)) {}
  ~KovaInput() { close(); }
  KovaInput(const KovaInput&) = delete;
  KovaInput& operator=(const KovaInput&) = delete;

  // Opens the file read-only; the library's status (negative on failure).
  int open_file();
  // Opens a group below the file root; the library's status.
  int open_group(const std::string& group);
  void close_group();
  void close();  // the group and the file

  hid_t file_id() const { return fid_; }
  hid_t group_id() const { return gid_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

  // Detail lines of the messages, each a free-format write (one leading blank).
  std::string file_line() const;
  std::string path_line() const;
  static std::string step_line(int step);

 private:
  std::string file_, path_;
  hid_t fid_ = -1, gid_ = -1;
};

}  // namespace zeb
