// Bad input stops the run at set-up: a clear message naming the file, the line
// or card and the offending value, a non-zero exit status, and no wait for a
// keyboard (standard input is closed).  Each case is one of the bundled
// examples, or one of the mutation cases under tests/mutation_cases, with one
// input spoiled.
#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/stat.h>

#include <filesystem>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cases/bad_input_cases.h"
#include "input/kova_fixtures.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

// Lets the case table's lambdas name the basin card file. A lambda with an empty capture list
// cannot use the test's local string `basin`, but it can call a function. The string is built at
// the first call and lives until the program ends, so the returned reference stays valid when it
// is passed on to add_card.
const std::string& basin_file() {
  static const std::string name = "basin.zbcards";
  return name;
}

// Deletes line n (1-based) of the file.
Spoil drop_line(const std::string& file, int n) {
  // The copies made by [=] are needed: expect_bad_case_stops calls the Spoil after the whole table
  // has been built, when the temporary string made from an argument such as "storm.txt" is gone. A
  // capture by reference would dangle by then.
  return [=](const std::string& dir) {
    const std::string text = read_file(dir + "/" + file);
    std::size_t at = 0;
    for (int k = 1; k < n && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
    // `end` is the position of the newline that closes line n, not of the character after it; the
    // write below steps over it with end + 1.
    const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
    // A line n that closes the file without a newline leaves `end` at npos and fails here as well.
    // ASSERT_NE returns from this lambda alone: the failure is recorded and the file stays as it
    // was, but expect_bad_case_stops still goes on to run the program.
    ASSERT_NE(end, std::string::npos) << file << " has fewer than " << n << " lines";
    write_file(dir + "/" + file, text.substr(0, at) + text.substr(end + 1));
  };
}

// Rewrites the heat data of basin_heat (two records: air 25 and dew point
// 18 deg C, cloud cover 0.2, sun 250 W/m^2) into `group`, with property
// `name` given `values`, or written as integers when no values are given.
Spoil heat_data(const std::string& name, const std::vector<float>& values,
                const std::string& group = "PROPERTIES/Model Params/TemperatureParameters") {
  // The parameter file is written whole instead of being patched, with usable values in the
  // properties that are not named. What the case spoils, be it a value, a type or the group's
  // name, is then the one thing that differs from good data.
  return [=](const std::string& dir) {
    // The position in a list is the record number the messages give: 1e30 as the second AirTemp is
    // expected as "record 2 of 2", and -250 as the first SolarRadiation as "record 1 of 2". A list
    // passed in `values` should keep the length of two, since the others are not adjusted to it.
    const std::vector<std::pair<std::string, std::vector<float>>> props = {{"Times", {0.0f, 1000.0f}},
                                                                           {"AirTemp", {25.0f, 25.0f}},
                                                                           {"CloudCover", {0.2f, 0.2f}},
                                                                           {"DewPoint", {18.0f, 18.0f}},
                                                                           {"SolarRadiation", {250.0f, 250.0f}}};
    // The KV_ calls report through this one variable, and a negative value is taken as failure. It
    // is overwritten by the next call, so it has to be checked before that call is made.
    int err = 0;
    hid_t fid = -1, gid = -1;
    // The new file takes the name of the example's own parameter file, so the card file needs no
    // change and the messages can be checked for basin_heat_params.h5.
    zeb::KV_CREATE_FILE(dir + "/basin_heat_params.h5", true, fid, err);
    ASSERT_GE(err, 0);
    // The group comes from the caller so that a case can put good data in the wrong place. With
    // "PROPERTIES/Model Params/Temperature" all five properties are there, yet the group the
    // program asks for, ending in TemperatureParameters, is not.
    zeb::KV_CREATE_GENERIC_GROUP(fid, group, gid, err);
    ASSERT_GE(err, 0) << group;
    for (const auto& [prop, v] : props) {
      // Picks the caller's list for the named property and the table's list for the others, by
      // reference. `name` must be spelt as in the table: a name that matches none of the five
      // would leave the file unspoiled, and the case would then fail because the run does not
      // stop.
      const std::vector<float>& w = prop == name ? values : v;
      // The integers equal the usual air temperature of 25, so in the "heat data of integers" case
      // the stored type is wrong while the values themselves would be acceptable.
      const int ints[2] = {25, 25};
      // The table's lists all hold two values, so `w` can be empty only for the named property
      // when the caller gave an empty list. That is how a case asks for integers; an empty
      // property therefore cannot be written with this helper.
      if (w.empty()) zeb::KV_WRITE_PROPERTY_INT(gid, prop, 2, ints, -1, err);
      else zeb::KV_WRITE_PROPERTY_FLOAT(gid, prop, static_cast<int>(w.size()), w.data(), -1, err);
      // Checks whichever of the two writes was made. A failure leaves the lambda at once, with the
      // group and the file still open, and names the property that could not be written.
      ASSERT_GE(err, 0) << prop;
    }
    // The group is closed before the file because HDF5 by default keeps a file open while an
    // object in it is open. The file has to be complete on disk before the program under test
    // reads it.
    zeb::KV_CLOSE_GROUP(gid, err);
    zeb::KV_CLOSE_FILE(fid, err);
  };
}

// The slash in these paths matters: expect_bad_case_stops takes an `example` with a '/' as a
// folder under the source tree and copies its regular files, leaving out ZEB_DIAG.txt. A name
// without a slash goes to copy_example_inputs instead. A new constant for a mutation case must
// therefore keep its full path.
constexpr const char* kOutputCase = "tests/mutation_cases/output";
constexpr const char* kBoundaryCase = "tests/mutation_cases/boundaries";
constexpr const char* kFlowCase = "tests/mutation_cases/flow_cards";
constexpr const char* kManningCase = "tests/mutation_cases/friction_text";
// Cells are counted differently in the two friction cases. The text dataset of kManningCase is
// expected to report "Cell 15 of 58", while the KOVA dataset here has 60 values, one for each
// full-grid cell, and reports full-grid cell numbers.
constexpr const char* kKovaRoughCase = "tests/mutation_cases/friction_kova";
constexpr const char* kBoundarySetupCase = "tests/mutation_cases/boundary_setup";
constexpr const char* kBoundaryMeshCase = "tests/mutation_cases/boundary_mesh";
// The databases of this case lie in the folders "db" and "leprovost", which expect_bad_case_stops
// does not copy because it takes regular files only. Cases that spoil a database file must copy
// the folders first. The two smoothing cases do without them, as they expect the stop at the card
// itself.
constexpr const char* kTidalDatabaseCase = "tests/mutation_cases/tidal_database";
constexpr const char* kMetSingleCase = "tests/mutation_cases/met_single";
constexpr const char* kDredgeCase = "tests/mutation_cases/dredge";
constexpr const char* kSedimentCase = "tests/mutation_cases/sediment";
constexpr const char* kRollerCase = "tests/mutation_cases/roller";

// Rewrites the velocity series of the boundary set-up case with the "Right"
// values of its second cell missing.
Spoil velocity_without_right(const std::string& file) {
  using namespace zeb;
  // The returned Spoil works on the series file alone and leaves the card file as it is, so `file`
  // must be the name the case's cards already use, here velocity.h5.
  return [=](const std::string& dir) {
    int err = 0;
    hid_t fid = -1;
    // Starts the file afresh, so that the value left out further down cannot survive from the
    // case's own series file.
    KV_CREATE_FILE(dir + "/" + file, true, fid, err);
    ASSERT_GE(err, 0);
    // These three ones serve both as the times and as the velocities. The case expects a stop
    // because a property is missing, and its messages name no value, so nothing here depends on
    // the numbers.
    const std::vector<float> v = {1.0f, 1.0f, 1.0f};
    // Writes one property of three values and closes its group again, so each call stands alone.
    // It captures by reference and shares `fid` and `err` with the enclosing lambda. An ASSERT
    // that fails inside it returns from `put` only, and the loops below carry on with the next
    // property.
    auto put = [&](const std::string& group, const std::string& name) {
      hid_t gid = -1;
      // A failed open is expected here and is no error: it means that the group is not there yet.
      // For "Left" the call for cell 340 creates the group, and those for 341 and 342 find it and
      // add to it.
      KV_OPEN_GROUP(fid, group, gid, err);
      // Creating the group also replaces the negative `err` left by the open. The check that
      // follows therefore judges the create when there was one, and the open otherwise.
      if (err < 0) KV_CREATE_GENERIC_GROUP(fid, group, gid, err);
      ASSERT_GE(err, 0) << group;
      KV_WRITE_PROPERTY_FLOAT(gid, name, 3, v.data(), -1, err);
      ASSERT_GE(err, 0) << name;
      KV_CLOSE_GROUP(gid, err);
    };
    // The times stand once in the parent group and are shared by the four sides. This call also
    // creates Boundary/MHV1 before the groups of the sides are created inside it.
    put("Boundary/MHV1", "Vel_Times");
    // Four sides of three cells would make 12 velocity properties; one is skipped, so 11 are
    // written. "Left" is complete, which lets the expected message speak of Velocity_341 being
    // absent from "Right, Top or Bottom".
    for (const char* side : {"Left", "Right", "Top", "Bottom"}) {
      for (int c : {340, 341, 342}) {
        // The side is turned into a std::string so that its text is compared; comparing the two
        // char pointers would not be reliable. Cell 341 is the middle one of the three, so the gap
        // has a good value before and after it, and the other sides keep their Velocity_341.
        if (std::string(side) == "Right" && c == 341) continue;
        // The cell number is part of the property's name, as in Boundary/MHV1/Right with
        // Velocity_342. The name is what the expected message quotes for the missing value.
        put(std::string("Boundary/MHV1/") + side, "Velocity_" + std::to_string(c));
      }
    }
    // Each `put` has closed its own group on success, so the file is the last handle to close.
    // After this the file can be read by the program under test.
    KV_CLOSE_FILE(fid, err);
  };
}

// Leaves `card` the only card file of the case (an example may hold two).
Spoil only_card(const std::string& card) {
  // Settles which card file is run when a row does not name one. expect_bad_case_stops then takes
  // the last .zbcards file its directory walk meets, and the order of such a walk is unspecified.
  // In estuary_sand, which holds both graded.zbcards and estuary_sand.zbcards, the choice would
  // otherwise be left to chance.
  return [=](const std::string& dir) {
    // `card` is compared with the whole file name, extension included, so "graded" alone would
    // match nothing and every card file would be deleted. An advanced.zbcards would go too if the
    // case had one. Grid, boundary and series files have other extensions and stay.
    for (const auto& f : fs::directory_iterator(dir))
      if (f.path().extension() == ".zbcards" && f.path().filename() != card) fs::remove(f.path());
  };
}

}  // namespace

