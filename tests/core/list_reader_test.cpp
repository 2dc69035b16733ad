// Free-format reading as the model's text files are written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/list_reader.h"
#include "support/run_program.h"

using zeb::ListReader;
using zeb::ReadStatus;

TEST(ListReader, SeparatorsQuotesAndTypes) {
  ListReader r("CARD,  1.0D+03 , 'a b, /c' \"it''s\" 42 -7.5e-1");
  std::string name, q1, q2;
  double d = 0;
  int i = 0;
  float f = 0;
  ASSERT_TRUE(r(name, d, q1, q2, i, f));
  EXPECT_EQ(name, "CARD");
  EXPECT_DOUBLE_EQ(d, 1000.0);
  EXPECT_EQ(q1, "a b, /c");
  EXPECT_EQ(q2, "it''s");  // a doubled quote of the other kind is plain text
  EXPECT_EQ(i, 42);
  EXPECT_FLOAT_EQ(f, -0.75f);
}

TEST(ListReader, DoubledQuoteStandsForOne) {
  ListReader r("'it''s'");
  std::string s;
  ASSERT_EQ(r.read(s), ReadStatus::ok);
  EXPECT_EQ(s, "it's");
}

TEST(ListReader, RepeatsAndNullItems) {
  ListReader r("3*2.5, 2*, 7 ,, 9");
  std::vector<double> v(8, -1.0);
  for (auto& x : v) EXPECT_TRUE(ListReader::succeeded(r.read(x)));
  EXPECT_EQ(v, (std::vector<double>{2.5, 2.5, 2.5, -1.0, -1.0, 7.0, -1.0, 9.0}));
}

TEST(ListReader, SlashEndsTheReadAndLaterItemsKeepTheirValues) {
  ListReader r("5 m/s extra");
  double v = 0;
  std::string unit = "keep", after = "keep";
  ASSERT_TRUE(r(v, unit, after));
  EXPECT_DOUBLE_EQ(v, 5.0);
  EXPECT_EQ(unit, "m");
  EXPECT_EQ(after, "keep");
  EXPECT_TRUE(r.ended());
}

TEST(ListReader, ReadFailsOnBadNumberAndOnMissingItems) {
  struct Case {
    const char* line;
    ReadStatus second;
  };
  for (const Case& c : {Case{"A 1.2.3", ReadStatus::error}, Case{"A", ReadStatus::end},
                        Case{"A 'quoted'", ReadStatus::error}, Case{"A 5hrs", ReadStatus::error}}) {
    ListReader r(c.line);
    std::string name;
    double v = 0;
    ASSERT_EQ(r.read(name), ReadStatus::ok) << c.line;
    EXPECT_EQ(r.read(v), c.second) << c.line;
  }
}

TEST(ListReader, IntegersRejectRealForms) {
  for (const char* t : {"5.0", "1e3", "x"}) {
    ListReader r(t);
    int i = 0;
    EXPECT_EQ(r.read(i), ReadStatus::error) << t;
  }
}

