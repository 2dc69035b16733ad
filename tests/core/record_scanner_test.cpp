// The forward reader of large list-directed files: records of numbers split
// over lines in every way, with runs of blanks and tabs and lines of every
// length (so that the sixteen- and eight-byte passes and the byte tail all
// meet item boundaries), read and skipped against what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/record_scanner.h"
#include "support/run_program.h"

namespace zeb {
namespace {

struct Record {
  std::vector<double> values;
  std::string text;  // the record's lines, each ending in a newline
};

// A deterministic mix of records: n items (1..60) as integers, decimals and
// exponent forms, separated by 1 to 3 blanks or tabs, broken over 1 to 4
// lines, sometimes with leading blanks and with items after the record's
// last one on its last line (which a read drops).
std::vector<Record> records(int count) {
  unsigned s = 12345u;
  auto rnd = [&s](unsigned m) {
    s = s * 1103515245u + 12345u;
    return (s >> 8) % m;
  };
  const char* seps[] = {" ", "  ", "\t", " \t ", "   "};
  std::vector<Record> out;
  for (int r = 0; r < count; ++r) {
    Record rec;
    const int n = 1 + static_cast<int>(rnd(60));
    const int lines = 1 + static_cast<int>(rnd(4));
    std::string line = rnd(3) == 0 ? "  " : "";
    for (int k = 0; k < n; ++k) {
      const double v = (static_cast<double>(rnd(2000000)) - 1e6) / 1000.0;
      char buf[64];
      const unsigned form = rnd(3);
      std::snprintf(buf, sizeof buf, form == 0 ? "%.3f" : form == 1 ? "%.6e" : "%.4E", v);
      rec.values.push_back(std::strtod(buf, nullptr));  // the value as written
      line += buf;
      if (k + 1 < n && static_cast<int>(rnd(static_cast<unsigned>(n))) < lines - 1) {
        rec.text += line + "\n";
        line = rnd(2) ? " " : "";
      } else {
        line += seps[rnd(5)];
      }
    }
    if (rnd(4) == 0) line += "9.5 7 extra";
    rec.text += line + "\n";
    out.push_back(rec);
  }
  return out;
}

TEST(RecordScanner, ReadsAndSkipsRecordsOverAnyLines) {
  const auto recs = records(400);
  std::string text;
  for (std::size_t r = 0; r < recs.size(); ++r) text += recs[r].text + "MARK " + std::to_string(r) + "\n";
  const std::string file = test::fresh_dir("scan") + "/records.txt";
  test::write_file(file, text);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "read" : "skip");
    RecordScanner sc;
    ASSERT_EQ(sc.open(file), "");
    for (std::size_t r = 0; r < recs.size(); ++r) {
      const auto n = static_cast<long>(recs[r].values.size());
      std::string_view first;
      ASSERT_TRUE(sc.next_line(first));
      if (pass == 0) {
        std::vector<double> got(static_cast<std::size_t>(n), -999.0);
        ASSERT_TRUE(sc.reals_from(first, n, got.data())) << "record " << r << ": " << sc.bad_item();
        for (long k = 0; k < n; ++k)
          ASSERT_EQ(got[static_cast<std::size_t>(k)], recs[r].values[static_cast<std::size_t>(k)])
              << "record " << r << " item " << k;
      } else {
        ASSERT_TRUE(sc.skip_from(first, n)) << "record " << r;
      }
      std::string_view mark;
      ASSERT_TRUE(sc.next_line(mark));
      ASSERT_EQ(mark, "MARK " + std::to_string(r)) << "after record " << r << " of " << n << " items";
    }
    std::string_view none;
    EXPECT_FALSE(sc.next_line(none));
  }
}

// Lines with the list-directed forms go through the list-directed reader:
// commas, repeats, slashes, quotes and D exponents, read or skipped alike.
TEST(RecordScanner, ListDirectedFormsAndEnds) {
  const std::string file = test::fresh_dir("scan") + "/forms.txt";
  test::write_file(file,
                   "1.0D+01, 2*3.5 ,4\nMARK\n"   // 10 3.5 3.5 4
                   "5 6 / 7 8\nMARK\n"           // a slash after 2 of 4 values: a short record
                   "'x' 1.5\r\nMARK\n"            // a quoted text is no number
                   "1 2 3\n");                   // ends before its 4 items
  RecordScanner sc;
  ASSERT_EQ(sc.open(file), "");
  std::vector<double> v(4, -1.0);
  ASSERT_TRUE(sc.read_reals(4, v.data()));
  EXPECT_EQ(v, (std::vector<double>{10.0, 3.5, 3.5, 4.0}));
  std::string_view l;
  ASSERT_TRUE(sc.next_line(l));
  EXPECT_EQ(l, "MARK");
  EXPECT_FALSE(sc.read_reals(4, v.data()));
  EXPECT_EQ(sc.bad_item(), "a slash after 2 of its 4 values");
  ASSERT_TRUE(sc.next_line(l));
  EXPECT_FALSE(sc.read_reals(2, v.data()));
  EXPECT_EQ(sc.bad_item(), "x");
  ASSERT_TRUE(sc.next_line(l));
  EXPECT_EQ(l, "MARK");
  EXPECT_FALSE(sc.read_reals(4, v.data()));
  EXPECT_EQ(sc.bad_item(), "end of file");
  EXPECT_EQ(sc.line_number(), 7);
}

TEST(RecordScanner, NumbersThatAreNotFiniteAndFilesThatCannotBeRead) {
  const std::string dir = test::fresh_dir("scan");
  test::write_file(dir + "/bad.txt", "1.0 nan 3\n1.0 1e999\n");
  RecordScanner sc;
  ASSERT_EQ(sc.open(dir + "/bad.txt"), "");
  std::vector<double> v(3);
  EXPECT_FALSE(sc.read_reals(3, v.data()));
  EXPECT_EQ(sc.bad_item(), "nan");
  EXPECT_FALSE(sc.read_reals(2, v.data()));
  EXPECT_EQ(sc.bad_item(), "1e999");
  EXPECT_EQ(sc.open(dir + "/none.txt"), "does not exist");
  EXPECT_EQ(sc.open(dir), "is a directory");
}

}  // namespace
}  // namespace zeb
