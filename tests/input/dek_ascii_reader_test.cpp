// DEK ASCII dataset files: round trips through the writer's layout, the
// documented quirks of the block reader, and malformed files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/model.h"
#include "input/in_lib.h"
#include "input_fixtures.h"
#include "utilities/text_tools.h"

using namespace zeb;
using zeb::test::DekStep;
using zeb::test::dek_block;
using zeb::test::QuietModel;

namespace {

// Stands for a missing value in the fixtures. The block writer tests for it with isnan and puts
// -999 in its place, so -999 is what a reader gives back.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// One file holds a scalar and a vector block, and READ_DAT must sort them into its two lists by
// BEGSCL and BEGVEC. Each block brings its own DATASET and OBJTYPE lines, so file-level cards also
// turn up between blocks.
TEST(DekAscii, ScalarAndVectorRoundTripThroughTheWriterLayout) {
  QuietModel q("dek_roundtrip");
  // Values with at most six significant digits come back exactly.
  const std::vector<DekStep> scal = {{0.0, {1.5f, -0.0045f, 0.0f}, {}, {}},
                                     {0.5, {2.25f, 123456.0f, -7.0f}, {}, {}},
                                     {12.5, {3.0f, 1.0e-7f, kNaN}, {}, {}}};
  // The second x component is not a number, so the writer puts -999 in both columns and drops the
  // matching y. The 9.0 therefore does not reach the file.
  const std::vector<DekStep> vec = {{1.0, {0.5f, kNaN}, {-0.25f, 9.0f}, {}}, {2.0, {1.0f, 2.0f}, {3.0f, 4.0f}, {}}};
  const std::string file = q.write("bay_eta.dat", dek_block(false, "Water_Elevation", 2455211.5, scal) +
                                                      dek_block(true, "Current Velocity", 2455211.25, vec));
  // Starting from -1 shows that READ_DAT sets both counts itself and does not add to what the
  // caller passed in.
  int nscal = -1, nvec = -1;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  READ_DAT(q.m, file, nscal, s, nvec, v);
  ASSERT_EQ(nscal, 1);
  ASSERT_EQ(nvec, 1);
  // The sizes are asserted, not just expected, because s[0] and v[0] below would read past the end
  // of an empty list.
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(v.size(), 1u);

  const SCALDATTYPE& a = s[0];
  EXPECT_EQ(a.name, "Water_Elevation");
  EXPECT_EQ(a.nd, 3);
  EXPECT_EQ(a.nc, 3);
  EXPECT_EQ(a.ntimes, 3);
  EXPECT_EQ(a.objtype, 0);  // the file-level OBJTYPE is not the block's
  EXPECT_TRUE(a.rtflag);
  EXPECT_EQ(a.rt_julian, 2455211.5);
  EXPECT_EQ(a.timeunits, "hours");
  EXPECT_EQ(a.istat, 0);
  // No step here carries flags (each step line has switch 0), so the status array must stay
  // unallocated. The next test covers the other case.
  EXPECT_FALSE(a.stat.allocated());
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(a.times(k), static_cast<float>(scal[k - 1].time));
    for (int i = 1; i <= 3; ++i) {
      const float want = scal[k - 1].v1[i - 1];
      // The writer's format keeps one digit before the point and five after, so 123456 goes out as
      // 1.23456E+05 and exact comparison holds. A wanted NaN has to be swapped for -999 first,
      // since NaN compares unequal even to itself.
      EXPECT_EQ(a.val(i, k), std::isnan(want) ? -999.0f : want) << "value " << i << " step " << k;
    }
  }

  const VECDATTYPE& b = v[0];
  EXPECT_EQ(b.name, "Current Velocity");
  EXPECT_EQ(b.nd, 2);
  EXPECT_EQ(b.ntimes, 2);
  EXPECT_EQ(b.rt_julian, 2455211.25);
  EXPECT_FLOAT_EQ(b.times(2), 2.0f);
  // The indices run value, component, step. So val(1, 2, 1) is the first y of step 1, -0.25, and
  // val(2, 1, 2) is the second x of step 2, 2.0.
  EXPECT_EQ(b.val(1, 1, 1), 0.5f);
  EXPECT_EQ(b.val(1, 2, 1), -0.25f);
  EXPECT_EQ(b.val(2, 1, 1), -999.0f);  // not-a-number written as -999 twice
  EXPECT_EQ(b.val(2, 2, 1), -999.0f);
  EXPECT_EQ(b.val(1, 1, 2), 1.0f);
  EXPECT_EQ(b.val(2, 1, 2), 2.0f);
  EXPECT_EQ(b.val(1, 2, 2), 3.0f);
  EXPECT_EQ(b.val(2, 2, 2), 4.0f);
}

