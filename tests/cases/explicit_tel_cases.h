// Whole runs of the explicit solver on telescoping grids, in process: a grid
// of square cells (a coarse lattice with 2:1 refined patches) is written as a
// ".tel" file beside the card file, the program's set-up and the explicit
// telescoping set-up read them, the test may set the start level, and the
// loop steps as the telescoping driver does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cases/explicit_cases.h"
#include "support/grids.h"

namespace zeb::expcase {

// A coarse lattice of nx x ny squares of side h from the origin; the coarse
// cells where refine(i, j) (1-based) holds are split into four.  depth(x, y)
// at the cell centres [m, positive down; -999 land].  Cells are numbered
// coarse first, row by row, then the fine ones row by row over the fine
// lattice, so a grid without refinement is numbered as the Cartesian grid.
struct TelGrid {
  int nx = 0, ny = 0;
  float h = 0.0f;
  std::vector<testgrids::TelCell> cells;
  // The cell (1-based) whose square holds the point, 0 for none.
  int at(double x, double y) const {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const auto& c = cells[k];
      if (x >= c.x0 && x < c.x0 + c.size && y >= c.y0 && y < c.y0 + c.size) return static_cast<int>(k) + 1;
    }
    return 0;
  }
  // The cells (1-based, ascending) whose squares lie inside [x0, x1] x [y0, y1].
  std::vector<int> within(double x0, double y0, double x1, double y1) const {
    std::vector<int> r;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const auto& c = cells[k];
      if (c.x0 >= x0 && c.y0 >= y0 && c.x0 + c.size <= x1 && c.y0 + c.size <= y1) r.push_back(static_cast<int>(k) + 1);
    }
    return r;
  }
  std::string text() const { return testgrids::tel_file_text(testgrids::tel_records(cells)); }
};

inline TelGrid tel_grid(int nx, int ny, float h, const std::function<bool(int, int)>& refine,
                        const std::function<double(double, double)>& depth) {
  TelGrid g{nx, ny, h, {}};
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      if (refine(i, j)) continue;
      const float x0 = h * static_cast<float>(i - 1), y0 = h * static_cast<float>(j - 1);
      g.cells.push_back({x0, y0, h, static_cast<float>(depth(x0 + 0.5 * h, y0 + 0.5 * h))});
    }
  const float s = 0.5f * h;
  for (int j = 1; j <= 2 * ny; ++j)
    for (int i = 1; i <= 2 * nx; ++i) {
      if (!refine((i + 1) / 2, (j + 1) / 2)) continue;
      const float x0 = s * static_cast<float>(i - 1), y0 = s * static_cast<float>(j - 1);
      g.cells.push_back({x0, y0, s, static_cast<float>(depth(x0 + 0.5 * s, y0 + 0.5 * s))});
    }
  return g;
}

// 12 x 8 cells of 100 m, columns 4-9 of rows 3-6 refined to 50 m; beds in
// eighths of a metre, a land cell, a dry island among the coarse cells and
// one inside the patch.
inline TelGrid lake_grid() {
  return tel_grid(
      12, 8, 100.0f, [](int i, int j) { return i >= 4 && i <= 9 && j >= 3 && j <= 6; },
      [](double x, double y) {
        const int i = static_cast<int>(x / 50.0), j = static_cast<int>(y / 50.0);  // 50 m lattice
        if (i / 2 == 1 && j / 2 == 6) return -999.0;                               // land
        if (i / 2 == 10 && j / 2 == 1) return -0.5;                                // coarse island
        if (i == 12 && j == 9) return -0.25;                                       // fine island
        return 2.0 + ((i + 3 * j) % 9) / 8.0;
      });
}

// The cards of explicit_cards with the grid file "case.tel".
inline std::string tel_cards(double dt, double hours, int threads = 1) {
  std::string c = explicit_cards(dt, hours, threads);
  c.replace(c.find("\"case.cart\""), 11, "\"case.tel\"");
  return c;
}

