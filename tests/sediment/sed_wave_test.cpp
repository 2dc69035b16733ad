// Wave-related transport: conservation in a closed basin of every grid kind,
// a walled row where the transport changes sign, agreement with the plain
// upwind rule where it keeps one sign, open boundaries, the hard-bottom cut
// and the diagnostic; the orbital velocity of constant waves against linear
// wave theory.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/console.h"
#include "sediment/sed_adapt.h"
#include "sediment/sed_bedchange.h"
#include "sediment/sed_exchange_fixture.h"
#include "sediment/sed_slope.h"
#include "sediment/sed_wave.h"

using namespace zeb;
using zeb::test::ExchangeModel;

namespace {

// Random wave directions on every cell and random potential transports.
void random_waves(Model& m, unsigned seed, float qmin, float qmax) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> ang(0.0f, 6.2831853f), q(qmin, qmax);
  for (int i = 1; i <= m.geo.ncellsD; ++i) {
    const float a = ang(gen);
    m.wave.wunitx(i) = std::cos(a);
    m.wave.wunity(i) = std::sin(a);
    m.sed.QwsP(i, 1) = i <= m.geo.ncells ? q(gen) : 0.0f;
  }
}

// The upwind rule with the coefficient of each face taken from its own side:
// S = -sum_f (a Qws(n) > 0 ? a Qws(i) : a Qws(n)).
std::vector<double> plain_upwind(const Model& m) {
  const auto& geo = m.geo;
  std::vector<double> out(static_cast<std::size_t>(geo.ncells) + 1, 0.0);
  for (int i = 1; i <= geo.ncells; ++i) {
    double s = 0.0;
    for (int f = 1; f <= geo.ncface(i); ++f) {
      const int n = geo.cell2cell(f, i);
      double wx = m.wave.wunitx(i), wy = m.wave.wunity(i);
      if (n <= geo.ncells) {
        const double w = m.interp.fintp(f, i);
        wx = w * m.wave.wunitx(n) + (1 - w) * wx;
        wy = w * m.wave.wunity(n) + (1 - w) * wy;
      }
      const double a = m.flow.iwet(i) * m.flow.iwet(n) * geo.ds(f, i) * (wx * geo.fnx(f, i) + wy * geo.fny(f, i));
      const double p = a * m.sed.Qws(n, 1);
      s -= p > 0 ? a * m.sed.Qws(i, 1) : p;
    }
    out[static_cast<std::size_t>(i)] = s / geo.areap(i);
  }
  return out;
}

// A row of cells of 1 m x 1 m, waves along x.
struct Row {
  ExchangeModel x;
  explicit Row(int n) : x(zeb::test::uniform_grid(n, 1, 1.0f, 1.0f), true) {
    x.m.wave.wunitx.fill(1.0f);
    x.m.wave.wunity.fill(0.0f);
  }
  void transport(const std::vector<float>& q) {
    for (std::size_t j = 0; j < q.size(); ++j) x.m.sed.QwsP(static_cast<int>(j) + 1, 1) = q[j];
  }
};

}  // namespace

// Any transport field in a closed basin only moves material: the area
// weighted sum of Sb is 0 (dummy cells wet or dry: walls pass nothing).
TEST(SedWave, ClosedBasinConservesOnEveryGrid) {
  for (const auto& g : zeb::test::exchange_grids())
    for (const int dummy_wet : {0, 1}) {
      ExchangeModel x(g.build, true);
      auto& m = x.m;
      for (int i = x.ncells() + 1; i <= m.geo.ncellsD; ++i) m.flow.iwet(i) = dummy_wet;
      random_waves(m, 3, -2.0f, 2.0f);
      SED_WAVE(m);
      const double sum = x.area_sum(m.sed.Sb), mag = x.area_abs_sum(m.sed.Sb);
      EXPECT_GT(mag, 0.0) << g.name;
      EXPECT_LE(std::fabs(sum), 1e-6 * mag) << g.name << ": sum " << sum << " of magnitude " << mag;
    }
}

