// DEK ASCII super, coordinate and dataset files: golden texts on a three-cell
// grid, the table of first-write cases, and round trips through the DEK
// dataset reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/model.h"
#include "core/run_stopped.h"
#include "input/in_lib.h"
#include "output/out_dek.h"
#include "out_test_util.h"
#include "support/grids.h"

namespace fs = std::filesystem;
using namespace zeb;

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison or a count of 0, not as an error here.
std::string slurp(const std::string& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fresh_dir(const std::string& name) {
  const std::string dir = zeb::test::fresh_dir(name);
  // An output stream creates files but no directories, so the folder has to exist before the first
  // write.
  fs::create_directories(dir + "/ASCII_Solutions");
  return dir;
}

// Three cells of 100 m in a row (centres (50,50), (150,50), (250,50)) at
// azimuth 30 with the origin at (1000, 2000); start 2000-01-01 00:00.
void three_cells(Model& m, const std::string& dir) {
  out_test::start_model(m, dir);
  testgrids::build_cartesian(m, {100.0f, 100.0f, 100.0f}, {100.0f});
  m.geo.azimuth = 30.0f;
  m.geo.xorigin = 1000.0f;
  m.geo.yorigin = 2000.0f;
  m.com.reftime = out_reference_time(m);
}

// The search moves on by one character, so overlapping matches count, and so do matches inside
// longer words: DATA is also found in DATASET.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Stands for a cell without a value; the DEK writers under test put -999. in its place.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(DekFiles, CoordinateFileListsTheCellsLastFirstInWorldCoordinates) {
  const std::string dir = fresh_dir("xy");
  Model m;
  three_cells(m, dir);
  ASSERT_EQ(m.geo.ncells, 3);
  // The blanks at the end of both arguments must be trimmed: the file is bay.xy and the set is
  // named "bay".
  WRITE_XY_FILE(m, dir + "/ASCII_Solutions/bay   ", "bay  ");
  // Cell 2 at (150, 50): 150 cos30 + 1000 - 50 sin30 = 1104.904, 150 sin30 + 2000 + 50 cos30 = 2118.301.
  EXPECT_EQ(slurp(dir + "/ASCII_Solutions/bay.xy"),
            "SCAT2D\n"
            "BEGSET\n"
            "NAME  \"bay\"\n"
            "ID 17255\n"
            "DELEV 0.0\n"
            "IXY      3\n"
            "       3     1191.506     2168.301\n"
            "       2     1104.904     2118.301\n"
            "       1     1018.301     2068.301\n"
            "ENDSET\n");
}

TEST(DekFiles, ScalarDatasetGoldenTextOverThreeSteps) {
  const std::string dir = fresh_dir("scal");
  Model m;
  three_cells(m, dir);
  const std::string prefix = dir + "/ASCII_Solutions/bay";
  // Needed before any dataset: the first write of a dataset adds its DATA line to this super file,
  // and the run stops if the file is not there.
  WRITE_SUP_FILE(m, prefix);
  const float vals[3] = {1.234567f, -0.0045f, kNaN};
  // The first pass writes the header; the later ones add a step ahead of the closing ENDDS, so the
  // header and ENDDS each appear once.
  for (float t : {0.0f, 12.5f, 25.0f}) {
    m.com.timehrs = t;
    WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", vals);
  }
  // Each value takes 12 columns with five decimals, so 1.234567 becomes 1.23457E+00, and the NaN
  // of the third cell becomes -999. in the same width.
  const std::string step12 =
      "TS 0      12.5000\n"
      " 1.23457E+00\n"
      "-4.50000E-03\n"
      "       -999.\n";
  EXPECT_EQ(slurp(prefix + "_eta.dat"),
            "DATASET\n"
            "OBJTYPE \"scat2d\"\n"
            "BEGSCL\n"
            "OBJID 17255\n"
            "ND      3\n"
            "NC      3\n"
            "NAME \"Water_Elevation\"\n"
            "RT_JULIAN      990923.500\n"
            "TIMEUNITS hours\n"
            "TS 0       0.0000\n"
            " 1.23457E+00\n-4.50000E-03\n       -999.\n" +
                step12 +
                "TS 0      25.0000\n"
                " 1.23457E+00\n-4.50000E-03\n       -999.\n"
                "ENDDS\n");
  // Three steps were written, yet the dataset is listed once.
  EXPECT_EQ(slurp(prefix + "_sol.sup"), "SUPER\nSCAT2D    \"" + prefix + ".xy\"\nDATA    \"" + prefix + "_eta.dat\"\n");
}

