// The files of a run's set-up.  Until the set-up has read and checked every
// input, a run changes no file that an earlier run left: a run that stops at
// set-up leaves every earlier output exactly as it was.
//
// Writers of the set-up write beside their file (a staged file, the name
// followed by ".zeb-new") and the file takes the staged content when the
// set-up is complete (a rename, so the file is never seen half written).  A
// stream opened on a staged file goes on writing into the same file after the
// rename.  Work on the files themselves (removing those of an earlier run,
// cutting a series back) waits for the end of the set-up.  Outside a set-up
// (a test that calls a writer alone, or the time loop) files are written
// where they are and the work is done at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zeb {

struct Model;

class SetupFiles {
 public:
  SetupFiles() = default;
  // A copy owns nothing staged: only the original renames or removes.
  SetupFiles(const SetupFiles&) {}
  SetupFiles& operator=(const SetupFiles&) { return *this; }
  // What was staged and never completed is removed.
  ~SetupFiles() { abandon(); }

  bool open() const { return open_; }
  void begin() { open_ = true; }
  // The name to write `path` under now; keep: the staged file starts with
  // the content of `path` (for a writer that appends), unless the file is to
  // be removed first.
  std::string stage(const std::string& path, bool keep);
  void defer(std::function<void(Model&)> work);
  // A check done first when the set-up completes, before any staged file
  // takes its name and before any deferred work: a check that stops the run
  // leaves every file as it was.
  void check_first(std::function<void(Model&)> check);
  // The file is to be removed at the end (by `work`, which reports a
  // failure): what was staged for it is dropped, and a later stage of it
  // starts empty.
  void defer_removal(const std::string& path, std::function<void(Model&)> work);
  // The staged files take their names and the deferred work is done, in the
  // order they were asked for; the set-up is over.
  void complete(Model& m);
  // The staged files are removed; nothing else is touched.
  void abandon();

 private:
  struct Step {
    std::string staged, path;          // a rename when staged is not empty; else the work (on path)
    std::function<void(Model&)> work;
  };
  bool open_ = false;
  std::vector<Step> steps_;
  std::vector<std::function<void(Model&)>> checks_;
};

// The name a writer opens `path` under (see SetupFiles::stage).
std::string setup_file(Model& m, const std::string& path, bool keep = false);
// Does the work at the end of the set-up, or now outside one.
void after_setup(Model& m, std::function<void(Model&)> work);
// Makes the check at the end of the set-up before anything else is done to
// a file (or now outside a set-up).
void setup_check(Model& m, std::function<void(Model&)> check);
// Removes a regular file at the end of the set-up (or now outside one); a
// file that cannot be removed stops the run with the message given (followed
// by the name), or, with no message, stays.
void setup_remove(Model& m, const std::string& path, const std::string& message);
// The end of the set-up: from here on files are written where they are.
void setup_complete(Model& m);

}  // namespace zeb
