// Datasets and hot-start states that cannot be meant stop the run at set-up,
// naming the file and what is wrong: per-cell text files whose value count
// is not the grid's, KOVA datasets with values or times that are not finite
// numbers, of another grid's size, of the wrong type or shape, series whose
// times go back, and hot-start states without water levels or at a time the
// run cannot start from.  One row per reader.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <string>
#include <vector>

#include "cases/bad_input_cases.h"
#include "input/kova_fixtures.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

constexpr const char* kRestart = "basin_restart";
constexpr const char* kContinued = "basin_24h_continued.zbcards";
constexpr int kBasinCells = 60;    // full-grid cells of the basin examples (10 x 6)
constexpr int kBasinDummyCells = 38;  // the dummy cells of the basin examples' grid, beyond its cells
constexpr int kChannelCells = 30;  // full-grid cells of the salinity channel (10 x 3)
const float kNaN = std::nanf("");

// A hot-start state of the basin as the model writes it: water pressure,
// water level and current velocity under `base`, one step at `hours`.
struct State {
  double hours = 12.0;
  std::string base = "Datasets/";
  float level = 0.1f;     // every cell's water level [m]
  int cells = kBasinCells;
  int components = 2;     // of the velocity
  float speed = 0.0f;     // every component of the velocity [m/s]
  double velocity_hours = -1.0;  // the velocity's own time, when not below 0
};

Spoil hot_state(const State& st, const std::function<void(const std::string& file)>& after = nullptr) {
  return [=](const std::string& dir) {
    const std::string file = dir + "/AutoHotStart.h5";
    const auto n = static_cast<std::size_t>(st.cells);
    write_kova_dataset(file, true, st.base + "Water_Pressure", 1, {{st.hours, std::vector<float>(n, 9.80665f * st.level)}});
    write_kova_dataset(file, false, st.base + "Water_Elevation", 1, {{st.hours, std::vector<float>(n, st.level)}});
    write_kova_dataset(file, false, st.base + "Current_Velocity", st.components,
                       {{st.velocity_hours < 0.0 ? st.hours : st.velocity_hours,
                         std::vector<float>(n * static_cast<std::size_t>(st.components), st.speed)}});
    if (after) after(file);
  };
}

// A DEK ASCII state: a super file listing one water-level dataset of n
// values at 12 h, the values given.
Spoil ascii_state(const std::vector<std::string>& values) {
  return [=](const std::string& dir) {
    set_line(kContinued, "INITIAL_CONDITION_FILE", "INITIAL_CONDITION_FILE state.sup")(dir);
    write_file(dir + "/state.sup", "SUPER\nDATA    \"state_eta.dat\"\n");
    std::string dat = "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " + std::to_string(values.size()) + "\nNC " +
                      std::to_string(values.size()) + "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 12.0\n";
    for (const auto& v : values) dat += v + "\n";
    write_file(dir + "/state_eta.dat", dat + "ENDDS\n");
  };
}

std::vector<std::string> levels(int n, int nan_at = 0) {
  std::vector<std::string> v(static_cast<std::size_t>(n), "0.1");
  if (nan_at > 0) v[static_cast<std::size_t>(nan_at - 1)] = "NaN";
  return v;
}

// An initial dataset of n cells in a KOVA file "ic.h5" at path, cell 1
// given, named by `card` in place of the card-file line starting with `start`.
Spoil initial_dataset(const std::string& cards, const std::string& start, const std::string& card,
                      const std::string& path, int n, float first) {
  return [=](const std::string& dir) {
    std::vector<float> v(static_cast<std::size_t>(n), 15.0f);
    v[0] = first;
    write_kova_dataset(dir + "/ic.h5", true, path, 1, {{0.0, v}});
    set_line(cards, start, card + " \"ic.h5\" \"" + path + "\"")(dir);
  };
}

}  // namespace

