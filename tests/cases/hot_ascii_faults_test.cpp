// A DEK ASCII hot-start state that cannot be meant stops the continued run
// at set-up, naming the file, the line and what is wrong.  Each row spoils
// one place of a state the first part of a run wrote (the lagoon with its
// gate, weir and culvert, split at 4 h; the dredged channel, split at 3 h):
// its super file, a dataset file or the state file of the carried groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cases/bad_input_cases.h"
#include "support/machine_warnings.h"
#include "support/run_program.h"

using namespace zeb::test;

namespace fs = std::filesystem;

namespace {

const std::string kDir = "ASCII_HotStart/";
const std::string kSup = kDir + "SingleHotStart.sup";
const std::string kState = kDir + "SingleHotStart_state.txt";

struct Split {
  std::string example, cards;
  double split;
};
const std::map<std::string, Split> kSplits = {
    {"lagoon", {"lagoon_structures", "lagoon_structures.zbcards", 4.0}},
    {"channel", {"channel_dredge", "channel_dredge.zbcards", 3.0}},
};

// The card file with its run length and added cards.
std::string with(std::string cards, double hours, const std::string& extra) {
  const auto d = cards.find("DURATION_RUN");
  cards.replace(d, cards.find('\n', d) - d, "DURATION_RUN " + std::to_string(hours) + " hrs");
  cards.insert(cards.find("END_PARAMETERS"), extra + "\n");
  return cards;
}

// The case after its first part: the state at the split in ASCII_HotStart/,
// and the card file "continued.zbcards" that runs on from it for six minutes.
std::string first_part(const Split& s) {
  const std::string dir = fresh_dir(s.example + "_first");
  copy_example_inputs(s.example, dir);
  const std::string cards = read_file(dir + "/" + s.cards);
  write_file(dir + "/first.zbcards",
             with(cards, s.split, "OUTPUT_FILE_TYPE BOTH\nHOT_START_TIME " + std::to_string(s.split)));
  const auto r = run_zeb2d(dir, {"first.zbcards"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  write_file(dir + "/continued.zbcards",
             with(cards, s.split + 0.1, "INITIAL_CONDITION_FILE \"" + kSup + "\""));
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ".h5" || f.path().extension() == ".csv") fs::remove(f.path());
  return dir;
}

struct Fault {
  const char* label;
  const char* split;  // a key of kSplits
  Spoil spoil;
  std::vector<std::string> messages;  // texts on the screen and in the log
};

// The text of the file with the line that begins with `start` (after blanks)
// and the next `after` lines replaced by `line`.
Spoil replace_line_after(const std::string& file, const std::string& start, int after, const std::string& line) {
  return [=](const std::string& dir) {
    auto lines = read_lines(dir + "/" + file);
    std::size_t k = 0;
    while (k < lines.size() && lines[k].find_first_not_of(' ') != std::string::npos &&
           lines[k].compare(lines[k].find_first_not_of(' '), start.size(), start) != 0)
      ++k;
    ASSERT_LT(k + after, lines.size()) << start << " in " << file;
    lines[k + after] = line;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(dir + "/" + file, text);
  };
}

// The line number (from 1) of the line `after` lines past the first that begins with `start`.
int line_of(const std::string& dir, const std::string& file, const std::string& start, int after) {
  const auto lines = read_lines(dir + "/" + file);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto b = lines[k].find_first_not_of(' ');
    if (b != std::string::npos && lines[k].compare(b, start.size(), start) == 0) return static_cast<int>(k) + 1 + after;
  }
  return -1;
}

}  // namespace

