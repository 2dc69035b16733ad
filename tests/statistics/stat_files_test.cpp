// The statistics file: the datasets of each group in their order and units
// (read by h5py), meshes without the grid-quality, Courant and Froude
// datasets, the text files when KOVA output is off, the progress messages,
// and the reload of the maxima after a hot start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kova/kova_test_util.h"
#include "statistics/stat_fixture.h"

using namespace zeb;
using stattest::at;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::read_lines;

namespace fs = std::filesystem;

namespace {

// Every group on, its fields allocated (0), windows of length 0.
void all_groups(Model& m) {
  m.sed.sedtrans = true;
  m.sal.saltrans = true;
  m.run.runmode = 3;
  // The arrays are sized to the dummy cells too, so the grid must already be built when this
  // helper is called.
  for (auto* a : {&m.sed.qtx, &m.sed.qty, &m.sed.rsct, &m.sal.sal, &m.sal.rssal, &m.wave.Whgt, &m.wave.Wper,
                  &m.wave.Wlen, &m.wave.wunitx, &m.wave.wunity, &m.wave.wavediss})
    a->allocate(m.geo.ncellsD);
  // A failed ASSERT returns from this helper only, so the calling test would carry on with a model
  // that was never initialised.
  ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 0 0", "SED_STATISTICS 0 0", "SALT_STATISTICS 0 0",
                                  "WAVE_STATISTICS 0 0"}));
  stattest::init(m);
}

// The datasets under Simulation in the order they were created (object
// headers lie in the file in creation order), each with its units, kind
// (number of components) and times.
std::string layout(const std::string& file) {
  int status = 0;
  // The quoted EOF stops the shell from expanding anything in the script. Each dataset prints one
  // line; the rank of Values less one gives 1 for a scalar (times, cells) and 2 for a vector with
  // its extra component axis.
  const std::string text = kova_test::run(
      std::string(ZEB_PYTHON) + " - <<'EOF'\n"
      "import h5py\n"
      "f = h5py.File('" + file + "', 'r')\n"
      "g = f['Simulation']\n"
      "names = sorted(g.keys(), key=lambda n: h5py.h5o.get_info(g[n].id).addr)\n"
      "for n in names:\n"
      "  d = g[n]\n"
      "  v = d['Values']\n"
      "  print(n, d.attrs['DatasetUnits'][0].decode(), len(v.shape) - 1, d['Times'][...].tolist())\n"
      "EOF\n",
      &status);
  // A failed script is reported here with its output, and the text is still returned, so the
  // caller's comparison fails as well.
  EXPECT_EQ(status, 0) << text;
  return text;
}

}  // namespace

