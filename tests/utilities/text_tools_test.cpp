// Text and file-name helpers.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_program.h"
#include "utilities/text_tools.h"

using namespace zeb;

// Runs the text helpers over small tables and compares their results exactly. Several of them work
// on the caller's variables, either changing a string in place or filling output arguments, so the
// tests copy each table value before the call. The last test works on real files in a fresh
// directory.
TEST(TextTools, FileParts) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // Either slash ends the directory part, whichever comes last, and a dot counts for the extension
  // just behind it: "C:\\data.old\\grid" has none. Of several dots the last one splits, so "a.b.c"
  // gives "a.b" and "c".
  const Case cases[] = {
      {"C:/runs/bay.zbcards", "C:/runs/", "bay", "zbcards"},
      {"C:\\runs\\bay.zbcards", "C:\\runs\\", "bay", "zbcards"},
      {"bay", "", "bay", ""},
      {"dir/.cfg", "dir/", "", "cfg"},
      {"a.b.c", "", "a.b", "c"},
      {"", "", "", ""},
      {"runs/sub/", "runs/sub/", "", ""},
      {"C:\\data.old\\grid", "C:\\data.old\\", "grid", ""},
      {"a/b.d\\file.tel", "a/b.d\\", "file", "tel"},
      {"case.zbcards   ", "", "case", "zbcards"},
  };
  for (const auto& c : cases) {
    std::string dir, name, ext;
    FILEPARTS(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
    // The extension is searched behind the last separator, as FILEPARTS does.
    EXPECT_EQ(FILEEXT(c.path), c.ext) << c.path;
    EXPECT_EQ(FILEPATH(c.path), c.dir) << c.path;
  }
}

TEST(TextTools, CaseQuotesAndUnderscores) {
  EXPECT_EQ(TOUPPER("inline"), "INLINE");
  EXPECT_EQ(TOLOWER("CASE.ZBCARDS"), "case.zbcards");
  std::string s = "Deg\xBA";
  UPPERCASE(s);
  EXPECT_EQ(s, "DEG\xBA");  // bytes outside A-Z are left alone

  struct Case {
    const char* in;
    const char* out;
  };
  // With two quotes or more the text between the first two is kept and the rest dropped; with
  // fewer the string stays as it is.
  for (const Case& c : {Case{"no quotes here", "no quotes here"}, Case{"\"grid file.cart\" more", "grid file.cart"},
                        Case{"one \" quote", "one \" quote"}, Case{"\"\"", ""}, Case{"x \"", "x \""}}) {
    std::string t = c.in;
    REMOVEQUOTES(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
  EXPECT_EQ(COUNTQUOTES("a \"b\" \"c"), 3);
  std::string u = "NAD83_STATE_PLANE";
  REMOVE_UNDERSCORES(u);
  EXPECT_EQ(u, "NAD83 STATE PLANE");
  // The result is the length without trailing blanks, not a shortened string.
  EXPECT_EQ(TRIMSPACE("abc   "), 3);
}

TEST(TextTools, SplitRealToIntegers) {
  struct Case {
    float x;
    int ndec;
    int ip, fp, ndec_after;
  };
  // fp holds the decimals as an integer with trailing zeros dropped: 5.2 at two decimals gives 20,
  // then 2. Leading zeros are lost too, so 5.05 gives 5. The sign stays with ip. A decimal count
  // of 0 becomes 2, and 9 is cut to 7.
  const Case cases[] = {{5.2f, 2, 5, 2, 2},   {12.25f, 2, 12, 25, 2}, {5.0f, 2, 5, 0, 2},
                        {-3.5f, 2, -3, 5, 2}, {5.05f, 2, 5, 5, 2},    {5.2f, 0, 5, 2, 2},
                        {5.2f, 9, 5, 1999998, 7} /* 5.2f is 5.19999981 */,   {-1.0f, 2, -1, 0, 2}};
  for (const auto& c : cases) {
    int ndec = c.ndec, ip = 0, fp = 0;
    SPLIT_REAL_TO_INTEGERS(c.x, ndec, ip, fp);
    EXPECT_EQ(ip, c.ip) << c.x;
    EXPECT_EQ(fp, c.fp) << c.x;
    EXPECT_EQ(ndec, c.ndec_after) << c.x;
  }
}

TEST(TextTools, ShortNumberTexts) {
  // Fortran may write F0.2 without the zero before the point; VSTRLZ must supply it.
  EXPECT_EQ(VSTRLZ(0.0f, "(f0.2)"), "0.00");
  EXPECT_EQ(VSTRLZ(-0.25f, "(f0.2)"), "-0.25");
  EXPECT_EQ(VSTRLZ(0.5f, "(F0.2)"), "0.50");
  EXPECT_EQ(VSTRLZ(123.456f, "(f0.2)"), "123.46");
  EXPECT_EQ(VSTRLZ(3.0f, "(F0.3)"), "3.000");
  EXPECT_EQ(VSTRLZ(123.456f, "(1pe10.3)"), "1.235E+02");
  EXPECT_EQ(VSTRLZ(0.5f, "(1pe10.3)"), "5.000E-01");
  // An unsupported format yields asterisks instead of a stop.
  EXPECT_EQ(VSTRLZ(1.0f, "(q7)"), "****");
  EXPECT_EQ(INT2STR(-42), "-42");
}

TEST(TextTools, DeleteFileRemovesOnlyWhatExists) {
  const std::string dir = zeb::test::fresh_dir("delete");
  const std::string path = dir + "/delete_me.txt";
  std::ofstream(path) << "x";
  ASSERT_TRUE(file_exists(path));
  DELETE_FILE(path);
  EXPECT_FALSE(file_exists(path));
  DELETE_FILE(path);  // a missing file is no error
  EXPECT_FALSE(file_exists(dir));  // a directory is not a file
}
