/*
 * Runs the program as a child process in scratch directories and gives tests the helpers to
 * prepare its input and inspect its output. The first request for a directory creates it and
 * records it with a GoogleTest listener, which later deletes it or, after a failure, keeps it for
 * inspection. A run goes through the shell with its streams redirected to files in that directory,
 * and the result is read back from there.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zeb::test {

namespace {

namespace fs = std::filesystem;

// Makes one path component of a name: the slashes in the names of parameterized tests would
// otherwise create nested directories.
std::string file_name_part(std::string s) {
  for (auto& c : s)
    if (c == '/' || c == ' ') c = '_';
  return s;
}

// Removes each test's directory at the end of the test unless it failed, and
// the program's own directory at the end of a run without failures.
class ScratchCleaner : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::string key = std::string(info.test_suite_name()) + "." + info.name();
    auto it = dirs_.find(key);
    // A test that never asked for a directory has no entry.
    if (it == dirs_.end()) return;
    // A skipped test has not failed, so its directory is removed as well.
    finish(it->second, !info.result()->Failed());
    dirs_.erase(it);
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    // What is left was requested outside a running test, so the result of the whole program
    // decides.
    for (const auto& [key, dir] : dirs_) finish(dir, unit.Passed());
    dirs_.clear();
  }
  std::map<std::string, fs::path> dirs_;  // test "Suite.Name" (or "") -> its directory

 private:
  static void finish(const fs::path& dir, bool passed) {
    if (passed) {
      // With an error code a failed removal is only reported, where the other overload would throw
      // inside the listener.
      std::error_code ec;
      fs::remove_all(dir, ec);
      if (ec) std::fprintf(stderr, "could not remove the test directory %s: %s\n", dir.c_str(), ec.message().c_str());
    } else {
      std::fprintf(stderr, "The files of the failed test are kept in %s\n", dir.c_str());
    }
  }
};

// The listener is registered on first use, usually in the middle of a test and still in time for
// that test's OnTestEnd.
ScratchCleaner& cleaner() {
  // Owned by GoogleTest's listener list once appended.
  static ScratchCleaner* c = [] {
    auto* l = new ScratchCleaner;
    ::testing::UnitTest::GetInstance()->listeners().Append(l);
    return l;
  }();
  return *c;
}

}  // namespace

std::string test_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test, as in a suite's set-up, there is no test info and the empty key stands
  // for the program's own directory.
  const std::string key = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
  auto& dirs = cleaner().dirs_;
  auto it = dirs.find(key);
  // Later calls in the same test get the same directory with its contents untouched.
  if (it != dirs.end()) return it->second.string();
  const std::string what = info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("program");
  // The process id keeps test programs running side by side apart.
  fs::path dir = fs::path(::testing::TempDir()) / ("zeb_" + std::to_string(::getpid()) + "_" + file_name_part(what));
  fs::remove_all(dir);  // left by an earlier run whose process had the same id
  fs::create_directories(dir);
  dirs.emplace(key, dir);
  return dir.string();
}

// Lies inside the test's directory and is removed with it. Each call empties it, and names such as
// "a b" and "a/b" map to the same one.
std::string fresh_dir(const std::string& name) {
  fs::path dir = fs::path(test_dir()) / file_name_part(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void copy_example_inputs(const std::string& example, const std::string& dir) {
  const fs::path folder = fs::path(ZEB_SOURCE_DIR) / "examples" / example;
  ASSERT_TRUE(fs::is_directory(folder)) << folder << " is not an example folder";
  // The files git tracks in the folder, one name a line, relative to it.
  const std::string cmd = "git -C '" + folder.string() + "' ls-files -- . 2>/dev/null";
  std::vector<fs::path> inputs;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
      std::string name(line);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      if (!name.empty()) inputs.push_back(folder / name);
    }
    ::pclose(p);
  }
  // Without a listing from git, the folder's own regular files are taken, leaving out subfolders
  // and the diagnostics file of a run.
  if (inputs.empty())
    for (const auto& f : fs::directory_iterator(folder))
      if (f.is_regular_file() && f.path().filename() != "ZEB_DIAG.txt") inputs.push_back(f.path());
  for (const auto& f : inputs) {
    // The path relative to the example is kept, so files in subfolders need their parent created
    // first.
    const fs::path to = fs::path(dir) / fs::relative(f, folder);
    fs::create_directories(to.parent_path());
    fs::copy_file(f, to, fs::copy_options::overwrite_existing);
  }
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// A file that cannot be opened gives an empty string, so a search in it fails as an ordinary
// expectation.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream f(path);
  std::string l;
  while (std::getline(f, l)) lines.push_back(l);
  return lines;
}

namespace {
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // Nothing can be escaped within single quotes, so the quote is closed, an escaped one added
    // and the quote reopened: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}
}  // namespace

// The redirections are resolved after the cd, so dir must be an absolute path. Each run in the
// same directory overwrites the two stream files.
ProgramRun run_zeb2d(const std::string& dir, const std::vector<std::string>& args, const std::string& stdin_text,
                     bool closed_stdin) {
  std::string in_file = dir + "/.stdin.txt";
  std::string out_file = dir + "/.stdout.txt";
  write_file(in_file, stdin_text);
  std::string cmd = "cd " + quote(dir) + " && " + quote(ZEB2D_EXE);
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += closed_stdin ? " <&-" : " < " + quote(in_file);
  cmd += " > " + quote(out_file) + " 2>&1";
  int rc = std::system(cmd.c_str());
  ProgramRun r;
  // A signal that kills only the program comes back through the shell as 128 plus its number, 139
  // for signal 11; -1 means the shell itself did not exit normally.
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.output = read_file(out_file);
  return r;
}

void expect_stopped_with(const std::string& dir, const ProgramRun& r, const std::string& message,
                         const std::string& label) {
  EXPECT_NE(r.status, 0) << label;
  EXPECT_NE(r.output.find(message), std::string::npos) << label << "\n" << r.output;
  EXPECT_NE(read_file(dir + "/ZEB_DIAG.txt").find(message), std::string::npos) << label;
}

// Returns an index from 0, or -1 when nothing matches; passing the last result + 1 as from finds
// the next match.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from) {
  for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return -1;
}

int count_of(const std::string& s, const std::string& text) {
  int n = 0;
  // Matches do not overlap: "aa" counts twice in "aaaa". An empty text gives 0; without that test
  // the search would never advance.
  for (std::size_t at = s.find(text); !text.empty() && at != std::string::npos; at = s.find(text, at + text.size()))
    ++n;
  return n;
}

}  // namespace zeb::test
