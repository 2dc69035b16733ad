// Projection blocks read into a projection record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/proj_blocks.h"
#include "stop_capture.h"

namespace zeb {
namespace {

using testing_support::stop_output;

// Feeds short lists of card lines to the horizontal and vertical projection block readers and
// checks the codes left in the returned record. Every test starts from a new Model set up by
// GEO_DEFAULT, and every helper call opens its own in-memory stream and record. Bad input goes one
// of two ways: some cards are ignored or only reported, leaving the default code, while others
// stop the run, and those calls go through stop_output so that the printed text can be searched.
class ProjBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    m = std::make_unique<Model>();
    GEO_DEFAULT(*m);
  }
  // Reads a horizontal (or vertical) block from the given lines into a default record.
  PROJ_TYPE horiz(std::vector<std::string> lines) {
    CardStream cs;
    cs.open_lines(std::move(lines), "test.zbcards");
    PROJ_TYPE rec;
    PROJ_DEFAULT(rec);
    PROJ_HORIZ_BLOCK(*m, cs, rec);
    // Taken once the reader returns, so it shows how many lines the block used up and where the
    // caller would read on.
    after = cs.line_number();
    return rec;
  }
  PROJ_TYPE vert(std::vector<std::string> lines) {
    CardStream cs;
    cs.open_lines(std::move(lines), "test.zbcards");
    PROJ_TYPE rec;
    PROJ_VERT_BLOCK(*m, cs, rec);
    return rec;
  }
  std::unique_ptr<Model> m;
  // Only horiz sets this, and each call overwrites it, so check it before reading another block.
  int after = 0;
};

TEST_F(ProjBlocks, DefaultRecordIsLocalMetres) {
  const auto& p = m->geo.proj_grid;
  EXPECT_EQ(p.hdatum, 2);
  EXPECT_EQ(p.hsystem, 22);
  EXPECT_EQ(p.hunits, 2);
  EXPECT_EQ(p.vdatum, 9);
  EXPECT_EQ(p.vunits, 2);
  EXPECT_EQ(m->geo.vdatum_names(p.vdatum), "LOCAL");
  EXPECT_EQ(m->geo.vunit_names(p.vunits), "METERS");
  EXPECT_EQ(m->geo.nmaxfaces, 4);
  EXPECT_EQ(m->geo.igridtype, 0);
  EXPECT_EQ(m->geo.ncellsD, 0);
}

