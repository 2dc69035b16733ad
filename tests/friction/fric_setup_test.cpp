// Friction cards, the roughness input (constant, text and KOVA datasets) and
// the "Bottom and Wall Friction" summary block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "friction/fric_lib.h"
#include "input/input_fixtures.h"
#include "input/kova_fixtures.h"
#include "main/subsystems.h"
#include "support/grids.h"

using namespace zeb;
using zeb::test::QuietModel;

namespace {

// Offers every line to the friction card reader after the defaults; every
// line must be claimed.
void read_cards(Model& m, const std::vector<std::string>& lines, const std::string& dir = "/cases/bay/") {
  // The run directory is set before the cards are read. Tests that write dataset files pass their
  // own directory in place of the default one.
  m.run.flowpath = dir;
  // The defaults come first because FRIC_DEFAULT sets the same fields as the cards; run after
  // them, it would wipe out what the cards gave.
  FRIC_DEFAULT(m);
  CardStream cs;
  cs.open_lines(lines, "bay.zbcards");
  std::string card;
  while (cs.next_card(card)) EXPECT_TRUE(FRIC_CARDS(m, cs, card)) << card;
}

// Ends each line, the last included, with a newline, so the result compares directly with a golden
// text and one find() searches the whole output.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Full-grid values 0.01, 0.02, ... of the Cartesian block.
std::vector<float> full_values(const Model& m, float scale) {
  // Full-grid ids count from 1 and the vector from 0, so cell id sits at index id - 1. Inactive
  // cells get a value too. With scale 0.0005 the list starts 0.0005, 0.001, 0.0015.
  std::vector<float> v;
  for (int id = 1; id <= m.geo.ncellsfull; ++id) v.push_back(scale * static_cast<float>(id));
  return v;
}

}  // namespace

// ---- Cards --------------------------------------------------------------------------

TEST(FricCards, Defaults) {
  QuietModel q("defaults");
  // With no lines the reading loop has nothing to do, so the checks see what FRIC_DEFAULT alone
  // leaves.
  read_cards(q.m, {});
  const auto& f = q.m.fric;
  EXPECT_EQ(f.ifric, 0);
  EXPECT_FALSE(f.fricconst);
  EXPECT_TRUE(f.wallfric);
  EXPECT_EQ(f.wallfac, 1.0f);
  EXPECT_FALSE(f.bedslopefric);
  EXPECT_FALSE(f.bblstream);
  EXPECT_EQ(f.iwavcur, 1);
  EXPECT_EQ(f.cfwave, 0.65f);
  EXPECT_EQ(f.iripple, 1);
  EXPECT_EQ(f.riptime, 180000.0f);
}

