// Current and wind fields of a wave pass read from their files into the
// local frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/fortran_format.h"
#include "waves/wave_options.h"
#include "waves/wave_pass_grid_fixture.h"

namespace zeb::test {
namespace {

// A field block of ni x nj uniform (u, v) pairs, after its index line.
std::string field(int index, int ni, int nj, float u, float v) {
  std::string s = std::to_string(index) + "  index line\n";
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) s += std::to_string(u) + " " + std::to_string(v) + " ";
    s += "\n";
  }
  return s;
}

class PassFlow : public PassGrid {
 protected:
  void current_grid(int imod, int icur) {
    grid(3, 2, imod);
    w().currfile = "current.in";
    w().icur = icur;
  }
  void expect_uniform(const WPlane& u, const WPlane& v, float ue, float ve) {
    const WaveOrient o = wave_orient(w());
    int bad = 0;
    for (int j = 1; j <= o.nj; ++j)
      for (int i = 1; i <= o.ni; ++i) bad += u(i, j) != ue || v(i, j) != ve;
    EXPECT_EQ(bad, 0) << "cell (1, 1): measured (" << u(1, 1) << ", " << v(1, 1) << "), expected (" << ue << ", " << ve
                      << ")";
  }
};

TEST_F(PassFlow, CurrentComponentsTurnWithTheGrid) {
  struct Row {
    int imod;
    float u, v, ue, ve;
  };
  const Row rows[] = {{0, 0.5f, 0.2f, 0.5f, 0.2f},
                      {1, 0.5f, 0.0f, 0.0f, -0.5f},
                      {2, 0.5f, 0.2f, -0.5f, -0.2f},
                      {3, 0.5f, 0.2f, -0.2f, 0.5f}};
  for (const Row& r : rows) {
    SCOPED_TRACE("case " + std::to_string(r.imod));
    put("current.in", "3 2\n" + field(7, 3, 2, r.u, r.v));
    current_grid(r.imod, 2);
    const std::string screen = screen_of(wave_current_field);
    expect_uniform(w().ucur, w().vcur, r.ue, r.ve);
    EXPECT_TRUE(has(screen, " Current Index =" + list_directed(7))) << screen;
    EXPECT_TRUE(w().curend) << "a file of one field is closed after it";
    EXPECT_FALSE(w().units.curr.is_open());
    EXPECT_EQ(w().icur, 2) << "the option keeps the user's value";
  }
}

