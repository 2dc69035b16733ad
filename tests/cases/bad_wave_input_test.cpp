// Bad input of the wave model and of the flow-wave coupling stops the run at
// set-up with a message naming the file, the line (or card) and the value, and
// a non-zero status: the option file, the simulation file, the depth grid and
// the spectra of a waves-only run, the simulation file and the steering
// interval of a coupled run, and the wave datasets of a run forced by them.
// Two rows were crashes: a wave grid origin of 1e38 (a search that found no
// cell) and counts of 2147483647 cells (room made before the cells were read).
#include <gtest/gtest.h>
#include <hdf5.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases/bad_input_cases.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

constexpr const char* kBeach = "wave_beach";        // waves only: beach.sim, beach.std, beach.dep, beach.eng
constexpr const char* kCoupled = "wave_setup";      // flow and waves: beach.zbcards, beach.sim
constexpr const char* kDatasets = "wave_setup_datasets";  // wave datasets of waves.h5
// The replacement arrays of waves.h5 are sized from this count, while the expected messages spell
// it out as "1 x 120" and "1 x 120 x 1". A change here has to be made in those texts too.
constexpr int kDatasetCells = 120;

// Holds 25 values, and an option's number is its place in this list: option 3 is a 0, option 11 is
// the 1.0 and option 24 is the last 0 but one. It must keep starting with "1 0 0 0", the key by
// which option() finds the line to replace in beach.std.
const std::string kOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 0 2 0 1 0 0";

// The option line of wave_beach with option k (from 1) given as `value`.
Spoil option(int k, const std::string& value) {
  std::vector<std::string> v;
  std::string item;
  // A value is stored only when a space follows it, so the space added here is what brings in the
  // 25th value. Without it the rebuilt line would be one value short, and a row would test a short
  // line instead of its bad option.
  for (char c : kOptions + " ") {
    if (c != ' ') {
      item += c;
    } else if (!item.empty()) {
      // Getting here needs a non-empty item, so two spaces in a row add no empty entry and the
      // numbering of the options holds.
      v.push_back(item);
      item.clear();
    }
  }
  // k must lie within 1 and 25, as the index is not checked. For example, option(11, "NaN")
  // overwrites v[10], the 1.0, and leaves the other 24 values as they are.
  v[static_cast<std::size_t>(k - 1)] = value;
  std::string line;
  for (const auto& x : v) line += (line.empty() ? "" : " ") + x;
  // Nothing is edited yet: the finished line goes into a callable that changes beach.std once it
  // is given the directory of the run.
  return set_line("beach.std", "1 0 0 0", line);
}

// Replaces the energy block's first value of wave_beach's spectrum.
Spoil first_energy(const std::string& value) {
  // The newline in the search text ties the match to the start of a line, and the replacement puts
  // it back so that the line is not joined to the one before. With "-5" the line begins "-5
  // 0.000000 0.079577", so only frequency 1, direction 1 changes.
  return replace_text("beach.eng", "\n0.000000 0.000000 0.079577", "\n" + value + " 0.000000 0.079577");
}

// Adds a second record to wave_beach's spectrum, its first energy given.
Spoil second_record(const std::string& energy) {
  // Captures by value, because the callable is used after this function has returned and the
  // string behind the reference may be gone by then.
  return [=](const std::string& dir) {
    std::string text = read_file(dir + "/beach.eng");
    // The first record runs from its stamp to the end of the file. If the stamp were not there,
    // find would give npos and substr would throw, so the row could not pass on an unspoiled file.
    const std::size_t at = text.find("2010010100");
    std::string rec = text.substr(at);
    // 27 is the length of the search text: the newline, three numbers of 8 characters and two
    // spaces. Only the copy is spoiled, so the first record stays valid and the message has to
    // name spectrum 2.
    rec.replace(rec.find("\n0.000000 0.000000 0.079577"), 27, "\n" + energy + " 0.000000 0.079577");
    write_file(dir + "/beach.eng", text + rec.replace(0, 10, "2010010103"));
  };
}

