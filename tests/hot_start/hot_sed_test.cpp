// The sediment part of a hot start: KOVA files read back bit for bit with
// their datasets in the documented order (h5py), DEK ASCII states to their
// printed digits, a warning for every fallback, and the start state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/run_stopped.h"
#include "hot_start/hot_fixture.h"
#include "hot_start/hot_lib.h"
#include "sediment/sed_step_fixture.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;

namespace {

// A hot-start basin with nsed classes in nlay layers; fields that differ
// from cell to cell (or zero with `blank`).
std::unique_ptr<Model> sediment_basin(const std::string& dir, int nsed, int nlay, bool blank) {
  auto mp = hottest::basin(dir, !blank);
  Model& m = *mp;
  sedstep::sediment_on(m, nsed);
  auto& sed = m.sed;
  const int n = m.geo.ncellsD;
  sed.nlay = nlay;
  sed.pbk.allocate(n, nsed, nlay);
  sed.db.allocate(n, nlay);
  sed.db1.allocate(n, nlay);
  sed.pbk1.allocate(n, nsed);
  sed.d50.allocate(n);
  sed.d90.allocate(n);
  sed.dbmax = 0.5f;
  sed.dmconst = 0.01f;
  sed.diamlim.allocate(nsed + 1);
  for (int k = 1; k <= nsed + 1; ++k) sed.diamlim(k) = 1.0e-4f * static_cast<float>(k);
  for (int k = 1; k <= nsed; ++k) sed.diam(k) = std::sqrt(sed.diamlim(k) * sed.diamlim(k + 1));
  for (int i = 1; i <= n; ++i) {
    const float s = blank ? 0.0f : 1.0f;
    m.geo.zb(i) = blank ? -3.0f : -2.0f - 0.0137f * static_cast<float>(i) + 1.0e-7f * static_cast<float>(i * i);
    for (int k = 1; k <= nsed; ++k) {
      sed.Ctk(i, k) = s * (0.123456789f * static_cast<float>(k) + 1.0e-3f * std::sin(static_cast<float>(i)));
      for (int l = 1; l <= nlay; ++l)
        sed.pbk(i, k, l) = blank ? 1.0f / static_cast<float>(nsed)
                                 : (k == 1 ? 0.2f + 0.001f * static_cast<float>(i + l)
                                           : (0.8f - 0.001f * static_cast<float>(i + l)) / static_cast<float>(nsed - 1));
    }
    for (int l = 1; l <= nlay; ++l) sed.db(i, l) = s * (0.01f * static_cast<float>(l) + 1.0e-5f * static_cast<float>(i));
  }
  return mp;
}

void quiet(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  f();
  ::testing::internal::GetCapturedStdout();
}

// The dataset groups under "Datasets" in the order they were written (the
// order of their object addresses in the file), read with h5py.
std::vector<std::string> datasets_by_h5py(const std::string& dir, const std::string& file) {
  const std::string script = dir + "/order.py";
  write_file(script, R"(import sys, h5py
with h5py.File(sys.argv[1], "r") as f:
    g = f["Datasets"]
    names = sorted(g.keys(), key=lambda k: h5py.h5o.get_info(g[k].id).addr)
    for k in names:
        print(k)
)");
  const std::string out = dir + "/order.txt";
  const std::string cmd = "/usr/bin/python3 '" + script + "' '" + file + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file(out);
  return zeb::test::read_lines(out);
}

// HOT_READ with the screen dropped; true when it stopped the run.
bool hot_read_stops(Model& m) {
  bool stopped = false;
  quiet([&] {
    try {
      HOT_READ(m);
    } catch (const RunStopped&) {
      stopped = true;
    }
  });
  return stopped;
}

bool log_has(const std::string& dir, const std::string& text) {
  return read_file(dir + "/ZEB_DIAG.txt").find(text) != std::string::npos;
}

struct KovaCase {
  int nsed, nlay;
  std::vector<std::string> sediment_datasets;
};

class HotSedKova : public ::testing::TestWithParam<KovaCase> {};

TEST_P(HotSedKova, ReadsBackBitForBitInTheDocumentedOrder) {
  const KovaCase& c = GetParam();
  const std::string dir = fresh_dir("hotsed_kova_" + std::to_string(c.nsed));
  auto wp = sediment_basin(dir, c.nsed, c.nlay, false);
  Model& w = *wp;
  w.com.timehrs = 6.0f;
  // Dummy cells with an eddy viscosity of their own, none alike.
  ASSERT_GT(w.geo.ncellsD, w.geo.ncells);
  for (int i = w.geo.ncells + 1; i <= w.geo.ncellsD; ++i) w.flow.vis(i) = 0.1f + 1.0f / static_cast<float>(i);
  quiet([&] { HOT_WRITE_KOVA(w, dir + "/state.h5", "Datasets/"); });
  std::vector<std::string> expected = {"Water_Pressure", "Water_Elevation", "Current_Velocity"};
  expected.insert(expected.end(), c.sediment_datasets.begin(), c.sediment_datasets.end());
  // Then the state carried between steps: the wet flags, the level gradient,
  // the face fluxes, the held water, the total-load correction factor of
  // each class.
  expected.insert(expected.end(), {"Wet", "Water_Pressure_Gradient"});
  for (int k = 1; k <= w.geo.nmaxfaces; ++k) expected.push_back("Flux" + std::to_string(k));
  expected.push_back("Held_Water_Depth");
  for (int k = 1; k <= c.nsed; ++k)
    expected.push_back(c.nsed == 1 ? std::string("Total_Load_Correction") : "Total_Load_Correction_0" + std::to_string(k));
  // Last the group of the dummy cells.
  expected.push_back("Dummy_Cells");
  EXPECT_EQ(datasets_by_h5py(dir, dir + "/state.h5"), expected);

  auto rp = sediment_basin(dir, c.nsed, c.nlay, true);
  Model& r = *rp;
  r.hot.coldstart = false;
  r.hot.icfile = dir + "/state.h5";
  quiet([&] { HOT_READ(r); });
  EXPECT_FALSE(r.hot.hotsedequil);
  const auto& a = w.sed;
  const auto& b = r.sed;
  for (int i = 1; i <= r.geo.ncells; ++i) {
    ASSERT_EQ(r.geo.zb(i), w.geo.zb(i)) << i;
    ASSERT_EQ(b.zb1(i), w.geo.zb(i)) << i;
    for (int k = 1; k <= c.nsed; ++k) {
      ASSERT_EQ(b.Ctk(i, k), a.Ctk(i, k)) << i << " " << k;
      ASSERT_EQ(b.Ctk1(i, k), a.Ctk(i, k)) << i << " " << k;
      if (c.nsed > 1) {
        for (int l = 1; l <= c.nlay; ++l) ASSERT_EQ(b.pbk(i, k, l), a.pbk(i, k, l)) << i << " " << k << " " << l;
      }
    }
    if (c.nsed > 1) {
      for (int l = 1; l <= c.nlay; ++l) ASSERT_EQ(b.db(i, l), a.db(i, l)) << i << " " << l;
    }
  }
  // The dummy cells' state goes back in as the start-up puts it back.
  hot_restore_dummy_cells(r);
  for (int i = r.geo.ncells + 1; i <= r.geo.ncellsD; ++i) ASSERT_EQ(r.flow.vis(i), w.flow.vis(i)) << i;
  EXPECT_TRUE(log_has(dir, " Read initial water depths: Datasets/Depth"));
  EXPECT_FALSE(log_has(dir, "WARNING"));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, HotSedKova,
    ::testing::Values(KovaCase{1, 1, {"Depth", "Concentration"}},
                      KovaCase{3, 2,
                               {"Depth", "Concentration_01", "Concentration_02", "Concentration_03", "Thickness (1)",
                                "Fraction_01 (1)", "Fraction_02 (1)", "Fraction_03 (1)", "Thickness (2)",
                                "Fraction_01 (2)", "Fraction_02 (2)", "Fraction_03 (2)"}}),
    [](const auto& info) {
      return std::to_string(info.param.nsed) + "classes_" + std::to_string(info.param.nlay) + "layers";
    });

// A file of another number of size classes stops the start, naming both
// counts: the state goes over class by class, and 3 classes into 2 dropped
// the third without a word (the fractions left added up to about 2/3), 1 or
// 3 into more classes only warned "Problem reading bed composition".
TEST(HotSedKova, AnotherNumberOfSizeClassesStopsNamingBothCounts) {
  struct Case {
    int file, run;
  };
  for (const Case c : {Case{3, 2}, Case{3, 4}, Case{1, 3}, Case{2, 1}}) {
    const std::string counts = std::to_string(c.file) + "_" + std::to_string(c.run);
    const std::string dir = fresh_dir("hotsed_classes_" + counts);
    auto wp = sediment_basin(dir, c.file, 2, false);
    wp->com.timehrs = 6.0f;
    quiet([&] { HOT_WRITE_KOVA(*wp, dir + "/state.h5", "Datasets/"); });
    auto rp = sediment_basin(dir, c.run, 2, true);
    rp->hot.coldstart = false;
    rp->hot.icfile = dir + "/state.h5";
    const bool stopped = hot_read_stops(*rp);
    EXPECT_TRUE(stopped) << counts;
    EXPECT_TRUE(log_has(dir, "ERROR: The hot-start file holds another number of sediment size classes than the run: " +
                                 dir + "/state.h5"))
        << counts;
    EXPECT_TRUE(log_has(dir, "Size classes in the file: " + std::to_string(c.file) +
                                 ", size classes of the run: " + std::to_string(c.run)))
        << counts;
  }
}

// A file without sediment: every missing dataset falls back with a warning.
TEST(HotSedKova, EveryFallbackWarns) {
  for (int nsed : {1, 2}) {
    const std::string dir = fresh_dir("hotsed_fallback_" + std::to_string(nsed));
    auto wp = hottest::basin(dir);
    quiet([&] { HOT_WRITE_KOVA(*wp, dir + "/flow.h5", "Datasets/"); });
    auto rp = sediment_basin(dir, nsed, 2, false);
    Model& r = *rp;
    const auto zb = r.geo.zb;
    r.hot.coldstart = false;
    r.hot.icfile = dir + "/flow.h5";
    quiet([&] { HOT_READ(r); });
    EXPECT_TRUE(r.hot.hotsedequil);
    EXPECT_EQ(r.geo.zb(7), zb(7));
    std::vector<std::string> warnings = {"WARNING: Unable to find depths", "   Using grid depths as depths",
                                         "WARNING: Unable to find initial sediment concentrations",
                                         "   Setting initial sediment concentrations to equilibrium concentration"};
    if (nsed > 1) {
      warnings.insert(warnings.end(), {"WARNING: Unable to find initial bed layer thickness",
                                       "WARNING: Problem reading bed composition",
                                       "WARNING: Unable to find initial D35 dataset",
                                       "WARNING: Unable to find initial D50 dataset"});
      EXPECT_EQ(r.sed.db(5, 1), 0.01f);
      EXPECT_EQ(r.sed.db(5, 2), 0.49f);
    }
    for (const auto& wtext : warnings) EXPECT_TRUE(log_has(dir, wtext)) << nsed << ": " << wtext;
  }
}

// DEK ASCII: the same state to its printed digits; missing datasets warn.
TEST(HotSedAscii, StateReadsBackToItsDigits) {
  for (int nsed : {1, 2}) {
    const std::string dir = fresh_dir("hotsed_ascii_" + std::to_string(nsed));
    auto wp = sediment_basin(dir, nsed, 2, false);
    Model& w = *wp;
    const std::string prefix = dir + "/SingleHotStart";
    write_file(prefix + ".sup", "SUPER\nSCAT2D  \"" + prefix + ".xy\"\n");
    w.com.timehrs = 6.0f;
    quiet([&] { WRITE_HOTSTART_SUP(w, prefix); });
    const std::string sup = read_file(prefix + ".sup");
    EXPECT_NE(sup.find(prefix + "_depth.dat"), std::string::npos) << sup;
    EXPECT_NE(sup.find(nsed == 1 ? prefix + "_conc.dat" : prefix + "_conc_02.dat"), std::string::npos) << sup;
    if (nsed > 1) {
      EXPECT_NE(sup.find(prefix + "_frac_02(2).dat"), std::string::npos) << sup;
    }

    auto rp = sediment_basin(dir, nsed, 2, true);
    Model& r = *rp;
    r.hot.coldstart = false;
    r.hot.icfile = prefix + ".sup";
    quiet([&] { HOT_READ(r); });
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1.0e-5f * std::fabs(y) + 1.0e-9f; };
    for (int i = 1; i <= r.geo.ncells; ++i) {
      ASSERT_TRUE(near(r.geo.zb(i), w.geo.zb(i))) << i << ": " << r.geo.zb(i) << " vs " << w.geo.zb(i);
      for (int k = 1; k <= nsed; ++k) {
        ASSERT_TRUE(near(r.sed.Ctk(i, k), w.sed.Ctk(i, k))) << i << ": " << r.sed.Ctk(i, k) << " vs " << w.sed.Ctk(i, k);
        if (nsed > 1) {
          for (int l = 1; l <= 2; ++l) ASSERT_TRUE(near(r.sed.pbk(i, k, l), w.sed.pbk(i, k, l))) << i;
        }
      }
      if (nsed > 1) {
        ASSERT_TRUE(near(r.sed.db(i, 2), w.sed.db(i, 2))) << i;
      }
    }
    EXPECT_FALSE(log_has(dir, "WARNING")) << nsed;
    EXPECT_FALSE(r.hot.hotsedequil);

    // A state of the flow alone.
    const std::string flow = dir + "/FlowOnly";
    write_file(flow + ".sup", "SUPER\nSCAT2D  \"" + flow + ".xy\"\n");
    auto fp = hottest::basin(dir);
    fp->com.timehrs = 6.0f;
    quiet([&] { WRITE_HOTSTART_SUP(*fp, flow); });
    auto r2p = sediment_basin(dir, nsed, 2, true);
    r2p->hot.coldstart = false;
    r2p->hot.icfile = flow + ".sup";
    quiet([&] { HOT_READ(*r2p); });
    EXPECT_TRUE(r2p->hot.hotsedequil);
    EXPECT_TRUE(log_has(dir, "WARNING: Unable to find depths"));
    EXPECT_TRUE(log_has(dir, "WARNING: Unable to find initial sediment concentrations"));
    if (nsed > 1) {
      EXPECT_TRUE(log_has(dir, "WARNING: Unable to find initial bed layer thickness"));
    }
  }
}

