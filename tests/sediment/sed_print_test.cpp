// The sediment block of the set-up summary: golden blocks, identical on the
// screen and in the diagnostic log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main/subsystems.h"
#include "sediment/sed_bed_fixture.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::SedSetup;

namespace {

const std::string kOn = "CALC_SEDIMENT_TRANSPORT ON";

// One blank, the label, blanks to column 39, the value from column 40.
std::string c40(const std::string& label, const std::string& value) {
  // resize pads a short label with blanks and cuts a long one, so the value begins in column 40 in
  // both cases. With the leading blank, a label has room for 38 characters.
  std::string s = " " + label;
  s.resize(39, ' ');
  return s + value;
}

// The block as the screen and the log show it: both must hold it alike.
std::vector<std::string> summary(SedSetup& s) {
  ::testing::internal::GetCapturedStdout();  // what the set-up wrote so far
  ::testing::internal::CaptureStdout();
  // GoogleTest permits one stdout capture at a time, so the running one is ended before this call
  // and a new one started. A capture must therefore be active when summary is called, and one is
  // active again when it returns. A single call of SED_PRINT supplies both the screen and the log.
  const auto log = s.q.new_log_lines([&] { SED_PRINT(s.m); });
  const std::string screen = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  std::vector<std::string> lines;
  std::string line;
  // A line is added when its newline comes, so text after the last newline would be missing from
  // lines. Empty lines are kept, and the block begins with one.
  for (char c : screen) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  EXPECT_EQ(lines, log) << "screen and log differ";
  return log;
}

// A row of the class table: number in 3 columns, four values in 10 columns
// with 4 decimals, the Corey factor in 10 with 3.
std::string class_row(int k, double d, double ws, double th, double tau) {
  // The Corey factor is fixed at 0.7, so a test that sets another one cannot use this row. The
  // line is 62 characters long for values that keep to their columns, well within the buffer.
  char b[128];
  std::snprintf(b, sizeof b, "    %3d    %10.4f   %10.4f   %10.4f   %10.4f  %10.3f", k, d, ws, th, tau, 0.7);
  return b;
}
// A row of a fraction table: number in 5 columns, diameters in 8 with 3
// decimals, the percentage in 8 with 2.
std::string fraction_row(int k, double lo, double hi, double d, double pct) {
  // Takes the fraction in percent, as it is printed. The bounds are rounded here: 0.0707107
  // becomes 0.071.
  char b[128];
  std::snprintf(b, sizeof b, "    %5d  %8.3f  %8.3f  %8.3f       %8.2f", k, lo, hi, d, pct);
  return b;
}

// The common end of a block after the hard-bottom line.
std::vector<std::string> common_end(bool hiding, int maxit) {
  std::vector<std::string> v = {
      c40("  Avalanching:", "OFF"),
      "   Scaling factors ",
      c40("    Suspended Load:", "1.00"),
      c40("    Bed Load:", "1.00"),
      c40("    Morphologic:", "1.00"),
      "   Bed slope effects",
      c40("    Diffusion coefficient:", "0.10"),
      c40("    Transport Correction:", "NONE"),
  };
  // The hiding lines belong to runs with several size classes; the test with one constant grain
  // size passes false.
  if (hiding) {
    v.push_back("   Hiding and Exposure");
    v.push_back(c40("    Formulation:", "WU"));
    v.push_back(c40("    Coefficient:", "1.00"));
  }
  v.push_back(c40("  Schmidt Number:", "1.00"));
  v.push_back(c40("  Inflow Loading Factor:", "1.00"));
  v.push_back(c40("  Concentration profile:", "EXPONENTIAL    (Used for Total Load Correction Factor)"));
  (void)maxit;
  return v;
}

// The closing lines of a block. The limit for bed iterations is added just for the run with
// several classes, where bed is true.
std::vector<std::string> numerics(int maxit, bool bed) {
  std::vector<std::string> v = {
      c40("  Global Sediment Balance Log:", "OFF"),
      "   Numerical Methods",
      c40("    Matrix Solver:", "GMRES"),
      c40("    Temporal Scheme:", "TWO-LEVEL"),
      c40("    Advection Scheme:", "EXPONENTIAL"),
      c40("    Spatial Derivative Scheme:", "CBGGCR"),
      c40("    Maximum transport iterations:", std::to_string(maxit)),
  };
  if (bed) v.push_back(c40("    Maximum bed iterations:", "10"));
  return v;
}

// The Timing part comes last on purpose: with several classes the composition starting time is
// appended directly after it.
std::vector<std::string> head_lines() {
  return {"",
          c40("Sediment Transport:", "ON"),
          c40("  Transport Model:", "NET"),
          c40("  Max Total-load Conc. Capacity:", "200.00 kg/m^3"),
          c40("  Transport Capacity Formula:", "LUND-DRUX"),
          "   Timing",
          c40("    Transport Time Step:", "60.00 sec"),
          c40("    Morphologic Time Step:", "60.00 sec"),
          c40("    Morphology Starting Time:", "0.00 hrs")};
}

// a and b must be different vectors, since inserting a vector's own range into itself is
// undefined.
void append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace

TEST(SedPrint, Off) {
  SedSetup s("sed_print_off");
  // Without the kOn card transport stays off, and the block shrinks to an empty line and the OFF
  // line.
  s.prepare({});
  EXPECT_EQ(summary(s), (std::vector<std::string>{"", c40("Sediment Transport:", "OFF")}));
}

TEST(SedPrint, ConstantGrainSize) {
  SedSetup s("sed_print_constant");
  s.init({kOn, "CONSTANT_GRAIN_SIZE 0.2"});
  // The expected block is put together in the order of printing, because the whole of it is
  // compared: a line in the wrong place fails just as a wrong value does.
  auto want = head_lines();
  append(want, {"   Sediment Properties",
                c40("    Density:", "2650.00 kg/m^3"),
                c40("    Porosity:", "0.40"),
                c40("    Characteristic Diameter:", "0.200mm"),
                c40("    Fall Velocity:", "0.0225 m/s"),
                c40("    Corey Shape Factor:", "0.7000"),
                c40("    Shields Parameter:", "0.0519"),
                c40("    Critical Shear Stress:", "0.1653 Pa"),
                "     Constant Grain Size Specified",
                "   Total-load Adaptation Coefficient",
                c40("    Method:", "CONSTANT_LENGTH"),
                c40("    Adaptation length:", "10.00 m"),
                c40("  Hardbottom:", "OFF")});
  append(want, common_end(false, 18));
  // This line stands between the common end and the numerical methods. The run with three classes
  // has its mixing layer and bed layers in the same place.
  want.push_back(c40("  Variable D50:", "OFF"));
  append(want, numerics(18, false));
  EXPECT_EQ(summary(s), want);
}

TEST(SedPrint, ThreeClassesWithFractions) {
  SedSetup s("sed_print_classes");
  // The fractions are given as percentages and add up to 100; the table of each layer shows them
  // as 20.00, 30.00 and 50.00.
  s.init({kOn, "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4", "SEDIMENT_SIZE_CLASS_FRACTIONS 3 20 30 50"});
  auto want = head_lines();
  append(want, {c40("    Composition Starting Time:", "0.00 hrs"),
                "   Sediment Properties",
                c40("    Density:", "2650.00 kg/m^3"),
                c40("    Porosity:", "0.40"),
                "     Size   Characteristic    Fall        Shields    Critical   Corey Shape",
                "     Class   Diameter,mm   Velocity,m/s  Parameter   Stress,Pa     Factor",
                class_row(1, 0.1, 0.0065, 0.0839, 0.1338),
                class_row(2, 0.2, 0.0225, 0.0519, 0.1653),
                class_row(3, 0.4, 0.0558, 0.0346, 0.2206),
                "   Total-load Adaptation Coefficient",
                c40("    Method:", "CONSTANT_LENGTH"),
                c40("    Adaptation length:", "10.00 m"),
                c40("  Hardbottom:", "OFF")});
  append(want, common_end(true, 0));
  append(want, {"   Mixing Layer", c40("    Formulation:", "AUTOMATIC"), c40("  Minimum Layer Thickness:", "0.05"),
                c40("  Maximum Layer Thickness:", "0.50"), c40("  Number of Bed Layers:", "5"),
                });
  // The inner bounds are the geometric means of neighbouring diameters: sqrt(0.1 * 0.2) = 0.1414
  // and sqrt(0.2 * 0.4) = 0.2828. The outer ones lie a factor sqrt(2) away from the end diameters:
  // 0.1 / 1.4142 = 0.0707 and 0.4 * 1.4142 = 0.5657.
  const double lim[] = {0.0707107, 0.1414214, 0.2828427, 0.5656854}, pct[] = {20, 30, 50};
  // All five layers must show the same composition, although the fractions were given once.
  for (int l = 1; l <= 5; ++l) {
    want.push_back(c40("   Bed Layer: ", std::to_string(l)));
    // Layer 1 has no thickness input (dbmax); the others are given dbmax as a constant.
    want.push_back(c40("    Layer Thickness Method:", l == 1 ? "NONE" : "CONSTANT"));
    want.push_back(c40("    Layer Thickness:", "0.50 m"));
    want.push_back(c40("    Composition Method:", "SIZE_CLASS_FRACTIONS"));
    want.push_back("             Lower     Upper  Characteristic  Size Class");
    want.push_back("     Class  bound,mm  bound,mm  diameter,mm   Fraction,% ");
    // Class k lies between lim[k - 1] and lim[k]. The shift doubles the diameter from class to
    // class: 0.1 * 1, 0.1 * 2 and 0.1 * 4 mm.
    for (int k = 1; k <= 3; ++k)
      want.push_back(fraction_row(k, lim[k - 1], lim[k], 0.1 * (1 << (k - 1)), pct[k - 1]));
  }
  append(want, numerics(18, true));
  EXPECT_EQ(summary(s), want);
}

TEST(SedPrint, SettingLines) {
  struct Case {
    std::vector<std::string> cards;
    std::vector<std::string> lines;  // consecutive lines the block must hold
  };
  // Each row gives only the lines its cards affect, with a neighbouring line in some rows to fix
  // their place in the block. <dir> stands for the directory of the fixture, known once the set-up
  // exists.
  const std::vector<Case> cases = {
      {{"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.3"},
       // 0.30 from column 40, over the end of the 41-character label.
       {c40("  Inflow Loading Factor:", "1.00"), "   Constant Total Load Correction Facto0.30"}},
      {{"REPOSE_ANGLE 32"},
       {c40("  Avalanching:", "ON"), c40("    Repose angle:", "32.00 deg"),
        c40("    Relaxation coefficient:", "0.10"), c40("    Maximum iterations:", "200")}},
      {{"ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH", "ADAPTATION_LENGTH_DATASET \"len.txt\" \"ASCII_Input\""},
       {c40("    Method:", "SPATIAL_LENGTH"), c40("    Adaptation length file:", "<dir>/len.txt"),
        c40("    Adaptation length path:", "ASCII_Input")}},
      {{"ADAPTATION_METHOD_TOTAL MAX_BED_SUSP_LENGTH"},
       {c40("    Method:", "MAX_BED_SUSP_LENGTH"), "   Bed-load Adaptation Coefficient",
        c40("    Method:", "CONSTANT_LENGTH"), c40("    Adaptation length:", "10.00 m"),
        "   Suspended-load Adaptation Coefficient ", c40("    Method:", "CONSTANT_LENGTH"),
        c40("    Adaptation length:", "10.00 m"), c40("  Hardbottom:", "OFF")}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The running number gives each case a set-up name of its own.
    SedSetup s("sed_print_setting_" + std::to_string(++n));
    // Written for every case, though just the row with ADAPTATION_LENGTH_DATASET names it; it has
    // to exist before init reads the cards.
    s.text_dataset("len.txt", {10.0f, 10.0f, 10.0f});
    std::vector<std::string> cards = {kOn, "CONSTANT_GRAIN_SIZE 0.2"};
    cards.insert(cards.end(), c.cards.begin(), c.cards.end());
    s.init(cards);
    const auto block = summary(s);
    std::vector<std::string> want = c.lines;
    for (auto& l : want)
      if (auto p = l.find("<dir>"); p != std::string::npos) l.replace(p, 5, s.q.dir);
    // Looks for the lines as one unbroken run in the given order, so an extra line between them
    // fails the case. A failure names the case number and the first line sought.
    const auto at = std::search(block.begin(), block.end(), want.begin(), want.end());
    EXPECT_NE(at, block.end()) << "case " << n << ": lines not found, first: " << want.front();
  }
}
