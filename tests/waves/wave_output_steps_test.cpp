// The steps of the wave output sequence before the files: the merge of the
// reflected waves and of the two half planes, set-up and maximum water level
// with their pass exchange, blocked rows, alongshore-uniform columns and the
// sample points of a second grid; and the inputs they read going wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "core/fortran_format.h"
#include "support/stop_text.h"
#include "waves/wave_output_fixture.h"

namespace zeb::test {
namespace {

using OutputSteps = OutputCase;

// A first half plane, then a second one with no waves of its own: the merged
// fields are the first pass's, turned by 180 degrees (energy is what adds).
TEST_F(OutputSteps, FullPlaneWithNoEnergyOppositeIsTheHalfPlane) {
  auto& g = w();
  grid(4, 3, 0);
  g.ipass = 1;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      g.hwp(i, j) = 0.3f * i + 0.1f * j;
      g.tpw(i, j) = 6.0f + i;
      g.dirw(i, j) = 5.0f * i - 7.0f * j;
    }
  wave_merge_results(g);
  WPlane h1 = g.hsw, t1 = g.tpw, d1 = g.dirw;
  pass(2);
  g.ipass = 2;
  for (float h2 : {0.0f, 1.0f}) {  // no waves opposite; then a second pass as high as the first at one cell
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 4; ++i) {
        const int it = 5 - i, jt = 4 - j;
        g.hwp(i, j) = h2 > 0.0f ? h1(it, jt) : 0.0f;
        g.tpw(i, j) = h2 > 0.0f ? t1(it, jt) : 1.0f;
        g.dirw(i, j) = d1(it, jt) - 180.0f;
      }
    wave_merge_results(g);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 4; ++i) {
        const int it = 5 - i, jt = 4 - j;
        const float f = h2 > 0.0f ? std::sqrt(2.0f) : 1.0f;  // equal energies: the height of twice the energy
        EXPECT_NEAR(g.hsw(i, j), f * h1(it, jt), 1e-6f) << "cell " << i << "," << j << " h2 " << h2;
        EXPECT_NEAR(g.tpw(i, j), t1(it, jt), 1e-5f) << "cell " << i << "," << j << " h2 " << h2;
        EXPECT_NEAR(std::remainder(g.dirw(i, j) - (d1(it, jt) - 180.0f), 360.0f), 0.0f, 1e-3f)
            << "cell " << i << "," << j << " direction " << g.dirw(i, j);
      }
  }
}

TEST_F(OutputSteps, ReflectedWavesAddHeightAndTurnTheDirection) {
  auto& g = w();
  grid(3, 3, 0);
  g.ibwdr = 1;
  g.hwp(2, 2) = 1.0f, g.dirw(2, 2) = 0.0f;
  mr().hback(2, 2) = 1.0f, mr().dback(2, 2) = 90.0f;
  wave_merge_results(g);
  EXPECT_FLOAT_EQ(g.hsw(2, 2), 2.0f) << "heights of the two trains summed";
  EXPECT_NEAR(g.dirw(2, 2), 45.0f, 1e-4f) << "equal trains at 0 and 90 degrees";
}

// Worked cells of the set-up step (no water level): zero set-up where the
// spectrum is twice as high as the local depth, a large interior set-up, the
// 45 m and -5 m bounds.
TEST_F(OutputSteps, SetupAndMaximumLevelWorkedCells) {
  auto& g = w();
  g.irs = 2, g.kout = -1;
  grid(5, 5, 0, 3.0f);
  g.hs0 = 2.0f;
  auto& s = mr().setup;
  auto cell = [&](int i, int j, float su, float h, float dep) {
    s(i, j) = su, g.hsw(i, j) = h, g.dloc(i, j) = dep;
  };
  cell(2, 2, 0.0f, 0.4f, 1.0f);
  cell(2, 4, 0.0f, 0.4f, 3.0f);
  cell(3, 3, 0.1f, 1.0f, 3.0f);
  cell(4, 2, 60.0f, 1.0f, 3.0f);
  cell(4, 4, -7.0f, 1.0f, 0.0f);
  WPlane& e = g.work[0];
  wave_setup_and_level(m(), WaveCopy::standalone, e);
  EXPECT_FLOAT_EQ(s(2, 2), 0.2f) << "half the height where hs0 exceeds the depth";
  EXPECT_FLOAT_EQ(e(2, 2), 0.4f) << "set-up plus half the height";
  EXPECT_FLOAT_EQ(s(2, 4), 0.0f) << "hs0 below the depth: no set-up";
  EXPECT_FLOAT_EQ(e(2, 4), 0.0f) << "height below a quarter of hs0";
  EXPECT_FLOAT_EQ(e(3, 3), 0.6f) << "max(2.5 x 0.1, 0.1 + 0.5)";
  EXPECT_FLOAT_EQ(s(4, 2), 45.0f);
  EXPECT_FLOAT_EQ(s(4, 4), -5.0f);
  EXPECT_FLOAT_EQ(g.dloc(2, 2), 1.0f) << "the march's depth is left alone";
}

