// The card stream: the one shared reader of a card file (and of the other
// keyword files read the same way).  It holds the file's lines, reads the next
// card name, steps back one line, reads a whole line again, and makes
// list-directed reads that continue over following lines when a line runs out
// of values, leaving the stream after the last line the read touched.
// Windows line ends are taken off as the file is read.
#pragma once

#include <string>
#include <vector>

#include "core/list_reader.h"
#include "core/text_file.h"

namespace zeb {

struct CardStream {
  static constexpr std::size_t kCardNameLength = 37;

  // Reads the whole file; false when it cannot be read, and problem() then
  // says why (not a regular file, a line too long, ...).
  bool open(const std::string& path);
  const std::string& problem() const { return problem_; }
  // A stream over lines held in memory (tests, console input).
  void open_lines(std::vector<std::string> lines, std::string name = "");
  void close();
  bool is_open() const { return open_; }
  const std::string& path() const { return path_; }

  // The first item of the next non-blank line, cut to 37 characters.  False at
  // the end of the file.  An empty name means the line began with a null item.
  bool next_card(std::string& name);
  // Steps back one line (as far as the first line).
  void backspace();
  // Reads the next line whole; false at the end of the file.
  bool read_line(std::string& line);
  // A list-directed reader that starts at the next line and continues over the
  // following lines; the stream advances with it.
  ListReader reader();
  // Reads values from the next line (continuing over lines as needed).
  template <class... T>
  bool read_list(T&... vars) {
    ListReader r = reader();
    return r(vars...);
  }

  // 1-based number of the line last read (0 before any read).
  int line_number() const { return static_cast<int>(pos_); }
  bool at_end() const { return pos_ >= lines_.size(); }
  // The number of lines the file holds (a bound on the records it can hold).
  long line_count() const { return static_cast<long>(lines_.size()); }
  void rewind() { pos_ = 0; }
  // The characters (line ends counted) of the lines not read yet: a bound on
  // the values the rest of the file can hold, each of which takes at least a
  // character and a separator.
  long chars_after() const;

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;  // index of the next line to read
  std::string path_;
  std::string problem_;
  bool open_ = false;
  mutable std::vector<long> chars_from_;  // characters from line k to the end, built on first use
};


}  // namespace zeb
