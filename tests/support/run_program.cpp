#include "support/run_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeb::test {

std::string fresh_dir(const std::string& name) {
  namespace fs = std::filesystem;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("zeb");
  for (auto& c : unique)
    if (c == '/') c = '_';
  fs::path dir = fs::path(::testing::TempDir()) / ("zeb_" + std::to_string(::getpid()) + "_" + unique + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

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
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}
}  // namespace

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

int find_line(const std::vector<std::string>& lines, const std::string& text, int from) {
  for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return -1;
}

}  // namespace zeb::test