// Pass 1 writes set-up, maximum level and breaking to "setup.dat"; pass 2
// keeps the larger of the two at the cell turned by 180 degrees, and its
// records keep the full date.
TEST_F(OutputSteps, PassExchangeKeepsTheLargerOfTheTurnedCell) {
  auto& g = w();
  g.irs = 2, g.kout = 0, g.iview = 1, g.ibk = 0, g.iwetopt = 0;
  g.kdatehi = 20141, g.kdate = 20112;
  grid(4, 3, 0);
  open_files(WaveCopy::inline_copy);
  g.hs0 = 0.0f;
  g.ipass = 1;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) mr().setup(i, j) = 0.001f * (10 * i + j), g.ibrw(i, j) = i == 1 && j == 1;
  wave_setup_and_level(m(), WaveCopy::inline_copy, g.work[0]);
  WPlane s1 = mr().setup, e1 = g.work[0];
  pass(2);
  g.ipass = 2;
  mr().setup.fill(0.0f);
  mr().setup(1, 1) = 0.5f;
  g.ibrw.fill(0);
  wave_setup_and_level(m(), WaveCopy::inline_copy, g.work[0]);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      const int it = 5 - i, jt = 4 - j;
      const float want = i == 1 && j == 1 ? 0.5f : s1(it, jt);
      EXPECT_NEAR(mr().setup(i, j), want, 5e-4f) << "cell " << i << "," << j;
      EXPECT_NEAR(g.work[0](i, j), std::max(e1(it, jt), i == 1 && j == 1 ? 0.5f : 0.0f), 5e-5f)
          << "maximum level at " << i << "," << j;
      EXPECT_EQ(g.ibrw(i, j), i == 4 && j == 3 ? 1 : 0) << "breaking at " << i << "," << j;
    }
  EXPECT_EQ(g.kdatehi, 20141) << "the date's leading digits kept in memory";
  close_files();
  EXPECT_EQ(body("setup.wav").at(0), "   20141     20112");
}

TEST_F(OutputSteps, BlockedRowsInsideTheGridOnly) {
  auto& g = w();
  grid(4, 3, 0);
  g.hsw.fill(1.0f);
  put("block.dat", "3\n1 2\n0 3\n1 7\n");
  ::testing::internal::CaptureStdout();
  wave_block_rows(m());
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.hsw(1, 2), 0.0f) << "flag 1: no waves in column 1";
  EXPECT_EQ(g.hsw(1, 3), 1.0f) << "flag 0 leaves the row";
  EXPECT_EQ(g.hsw(2, 2), 1.0f) << "only column 1";
  EXPECT_NE(said.find("Line: 4"), std::string::npos) << "warning for row 7 of 3: " << said;
}