// DEK ASCII: a super file of fewer classes than the run stops naming both
// counts (before, it warned that concentrations and bed composition were
// missing and ran on with the set-up's); one of more classes stops at the
// first file whose class the run does not have.
TEST(HotSedAscii, AnotherNumberOfSizeClassesStops) {
  struct Case {
    int file, run;
    const char* message;
  };
  for (const Case c : {Case{2, 3, "Size classes in the file: 2, size classes of the run: 3"},
                       Case{2, 4, "Size classes in the file: 2, size classes of the run: 4"},
                       Case{3, 2, "Invalid class number in the name of a hot-start file: 3"}}) {
    const std::string counts = std::to_string(c.file) + "_" + std::to_string(c.run);
    const std::string dir = fresh_dir("hotsed_ascii_classes_" + counts);
    auto wp = sediment_basin(dir, c.file, 2, false);
    const std::string prefix = dir + "/SingleHotStart";
    write_file(prefix + ".sup", "SUPER\nSCAT2D  \"" + prefix + ".xy\"\n");
    wp->com.timehrs = 6.0f;
    quiet([&] { WRITE_HOTSTART_SUP(*wp, prefix); });
    auto rp = sediment_basin(dir, c.run, 2, true);
    rp->hot.coldstart = false;
    rp->hot.icfile = prefix + ".sup";
    const bool stopped = hot_read_stops(*rp);
    EXPECT_TRUE(stopped) << counts;
    EXPECT_TRUE(log_has(dir, c.message)) << counts << "\n" << read_file(dir + "/ZEB_DIAG.txt");
  }
}

