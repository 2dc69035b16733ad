// The wave option file in its two forms, the override file, the clamps and
// the echo records.
#include <gtest/gtest.h>

#include "waves/wave_case_fixture.h"
#include "waves/wave_options.h"

namespace zeb::test {
namespace {

using OptionsTest = WaveCase;

// A snapshot of the options a read left behind, so that two reads can be compared as a whole. The
// defaulted equality goes member by member and compares the reals exactly, so both forms must
// parse to the same float, not just to a near one.
struct Options {
  std::vector<int> ints;
  std::vector<float> reals;
  std::vector<std::pair<int, int>> kout, nest;
  bool operator==(const Options&) const = default;
};

// The position in ints is what the tests index by. Positions 0 to 9 are options 1 to 10 of the
// free line; the four reals are options 11 to 14, so from position 10 on the option number is the
// position plus 5: iproc at 18 is option 23, iroll at 20 is option 25. The nest count inest comes
// last and is no part of that line. A new option has to go in at its place, or the indices in the
// tests below shift.
Options taken(const GLOBAL_INLINE& w) {
  Options o;
  o.ints = {w.iprp,  w.icur,  w.ibk,    w.irs,  w.kout,  w.ibnd,  w.iwetopt, w.ibf,   w.iark,
            w.iarkr, w.iwvbk, w.nonln,  w.igrav, w.irunup, w.imud, w.iwnd,   w.isolv, w.ikova,
            w.iproc, w.iview, w.iroll,  w.inest};
  o.reals = {w.akap, w.bf, w.ark, w.arkr};
  for (const auto& c : w.koutij) o.kout.emplace_back(c.i, c.j);
  // The nest cells are kept as two parallel arrays, so nestj must be at least as long as nesti.
  for (std::size_t k = 0; k < w.nesti.size(); ++k) o.nest.emplace_back(w.nesti[k], w.nestj[k]);
  return o;
}

// Runs the two reading stages in their order on one open file: the options first, then the cell
// lists, which go on from where the options ended and need to know which form was found.
Options read_options(Model& m, const std::string& file) {
  auto& w = m.waveglobal;
  EXPECT_TRUE(w.units.opts.open(file));
  const bool free_form = wave_read_option_file(m);
  // The grid size has to stand before the cell lists are read, since cells are checked against it:
  // on this 10 by 10 grid a cell 11 2 stops the run.
  w.niw = 10;
  w.njw = 10;
  wave_read_cell_lists(m, free_form);
  w.units.opts.close();
  return taken(w);
}

// Both files go through the same model one after the other, so the equality also shows that the
// second read replaces the cell lists of the first instead of adding to them.
TEST_F(OptionsTest, FreeAndKeywordFormsGiveTheSameOptions) {
  // The 25 options stand on the first line. Its fifth value, kout 2, calls for the two cells on
  // the next lines; then come the nest count 1 and its cell.
  put("free.std", lines({"0 1 2 1 2 1 1 3 2 2 2.5 0.05 0.7 0.2 3 1 1 1 0 1 0 -1 4 2 1", "3 4", "5 6", "1", "7 8"}));
  // The two kout cells are split as "3 4 5" and "6", so the list is read value by value across
  // line ends. The empty line after it is passed over.
  put("keys.std", lines({"0 !iprp propagation", "1 !icur", "2 !ibre", "1 !irs", "2 !kout selected cells", "3 4 5",
                         "6", "", "1 !ibnd", "1  !iwet", "3  !ibf", "2  !iark (not iarkr)", "2 !iarkr", "2.5 !akap",
                         "0.05 !bf", "0.7 !ark", "0.2 !arkr", "3 !iwvbk", "1 !nonln", "1 !igrav", "1 !irunup",
                         "0 !imud", "1 !iwnd", "0 !isolv", "-1 !ikova", "4 !iproc", "2 !iview", "1 !iroll",
                         "1 !inest", "7 8", "not an option line ends the options", "nor does a note after it"}));
  const Options free_form = read_options(m(), "free.std");
  const Options keyword_form = read_options(m(), "keys.std");
  EXPECT_EQ(free_form, keyword_form);
  // The name iark is the start of iarkr, and its line mentions both. Were the line taken for
  // iarkr, iark would stay at its default 0.
  EXPECT_EQ(keyword_form.ints[8], 2) << "iark";
  // The default of iprp is 1, so a 0 here can only come from the file and must survive the two
  // lines of notes.
  EXPECT_EQ(keyword_form.ints[0], 0) << "the notes after the last option are passed over";
  EXPECT_EQ(keyword_form.kout, (std::vector<std::pair<int, int>>{{3, 4}, {5, 6}}));
  EXPECT_EQ(keyword_form.nest, (std::vector<std::pair<int, int>>{{7, 8}}));
}

TEST_F(OptionsTest, ShortFreeLineKeepsTheRestAtDefaults) {
  // Ten values and nothing more: with kout 0 no cells are due, and a file that ends before the
  // nest count is accepted.
  put("short.std", lines({"0 2 1 1 0 0 1 2 1 1"}));
  const Options o = read_options(m(), "short.std");
  EXPECT_EQ(o.ints[7], 2) << "option 8 read";
  EXPECT_EQ(o.reals, (std::vector<float>{1.0f, 0.0f, 0.5f, 0.3f})) << "options 11-14 at their defaults";
  EXPECT_EQ(o.ints[18], 1) << "iproc default";
}

TEST_F(OptionsTest, FreeTextAndNegativeCellCounts) {
  put("k.std", lines({"!free 3 !iprp is text here", "-2 !kout", "4 !iproc"}));
  const Options o = read_options(m(), "k.std");
  // Had the line been read as an option, iprp would be 3; 1 is its default.
  EXPECT_EQ(o.ints[0], 1) << "the !free line is skipped";
  EXPECT_EQ(o.ints[4], -2);
  EXPECT_TRUE(o.kout.empty()) << "a kout below 1 reads no list in keyword form";
  EXPECT_EQ(o.ints[18], 4);
}

// Option files that cannot be meant: each stops naming the option or the
// item, the file and its line, and the value.
TEST_F(OptionsTest, BadOptionFilesStopNamingTheOptionAndTheValue) {
  // One faulty file: text holds its lines, expected the pieces of the message that must all appear
  // on the screen.
  struct Bad {
    const char* label;
    std::vector<std::string> text;
    std::vector<std::string> expected;
  };
  const std::vector<Bad> cases = {
      {"akap NaN", {"1 0 0 0 0 0 0 0 0 0 NaN 0.0 0.5 0.3 0"}, {"option 11 (akap) is not a finite number: NaN", "Line: 1"}},
      {"bf inf", {"1 0 0 0 0 0 0 0 0 0 1.0 inf"}, {"option 12 (bf) is not a finite number: inf"}},
      {"ark 1e999", {"1 0 0 0 0 0 0 0 0 0 1.0 0.0 1e999"}, {"option 13 (ark) is not a finite number: 1e999"}},
      {"a real where an integer belongs", {"1 0 1.5 0"}, {"option 3 (ibk) is not an integer: 1.5"}},
      {"a garbage line", {"beach options"}, {"option 1 (iprp) is not an integer: beach"}},
      {"negative friction coefficient", {"1 0 0 0 0 0 0 1 0 0 1.0 -0.05"},
       {"Invalid wave option: bf -0.05", "File: o.std, line 1", "cannot be negative"}},
      {"negative diffraction factor", {"-1.5 !akap"}, {"Invalid wave option: akap -1.5", "File: o.std, line 1"}},
      {"breaking output 9", {"1 0 9"}, {"Invalid wave option: ibk 9", "ibk (breaking output) takes 0 (off)"}},
      {"solver index in keyword form", {"1 !iprp", "", "7 !iview"},
       {"Invalid wave option: iview 7", "File: o.std, line 3", "iview (spectral input) takes 0 (half plane)"}},
      {"infragravity 4", {"1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 4"}, {"Invalid wave option: igrav 4"}},
      {"roller 9", {"1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 0 0 0 1 0 9"}, {"Invalid wave option: iroll 9"}},
      {"nonlinear 4", {"1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 4"}, {"Invalid wave option: nonln 4"}},
      {"negative threads", {"-2 !iproc"}, {"Invalid wave option: iproc -2"}},
      {"kout of the smallest integer", {"1 0 0 0 -2147483648"}, {"Invalid wave option: kout -2147483648"}},
      {"kout beyond the file", {"1 0 0 0 2147483647", "3 4"},
       {"kout 2147483647 promises 2147483647 cells (i, j), the file holds 2 values after it"}},
      {"inest beyond the file", {"1 0 0 0 0", "2147483647", "3 4"},
       {"inest 2147483647 promises 2147483647 cells (i, j), the file holds 2 values after it"}},
      {"inest not a number", {"1 0 0 0 0", "seven"}, {"the number of nest output cells (inest) is not an integer"}},
      {"negative inest", {"1 0 0 0 0", "-3"}, {"Invalid wave option: inest -3", "cannot be negative"}},
      {"keyword kout beyond the file", {"2147483647 !kout", "3 4"},
       {"kout 2147483647 promises 2147483647 cells (i, j), the file holds 2 values after it", "Line: 1"}},
      {"keyword value unreadable", {"x !irs"}, {"option 4 (irs) is not an integer: x", "Line: 1"}},
      {"a repeat past the 25 options", {"1000000*0"}, {"a repeat count of line 1 is 0 or reaches past the 25 options: 1000000*"}},
      {"a keyword misspelt on the last line", {"1 !iprp", "3 !ibrk"}, {"line 2 holds no known option keyword: 3 !ibrk"}},
      {"a '!' line of no keyword alone", {"0 0 -50 !* 0.5"}, {"line 1 holds no known option keyword: 0 0 -50 !* 0.5"}},
      {"a line without a keyword before more options", {"1 !iprp", "1 irs", "2 !iwvb"},
       {"line 2 holds no option keyword, and the options after it (!iwvb on line 3) would be lost: 1 irs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put("o.std", lines(c.text));
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(read_options(m(), "o.std"), RunStopped);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    for (const auto& e : c.expected) EXPECT_NE(screen.find(e), std::string::npos) << e << "\n" << screen;
    // Whatever the fault, the message has to name the file.
    EXPECT_NE(screen.find("o.std"), std::string::npos) << screen;
  }
}

// Values outside the named ones whose effect the model defines run, with one
// warning that says what they do.
TEST_F(OptionsTest, ValuesWithADefinedEffectRunWithOneWarning) {
  // One option line, the model copy that reads it and the sentence its warning must contain. The
  // copy matters because the same value can have a different effect in each.
  struct Warned {
    const char* label;
    std::string line;
    WaveCopy copy;
    std::string expected;
  };
  // Fills options 1 to 14, so appended text starts at option 15, iwvbk. Six zeros and a 9 after it
  // put the 9 at option 21, isolv; "0 0 3" sets option 17, igrav.
  const std::string head = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 ";
  const std::vector<Warned> cases = {
      {"breaking formula 99, stand-alone", head + "99", WaveCopy::standalone,
       "No breaking formula is applied: the march computes no depth-limited breaking rate."},
      {"breaking formula 99, inline", head + "99", WaveCopy::inline_copy,
       "The inline wave model uses Battjes and Janssen (2) in its place."},
      {"lifting breaking, stand-alone", head + "6", WaveCopy::standalone,
       "WARNING: Wave option iwvbk 6 (Lifting Breaking) has no breaking cap"},
      {"solver 9", head + "0 0 0 0 0 0 9", WaveCopy::inline_copy,
       "No linear solver runs: each column keeps the first estimate of its coefficients."},
      {"fast mode -5", "-5 0 0 0", WaveCopy::inline_copy, "-5 runs it with wind input, as -1 does."},
      {"infragravity variant 3", head + "0 0 3", WaveCopy::inline_copy,
       "It switches the infragravity waves on with the variant terms of 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put("o.std", lines({c.line}));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(w().units.opts.open("o.std"));
    // Called directly and not through read_options, which does not pass a copy on. The cell lists
    // are left unread, as the warnings come from this stage.
    EXPECT_TRUE(wave_read_option_file(m(), c.copy));
    w().units.opts.close();
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find(c.expected), std::string::npos) << screen;
    EXPECT_NE(screen.find("File: o.std, line 1"), std::string::npos) << screen;
    std::size_t n = 0;
    // Each search starts one character past the last hit, so every warning is counted once; a
    // second one for the same value fails the test.
    for (std::size_t at = screen.find("WARNING:"); at != std::string::npos; at = screen.find("WARNING:", at + 1)) ++n;
    EXPECT_EQ(n, 1u) << screen;
  }
  // The same iwvbk 6 that warns in the stand-alone copy above must stay silent here.
  put("o.std", lines({head + "6"}));
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(w().units.opts.open("o.std"));
  wave_read_option_file(m(), WaveCopy::inline_copy);
  w().units.opts.close();
  EXPECT_EQ(::testing::internal::GetCapturedStdout().find("WARNING"), std::string::npos)
      << "the inline copy caps the heights of every formula";
}

TEST_F(OptionsTest, CellOutsideTheGridIsRefused) {
  // The fifth value, kout 1, promises one cell; its i of 11 lies beyond the 10 columns, while j 2
  // is inside.
  put("bad.std", lines({"1 0 0 0 1", "11 2"}));
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(read_options(m(), "bad.std"), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("bad.std"), std::string::npos) << screen;
  EXPECT_NE(screen.find("11 2"), std::string::npos) << screen;
}

// The second argument of the clamp is the lowest breaking output allowed: with 2, an ibk of 0 is
// raised to 2.
TEST_F(OptionsTest, Clamps) {
  ::testing::internal::CaptureStdout();
  w().akap = 5.0f;
  w().ark = 1.5f;
  w().arkr = 0.9f;
  w().bf = 2.5f;
  w().ibf = 3;
  w().ibk = 0;
  wave_clamp_options(m(), 2);
  EXPECT_EQ(w().akap, 4.0f);
  EXPECT_EQ(w().ark, 1.0f);
  EXPECT_EQ(w().arkr, 0.9f);
  EXPECT_EQ(w().bf, 1.0f);
  EXPECT_EQ(w().ibk, 2);
  // The first call has cut bf to 1, so it is set above the limit again to show that with ibf 0 the
  // result is 0 and not 1.
  w().bf = 2.5f;
  w().ibf = 0;
  wave_clamp_options(m(), 0);
  EXPECT_EQ(w().bf, 0.0f) << "friction off clears bf after its message";
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(" *** diffraction coef akap > 4, reset to 4 ***"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" *** Reset dissipation index to           2 ***"), std::string::npos) << screen;
  // The captured text covers both calls, so neither may report arkr.
  EXPECT_EQ(screen.find("sea reflect"), std::string::npos) << "arkr 0.9 is not clamped";
}

TEST_F(OptionsTest, StdDatWithTenValuesChangesOptionsSevenToTenOnly) {
  put("o.std", lines({"1 1 0 1 0 0 0 0 0 0 1.5 0.1 0.6 0.2 2 0 0 0 1 1 0 0 1 0 0"}));
  // The nines mark places that must not reach the options. The third value, 2, is handed back as
  // the return value while ibk keeps its 0, and the last four go to options 7 to 10.
  put("std.dat", lines({"9 9 2 9 9 9 1 3 2 1"}));
  const Options before = read_options(m(), "o.std");
  ::testing::internal::CaptureStdout();
  const int ibkmin = wave_read_std_dat(m());
  ::testing::internal::GetCapturedStdout();
  // Taken from the model as it stands; reading o.std again would overwrite what the override file
  // has set.
  const Options after = taken(w());
  EXPECT_EQ(ibkmin, 2);
  for (int k = 0; k < 22; ++k) {
    // Positions 6 to 9 are options 7 to 10. All four were 0 in o.std, so each of the new values 1
    // 3 2 1 is a visible change.
    const bool changed = k >= 6 && k <= 9;
    if (!changed) {
      EXPECT_EQ(after.ints[k], before.ints[k]) << "option index " << k;
    }
  }
  EXPECT_EQ((std::vector<int>{after.ints[6], after.ints[7], after.ints[8], after.ints[9]}),
            (std::vector<int>{1, 3, 2, 1}));
  EXPECT_EQ(after.reals, before.reals);
}

TEST_F(OptionsTest, DefaultEchoRecords) {
  wave_option_defaults(m());
  // Three pairs of a heading and its values, then an empty record, compared character by
  // character, so the spacing counts as well. By default iprp and iproc are the only integers that
  // are not 0.
  const std::vector<std::string> expected = {
      " iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr",
      "  1       0       0       0       0       0       0       0       0       0",
      " akap    bf      ark     arkr   iwvbk    nonln    igrav   irunup  imud    iwnd ",
      " 1.0000  0.0000  0.5000  0.3000   0       0       0       0       0       0",
      " isolv   ikova   iproc   iview   iroll",
      "  0       0       1       0       0",
      ""};
  EXPECT_EQ(wave_option_echo(m()), expected);
}

TEST_F(OptionsTest, ThreadCountRules) {
  w().isolv = 1;
  w().iproc = 8;
  wave_set_threads(m(), WaveCopy::inline_copy);
  EXPECT_EQ(w().iproc, 1) << "the ADI solver runs on one thread";
  // With the solver set back to 0, the 1 thread expected next can come only from the rule for a
  // count of 0.
  w().isolv = 0;
  w().iproc = 0;
  wave_set_threads(m(), WaveCopy::inline_copy);
  EXPECT_EQ(w().iproc, 1);
}

}  // namespace
}  // namespace zeb::test
