// List-directed (free-format) reading, the way the model's text files are
// written:
//   - items are separated by blanks or commas; two commas in a row, or a
//     comma at the start, give a null item, which leaves its variable as it was;
//   - a text item may be quoted with ' or "; a quoted text may hold blanks,
//     commas and slashes, and a doubled quote inside it stands for one quote;
//   - r*value repeats a value r times, r* gives r null items;
//   - an unquoted slash ends the read: the items not yet read keep their values;
//     a name (a file, a directory or a dataset path, read with read_name) is
//     the whole item instead: its slashes are part of it, and only a slash
//     standing alone ends the read;
//   - reals take Fortran forms: 1.5, -2, .5, 1e3, 1.0D+03, 1.0d-3; a value
//     that is not a finite double (NaN, Inf, 1e999) is not a number here;
//   - when the current line runs out, the reader asks its line source for the
//     next line (a read straight from a file continues over lines); without a
//     source, running out is the end of the data and the read fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zeb {

// A name to read as one item in a list read: r(card, as_name(file), as_name(path)).
struct NameItem {
  std::string& text;
  std::size_t maxlen = 0;  // cut to this many characters (0 = no limit)
};
inline NameItem as_name(std::string& text, std::size_t maxlen = 0) { return {text, maxlen}; }

enum class ReadStatus {
  ok,      // a value was stored
  null,    // a null item: the variable keeps its value
  slash,   // a slash ended the read earlier: the variable keeps its value
  end,     // no more data
  error,   // the item could not be taken as the wanted type
};

class ListReader {
 public:
  // Supplies the next line, or returns false at the end of the data.
  using LineSource = std::function<bool(std::string&)>;

  explicit ListReader(std::string_view line, LineSource more = nullptr);

  // Each read takes the next item.  Texts are cut to maxlen characters
  // (0 = no limit).  Status ok, null and slash count as success.
  ReadStatus read(std::string& value, std::size_t maxlen = 0);
  ReadStatus read(double& value);
  ReadStatus read(float& value);
  ReadStatus read(int& value);
  ReadStatus read(long& value);
  ReadStatus read_logical(int& value);  // T, F, .TRUE., .false., ...
  // A name: an unquoted item runs to the next blank or comma, slashes
  // included (outdir/run.h5, /data/run.h5); a slash standing alone (followed
  // by a blank, a comma or the line's end) ends the read as it ends any other.
  // Quoted names are read as any quoted text (they may hold blanks).
  ReadStatus read_name(std::string& value, std::size_t maxlen = 0);
  ReadStatus read(NameItem item) { return read_name(item.text, item.maxlen); }

  // Reads a list of items into the given variables in order; true when every
  // read succeeded (ok, null or slash).  Stops at the first failure; the items
  // read before it keep what was read.
  template <class... T>
  bool operator()(T&&... vars) {
    bool good = true;
    ((good = good && succeeded(last_status_ = read(vars))), ...);
    return good;
  }

  // At most n items (repeats counted one by one) may be read; a read past
  // them, or a repeat count r*value that reaches past them, is an error.
  void limit_items(long n) { item_limit_ = n; }
  // The first n items (repeats counted one by one) must stand on the first
  // line: when it runs out before them, the read ends there instead of going
  // on over the following lines (a card's own values, before a counted list
  // that may run on).
  void first_line_items(long n) { first_line_items_ = n; }
  // The text of the item read last (or of the repeat r*value), for messages.
  const std::string& last_item() const { return last_item_; }

  // After a list read that failed: whether an item was there but could not be
  // taken (rather than missing).
  bool last_item_failed() const { return last_status_ == ReadStatus::error; }

  // Whether a slash has ended the read.
  bool ended() const { return slash_; }
  // The number of extra lines taken from the source so far.
  int lines_taken() const { return lines_taken_; }
  // What the line last read holds after the items taken (after the slash,
  // when one ended the read): the part a list read passes over.
  std::string_view rest_of_line() const {
    return pos_ < line_.size() ? std::string_view(line_).substr(pos_) : std::string_view();
  }
  // Whether a quoted item was not closed where a quoted item closes: it ran
  // to the end of its line, or its closing quote stood against the next
  // item ("Sea level "east": the quote meant to close meets another).
  bool quote_fault() const { return quote_fault_; }

  static bool succeeded(ReadStatus s) {
    return s == ReadStatus::ok || s == ReadStatus::null || s == ReadStatus::slash;
  }

 private:
  // Finds the next item; returns false (with status in st) when none is given.
  bool next_item(std::string& text, bool& quoted, ReadStatus& st);
  bool next_item_counted(std::string& text, bool& quoted, ReadStatus& st);
  bool skip_separators(bool& null_item);
  ReadStatus read_text(std::string& value, std::size_t maxlen);

  std::string line_;
  std::size_t pos_ = 0;
  LineSource more_;
  bool slash_ = false;
  bool first_item_ = true;
  int repeat_left_ = 0;       // items still to hand out from an r*value
  std::string repeat_text_;   // the repeated item's text
  bool repeat_quoted_ = false;
  bool repeat_null_ = false;
  int lines_taken_ = 0;
  bool quote_fault_ = false;
  bool whole_names_ = false;  // the item being read is a name: slashes inside it are part of it
  long item_limit_ = 2147483647L;  // items this read may take
  long first_line_items_ = 0;      // items that must stand on the first line
  long items_taken_ = 0;
  std::string last_item_;
  ReadStatus last_status_ = ReadStatus::ok;
};

// Parses one real in Fortran's forms (1.0D+03 included); false when the whole
// text is not a finite number.
bool parse_fortran_real(std::string_view text, double& value);
// Parses one integer (optional sign, digits only).
bool parse_fortran_int(std::string_view text, long& value);

// The first blank- or comma-delimited item of a line, as a list-directed read
// of one text item takes it (quotes removed, cut to maxlen).  Empty when the
// line holds no item.
std::string first_token(std::string_view line, std::size_t maxlen = 0);
// The first item of a line read as a name (ListReader::read_name): a file
// name typed at a prompt keeps its directories.
std::string first_name(std::string_view line, std::size_t maxlen = 0);

}  // namespace zeb
