// BND_INIT on records as the cards leave them: flux units, series times,
// phase lags, the clean-ups of superseded records, and the boundary list with
// the walls on every grid kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "boundaries/bnd_grid.h"
#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"
#include "support/stop_text.h"
#include "utilities/time_lib.h"

using namespace zeb;
using zeb::bnd_test::with_log;
using zeb::test::stop_text;

namespace {

// The block of bnd_grid.h, with gravity set.
void block(Model& m, int ni, int nj, float d = 10.0f, float h = 2.0f) {
  bnd_test::block(m, ni, nj, d, h);
  m.flow.grav = 9.81f;
}

std::string write(const std::string& name, const std::string& text) {
  const std::string p = zeb::test::test_dir() + "/" + name;
  zeb::test::write_file(p, text);
  return p;
}

// One string of the given full-grid cells in a ".bid" file.
std::string bid(const std::string& name, const std::vector<int>& cells) {
  std::string t = " 1    !# of cellstrings\n " + std::to_string(cells.size()) + "    !\n";
  for (int c : cells) t += " " + std::to_string(c) + "\n";
  return write(name, t);
}

template <class R>
void on_string(R& r, const std::string& file) {
  r.bidfile = file;
  r.bidpath = "1";
  r.idtype = 1;
  r.idnum = 1;
}

void hkova_property(hid_t fid, const std::string& group, const std::string& name, const std::vector<float>& v) {
  int err = 0;
  hid_t gid = -1;
  KV_OPEN_GROUP(fid, group, gid, err);
  if (err < 0) KV_CREATE_GENERIC_GROUP(fid, group, gid, err);
  ASSERT_GE(err, 0) << group;
  KV_WRITE_PROPERTY_FLOAT(gid, name, static_cast<int>(v.size()), v.data(), -1, err);
  ASSERT_GE(err, 0) << name;
  KV_CLOSE_GROUP(gid, err);
}

}  // namespace