// Each row is one full run in a directory of its own: the case is copied, its Spoil is applied to
// the copy, the program is run, and the row's texts are looked for. The bundled inputs are never
// altered, so rows do not depend on each other and can be added or moved freely.
TEST(BadInput, StopsAtSetUpWithAMessageAndANonZeroStatus) {
  // These names serve the rows whose set_line or add_card call is evaluated while the table is
  // built. The Spoil keeps its own copy of the string. Lambdas with empty brackets cannot see
  // these locals and spell the file name out or call basin_file().
  const std::string basin = "basin.zbcards", harbour = "harbour.zbcards", lagoon = "lagoon.zbcards";
  // set_line compares only the beginning of a line but replaces all of it. A start such as "ND 9 "
  // ends in a blank so that it cannot match node 90, and the new line must repeat the values that
  // are to stay good. Line numbers in the expected texts refer to the spoiled file. Each text must
  // appear on the screen and in the log, except in the wave simulation row, whose `true` limits
  // the check to the screen.
  const BadCase cases[] = {
      // Card values that are not finite numbers.
      {"time step inf",
       "basin",
       set_line(basin, "HYDRO_TIMESTEP", "HYDRO_TIMESTEP inf"),
       {"Invalid Card Specification:", "HYDRO_TIMESTEP inf", "Not a valid value: inf"}},
      {"grid angle NaN",
       "harbour_tel",
       set_line(harbour, "GRID_ANGLE", "GRID_ANGLE NaN deg"),
       {"Invalid Card Specification:", "GRID_ANGLE NaN deg", "Not a valid value: NaN"}},
      {"grid angle 1e38 on a flow grid",
       "harbour_tel",
       set_line(harbour, "GRID_ANGLE", "GRID_ANGLE 1e38"),
       {"Invalid value for card: GRID_ANGLE", "File: harbour.zbcards", "Line ",
        "The grid angle lies beyond -360 to 360 degrees: 1e+38 deg."}},
      {"grid angle 1e38 in a Cartesian grid file",
       "basin",
       set_line("basin.cart", "GRID_ANGLE", "GRID_ANGLE 1e38"),
       {"Invalid value for card: GRID_ANGLE", "File: basin.cart", "Line 3: GRID_ANGLE 1e38"}},
      {"time step without its value",
       "basin",
       set_line(basin, "HYDRO_TIMESTEP", "HYDRO_TIMESTEP"),
       {"Invalid Card Specification:", "Missing Card Value", "File: basin.zbcards, line 5"}},
      {"grid file a directory",
       "basin",
       set_line(basin, "GRID_FILE", "GRID_FILE \"/\""),
       {"Invalid value for card: GRID_FILE", "Line 4: GRID_FILE \"/\"", "The grid file is a directory, not a file: /"}},
      {"telescoping cell centre at 9.2e18 m",
       "harbour_tel",
       replace_text("harbour.tel", "\n1 50.0 50.0", "\n1 9.2e18 50.0"),
       {"Problem reading telescoping file", "File: harbour.tel", "Cell record 1 (line 3)",
        "Its centre x lies beyond +-1e10 m: 9.2e+18"}},
      {"grid origin NaN",
       "harbour_tel",
       set_line(harbour, "GRID_ORIGIN_X", "GRID_ORIGIN_X NaN"),
       {"GRID_ORIGIN_X NaN", "Not a valid value: NaN"}},
      {"ramp NaN",
       "basin",
       set_line(basin, "DURATION_RAMP", "DURATION_RAMP NaN"),
       {"DURATION_RAMP NaN", "Not a valid value: NaN"}},
      {"ramp 1e999",
       "basin",
       set_line(basin, "DURATION_RAMP", "DURATION_RAMP 1e999 days"),
       {"DURATION_RAMP 1e999 days", "Not a valid value: 1e999"}},
      // A run whose length cannot be counted.
      {"duration 1e38 hours",
       "basin",
       set_line(basin, "DURATION_RUN", "DURATION_RUN 1e38 hrs"),
       {"Invalid simulation duration:", "(the step counter's limit)"}},
      {"duration 1e38 days",
       "basin",
       set_line(basin, "DURATION_RUN", "DURATION_RUN 1e38 days"),
       {"Invalid Card Specification:", "The value is too large once converted to hrs"}},
      {"duration beyond the step counter",
       "basin",
       set_line(basin, "DURATION_RUN", "DURATION_RUN 1e9 hrs"),
       {"Invalid simulation duration:", "(the step counter's limit)"}},
      // A card's value comes from its own line.
      {"grid file without a value",
       "harbour_tel",
       set_line(harbour, "GRID_FILE", "GRID_FILE"),
       {"Could not read the value of a card in file:", "Line 4: GRID_FILE", "The value is missing."}},
      // An ON/OFF card without its word leaves the next line to be read as
      // the next card: the drying depth of 0 is met and refused.
      {"ON/OFF card alone before a refused drying depth",
       "basin",
       add_card(basin, "GLOBAL_TECPLOT_FILES\nDRYING_DEPTH 0"),
       {"WARNING: Could not read ZEB-Flow Control file card:", "Invalid value for card: DRYING_DEPTH",
        "DRYING_DEPTH 0", "The value must be positive."}},
      // An explicit run stopped before its own card pass: the unknown cards
      // met so far may hold the explicit solver's, and the heading says so.
      {"explicit run stopped before its card pass",
       "basin_explicit",
       both(set_line("basin_explicit.zbcards", "DURATION_RUN", "DURATION_RUN 1e9 hrs"),
            add_card("basin_explicit.zbcards", "RF_FRAC_RO 0.5")),
       {"WARNING: Unknown cards found:", "listed before the explicit solver's card pass had ended",
        "   RF_FRAC_RO   (File: basin_explicit.zbcards, line 44)", "ERROR: Invalid simulation duration:"}},
      {"card file of comments only",
       "basin",
       [](const std::string& dir) { write_file(dir + "/basin.zbcards", "! nothing but a comment\n\nEND_PARAMETERS\n"); },
       {"The card file holds no cards: basin.zbcards", "holds only blank lines and comments before END_PARAMETERS"}},
      {"empty card file",
       "basin",
       [](const std::string& dir) { write_file(dir + "/basin.zbcards", ""); },
       {"The card file holds no cards: basin.zbcards"}},
      {"thread count out of range",
       "basin",
       set_line(basin, "NUM_THREADS", "NUM_THREADS 2147483648"),
       {"Could not read the value of a card in file:", "NUM_THREADS 2147483648", "Not a valid value: 2147483648"}},
      // Words the cards do not know.
      {"solution scheme SEMI",
       "basin",
       set_line(basin, "SOLUTION_SCHEME", "SOLUTION_SCHEME SEMI"),
       {"Invalid value for card: SOLUTION_SCHEME", "Value: SEMI"}},
      // A tide lost to a misspelt line, and a dredge interval that cannot be meant.
      {"tidal constituent misspelt",
       "estuary",
       set_line("estuary.zbcards", "    CONSTITUENT M2", "    CONSTITUENTT M2 0.5 0.0"),
       {"Unknown cards found:", "   CONSTITUENTT   (File: ", "estuary.zbcards, line 27 in a TIDAL_BEGIN block)",
        "ERROR: Tidal boundary without constituents: Mouth", "Boundary block starting at line 23 of "}},
      {"dredge update interval 0",
       "channel_dredge",
       set_line("channel_dredge.zbcards", "DREDGE_UPDATE_INTERVAL", "DREDGE_UPDATE_INTERVAL 0 min"),
       {"Invalid value for card: DREDGE_UPDATE_INTERVAL", "Line 18: DREDGE_UPDATE_INTERVAL 0 min",
        "The update interval must be a positive number of minutes"}},
      // Hydrodynamic values without physical meaning.
      {"time step zero",
       "basin",
       set_line(basin, "HYDRO_TIMESTEP", "HYDRO_TIMESTEP 0 sec"),
       {"ERROR: Invalid time step:"}},
      {"drying depth zero",
       "basin",
       add_card(basin, "DRYING_DEPTH 0"),
       {"Invalid value for card: DRYING_DEPTH", "DRYING_DEPTH 0", "The value must be positive."}},
      {"ADI with no outer iterations",
       "basin",
       add_card(basin, "MATRIX_SOLVER ADI\nHYDRO_MAX_ITERATIONS 0"),
       {"Invalid value for card: HYDRO_MAX_ITERATIONS", "An iteration count must be at least 1."}},
      {"velocity relaxation above one",
       "basin",
       add_card(basin, "VELOCITY_RELAXATION 1.2"),
       {"Invalid value for card: VELOCITY_RELAXATION", "at most 1"}},
      {"statistics card with one number",
       "basin",
       add_card(basin, "FLOW_STATISTICS 12"),
       {"Invalid statistics card in file:", "FLOW_STATISTICS 12", "must both be given"}},
      {"statistics card with a word for its end",
       "basin",
       add_card(basin, "GLOBAL_STATISTICS 0 end 1"),
       {"Invalid statistics card in file:", "GLOBAL_STATISTICS 0 end 1", "Not a valid end: end"}},
      {"start date with a long year",
       "basin",
       set_line(basin, "STARTING_DATE_TIME", "STARTING_DATE_TIME 99999999-01-01 00:00:00"),
       {"Could not read date:", "99999999-01-01", "File: basin.zbcards, line 6"}},
      {"unreadable version",
       "basin",
       set_line(basin, "ZEB_VERSION", "ZEB_VERSION five"),
       {"Could not read the value of a card in file:", "ZEB_VERSION five", "Not a valid value: five"}},
      {"wave simulation file that does not exist",
       "basin",
       add_card(basin, "WAVE_SIM_FILE \"waves/none.sim\""),
       {"ERROR: waves/none.sim does not exist"},
       true},
      // Cartesian grid files: values, counts and blocks.
      {"cart width NaN",
       "basin",
       set_line("basin.cart", "100.0", "NaN"),
       {"Problem reading grid resolution in x-direction", "basin.cart", "is not a number: NaN"}},
      {"cart depth inf", "basin", set_line("basin.cart", "2.333", "inf"), {"basin.cart", "is not a number: inf"}},
      {"cart 65536 by 65536",
       "basin",
       [](const std::string& dir) {
         // Each count fits a 32-bit integer but their product does not: 65536 x 65536 =
         // 4294967296, which is 2 to the power 32 and would wrap to 0 in 32 bits. The row asks for
         // the full product in the message, so a check made on a wrapped product would be noticed.
         set_line("basin.cart", "GRID_NUMBER_CELLS_X", "GRID_NUMBER_CELLS_X 65536")(dir);
         // Both counts have to be changed for the product to overflow. Each set_line call builds a
         // Spoil that is applied at once with (dir), and the second reads the file the first has
         // just written.
         set_line("basin.cart", "GRID_NUMBER_CELLS_Y", "GRID_NUMBER_CELLS_Y 65536")(dir);
       },
       {"Invalid number of grid cells: 65536 x 65536", "4294967296 cells"}},
      {"cart count far beyond the file",
       "basin",
       set_line("basin.cart", "GRID_NUMBER_CELLS_X", "GRID_NUMBER_CELLS_X 2147483647"),
       {"basin.cart", "2147483647"}},
      {"cart count one short of the rows",
       "basin",
       set_line("basin.cart", "GRID_NUMBER_CELLS_X", "GRID_NUMBER_CELLS_X 9"),
       {"basin.cart", "the end line GRID_RESOLUTION_X_END must follow"}},
      {"cart count unreadable",
       "basin",
       set_line("basin.cart", "GRID_NUMBER_CELLS_Y", "GRID_NUMBER_CELLS_Y NaN"),
       {"Invalid number of grid cells: NaN", "GRID_NUMBER_CELLS_Y"}},
      // Telescoping grid files: values, counts, ids and neighbours.
      {"tel count beyond the file",
       "harbour_tel",
       set_line("harbour.tel", "0.0 0.0 0.0 75", "0.0 0.0 0.0 200000000"),
       {"harbour.tel", "Line 2 gives 200000000 cells, but only 75 lines follow it"}},
      {"tel centre NaN",
       "harbour_tel",
       set_line("harbour.tel", "1 50.0", "1 NaN 50.0 100.0 100.0 9 0 2 0 0 0 0 0 2.375"),
       {"harbour.tel", "Cell record 1 cannot be read (line 3)", "Its x is not a number: NaN"}},
      {"tel depth 1e999",
       "harbour_tel",
       set_line("harbour.tel", "1 50.0", "1 50.0 50.0 100.0 100.0 9 0 2 0 0 0 0 0 1e999"),
       {"harbour.tel", "Its depth is not a number: 1e999"}},
      {"tel id out of order",
       "harbour_tel",
       set_line("harbour.tel", "2 150.0", "5 150.0 50.0 100.0 100.0 10 0 3 0 0 0 1 0 3.125"),
       {"harbour.tel", "Cell record 2 has the id 5 (line 4)"}},
      {"tel neighbour on another side",
       "harbour_tel",
       set_line("harbour.tel", "2 150.0", "2 150.0 50.0 100.0 100.0 3 0 10 0 0 0 1 0 3.125"),
       {"harbour.tel", "Cell 2 has cell"}},
      // Meshes: values, repeats and elements.
      {"mesh node x NaN",
       "lagoon_mesh",
       set_line("lagoon.2dm", "ND 9 ", "ND 9 NaN 50.000 1.500"),
       {"Problem reading mesh node", "lagoon.2dm", "Cannot read x: NaN"}},
      {"mesh node elevation 1e999",
       "lagoon_mesh",
       set_line("lagoon.2dm", "ND 9 ", "ND 9 50.000 50.000 1e999"),
       {"Problem reading mesh node", "lagoon.2dm", "Cannot read z: 1e999"}},
      {"mesh node string repeat of two thousand million",
       "lagoon_mesh",
       set_line("lagoon.2dm", "NS ", "NS 2000000000*7 -14"),
       {"Problem reading node string", "lagoon.2dm", "Cannot read node id: 2000000000*"}},
      {"mesh elements on the same nodes",
       "lagoon_mesh",
       set_line("lagoon.2dm", "E3T 2 ", "E3T 2 9 1 2 1"),
       {"Mesh elements on the same nodes", "Elements: 1 and 2", "lagoon.2dm"}},
      {"mesh edge of three elements",
       "lagoon_mesh",
       set_line("lagoon.2dm", "E3T 2 ", "E3T 2 2 9 8 1"),
       {"Mesh edge shared by more than two elements", "lagoon.2dm"}},
      // Files that are not regular files, and lines no format has.
      {"grid file is a device",
       "harbour_tel",
       [](const std::string& dir) {
         // The copied grid file must go first, because create_symlink throws when something of
         // that name already exists.
         fs::remove(dir + "/harbour.tel");
         // The link keeps the name harbour.tel, so the card file needs no change. /dev/zero can be
         // opened and never comes to an end, so a reader that looked for a line end or the end of
         // the file would not finish. The stop must come from a look at the kind of file, and that
         // look has to follow the link.
         fs::create_symlink("/dev/zero", dir + "/harbour.tel");
       },
       {"Grid file:", "harbour.tel", "is not a regular file."}},
      {"grid file is a FIFO",
       "basin",
       [](const std::string& dir) {
         // Opening a FIFO for reading waits until some process opens it for writing, and nothing
         // does so here. A program that simply opened the file would hang instead of stopping. If
         // mkfifo fails, the lambda returns here and the card file still names the good grid.
         ASSERT_EQ(::mkfifo((dir + "/pipe.cart").c_str(), 0600), 0);
         // The FIFO has a name of its own and the card is pointed at it; basin.cart stays in the
         // directory, unused by the card.
         set_line("basin.zbcards", "GRID_FILE", "GRID_FILE pipe.cart")(dir);
       },
       {"Grid file:", "pipe.cart", "is not a regular file."}},
      {"KOVA grid file is a FIFO",
       "basin",
       [](const std::string& dir) {
         // The same trap for the KOVA reader, which opens its files by another route than the text
         // grids. The mode 0600 lets the owner read and write, so the refusal cannot come from
         // missing permissions.
         ASSERT_EQ(::mkfifo((dir + "/pipe.h5").c_str(), 0600), 0);
         // One card line becomes three, since the text handed to set_line may hold newlines. The
         // cell types and the depths are named as paths inside a KOVA file, with the depths in
         // pipe.h5 too, so that the set of grid cards is complete and the FIFO itself is what the
         // reader meets.
         set_line(
             "basin.zbcards", "GRID_FILE",
             "GRID_FILE pipe.h5\nGRID_CELL_TYPES \"grid/celltypes\"\nBATHYMETRY_DATASET pipe.h5 \"grid/depth\"")(dir);
       },
       {"Problem reading KOVA grid file:", "pipe.h5", "The file cannot be opened as a KOVA file"}},
      {"advanced card file is a FIFO",
       "basin",
       [](const std::string& dir) { ASSERT_EQ(::mkfifo((dir + "/advanced.zbcards").c_str(), 0600), 0); },
       {"Could not open the advanced card file:", "The file is not a regular file"}},
      {"boundary block without a string",
       "basin",
       add_card(basin, "BOUNDARY_BEGIN\n  FLUX_BEGIN\n    FLUX_CONSTANT 5\n  FLUX_END\nBOUNDARY_END"),
       {"ERROR: Missing Boundary ID file", "Boundary block starting at line"}},
      {"boundary parent block before any water level",
       "basin",
       [](const std::string& dir) {
         // A boundary file has to exist for the CELLSTRING card of the new block to refer to; it
         // is written here because the block is added by this case and not taken from the example.
         write_file(dir + "/open.bid", "1\n");
         // The block goes straight from CELLSTRING to PARENT_BEGIN, with no water-level block
         // between them, and that order is what the case tests. add_card puts all five lines
         // before END_PARAMETERS. basin_file() stands in for the local `basin`, which this lambda
         // does not capture.
         add_card(basin_file(), "BOUNDARY_BEGIN\n  CELLSTRING open.bid 1\n  PARENT_BEGIN\n  PARENT_END\nBOUNDARY_END")(dir);
       },
       {"ERROR: Found conflicing boundary specifications",
        "Parent block specification conflicts with the boundary type"}},
      // Time lists and time series: counts that cannot be true.
      {"time list of 1e38 hours every 1e-38 hours",
       kOutputCase,
       set_line("output.zbcards", "TIME_LIST_1", "TIME_LIST_1 1 0.0 1e38 1e-38"),
       {"Card TIME_LIST_1 asks for more than 10000000 output times", "line 12: TIME_LIST_1 1 0.0 1e38 1e-38"}},
      {"time list of a thousand million hours every nanosecond",
       kOutputCase,
       set_line("output.zbcards", "TIME_LIST_4", "TIME_LIST_4 2 0 1 1 0.0 1e9 1e-9"),
       {"Card TIME_LIST_4 asks for more than 10000000 output times (time group 2"}},
      {"time list of two thousand million groups",
       kOutputCase,
       set_line("output.zbcards", "TIME_LIST_3", "TIME_LIST_3 2000000000 0.0 1.0 0.25"),
       {"Invalid number of time groups on card TIME_LIST_3: 2000000000"}},
      {"time series of two thousand million times",
       kOutputCase,
       set_line("output.zbcards", "TIME_SERIES_1", "TIME_SERIES_1 2000000000 0.5 1.0 1.5"),
       {"Invalid number of output times on card TIME_SERIES_1: 2000000000", "line 28: TIME_SERIES_1 2000000000"}},
      {"output group on time list 5",
       kOutputCase,
       set_line("output.zbcards", "VEL_OUT_TIMES_LIST", "VEL_OUT_TIMES_LIST 5"),
       {"Invalid time list number on card VEL_OUT_TIMES_LIST: 5", "output.zbcards, line 17"}},
      {"output group on time list -1",
       kOutputCase,
       set_line("output.zbcards", "WSE_OUT_TIMES_LIST", "WSE_OUT_TIMES_LIST -1"),
       {"Invalid time list number on card WSE_OUT_TIMES_LIST: -1"}},
      // Tidal constituent lists and the station database.
      {"station constituent count of two thousand million",
       kBoundaryCase,
       set_line("boundaries.zbcards", "    CONSTITUENTS 3", "    CONSTITUENTS 2000000000 M2 K1 S2"),
       {"Invalid number of tidal constituents: 2000000000", "line 58: CONSTITUENTS 2000000000 M2 K1 S2"}},
      {"tidal database constituent repeated two thousand million times",
       kBoundaryCase,
       set_line("boundaries.zbcards", "  CELLSTRING open.bid 16",
                "  CELLSTRING open.bid 16\n  TIDAL_DATABASE_BEGIN\n    NAME EC2001\n"
                "    CONSTITUENTS 2000000000 2000000000*M2\n  TIDAL_DATABASE_END"),
       {"Invalid number of tidal constituents: 2000000000", "CONSTITUENTS 2000000000 2000000000*M2"}},
      {"station record cut short by a slash",
       kBoundaryCase,
       set_line("stations.txt", "31.000000,0.220000",
                "31.000000 / 32.000000,0.000000 33.000000,0.260000 34.000000,0.280000"),
       {"Damaged record in the tidal station database file: stations.txt", "The record starting at line 9",
        "tidal station block ending at line 59 of"}},
      {"station database ending inside a record",
       kBoundaryCase,
       keep_lines("stations.txt", 16),
       {"Damaged record in the tidal station database file: stations.txt", "The record starting at line 14",
        "tidal station block ending at line 59 of"}},
      // Boundary strings and forcing series.
      {"node string of one node",
       kBoundaryMeshCase,
       replace_text("west.bid", " 3    !\n 29 30\n 31", " 1    !\n 29"),
       {"A node string needs two nodes or more", "Boundary ID File: west.bid, string 2", "Nodes in the string: 1"}},
      {"TSD reference date with minute 99",
       kBoundaryMeshCase,
       set_line("sea.tsd", "\"Sea level\"", "\"Sea level\" \"east\" 2 2 \"01/01/2020 00:99:00\""),
       {"Problem reading header in TSD file:", "sea.tsd", "Line 2: the reference date and time 01/01/2020 00:99:00",
        "is no date of the calendar"}},
      {"TSD of 2147483647 rows",
       kBoundaryMeshCase,
       set_line("sea.tsd", "\"Sea level\"", "\"Sea level\" \"east\" 2 2147483647 \"01/01/2020 00:00:00\""),
       {"Problem reading header in TSD file:", "sea.tsd",
        "Line 2: 2147483647 rows of 2 columns need at least 8589934587 characters", "but only 15 follow the header"}},
      {"TSD of 2147483647 columns",
       kBoundaryMeshCase,
       set_line("sea.tsd", "\"Sea level\"", "\"Sea level\" \"east\" 2147483647 2 \"01/01/2020 00:00:00\""),
       {"sea.tsd", "Line 2: 2 rows of 2147483647 columns need at least 8589934587 characters"}},
      {"tidal database smoothed two thousand million times",
       kTidalDatabaseCase,
       set_line("tdb.zbcards", "    SPACE_SMOOTH_ITER", "    SPACE_SMOOTH_ITER 2000000000"),
       {"Invalid number of smoothing passes: 2000000000", "tdb.zbcards, line 27: SPACE_SMOOTH_ITER 2000000000",
        "0 to 1000 passes"}},
      // Wind and pressure fields: the grid and the single file.
      {"wind grid spacing of 1e38",
       "basin_storm",
       set_line("basin_storm.zbcards", "  GRID_PARAMETERS", "  GRID_PARAMETERS 7 11 15000.0 -5000.0 3000.0 1e38"),
       {"Invalid wind grid spacing: dy = 3000, dx = 1e+38", "basin_storm.zbcards, line 18",
        "The grid spans 1e+39 by 18000 m (columns by rows), more than the Earth's circumference of 4.0075e+07 m."}},
      // A far edge that is still a real, but no distance on the Earth.
      {"wind grid spacing of 1e37",
       "basin_storm",
       set_line("basin_storm.zbcards", "  GRID_PARAMETERS", "  GRID_PARAMETERS 7 11 15000.0 -5000.0 3000.0 1e37"),
       {"Invalid wind grid spacing: dy = 3000, dx = 1e+37", "basin_storm.zbcards, line 18",
        "more than the Earth's circumference of 4.0075e+07 m"}},
      {"wind grid spacing of -1e38",
       "basin_storm",
       set_line("basin_storm.zbcards", "  GRID_PARAMETERS", "  GRID_PARAMETERS 7 11 15000.0 -5000.0 -1e38 3000.0"),
       {"Invalid wind grid spacing: dy = -1e+38, dx = 3000", "basin_storm.zbcards, line 18",
        "Both spacings must be positive"}},
      {"wind grid spacing of 0",
       "basin_storm",
       set_line("basin_storm.zbcards", "  GRID_PARAMETERS", "  GRID_PARAMETERS 7 11 15000.0 -5000.0 3000.0 0"),
       {"Invalid wind grid spacing: dy = 3000, dx = 0", "basin_storm.zbcards, line 18"}},
      {"wind grid points all at one place",
       kMetSingleCase,
       [](const std::string& dir) {
         // The text is collected in memory and then written over the case's own grid.xy in one go,
         // so no good point of the old file remains.
         std::string xy;
         // Twelve readable points, all the same: each line is a valid pair of coordinates, but the
         // extent is 300 - 300 = 0 in both directions. The fault can be seen only by looking at
         // the points together, not while reading any single line.
         for (int k = 0; k < 12; ++k) xy += "300.0 300.0\n";
         write_file(dir + "/grid.xy", xy);
       },
       {"The wind grid covers no area: its points lie at one place or on one line", "File: grid.xy"}},
      {"storm file empty",
       "basin_storm",
       [](const std::string& dir) { write_file(dir + "/storm.txt", ""); },
       {"The Meteorologic Single File holds no record", "File: storm.txt, line 0", "7 x 11 = 77 points"}},
      {"storm file cut inside a record",
       "basin_storm",
       keep_lines("storm.txt", 1000),
       {"Invalid format for Meteorologic Single File", "File: storm.txt, line 1000",
        "The file ends inside record 13 (from line 925) after 76 of its points"}},
      {"storm file missing a line",
       "basin_storm",
       drop_line("storm.txt", 500),
       {"File: storm.txt, line 2001", "The file ends inside record 26 (from line 1926) after 76 of its points"}},
      {"storm file value NaN",
       "basin_storm",
       set_line("storm.txt", "-7.455 2.236", "-7.455 NaN 101299.4"),
       {"Invalid format for Meteorologic Single File", "File: storm.txt, line 2",
        "Point 2 (row 1, column 2) of record 1: its v value is not a finite number: NaN"}},
      // Wind curves: speeds that cannot be meant.
      {"wind speed below 0",
       "basin_wind",
       set_line("wind_speed.xys", "0.0 10.0", "0.0 -1.0"),
       {"Invalid wind speed in file: wind_speed.xys", "Entry 1 of 1 (time 0 h): speed -1 m/s", "from 0 to 200 m/s"}},
      {"wind speed 1e30",
       "basin_wind",
       set_line("wind_speed.xys", "0.0 10.0", "0.0 1e30"),
       {"Invalid wind speed in file: wind_speed.xys", "speed 1e+30 m/s"}},
      // The heat data of the model-parameter file.
      {"heat data air temperature 1e30",
       "basin_heat",
       heat_data("AirTemp", {25.0f, 1e30f}),
       {"Invalid heat data in record 2 of 2", "File: basin_heat_params.h5", "AirTemp: 1e+30 deg C",
        "from -90 to 70 deg C"}},
      {"heat data solar radiation below 0",
       "basin_heat",
       heat_data("SolarRadiation", {-250.0f, 250.0f}),
       {"Invalid heat data in record 1 of 2", "SolarRadiation: -250 W/m^2", "from 0 to 1500 W/m^2"}},
      {"heat data times decreasing",
       "basin_heat",
       heat_data("Times", {1000.0f, 0.0f}),
       {"Times do not increase in series file:", "basin_heat_params.h5", "Entry 2: time 0 after 1000"}},
      {"heat data of integers",
       "basin_heat",
       heat_data("AirTemp", {}),
       {"Unable to get list of values from file:", "basin_heat_params.h5",
        "Property 'AirTemp' of group 'PROPERTIES/Model Params/TemperatureParameters': it holds integers"}},
      {"heat data group missing",
       "basin_heat",
       heat_data("AirTemp", {25.0f, 25.0f}, "PROPERTIES/Model Params/Temperature"),
       {"Unable to open dataset: 'PROPERTIES/Model Params/TemperatureParameters' from file:"}},
      {"TSD reference date in year 0",
       kBoundarySetupCase,
       set_line("mhv_vel.tsd", "\"Velocities\"", "\"Velocities\" \"north\" 7 2 \"01/20/0000 00:00:00\""),
       {"Problem reading header in TSD file:", "mhv_vel.tsd", "is no date of the calendar"}},
      {"velocity series without a Right value",
       kBoundarySetupCase,
       velocity_without_right("velocity.h5"),
       {"Problem reading Multiple WSE-Vel BC", "Dataset: Velocity_341 of Right, Top or Bottom", "File: velocity.h5",
        "Path: Boundary/MHV1"}},
      // Boundary-ID files: every string read as written, and only as written.
      {".bid count line with two numbers",
       "estuary",
       set_line("estuary.bid", "4", "4 12"),
       {"Could not read Boundary ID File:", "estuary.bid",
        "Line 2: the count of string 1 must stand alone on its line (a comment may follow after \"!\"); found: 4 12"}},
      {".bid count of -1",
       "estuary",
       set_line("estuary.bid", "4", "-1"),
       {"Could not read Boundary ID File:", "estuary.bid", "Line 2: the count of string 1 is -1"}},
      {".bid number after the declared cells",
       "estuary",
       set_line("estuary.bid", "161", "161 201"),
       {"estuary.bid", "Line 6: more numbers than the count 4 of string 1 gives; found: 201"}},
      {".bid cell inside the water",
       "estuary",
       set_line("estuary.bid", "120", "119"),
       {"A cell of a cell string is not on the edge of the grid", "Boundary ID File: estuary.bid, string 2",
        "Cell 119 (number 3 of 6 in the string) has water on every side"}},
      {".bid cell on land",
       "estuary_sand",
       both(only_card("estuary_sand.zbcards"), set_line("estuary_sand.bid", "200", "240")),
       {"A cell of a cell string is not an active cell of the grid", "Boundary ID File: estuary_sand.bid, string 2",
        "Cell 240 (number 4 of 4 in the string) is land or lies outside the grid of 240 cells"}},
      {"CELLSTRING naming string 1000000000",
       "estuary",
       set_line("estuary.zbcards", "  CELLSTRING \"estuary.bid\" 2", "  CELLSTRING \"estuary.bid\" 1000000000"),
       {"Boundary ID number is larger than the number of", "strings in the Boundary ID File: estuary.bid",
        "String number: 1000000000; the file holds 2 strings, numbered from 1",
        "Card: CELLSTRING \"estuary.bid\" 1000000000", "File: estuary.zbcards, line 25"}},
      {"CELLSTRING naming string 0",
       "estuary",
       set_line("estuary.zbcards", "  CELLSTRING \"estuary.bid\" 2", "  CELLSTRING \"estuary.bid\" 0"),
       {"Could not read Boundary ID File:", "String number: 0; the file holds 2 strings, numbered from 1",
        "Card: CELLSTRING \"estuary.bid\" 0", "File: estuary.zbcards, line 25"}},
      {"CELLSTRING path without a number",
       "estuary",
       set_line("estuary.zbcards", "  CELLSTRING \"estuary.bid\" 2", "  CELLSTRING \"estuary.bid\" Mouth"),
       {"No string number in the boundary path: Mouth", "Card: CELLSTRING \"estuary.bid\" Mouth",
        "File: estuary.zbcards, line 25"}},
      {"KOVA cell string of reals",
       kBoundarySetupCase,
       [](const std::string& dir) {
         // The values 1 and 2 are whole numbers and would do as cell numbers; they are stored as
         // reals, and that alone is the reason for the refusal. The property is called Cells, as
         // the expected message has it, so the reader finds it and gets as far as its type.
         zeb::test::write_kova_property(dir + "/reals.h5", true, "Strings/North", "Cells", {1.0f, 2.0f});
         // Only the file name changes; the path "Strings/North" is the same in both files. The
         // search text holds the whole card so that another mention of strings.h5 in the card file
         // is not changed by mistake.
         replace_text("setup.zbcards", "CELLSTRING \"strings.h5\" \"Strings/North\"",
                      "CELLSTRING \"reals.h5\" \"Strings/North\"")(dir);
       },
       {"Could not read the cells of a KOVA cell string", "File: reals.h5", "Path: Strings/North",
        "The property Cells must be a list of integers"}},
      // Tidal databases: counts and smoothing.
      {"tidal database node count beyond the file",
       kTidalDatabaseCase,
       [](const std::string& dir) {
         // The databases stand in folders beside the card file.
         const std::string src = std::string(ZEB_SOURCE_DIR) + "/" + kTidalDatabaseCase;
         // fs::copy without options copies a folder and the files directly in it, but not folders
         // further down. Both folders are copied although only db is spoiled, so the databases of
         // the case stand complete beside the card file.
         for (const char* sub : {"db", "leprovost"}) fs::copy(src + "/" + sub, dir + "/" + sub);
         set_line("db/ec2001.tdb", "9", "2147483647")(dir);
       },
       {"Problem reading tidal database file", "ec2001.tdb", "Line 5: 2147483647 nodes; the mesh of the database has 9"}},
      {"tidal database smoothing width -3",
       kTidalDatabaseCase,
       set_line("tdb.zbcards", "    SPACE_SMOOTH_WIDTH", "    SPACE_SMOOTH_WIDTH -3"),
       {"Invalid value for card: SPACE_SMOOTH_WIDTH", "tdb.zbcards, line 28: SPACE_SMOOTH_WIDTH -3",
        "A smoothing width counts values: it cannot be negative"}},
      {"water-level time smoothing width -1",
       kBoundarySetupCase,
       set_line("setup.zbcards", "    TIME_SMOOTH_WIDTH", "    TIME_SMOOTH_WIDTH -1"),
       {"Invalid value for card: TIME_SMOOTH_WIDTH", "TIME_SMOOTH_WIDTH -1"}},
      // Sediment: fractions, layers, adaptation, slopes and sizes.
      {"bed fraction of -1",
       "estuary_sand",
       both(only_card("graded.zbcards"), set_line("graded.zbcards", "  FRACTIONS", "  FRACTIONS 3 1 1 -1")),
       {"Invalid value for card: FRACTIONS", "graded.zbcards", "Line 61:   FRACTIONS 3 1 1 -1",
        "Fraction 3 is -1; a fraction must be a number not below 0."}},
      {"bed layer 0",
       "estuary_sand",
       both(only_card("graded.zbcards"), set_line("graded.zbcards", "  LAYER ", "  LAYER 0")),
       {"Invalid value for card: LAYER", "Line 58:   LAYER 0", "A layer number must be 1 to 100; it is 0."}},
      {"adaptation length 0",
       "estuary_sand",
       both(only_card("graded.zbcards"), set_line("graded.zbcards", "ADAPTATION_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL 0 m")),
       {"Invalid value for card: ADAPTATION_LENGTH_TOTAL", "The adaptation length must be larger than 0"}},
      {"repose angle -32",
       "estuary_sand",
       both(only_card("graded.zbcards"), set_line("graded.zbcards", "REPOSE_ANGLE", "REPOSE_ANGLE -32 deg")),
       {"Invalid value for card: REPOSE_ANGLE",
        "The repose angle must be above 0 and at most 90 degrees (90 switches avalanching off); it is -32 deg."}},
      {"transport formula that names none",
       "estuary_sand",
       both(only_card("estuary_sand.zbcards"),
            set_line("estuary_sand.zbcards", "TRANSPORT_FORMULA", "TRANSPORT_FORMULA     NOT_A_VALUE")),
       {"Invalid value for card: TRANSPORT_FORMULA", "Line 37: TRANSPORT_FORMULA     NOT_A_VALUE",
        "The transport formula 'NOT_A_VALUE' is none of LUND-DRUX"}},
      {"grain diameter 1e30 mm",
       "estuary_sand",
       both(only_card("graded.zbcards"), set_line("graded.zbcards", "  DIAMETER            0.2", "  DIAMETER 1e30 mm")),
       {"Invalid value for card: DIAMETER", "The diameter must lie within 0.001 and 1000 mm; it is 1e+30 mm."}},
      // Structures, salinity, placement and statistics: values without meaning.
      {"culvert of type 9",
       "lagoon_structures",
       replace_text("lagoon_structures.zbcards", "CULVERT 1 178 176 1 1", "CULVERT 1 178 176 9 1"),
       {"Culvert 1: the type must be 1 (circular) or 2 (box) (card CULVERT)", "Value: 9"}},
      {"culvert with both ends in one cell",
       "lagoon_structures",
       replace_text("lagoon_structures.zbcards", "CULVERT 1 178 176", "CULVERT 1 178 178"),
       {"Culvert 1: the bay and sea ends must be in two different cells (card CULVERT)", "Value: 178 178"}},
      {"salinity curve below 0",
       "lagoon_structures",
       set_line("lagoon_structures_sal_1.xys", "100.0", "100.0 -1.0"),
       {"Invalid salinity: -1", "Curve file: lagoon_structures_sal_1.xys", "Value 2 of 2",
        "A salinity cannot be below 0"}},
      {"initial salinity below 0",
       "lagoon_structures",
       replace_text("lagoon_structures_salt_ic.txt", "35.0 ", "-5.0 "),
       {"Invalid salinity: -5", "Initial condition dataset: lagoon_structures_salt_ic.txt", "Cell 1 of 288"}},
      {"placement thickness limit below 0",
       "channel_dredge",
       set_line("channel_dredge.zbcards", "    THICKNESS_LIMIT", "    THICKNESS_LIMIT -1.5 m"),
       {"Invalid value for card: THICKNESS_LIMIT", "THICKNESS_LIMIT -1.5 m", "The thickness limit must not be negative."}},
      {"statistics window ending before it starts",
       "basin",
       add_card(basin, "FLOW_STATISTICS 2 1 0.1"),
       {"Invalid statistics card in file:", "FLOW_STATISTICS 2 1 0.1", "The window ends (1) before it starts (2)."}},
      {"statistics interval 0",
       "basin",
       add_card(basin, "FLOW_STATISTICS 0 24 0"),
       {"Invalid statistics card in file:", "The update interval must be larger than 0: 0"}},
      {"statistics window after the run",
       "basin",
       add_card(basin, "FLOW_STATISTICS 30 48 1"),
       {"A statistics window opens after the end of the run", "Start: 30.00 hrs; the run ends at 24.00 hrs",
        "Card: FLOW_STATISTICS 30 48 1"}},
      // Roughness datasets: values that are no roughness.
      {"Manning n of -1 in a text dataset",
       kManningCase,
       set_line("manning.txt", "0.0228", "-1"),
       {"Invalid value in the roughness dataset (MANNING_COEF):", "File: manning.txt", "Cell 15 of 58",
        "must be a finite number that is not negative"}},
      {"roughness height NaN in a KOVA dataset",
       kKovaRoughCase,
       [](const std::string& dir) {
         // One value for each of the 60 full-grid cells, all of them usable, so that neither the
         // size nor a neighbouring value can cause the stop.
         std::vector<float> v(60, 0.02f);
         // Index 20 counts from 0 and the message counts cells from 1, hence "Full-grid cell: 21"
         // in the expected text. A cell inside the list also shows that the values after the first
         // are checked.
         v[20] = std::nanf("");
         // The case's own rough.h5 is removed first, so that the dataset written next is all the
         // file holds.
         fs::remove(dir + "/rough.h5");
         // A single step at time 0.0 with one component per value, under the path the case's cards
         // already use. Time and shape are in order, which leaves the NaN as the thing to find.
         zeb::test::write_kova_dataset(dir + "/rough.h5", true, "Datasets/Roughness", 1, {{0.0, v}});
       },
       {"Dataset value is not a finite number:", "File: rough.h5", "Path: Datasets/Roughness",
        "Full-grid cell:          21  Value: nan"}},
      // Cell latitudes.
      {"latitude of 100 degrees",
       kFlowCase,
       replace_text("lat.txt", "    29.001", "   100.000"),
       {"Invalid latitude in file: lat.txt", "at line 2, value 2", "must lie within -90 and 90 degrees"}},
      {"latitude beyond the range of a real",
       kFlowCase,
       replace_text("lat.txt", "    29.051", "      1e99"),
       {"Invalid latitude in file: lat.txt", "at line 4, value 52"}},
      {"ramp of minus one day",
       kFlowCase,
       set_line("flow.zbcards", "DURATION_RAMP", "DURATION_RAMP -1 days"),
       {"Invalid value for card: DURATION_RAMP", "DURATION_RAMP -1 days", "The value must not be negative."}},
      {"card line of two megabytes",
       "basin",
       add_card(basin, "! " + std::string(2 << 20, 'x')),
       {"Could not open the card file:", "is longer than 1048576 characters"}},
      // Text series and grid files holding more than they declare, a record
      // cut short by a slash, a quote left open.
      {"TSD row of a value more than its columns",
       kBoundaryMeshCase,
       replace_text("sea.tsd", "\n0 0.0\n", "\n0 0.0 0.5\n"),
       {"Problem reading data in TSD file:", "sea.tsd", "Line 3: row 1 holds more than its 2 columns; found: 0.5"}},
      {"TSD row after the declared rows",
       kBoundarySetupCase,
       replace_text("multi.tsd", "7200 0.15 0.16 0.17\n", "7200 0.15 0.16 0.17\n15 0.16 0.17 0.18\n"),
       {"Problem reading data in TSD file:", "multi.tsd",
        "Line 6: text after the 3 rows the header declares; found: 15 0.16 0.17 0.18"}},
      {"TSD header with a quote left open",
       kBoundaryMeshCase,
       replace_text("sea.tsd", "\"Sea level\"", "\"Sea level"),
       {"Problem reading header in TSD file:", "sea.tsd", "Line 2: a quoted text is not closed"}},
      {"XYS pair after the declared points",
       "tests/mutation_cases/salinity",
       replace_text("channel_sal_2.xys", "10.0 35.0\n", "10.0 35.0\n0.0 35.0\n"),
       {"Problem reading data in XYS file:", "channel_sal_2.xys",
        "Line 4: more than the 2 points the header declares; found: 0.0 35.0"}},
      {"tidal station amplitude of Infinity after the chosen station",
       kBoundarySetupCase,
       replace_text("stations.txt", "31.000000,0.030000", "Infinity,0.030000"),
       {"Damaged record in the tidal station database file: stations.txt", "The record starting at line 14"}},
      {"slash in a node record of a tidal database",
       kTidalDatabaseCase,
       [](const std::string& dir) {
         // The folders are copied here as well, since each case starts in a fresh directory and
         // nothing is left from the earlier database case.
         for (const char* sub : {"db", "leprovost"})
           fs::copy(std::string(ZEB_SOURCE_DIR) + "/" + kTidalDatabaseCase + "/" + sub, dir + "/" + sub);
         // The leading newline ties the match to the start of a line: "2 0.48000" alone could also
         // be found at the end of "12 0.48000". It is put back by the replacement. The slash comes
         // after the node number, so the reader has 1 of the record's 7 values when it meets it.
         // In Fortran list-directed input a slash ends the read quietly, which is why it has to be
         // looked for.
         replace_text("db/ec2001.tdb", "\n2 0.48000", "\n2 / 0.48000")(dir);
       },
       {"Problem reading tidal database file", "ec2001.tdb", "Line 9: water-level constants of node 2 expected",
        "Found: a slash after 1 of its 7 values"}},
      {"slash in a cell record of a parent telescoping grid",
       "tests/mutation_cases/nesting",
       replace_text("parent.tel", "\n64 450.0", "\n64 / 450.0"),
       {"Problem reading parent telescoping grid: a slash ends the record of cell 64", "parent.tel, line 66"},
       false,
       "nesting.zbcards"},
      {"Oceanweather wind block with a value more on its last line",
       "tests/mutation_cases/met_owi",
       replace_text("storm.win", "   -0.5000   -0.4500\n", "   -0.5000  000   -0.4500\n"),
       {"Problem reading Oceanweather Wind File", "storm.win, line 6",
        "The line holds more than the block's values; found after them: -0.4500", "3 x 4 = 12 values"}},
      {"Oceanweather pressure header without a date",
       "tests/mutation_cases/met_owi",
       replace_text("storm.pre", "DT=202001010200", "DT=-1"),
       {"Problem reading Oceanweather Pressure File", "storm.pre, line 5",
        "The record header has no readable date in columns 69-80 (yyyymmddhhmm)"}},
      // Dataset times and counts, depths and values no input can mean.
      {"dredge area dataset with no times",
       kDredgeCase,
       rewrite_h5_array("dredge.h5", "/Datasets/Berth/Times", {0}, {}, true),
       {"Dataset steps do not match its times:", "File: dredge.h5", "Path: Datasets/Berth",
        "Times:           0  Rows of values:           1"}},
      {"bed dataset time of infinity",
       kSedimentCase,
       rewrite_h5_array("bed.h5", "/Datasets/D84/Times", {1}, {HUGE_VAL}, true),
       {"Dataset time is not a finite number:", "File: bed.h5", "Path: Datasets/D84", "Time: inf"}},
      {"roughness dataset of two rows of values and one time",
       kKovaRoughCase,
       rewrite_h5_array("rough.h5", "/Datasets/Roughness/Values", {2, 60}, std::vector<double>(120, 0.02), false),
       {"Dataset steps do not match its times:", "File: rough.h5", "Path: Datasets/Roughness",
        "Times:           1  Rows of values:           2"}},
      {"latitude dataset path in a model-parameter file that is not there",
       kFlowCase,
       set_line("flow.zbcards", "CELL_LATITUDES", "CELL_LATITUDES \"/\""),
       {"Could not open file: ", "The card CELL_LATITUDES reads the dataset Lats of group / from it."}},
      {"latitude line written twice",
       kFlowCase,
       [](const std::string& dir) {
         // The file is edited as one string because no helper inserts a copy of a line; set_line
         // and replace_text would need its full text spelt out here.
         std::string text = read_file(dir + "/lat.txt");
         // The search begins with a newline, and + 1 steps past it to the first character of the
         // line. `end` lies just after the line's own newline, so the range from `at` to `end` is
         // one whole line. `end` may use `at` because the variables of one declaration are set
         // from left to right.
         const std::size_t at = text.find("\n    29.025") + 1, end = text.find('\n', at) + 1;
         write_file(dir + "/lat.txt", text.insert(at, text.substr(at, end - at)));
       },
       {"Wrong number of values in latitude file: lat.txt", "more follows on line 4: 29.035",
        "Every full-grid cell takes exactly one value"}},
      {"grid depth of 2147483648 m",
       kRollerCase,
       set_line("basin.cart", "2.333", "2147483648"),
       {"Problem reading water depths", "basin.cart", "Depth 2 lies beyond +-1e5 m: 2.14748e+09"}},
      {"dredge placement value of 9.2e18",
       "channel_dredge",
       replace_text("offshore.txt", "0.000", "9223372036854775808"),
       {"Value out of range in file:", "offshore.txt", "Value 1 of 100, line 2: 9.22337e+18"}},
      {"card-file version of -1e38",
       "basin",
       set_line(basin, "ZEB_VERSION", "ZEB_VERSION -1e38"),
       {"Invalid card-file version: ", "ZEB_VERSION gives the version the card file was written for"}},
      // The explicit solver's inputs.  Its rainfall file is read through at set-up.
      {"explicit rainfall file empty",
       "lagoon_explicit",
       [](const std::string& dir) { write_file(dir + "/lagoon_explicit_rain.txt", ""); },
       {"The rainfall file lagoon_explicit_rain.txt holds no records."}},
      {"explicit rainfall file of garbage",
       "lagoon_explicit",
       set_line("lagoon_explicit_rain.txt", "0.004", "garbage"),
       {"The rainfall file lagoon_explicit_rain.txt cannot be read at record 3 (line 3): \"garbage\" is not a number."}},
      {"explicit rainfall NaN",
       "lagoon_explicit",
       set_line("lagoon_explicit_rain.txt", "0.004", "NaN 0.0001"),
       {"The rainfall file lagoon_explicit_rain.txt cannot be read at record 3 (line 3)"}},
      {"explicit rainfall 1e30",
       "lagoon_explicit",
       set_line("lagoon_explicit_rain.txt", "0.004", "1e30 0.0001"),
       {"record 3 (line 3): its rainfall of 1e+30 m is not a depth from 0 to 1 m in an hour."}},
      {"explicit evaporation -0.5",
       "lagoon_explicit",
       set_line("lagoon_explicit_rain.txt", "0.004", "0.004 -0.5"),
       {"lagoon_explicit_rain.txt cannot be read at record 3 (line 3): its evaporation of -0.5 m is not a depth"}},
      {"explicit culvert with both ends in one cell",
       "lagoon_explicit",
       set_line("lagoon_explicit.zbcards", "STRUCT_CUL ", "STRUCT_CUL 1 32 32"),
       {"Invalid value for card: STRUCT_CUL", "Line 41: STRUCT_CUL 1 32 32",
        "Culvert 1: its two ends must be in two different cells; both are cell 32."}},
      {"explicit rubble-mound count of 2147483647",
       "lagoon_explicit",
       set_line("lagoon_explicit.zbcards", "STRUCT_RM ", "STRUCT_RM 2147483647 81 105"),
       {"The count of card STRUCT_RM is larger than the card file can hold", "Value: 2147483647"}},
      {"explicit salinity start of 2147483647 ppt",
       "lagoon_explicit",
       replace_text("lagoon_explicit_salt_ic.txt", "\n35.0 ", "\n2147483647 "),
       {"Invalid salinity: 2.14748e+09", "Initial condition dataset:", "lagoon_explicit_salt_ic.txt", "Cell 1 of",
        "A salinity cannot be above 1000"}},
      {"explicit salinity interval -60",
       "lagoon_explicit",
       set_line("lagoon_explicit.zbcards", "SALINITY_CALC_INTERVAL", "SALINITY_CALC_INTERVAL -60"),
       {"Invalid value for card: SALINITY_CALC_INTERVAL", "it is -60 s."}},
      {"explicit sediment interval -5",
       "channel_explicit_sediment",
       set_line("channel_explicit_sediment.zbcards", "SED_TRAN_CALC_INTERVAL", "SED_TRAN_CALC_INTERVAL -5"),
       {"Invalid value for card: SED_TRAN_CALC_INTERVAL", "The interval must not be negative", "it is -5 s."},
       false,
       "channel_explicit_sediment.zbcards"},
      {"sediment inflow loading factor -5",
       "channel_explicit_sediment",
       set_line("channel_explicit_sediment.zbcards", "SEDIMENT_INFLOW_LOADING_FACTOR",
                "SEDIMENT_INFLOW_LOADING_FACTOR -5"),
       {"Invalid value for card: SEDIMENT_INFLOW_LOADING_FACTOR",
        "The loading factor scales the inflowing load and cannot be negative."},
       false,
       "channel_explicit_sediment.zbcards"},
      {"observation increment -300",
       "basin_explicit",
       set_line("basin_explicit.zbcards", "TIME_SERIES_INCREMENT", "TIME_SERIES_INCREMENT -300"),
       {"Invalid value for card: TIME_SERIES_INCREMENT", "Line 31: TIME_SERIES_INCREMENT -300"}},
      {"observation cell 1.5",
       "basin_explicit",
       set_line("basin_explicit.zbcards", "  11  \"x_050\"", "  1.5  \"x_050\""),
       {"Invalid observation cell in the block of card TIME_SERIES_OBS_CELLS_BEGIN: 1.5 is not a cell number",
        "basin_explicit.zbcards, line 25"}},
      {"observation cell 99999999999",
       "basin_explicit",
       set_line("basin_explicit.zbcards", "  11  \"x_050\"", "  99999999999  \"x_050\""),
       {"Invalid observation cell in the block of card TIME_SERIES_OBS_CELLS_BEGIN: 99999999999 is not a cell number"}},
      {"explicit time step longer than the run",
       "basin_explicit",
       both(set_line("basin_explicit.zbcards", "HYDRO_TIMESTEP", "HYDRO_TIMESTEP 1e6 sec"),
            set_line("basin_explicit.zbcards", "DURATION_RUN", "DURATION_RUN 1.0 hrs")),
       {"The time step of the explicit solver is longer than the run:",
        "HYDRO_TIMESTEP 1e+06 sec, the run 3600 sec (DURATION_RUN)."}},
  };
  // A row that fails does not hold up the rest: the checks in expect_bad_case_stops are EXPECTs,
  // and an ASSERT inside a Spoil returns from that Spoil only. The row's label is attached to each
  // failure by SCOPED_TRACE. An exception, for instance from a file operation in a lambda, does
  // end the test, and the rows after it are not run.
  for (const auto& c : cases) expect_bad_case_stops(c);
}