TEST(FricCards, CardLinesAndTheSettingsTheyGive) {
  // The lines of a case are read in order into one model. The expected ifric codes are 0 dynamic,
  // 1 friction coefficient, 2 Manning, 3 roughness height and 4 linear coefficient.
  struct Case {
    std::vector<std::string> lines;
    int ifric;
    bool fricconst;
    // Lengths are expected in metres whatever unit the card has: 30 mm gives 0.03 and 0.1 ft gives
    // 0.1 x 0.3048 = 0.03048. A method card with no constant leaves 0.
    float fricval;
  };
  const Case cases[] = {
      {{"MANNINGS_N_CONSTANT 0.025"}, 2, true, 0.025f},
      {{"MANNINGS_N_VALUE 0.03"}, 2, true, 0.03f},
      {{"BOTTOM_FRICTION_COEF_CONSTANT 0.004"}, 1, true, 0.004f},
      {{"FRICTION_COEFFICIENT_VALUE 0.002"}, 1, true, 0.002f},
      {{"ROUGHNESS_HEIGHT_CONSTANT 0.03"}, 3, true, 0.03f},
      {{"ROUGHNESS_VALUE 30 mm"}, 3, true, 0.03f},        // converted to metres
      {{"ROUGHNESS_CONSTANT 0.1 ft"}, 3, true, 0.03048f},
      {{"LINEAR_FRICTION_COEF_CONSTANT 0.002"}, 4, true, 0.002f},
      // The last input card decides.
      {{"LINEAR_FRICTION_COEF_CONSTANT 0.002", "MANNINGS_N_CONSTANT 0.02"}, 2, true, 0.02f},
      // Method cards change the method only; the input stays recorded.
      {{"MANNINGS_N_CONSTANT 0.02", "BOTTOM_ROUGHNESS_METHOD DYNAMIC"}, 0, true, 0.02f},
      {{"MANNINGS_N_CONSTANT 0.02", "BOTTOM_ROUGHNESS_METHOD AUTOMATIC"}, 0, true, 0.02f},
      {{"BOTTOM_ROUGHNESS_METHOD FRICTION_COEFFICIENT"}, 1, false, 0.0f},
      {{"BOTTOM_ROUGHNESS_METHOD HEIGHT"}, 3, false, 0.0f},
      {{"BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT"}, 4, false, 0.0f},
      {{"BED_FRICTION_COEF 3"}, 3, false, 0.0f},
      {{"BOTTOM_FRICTION_INPUT MANNING_COEF"}, 2, false, 0.0f},
  };
  for (const auto& c : cases) {
    // A new model for each case, so that no setting of an earlier case can satisfy a later one.
    QuietModel q("cards");
    read_cards(q.m, c.lines);
    const auto& f = q.m.fric;
    EXPECT_EQ(f.ifric, c.ifric) << c.lines.back();
    EXPECT_EQ(f.fricconst, c.fricconst) << c.lines.back();
    // A tolerance rather than equality, as the unit conversion may round the last digit of the
    // float.
    EXPECT_NEAR(f.fricval, c.fricval, 1e-7f) << c.lines.back();
  }
}

TEST(FricCards, OptionCards) {
  QuietModel q("options");
  // Each value differs from its default, so a card that was claimed but had no effect would fail
  // below. The lower-case "on" is accepted as well.
  read_cards(q.m, {"USE_WALL_FRICTION OFF", "WALL_FRICTION_FACTOR 2.5", "RIPPLE_METHOD SOULSBY-WHITEHOUSE",
                   "RIPPLE_ROUGH_SCALE_FACTOR 2", "DUEN_ROUGHNESS_SCALING_FACTOR 0.5",
                   "GRAIN_ROUGHNESS_SCALING_FACTOR 3", "TRANSPORT_ROUGHNESS_SCALING_FACTOR 0.25",
                   "FLOW_BBL_STREAMING on", "WAVE_BOTTOM_FRICTION_COEF 0.5", "WAVE-CURRENT_MEAN_STRESS GM79",
                   "BEDSLOPE_FRICTION_FACTOR ON"});
  const auto& f = q.m.fric;
  EXPECT_FALSE(f.wallfric);
  EXPECT_EQ(f.wallfac, 2.5f);
  // SOULSBY-WHITEHOUSE is selector 4; the default 1 prints as VAN_RIJN in the summary.
  EXPECT_EQ(f.iripple, 4);
  EXPECT_EQ(f.ripplefac, 2.0f);
  EXPECT_EQ(f.dunefac, 0.5f);
  EXPECT_EQ(f.grainfac, 3.0f);
  EXPECT_EQ(f.transfac, 0.25f);
  EXPECT_TRUE(f.bblstream);
  EXPECT_EQ(f.cfwave, 0.5f);
  EXPECT_EQ(f.iwavcur, 7);
  EXPECT_TRUE(f.bedslopefric);
}

