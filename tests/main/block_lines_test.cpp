// Lines that a block reader does not know are reported with the cards of the
// card pass that no reader knows: one line of the unknown-card report per
// name, giving the file, the line and the block.  Constituent lists without a
// constituent and dredge update intervals that cannot be meant stop the run
// by name.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/drivers.h"
#include "support/run_program.h"

using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;

namespace {

using Lines = std::vector<std::string>;

// A card file in a directory of its own, beside the small files the blocks
// name, read by the card pass of the program.
struct CardFile {
  // Writes the side files first, because the blocks refer to them by name while the card file is
  // being read. A test then calls read() with its lines, which runs the card pass on a new model,
  // and compares log() and screen with the expected report.
  explicit CardFile(const std::string& name) : dir(fresh_dir(name)) {
    write_file(dir + "/a.bid", "1\n");
    // The parent card file names the parent grid in turn, so both have to exist for the
    // PARENT_BEGIN case; the grid itself is left empty.
    write_file(dir + "/parent.zbcards", "GRID_FILE parent_grid.h5\n");
    write_file(dir + "/parent_grid.h5", "");
    write_file(dir + "/stations.txt", read_file(std::string(ZEB_SOURCE_DIR) +
                                                "/tests/mutation_cases/boundaries/stations.txt"));
  }

  std::string card_file() const { return dir + "/case.zbcards"; }

  // Reads the lines as the card file; true when the run stopped.
  bool read(const Lines& lines) {
    std::string text;
    // Each entry becomes one line of the file, so entry k of the list is line k + 1 in the
    // reports.
    for (const auto& l : lines) text += l + "\n";
    write_file(card_file(), text);
    // A new model for each read, so unknown cards collected by an earlier read cannot appear in
    // the next report.
    m = std::make_unique<zeb::Model>();
    m->run.flowpath = dir + "/";
    m->run.ctlfile = card_file();
    m->run.casename = "case";
    m->run.dgfile = dir + "/ZEB_DIAG.txt";
    // The log file is emptied before logging starts, and log() later reads it back through the
    // same path.
    write_file(m->run.dgfile, "");
    m->log.start(m->run.dgfile);
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      // The output is captured around this call. A stop is caught here, so the capture is ended
      // below in both outcomes; any other exception passes on and fails the test.
      zeb::read_card_files(*m);
    } catch (const zeb::RunStopped&) {
      stopped = true;
    }
    // Kept apart from the log file because the unknown-card report has to appear in both places.
    screen = ::testing::internal::GetCapturedStdout();
    return stopped;
  }

  // Reads the file anew at each call; it needs a preceding read(), which creates the model holding
  // the path.
  std::string log() const { return read_file(m->run.dgfile); }

  std::string dir;
  std::string screen;
  std::unique_ptr<zeb::Model> m;
};

// The 1-based number of the first line whose first word is `word`.
int line_of(const Lines& lines, const std::string& word) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::istringstream s(lines[k]);
    std::string first;
    // Extraction skips the indentation and takes the whole first word, so looking for
    // HYDRO_TIMESTP passes over "HYDRO_TIMESTEP 60" and finds the next line, 2. A blank line
    // leaves the word empty.
    s >> first;
    if (first == word) return static_cast<int>(k) + 1;
  }
  // Zero is no valid line number, so the caller can tell that the word was not found.
  return 0;
}

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  // The parts keep their order, which matters because the expected line numbers depend on it.
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A boundary block on string 1 of a.bid around the lines.
Lines boundary(const Lines& body) { return joined({{"BOUNDARY_BEGIN", "  CELLSTRING a.bid 1"}, body, {"BOUNDARY_END"}}); }

// The end card is left off so that a case can add an unknown line inside the block before closing
// it.
const Lines kCulvert = {"CULVERT_BEGIN", "NUMBER_CULVERTS 1", "CELLS 1 2", "WIDTH 1", "HEIGHT 1", "LENGTH 5",
                        "INVERT_ELEVATIONS -1 -1", "OUTFLOW_ANGLES 0 180"};