TEST(DekFiles, VectorLinesAreTurnedToWorldAxes) {
  const std::string dir = fresh_dir("vec");
  Model m;
  three_cells(m, dir);
  const std::string prefix = dir + "/ASCII_Solutions/bay";
  WRITE_SUP_FILE(m, prefix);
  m.com.timehrs = 1.0f;
  // With azimuth 30, (1, 0) turns to (cos30, sin30) = (0.866, 0.5), and (0, -2) turns to (2 sin30,
  // -2 cos30) = (1, -1.732). In the second cell only u is NaN, but both components must be written
  // as -999.
  const float u[3] = {1.0f, kNaN, 0.0f}, v[3] = {0.0f, 2.0f, -2.0f};
  WRITE_VEC_DAT_FILE(m, prefix, "Current_Velocity", "vel", u, v);
  EXPECT_EQ(slurp(prefix + "_vel.dat"),
            "DATASET\n"
            "OBJTYPE \"scat2d\"\n"
            "BEGVEC\n"
            "VECTYPE 0\n"
            "OBJID 17255\n"
            "ND      3\n"
            "NC      3\n"
            "NAME \"Current_Velocity\"\n"
            "RT_JULIAN      990923.500\n"
            "TIMEUNITS hours\n"
            "TS 0       1.0000\n"
            " 8.66025E-01  5.00000E-01\n"
            "       -999.       -999.\n"
            " 1.00000E+00 -1.73205E+00\n"
            "ENDDS\n");
}

TEST(DekFiles, DebugModeWritesTheDummyCellsToo) {
  const std::string dir = fresh_dir("debug");
  Model m;
  three_cells(m, dir);
  m.diag.debug_mode = true;
  // Without dummy cells beyond the three real ones the test could not tell the two modes apart.
  ASSERT_GT(m.geo.ncellsD, 3);
  EXPECT_EQ(dek_count(m), m.geo.ncellsD);
  WRITE_XY_FILE(m, dir + "/ASCII_Solutions/bay", "bay");
  const std::string xy = slurp(dir + "/ASCII_Solutions/bay.xy");
  // The count stands right-aligned in six columns, so the padding depends on its number of digits.
  EXPECT_NE(xy.find("IXY " + std::string(6 - std::to_string(m.geo.ncellsD).size(), ' ') +
                    std::to_string(m.geo.ncellsD) + "\n"),
            std::string::npos);
  // Seven lines are not cells: SCAT2D, BEGSET, NAME, ID, DELEV, IXY and ENDSET.
  EXPECT_EQ(count_of(xy, "\n") - 7, m.geo.ncellsD);
}

// The first write of a dataset file in a run, by the state of the files before it.
struct FirstWriteCase {
  // Used in the directory name and as the name of the test case, so it must be unique and hold
  // only letters, digits and underscores.
  const char* what;
  bool old_file;        // a dataset file of an earlier run exists (one step at 1 h, not listed)
  bool old_listed;      // the new super file already lists it
  float time;           // time of the first write [h]
  int steps;            // steps in the file afterwards
  int data_lines;       // DATA lines naming it in the super file afterwards
};

class DekFirstWrite : public ::testing::TestWithParam<FirstWriteCase> {};

