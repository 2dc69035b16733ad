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
  std::streambuf* sb = in.rdbuf();
  if (!in.good() || sb == nullptr) return LineRead::end;
  using traits = std::char_traits<char>;
  bool any = false;
  for (;;) {
    const int c = sb->sbumpc();
    if (c == traits::eof()) {
      in.setstate(std::ios::eofbit);
      if (!any) return LineRead::end;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (line.size() >= kMaxLineLength && !(line.size() == kMaxLineLength && c == '\r')) {
      line.clear();
      return LineRead::too_long;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
  if (problem) *problem = why;
  return why.empty();
}

}  // namespace zeb
