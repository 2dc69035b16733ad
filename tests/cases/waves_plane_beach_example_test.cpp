// examples/waves_plane_beach: a waves-only run on a plane beach reads its
// simulation file, options, depth grid and spectrum and marches the waves
// across the grid to the shore.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/list_reader.h"
#include "cases/wave_field_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string example_copy(const std::string& name) {
  const std::string dir = zeb::test::fresh_dir(name);
  zeb::test::copy_example_inputs("waves_plane_beach", dir);
  return dir;
}

}  // namespace

TEST(ExampleCases, WavesPlaneBeachRunsToTheShore) {
  for (bool inline_copy : {false, true}) {
    SCOPED_TRACE(inline_copy ? "inline" : "stand-alone");
    const std::string dir = example_copy(inline_copy ? "inline" : "standalone");
    std::vector<std::string> args = {"plane_beach.sim"};
    if (inline_copy) args.push_back("inline");
    const auto r = zeb::test::run_zeb2d(dir, args, "", true);
    EXPECT_EQ(r.status, 0) << r.output;
    // The march ends at the first column whose middle row is dry (column
    // 18, 0.1 m above the datum).
    EXPECT_NE(r.output.find("Column 17\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Column 18\nAverage wave height =     0.0000\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Column 19\n"), std::string::npos) << r.output;
    // The stand-alone copy writes a blank after the equals sign.
    const std::string index = inline_copy ? "Wave Input Index =   2010010100" : "Wave Input Index =    2010010100";
    EXPECT_NE(r.output.find(index), std::string::npos) << r.output;
    // The wave field file is headed with the grid of the depth file.
    const auto head = zeb::test::read_lines(dir + "/plane_beach_wave.out");
    ASSERT_FALSE(head.empty());
    zeb::ListReader line(head[0]);
    int ni = 0, nj = 0;
    float dx = 0.0f;
    ASSERT_TRUE(line(ni, nj, dx)) << head[0];
    EXPECT_EQ(ni, 20);
    EXPECT_EQ(nj, 5);
    EXPECT_EQ(dx, 10.0f);
    std::vector<double> h;
    std::istringstream in(r.output);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("Average wave height = ", 0) == 0) h.push_back(std::stod(l.substr(22)));
    ASSERT_EQ(h.size(), 18u);
    zeb::test::expect_wave_file_rows(dir + "/plane_beach_wave.out", 20, 5, h, inline_copy ? 0.0005 : 0.005);
    // The radiation-stress file: a date line and a record of 2 x 20 values per row.
    const auto rads = zeb::test::read_lines(dir + "/plane_beach_rads.out");
    ASSERT_EQ(rads.size(), 7u);
    for (int row = 0; row < 5; ++row) {
      std::istringstream v(rads[static_cast<std::size_t>(2 + row)]);
      int n = 0;
      for (double x; v >> x;) ++n;
      EXPECT_EQ(n, 40) << "row " << 5 - row;
    }
  }
}

// The same beach in full-plane mode (propagation option 0, iview 1): nothing
// comes from the opposite half plane, so the second pass is calm and the
// merged field is the first pass's, written in the input orientation; the
// set-up passes from one pass to the other through "setup.dat".
TEST(ExampleCases, WavesPlaneBeachFullPlaneWithNothingOpposite) {
  const std::string dir = example_copy("fullplane");
  zeb::test::write_file(dir + "/plane_beach.std", "0 0 1 2 0 0 -3 0 0 0 1.0 0.0 0.5 0.3 2 0 0 0 1 1 0 0 1 1 0\n0\n");
  const auto r = zeb::test::run_zeb2d(dir, {"plane_beach.sim", "inline"}, "", true);
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<double> h;
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("Average wave height = ", 0) == 0) h.push_back(std::stod(l.substr(22)));
  ASSERT_EQ(h.size(), 18u) << "one march, the first pass's";
  zeb::test::expect_wave_file_rows(dir + "/plane_beach_wave.out", 20, 5, h, 0.0005);
  zeb::test::expect_wave_file_rows(dir + "/total.wav", 20, 5, h, 0.0005);
  EXPECT_TRUE(fs::exists(dir + "/setup.dat"));
  EXPECT_EQ(zeb::test::read_lines(dir + "/setup.wav").size(), 32u) << "header, date, three blocks of 5 two-line rows";
}

// Something other than a regular file where an output file goes (a FIFO,
// whose opening would wait for a reader, or a directory) stops the run at
// once, naming the file, before anything is solved.
TEST(ExampleCases, WavesOutputThatIsNotAFileStops) {
  for (const char* kind : {"fifo", "directory"}) {
    SCOPED_TRACE(kind);
    const std::string dir = example_copy(std::string("out_") + kind);
    const std::string out = dir + "/plane_beach_wave.out";
    fs::remove(out);
    if (std::string(kind) == "fifo")
      ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0);
    else
      fs::create_directory(out);
    const auto r = zeb::test::run_zeb2d(dir, {"plane_beach.sim"}, "", true);
    zeb::test::expect_stopped_with(dir, r, "The wave output file cannot be written: plane_beach_wave.out", kind);
    EXPECT_EQ(r.output.find("The spectral wave solver is not available"), std::string::npos) << r.output;
  }
}