TEST_F(ProjBlocks, HorizontalDatumWords) {
  struct C { const char* value; int code; };
  for (const C c : {C{"NAD83_HARN", 1}, C{"NAD1983", 1}, C{"1983", 1}, C{"NAD1927", 0}, C{"nad83", 1},
                    C{"LOCAL", 2}, C{"NAD27", 0}}) {
    const PROJ_TYPE p = horiz({std::string("DATUM ") + c.value, "END"});
    EXPECT_EQ(p.hdatum, c.code) << c.value;
  }
  ::testing::internal::CaptureStdout();
  // An unknown datum does not stop the run, hence the plain stdout capture. Code 2 is also the
  // default, so the message is what proves the word was rejected.
  const PROJ_TYPE p = horiz({"HORIZONTAL_DATUM WGS84", "END"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.hdatum, 2);
  EXPECT_NE(out.find("ERROR: Invalid Input Horizontal Coordinate Datum: \n WGS84\n - Will run as LOCAL Datum"),
            std::string::npos)
      << out;
}

TEST_F(ProjBlocks, SystemZoneAndUnits) {
  // The comma after 3301 must not spoil the number, and the leading comment card still counts as a
  // line: five lines up to the end card, with GRID_ANGLE left unread.
  PROJ_TYPE p = horiz({"! comment", "COORDINATE_SYSTEM STATE_PLANE", "ZONE 3301,", "UNITS FEET",
                       "HORIZONTAL_PROJECTION_END", "GRID_ANGLE 30"});
  EXPECT_EQ(p.hsystem, 2);
  EXPECT_EQ(p.hzone, 3301);
  EXPECT_EQ(p.hunits, 1);
  EXPECT_EQ(after, 5);  // the stream stands after the end card
  p = horiz({"SYSTEM utm", "UNITS US_FEET", "ZONE", "END"});
  EXPECT_EQ(p.hsystem, 22);  // names are matched with their letter case
  EXPECT_EQ(p.hunits, 2);    // US_FEET cannot be chosen in a block
  EXPECT_EQ(p.hzone, 0);     // a zone line without a value changes nothing
  // UTM accepts an unreadable zone and keeps 0, whereas state plane without a zone stops the run.
  p = horiz({"SYSTEM UTM", "ZONE abc", "END"});
  EXPECT_EQ(p.hsystem, 1);
  EXPECT_EQ(p.hzone, 0);
}

TEST_F(ProjBlocks, BlockEndsAfterTenLines) {
  // Comment cards use up the limit too: nine of them plus SYSTEM UTM make ten, so UNITS FEET is
  // never applied and the units stay 2.
  std::vector<std::string> lines(9, "# comment");
  lines.push_back("SYSTEM UTM");
  lines.push_back("UNITS FEET");
  lines.push_back("END");
  const PROJ_TYPE p = horiz(lines);
  EXPECT_EQ(p.hsystem, 1);
  EXPECT_EQ(p.hunits, 2);  // the eleventh line is left to the caller
  EXPECT_EQ(after, 10);
}

TEST_F(ProjBlocks, HorizontalFaults) {
  std::string out = stop_output([&] { horiz({"SYSTEM STATE_PLANE", "END"}); });
  EXPECT_NE(out.find(" ERROR: Invalid horizontal projection specified\n"
                     "   Zone must be specified for State Plane Coordinate System"),
            std::string::npos)
      << out;
  out = stop_output([&] { horiz({"DATUM NAD83", "HORIZ_PROJ_BEGIN", "END"}); });
  EXPECT_NE(out.find(" ERROR: Found a horizontal projection block within another\n   horizontal projection block"),
            std::string::npos)
      << out;
}

TEST_F(ProjBlocks, VerticalDatumUnitsAndOffset) {
  PROJ_TYPE p = vert({"DATUM NAVD", "UNITS INTL_FEET", "OFFSET 1.5", "END"});
  EXPECT_EQ(p.vdatum, 7);
  EXPECT_EQ(p.vunits, 4);
  EXPECT_FLOAT_EQ(p.voffset, 1.5f);
  p = vert({"VERTICAL_DATUM NGVD", "VERTICAL_UNITS US_FEET", "END"});
  EXPECT_EQ(p.vdatum, 8);
  EXPECT_EQ(p.vunits, 3);
  // The extra word after NAVD does not change the match.
  p = vert({"DATUM NAVD 88", "END"});
  EXPECT_EQ(p.vdatum, 7);
  // Unlike the horizontal datum, an unknown vertical one is fatal.
  std::string out = stop_output([&] { vert({"DATUM MEAN", "END"}); });
  EXPECT_NE(out.find(" ERROR: Invalid Input Vertical Coordinate Datum:\n MEAN\n"), std::string::npos) << out;
  out = stop_output([&] { vert({"UNITS YARDS", "END"}); });
  EXPECT_NE(out.find(" ERROR: Invalid Input Vertical Coordinate Units:\n YARDS\n"), std::string::npos) << out;
  out = stop_output([&] { vert({"VERT_PROJ_BEGIN", "END"}); });
  EXPECT_NE(out.find("Found a vertical projection block within another"), std::string::npos) << out;
  // The message carries the name given to open_lines and the number of the offending card, here
  // the first.
  out = stop_output([&] { vert({"OFFSET high", "END"}); });
  EXPECT_NE(out.find("Problem reading projection block\n   File: test.zbcards\n   Line: 1"), std::string::npos) << out;
}

}  // namespace
}  // namespace zeb
