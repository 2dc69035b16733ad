// Bed-slope effects: the downslope diffusion of bed load against the
// diffusion equation (a Gaussian bump keeps its volume and its variances grow
// by 2 K dt), its conservation and closed faces on every grid kind, Dey's
// factor on the critical shear and Bailard's correction of the capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sediment/sed_bedchange.h"
#include "sediment/sed_exchange_fixture.h"
#include "sediment/sed_slope.h"

using namespace zeb;
using zeb::test::ExchangeModel;

namespace {

constexpr float kTan32 = 0.62487f;  // tan 32 deg

// Random bed, depths, currents, loads and suspended shares on every cell.
void random_state(Model& m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u01(0.0f, 1.0f);
  auto& sed = m.sed;
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    m.geo.zb(i) = -2.0f + 0.5f * u01(gen);
    sed.zb1(i) = m.geo.zb(i);
    m.flow.h(i) = 0.5f + 2.0f * u01(gen);
    m.flow.uv(i) = 0.2f + u01(gen);
    sed.Ctk(i, 1) = 0.5f * u01(gen);
    sed.rsk(i, 1) = u01(gen);
  }
}

}  // namespace

// C = C*, q = h U (1 - rsk) Ctk = 1 kg/m/s everywhere, a Gaussian bump of
// 0.1 m and sigma 30 m in the middle of 41 x 41 cells of 10 m: BEDSLOPE and
// BEDCHANGE solve dz/dt = K lap z with K = morfac eps q / (solidfrac rhosed).
// The five-point Laplacian keeps the volume and raises each variance by
// exactly 2 K dt per step (7.547e-3 m^2 at dt 60 s).
TEST(SedSlope, GaussianBumpDiffusesAsTheDiffusionEquation) {
  for (const float morfac : {1.0f, 10.0f}) {
    const int n = 41;
    ExchangeModel x(zeb::test::uniform_grid(n, n, 10.0f, 10.0f));
    auto& m = x.m;
    auto& sed = m.sed;
    sed.morfac = morfac;
    const float xc = 205.0f, yc = 205.0f, s2 = 900.0f;
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      const float dx = m.geo.x(i) - xc, dy = m.geo.y(i) - yc;
      sed.zb1(i) = i <= m.geo.ncells ? 0.1f * std::exp(-(dx * dx + dy * dy) / (2.0f * s2)) : 0.0f;
      m.geo.zb(i) = sed.zb1(i);
      m.flow.h(i) = 1.0f;
      m.flow.uv(i) = 1.0f;
      sed.rsk(i, 1) = 0.0f;
      sed.Ctk(i, 1) = 1.0f;
      sed.Ctkstar(i, 1) = 1.0f;
    }
    BEDSLOPE(m);
    BEDCHANGE(m);

    double v0 = 0, mx = 0, my = 0, dv = 0, dvx = 0, dvy = 0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const double a = m.geo.areap(i);
      v0 += a * sed.zb1(i);
      mx += a * sed.zb1(i) * m.geo.x(i);
      my += a * sed.zb1(i) * m.geo.y(i);
    }
    mx /= v0;
    my /= v0;
    for (int i = 1; i <= m.geo.ncells; ++i) {
      const double a = m.geo.areap(i), d = sed.dzb(i);
      dv += a * d;
      dvx += a * d * (m.geo.x(i) - mx) * (m.geo.x(i) - mx);
      dvy += a * d * (m.geo.y(i) - my) * (m.geo.y(i) - my);
    }
    const double k = morfac * 0.1 * 1.0 / (0.6 * 2650.0);
    const double want = 2.0 * k * 60.0;
    EXPECT_NEAR(dv / v0, 0.0, 1e-9) << "relative volume change";
    EXPECT_NEAR(dvx / v0, want, want * 2e-4) << "x variance growth, morfac " << morfac;
    EXPECT_NEAR(dvy / v0, want, want * 2e-4) << "y variance growth, morfac " << morfac;
    if (morfac == 1.0f) {
      EXPECT_NEAR(want, 7.547e-3, 1e-6);
    }
  }
}

