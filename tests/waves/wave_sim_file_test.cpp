// The wave simulation file: file names joined to the simulation file's
// folder, the keyword rules and the grid placement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "waves/wave_case_fixture.h"
#include "waves/wave_sim_file.h"

namespace zeb::test {
namespace {

using SimFileTest = WaveCase;

// One simulation file with the check of what it must leave in the wave state. The text is kept as
// separate lines so that the column in which each name begins can be read off the table.
struct SimCase {
  const char* label;
  const char* path;
  std::vector<std::string> text;
  std::function<void(const GLOBAL_INLINE&)> check;
};

// Each case writes its file, has STWFILES read it into the same model and then looks at the wave
// state. Names set by one case are still there when the next begins, so the checks also need every
// call to start again from the default names.
TEST_F(SimFileTest, KeywordsFolderAndPlacement) {
  // Three letters and seven blanks fill columns 1 to 10, so the grid values begin in column 11.
  // With a single blank, as in "ZEB 100.0 200.0 30.0", only "200.0 30.0" lies from column 11 on,
  // two values instead of three, and the header is refused.
  const std::string zeb10 = std::string("ZEB") + std::string(7, ' ');
  const std::vector<SimCase> cases = {
      {"header placement", "a.sim", {zeb10 + "100.0 200.0 30.0"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.x0w[0], 100.0f);
         EXPECT_EQ(w.x0w[1], 200.0f);
         EXPECT_EQ(w.x0w[2], 30.0f);
         // Neighbouring floats near 0.866 lie about 6e-8 apart, so the tolerance of 1e-7 lets the
         // cosine differ by one float step and no more. The angle is given in degrees and x0w
         // keeps it that way.
         EXPECT_NEAR(w.sinaw, 0.5f, 1e-7) << "sin 30";
         EXPECT_NEAR(w.cosaw, 0.8660254f, 1e-7) << "cos 30";
       }},
      {"directories kept, beside the simulation file", "runs/x.sim", {zeb10 + "0 0 0", "DEP   sub/dir/dep.in"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.depfile, "runs/sub/dir/dep.in"); }},
      {"an output with a directory is taken from the working directory", "runs/x.sim",
       {zeb10 + "0 0 0", "WAVE  out/field.out", "RADS  rads.out", "SPEC  \"my spectra.eng\""},
       [](const GLOBAL_INLINE& w) {
         // An input such as DEP gets the folder even when its name has a directory, as the case
         // before shows; of the outputs only the bare rads.out does. The quotes around the SPEC
         // name are dropped and the blank inside it is kept.
         EXPECT_EQ(w.wavefile, "out/field.out");
         EXPECT_EQ(w.radsfile, "runs/rads.out");
         EXPECT_EQ(w.specfile, "runs/my spectra.eng");
       }},
      {"absolute names stand", "runs/x.sim", {zeb10 + "0 0 0", "DEP   /data/grids/dep.in", "BREAK /tmp/b.out"},
       [](const GLOBAL_INLINE& w) {
         EXPECT_EQ(w.depfile, "/data/grids/dep.in");
         EXPECT_EQ(w.brkfile, "/tmp/b.out");
       }},
      {"blank lines are passed over", "x.sim", {zeb10 + "0 0 0", "", "DEP   d.dep", "   "},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.depfile, "d.dep"); }},
      {"SPEC2 and SPEC fill their own slots", "runs/x.sim", {zeb10 + "0 0 0", "SPEC2 two.spc", "SPEC  one.spc"},
       [](const GLOBAL_INLINE& w) {
         // SPEC is also the start of SPEC2. A match on the first four letters alone would send
         // two.spc to specfile, and spec2file would never receive it.
         EXPECT_EQ(w.spec2file, "runs/two.spc");
         EXPECT_EQ(w.specfile, "runs/one.spc");
       }},
      {"SUR fills the water level", "runs/x.sim", {zeb10 + "0 0 0", "SUR   s.eta"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.etafile, "runs/s.eta"); }},
      {"ETA fills the water level", "runs/x.sim", {zeb10 + "0 0 0", "ETA   e.eta"},
       [](const GLOBAL_INLINE& w) { EXPECT_EQ(w.etafile, "runs/e.eta"); }},
      {"set-up file stays, KOVA beside the sim file", "runs/x.sim", {zeb10 + "0 0 0", "KOVA  other.h5"},
       [](const GLOBAL_INLINE& w) {
         // The inline copy does not take the name on the KOVA line: it builds its own from the
         // simulation file, x.sim giving x_out.h5 in the same folder. The set-up name stays
         // without a folder, while the default options name gets one.
         EXPECT_EQ(w.setupfile, "setup.wav");
         EXPECT_EQ(w.kovafile, "runs/x_out.h5");
         EXPECT_EQ(w.optsfile, "runs/options.std");
       }},
      {"a header alone: the default names in the folder", "runs/h.sim", {zeb10 + "1 2 3"},
       [](const GLOBAL_INLINE& w) {
         // A default name is joined to the folder just as a written one is. An earlier case left
         // d.dep here, so this fails if a call keeps old names.
         EXPECT_EQ(w.depfile, "runs/dep.in");
         EXPECT_EQ(w.x0w[2], 3.0f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put(c.path, lines(c.text));
    STWFILES(m(), c.path, WaveCopy::inline_copy);
    c.check(w());
  }
}

// Simulation files that cannot be meant stop the run naming the file, the
// line and what is wrong with it, never a default name the user did not write.
TEST_F(SimFileTest, BadSimFilesStopNamingTheFileAndTheLine) {
  const std::string zeb10 = std::string("ZEB") + std::string(7, ' ');
  // The expected texts are fragments looked for anywhere in the screen output, so their order and
  // the words between them are free.
  struct Bad {
    const char* label;
    std::vector<std::string> text;
    std::vector<std::string> expected;
  };
  // The value 1e38 still fits a float, so reading it succeeds and only the range check can stop
  // it. In the binary case the literal is split after \x7f because the E of ELF would otherwise be
  // taken as another hex digit.
  const std::vector<Bad> cases = {
      {"empty", {}, {"The wave simulation file is empty.", "File: runs/b.sim"}},
      {"one blank after the model word", {"ZEB 100.0 200.0 30.0", "DEP   x.dep"},
       {"the header does not give the grid origin x, y and angle", "Line 1: ZEB 100.0 200.0 30.0"}},
      {"a grid angle NaN", {zeb10 + "0 0 NaN"}, {"the header does not give the grid origin", "Line 1:"}},
      {"binary", {std::string("\x7f" "ELF\x02\x01\x01", 7)}, {"the header does not give the grid origin"}},
      {"origin of 1e38", {zeb10 + "1e38 0 0"}, {"the grid origin x lies beyond +-1e10 m: 1e+38"}},
      {"origin y of -1e30", {zeb10 + "0 -1e30 0"}, {"the grid origin y lies beyond +-1e10 m: -1e+30"}},
      {"grid angle of 1e38", {zeb10 + "0 0 1e38"}, {"the grid angle lies beyond -360 to 360 degrees: 1e+38"}},
      {"a repeat past the three values", {zeb10 + "2000000000*0.0"}, {"the header does not give the grid origin"}},
      {"name in column 5", {zeb10 + "0 0 0", "DEP beach.dep"},
       {"the file name must begin in column 7 or later", "Line 2: DEP beach.dep"}},
      {"long keyword", {zeb10 + "0 0 0", "RADSTRESS radstress"},
       {"the keyword runs past column 6: the file name must begin in column 7 or later", "Line 2: RADSTRESS"}},
      {"keyword without a name", {zeb10 + "0 0 0", "OPTS"}, {"no file name after the keyword", "Line 2: OPTS"}},
      {"name holding a blank", {zeb10 + "0 0 0", "DEP   my grid.dep"},
       {"text after the file name: grid.dep (write a name that holds blanks in quotes)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put("runs/b.sim", lines(c.text));
    ::testing::internal::CaptureStdout();
    // EXPECT_THROW catches the exception, so the capture is closed below even when the run stops.
    // A capture left open would make the next case's CaptureStdout abort the test program.
    EXPECT_THROW(STWFILES(m(), "runs/b.sim", WaveCopy::inline_copy), RunStopped);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("runs/b.sim"), std::string::npos) << screen;
    for (const auto& e : c.expected) EXPECT_NE(screen.find(e), std::string::npos) << e << "\n" << screen;
  }
}

// Stored simulation files: comments, blank lines and spelt-out keywords are
// read, a line that names no file is passed over with a warning naming the
// line, and after another model's word the default names are used.
TEST_F(SimFileTest, StoredFormsAreReadAndLinesThatNameNothingWarned) {
  struct Stored {
    const char* label;
    std::vector<std::string> text;
    const char* depfile;
    std::vector<std::string> warnings;  // empty: no warning at all
  };
  // DEPTH and WAVES still end before column 7, so the name begins where it should and they count
  // as DEP and WAVE; RADSTRESS in the test above runs past that column and stops the run. Where
  // the only DEP line is passed over, the default runs/dep.in is expected.
  const std::vector<Stored> cases = {
      {"comments and blank lines", {"ZEB       0 0 0", "! grids", "# made by hand", "", "DEP   c.dep", "  ! end"},
       "runs/c.dep", {}},
      {"a spelt-out keyword", {"ZEB       0 0 0", "DEPTH beach.dep", "WAVES w.out"}, "runs/beach.dep", {}},
      {"misspelt keyword", {"ZEB       0 0 0", "DPE   x.dep", "DEP   d.dep"}, "runs/d.dep",
       {"A line of the wave simulation file names no file; it is passed over:", "File: runs/s.sim, line 2: DPE   x.dep"}},
      {"lower-case keyword", {"ZEB       0 0 0", "dep   low.dep"}, "runs/dep.in",
       {"File: runs/s.sim, line 2: dep   low.dep"}},
      {"keyword after a blank", {"ZEB       0 0 0", " DEP  late.dep"}, "runs/dep.in",
       {"File: runs/s.sim, line 2:  DEP  late.dep"}},
      {"another model's word", {"zeb       1 2 3", "DEP   y.dep"}, "runs/dep.in",
       {"The model word \"zeb\" of the wave simulation file does not begin with ZEB, PALUN or TORVIK:",
        "File: runs/s.sim, line 1", "The file names after it are not read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    put("runs/s.sim", lines(c.text));
    ::testing::internal::CaptureStdout();
    STWFILES(m(), "runs/s.sim", WaveCopy::inline_copy);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(w().depfile, c.depfile);
    if (c.warnings.empty()) {
      EXPECT_EQ(screen.find("WARNING"), std::string::npos) << screen;
    }
    for (const auto& e : c.warnings) EXPECT_NE(screen.find(e), std::string::npos) << e << "\n" << screen;
  }
  // This reads what the last case left behind, so the case with the header "1 2 3" must stay at
  // the end of the table.
  EXPECT_EQ(w().x0w[2], 3.0f) << "the header of another model's word still places the grid";
}

TEST_F(SimFileTest, AFileNamedTwiceIsWarnedOfAndTheLastNameUsed) {
  put("t.sim", lines({"ZEB       0 0 0", "DEP   a.dep", "SPEC  s.eng", "DEP   b.dep"}));
  ::testing::internal::CaptureStdout();
  STWFILES(m(), "t.sim", WaveCopy::inline_copy);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(w().depfile, "b.dep");
  EXPECT_NE(screen.find("WARNING: The wave simulation file names the DEP file twice:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("File: t.sim, lines 2 and 4"), std::string::npos) << screen;
}

TEST_F(SimFileTest, BackslashFoldersOfTheInlineCopy) {
  const std::string sim = "C:\\runs\\bay\\bay.sim";  // one file name on this system
  put(sim, lines({"ZEB       0 0 0", "DEP   ..\\grids\\bay.dep"}));
  STWFILES(m(), sim, WaveCopy::inline_copy);
  // The folder is everything up to the last backslash, put before the name as it stands: the ".."
  // is kept and not resolved.
  EXPECT_EQ(w().depfile, "C:\\runs\\bay\\..\\grids\\bay.dep");
  EXPECT_EQ(w().kovafile, "C:\\runs\\bay\\bay_out.h5");
  // The same file is read again. The path holds no slash, so for this copy it has no folder and
  // nothing is put before the name.
  STWFILES(m(), sim, WaveCopy::standalone);
  EXPECT_EQ(w().depfile, "..\\grids\\bay.dep") << "the stand-alone copy knows only the slash";
}

TEST_F(SimFileTest, NoneIsComparedWhole) {
  put("none.sim", lines({"ZEB       0 0 0", "DEP   n.dep"}));
  STWFILES(m(), "none", WaveCopy::inline_copy);
  EXPECT_EQ(w().depfile, "dep.in");
  STWFILES(m(), "none.sim", WaveCopy::inline_copy);
  EXPECT_EQ(w().depfile, "n.dep");
}

TEST_F(SimFileTest, StandAloneCopyReadsTheShipTrackKeyword) {
  put("s/x.sim", lines({"ZEB       0 0 0", "SHIPW tracks.txt", "KOVA  k.h5"}));
  STWFILES(m(), "s/x.sim", WaveCopy::standalone);
  EXPECT_EQ(w().setupfile, "s/tracks.txt");
  EXPECT_EQ(w().kovafile, "s/k.h5");
  ::testing::internal::CaptureStdout();
  STWFILES(m(), "s/x.sim", WaveCopy::inline_copy);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(w().setupfile, "setup.wav") << "no ship-track keyword in the inline copy";
  EXPECT_NE(screen.find("WARNING: The inline wave model reads no ship tracks"), std::string::npos) << screen;
}

TEST_F(SimFileTest, MissingSimFileOfAWavesOnlyRunUsesDefaults) {
  m().run.wavepath = "";
  m().run.wavesimfile = "absent.sim";
  ::testing::internal::CaptureStdout();
  const std::string name = GETSIMNAMEFILE(m());
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(name, "none");
  // The whole screen text is compared, so any further message printed on this path fails the test
  // as well.
  EXPECT_EQ(screen, "!ERROR - Simulation file \"absent.sim\" not found, use defaults.\n");
  EXPECT_EQ(read_file(m().run.dgfile).find("absent"), std::string::npos) << "screen only";
}

// With run mode 3 a missing file is not replaced by the default names. The message must give the
// path joined from wavepath and wavesimfile, so that the user sees where the file was looked for.
TEST_F(SimFileTest, MissingSimFileOfACoupledRunStops) {
  m().run.runmode = 3;
  m().run.wavepath = "gone/";
  m().run.wavesimfile = "case.sim";
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(GETWAVEFILENAMES_INLINE(m()), RunStopped);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("gone/case.sim"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zeb::test