TEST_F(PassFlow, CurrentFieldsAreReadInSequenceThenFromTheTop) {
  put("current.in", "3 2\n" + field(11, 3, 2, 1.0f, 0.0f) + field(12, 3, 2, 2.0f, 0.0f) + field(13, 3, 2, 3.0f, 0.0f));
  current_grid(0, 1);
  const float got_u[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  const bool ended_after[4] = {false, false, true, true};
  for (int t = 1; t <= 4; ++t) {
    SCOPED_TRACE("time " + std::to_string(t));
    w().itms = t;
    screen_of(wave_current_field);
    expect_uniform(w().ucur, w().vcur, got_u[t - 1], 0.0f);
    EXPECT_EQ(w().curend, ended_after[t - 1]);
    EXPECT_EQ(w().icur, 1) << "the option keeps the user's value";
  }
  // The echo of the options at the head of the next spectrum gives icur as
  // the user gave it: the second value of its second record.
  const std::vector<std::string> echo = wave_option_echo(m());
  ASSERT_GE(echo.size(), 2u);
  EXPECT_EQ(echo[1].substr(8, 3), "  1") << echo[1];
  // The first field only (icur 2) of a file of several: every time reads it
  // from the top, though the look-ahead left the file open.
  current_grid(0, 2);
  for (int t = 1; t <= 2; ++t) {
    w().itms = t;
    const std::string screen = screen_of(wave_current_field);
    expect_uniform(w().ucur, w().vcur, 1.0f, 0.0f);
    EXPECT_TRUE(has(screen, " Current Index =" + list_directed(11))) << screen;
    EXPECT_EQ(w().icur, 2);
  }
}

TEST_F(PassFlow, CurrentRules) {
  // Infragravity waves: the current is taken 1.2 times.
  put("current.in", "3 2\n" + field(1, 3, 2, 1.0f, 0.0f));
  current_grid(0, 2);
  w().igrav = 1;
  screen_of(wave_current_field);
  expect_uniform(w().ucur, w().vcur, 1.2f, 0.0f);
  // Second half-plane pass: the field stays in its cells, its signs turn.
  w().igrav = 0;
  w().ucur(1, 1) = 0.7f;
  w().ipass = 2;
  wave_local_grid(w(), 2);
  put("current.in", "9 9\n");  // never read
  screen_of(wave_current_field);
  EXPECT_FLOAT_EQ(w().ucur(1, 1), -0.7f);
  EXPECT_FLOAT_EQ(w().ucur(3, 2), -1.2f);
  // Strong bottom friction in case 0: a cross-dominated cell takes -|v|.
  put("current.in", "3 2\n0 a\n0.3 -0.5 0.5 0.5 0 0\n0 0 0 0 0 0\n");
  current_grid(0, 2);
  w().hs0 = 0.002f;
  w().fmax = 0.01f;
  screen_of(wave_current_field);
  EXPECT_FLOAT_EQ(w().ucur(1, 2), -0.5f);
  EXPECT_FLOAT_EQ(w().ucur(2, 2), 0.5f);
  // A field with a row missing, a value too many or a speed of 1e30 m/s
  // stops the run naming the row.
  struct Bad {
    std::string text;
    const char* expected;
  };
  std::string missing = field(1, 3, 2, 1.0f, 0.0f);
  missing.erase(missing.rfind('\n', missing.size() - 2) + 1);
  const Bad bad[] = {
      {"3 2\n" + missing + field(2, 3, 2, 1.0f, 0.0f), "A value of row 1 is not a number: index"},
      {"3 2\n1\n1 0 1 0 1 0 1\n1 0 1 0 1 0\n", "Row 2 holds more than its 6 values; found after them: 1"},
      {"3 2\n1\n1 0 1 0 1 0\n1 0 1e30 0 1 0\n", "Value 3 of row 1 lies beyond +-1e5: 1e+30"},
      {"3 2\n1\n1 0 1 0 1 0\n", "The file ends inside row 1."},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    put("current.in", c.text);
    current_grid(0, 2);
    EXPECT_THROW(screen_of(wave_current_field), RunStopped);
    EXPECT_NE(last_screen.find(c.expected), std::string::npos) << last_screen;
    EXPECT_NE(last_screen.find("File: current.in"), std::string::npos) << last_screen;
  }
  // A header that does not match the grid stops the run.
  put("current.in", "2 3\n" + field(1, 2, 3, 1.0f, 0.0f));
  current_grid(0, 2);
  EXPECT_THROW(screen_of(wave_current_field), RunStopped);
  EXPECT_TRUE(has(last_screen, "  current field size does not match depth grid size")) << last_screen;
}

TEST_F(PassFlow, CoupledRunsTakeTheFlowModelsCurrent) {
  grid(3, 2, 1);
  m().run.runmode = 3;
  w().icur = 0;
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) w().ucw(i, j) = 0.5f, w().vcw(i, j) = 0.0f;
  w().ucw(3, 1) = -999.0f;  // a dry flow cell: no current
  wave_current_field(m());
  // Case 1: (u, v) -> (v, -u); input (3, 1) is local (1, 1).
  EXPECT_EQ(w().vcur(1, 1), 0.0f);
  EXPECT_EQ(w().ucur(2, 3), 0.0f);
  EXPECT_EQ(w().vcur(2, 3), -0.5f);
}

class PassWind : public PassGrid {
 protected:
  void wind_grid(int imod, const std::string& file) {
    grid(3, 2, imod);
    put("wind.dat", file);
    ASSERT_TRUE(w().units.wind.open("wind.dat"));
    w().lwindf = 1;
  }
};

