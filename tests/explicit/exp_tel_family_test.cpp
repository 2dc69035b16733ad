// A uniform grid set up as Cartesian and as telescoping: the two families
// must give the same boundary tables.  Faces are compared by their centres,
// since the families name faces differently (a Cartesian face by the cell
// that carries it, a telescoping face by its number).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "explicit/exp_fixture.h"
#include "explicit/exp_lib.h"

namespace zeb {
namespace {

using test::string_of;
using Point = std::pair<float, float>;

constexpr int kNi = 6, kNj = 5;
constexpr float kSize = 10.0f;
const std::vector<int> kLand = {9, 16};  // full-grid cells (i + kNi (j - 1))

// The boundary strings, by full-grid column and row: a water-level string
// down the west edge, a flux string along the north edge, a multiple-level
// string up the east edge and a tidal string along the south edge.
std::vector<std::pair<int, int>> west_edge() { return {{1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}}; }
std::vector<std::pair<int, int>> north_edge() { return {{2, 5}, {3, 5}, {4, 5}}; }
std::vector<std::pair<int, int>> east_edge() { return {{6, 2}, {6, 3}, {6, 4}}; }
std::vector<std::pair<int, int>> south_edge() { return {{3, 1}, {4, 1}}; }

void add_strings(Model& m) {
  auto cells = [&](const std::vector<std::pair<int, int>>& ij) {
    std::vector<int> c;
    for (auto [i, j] : ij) c.push_back(m.geo.mapfull2act(i + kNi * (j - 1)));
    return c;
  };
  auto& bnd = m.bnd;
  bnd.bnd_h.push_back(string_of<H_TYPE>(cells(west_edge())));
  bnd.nbnd_h = 1;
  bnd.bnd_mh.push_back(string_of<MH_TYPE>(cells(east_edge())));
  bnd.nbnd_mh = 1;
  bnd.bnd_th.push_back(string_of<TH_TYPE>(cells(south_edge())));
  bnd.nbnd_th = 1;
  auto q = string_of<Q_TYPE>(cells(north_edge()));
  q.ntimes = 2;
  q.times.allocate(2);
  q.fluxcurve.allocate(2);
  q.times(1) = 0.0f;
  q.times(2) = 10.0f;
  q.fluxcurve(1) = 15.0f;
  q.fluxcurve(2) = 45.0f;
  bnd.bnd_q.push_back(q);
  bnd.nbnd_q = 1;
  m.met.wind_curve_on = true;  // the along-boundary records are built
}

void cartesian(Model& m) {
  std::vector<int> type(kNi * kNj, 1);
  for (int c : kLand) type[static_cast<std::size_t>(c - 1)] = 0;
  test::explicit_grid(m, std::vector<float>(kNi, kSize), std::vector<float>(kNj, kSize), {}, type);
  add_strings(m);
  testing::internal::CaptureStdout();
  INITIALIZE_FLOW_ARRAYS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  INITIALIZE_BC(m);
  INITIALIZE_WABC(m);
  INITIALIZE_EXTRAPOLATIONS_QZT(m);
  testing::internal::GetCapturedStdout();
}

void telescoping(Model& m) {
  std::vector<testgrids::TelCell> cells;
  for (int j = 0; j < kNj; ++j)
    for (int i = 0; i < kNi; ++i) {
      const bool land = std::count(kLand.begin(), kLand.end(), i + 1 + kNi * j) > 0;
      cells.push_back({kSize * i, kSize * j, kSize, land ? -999.0f : 1.0f});
    }
  test::explicit_tel_grid(m, cells);
  add_strings(m);
  testing::internal::CaptureStdout();
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  INITIALIZE_ACTIVITYARRAY_TEL(m);
  INITIALIZE_BC_TEL(m);
  INITIALIZE_WABC_TEL(m);
  INITIALIZE_EXTRAPOLATIONS_QZT_TEL(m);
  testing::internal::GetCapturedStdout();
}

// Centre of a Cartesian face: an x face is the west face of the cell that
// carries it, a y face its south face; a ghost carries the east (north) face
// of the cell it lies behind.
Point cartesian_face(const Model& m, bool x, int e) {
  const auto& geo = m.geo;
  if (e <= geo.ncells)
    return x ? Point{geo.x(e) - geo.dx(e) / 2, geo.y(e)} : Point{geo.x(e), geo.y(e) - geo.dy(e) / 2};
  const int c = m.exp.g.ghost_src_exp(e - geo.ncells);
  return x ? Point{geo.x(c) + geo.dx(c) / 2, geo.y(c)} : Point{geo.x(c), geo.y(c) + geo.dy(c) / 2};
}

// Centre of a telescoping face, from its active cell.
Point tel_face(const Model& m, bool x, int f) {
  const auto& geo = m.geo;
  const auto& cells = x ? m.exp.tel.tel_xface_cells : m.exp.tel.tel_yface_cells;
  const int c1 = cells(1, f), c2 = cells(2, f);
  if (c2 <= geo.ncells)
    return x ? Point{geo.x(c2) + geo.dx(c2) / 2, geo.y(c2)} : Point{geo.x(c2), geo.y(c2) + geo.dy(c2) / 2};
  return x ? Point{geo.x(c1) - geo.dx(c1) / 2, geo.y(c1)} : Point{geo.x(c1), geo.y(c1) - geo.dy(c1) / 2};
}

std::string show(Point p) { return "(" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")"; }

TEST(TelescopingFamily, UniformGridGivesTheCartesianTables) {
  Model c, t;
  cartesian(c);
  telescoping(t);
  const int n = c.geo.ncells;
  ASSERT_EQ(t.geo.ncells, n);
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(t.geo.x(i), c.geo.x(i)) << "cell " << i;
    ASSERT_EQ(t.geo.y(i), c.geo.y(i)) << "cell " << i;
  }