// An unknown word on the input and mean-stress cards passes over the card
// with a warning that names it; the setting keeps its value.
TEST(FricCards, UnknownWordsKeepTheSettingWithAWarning) {
  // The first card of a case moves a setting off its default, or the test could not tell a kept
  // value from a reset one: Manning gives ifric 2 against 0, DATA2 gives iwavcur 2 against 1. The
  // words of the mean-stress card depend on case, as gm79 is refused here while GM79 gives 7 in
  // OptionCards.
  struct Case {
    std::vector<std::string> lines;
    std::string warning;
    int ifric, iwavcur;
  };
  const Case cases[] = {
      {{"MANNINGS_N_CONSTANT 0.02", "BOTTOM_FRICTION_INPUT LINEAR"}, "Unknown bottom friction input: LINEAR", 2, 1},
      {{"WAVE-CURRENT_MEAN_STRESS DATA2", "WAVE-CURRENT_MEAN_STRESS gm79"},
       "Unknown wave-current mean stress model: gm79", 0, 2},
  };
  for (const auto& c : cases) {
    QuietModel q("unknown_word");
    // Only the lines logged during the reading are collected. read_cards still expects the card to
    // be claimed, so an unknown word must not make FRIC_CARDS return false.
    const auto lines = q.new_log_lines([&] { read_cards(q.m, c.lines); });
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    EXPECT_NE(text.find("WARNING: " + c.warning), std::string::npos) << text;
    EXPECT_EQ(q.m.fric.ifric, c.ifric) << c.lines.back();
    EXPECT_EQ(q.m.fric.iwavcur, c.iwavcur) << c.lines.back();
  }
}

TEST(FricCards, TransportRoughnessMethodGoesToTheRippleSelector) {
  // RAUDKIVI is selector 2, stored in iripple, the same field that RIPPLE_METHOD sets; there is no
  // separate field for transport here.
  QuietModel q2("transport");
  read_cards(q2.m, {"TRANSPORT_ROUGHNESS_METHOD RAUDKIVI"});
  EXPECT_EQ(q2.m.fric.iripple, 2);
}

TEST(FricCards, ValuesOutsideTheirRangeAreCardErrors) {
  // These cards stop the run, unlike the unknown words above, which only warn. A message that ends
  // in a colon and a blank is matched up to the value, so the number's format is left open. The
  // numbers 7 and -1 are read and then refused by range, while "two" already fails in the reading
  // and gets another message.
  struct Case {
    std::string line, message;
  };
  const Case cases[] = {
      {"BOTTOM_ROUGHNESS_METHOD MANNING", "Invalid bottom roughness method"},
      {"RIPPLE_METHOD DUNES", "Invalid wave ripple method"},
      {"TRANSPORT_ROUGHNESS_METHOD NIELSEN", "Invalid wave ripple method"},
      {"BED_FRICTION_COEF 7", "Invalid bottom roughness method: 7"},
      {"BED_FRICTION_COEF -1", "Invalid bottom roughness method: -1"},
      {"BED_FRICTION_COEF two", "Could not read the value of a card"},
      {"MANNINGS_N_CONSTANT -0.02", "Invalid Manning coefficient: "},
      {"ROUGHNESS_HEIGHT_CONSTANT -3 cm", "Invalid roughness height: "},
      {"WALL_FRICTION_FACTOR -1", "Invalid wall friction factor: "},
  };
  for (const auto& c : cases) {
    QuietModel q("bad");
    const auto lines = q.stop_lines([&] { read_cards(q.m, {"WALL_FRICTION_FACTOR 1", c.line}); });
    const std::string text = joined(lines);
    EXPECT_NE(text.find("ERROR: " + c.message), std::string::npos) << c.line << "\n" << text;
    // The card's line is named.
    EXPECT_NE(text.find("ine 2"), std::string::npos) << text;  // "line 2" or "Line 2"
  }
}

// ---- Roughness input ------------------------------------------------------------------

