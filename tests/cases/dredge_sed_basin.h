// The closed basin of the dredging runs with sediment transport: 20 x 3
// cells of 100 m under a steady westerly wind of 25 m/s, shoals along its
// sides, updated every 30 minutes for six hours, three operations at once:
//   1  SHALLOW over two target depths, depth trigger; SEQUENTIAL into a
//      UNIFORM area (thickness limit) and a SPECIFIED CELL area (depth
//      limit) that together hold less than the shoal;
//   2  SPECIFIED CELL from the middle of the berth, volume trigger 0;
//      PERCENT 50/30 into a UNIFORM area with a depth limit only (cells of
//      two depths) and a SPECIFIED CELL area;
//   3  SHALLOW in two abutting time periods, no placement area, through a
//      hard bottom.
#pragma once

#include <cstdio>

#include "cases/dredge_sed_run.h"

namespace zeb::dredgesed::basin {

inline constexpr int kNi = 20, kNj = 3, kFull = kNi * kNj;

inline int id(int i, int j) { return kNi * (j - 1) + i; }

// Depth [m] of column i (1..20), row j (1..3).
inline double basin_depth(int i, int j) {
  if (j == 1 && i >= 4 && i <= 8) return 1.2;    // the shoal
  if (j == 3 && i >= 12 && i <= 16) return 1.4;  // the berth
  return j == 2 ? 2.6 : 2.0;
}

inline std::string cart() {
  return cart_text(kNi, kNj, 100.0f, 100.0f, [](double x, double y) {
    return basin_depth(static_cast<int>(x / 100.0) + 1, static_cast<int>(y / 100.0) + 1);
  });
}

inline std::string wind_cards(double dt, double hours) {
  char b[512];
  std::snprintf(b, sizeof b,
                "ZEB_VERSION 5.2\nGRID_FILE \"case.cart\"\nHYDRO_TIMESTEP %g sec\n"
                "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN %g hrs\nDURATION_RAMP 0.25 hrs\n"
                "SOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nMANNINGS_N_CONSTANT 0.02\n"
                "WIND_SPEED_CURVE \"wind_speed.xys\"\nWIND_DIRECTION_CURVE \"wind_dir.xys\"\n",
                dt, hours);
  return b;
}

inline const char* kSand =
    "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.1 mm\nTRANSPORT_FORMULA WATANABE\n"
    "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.8\nCALC_MORPH_DURING_RAMP ON\n";

inline const char* kOps = R"(DREDGE_UPDATE_INTERVAL 30 min
DREDGE_OPERATION_BEGIN
  NAME Shoal
  DREDGE_BEGIN
    DEPTH_DATASET "shoal.txt"
    START_METHOD SHALLOW
    DREDGE_RATE 240000
    TRIGGER_METHOD DEPTH
    TRIGGER_DEPTH 2.4 m
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "p1.txt"
    PLACEMENT_METHOD UNIFORM
    THICKNESS_LIMIT 0.1 m
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "p2.txt"
    PLACEMENT_METHOD "SPECIFIED CELL"
    START_CELL 41
    DEPTH_LIMIT 1.5
  PLACEMENT_END
DREDGE_OPERATION_END
DREDGE_OPERATION_BEGIN
  NAME Berth
  DREDGE_BEGIN
    DEPTH_DATASET "berth.txt"
    START_METHOD "SPECIFIED CELL"
    START_CELL 54
    DREDGE_RATE 144000
    TRIGGER_METHOD VOLUME
    TRIGGER_VOLUME 0
    DISTRIBUTION PERCENT
  DREDGE_END
  PLACEMENT_BEGIN
    AREA "b1.txt"
    PLACEMENT_METHOD UNIFORM
    DEPTH_LIMIT 1.8
    DISTRIBUTION_PERCENTAGE 50
  PLACEMENT_END
  PLACEMENT_BEGIN
    AREA "b2.txt"
    PLACEMENT_METHOD "SPECIFIED CELL"
    START_CELL 20
    THICKNESS_LIMIT 0.3
    DISTRIBUTION_PERCENTAGE 30
  PLACEMENT_END
DREDGE_OPERATION_END
DREDGE_OPERATION_BEGIN
  NAME Periods
  DREDGE_BEGIN
    DEPTH_DATASET "periods.txt"
    START_METHOD SHALLOW
    DREDGE_RATE 48000
    TRIGGER_METHOD TIME_PERIODS
    TRIGGER_TIME_PERIODS 2 1.0 2.5 2.5 4.0
  DREDGE_END
DREDGE_OPERATION_END
)";

