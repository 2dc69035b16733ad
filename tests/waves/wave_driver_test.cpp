// The wave model's loop over input spectra and passes, seen through a
// recording stand-in for the pass preparation, the solver and the outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/list_reader.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_driver.h"
#include "waves/wave_orient.h"
#include "waves/wave_prepare.h"
#include "waves/wave_run_files.h"
#include "waves/wave_spectra.h"

namespace zeb::test {
namespace {

struct Snapshot {
  int itms, ipass, kdate, niw, njw;
  float e11;
  bool operator==(const Snapshot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "{itms " << s.itms << ", ipass " << s.ipass << ", kdate " << s.kdate << ", grid " << s.niw << "x"
            << s.njw << ", E(1,1) " << s.e11 << "}";
}

class DriverTest : public WaveCase {
 protected:
  // A 3 x 4 grid and a spectrum file of 2 frequencies and 2 directions;
  // record k has the date dates[k] and E(1,1) = k + 1.
  void write_case(const std::string& options, const std::vector<std::string>& dates, bool cut_last = false) {
    put("case.sim", lines({"ZEB       0 0 0", "OPTS  case.std", "DEP   case.dep", "SPEC  case.eng"}));
    put("case.std", options);
    put("case.dep", "3 4 10\n5 5 5\n5 5 5\n5 5 5\n5 5 5\n");
    std::string spec = "2 2\n0.1 0.2\n";
    for (std::size_t k = 0; k < dates.size(); ++k) {
      spec += dates[k] + " 0.0 0.0 0.1 0.0\n" + std::to_string(k + 1) + " 0 0\n";
      if (!(cut_last && k + 1 == dates.size())) spec += "0\n";
    }
    put("case.eng", spec);
    m().run.wavepath = "";
    m().run.wavesimfile = "case.sim";
  }

  // Hooks that record the storage after every pass's outputs; the
  // preparation turns the grid (orientation case 1) as a transposed pass does.
  WaveHooks recording(bool transpose = false) {
    WaveHooks h = wave_default_hooks();
    h.prepare = [transpose](Model& m, bool) {
      auto& w = m.waveglobal;
      if (transpose) wave_local_grid(w, 1);
      return WavePrep::solve;
    };
    h.setin = [this](Model&, int&) { ++solves; };
    h.outfile = [this](Model& m) {
      const auto& w = m.waveglobal;
      passes.push_back({w.itms, w.ipass, w.kdate, w.niw, w.njw, w.ein(1, 1)});
    };
    h.kovaout = [this](Model&) { ++kova; };
    return h;
  }

  std::string run(WaveCopy copy, const WaveHooks& hooks) {
    ::testing::internal::CaptureStdout();
    try {
      wave_run(m(), copy, hooks);
    } catch (...) {
      screen = ::testing::internal::GetCapturedStdout();
      throw;
    }
    screen = ::testing::internal::GetCapturedStdout();
    return screen;
  }