TEST(DekAscii, StatusFlagsArePerStepAndStepsWithoutFlagsGetOne) {
  QuietModel q("dek_flags");
  // Step 1 without flags, step 2 with, step 3 without.
  const std::vector<DekStep> steps = {{1.0, {1.0f, 2.0f}, {}, {}},
                                      {2.0, {3.0f, 4.0f}, {}, {0, 1}},
                                      {3.0, {5.0f, 6.0f}, {}, {}}};
  const std::string file = q.write("flags.dat", dek_block(false, "depth", 0.0, steps));
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  READ_DAT(q.m, file, nscal, s, nvec, v);
  ASSERT_EQ(nscal, 1);
  const SCALDATTYPE& a = s[0];
  ASSERT_TRUE(a.stat.allocated());
  EXPECT_EQ(a.stat.size(1), 2);
  EXPECT_EQ(a.stat.size(2), 3);
  // Step 1 is read before any flags have been met, yet it must show ones once step 2 brings the
  // array into being.
  EXPECT_EQ(a.stat(1, 1), 1);
  EXPECT_EQ(a.stat(2, 1), 1);
  EXPECT_EQ(a.stat(1, 2), 0);
  EXPECT_EQ(a.stat(2, 2), 1);
  EXPECT_EQ(a.stat(1, 3), 1);
  EXPECT_EQ(a.istat, 0);  // the switch of the last step line
  // Step 2 has two flag lines, 0 and 1, ahead of its values 3 and 4. Had the flags been taken for
  // values, val(1, 2) would be 0.
  EXPECT_EQ(a.val(1, 2), 3.0f);
  EXPECT_EQ(a.val(2, 3), 6.0f);
}

TEST(DekAscii, HandWrittenBlockWithDefaultsOtherCardsAndFreeLayout) {
  QuietModel q("dek_free");
  // No RT_JULIAN and no TIMEUNITS; OBJID, lower-case and unknown cards are
  // passed over; values spread over the lines in any layout, with commas.
  const std::string file = q.write("free.dat",
                                   "DATASET\n"
                                   "BEGSCL\n"
                                   "OBJTYPE 3\n"
                                   "OBJID 99\n"
                                   "\n"
                                   "ND 4\n"
                                   "nd 9\n"
                                   "NAME depth\n"
                                   "SOMETHING ELSE\n"
                                   "TS 0 10\n"
                                   "1 2, 3\n"
                                   "4 these words follow the values\n"
                                   "TS 1 20.5\n"
                                   "1 0 0 1\n"
                                   "5 6 7 8\n"
                                   "ENDDS\n"
                                   "a line after the block\n");
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  READ_DAT(q.m, file, nscal, s, nvec, v);
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(nvec, 0);
  const SCALDATTYPE& a = s[0];
  EXPECT_EQ(a.name, "depth");
  // This OBJTYPE stands after BEGSCL and so belongs to the block. In the round trip the card
  // stands before it and leaves objtype at 0.
  EXPECT_EQ(a.objtype, 3);
  // The later "nd 9" must not replace the 4: card names count only in upper case. With 9 the
  // reader would look for nine values in each step.
  EXPECT_EQ(a.nd, 4);
  EXPECT_EQ(a.nc, 0);
  EXPECT_FALSE(a.rtflag);
  EXPECT_EQ(a.rt_julian, -1.0);
  EXPECT_EQ(a.timeunits, "seconds");
  EXPECT_EQ(a.istat, 1);
  ASSERT_EQ(a.ntimes, 2);
  EXPECT_EQ(a.times(1), 10.0f);
  EXPECT_EQ(a.times(2), 20.5f);
  for (int i = 1; i <= 4; ++i) {
    // Step 1 is "1 2, 3" and then "4" with words behind it. The fourth value completes the step,
    // so the rest of that line is dropped and the next line is read as a step line again.
    EXPECT_EQ(a.val(i, 1), static_cast<float>(i));
    EXPECT_EQ(a.val(i, 2), static_cast<float>(i + 4));
    EXPECT_EQ(a.stat(i, 1), 1);
  }
  // The switch 1 on the second step line announces four flags, here all on one line, 1 0 0 1. Only
  // after them come the values 5 to 8.
  EXPECT_EQ(a.stat(1, 2), 1);
  EXPECT_EQ(a.stat(2, 2), 0);
  EXPECT_EQ(a.stat(3, 2), 0);
  EXPECT_EQ(a.stat(4, 2), 1);
}

