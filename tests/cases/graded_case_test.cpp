// Graded beds and avalanching, whole runs from card files in this process:
//  - sorting: clear water entering a flume over a bed of 0.1, 0.2 and 0.4 mm
//    (one third each, five layers) winnows the fines where the bed erodes,
//    so D50 of the mixing layer rises there; after every step that moves the
//    bed the fractions of every layer sum to 1 and none is negative, the
//    layers hold the bed change (sum db = sum db1 + dzb) and each class's
//    volume in the stack changes by its dzbk;
//  - degenerate sorting: three classes whose bed is all 0.2 mm give the bed
//    of the one-class run;
//  - avalanching: a submerged sand pile steeper than repose in still water,
//    on a Cartesian grid, a telescoping grid and a mesh, is relaxed in the
//    first step to no face steeper than tan(phi) + 1e-4 with sum A zb kept.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_stopped.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"
#include "cases/sediment_logs.h"
#include "support/grids.h"
#include "support/kova_series.h"
#include "support/run_program.h"

using namespace zeb;
using zeb::test::fresh_dir;
using zeb::test::read_file;
using zeb::test::write_file;
using zeb::test::write_flume;

namespace {

// The implicit driver's loop for a run without waves, dredging or hot-start
// output, with a look at the state before and after every sediment step.
// True when the run stopped.
using Hook = std::function<void(Model&)>;
bool run_stepwise(Model& m, const std::string& cards, const Hook& before, const Hook& after) {
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    STEERING_DEFAULT(m);
    GET_COM_ARG(m, {cards});
    PRINT_HEADER(m);
    SOLUTION_SCHEME_OPTION(m);
    PRESTART(m);
    omp_set_num_threads(std::max(1, m.com.nthreads));
    SIM_START_PRINT(m);
    if (m.com.timehrs > m.hot.hstarttime) WRITE_OUTPUT(m);
    while (m.com.stimet > m.com.ctime) {
      TIMING(m);
      FLOW_IMP(m);
      if (before) before(m);
      SED_IMP(m);
      if (after) after(m);
      if (m.com.timehrs > m.hot.hstarttime) WRITE_OUTPUT(m);
      FLOW_UPDATE(m);
    }
    out_close_files(m);
  } catch (const RunStopped&) {
    stopped = true;
  }
  testing::internal::GetCapturedStdout();
  return stopped;
}

// Uniform flow of 1 m/s and 2 m on the normal slope of the friction
// coefficient 0.0025; clear water enters; the bed moves from the start.
std::string flume_cards(int nx, double dx, double hours, const std::string& sediment,
                        const std::string& transport = "TRANSPORT_FORMULA WATANABE\nA_COEFFICIENT_WATANABE 2.0\n"
                                                       "ADAPTATION_LENGTH_TOTAL 50.0 m\n") {
  const double slope = 0.0025 / (9.806 * 2.0);
  const double zeast = -(1.0 + slope * nx * dx);
  return "ZEB_VERSION 5.2\nGRID_FILE \"flume.cart\"\nHYDRO_TIMESTEP 60.0 sec\n"
         "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " + std::to_string(hours) +
         " hrs\nDURATION_RAMP 0.25 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\n"
         "BOTTOM_FRICTION_COEF_CONSTANT 0.0025\nUSE_MIXING_TERMS OFF\n"
         "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING \"flume.bid\" 1\n  FLUX_BEGIN\n"
         "    FLUX_VALUE 60.0 m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
         "BOUNDARY_BEGIN\n  NAME Sea\n  CELLSTRING \"flume.bid\" 2\n"
         "  WSE_BEGIN\n    WSE_VALUE " + std::to_string(zeast + 2.0) + " m\n  WSE_END\nBOUNDARY_END\n"
         "CALC_SEDIMENT_TRANSPORT ON\n" + transport +
         "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nBEDLOAD_DISPERSION_PARAMETER 0.0\n"
         "BEDSLOPE_DIFFUSION_COEFFICIENT 0.0\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\n"
         "SEDIMENT_INFLOW_BC CLEAR_WATER\nCALC_MORPH_DURING_RAMP ON\n"
         "MORPH_ACCEL_FACTOR 10\n" + sediment + "END_PARAMETERS\n";
}

