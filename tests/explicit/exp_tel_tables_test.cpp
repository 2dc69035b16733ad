// The telescoping tables of the explicit solver: invariants on every
// telescoping fixture and the example grid, hand-worked stencils and weights
// of a 2:1 patch, and a uniform grid set up as Cartesian and as telescoping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"
#include "geospatial/geo_tel.h"
#include "support/run_program.h"

namespace zeb {
namespace {

using testgrids::TelCell;

// ---- Fixtures ------------------------------------------------------------------

// 3 x 3 cells of 20 m, the centre one refined into four 10 m cells.  Cell
// numbers: C1..C3 south row, C4 west and C5 east of the patch, C6..C8 north
// row, then the fine cells F1 (south-west), F2, F3, F4 (north-east).
std::vector<TelCell> patch_cells() {
  std::vector<TelCell> c;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1) c.push_back({20.0f * i, 20.0f * j, 20.0f, 2.0f});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) c.push_back({20.0f + 10.0f * i, 20.0f + 10.0f * j, 10.0f, 2.0f});
  return c;
}
enum { C1 = 1, C2, C3, C4, C5, C6, C7, C8, F1, F2, F3, F4 };

// The patch with the south-west and north-east coarse cells refined as
// well: the coarse cell east of the patch has two finer north neighbours
// (G1 west, G2 east), the one west of it two finer south neighbours (K4
// east, K3 west).
std::vector<TelCell> double_patch_cells() {
  std::vector<TelCell> c;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i + j != 0 && !(i == 1 && j == 1) && !(i == 2 && j == 2)) c.push_back({20.0f * i, 20.0f * j, 20.0f, 2.0f});
  for (float x0 : {20.0f, 40.0f, 0.0f})
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) c.push_back({x0 + 10.0f * i, x0 + 10.0f * j, 10.0f, 2.0f});
  return c;
}
// Numbers in double_patch_cells: coarse C2 C3 C4 C5 C6 C7 = 1..6, centre
// patch F1..F4 = 7..10, north-east patch 11..14, south-west patch 15..18.
enum { D_C4 = 3, D_C5 = 4, D_F1 = 7, D_F4 = 10, D_G1 = 11, D_G2 = 12, D_K3 = 17, D_K4 = 18 };

// A uniform grid of ni x nj cells of `size`, row by row from the south, with
// land where `land` says.
std::vector<TelCell> uniform_cells(int ni, int nj, float size, const std::vector<int>& land = {}) {
  std::vector<TelCell> c;
  for (int j = 0; j < nj; ++j)
    for (int i = 0; i < ni; ++i) {
      const bool dry = std::find(land.begin(), land.end(), j * ni + i + 1) != land.end();
      c.push_back({size * i, size * j, size, dry ? -999.0f : 1.0f + 0.1f * i});
    }
  return c;
}

// The set-up of the telescoping tables on a model whose grid is built; the
// screen output of the set-up is returned.
std::string set_up_tel(Model& m) {
  testing::internal::CaptureStdout();
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  return testing::internal::GetCapturedStdout();
}

// Face of the given axis between two cells (1: east/north, 2: west/south).
int face_between(const Model& m, bool x, int c1, int c2) {
  const auto& t = m.exp.tel;
  const auto& cells = x ? t.tel_xface_cells : t.tel_yface_cells;
  const int n = x ? t.nfacex_tel : t.nfacey_tel;
  for (int f = 1; f <= n; ++f)
    if (cells(1, f) == c1 && cells(2, f) == c2) return f;
  return -1;
}
int xf(const Model& m, int e, int w) { return face_between(m, true, e, w); }
int yf(const Model& m, int n, int s) { return face_between(m, false, n, s); }

// ---- Invariants ------------------------------------------------------------------