TEST(FricInit, DefaultsGiveTheDynamicMethodWithItsArrays) {
  QuietModel q("init_default");
  // The grid must exist before FRIC_INIT, whose arrays are sized by ncellsD, the active cells plus
  // the dummy cells.
  testgrids::cartesian_block(q.m);
  read_cards(q.m, {});
  FRIC_INIT(q.m);
  const auto& f = q.m.fric;
  const int n = q.m.geo.ncellsD;
  // An assertion that ends the test, because the loop below would index past the end of a shorter
  // array.
  ASSERT_EQ(f.rough.ubound(1), n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(f.rough(i), 1.0e-5f);
    EXPECT_EQ(f.cfrict(i), 0.0f);
    EXPECT_EQ(f.fbslope(i), 1.0f);
  }
  // The dynamic method needs the bedform arrays; the Constants test checks that riphgt stays
  // unallocated for the other methods.
  EXPECT_TRUE(f.fdrag.allocated());
  EXPECT_TRUE(f.riphgt.allocated() && f.rhtrans.allocated() && f.megalen.allocated());
  // Grain sizes for the bedforms when there is no sediment model: 0.2 mm.
  EXPECT_FLOAT_EQ(q.m.sed.d50(1), 0.0002f);
  // The first cell is checked for d50 and the last, a dummy cell, for d90, so both ends of the
  // cell range are covered.
  EXPECT_FLOAT_EQ(q.m.sed.d90(n), 0.0003f);
}

TEST(FricInit, Constants) {
  // A constant fills only the array of its own method and the others keep their start values. A
  // roughness height is stored divided by 30, so 0.03 m gives 0.001. The linear coefficient goes
  // into none of the three arrays, so its row holds start values alone.
  struct Case {
    std::string line;
    float cfrict, coefman, rough;
  };
  const Case cases[] = {
      {"BOTTOM_FRICTION_COEF_CONSTANT 0.004", 0.004f, 0.0f, 1.0e-5f},
      {"MANNINGS_N_CONSTANT 0.025", 0.0f, 0.025f, 1.0e-5f},
      {"ROUGHNESS_HEIGHT_CONSTANT 0.03", 0.0f, 0.0f, 0.001f},
      {"LINEAR_FRICTION_COEF_CONSTANT 0.002", 0.0f, 0.0f, 1.0e-5f},
  };
  for (const auto& c : cases) {
    QuietModel q("init_const");
    testgrids::cartesian_block(q.m);
    read_cards(q.m, {c.line});
    FRIC_INIT(q.m);
    const auto& f = q.m.fric;
    for (int i = 1; i <= q.m.geo.ncellsD; ++i) {  // dummy cells included
      EXPECT_FLOAT_EQ(f.cfrict(i), c.cfrict) << c.line;
      EXPECT_FLOAT_EQ(f.coefman(i), c.coefman) << c.line;
      EXPECT_FLOAT_EQ(f.rough(i), c.rough) << c.line;
    }
    EXPECT_FALSE(f.riphgt.allocated()) << c.line;
  }
}

