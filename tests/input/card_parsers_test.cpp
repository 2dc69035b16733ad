// Card-value parsers: units, switches, dates, datasets and boundary files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/card_stream.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/card_parsers.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;

namespace {

// A stream positioned just after the card's line, as the card loop leaves it.
CardStream after_card(const std::vector<std::string>& lines) {
  CardStream cs;
  cs.open_lines(lines, "case.zbcards");
  std::string card;
  // Only the position matters: the card name is read to move the stream and then dropped.
  cs.next_card(card);
  return cs;
}

// Holds a model whose log goes to a fresh directory, and captures stdout for as long as it lives.
// Two of these must not be alive at once, since GoogleTest allows a single stdout capture, so the
// tests create them inside loop bodies or blocks.
struct Quiet {
  Model m;
  std::string dir;
  explicit Quiet(const std::string& name) : dir(fresh_dir(name)) {
    m.run.dgfile = dir + "/ZEB_DIAG.txt";
    ::testing::internal::CaptureStdout();
  }
  // Ending the capture in the destructor also covers a test that returns early from a failed
  // ASSERT. HasFailure looks at the whole current test, so once one row has failed, the output of
  // later rows is printed as well.
  ~Quiet() {
    std::string screen = ::testing::internal::GetCapturedStdout();
    if (::testing::Test::HasFailure()) std::printf("%s", screen.c_str());  // failures were printed there too
  }
  // Reads the file anew at each call, so the text holds what the model has logged so far,
  // including messages from earlier stops in the same test.
  std::string log() const { return read_file(m.run.dgfile); }
};

}  // namespace

TEST(CardScalar, UnitWordsConvert) {
  struct Case {
    const char* line;
    // The unit assumed when the card gives none; a unit word on the card takes its place. With
    // "hrs" here and "sec" as the target, a plain 5 gives 5 * 3600 = 18000, while "5 min" gives
    // 300.
    const char* defunit;
    const char* tarunit;
    float want;
  };
  // A comment after '!' or '#' is not taken as a unit: "2.5 #note" still uses the default feet and
  // gives 0.762 m. Commas separate words as blanks do. The number -9999 with a unit behind it is
  // read as an ordinary value, whereas the bare one in the next test is refused as missing.
  const Case cases[] = {
      {"DURATION_RUN 5", "hrs", "sec", 18000.0f},
      {"DURATION_RUN 5 hrs", "hrs", "sec", 18000.0f},
      {"DURATION_RUN 5 min", "hrs", "sec", 300.0f},
      {"DURATION_RUN, 5, min", "hrs", "sec", 300.0f},
      {"WATER_TEMPERATURE 20 deg C", "C", "F", 68.0f},
      {"WATER_TEMPERATURE 68 deg F ! comment", "C", "C", 20.0f},
      {"GRID_ORIGIN_X 2.5 m ! note", "m", "m", 2.5f},
      {"GRID_ORIGIN_X 2.5 #note", "ft", "m", 2.5f * 0.3048f},
      {"GRID_ORIGIN_X 2.5 ft", "m", "m", 2.5f * 0.3048f},
      {"VELOCITY_MAX 250 'centimeters/second'", "m/s", "m", 2.5f},  // the unit word is cut to 10 characters
      {"VELOCITY_MAX 3 mps", "m/s", "m/s", 3.0f},
      {"SOME_CARD -9999 m", "m", "m", -9999.0f},
  };
  for (const auto& c : cases) {
    Quiet q("scalar");
    CardStream cs = after_card({c.line, "NEXT_CARD 1"});
    float v = 0.0f;
    int ierr = -1;
    CARD_SCALAR(q.m, cs, c.defunit, c.tarunit, v, ierr);
    // The tolerance is relative, one part in ten thousand. The absolute value is needed for the
    // row that expects -9999: a negative tolerance would fail even on an exact match.
    EXPECT_NEAR(v, c.want, 1e-4f * std::fabs(c.want)) << c.line;
    EXPECT_EQ(ierr, 0) << c.line;
    EXPECT_EQ(cs.line_number(), 1) << c.line;  // the stream stays after the card's line
  }
}