// Every breach of the invariants of the telescoping tables, one line each.
std::vector<std::string> invariant_breaches(const Model& m) {
  std::vector<std::string> out;
  const auto& t = m.exp.tel;
  const auto& g = m.exp.g;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  auto say = [&](const std::string& s) { out.push_back(s); };
  for (int axis = 0; axis < 2; ++axis) {
    const bool x = axis == 0;
    const char* name = x ? "x" : "y";
    const int n = x ? t.nfacex_tel : t.nfacey_tel;
    const auto& cells = x ? t.tel_xface_cells : t.tel_yface_cells;
    const auto& bnd = x ? t.tel_xface_bnd : t.tel_yface_bnd;
    const auto& ds = x ? t.dsx_tel : t.dsy_tel;
    const std::array<int, 4> sl = x ? std::array<int, 4>{3, 4, 7, 8} : std::array<int, 4>{1, 2, 5, 6};
    // Interior faces: exactly one slot of each of the two cells.
    for (int f = 1; f <= n; ++f) {
      if (bnd(f)) continue;
      for (int e = 1; e <= 2; ++e) {
        int hits = 0;
        for (int s = 1; s <= 8; ++s) hits += t.tel_cellface(s, cells(e, f)) == f && std::count(sl.begin(), sl.end(), s);
        if (hits != 1)
          say(std::string(name) + " face " + std::to_string(f) + ": in " + std::to_string(hits) + " slots of cell " +
              std::to_string(cells(e, f)) + ", expected 1");
      }
    }
    // Face lengths on each side sum to the cell's size across it.
    for (int c = 1; c <= ncells; ++c)
      for (int side = 0; side < 2; ++side) {
        const float sum = ds(t.tel_cellface(sl[2 * side], c)) + ds(t.tel_cellface(sl[2 * side + 1], c));
        const float want = x ? geo.dy(c) : geo.dx(c);
        if (sum != want)
          say(std::string(name) + " faces of cell " + std::to_string(c) + " side " + std::to_string(sl[2 * side]) +
              ": lengths sum to " + std::to_string(sum) + ", expected " + std::to_string(want));
      }
    // Every face regular or interface, never both.
    std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
    const auto& reg = x ? t.xreg_tel : t.yreg_tel;
    const auto& itf = x ? t.xint_tel : t.yint_tel;
    for (int f : reg) ++seen[static_cast<std::size_t>(f)];
    for (int f : itf) ++seen[static_cast<std::size_t>(f)];
    for (int f = 1; f <= n; ++f)
      if (seen[static_cast<std::size_t>(f)] != 1)
        say(std::string(name) + " face " + std::to_string(f) + " is in " + std::to_string(seen[f]) +
            " class lists, expected 1");
    // Element 0 of every face array is 0.
    for (const Array<float>* a : x ? std::vector<const Array<float>*>{&t.qx_tel, &t.qxn_tel, &t.dsx_tel, &t.uf_tel,
                                                                      &t.advxy_tel, &t.cfluxx_tel, &t.sedqx_tel,
                                                                      &t.salqx_tel}
                                   : std::vector<const Array<float>*>{&t.qy_tel, &t.qyn_tel, &t.dsy_tel, &t.vf_tel,
                                                                      &t.advyx_tel, &t.cfluxy_tel, &t.sedqy_tel,
                                                                      &t.salqy_tel})
      if ((*a)(0) != 0.0f) say(std::string(name) + " face array: element 0 is " + std::to_string((*a)(0)));
    for (const Array<int>* a : x ? std::vector<const Array<int>*>{&t.tel_xface_bnd, &t.tel_xface_same,
                                                                  &t.tel_xface_wside, &t.tel_xface_wet}
                                 : std::vector<const Array<int>*>{&t.tel_yface_bnd, &t.tel_yface_same,
                                                                  &t.tel_yface_sside, &t.tel_yface_wet})
      if ((*a)(0) != 0) say(std::string(name) + " face flag: element 0 is " + std::to_string((*a)(0)));
    const auto& st = x ? t.tel_xface_stencil : t.tel_yface_stencil;
    const auto& al = x ? t.tel_xface_xnbr : t.tel_yface_ynbr;
    const auto& wg = x ? t.tel_xface_wgt : t.tel_yface_wgt;
    const auto& ad = x ? t.advxx_tel : t.advyy_tel;
    for (int k = 1; k <= 8; ++k)
      if (st(k, 0) != 0) say(std::string(name) + " stencil of face 0 is not 0");
    for (int k = 1; k <= 4; ++k)
      if (cells(k, 0) != 0 || al(k, 0) != 0 || wg(k, 0) != 0.0f)
        say(std::string(name) + " cells, neighbours or weights of face 0 are not 0");
    for (int k = 1; k <= 2; ++k)
      if (ad(k, 0) != 0.0f) say(std::string(name) + " momentum flux of face 0 is not 0");
  }
  // Every active cell simple or joint, never both.
  std::vector<int> seen(static_cast<std::size_t>(ncells) + 1, 0);
  for (int c : t.simple_tel) ++seen[static_cast<std::size_t>(c)];
  for (int c : t.joint_tel) ++seen[static_cast<std::size_t>(c)];
  for (int c = 1; c <= ncells; ++c)
    if (seen[static_cast<std::size_t>(c)] != 1)
      say("cell " + std::to_string(c) + " is in " + std::to_string(seen[c]) + " cell lists, expected 1");
  // One ghost pair per boundary face: each boundary face's (active, ghost)
  // pair listed once, and as many pairs as boundary faces.
  std::multiset<std::pair<int, int>> pairs;
  for (int k = 1; k <= g.nghost_tel; ++k) pairs.insert({g.tel_ghost_pair(1, k), g.tel_ghost_pair(2, k)});
  int nbf = 0;
  for (int axis = 0; axis < 2; ++axis) {
    const bool x = axis == 0;
    const auto& cells = x ? t.tel_xface_cells : t.tel_yface_cells;
    const auto& bnd = x ? t.tel_xface_bnd : t.tel_yface_bnd;
    for (int f = 1; f <= (x ? t.nfacex_tel : t.nfacey_tel); ++f) {
      if (!bnd(f)) continue;
      ++nbf;
      const int a = cells(1, f) <= ncells ? cells(1, f) : cells(2, f);
      const int gh = cells(1, f) <= ncells ? cells(2, f) : cells(1, f);
      if (pairs.count({a, gh}) != 1)
        say("boundary face of cell " + std::to_string(a) + " to ghost " + std::to_string(gh) + ": " +
            std::to_string(pairs.count({a, gh})) + " ghost pairs, expected 1");
    }
  }
  if (nbf != g.nghost_tel)
    say(std::to_string(g.nghost_tel) + " ghost pairs for " + std::to_string(nbf) + " boundary faces");
  return out;
}