// Three classes of 0.1, 0.2 and 0.4 mm; five layers of 0.2 m whose
// composition is given by the fractions of the first.
std::string three_classes(const std::string& fractions) {
  std::string s;
  for (const char* d : {"0.1", "0.2", "0.4"})
    s += "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER " + std::string(d) + " mm\nSEDIMENT_SIZE_CLASS_END\n";
  return s + "BED_LAYERS_MAX_NUMBER 5\nBED_LAYER_BEGIN\n  LAYER 1\n  THICKNESS 0.2 m\n"
             "  COMPOSITION SIZE_CLASS_FRACTIONS\n  FRACTIONS 3 " + fractions + "\nBED_LAYER_END\n"
             "BED_LAYERS_MIN_THICKNESS 0.05 m\nBED_LAYERS_MAX_THICKNESS 0.5 m\n";
}

// What the invariants found over a run.
struct Invariants {
  int steps = 0;             // steps that moved the bed
  double frac_sum = 0.0;     // largest |sum_k pbk - 1| of any layer
  double frac_min = 1.0;     // smallest fraction
  double stack = 0.0;        // largest |sum db - sum db1 - dzb|
  double mass = 0.0;         // largest class-volume change minus dzbk, beyond the composition residual
  double mass_raw = 0.0;     // the same, without the allowance
  int repeated = 0;          // cells whose stack grew by its repeated bottom layer
};

// Snapshot before a step: the class volumes of every cell's stack, the
// thicknesses and the bottom layer.
struct Stack {
  std::vector<double> vol;  // (cell, class)
  std::vector<double> tot, bottom;
};

Stack take_stack(const Model& m) {
  const auto& sed = m.sed;
  const int n = m.geo.ncells, ns = sed.nsed, nl = sed.nlay;
  Stack s;
  s.vol.assign(static_cast<std::size_t>(n * ns), 0.0);
  s.tot.assign(static_cast<std::size_t>(n), 0.0);
  s.bottom.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i <= n; ++i) {
    for (int l = 1; l <= nl; ++l) {
      s.tot[static_cast<std::size_t>(i - 1)] += sed.db1(i, l);
      for (int k = 1; k <= ns; ++k)
        s.vol[static_cast<std::size_t>((i - 1) * ns + k - 1)] +=
            static_cast<double>(sed.db1(i, l)) * (l == 1 ? sed.pbk1(i, k) : sed.pbk(i, k, l));
    }
    s.bottom[static_cast<std::size_t>(i - 1)] = sed.db1(i, nl);
  }
  return s;
}

void check_step(const Model& m, const Stack& before, Invariants& inv) {
  const auto& sed = m.sed;
  if (!sed.morphramp) return;
  ++inv.steps;
  const int n = m.geo.ncells, ns = sed.nsed, nl = sed.nlay;
  for (int i = 1; i <= n; ++i) {
    for (int l = 1; l <= nl; ++l) {
      double sum = 0.0;
      for (int k = 1; k <= ns; ++k) {
        sum += sed.pbk(i, k, l);
        inv.frac_min = std::min(inv.frac_min, static_cast<double>(sed.pbk(i, k, l)));
      }
      inv.frac_sum = std::max(inv.frac_sum, std::fabs(sum - 1.0));
    }
    double tot = 0.0;
    for (int l = 1; l <= nl; ++l) tot += sed.db(i, l);
    const auto si = static_cast<std::size_t>(i - 1);
    double growth = tot - before.tot[si] - sed.dzb(i);
    bool rep = false;
    if (std::fabs(growth - before.bottom[si]) < 1e-5 && before.bottom[si] > 1e-5) {
      ++inv.repeated;  // the stack grew by its repeated bottom layer
      rep = true;
      growth = 0.0;
    }
    inv.stack = std::max(inv.stack, std::fabs(growth));
    if (rep) continue;
    for (int k = 1; k <= ns; ++k) {
      double v = 0.0;
      for (int l = 1; l <= nl; ++l) v += static_cast<double>(sed.db(i, l)) * sed.pbk(i, k, l);
      const double d = std::fabs(v - before.vol[si * static_cast<std::size_t>(ns) + static_cast<std::size_t>(k - 1)] -
                                 sed.dzbk(i, k));
      inv.mass_raw = std::max(inv.mass_raw, d);
      inv.mass = std::max(inv.mass, d - static_cast<double>(sed.db(i, 1)) * sed.rspbk);
    }
  }
}

}  // namespace