// On a random bed of every grid kind: the area-weighted sum of Sb is 0, a
// flat bed gives 0, and neither an open-boundary face nor a face to a dry
// cell carries anything (their bed levels change no Sb); an exposed hard
// bottom never loses material.
TEST(SedSlope, ConservationAndClosedFacesOnEveryGrid) {
  for (const auto& g : zeb::test::exchange_grids()) {
    ExchangeModel x(g.build);
    auto& m = x.m;
    auto& sed = m.sed;
    auto& geo = m.geo;
    random_state(m, 7);

    // Flat bed.
    sed.zb1.fill(-1.0f);
    BEDSLOPE(m);
    for (int i = 1; i <= x.ncells(); ++i) ASSERT_EQ(sed.Sb(i, 1), 0.0f) << g.name << ", flat bed, cell " << i;

    random_state(m, 11);
    // The dummy cells are wet and carry bed load; the first two boundary
    // faces form an open string, the others stay open faces of no string.
    std::vector<std::pair<int, int>> dummy_faces;  // (cell, face)
    for (int i = 1; i <= x.ncells(); ++i)
      for (int f = 1; f <= geo.ncface(i); ++f)
        if (geo.cell2cell(f, i) > x.ncells()) dummy_faces.emplace_back(i, f);
    ASSERT_GE(dummy_faces.size(), 3u) << g.name;
    BNDSTR_TYPE str;
    str.ncells = 2;
    str.cells.allocate(2);
    str.faces.allocate(2);
    for (int j = 1; j <= 2; ++j) {
      str.cells(j) = dummy_faces[static_cast<std::size_t>(j - 1)].first;
      str.faces(j) = dummy_faces[static_cast<std::size_t>(j - 1)].second;
    }
    m.bnd.bnd_list.push_back(str);
    m.bnd.nbnd_list = 1;
    // Dummy cells carry bed load (as a boundary evaluation might leave it);
    // those behind walls are dry, as the flow step keeps them, those of the
    // string wet.
    for (int i = x.ncells() + 1; i <= geo.ncellsD; ++i) sed.qbk(i, 1) = 0.3f;
    for (int j = 1; j <= 2; ++j) m.flow.iwet(geo.cell2cell(str.faces(j), str.cells(j))) = 1;
    const int dry = x.ncells();
    ASSERT_NE(dry, dummy_faces[2].first) << g.name;
    ASSERT_NE(dry, dummy_faces[1].first) << g.name;
    ASSERT_NE(dry, dummy_faces[0].first) << g.name;
    m.flow.iwet(dry) = 0;

    BEDSLOPE(m);
    const double sum = x.area_sum(sed.Sb), mag = x.area_abs_sum(sed.Sb);
    EXPECT_GT(mag, 0.0) << g.name;
    EXPECT_LE(std::fabs(sum), 1e-6 * mag) << g.name << ": sum " << sum << " of magnitude " << mag;
    EXPECT_EQ(sed.Sb(dry, 1), 0.0f) << g.name << ", dry cell";

    // Raising the bed behind the string faces or under the dry cell changes
    // nothing; behind a face of no string it does (the test can see a flux).
    const Array<float, 2> before = sed.Sb;
    for (int j = 1; j <= 2; ++j) sed.zb1(geo.cell2cell(str.faces(j), str.cells(j))) += 5.0f;
    sed.zb1(dry) += 5.0f;
    BEDSLOPE(m);
    for (int i = 1; i <= x.ncells(); ++i) ASSERT_EQ(sed.Sb(i, 1), before(i, 1)) << g.name << ", cell " << i;
    const auto [c3, f3] = dummy_faces[2];
    const int g3 = geo.cell2cell(f3, c3);
    m.flow.iwet(g3) = 1;
    sed.zb1(g3) += 5.0f;
    BEDSLOPE(m);
    EXPECT_GT(sed.Sb(c3, 1), before(c3, 1)) << g.name << ", open face of no string";
    m.flow.iwet(g3) = 0;

    // Exposed hard bottoms (hardzb = zb) lose nothing whatever their neighbours.
    std::vector<int> hard;
    for (int i = 1; i <= x.ncells(); i += 3) hard.push_back(i);
    random_state(m, 13);
    sed.nhardbottom = static_cast<int>(hard.size());
    sed.idhardbottom.allocate(sed.nhardbottom);
    for (int j = 1; j <= sed.nhardbottom; ++j) {
      const int c = hard[static_cast<std::size_t>(j - 1)];
      sed.idhardbottom(j) = c;
      sed.hardzb(c) = geo.zb(c);
    }
    m.flow.iwet(dry) = 0;
    BEDSLOPE(m);
    int gaining = 0;
    for (const int c : hard) {
      EXPECT_GE(sed.Sb(c, 1), 0.0f) << g.name << ", hard-bottom cell " << c;
      gaining += sed.Sb(c, 1) > 0.0f;
    }
    EXPECT_GT(gaining, 0) << g.name << ": higher erodible neighbours still feed a hard bottom";
    EXPECT_LE(std::fabs(x.area_sum(sed.Sb)), 1e-6 * x.area_abs_sum(sed.Sb)) << g.name << ", with hard bottom";
  }
}

