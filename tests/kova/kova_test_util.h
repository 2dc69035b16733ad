// Helpers of the KOVA tests: a private temporary directory per test, and the
// independent witnesses (h5dump's text, h5py through tests/kova/h5view.py).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "kova/kova.h"
#include "support/run_program.h"

namespace kova_test {

// A fresh directory inside the test's own directory (see
// support/run_program.h: removed when the test passes, kept when it fails).
class TempDir {
 public:
  TempDir() : path_(zeb::test::fresh_dir("kova_" + std::to_string(++made()))) {}
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  static int& made() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

// Runs a shell command; returns its standard output, and its exit status in `status`.
inline std::string run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t got;
  while ((got = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), got);
  int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

inline std::string script(const std::string& name) {
  return std::string(ZEB_SOURCE_DIR) + "/tests/kova/" + name;
}

// h5dump's text of a file (-p: storage layout, filters and fill values).
inline std::string h5dump(const std::string& file, const std::string& options = "-p") {
  return run("h5dump " + options + " '" + file + "' 2>&1");
}

// h5py's view of a file: one "path:field" -> value entry per line of
// h5view.py's output (see that script for the fields).
using Inspection = std::map<std::string, std::string>;
inline Inspection inspect(const std::string& file) {
  int status = 0;
  std::string out = run(std::string(ZEB_PYTHON) + " '" + script("h5view.py") + "' '" + file + "'", &status);
  EXPECT_EQ(status, 0) << out;
  Inspection result;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    auto eq = line.find('=');
    if (eq != std::string::npos) result[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return result;
}

// Writes the fixture files of make_fixture.py into `dir`.
inline void make_fixture(const std::string& dir) {
  int status = 0;
  std::string out = run(std::string(ZEB_PYTHON) + " '" + script("make_fixture.py") + "' '" + dir + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
}

// An open KOVA file closed at the end of the scope.
struct KovaFile {
  hid_t id = -1;
  KovaFile(const std::string& name, bool create) {
    int err = 0;
    if (create) zeb::KV_CREATE_FILE(name, false, id, err);
    else zeb::KV_OPEN_FILE(name, false, id, err);
    EXPECT_GE(err, 0) << name;
  }
  ~KovaFile() { close(); }
  void close() {
    if (id >= 0) {
      int err = 0;
      zeb::KV_CLOSE_FILE(id, err);
      id = -1;
    }
  }
};

}  // namespace kova_test

namespace kova_test {

// The block of h5dump's text that starts at the first line containing
// `header` after the first line containing `after` (if given), up to its
// matching closing brace.
inline std::string h5dump_block(const std::string& text, const std::string& header,
                                const std::string& after = "") {
  size_t from = after.empty() ? 0 : text.find(after);
  if (from == std::string::npos) return "";
  size_t start = text.find(header, from);
  if (start == std::string::npos) return "";
  int depth = 0;
  for (size_t i = text.find('{', start); i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return text.substr(start, i - start + 1);
  }
  return text.substr(start);
}

}  // namespace kova_test