TEST(StatFiles, DatasetsInTheirOrderAndUnitsOnAGridAndAMesh) {
  // Each row is name, units, components and times, exactly as layout prints them. The lists are
  // split where a mesh leaves datasets out, so that both grids can be put together from the same
  // pieces.
  const std::string flow_grid =
      "WSE_Max m 1 [1.0]\nWSE_Min m 1 [1.0]\nWSE_Max_Time hrs 1 [1.0]\nWSE_Min_Time hrs 1 [1.0]\n"
      "WSE_Avg m 1 [1.0]\nHydroperiod none 1 [1.0]\nWSE_Grad_Max_Mag none 1 [1.0]\nCurrent_Vel_Max m/s 2 [1.0]\n"
      "Current_Vel_Max_Mag m/s 1 [1.0]\nCurrent_Vel_Max_Time hrs 1 [1.0]\nCurrent_Residual m/s 2 [1.0]\n"
      "Current_Residual_Mag m/s 1 [1.0]\nFlow_Curvature 1/m 1 [1.0]\nCurrent_Grad_Max_Mag 1/s 1 [1.0]\n";
  const std::string quality =
      "Grid_Qual_Smoothness none 1 [1.0]\nGrid_Qual_Courant_X none 1 [1.0]\nGrid_Qual_Courant_Y none 1 [1.0]\n"
      "Grid_Qual_Froude_X none 1 [1.0]\nGrid_Qual_Froude_Y none 1 [1.0]\n";
  const std::string residuals =
      "Vx_Norm_Res_Avg none 1 [1.0]\nVy_Norm_Res_Avg none 1 [1.0]\nPres_Norm_Res_Avg none 1 [1.0]\n"
      "Vx_Norm_Res_Max none 1 [1.0]\nVy_Norm_Res_Max none 1 [1.0]\nPres_Norm_Res_Max none 1 [1.0]\n";
  const std::string courant =
      "Courant_Max_X none 1 [1.0]\nCourant_Max_Y none 1 [1.0]\nFroude_Max_X none 1 [1.0]\nFroude_Max_Y none 1 [1.0]\n";
  const std::string second = "dudx_Max 1/s 1 [1.0]\ndudy_Max 1/s 1 [1.0]\ndvdx_Max 1/s 1 [1.0]\ndvdy_Max 1/s 1 [1.0]\n";
  const std::string others =
      "Ones none 1 [1.0]\nSed_Transp_Max kg/m/s 2 [1.0]\nSed_Transp_Max_Mag kg/m/s 1 [1.0]\n"
      "Sed_Transp_Net kg/m/s 2 [1.0]\nSed_Transp_Net_Mag kg/m/s 1 [1.0]\nSed_Transp_Gross_Mag kg/m/s 1 [1.0]\n"
      "Conc_Norm_Res_Avg none 1 [1.0]\n"
      "Salinity_Max ppt 1 [1.0]\nSalinity_Min ppt 1 [1.0]\nSalinity_Avg ppt 1 [1.0]\nSalinity_Norm_Res none 1 [1.0]\n"
      "Wave_Height_Max m 1 [1.0]\nWave_Breaking_Max none 1 [1.0]\nUrsell_Max none 1 [1.0]\n"
      "Wave_Height_Mean m 1 [1.0]\nWave_Height_Mean_Vec m 2 [1.0]\nWave_Period_Mean sec 1 [1.0]\n";
  for (auto g : {steptest::Grid::square, steptest::Grid::mixed_mesh}) {
    SCOPED_TRACE(steptest::grid_name(g));
    const std::string dir = fresh_dir(steptest::grid_name(g));
    auto mp = stattest::basin(dir, g);
    Model& m = *mp;
    all_groups(m);
    // 3600 s is the 1 h that appears as [1.0] in every expected row and as 1.00 hrs in the log. A
    // single update gives each dataset a single time.
    stattest::set_clock(m, 3600.0, 600.0f);
    stattest::update(m);
    const bool mesh = g == steptest::Grid::mixed_mesh;
    const std::string want =
        flow_grid + (mesh ? "" : quality) + residuals + (mesh ? "" : courant) + second + others;
    // The whole text is compared, so a missing, additional, renamed or reordered dataset fails, as
    // does a wrong unit.
    EXPECT_EQ(layout(m.stat.statfile), want);
    // The progress lines, the time from column 40 of the message.
    const auto log = read_lines(dir + "/ZEB_DIAG.txt");
    std::vector<std::string> writing;
    for (const auto& l : log)
      if (l.find("Statistics at:") != std::string::npos) writing.push_back(l);
    std::vector<std::string> want_lines;
    for (const char* g : {"Flow", "Sediment", "Salinity", "Wave"}) {
      std::string l = std::string(" Writing KOVA ") + g + " Statistics at: ";
      // For Flow the text is 34 characters long and gets 6 blanks; for Sediment it is 38 and gets
      // 2. The time then starts in the same column for all groups.
      l.resize(40, ' ');  // column 40 of the message, after the log's leading blank
      want_lines.push_back(l + "   1.00 hrs");
    }
    EXPECT_EQ(writing, want_lines);
  }
}

