// Time-series (".tsd") and curve (".xys") files: round trips through the
// writers' layouts, the row-count and date rules, and malformed files.
#include <gtest/gtest.h>

#include "core/model.h"
#include "core/run_stopped.h"
#include "input/in_lib.h"
#include "input_fixtures.h"

using namespace zeb;
using zeb::test::QuietModel;
using zeb::test::tsd_text;
using zeb::test::xys_text;

namespace {

// Writes small series and curve files as text, reads them with READ_TSD or READ_XYS, and compares
// the arrays or the messages logged when the run stops. Tsd gathers the outputs of one READ_TSD
// call, so a test declares a new one for each file and then inspects its members. The tables of
// malformed files hold a {file} marker that is replaced by the real path once the file is written.
// Layouts that should be accepted are compared value by value, with rows and columns counted from
// 1.
struct Tsd {
  std::string title, name;
  int nvar = 0, nrows = 0;
  double reftime = 0.0;
  Array<float> times;
  Array<float, 2> values;
  void read(Model& m, const std::string& file) { READ_TSD(m, file, title, name, nvar, nrows, reftime, times, values); }
};

// Each row is a time in front of two values. The numbers are exact in a float, so the text round
// trip can be compared with EXPECT_EQ.
const std::vector<std::vector<float>> kRows = {{0.0f, 1.5f, -2.0f}, {3600.0f, 1.75f, -2.5f}, {7200.0f, 2.0f, 0.25f}};

// 15 January 2010 06:30 as a day number (days since 30 December 1899).
constexpr double kRef = 40193.0 + 6.5 / 24.0;

}  // namespace

TEST(TsdFile, WriterLayoutWithAndWithoutTheKeywordLineAndCountedRows) {
  QuietModel q("tsd_layouts");
  struct Case {
    const char* what;
    bool keyword;
    int count;     // header row count
    std::string tail;  // after the rows
  };
  // A header count of 0 means that the rows are counted from the file itself, so these cases must
  // also find three rows, even with blank lines at the end.
  const Case cases[] = {
      {"keyword, counted in the header", true, 3, ""},
      {"no keyword, counted in the header", false, 3, ""},
      {"keyword, count 0", true, 0, ""},
      {"no keyword, count 0", false, 0, ""},
      {"count 0 with blank lines at the end", false, 0, "\n   \n"},
  };
  for (const auto& c : cases) {
    const std::string file =
        q.write("series.tsd", tsd_text("Boundary WSE", "Unassigned", 2, c.count, "01/15/2010 06:30:00", kRows, c.keyword) +
                                  c.tail);
    Tsd t;
    t.read(q.m, file);
    EXPECT_EQ(t.title, "Boundary WSE") << c.what;
    EXPECT_EQ(t.name, "Unassigned") << c.what;
    // nvar leaves out the time column: rows of three numbers give 2.
    EXPECT_EQ(t.nvar, 2) << c.what;
    // This must hold before the loop, which indexes three rows.
    ASSERT_EQ(t.nrows, 3) << c.what;
    EXPECT_NEAR(t.reftime, kRef, 1e-9) << c.what;
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(t.times(r), kRows[r - 1][0]) << c.what;
      EXPECT_EQ(t.values(r, 1), kRows[r - 1][1]) << c.what;
      EXPECT_EQ(t.values(r, 2), kRows[r - 1][2]) << c.what;
    }
  }
  // A row beyond the header's count is a line doubled or a count that is not
  // the file's: the reader stops, naming the line.
  const std::string beyond = q.write(
      "beyond.tsd",
      tsd_text("Boundary WSE", "Unassigned", 2, 3, "01/15/2010 06:30:00", kRows, true) + "9000.0 1.0 1.0\n");
  Tsd t;
  EXPECT_THROW(t.read(q.m, beyond), RunStopped);
  EXPECT_GE(zeb::test::find_line(q.log(), "Line 6: text after the 3 rows the header declares; found: 9000.0 1.0 1.0"), 0);
}

TEST(TsdFile, BlankLinesBetweenRowsAreNotRows) {
  QuietModel q("tsd_blank");
  // The count is 0 and blank lines stand between the rows. They must neither end the series nor
  // count as entries, so the third row is 3 30.
  const std::string file = q.write("gaps.tsd", "\"t\" \"n\" 2 0 \"01/01/2000 00:00:00\"\n1 10\n\n2 20\n\n\n3 30\n");
  Tsd t;
  t.read(q.m, file);
  ASSERT_EQ(t.nrows, 3);
  EXPECT_EQ(t.times(3), 3.0f);
  EXPECT_EQ(t.values(3, 1), 30.0f);
  EXPECT_NEAR(t.reftime, 36526.0, 1e-12);  // 1 January 2000
}