// Clear water over a bed of three sizes, with the Soulsby-van Rijn capacity
// (largest for the finest class) and a short adaptation length: the fine
// class is taken up most where the load is picked up near the inflow, so the
// mixing layer there coarsens and "D50" in the bed composition file rises;
// the invariants hold after every step.
TEST(GradedCase, ClearWaterCoarsensTheErodingReach) {
  const std::string dir = fresh_dir("graded_flume");
  const int nx = 30;
  const double dx = 20.0;
  write_flume(dir, nx, dx, 1.0, 0.0025 / (9.806 * 2.0));
  write_file(dir + "/flume.zbcards",
             flume_cards(nx, dx, 2.0,
                         three_classes("1 1 1") +
                             "TIME_LIST_1 1 0.0 2.0 1.0\nBEDCOMP_OUT_TIMES_LIST 1\nOUTPUT_LAYER_THICKNESS ON\n"
                             "OUTPUT_BED_FRACTION ON\n",
                         "TRANSPORT_FORMULA SOULSBY\nHIDING_EXPOSURE_FORMULA NONE\nADAPTATION_LENGTH_TOTAL 10.0 m\n"));
  auto m = std::make_unique<Model>();
  Stack before;
  Invariants inv;
  ASSERT_FALSE(run_stepwise(
      *m, dir + "/flume.zbcards", [&](Model& mm) { before = take_stack(mm); },
      [&](Model& mm) { check_step(mm, before, inv); }))
      << read_file(dir + "/ZEB_DIAG.txt").substr(0, 4000);
  std::printf("%d bed-moving steps: |sum p - 1| <= %.2e, min p %.3e, stack %.2e m, class volume %.2e m "
              "(%.2e beyond the composition residual), %d repeated bottom layers\n",
              inv.steps, inv.frac_sum, inv.frac_min, inv.stack, inv.mass_raw, inv.mass, inv.repeated);
  EXPECT_GT(inv.steps, 100);
  EXPECT_LE(inv.frac_sum, 1e-6);
  EXPECT_GE(inv.frac_min, 0.0);
  EXPECT_LE(inv.stack, 1e-5);
  EXPECT_LE(inv.mass, 1e-5);

  // D50 of the mixing layer, first and last output, middle row.
  const auto d50 = zeb::test::read_kova_series(dir + "/flume_bedcomp.h5", "Simulation/D50", 1);
  ASSERT_GE(d50.steps.size(), 2u);
  const auto& d0 = d50.steps.front();
  const auto& d1 = d50.steps.back();
  const auto& sed = m->sed;
  int eroding = 0;
  for (int i = 1; i <= 5; ++i) {
    const int c = nx + i;  // middle row, the first cells behind the inflow
    const double dz = m->geo.zb(c) - m->geo.zb0(c);
    std::printf("cell %d: bed %.4f m, D50 %.4f -> %.4f mm, fractions %.3f %.3f %.3f\n", i, dz,
                d0[static_cast<std::size_t>(c - 1)], d1[static_cast<std::size_t>(c - 1)], sed.pbk(c, 1, 1),
                sed.pbk(c, 2, 1), sed.pbk(c, 3, 1));
    if (dz < -1e-4) {
      ++eroding;
      EXPECT_GT(d1[static_cast<std::size_t>(c - 1)], d0[static_cast<std::size_t>(c - 1)] + 0.005) << "cell " << i;
      EXPECT_LT(sed.pbk(c, 1, 1), 1.0f / 3.0f) << "cell " << i;
    }
  }
  EXPECT_GE(eroding, 3);
  // The layer datasets are there.
  EXPECT_EQ(zeb::test::read_kova_step(dir + "/flume_bedcomp.h5", "Simulation/Thickness (1)").size(),
            static_cast<std::size_t>(3 * nx));
  EXPECT_EQ(zeb::test::read_kova_step(dir + "/flume_bedcomp.h5", "Simulation/Fraction_01 (5)").size(),
            static_cast<std::size_t>(3 * nx));
}