// A scalar wave dataset of waves.h5 rewritten with every value `v`.
Spoil dataset_values(const std::string& name, float v) {
  // The shape stays that of a valid scalar dataset, one time by 120 cells, so the reader gets past
  // the checks on type and rank and stops at the range of the values.
  return rewrite_h5_array("waves.h5", "/Waves/" + name + "/Values", {1, kDatasetCells},
                          std::vector<double>(kDatasetCells, v), false);
}

}  // namespace

TEST(BadWaveInput, StopsAtSetUpNamingTheFileTheLineAndTheValue) {
  // Both wave_beach and wave_setup have a simulation file of this name, so it serves the spoils of
  // both; the waves-only rows also pass it as their last field.
  const char* sim = "beach.sim";
  const BadCase cases[] = {
      // Option file.
      {"diffraction factor NaN", kBeach, option(11, "NaN"),
       {"option 11 (akap) is not a finite number: NaN", "File: beach.std", "Line: 1"}, false, sim},
      {"an integer option given as 1.5", kBeach, option(3, "1.5"), {"option 3 (ibk) is not an integer: 1.5"}, false, sim},
      {"breaking output 9", kBeach, option(3, "9"), {"Invalid wave option: ibk 9", "File: beach.std, line 1"}, false, sim},
      {"negative friction coefficient", kBeach, option(12, "-0.5"), {"Invalid wave option: bf -0.5"}, false, sim},
      {"spectral input 7", kBeach, option(24, "7"), {"Invalid wave option: iview 7"}, false, sim},
      {"kout of -2147483648", kBeach, option(5, "-2147483648"), {"Invalid wave option: kout -2147483648"}, false, sim},
      {"kout of 2147483647", kBeach, option(5, "2147483647"),
       {"kout 2147483647 promises 2147483647 cells (i, j), the file holds 1 values after it"}, false, sim},
      {"inest of 2147483647", kBeach, set_line("beach.std", "0", "2147483647"),
       {"inest 2147483647 promises 2147483647 cells (i, j), the file holds 0 values after it"}, false, sim},
      // Simulation file.
      {"simulation file empty", kBeach, [](const std::string& dir) { write_file(dir + "/beach.sim", ""); },
       {"The wave simulation file is empty.", "File: beach.sim"}, false, sim},
      {"header angle NaN", kBeach, set_line(sim, "ZEB-Wave", "ZEB-Wave  0.0 0.0 NaN"),
       {"the header does not give the grid origin x, y and angle", "File: beach.sim", "Line 1: ZEB-Wave  0.0 0.0 NaN"},
       false, sim},
      {"misspelt keyword: the default depth file", kBeach, set_line(sim, "DEP ", "DPE   beach.dep"),
       {"A line of the wave simulation file names no file; it is passed over:", "File: beach.sim, line 3: DPE   beach.dep",
        "Could not find file: dep.in"}, false, sim},
      {"depth file name in column 5", kBeach, set_line(sim, "DEP ", "DEP beach.dep"),
       {"the file name must begin in column 7 or later", "Line 3: DEP beach.dep"}, false, sim},
      {"depth file in a folder", kBeach, set_line(sim, "DEP ", "DEP   sub/beach.dep"),
       {"Could not find file: sub/beach.dep"}, false, sim},
      {"output in a folder that does not exist", kBeach, set_line(sim, "WAVE", "WAVE  nodir/beach_wave.out"),
       {"The wave output file cannot be written: nodir/beach_wave.out"}, false, sim},
      // Depth file.
      {"depth header of one column fewer", kBeach, set_line("beach.dep", "80 9", "79 9 20.0"),
       {"row 9 holds more than its 79 values; found after them: -1.60", "File: beach.dep", "Line: 2"}, false, sim},
      {"depth header twice", kBeach, set_line("beach.dep", "80 9", "80 9 20.0\n80 9 20.0"),
       {"the header line is given twice: 80 9 20.0"}, false, sim},
      {"slash in a depth row", kBeach, replace_text("beach.dep", "\n30.00 29.60", "\n30.00 / 29.60"),
       {"a slash ends row 9 after 1 of its values"}, false, sim},
      {"depth of 1e6 m", kBeach, replace_text("beach.dep", "\n30.00 29.60", "\n1e6 29.60"),
       {"the depth of column 1 of row 9 lies beyond +-1e5 m: 1e+06"}, false, sim},
      {"cell width of 1e30 m", kBeach, set_line("beach.dep", "80 9", "80 9 1e30"),
       {"the cell width lies beyond 0.001 to 1e5 m: 1e+30"}, false, sim},
      {"cell width of 1e-30 m", kBeach, set_line("beach.dep", "80 9", "80 9 1e-30"),
       {"the cell width lies beyond 0.001 to 1e5 m: 1e-30"}, false, sim},
      // Spectrum file.
      {"negative energy", kBeach, first_energy("-5"),
       {"spectrum 1 has a negative energy at frequency 1, direction 1: -5", "File: beach.eng", "Line: 4"}, false, sim},
      {"negative energy on the block's third line", kBeach,
       replace_text("beach.eng", "0.397887 0.795775 1.591549", "0.397887 0.795775 -1.591549"),
       {"spectrum 1 has a negative energy at frequency 3, direction 5: -1.59155", "File: beach.eng", "Line: 6"}, false,
       sim},
      {"energy of -2147483648", kBeach, first_energy("-2147483648"),
       {"spectrum 1 has a negative energy at frequency 1, direction 1: -2.14748e+09"}, false, sim},
      {"energy of 3e38", kBeach, first_energy("3e38"),
       {"spectrum 1 has a significant height 4 sqrt(m0) of", "(at most 100 m)"}, false, sim},
      {"frequencies that do not increase", kBeach, set_line("beach.eng", "0.100", "0.100 0.110 0.105 0.140 0.160"),
       {"the frequencies do not increase: frequency 3", "File: beach.eng"}, false, sim},
      {"wind speed -30 m/s", kBeach, set_line("beach.eng", "2010010100", "2010010100 -30.0 0.0 0.125 0.0"),
       {"spectrum 1 has a wind speed outside 0 to 200 m/s: -30", "Line: 3"}, false, sim},
      {"wind speed 1e30 m/s", kBeach, set_line("beach.eng", "2010010100", "2010010100 1e30 0.0 0.125 0.0"),
       {"spectrum 1 has a wind speed outside 0 to 200 m/s: 1e+30"}, false, sim},
      {"peak frequency of 65536 Hz", kBeach, set_line("beach.eng", "2010010100", "2010010100 0.0 0.0 65536 0.0"),
       {"spectrum 1 has a peak frequency outside the file's frequencies 0.1 to 0.16 Hz: 65536"}, false, sim},
      {"peak frequency below 0", kBeach, set_line("beach.eng", "2010010100", "2010010100 0.0 0.0 -0.1 0.0"),
       {"spectrum 1 has a peak frequency outside the file's frequencies"}, false, sim},
      {"water level of 1e6 m", kBeach, set_line("beach.eng", "2010010100", "2010010100 0.0 0.0 0.125 1e6"),
       {"spectrum 1 has a water level beyond +-1e5 m: 1e+06"}, false, sim},
      {"NaN in the second record", kBeach, second_record("NaN"),
       {"spectrum 2 has an energy that is no finite number: NaN", "Line: 10"}, false, sim},
      {"last record cut short", kBeach, keep_lines("beach.eng", 7),
       {"spectrum 1 ends inside its energies (5 frequencies of 7 directions)"}, false, sim},
      // Coupled run: steering interval and the wave grid's placement.
      {"steering interval -0.1 hrs", kCoupled, set_line("beach.zbcards", "STEERING_INTERVAL", "STEERING_INTERVAL -0.1 hrs"),
       {"Invalid value for card: STEERING_INTERVAL", "STEERING_INTERVAL -0.1 hrs",
        "The steering interval must lie within 0 (a wave run at every flow step) and 8760 hrs (a year); it is -0.1 hrs."},
       true},
      {"steering interval 1e30 hrs", kCoupled, set_line("beach.zbcards", "STEERING_INTERVAL", "STEERING_INTERVAL 1e30 hrs"),
       {"Invalid value for card: STEERING_INTERVAL", "it is 1e+30 hrs."}, true},
      {"wave grid origin 1e38", kCoupled, set_line(sim, "ZEB-Wave", "ZEB-Wave  1e38 0.0 0.0"),
       {"the grid origin x lies beyond +-1e10 m: 1e+38", "File: beach.sim"}},
      {"wave grid origin -1e30", kCoupled, set_line(sim, "ZEB-Wave", "ZEB-Wave  0.0 -1e30 0.0"),
       {"the grid origin y lies beyond +-1e10 m: -1e+30"}},
      {"wave grid 1000 km away", kCoupled, set_line(sim, "ZEB-Wave", "ZEB-Wave  1e6 0.0 0.0"),
       {"The wave grid lies nowhere near the flow grid: no wave would reach a flow cell.",
        "Wave grid (beach.sim): origin 1e+06, 0 m, angle 0 deg, 2100 by 40 m",
        "lies 997905 m from its edge;",
        "the waves reach 20 m beyond the edge"}},
      {"wave grid at -1e10", kCoupled, set_line(sim, "ZEB-Wave", "ZEB-Wave  -1e10 -1e10 0.0"),
       {"The wave grid lies nowhere near the flow grid"}},
      // Wave datasets.
      {"height group misspelt", kDatasets,
       set_line("wave_setup.zbcards", "WAVE_HEIGHT_DATASET", "WAVE_HEIGHT_DATASET \"waves.h5\" \"Waves/Hieght\""),
       {"The wave dataset of card WAVE_HEIGHT_DATASET is not in its file:", "File: waves.h5", "Path: Waves/Hieght"}},
      {"direction group missing", kDatasets,
       [](const std::string& dir) {
         // Opened for writing, since removing a link changes the file.
         const hid_t f = H5Fopen((dir + "/waves.h5").c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
         // A failed assertion here leaves only this lambda, not the test; it keeps the calls below
         // from using an invalid handle.
         ASSERT_GE(f, 0);
         // Removes the link to the whole group, so the card's path leads nowhere while the other
         // datasets stay readable. A failure is recorded without returning, so the file is still
         // closed.
         EXPECT_GE(H5Ldelete(f, "/Waves/Direction", H5P_DEFAULT), 0);
         // The file has to be closed before the program opens it, so that the removal is on disk
         // and the file is not held open by the test.
         H5Fclose(f);
       },
       {"The wave dataset of card WAVE_DIRECTION_DATASET is not in its file:", "Path: Waves/Direction"}},
      // The coupling cards are read with the command line, before the log is begun.
      {"forcing card without its file and path", kDatasets,
       set_line("wave_setup.zbcards", "WAVE_RSTRESS_DATASET", "WAVE_RSTRESS_DATASET"),
       {"Invalid value for card: WAVE_RSTRESS_DATASET", "File: wave_setup.zbcards", "Line 27: WAVE_RSTRESS_DATASET",
        "Missing Card Value: the card gives a file name and the path of the dataset in it."},
       true},
      {"period card with a file and no path", kDatasets,
       set_line("wave_setup.zbcards", "WAVE_PERIOD_DATASET", "WAVE_PERIOD_DATASET \"waves.h5\""),
       {"Invalid value for card: WAVE_PERIOD_DATASET", "Missing Card Value"},
       true},
      {"no height dataset", kDatasets, set_line("wave_setup.zbcards", "WAVE_HEIGHT_DATASET", "! no heights"),
       {"Wave datasets without a height dataset:"}},
      {"period file of its own that does not exist", kDatasets,
       set_line("wave_setup.zbcards", "WAVE_PERIOD_DATASET", "WAVE_PERIOD_DATASET \"periods.h5\" \"Waves/Period\""),
       {"Could not open the wave dataset file of card WAVE_PERIOD_DATASET:", "File: periods.h5"}},
      {"heights of strings", kDatasets,
       [](const std::string& dir) { strings_in_place(dir + "/waves.h5", "/Waves/Height", "Values", {1, kDatasetCells}); },
       {"The wave dataset of card WAVE_HEIGHT_DATASET cannot be read: its values cannot be read as real numbers",
        "The group holds: scalar dataset, \"Values\": text (strings), 1 x 120"}},
      {"periods of rank 3", kDatasets,
       rewrite_h5_array("waves.h5", "/Waves/Period/Values", {1, kDatasetCells, 1},
                        std::vector<double>(kDatasetCells, 8.0), false),
       {"The wave dataset of card WAVE_PERIOD_DATASET cannot be read", "1 x 120 x 1"}},
      {"forcing of one component", kDatasets,
       rewrite_h5_array("waves.h5", "/Waves/Forcing/Values", {1, kDatasetCells},
                        std::vector<double>(kDatasetCells, 0.001), false),
       {"The wave dataset of card WAVE_RSTRESS_DATASET cannot be read", "1 x 120"}},
      {"negative heights", kDatasets, dataset_values("Height", -0.5f),
       {"Invalid value in the wave dataset of card WAVE_HEIGHT_DATASET:", "Path: Waves/Height", "Value: -0.5",
        "Heights lie within 0 and 100 m."}},
      {"period 0", kDatasets, dataset_values("Period", 0.0f),
       {"Invalid value in the wave dataset of card WAVE_PERIOD_DATASET:", "Periods lie above 0 and at most 1000 s."}},
      {"negative periods", kDatasets, dataset_values("Period", -8.0f),
       {"Invalid value in the wave dataset of card WAVE_PERIOD_DATASET:", "Value: -8"}},
      {"forcing of 1e38", kDatasets,
       rewrite_h5_array("waves.h5", "/Waves/Forcing/Values", {1, kDatasetCells, 2},
                        std::vector<double>(2 * kDatasetCells, 1e38), false),
       {"Invalid value in the wave dataset of card WAVE_RSTRESS_DATASET:", "Value: 1e+38",
        "Forcing components lie within -1e5 and 1e5."}},
  };
  // The spoils take effect only from here on, as the directory they work in is not known while the
  // table is built.
  for (const auto& c : cases) expect_bad_case_stops(c);
}

// The steering interval given as the command line's third argument.
TEST(BadWaveInput, SteeringIntervalOnTheCommandLine) {
  // One value below the allowed 0 to 8760 hours and one above. They are kept as text because the
  // message is expected to repeat the argument as typed: "1e30" here, where the card rows expect
  // the number printed as "1e+30".
  for (const char* hours : {"-0.1", "1e30"}) {
    SCOPED_TRACE(hours);
    const std::string dir = fresh_dir("interval");
    zeb::test::copy_example_inputs(kCoupled, dir);
    // The copied inputs are left unspoiled, so the third argument is the only bad value and the
    // stop can be put down to it.
    const auto r = run_zeb2d(dir, {"beach.zbcards", "beach.sim", hours}, "", /*closed_stdin=*/true);
    EXPECT_NE(r.status, 0) << r.output;
    // The std::string is needed for the +, since two character pointers cannot be added. For the
    // first value the text searched for ends in "argument 3: -0.1".
    EXPECT_NE(r.output.find(std::string("Invalid steering interval in command-line argument 3: ") + hours),
              std::string::npos)
        << r.output;
    // This sentence is the one the card rows expect, so the argument and the card are held to the
    // same limits.
    EXPECT_NE(r.output.find("The steering interval must lie within 0"), std::string::npos) << r.output;
  }
}

// A simulation file that is a directory is named as one, in a waves-only
// and in a coupled run.
TEST(BadWaveInput, ASimulationFileThatIsADirectory) {
  struct Case {
    const char* example;
    std::vector<std::string> args;
  };
  // A waves-only run takes the simulation file as its single argument, a coupled run takes it
  // after the card file, so the two rows reach the check by different command lines.
  const Case cases[] = {{kBeach, {"case.sim"}}, {kCoupled, {"beach.zbcards", "case.sim"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const std::string dir = fresh_dir("simdir");
    zeb::test::copy_example_inputs(c.example, dir);
    // The directory gets a name of its own because beach.sim is already a file in both examples. A
    // failure to create it throws, so the run cannot start with case.sim simply absent.
    fs::create_directory(dir + "/case.sim");
    const auto r = run_zeb2d(dir, c.args, "", /*closed_stdin=*/true);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERROR: case.sim is a directory, not a file"), std::string::npos) << r.output;
    // The text must be absent here: a directory does exist, and a message that it does not would
    // send the user looking for a missing file.
    EXPECT_EQ(r.output.find("does not exist"), std::string::npos) << r.output;
  }
}