// The factors prepared once for a step serve every later iterate: after a
// new concentration field (and a cut of the hard bottom that changes with the
// capacity) the term gives the bits of the whole BEDSLOPE, on every grid kind,
// with dry cells, an open string and exposed hard bottoms.
TEST(SedSlope, PreparedFactorsGiveTheBitsOfTheWholeTerm) {
  for (const auto& g : zeb::test::exchange_grids()) {
    ExchangeModel x(g.build);
    auto& m = x.m;
    auto& sed = m.sed;
    auto& geo = m.geo;
    random_state(m, 17);
    for (int i = 3; i <= x.ncells(); i += 5) m.flow.iwet(i) = 0;
    BNDSTR_TYPE str;
    str.ncells = 1;
    str.cells.allocate(1);
    str.faces.allocate(1);
    for (int i = 1; i <= x.ncells() && str.cells(1) == 0; ++i)
      for (int f = 1; f <= geo.ncface(i); ++f)
        if (geo.cell2cell(f, i) > x.ncells()) {
          str.cells(1) = i;
          str.faces(1) = f;
          break;
        }
    ASSERT_GT(str.cells(1), 0) << g.name;
    m.bnd.bnd_list.push_back(str);
    m.bnd.nbnd_list = 1;
    sed.nhardbottom = 0;
    std::vector<int> hard;
    for (int i = 2; i <= x.ncells(); i += 4) hard.push_back(i);
    sed.nhardbottom = static_cast<int>(hard.size());
    sed.idhardbottom.allocate(sed.nhardbottom);
    for (int j = 1; j <= sed.nhardbottom; ++j) {
      sed.idhardbottom(j) = hard[static_cast<std::size_t>(j - 1)];
      sed.hardzb(hard[static_cast<std::size_t>(j - 1)]) = geo.zb(hard[static_cast<std::size_t>(j - 1)]);
    }

    sed_bedslope_prepare(m);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    for (int it = 1; it <= 3; ++it) {
      for (int i = 1; i <= geo.ncellsD; ++i) sed.Ctk(i, 1) = it == 2 && i % 7 == 0 ? 0.0f : 0.5f * u01(gen);
      sed_bedslope_terms(m);
      const Array<float, 2> Sb = sed.Sb, qbk = sed.qbk, a = sed.aslope;
      BEDSLOPE(m);
      int moving = 0;
      for (int i = 1; i <= x.ncells(); ++i) {
        ASSERT_EQ(Sb(i, 1), sed.Sb(i, 1)) << g.name << ", iterate " << it << ", Sb of cell " << i;
        ASSERT_EQ(qbk(i, 1), sed.qbk(i, 1)) << g.name << ", iterate " << it << ", qbk of cell " << i;
        for (int f = 1; f <= geo.ncface(i); ++f)
          ASSERT_EQ(a(f, i), sed.aslope(f, i)) << g.name << ", iterate " << it << ", face " << f << " of cell " << i;
        moving += sed.Sb(i, 1) != 0.0f;
      }
      EXPECT_GT(moving, x.ncells() / 4) << g.name << ": cells with a bed-slope term";
    }
  }
}

