// The surface roller's datasets of the wave group, KOVA and DEK ASCII side by
// side, written from a roller state set here and read back: the energy on
// the flow cells halved, the stress and the dissipation taken from the wave
// grid through the per-cell wave-node records.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/model.h"
#include "input/in_lib.h"
#include "kova/kova.h"
#include "kova/kova_test_util.h"
#include "output/out_dek.h"
#include "out_test_util.h"
#include "support/kova_series.h"

using namespace zeb;
namespace fs = std::filesystem;

namespace {

// Linear fields on a 3 x 2 wave grid, exact under the bilinear weights.
double stress_x(double i, double j) { return 0.01 * (i + 2.0 * j); }
double stress_y(double i, double j) { return 0.02 * i - 0.005 * j; }
double dissipation(double i, double j) { return 1.0 + i + 3.0 * j; }
constexpr float kTaper = 0.5f;

// Every flow cell but the first lies in the box of wave nodes (i, 1) with
// i = 1 + c mod 2, at a = 0.5, b = 0.25 (the point (i + 0.5, 1.25)); cell 1
// lies outside, nearest to node (3, 2), with the taper 0.5.
template <class F>
double at_cell(F g, int c) {
  if (c == 1) return kTaper * g(3, 2);
  return g(1 + c % 2 + 0.5, 1.25);
}

// The roller state: energy 10 + c on flow cell c, the three wave-grid
// fields, the records; cells 2 and 5 dry.
void set_roller(Model& m) {
  const int n = m.geo.ncellsD;
  for (int c = 1; c <= n; ++c) m.flow.iwet(c) = (c == 2 || c == 5) ? 0 : 1;
  m.wave.rolener_fl.allocate(n);
  for (int c = 1; c <= n; ++c) m.wave.rolener_fl(c) = 10.0f + static_cast<float>(c);
  auto& wg = m.wavegrid;
  wg.nwi = 3;
  wg.nwj = 2;
  auto& rol = m.rol;
  for (auto* a : {&rol.rolstrx, &rol.rolstry, &rol.roldiss}) a->allocate(3, 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) {
      rol.rolstrx(i, j) = static_cast<float>(stress_x(i, j));
      rol.rolstry(i, j) = static_cast<float>(stress_y(i, j));
      rol.roldiss(i, j) = static_cast<float>(dissipation(i, j));
    }
  wg.intpcell_wavfl.allocate(2, n);
  wg.intpcoef_wavfl.allocate(4, n);
  for (int c = 1; c <= n; ++c) {
    if (c == 1) {
      wg.intpcell_wavfl(1, c) = -3;
      wg.intpcell_wavfl(2, c) = -2;
      wg.intpcoef_wavfl(1, c) = kTaper;
      continue;
    }
    wg.intpcell_wavfl(1, c) = 1 + c % 2;
    wg.intpcell_wavfl(2, c) = 1;
    const float a = 0.5f, b = 0.25f;
    wg.intpcoef_wavfl(1, c) = (1 - a) * (1 - b);
    wg.intpcoef_wavfl(2, c) = a * (1 - b);
    wg.intpcoef_wavfl(3, c) = a * b;
    wg.intpcoef_wavfl(4, c) = (1 - a) * b;
  }
}

}  // namespace

