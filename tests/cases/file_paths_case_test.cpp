// File names with directories on the cards: an output file named with a
// relative or an absolute directory is written there, an input dataset in a
// subdirectory is read from it, and an output file that cannot be created
// stops the run at set-up, naming the file and the reason, and leaves what
// stands in its place as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/kova_series.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using zeb::test::fresh_dir;
using zeb::test::copy_example_inputs;
using zeb::test::read_file;
using zeb::test::run_zeb2d;
using zeb::test::write_file;

namespace {

// A copy of an example's input files in a fresh directory.
std::string copy_example(const std::string& example, const std::string& name) {
  const std::string dir = fresh_dir(name);
  copy_example_inputs(example, dir);
  return dir;
}

// Replaces the first occurrence of `from` in the file by `to`.
void replace_text(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = read_file(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  write_file(file, text.replace(at, from.size(), to));
}

void add_cards(const std::string& file, const std::string& cards) {
  replace_text(file, "END_PARAMETERS", cards + "\nEND_PARAMETERS");
}

// The dataset at path holds the same times and values in both files.
void expect_same_dataset(const std::string& file, const std::string& reference, const std::string& path,
                         int components = 1) {
  const auto got = zeb::test::read_kova_series(file, path, components);
  const auto want = zeb::test::read_kova_series(reference, path, components);
  EXPECT_FALSE(want.steps.empty()) << reference << " " << path;
  EXPECT_EQ(got.times, want.times) << file << " " << path;
  ASSERT_EQ(got.steps.size(), want.steps.size()) << file << " " << path;
  for (std::size_t k = 0; k < got.steps.size(); ++k)
    EXPECT_EQ(zeb::test::max_abs_diff(got.steps[k], want.steps[k]), 0.0) << file << " " << path << " step " << k + 1;
}

}  // namespace

TEST(FilePaths, OutputFilesNamedWithDirectoriesAreWrittenThere) {
  // The basin written once under its default names and once into an existing
  // empty directory (relative name) and a directory named from the root
  // (absolute name): the files hold the same levels and currents.
  const std::string plain = copy_example("basin", "plain");
  ASSERT_EQ(run_zeb2d(plain, {"basin.zbcards"}, "", true).status, 0);

  const std::string dir = copy_example("basin", "paths");
  fs::create_directories(dir + "/outdir");
  fs::create_directories(dir + "/abs dir");
  const std::string vel = dir + "/abs dir/myvel.h5";
  add_cards(dir + "/basin.zbcards", "WSE_OUT_FILE outdir/mywse.h5 ! the water levels\nVEL_OUT_FILE \"" + vel + "\"");
  const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_directory(dir + "/outdir"));
  // The summary names the files (their directories are not shown there).
  const auto lines = zeb::test::read_lines(dir + "/ZEB_DIAG.txt");
  for (const char* file : {"mywse.h5", "myvel.h5"}) {
    const int at = zeb::test::find_line(lines, file);
    ASSERT_GE(at, 0) << file;
    EXPECT_NE(lines[at].find(" File:"), std::string::npos) << lines[at];
  }
  EXPECT_FALSE(fs::exists(dir + "/basin_wse.h5"));
  EXPECT_FALSE(fs::exists(dir + "/basin_vel.h5"));

  EXPECT_EQ(zeb::test::read_kova_series(dir + "/outdir/mywse.h5", "Simulation/Water_Elevation").times,
            (std::vector<double>{0.0, 6.0, 12.0, 18.0, 24.0}));
  expect_same_dataset(dir + "/outdir/mywse.h5", plain + "/basin_wse.h5", "Simulation/Water_Elevation");
  expect_same_dataset(vel, plain + "/basin_vel.h5", "Simulation/Current_Velocity", 2);
}

TEST(FilePaths, DredgeDatasetsInASubdirectoryAreRead) {
  // The channel of examples/channel_dredge run as it comes, and with its
  // reach in sub/ (named relative to the card file, which is run from its
  // parent directory) and its placement area in sub/ named from the root:
  // both cut and place the same (the example's own test checks the figures).
  const std::string plain = copy_example("channel_dredge", "dredge_plain");
  ASSERT_EQ(run_zeb2d(plain, {"channel_dredge.zbcards"}, "", true).status, 0);

  const std::string dir = copy_example("channel_dredge", "dredge_paths");
  fs::create_directories(dir + "/sub");
  fs::rename(dir + "/channel_reach.txt", dir + "/sub/channel_reach.txt");
  fs::rename(dir + "/offshore.txt", dir + "/sub/offshore.txt");
  const std::string cards = dir + "/channel_dredge.zbcards";
  replace_text(cards, "\"channel_reach.txt\"", "sub/channel_reach.txt");
  replace_text(cards, "\"offshore.txt\"", dir + "/sub/offshore.txt");
  const std::string parent = fs::path(dir).parent_path().string();
  const std::string card_arg = fs::path(dir).filename().string() + "/channel_dredge.zbcards";
  const auto r = run_zeb2d(parent, {card_arg}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* path : {"Simulation/Depth", "Simulation/Morphology_Change"})
    expect_same_dataset(dir + "/channel_dredge_morph.h5", plain + "/channel_dredge_morph.h5", path);
  EXPECT_EQ(read_file(dir + "/DredgeDetailsOpNum_1.csv"), read_file(plain + "/DredgeDetailsOpNum_1.csv"));
}

TEST(FilePaths, AnOutputFileThatCannotBeCreatedStopsTheRunAtSetUp) {
  struct Case {
    const char* label;
    std::string cards;    // added to the basin's cards
    std::string in_place;  // made before the run: "dir" or "fifo" at the file's name
    std::string file;      // the file named in the message
    std::string reason;
  };
  const Case cases[] = {
      {"missing directory", "WSE_OUT_FILE missing/mywse.h5", "", "missing/mywse.h5",
       "the directory does not exist: missing"},
      {"a directory in its place", "WSE_OUT_FILE outdir", "dir", "outdir", "it is a directory"},
      {"a FIFO in its place", "VEL_OUT_FILE pipe.h5", "fifo", "pipe.h5", "it is not a regular file"},
      {"hot-start file in a missing directory", "HOT_START_OUTPUT_FILE hot/single.h5\nHOT_START_TIME 12.0",
       "", "hot/single.h5", "the directory does not exist: hot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string dir = copy_example("basin", "unwritable");
    add_cards(dir + "/basin.zbcards", c.cards);
    const std::string target = dir + "/" + c.file;
    if (c.in_place == "dir") {
      fs::create_directories(target);
    } else if (c.in_place == "fifo") {
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    }
    const auto r = run_zeb2d(dir, {"basin.zbcards"}, "", true);
    zeb::test::expect_stopped_with(dir, r, "Could not create the output file: " + c.file, c.label);
    zeb::test::expect_stopped_with(dir, r, c.reason, c.label);
    EXPECT_EQ(r.output.find("END OF SIMULATION"), std::string::npos) << r.output;
    // What stood in the file's place is still there, and nothing was written.
    if (c.in_place == "dir") {
      EXPECT_TRUE(fs::is_directory(target));
    } else if (c.in_place == "fifo") {
      EXPECT_EQ(fs::status(target).type(), fs::file_type::fifo);
    }
    for (const auto& f : fs::directory_iterator(dir))
      EXPECT_FALSE(f.is_regular_file() && f.path().extension() == ".h5") << f.path();
  }
}