struct Fixture {
  const char* name;
  void (*build)(Model&);
};

void from_example(Model& m) {
  GEO_DEFAULT(m);
  m.geo.igridtype = 1;
  const std::string file = std::string(ZEB_SOURCE_DIR) + "/examples/harbour_tel/harbour.tel";
  geo_tel_build(m, geo_read_tel_file(m, file), file);
  GEO_INIT_CART(m);
  test::explicit_settings(m);
}

TEST(TelescopingTables, InvariantsOnEveryFixture) {
  const Fixture fixtures[] = {
      {"patch", [](Model& m) { test::explicit_tel_grid(m, patch_cells()); }},
      {"double patch", [](Model& m) { test::explicit_tel_grid(m, double_patch_cells()); }},
      {"test-support telescoping grid", [](Model& m) { test::explicit_tel_grid(m, testgrids::telescoping_cells()); }},
      {"uniform with land", [](Model& m) { test::explicit_tel_grid(m, uniform_cells(5, 4, 10.0f, {8, 20})); }},
      {"harbour example", from_example},
  };
  for (const auto& fx : fixtures) {
    Model m;
    fx.build(m);
    const std::string screen = set_up_tel(m);
    EXPECT_EQ(screen.find("with grid indexing"), std::string::npos) << fx.name << ": screen shows\n" << screen;
    for (const auto& b : invariant_breaches(m)) ADD_FAILURE() << fx.name << ": " << b;
  }
}


// ---- The 2:1 patch by hand ---------------------------------------------------------

std::vector<int> stencil(const Model& m, bool x, int f) {
  const auto& st = x ? m.exp.tel.tel_xface_stencil : m.exp.tel.tel_yface_stencil;
  std::vector<int> v;
  for (int k = 1; k <= 8; ++k) v.push_back(st(k, f));
  return v;
}
std::vector<float> weights(const Model& m, bool x, int f) {
  const auto& w = x ? m.exp.tel.tel_xface_wgt : m.exp.tel.tel_yface_wgt;
  return {w(1, f), w(2, f), w(3, f), w(4, f)};
}
std::vector<int> extra_cells(const Model& m, bool x, int f) {
  const auto& c = x ? m.exp.tel.tel_xface_cells : m.exp.tel.tel_yface_cells;
  return {c(3, f), c(4, f)};
}

