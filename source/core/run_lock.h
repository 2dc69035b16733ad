// The lock a run holds on the outputs of its folder.  Two runs started in one
// folder would write every record twice and interleave their text series and
// logs; the second run is refused while the first one lives.
//
// The lock is an flock(2) on a small file beside the card file (its name is
// kRunLockName), which holds the holder's process id and card file.  The
// kernel drops an flock when its process ends however it ends (a kill, a
// crash), so a file left behind by a killed run locks nothing: the next run
// takes it over.  The holder removes the file when it ends normally.
#pragma once

#include <string>

namespace zeb {

inline constexpr const char* kRunLockName = "ZEB_RUN.lock";

class RunLock {
 public:
  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock() { release(); }

  // Takes the lock file `path`, writing `owner` (a line saying what holds it)
  // after the process id.  False when another process holds it; holder then
  // says which (its process id and card file, as it wrote them).  A lock file
  // that cannot be made at all (a folder the run cannot write) is no reason
  // to refuse: true, holding nothing, and the run's own output checks say why
  // the folder cannot be written.
  bool acquire(const std::string& path, const std::string& owner, std::string& holder);
  // Removes the lock file and lets the lock go (also done at destruction).
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace zeb
