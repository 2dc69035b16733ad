// Whole-run cases of bad input: a bundled example (or a mutation case) with
// one input spoiled, run with standard input closed.  Each must stop at
// set-up with a non-zero status and the expected texts, which name the file
// and what is wrong, on the screen and in the diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::test {

using Spoil = std::function<void(const std::string& dir)>;

// Replaces the first line of the file that begins with `start` by `line`.
inline Spoil set_line(const std::string& file, const std::string& start, const std::string& line) {
  return [=](const std::string& dir) {
    std::string text = read_file(dir + "/" + file);
    std::size_t at = text.compare(0, start.size(), start) == 0 ? 0 : text.find('\n' + start);
    ASSERT_NE(at, std::string::npos) << start << " not in " << file;
    if (at > 0) ++at;
    const std::size_t end = text.find('\n', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at, line);
    write_file(dir + "/" + file, text);
  };
}

// Adds a line to the card file just before END_PARAMETERS.
inline Spoil add_card(const std::string& file, const std::string& card) {
  return set_line(file, "END_PARAMETERS", card + "\nEND_PARAMETERS");
}

// Replaces the first occurrence of `from` in the file by `to`.
inline Spoil replace_text(const std::string& file, const std::string& from, const std::string& to) {
  return [=](const std::string& dir) {
    std::string text = read_file(dir + "/" + file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    write_file(dir + "/" + file, text.replace(at, from.size(), to));
  };
}

// Keeps the first n lines of the file.
inline Spoil keep_lines(const std::string& file, int n) {
  return [=](const std::string& dir) {
    const std::string text = read_file(dir + "/" + file);
    std::size_t at = 0;
    for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
    ASSERT_NE(at, std::string::npos) << file << " has fewer than " << n << " lines";
    write_file(dir + "/" + file, text.substr(0, at));
  };
}

struct BadCase {
  const char* label;
  const char* example;  // folder under examples/, or a path under the source tree (with a '/')
  Spoil spoil;
  std::vector<std::string> messages;  // texts on the screen and in the log
  bool screen_only = false;           // stopped before the log was begun
  const char* card = nullptr;         // the card file run, when the case holds more than one
};

// Copies the case into a fresh directory, spoils it, runs it and checks the stop.
inline void expect_bad_case_stops(const BadCase& c) {
  namespace fs = std::filesystem;
  SCOPED_TRACE(c.label);
  const std::string dir = fresh_dir("bad");
  const std::string src = std::string(ZEB_SOURCE_DIR) + (std::strchr(c.example, '/') ? "/" : "/examples/") + c.example;
  for (const auto& f : fs::directory_iterator(src))
    if (f.is_regular_file() && f.path().filename() != "ZEB_DIAG.txt") fs::copy(f.path(), dir);
  c.spoil(dir);
  std::string card = c.card ? c.card : "";
  if (card.empty())
    for (const auto& f : fs::directory_iterator(dir))
      if (f.path().extension() == ".zbcards" && f.path().filename() != "advanced.zbcards") card = f.path().filename();
  const auto r = run_zeb2d(dir, {card}, "", /*closed_stdin=*/true);
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("END OF SIMULATION"), std::string::npos) << r.output;
  // Standard input is no terminal: nothing asks for a key.
  EXPECT_EQ(r.output.find("to continue"), std::string::npos) << r.output;
  const std::string log = c.screen_only ? std::string() : read_file(dir + "/ZEB_DIAG.txt");
  for (const auto& text : c.messages) {
    EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    if (!c.screen_only) {
      EXPECT_NE(log.find(text), std::string::npos) << text << " (log)\n" << log;
    }
  }
}

}  // namespace zeb::test
