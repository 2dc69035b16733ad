// The silent pre-pass that picks the flow solver and the grid kind.
#include <gtest/gtest.h>

#include "core/model.h"
#include "main/main_program.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

TEST(SchemeOption, PrePassReadsSchemeUntilTheEndCard) {
  struct Case {
    const char* cards;
    bool tel_exists;
    int nfsch;
    int igridtype;
  };
  const Case cases[] = {
      {"SOLUTION_SCHEME EXPLICIT\n", false, 1, 0},
      {"SOLUTION_SCHEME SEMI-IMPLICIT\n", false, 2, 0},
      {"END_PARAMETERS_NOW\nSOLUTION_SCHEME EXPLICIT\n", false, 0, 0},
      {"! SOLUTION_SCHEME EXPLICIT\n*comment line\nSOLUTION_SCHEME IMPLICIT\n", false, 0, 0},
      {"SOLUTION_SCHEME WHATEVER\n", false, -1, 0},  // neither scheme: the driver will refuse it
      {"SOLUTION_SCHEME IMPLICIT\n", true, 0, 1},
  };
  for (const auto& c : cases) {
    std::string dir = fresh_dir("prepass");
    write_file(dir + "/case.zbcards", c.cards);
    if (c.tel_exists) write_file(dir + "/case.tel", "");
    Model m;
    m.run.flowpath = dir + "/";
    m.run.ctlfile = dir + "/case.zbcards";
    m.run.dgfile = dir + "/ZEB_DIAG.txt";
    m.geo.telfile = dir + "/case.tel";
    ::testing::internal::CaptureStdout();
    SOLUTION_SCHEME_OPTION(m);
    std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.com.nfsch, c.nfsch) << c.cards;
    EXPECT_EQ(m.geo.igridtype, c.igridtype) << c.cards;
    EXPECT_EQ(screen, "") << c.cards;  // silent
  }
}

TEST(SchemeOption, AnUnknownSchemeStopsTheRunWithTheSchemeTextsOnTheScreen) {
  // Neither documented scheme: the documented lines stay on the screen, and the
  // run stops as a card error instead of running the implicit solver.
  struct Case {
    const char* cards;
    const char* nfsch_line;
    const char* value_line;
  };
  const Case cases[] = {
      {"SOLUTION_SCHEME SEMI\n", "solution scheme option nfsch =            2\n", "  Value: SEMI"},
      {"SOLUTION_SCHEME XYZ\n", "solution scheme option nfsch =           -1\n", "  Value: XYZ"},
  };
  for (const auto& c : cases) {
    std::string dir = fresh_dir("scheme");
    write_file(dir + "/case.zbcards", c.cards);
    auto r = run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
    EXPECT_NE(r.output.find(std::string("error in determnining flow mode (EXP or IMP)\n") + c.nfsch_line),
              std::string::npos)
        << r.output;
    zeb::test::expect_stopped_with(dir, r, "ERROR: Invalid value for card: SOLUTION_SCHEME", c.cards);
    EXPECT_NE(r.output.find(c.value_line), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Setting Module Defaults"), std::string::npos) << r.output;  // no implicit set-up
  }

  // A missing value is a card error too.
  std::string dir = fresh_dir("scheme_empty");
  write_file(dir + "/case.zbcards", "SOLUTION_SCHEME\nHYDRO_TIMESTEP 300\n");
  auto r = run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
  zeb::test::expect_stopped_with(dir, r, "The value is missing.", "empty scheme");

  write_file(dir + "/case.zbcards", "SOLUTION_SCHEME EXPLICIT\n");
  r = run_zeb2d(dir, {"case.zbcards"}, "", /*closed_stdin=*/true);
  EXPECT_NE(r.status, 0);
  // The explicit driver runs the shared set-up, which stops on the missing time step.
  EXPECT_NE(r.output.find("Setting Module Defaults"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("The card HYDRO_TIMESTEP must give a positive time step."), std::string::npos) << r.output;
}