// The output set-up keeps the roller datasets only when the roller runs;
// the wave-details switch turns on the energy and the stress, not the
// dissipation.  KOVA holds -999 on dry cells and land; DEK holds every
// active cell as the model does.
TEST(RollerOutput, WaveGroupWritesTheRollerStateAsTheSwitchesSay) {
  struct Case {
    const char* name;
    bool roller;
    std::vector<std::string> cards;
    bool energy, stress, diss;
  };
  const std::vector<std::string> all = {"ROLLER_ENERGY_OUTPUT ON", "ROLLER_STRESS_OUTPUT ON",
                                        "ROLLER_DISSIPATION_OUTPUT ON"};
  const Case cases[] = {{"all_three", true, all, true, true, true},
                        {"wave_details", true, {"OUTPUT_WAVE_DETAILS ON"}, true, true, false},
                        {"roller_off", false, all, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = zeb::test::fresh_dir(std::string("roller_") + c.name);
    Model m;
    out_test::block_model(m, dir);
    ASSERT_EQ(m.geo.azimuth, 0.0f);  // DEK vectors in world axes are the local ones
    m.run.runmode = 3;
    m.rol.roller = c.roller;
    std::vector<std::string> cards = {"TIME_LIST_1 1 0 1 1", "WAVE_OUT_TIMES_LIST 1", "OUTPUT_FILE_TYPE BOTH"};
    cards.insert(cards.end(), c.cards.begin(), c.cards.end());
    out_test::read_cards(m, cards);
    ::testing::internal::CaptureStdout();
    OUT_INIT(m);
    EXPECT_EQ(m.out.out_rolenergy, c.energy);
    EXPECT_EQ(m.out.out_rolstress, c.stress);
    EXPECT_EQ(m.out.out_roldiss, c.diss);
    omp_set_num_threads(1);
    set_roller(m);
    m.com.timesec = 0.0;
    m.com.ctime = 0.0f;
    m.com.timehrs = 0.0f;
    WRITE_OUTPUT(m);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("WRITING GLOBAL OUTPUT"), std::string::npos) << screen;

    const std::string kova = m.out.outgrp[kGrpWave].file;
    const std::string prefix = dek_prefix(m);
    const int ncells = m.geo.ncells;
    struct Dataset {
      const char* name;
      const char* shortname;
      bool written;
      int comps;
      std::function<double(int, int)> want;  // (cell, component)
    };
    const Dataset sets[] = {
        {"Roller_Energy", "rolenergy", c.energy, 1, [](int cell, int) { return 0.5 * (10.0 + cell); }},
        {"Roller_Stress", "rolstress", c.stress, 2,
         [](int cell, int k) { return k == 1 ? at_cell(stress_x, cell) : at_cell(stress_y, cell); }},
        {"Roller_Dissipation", "roldiss", c.diss, 1, [](int cell, int) { return at_cell(dissipation, cell); }}};
    for (const Dataset& d : sets) {
      SCOPED_TRACE(d.name);
      const std::string path = std::string("Simulation/") + d.name;
      const std::string dat = prefix + "_" + d.shortname + ".dat";
      if (!d.written) {
        EXPECT_FALSE(zeb::test::has_kova_dataset(kova, path));
        EXPECT_FALSE(fs::exists(dat));
        continue;
      }
      // KOVA: full-grid order, -999 on land and on the dry cells.
      const auto full = test::read_kova_step(kova, path, d.comps);
      ASSERT_EQ(full.size(), static_cast<std::size_t>(d.comps * m.geo.ncellsfull));
      for (int f = 1; f <= m.geo.ncellsfull; ++f) {
        const int a = m.geo.mapfull2act(f);
        for (int k = 1; k <= d.comps; ++k) {
          const double want = (a == 0 || m.flow.iwet(a) != 1) ? -999.0 : d.want(a, k);
          const float got = full[static_cast<std::size_t>(d.comps * (f - 1) + k - 1)];
          EXPECT_NEAR(got, want, 1e-5) << "KOVA full-grid cell " << f << " component " << k << ": measured " << got
                                       << ", expected " << want;
        }
      }
      // DEK: the active cells, dry ones included.
      int nscal = 0, nvec = 0;
      std::vector<SCALDATTYPE> scal;
      std::vector<VECDATTYPE> vec;
      READ_DAT(m, dat, nscal, scal, nvec, vec);
      ASSERT_EQ(d.comps == 1 ? nscal : nvec, 1);
      for (int cell = 1; cell <= ncells; ++cell)
        for (int k = 1; k <= d.comps; ++k) {
          const float got = d.comps == 1 ? scal[0].val(cell, 1) : vec[0].val(cell, k, 1);
          const double want = d.want(cell, k);
          EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, std::fabs(want)))
              << "DEK cell " << cell << " component " << k << ": measured " << got << ", expected " << want;
        }
    }
  }
}
