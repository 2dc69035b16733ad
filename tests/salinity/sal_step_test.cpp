// The step's bookkeeping: driver series, the boundary faces (inflow with the
// ramp, outflow and zero flux), dry cells, and the log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "salinity/sal_fixture.h"
#include "salinity/scalar_transport.h"

namespace zeb {
namespace {

SAL_DRIVER series(std::vector<float> t, std::vector<float> v) {
  SAL_DRIVER d;
  d.ntimes = static_cast<int>(t.size());
  d.times.allocate(d.ntimes);
  d.vals.allocate(d.ntimes);
  for (int k = 1; k <= d.ntimes; ++k) {
    d.times(k) = t[static_cast<std::size_t>(k - 1)];
    d.vals(k) = v[static_cast<std::size_t>(k - 1)];
  }
  return d;
}

TEST(SalinitySeries, InterpolatesAndHoldsItsEndValues) {
  struct Row {
    float t, expected;
  };
  // Times 0, 1, 2 h and values 30, 32, 31; the end values hold outside.
  for (const Row r : {Row{0.5f, 31.0f}, Row{1.0f, 32.0f}, Row{1.5f, 31.5f}, Row{2.0f, 31.0f}, Row{5.0f, 31.0f}}) {
    auto d = series({0.0f, 1.0f, 2.0f}, {30.0f, 32.0f, 31.0f});
    EXPECT_FLOAT_EQ(scalar::series_value(d, r.t), r.expected) << "at " << r.t << " h";
  }
  // Forward in time, one search: the interval found last is kept.
  auto d = series({0.0f, 1.0f, 2.0f}, {30.0f, 32.0f, 31.0f});
  for (const Row r : {Row{0.5f, 31.0f}, Row{1.5f, 31.5f}, Row{3.0f, 31.0f}, Row{9.0f, 31.0f}})
    EXPECT_FLOAT_EQ(scalar::series_value(d, r.t), r.expected) << "at " << r.t << " h";
  EXPECT_EQ(d.inc, 2);
  // Before the first time the first value holds (no extrapolation below it).
  auto early = series({1.0f, 2.0f}, {5.0f, 30.0f});
  EXPECT_FLOAT_EQ(scalar::series_value(early, 0.0f), 5.0f);
  // One point: a constant.
  auto one = series({3.0f}, {12.0f});
  EXPECT_FLOAT_EQ(scalar::series_value(one, 0.0f), 12.0f);
  EXPECT_FLOAT_EQ(scalar::series_value(one, 7.0f), 12.0f);
}

// The west edge of the flow fixture's channel (20 x 3 cells of 10 m) as one
// driver: its cells and their faces toward the dummy cells.
SAL_DRIVER west_driver(const Model& m) {
  const auto& g = m.geo;
  std::vector<std::pair<int, int>> cf;
  for (int i = 1; i <= g.ncells; ++i)
    for (int k = 1; k <= g.ncface(i); ++k)
      if (g.cell2cell(k, i) > g.ncells && g.dsx(k, i) < 0.0f) cf.emplace_back(i, k);
  SAL_DRIVER d;
  d.ncellstr = static_cast<int>(cf.size());
  d.icells.allocate(d.ncellstr);
  d.kfaces.allocate(d.ncellstr);
  d.bndval.allocate(d.ncellstr);
  for (int j = 1; j <= d.ncellstr; ++j) {
    d.icells(j) = cf[static_cast<std::size_t>(j - 1)].first;
    d.kfaces(j) = cf[static_cast<std::size_t>(j - 1)].second;
  }
  return d;
}

TEST(SalinityBoundaryFaces, InflowTakesTheRampedValueOutflowAndZeroFluxTheCell) {
  struct Row {
    float flux;         // through the boundary face, positive out of the cell
    float expect_ghost;  // ghost value after the boundary terms
    bool fixed;          // the face became a fixed-value face
  };
  for (const Row r : {Row{-0.5f, 22.5f, true}, Row{0.0f, 17.0f, false}, Row{0.5f, 17.0f, false}}) {
    auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::channel); }, 10.0f, false,
                                   17.0f);
    saltest::still_water(*m, 2.0f, 0.1f);
    auto d = west_driver(*m);
    ASSERT_EQ(d.ncellstr, 3);
    d.val = 30.0f;
    d.bndval.fill(20.0f);
    m->sal.sal_str = {d};
    m->sal.nsalstr = 1;
    m->com.ramp = 0.25f;
    const int i = d.icells(1), k = d.kfaces(1), g = m->geo.cell2cell(k, i);
    m->flow.flux(k, i) = r.flux;
    m->flow.iwet(g) = 1;  // the flow keeps open-boundary ghosts wet
    COEFFSOURCESINK_SAL(*m, UPWINDCOEF);
    const float a = m->flow.acoef(k, i), sp = m->flow.sp(i), su = m->sal.susal(i);
    BOUND_SAL(*m);
    EXPECT_FLOAT_EQ(m->sal.sal(g), r.expect_ghost) << "flux " << r.flux;
    EXPECT_EQ(m->flow.acoef(k, i), 0.0f);
    EXPECT_FLOAT_EQ(m->flow.sp(i), r.fixed ? sp - a : sp) << "flux " << r.flux;
    EXPECT_FLOAT_EQ(m->sal.susal(i), r.fixed ? su + a * 22.5f : su) << "flux " << r.flux;
  }
}