// Qws 1, 2, 0.5, -0.5, -1, 0, 0 along a walled row: each face carries what
// the upwind side sends, so A Sb = -1, -1, 2, 1, -1, 0, 0 (sum 0), where the
// plain upwind rule would give a net +1.
TEST(SedWave, WalledRowWithTransportChangingSign) {
  Row r(7);
  auto& m = r.x.m;
  r.transport({1.0f, 2.0f, 0.5f, -0.5f, -1.0f, 0.0f, 0.0f});
  SED_WAVE(m);
  const std::vector<float> want = {-1.0f, -1.0f, 2.0f, 1.0f, -1.0f, 0.0f, 0.0f};
  double plain = 0.0;
  const auto part = plain_upwind(m);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_FLOAT_EQ(m.geo.areap(i) * m.sed.Sb(i, 1), want[static_cast<std::size_t>(i - 1)]) << "cell " << i;
    plain += m.geo.areap(i) * part[static_cast<std::size_t>(i)];
  }
  EXPECT_NEAR(plain, 1.0, 1e-6);
  EXPECT_NEAR(r.x.area_sum(m.sed.Sb), 0.0, 1e-6);
}

// Where the transport keeps one sign the flux split is the upwind rule, on
// every grid kind, with the bed-slope term already in Sb kept.
TEST(SedWave, OneSignedTransportFollowsTheUpwindRule) {
  for (const auto& g : zeb::test::exchange_grids())
    for (const float sign : {1.0f, -1.0f}) {
      ExchangeModel x(g.build, true);
      auto& m = x.m;
      random_waves(m, 5, 0.1f * sign, 1.0f * sign);
      m.sed.Sb.fill(0.25f);
      SED_WAVE(m);
      const auto want = plain_upwind(m);
      for (int i = 1; i <= x.ncells(); ++i) {
        const double w = 0.25 + want[static_cast<std::size_t>(i)];
        EXPECT_NEAR(m.sed.Sb(i, 1), w, 1e-5 * (1.0 + std::fabs(w))) << g.name << ", cell " << i;
      }
    }
}

// The dummy cell behind an open-boundary face takes its cell's transport, so
// the face passes a Qws(i) whatever its sign: with Qws = q everywhere a row
// open at its east end loses q (waves towards the boundary) or gains it.
TEST(SedWave, OpenBoundaryFacePassesTheCellsTransport) {
  for (const float q : {1.0f, -1.0f}) {
    Row r(3);
    auto& m = r.x.m;
    const int east = zeb::test::face_toward(m, 3, 2);
    BNDSTR_TYPE s;
    s.ncells = 1;
    s.cells.allocate(1);
    s.faces.allocate(1);
    s.cells(1) = 3;
    s.faces(1) = east;
    m.bnd.bnd_list.push_back(s);
    m.bnd.nbnd_list = 1;
    const int g = m.geo.cell2cell(east, 3);
    m.flow.iwet(g) = 1;
    r.transport({q, q, q});
    SED_WAVE(m);
    EXPECT_EQ(m.sed.Qws(g, 1), q);
    EXPECT_NEAR(r.x.area_sum(m.sed.Sb), -q, 1e-6) << "q " << q;
    EXPECT_NEAR(m.sed.Sb(3, 1), 0.0, 1e-6);  // passes through
    EXPECT_NEAR(m.sed.Sb(1, 1), -q, 1e-6);   // the walled west end
  }
}

// An exposed hard bottom (cell 2 of a row, both neighbours lower) neither
// sends nor receives wave-related transport; the rest still conserves.
TEST(SedWave, ExposedHardBottomIsCutOff) {
  Row r(4);
  auto& m = r.x.m;
  auto& sed = m.sed;
  for (int i = 1; i <= 4; ++i) m.geo.zb(i) = i == 2 ? -1.0f : -2.0f;
  sed.nhardbottom = 1;
  sed.idhardbottom.allocate(1);
  sed.idhardbottom(1) = 2;
  sed.hardzb(2) = -1.0f;
  r.transport({1.0f, 1.0f, 1.0f, 1.0f});
  SED_WAVE(m);
  EXPECT_EQ(sed.Sb(2, 1), 0.0f);
  for (int f = 1; f <= m.geo.ncface(2); ++f) EXPECT_EQ(sed.awave(f, 2), 0.0f);
  EXPECT_FLOAT_EQ(sed.Sb(1, 1), 0.0f);  // its only exit is the cut face
  EXPECT_FLOAT_EQ(sed.Sb(3, 1), -1.0f);
  EXPECT_FLOAT_EQ(sed.Sb(4, 1), 1.0f);
  // Not exposed (bed above the hard bottom): the face passes again.
  sed.hardzb(2) = -1.5f;
  sed.Sb.fill(0.0f);
  SED_WAVE(m);
  EXPECT_FLOAT_EQ(sed.Sb(1, 1), -1.0f);
  EXPECT_FLOAT_EQ(sed.Sb(2, 1), 0.0f);
}