TEST(ListReader, FortranRealForms) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"1.0D+03", 1000.0}, Case{"1.0d-3", 0.001}, Case{".5", 0.5}, Case{"-2", -2.0},
                        Case{"+1.5E2", 150.0}, Case{"2.", 2.0}, Case{"1.0+3", 1000.0}}) {
    double v = 0;
    ASSERT_TRUE(zeb::parse_fortran_real(c.text, v)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  double v = 0;
  for (const char* bad : {"", ".", "e5", "1.0e", "1,0", "abc"}) EXPECT_FALSE(zeb::parse_fortran_real(bad, v)) << bad;
  // Not finite numbers: the words, and values beyond the range of a double.
  for (const char* bad : {"NaN", "nan", "inf", "-Infinity", "+INF", "1e999", "-1.0D+400"})
    EXPECT_FALSE(zeb::parse_fortran_real(bad, v)) << bad;
  EXPECT_TRUE(zeb::parse_fortran_real("1e-400", v));  // underflow is zero, a number
  EXPECT_EQ(v, 0.0);
}

TEST(ListReader, OutOfRangeNumbersAreErrorsNamingTheItem) {
  struct Case {
    const char* line;
    const char* item;  // the item a message would name
  };
  for (const Case& c : {Case{"2147483648", "2147483648"}, Case{"-2147483649", "-2147483649"},
                        Case{"99999999999999999999", "99999999999999999999"}}) {
    ListReader r(c.line);
    int i = 5;
    EXPECT_FALSE(r(i)) << c.line;
    EXPECT_TRUE(r.last_item_failed());
    EXPECT_EQ(r.last_item(), c.item);
    EXPECT_EQ(i, 5);  // the variable keeps its value
  }
  ListReader r("1e39");  // a double, but beyond single precision
  float f = 1.0f;
  EXPECT_EQ(r.read(f), ReadStatus::error);
  EXPECT_EQ(f, 1.0f);
}

TEST(ListReader, RepeatCountsAreBoundedByTheItemsAsked) {
  // Unbounded, a repeat hands out its items one at a time.
  {
    ListReader r("3*7 8");
    std::vector<int> v(4, 0);
    for (auto& x : v) EXPECT_EQ(r.read(x), ReadStatus::ok);
    EXPECT_EQ(v, (std::vector<int>{7, 7, 7, 8}));
  }
  struct Case {
    const char* line;
    long limit;
    int good;  // items read before the error
  };
  for (const Case& c : {Case{"2000000000*7 -14", 100, 0}, Case{"1 2 3*4", 4, 2}, Case{"1 2 3 4 5", 4, 4},
                        Case{"99999999999999999999*1", 2147483647L, 0}, Case{"0*5 6", 100, 0}}) {
    ListReader r(c.line);
    r.limit_items(c.limit);
    int x = 0, n = 0;
    ReadStatus st;
    while ((st = r.read(x)) == ReadStatus::ok) ++n;
    EXPECT_EQ(st, ReadStatus::error) << c.line;
    EXPECT_EQ(n, c.good) << c.line;
  }
}

TEST(ListReader, TextsAreCutToTheirField) {
  ListReader r("'centimeters/second' ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XYZ");
  std::string unit, name;
  r.read(unit, 10);
  r.read(name, 37);
  EXPECT_EQ(unit, "centimeter");
  EXPECT_EQ(name.size(), 37u);
}

TEST(ListReader, NamesAreWholeItemsAndASlashAloneEndsTheRead) {
  // Each line: a card name, then names read one by one until the read stops.
  struct Case {
    const char* line;
    std::vector<std::string> names;  // the names read, in order
    bool ended;                      // a slash ended the read
  };
  const Case cases[] = {
      {"WSE_OUT_FILE outdir/mywse.h5", {"outdir/mywse.h5"}, false},
      {"WSE_OUT_FILE /data/run/mywse.h5", {"/data/run/mywse.h5"}, false},
      {"WSE_OUT_FILE \"my run/water levels.h5\"", {"my run/water levels.h5"}, false},
      {"WSE_OUT_FILE 'it''s/x.h5'", {"it's/x.h5"}, false},
      {"WSE_OUT_FILE outdir/mywse.h5 ! the water levels", {"outdir/mywse.h5", "!", "the", "water", "levels"}, false},
      {"BATHYMETRY_DATASET sub/grid.h5 Datasets/Depth", {"sub/grid.h5", "Datasets/Depth"}, false},
      {"BATHYMETRY_DATASET sub/grid.h5,/abs/Depth", {"sub/grid.h5", "/abs/Depth"}, false},
      {"TIDAL_DATABASE_PATH tides/ / later", {"tides/"}, true},
      {"WSE_OUT_FILE / outdir/mywse.h5", {}, true},
      {"WSE_OUT_FILE a.h5 /", {"a.h5"}, true},
      {"WSE_OUT_FILE a.h5 /, b.h5", {"a.h5"}, true},
      {"FLUX_UNITS m^3/s/cell", {"m^3/s/cell"}, false},
  };
  for (const auto& c : cases) {
    ListReader r(c.line);
    std::string card;
    ASSERT_EQ(r.read(card), ReadStatus::ok) << c.line;
    std::vector<std::string> got;
    for (;;) {
      std::string name = "keep";
      const ReadStatus st = r.read_name(name);
      if (st != ReadStatus::ok) {
        EXPECT_EQ(name, "keep") << c.line;  // a stopped read leaves the variable as it was
        break;
      }
      got.push_back(name);
    }
    EXPECT_EQ(got, c.names) << c.line;
    EXPECT_EQ(r.ended(), c.ended) << c.line;
  }
  // In a list read a name stands beside numbers and plain texts, which still
  // end at a slash.
  ListReader r("CARD out/a.h5 5 m/s");
  std::string card, file, unit, after = "keep";
  double v = 0;
  ASSERT_TRUE(r(card, zeb::as_name(file), v, unit, after));
  EXPECT_EQ(file, "out/a.h5");
  EXPECT_DOUBLE_EQ(v, 5.0);
  EXPECT_EQ(unit, "m");
  EXPECT_EQ(after, "keep");
  EXPECT_TRUE(r.ended());
}

TEST(CardStream, ReadsContinueOverLinesAndStepBack) {
  zeb::CardStream cs;
  cs.open_lines({"", "  DEBUG_MODE", "NEXT_CARD ON", "LAST 1"});
  std::string card;
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "DEBUG_MODE");
  // A read from the stream goes on over lines until its items are filled
  // (records that continue over lines).
  std::string name, value;
  cs.backspace();
  ASSERT_TRUE(cs.read_list(name, value));
  EXPECT_EQ(value, "NEXT_CARD");
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "LAST");
  EXPECT_FALSE(cs.next_card(card));
}