TEST(TsdFile, ReferenceDateLayouts) {
  QuietModel q("tsd_dates");
  struct Case {
    const char* date;
    double want;  // day number
  };
  // The last moment of 1999 is day 36525 plus 86399 / 86400, one second short of day 36526, 1
  // January 2000. This shows that the seconds are added and that the year's end is placed
  // correctly.
  const Case cases[] = {
      {"01/15/2010 06:30:00", kRef},
      {"01/15/2010  06:30:45", kRef + 45.0 / 86400.0},  // two blanks: the time one column right
      {"12/31/1999 23:59:59", 36525.0 + 86399.0 / 86400.0},
      {"1 /15/2010 6 :30:00", kRef},  // blanks inside a field are ignored
  };
  for (const auto& c : cases) {
    const std::string file = q.write("d.tsd", "TIME_SERIES\n\"t\" \"n\" 2 1 \"" + std::string(c.date) + "\"\n0 1\n");
    Tsd t;
    t.read(q.m, file);
    // The tolerance of 1e-9 day is under a tenth of a millisecond, so a time wrong by even one
    // second, about 1.2e-5 day, fails.
    EXPECT_NEAR(t.reftime, c.want, 1e-9) << c.date;
  }
}

TEST(TsdFile, MalformedFilesStopNamingTheFile) {
  const std::string date = "\"01/15/2010 06:30:00\"";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> want;  // lines after " ERROR: "..., {file} marks the file name
  };
  const Case cases[] = {
      {"empty file", "", {" ERROR: Problem reading file:", "{file}"}},
      {"header without its date", "TIME_SERIES\n\"t\" \"n\" 2 1\n", {" ERROR: Problem reading header in TSD file:", "{file}"}},
      {"date in neither layout", "\"t\" \"n\" 2 1 \"1/15/2010 06:30:00\"\n0 1\n",
       {" ERROR: Problem reading header in TSD file:", "{file}",
        "   Reference date and time not in the form MM/DD/YYYY HH:MM:SS: 1/15/2010 06:30:00"}},
      {"one column", "TIME_SERIES\n\"t\" \"n\" 1 1 " + date + "\n0\n",
       {" ERROR: Invalid Number of Columns in TSD File:", "{file}", "   Must be equal or greater than 2"}},
      {"bad value in row 4 (keyword line)", "TIME_SERIES\n\"t\" \"n\" 2 5 " + date + "\n1 1\n2 2\n3 3\n4 x\n5 5\n",
       {" ERROR: Problem reading data in TSD file:", "{file}", "   at line           6"}},
      {"bad value in row 4 (no keyword line)", "\"t\" \"n\" 2 5 " + date + "\n1 1\n2 2\n3 3\n4 x\n5 5\n",
       {" ERROR: Problem reading data in TSD file:", "{file}", "   at line           5"}},
      {"fewer rows than the count", "\"t\" \"n\" 2 4 " + date + "\n1.0 1.0\n2.0 2.0\n3.0 3.0\n",
       {" ERROR: Problem reading data in TSD file:", "{file}", "   at line           5"}},
      // Counts the rest of the file cannot hold (two characters a value at
      // least) are refused before anything is sized by them.
      {"more rows than the file can hold", "\"t\" \"n\" 2 4 " + date + "\n1 1\n2 2\n3 3\n",
       {" ERROR: Problem reading header in TSD file:", "{file}",
        "   Line 1: 4 rows of 2 columns need at least 15 characters,", "   but only 12 follow the header."}},
      {"2147483647 rows", "TIME_SERIES\n\"t\" \"n\" 2 2147483647 " + date + "\n1 1\n",
       {" ERROR: Problem reading header in TSD file:", "{file}",
        "   Line 2: 2147483647 rows of 2 columns need at least 8589934587 characters,",
        "   but only 4 follow the header."}},
      {"2147483647 columns", "TIME_SERIES\n\"t\" \"n\" 2147483647 1 " + date + "\n1 1\n",
       {" ERROR: Problem reading header in TSD file:", "{file}",
        "   Line 2: 1 rows of 2147483647 columns need at least 4294967293 characters,",
        "   but only 4 follow the header."}},
      {"no rows", "TIME_SERIES\n\"t\" \"n\" 2 0 " + date + "\n\n",
       {" ERROR: No data rows in TSD file:", "{file}", "   The series holds no entries (count 0)"}},
      {"times that do not increase", "TIME_SERIES\n\"t\" \"n\" 2 3 " + date + "\n1 1\n2 2\n2 3\n",
       {" ERROR: Times do not increase in series file:", "{file}", "   Entry 3 at line 5: time 2 after 2"}},
  };
  for (const auto& c : cases) {
    QuietModel q("tsd_bad");
    const std::string file = q.write("bad.tsd", c.text);
    Tsd t;
    const auto lines = q.stop_lines([&] { t.read(q.m, file); });
    std::vector<std::string> want = c.want;
    // The path is known only after q.write, so the marker is replaced here, in a copy because the
    // table is const. The messages put one blank in front of the file name.
    for (auto& w : want)
      if (w == "{file}") w = " " + file;
    // The whole list is compared, so a missing, extra or reordered line fails as well as a wrong
    // word.
    EXPECT_EQ(lines, want) << c.what;
  }
}