TEST(CardScalar, StopsWithTheirTexts) {
  struct Case {
    const char* line;
    // Only the target unit varies. The default is fixed at "sec" in the call below, which matters
    // to no row, because each one either names its unit or is refused before any conversion.
    const char* tarunit;
    std::vector<std::string> log;
  };
  // The limit applies to the number as read and again after conversion. 1e38 fits in single
  // precision, whose largest value is about 3.4e38, but 1e38 days are 2.4e39 hours and don't fit.
  // That row has its own message, without the "Missing Card Value" line.
  const Case cases[] = {
      {"HYDRO_TIMESTEP", "sec",
       {"", " ERROR: Invalid Card Specification:", " HYDRO_TIMESTEP", "   Missing Card Value",
        "   File: case.zbcards, line 1"}},
      {"HYDRO_TIMESTEP -9999", "sec",
       {"", " ERROR: Invalid Card Specification:", " HYDRO_TIMESTEP -9999", "   Missing Card Value",
        "   File: case.zbcards, line 1"}},
      {"HYDRO_TIMESTEP abc", "sec",
       {"", " ERROR: Invalid Card Specification:", " HYDRO_TIMESTEP abc", "   Missing Card Value",
        "   Not a valid value: abc", "   File: case.zbcards, line 1"}},
      // values that are not finite numbers never reach the model
      {"HYDRO_TIMESTEP inf", "sec",
       {"", " ERROR: Invalid Card Specification:", " HYDRO_TIMESTEP inf", "   Missing Card Value",
        "   Not a valid value: inf", "   File: case.zbcards, line 1"}},
      {"GRID_ANGLE NaN deg", "deg",
       {"", " ERROR: Invalid Card Specification:", " GRID_ANGLE NaN deg", "   Missing Card Value",
        "   Not a valid value: NaN", "   File: case.zbcards, line 1"}},
      {"DURATION_RUN 1e999", "hrs",
       {"", " ERROR: Invalid Card Specification:", " DURATION_RUN 1e999", "   Missing Card Value",
        "   Not a valid value: 1e999", "   File: case.zbcards, line 1"}},
      {"DURATION_RUN 1e39", "hrs",  // finite as a double, infinite in single precision
       {"", " ERROR: Invalid Card Specification:", " DURATION_RUN 1e39", "   Missing Card Value",
        "   Not a valid value: 1e39", "   File: case.zbcards, line 1"}},
      {"DURATION_RUN 1e38 days", "hrs",  // finite as read, infinite once converted
       {"", " ERROR: Invalid Card Specification:", " DURATION_RUN 1e38 days",
        "   The value is too large once converted to hrs", "   File: case.zbcards, line 1"}},
      {"HYDRO_TIMESTEP 5 m/s", "sec",  // an unquoted slash ends the unit word: "m" is a length
       {"", " ERROR: Unit conversion error: \"To\" and \"from\" units do not match", "    \"To\" Units: sec",
        "    \"From\" Units: m", "   Card: HYDRO_TIMESTEP 5 m/s", "   File: case.zbcards, line 1"}},
      {"HYDRO_TIMESTEP 5 fortnights", "sec",
       {"", " ERROR: Unit conversion error: Unknown \"from\" unit type: fortnights",
        "   Card: HYDRO_TIMESTEP 5 fortnights", "   File: case.zbcards, line 1"}},
  };
  for (const auto& c : cases) {
    Quiet q("scalarstop");
    CardStream cs = after_card({c.line});
    float v = 0.0f;
    int ierr = 0;
    // The exception alone would not tell one refusal from another, so the log is compared below as
    // well.
    EXPECT_THROW(CARD_SCALAR(q.m, cs, "sec", c.tarunit, v, ierr), RunStopped) << c.line;
    std::vector<std::string> lines;
    std::string log = q.log(), l;
    // Splits the log at its newlines so that it can be compared with the table in full. A blank
    // line becomes an empty string, which is why the expected lists begin with one.
    for (char ch : log) {
      if (ch == '\n') {
        lines.push_back(l);
        l.clear();
      } else {
        l += ch;
      }
    }
    EXPECT_EQ(lines, c.log) << c.line;
  }
}

