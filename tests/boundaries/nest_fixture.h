// Parent simulations written by the tests: KOVA grid files and solution files
// through the KOVA writer, parent card files, ADCIRC text by hand, and a
// child run set up from its card file (cases/open_boundary_cases.h) whose
// boundaries are then evaluated at chosen times.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "boundaries/nest_lib.h"
#include "cases/open_boundary_cases.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "support/run_program.h"
#include "support/stop_text.h"

namespace zeb::nesttest {

// A Cartesian KOVA grid file: group "Grid" with CoordsI, CoordsJ (far edges
// of the columns and rows), "Grid/PROPERTIES/CellTypes" and the depths as
// the dataset "Grid/Datasets/Depth".
inline void kova_grid(const std::string& file, const std::vector<double>& ci, const std::vector<double>& cj,
                      const std::vector<int>& types, const std::vector<float>& depths) {
  int err = 0;
  hid_t fid = -1, gid = -1, pid = -1, did = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0) << file;
  KV_CREATE_GROUP_FOR_GRID(fid, "Grid", gid, err);
  ASSERT_GE(err, 0);
  KV_SET_GRID_COORDS_I(gid, static_cast<int>(ci.size()), ci.data(), err);
  KV_SET_GRID_COORDS_J(gid, static_cast<int>(cj.size()), cj.data(), err);
  KV_CREATE_PROPERTY_GROUP(gid, pid, err);
  KV_WRITE_PROPERTY_INT(pid, "CellTypes", static_cast<int>(types.size()), types.data(), -1, err);
  ASSERT_GE(err, 0);
  KV_CLOSE_GROUP(pid, err);
  KV_CLOSE_GROUP(gid, err);
  if (!depths.empty()) {
    KV_CREATE_SCALAR_DATASET(fid, "Grid/Datasets/Depth", "m", "Hours", -1, did, err);
    ASSERT_GE(err, 0);
    KV_WRITE_SCALAR_TIMESTEP(did, 0.0, static_cast<int>(depths.size()), depths.data(), err);
    KV_CLOSE_GROUP(did, err);
  }
  KV_CLOSE_FILE(fid, err);
}

// A uniform Cartesian KOVA grid of ni x nj cells of d m, all water.
inline void kova_block(const std::string& file, int ni, int nj, double d, float depth = 10.0f) {
  std::vector<double> ci, cj;
  for (int i = 1; i <= ni; ++i) ci.push_back(i * d);
  for (int j = 1; j <= nj; ++j) cj.push_back(j * d);
  kova_grid(file, ci, cj, std::vector<int>(static_cast<std::size_t>(ni * nj), 1),
            std::vector<float>(static_cast<std::size_t>(ni * nj), depth));
}

// A solution dataset at path, of levels [m] (components 1) or velocities
// [m/s] (components 2): one step per time [h], values(step) (for a vector
// u1, v1, u2, v2, ...).
inline void kova_solution(const std::string& file, const std::string& path, const std::vector<double>& times,
                          const std::function<std::vector<float>(int)>& values, int components, bool create) {
  int err = 0;
  hid_t fid = -1, gid = -1;
  if (create) KV_CREATE_FILE(file, true, fid, err);
  else KV_OPEN_FILE(file, false, fid, err);
  ASSERT_GE(err, 0) << file;
  if (components == 1) KV_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", -1, gid, err);
  else KV_CREATE_VECTOR_DATASET(fid, path, "m/s", "Hours", -1, gid, err);
  ASSERT_GE(err, 0) << path;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const auto v = values(static_cast<int>(k) + 1);
    const int n = static_cast<int>(v.size()) / components;
    if (components == 1) KV_WRITE_SCALAR_TIMESTEP(gid, times[k], n, v.data(), err);
    else KV_WRITE_VECTOR_TIMESTEP(gid, times[k], n, components, v.data(), err);
    ASSERT_GE(err, 0);
  }
  KV_CLOSE_GROUP(gid, err);
  KV_CLOSE_FILE(fid, err);
}

// A scalar solution dataset at path: one step per time [h], values(step).
inline void kova_scalar(const std::string& file, const std::string& path, const std::vector<double>& times,
                        const std::function<std::vector<float>(int)>& values, bool create = true) {
  kova_solution(file, path, times, values, 1, create);
}