TEST(FricInit, TextAndKovaDatasetsWhateverTheCaseOfTheirExtension) {
  struct Case {
    std::string card, file;  // file name in the test directory
    bool kova;
    int ifric;
  };
  const Case cases[] = {
      {"MANNINGS_N_DATASET", "bay_n.txt", false, 2},
      {"BOTTOM_FRICTION_DATASET", "BAY_CD.TXT", false, 1},
      {"ROUGHNESS_HEIGHT_DATASET", "bay_ks.Txt", false, 3},
      {"MANNINGS_DATASET", "bay_n.h5", true, 2},
      {"FRICTION_COEFFICIENT_DATASET", "BAY_CD.H5", true, 1},
      {"ROUGHNESS_DATASET", "bay_ks.h5", true, 3},
  };
  for (const auto& c : cases) {
    QuietModel q("init_data");
    testgrids::cartesian_block(q.m);
    // Values must differ between cells by more than the 1e-6 tolerance, or a wrong cell mapping
    // would go unseen. The steps are 0.0005 for the coefficients and 0.001 / 30, about 3.3e-5, for
    // the stored heights.
    const float scale = c.ifric == 3 ? 0.001f : 0.0005f;
    std::vector<float> full = full_values(q.m, scale);
    full[0] = 0.0f;  // a zero roughness height becomes 1e-5 m before the division by 30
    const std::string file = q.path(c.file);
    std::string line;
    // A KOVA file can hold several datasets, so its card has a second quoted field with the path
    // inside the file; a text file needs only its name.
    if (c.kova) {
      test::write_kova_dataset(file, true, "Datasets/Roughness", 1, {{0.0, full}});
      line = c.card + " \"" + file + "\" \"Datasets/Roughness\"";
    } else {
      q.write(c.file, test::column_text(full));
      line = c.card + " \"" + file + "\"";
    }
    read_cards(q.m, {line}, q.dir + "/");
    // The dataset card must have chosen the method by itself, since the array compared below is
    // picked by the same number.
    ASSERT_EQ(q.m.fric.ifric, c.ifric);
    FRIC_INIT(q.m);
    const auto& geo = q.m.geo;
    const auto& f = q.m.fric;
    const Array<float>& got = c.ifric == 1 ? f.cfrict : c.ifric == 2 ? f.coefman : f.rough;
    // The dataset is ordered by full-grid id but the friction arrays by active cell, so each value
    // is looked up through mapfull2act, which gives 0 for a cell that is not active.
    for (int id = 1; id <= geo.ncellsfull; ++id) {
      const int i = geo.mapfull2act(id);
      if (i == 0) continue;
      const float v = full[static_cast<std::size_t>(id - 1)];
      // Heights are raised to at least 1e-5 m and then divided by 30: 0.006 m in cell 6 becomes
      // 0.0002. Coefficients are stored as read, zero included.
      const float expect = c.ifric == 3 ? std::max(v, 1.0e-5f) / 30.0f : v;
      EXPECT_NEAR(got(i), expect, 1e-6f * std::max(1.0f, expect)) << c.file << " cell " << i;
    }
    // Dummy cells take the value of the active cell they border.
    for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) {
      // Looks through the faces of the dummy cell for a neighbour numbered 1 to ncells, that is an
      // active one, and stops at the first.
      int nb = 0;
      for (int k = 1; k <= geo.nmaxfaces && nb == 0; ++k)
        if (geo.cell2cell(k, i) >= 1 && geo.cell2cell(k, i) <= geo.ncells) nb = geo.cell2cell(k, i);
      // Without a neighbour nb would stay 0, which is no valid index into the arrays.
      ASSERT_GT(nb, 0);
      EXPECT_EQ(got(i), got(nb)) << c.file << " dummy " << i;
    }
    // The summary names the file and its path.
    const std::string text = joined(fric_summary_lines(q.m));
    EXPECT_NE(text.find(c.file), std::string::npos) << text;
    if (c.kova) {
      EXPECT_NE(text.find("Datasets/Roughness"), std::string::npos) << text;
    }
  }
}

