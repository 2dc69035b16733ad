#include "core/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zeb {

namespace {

// What the holder wrote into the file, its line ends made blanks.
std::string holder_text(int fd) {
  std::string text;
  char buf[512];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? std::string("a process that has not written its id yet") : text;
}

}  // namespace

bool RunLock::acquire(const std::string& path, const std::string& owner, std::string& holder) {
  release();
  holder.clear();
  // A holder that ends removes the file while another process may have it
  // open, waiting: the lock then counts only when it is on the file that the
  // name still names, else the name is opened again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      if (busy) holder = holder_text(fd);
      ::close(fd);
      return !busy;
    }
    struct stat on_fd{}, on_name{};
    if (::fstat(fd, &on_fd) != 0 || ::stat(path.c_str(), &on_name) != 0 || on_fd.st_ino != on_name.st_ino ||
        on_fd.st_dev != on_name.st_dev) {
      ::close(fd);
      continue;
    }
    const std::string text = "process " + std::to_string(static_cast<long>(::getpid())) + ", " + owner + "\n";
    if (::ftruncate(fd, 0) == 0) {
      const ssize_t w = ::pwrite(fd, text.data(), text.size(), 0);
      (void)w;  // the lock holds whether or not its note could be written
    }
    fd_ = fd;
    path_ = path;
    return true;
  }
  return true;
}

void RunLock::release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());  // while still held: no other run takes a file about to go
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace zeb