// A valid word sets the switch and gives 0. Anything else gives -2 and a warning and leaves the
// switch alone, without stopping the run.
TEST(CardBoolean, OnOffAndInvalidWords) {
  struct Case {
    std::vector<std::string> lines;
    // Where the word is valid, start is the opposite of want, so a parser that does nothing fails.
    // Where it is refused the two are equal, which shows that the setting is kept.
    bool start, want;
    int ierr;
    const char* warning;
  };
  // Case doesn't matter, and "OFFSHORE" counts as OFF, so letters after the word are not looked
  // at.
  const Case cases[] = {
      {{"DEBUG_MODE ON"}, false, true, 0, nullptr},
      {{"DEBUG_MODE on"}, false, true, 0, nullptr},
      {{"DEBUG_MODE Off"}, true, false, 0, nullptr},
      {{"DEBUG_MODE OFFSHORE"}, true, false, 0, nullptr},
      {{"DEBUG_MODE YES"}, true, true, -2, " WARNING: Invalid value for card:"},
      // A card alone on its line keeps its setting and leaves the next line,
      // in a data stream as in a card file, to be read as the next card.
      {{"DEBUG_MODE", "HYDRO_TIMESTEP 60"}, false, false, -2, " WARNING: Could not read ZEB-Flow Control file card:"},
      {{"DEBUG_MODE", "ON"}, false, false, -2, "   Value must be either ON or OFF"},
      {{"DEBUG_MODE"}, true, true, -2, " WARNING: Could not read ZEB-Flow Control file card:"},
      {{"DEBUG_MODE MAYBE"}, true, true, -2, "   File: case.zbcards, line 1"},
  };
  for (const auto& c : cases) {
    Quiet q("boolean");
    CardStream cs = after_card(c.lines);
    bool v = c.start;
    // Neither of the two results in the table, so a code that was not set would show up.
    int ierr = 5;
    CARD_BOOLEAN(q.m, cs, v, ierr);
    EXPECT_EQ(v, c.want) << c.lines[0];
    EXPECT_EQ(ierr, c.ierr) << c.lines[0];
    // A null warning means that the log must be empty; otherwise the text has to occur somewhere
    // in it.
    if (c.warning) EXPECT_NE(q.log().find(c.warning), std::string::npos) << q.log();
    else EXPECT_EQ(q.log(), "");
    std::string next;
    if (c.lines.size() > 1) {
      ASSERT_TRUE(cs.next_card(next)) << c.lines[0];
      EXPECT_EQ(next, first_token(c.lines[1])) << c.lines[0];
      EXPECT_EQ(cs.line_number(), 2) << c.lines[0];
    }
  }
}