// A vector solution dataset: values(step) gives u1, v1, u2, v2, ...
inline void kova_vector(const std::string& file, const std::string& path, const std::vector<double>& times,
                        const std::function<std::vector<float>(int)>& values, bool create = true) {
  kova_solution(file, path, times, values, 2, create);
}

inline std::vector<double> hours(int n, double first = 0.0) {
  std::vector<double> t;
  for (int k = 0; k < n; ++k) t.push_back(first + k);
  return t;
}

// The parent card file of a KOVA grid "parent_grid.h5".
inline std::string parent_cards(const std::string& extra = "",
                                const std::string& start = "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\n") {
  return "GRID_FILE parent_grid.h5\nGRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n" + start + extra;
}

// A child boundary block on string 1 of case.bid fed by parent.zbcards.
inline std::string nested_block(int order, bool vel, const std::string& parent_extra = "",
                                const std::string& wse_extra = "", const std::string& vel_extra = "") {
  std::ostringstream s;
  s << "BOUNDARY_BEGIN\n  CELLSTRING case.bid 1\n  WSE_BEGIN\n    WSE_NEST\n    TIME_INTERP_ORDER " << order << "\n"
    << wse_extra << "  WSE_END\n";
  if (vel) s << "  VEL_BEGIN\n    VEL_NEST\n" << vel_extra << "  VEL_END\n";
  s << "  PARENT_BEGIN\n    CONTROL_FILE parent.zbcards\n    ORDER " << order << "\n" << parent_extra
    << "  PARENT_END\nBOUNDARY_END\n";
  return s.str();
}

// Child set-up from its cards: grid case.cart (nx x ny cells of d m), the
// boundary strings of the listed full-grid cells, and the given files.  When
// the set-up stops, the model is null and `screen` holds what was written.
inline std::unique_ptr<Model> child(const std::string& dir, const std::string& cards, int nx, int ny, float d,
                                    const std::vector<std::vector<int>>& strings,
                                    const std::vector<std::pair<std::string, std::string>>& files = {},
                                    std::string* screen = nullptr, float azimuth_card = 0.0f,
                                    const std::string& origin_cards = "") {
  std::string cart = bndcase::cart_text(nx, ny, d, d, [](double, double) { return 10.0; });
  if (!origin_cards.empty()) {
    const std::string o = "GRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n";
    cart.replace(cart.find(o), o.size(), origin_cards);
  }
  if (azimuth_card != 0.0f) {
    const auto at = cart.find("GRID_ANGLE 0.0");
    cart.replace(at, 14, "GRID_ANGLE " + std::to_string(azimuth_card));
  }
  zeb::test::write_file(dir + "/case.zbcards", bndcase::common_cards(60.0, 10.0) + cards + "END_PARAMETERS\n");
  zeb::test::write_file(dir + "/case.cart", cart);
  zeb::test::write_file(dir + "/case.bid", bndcase::bid_text(strings));
  for (const auto& f : files) zeb::test::write_file(dir + "/" + f.first, f.second);
  auto m = std::make_unique<Model>();
  ::testing::internal::CaptureStdout();
  try {
    STEERING_DEFAULT(*m);
    GET_COM_ARG(*m, {dir + "/case.zbcards"});
    PRINT_HEADER(*m);
    SOLUTION_SCHEME_OPTION(*m);
    PRESTART(*m);
  } catch (const RunStopped&) {
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (screen) *screen = out;
    else ADD_FAILURE() << "the set-up stopped:\n" << out;
    return nullptr;
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (screen) *screen = out;
  omp_set_num_threads(1);
  return m;
}

// The boundary values at time t [h] (ramp 1).
inline void eval_at(Model& m, float t) {
  m.com.timehrs = t;
  m.com.ramp = 1.0f;
  BND_EVAL(m);
}

// Runs f with the screen output swallowed; a stop is a test failure.
inline void quiet(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const RunStopped&) {
    ADD_FAILURE() << "stopped:\n" << ::testing::internal::GetCapturedStdout();
    return;
  }
  ::testing::internal::GetCapturedStdout();
}

// The message written when the set-up stops.
using test::stop_text;

}  // namespace zeb::nesttest
