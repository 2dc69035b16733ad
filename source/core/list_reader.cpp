/*
 * Takes free-format items one at a time from a line, and from further lines when a line source is
 * given. The typed reads call next_item, which keeps the item count around next_item_counted; that
 * one hands out pending repeats first, then cuts the next text out of line_ at pos_. The typed
 * read parses the text and stores a value when it is valid, so a null item, a slash or a failure
 * leaves the caller's variable alone. A slash once met holds for the rest of the reader's life.
 */
#include "core/list_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zeb {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool parse_fortran_int(std::string_view t, long& value) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Rejects an empty text and a lone sign, which the digit loop below would let through.
  if (i == t.size()) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!is_digit(t[k])) return false;
  errno = 0;
  std::string s(t);
  long v = std::strtol(s.c_str(), nullptr, 10);
  // strtol reports a number too large for a long through errno alone, which is why errno is
  // cleared first.
  if (errno == ERANGE) return false;
  value = v;
  return true;
}

// Rebuilds the text in the form strtod takes while checking it: 1.0D+03 becomes 1.0e+03, and
// 1.5-3, an exponent without a letter, becomes 1.5e-3. The value is stored after all checks have
// passed.
bool parse_fortran_real(std::string_view t, double& value) {
  // mantissa: [sign] digits [. digits] | [sign] . digits
  // exponent: [EeDdQq] [sign] digits | sign digits
  std::string s;
  s.reserve(t.size() + 2);
  std::size_t i = 0;
  const std::size_t n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) s += t[i++];
  int digits = 0;
  while (i < n && is_digit(t[i])) { s += t[i++]; ++digits; }
  if (i < n && t[i] == '.') {
    s += t[i++];
    while (i < n && is_digit(t[i])) { s += t[i++]; ++digits; }
  }
  // At least one digit on either side of the point is needed, so ".", "+" and words stop here.
  if (digits == 0) return false;
  if (i < n) {
    char c = t[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    s += 'e';
    if (i < n && (t[i] == '+' || t[i] == '-')) s += t[i++];
    int ed = 0;
    while (i < n && is_digit(t[i])) { s += t[i++]; ++ed; }
    if (ed == 0 || i != n) return false;
  }
  // A value beyond the range of a double is not a number the model can use
  // (1e999 would become infinity); words such as NaN and Inf never reach here.
  const double v = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

ListReader::ListReader(std::string_view line, LineSource more) : line_(line), more_(std::move(more)) {}

bool ListReader::skip_separators(bool& null_item) {
  // Skips blanks (over line ends when a source is given).  A comma met before
  // any other character is a null item.  Returns false at the end of the data.
  null_item = false;
  for (;;) {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ < line_.size()) {
      if (line_[pos_] == ',') {
        ++pos_;
        null_item = true;
      }
      return true;
    }
    // With first_line_items(3) and two items taken, running out of the first line is the end of
    // the data. Once a further line has been taken this no longer applies.
    if (!more_ || (lines_taken_ == 0 && items_taken_ < first_line_items_)) return false;
    std::string next;
    if (!more_(next)) return false;
    ++lines_taken_;
    line_ = std::move(next);
    pos_ = 0;
  }
}

bool ListReader::next_item(std::string& text, bool& quoted, ReadStatus& st) {
  const bool got = next_item_counted(text, quoted, st);
  // Null items count as taken, as do the copies of a repeat; the end, a slash and an error do not.
  if (st != ReadStatus::error && st != ReadStatus::end && st != ReadStatus::slash) ++items_taken_;
  if (got) last_item_ = text;
  return got;
}

