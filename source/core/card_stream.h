// The card stream: the one shared reader of a card file (and of the other
// keyword and data files read the same way).  It holds the file's lines, reads
// the next card name, steps back one line, reads a whole line again, and makes
// list-directed reads.  In a data file a read continues over the following
// lines when a line runs out of values, leaving the stream after the last line
// the read touched.  In a card file a card takes its values from its own line
// only: a card given no value (or too few) never takes the next card's line as
// its value, and the next card is still read; only a counted list
// (run_on_reader) goes on over the following lines.  Windows line ends are
// taken off as the file is read.
#pragma once

#include <string>
#include <vector>

#include "core/list_reader.h"
#include "core/text_file.h"

namespace zeb {

struct CardStream {
  static constexpr std::size_t kCardNameLength = 37;

  // What the stream holds: data (reads run on over lines) or cards (a read
  // stays on the line it starts on).
  enum class Kind { data, cards };

  // Reads the whole file; false when it cannot be read, and problem() then
  // says why (not a regular file, a line too long, ...).
  bool open(const std::string& path, Kind kind = Kind::data);
  const std::string& problem() const { return problem_; }
  // A stream over lines held in memory (tests, console input).
  void open_lines(std::vector<std::string> lines, std::string name = "", Kind kind = Kind::data);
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
  // A list-directed reader that starts at the next line; in a data file it
  // continues over the following lines, in a card file it reads that line
  // only.  The stream advances with it.
  ListReader reader();
  // A reader for a card whose first `own` items (the card name and its count,
  // say) stand on its own line and whose counted list may go on over the
  // following lines; the stream advances with it.
  ListReader run_on_reader(long own);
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
  Kind kind_ = Kind::data;
  mutable std::vector<long> chars_from_;  // characters from line k to the end, built on first use
};


}  // namespace zeb
