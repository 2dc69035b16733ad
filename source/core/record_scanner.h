// A forward-only reader of large list-directed text files (tidal databases of
// hundreds of megabytes): the file is read in large blocks, lines come back as
// views into the block, and records of numbers are parsed without copying.
//
// A record of n items starts on a fresh line and continues over as many lines
// as it needs; the rest of its last line is dropped, as a list-directed read
// does.  Lines of plain numbers separated by blanks or tabs take a fast path;
// a line holding a comma, a slash, a quote or a repeat (r*value) is read by
// the list-directed reader (core/list_reader.h) with all its rules, so both
// paths accept exactly the same files.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/list_reader.h"

namespace zeb {

class RecordScanner {
 public:
  RecordScanner() = default;
  ~RecordScanner();
  RecordScanner(const RecordScanner&) = delete;
  RecordScanner& operator=(const RecordScanner&) = delete;

  // Opens a regular file; returns an empty text on success, otherwise why
  // it cannot be read (as open_input_file words it).
  std::string open(const std::string& path);
  void close();

  // The next line (without its line end), valid until the next call.  False
  // at the end of the file or on a line longer than kMaxLineLength (then
  // problem() says so).
  bool next_line(std::string_view& line);
  // Number of the line returned last (1 for the first).
  long line_number() const { return line_; }

  // n numbers of a record that begins on `first` (a line just returned) or
  // on the next line.  False when the data end first or an item is not a
  // finite number (bad_item() then holds it), and when a slash or a null
  // item leaves values of the record unread.
  bool reals_from(std::string_view first, long n, double* out);
  bool read_reals(long n, double* out);
  // Passes over a record of n items beginning on `first`, without converting them.
  bool skip_from(std::string_view first, long n);
  bool skip_records(long nrec, long n);  // nrec records of n items each
  // The leading integer of a line (the node number at the head of a record).
  bool leading_int(std::string_view line, long& value);

  // A list-directed reader over a record starting at the next line.
  bool record(ListReader& r);

  const std::string& bad_item() const { return bad_item_; }
  const std::string& problem() const { return problem_; }

 private:
  bool fill();
  // The last n of a record's items, `done` of them read before (for messages).
  bool slow_items(std::string_view rest, long n, double* out, long done);

  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  std::size_t beg_ = 0, end_ = 0;  // unread bytes buf_[beg_, end_)
  bool eof_ = false;
  long line_ = 0;
  std::string bad_item_, problem_;
};

}  // namespace zeb