inline std::vector<std::pair<std::string, std::string>> files(const std::vector<std::pair<int, float>>& hardbottom) {
  std::vector<std::pair<int, float>> shoal, berth, periods;
  for (int i = 4; i <= 8; ++i) shoal.push_back({id(i, 1), i <= 6 ? 2.0f : 2.4f});
  for (int i = 12; i <= 16; ++i) berth.push_back({id(i, 3), 2.0f});
  for (int i = 11; i <= 13; ++i) periods.push_back({id(i, 1), 2.5f});
  std::string hb = std::to_string(kFull) + " 1\n";
  for (int c = 1; c <= kFull; ++c) {
    float v = -999.0f;
    for (auto [h, d] : hardbottom)
      if (h == c) v = d;
    hb += std::to_string(v) + "\n";
  }
  return {{"wind_speed.xys", "XYS 1 1 \"wind speed\"\n0.0 25.0\n"},
          {"wind_dir.xys", "XYS 2 1 \"wind direction\"\n0.0 270.0\n"},
          {"shoal.txt", marks(kFull, shoal)},
          {"p1.txt", marks(kFull, {{id(1, 2), 1}, {id(2, 2), 1}})},
          {"p2.txt", marks(kFull, {{id(1, 3), 1}, {id(2, 3), 1}, {id(3, 3), 1}, {id(4, 3), 1}})},
          {"berth.txt", marks(kFull, berth)},
          {"b1.txt", marks(kFull, {{id(17, 2), 1}, {id(18, 2), 1}, {id(19, 2), 1}, {id(17, 3), 1}})},
          {"b2.txt", marks(kFull, {{id(18, 1), 1}, {id(19, 1), 1}, {id(20, 1), 1}})},
          {"periods.txt", marks(kFull, periods)},
          {"hardbottom.txt", hb}};
}

inline std::vector<OpSpec> specs() {
  return {{{id(4, 1), id(5, 1), id(6, 1), id(7, 1), id(8, 1)},
           {{id(1, 2), id(2, 2)}, {id(1, 3), id(2, 3), id(3, 3), id(4, 3)}},
           {}},
          {{id(12, 3), id(13, 3), id(14, 3), id(15, 3), id(16, 3)},
           {{id(17, 2), id(18, 2), id(19, 2), id(17, 3)}, {id(18, 1), id(19, 1), id(20, 1)}},
           {}},
          {{id(11, 1), id(12, 1), id(13, 1)}, {}, {{1.0f, 2.5f}, {2.5f, 4.0f}}}};
}

// Three size classes in six layers 3.5 m deep in all, each layer of its own
// composition, so that every cut (at most 1.2 m) stays within the stack and
// takes a mixture that changes with its depth.
inline const char* kGraded =
    "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4\nTRANSPORT_FORMULA WATANABE\n"
    "A_COEFFICIENT_WATANABE 2.0\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.8\nCALC_MORPH_DURING_RAMP ON\n"
    "BED_LAYERS_MAX_NUMBER 6\nMIXING_LAYER_CONSTANT_THICKNESS 0.1 m\nBED_LAYERS_MIN_THICKNESS 0.05 m\n"
    "BED_LAYERS_MAX_THICKNESS 1.0 m\n"
    "BED_LAYER_BEGIN\n  LAYER 1\n  THICKNESS 0.4 m\n  FRACTIONS 3 20 30 50\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\n  LAYER 2\n  THICKNESS 0.3 m\n  FRACTIONS 3 50 30 20\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\n  LAYER 3\n  THICKNESS 0.3 m\n  FRACTIONS 3 10 80 10\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\n  LAYER 4\n  THICKNESS 0.5 m\n  FRACTIONS 3 70 20 10\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\n  LAYER 5\n  THICKNESS 1.0 m\n  FRACTIONS 3 30 30 40\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\n  LAYER 6\n  THICKNESS 1.0 m\n  FRACTIONS 3 40 40 20\nBED_LAYER_END\n";

// The basin's three operations over a bed of three classes: every update
// closes the ledgers of dredge_sed_run.h, each class's among them.  With
// sediment_step the sediment step runs between the updates (a whole run);
// without it the bed moves by dredging alone.
inline void run_three_classes(const std::string& dir, bool sediment_step) {
  auto mp = bndcase::set_up(dir, wind_cards(120.0, 6.0) + kGraded + "HARDBOTTOM_DATASET \"hardbottom.txt\"\n" + kOps,
                            cart(), files({{id(12, 1), 2.1f}, {id(10, 2), 2.9f}}));
  Model& m = *mp;
  ASSERT_EQ(m.sed.nsed, 3);
  ASSERT_FALSE(m.sed.singlesize);
  ASSERT_EQ(m.dredge.ndredge_operations, 3);
  double stack = 0.0;
  for (int l = 1; l <= m.sed.db.size(2); ++l) stack += m.sed.db(1, l);
  std::printf("layers: %d, stack %.3f m thick\n", static_cast<int>(m.sed.db.size(2)), stack);
  ASSERT_GT(stack, 1.5) << "the cuts stay within the stack";
  Tally tally;
  ASSERT_TRUE(run_checked(m, specs(), tally, sediment_step));
  std::printf("updates %d; dredging updates per operation %d %d %d; class ledgers closed %d\n", tally.updates,
              tally.dredging[0], tally.dredging[1], tally.dredging[2], tally.class_checks);
  EXPECT_EQ(tally.updates, 12);
  EXPECT_GE(tally.dredging[0], 10);
  EXPECT_GE(tally.dredging[1], 10);
  EXPECT_EQ(tally.dredging[2], 6);
  EXPECT_GE(tally.class_checks, 26);
}

}  // namespace zeb::dredgesed::basin