TEST(StatFiles, WithKovaOffEachDatasetIsATextFileAndNothingIsWrittenAtTimeZero) {
  const std::string dir = fresh_dir("text");
  auto mp = stattest::basin(dir);
  Model& m = *mp;
  m.out.write_kova = false;
  ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 0 1"}));
  stattest::init(m);
  // The text files go to a Statistics directory relative to the working directory, so the test
  // moves into its own directory for the updates and moves back before it uses paths built from
  // dir.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  // Updates at 0, 0.5 and 1 h with levels 0, 0.25 and 0.5; only the last one reaches the end of
  // the window.
  for (int k = 0; k <= 2; ++k) {
    stattest::set_clock(m, k * 1800.0, 1800.0f);
    for (int i = 1; i <= m.geo.ncells; ++i) m.flow.eta(i) = 0.25f * static_cast<float>(k);
    stattest::update(m);
    if (k == 0) {
      EXPECT_FALSE(fs::exists("Statistics"));
    }
  }
  fs::current_path(here);
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(dir + "/Statistics")) files.push_back(f.path().filename().string());
  // One file per flow dataset of the grid case above: 14 in flow_grid, 5 in quality, 6 in
  // residuals, 4 in courant and 4 in second make 33.
  EXPECT_EQ(files.size(), 33u);
  for (const char* name : {"WSE_Max", "Current_Residual", "Grid_Qual_Smoothness", "dvdy_Max"})
    EXPECT_TRUE(fs::exists(dir + "/Statistics/case_stat_" + std::string(name) + ".txt")) << name;
  EXPECT_FALSE(fs::exists(m.stat.statfile));
  // The window (0, 1 h] held levels 0.25 and 0.5: mean 0.375 in every cell.
  const auto lines = read_lines(dir + "/Statistics/case_stat_WSE_Avg.txt");
  // Stops the test before the two lines are indexed if the file is missing or too short.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "48 1     !Number of cells, Number of dimensions");
  EXPECT_NE(lines[1].find("0.375E+00"), std::string::npos) << lines[1];
  const std::string log = read_file(dir + "/ZEB_DIAG.txt");
  // The match depends on the exact blanks: the ASCII text has 34 characters up to the colon, so 6
  // blanks reach column 40 and 3 more lead the number, 9 in all.
  EXPECT_EQ(log.find("Flow Statistics at:         0.00 hrs"), std::string::npos) << log;
  EXPECT_NE(log.find(" Writing ASCII Flow Statistics at:         1.00 hrs"), std::string::npos) << log;
}