TEST_P(DekFirstWrite, ReplacesOrAppendsAndListsOnce) {
  const auto& c = GetParam();
  // A directory for each case, since a dataset left by another case would count as an old file.
  const std::string dir = fresh_dir(std::string("first_") + c.what);
  Model m;
  three_cells(m, dir);
  const std::string prefix = dir + "/ASCII_Solutions/bay";
  const std::string file = prefix + "_eta.dat";
  const float vals[3] = {1.0f, 2.0f, 3.0f};
  if (c.old_file) {
    // The earlier run has a model of its own, so that the write through m below is still the first
    // one of its run.
    Model earlier;
    three_cells(earlier, dir);
    WRITE_SUP_FILE(earlier, prefix);
    earlier.com.timehrs = 1.0f;
    WRITE_SCAL_DAT_FILE(earlier, prefix, "Water_Elevation", "eta", vals);
  }
  // Starts the super file afresh, which drops the DATA line of the earlier run; otherwise the
  // listed cases would end with two.
  WRITE_SUP_FILE(m, prefix);
  if (c.old_listed) {
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // writer looks for it.
    std::ofstream(prefix + "_sol.sup", std::ios::app) << "DATA    \"" << file << "\"\n";
  }
  m.com.timehrs = c.time;
  WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", vals);
  // The second write must append in every case. A first write at 0 h replaces the old file, which
  // leaves 2 steps; one at 3 h keeps the old step, which gives 1 + 2 = 3.
  m.com.timehrs = c.time + 1.0f;
  WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", vals);
  const std::string text = slurp(file);
  EXPECT_EQ(count_of(text, "TS 0"), c.steps) << text;
  // Appending must neither repeat the header nor leave the old ENDDS in the middle of the file.
  EXPECT_EQ(count_of(text, "DATASET"), 1);
  EXPECT_EQ(count_of(text, "ENDDS"), 1);
  EXPECT_EQ(count_of(slurp(prefix + "_sol.sup"), "\"" + file + "\""), c.data_lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DekFirstWrite,
    ::testing::Values(FirstWriteCase{"new_at_0", false, false, 0.0f, 2, 1},
                      FirstWriteCase{"new_later", false, false, 3.0f, 2, 1},
                      FirstWriteCase{"old_at_0", true, false, 0.0f, 2, 1},
                      FirstWriteCase{"old_at_0_listed", true, true, 0.0f, 2, 1},
                      // A continued run appends to the old file and lists it in its new super file.
                      FirstWriteCase{"old_later", true, false, 3.0f, 3, 1},
                      FirstWriteCase{"old_later_listed", true, true, 3.0f, 3, 1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DekFiles, HotStartFilesHoldOneStepAndGoToTheirOwnSuperFile) {
  const std::string dir = fresh_dir("hot");
  fs::create_directories(dir + "/ASCII_HotStart");
  Model m;
  three_cells(m, dir);
  const std::string hot = dir + "/ASCII_HotStart/bay";
  // The hot start super file is named without the _sol ending and is made by hand here, because
  // WRITE_SUP_FILE makes the solution one.
  std::ofstream(hot + ".sup") << "SUPER\nSCAT2D    \"" << hot << ".xy\"\n";
  const std::string sol = dir + "/ASCII_Solutions/HotStartTest";  // a case named after the word
  WRITE_SUP_FILE(m, sol);
  const float vals[3] = {1.0f, 2.0f, 3.0f};
  for (float t : {1.0f, 2.0f, 3.0f}) {
    m.com.timehrs = t;
    // The kind of file is passed as an argument. It cannot be told from the path, as the solution
    // case here also holds the word HotStart.
    WRITE_SCAL_DAT_FILE(m, hot, "Water_Elevation", "eta", vals, DekFile::hot_start);
    WRITE_VEC_DAT_FILE(m, hot, "Current_Velocity", "vel", vals, vals, DekFile::hot_start);
    WRITE_SCAL_DAT_FILE(m, sol, "Water_Elevation", "eta", vals);
  }
  EXPECT_EQ(count_of(slurp(hot + "_eta.dat"), "TS 0"), 1);
  // The step that remains is the last of the three, so each hot start write replaces the one
  // before.
  EXPECT_NE(slurp(hot + "_eta.dat").find("TS 0       3.0000"), std::string::npos);
  EXPECT_EQ(count_of(slurp(hot + "_vel.dat"), "TS 0"), 1);
  // One line for eta and one for vel, although each file was rewritten three times.
  EXPECT_EQ(count_of(slurp(hot + ".sup"), "DATA"), 2);
  // The solution file of a case whose name holds "HotStart" keeps every step.
  EXPECT_EQ(count_of(slurp(sol + "_eta.dat"), "TS 0"), 3);
  const std::string solsup = slurp(sol + "_sol.sup");
  EXPECT_EQ(count_of(solsup, "DATA"), 1);
  EXPECT_EQ(count_of(solsup, "ASCII_HotStart"), 0);
}

TEST(DekFiles, AlreadyListedComparesTheWholeQuotedName) {
  const std::string dir = fresh_dir("names");
  Model m;
  three_cells(m, dir);
  // A prefix long enough to put the name past column 200.
  const std::string sub = dir + "/ASCII_Solutions/" + std::string(120, 'd');
  fs::create_directories(sub);
  const std::string prefix = sub + "/" + std::string(90, 'b');
  const std::string file = prefix + "_eta.dat";
  // Guards the premise: the directory and prefix alone give 120 + 90 characters, which puts the
  // name past the limit being tested.
  ASSERT_GT(file.size(), 200u);
  WRITE_SUP_FILE(m, prefix);
  // A longer name ending in this one does not count as listing it.
  std::ofstream(prefix + "_sol.sup", std::ios::app) << "DATA    \"x" << file << "\"\n";
  const float vals[3] = {1.0f, 2.0f, 3.0f};
  m.com.timehrs = 1.0f;
  WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", vals);
  const std::string sup = slurp(prefix + "_sol.sup");
  // The line added by hand ends in the same characters and the same closing quote. Only a
  // comparison that includes the opening quote finds the dataset unlisted and adds this line.
  EXPECT_NE(sup.find("DATA    \"" + file + "\"\n"), std::string::npos) << sup;
  EXPECT_NE(sup.find("SCAT2D    \"" + prefix + ".xy\"\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(file));
}

TEST(DekFiles, MissingSuperFileStopsTheRunBeforeTheDatasetIsCreated) {
  const std::string dir = fresh_dir("nosup");
  Model m;
  three_cells(m, dir);
  const std::string prefix = dir + "/ASCII_Solutions/bay";
  const float vals[3] = {1.0f, 2.0f, 3.0f};
  m.com.timehrs = 1.0f;
  ::testing::internal::CaptureStdout();
  // No super file has been written, so the writer must stop here instead of leaving a dataset that
  // nothing lists.
  EXPECT_THROW(WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", vals), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find(prefix + "_sol.sup"), std::string::npos) << screen;
  // Shows the order of the steps: the super file is checked before the dataset file is opened for
  // writing.
  EXPECT_FALSE(fs::exists(prefix + "_eta.dat"));
}

TEST(DekFiles, DatasetsReadBackThroughTheDekReader) {
  const std::string dir = fresh_dir("readback");
  Model m;
  three_cells(m, dir);
  const std::string prefix = dir + "/ASCII_Solutions/bay";
  WRITE_SUP_FILE(m, prefix);
  // One row for each step. The values run from about 1e-7 to 3e5, with negatives, a zero and a
  // NaN, to try the number format over a wide range.
  const float s[3][3] = {{0.5f, -1.25e-7f, 3.0e5f}, {kNaN, 2.0f, 0.0f}, {-7.0f, 8.5f, 1.0e-3f}};
  const float u[3] = {0.3f, -0.2f, 1.5f}, v[3] = {0.1f, 0.4f, -0.5f};
  const float times[3] = {0.0f, 0.25f, 1.75f};
  for (int k = 0; k < 3; ++k) {
    m.com.timehrs = times[k];
    // Writes to the two files alternate, so each must keep its own header and its own series of
    // steps.
    WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", s[k]);
    WRITE_VEC_DAT_FILE(m, prefix, "Current_Velocity", "vel", u, v);
  }
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> scal;
  std::vector<VECDATTYPE> vec;
  READ_DAT(m, prefix + "_eta.dat", nscal, scal, nvec, vec);
  ASSERT_EQ(nscal, 1);
  ASSERT_EQ(nvec, 0);
  EXPECT_EQ(scal[0].name, "Water_Elevation");
  EXPECT_EQ(scal[0].nd, 3);
  EXPECT_EQ(scal[0].ntimes, 3);
  EXPECT_DOUBLE_EQ(scal[0].rt_julian, 990923.5);
  EXPECT_EQ(scal[0].timeunits, "hours");
  for (int k = 1; k <= 3; ++k) {
    // The reader's arrays count from 1, the test's own from 0.
    EXPECT_FLOAT_EQ(scal[0].times(k), times[k - 1]);
    for (int i = 1; i <= 3; ++i) {
      const float want = std::isnan(s[k - 1][i - 1]) ? -999.0f : s[k - 1][i - 1];
      // Five decimals after the leading digit leave a relative rounding error of at most 5e-6. For
      // an expected 0 the tolerance is 0 too, so a zero must come back exactly.
      EXPECT_NEAR(scal[0].val(i, k), want, 5e-6 * std::fabs(want)) << "step " << k << " value " << i;
    }
  }
  // Counting starts again at 0 for the velocity file, so the 1 expected below is its own dataset.
  nscal = nvec = 0;
  READ_DAT(m, prefix + "_vel.dat", nscal, scal, nvec, vec);
  ASSERT_EQ(nvec, 1);
  const float a = 30.0f * 3.14159265f / 180.0f;
  for (int i = 1; i <= 3; ++i) {
    // The turn is worked out again here from the local components. Cell 1: 0.3 cos30 - 0.1 sin30 =
    // 0.210 and 0.3 sin30 + 0.1 cos30 = 0.237. The last index of val below picks the third step.
    const float wx = u[i - 1] * std::cos(a) - v[i - 1] * std::sin(a);
    const float wy = u[i - 1] * std::sin(a) + v[i - 1] * std::cos(a);
    // The speed is unchanged by the turn, and the world components are the turned local ones.
    EXPECT_NEAR(vec[0].val(i, 1, 3), wx, 1e-5);
    EXPECT_NEAR(vec[0].val(i, 2, 3), wy, 1e-5);
  }
  const std::string sup = slurp(prefix + "_sol.sup");
  EXPECT_EQ(count_of(sup, "_eta.dat\""), 1);
  EXPECT_EQ(count_of(sup, "_vel.dat\""), 1);
}

TEST(DekFiles, OlderScalarWriterAsItWas) {
  const std::string dir = fresh_dir("older");
  Model m;
  three_cells(m, dir);
  const std::string sp = dir + "/sup";
  WRITE_SUP_FILE(m, sp);
  const std::string stem = dir + "/run";
  // Two values against a header count of 7: the writer takes the number of value lines and the ND
  // and NC count as separate arguments.
  const float vals[2] = {1.5f, kNaN};
  const int flags[2] = {1, 0};
  // With flags the step is marked TS 1 and the flags come before the values; the next call passes
  // none and gives TS 0. The call at time 0 writes the header, and the one at 2 h only appends.
  DEK_WRITE_DAT_SCAL(m, sp, "z", stem, 2451544.5, 0.0, 2, 7, vals, flags);
  DEK_WRITE_DAT_SCAL(m, sp, "z", stem, 2451544.5, 2.0, 2, 7, vals);
  // Unlike the newer writer, this one puts the file stem in NAME and leaves TIMEUNITS without a
  // unit.
  EXPECT_EQ(slurp(stem + "_z.dat"),
            "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nOBJID 17255\nND      7\nNC      7\nNAME \"" + stem +
                "\"\nRT_JULIAN     2451544.500\nTIMEUNITS\n"
                "TS 1       0.0000\n1\n0\n 1.50000E+00\n       -999.\n"
                "TS 0       2.0000\n 1.50000E+00\n       -999.\nENDDS\n");
  // Every header write lists the file again.
  DEK_WRITE_DAT_SCAL(m, sp, "z", stem, 2451544.5, 0.0, 2, 7, vals);
  // One line from each call at time 0; the call at 2 h wrote no header and added none.
  EXPECT_EQ(count_of(slurp(sp + "_sol.sup"), "DATA"), 2);
}
