// The bundled basin example writes its save-point and observation-cell series:
// the index file, the headers, a row every 15 minutes (save points) and every
// step (observation cells), read back as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/run_program.h"

using zeb::test::find_line;
using zeb::test::fresh_dir;
using zeb::test::read_lines;
using zeb::test::run_zeb2d;

namespace fs = std::filesystem;

namespace {

std::string pad200(const std::string& s) { return s + std::string(200 - s.size(), ' '); }

}  // namespace

TEST(BasinSeriesCase, WritesTheSavePointAndObservationCellSeries) {
  const std::string dir = fresh_dir("basin");
  for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/examples/basin"))
    if (f.path().extension() == ".zbcards" || f.path().extension() == ".cart") fs::copy(f.path(), dir);
  // A series of an earlier run is replaced.
  zeb::test::write_file(dir + "/basin_eta.sp", "old\n");
  auto r = run_zeb2d(dir, {"basin.zbcards"}, "", /*closed_stdin=*/true);
  ASSERT_EQ(r.status, 0) << r.output;
  // Both points are where their cards say: no warning.
  EXPECT_EQ(find_line(read_lines(dir + "/ZEB_DIAG.txt"), " WARNING: Specific cell ID for Save Point may be incorrect"),
            -1);

  EXPECT_EQ(read_lines(dir + "/basin.spx"),
            (std::vector<std::string>{"ZEB_FLOW_SAVE_PTS_FILENAMES", "SAVE_POINT_LABEL    \"Basin\"",
                                      pad200("basin_eta.sp"), pad200("basin_uv.sp"), pad200("basin_flux.sp"),
                                      pad200("basin_totdep.sp")}));

  // 24 header lines, 97 rows (0 to 24 h every 0.25 h), the closing line.
  struct File {
    const char* name;
    bool vector;
  };
  for (const File f : {File{"eta", false}, File{"uv", true}, File{"flux", true}, File{"totdep", false}}) {
    SCOPED_TRACE(f.name);
    const auto lines = read_lines(dir + "/basin_" + f.name + ".sp");
    ASSERT_EQ(lines.size(), 24u + 97u + 1u);
    EXPECT_EQ(lines[0], std::string("SAVE_POINT_OUTPUT   ") + f.name);
    EXPECT_EQ(lines[1], "REFERENCE_TIME      2020-01-01 00:00:00 UTC");
    EXPECT_EQ(lines[7], "OUTPUT_INTERVAL     900.00 sec");
    EXPECT_EQ(lines[10], "NUMBER_POINTS       2");
    EXPECT_EQ(lines[13], "  \"Centre_2_2\"");
    EXPECT_EQ(lines[14], "  \"Between_16_17\"");
    EXPECT_EQ(lines[18], "      150.0000     150.0000");
    EXPECT_EQ(lines[19], "      600.0000     150.0000");
    EXPECT_EQ(lines[23], f.vector ? "VECTOR_TS_BEGIN    !Global space" : "SCALAR_TS_BEGIN");
    EXPECT_EQ(lines[24].substr(0, 12), "  0.0000E+00");
    EXPECT_EQ(lines[30].substr(0, 12), "  1.5000E+00");
    EXPECT_EQ(lines[120].substr(0, 12), "  2.4000E+01");
    EXPECT_EQ(lines[121], f.vector ? "VECTOR_TS_END" : "SCALAR_TS_END");
  }
  // The basin deepens from 2 m in column 1 by 1/3 m a column: cell 12 lies in
  // column 2 and cell 16, the lower of the two the second point lies between,
  // in column 6 (not 7, 4 m).
  EXPECT_EQ(read_lines(dir + "/basin_totdep.sp")[24], "  0.0000E+00    2.3330E+00  3.6670E+00");

  // Observation cells: the header of the ten cells, a row at every 300 s step.
  const std::string header =
      "% time(hrs)        11        12        13        14        15        16        17        18        19        20";
  for (const char* v : {"u", "v", "eta"}) {
    SCOPED_TRACE(v);
    const auto lines = read_lines(dir + "/basin_" + std::string(v) + ".txt");
    ASSERT_EQ(lines.size(), 1u + 289u);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1].substr(0, 12), "      0.0000");
    EXPECT_EQ(lines[2].substr(0, 12), "      0.0833");
    EXPECT_EQ(lines[289].substr(0, 12), "     24.0000");
    EXPECT_EQ(lines[289].size(), 12u + 10u * 12u);
  }
  EXPECT_EQ(read_lines(dir + "/basin_velpro.txt"), (std::vector<std::string>{header}));
}