// A tide gate with a regular schedule and one more line in the gate block
// (`in_gate`) or in its schedule block (`in_schedule`), where not blank.
Lines tide_gate(const std::string& in_gate, const std::string& in_schedule) {
  Lines l = {"TIDE_GATE_BEGIN", "NUMBER_TIDE_GATE 1", "NUM_CELL_TIDE_GATE 1", "CELLS 11"};
  if (!in_gate.empty()) l.push_back(in_gate);
  for (const char* s : {"DISTRIBUTION_COEFFICIENT 1.0", "ORIENTATION 2", "FLOW_COEFFICIENT 0.8 0.6", "OPEN_HEIGHT 1.5",
                        "BOTTOM_ELEVATION -1.0", "METH 1", "SCHEDULE_BEGIN", "OPERATION_TYPE REGULAR"})
    l.push_back(s);
  if (!in_schedule.empty()) l.push_back(in_schedule);
  for (const char* s : {"NUM_CONTROL_ELEMENT 3", "REG_START_TIME 0.0", "REG_OPEN_FREQUENCY 12.0",
                        "REG_OPEN_DURATION 2.0", "SCHEDULE_END", "TIDE_GATE_END"})
    l.push_back(s);
  return l;
}

}  // namespace

// Each case holds one line its block does not know, usually a misspelt card, among lines the block
// accepts. The run must go on, and the report must give the innermost block and the right line.
TEST(BlockLines, AnUnknownLineOfEveryBlockIsReportedWithItsFileAndLine) {
  struct Case {
    const char* block;  // begin card of the block that meets the line; "" for the card pass itself
    const char* word;   // the line's card, which the block does not know
    Lines lines;
  };
  // The cases run from the card pass itself through the boundary sub-blocks to the stand-alone
  // blocks. HARMONIC_BEGIN comes twice, since it exists both inside a boundary block and by
  // itself. Some cards are well-formed names in the wrong place, such as SPEED_UNITS in a harmonic
  // list.
  const Case cases[] = {
      {"", "HYDRO_TIMESTP", {"HYDRO_TIMESTEP 60", "HYDRO_TIMESTP 30"}},
      {"BOUNDARY_BEGIN", "CELLSTRNG", boundary({"  CELLSTRNG a.bid 2", "  FLUX_BEGIN", "    FLUX_VALUE 5", "  FLUX_END"})},
      {"FLUX_BEGIN", "FLUX_UNIT", boundary({"  FLUX_BEGIN", "    FLUX_VALUE 5", "    FLUX_UNIT m^3/s", "  FLUX_END"})},
      {"WSE_BEGIN", "WSE_OFSET", boundary({"  WSE_BEGIN", "    WSE_CONSTANT 1.0", "    WSE_OFSET 0.2", "  WSE_END"})},
      {"VEL_BEGIN", "VEL_ORDR", boundary({"  VEL_BEGIN", "    VEL_DATA a.bid", "    VEL_ORDR 2", "  VEL_END"})},
      {"TIDAL_BEGIN",
       "CONSTITUENTT",
       boundary({"  TIDAL_BEGIN", "    CONSTITUENT M2 0.5 0.0", "    CONSTITUENTT S2 0.2 0.0", "  TIDAL_END"})},
      {"HARMONIC_BEGIN",
       "HARMONC",
       boundary({"  HARMONIC_BEGIN", "    HARMONIC 28.98 0.5 0", "    HARMONC 30 0.1 0", "  HARMONIC_END"})},
      {"TIDAL_STATION_BEGIN",
       "STATION_IDD",
       boundary({"  TIDAL_STATION_BEGIN", "    DATABASE_NAME stations.txt", "    STATION_ID 222", "    STATION_IDD 5",
                 "  TIDAL_STATION_END"})},
      {"PARENT_BEGIN",
       "START_DATE_TIM",
       boundary({"  WSE_BEGIN", "    WSE_NEST", "  WSE_END", "  PARENT_BEGIN", "    CONTROL_FILE parent.zbcards",
                 "    GRID_FILE parent_grid.h5", "    START_DATE_TIM 2020-01-01 00:00:00", "  PARENT_END"})},
      {"TIDAL_DATABASE_BEGIN",
       "SMOOTH_ITR",
       boundary({"  WSE_BEGIN", "    WSE_CONSTITUENTS TIDAL_DATABASE", "  WSE_END", "  TIDAL_DATABASE_BEGIN",
                 "    NAME EC2001", "    CONSTITUENTS 1 M2", "    SMOOTH_ITR 2", "  TIDAL_DATABASE_END"})},
      {"TIDAL_CONSTITUENTS_BEGIN",
       "AMPLITUDE_UNITS",
       {"TIDAL_CELLSTRING a.bid 1", "TIDAL_CONSTITUENTS_BEGIN", "TIDAL_CONSTITUENT_M2 0.5 0", "AMPLITUDE_UNITS ft",
        "TIDAL_CONSTITUENTS_END"}},
      {"HARMONIC_BEGIN",
       "SPEED_UNITS",
       {"HARMONIC_BEGIN", "H1 30 1 0", "SPEED_UNITS rad", "HARMONIC_END", "HARMONIC_CELLSTRING a.bid 1"}},
      {"HORIZONTAL_PROJECTION_BEGIN",
       "COORDINATE_SYTEM",
       {"HORIZONTAL_PROJECTION_BEGIN", "  DATUM NAD83", "  COORDINATE_SYTEM UTM", "HORIZONTAL_PROJECTION_END"}},
      {"VERTICAL_PROJECTION_BEGIN",
       "VERTICAL_UNIT",
       {"VERTICAL_PROJECTION_BEGIN", "  VERTICAL_UNIT METERS", "VERTICAL_PROJECTION_END"}},
      {"WIND_CURVE_BEGIN", "WIND_FACTR", {"WIND_CURVE_BEGIN", "  WIND_FACTR 1.2", "WIND_CURVE_END"}},
      {"OCEANWEATHER_BEGIN", "WIND_FIEL", {"OCEANWEATHER_BEGIN", "  WIND_FIEL storm.win", "OCEANWEATHER_END"}},
      {"WIND_PRESSURE_BEGIN",
       "XY_FIEL",
       {"WIND_PRESSURE_BEGIN", "  FILE wind.dat", "  XY_FIEL grid.xy", "WIND_PRESSURE_END"}},
      {"MET_STATION_BEGIN", "COORDINATS", {"MET_STATION_BEGIN", "  NAME s1", "  COORDINATS 1 2", "MET_STATION_END"}},
      {"DREDGE_OPERATION_BEGIN", "NAMEE", {"DREDGE_OPERATION_BEGIN", "  NAMEE op", "DREDGE_OPERATION_END"}},
      {"DREDGE_BEGIN",
       "DREDGE_RAT",
       {"DREDGE_OPERATION_BEGIN", "  DREDGE_BEGIN", "    DREDGE_RAT 500", "  DREDGE_END", "DREDGE_OPERATION_END"}},
      {"PLACEMENT_BEGIN",
       "DEPTH_LIMT",
       {"DREDGE_OPERATION_BEGIN", "  PLACEMENT_BEGIN", "    DEPTH_LIMT 2", "  PLACEMENT_END", "DREDGE_OPERATION_END"}},
      {"CULVERT_BEGIN", "CULVERT_WIDTH", joined({kCulvert, {"CULVERT_WIDTH 2", "CULVERT_END"}})},
      {"WEIR_STRUCT_BEGIN", "WEIR_WORD", {"WEIR_STRUCT_BEGIN", "  WEIR_WORD", "WEIR_STRUCT_END"}},
      {"TIDE_GATE_BEGIN", "OPEN_SESAME", tide_gate("OPEN_SESAME 1", "")},
      {"SCHEDULE_BEGIN", "REG_START_TIM", tide_gate("", "REG_START_TIM 1.0")},
      {"RUBBLE_MOUND_BEGIN",
       "ROCK_DIAMETER",
       {"RUBBLE_MOUND_BEGIN", "CELL_IDS 1 5", "ROCK_DIAMETER 1", "ROCK_DIAMETER_CONSTANT 1",
        "STRUCTURE_POROSITY_CONSTANT 0.4", "FORCHHEIMER_COEFF_METHOD 1", "RUBBLE_MOUND_END"}},
      {"SEDIMENT_SIZE_CLASS_BEGIN",
       "DIAMETR",
       {"SEDIMENT_SIZE_CLASS_BEGIN", "  DIAMETER 0.2", "  DIAMETR 0.3", "SEDIMENT_SIZE_CLASS_END"}},
      {"BED_LAYER_BEGIN", "THICKNES", {"BED_LAYER_BEGIN", "  THICKNESS 0.2", "  THICKNES 0.3", "BED_LAYER_END"}},
      {"SALINITY_BOUNDARY_BEGIN",
       "SALINITY_CONSTNT",
       {"SALINITY_BOUNDARY_BEGIN", "  SALINITY_CONSTNT 30", "SALINITY_BOUNDARY_END"}},
      {"HEAT_BOUNDARY_BEGIN", "HEAT_CONSTNT", {"HEAT_BOUNDARY_BEGIN", "  HEAT_CONSTNT 20", "HEAT_BOUNDARY_END"}},
      {"SAVE_POINT_BEGIN",
       "CELLL",
       {"SAVE_POINT_BEGIN", "  NAME p", "  CELLL 4", "  COORDINATES 1 2", "SAVE_POINT_END"}},
  };
  for (const auto& c : cases) {
    // An empty block name marks the card pass itself, which would otherwise leave the trace
    // without a label.
    const std::string label = *c.block != '\0' ? c.block : "card pass";
    SCOPED_TRACE(label);
    CardFile f("case");
    // The list is kept in a variable so that the same lines are written to the file and searched
    // for the line number.
    const Lines lines = joined({c.lines, {"END_PARAMETERS"}});
    // An unknown card is only a warning, so the run must not stop; if it does, the captured screen
    // text tells why.
    ASSERT_FALSE(f.read(lines)) << f.screen;
    const int line = line_of(lines, c.word);
    // Guards the table itself: a word that is not the first word of one of its lines would give 0.
    ASSERT_GT(line, 0);
    std::string place = "line " + std::to_string(line);
    // A card met by the card pass outside a block is reported by its line alone, without the block
    // part.
    if (*c.block != '\0') place += " in a " + std::string(c.block) + " block";
    // The header is part of the expected text, so the card has to follow it directly as the first
    // entry of the report.
    const std::string want = "\n WARNING: Unknown cards found:\n   " + std::string(c.word) + "   (File: " +
                             f.card_file() + ", " + place + ")\n";
    EXPECT_NE(f.log().find(want), std::string::npos) << "want:" << want << "log:\n" << f.log();
    EXPECT_NE(f.screen.find(want), std::string::npos) << f.screen;
    // The whole list is compared, so a neighbouring line wrongly taken as unknown fails the case
    // even if the expected report is there.
    EXPECT_EQ(f.m->run.unknowncards, (std::vector<std::string>{c.word}));
  }
}