TEST_F(OutputSteps, BadInputsStopNamingFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* line;
    int step;  // 0 blocked rows, 1 second pass's exchange, 2 depth file again, 3 sample grid
  };
  const Case cases[] = {
      {"block.dat", "3\n1 2\n", "Line: 2", 0},
      {"block.dat", "2\n1 x\n1 2\n", "Line: 2", 0},
      {"setup.dat", "20112\n 0.001 0.002 0.003\n", "Line: 2", 1},
      {"dep.in", "4 3 10\n5 5 5 5\n5 5 5 5\n", "dep.in", 2},
      {"simgrid.dat", "0 0 0\n100000 100000 0.001\n", "Line: 2", 3},
  };
  for (const Case& c : cases) {
    auto& g = w();
    g.irs = 2, g.kout = -1, g.ibk = 0;
    grid(4, 3, 0);
    g.ipass = c.step == 1 ? 2 : 0;
    put(c.file, c.text);
    const std::string said = stop_text([&] {
      if (c.step == 0) wave_block_rows(m());
      else if (c.step == 3) wave_sample_points(m(), WaveCopy::standalone);
      else wave_setup_and_level(m(), WaveCopy::standalone, g.work[0]);
    });
    EXPECT_NE(said.find(c.file), std::string::npos) << c.file << ": " << said;
    EXPECT_NE(said.find(c.line), std::string::npos) << c.file << ": " << said;
  }
}

TEST_F(OutputSteps, UniformColumnsCopyTheMiddleRowUpToTheFirstVaryingColumn) {
  auto& g = w();
  g.irs = 1, g.ibk = 1;
  grid(5, 4, 0);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) g.hsw(i, j) = 10.0f * i + j, g.sxw(i, j) = 10.0f * i + j, g.ibrw(i, j) = j;
  std::fill(g.ivary2.begin(), g.ivary2.end(), 0);
  std::fill(g.ivary3.begin(), g.ivary3.end(), 0);
  g.ivary2[2] = 1;  // column 3 varies along its rows
  g.ipass = 1;
  wave_uniform_columns(g);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(g.hsw(1, j), 12.0f) << "row 2 (njc / 2) copied, row " << j;
    EXPECT_EQ(g.hsw(2, j), 22.0f) << "row " << j;
    EXPECT_EQ(g.ibrw(2, j), 2) << "row " << j;
    EXPECT_EQ(g.hsw(3, j), 30.0f + j) << "the fill stops at the varying column, row " << j;
    EXPECT_EQ(g.sxw(1, j), 10.0f + j) << "a first pass's forcing is not flattened, row " << j;
  }
  g.ipass = 0;
  wave_uniform_columns(g);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(g.sxw(2, j), 22.0f) << "row " << j;
}

// A second grid on the wave grid's cell centres repeats the cells; a point
// beyond the centres gets the calm record.
TEST_F(OutputSteps, SamplePointsOnTheCellCentres) {
  auto& g = w();
  grid(4, 3, 0);
  g.kdatehi = 0, g.kdate = 20141201;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) g.hsw(i, j) = 0.1f * i + 0.01f * j, g.tpw(i, j) = 5.0f + i, g.dirw(i, j) = 10.0f;
  put("simgrid.dat", "0 0 0\n4 3 10\n");
  for (WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) wave_sample_points(m(), copy);
  put("simgrid.dat", "100 0 0\n1 1 10\n");
  wave_sample_points(m(), WaveCopy::standalone);
  g.units.pts.close();
  std::vector<std::string> l = body("wave.pts");
  l.insert(l.begin(), "20141201");  // body() drops the first line
  ASSERT_EQ(l.size(), 28u) << "two blocks of a date and 12 points, one of a date and 1";
  for (int block = 0; block < 2; ++block) {
    EXPECT_EQ(l[13 * block], "20141201");
    for (int a = 1; a <= 4; ++a)
      for (int b = 1; b <= 3; ++b) {
        const std::string want = fmt_f(10.0 * a - 5.0, 12, 3) + fmt_f(10.0 * b - 5.0, 12, 3) +
                                 fmt_f(0.1f * a + 0.01f * b, 7, 2) + fmt_f(5.0 + a, 7, 1) + fmt_f(10.0, 7, 1);
        EXPECT_EQ(l[13 * block + 3 * (a - 1) + b], want) << "point " << a << "," << b;
      }
  }
  EXPECT_EQ(l[27], fmt_f(105.0, 12, 3) + fmt_f(5.0, 12, 3) + "   0.00    1.0    0.0");
}

}  // namespace
}  // namespace zeb::test