TEST(FricInit, OtherExtensionsAndMissingInputStopTheRun) {
  {
    QuietModel q("init_dat");
    testgrids::cartesian_block(q.m);
    const std::string file = q.write("bay_n.dat", "not a roughness dataset\n");
    // The card itself is accepted, as this call lies outside stop_lines; the extension is judged
    // only when FRIC_INIT comes to read the file.
    read_cards(q.m, {"MANNINGS_N_DATASET \"" + file + "\""}, q.dir + "/");
    const std::string text = joined(q.stop_lines([&] { FRIC_INIT(q.m); }));
    EXPECT_NE(text.find("ERROR: Unsupported roughness dataset file: " + file), std::string::npos) << text;
    EXPECT_NE(text.find("Extension: \"dat\""), std::string::npos) << text;
  }
  {
    QuietModel q("init_none");
    testgrids::cartesian_block(q.m);
    // Sets method 2 with neither a constant nor a dataset. The card's word is MANNINGS, but the
    // error uses the name MANNING_COEF.
    read_cards(q.m, {"BOTTOM_ROUGHNESS_METHOD MANNINGS"});
    const std::string text = joined(q.stop_lines([&] { FRIC_INIT(q.m); }));
    EXPECT_NE(text.find("ERROR: No roughness input for the bottom roughness method MANNING_COEF"), std::string::npos)
        << text;
  }
  {
    // A KOVA file without the dataset path.
    QuietModel q("init_path");
    testgrids::cartesian_block(q.m);
    const std::string file = q.path("bay_n.h5");
    // The file is readable and has values for every cell, but under another path than the card
    // asks for, so only the path lookup can fail.
    test::write_kova_dataset(file, true, "Datasets/Other", 1, {{0.0, full_values(q.m, 0.001f)}});
    read_cards(q.m, {"MANNINGS_N_DATASET \"" + file + "\" \"Datasets/Roughness\""}, q.dir + "/");
    const std::string text = joined(q.stop_lines([&] { FRIC_INIT(q.m); }));
    EXPECT_NE(text.find("bay_n.h5"), std::string::npos) << text;
  }
}

// ---- Summary ----------------------------------------------------------------------------

TEST(FricPrint, DefaultsGolden) {
  QuietModel q("print_default");
  // Run mode 2 leaves out the wave lines of the block; the next test uses mode 3, where they
  // appear.
  q.m.run.runmode = 2;
  read_cards(q.m, {});
  FRIC_PRINT(q.m);
  const std::string golden =
      "\n"
      "   Bottom and Wall Friction\n"
      "     Dynamic bottom friction:                      ON\n"
      "     Wave-ripple method:                           VAN_RIJN\n"
      "     Current-ripple method:                        SOULSBY\n"
      "     Roughness scaling factors: \n"
      "       Ripple:                                     1.00000\n"
      "       Dune:                                       1.00000\n"
      "       Grain:                                      1.00000\n"
      "       Transport:                                  1.00000\n"
      "     Wall Friction:                                ON\n"
      "     Wall Friction Factor:                         1.000\n"
      "     Bed-slope Friction Factor:                    OFF\n";
  // The whole log is compared, so reading the cards must log nothing, and an extra line or a
  // shifted column fails.
  EXPECT_EQ(joined(q.log()), golden);
}

TEST(FricPrint, EveryCardGolden) {
  QuietModel q("print_all");
  q.m.run.runmode = 3;
  const std::string txt = q.write("bay_n.txt", "1 1\n0.02\n");
  const std::string h5 = q.path("bay_cd.h5");
  test::write_kova_dataset(h5, true, "Datasets/Cd", 1, {{0.0, {0.003f}}});
  // Every input card here sets the method again and the last, ROUGHNESS_HEIGHT_CONSTANT, wins, so
  // the datasets and other constants leave no line in the summary. The ripple and scaling cards
  // are read too, but their lines belong to the dynamic method. QUAD replaces DATA13 in the same
  // way and brings the wave coefficient line with it.
  read_cards(q.m,
             {"USE_WALL_FRICTION_TERMS ON", "WALL_FRICTION_FACTOR 1.5", "BOTTOM_ROUGHNESS_METHOD MANNINGS",
              "RIPPLE_METHOD VAN_RIJN", "TRANSPORT_ROUGHNESS_METHOD SOULSBY", "RIPPLE_ROUGHNESS_SCALE_FACTOR 2",
              "DUNE_ROUGHNESS_SCALE_FACTOR 0.5", "GRAIN_ROUGHNESS_SCALE_FACTOR 3",
              "TRANSPORT_ROUGHNESS_SCALE_FACTOR 0.25", "MANNINGS_N_DATASET \"" + txt + "\"",
              "MANNINGS_N_CONSTANT 0.03", "BOTTOM_FRICTION_COEF_DATASET \"" + h5 + "\" \"Datasets/Cd\"",
              "BOTTOM_FRICTION_COEF_CONSTANT 0.004", "LINEAR_BOTTOM_FRICTION_COEF_CONSTANT 0.002",
              "ROUGHNESS_HEIGHT_DATASET \"" + txt + "\"", "BED_FRICTION_COEF 2",
              "BOTTOM_FRICTION_INPUT ROUGHNESS_HEIGHT", "FLOW_BBL_STREAMING ON", "WAVE_BOTTOM_FRICTION_COEFFICIENT 0.5",
              "WAVE-CURRENT_MEAN_STRESS DATA13", "WAVE_CURRENT_MEAN_STRESS QUAD", "BED_SLOPE_FRICTION_FACTOR ON",
              "ROUGHNESS_HEIGHT_CONSTANT 30 mm"},
             q.dir + "/");
  FRIC_PRINT(q.m);
  // The height is held as 0.03 m and printed in millimetres, hence 30.000 mm.
  const std::string golden =
      "\n"
      "   Bottom and Wall Friction\n"
      "     Constant Roughness Height:                    30.000 mm\n"
      "     Wall Friction:                                ON\n"
      "     Wall Friction Factor:                         1.500\n"
      "     Bed-slope Friction Factor:                    ON\n"
      "     Wave-Current Mean Bottom Shear Stress Model:  QUAD\n"
      "     Wave Bottom Friction Coefficient:             0.500\n"
      "     Bottom boundary layer streaming:              ON\n";
  EXPECT_EQ(joined(q.log()), golden);
}

