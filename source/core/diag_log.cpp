/*
 * Writes log lines either through a stream kept open by hold() or by opening the file for one
 * append. All methods here take the same mutex; it is recursive because start() and hold() call
 * release() while they own it.
 */
#include "core/diag_log.h"

namespace zeb {

bool DiagLog::start(const std::string& path) {
  std::lock_guard lock(mutex_);
  release();
  std::ofstream f(path, std::ios::out | std::ios::trunc);
  return static_cast<bool>(f);
}

bool DiagLog::append(const std::string& path, const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  if (held_.is_open() && held_path_ == path) {
    for (const auto& l : lines) held_ << l << '\n';
    held_.flush();
    return static_cast<bool>(held_);
  }
  std::ofstream f(path, std::ios::out | std::ios::app);
  if (!f) return false;
  for (const auto& l : lines) f << l << '\n';
  // Closing first writes out the buffer, so a failure there still reaches the return value.
  f.close();
  return !f.fail();
}

bool DiagLog::hold(const std::string& path) {
  std::lock_guard lock(mutex_);
  release();
  held_.open(path, std::ios::out | std::ios::app);
  if (!held_) return false;
  held_path_ = path;
  return true;
}

void DiagLog::release() {
  std::lock_guard lock(mutex_);
  if (held_.is_open()) held_.close();
  held_.clear();
  held_path_.clear();
}

bool DiagLog::is_open(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return held_.is_open() && held_path_ == path;
}

}  // namespace zeb