TEST(BlockLines, ANameMetTwiceListsBothPlacesAndFilesChange) {
  CardFile f("twice");
  write_file(f.dir + "/advanced.zbcards", "! advanced\nMYSTERY 3\n");
  ASSERT_FALSE(f.read({"MYSTERY 1", "BOUNDARY_BEGIN", "  CELLSTRING a.bid 1", "  MYSTERY 2", "  FLUX_BEGIN",
                       "    FLUX_VALUE 5", "  FLUX_END", "BOUNDARY_END"}));
  // One name gives one report line. Places in the same file are joined by semicolons, and the file
  // is named again only where it changes.
  const std::string want = "   MYSTERY   (File: " + f.card_file() + ", line 1; line 4 in a BOUNDARY_BEGIN block; File: " +
                           f.dir + "/advanced.zbcards, line 2)\n";
  EXPECT_NE(f.log().find(want), std::string::npos) << "want:" << want << "log:\n" << f.log();
}

// In contrast to the unknown cards above, these inputs must end the run. Each case gives the lines
// and the messages expected for them, which name the block or card and its place.
TEST(BlockLines, ListsWithoutConstituentsAndIntervalsThatCannotBeMeantStop) {
  struct Case {
    const char* label;
    Lines lines;
    Lines messages;  // consecutive lines of the log, in this order; @ stands for the case's directory
  };
  const std::string tidal_block = "Boundary block starting at line 1 of ";
  // Where a misspelt card leads to the stop, its warning is expected before the error, so the
  // report must be written even though the run ends. Constituent names are case-sensitive: m2 is
  // skipped, which leaves the list empty. A missing end card is noticed at the next card that
  // cannot belong to the block, and that card's line is reported. Intervals are shown in minutes,
  // so -1 hr appears as -60.
  const Case cases[] = {
      {"misspelt only constituent",
       {"BOUNDARY_BEGIN", "  NAME Mouth", "  CELLSTRING a.bid 2", "  TIDAL_BEGIN", "    CONSTITUENTT M2 0.5 0.0",
        "  TIDAL_END", "BOUNDARY_END"},
       {" WARNING: Unknown cards found:", "   CONSTITUENTT   (File: @/case.zbcards, line 5 in a TIDAL_BEGIN block)", "",
        " ERROR: Tidal boundary without constituents: Mouth", "   " + tidal_block + "@/case.zbcards",
        "   Boundary string: 2 of @/a.bid"}},
      {"constituent not in the table",
       boundary({"  TIDAL_BEGIN", "    CONSTITUENT m2 0.5 0.0", "  TIDAL_END"}),
       {" WARNING: Tidal constituent not found in the constituent table: m2",
        "   It is skipped (names are case-sensitive: M2, S2, K1, ...)", "   File: @/case.zbcards, line 4", "",
        " ERROR: Tidal boundary without constituents"}},
      {"harmonic sub-block without harmonics",
       boundary({"  HARMONIC_BEGIN", "    AMPLITUDE_UNITS ft", "  HARMONIC_END"}),
       {" ERROR: Tidal boundary without constituents", "   " + tidal_block + "@/case.zbcards"}},
      {"tidal constituents named by the water-level sub-block only",
       boundary({"  WSE_BEGIN", "    WSE_CONSTITUENTS TIDAL", "  WSE_END"}),
       {" ERROR: Tidal boundary without constituents", "   " + tidal_block + "@/case.zbcards"}},
      {"legacy tidal list of comments",
       {"TIDAL_CELLSTRING a.bid 1", "TIDAL_CONSTITUENTS_BEGIN", "! none yet", "TIDAL_CONSTITUENTS_END"},
       {" ERROR: Tidal constituent list without constituents", "   TIDAL_CONSTITUENTS_BEGIN list at line 2 of @/case.zbcards"}},
      {"legacy harmonic list without harmonics",
       {"HARMONIC_BEGIN", "HARMONIC_END", "HARMONIC_CELLSTRING a.bid 1"},
       {" ERROR: Tidal constituent list without constituents", "   HARMONIC_BEGIN list at line 1 of @/case.zbcards"}},
      {"sub-block end card misspelt",
       boundary({"  TIDAL_BEGIN", "    CONSTITUENT M2 0.5 0.0", "  TIDAL_ENDD"}),
       {"   TIDAL_ENDD   (File: @/case.zbcards, line 5 in a TIDAL_BEGIN block)", "",
        " ERROR: The TIDAL_BEGIN block of line 3 has no end card before BOUNDARY_END", "   File: @/case.zbcards, line 6"}},
      {"boundary block without its end card",
       joined({{"BOUNDARY_BEGIN", "  CELLSTRING a.bid 1", "  FLUX_BEGIN", "    FLUX_VALUE 5", "  FLUX_END"},
               boundary({"  FLUX_BEGIN", "    FLUX_VALUE 5", "  FLUX_END"})}),
       {" ERROR: The boundary block of line 1 has no end card before the next BOUNDARY_BEGIN", "   File: @/case.zbcards, line 6"}},
      {"dredge update interval 0",
       {"DREDGE_UPDATE_INTERVAL 0"},
       {" ERROR: Invalid value for card: DREDGE_UPDATE_INTERVAL", "   File: @/case.zbcards", "   Line 1: DREDGE_UPDATE_INTERVAL 0",
        "   The update interval must be a positive number of minutes; it is 0.00000000."}},
      {"dredge update interval -1 hr",
       {"HYDRO_TIMESTEP 60", "DREDGE_UPDATE_INTERVAL -1 hr"},
       {" ERROR: Invalid value for card: DREDGE_UPDATE_INTERVAL", "   File: @/case.zbcards", "   Line 2: DREDGE_UPDATE_INTERVAL -1 hr",
        "   The update interval must be a positive number of minutes; it is -60.0000000."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CardFile f("stop");
    // The run has to stop; if it does not, the screen output is added to the failure text.
    ASSERT_TRUE(f.read(c.lines)) << f.screen;
    std::string want;
    // Taken by value because the placeholder is replaced in the copy while the table stays
    // unchanged.
    for (std::string l : c.messages) {
      // Replaces one placeholder per pass and searches again from the start, so a line may hold
      // several. It ends only if the directory name contains no @ itself.
      for (std::size_t at; (at = l.find('@')) != std::string::npos;) l.replace(at, 1, f.dir);
      // An empty entry becomes a blank line, so the gaps between messages are part of the
      // comparison.
      want += l + "\n";
    }
    // The messages have to appear together and in order, but other text may come before or after
    // them in the log.
    EXPECT_NE(f.log().find(want), std::string::npos) << "want:\n" << want << "log:\n" << f.log();
  }
}
