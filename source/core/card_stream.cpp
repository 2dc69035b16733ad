/*
 * Serves the lines of a file, held in memory, to callers that want card names, list reads or whole
 * lines. The methods share one cursor, pos_, the index of the next unread line, which reading
 * moves forward. close() resets all state, so both ways of opening call it first.
 */
#include "core/card_stream.h"

#include "core/text_file.h"

#include <algorithm>

namespace zeb {

bool CardStream::open(const std::string& path, Kind kind) {
  close();
  if (!read_text_lines(path, lines_, &problem_)) return false;
  path_ = path;
  open_ = true;
  kind_ = kind;
  return true;
}

void CardStream::open_lines(std::vector<std::string> lines, std::string name, Kind kind) {
  close();
  lines_ = std::move(lines);
  path_ = std::move(name);
  open_ = true;
  kind_ = kind;
}

void CardStream::close() {
  lines_.clear();
  // The cached sums must go with the lines: chars_after() checks only their count, so another file
  // with as many lines would keep the old totals.
  chars_from_.clear();
  pos_ = 0;
  path_.clear();
  problem_.clear();
  open_ = false;
  kind_ = Kind::data;
}

ListReader CardStream::run_on_reader(long own) {
  if (pos_ >= lines_.size()) return ListReader("", nullptr);
  const std::string& first = lines_[pos_++];
  // Captures this, so the stream must stay in place and outlive the reader; each line pulled moves
  // pos_ for the other methods too.
  ListReader::LineSource more = [this](std::string& next) {
    if (pos_ >= lines_.size()) return false;
    next = lines_[pos_++];
    return true;
  };
  ListReader r(first, more);
  r.first_line_items(own);
  return r;
}

ListReader CardStream::reader() {
  if (kind_ == Kind::cards) {
    if (pos_ >= lines_.size()) return ListReader("", nullptr);
    return ListReader(lines_[pos_++]);
  }
  return run_on_reader(0);
}

bool CardStream::next_card(std::string& name) {
  // Blank lines are passed over, in a card file as in a data file.
  while (pos_ < lines_.size()) {
    ListReader r(lines_[pos_++]);
    std::string token;
    const ReadStatus st = r.read(token, kCardNameLength);
    if (st == ReadStatus::end) continue;
    if (st == ReadStatus::error) return false;
    name = (st == ReadStatus::ok) ? token : std::string();
    return true;
  }
  return false;
}

long CardStream::chars_after() const {
  // Lines "ab" and "c" give 5, 2, 0 (one added per line end); the last entry serves a cursor at
  // the end.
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