// Discharges end as totals of the boundary in m^3/s; a rating curve is kept.
TEST(BoundarySetup, FluxUnitsGiveTheBoundaryTotal) {
  struct Case {
    int units;
    float given;
    float total;
  };
  const Case cases[] = {{0, 2.0f, 20.0f}, {1, 7.0f, 7.0f}, {2, 100.0f, 2.83168f}, {3, 1.0f, 0.283168f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    Model m;
    block(m, 10, 3);
    const auto f = bid("south.bid", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    FLUX_ALLOC(m);
    auto& r = m.bnd.bnd_q[0];
    on_string(r, f);
    r.fluxmode = 1;
    r.flux = c.given;
    r.fluxunits = c.units;
    // A rating curve on the same string stays as read.
    FLUX_ALLOC(m);
    auto& q = m.bnd.bnd_q[1];
    on_string(q, f);
    q.fluxmode = 3;
    q.fluxunits = c.units;
    q.fluxfile = write("rating.xys", "XYS 1 2 \"r\"\n0.5 10.0\n1.5 30.0\n");
    BND_INIT(m);
    EXPECT_EQ(m.bnd.bnd_q[0].ncells, 10);
    EXPECT_NEAR(m.bnd.bnd_q[0].flux, c.total, 1e-5f * c.total);
    ASSERT_EQ(m.bnd.bnd_q[1].nrating, 2);
    EXPECT_EQ(m.bnd.bnd_q[1].fluxrating(2), 30.0f);
    EXPECT_EQ(m.bnd.bnd_q[1].wserating(1), 0.5f);
    // The inflow points into the domain across the south edge: 90 deg.
    EXPECT_EQ(m.bnd.bnd_q[0].angle, 90.0f);
  }
}

// A discharge curve: smoothed with the raised width, converted, order clamped.
TEST(BoundarySetup, DischargeCurveSmoothedConvertedAndOrderClamped) {
  Model m;
  block(m, 4, 3);
  FLUX_ALLOC(m);
  auto& r = m.bnd.bnd_q[0];
  on_string(r, bid("e.bid", {4, 8, 12}));  // east edge
  r.fluxmode = 2;
  r.fluxunits = 0;
  r.order = 3;
  r.tsmooth_iter = 1;
  r.tsmooth_width = 2;
  r.fluxfile = write("q.xys", "XYS 1 3 \"q\"\n0 0\n1 3\n2 0\n");
  BND_INIT(m);
  EXPECT_EQ(r.tsmooth_width, 3);  // raised, and kept
  EXPECT_EQ(r.order, 2);
  ASSERT_EQ(r.ntimes, 3);
  // Middle value: mean of 0, 3, 0 = 1, times 3 cells.
  EXPECT_FLOAT_EQ(r.fluxcurve(2), 3.0f);
  EXPECT_FLOAT_EQ(r.fluxcurve(1), 0.0f);
  EXPECT_EQ(r.angle, 180.0f);
}

// Series times in hours after the run start, by file kind and card version.
TEST(BoundarySetup, SeriesTimesInHoursAfterTheStart) {
  Model m;
  block(m, 4, 3);
  CALENDAR2JULIAN(2020, 1, 1, 0, 0, 0, m.com.startjul);
  const std::string later = write("later.tsd",
                                  "TIME_SERIES\n\"t\" \"n\" 3 2 \"01/02/2020 00:00:00\"\n0 1.5 9\n3600 2.5 9\n");
  const std::string earlier = write("earlier.tsd", "TIME_SERIES\n\"t\" \"n\" 2 1 \"12/31/2019 00:00:00\"\n1800 0.25\n");
  int n = 0;
  Array<float> t, v;
  READ_SNGLWSEDATA(m, later, "", n, t, v);
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(t(1), 24.0f);
  EXPECT_FLOAT_EQ(t(2), 25.0f);
  EXPECT_FLOAT_EQ(v(2), 2.5f);  // the first value column only
  READ_OFFSETWSEDATA(m, earlier, "", n, t, v);
  EXPECT_FLOAT_EQ(t(1), -23.5f);

  // KOVA per-cell groups: "Times" before card version 5, "WSE_Times" and
  // "Vel_Times" from 5 on; u and v the means of the opposite faces.
  const std::string file = zeb::test::test_dir() + "/multi.h5";
  int err = 0;
  hid_t fid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  ASSERT_GE(err, 0);
  hkova_property(fid, "B", "Times", {0.0f, 1.0f});
  hkova_property(fid, "B", "WSE_Times", {5.0f, 6.0f});
  hkova_property(fid, "B", "Vel_Times", {7.0f, 8.0f});
  hkova_property(fid, "B/WSE", "WaterLevel_4", {0.1f, 0.2f});
  hkova_property(fid, "B/Left", "Velocity_4", {1.0f, 1.0f});
  hkova_property(fid, "B/Right", "Velocity_4", {3.0f, 5.0f});
  hkova_property(fid, "B/Top", "Velocity_4", {-1.0f, 0.0f});
  hkova_property(fid, "B/Bottom", "Velocity_4", {1.0f, 2.0f});
  KV_CLOSE_FILE(fid, err);
  Array<int> cells(1);
  cells(1) = m.geo.mapfull2act(4);
  Array<float, 2> w, u, vv;
  struct Version {
    float card;
    float wse_t0, vel_t0;
  };
  for (const auto& ver : {Version{4.9f, 0.0f, 0.0f}, Version{5.0f, 5.0f, 7.0f}}) {
    SCOPED_TRACE(ver.card);
    m.run.cardversion = ver.card;
    READ_MULTIWSEDATA(m, file, "B", 1, cells, n, t, w);
    EXPECT_EQ(t(1), ver.wse_t0);
    EXPECT_FLOAT_EQ(w(2, 1), 0.2f);
    READ_MULTIVELDATA(m, file, "B", 1, cells, n, t, u, vv);
    EXPECT_EQ(t(1), ver.vel_t0);
    EXPECT_FLOAT_EQ(u(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(u(2, 1), 3.0f);
    EXPECT_FLOAT_EQ(vv(2, 1), 1.0f);
  }
  // A cell without its property names it.
  cells(1) = m.geo.mapfull2act(8);
  EXPECT_NE(stop_text([&] { READ_MULTIWSEDATA(m, file, "B", 1, cells, n, t, w); }).find("WaterLevel_8"),
            std::string::npos);
  // TSD per cell: one column per entry, two per entry for velocities.
  const std::string tsd2 = write("two.tsd", "TIME_SERIES\n\"t\" \"n\" 6 1 \"01/01/2020 00:00:00\"\n0 1 2 3 4 5\n");
  Array<int> two(2);
  two(1) = 1;
  two(2) = 2;
  READ_MULTIVELDATA(m, tsd2, "", 2, two, n, t, u, vv);
  EXPECT_EQ(u(1, 2), 3.0f);
  EXPECT_EQ(vv(1, 2), 4.0f);
  EXPECT_NE(stop_text([&] { READ_MULTIWSEDATA(m, tsd2, "", 2, two, n, t, w); }).find("Problem reading multiple wse data"),
            std::string::npos);
}

// Series files the readers cannot take stop the run naming them.
TEST(BoundarySetup, UnreadableSeriesStop) {
  Model m;
  block(m, 4, 3);
  int n = 0;
  Array<float> t, v;
  const std::string dat = write("level.dat", "0 1\n");
  EXPECT_NE(stop_text([&] { READ_SNGLWSEDATA(m, dat, "", n, t, v); }).find("Unsupported file type: " + dat),
            std::string::npos);
  const std::string file = zeb::test::test_dir() + "/uneven.h5";
  int err = 0;
  hid_t fid = -1;
  KV_CREATE_FILE(file, true, fid, err);
  hkova_property(fid, "Q", "Times", {0.0f, 1.0f, 2.0f});
  hkova_property(fid, "Q", "Flow", {5.0f, 6.0f});
  KV_CLOSE_FILE(fid, err);
  EXPECT_NE(stop_text([&] { READ_FLUXDATA(m, file, "Q", n, t, v); }).find("Times and values of a boundary series differ"),
            std::string::npos);
  // An upper-case extension is read.
  const std::string upper = write("q.XYS", "XYS 1 1 \"q\"\n0 4\n");
  READ_FLUXDATA(m, upper, "", n, t, v);
  EXPECT_EQ(n, 1);
}

// Phase lags along a string on the grid's x axis, mean depth 10 m.
TEST(BoundarySetup, PhaseLagFromTheIncidentDirection) {
  struct Case {
    float angle;
    double lag2;  // lag of the cell 1000 m east of the reference cell
  };
  const double tau = 1000.0 / std::sqrt(98.1) / 3600.0;
  const Case cases[] = {{0.0f, 0.5059 * tau}, {static_cast<float>(M_PI), -0.5059 * tau}, {static_cast<float>(M_PI / 2), 0.0},
                        {-999.0f, 0.0}};
  EXPECT_NEAR(tau, 0.0280455, 1e-7);
  EXPECT_NEAR(0.5059 * tau, 0.0141882, 1e-7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    Model m;
    block(m, 3, 2, 1000.0f, 10.0f);
    TIDAL_ALLOC(m);
    auto& r = m.bnd.bnd_th[0];
    on_string(r, bid("s.bid", {1, 2, 3}));
    r.tidal = false;
    r.ncon = 1;
    r.amp.allocate(1);
    r.speed.allocate(1);
    r.phase.allocate(1);
    r.speed(1) = 0.5059f;
    r.angle = c.angle;
    BND_INIT(m);
    ASSERT_EQ(r.ncells, 3);
    EXPECT_FLOAT_EQ(r.phaselag(1, 1), 0.0f);  // the reference cell
    EXPECT_NEAR(r.phaselag(2, 1), c.lag2, 2e-7);
    EXPECT_NEAR(r.phaselag(3, 1), 2.0 * c.lag2, 4e-7);
    EXPECT_EQ(r.wsegrad(2), 0.0f);
    EXPECT_TRUE(r.wseadj.allocated());
  }
  // No water along the string: the lags have no celerity.
  Model m;
  block(m, 3, 2, 1000.0f, 10.0f);
  TIDAL_ALLOC(m);
  auto& r = m.bnd.bnd_th[0];
  on_string(r, bid("s.bid", {1, 2, 3}));
  r.angle = 0.0f;
  r.wseoffset = -10.0f;
  EXPECT_NE(stop_text([&] { BND_INIT(m); }).find("Tidal boundary with an incident direction has no water depth"),
            std::string::npos);
}

// Single water levels: gradients about the reference cell, the correction off
// below three cells, the offset curve read.
TEST(BoundarySetup, SingleWaterLevelGradientAndCorrection) {
  Model m;
  block(m, 3, 4);
  SINGLEWSE_ALLOC(m);
  SINGLEWSE_ALLOC(m);
  auto& r = m.bnd.bnd_h[0];
  on_string(r, bid("w.bid", {1, 4, 7, 10}));  // west edge, 4 cells
  r.grady = 0.001f;
  r.offsetmode = 2;
  r.offsetfile = write("off.xys", "XYS 1 2 \"o\"\n0 0.1\n5 0.2\n");
  auto& s = m.bnd.bnd_h[1];
  on_string(s, bid("e.bid", {6, 9}));  // two middle cells of the east edge
  BND_INIT(m);
  ASSERT_EQ(r.ncells, 4);
  // Reference entry 2 (y = 15 m): 0.001 x (y - 15).
  EXPECT_FLOAT_EQ(r.wsegrad(1), -0.01f);
  EXPECT_FLOAT_EQ(r.wsegrad(4), 0.02f);
  EXPECT_TRUE(r.windwave);
  EXPECT_EQ(r.noffset, 2);
  EXPECT_EQ(r.ntimes, 0);
  EXPECT_FALSE(s.windwave);
  EXPECT_FALSE(s.wseadj.allocated());
}

// The clean-ups before the sections: a superseded multiple water-level record
// (same file and path) gives way; an unpaired legacy constituent list drops
// only its own record.
TEST(BoundarySetup, SupersededAndUnpairedRecordsLeave) {
  Model m;
  block(m, 3, 3);
  const auto a = bid("a.bid", {1, 2, 3});
  const auto b = bid("b.bid", {1, 2, 3});
  const auto tsd = write("w.tsd", "TIME_SERIES\n\"t\" \"n\" 4 1 \"01/01/2020 00:00:00\"\n0 1 2 3\n");
  const auto tsdv = write("v.tsd", "TIME_SERIES\n\"t\" \"n\" 7 1 \"01/01/2020 00:00:00\"\n0 1 2 3 4 5 6\n");
  for (const auto& f : {a, b, a}) {
    MULTIWSE_ALLOC(m);
    on_string(m.bnd.bnd_mh.back(), f);
    m.bnd.bnd_mh.back().wsefile = tsd;
  }
  MULTIWSEVEL_ALLOC(m);
  auto& v = m.bnd.bnd_mhv[0];
  on_string(v, a);
  v.wsefile = tsd;
  v.velfile = tsdv;
  // Two tidal records: one from a block, one legacy list that never got its string.
  TIDAL_ALLOC(m);
  on_string(m.bnd.bnd_th[0], a);
  TIDAL_ALLOC(m);
  m.bnd.tide_read = true;
  m.bnd.tide_pending = 2;
  ::testing::internal::CaptureStdout();
  BND_INIT(m);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Missing cell string for tidal constituents"), std::string::npos);
  ASSERT_EQ(m.bnd.nbnd_mh, 1);
  EXPECT_EQ(m.bnd.bnd_mh[0].bidfile, b);  // same path, another file: kept
  ASSERT_EQ(m.bnd.nbnd_th, 1);
  EXPECT_EQ(m.bnd.bnd_th[0].ncells, 3);
  EXPECT_EQ(m.bnd.bnd_mhv[0].ucurve(1, 3), 5.0f);
  ASSERT_EQ(m.bnd.nbnd_list, 3);
  EXPECT_EQ(m.bnd.bnd_list[0].bndtype, 2);
  EXPECT_EQ(m.bnd.bnd_list[1].bndtype, 4);
  EXPECT_EQ(m.bnd.bnd_list[2].bndtype, 5);
}

// Cross-shore strings run from the lower bed to the higher one.
TEST(BoundarySetup, CrossShoreStringRunsFromSeaToLand) {
  Model m;
  testgrids::build_cartesian(m, {10, 10, 10}, {10, 10}, {1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 3.0f});
  with_log(m);
  XSHORE_ALLOC(m);
  auto& r = m.bnd.bnd_cs[0];
  on_string(r, bid("x.bid", {1, 2, 3}));  // south edge, listed from the shallow end
  BND_INIT(m);
  ASSERT_EQ(r.ncells, 3);
  EXPECT_EQ(m.geo.mapact2full(r.cells(1)), 3);  // the deepest cell first
  EXPECT_EQ(m.geo.idirface(r.faces(1), r.cells(1)), 3);
  EXPECT_EQ(r.xsu.size(), 3u);
}

// Every face of an active cell toward a dummy cell is exactly one of a
// boundary entry or a wall, on each grid kind.
TEST(BoundaryList, EveryOpenFaceIsABoundaryOrAWall) {
  auto check = [](Model& m) {
    const auto& geo = m.geo;
    std::map<std::pair<int, int>, int> seen;
    for (const auto& s : m.bnd.bnd_list)
      for (int i = 1; i <= s.ncells; ++i) seen[{s.cells(i), s.faces(i)}] += 1;
    const int nbnd = static_cast<int>(seen.size());
    for (int j = 1; j <= m.bnd.nbnd_wall; ++j) seen[{m.bnd.bnd_wall_cell(j), m.bnd.bnd_wall_face(j)}] += 10;
    int open = 0;
    for (int c = 1; c <= geo.ncells; ++c) {
      for (int k = 1; k <= geo.ncface(c); ++k) {
        if (geo.cell2cell(k, c) <= geo.ncells) continue;
        ++open;
        const int v = seen.count({c, k}) ? seen[{c, k}] : 0;
        EXPECT_TRUE(v == 1 || v == 10) << "cell " << c << " face " << k << " counted " << v;
      }
    }
    EXPECT_EQ(open, nbnd + m.bnd.nbnd_wall);
    EXPECT_GT(nbnd, 0);
  };
  {
    SCOPED_TRACE("Cartesian");
    Model m;
    testgrids::cartesian_block(m);
    with_log(m);
    FLUX_ALLOC(m);
    on_string(m.bnd.bnd_q[0], bid("w.bid", {1, 6, 11, 16}));
    m.bnd.bnd_q[0].fluxmode = 1;
    SINGLEWSE_ALLOC(m);
    on_string(m.bnd.bnd_h[0], bid("n.bid", {19, 18, 17, 16}));
    BND_INIT(m);
    check(m);
  }
  {
    SCOPED_TRACE("telescoping");
    Model m;
    testgrids::telescoping(m);
    with_log(m);
    // The cells along the south edge of the grid, west to east.
    std::vector<std::pair<float, int>> south;
    for (int c = 1; c <= m.geo.ncells; ++c)
      for (int k = 1; k <= m.geo.ncface(c); ++k)
        if (m.geo.idirface(k, c) == 3 && m.geo.cell2cell(k, c) > m.geo.ncells) south.emplace_back(m.geo.x(c), c);
    std::sort(south.begin(), south.end());
    FLUX_ALLOC(m);
    auto& r = m.bnd.bnd_q[0];
    r.ncells = static_cast<int>(south.size());
    r.cells.allocate(r.ncells);
    for (int i = 1; i <= r.ncells; ++i) r.cells(i) = south[static_cast<std::size_t>(i - 1)].second;
    CELLSTR_BND(m, r.ncells, r.cells, r.faces);
    bnd_list_build(m);
    bnd_wall_faces(m);
    check(m);
  }
  {
    SCOPED_TRACE("mesh");
    Model m;
    testgrids::mixed_mesh(m);
    with_log(m);
    SINGLEWSE_ALLOC(m);
    auto& r = m.bnd.bnd_h[0];
    r.bidfile = "mixed.2dm";
    r.idtype = 2;
    r.idnum = 1;
    BND_INIT(m);
    check(m);
  }
}
