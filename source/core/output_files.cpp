/*
 * Clears old output files and finds out whether, or why not, a file can be written. The checks use
 * the error-code forms of the filesystem calls and report in words: an empty string from
 * output_file_problem means the file can be written. The functions share no state.
 */
#include "core/output_files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zeb {

namespace fs = std::filesystem;

bool remove_regular_file(const std::string& path, std::string& problem) {
  problem.clear();
  std::error_code ec;
  // status follows links, so a link to a regular file passes, and remove then deletes the link and
  // not its target. A missing file counts as success.
  if (path.empty() || !fs::is_regular_file(fs::status(path, ec))) return true;
  if (!fs::remove(path, ec) || ec) {
    problem = ec ? ec.message() : "it could not be removed";
    return false;
  }
  return true;
}

std::string output_file_problem(const std::string& path) {
  if (path.empty()) return "the name is empty";
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st)) return "it is a directory";
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return "it is not a regular file";
    // Opened for appending and without truncation, so the test leaves the existing contents as
    // they are.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "";
  }
  const fs::path dir = fs::path(path).parent_path();
  // A bare file name has no parent path and belongs to the current directory, which needs no
  // check.
  if (!dir.empty()) {
    const fs::file_status ds = fs::status(dir, ec);
    if (!fs::exists(ds)) return "the directory does not exist: " + dir.string();
    if (!fs::is_directory(ds)) return "not a directory: " + dir.string();
  }
  // O_EXCL makes the open fail if the name has appeared since the check above, so the unlink below
  // removes a file created here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return "";
}

std::string write_failure_reason(const std::string& path, int error_number) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  struct statvfs st{};
  const bool no_room = ::statvfs(dir.c_str(), &st) == 0 && st.f_bavail == 0;
  // A full file system outweighs another errno. An exceeded quota keeps its own system text,
  // followed by the same explanation.
  if (error_number == ENOSPC || error_number == EDQUOT || no_room) {
    return std::string(std::strerror(error_number == EDQUOT ? EDQUOT : ENOSPC)) +
           ": the disk is full (no room is left on the file system of " + dir.string() + ")";
  }
  if (error_number != 0) return std::strerror(error_number);
  return "the system gave no reason";
}

}  // namespace zeb