bool ListReader::next_item_counted(std::string& text, bool& quoted, ReadStatus& st) {
  text.clear();
  quoted = false;
  if (items_taken_ >= item_limit_) {
    st = ReadStatus::error;
    return false;
  }
  // Copies still owed by an r*value come before anything else on the line, since pos_ already
  // stands past it.
  if (repeat_left_ > 0) {
    --repeat_left_;
    if (repeat_null_) {
      st = ReadStatus::null;
      return false;
    }
    text = repeat_text_;
    quoted = repeat_quoted_;
    st = ReadStatus::ok;
    return true;
  }
  if (slash_) {
    st = ReadStatus::slash;
    return false;
  }
  bool null_item = false;
  if (!skip_separators(null_item)) {
    st = ReadStatus::end;
    return false;
  }
  // From here on, unless the item is null, pos_ stands on a character that is not blank, so
  // line_[pos_] is in range.
  first_item_ = false;
  if (null_item) {
    st = ReadStatus::null;
    return false;
  }
  char c = line_[pos_];
  // A slash ends the read, unless it begins a name (/data/run.h5): a name's
  // slash ends the read only standing alone.
  const bool slash_alone = pos_ + 1 >= line_.size() || is_blank(line_[pos_ + 1]) || line_[pos_ + 1] == ',';
  if (c == '/' && (!whole_names_ || slash_alone)) {
    slash_ = true;
    ++pos_;
    st = ReadStatus::slash;
    return false;
  }

  auto read_quoted = [&](std::string& out) {
    const char q = line_[pos_++];
    for (;;) {
      if (pos_ >= line_.size()) {  // an unclosed quote closes at the line's end
        quote_fault_ = true;
        break;
      }
      char ch = line_[pos_++];
      if (ch == q) {
        // A doubled quote stands for one and the text goes on: 'it''s' gives it's.
        if (pos_ < line_.size() && line_[pos_] == q) {
          out += q;
          ++pos_;
          continue;
        }
        // The closing quote must be followed by a blank, a comma, a slash or the line's end.
        // Otherwise the fault is noted, but the item is still handed out.
        if (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != ',' && line_[pos_] != '/')
          quote_fault_ = true;
        break;
      }
      out += ch;
    }
  };
  auto read_plain = [&](std::string& out) {
    // An ordinary item stops before a slash and leaves it for the next read, so 5/ gives 5 and
    // then ends the read.
    while (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != ',' && (whole_names_ || line_[pos_] != '/'))
      out += line_[pos_++];
  };
  auto end_separator = [&]() {
    // The item's own separator: blanks and at most one comma.
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    // Taking a single comma is what makes null items work: in 1,,3 the first comma goes with the
    // 1, and the second is met by skip_separators as a null.
    if (pos_ < line_.size() && line_[pos_] == ',') {
      ++pos_;
    }
  };

  if (c == '\'' || c == '"') {
    read_quoted(text);
    quoted = true;
    end_separator();
    st = ReadStatus::ok;
    return true;
  }

  // Repeat count r*: digits followed by '*'.
  std::size_t k = pos_;
  while (k < line_.size() && is_digit(line_[k])) ++k;
  // For 3*7 this call returns 7 and leaves repeat_left_ at 2. Quoted texts were handled above, so
  // '3*7' stays a text.
  if (k > pos_ && k < line_.size() && line_[k] == '*') {
    long r = 0;
    const std::string count = line_.substr(pos_, k - pos_);
    // With a limit of 5 and 3 items taken, 2* is accepted and 3* is an error. Under the default
    // limit, r - 1 also fits the int repeat_left_.
    if (!parse_fortran_int(count, r) || r < 1 || r > item_limit_ - items_taken_) {
      // A repeat count of zero, or one larger than the items this read may
      // still take, is not a count the data can mean.
      last_item_ = count + "*";
      st = ReadStatus::error;
      return false;
    }
    pos_ = k + 1;
    std::string rep;
    bool rep_quoted = false;
    bool rep_null = false;
    // Nothing after the star means null items: 2*,5 gives two nulls and then 5.
    if (pos_ >= line_.size() || is_blank(line_[pos_]) || line_[pos_] == ',' || line_[pos_] == '/') {
      rep_null = true;
    } else if (line_[pos_] == '\'' || line_[pos_] == '"') {
      read_quoted(rep);
      rep_quoted = true;
    } else {
      read_plain(rep);
    }
    end_separator();
    repeat_text_ = rep;
    repeat_quoted_ = rep_quoted;
    repeat_null_ = rep_null;
    repeat_left_ = static_cast<int>(r - 1);
    if (rep_null) {
      st = ReadStatus::null;
      return false;
    }
    text = rep;
    quoted = rep_quoted;
    st = ReadStatus::ok;
    return true;
  }

  read_plain(text);
  end_separator();
  st = ReadStatus::ok;
  return true;
}