TEST(BadDataset, StopsAtSetUpNamingTheFileAndWhatIsWrong) {
  const BadCase cases[] = {
      // Per-cell text files: the values must be as many as the grid's cells.
      {"salinity initial text file with one value too many",
       "tests/mutation_cases/salinity",
       [](const std::string& dir) { write_file(dir + "/ic.txt", read_file(dir + "/ic.txt") + "35.0\n"); },
       {"Wrong number of values in file:", "ic.txt", "but 1 more follow, the first on line"}},
      {"dredge depth text file with its count line written twice",
       "channel_dredge",
       replace_text("channel_reach.txt", "100 1\n", "100 1\n100 1\n"),
       {"Wrong number of values in file:", "channel_reach.txt", "(100 values), but 2 more follow"}},
      // KOVA per-cell datasets.
      {"temperature initial dataset with a NaN",
       "tests/mutation_cases/temperature",
       initial_dataset("temperature.zbcards", "HEAT_IC_ASCII", "HEAT_IC_DATASET", "Datasets/Temperature", kBasinCells,
                       kNaN),
       {"Dataset value is not a finite number:", "ic.h5", "Path: Datasets/Temperature", "Full-grid cell:", "nan"}},
      {"salinity initial dataset of strings",
       "tests/mutation_cases/salinity",
       [](const std::string& dir) {
         initial_dataset("salinity.zbcards", "SALINITY_IC_DATASET", "SALINITY_IC_DATASET", "Datasets/Salinity",
                         kChannelCells, 15.0f)(dir);
         strings_in_place(dir + "/ic.h5", "Datasets/Salinity", "Values", {1, kChannelCells});
       },
       {"Check path for salinity initial concentration dataset", "ic.h5", "Path: Datasets/Salinity",
        "scalar dataset, \"Values\": text (strings), 1 x 30"}},
      {"dredge area dataset with a NaN",
       "tests/mutation_cases/dredge",
       [](const std::string& dir) {
         std::vector<float> v(kBasinCells, 0.0f);
         v[41] = kNaN;
         fs::remove(dir + "/dredge.h5");
         write_kova_dataset(dir + "/dredge.h5", true, "Datasets/Channel", 1, {{0.0, v}});
         write_kova_dataset(dir + "/dredge.h5", false, "Datasets/Berth", 1, {{0.0, std::vector<float>(60, 3.0f)}});
       },
       {"Dataset value is not a finite number", "dredge.h5", "Path: Datasets/Channel", "Full-grid cell: 42"}},
      // KOVA series arrays.
      {"flux series whose times go back",
       "estuary",
       [](const std::string& dir) {
         write_kova_property(dir + "/river.h5", true, "Boundary/River", "Times", {0.0f, 10.0f, 5.0f});
         write_kova_property(dir + "/river.h5", false, "Boundary/River", "Flow", {50.0f, 50.0f, 50.0f});
         set_line("estuary.zbcards", "    FLUX_VALUE", "    FLUX_CURVE \"river.h5\" \"Boundary/River\"")(dir);
       },
       {"Times do not increase in series file:", "river.h5  Group: Boundary/River  Property: Times",
        "Entry 3: time 5 after 10"}},
      // KOVA hot-start states.
      {"hot start whose time is NaN",
       kRestart,
       hot_state({.hours = std::nan("")}),
       {"Dataset time is not a finite number:", "AutoHotStart.h5", "Path: Datasets/Water_Elevation", "Time: nan"},
       false,
       kContinued},
      {"hot start whose times are text",
       kRestart,
       hot_state({}, [](const std::string& f) { strings_in_place(f, "Datasets/Water_Elevation", "Times", {1}); }),
       {"The time of the hot-start state cannot be read: ", "AutoHotStart.h5", "Dataset: Datasets/Water_Elevation"},
       false,
       kContinued},
      {"hot start without a Datasets group",
       kRestart,
       hot_state({.base = "State/"}),
       {"The initial-condition file holds no water level: AutoHotStart.h5", "Datasets/Water_Elevation",
        "Datasets/Water_Pressure"},
       false,
       kContinued},
      {"hot start whose levels are all NaN",
       kRestart,
       hot_state({.level = kNaN}),
       {"Dataset value is not a finite number:", "AutoHotStart.h5", "Path: Datasets/Water_Elevation",
        "Full-grid cell:           1  Value: nan"},
       false,
       kContinued},
      {"hot start beyond the end of the run",
       kRestart,
       hot_state({.hours = 30.0}),
       {"The hot-start state lies at or after the end of the run: AutoHotStart.h5",
        "Start time of the continued run: 30 hrs", "End of the run (DURATION_RUN, from the start date): 24 hrs"},
       false,
       kContinued},
      {"hot start with a velocity of three components",
       kRestart,
       hot_state({.components = 3}),
       {"Vector dataset does not hold two components (x, y):", "AutoHotStart.h5", "Path: Datasets/Current_Velocity",
        "Components per value:           3"},
       false,
       kContinued},
      {"hot start with a velocity of strings",
       kRestart,
       hot_state({}, [](const std::string& f) {
         strings_in_place(f, "Datasets/Current_Velocity", "Values", {1, kBasinCells, 2});
       }),
       {"The current velocity of the hot-start file cannot be read: ", "AutoHotStart.h5",
        "vector dataset, \"Values\": text (strings), 1 x 60 x 2"},
       false,
       kContinued},
      {"hot start whose level and velocity differ in time",
       kRestart,
       hot_state({.velocity_hours = 11.0}),
       {"Differing times in the hot-start file: AutoHotStart.h5", "Datasets/Water_Elevation: 12 hrs",
        "Datasets/Current_Velocity: 11 hrs"},
       false,
       kContinued},
      {"hot start with a current of 1e38 m/s",
       kRestart,
       hot_state({.speed = 1e38f}),
       {"The hot-start state gives a depth or current speed that is not a finite number: AutoHotStart.h5",
        "Cell 1: depth 2.09997 m, speed inf m/s (u 1e+38, v 1e+38)"},
       false,
       kContinued},
      {"hot start with a wet/dry state of 2",
       kRestart,
       hot_state({}, [](const std::string& f) {
         write_kova_dataset(f, false, "Datasets/Wet", 1, {{12.0, std::vector<float>(kBasinCells, 2.0f)}});
       }),
       {"Invalid wet/dry state in a hot-start file: AutoHotStart.h5", "Path: Datasets/Wet, cell 1: 2",
        "A wet/dry state is 0 (dry) or 1 (wet)."},
       false,
       kContinued},
      {"hot start whose dummy-cell state holds a NaN",
       kRestart,
       hot_state({}, [](const std::string& f) {
         std::vector<float> p(kBasinDummyCells, 9.80665f * 0.1f);
         p[7] = kNaN;
         int err = 0;
         hid_t fid = -1, gid = -1, pid = -1;
         zeb::KV_OPEN_FILE(f, false, fid, err);
         zeb::KV_CREATE_GENERIC_GROUP(fid, "Datasets/Dummy_Cells", gid, err);
         zeb::KV_CREATE_PROPERTY_GROUP(gid, pid, err);
         zeb::KV_WRITE_PROPERTY_FLOAT(pid, "Water_Pressure", kBasinDummyCells, p.data(), -1, err);
         ASSERT_GE(err, 0);
         zeb::KV_CLOSE_GROUP(pid, err);
         zeb::KV_CLOSE_GROUP(gid, err);
         zeb::KV_CLOSE_FILE(fid, err);
       }),
       {"The hot-start file does not fit this run: AutoHotStart.h5",
        "Datasets/Dummy_Cells/PROPERTIES/Water_Pressure holds a value that is not a finite number (value 8: nan)."},
       false,
       kContinued},
      {"hot start of another grid's size",
       kRestart,
       hot_state({.cells = 12}),
       {"Dataset does not match the grid:", "AutoHotStart.h5", "Values per time step:          12"},
       false,
       kContinued},
      // DEK ASCII hot-start states.
      {"ASCII hot start of another grid's size",
       kRestart,
       ascii_state(levels(12)),
       {"Invalid initial conditions size", "File: state_eta.dat", "Values per time step: 12, cells of the grid: 58"},
       false,
       kContinued},
      {"ASCII hot start with a NaN level",
       kRestart,
       ascii_state(levels(58, 5)),
       {"Problem reading scalar dataset:", "Water_Elevation", "File: state_eta.dat, line 13",
        "Value 5 of 58 of step 1: \"NaN\""},
       false,
       kContinued},
  };
  for (const auto& c : cases) expect_bad_case_stops(c);
}