// The start state: concentrations at equilibrium (capacity times the
// mixing-layer fraction) when none were read, friction of the restored flow
// first; the first step's correction factor becomes the previous levels'.
TEST(HotSedStart, EquilibriumAndCorrectionFactorLevels) {
  const std::string dir = fresh_dir("hotsed_start");
  auto mp = sediment_basin(dir, 2, 2, false);
  Model& m = *mp;
  m.fric.fricval = 0.025f;  // Manning
  FRIC_INIT(m);
  m.fric.ustar.fill(0.0f);
  m.hot.hotsedequil = true;
  m.sed.icapac = 0;  // no capacity formula: the capacity set here stands
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.sed.CtstarP(i, 1) = 0.5f;
    m.sed.CtstarP(i, 2) = 0.25f;
  }
  hot_init_sediment(m);
  EXPECT_FLOAT_EQ(m.sed.Ctk(9, 1), 0.5f * m.sed.pbk(9, 1, 1));
  EXPECT_FLOAT_EQ(m.sed.Ctk1(9, 2), 0.25f * m.sed.pbk(9, 2, 1));
  EXPECT_GT(m.fric.ustar(9), 0.0f) << "friction of the restored flow";
  // The first step of the continued run (6 h, steps of 60 s): its factor
  // becomes the previous levels'; a cold start or a later step leaves them.
  m.hot.coldstart = false;
  m.hot.hotbegintime = 6.0f;
  m.com.dtime = 60.0;
  m.com.timesec = 6.0 * 3600.0 + 60.0;
  m.sed.btk1.fill(0.3f);
  m.sed.btk.fill(0.6f);
  sed_hot_start_btk(m);
  EXPECT_EQ(m.sed.btk1(9, 2), 0.6f);
  m.com.timesec += 60.0;
  m.sed.btk.fill(0.7f);
  sed_hot_start_btk(m);
  EXPECT_EQ(m.sed.btk1(9, 2), 0.6f);
  m.hot.coldstart = true;
  m.com.timesec = 6.0 * 3600.0 + 60.0;
  sed_hot_start_btk(m);
  EXPECT_EQ(m.sed.btk1(9, 2), 0.6f);
}

}  // namespace