// A good date fills six integers and the time zone word after it is accepted. A refused one stops
// the run with the card's file and line in the log.
TEST(CardDatetime, FieldsAndRefusals) {
  {
    Quiet q("date");
    CardStream cs = after_card({"STARTING_DATE_TIME 2010-06-15 12:30:00 UTC"});
    int y, mo, d, h, mi, s;
    CARD_DATETIME(q.m, cs, y, mo, d, h, mi, s);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2010, 6, 15, 12, 30, 0}));
  }
  // The refusals cover wrong separators, a month, day or hour out of range, a missing time and a
  // year of two digits. February 30 shows that the day is checked against its month and not just
  // against 31. In the long fields, cutting "1500" to two digits would turn a bad day into the
  // valid 15.
  for (const char* bad : {"STARTING_DATE_TIME 2010/06/15 12:30:00", "STARTING_DATE_TIME 2010-13-15 12:30:00",
                          "STARTING_DATE_TIME 2010-02-30 12:30:00", "STARTING_DATE_TIME 2010-06-15 25:00:00",
                          "STARTING_DATE_TIME 2010-06-15", "STARTING_DATE_TIME 10-06-15 12:00:00",
                          // fields longer than their columns are not cut to fit
                          "STARTING_DATE_TIME 99999999-01-01 00:00:00",
                          "STARTING_DATE_TIME 2010-06-15 100000000:00:00",
                          "STARTING_DATE_TIME 2147483648*2010-06-15 00:00:00",
                          "STARTING_DATE_TIME 2010-06-15 2147483648*00:00:00",
                          "STARTING_DATE_TIME 2010-06-1500 00:00:00", "STARTING_DATE_TIME 2010-06-15 00:0030:00",
                          "STARTING_DATE_TIME 2010-06-15 00:00:2000000000 UTC"}) {
    Quiet q("datebad");
    CardStream cs = after_card({bad});
    // Left unset because the call throws and nothing reads them afterwards.
    int y, mo, d, h, mi, s;
    EXPECT_THROW(CARD_DATETIME(q.m, cs, y, mo, d, h, mi, s), RunStopped) << bad;
    EXPECT_NE(q.log().find(" ERROR: Could not read date:"), std::string::npos) << bad;
    EXPECT_NE(q.log().find("   File: case.zbcards, line 1"), std::string::npos) << bad << "\n" << q.log();
  }
}

// One model serves all the cards here, so its list of inputs grows from call to call and is
// checked once, after the fifth card.
TEST(CardDataset, FilesPathsAndTheInputList) {
  Quiet q("dataset");
  write_file(q.dir + "/bathy.h5", "");
  write_file(q.dir + "/grid_mp.h5", "");
  write_file(q.dir + "/cells.txt", "");
  const std::string prefix = q.dir + "/";
  std::string file, path;

  // A bare dataset path (no extension) is a path in the default file, as written.
  CardStream cs = after_card({"BATHYMETRY_DATASET \"Datasets/Depth\""});
  // The default file name comes back without the directory in front, and it isn't looked for on
  // disk: no such file was written above.
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
  EXPECT_EQ(file, "default_mp.h5");
  EXPECT_EQ(path, "Datasets/Depth");

  // A KOVA file beside the card file, with a path whose closing quote is missing.
  cs = after_card({"MANNINGS_N_DATASET bathy.h5 \"Datasets/Manning"});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
  EXPECT_EQ(file, prefix + "bathy.h5");
  EXPECT_EQ(path, "Datasets/Manning");
  // The same path again from another file is listed once; an "mp" file lists only latitudes.
  cs = after_card({"OTHER_DATASET bathy.h5 \"Datasets/Manning\""});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 2);
  cs = after_card({"LATITUDES grid_mp.h5 \"Grid/Lats\""});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 0);
  cs = after_card({"D50_DATASET grid_mp.h5 \"Datasets/D50\""});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
  // Of the five cards so far, two leave an entry: Manning from bathy.h5 and the latitudes from
  // grid_mp.h5. The bare path in the default file, the repeated Manning path and D50 from the "mp"
  // file add none. An entry holds the file name without its directory.
  ASSERT_EQ(q.m.run.kovainput.size(), 2u);
  EXPECT_EQ(q.m.run.kovainput[0].path, "Datasets/Manning");
  EXPECT_EQ(q.m.run.kovainput[0].file, "bathy.h5");
  EXPECT_EQ(q.m.run.kovainput[1].path, "Grid/Lats");

  // A text file gets the ASCII_Input path; a Windows path is read with slashes.
  cs = after_card({"ROUGHNESS_DATASET cells.txt"});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
  EXPECT_EQ(path, "ASCII_Input");
  // The name already starts with the card file's directory, so the directory is not put in front a
  // second time.
  cs = after_card({std::string("ROUGHNESS_DATASET '") + q.dir + "\\cells.txt'"});
  CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
  EXPECT_EQ(file, q.dir + "/cells.txt");

  cs = after_card({"ROUGHNESS_DATASET missing.txt"});
  // The file name is completed before the check, so the message shows where the file was looked
  // for and not just what the card said.
  EXPECT_THROW(CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1), RunStopped);
  EXPECT_NE(q.log().find(" ERROR: Could not find file:\n " + prefix + "missing.txt"), std::string::npos) << q.log();
}

