#include "core/text_file.h"

#include <filesystem>
#include <system_error>

namespace zeb {

std::string open_input_file(const std::string& path, std::ifstream& f) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) return "does not exist";
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "does not exist";
  if (fs::is_directory(st)) return "is a directory";
  if (!fs::is_regular_file(st)) return "is not a regular file";
  f.open(path, std::ios::in | std::ios::binary);
  if (!f) return "cannot be opened";
  return "";
}

LineRead read_bounded_line(std::istream& in, std::string& line) {
  line.clear();
  if (!in.good() || in.rdbuf() == nullptr) return LineRead::end;
  // The stream's own getline scans its buffer in bulk.  Room for the longest
  // line, a carriage return after it and the terminating zero.
  thread_local std::vector<char> buf(kMaxLineLength + 2);
  const std::streamsize room = static_cast<std::streamsize>(buf.size());
  in.getline(buf.data(), room);
  const std::streamsize got = in.gcount();
  const bool at_end = in.eof();
  if (got == 0 && at_end) return LineRead::end;
  if (in.fail() && !at_end) {
    // room - 1 characters and still no line end: too long (the stream stays usable).
    in.clear(in.rdstate() & ~std::ios::failbit);
    return LineRead::too_long;
  }
  // gcount includes the newline when one was taken (not at the end of the file).
  std::size_t n = static_cast<std::size_t>(got) - (at_end ? 0 : 1);
  if (n > 0 && buf[n - 1] == '\r') --n;
  if (n > kMaxLineLength) return LineRead::too_long;
  line.assign(buf.data(), n);
  return LineRead::ok;
}

std::string line_too_long_text(long line_number) {
  return "line " + std::to_string(line_number) + " is longer than " + std::to_string(kMaxLineLength) + " characters";
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines, std::string* problem) {
  lines.clear();
  std::ifstream f;
  std::string why = open_input_file(path, f);
  if (why.empty()) {
    std::string line;
    for (;;) {
      const LineRead r = read_bounded_line(f, line);
      if (r == LineRead::end) break;
      if (r == LineRead::too_long) {
        why = line_too_long_text(static_cast<long>(lines.size()) + 1);
        lines.clear();
        break;
      }
      lines.push_back(std::move(line));
    }
  }
  // An editor may save a text file with the UTF-8 byte-order mark before its
  // first line: the mark is not part of the first line's text.
  if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF")) lines.front().erase(0, 3);
  if (problem) *problem = why;
  return why.empty();
}

}  // namespace zeb