TEST(HotAsciiFaults, SpoiledStateStopsTheContinuedRunNamingFileAndLine) {
  std::map<std::string, std::string> made;
  for (const auto& [key, s] : kSplits) {
    made[key] = first_part(s);
    // Unspoiled, the state continues the run without a warning; a blank
    // line in its super file is passed over.
    const std::string dir = fresh_dir(key + "_unspoiled");
    fs::copy(made[key], dir, fs::copy_options::recursive);
    replace_text(kSup, "\nDATA", "\n\nDATA")(dir);
    const auto r = run_zeb2d(dir, {"continued.zbcards"}, "", true);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(zeb::test::without_thread_cap(read_file(dir + "/ZEB_DIAG.txt")).find("WARNING"), std::string::npos)
        << key;
  }
  const std::string& lagoon = made.at("lagoon");
  const std::string& channel = made.at("channel");
  const std::string wet = kDir + "SingleHotStart_wet.dat";
  auto line = [](const std::string& dir, const std::string& file, const std::string& start, int after) {
    return "  Line " + std::to_string(line_of(dir, file, start, after)) + ": ";
  };
  const std::vector<Fault> faults = {
      {"a wet/dry state of 3.4e38", "lagoon", replace_line_after(wet, "TS", 5, " 3.40000E+38"),
       {"Invalid wet/dry state in a hot-start file: " + wet,
        line(lagoon, wet, "TS", 5) + "value 5 of the last time step is 3.4e+38",
        "A wet/dry state is 0 (dry) or 1 (wet)."}},
      {"a dataset of the state at another time", "lagoon",
       replace_line_after(kDir + "SingleHotStart_sal.dat", "TS", 0, "TS 0       5.0000"),
       {"Differing times in Hot Start files", "File: " + kDir + "SingleHotStart_sal.dat, time 5 hrs",
        "Time of the state: 4 hrs"}},
      {"a carried dataset at another time", "lagoon",
       replace_line_after(kDir + "SingleHotStart_held.dat", "TS", 0, "TS 0       3.5000"),
       {"Differing times in Hot Start files", "File: " + kDir + "SingleHotStart_held.dat, time 3.5 hrs",
        "Time of the state: 4 hrs"}},
      {"a DATA line of the super file without its file", "lagoon",
       replace_line_after(kSup, "DATA    \"" + kDir + "SingleHotStart_sal.dat", 0, "DATA"),
       {"Invalid line in the hot-start super file: " + kSup,
        line(lagoon, kSup, "DATA    \"" + kDir + "SingleHotStart_sal.dat", 0) + "DATA",
        "A DATA line names its file, in quotes."}},
      {"a value line of a dataset written twice", "lagoon",
       replace_line_after(kDir + "SingleHotStart_Flux1.dat", "TS", 7, " 0.00000E+00\n 0.00000E+00"),
       {"Problem reading a hot-start dataset file: " + kDir + "SingleHotStart_Flux1.dat",
        line(lagoon, kDir + "SingleHotStart_Flux1.dat", "ENDDS", 0),
        "The last time step holds more than its 288 values (ND 288)."}},
      {"a slash among the values of a dataset", "lagoon",
       replace_line_after(kDir + "SingleHotStart_p.dat", "TS", 2, " 4.60000E+00 /"),
       {"Problem reading a hot-start dataset file: " + kDir + "SingleHotStart_p.dat",
        line(lagoon, kDir + "SingleHotStart_p.dat", "TS", 2) + " 4.60000E+00 /", "\"/\" is no value."}},
      {"a state file line of two megabytes", "lagoon",
       replace_line_after(kState, "ENDGROUP", 0, "ENDGROUP" + std::string(2 << 20, ' ') + "x"),
       {"Could not open the hot-start state file: " + kState,
        "line " + std::to_string(line_of(lagoon, kState, "ENDGROUP", 0)) + " is longer than 1048576 characters"}},
      {"a gate neither open nor closed", "lagoon", replace_line_after(kState, "INTEGER \"Gate_Open\"", 1, "  2"),
       {"Invalid value in the hot-start state file: " + kState, line(lagoon, kState, "INTEGER \"Gate_Open\"", 1) + "2",
        "Group Structures, property Gate_Open, value 1: holds 2 where 0 or 1 is expected."}},
      {"a remainder larger than the file's rounding", "lagoon",
       replace_line_after(kState, "REAL \"p\"", 3, "  1.00000000E+00"),
       {"Invalid value in the hot-start state file: " + kState, line(lagoon, kState, "REAL \"p\"", 3) + "1",
        "Group Remainders, property p, value 3: more than the six digits of the dataset file can lose of its value"}},
      {"a dredge operation neither active nor idle", "channel",
       replace_line_after(kState, "INTEGER \"Active\"", 1, "  3"),
       {"Invalid value in the hot-start state file: " + kState, line(channel, kState, "INTEGER \"Active\"", 1) + "3",
        "Group Dredge_Operations, property Active, value 1: holds 3 where 0 or 1 is expected."}},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.label);
    const std::string dir = fresh_dir("spoiled");
    fs::copy(made.at(f.split), dir, fs::copy_options::recursive);
    f.spoil(dir);
    const auto r = run_zeb2d(dir, {"continued.zbcards"}, "", true);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("END OF SIMULATION"), std::string::npos) << r.output;
    const std::string log = read_file(dir + "/ZEB_DIAG.txt");
    for (const auto& text : f.messages) {
      EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
      EXPECT_NE(log.find(text), std::string::npos) << text << " (log)";
    }
  }
}