TEST(TelescopingTables, PatchCountsAndClasses) {
  Model m;
  test::explicit_tel_grid(m, patch_cells());
  set_up_tel(m);
  const auto& t = m.exp.tel;
  ASSERT_EQ(m.geo.ncells, 12);
  // Per row of 20 m: 4 x faces in the two coarse rows, 1 + 2 + 2 + 2 + 1 in the patch row.
  EXPECT_EQ(t.nfacex_tel, 16);
  EXPECT_EQ(t.nfacey_tel, 16);
  EXPECT_EQ(test::values(t.simple_tel), (std::vector<int>{C1, C3, C6, C8, F1, F2, F3, F4}));
  EXPECT_EQ(test::values(t.joint_tel), (std::vector<int>{C2, C4, C5, C7}));
  // The six x faces that touch the patch's coarse sides are interfaces, so
  // are the fine faces under the one coarse cell north (south) of both
  // their cells, and the boundary faces west of C4 and south of C2 (their
  // cell has two faces on the far side).
  std::vector<int> want{xf(m, F1, C4), xf(m, F3, C4), xf(m, C5, F2), xf(m, C5, F4), xf(m, F2, F1),
                        xf(m, F4, F3), t.tel_cellface(7, C4)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(test::values(t.xint_tel), want);
  // Side selectors: the coarse west cell C4's first east face is the one to
  // F3, the coarse south cell C2's first north face the one to F1.
  for (int k = 1; k <= t.nxint_tel; ++k) {
    const int f = t.xint_tel(k);
    const int expect = f == xf(m, F1, C4) ? 2 : 1;
    EXPECT_EQ(t.xint_side_tel(k), expect) << "x interface face " << f;
  }
  for (int k = 1; k <= t.nyint_tel; ++k) {
    const int f = t.yint_tel(k);
    const int expect = f == yf(m, F2, C2) ? 2 : 1;
    EXPECT_EQ(t.yint_side_tel(k), expect) << "y interface face " << f;
  }
  // A side of two faces: both faces 10 m long; boundary faces as long as their side.
  EXPECT_EQ(t.dsx_tel(xf(m, F3, C4)), 10.0f);
  EXPECT_EQ(t.dsx_tel(t.tel_cellface(7, C4)), 20.0f);
}

// Stencils and weights of x faces in the three size classes, worked by hand
// from the layout (C4 | F1 F2 | C5 in the patch row, F3 F4 above F1 F2).
TEST(TelescopingTables, PatchStencilsAndWeights) {
  Model m;
  test::explicit_tel_grid(m, patch_cells());
  set_up_tel(m);
  const auto& t = m.exp.tel;
  struct Case {
    const char* what;
    int f;
    std::vector<int> stencil;
    std::vector<int> cells34;
    std::vector<float> w;
    int wside;
  };
  const Case cases[] = {
      {"similar, coarse cells C2|C1 (south edge)", xf(m, C2, C1),
       {yf(m, F1, C2), yf(m, C4, C1), xf(m, F1, C4), xf(m, C2, C1), xf(m, F1, C4), xf(m, C2, C1), yf(m, F1, C2),
        yf(m, C4, C1)},
       {C1, C2}, {1, 1, 0, 0}, 0},
      {"similar, fine cells F4|F3 under one coarse cell C7", xf(m, F4, F3),
       {yf(m, C7, F4), yf(m, C7, F3), xf(m, C8, C7), xf(m, F2, F1), xf(m, C7, C6), xf(m, F2, F1), yf(m, C7, F4),
        yf(m, C7, F3)},
       {F3, F4}, {1, 1, 0, 0}, 0},
      {"east coarse, northern fine cell: C5|F4", xf(m, C5, F4),
       {yf(m, C8, C5), yf(m, C7, F4), xf(m, C8, C7), xf(m, C5, F2), xf(m, C8, C7), xf(m, C5, F2), yf(m, C8, C5),
        yf(m, C7, F4)},
       {C8, C8}, {0.75f, 1, 0.25f, 0}, 0},
      {"east coarse, southern fine cell: C5|F2", xf(m, C5, F2),
       {yf(m, C8, C5), yf(m, F4, F2), xf(m, C5, F4), xf(m, C3, C2), xf(m, C5, F4), xf(m, C3, C2), yf(m, C5, C3),
        yf(m, F4, F2)},
       {C3, C3}, {0.75f, 1, 0.25f, 0}, 0},
      {"west coarse, northern fine cell: F3|C4", xf(m, F3, C4),
       {yf(m, C7, F3), yf(m, C6, C4), xf(m, C7, C6), xf(m, F1, C4), xf(m, C7, C6), xf(m, F1, C4), yf(m, C7, F3),
        yf(m, C6, C4)},
       {C6, C6}, {1, 0.75f, 0.25f, 0}, 1},
      {"west coarse, southern fine cell: F1|C4", xf(m, F1, C4),
       {yf(m, F3, F1), yf(m, C6, C4), xf(m, F3, C4), xf(m, C2, C1), xf(m, F3, C4), xf(m, C2, C1), yf(m, F3, F1),
        yf(m, C4, C1)},
       {C1, C1}, {1, 0.75f, 0.25f, 0}, 1},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.f, 0) << c.what;
    EXPECT_EQ(stencil(m, true, c.f), c.stencil) << c.what;
    EXPECT_EQ(extra_cells(m, true, c.f), c.cells34) << c.what;
    EXPECT_EQ(weights(m, true, c.f), c.w) << c.what;
    if (c.w[0] != c.w[1]) { EXPECT_EQ(t.tel_xface_wside(c.f), c.wside) << c.what; }
  }
  // A y face: C7 coarse over F4, its eastern fine cell.
  const int fy = yf(m, C7, F4);
  EXPECT_EQ(stencil(m, false, fy), (std::vector<int>{xf(m, C5, F4), xf(m, C8, C7), yf(m, C8, C5), yf(m, C7, F3),
                                                     yf(m, C8, C5), yf(m, C7, F3), xf(m, C5, F4), xf(m, C8, C7)}));
  EXPECT_EQ(weights(m, false, fy), (std::vector<float>{0.75f, 1, 0.25f, 0}));
  EXPECT_EQ(extra_cells(m, false, fy), (std::vector<int>{C8, C8}));
}