TEST(SalinityDryCells, AreHeldOrTakeTheirWetNeighbours) {
  // Two triangles that meet at a node only: each has ghosts all round.  A
  // dry one is held at its value (a zero diagonal would make it NaN).
  {
    testgrids::MeshSpec mesh;
    mesh.nodes = {{0, 0, 2}, {10, 0, 2}, {0, 10, 2}, {20, 0, 2}, {10, -10, 2}};
    mesh.elements = {{1, 2, 3}, {2, 4, 5}};
    auto m = saltest::transport_on([&](Model& mm) { testgrids::build_mesh(mm, mesh); }, 10.0f, false, 12.0f);
    saltest::still_water(*m, 2.0f, 0.1f);
    m->flow.iwet(1) = 0;
    saltest::step(*m);
    EXPECT_EQ(m->sal.sal(1), 12.0f) << "measured " << m->sal.sal(1);
    EXPECT_EQ(m->sal.sal(2), 12.0f) << "measured " << m->sal.sal(2);
  }
  // A dry cell whose one wet active neighbour holds 8 takes 8 in the solve,
  // then ends the step at its value after the boundary terms.
  {
    auto m = saltest::transport_on(
        [](Model& mm) { testgrids::build_cartesian(mm, {10.0f, 10.0f}, {10.0f}, {2.0f, 2.0f}); }, 10.0f, false, 8.0f);
    saltest::still_water(*m, 2.0f, 0.1f);
    m->flow.iwet(2) = 0;
    m->sal.sal(2) = 3.0f;
    m->sal.sal1(2) = 3.0f;
    ::testing::internal::CaptureStdout();
    SAL_IMP(*m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(m->sal.sal(1), 8.0f);
    EXPECT_FLOAT_EQ(m->sal.sal(2), 3.0f);
  }
}

std::vector<std::string> lines_after(const std::string& text, const std::string& first) {
  std::vector<std::string> out;
  auto pos = text.find(first);
  if (pos == std::string::npos) return out;
  std::size_t start = pos;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST(SalinityLog, IterationAndStatisticsLines) {
  struct Row {
    int maxit;
    float tol;
    std::vector<std::string> screen;  // iteration lines on the screen
    std::string logged;               // the iteration line of the log
  };
  const std::string r100 = "    0.1000E+03 ";
  for (const Row& r : {Row{0, 1.0e-5f, {"             1" + r100}, "             1" + r100},
                       Row{30, 0.0f, {"             1", "            10", "            20", "            30",
                                      "            31"}, "            31"}}) {
    auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::square); }, 10.0f, false,
                                   35.0f);
    saltest::still_water(*m, 2.0f, 0.1f);
    m->sal.maxitsal = r.maxit;
    m->sal.tolsal = r.tol;
    ::testing::internal::CaptureStdout();
    SAL_IMP(*m);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    const auto lines = lines_after(screen, " Salinity: iteration     residual");
    ASSERT_GE(lines.size(), r.screen.size() + 2) << screen;
    for (std::size_t k = 0; k < r.screen.size(); ++k)
      EXPECT_EQ(lines[k + 1].substr(0, r.screen[k].size()), r.screen[k]) << "maxit " << r.maxit << "\n" << screen;
    const std::string stat = lines[r.screen.size() + 1];
    EXPECT_EQ(stat, "   salavg=35.000, salmax(     1)=35.000, salmin(     1)=35.000") << screen;
    const std::string log = test::read_file(m->run.dgfile);
    const auto logged = lines_after(log, " Salinity: iteration     residual");
    ASSERT_GE(logged.size(), 3u) << log;
    EXPECT_EQ(logged[1].substr(0, r.logged.size()), r.logged) << log;
    EXPECT_EQ(logged[2], stat);
  }
  // No wet cell: the start values fill their fields with asterisks.
  auto m = saltest::transport_on([](Model& mm) { steptest::make_grid(mm, steptest::Grid::channel); }, 10.0f);
  saltest::still_water(*m, 2.0f, 0.1f);
  m->flow.iwet.fill(0);
  ::testing::internal::CaptureStdout();
  SAL_IMP(*m);
  const std::string screen = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("   salavg= 0.000, salmax(     1)=******, salmin(     1)=******"), std::string::npos)
      << screen;
}

}  // namespace
}  // namespace zeb
