#include "core/card_stream.h"

#include "core/text_file.h"

#include <algorithm>

namespace zeb {

bool CardStream::open(const std::string& path) {
  close();
  if (!read_text_lines(path, lines_, &problem_)) return false;
  path_ = path;
  open_ = true;
  return true;
}

void CardStream::open_lines(std::vector<std::string> lines, std::string name) {
  close();
  lines_ = std::move(lines);
  path_ = std::move(name);
  open_ = true;
}

void CardStream::close() {
  lines_.clear();
  chars_from_.clear();
  pos_ = 0;
  path_.clear();
  problem_.clear();
  open_ = false;
}

ListReader CardStream::reader() {
  std::string first;
  if (pos_ < lines_.size()) first = lines_[pos_];
  bool have_first = pos_ < lines_.size();
  if (have_first) ++pos_;
  ListReader::LineSource more = [this](std::string& next) {
    if (pos_ >= lines_.size()) return false;
    next = lines_[pos_++];
    return true;
  };
  if (!have_first) return ListReader("", nullptr);
  return ListReader(first, more);
}

bool CardStream::next_card(std::string& name) {
  if (pos_ >= lines_.size()) return false;
  ListReader r = reader();
  std::string token;
  ReadStatus st = r.read(token, kCardNameLength);
  if (st == ReadStatus::end || st == ReadStatus::error) return false;
  name = (st == ReadStatus::ok) ? token : std::string();
  return true;
}

long CardStream::chars_after() const {
  if (chars_from_.size() != lines_.size() + 1) {
    chars_from_.assign(lines_.size() + 1, 0);
    for (std::size_t k = lines_.size(); k-- > 0;)
      chars_from_[k] = chars_from_[k + 1] + static_cast<long>(lines_[k].size()) + 1;
  }
  return chars_from_[std::min(pos_, lines_.size())];
}

void CardStream::backspace() {
  if (pos_ > 0) --pos_;
}

bool CardStream::read_line(std::string& line) {
  if (pos_ >= lines_.size()) return false;
  line = lines_[pos_++];
  return true;
}

}  // namespace zeb