TEST(FricPrint, MethodLines) {
  struct Case {
    std::vector<std::string> lines;
    std::string expect;  // the method line(s)
  };
  const Case cases[] = {
      {{"BOTTOM_FRICTION_COEF_CONSTANT 0.004"}, "     Constant Friction Coeff:                      0.004\n"},
      {{"MANNINGS_N_CONSTANT 0.025"}, "     Constant Mannings N:                          0.025\n"},
      {{"LINEAR_FRICTION_COEF_CONSTANT 0.002"}, "     Constant Linear Friction Coeff:               0.002\n"},
      {{"BED_FRICTION_COEF 4", "LINEAR_FRICTION_COEF_CONSTANT 0.002", "WAVE-CURRENT_MEAN_STRESS HT91"},
       "     Constant Linear Friction Coeff:               0.002\n"},
  };
  for (const auto& c : cases) {
    QuietModel q("print_method");
    q.m.run.runmode = 2;
    read_cards(q.m, c.lines);
    const auto lines = fric_summary_lines(q.m);
    // Guards lines[2]: entry 0 is the blank line, entry 1 the title and entry 2 the method line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2] + "\n", c.expect);
    // The last case names HT91, which must still not be printed, because run mode 2 has no waves.
    EXPECT_EQ(joined(lines).find("Wave-Current"), std::string::npos);  // flow-only run
  }
  // A fitted wave-current model in a run with waves: its name, no QUAD coefficient.
  QuietModel q("print_wave");
  q.m.run.runmode = 3;
  read_cards(q.m, {"WAVE-CURRENT_MEAN_STRESS HT91"});
  const std::string text = joined(fric_summary_lines(q.m));
  EXPECT_NE(text.find("     Wave-Current Mean Bottom Shear Stress Model:  HT91\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Wave Bottom Friction Coefficient"), std::string::npos) << text;
}

TEST(FricPrint, LinearFrictionFromADatasetStopsTheRunThroughTheLog) {
  QuietModel q("print_linear");
  // Selects method 4 without a constant; with LINEAR_FRICTION_COEF_CONSTANT the same summary is
  // printed normally, as MethodLines shows.
  read_cards(q.m, {"BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT"});
  const auto lines = q.stop_lines([&] { FRIC_PRINT(q.m); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " ERROR: Linear bottom friction must be spatially constant");
  // The friction block itself was not written.
  EXPECT_EQ(joined(q.log()).find("Bottom and Wall Friction"), std::string::npos);
}