TEST(CardDataset, NamesWithDirectoriesAreFoundWhole) {
  // Files in a subdirectory of the card file's directory and in a directory
  // whose name holds a blank, named relative, absolute and quoted.
  Quiet q("paths");
  // The same prefix goes into the parser and into the expected names, so a name that is already
  // complete must come back unchanged.
  const std::string prefix = q.dir + "/";
  std::filesystem::create_directories(q.dir + "/sub");
  std::filesystem::create_directories(q.dir + "/my dir");
  for (const char* f : {"sub/reach.txt", "sub/rough.h5", "sub/strings.bid", "my dir/cells.txt"})
    write_file(prefix + f, "");
  struct Case {
    std::string line;
    std::string file, path;  // what the card gives
  };
  // What looks like a path is told from a file by its extension: "Datasets/Roughness" has none, so
  // it is a dataset in the default file and not a file in a subdirectory. A slash inside a name
  // belongs to it, unlike in a unit word, but a slash standing alone after the path is dropped.
  // The leading slash of "/Datasets/Manning" is kept.
  const Case cases[] = {
      {"DEPTH_DATASET sub/reach.txt", prefix + "sub/reach.txt", "ASCII_Input"},
      {"DEPTH_DATASET " + prefix + "sub/reach.txt", prefix + "sub/reach.txt", "ASCII_Input"},
      {"DEPTH_DATASET sub\\reach.txt ! the depths", prefix + "sub/reach.txt", "ASCII_Input"},
      {"MANNINGS_N_DATASET sub/rough.h5 Datasets/Manning", prefix + "sub/rough.h5", "Datasets/Manning"},
      {"MANNINGS_N_DATASET sub/rough.h5 /Datasets/Manning /", prefix + "sub/rough.h5", "/Datasets/Manning"},
      {"ROUGHNESS_DATASET \"my dir/cells.txt\"", prefix + "my dir/cells.txt", "ASCII_Input"},
      {"ROUGHNESS_DATASET '" + prefix + "my dir/cells.txt'", prefix + "my dir/cells.txt", "ASCII_Input"},
      {"ROUGHNESS_DATASET Datasets/Roughness", "default_mp.h5", "Datasets/Roughness"},
  };
  for (const auto& c : cases) {
    CardStream cs = after_card({c.line});
    // Declared inside the loop, so a row can't pass on a name left over from the row before.
    std::string file, path;
    CARD_DATASET(q.m, cs, "default_mp.h5", prefix, file, path, 1);
    EXPECT_EQ(file, c.file) << c.line;
    EXPECT_EQ(path, c.path) << c.line;
  }
  std::string file, path;
  int id = 0;
  // The first line is wrapped in std::string because a braced list in a range-for needs elements
  // of one type, and joining the prefix already makes the second one a std::string.
  for (const std::string& line : {std::string("WSE_BOUNDARY sub/strings.bid 2"), "WSE_BOUNDARY " + prefix + "sub/strings.bid 2"}) {
    CardStream cs = after_card({line});
    CARD_BID(q.m, cs, prefix, file, path, id);
    EXPECT_EQ(file, prefix + "sub/strings.bid") << line;
    EXPECT_EQ(id, 2) << line;
  }
  // A file name that is a slash standing alone names nothing.
  for (const char* line : {"WSE_OUT_FILE /", "WSE_OUT_FILE \"\""}) {
    CardStream cs = after_card({line});
    // An empty quoted name is refused like the lone slash.
    EXPECT_THROW(card_name(q.m, cs), RunStopped) << line;
  }
  EXPECT_NE(q.log().find("   Line 1: WSE_OUT_FILE /\n   The value is missing."), std::string::npos) << q.log();
}

