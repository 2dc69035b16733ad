// Temperature cards, summary and the heat-data readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "geospatial/stop_capture.h"
#include "kova/kova.h"
#include "output/out_def.h"
#include "support/run_program.h"
#include "temperature/heat_fixture.h"

namespace zeb {
namespace {

using testing_support::stop_output;

// Offers every card of the lines to HEAT_CARDS, as the card loop does;
// returns the cards it did not take and, when asked, the screen output.
std::vector<std::string> read_cards(Model& m, const std::vector<std::string>& lines, std::string* screen = nullptr) {
  CardStream cs;
  cs.open_lines(lines, "test.zbcards");
  std::vector<std::string> left;
  std::string card;
  // Googletest allows one stdout capture at a time, so a test that wraps this call in stop_output
  // leaves screen null.
  if (screen) ::testing::internal::CaptureStdout();
  // HEAT_CARDS gets the stream as well as the card, so it can read the card's values and the lines
  // of a block itself. A card it refuses is kept by name alone: "HEAT_IC_CONSTANTS 4" comes back
  // as "HEAT_IC_CONSTANTS".
  while (cs.next_card(card))
    if (!HEAT_CARDS(m, cs, card)) left.push_back(card);
  if (screen) *screen = ::testing::internal::GetCapturedStdout();
  return left;
}

// Builds a new model on each call, so cards read for one case cannot reach the next. The log path
// is set before the log is started with it.
std::unique_ptr<Model> card_model() {
  auto m = std::make_unique<Model>();
  m->run.dgfile = saltest::test_dir("_log") + "/ZEB_DIAG.txt";
  m->log.start(m->run.dgfile);
  FLOW_DEFAULT(*m);
  OUT_DEFAULT(*m);
  HEAT_DEFAULT(*m);
  return m;
}

TEST(HeatCards, SetTheirValuesAndTheLaterCardWins) {
  auto m = card_model();
  // These two defaults show up again below: 10 in the CALC_HEAT warning and both of them in the
  // summary.
  EXPECT_FLOAT_EQ(m->heat.heatic, 10.0f);
  EXPECT_EQ(m->heat.maxitheat, 30);
  // Noted before any card is read, so that the later comparison does not depend on what the
  // default number is.
  const int salt_list = m->out.outgrp[kGrpSalt].tlistno;
  // Several settings are given twice under different card names: HEAT_MAX_ITER 11 and then
  // TEMPERATURE_MAX_ITER 13 must leave 13. The last card only begins like HEAT_IC, and must be
  // refused rather than matched by its beginning.
  const auto left = read_cards(
      *m, {"WATER_HEAT 12 c", "HEAT_SCHMIDT_NUMBER 0.8", "HEAT_OUT_TIMES_LIST 3", "CALC_TEMPERATURE ON",
           "HEAT_MAX_ITER 11", "TEMPERATURE_MAX_ITER 13", "HEAT_IC 21", "TEMPERATURE_CELLSTRING bid sea",
           "TEMPERATURE_CALC_INTERVAL 600", "HEAT_BOUNDARY_BEGIN", "  # comment", "HEAT_BOUNDARY_END",
           "HEAT_IC_SCATTERSET pts.txt", "HEAT_IC_CONSTANTS 4"});
  const auto& h = m->heat;
  EXPECT_TRUE(h.heattrans);
  EXPECT_FLOAT_EQ(h.heatic, 21.0f);
  EXPECT_FLOAT_EQ(m->flow.watertemp, 12.0f);
  EXPECT_FLOAT_EQ(h.schmidtheat, 0.8f);
  EXPECT_EQ(m->out.outgrp[kGrpTemperature].tlistno, 3);
  EXPECT_TRUE(h.heatoutlist_card);
  EXPECT_EQ(m->out.outgrp[kGrpSalt].tlistno, salt_list) << "the temperature card leaves the salinity list alone";
  EXPECT_EQ(h.maxitheat, 13);
  // Option 3 starts from a scatter file and option 1 from the constant. The scatter card comes
  // after HEAT_IC 21 and changes the option, while heatic keeps its 21.
  EXPECT_EQ(h.heaticopt, 3);
  EXPECT_EQ(h.heatscatfile, "pts.txt");
  // An ASSERT, because the next line indexes the vector and must not run when it is empty.
  ASSERT_EQ(h.heatstrname.size(), 1u);
  EXPECT_EQ(h.heatstrname[0], "sea");
  EXPECT_TRUE(h.heat_str.empty()) << "a block appends no driver";
  EXPECT_EQ(left, std::vector<std::string>{"HEAT_IC_CONSTANTS"});
}

TEST(HeatCards, CalcHeatSetsTheModeBackToConstantWithAWarning) {
  auto m = card_model();
  std::string screen;
  read_cards(*m, {"HEAT_IC_ASCII pts.txt", "CALC_HEAT ON"}, &screen);
  EXPECT_EQ(m->heat.heaticopt, 1);
  EXPECT_NE(screen.find("CALC_HEAT sets the initial temperature back to the constant 10.000 deg C"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("test.zbcards, line 2"), std::string::npos) << screen;

  // The same cards in the other order: the file card now comes last, so option 3 stays and nothing
  // is overridden. read_cards replaces the text in screen, so the search for a warning sees this
  // run only.
  auto m2 = card_model();
  read_cards(*m2, {"CALC_HEAT ON", "HEAT_IC_ASCII pts.txt"}, &screen);
  EXPECT_EQ(m2->heat.heaticopt, 3);
  EXPECT_EQ(screen.find("WARNING"), std::string::npos) << screen;
}

TEST(HeatCards, BlockLinesWithoutADriverOrAFileAndABadListStopWithTheirLine) {
  struct Row {
    std::vector<std::string> lines;
    const char* text;
  };
  const Row rows[] = {
      {{"CALC_HEAT ON", "HEAT_BOUNDARY_BEGIN", "  HEAT_FILE_CURVE"},
       "HEAT_FILE_CURVE names no file to read the temperature series from"},
      {{"CALC_HEAT ON", "TEMPERATURE_BEGIN", "  TEMPERATURE_FILE_CURVE"}, "TEMPERATURE_FILE_CURVE names no file"},
      {{"CALC_HEAT ON", "TEMPERATURE_BEGIN", "  HEAT_CONSTANT 12.0"}, "No temperature driver for HEAT_CONSTANT to act on"},
      {{"HEAT_CELLSTRING bid sea", "TEMPERATURE_BEGIN", "  TEMPERATURE_CURVE model_mp.h5 \"curve\""},
       "No temperature driver for TEMPERATURE_CURVE"},
      {{"CALC_HEAT ON", "HEAT_IC 5", "HEAT_OUT_TIMES_LIST 5"}, "Invalid time list number on card HEAT_OUT_TIMES_LIST: 5"},
  };
  for (const auto& r : rows) {
    // A stop can leave a model half changed, so each row starts from a new one.
    auto m = card_model();
    const std::string out = stop_output([&] { read_cards(*m, r.lines); });
    EXPECT_NE(out.find(r.text), std::string::npos) << out;
    EXPECT_NE(out.find("File: test.zbcards, line 3"), std::string::npos) << out;
  }
}

TEST(HeatCards, Summary) {
  struct Row {
    std::vector<std::string> cards;
    std::vector<std::string> lines;
  };
  // With a scatter file the summary names the file in place of the constant temperature, and with
  // the transfer off it is a single line.
  const Row rows[] = {
      {{}, {" Temperature Transfer:                 OFF"}},
      {{"CALC_HEAT ON"},
       {" Temperature Transfer:                 ON", "   Initial Water Temperature:          10.000",
        "   Temperature Max Iterations:         30"}},
      {{"CALC_HEAT ON", "HEAT_IC_ASCII pts.txt", "HEAT_MAX_ITER 7"},
       {" Temperature Transfer:                 ON", "   Initial Condition Scatter:          pts.txt",
        "   Temperature Max Iterations:         7"}},
  };
  for (const auto& r : rows) {
    auto m = card_model();
    // The cards are read before the capture starts, so only the text of HEAT_PRINT is compared.
    read_cards(*m, r.cards);
    ::testing::internal::CaptureStdout();
    HEAT_PRINT(*m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The comparison is exact: one blank line, then the row's lines, and nothing after them.
    std::string want = "\n";
    for (const auto& l : r.lines) want += l + "\n";
    EXPECT_EQ(out, want);
  }
}

// ---- Heat data ------------------------------------------------------------------

void write_heat_group(const std::string& file, const std::vector<std::vector<float>>& props) {
  // props must hold five series in this order, which is not the column order of the text form
  // (time, air, dew point, cloud, solar).
  const char* names[] = {"AirTemp", "CloudCover", "DewPoint", "SolarRadiation", "Times"};
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0);
  KV_CREATE_GENERIC_GROUP(fid, kHeatDataGroup, gid, err);
  ASSERT_GE(err, 0);
  for (std::size_t k = 0; k < 5; ++k) {
    // Each property is written with its own length, which is how a case can hold unequal or empty
    // series. A failed ASSERT leaves this helper only, not the test that called it.
    const auto& v = props[k];
    KV_WRITE_PROPERTY_FLOAT(gid, names[k], static_cast<int>(v.size()), v.data(), -1, err);
    ASSERT_GE(err, 0);
  }
  // The group is closed before the file that holds it, and both before the reader opens the file
  // by its path.
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

TEST(HeatDataKova, ReadsTheFivePropertiesAndRefusesUnequalLengths) {
  const std::string dir = saltest::test_dir("_mp");
  auto m = card_model();
  m->run.mpfile = dir + "/case_mp.h5";
  // Two records: at 0 h air 20, cloud 0.5, dew point 15 and solar 300; at 6 h 22, 0.1, 16 and 0.
  write_heat_group(m->run.mpfile, {{20.0f, 22.0f}, {0.5f, 0.1f}, {15.0f, 16.0f}, {300.0f, 0.0f}, {0.0f, 6.0f}});
  READ_HEAT_SOLAR_KOVA(*m);
  const auto& h = m->heat;
  ASSERT_EQ(h.nheatdat, 2);
  // Records count from 1, so index 2 is the one at 6 h. Exact equality holds because the floats
  // are stored and read back without arithmetic.
  EXPECT_EQ(h.heatdat_time(2), 6.0f);
  EXPECT_EQ(h.heatdat_airtemp(2), 22.0f);
  EXPECT_EQ(h.heatdat_cloud(1), 0.5f);
  EXPECT_EQ(h.heatdat_dewpt(2), 16.0f);
  EXPECT_EQ(h.heatdat_solar(1), 300.0f);

  // Equal lengths are not enough: five empty series agree with each other and must still be
  // refused.
  const std::vector<std::vector<std::vector<float>>> bad = {
      {{20.0f}, {0.5f, 0.1f}, {15.0f, 16.0f}, {300.0f, 0.0f}, {0.0f, 6.0f}},  // one air temperature short
      {{}, {}, {}, {}, {}},                                                   // no records
  };
  for (const auto& b : bad) {
    write_heat_group(m->run.mpfile, b);
    const std::string out = stop_output([&] { READ_HEAT_SOLAR_KOVA(*m); });
    EXPECT_NE(out.find("The heat data must hold one value per record in each property"), std::string::npos) << out;
    EXPECT_NE(out.find(m->run.mpfile), std::string::npos) << out;
    EXPECT_NE(out.find("Group: PROPERTIES/Model Params/TemperatureParameters"), std::string::npos) << out;
  }
  // No file is written at this path, and the message must name the one that was looked for.
  m->run.mpfile = dir + "/none_mp.h5";
  EXPECT_NE(stop_output([&] { READ_HEAT_SOLAR_KOVA(*m); }).find("none_mp.h5"), std::string::npos);
}

TEST(HeatDataText, ReadsTheSeriesFromAStream) {
  auto m = card_model();
  CardStream cs;
  // The first line gives the number of records; then each line holds time, air, dew point, cloud
  // and solar. The second record uses commas to show that they separate values as blanks do.
  cs.open_lines({"2", "0.0 20.0 15.0 0.5 300.0", "6.0, 22.0, 16.0, 0.1, 0.0"}, "heat.txt");
  ::testing::internal::CaptureStdout();
  READ_HEAT_SOLAR(*m, cs);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Temperature num="), std::string::npos) << out;
  const auto& h = m->heat;
  ASSERT_EQ(h.nheatdat, 2);
  EXPECT_EQ(h.heatdat_time(2), 6.0f);
  EXPECT_EQ(h.heatdat_airtemp(1), 20.0f);
  EXPECT_EQ(h.heatdat_dewpt(2), 16.0f);
  EXPECT_EQ(h.heatdat_cloud(2), 0.1f);
  EXPECT_EQ(h.heatdat_solar(1), 300.0f);
  // The reader closes the stream itself once the last record is in.
  EXPECT_FALSE(cs.is_open());

  // A count that is too large, zero or not a number must end in the reader's own message, just as
  // a bad record does.
  const std::vector<std::vector<std::string>> bad = {
      {"3", "0.0 20.0 15.0 0.5 300.0", "6.0 22.0 16.0 0.1 0.0"},  // a record short
      {"2", "0.0 20.0 15.0 0.5 300.0", "6.0 22.0 x 0.1 0.0"},     // not a number
      {"2", "0.0 20.0 15.0 0.5 300.0", "6.0 22.0 nan 0.1 0.0"},   // not finite
      {"2000000000", "0.0 20.0 15.0 0.5 300.0"},                  // impossible count
      {"0"},
      {"many"}};
  for (const auto& lines : bad) {
    CardStream b;
    b.open_lines(lines, "heat.txt");
    const std::string msg = stop_output([&] { READ_HEAT_SOLAR(*m, b); });
    EXPECT_NE(msg.find("Problem reading the heat data"), std::string::npos) << lines[0] << "\n" << msg;
    // The line number is left open because the cases break at different lines.
    EXPECT_NE(msg.find("File: heat.txt, line"), std::string::npos) << msg;
  }

  // Weather the exchange cannot mean, named with its record, line and range.
  struct Range {
    std::vector<std::string> lines;
    std::vector<std::string> want;
  };
  const std::vector<Range> ranges = {
      {{"2", "0.0 20.0 15.0 0.5 300.0", "6.0 1e30 16.0 0.1 0.0"},
       {"record 2 of 2", "File: heat.txt, line 3", "AirTemp: 1e+30 deg C", "from -90 to 70 deg C"}},
      {{"2", "0.0 20.0 -95.0 0.5 300.0", "6.0 22.0 16.0 0.1 0.0"}, {"record 1 of 2", "line 2", "DewPoint: -95 deg C"}},
      {{"2", "0.0 20.0 15.0 8 300.0", "6.0 22.0 16.0 0.1 0.0"}, {"CloudCover: 8.", "from 0 to 1"}},
      {{"2", "0.0 20.0 15.0 0.5 -1", "6.0 22.0 16.0 0.1 0.0"}, {"SolarRadiation: -1 W/m^2", "from 0 to 1500 W/m^2"}},
      {{"2", "6.0 20.0 15.0 0.5 300.0", "0.0 22.0 16.0 0.1 0.0"}, {"record 2 of 2", "Times: 0 h after 6 h"}},
      {{"2", "6.0 20.0 15.0 0.5 300.0", "6.0 22.0 16.0 0.1 0.0"}, {"Times: 6 h after 6 h", "Times must increase"}}};
  for (const auto& r : ranges) {
    CardStream b;
    b.open_lines(r.lines, "heat.txt");
    const std::string msg = stop_output([&] { READ_HEAT_SOLAR(*m, b); });
    EXPECT_NE(msg.find("Problem reading the heat data"), std::string::npos) << msg;
    // Every fragment must appear in the one message; the failure text starts with the fragment
    // that was not found.
    for (const auto& w : r.want) EXPECT_NE(msg.find(w), std::string::npos) << w << "\n" << msg;
  }
}

}  // namespace
}  // namespace zeb