// A block whose end card is lost would take the cards after it as its own
// (listing them as unknown in the block, or not at all): the first card that
// no card of the block can be, but some other reader takes, stops the run,
// naming the block's first line and the card.  A misspelt card of the block
// itself still goes to the unknown-card report (cases of their own readers).
TEST(BadInput, ABlockWithoutItsEndCardStopsAtTheFirstCardThatCannotBelongToIt) {
  const BadCase cases[] = {
      {"bed layer without BED_LAYER_END",
       "estuary_sand",
       both(only_card("graded.zbcards"), replace_text("graded.zbcards", "BED_LAYER_END\n", "")),
       {"The BED_LAYER_BEGIN block of line 57 has no end card before USE_AVALANCHING",
        "File: graded.zbcards, line 62",
        "USE_AVALANCHING is not a card of a BED_LAYER_BEGIN block: the block's end card is missing or misspelt."},
       false,
       "graded.zbcards"},
      {"last tidal sub-block and boundary block without their end cards",
       "estuary_sand",
       both(only_card("estuary_sand.zbcards"),
            replace_text("estuary_sand.zbcards", "    CONSTITUENT M2 1.0 0.0\n  TIDAL_END\nBOUNDARY_END\n",
                         "    CONSTITUENT M2 1.0 0.0\n")),
       {"The TIDAL_BEGIN block of line 29 has no end card before CALC_SEDIMENT_TRANSPORT",
        "File: estuary_sand.zbcards, line 33"},
       false,
       "estuary_sand.zbcards"},
      {"placement block without PLACEMENT_END",
       "channel_dredge",
       replace_text("channel_dredge.zbcards", "  PLACEMENT_END\n", ""),
       {"The PLACEMENT_BEGIN block of line 29 has no end card before DREDGE_OPERATION_END",
        "File: channel_dredge.zbcards, line 33"}},
      {"wind and pressure block without WIND_PRESSURE_END",
       "basin_storm",
       replace_text("basin_storm.zbcards", "WIND_PRESSURE_END\n", ""),
       {"The WIND_PRESSURE_BEGIN block of line 16 has no end card before OUTPUT_WIND_PRESSURE_GRID"}},
  };
  // These rows go through the same check as those of the first test, so a run that swallowed the
  // later cards and then finished would fail on its zero status and on the text "END OF
  // SIMULATION". The card named as the stopping point must appear in the log too, not just on the
  // screen.
  for (const auto& c : cases) expect_bad_case_stops(c);
}