TEST(SedSlope, DeyFactor) {
  EXPECT_NEAR(CRITSLPCOR_DEY(0.1f, 0.0f, kTan32), 1.11777f, 1.2e-4f);
  EXPECT_NEAR(CRITSLPCOR_DEY(0.0f, 0.1f, kTan32), 0.93751f, 1e-4f);
  EXPECT_NEAR(CRITSLPCOR_DEY(0.0f, -0.1f, kTan32), 0.93751f, 1e-4f);
  EXPECT_FLOAT_EQ(CRITSLPCOR_DEY(0.0f, 0.0f, kTan32), 1.0f);
  // At and beyond the repose slope the factor is 0, not NaN.
  for (const auto& [ss, sn] : std::vector<std::pair<float, float>>{
           {-kTan32, 0.0f}, {-1.0f, 0.0f}, {0.0f, kTan32}, {0.0f, -0.9f}, {0.3f, 1.5f}, {-2.0f, 2.0f}})
    EXPECT_EQ(CRITSLPCOR_DEY(ss, sn, kTan32), 0.0f) << ss << " " << sn;
}

// varsigma times Dey's factor: a current along x up a 10 % slope (x 1.11777),
// a current along y across it (x 0.93751); a weak current changes nothing.
TEST(SedSlope, DeyCorrectionOfTheHidingFactor) {
  ExchangeModel x(zeb::test::exchange_grids()[1].build);
  auto& m = x.m;
  m.geo.dzbx.fill(0.1f);
  m.flow.u(2) = 0.0f;
  m.flow.v(2) = 1.0f;
  m.flow.uv(3) = 1.0e-4f;
  m.sed.varsigma.fill(2.0f);
  BEDSLOPECOR_DEY(m);
  EXPECT_NEAR(m.sed.varsigma(1, 1), 2.0f * 1.11777f, 2.5e-4f);
  EXPECT_NEAR(m.sed.varsigma(2, 1), 2.0f * 0.93751f, 2e-4f);
  EXPECT_EQ(m.sed.varsigma(3, 1), 2.0f);
}

// Bailard: rsk 0 up a 0.1 slope keeps 1 - 1.6 x 0.1 = 0.84 of the capacity;
// down it with rsk 0.5 and uelwc 0.5 m/s, 1.10220 with rsk 0.47378; a steep
// upslope ends at a capacity of at least 0 and rsk within [0, 1]; weak
// currents and tiny capacities are left alone.
TEST(SedSlope, BailardCorrectionOfTheCapacity) {
  struct Case {
    float slope, rsk, uelwc, uv, cap;
    double cap_out, rsk_out;
  };
  const std::vector<Case> cases = {
      {0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.84, 0.0},         {-0.1f, 0.5f, 0.5f, 1.0f, 1.0f, 1.10220, 0.47378},
      {1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.055942, 1.0},     {3.0f, 0.2f, 1.0f, 1.0f, 1.0f, 0.0, 0.0},
      {0.1f, 0.0f, 0.5f, 1.0e-4f, 1.0f, 1.0, 0.0},       {0.1f, 0.0f, 0.5f, 1.0f, 0.9e-5f, 0.9e-5, 0.0},
  };
  for (const auto& c : cases) {
    ExchangeModel x(zeb::test::exchange_grids()[3].build);
    auto& m = x.m;
    m.geo.dzbx(1) = c.slope;
    m.flow.uv(1) = c.uv;
    m.flow.u(1) = c.uv;
    m.fric.uelwc(1) = c.uelwc;
    m.sed.rsk(1, 1) = c.rsk;
    m.sed.CtstarP(1, 1) = c.cap;
    BEDSLOPECOR_BAILARD(m);
    const std::string what = "slope " + std::to_string(c.slope) + ", rsk " + std::to_string(c.rsk);
    EXPECT_NEAR(m.sed.CtstarP(1, 1), c.cap_out, 1e-4 * std::max(c.cap_out, 1e-5)) << what;
    EXPECT_NEAR(m.sed.rsk(1, 1), c.rsk_out, 1e-4) << what;
    EXPECT_GE(m.sed.CtstarP(1, 1), 0.0f);
    EXPECT_GE(m.sed.rsk(1, 1), 0.0f);
    EXPECT_LE(m.sed.rsk(1, 1), 1.0f);
  }
}
