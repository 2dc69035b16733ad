// Free-format reading as the model's text files are written.
#include <gtest/gtest.h>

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
}

TEST(ListReader, TextsAreCutToTheirField) {
  ListReader r("'centimeters/second' ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789XYZ");
  std::string unit, name;
  r.read(unit, 10);
  r.read(name, 37);
  EXPECT_EQ(unit, "centimeter");
  EXPECT_EQ(name.size(), 37u);
}

TEST(CardStream, ReadsContinueOverLinesAndStepBack) {
  zeb::CardStream cs;
  cs.open_lines({"", "  DEBUG_MODE", "NEXT_CARD ON", "LAST 1"});
  std::string card;
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "DEBUG_MODE");
  // The value is missing on the card's line: the read goes on to the next
  // line and takes its first item.
  std::string name, value;
  cs.backspace();
  ASSERT_TRUE(cs.read_list(name, value));
  EXPECT_EQ(value, "NEXT_CARD");
  ASSERT_TRUE(cs.next_card(card));
  EXPECT_EQ(card, "LAST");
  EXPECT_FALSE(cs.next_card(card));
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