// Three classes whose bed is all the middle one move the bed as the one-class
// run of that size does.
TEST(GradedCase, OneClassOfThreeIsTheOneClassRun) {
  std::vector<std::vector<float>> beds;
  for (bool graded : {false, true}) {
    const std::string dir = fresh_dir(graded ? "graded_degenerate_3" : "graded_degenerate_1");
    const int nx = 30;
    write_flume(dir, nx, 20.0, 1.0, 0.0025 / (9.806 * 2.0));
    write_file(dir + "/flume.zbcards",
               flume_cards(nx, 20.0, 1.0,
                           (graded ? three_classes("0 1 0") : std::string("CONSTANT_GRAIN_SIZE 0.2 mm\n")) +
                               "CONC_TOLERANCE 1.0e-7\n"));
    auto m = std::make_unique<Model>();
    ASSERT_FALSE(run_stepwise(*m, dir + "/flume.zbcards", nullptr, nullptr))
        << read_file(dir + "/ZEB_DIAG.txt").substr(0, 4000);
    std::vector<float> dz;
    for (int i = 1; i <= m->geo.ncells; ++i) dz.push_back(m->geo.zb(i) - m->geo.zb0(i));
    beds.push_back(dz);
  }
  double diff = 0.0, scale = 0.0;
  for (std::size_t i = 0; i < beds[0].size(); ++i) {
    diff = std::max(diff, static_cast<double>(std::fabs(beds[1][i] - beds[0][i])));
    scale = std::max(scale, static_cast<double>(std::fabs(beds[0][i])));
  }
  std::printf("bed change up to %.4e m; three classes differ from one by %.3e m\n", scale, diff);
  EXPECT_GT(scale, 1e-3);
  EXPECT_LE(diff, 1e-3 * scale);
}

namespace {

// A cone of slope 1.2 (tan 50 deg) and height h around (x0, y0) on a flat
// bed 40 m deep, as a depth (positive down).
float pile_depth(float x, float y, float x0, float y0, float h) {
  return 40.0f - std::max(h - 1.2f * std::hypot(x - x0, y - y0), 0.0f);
}

std::string pile_cards(const std::string& grid) {
  return "ZEB_VERSION 5.2\nGRID_FILE \"" + grid +
         "\"\nHYDRO_TIMESTEP 60.0 sec\nSTARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN 60 sec\n"
         "DURATION_RAMP 0.0 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nBOTTOM_FRICTION_COEF_CONSTANT 0.0025\n"
         "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.3 mm\nTRANSPORT_FORMULA WATANABE\n"
         "CALC_MORPH_DURING_RAMP ON\nUSE_AVALANCHING ON\nREPOSE_ANGLE 32 deg\n"
         "AVALANCHE_MAX_ITERATIONS 20000\nEND_PARAMETERS\n";
}

// Largest slope over the faces between active cells.
float steepest(const Model& m) {
  const auto& geo = m.geo;
  float s = 0.0f;
  for (int c = 1; c <= geo.ncells; ++c)
    for (int f = 1; f <= geo.ncface(c); ++f) {
      const int nb = geo.cell2cell(f, c);
      if (nb < 1 || nb > geo.ncells) continue;
      s = std::max(s, std::fabs(geo.zb(nb) - geo.zb(c)) / geo.dc(f, c));
    }
  return s;
}

}  // namespace