ReadStatus ListReader::read_text(std::string& value, std::size_t maxlen) {
  std::string t;
  bool q = false;
  ReadStatus st;
  if (!next_item(t, q, st)) return st;
  // The cut comes after the whole item was consumed, so the next read does not start inside its
  // tail.
  if (maxlen > 0 && t.size() > maxlen) t.resize(maxlen);
  value = std::move(t);
  return ReadStatus::ok;
}

ReadStatus ListReader::read(std::string& value, std::size_t maxlen) { return read_text(value, maxlen); }

ReadStatus ListReader::read_name(std::string& value, std::size_t maxlen) {
  // Set for this one read, so that slashes end ordinary items again afterwards.
  whole_names_ = true;
  const ReadStatus st = read_text(value, maxlen);
  whole_names_ = false;
  return st;
}

ReadStatus ListReader::read(double& value) {
  std::string t;
  bool q = false;
  ReadStatus st;
  if (!next_item(t, q, st)) return st;
  double v = 0;
  // A quoted number is an error, and its item is used up all the same.
  if (q || !parse_fortran_real(t, v)) return ReadStatus::error;
  value = v;
  return ReadStatus::ok;
}

ReadStatus ListReader::read(float& value) {
  double d = value;
  ReadStatus st = read(d);
  if (st == ReadStatus::ok) {
    // Single precision holds about 3.4e38: a larger value would become infinity.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return ReadStatus::error;
    value = static_cast<float>(d);
  }
  return st;
}

ReadStatus ListReader::read(long& value) {
  std::string t;
  bool q = false;
  ReadStatus st;
  if (!next_item(t, q, st)) return st;
  long v = 0;
  if (q || !parse_fortran_int(t, v)) return ReadStatus::error;
  value = v;
  return ReadStatus::ok;
}

ReadStatus ListReader::read(int& value) {
  long v = value;
  ReadStatus st = read(v);
  if (st == ReadStatus::ok) {
    // Where long is wider than int, a value outside the int range is refused instead of being cut.
    if (v > 2147483647L || v < -2147483647L - 1) return ReadStatus::error;
    value = static_cast<int>(v);
  }
  return st;
}

ReadStatus ListReader::read_logical(int& value) {
  std::string t;
  bool q = false;
  ReadStatus st;
  if (!next_item(t, q, st)) return st;
  // The first letter after an optional point decides, in either case: T, true and .TRUE. all give
  // 1.
  std::size_t i = (!t.empty() && t[0] == '.') ? 1 : 0;
  if (q || i >= t.size()) return ReadStatus::error;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
  if (c == 'T') value = 1;
  else if (c == 'F') value = 0;
  else return ReadStatus::error;
  return ReadStatus::ok;
}

// No line source is given, so the search stays on this line. The status is dropped: a blank line,
// a leading comma or a leading slash gives an empty name.
std::string first_token(std::string_view line, std::size_t maxlen) {
  ListReader r(line);
  std::string name;
  r.read(name, maxlen);
  return name;
}

// For out/run.h5 this returns the whole name, where first_token stops at out.
std::string first_name(std::string_view line, std::size_t maxlen) {
  ListReader r(line);
  std::string name;
  r.read_name(name, maxlen);
  return name;
}

}  // namespace zeb