  // Activity: the level flag of every active cell.
  for (int i = 1; i <= n; ++i)
    EXPECT_EQ(t.exp.g.activity_exp(i, 3), c.exp.g.activity_exp(i, 3)) << "level flag of cell " << i;

  // Flux string: direction, face kind, unit-flux series and faces.
  const auto& qc = c.bnd.bnd_q[0];
  const auto& qt = t.bnd.bnd_q[0];
  EXPECT_EQ(t.exp.bc.qstr_exp[0].dirsign, c.exp.bc.qstr_exp[0].dirsign);
  EXPECT_EQ(t.exp.bc.qstr_exp[0].yface, c.exp.bc.qstr_exp[0].yface);
  EXPECT_EQ(test::values(qt.fluxcurve), test::values(qc.fluxcurve));
  EXPECT_EQ(qc.fluxcurve(1), 0.5f) << "15 m3/s over the 30 m of the string";
  const bool yface = c.exp.bc.qstr_exp[0].yface;
  for (int k = 1; k <= qc.ncells; ++k)
    EXPECT_EQ(tel_face(t, !yface, qt.cells(k)), cartesian_face(c, !yface, qc.cells(k))) << "flux face " << k;

  // Along-boundary records.
  auto same_record = [&](const WABC_TYPE& a, const WABC_TYPE& b, const std::string& what) {
    EXPECT_EQ(a.name, b.name) << what;
    EXPECT_EQ(test::values(a.ftype), test::values(b.ftype)) << what;
    EXPECT_EQ(test::values(a.fsign), test::values(b.fsign)) << what;
    EXPECT_EQ(test::values(a.fcell), test::values(b.fcell)) << what;
    EXPECT_EQ(test::values(a.dist), test::values(b.dist)) << what;
    EXPECT_EQ(test::values(a.flen), test::values(b.flen)) << what;
  };
  ASSERT_EQ(t.exp.bc.wabc_s.size(), 1u);
  ASSERT_EQ(t.exp.bc.wabc_m.size(), 1u);
  ASSERT_EQ(t.exp.bc.wabc_t.size(), c.exp.bc.wabc_t.size());
  same_record(t.exp.bc.wabc_s[0], c.exp.bc.wabc_s[0], "single-level string");
  same_record(t.exp.bc.wabc_m[0], c.exp.bc.wabc_m[0], "multiple-level string");
  same_record(t.exp.bc.wabc_t[0], c.exp.bc.wabc_t[0], "tidal string");

  // Extrapolation rows, target and source mapped to face centres.
  const auto& bt = t.exp.bc;
  const auto& bcart = c.exp.bc;
  const std::array<std::pair<const Array<int, 2>*, const Array<int, 2>*>, 4> tabs = {
      {{&bt.extrap_tab1, &bcart.extrap_tab1},
       {&bt.extrap_tab2, &bcart.extrap_tab2},
       {&bt.extrap_tab3, &bcart.extrap_tab3},
       {&bt.extrap_tab4, &bcart.extrap_tab4}}};
  const std::array<int, 4> nt = {bt.extrap_n1, bt.extrap_n2, bt.extrap_n3, bt.extrap_n4};
  const std::array<int, 4> nc = {bcart.extrap_n1, bcart.extrap_n2, bcart.extrap_n3, bcart.extrap_n4};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(nt[k], nc[k]) << "rows of table " << k + 1;
    const bool x = k >= 2;
    for (int r = 1; r <= nt[k]; ++r)
      for (int col = 1; col <= 2; ++col) {
        const Point pt = tel_face(t, x, (*tabs[k].first)(r, col));
        const Point pc = cartesian_face(c, x, (*tabs[k].second)(r, col));
        EXPECT_EQ(pt, pc) << "table " << k + 1 << " row " << r << " column " << col << ": telescoping " << show(pt)
                          << ", Cartesian " << show(pc);
      }
  }
  EXPECT_GT(nt[0] + nt[1] + nt[2] + nt[3], 0);

  // All faces regular, all cells simple, all interior weights (1, 1, 0, 0).
  const auto& tel = t.exp.tel;
  EXPECT_EQ(tel.nxint_tel, 0);
  EXPECT_EQ(tel.nyint_tel, 0);
  EXPECT_EQ(tel.nxreg_tel, tel.nfacex_tel);
  EXPECT_EQ(tel.nyreg_tel, tel.nfacey_tel);
  EXPECT_EQ(tel.njoint_tel, 0);
  EXPECT_EQ(tel.nsimple_tel, n);
  for (int axis = 0; axis < 2; ++axis) {
    const bool x = axis == 0;
    const auto& w = x ? tel.tel_xface_wgt : tel.tel_yface_wgt;
    const auto& bnd = x ? tel.tel_xface_bnd : tel.tel_yface_bnd;
    for (int f = 1; f <= (x ? tel.nfacex_tel : tel.nfacey_tel); ++f) {
      if (bnd(f)) continue;
      EXPECT_EQ((std::vector<float>{w(1, f), w(2, f), w(3, f), w(4, f)}), (std::vector<float>{1, 1, 0, 0}))
          << (x ? "x" : "y") << " face " << f;
    }
  }
}

}  // namespace
}  // namespace zeb
