// The ".bid" boundary-ID file read whole: the forms a user writes are read as
// meant, and every damaged file stops the run naming the file, the line and
// what stands there.  The string number of a boundary-ID card.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_path.h"
#include "core/model.h"
#include "support/run_program.h"
#include "support/stop_text.h"

using namespace zeb;
using zeb::test::stop_text;

namespace {

std::string write_bid(const std::string& name, const std::string& text) {
  const std::string path = zeb::test::test_dir() + "/" + name;
  zeb::test::write_file(path, text);
  return path;
}

// n numbers 1..n, one a line, and the list they give.
std::string numbers(int n) {
  std::string t;
  for (int k = 1; k <= n; ++k) t += " " + std::to_string(k) + "\n";
  return t;
}
std::vector<int> sequence(int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k) v.push_back(k);
  return v;
}

}  // namespace

// Comments after counts and numbers, blank and comment lines, commas,
// numbers spread over lines, r*value repeats and a slash ending a line all
// read as they read in free format.
TEST(BidFile, WrittenFormsAreReadAsMeant) {
  Model m;
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::vector<int>> want;
  };
  const Case cases[] = {
      {"export layout", " 2  !# of cellstrings\n 2    !# of cells in this cellstring\n 61     \n 91     \n"
                        " 1    !# of cells in this cellstring\n 5      \n",
       {{61, 91}, {5}}},
      {"five-digit count touching its comment", "1\n12345!# of cells\n" + numbers(12345), {sequence(12345)}},
      {"a repeat", "1\n3\n3*7\n", {{7, 7, 7}}},
      {"commas, lines and comments", "# two strings\n2\n\n3 ! river\n1, 2,\n  3 ! the last\n! next\n0\n", {{1, 2, 3}, {}}},
      {"a slash ends a line", "1\n3\n4 5 / 99 junk\n6\n", {{4, 5, 6}}},
      {"no strings", "0 ! none\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto s = bnd_read_bid_file(m, write_bid("ok.bid", c.text));
    EXPECT_EQ(s, c.want);
  }
}

// One row per kind of damage: what the file holds and what the message says
// (the file, the line and the text found there).
TEST(BidFile, DamageStopsNamingTheFileAndTheLine) {
  Model m;
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"two numbers on a count line", "1\n1 12\n5\n",
       "Line 2: the count of string 1 must stand alone on its line (a comment may follow after \"!\"); found: 1 12"},
      {"junk after the string count", "2x\n1\n5\n", "Line 1: the number of strings must stand alone on its line"},
      {"a count that is no number", "1\nthree\n5\n6\n7\n", "Line 2: the count of string 1 expected; found: three"},
      {"count of -1", "1\n-1\n", "Line 2: the count of string 1 is -1; a count cannot be negative"},
      {"count beyond the file", "1\n2000000000\n5\n", "Line 2: the count of string 1 is 2000000000, more than the file can hold"},
      {"a number after the last cell on its line", "1\n2\n5\n6 7\n", "Line 4: more numbers than the count 2 of string 1 gives; found: 7"},
      {"a number after the last string", "1\n2\n5\n6\n7\n", "Line 5: text after the last of the 1 strings: 7"},
      {"an extra cell taken for the next count", "2\n1\n5\n6\n1\n9\n",
       "After line 6, the end: only 2 of the 6 numbers of string 2"},
      {"a count beyond int", "1\n99999999999999999999\n5\n", "Line 2: the count of string 1 is 1000000000000000"},
      {"too few numbers", "1\n3\n5\n6\n", "After line 4, the end: only 2 of the 3 numbers of string 1"},
      {"a real among the cells", "1\n2\n5\n6.5\n", "Line 4: not a whole number among the numbers of string 1: 6.5"},
      {"an empty value", "1\n2\n5,,6\n", "Line 3: an empty value (two commas in a row) among the numbers of string 1"},
      {"a missing string", "2\n1\n5\n", "After line 3, the end: the count of string 2 is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string f = write_bid("bad.bid", c.text);
    const auto out = stop_text([&] { bnd_read_bid_file(m, f); });
    EXPECT_NE(out.find("Could not read Boundary ID File:\n " + f + "\n   " + c.message), std::string::npos)
        << "measured:\n" << out << "expected: " << c.message;
  }
}

// A string number outside the file names the card that gave it, once the
// card was read; without one the file alone is named.
TEST(BidFile, StringNumberOutsideTheFileNamesTheCard) {
  Model m;
  const std::string f = write_bid("two.bid", "2\n1\n5\n1\n6\n");
  int n = 0;
  Array<int> v;
  bnd_read_bid_string(m, f, "2", 2, n, v);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(v(1), 6);
  m.bnd.bid_card_where[bnd_card_key(f, "3")] = {"  Card: CELLSTRING two.bid 3", "  File: case.zbcards, line 7"};
  const auto over = stop_text([&] { bnd_read_bid_string(m, f, "3", 3, n, v); });
  EXPECT_NE(over.find("Boundary ID number is larger than the number of\n   strings in the Boundary ID File: " + f +
                      "\n   String number: 3; the file holds 2 strings, numbered from 1\n"
                      "   Card: CELLSTRING two.bid 3\n   File: case.zbcards, line 7"),
            std::string::npos)
      << over;
  const auto zero = stop_text([&] { bnd_read_bid_string(m, f, "0", 0, n, v); });
  EXPECT_NE(zero.find("Could not read Boundary ID File:\n " + f +
                      "\n   String number: 0; the file holds 2 strings, numbered from 1\n"),
            std::string::npos)
      << zero;
}

// The number in the path of a boundary-ID card: digits of any length are the
// number (so 0002 is 2 and a number beyond int names no string), short texts
// and the "#n" and "(n)" forms as before; other texts name no number.
TEST(BidFile, PathNumbers) {
  struct Case {
    const char* path;
    bool found;
    int id;
  };
  const Case cases[] = {
      {"7", true, 7},
      {"0002", true, 2},
      {"1000000000", true, 1000000000},
      {"-2147483648", true, INT_MIN},
      {"99999999999999999999", true, 2147483647},
      {"-1", true, -1},
      {"Boundary #12", true, 12},
      {"Strings/Sea(4)", true, 4},
      {"Strings/4", false, 1},
      {"River", false, 1},
      {"", false, 1},
      {"#x", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int id = -5;
    EXPECT_EQ(bndpath_number(c.path, id), c.found);
    EXPECT_EQ(id, c.id);
    int id2 = -5;
    BNDPATH2ID(c.path, id2);
    EXPECT_EQ(id2, c.id);
  }
}
