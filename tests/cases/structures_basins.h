// Two closed basins joined only by a hydraulic structure, for the whole runs
// of salt and sediment through the structures: 11 x 3 cells of 100 m, 2 m
// deep; column 6 is land but for its middle cell (full id 17), which holds a
// method-1 tide gate or weir (for two structures: its south and north cells,
// 6 and 28, instead); for the culvert the whole column is land and the
// culvert joins cells 16 and 18; a rubble mound fills the column.  The west
// basin starts 0.5 m above the east one, so water crosses west to east.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "core/run_stopped.h"

namespace zeb::bndcase {

struct BasinCase {
  const char* name;
  std::string cards;
  int open_cells;  // cells of column 6 that are not land: 0, 1 (middle), 2 (south and north), 3 (all)
  double hours = 1.0;  // length of the run
};

inline std::vector<BasinCase> basin_cases() {
  return {
      {"gate, method 1", "TIDE_GATE 1 1 17 1 2 0.6 0.6 0.2 -2.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n", 1},
      {"weir, method 1", "WEIR 1 1 17 1 2 1 0.5 0.5 0.3 1\n", 1},
      {"culvert", "CULVERT 1 16 18 2 0 2 1.5 -1.9 -1.9 12 0.5 0.5 0.5 0.5 0.04 0.02 0 180\n", 0},
  };
}

inline const char* kBasinMound =
    "RUBBLE_MOUND_BEGIN\nCELL_IDS 3 6 17 28\nROCK_DIAMETER_CONSTANT 1.0\nSTRUCTURE_POROSITY_CONSTANT 0.4\n"
    "STRUCTURE_BASE_DEPTH_CONSTANT 2.0\nFORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";

// Whether cell i lies in the structure column.
inline bool basin_column6(const Model& m, int i) { return std::lround(m.geo.x(i) / 100.0 - 0.5) == 5; }

// The case set up in its own directory from the common cards, the
// transport cards and the structure's, at rest with the west basin 0.5 m up.
inline std::unique_ptr<Model> basins(const std::string& name, const std::string& transport,
                                     const std::string& structure, int open_cells, double hours) {
  const std::string dir = zeb::test::fresh_dir(name);
  auto depth = [open_cells](double x, double y) {
    const int row = static_cast<int>(y / 100.0) + 1;
    const bool open = open_cells == 3 || (open_cells == 1 && row == 2) || (open_cells == 2 && row != 2);
    return x > 500.0 && x < 600.0 && !open ? -999.0 : 2.0;
  };
  auto m = set_up(dir, common_cards(30.0, hours) + transport + structure, cart_text(11, 3, 100.0f, 100.0f, depth));
  set_level(*m, [](double x, double) { return x < 500.0 ? 0.5 : 0.0; });
  return m;
}

// Steps to the end of the run: TIMING, FLOW_IMP, transport(m), after(m),
// FLOW_UPDATE.  False, with the end of the screen output reported, when the
// run stopped.
inline bool run_basins(Model& m, const std::function<void(Model&)>& transport,
                       const std::function<void(Model&)>& after) {
  testing::internal::CaptureStdout();
  try {
    while (m.com.stimet > m.com.ctime) {
      TIMING(m);
      FLOW_IMP(m);
      transport(m);
      after(m);
      FLOW_UPDATE(m);
    }
  } catch (const RunStopped&) {
    const std::string out = testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "the run stopped:\n" << out.substr(out.size() > 800 ? out.size() - 800 : 0);
    return false;
  }
  testing::internal::GetCapturedStdout();
  return true;
}

// Water [m^3] and amount [value m^3] of a scalar c(i) in the west or east
// basin (structure column left out).
struct BasinHeld {
  double water = 0.0, amount = 0.0;
};
inline BasinHeld basin_held(const Model& m, bool west, const std::function<double(int)>& c) {
  BasinHeld r;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    if (basin_column6(m, i) || (m.geo.x(i) < 500.0) != west) continue;
    const double w = static_cast<double>(m.geo.areap(i)) * m.flow.h(i);
    r.water += w;
    r.amount += w * c(i);
  }
  return r;
}

}  // namespace zeb::bndcase
