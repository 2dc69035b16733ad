// Whole runs with open boundaries, in process: a Cartesian grid file and a
// card file are written into the test's directory, the program's set-up
// sequence reads them, the test may then set the start state, and the time
// loop steps as the flow driver does (TIMING, FLOW_IMP, FLOW_UPDATE).
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "flow/flow_wetdry.h"
#include "interpolation/interp_lib.h"
#include "main/command_line.h"
#include "main/drivers.h"
#include "main/main_program.h"
#include "main/reports.h"
#include "main/subsystems.h"
#include "steering/steering.h"
#include "support/run_program.h"

namespace zeb::bndcase {

// A regular grid of nx x ny cells of dx x dy m; depth(x, y) [m, positive down]
// at the cell centres, x and y measured from the south-west corner.
inline std::string cart_text(int nx, int ny, float dx, float dy, const std::function<double(double, double)>& depth) {
  std::ostringstream s;
  s << "GRID_VERSION 1.0\nGRID_TYPE REGULAR\nGRID_ANGLE 0.0\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\n"
    << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s << dx << "\n";
  s << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) s << dy << "\n";
  s << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  s.precision(9);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) s << depth((i + 0.5) * dx, (j + 0.5) * dy) << "\n";
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// A ".bid" file of cell strings (full-grid cell numbers).
inline std::string bid_text(const std::vector<std::vector<int>>& strings) {
  std::ostringstream s;
  s << strings.size() << "\n";
  for (const auto& str : strings) {
    s << str.size() << "\n";
    for (int c : str) s << c << "\n";
  }
  return s.str();
}

// The cards every case shares, before its own.
inline std::string common_cards(double dt, double hours) {
  std::ostringstream s;
  s << "ZEB_VERSION 5.2\nGRID_FILE \"case.cart\"\nHYDRO_TIMESTEP " << dt << " sec\n"
    << "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " << hours << " hrs\n"
    << "DURATION_RAMP 0.0 hrs\nSOLUTION_SCHEME IMPLICIT\nNUM_THREADS 1\nUSE_WALL_FRICTION OFF\n";
  return s.str();
}

// Set-up of a case written into dir (case.zbcards, case.cart and the given
// extra files); the screen output is swallowed.
inline std::unique_ptr<Model> set_up(const std::string& dir, const std::string& cards, const std::string& cart,
                                     const std::vector<std::pair<std::string, std::string>>& files = {}) {
  zeb::test::write_file(dir + "/case.zbcards", cards + "END_PARAMETERS\n");
  zeb::test::write_file(dir + "/case.cart", cart);
  for (const auto& f : files) zeb::test::write_file(dir + "/" + f.first, f.second);
  auto m = std::make_unique<Model>();
  testing::internal::CaptureStdout();
  STEERING_DEFAULT(*m);
  GET_COM_ARG(*m, {dir + "/case.zbcards"});
  PRINT_HEADER(*m);
  SOLUTION_SCHEME_OPTION(*m);
  PRESTART(*m);
  testing::internal::GetCapturedStdout();
  omp_set_num_threads(std::max(1, m->com.nthreads));
  return m;
}

// Water level eta(x, y) [m] and zero velocity in every cell, ghosts included,
// as the start state; each cell holds the water under that level.
inline void set_level(Model& m, const std::function<double(double, double)>& eta) {
  auto& geo = m.geo;
  auto& flow = m.flow;
  for (int i = 1; i <= geo.ncellsD; ++i) {
    flow.p(i) = flow.grav * static_cast<float>(eta(geo.x(i), geo.y(i)));
    flow.h(i) = std::max(flow.hmin, flow.p(i) * flow.gravinv - geo.zb(i));
    flow.eta(i) = flow.p(i) * flow.gravinv;
    flow.u(i) = flow.v(i) = 0.0f;
  }
  flow.p1 = flow.p;
  flow.h1 = flow.h;
  flow.u1 = flow.u;
  flow.v1 = flow.v;
  flow_held_depths(m);
  DER_GRAD_EVAL(m, m.der.gcoef_wet, 0, flow.p, flow.dpx, flow.dpy);
  INTERP_SCAL_CELL2FACE(m, flow.p, 1, flow.pk, &flow.dpx, &flow.dpy);
  flow_face_depth_gradient(m);
}

// Steps while the run lasts; after_step(m) runs after each.  Returns the
// screen output of the steps.
inline std::string run(Model& m, const std::function<void(Model&)>& after_step = {}) {
  testing::internal::CaptureStdout();
  while (m.com.stimet > m.com.ctime) {
    TIMING(m);
    FLOW_IMP(m);
    if (after_step) after_step(m);
    FLOW_UPDATE(m);
  }
  return testing::internal::GetCapturedStdout();
}

// Water volume of the active cells [m^3].
inline double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    v += static_cast<double>(m.geo.areap(i)) * (static_cast<double>(m.flow.p(i)) / m.flow.grav - m.geo.zb(i));
  return v;
}

// The active cell at column i, row j (1-based) of a grid without land.
inline int cell(const Model& m, int i, int j) {
  const int full = m.geo.ni * (j - 1) + i;
  return m.geo.mapfull2act.allocated() ? m.geo.mapfull2act(full) : full;
}

}  // namespace zeb::bndcase