// A sand pile at 50 deg under still water, on the three grid kinds: the one
// step relaxes it until no face is too steep (the log's last iteration has
// no steep face); no face is then steeper than tan(phi) + 1e-4 and sum A zb
// is what it was.
TEST(GradedCase, SandPileSlidesToReposeOnThreeGridKinds) {
  struct Kind {
    std::string name, grid;
    std::function<void(const std::string&)> write;
  };
  const std::vector<Kind> kinds = {
      {"cartesian", "pile.cart",
       [](const std::string& dir) {
         std::string g =
             "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
             "GRID_NUMBER_CELLS_X 16\nGRID_NUMBER_CELLS_Y 16\nGRID_RESOLUTION_X_BEGIN\n";
         for (int i = 0; i < 16; ++i) g += "2.0\n";
         g += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
         for (int i = 0; i < 16; ++i) g += "2.0\n";
         g += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
         char buf[64];
         for (int j = 0; j < 16; ++j)
           for (int i = 0; i < 16; ++i) {
             std::snprintf(buf, sizeof buf, "%.6f\n", pile_depth(2.0f * i + 1.0f, 2.0f * j + 1.0f, 16.0f, 16.0f, 10.0f));
             g += buf;
           }
         write_file(dir + "/pile.cart", g + "GRID_DEPTHS_END\n");
       }},
      {"telescoping", "pile.tel",
       [](const std::string& dir) {
         auto cells = testgrids::telescoping_cells();
         for (auto& c : cells)
           if (c.depth > -900.0f)
             c.depth = pile_depth(c.x0 + 0.5f * c.size, c.y0 + 0.5f * c.size, 80.0f, 80.0f, 30.0f);
         write_file(dir + "/pile.tel", testgrids::tel_file_text(testgrids::tel_records(cells)));
       }},
      {"mesh", "pile.2dm",
       [](const std::string& dir) {
         auto spec = testgrids::lattice_mesh_spec(10, 10, 2.0f, testgrids::MeshKind::mixed, 0.2f);
         for (auto& n : spec.nodes) n.depth = pile_depth(n.x, n.y, 10.0f, 10.0f, 8.0f);
         write_file(dir + "/pile.2dm", testgrids::mesh_2dm_text(spec));
       }},
  };
  for (const auto& k : kinds) {
    const std::string dir = fresh_dir("graded_pile_" + k.name);
    k.write(dir);
    write_file(dir + "/pile.zbcards", pile_cards(k.grid));
    auto m = std::make_unique<Model>();
    double v0 = 0.0, scale = 0.0;
    float s0 = 0.0f;
    ASSERT_FALSE(run_stepwise(
        *m, dir + "/pile.zbcards",
        [&](Model& mm) {
          if (s0 > 0.0f) return;
          for (int c = 1; c <= mm.geo.ncells; ++c) {
            v0 += static_cast<double>(mm.geo.areap(c)) * mm.geo.zb(c);
            scale += static_cast<double>(mm.geo.areap(c)) * std::fabs(mm.geo.zb(c));
          }
          s0 = steepest(mm);
        },
        nullptr))
        << k.name << "\n" << read_file(dir + "/ZEB_DIAG.txt").substr(0, 4000);
    double v1 = 0.0;
    for (int c = 1; c <= m->geo.ncells; ++c) v1 += static_cast<double>(m->geo.areap(c)) * m->geo.zb(c);
    const float s1 = steepest(*m);
    const float tanphi = std::tan(32.0f * 3.14159265f / 180.0f);
    // The avalanching lines of the log: the last iteration line counts 0.
    const std::string log = read_file(dir + "/ZEB_DIAG.txt");
    const std::size_t head = log.find(" Avalanching:  Iteration    Number");
    const std::size_t tail = log.find("   dzbav(", head);
    ASSERT_NE(head, std::string::npos) << k.name;
    ASSERT_NE(tail, std::string::npos) << k.name;
    const std::string block = log.substr(head, log.rfind('\n', tail) - head);
    const std::string last = block.substr(block.rfind('\n') + 1);
    int iter = 0, count = -1;
    std::istringstream(last) >> iter >> count;
    std::printf("%-11s: steepest face %.3f -> %.6f (tan phi %.6f), sum A zb %.9e -> %.9e, last line '%s'\n",
                k.name.c_str(), s0, s1, tanphi, v0, v1, last.c_str());
    EXPECT_GT(s0, 1.0f) << k.name;
    EXPECT_EQ(count, 0) << k.name;
    EXPECT_LE(s1, tanphi + 1e-4f) << k.name;
    EXPECT_NEAR(v1, v0, 1e-6 * scale) << k.name;
  }
}

