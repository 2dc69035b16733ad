/*
 * Holds input files in memory as lines, reads list-form values from them, and writes the output
 * files. Each input keeps the index of its next line. A read of values begins on that line, takes
 * further lines as it needs them and leaves the index after the last one touched, so what remains
 * on that line is lost to later reads. items_left looks ahead without moving the index. An input
 * that is not open reads like one at its end.
 */
#include "waves/wave_units.h"

#include <algorithm>
#include <cstdlib>

#include "core/text_file.h"

namespace zeb {

bool WaveInput::open(const std::string& path, std::string* problem) {
  close();
  // Set before the read, so a message can name a file that failed to open.
  name_ = path;
  if (!read_text_lines(path, lines_, problem)) return false;
  open_ = true;
  return true;
}

void WaveInput::close() {
  lines_.clear();
  lines_.shrink_to_fit();
  pos_ = 0;
  open_ = false;
}

bool WaveInput::read_line(std::string& text) {
  if (!open_ || pos_ >= lines_.size()) return false;
  text = lines_[pos_++];
  return true;
}

namespace {

template <class T>
WaveRead read_list(const std::vector<std::string>& lines, std::size_t& pos, T* out, long n) {
  // A count of 0 or less takes no line at all.
  if (n <= 0) return WaveRead::ok;
  if (pos >= lines.size()) return WaveRead::end;
  // The callback below advances next. Five values over the lines "1 2 3" and "4 5 6" move pos by
  // two lines, and the 6 is passed over.
  std::size_t next = pos + 1;
  ListReader r(lines[pos], [&lines, &next](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  });
  WaveRead got = WaveRead::ok;
  for (long k = 0; k < n; ++k) {
    const ReadStatus s = r.read(out[k]);
    if (!ListReader::succeeded(s)) {
      // Values read before the failure stay in out, and pos still moves on.
      got = s == ReadStatus::error ? WaveRead::error : WaveRead::end;
      break;
    }
  }
  pos = next;
  return got;
}

}  // namespace

long WaveInput::items_left(long cap) const {
  long n = 0;
  // Counting stops at cap, so a call with 1 only asks whether something is left. Empty items are
  // not counted: "1,,2" holds two.
  for (std::size_t k = pos_; k < lines_.size() && n < cap; ++k) {
    const std::string& l = lines_[k];
    std::size_t i = 0;
    while (i < l.size() && n < cap) {
      while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == ',' || l[i] == '\r')) ++i;
      if (i >= l.size()) break;
      const std::size_t b = i;
      while (i < l.size() && l[i] != ' ' && l[i] != '\t' && l[i] != ',' && l[i] != '\r') ++i;
      const std::string item = l.substr(b, i - b);
      const std::size_t star = item.find('*');
      long r = 1;
      if (star != std::string::npos && star > 0) {
        char* end = nullptr;
        const long long v = std::strtoll(item.c_str(), &end, 10);
        // "3*0.5" counts as 3, while "*5", "a*2" and "0*2" count as one item each. The bound by
        // cap keeps a huge count within a long.
        if (end == item.c_str() + star && v > 0) r = static_cast<long>(std::min<long long>(v, cap));
      }
      n = std::min(cap, n + r);
    }
  }
  return n;
}

WaveBlockRead WaveInput::read_block(float* out, long n, long* item_line) {
  WaveBlockRead b;
  if (n <= 0) return b;
  if (!open_ || pos_ >= lines_.size()) {
    b.got = WaveBlockStatus::end;
    b.line = static_cast<long>(lines_.size());
    return b;
  }
  std::size_t next = pos_ + 1;
  ListReader r(lines_[pos_], [this, &next](std::string& line) {
    if (next >= lines_.size()) return false;
    line = lines_[next++];
    return true;
  });
  r.limit_items(n);
  for (; b.count < n; ++b.count) {
    const ReadStatus s = r.read(out[b.count]);
    if (s == ReadStatus::ok) {
      // next is the index after the current line, which equals that line's number counted from 1.
      if (item_line != nullptr) item_line[b.count] = static_cast<long>(next);
      continue;
    }
    b.got = s == ReadStatus::end     ? WaveBlockStatus::end
            : s == ReadStatus::slash ? WaveBlockStatus::slash
            : s == ReadStatus::null  ? WaveBlockStatus::null_item
                                     : WaveBlockStatus::error;
    b.found = r.last_item();
    break;
  }
  if (b.got == WaveBlockStatus::ok) {
    // Only the rest of the last line is searched: three values wanted from "1 2 3 4 5" report "4".
    // With no separator after the extra item, find_first_of gives npos and substr runs to the end.
    const std::string rest(r.rest_of_line());
    const std::size_t at = rest.find_first_not_of(" \t\r,");
    if (at != std::string::npos) {
      b.got = WaveBlockStatus::surplus;
      b.found = rest.substr(at, rest.find_first_of(" \t\r,", at) - at);
    }
  }
  b.line = static_cast<long>(next);
  pos_ = next;
  return b;
}

WaveRead WaveInput::read_values(int* out, long n) {
  if (!open_) return WaveRead::end;
  return read_list(lines_, pos_, out, n);
}

WaveRead WaveInput::read_values(float* out, long n) {
  if (!open_) return WaveRead::end;
  return read_list(lines_, pos_, out, n);
}

bool WaveOutput::open(const std::string& path, bool append, const std::string& name) {
  close();
  name_ = name.empty() ? path : name;
  f_.open(path, append ? std::ios::app : std::ios::trunc);
  return f_.is_open();
}

void WaveOutput::close() {
  if (f_.is_open()) f_.close();
}

void WaveOutput::line(const std::string& text) {
  if (f_.is_open()) f_ << text << '\n';
}

// wave_stop calls this before its message. The lists are kept by hand, so a new unit must be added
// to one of them or it stays open.
void WaveUnits::close_all() {
  for (WaveInput* in : {&opts, &spec, &spec2, &depth, &struc, &wind, &curr, &ship, &eta}) in->close();
  for (WaveOutput* out : {&obse, &selht, &nest, &wave, &brk, &rads, &setup, &sea, &swell, &total, &wavspc, &nst, &pts})
    out->close();
}

// A block of values read strictly (a row of depths, a width list); what is
// wrong with it, or empty when it was read whole.
std::string wave_block_fault(const WaveBlockRead& b, long n, const std::string& what) {
  switch (b.got) {
    case WaveBlockStatus::ok: return {};
    case WaveBlockStatus::end: return "the file ends inside " + what;
    case WaveBlockStatus::error:
      if (b.found.ends_with('*'))
        return "a repeat count in " + what + " is 0 or reaches past its " + std::to_string(n) + " values: " + b.found;
      return "a value of " + what + " is not a number: " + b.found;
    case WaveBlockStatus::slash: return "a slash ends " + what + " after " + std::to_string(b.count) + " of its values";
    case WaveBlockStatus::null_item: return "an empty item (two commas) in " + what;
    case WaveBlockStatus::surplus:
      return what + " holds more than its " + std::to_string(n) + " values; found after them: " + b.found;
  }
  return {};
}

}  // namespace zeb
