// Inputs for the tables of malformed grid files: a file's text, or in its
// place no file, a FIFO or a directory.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::testing_support {

inline const std::string kNoFile = "";
inline const std::string kFifo = "<a FIFO>";
inline const std::string kDirectory = "<a directory>";

// Puts the input at path: "" no file, kFifo a FIFO, kDirectory a directory,
// anything else a file with that text.
inline void make_grid_input(const std::string& path, const std::string& text) {
  std::filesystem::remove_all(path);
  if (text == kNoFile) return;
  if (text == kFifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  } else if (text == kDirectory) {
    std::filesystem::create_directory(path);
  } else {
    test::write_file(path, text);
  }
}

// Each line of a message as written: one blank, then the text.
inline void expect_message_lines(const std::string& out, const std::vector<std::string>& lines,
                                 const std::string& label) {
  for (const auto& l : lines) EXPECT_NE(out.find("\n " + l + "\n"), std::string::npos) << label << ": " << l << "\n" << out;
}

}  // namespace zeb::testing_support
