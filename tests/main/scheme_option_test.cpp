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
      {"! SOLUTION_SCHEME EXPLICIT\n*comment line\nSOLUTION_SCHEME WHATEVER\n", false, 0, 0},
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

TEST(SchemeOption, OutOfRangeSchemeIsReportedAndTheImplicitDriverRuns) {
  std::string dir = fresh_dir("semi");
  write_file(dir + "/case.zbcards", "SOLUTION_SCHEME SEMI\n");
  auto r = run_zeb2d(dir, {"case.zbcards"});
  EXPECT_NE(r.output.find("error in determnining flow mode (EXP or IMP)\n"
                          "solution scheme option nfsch =            2\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Setting Module Defaults"), std::string::npos);  // the implicit set-up began

  write_file(dir + "/case.zbcards", "SOLUTION_SCHEME EXPLICIT\n");
  r = run_zeb2d(dir, {"case.zbcards"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("explicit flow solver is not available"), std::string::npos) << r.output;
}