TEST_F(PassWind, TheStrongestCellGivesTheDirectionAndHalfTheMeanSpeed) {
  wind_grid(0, "3 2\n" + field(1, 3, 2, 10.0f, 0.0f));
  const std::string screen = screen_of(wave_wind_field);
  EXPECT_FLOAT_EQ(w().wspd, 5.0f);
  EXPECT_NEAR(w().wdir, 0.0f, 1e-6);
  EXPECT_TRUE(has(screen, " Max internal-grid wind (m/sec, deg)=" + list_directed(10.0f) + list_directed(w().wdir)))
      << screen;
  // Case 1: an input wind (0, 10) blows along the local x axis.
  wind_grid(1, "3 2\n" + field(1, 3, 2, 0.0f, 10.0f));
  screen_of(wave_wind_field);
  EXPECT_FLOAT_EQ(w().uwnd(2, 2), 10.0f);
  EXPECT_FLOAT_EQ(w().vwnd(2, 2), 0.0f);
  EXPECT_NEAR(w().wdir, 0.0f, 1e-6);
}

// A wind field cut short, or with a speed that is no number, stops the run
// naming the file and the row.
TEST_F(PassWind, AFieldCutShortOrNotANumberStops) {
  const std::pair<std::string, const char*> bad[] = {
      {"3 2\n1\n1 0 1 0 1 0\n", "The file ends inside row 1."},
      {"3 2\n1\n1 0 1 0 1 0\n1 0 nan 0 1 0\n", "A value of row 1 is not a number: nan"},
  };
  for (const auto& [text, expected] : bad) {
    SCOPED_TRACE(text);
    wind_grid(0, "header\n" + text.substr(4));
    EXPECT_THROW(screen_of(wave_wind_field), RunStopped);
    EXPECT_NE(last_screen.find(expected), std::string::npos) << last_screen;
    EXPECT_NE(last_screen.find("File: wind.dat"), std::string::npos) << last_screen;
  }
}

TEST_F(PassWind, FieldsOfEarlierCyclesArePassedOverAndTheFileStartsOver) {
  const std::string file =
      "3 2\n" + field(1, 3, 2, 1.0f, 0.0f) + field(2, 3, 2, 2.0f, 0.0f) + field(3, 3, 2, 3.0f, 0.0f);
  wind_grid(0, file);
  w().ncycw = 2;
  for (int pass = 1; pass <= 2; ++pass) {
    const std::string screen = screen_of(wave_wind_field);
    EXPECT_FLOAT_EQ(w().uwnd(1, 1), 3.0f) << "pass " << pass;
    int n = 0;
    for (std::size_t p = screen.find("Wind Index ="); p != std::string::npos; p = screen.find("Wind Index =", p + 1)) ++n;
    EXPECT_EQ(n, 3) << screen;
  }
  wind_grid(0, "3 2\n" + field(1, 3, 2, 1.0f, 0.0f) + field(2, 3, 2, 2.0f, 0.0f));
  w().ncycw = 0;
  for (const float expect : {1.0f, 2.0f, 1.0f}) {
    screen_of(wave_wind_field);
    EXPECT_FLOAT_EQ(w().uwnd(1, 1), expect);
  }
}

TEST_F(PassWind, AWindOnlySeaClosesTheOffshoreColumn) {
  // Half the mean speed: 0.125 m/s (waves made by the wind alone), 0.09375 m/s.
  for (const float speed : {0.25f, 0.1875f}) {
    wind_grid(0, "3 2\n" + field(1, 3, 2, 0.0f, speed));
    w().hs0 = 0.004f;
    w().thpk = 0.0f;
    screen_of(wave_wind_field);
    const bool closed = speed == 0.25f;
    EXPECT_EQ(w().dloc(1, 2), closed ? -100.0f : 1.0f) << "mean speed " << speed;
    const double expect = closed ? std::atan2(speed, 0.0001) : 0.0;
    EXPECT_NEAR(w().thpk, expect, 1e-5) << "mean speed " << speed << ": measured " << w().thpk << ", expected " << expect;
  }
}

}  // namespace
}  // namespace zeb::test
