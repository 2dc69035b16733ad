#include "core/setup_files.h"

#include <filesystem>
#include <system_error>

#include "core/model.h"
#include "core/output_files.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace fs = std::filesystem;

std::string SetupFiles::stage(const std::string& path, bool keep) {
  if (!open_ || path.empty()) return path;
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    if (it->path != path) continue;
    if (!it->staged.empty()) return it->staged;
    keep = false;  // removed before: the new content starts empty
    break;
  }
  const std::string staged = path + ".zeb-new";
  std::error_code ec;
  fs::remove(staged, ec);
  if (keep && fs::is_regular_file(path, ec)) fs::copy_file(path, staged, fs::copy_options::overwrite_existing, ec);
  steps_.push_back({staged, path, {}});
  return staged;
}

void SetupFiles::defer(std::function<void(Model&)> work) { steps_.push_back({"", "", std::move(work)}); }

void SetupFiles::check_first(std::function<void(Model&)> check) { checks_.push_back(std::move(check)); }

void SetupFiles::defer_removal(const std::string& path, std::function<void(Model&)> work) {
  for (auto it = steps_.begin(); it != steps_.end();) {
    if (it->path == path && !it->staged.empty()) {
      std::error_code ec;
      fs::remove(it->staged, ec);
      it = steps_.erase(it);
    } else {
      ++it;
    }
  }
  steps_.push_back({"", path, std::move(work)});
}

void SetupFiles::complete(Model& m) {
  // The checks first: a stop there leaves every file as it was (the staged
  // files are removed when the set-up is abandoned).
  std::vector<std::function<void(Model&)>> checks;
  checks.swap(checks_);
  for (auto& c : checks) c(m);
  open_ = false;
  // Taken out first: work may ask for more (done at once, the set-up being
  // over).  A stop on the way removes the staged files not yet renamed.
  struct Steps {
    std::vector<Step> list;
    std::size_t next = 0;
    ~Steps() {
      for (std::size_t j = next; j < list.size(); ++j) {
        std::error_code ec;
        if (!list[j].staged.empty()) fs::remove(list[j].staged, ec);
      }
    }
  } steps;
  steps.list.swap(steps_);
  while (steps.next < steps.list.size()) {
    Step s = std::move(steps.list[steps.next]);
    ++steps.next;
    if (s.staged.empty()) {
      s.work(m);
      continue;
    }
    std::error_code ec;
    // A staged file no writer created leaves the file as it is.
    if (!fs::exists(s.staged, ec)) continue;
    fs::rename(s.staged, s.path, ec);
    if (ec) {
      const std::string why = ec.message();
      fs::remove(s.staged, ec);
      DIAG_PRINT_ERROR(m, "Could not write the output file: " + s.path,
                       "  Its new content could not take its name: " + why);
    }
  }
}

void SetupFiles::abandon() {
  for (const Step& s : steps_) {
    if (s.staged.empty()) continue;
    std::error_code ec;
    fs::remove(s.staged, ec);
  }
  steps_.clear();
  checks_.clear();
  open_ = false;
}

std::string setup_file(Model& m, const std::string& path, bool keep) { return m.setup.stage(path, keep); }

void after_setup(Model& m, std::function<void(Model&)> work) {
  if (m.setup.open()) m.setup.defer(std::move(work));
  else work(m);
}

void setup_check(Model& m, std::function<void(Model&)> check) {
  if (m.setup.open()) m.setup.check_first(std::move(check));
  else check(m);
}

void setup_remove(Model& m, const std::string& path, const std::string& message) {
  auto work = [path, message](Model& m) {
    std::string problem;
    if (!remove_regular_file(path, problem) && !message.empty()) DIAG_PRINT_ERROR(m, message + path, "  " + problem);
  };
  if (m.setup.open()) m.setup.defer_removal(path, std::move(work));
  else work(m);
}

void setup_complete(Model& m) { m.setup.complete(m); }

}  // namespace zeb
