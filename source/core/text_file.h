// Opening and reading the model's input text files.  Only regular files are
// read: a name that points at a FIFO, a device or a directory would hang the
// run or feed it without end.  No valid line of any input format comes near
// a megabyte, so a longer line is taken as a damaged or wrong file.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace zeb {

constexpr std::size_t kMaxLineLength = 1048576;

// Opens a file for reading.  Returns an empty text on success, otherwise why
// the file cannot be read ("does not exist", "is a directory", "is not a
// regular file", "cannot be opened").
std::string open_input_file(const std::string& path, std::ifstream& f);

enum class LineRead { ok, end, too_long };
// Reads one line without its line end (a carriage return before the newline is
// not part of the line).  A line longer than kMaxLineLength is not read.
LineRead read_bounded_line(std::istream& in, std::string& line);

// The text for a line that is too long: "line N is longer than ... characters".
std::string line_too_long_text(long line_number);

// Reads a text file into lines.  False when it cannot be read; problem (when
// given) then says why.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines, std::string* problem = nullptr);

}  // namespace zeb