  std::vector<Snapshot> passes;
  int solves = 0, kova = 0;
  std::string screen;
};

const std::string kOptions = "1 0 0 0 0 0 0 0 0 0\n";

TEST_F(DriverTest, EveryRecordIsSolvedOnceInFileOrder) {
  write_case(kOptions, {"2010010100", "12", "1"});
  run(WaveCopy::inline_copy, recording());
  const std::vector<Snapshot> expected = {
      {1, 0, 10100, 3, 4, 1.0f}, {2, 0, 12, 3, 4, 2.0f}, {3, 0, 3, 3, 4, 3.0f}};
  EXPECT_EQ(passes, expected);
  EXPECT_EQ(solves, 3);
  for (const char* line : {" inside time loop, itms =            1\n", " Wave Input Index =   2010010100\n",
                           " Wave Input Index =      12\n", " Wave Input Index =       3\n"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  EXPECT_EQ(screen.find("end of file encountered"), std::string::npos);
}

TEST_F(DriverTest, FullPlaneRunsTwoPassesAndOneKovaOutput) {
  // Waves and wind (iprp 0): with waves only and no second wave file the
  // run would fall back to the half plane.
  write_case("0 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 2 0 0 0 1 1 0 1 1 1 0\n", {"5", "6"});
  run(WaveCopy::inline_copy, recording());
  const std::vector<Snapshot> expected = {
      {1, 1, 5, 3, 4, 1.0f}, {1, 2, 5, 3, 4, 0.0f}, {2, 1, 6, 3, 4, 2.0f}, {2, 2, 6, 3, 4, 0.0f}};
  EXPECT_EQ(passes, expected);
  EXPECT_EQ(solves, 2) << "the wind of the second pass blows from the other side: nothing to solve";
  EXPECT_EQ(kova, 2);
}

TEST_F(DriverTest, TheFirstPassStoresAreTurnedByHalfATurnForTheSecond) {
  // Full-plane run (iview 1) with iwetopt -1: what the first pass leaves in
  // its stores is read by the second pass turned by 180 degrees, cell (i, j)
  // holding what (nic + 1 - i, njc + 1 - j) held; the rest of a store stays.
  write_case("0 0 0 0 0 0 -1 0 0 0 1.0 0.0 0.5 0.3 2 0 0 0 1 1 0 1 1 1 0\n", {"5"});
  int bad = 0, seen = 0;
  WaveHooks h = recording();
  h.outfile = [&](Model& m) {  // the outputs of each pass
    auto& w = m.waveglobal;
    w.nic = 3;
    w.njc = 3;  // an odd count: the middle row turns about its centre
    if (w.ipass == 1) {
      w.pst1a(4, 3) = -1.0f;  // outside the solution grid
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) w.pst1a(i, j) = 10.0f * i + j, w.pst3b(i, j) = -(10.0f * i + j);
    } else {
      ++seen;
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
          const float was = 10.0f * (4 - i) + (4 - j);
          bad += w.pst1a(i, j) != was || w.pst3b(i, j) != -was;
        }
      bad += w.pst1a(4, 3) != -1.0f;
    }
  };
  run(WaveCopy::inline_copy, h);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(bad, 0);
}

TEST_F(DriverTest, DamagedSpectrumFileIsRefusedBeforeAnySpectrumIsSolved) {
  // The second record of case.eng is spoiled: its energy block ends with the
  // file, or holds an item that is no (finite) number.  The file is read
  // through at set-up, so nothing is solved; the run fails, naming the file,
  // the spectrum and the line.
  struct Spoil {
    const char* what;
    std::string last_block;  // the second record's energy block as written
    const char* message;
    int line;  // line named: the header is 1-2, record 1 is 3-5, record 2 starts at 6
  };
  const Spoil spoils[] = {
      {"block cut short", "2 0 0\n", "spectrum 2 ends inside its energies (2 frequencies of 2 directions)", 7},
      {"header cut short", "", "spectrum 2 ends inside its header", 6},
      {"not a number", "2 0 0\nabc\n", "spectrum 2 has an energy that is no finite number: abc", 8},
      {"infinite", "2 0 0\ninf\n", "spectrum 2 has an energy that is no finite number: inf", 8},
      {"overflows", "2 1e999 0\n0\n", "spectrum 2 has an energy that is no finite number: 1e999", 7},
      {"a value more", "2 0 0\n0 9\n", "spectrum 2 has more than its energies (2 frequencies of 2 directions); "
                                         "found after them: 9", 8},
  };
  for (const Spoil& s : spoils) {
    SCOPED_TRACE(s.what);
    passes.clear();
    solves = 0;
    write_case(kOptions, {"1"});
    const std::string header2 = s.last_block.empty() ? "2 0.0 0.0\n" : "2 0.0 0.0 0.1 0.0\n";
    put("case.eng", "2 2\n0.1 0.2\n1 0.0 0.0 0.1 0.0\n1 0 0\n0\n" + header2 + s.last_block);
    try {
      run(WaveCopy::inline_copy, recording());
      ADD_FAILURE() << "the run went on as if the file were sound:\n" << screen;
    } catch (const RunStopped& e) {
      EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(solves, 0);
    EXPECT_NE(screen.find(s.message), std::string::npos) << screen;
    EXPECT_NE(screen.find("case.eng"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Line: " + std::to_string(s.line)), std::string::npos) << screen;
  }
}

TEST_F(DriverTest, CoupledCallsSolveOneRecordEachAndWrapAround) {
  write_case(kOptions, {"100", "200"});
  m().run.runmode = 3;
  m().hot.coldstart = true;
  for (int call = 1; call <= 3; ++call) {
    m().run.nsteer = call;
    run(WaveCopy::inline_copy, recording(true));
    EXPECT_EQ(w().niw, 3) << "call " << call << ": grid counts back in the depth file's order";
    EXPECT_EQ(w().njw, 4);
    if (call == 1) {
      // The set-up is read once: later calls do without the input files.
      std::filesystem::remove("case.sim");
      std::filesystem::remove("case.std");
      std::filesystem::remove("case.dep");
    }
    if (call == 3) {
      EXPECT_NE(screen.find(" *** Reset Input Spectrum ***"), std::string::npos) << screen;
    }
  }
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[0].kdate, 100);
  EXPECT_EQ(passes[1].kdate, 200);
  EXPECT_EQ(passes[2].kdate, 102) << "the first record again, its index grown by itms - 1";
  EXPECT_EQ(passes[2].e11, 1.0f);
}

TEST_F(DriverTest, HotStartPassesOverTheRecordsAlreadySimulated) {
  write_case(kOptions, {"1", "2", "3", "4"});
  m().run.runmode = 3;
  m().run.nsteer = 1;
  m().hot.coldstart = false;
  m().com.ctime = 7200.0f;
  m().run.dtsteer = 3600.0f;
  run(WaveCopy::inline_copy, recording());
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].itms, 3);
  EXPECT_EQ(passes[0].e11, 3.0f);
  EXPECT_NE(screen.find(" Skipping            2 spectral records"), std::string::npos) << screen;
}

TEST_F(DriverTest, HotStartWithoutASteeringIntervalIsRefused) {
  write_case(kOptions, {"1", "2"});
  m().run.runmode = 3;
  m().run.nsteer = 1;
  m().hot.coldstart = false;
  m().com.ctime = 7200.0f;
  m().run.dtsteer = 0.0f;
  EXPECT_THROW(run(WaveCopy::inline_copy, recording()), RunStopped);
  EXPECT_NE(screen.find("steering interval"), std::string::npos) << screen;
}

TEST_F(DriverTest, BreakingFormulaRuleOfTheInlineCopy) {
  write_case(kOptions, {"1"});
  run(WaveCopy::inline_copy, recording());
  EXPECT_EQ(w().iwvbk, 2) << "Extended Goda (0) becomes Battjes and Janssen in the inline copy";
  m().wave.ignore_brkrestr = true;
  write_case(kOptions, {"1"});
  run(WaveCopy::inline_copy, recording());
  EXPECT_EQ(w().iwvbk, 0);
}

// The hooks of the program march every record across the grid: a line per
// column, heights in every wet cell.
TEST_F(DriverTest, TheProgramsHooksMarchEveryRecord) {
  write_case(kOptions, {"1", "2"});
  run(WaveCopy::inline_copy, wave_default_hooks());
  for (const char* line : {"Column 1\n", "Column 3\n", "Average wave height = "})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  ASSERT_TRUE(w().march);
  for (int j = 1; j <= w().njc; ++j)
    for (int i = 1; i <= w().nic; ++i) EXPECT_GT(w().hwp(i, j), 0.0f) << "cell " << i << "," << j;
}

TEST(WaveIndexText, IndexAndDateFields) {
  struct Case {
    double date;
    int itms, iidate;
    const char* text;
  };
  const Case cases[] = {{2010010100.0, 1, 0, "Wave Input Index =   2010010100"},
                        {12.0, 1, 0, "Wave Input Index =      12"},
                        {7.0, 3, 0, "Wave Input Index =       7"},
                        {1.0, 3, 0, "Wave Input Index =       3"},
                        {1.0, 1, 12, "Wave Input Index =      12"},
                        {2010100100.0, 1, 0, "Wave Input Index =   2010100100"},
                        {99999999.0, 1, 0, "Wave Input Index =99999999"}};
  for (const Case& c : cases) {
    int kdate = 0, kdatehi = 0;
    wave_decode_date(c.date, kdate, kdatehi);
    EXPECT_EQ(wave_index_text(kdate, kdatehi, c.itms, c.iidate), c.text) << c.date;
  }
}

TEST(WaveSteeringTag, NamesOfASteeringSequence) {
  struct Case {
    const char* name;
    bool steering, first;
    int cycle;
  };
  const Case cases[] = {{"C:\\runs\\1swsteer.sim", true, true, 1},
                        {"C:\\runs\\12swsteer.sim", true, false, 12},
                        {"runs/1swsteer.sim", true, true, 1},
                        {"runs/case.sim", false, false, 0}};
  for (const Case& c : cases) {
    const SteeringTag t = wave_steering_tag(c.name);
    EXPECT_EQ(t.steering, c.steering) << c.name;
    EXPECT_EQ(t.first, c.first) << c.name;
    EXPECT_EQ(t.cycle, c.cycle) << c.name;
  }
}

TEST_F(DriverTest, WindCounterIsReadAndWrittenBackPlusOne) {
  put("wind1.dat", "4\n");
  w().windfile = "absent.wnd";
  ::testing::internal::CaptureStdout();
  wave_open_wind_files(m(), wave_steering_tag("C:\\runs\\12swsteer.sim"), WaveCopy::inline_copy);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(w().ncycw, 4);
  EXPECT_EQ(std::stoi(read_file("wind1.dat")), 5);
  EXPECT_NE(out.find("You are in Cycle           5"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb::test

namespace zeb::test {
namespace {

// Nested form: two nesting points per time; each pass takes both records of
// its time, the first into the spectrum of the pass, the second into the
// nesting points' store.
TEST_F(DriverTest, NestedFileTakesEveryPointOfATime) {
  write_case("1 0 0 0 0 1 0 0 0 0\n", {});
  std::string spec = "2 2 2 0.0\n0.1 0.2\n";
  for (int t = 1; t <= 2; ++t)
    for (int p = 1; p <= 2; ++p)
      spec += std::to_string(t) + " 0 0 0.1 0 " + std::to_string(10 * p) + " 5 " + std::to_string(p) + "\n" +
              std::to_string(10 * t + p) + " 0\n0 0\n";
  put("case.eng", spec);
  std::vector<std::pair<float, float>> points;
  WaveHooks h = recording();
  h.prepare = [&points](Model& m, bool) {
    const auto& w = m.waveglobal;
    points.emplace_back(w.ein(1, 1), w.enst(1, 1, 2));
    EXPECT_EQ(w.xnst[1], 20.0f);
    EXPECT_EQ(w.hnst[1], 2.0f);
    return WavePrep::solve;
  };
  run(WaveCopy::inline_copy, h);
  EXPECT_EQ(points, (std::vector<std::pair<float, float>>{{11.0f, 12.0f}, {21.0f, 22.0f}}));
  EXPECT_EQ(solves, 2);
  EXPECT_EQ(screen.find("end of file encountered"), std::string::npos) << screen;
}

// A nested file read through to the pass's boundary: three nesting points
// per time on the boundary column (rows at y = 5 .. 55 m), at rows 1, 3 and
// 6, with spectra of energies 1, 2 and 3 times one shape and heights 1, 2,
// 2 m.  The reader keeps every further point's header (date, wind, peak
// frequency, level) in hdnst; the preparation takes from them the date of
// the time, the strongest wind and the highest level, averages the three
// spectra and scales them to the root mean square of the heights, sqrt(3)
// m, and gives each boundary row at a point that point's share of the mean
// energy (0.5, 1, 1.5).
TEST_F(DriverTest, NestedHeadersReachTheBoundaryOfThePass) {
  put("case.sim", lines({"ZEB       0 0 0", "OPTS  case.std", "DEP   case.dep", "SPEC  case.eng"}));
  put("case.std", "0 0 0 0 0 1 0 0 0 0 0.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 0 0\n");
  std::string dep = "3 6 10\n";
  for (int j = 0; j < 6; ++j) dep += "8 8 8\n";
  put("case.dep", dep);
  struct Point {
    float wspd, fp, wlev, y, h;
  };
  const Point pts[3] = {{1.0f, 0.10f, 0.05f, 5.0f, 1.0f}, {3.0f, 0.08f, 0.02f, 25.0f, 2.0f}, {2.0f, 0.12f, 0.30f, 55.0f, 2.0f}};
  std::string spec = "3 3 3 0.0\n0.08 0.1 0.12\n";
  for (int p = 0; p < 3; ++p) {
    const Point& q = pts[p];
    spec += "2020010100" + std::to_string(p) + " " + std::to_string(q.wspd) + " 0.0 " + std::to_string(q.fp) + " " +
            std::to_string(q.wlev) + " 0.0 " + std::to_string(q.y) + " " + std::to_string(q.h) + "\n";
    const std::string e = std::to_string(0.1 * (p + 1));
    spec += "0 0 0\n0 " + e + " 0\n0 0 0\n";
  }
  put("case.eng", spec);
  m().run.wavepath = "";
  m().run.wavesimfile = "case.sim";
  struct Seen {
    std::vector<WaveNestHead> heads;
    std::vector<float> efac;
    float wspd = 0, wlev = 0, hs0 = 0;
    int kdate = 0;
  } seen;
  WaveHooks h = recording();
  h.prepare = [&seen](Model& mm, bool seed) {
    const WavePrep prep = wave_prepare_pass(mm, seed, WaveCopy::standalone);
    const auto& w = mm.waveglobal;
    seen.heads = w.hdnst;
    seen.efac.assign(w.efac.begin(), w.efac.begin() + 6);
    seen.wspd = w.wspd, seen.wlev = w.wlev, seen.hs0 = w.hs0, seen.kdate = w.kdate;
    return prep;
  };
  EXPECT_THROW(run(WaveCopy::standalone, h), RunStopped) << "the stand-alone copy ends the program";
  ASSERT_EQ(solves, 1) << screen;
  ASSERT_GE(seen.heads.size(), 3u);
  for (int p = 1; p < 3; ++p) {
    SCOPED_TRACE("point " + std::to_string(p + 1));
    const WaveNestHead& hd = seen.heads[p];
    EXPECT_EQ(hd.nread, 8);
    EXPECT_EQ(hd.date, 20200101000.0 + p);
    EXPECT_FLOAT_EQ(hd.wspd, pts[p].wspd);
    EXPECT_FLOAT_EQ(hd.fpin, pts[p].fp);
    EXPECT_FLOAT_EQ(hd.wlev, pts[p].wlev);
  }
  EXPECT_EQ(seen.kdate, 1002) << "the date of the last point (20200101002: its last five digits)";
  EXPECT_FLOAT_EQ(seen.wspd, 3.0f) << "the strongest wind of the points";
  EXPECT_FLOAT_EQ(seen.wlev, 0.30f) << "the highest level";
  EXPECT_NEAR(seen.hs0, std::sqrt(3.0f), 1e-5f) << "the root mean square of the points' heights";
  EXPECT_NEAR(seen.efac[0], 0.5f, 1e-6f);
  EXPECT_NEAR(seen.efac[2], 1.0f, 1e-6f);
  EXPECT_NEAR(seen.efac[5], 1.5f, 1e-6f);
}

TEST_F(DriverTest, NestDatInASteeringRunEndsAtTheSecondSpectrum) {
  write_case("1 0 0 0 0 1 0 0 0 0\n", {});
  put("case.sim", lines({"ZEB       0 0 0", "OPTS  case.std", "DEP   case.dep", "SPEC  case.eng"}));
  std::filesystem::copy_file("case.sim", "3swsteer.sim");
  m().run.wavesimfile = "3swsteer.sim";
  put("nest.dat", "2 2 1 0.0\n0.1 0.2\n1 0 0 0.1 0 0 0 1\n1 0 0 0\n2 0 0 0.1 0 0 0 1\n2 0 0 0\n");
  put("case.eng", "");
  EXPECT_THROW(run(WaveCopy::inline_copy, recording()), RunStopped);
  EXPECT_EQ(solves, 1);
  EXPECT_NE(screen.find("nest.dat"), std::string::npos) << screen;
  EXPECT_EQ(std::stoi(read_file("nest1.dat")), 1) << "counter rewritten as n + 1";
}

TEST_F(DriverTest, SpectrumHeaderLimits) {
  struct Case {
    const char* header;
    const char* message;
  };
  const Case cases[] = {{"76 2", "Number of input frequencies"},
                        {"2 51", "Number of input directions"},
                        {"1 2", "at least 2 frequencies"},
                        {"2 0", "at least 2 frequencies"},
                        {"2 2\n0.1 0", "frequency 2 is not a positive number"},
                        {"3 2\n0.1 0.3 0.2", "the frequencies do not increase: frequency 3 (0.2 Hz) follows 0.3 Hz"},
                        {"2 2\n0.1 0.2", "spectrum 1 is missing: the file holds no spectrum after its frequencies"}};
  for (const Case& c : cases) {
    write_case(kOptions, {"1"});
    put("case.eng", std::string(c.header) + (std::string(c.header).find('\n') == std::string::npos ? "\n0.1 0.2\n" : "\n"));
    EXPECT_THROW(run(WaveCopy::inline_copy, recording()), RunStopped) << c.header;
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.header << "\n" << screen;
    EXPECT_NE(screen.find("case.eng"), std::string::npos) << "the message names the file";
  }
}

TEST_F(DriverTest, FieldOutputFilesStartWithTheGrid) {
  write_case("1 0 1 2 0 0 0 0 0 0\n", {"1"});  // breaking output, radiation stress with set-up
  run(WaveCopy::inline_copy, recording());
  w().units.close_all();  // the output files stay open for the outputs of later calls
  for (const char* file : {"wavfld", "break", "radstress", "setup.wav"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    ListReader r(read_lines(file).at(0));
    int ni = 0, nj = 0;
    float dx = 0.0f;
    EXPECT_TRUE(r(ni, nj, dx));
    EXPECT_EQ(ni, 3);
    EXPECT_EQ(nj, 4);
    EXPECT_EQ(dx, 10.0f);
  }
}

TEST_F(DriverTest, KovaOutputOpensNoAsciiFiles) {
  write_case("1 0 1 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 2 0 0 0 1 1 0 1\n", {"1"});
  run(WaveCopy::inline_copy, recording());
  EXPECT_FALSE(std::filesystem::exists("wavfld"));
  EXPECT_FALSE(std::filesystem::exists("break"));
  EXPECT_EQ(w().kovafile, "case_out.h5");
  EXPECT_EQ(kova, 1);
}

}  // namespace
}  // namespace zeb::test

namespace zeb::test {
namespace {

TEST_F(DriverTest, StandAloneCopyStopsTheProgramAtItsEnd) {
  write_case(kOptions, {"12", "13"});
  try {
    run(WaveCopy::standalone, recording());
    ADD_FAILURE() << "the stand-alone copy does not return";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.status, 0) << "a normal end";
  }
  EXPECT_EQ(solves, 2);
  EXPECT_NE(screen.find(" Wave Input Index =       12\n"), std::string::npos) << screen;
  // The prompt is shown only at a terminal (it never waits).
  EXPECT_EQ(screen.find(" Press <RETURN> to continue...") != std::string::npos, console_interactive()) << screen;
  EXPECT_NE(screen.find(" ZEB-Wave Sim File:                    case.sim"), std::string::npos) << screen;
  EXPECT_EQ(w().iwvbk, 0) << "the stand-alone copy keeps its breaking formula";
}

TEST_F(DriverTest, MissingInputFileStops) {
  write_case(kOptions, {"1"});
  std::filesystem::remove("case.dep");
  EXPECT_THROW(run(WaveCopy::inline_copy, recording()), RunStopped);
  EXPECT_NE(screen.find("ERROR: Could not find file: case.dep"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zeb::test