// An exchange above 50 kg/m^2/s prints the five lines of the cell and
// changes nothing.
TEST(SedWave, LargeExchangeIsReported) {
  Row r(3);
  auto& m = r.x.m;
  r.transport({100.0f, 0.0f, 0.0f});
  testing::internal::CaptureStdout();
  SED_WAVE(m);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(m.sed.Sb(2, 1), 100.0f);
  for (const char* label : {" acoef(k,i) ", " pbk(i,ks,1)", " Qws(i,ks)", " Ctk(i,ks)", " Ctkstar(i,ks)"})
    EXPECT_NE(out.find(label), std::string::npos) << label << " in\n" << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5) << out;
}

// kh of the explicit wave length within 2 % of the linear dispersion relation
// w^2 = g k tanh(kh), and the orbital velocity within 3.5 % of
// pi H / (T sinh kh), T 4 to 16 s, h 0.5 to 50 m; the height held at 0.78 h.
TEST(SedWave, ConstantWaveOrbitalVelocity) {
  const std::vector<float> depths = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f};
  ExchangeModel x(zeb::test::uniform_grid(static_cast<int>(depths.size()), 1, 10.0f, 10.0f), true);
  auto& m = x.m;
  for (std::size_t j = 0; j < depths.size(); ++j) m.flow.h(static_cast<int>(j) + 1) = depths[j];
  for (const float period : {4.0f, 6.0f, 8.0f, 12.0f, 16.0f})
    for (const float height : {0.3f, 3.0f}) {
      m.wave.whgtconst = height;
      m.wave.wperconst = period;
      UPDATE_CONST_WAVE(m);
      for (std::size_t j = 0; j < depths.size(); ++j) {
        const double h = depths[j], w = 2 * M_PI / period;
        double kh = w * std::sqrt(h / 9.81);  // Newton on w^2 h / g = kh tanh(kh)
        for (int it = 0; it < 50; ++it) {
          const double f = kh * std::tanh(kh) - w * w * h / 9.81;
          kh -= f / (std::tanh(kh) + kh / std::pow(std::cosh(kh), 2));
        }
        const double hh = std::min<double>(height, 0.78 * h);
        const double exact = M_PI * hh / (period * std::sinh(kh));
        const float worb = m.wave.Worb(static_cast<int>(j) + 1);
        const std::string what = "T " + std::to_string(period) + ", h " + std::to_string(h) + ", H " + std::to_string(height);
        EXPECT_NEAR(worb, exact, 0.035 * exact) << what << ": measured " << worb << ", expected " << exact;
        const double kh_model = std::asinh(M_PI * hh / (period * worb));
        EXPECT_NEAR(kh_model, kh, 0.02 * kh) << what;
      }
    }
  m.wave.whgtconst = 0.0f;
  UPDATE_CONST_WAVE(m);
  for (int i = 1; i <= x.ncells(); ++i) EXPECT_EQ(m.wave.Worb(i), 0.0f);
}

// On a grid large enough for a team of threads, the bed-slope and wave terms,
// the adaptation and the bed change do not depend on the thread count.
TEST(SedWave, ThreadCountChangesNothing) {
  std::vector<std::vector<float>> results;
  const int saved = omp_get_max_threads();
  for (const int threads : {1, 4}) {
    omp_set_num_threads(threads);
    ExchangeModel x(zeb::test::uniform_grid(72, 72, 10.0f, 10.0f), true);
    auto& m = x.m;
    random_waves(m, 9, -1.0f, 1.0f);
    std::mt19937 gen(4);
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    for (int i = 1; i <= x.ncells(); ++i) {
      m.sed.zb1(i) = -2.0f + u01(gen);
      m.sed.Ctk(i, 1) = u01(gen);
      m.flow.uv(i) = u01(gen);
    }
    m.sed.iadapttot = 4;
    ADAPTCOEF(m);
    BEDSLOPE(m);
    SED_WAVE(m);
    BEDCHANGE(m);
    results.emplace_back(m.sed.dzb.begin(), m.sed.dzb.end());
  }
  omp_set_num_threads(saved);
  ASSERT_GT(results[0].size(), 4096u);
  EXPECT_TRUE(results[0] == results[1]);
}
