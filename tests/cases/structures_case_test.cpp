// Hydraulic structures of every kind in a card file run through the set-up
// to the end of a short run, on a Cartesian and on a telescoping grid, and
// the summary lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* example;  // folder under examples/
  const char* cards;    // its card file
  const char* grid;     // its grid file
  std::string structures;
};

// The example's card file, its run shortened to a quarter of an hour and
// the structure cards put before its end.
std::string case_cards(const Case& c) {
  std::string text = read_file(std::string(ZEB_SOURCE_DIR) + "/examples/" + c.example + "/" + c.cards);
  text = std::regex_replace(text, std::regex("DURATION_RUN[^\n]*"), "DURATION_RUN 0.25 hrs");
  const auto end = text.find("END_PARAMETERS");
  return text.substr(0, end) + c.structures + text.substr(end);
}

// Gate on cell a (east to the sea), weir on b, culvert c -> d, a mound of two
// cells e, f from block constants.
std::string every_kind(int a, int b, int c, int d, int e, int f) {
  auto s = [](int v) { return std::to_string(v); };
  return "TIDE_GATE_BEGIN\nNUMBER_TIDE_GATE 1\nNUM_CELL_TIDE_GATE 1\nCELLS " + s(a) +
         "\nDISTRIBUTION_COEFFICIENT 1.0\nORIENTATION 2\nFLOW_COEFFICIENT 0.8 0.8\nOPEN_HEIGHT 1.0\n"
         "BOTTOM_ELEVATION -1.0\nMETH 1\nSCHEDULE_BEGIN\nOPERATION_TYPE REG\nNUM_CONTROL_ELEMENT 3\n"
         "REG_START_TIME 0.0\nREG_OPEN_FREQUENCY 12.0\nREG_OPEN_DURATION 6.0\nSCHEDULE_END\nTIDE_GATE_END\n"
         "WEIR_STRUCT_BEGIN\nNUM_CELL_WEIRS 1\nCELLS " + s(b) +
         "\nDISTRIBUTION_COEFFICIENT 1.0\nORIENTATION 1\nFLOW_COEFFICIENT_FROM_BAY 0.6\n"
         "FLOW_COEFFICIENT_FROM_SEA 0.6\nCREST_ELEVATION -0.5\nMETH 2\nWEIR_STRUCT_END\n"
         "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS " + s(c) + " " + s(d) +
         "\nTYPE CIRCULAR\nFLAP_GATE OFF\nWIDTH 1.0\nHEIGHT 1.0\nLENGTH 40.0\nINVERT_ELEVATIONS -3.5 -3.6\n"
         "OUTFLOW_ANGLES 90.0 270.0\nCULVERT_END\n"
         "RUBBLE_MOUND_BEGIN\nNAME jetty\nCELL_IDS 2 " + s(e) + " " + s(f) +
         "\nROCK_DIAMETER_CONSTANT 1.0\nSTRUCTURE_POROSITY_CONSTANT 0.4\nSTRUCTURE_BASE_DEPTH_CONSTANT 3.0\n"
         "FORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";
}

}  // namespace

TEST(StructuresCase, EveryKindSetsUpOnCartesianAndTelescopingGrids) {
  const Case cases[] = {
      {"basin", "basin.zbcards", "basin.cart", every_kind(13, 14, 15, 16, 18, 19)},
      {"harbour_tel", "harbour.zbcards", "harbour.tel", every_kind(2, 3, 10, 15, 16, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    const std::string dir = fresh_dir(c.example);
    fs::copy(std::string(ZEB_SOURCE_DIR) + "/examples/" + c.example + "/" + c.grid, dir);
    write_file(dir + "/case.zbcards", case_cards(c));
    const auto r = run_zeb2d(dir, {"case.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    EXPECT_EQ(find_line(log, "Unknown cards"), -1) << "every structure card is recognised";
    const int at = find_line(log, "   Structures:");
    ASSERT_GE(at, 0);
    const std::vector<std::string> expected = {
        "   Structures:                         ON",
        "     Number of Rubble Mound Cells:     2",
        "     Number of Tidal Gates:            1",
        "     Number of Weirs:                  1",
        "     Number of Culverts:               1",
    };
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(log[at + k], expected[k]);
    EXPECT_EQ(log[at + 8], "    1    1    1.000  1.000   40.00  -3.50 -3.60 0.50 0.50 0.50 0.50 0.040   0.020    "
                           "90.00 270.00");
  }
}
