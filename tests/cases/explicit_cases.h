// Whole runs of the explicit solver in process: the grid and card files are
// written into the test's directory, the program's set-up and the explicit
// set-up read them, the test may set the start level, and the loop steps as
// the explicit driver does.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cases/open_boundary_cases.h"
#include "core/run_stopped.h"
#include "explicit/exp_lib.h"
#include "support/run_program.h"

namespace zeb::expcase {

using bndcase::bid_text;
using bndcase::cart_text;
using bndcase::cell;

// The cards of an explicit case: step, duration, no ramp, frictionless
// unless the case adds friction, no wall friction.
inline std::string explicit_cards(double dt, double hours, int threads = 1) {
  std::ostringstream s;
  s.precision(10);
  s << "ZEB_VERSION 5.2\nGRID_FILE \"case.cart\"\nHYDRO_TIMESTEP " << dt << " sec\n"
    << "STARTING_DATE_TIME 2020-01-01 00:00:00 UTC\nDURATION_RUN " << hours << " hrs\n"
    << "DURATION_RAMP 0.0 hrs\nSOLUTION_SCHEME EXPLICIT\nNUM_THREADS " << threads << "\nUSE_WALL_FRICTION OFF\n";
  return s.str();
}

// Writes start levels, one per active cell in cell order, as an
// initial-condition file in dir (a super file naming one DEK ASCII dataset
// of water levels, "dam.sup") and returns the card that names it.
inline std::string start_level_card(const std::string& dir, const std::vector<double>& levels) {
  const std::size_t n = levels.size();
  std::ostringstream eta;
  eta << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nND " << n << "\nNC " << n
      << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  for (double e : levels) eta << e << "\n";
  eta << "ENDDS\n";
  zeb::test::write_file(dir + "/dam_eta.dat", eta.str());
  zeb::test::write_file(dir + "/dam.sup", "SUPER\nDATA    \"" + dir + "/dam_eta.dat\"\n");
  return "INITIAL_CONDITION_FILE \"" + dir + "/dam.sup\"\n";
}

// Set-up of an explicit case (the screen output swallowed); the model stands
// before its first step.
inline std::unique_ptr<Model> set_up(const std::string& dir, const std::string& cards, const std::string& cart,
                                     const std::vector<std::pair<std::string, std::string>>& files = {}) {
  auto m = bndcase::set_up(dir, cards, cart, files);
  testing::internal::CaptureStdout();
  m->exp.nup.nupdate = 20;
  m->exp.nup.nupdate_count = 20;
  m->exp.nup.update_now = true;
  exp_setup_tables_c(*m);
  exp_start_c(*m);
  testing::internal::GetCapturedStdout();
  return m;
}

// Set-up of a case from its card file, as the program sets it up on either
// grid family (the screen output swallowed); the model stands before its
// first step.  A set-up that stops throws RunStopped.
inline std::unique_ptr<Model> set_up_cards(const std::string& card_file) {
  auto m = std::make_unique<Model>();
  testing::internal::CaptureStdout();
  try {
    STEERING_DEFAULT(*m);
    GET_COM_ARG(*m, {card_file});
    PRINT_HEADER(*m);
    SOLUTION_SCHEME_OPTION(*m);
    PRESTART(*m);
    omp_set_num_threads(std::max(1, m->com.nthreads));
    m->exp.nup.nupdate = m->exp.nup.nupdate_count = 20;
    if (m->geo.igridtype == 1) exp_setup_tables_t(*m);
    else exp_setup_tables_c(*m);
    exp_start_c(*m);
  } catch (const RunStopped&) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
  return m;
}

// Start level eta(x, y) on every cell, ghosts included (at least the film of
// 0.9 hdry on ground above it), no flow.
inline void set_level(Model& m, const std::function<double(double, double)>& eta) {
  const float film = 0.9f * m.exp.g.hdry_exp;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    const float e = static_cast<float>(eta(m.geo.x(i), m.geo.y(i)));
    m.flow.eta(i) = e - m.geo.zb(i) <= film ? m.geo.zb(i) + film : e;
  }
  for (int k = 1; k <= m.geo.ncellsD - m.geo.ncells; ++k)
    m.flow.eta(m.geo.ncells + k) = m.flow.eta(m.exp.g.ghost_src_exp(k));
  m.exp.g.etan_exp = m.flow.eta;
}

// Steps while the run lasts; after_step(m) runs after each.  True when the
// run stopped with an error.
inline bool run(Model& m, const std::function<void(Model&)>& after_step = {}) {
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    while (m.com.stimet > m.com.ctime) {
      exp_step_c(m);
      if (after_step) after_step(m);
    }
  } catch (const RunStopped&) {
    stopped = true;
  }
  testing::internal::GetCapturedStdout();
  return stopped;
}

// A channel of nx x ny cells of dx on a bed falling eastward from 1 m below
// the datum at slope S, Manning's n, fed q [m^2/s] across its west column
// and held at the depth hn on its east column (a level string at zb + hn
// there), started at the depth hn at rest; `extra` cards are added.
inline std::unique_ptr<Model> normal_flow_channel(const std::string& dir, int nx, int ny, double dx, double S,
                                                  double n_man, double q, double hn, double dt, double hours,
                                                  const std::string& extra = "") {
  auto bed = [S](double x) { return -(1.0 + S * x); };
  std::ostringstream c;
  c.precision(10);
  c << explicit_cards(dt, hours) << "MANNINGS_N_CONSTANT " << n_man << "\n" << extra
    << "BOUNDARY_BEGIN\n  NAME River\n  CELLSTRING case.bid 1\n"
    << "  FLUX_BEGIN\n    FLUX_VALUE " << q * ny * dx << " m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n  NAME Outlet\n  CELLSTRING case.bid 2\n"
    << "  WSE_BEGIN\n    WSE_VALUE " << bed((nx - 0.5) * dx) + hn << " m\n  WSE_END\nBOUNDARY_END\n";
  std::vector<int> head, foot;
  for (int j = 1; j <= ny; ++j) {
    head.push_back(nx * (j - 1) + 1);
    foot.push_back(nx * j);
  }
  auto mp = set_up(dir, c.str(),
                   cart_text(nx, ny, static_cast<float>(dx), static_cast<float>(dx),
                             [&](double x, double) { return -bed(x); }),
                   {{"case.bid", bid_text({head, foot})}});
  EXPECT_EQ(mp->bnd.nbnd_q, 1);
  EXPECT_EQ(mp->bnd.nbnd_h, 1);
  set_level(*mp, [&](double x, double) { return bed(x) + hn; });
  return mp;
}

// Water volume of the active cells [m^3].
inline double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.ncells; ++i)
    v += static_cast<double>(m.geo.dx(i)) * m.geo.dy(i) * (static_cast<double>(m.flow.eta(i)) - m.geo.zb(i));
  return v;
}

}  // namespace zeb::expcase