TEST(DekAscii, BlockWithoutEnddsTakesTheNextBlockIntoItself) {
  QuietModel q("dek_merge");
  std::string first = dek_block(false, "first", 1.0, {{1.0, {1.0f}, {}, {}}});
  // Cuts the last six characters, "ENDDS" and its line end, so that the block stays open when the
  // next one begins.
  first.resize(first.size() - std::string("ENDDS\n").size());  // its ENDDS is lost
  // The second block is written without its file header, so its BEGSCL follows directly on the
  // last value of the first.
  const std::string file = q.write("merge.dat", first + dek_block(false, "second", 2.0, {{2.0, {2.0f}, {}, {}}}, false));
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  READ_DAT(q.m, file, nscal, s, nvec, v);
  ASSERT_EQ(nscal, 1);
  // Cards met later overwrite, which gives the second name and reference time, while steps add up
  // to two. Both blocks have ND 1; a different count after a step would stop the run, as the
  // malformed cases show.
  EXPECT_EQ(s[0].name, "second");
  EXPECT_EQ(s[0].ntimes, 2);
  EXPECT_EQ(s[0].val(1, 2), 2.0f);
  EXPECT_EQ(s[0].rt_julian, 2.0);
}

TEST(DekAscii, OneRecordArrayOfBothKinds) {
  QuietModel q("dek_new");
  const std::string file =
      q.write("both.dat", dek_block(true, "vel", 0.0, {{1.0, {1.0f, 2.0f}, {3.0f, 4.0f}, {}}}) +
                              dek_block(false, "eta", 0.0, {{1.0, {5.0f, 6.0f}, {}, {}}, {2.0, {7.0f, 8.0f}, {}, {}}}));
  int ndat = 0;
  std::vector<DAT_TYPE> d;
  READ_DATNEW(q.m, file, ndat, d);
  // Records keep the file's order, vector first and scalar second, and ncomp tells them apart. A
  // scalar still has the component index, fixed at 1.
  ASSERT_EQ(ndat, 2);
  EXPECT_EQ(d[0].ncomp, 2);
  EXPECT_EQ(d[0].name, "vel");
  EXPECT_EQ(d[0].val(2, 1, 1), 2.0f);
  EXPECT_EQ(d[0].val(2, 2, 1), 4.0f);
  EXPECT_EQ(d[1].ncomp, 1);
  EXPECT_EQ(d[1].ntimes, 2);
  EXPECT_EQ(d[1].val(2, 1, 2), 8.0f);
  EXPECT_EQ(d[1].ispare, 0);
}

