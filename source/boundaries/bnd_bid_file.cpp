// The ".bid" boundary-ID file: the number of strings, then per string its
// count and its numbers (full-grid cells, or mesh nodes).
//
//    2    !# of cellstrings          a count is the first value of its line;
//    3    !# of cells in ...         a comment ("!", "#") may follow it
//    61                              the numbers start on the next line, in
//    91, 121                         free format over as many lines as needed
//    ...
//
// The file is read whole and checked whole, whichever string is wanted: a
// count line holding more than its count, a negative count, a line with
// numbers beyond its string's count, too few numbers, or anything but blank
// or comment lines after the last string stops the run naming the file, the
// line and what was found.  Blank and comment lines may stand anywhere.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_path.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// Blank, or a comment from its first item on ("!", "#"; a "/" ends a record).
bool only_comment(std::string_view rest) {
  std::size_t p = 0;
  while (p < rest.size() && separator(rest[p])) ++p;
  return p == rest.size() || rest[p] == '!' || rest[p] == '#' || rest[p] == '/';
}

bool is_comment_item(const std::string& item) { return !item.empty() && (item[0] == '!' || item[0] == '#'); }

// The leading integer of a line (optional blanks and sign, then digits;
// held at +-1e15 beyond) and the position after it.  False when the line
// opens with no integer.
bool leading_integer(const std::string& line, long& v, std::size_t& end) {
  std::size_t p = 0;
  while (p < line.size() && separator(line[p])) ++p;
  const bool minus = p < line.size() && line[p] == '-';
  std::size_t q = p < line.size() && (line[p] == '-' || line[p] == '+') ? p + 1 : p;
  const std::size_t d0 = q;
  long a = 0;
  for (; q < line.size() && std::isdigit(static_cast<unsigned char>(line[q])); ++q)
    a = std::min(a * 10 + (line[q] - '0'), 1000000000000000L);
  if (q == d0) return false;
  v = minus ? -a : a;
  end = q;
  return true;
}

class BidReader {
 public:
  BidReader(Model& m, std::string file, std::vector<std::string> lines)
      : m_(m), file_(std::move(file)), lines_(std::move(lines)) {
    for (const auto& l : lines_) chars_ += static_cast<long>(l.size()) + 1;
  }

  std::vector<std::vector<int>> strings() {
    const long nstr = count("the number of strings");
    std::vector<std::vector<int>> out;
    for (long s = 1; s <= nstr; ++s) {
      const long n = count("the count of string " + std::to_string(s));
      out.push_back(numbers(s, n));
    }
    if (next_content())
      fail("text after the last of the " + std::to_string(nstr) + " strings: " + std::string(trim(lines_[pos_])));
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    const std::string where = pos_ < lines_.size() ? "  Line " + std::to_string(pos_ + 1)
                                                   : "  After line " + std::to_string(lines_.size()) + ", the end";
    DIAG_PRINT_ERROR(m_, "Could not read Boundary ID File: ", file_, where + ": " + what);
  }

  // Moves pos_ to the next line that is neither blank nor a comment line.
  bool next_content() {
    while (pos_ < lines_.size() && only_comment(lines_[pos_])) ++pos_;
    return pos_ < lines_.size();
  }

  // A count: the first value of the next content line, alone on it.
  long count(const std::string& what) {
    if (!next_content()) fail(what + " is missing");
    const std::string& line = lines_[pos_];
    long v = 0;
    std::size_t end = 0;
    if (!leading_integer(line, v, end)) fail(what + " expected; found: " + std::string(trim(line)));
    if (!only_comment(std::string_view(line).substr(end)))
      fail(what + " must stand alone on its line (a comment may follow after \"!\"); found: " +
           std::string(trim(line)));
    if (v < 0) fail(what + " is " + std::to_string(v) + "; a count cannot be negative");
    if (v > chars_) fail(what + " is " + std::to_string(v) + ", more than the file can hold");
    ++pos_;
    return v;
  }

  // The n numbers of string s, from the line after its count on.
  std::vector<int> numbers(long s, long n) {
    std::vector<int> v;
    v.reserve(static_cast<std::size_t>(n));
    const std::string which = "string " + std::to_string(s);
    while (static_cast<long>(v.size()) < n) {
      if (!next_content())
        fail("only " + std::to_string(v.size()) + " of the " + std::to_string(n) + " numbers of " + which);
      ListReader r(lines_[pos_]);
      while (static_cast<long>(v.size()) < n) {
        int x = 0;
        const ReadStatus st = r.read(x);
        if (st == ReadStatus::end || st == ReadStatus::slash) break;
        if (st == ReadStatus::null) fail("an empty value (two commas in a row) among the numbers of " + which);
        if (st == ReadStatus::error && is_comment_item(r.last_item())) break;
        if (st == ReadStatus::error) fail("not a whole number among the numbers of " + which + ": " + r.last_item());
        v.push_back(x);
      }
      if (static_cast<long>(v.size()) == n) {
        // Nothing but a comment may follow the last number on its line.
        for (;;) {
          std::string item;
          const ReadStatus st = r.read(item);
          if (st == ReadStatus::end || st == ReadStatus::slash) break;
          if (st == ReadStatus::null) continue;
          if (is_comment_item(item)) break;
          fail("more numbers than the count " + std::to_string(n) + " of " + which + " gives; found: " + item);
        }
      }
      ++pos_;
    }
    return v;
  }

  Model& m_;
  std::string file_;
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
  long chars_ = 0;
};

}  // namespace

std::vector<std::vector<int>> bnd_read_bid_file(Model& m, const std::string& file) {
  const std::string f(rtrim(file));
  if (!file_exists(f)) DIAG_PRINT_ERROR(m, "Could not find the Boundary ID file: ", f);
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(f, lines, &problem)) diag_file_error(m, problem, "Could not read Boundary ID File: ", f);
  return BidReader(m, f, std::move(lines)).strings();
}

void bnd_read_bid_string(Model& m, const std::string& file, const std::string& path, int id, int& n,
                         Array<int>& numbers) {
  const std::string f(rtrim(file));
  const auto strings = bnd_read_bid_file(m, f);
  const int nstr = static_cast<int>(strings.size());
  if (id < 1 || id > nstr) {
    // The card that named the string, when a card did.
    const auto& cards = m.bnd.bid_card_where;
    const auto card = path.empty() ? cards.end() : cards.find(bnd_card_key(f, path));
    const std::string held = "  String number: " + std::to_string(id) + "; the file holds " + std::to_string(nstr) +
                             " strings, numbered from 1";
    const bool over = id > nstr;
    const std::string head = over ? "Boundary ID number is larger than the number of " : "Could not read Boundary ID File: ";
    const std::string second = over ? "  strings in the Boundary ID File: " + f : f;
    if (card == cards.end()) DIAG_PRINT_ERROR(m, head, second, held);
    DIAG_PRINT_ERROR(m, head, second, held, card->second.first, card->second.second);
  }
  const auto& s = strings[static_cast<std::size_t>(id - 1)];
  n = static_cast<int>(s.size());
  numbers.allocate(n);
  for (int k = 1; k <= n; ++k) numbers(k) = s[static_cast<std::size_t>(k - 1)];
}

void BND_READ_STR_BID(Model& m, const std::string& file, int id, int& n, Array<int>& numbers) {
  bnd_read_bid_string(m, file, "", id, n, numbers);
}

}  // namespace zeb