TEST(StatFiles, HotStartReloadsOnlyTheMaximaFromTheFirstStep) {
  const std::string dir = fresh_dir("reload");
  const std::string file = dir + "/case_stat.h5";
  {
    // A first run: windows of one update at 0 and 1 h, levels and currents
    // growing with the cell number and the time.
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    ASSERT_TRUE(stattest::cards(m, {"FLOW_STATISTICS 0 0"}));
    stattest::init(m);
    // The term k in the level tells the two output times apart: cell 1 holds 0.01 at 0 h and 1.01
    // at 1 h. The negative u shows whether the sign of the velocity at the maximum survives the
    // reload.
    for (int k = 0; k <= 1; ++k) {
      stattest::set_clock(m, k * 3600.0, 600.0f);
      for (int i = 1; i <= m.geo.ncells; ++i) {
        m.flow.eta(i) = 0.01f * static_cast<float>(i) + static_cast<float>(k);
        m.flow.u(i) = -0.02f * static_cast<float>(i);
        m.flow.v(i) = 0.5f;
        // The speed is set by hand to agree with u and v, because the reloaded maximum magnitude
        // is compared with this same hypot.
        m.flow.uv(i) = std::hypot(m.flow.u(i), m.flow.v(i));
        // Only the x component is set here, so the expected slope magnitude is simply 0.1 i /
        // grav; likewise dux alone gives a velocity gradient of 0.001 i.
        m.flow.dpx(i) = 0.1f * static_cast<float>(i);
        m.flow.dux(i) = 0.001f * static_cast<float>(i);
      }
      stattest::update(m);
    }
  }
  struct Case {
    const char* name;
    float start, end, ctime;  // global window and hot-start time [h]
    bool reloads;
  };
  // The hot start is at 6 h each time and only the window's end moves: 24 and 6 reload, 5 does
  // not, so the end itself counts as inside.
  const std::vector<Case> cases = {{"inside the global window", 0, 24, 6, true},
                                   {"at its end", 0, 6, 6, true},
                                   {"after it", 0, 5, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    m.hot.coldstart = false;
    // The case gives hours and the model clock runs in seconds: 6 h becomes 21600.
    m.com.ctime = c.ctime * 3600.0f;
    ASSERT_TRUE(stattest::cards(m, {"GLOBAL_STATISTICS " + std::to_string(c.start) + " " + std::to_string(c.end)}));
    stattest::init(m);
    auto& s = m.stat;
    // The marker 7 is written after init, so a value that the reload touches by mistake no longer
    // reads 7 below.
    for (auto* a : {&s.wseavg, &s.velresx, &s.hydroperiod, &s.wsemin, &s.wsemaxtime}) a->fill(7.0f);
    EXPECT_EQ(stat_reload_due(m), c.reloads);
    if (stat_reload_due(m)) STAT_READ(m);
    // The first, an inner and the last cell, each with its own expected value, expose a shifted or
    // truncated read.
    for (int i : {1, 17, m.geo.ncells}) {
      const float fi = static_cast<float>(i);
      if (c.reloads) {
        EXPECT_FLOAT_EQ(s.wsemax(i), 0.01f * fi);  // the first step's, not the later 1 + 0.01 i
        EXPECT_FLOAT_EQ(s.velmaxx(i), -0.02f * fi);
        EXPECT_FLOAT_EQ(s.velmaxy(i), 0.5f);
        EXPECT_FLOAT_EQ(s.velmaxmag(i), std::hypot(-0.02f * fi, 0.5f));
        EXPECT_NEAR(s.wsegradmax(i), 0.1f * fi / m.flow.grav, 1e-6);
        EXPECT_FLOAT_EQ(s.velgradmax(i), 0.001f * fi);
      } else {
        // Without a reload the maxima keep their starting values; -1e20 lies below any real level,
        // so the first update would replace it.
        EXPECT_EQ(s.wsemax(i), -1.0e20f);
        EXPECT_EQ(s.velmaxmag(i), 0.0f);
      }
      // Means, minima and times start afresh.
      for (auto* a : {&s.wseavg, &s.velresx, &s.hydroperiod, &s.wsemin, &s.wsemaxtime}) EXPECT_EQ((*a)(i), 7.0f);
    }
    // Reloading maxima must not count as an update of the flow statistics.
    EXPECT_EQ(s.statflow.count, 0);
  }

  // No file, or no group of the simulation label in it: a warning, nothing read.
  for (bool label : {false, true}) {
    auto mp = stattest::basin(dir);
    Model& m = *mp;
    m.hot.coldstart = false;
    // With the label changed, the first run's file still opens but has no group called Other;
    // otherwise the path names a file that was never written.
    if (label) m.out.simlabel = "Other";
    else m.stat.statfile = dir + "/missing_stat.h5";
    ASSERT_TRUE(stattest::cards(m, {"GLOBAL_STATISTICS 0 24"}));
    stattest::init(m);
    // Capture starts after init, so the text holds only what STAT_READ prints. It is called
    // directly, without asking stat_reload_due, to reach the failure itself.
    testing::internal::CaptureStdout();
    STAT_READ(m);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string file = label ? dir + "/case_stat.h5" : dir + "/missing_stat.h5";
    const std::string want = label ? " WARNING: Invalid dataset in simulation statistics file:\n " + file + "\n   Path:\n Other\n"
                                   : " WARNING: Could not open simulation statistics file:\n " + file + "\n";
    EXPECT_NE(out.find(want), std::string::npos) << out;
    // The starting value is still there, so the failed read left the maximum alone.
    EXPECT_EQ(m.stat.wsemax(1), -1.0e20f);
  }
}
