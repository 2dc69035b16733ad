// The field files of the wave outputs: date lines and record layouts built
// from the edit descriptors by hand, and one physical field written from each
// of the four orientations of the pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/fortran_format.h"
#include "utilities/text_tools.h"
#include "waves/wave_output_fixture.h"

namespace zeb::test {
namespace {

class OutputFiles : public OutputCase {
 protected:
  // One physical field on the input grid NI x NJ, expressed in the frame of
  // case imod: heights, periods, directions [deg], forcing, breaking,
  // dissipation, set-up and maximum level.
  static float H(int I, int J) { return 0.5f + 0.1f * I + 0.01f * J; }
  static float T(int I, int J) { return 5.0f + I + 0.1f * J; }
  static float D(int I, int J) { return I == 1 && J == 2 ? 30.0f : 10.0f * I + J; }
  static float S(int I, int J) { return I == 1 && J == 2 ? -0.02f : 0.01f * I * J; }
  void lay_field(int imod) {
    auto& g = w();
    const WaveOrient o = wave_orient(g);
    for (int J = 1; J <= o.NJ; ++J)
      for (int I = 1; I <= o.NI; ++I) {
        const WaveCell c = o.local(I, J);
        g.hsw(c.i, c.j) = H(I, J);
        g.tpw(c.i, c.j) = T(I, J);
        g.dirw(c.i, c.j) = D(I, J) - 90.0f * imod;  // the same direction in the turned frame
        g.hswl(c.i, c.j) = 0.5f * H(I, J);
        g.tswl(c.i, c.j) = 2.0f * T(I, J);
        g.dswl(c.i, c.j) = D(I, J) + 5.0f - 90.0f * imod;
        g.hsea(c.i, c.j) = 0.25f * H(I, J);
        g.tsea(c.i, c.j) = 0.5f * T(I, J);
        g.dsea(c.i, c.j) = D(I, J) - 5.0f - 90.0f * imod;
        o.vector(0.1f * I, -0.01f * J, g.sxw(c.i, c.j), g.syw(c.i, c.j));
        g.ibrw(c.i, c.j) = (I + J) % 2;
        g.dissw(c.i, c.j) = -0.001f * I * J;
        mr().setup(c.i, c.j) = S(I, J);
        g.work[0](c.i, c.j) = S(I, J) + 0.5f * H(I, J);
      }
  }
  // The files of one call in folder sub; their contents by name.
  std::map<std::string, std::string> write_case(const std::string& sub, WaveCopy copy, int imod, int ibk) {
    std::filesystem::create_directory(sub);
    std::filesystem::current_path(sub);
    auto& g = w();
    g.ibk = ibk, g.irs = 2, g.kout = 0, g.iwetopt = -3, g.iview = 0, g.ipass = 0;
    g.kdatehi = 20141, g.kdate = 20112;
    grid(3, 2, imod);
    open_files(copy);
    lay_field(imod);
    wave_dissipation_records(m());
    wave_field_files(m(), copy, g.work[0]);
    wave_stress_records(m());
    close_files();
    std::map<std::string, std::string> f;
    for (const char* n : {"wavfld", "break", "total.wav", "swell.wav", "sea.wav", "setup.wav", "radstress"})
      f[n] = read_file(n);
    std::filesystem::current_path(dir_);
    return f;
  }
};

TEST_F(OutputFiles, OneFieldInEveryOrientationWritesTheSameFiles) {
  for (WaveCopy copy : {WaveCopy::inline_copy, WaveCopy::standalone})
    for (int ibk : {1, 2}) {
      const std::string tag = std::string(copy == WaveCopy::standalone ? "s" : "i") + std::to_string(ibk);
      const auto ref = write_case(tag + "0", copy, 0, ibk);
      // Worked lines of case 0, from the edit descriptors: top row J = 2 first.
      const auto wav = body(tag + "0/wavfld");
      ASSERT_GE(wav.size(), 7u) << tag;
      EXPECT_EQ(wav[0], "   2014120112");
      EXPECT_EQ(wav[1], "  0.620  0.720  0.820") << "wave-field heights with set-up, (16F7.3)";
      EXPECT_EQ(wav[5], copy == WaveCopy::inline_copy ? "  30.0  22.0  32.0" : "   30.   22.   32.")
          << "wave-field directions, (16F6.1) inline, (16F6.0) stand-alone in case 0";
      EXPECT_EQ(wav[3], "  6.2  7.2  8.2") << "periods, (16F5.1)";
      // (The set-up file's date line belongs to the set-up step.)
      const auto su = body(tag + "0/setup.wav");
      ASSERT_EQ(su.size(), 6u) << tag;
      EXPECT_EQ(su[4], " -150.   22.   32.") << "set-up directions: the cell of negative set-up turned back";
      const auto tot = body(tag + "0/total.wav");
      ASSERT_EQ(tot.size(), 7u) << "total.wav: date and three blocks of two rows (" << tag << ")";
      EXPECT_EQ(tot[1], "  0.620  0.720  0.820");
      if (ibk == 1) {
        EXPECT_EQ(body(tag + "0/break")[1], "    1    0    1") << "breaking indices of row 2, (16I5)";
      } else {
        EXPECT_EQ(body(tag + "0/break").size(), 3u) << "dissipation: date and two rows";
      }
      EXPECT_EQ(body(tag + "0/radstress")[1],
                list_directed(0.1f) + list_directed(-0.02f) + list_directed(0.2f) + list_directed(-0.02f) +
                    list_directed(0.3f) + list_directed(-0.02f));
      for (int imod = 1; imod <= 3; ++imod) {
        const auto got = write_case(tag + std::to_string(imod), copy, imod, ibk);
        for (const auto& [name, text] : ref) {
          // The stand-alone wave-field file alone has formats of its own in case 0.
          if (copy == WaveCopy::standalone && name == "wavfld") continue;
          EXPECT_EQ(got.at(name), text) << name << ", case " << imod << " against case 0 (" << tag << ")";
        }
      }
    }
}

TEST_F(OutputFiles, DateLinesInTheirThreeForms) {
  struct Case {
    int hi, lo, isteer;
    const char *wave, *sea, *setup_inline, *setup_stand;
  };
  const Case cases[] = {
      {20121, 100, 0, "   2012100100", "   2012100100", "   2012100100", "   2012100100"},
      {20141, 20112, 0, "   2014120112", "   2014120112", "   20141     20112", "   2014120112"},
      {20120, 100, 0, "   2012   100", "   2012   100", "   2012   100", "   2012   100"},
      {0, 20141201, 0, "20141201", " 20141201", "       0  20141201", "       0  20141201"},
      {0, 1230, 1, "    1230", "7", "7", "7"},
  };
  for (const Case& c : cases) {
    auto& g = w();
    g.kdatehi = c.hi, g.kdate = c.lo, g.isteer = c.isteer, g.iidate = 7;
    EXPECT_EQ(wave_date_stamp(c.hi, c.lo, false), c.wave) << c.hi << " " << c.lo;
    // A steering cycle's number is a free-format integer.
    auto bare = [&](const std::string& s) { return c.isteer ? std::string(trim(s)) : s; };
    EXPECT_EQ(bare(wave_sea_date_line(g)), c.sea) << c.hi << " " << c.lo;
    EXPECT_EQ(bare(wave_setup_date_line(g, WaveCopy::inline_copy)), c.setup_inline) << c.hi << " " << c.lo;
    EXPECT_EQ(bare(wave_setup_date_line(g, WaveCopy::standalone)), c.setup_stand) << c.hi << " " << c.lo;
  }
}

TEST_F(OutputFiles, SeventeenColumnsGiveTwoLineRecords) {
  auto& g = w();
  g.iwetopt = 0;
  grid(17, 2, 0);
  open_files(WaveCopy::inline_copy);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 17; ++i) g.hsw(i, j) = 1.0f, g.tpw(i, j) = 8.0f;
  g.dirw(17, 1) = -150.0f;  // no waves: floored at -99.9 with half-plane input
  wave_field_files(m(), WaveCopy::inline_copy, g.work[0]);
  close_files();
  const auto l = body("wavfld");
  ASSERT_EQ(l.size(), 13u) << "date line and three blocks of two records of two lines";
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(l[1 + 2 * r].size(), r < 2 ? 112u : r < 4 ? 80u : 96u) << "first line of record " << r;
    EXPECT_EQ(l[2 + 2 * r], r < 2 ? "  1.000" : r < 4 ? "  8.0" : r < 5 ? "   0.0" : " -99.9")
        << "second line of record " << r;
  }
  EXPECT_EQ(g.dirw(17, 1), -150.0f) << "the stored direction is left alone";
}

}  // namespace
}  // namespace zeb::test