// In a card file a card's values stand on its own line: a card given no
// value reads nothing more, and the next line is still the next card.  A
// counted list goes on over lines once its own items (name and count) are
// read from the card's line.
TEST(CardStream, CardFilesKeepEachCardsValuesOnItsLine) {
  zeb::CardStream cs;
  cs.open_lines({"", "  DEBUG_MODE", "", "NEXT_CARD ON", "TIME_SERIES_1 3 0.5", "  1.5 2.5", "TIME_SERIES_2",
                 "  2 0.0 1.0", "LAST 1"},
                "case.zbcards", zeb::CardStream::Kind::cards);
  std::string card, name, value;
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "DEBUG_MODE");
  cs.backspace();
  EXPECT_FALSE(cs.read_list(name, value));
  EXPECT_EQ(value, "");
  ASSERT_TRUE(cs.next_card(card));  // over the blank line
  EXPECT_EQ(card, "NEXT_CARD");
  EXPECT_EQ(cs.line_number(), 4);

  ASSERT_TRUE(cs.next_card(card));
  cs.backspace();
  {
    zeb::ListReader r = cs.run_on_reader(2);
    int n = 0;
    double t[3] = {0, 0, 0};
    ASSERT_TRUE(r(name, n, t[0], t[1], t[2]));
    EXPECT_EQ(n, 3);
    EXPECT_DOUBLE_EQ(t[2], 2.5);
  }
  EXPECT_EQ(cs.line_number(), 6);
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "TIME_SERIES_2");
  cs.backspace();
  {
    zeb::ListReader r = cs.run_on_reader(2);  // the count must stand on the card's line
    int n = -1;
    EXPECT_TRUE(r(name));
    EXPECT_EQ(r.read(n), zeb::ReadStatus::end);
    EXPECT_EQ(n, -1);
  }
  EXPECT_EQ(cs.line_number(), 7);
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "2");
}

TEST(CardStream, WindowsLineEndsAreNotPartOfALine) {
  std::string path = zeb::test::test_dir() + "/crlf.txt";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("GRID_FILE grid.cart\r\nOTHER 1\r\n", f);
    std::fclose(f);
  }
  zeb::CardStream cs;
  ASSERT_TRUE(cs.open(path));
  std::string line;
  ASSERT_TRUE(cs.read_line(line));
  EXPECT_EQ(line, "GRID_FILE grid.cart");
}

TEST(CardStream, RefusesFilesThatAreNotRegularAndOverlongLines) {
  namespace fs = std::filesystem;
  const fs::path dir = zeb::test::test_dir();
  const std::string fifo = (dir / "pipe.cart").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string longline = (dir / "long.cart").string();
  {
    std::ofstream f(longline, std::ios::binary);
    f << "GRID\n" << std::string(zeb::kMaxLineLength + 1, '1') << "\nEND\n";
  }
  const std::string exact = (dir / "exact.cart").string();
  {
    std::ofstream f(exact, std::ios::binary);
    f << std::string(zeb::kMaxLineLength, '1') << "\r\n";
  }
  struct Case {
    std::string path;
    std::string problem;
  };
  for (const Case& c : {Case{fifo, "is not a regular file"}, Case{"/dev/zero", "is not a regular file"},
                        Case{dir.string(), "is a directory"}, Case{(dir / "none").string(), "does not exist"},
                        Case{longline, "line 2 is longer than 1048576 characters"}}) {
    zeb::CardStream cs;
    EXPECT_FALSE(cs.open(c.path)) << c.path;
    EXPECT_EQ(cs.problem(), c.problem) << c.path;
  }
  zeb::CardStream cs;
  ASSERT_TRUE(cs.open(exact));  // a line of the largest length is read whole
  std::string line;
  ASSERT_TRUE(cs.read_line(line));
  EXPECT_EQ(line.size(), zeb::kMaxLineLength);
}