// The weight sets with two neighbours on the fine cell's side of the coarse cell.
TEST(TelescopingTables, DoublePatchWeights) {
  Model m;
  test::explicit_tel_grid(m, double_patch_cells());
  set_up_tel(m);
  const auto& t = m.exp.tel;
  const int east = xf(m, D_C5, D_F4), west = xf(m, D_F1, D_C4);
  EXPECT_EQ(weights(m, true, east), (std::vector<float>{0.75f, 1, 0.125f, 0.125f}));
  EXPECT_EQ(extra_cells(m, true, east), (std::vector<int>{D_G1, D_G2}));
  EXPECT_EQ(t.tel_xface_wside(east), 0);
  EXPECT_EQ(weights(m, true, west), (std::vector<float>{1, 0.75f, 0.125f, 0.125f}));
  EXPECT_EQ(extra_cells(m, true, west), (std::vector<int>{D_K4, D_K3}));
  EXPECT_EQ(t.tel_xface_wside(west), 1);
}

// A face whose coarse cell does not list its finer neighbour is reported in
// the system's own words and gets the weights of a face between similar cells.
TEST(TelescopingTables, ReportedFaceGetsSimilarDefaults) {
  Model m;
  test::explicit_tel_grid(m, patch_cells());
  set_up_tel(m);
  auto& t = m.exp.tel;
  const int fx = xf(m, F3, C4);
  const int gy = yf(m, C7, F3);
  t.tel_nbr(3, C4) = 0;  // C4 forgets F3 on its east side
  t.tel_nbr(6, C7) = 0;  // C7 forgets F3 on its south side
  t.tel_nbr(5, C7) = 0;
  testing::internal::CaptureStdout();
  EXP_GRADIENT_INDEXES_TEL(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("problem with grid indexing, xface i = ," + list_directed(fx)), std::string::npos) << out;
  EXPECT_NE(out.find("probelm with grid indexing, yface i = ," + list_directed(gy)), std::string::npos) << out;
  EXPECT_EQ(weights(m, true, fx), (std::vector<float>{1, 1, 0, 0}));
  EXPECT_EQ(extra_cells(m, true, fx), (std::vector<int>{C4, F3}));
  EXPECT_EQ(weights(m, false, gy), (std::vector<float>{1, 1, 0, 0}));
  EXPECT_EQ(extra_cells(m, false, gy), (std::vector<int>{F3, C7}));
}

}  // namespace
}  // namespace zeb
