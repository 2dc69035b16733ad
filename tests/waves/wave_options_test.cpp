// The wave option file in its two forms, the override file, the clamps and
// the echo records.
#include <gtest/gtest.h>

#include "waves/wave_case_fixture.h"
#include "waves/wave_options.h"

namespace zeb::test {
namespace {

using OptionsTest = WaveCase;

struct Options {
  std::vector<int> ints;
  std::vector<float> reals;
  std::vector<std::pair<int, int>> kout, nest;
  bool operator==(const Options&) const = default;
};

Options taken(const GLOBAL_INLINE& w) {
  Options o;
  o.ints = {w.iprp,  w.icur,  w.ibk,    w.irs,  w.kout,  w.ibnd,  w.iwetopt, w.ibf,   w.iark,
            w.iarkr, w.iwvbk, w.nonln,  w.igrav, w.irunup, w.imud, w.iwnd,   w.isolv, w.ikova,
            w.iproc, w.iview, w.iroll,  w.inest};
  o.reals = {w.akap, w.bf, w.ark, w.arkr};
  for (const auto& c : w.koutij) o.kout.emplace_back(c.i, c.j);
  for (std::size_t k = 0; k < w.nesti.size(); ++k) o.nest.emplace_back(w.nesti[k], w.nestj[k]);
  return o;
}

Options read_options(Model& m, const std::string& file) {
  auto& w = m.waveglobal;
  EXPECT_TRUE(w.units.opts.open(file));
  const bool free_form = wave_read_option_file(m);
  w.niw = 10;
  w.njw = 10;
  wave_read_cell_lists(m, free_form);
  w.units.opts.close();
  return taken(w);
}

TEST_F(OptionsTest, FreeAndKeywordFormsGiveTheSameOptions) {
  put("free.std", lines({"0 1 2 1 2 1 1 3 2 2 2.5 0.05 0.7 0.2 3 1 1 1 0 1 0 -1 4 2 1", "3 4", "5 6", "1", "7 8"}));
  put("keys.std", lines({"0 !iprp propagation", "1 !icur", "2 !ibre", "1 !irs", "2 !kout selected cells", "3 4 5",
                         "6", "", "1 !ibnd", "1  !iwet", "3  !ibf", "2  !iark (not iarkr)", "2 !iarkr", "2.5 !akap",
                         "0.05 !bf", "0.7 !ark", "0.2 !arkr", "3 !iwvbk", "1 !nonln", "1 !igrav", "1 !irunup",
                         "0 !imud", "1 !iwnd", "0 !isolv", "-1 !ikova", "4 !iproc", "2 !iview", "1 !iroll",
                         "1 !inest", "7 8", "not an option line ends the options", "9 !iprp"}));
  const Options free_form = read_options(m(), "free.std");
  const Options keyword_form = read_options(m(), "keys.std");
  EXPECT_EQ(free_form, keyword_form);
  EXPECT_EQ(keyword_form.ints[8], 2) << "iark";
  EXPECT_EQ(keyword_form.ints[0], 0) << "a line without a keyword ends the options";
  EXPECT_EQ(keyword_form.kout, (std::vector<std::pair<int, int>>{{3, 4}, {5, 6}}));
  EXPECT_EQ(keyword_form.nest, (std::vector<std::pair<int, int>>{{7, 8}}));
}

TEST_F(OptionsTest, ShortFreeLineKeepsTheRestAtDefaults) {
  put("short.std", lines({"0 2 1 1 0 0 1 2 1 1"}));
  const Options o = read_options(m(), "short.std");
  EXPECT_EQ(o.ints[7], 2) << "option 8 read";
  EXPECT_EQ(o.reals, (std::vector<float>{1.0f, 0.0f, 0.5f, 0.3f})) << "options 11-14 at their defaults";
  EXPECT_EQ(o.ints[18], 1) << "iproc default";
}

TEST_F(OptionsTest, FreeTextAndNegativeCellCounts) {
  put("k.std", lines({"!free 3 !iprp is text here", "-2 !kout", "4 !iproc"}));
  const Options o = read_options(m(), "k.std");
  EXPECT_EQ(o.ints[0], 1) << "the !free line is skipped";
  EXPECT_EQ(o.ints[4], -2);
  EXPECT_TRUE(o.kout.empty()) << "a kout below 1 reads no list in keyword form";
  EXPECT_EQ(o.ints[18], 4);
}

TEST_F(OptionsTest, CellOutsideTheGridIsRefused) {
  put("bad.std", lines({"1 0 0 0 1", "11 2"}));
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(read_options(m(), "bad.std"), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("bad.std"), std::string::npos) << screen;
  EXPECT_NE(screen.find("11 2"), std::string::npos) << screen;
}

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
  w().bf = 2.5f;
  w().ibf = 0;
  wave_clamp_options(m(), 0);
  EXPECT_EQ(w().bf, 0.0f) << "friction off clears bf after its message";
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(" *** diffraction coef akap > 4, reset to 4 ***"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" *** Reset dissipation index to           2 ***"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("sea reflect"), std::string::npos) << "arkr 0.9 is not clamped";
}

TEST_F(OptionsTest, StdDatWithTenValuesChangesOptionsSevenToTenOnly) {
  put("o.std", lines({"1 1 0 1 0 0 0 0 0 0 1.5 0.1 0.6 0.2 2 0 0 0 1 1 0 0 1 0 0"}));
  put("std.dat", lines({"9 9 2 9 9 9 1 3 2 1"}));
  const Options before = read_options(m(), "o.std");
  ::testing::internal::CaptureStdout();
  const int ibkmin = wave_read_std_dat(m());
  ::testing::internal::GetCapturedStdout();
  const Options after = taken(w());
  EXPECT_EQ(ibkmin, 2);
  for (int k = 0; k < 22; ++k) {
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
  w().isolv = 0;
  w().iproc = 0;
  wave_set_threads(m(), WaveCopy::inline_copy);
  EXPECT_EQ(w().iproc, 1);
}

}  // namespace
}  // namespace zeb::test
