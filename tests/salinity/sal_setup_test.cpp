// Salinity cards, summary, driver list and initial field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card_stream.h"
#include "geospatial/stop_capture.h"
#include "input/kova_fixtures.h"
#include "kova/kova.h"
#include "output/out_def.h"
#include "salinity/sal_fixture.h"

namespace zeb {
namespace {

using testing_support::stop_output;

// Offers every card of the lines to SAL_CARDS, as the card loop does; returns
// the cards it did not take.
std::vector<std::string> read_cards(Model& m, const std::vector<std::string>& lines) {
  // SAL_CARDS gets the stream as well as the card's name, so it can read the card's values and a
  // block's further lines from it. The name given to open_lines is the file name that messages and
  // recorded places carry, which later tests look for.
  CardStream cs;
  cs.open_lines(lines, "test.zbcards");
  std::vector<std::string> left;
  std::string card;
  while (cs.next_card(card))
    if (!SAL_CARDS(m, cs, card)) left.push_back(card);
  return left;
}

// Builds a model with a started log and the salinity defaults but no grid: enough to read cards,
// print the summary and build drivers, not to run a step. The log's path must be set before the
// log starts, since start takes it.
std::unique_ptr<Model> card_model() {
  auto m = std::make_unique<Model>();
  m->run.dgfile = saltest::test_dir("_log") + "/ZEB_DIAG.txt";
  m->log.start(m->run.dgfile);
  SAL_DEFAULT(*m);
  return m;
}

TEST(SalinityCards, SetTheirValuesAndTheLaterCardWins) {
  auto m = card_model();
  ::testing::internal::CaptureStdout();
  // Both iteration cards set one field, so 14 replaces 12. The last card shares its beginning with
  // SALINITY_BOUNDARY_BEGIN and must still be left over, which needs a match on the whole name.
  const auto left = read_cards(
      *m, {"CALC_SALINITY ON", "WATER_SALINITY 30 ppt", "SALINITY_SCHMIDT_NUMBER 0.7", "SALT_OUT_TIMES_LIST 2",
           "SALINITY_MAX_ITER 12", "SALINITY_MAX_ITERATIONS 14", "SALINITY_IC 20", "SALINITY_CELLSTRING bid river",
           "SALINITY_CALC_INTERVAL 600", "SALINITY_BOUNDARY_BEGIN", "  ! a comment", "  SALINITY_CONSTANT 5.0",
           "END", "SALINITY_IC_ASCII scatter.txt", "SALINITY_BOUNDARY_IGNORED 3"});
  ::testing::internal::GetCapturedStdout();
  const auto& s = m->sal;
  EXPECT_TRUE(s.saltrans);
  EXPECT_FLOAT_EQ(s.salic, 20.0f);
  EXPECT_FLOAT_EQ(m->flow.watersalt, 30.0f);
  EXPECT_FLOAT_EQ(s.schmidtsal, 0.7f);
  EXPECT_EQ(m->out.outgrp[kGrpSalt].tlistno, 2);
  EXPECT_EQ(s.maxitsal, 14);
  // SALINITY_IC_ASCII comes after SALINITY_IC, so its mode 3 stands, while the constant 20 from
  // the earlier card stays in salic unchanged.
  EXPECT_EQ(s.salicopt, 3);
  EXPECT_EQ(s.salscatfile, "scatter.txt");
  // The card's first word, bid, is not stored; only the string's name is.
  ASSERT_EQ(s.salstrname.size(), 1u);
  EXPECT_EQ(s.salstrname[0], "river");
  // The block's driver, and nothing else: the count is the list's size.
  ASSERT_EQ(s.sal_str.size(), 1u);
  EXPECT_EQ(s.nsalstr, 1);
  EXPECT_FLOAT_EQ(s.sal_str[0].val, 5.0f);
  // A constant driver has no series: ntimes is 0 and val holds the value. inc is the interval
  // where a series search starts, so it begins at 1.
  EXPECT_EQ(s.sal_str[0].ntimes, 0);
  EXPECT_EQ(s.sal_str[0].inc, 1);
  EXPECT_EQ(left, std::vector<std::string>{"SALINITY_BOUNDARY_IGNORED"});
}

// The block here has no end card, so the line limit alone closes it. Comment lines count toward
// the ten: nine comments and the TIME_LIST_1 line use them up, and CALC_SALINITY is read outside
// the block.
TEST(SalinityCards, BlockEndsAfterTenLines) {
  auto m = card_model();
  std::vector<std::string> lines = {"SALINITY_BOUNDARY_BEGIN"};
  for (int k = 0; k < 9; ++k) lines.push_back("! comment " + std::to_string(k));
  lines.push_back("TIME_LIST_1 1 0.0 1.0 0.5");  // the tenth line: an unknown card of the block
  lines.push_back("CALC_SALINITY ON");
  ::testing::internal::CaptureStdout();
  read_cards(*m, lines);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(m->sal.saltrans) << "the eleventh line is an ordinary card";
  ASSERT_EQ(m->run.unknowncards, std::vector<std::string>{"TIME_LIST_1"});
  const auto& place = m->run.unknownplaces[0][0];
  EXPECT_EQ(place.file, "test.zbcards");
  EXPECT_EQ(place.line, 11);
  EXPECT_EQ(place.block, "SALINITY_BOUNDARY_BEGIN");
}

// Calls SAL_BLOCK directly, with the stream already inside the block, so the rows hold no begin
// card. Kind 1 means a constant was found and 0 that the block gave nothing; SALT_END and SAL_END
// both close it.
TEST(SalinityCards, OlderBlockTellsAConstantOrACurve) {
  struct Row {
    std::vector<std::string> lines;
    int kind;
    float value;
  };
  for (const Row& r : {Row{{"  SALINITY_CONSTANT 12.5", "SALT_END", "CALC_SALINITY ON"}, 1, 12.5f},
                       Row{{"  ! only a comment", "SAL_END", "CALC_SALINITY ON"}, 0, 0.0f}}) {
    auto m = card_model();
    CardStream cs;
    cs.open_lines(r.lines, "old.zbcards");
    // Starts at a value that no row expects, so the 0 of the comment-only block has to be written
    // by SAL_BLOCK itself.
    int kind = -1;
    float value = 0.0f;
    std::string file, path;
    SAL_BLOCK(*m, cs, kind, value, file, path);
    EXPECT_EQ(kind, r.kind);
    EXPECT_FLOAT_EQ(value, r.value);
    std::string next;
    ASSERT_TRUE(cs.next_card(next));
    EXPECT_EQ(next, "CALC_SALINITY") << "the block ends at its end card";
  }
}

TEST(SalinityCards, BadValuesStopOrWarn) {
  struct Row {
    std::string card, message;
    bool stops;
  };
  // A wrong value either throws RunStopped or prints a warning and reading goes on. The negative
  // iteration count is the one row that only warns; the word "many", which is no number, stops the
  // run on the same card.
  for (const Row& r : {Row{"SALINITY_SCHMIDT_NUMBER 0", "The salinity Schmidt number must be positive", true},
                       Row{"SALINITY_SCHMIDT_NUMBER -2", "The salinity Schmidt number must be positive", true},
                       Row{"SALINITY_MAX_ITERATIONS -1", "Negative salinity iteration count: -1", false},
                       Row{"SALINITY_MAX_ITERATIONS many", "many", true},
                       // A list that does not exist would write no salinity, without a word.
                       Row{"SALT_OUT_TIMES_LIST 5", "Invalid time list number on card SALT_OUT_TIMES_LIST: 5", true},
                       Row{"SALT_OUT_TIMES_LIST -1", "Invalid time list number on card SALT_OUT_TIMES_LIST: -1",
                           true}}) {
    auto m = card_model();
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    // The exception is caught inside the loop so that the capture is ended on both paths; a
    // capture left open would make the next row's CaptureStdout fail.
    try {
      read_cards(*m, {"! header", r.card});
    } catch (const RunStopped&) {
      stopped = true;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(stopped, r.stops) << r.card << "\n" << out;
    EXPECT_NE(out.find(r.message), std::string::npos) << r.card << "\n" << out;
    EXPECT_NE(out.find("test.zbcards"), std::string::npos) << r.card << "\n" << out;
  }
}

// No card is read, so 35.000 and 30 are the values SAL_DEFAULT leaves. With transport off the
// summary is just its first line; the details follow only once saltrans is set.
TEST(SalinitySummary, LinesWithValuesFromColumnForty) {
  auto m = card_model();
  ::testing::internal::CaptureStdout();
  SAL_PRINT(*m);
  m->sal.saltrans = true;
  SAL_PRINT(*m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // One blank, the label, blanks to column 39, the value from column 40.
  auto at40 = [](std::string label, std::string value) {
    // "Salinity Transport:" has 19 characters, 20 with the blank, so 19 more blanks fill column
    // 39. The label with its blank may have at most 39 characters, because the subtraction is
    // unsigned.
    label = " " + label;
    return label + std::string(39 - label.size(), ' ') + value + "\n";
  };
  EXPECT_EQ(out, "\n" + at40("Salinity Transport:", "OFF") + "\n" + at40("Salinity Transport:", "ON") +
                     at40("  Initial Salinity:", "35.000") + at40("  Salinity Max Iterations:", "30"));
}

// ---- Driver list ---------------------------------------------------------------

std::string xys(float a, float b) {
  // The 2 in the header is the number of points that follow, here at times 0 and 10.
  return "XYS 1 2 \"salt\"\n0.0 " + std::to_string(a) + "\n10.0 " + std::to_string(b) + "\n";
}

// Works for each boundary type with these file, path, cell and face fields. The arrays are
// one-based, and the string has a single cell so that a driver can be recognised by its cell
// number.
template <class R>
R string_record(const std::string& file, const std::string& path, int cell, int face) {
  R r;
  r.bidfile = file;
  r.bidpath = path;
  r.ncells = 1;
  r.cells.allocate(1);
  r.faces.allocate(1);
  r.cells(1) = cell;
  r.faces(1) = face;
  return r;
}

// A KOVA file with one group holding float properties.
void kova_props(const std::string& file, const std::string& group,
                const std::vector<std::pair<std::string, std::vector<float>>>& props) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  // A failed ASSERT returns from this helper only, which is why it must be void; the calling test
  // carries on.
  ASSERT_GE(err, 0) << file;
  KV_CREATE_GENERIC_GROUP(fid, group, gid, err);
  ASSERT_GE(err, 0) << group;
  for (const auto& [name, values] : props) {
    KV_WRITE_PROPERTY_FLOAT(gid, name, static_cast<int>(values.size()), values.data(), -1, err);
    ASSERT_GE(err, 0) << name;
  }
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

TEST(SalinityDrivers, FollowTheBoundaryTypesAndTheirFiles) {
  auto m = card_model();
  const std::string dir = saltest::test_dir();
  test::write_file(dir + "/bay_sal_1.xys", xys(1.0f, 2.0f));
  // The number in the file name is the driver's place in the finished list, not the string's
  // bidpath. The water-level string has path "2" but comes third, after the flux and tidal
  // strings, so it reads bay_sal_3.xys; the tidal driver counts although its series is in tide.h5.
  test::write_file(dir + "/bay_sal_3.xys", xys(3.0f, 4.0f));
  kova_props(dir + "/tide.h5", "Mouth", {{"Sal_Times", {0.0f, 5.0f}}, {"Salinity", {33.0f, 34.0f}}});
  // A water-level string, then a flux string and a tidal string, as the
  // cards might give them: the drivers follow the type order.
  m->bnd.bnd_h.push_back(string_record<H_TYPE>(dir + "/bay.bid", "2", 7, 3));
  m->bnd.bnd_q.push_back(string_record<Q_TYPE>(dir + "/bay.bid", "1", 5, 4));
  m->bnd.bnd_th.push_back(string_record<TH_TYPE>(dir + "/tide.h5", "Mouth", 9, 2));
  // A card-block driver before set-up: replaced, with a warning.
  CardStream cs;
  cs.open_lines({"SALINITY_BOUNDARY_BEGIN", "SALINITY_CONSTANT 4", "END"}, "bay.zbcards");
  std::string card;
  // The begin card has to be taken off the stream first, since SAL_CARDS expects its name in card
  // and reads the rest of the block itself.
  cs.next_card(card);
  ::testing::internal::CaptureStdout();
  SAL_CARDS(*m, cs, card);
  SAL_BC_INIT(*m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Salinity boundary block replaced by the boundary strings' drivers"), std::string::npos) << out;
  EXPECT_NE(out.find("bay.zbcards, line 1"), std::string::npos) << out;
  const auto& d = m->sal.sal_str;
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(m->sal.nsalstr, 3);
  // Flux, tidal, water level: each first value tells which file was read and each cell which
  // string the driver came from, so a swap in either shows.
  const float first[] = {1.0f, 33.0f, 3.0f};
  const int cells[] = {5, 9, 7};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(d[static_cast<std::size_t>(k)].ntimes, 2) << "driver " << k + 1;
    EXPECT_FLOAT_EQ(d[static_cast<std::size_t>(k)].vals(1), first[k]) << "driver " << k + 1;
    EXPECT_EQ(d[static_cast<std::size_t>(k)].icells(1), cells[k]) << "driver " << k + 1;
  }
  EXPECT_EQ(d[0].kfaces(1), 4);
}

TEST(SalinityDrivers, MissingSeriesStopTheRun) {
  const std::string dir = saltest::test_dir();
  kova_props(dir + "/short.h5", "B", {{"Sal_Times", {0.0f, 5.0f}}, {"Salinity", {33.0f}}});
  kova_props(dir + "/none.h5", "B", {{"Sal_Times", {0.0f, 5.0f}}});
  kova_props(dir + "/levels.h5", "B", {{"WSE_Times", {0.0f, 5.0f}}});
  struct Row {
    std::string file, path, message;
  };
  const std::string multi = "Salinity must be specified at multi-wse boundary conditions";
  // The KOVA rows cover a group without salinity, an absent group, an absent file, two times with
  // one value, and times without values. All strings are MH_TYPE, so the other two messages follow
  // from the file's extension, not from the boundary type.
  for (const Row& r : {Row{dir + "/levels.h5", "B", multi}, Row{dir + "/levels.h5", "C", multi},
                       Row{dir + "/absent.h5", "B", multi}, Row{dir + "/short.h5", "B", multi},
                       Row{dir + "/none.h5", "B", multi},
                       Row{dir + "/lagoon.2dm", "1", "Problem determining the salinity boundary conditions"},
                       Row{dir + "/missing.bid", "1", "missing_sal_1.xys"}}) {
    auto m = card_model();
    m->bnd.bnd_mh.push_back(string_record<MH_TYPE>(r.file, r.path, 3, 1));
    const std::string out = stop_output([&] { SAL_BC_INIT(*m); });
    EXPECT_NE(out.find(r.message), std::string::npos) << r.file << "\n" << out;
  }
}

// ---- Initial field --------------------------------------------------------------

TEST(SalinityInit, ConstantDatasetAndRefusedFiles) {
  auto make = [](int opt, const std::string& file, const std::string& path) {
    // The function passed last sets the start mode and file before the field is filled, so a
    // refused file stops the run inside make.
    return saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::channel); }, 10.0f, true,
                                 21.0f, [&](SAL_DEF& s) {
                                   s.salicopt = opt;
                                   s.salicfile = file;
                                   s.salicpath = path;
                                 });
  };
  // Mode 1: every cell, dummy cells included; both old levels too (the
  // three-level weight is on); driver start values from the field.
  {
    auto m = make(1, "", "");
    for (int i = 1; i <= m->geo.ncellsD; ++i) {
      ASSERT_EQ(m->sal.sal(i), 21.0f);
      ASSERT_EQ(m->sal.sal1(i), 21.0f);
      ASSERT_EQ(m->sal.sal2(i), 21.0f);
    }
  }
  const std::string dir = saltest::test_dir();
  // 60 active cells of the channel, one value each, in a text file.
  std::string txt = "60 1\n";
  // Values are in full-grid order, while the model numbers active cells its own way. mapact2full
  // links the two: the cell with full number 7 must get 7.5.
  for (int k = 1; k <= 60; ++k) txt += std::to_string(k) + ".5\n";
  test::write_file(dir + "/ic.TXT", txt);
  {
    auto m = make(2, dir + "/ic.TXT", "");
    for (int i = 1; i <= m->geo.ncells; ++i) EXPECT_FLOAT_EQ(m->sal.sal(i), m->geo.mapact2full(i) + 0.5f);
  }
  // A KOVA dataset (extension in capitals): its first time step.
  {
    // The second time step is -1 everywhere, so reading the wrong step cannot pass. The values
    // count from zero, hence the minus 1 in the check: full number 5 holds 0.25 * 4 = 1.
    std::vector<float> first(60), later(60, -1.0f);
    for (int k = 0; k < 60; ++k) first[static_cast<std::size_t>(k)] = 0.25f * static_cast<float>(k);
    test::write_kova_dataset(dir + "/ic.H5", true, "Simulation/Salinity", 1, {{0.0, first}, {1.0, later}});
    auto m = make(2, dir + "/ic.H5", "Simulation/Salinity");
    for (int i = 1; i <= m->geo.ncells; ++i) EXPECT_FLOAT_EQ(m->sal.sal(i), 0.25f * (m->geo.mapact2full(i) - 1));
  }
  // Neither file is written by this test. Both stops must name the file, and the .dat one must
  // also give the hint about the dataset path.
  for (const std::string& f : {dir + "/ic.dat", dir + "/absent.txt"}) {
    const std::string out = stop_output([&] { make(2, f, ""); });
    EXPECT_NE(out.find(f), std::string::npos) << out;
    if (f.ends_with(".dat")) {
      EXPECT_NE(out.find("Check path for salinity initial concentration dataset"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace zeb