// A hot start with three classes: the flume run continued from its state at
// half time ends with the bed, layer thicknesses and fractions of the
// uninterrupted run.
TEST(GradedCase, HotStartWithThreeClassesContinuesTheRun) {
  const int nx = 30;
  const double dx = 20.0, hours = 2.0;
  const std::string half = std::to_string(hours / 2.0);
  const std::string out = "TIME_LIST_1 1 0.0 " + std::to_string(hours) + " " + half +
                          "\nMORPH_OUT_TIMES_LIST 1\nBEDCOMP_OUT_TIMES_LIST 1\nOUTPUT_LAYER_THICKNESS ON\n"
                          "OUTPUT_BED_FRACTION ON\n";
  const std::string transport =
      "TRANSPORT_FORMULA SOULSBY\nHIDING_EXPOSURE_FORMULA NONE\nADAPTATION_LENGTH_TOTAL 10.0 m\n";
  const std::string whole = fresh_dir("graded_hot_whole"), cont = fresh_dir("graded_hot_continued");
  for (const auto& dir : {whole, cont}) write_flume(dir, nx, dx, 1.0, 0.0025 / (9.806 * 2.0));
  write_file(whole + "/flume.zbcards",
             flume_cards(nx, dx, hours, three_classes("1 1 1") + out + "HOT_START_TIME " + half + "\n", transport));
  auto r = zeb::test::run_zeb2d(whole, {"flume.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 3000);
  std::filesystem::copy(whole + "/SingleHotStart.h5", cont + "/start.h5");
  write_file(cont + "/flume.zbcards",
             flume_cards(nx, dx, hours, three_classes("1 1 1") + out + "INITIAL_CONDITION_FILE start.h5\n", transport));
  r = zeb::test::run_zeb2d(cont, {"flume.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 3000);

  auto last = [](const std::string& file, const std::string& name) {
    return zeb::test::read_kova_step(file, "Simulation/" + name);
  };
  const auto b0 = last(whole + "/flume_morph.h5", "Depth"), b1 = last(cont + "/flume_morph.h5", "Depth");
  const auto c0 = last(whole + "/flume_morph.h5", "Morphology_Change");
  ASSERT_EQ(b0.size(), b1.size());
  const double bed = zeb::test::max_abs_diff(b0, b1);
  double moved = 0.0;
  for (float v : c0) moved = std::max(moved, static_cast<double>(std::fabs(v)));
  double frac = 0.0, thick = 0.0;
  for (int l = 1; l <= 5; ++l) {
    const std::string lay = " (" + std::to_string(l) + ")";
    thick = std::max(thick, zeb::test::max_abs_diff(last(whole + "/flume_bedcomp.h5", "Thickness" + lay),
                                                    last(cont + "/flume_bedcomp.h5", "Thickness" + lay)));
    for (int k = 1; k <= 3; ++k) {
      const std::string name = "Fraction_0" + std::to_string(k) + lay;
      frac = std::max(frac, zeb::test::max_abs_diff(last(whole + "/flume_bedcomp.h5", name),
                                                    last(cont + "/flume_bedcomp.h5", name)));
    }
  }
  std::printf("continued at %.1f h vs uninterrupted at %.1f h (bed moved up to %.3f m): bed %.2e m, "
              "fractions %.2e, thicknesses %.2e m\n",
              hours / 2.0, hours, moved, bed, frac, thick);
  EXPECT_GT(moved, 0.05);
  EXPECT_LE(bed, 1e-4);
  EXPECT_LE(frac, 1e-3);
  EXPECT_LE(thick, 1e-3);
}

// The percentile diameters of the bed-composition output.  Four classes of
// one phi each (0.0625-0.125-0.25-0.5-1 mm) hold 10, 40, 30 and 20 % of the
// mixing layer, so the cumulative curve is 0, 10, 50, 80 and 100 % at the
// limits and a percentile p inside class k is D = d_k 2^((p - P_k) / f_k):
// D5 = 0.0625 sqrt 2, D10 = 0.125, D35 = 0.125 2^0.625, D50 = 0.25,
// D90 = 0.5 sqrt 2 and D95 = 0.5 2^0.75 mm.  In use are the percentiles the
// bed cards name (a second layer given by D05, D10 and D95 datasets) and the
// D35 and D90 shown beside the median; the others are not written.  At the
// later times the clear water sorts the bed, and each written percentile is
// the one of the fractions written with it.
TEST(GradedCase, PercentilesOfTheMixingLayerAreWrittenAsTheBedCardsAsk) {
  const std::string dir = fresh_dir("graded_percentiles");
  const int nx = 30;
  const double dx = 20.0;
  write_flume(dir, nx, dx, 1.0, 0.0025 / (9.806 * 2.0));
  auto constant = [&](const char* name, double mm) {
    std::string s = std::to_string(3 * nx) + " 1\n";
    for (int i = 0; i < 3 * nx; ++i) s += std::to_string(mm) + "\n";
    write_file(dir + "/" + name, s);
  };
  constant("d05.txt", 0.07);
  constant("d10.txt", 0.1);
  constant("d95.txt", 0.9);
  const std::string bed =
      "SEDIMENT_SIZE_CLASS_LIMITS 5 0.0625 0.125 0.25 0.5 1.0\n"
      "BED_LAYERS_MAX_NUMBER 3\nBED_LAYER_BEGIN\n  LAYER 1\n  THICKNESS 0.2 m\n"
         "  COMPOSITION SIZE_CLASS_FRACTIONS\n  FRACTIONS 4 0.1 0.4 0.3 0.2\nBED_LAYER_END\n"
         "BED_LAYER_BEGIN\n  LAYER 2\n  THICKNESS 0.2 m\n  COMPOSITION PERCENTILES\n  D05_DATASET \"d05.txt\"\n"
         "  D10_DATASET \"d10.txt\"\n  D95_DATASET \"d95.txt\"\nBED_LAYER_END\n"
         "BED_LAYERS_MIN_THICKNESS 0.05 m\nBED_LAYERS_MAX_THICKNESS 0.5 m\n"
         "TIME_LIST_1 1 0.0 1.0 0.5\nBEDCOMP_OUT_TIMES_LIST 1\nOUTPUT_BED_FRACTION ON\n";
  write_file(dir + "/flume.zbcards",
             flume_cards(nx, dx, 1.0, bed,
                         "TRANSPORT_FORMULA SOULSBY\nHIDING_EXPOSURE_FORMULA NONE\nADAPTATION_LENGTH_TOTAL 10.0 m\n"));
  const auto r = zeb::test::run_zeb2d(dir, {"flume.zbcards"}, "", true);
  ASSERT_EQ(r.status, 0) << r.output;

  const std::string file = dir + "/flume_bedcomp.h5";
  const std::vector<double> times = {0.0, 0.5, 1.0};
  const double r2 = std::sqrt(2.0);
  const std::vector<std::pair<const char*, double>> written = {
      {"D50", 0.25}, {"D90", 0.5 * r2}, {"D 5", 0.0625 * r2}, {"D10", 0.125}, {"D35", 0.125 * std::pow(2.0, 0.625)},
      {"D95", 0.5 * std::pow(2.0, 0.75)}};
  // The fractions of the mixing layer at each time, for the later steps.
  std::vector<zeb::test::KovaSeries> frac;
  for (int k = 1; k <= 4; ++k)
    frac.push_back(zeb::test::read_kova_series(file, "Simulation/Fraction_0" + std::to_string(k) + " (1)"));
  const double lim[5] = {0.0625, 0.125, 0.25, 0.5, 1.0};
  auto percentile = [&](std::size_t step, std::size_t cell, double p) {
    double below = 0.0;
    for (int k = 0; k < 4; ++k) {
      const double f = frac[static_cast<std::size_t>(k)].steps[step][cell];
      if (p <= below + f) return lim[k] * std::pow(2.0, (p - below) / f);
      below += f;
    }
    return lim[4];
  };
  double worst = 0.0, moved = 0.0;
  for (const auto& [name, at_start] : written) {
    const auto s = zeb::test::read_kova_series(file, std::string("Simulation/") + name);
    ASSERT_EQ(s.times, times) << name;
    const double p = name[1] == ' ' ? 0.05 : std::stoi(name + 1) / 100.0;
    for (std::size_t k = 0; k < times.size(); ++k)
      for (std::size_t c = 0; c < s.steps[k].size(); ++c) {
        const double want = k == 0 ? at_start : percentile(k, c, p);
        worst = std::max(worst, std::fabs(s.steps[k][c] - want) / want);
        moved = std::max(moved, std::fabs(s.steps[k][c] - at_start) / at_start);
        EXPECT_NEAR(s.steps[k][c], want, 2e-5 * want)
            << name << " at " << times[k] << " h, cell " << c + 1 << ": measured " << s.steps[k][c] << ", expected "
            << want;
      }
  }
  std::printf("percentiles within %.2e of the size distribution; the sorting moved them by up to %.1f %%\n", worst,
              100.0 * moved);
  EXPECT_GT(moved, 0.01);  // the bed sorts: the later checks are not of the first bed
  for (const char* name : {"D16", "D20", "D30", "D40", "D65", "D75", "D84"})
    EXPECT_FALSE(zeb::test::has_kova_dataset(file, std::string("Simulation/") + name)) << name;
}