TEST(CardBid, FindsTheFileAndTheBoundaryNumber) {
  Quiet q("bid");
  write_file(q.dir + "/bnd.2dm", "");
  write_file(q.dir + "/bnd.txt", "");
  const std::string prefix = q.dir + "/";
  std::string file, path;
  // Kept from row to row, but the expected numbers 3, 12, 7 and 1 all differ, so a value left over
  // from the previous row would be noticed.
  int id = 0;
  struct Case {
    const char* line;
    int id;
  };
  // The number may stand alone or inside a quoted label: 12 is taken from "Boundary #12" and 7
  // from "Cellstring (7)". An empty label gives 1.
  for (const Case& c : {Case{"WSE_BOUNDARY bnd.2dm 3", 3}, Case{"WSE_BOUNDARY bnd.2dm \"Boundary #12\"", 12},
                        Case{"WSE_BOUNDARY bnd.2dm \"Cellstring (7)\"", 7}, Case{"WSE_BOUNDARY bnd.2dm \"\"", 1}}) {
    CardStream cs = after_card({c.line});
    CARD_BID(q.m, cs, prefix, file, path, id);
    EXPECT_EQ(file, prefix + "bnd.2dm") << c.line;
    EXPECT_EQ(id, c.id) << c.line;
  }
  // This file exists, so the stop comes from its extension. The next card is the reverse: an
  // accepted extension on a file that isn't there.
  CardStream cs = after_card({"WSE_BOUNDARY bnd.txt 1"});
  EXPECT_THROW(CARD_BID(q.m, cs, prefix, file, path, id), RunStopped);
  EXPECT_NE(q.log().find("   File must be *.h5, *.2dm, or *.bid"), std::string::npos);
  cs = after_card({"WSE_BOUNDARY nothere.bid 1"});
  EXPECT_THROW(CARD_BID(q.m, cs, prefix, file, path, id), RunStopped);
  EXPECT_NE(q.log().find(" ERROR: Could not find Boundary ID file:\n " + prefix + "nothere.bid"), std::string::npos);
}

TEST(CardRead, ValuesComeFromTheCardsOwnLine) {
  // A card whose value is missing must not take the next card as its value.
  {
    CardStream cs = after_card({"GRID_FILE", "GRID_ANGLE 30.0 deg"});
    // A recognisable start value: a read that fails must return false and leave its target as it
    // was.
    std::string file = "keep";
    EXPECT_FALSE(card_read(cs, file));
    EXPECT_EQ(file, "keep");
    std::string card;
    ASSERT_TRUE(cs.next_card(card));  // the next card is still there to be read
    EXPECT_EQ(card, "GRID_ANGLE");
  }
  struct Case {
    std::vector<std::string> lines;
    const char* last;  // the message's last line
  };
  // In the first row the 4 stands on the next line, so the value counts as missing. In the second,
  // 2147483648 is one more than the largest 32-bit int and is refused rather than wrapped round to
  // a negative number.
  const Case cases[] = {
      {{"NUM_THREADS", "4"}, "   The value is missing."},
      {{"NUM_THREADS 2147483648"}, "   Not a valid value: 2147483648"},
      {{"MAX_ITERATIONS abc"}, "   Not a valid value: abc"},
  };
  for (const auto& c : cases) {
    Quiet q("cardread");
    CardStream cs = after_card(c.lines);
    int n = 0;
    // The required form stops the run in the situation where card_read above merely returns false.
    EXPECT_THROW(card_read_required(q.m, cs, n), RunStopped) << c.lines[0];
    const std::string log = q.log();
    EXPECT_NE(log.find(" ERROR: Could not read the value of a card in file:"), std::string::npos) << log;
    // The message repeats the card's line as written, so the faulty card can be found without
    // counting lines.
    EXPECT_NE(log.find("   Line 1: " + c.lines[0]), std::string::npos) << log;
    EXPECT_NE(log.find(c.last), std::string::npos) << log;
  }
}