// Set-up of a telescoping case; the model stands before its first step.
inline std::unique_ptr<Model> set_up_tel(const std::string& dir, const std::string& cards, const TelGrid& grid,
                                         std::vector<std::pair<std::string, std::string>> files = {}) {
  files.push_back({"case.tel", grid.text()});
  auto m = bndcase::set_up(dir, cards, "", files);
  EXPECT_EQ(m->geo.igridtype, 1) << "the grid was not read as telescoping";
  testing::internal::CaptureStdout();
  m->exp.nup.nupdate = 20;
  m->exp.nup.nupdate_count = 20;
  m->exp.nup.update_now = true;
  exp_setup_tables_t(*m);
  exp_start_c(*m);
  testing::internal::GetCapturedStdout();
  return m;
}

// Start level eta(x, y) on the active cells (at least a film of 0.9 hdry on
// ground above it), ghosts from their cells, no flow.
inline void set_level_tel(Model& m, const std::function<double(double, double)>& eta) {
  const float film = 0.9f * m.exp.g.hdry_exp;
  for (int i = 1; i <= m.geo.ncells; ++i) {
    const float e = static_cast<float>(eta(m.geo.x(i), m.geo.y(i)));
    m.flow.eta(i) = e - m.geo.zb(i) <= film ? m.geo.zb(i) + film : e;
  }
  for (int k = 1; k <= m.exp.g.nghost_tel; ++k)
    m.flow.eta(m.exp.g.tel_ghost_pair(2, k)) = m.flow.eta(m.exp.g.tel_ghost_pair(1, k));
  m.exp.g.etan_exp = m.flow.eta;
}

// Steps while the run lasts; after_step(m) runs after each.  True when the
// run stopped with an error; the screen output of the steps in *screen.
inline bool run_tel(Model& m, const std::function<void(Model&)>& after_step = {}, std::string* screen = nullptr) {
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    while (m.com.stimet > m.com.ctime) {
      exp_step_t(m);
      if (after_step) after_step(m);
    }
  } catch (const RunStopped&) {
    stopped = true;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  if (screen) *screen = out;
  return stopped;
}

// The grid families of the whole-run cases: a lattice of nx x ny squares of
// side h, set up as a Cartesian grid, or as a telescoping grid with the
// squares where refine(i, j) holds (1-based) split into four.
struct Family {
  const char* name;
  bool tel;
};
inline const Family kFamilies[] = {{"cartesian", false}, {"telescoping", true}};

struct Lattice {
  int nx, ny;
  float h;
  std::function<bool(int, int)> refine;
  std::function<double(double, double)> depth;
  TelGrid grid(const Family& f) const {
    return tel_grid(nx, ny, h, f.tel ? refine : [](int, int) { return false; }, depth);
  }
};

// Set-up of a case on the lattice in the given family (cards as
// explicit_cards writes them).
inline std::unique_ptr<Model> family_set_up(const Family& f, const std::string& dir, std::string cards,
                                            const Lattice& l,
                                            const std::vector<std::pair<std::string, std::string>>& files) {
  if (!f.tel) return set_up(dir, cards, cart_text(l.nx, l.ny, l.h, l.h, l.depth), files);
  cards.replace(cards.find("\"case.cart\""), 11, "\"case.tel\"");
  return set_up_tel(dir, cards, l.grid(f), files);
}

// Steps while the run lasts, as the family's driver does (see run).
inline bool family_run(const Family& f, Model& m, const std::function<void(Model&)>& after_step) {
  return f.tel ? run_tel(m, after_step) : run(m, after_step);
}

// Largest |q| over the current fluxes of all x and y faces [m^2/s].
inline double tel_qmax(const Model& m) {
  double q = 0.0;
  const auto& t = m.exp.tel;
  for (int f = 0; f <= t.nfacex_tel; ++f) q = std::max(q, std::fabs(static_cast<double>(t.qx_tel(f))));
  for (int f = 0; f <= t.nfacey_tel; ++f) q = std::max(q, std::fabs(static_cast<double>(t.qy_tel(f))));
  return q;
}

}  // namespace zeb::expcase