TEST(DekAscii, MalformedFilesStopWithTheDatasetName) {
  // The cases built on this header need two values a step and have a quoted name with a blank in
  // it, which the error must give back without the quotes.
  const std::string head = "DATASET\nBEGSCL\nND 2\nNAME \"Water Level\"\n";
  struct Case {
    const char* what;
    std::string text;
    const char* line1;
    const char* line2;
  };
  // In "cut off before any card" no NAME was read, so the second line is a lone blank. In "too few
  // values" ENDDS stands where the second number is due. The count of 2000000000 still fits a
  // signed 32-bit integer (limit 2147483647), so it is the size and not the parsing that is
  // tested.
  const Case cases[] = {
      {"cut off before ENDDS", head + "TS 0 1.0\n1\n2\n", " ERROR: Problem reading scalar dataset:", " Water Level"},
      {"cut off before any card", "BEGSCL\n", " ERROR: Problem reading scalar dataset:", " "},
      {"vector cut off", "BEGVEC\nND 1\nNAME vel\nTS 0 1.0\n1 2\n", " ERROR: Problem reading vector dataset:", " vel"},
      {"too few values", head + "TS 0 1.0\n1\nENDDS\n", " ERROR: Problem reading scalar dataset:", " Water Level"},
      {"a value that is no number", head + "TS 0 1.0\n1\nx\nENDDS\n", " ERROR: Problem reading scalar dataset:",
       " Water Level"},
      {"count changes after the first step", head + "TS 0 1.0\n1\n2\nND 3\nTS 0 2.0\n1\n2\n3\nENDDS\n",
       " ERROR: Problem reading scalar dataset:", " Water Level"},
      {"count changes after the last step", head + "TS 0 1.0\n1\n2\nND 3\nENDDS\n",
       " ERROR: Problem reading scalar dataset:", " Water Level"},
      {"step line without a time", head + "TS 0\n1\n2\nENDDS\n", " ERROR: Problem reading scalar dataset:",
       " Water Level"},
      {"step line with a word for its switch", head + "TS x 1.0\n1\n2\nENDDS\n",
       " ERROR: Problem reading scalar dataset:", " Water Level"},
      {"flags that are no integers", head + "TS 1 1.0\n1\nA\n1\n2\nENDDS\n", " ERROR: Problem reading scalar dataset:",
       " Water Level"},
      {"a word on the block's OBJTYPE", "BEGSCL\nNAME n\nOBJTYPE scat2d\nENDDS\n",
       " ERROR: Problem reading scalar dataset:", " n"},
      {"a step before the count", "BEGSCL\nNAME n\nTS 0 1.0\n1\nENDDS\n", " ERROR: Problem reading scalar dataset:",
       " n"},
      // A count the rest of the file cannot hold: refused before anything is sized by it.
      {"a count of two thousand million", "BEGSCL\nND 2000000000\nNAME n\nTS 1 1.0\n1\n2\nENDDS\n",
       " ERROR: Problem reading scalar dataset:", " n"},
  };
  for (const auto& c : cases) {
    QuietModel q("dek_bad");
    const std::string file = q.write("bad.dat", c.text);
    int nscal = 0, nvec = 0;
    std::vector<SCALDATTYPE> s;
    std::vector<VECDATTYPE> v;
    const auto lines = q.stop_lines([&] { READ_DAT(q.m, file, nscal, s, nvec, v); });
    // A fatal assertion leaves the whole test, so the cases after a failing one are not run;
    // c.what names the one that failed.
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[0], c.line1) << c.what;
    EXPECT_EQ(lines[1], c.line2) << c.what;
    // Calling rfind with position 0 tests for a prefix. The number after "line " is left open on
    // purpose.
    EXPECT_EQ(lines[2].rfind("   File: " + file + ", line ", 0), 0u) << c.what << ": " << lines[2];
  }
}

TEST(DekAscii, SingleListReaderNamesItsOwnMessage) {
  QuietModel q("dek_bad_new");
  // A vector step with ND 1 needs two numbers, and the file ends after one.
  const std::string file = q.write("bad.dat", "BEGVEC\nND 1\nNAME vel\nTS 0 1.0\n1\n");
  int ndat = 0;
  std::vector<DAT_TYPE> d;
  const auto lines = q.stop_lines([&] { READ_DATNEW(q.m, file, ndat, d); });
  ASSERT_GE(lines.size(), 2u);
  // READ_DATNEW reads both kinds into one list, and its message says neither "scalar" nor
  // "vector", unlike the one from READ_DAT.
  EXPECT_EQ(lines[0], " ERROR: Problem reading dataset:");
  EXPECT_EQ(lines[1], " vel");
}

TEST(DekAscii, MissingFileIsReportedAndNotCreated) {
  QuietModel q("dek_missing");
  // Only builds the name; unlike write, path puts nothing on disk.
  const std::string file = q.path("nothing.dat");
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  const auto lines = q.stop_lines([&] { READ_DAT(q.m, file, nscal, s, nvec, v); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " ERROR:  Could not find file: " + file);
  // Guards against an open mode that creates what it cannot find, which would leave an empty file
  // behind and hide the error on a second run.
  EXPECT_FALSE(file_exists(file));
}

TEST(DekAscii, UnreadableFileLevelLineEndsThePassQuietly) {
  QuietModel q("dek_filelevel");
  // A file-level OBJTYPE without its word at the end of the file: the
  // datasets read so far are returned.
  const std::string file = q.write("tail.dat", dek_block(false, "a", 0.0, {{1.0, {1.0f}, {}, {}}}) + "OBJTYPE\n");
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> s;
  std::vector<VECDATTYPE> v;
  READ_DAT(q.m, file, nscal, s, nvec, v);
  ASSERT_EQ(nscal, 1);
  EXPECT_EQ(s[0].name, "a");
}