TEST(TsdFile, MissingFile) {
  QuietModel q("tsd_missing");
  Tsd t;
  const std::string file = q.path("none.tsd");
  // A missing file is reported on a single line with the path in it, unlike the malformed files,
  // which name the file on a line of its own.
  EXPECT_EQ(q.stop_lines([&] { t.read(q.m, file); }), std::vector<std::string>{" ERROR:  Could not find file: " + file});
}

TEST(XysFile, WriterLayoutRoundTrip) {
  QuietModel q("xys_roundtrip");
  const std::vector<float> x = {0.0f, 0.5f, 1.25f, 24.0f};
  const std::vector<float> y = {1.5f, -0.25f, 0.0f, 100.75f};
  const std::string file = q.write("bay_sal_3.xys", xys_text(x, y));
  int n = 0;
  Array<float> ax, ay;
  // n, ax and ay are all outputs: the arrays have no size on entry and are indexed only after the
  // count is confirmed.
  READ_XYS(q.m, file, n, ax, ay);
  ASSERT_EQ(n, 4);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(ax(i), x[i - 1]);
    EXPECT_EQ(ay(i), y[i - 1]);
  }
}

TEST(XysFile, PairsInAnyLayoutAndANamedHeader) {
  QuietModel q("xys_free");
  // The third header item is the number of points. The numbers are taken in order whatever
  // separates them, so two pairs on one line, a blank line and a comma still give (0, 1), (1, 2)
  // and (2, 3).
  const std::string file = q.write("c.xys", "XYS 7 3 \"Inflow curve\"\n0 1 1 2\n\n2,3\n");
  int n = 0;
  Array<float> x, y;
  READ_XYS(q.m, file, n, x, y);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(x(3), 2.0f);
  EXPECT_EQ(y(3), 3.0f);
  EXPECT_EQ(y(2), 2.0f);
}

TEST(XysFile, MalformedFilesStopNamingTheFile) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> want;
  };
  // A count of 0 is refused in the header here, whereas a series file takes it as a request to
  // count the rows. Five points need ten numbers and only eight are given, so that case fails in
  // the data. The huge count ends with the same data message, and the last case stops because 1
  // follows 2.
  const Case cases[] = {
      {"five points announced, four given", "XYS 2 5 \"\"\n0 1\n1 2\n2 3\n3 4\n",
       {" ERROR: Problem reading data in XYS file:", "{file}"}},
      {"a count far beyond the file", "XYS 2 2000000000 \"\"\n0 1\n1 2\n",
       {" ERROR: Problem reading data in XYS file:", "{file}"}},
      {"a point that is no number", "XYS 2 2 \"\"\n0 1\n1 y\n", {" ERROR: Problem reading data in XYS file:", "{file}"}},
      {"count that is no number", "XYS 2 many\n", {" ERROR: Problem reading header of XYS file:", "{file}"}},
      {"empty file", "", {" ERROR: Problem reading header of XYS file:", "{file}"}},
      {"no points", "XYS 2 0 \"\"\n",
       {" ERROR: Problem reading header of XYS file:", "{file}", "   The series holds no entries (count 0)"}},
      {"times that go back", "XYS 2 3 \"\"\n0 1\n2 2\n1 3\n",
       {" ERROR: Times do not increase in series file:", "{file}", "   Entry 3: time 1 after 2"}},
  };
  for (const auto& c : cases) {
    QuietModel q("xys_bad");
    const std::string file = q.write("bad.xys", c.text);
    int n = 0;
    Array<float> x, y;
    const auto lines = q.stop_lines([&] { READ_XYS(q.m, file, n, x, y); });
    // As in the series test, the marker in a copy of the expected lines becomes a blank and the
    // path of the file just written.
    std::vector<std::string> want = c.want;
    for (auto& w : want)
      if (w == "{file}") w = " " + file;
    EXPECT_EQ(lines, want) << c.what;
  }
  QuietModel q("xys_missing");
  int n = 0;
  Array<float> x, y;
  const std::string file = q.path("none.xys");
  // A curve file that does not exist gives the same single line as a missing series file.
  EXPECT_EQ(q.stop_lines([&] { READ_XYS(q.m, file, n, x, y); }),
            std::vector<std::string>{" ERROR:  Could not find file: " + file});
}
