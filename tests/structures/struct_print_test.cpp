// The structure summary, as golden text on the screen and in the log.
#include <gtest/gtest.h>

#include "structures/struct_fixture.h"

namespace zeb {
namespace {

using structtest::card_model;
using structtest::read_cards;
using Lines = std::vector<std::string>;

// The summary's lines on the screen and in the log (which must agree).
Lines summary(Model& m) {
  // The log is read before and after the call, and cutting off the earlier length leaves just what
  // this call appended, even when the model has already logged other text.
  const std::string before = test::read_file(m.run.dgfile);
  ::testing::internal::CaptureStdout();
  STRUCT_PRINT(m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  const std::string log = test::read_file(m.run.dgfile).substr(before.size());
  EXPECT_EQ(screen, log);
  Lines lines;
  std::size_t at = 0;
  // Each newline ends an entry, so the leading blank line becomes an empty first entry, while the
  // final newline adds none.
  while (at < log.size()) {
    const std::size_t nl = log.find('\n', at);
    lines.push_back(log.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

TEST(StructPrint, NoStructures) {
  auto m = card_model();
  EXPECT_EQ(summary(*m), (Lines{"", "   Structures:                         OFF"}));
}

TEST(StructPrint, EveryCountAndTheCulvertTable) {
  auto m = card_model();
  // The culvert block gives no loss or friction coefficients, so the values printed for them come
  // from the defaults.
  const auto p = read_cards(*m, {"RUBBLE_MOUND 2 1 3 5 6 7 1.0 0.4 1 1.0 0.4 1", "TIDE_GATE 1 1 8 1 2 1 1 1 -1 1",
                                 "WEIR 3 1 2 3 9 10 11 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
                                 "CULVERT_BEGIN", "NUMBER_CULVERTS 2", "CELLS 1 2 3 4", "TYPE CIR BOX",
                                 "WIDTH 0.9 2.0", "HEIGHT 0.9 1.5", "LENGTH 30.0 123456.0",
                                 "INVERT_ELEVATIONS -1.2 -1.3 -0.5 -0.6", "OUTFLOW_ANGLES 90.0 270.0 0.0 180.0",
                                 "CULVERT_END"});
  ASSERT_FALSE(p.stopped) << p.out;
  // CIR and BOX appear as the type numbers 1 and 2. The length column is seven characters wide:
  // 30.00 fits, but 123456.00 needs nine, so the field is filled with asterisks as Fortran does on
  // overflow.
  const Lines expected = {
      "",
      "   Structures:                         ON",
      "     Number of Rubble Mound Cells:     2",
      "     Number of Tidal Gates:            1",
      "     Number of Weirs:                  3",
      "     Number of Culverts:               2",
      "                                                  Loss Coefficients                     Outflow",
      "                                      Elevation    Exit      Entry     Friction         Angles ",
      "     ID, Type, Width, Height, Length, Bay, Sea,  Bay, Sea, Bay, Sea, Darcy, Mannings, Bay,    Sea",
      "    1    1    0.900  0.900   30.00  -1.20 -1.30 0.50 0.50 0.50 0.50 0.040   0.020    90.00 270.00",
      "    2    2    2.000  1.500 *******  -0.50 -0.60 0.50 0.50 0.50 0.50 0.040   0.020     0.00 180.00",
  };
  EXPECT_EQ(summary(*m), expected);
}

TEST(StructPrint, CulvertsAlone) {
  auto m = card_model();
  const auto p = read_cards(*m, {"CULVERT 1 1 2 2 0 1.0 1.0 -1 -1 5 0.5 0.5 0.5 0.5 0.04 0.02 0 180"});
  ASSERT_FALSE(p.stopped) << p.out;
  const Lines out = summary(*m);
  // Seven lines are the blank line, the ON line, the culvert count, three heading lines and one
  // table row; structure kinds with a zero count print nothing. The assertion also guards the
  // indexing below.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[1], "   Structures:                         ON");
  EXPECT_EQ(out[2], "     Number of Culverts:               1");
}

}  // namespace
}  // namespace zeb
