// Depth-limited breaking of one row against the published forms: Goda's
// breaker height and the Rayleigh share of the heights that exceed it over a
// step, Miche's limit, the closed form of Battjes and Janssen's fraction of
// breaking waves against their implicit equation, and Janssen and Battjes'
// rate; the switches of slope, current, the backward pass and the option;
// the inline records (dissipation = rate times the energy g Hrms^2 / 8);
// and the rate on the diagonal of the column system.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../steering/wave_oracles.h"
#include "waves/wave_breaking.h"
#include "waves/wave_column_fixture.h"

using namespace zeb;
using namespace zeb::coltest;
using namespace zeb::wavetest;

namespace {

constexpr double kG = 9.806;

// One row (segment position 1, grid row 2) of a representative wave of
// period T in depth d on slope s, of height hs, for a step of dx.
struct Row {
  ColumnGrid g{3, 3, 5, 2.0f};
  Row(float d, float s, float T, float hs, float dx = 10.0f) {
    const double om = 2.0 * kPi / T, k = dispersion_root(kG, om, d);
    set(d, s, static_cast<float>(2.0 * kPi / k), static_cast<float>(om / k), static_cast<float>(om), hs, dx);
  }
  void set(float d, float s, float L, float C, float sigma, float hs, float dx) {
    auto& kin = g.ws().kin;
    kin.dcel[0] = d, kin.dhds[0] = s, kin.wlen[0] = L, kin.ccel[0] = C, kin.scel[0] = sigma;
    g.mr.hrow[1] = hs;
    g.mr.dxstep = dx;
  }
  float& hs() { return g.mr.hrow[1]; }
  BreakingContext ctx() { return {g.w(), g.mr, g.ws().kin}; }
  // The rate of option iwvbk in the given copy (cell code 1, no current).
  float rate(int iwvbk, WaveCopy copy = WaveCopy::standalone, float uc = 0.0f, CellBreaking* rec = nullptr) {
    g.w().iwvbk = iwvbk;
    CellBreaking cell;
    const float brk = wave_breaking_rate(ctx(), copy, 1, 2, 1, 2, uc, 0.0f, 0.1f, cell);
    if (rec) *rec = cell;
    return brk;
  }
};

// The root Qb in (0, 1) of (1 - Qb) / ln Qb = -b^2, by bisection.
double bj78_implicit(double b) {
  double lo = 1e-300, hi = 1.0 - 1e-15;
  for (int n = 0; n < 2000; ++n) {
    const double q = 0.5 * (lo + hi);
    ((1.0 - q) / std::log(q) + b * b > 0.0 ? lo : hi) = q;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

// Goda (A = 0.17), T = 10 s (L0 = 156 m), d = 2 m: the breaker height on a
// 1:100 slope and on a flat bed, and the rate over a step of 10 m at C =
// 4.37 m/s: none while Hs stays below a 3.125th of the lower limit (q =
// (1.6 H / Hs)^2 beyond 25: no exceedance counted).
TEST(WaveBreaking, GodaBreakerHeightAndRate) {
  float h1, h2;
  wave_goda_limits(2.0f, 0.01f, 156.0f, 10.0f, 1.0f, h1, h2);
  const float hb = 0.5f * (h1 + h2);
  EXPECT_NEAR(hb, 1.6035f, 2e-4f) << "Hb on slope 0.01: measured " << hb << " expected 1.6035";
  float f1, f2;
  wave_goda_limits(2.0f, 0.0f, 156.0f, 10.0f, 1.0f, f1, f2);
  EXPECT_NEAR(f1, 1.5548f, 2e-4f) << "Hb on a flat bed: measured " << f1 << " expected 1.5548";
  EXPECT_EQ(f1, f2) << "a flat bed has one limit";

  Row row(2.0f, 0.01f, 10.0f, 1.0f);
  row.g.w().wlen0 = 156.0f;
  row.g.w().tpk = 10.0f;
  row.g.ws().kin.ccel[0] = 4.37f;
  struct Case {
    float hs, brk;
  } cases[] = {{h2 / 3.125f * 0.99f, 0.0f}, {1.0f, 0.00665f}, {1.5f, 0.0324f}, {2.0f, 0.0494f}};
  for (const Case& c : cases) {
    row.hs() = c.hs;
    const float brk = row.rate(0);
    EXPECT_NEAR(brk, c.brk, 0.003f * c.brk + 1e-9f) << "Hs " << c.hs << ": rate measured " << brk << " expected "
                                                    << c.brk;
  }
}

// Miche's limit 0.14 L tanh(2 pi d / L) (d = 2 m, L = 43.69 m: 1.712 m) is
// the rate's limit where the slope factor a = 5 s + 0.8 is 0.88 (s =
// 0.016); a steeper slope raises it, from s = 0.1 on a stays 1.3.
TEST(WaveBreaking, MicheLimit) {
  float h1, h2;
  const float hm = wave_miche_limits(2.0f, 0.016f, 43.69f, 10.0f, h1, h2);
  EXPECT_NEAR(hm, 1.712f, 1e-3f) << "Miche height: measured " << hm << " expected 1.712";
  EXPECT_NEAR(0.5f * (h1 + h2), hm, 1e-5f);
  EXPECT_GT(h1, hm) << "the upstream limit is the higher";
  const float steeper = wave_miche_limits(2.0f, 0.03f, 43.69f, 10.0f, h1, h2);
  EXPECT_GT(steeper, hm);
  EXPECT_EQ(wave_miche_limits(2.0f, 0.2f, 43.69f, 10.0f, h1, h2), wave_miche_limits(2.0f, 0.5f, 43.69f, 10.0f, h1, h2));

  // The rate between the two limits: zero for low waves, positive above.
  Row row(2.0f, 0.016f, 10.0f, 0.3f);
  EXPECT_EQ(row.rate(1), 0.0f) << "Hs 0.3 m";
  row.hs() = 1.5f;
  EXPECT_GT(row.rate(1), 0.0f) << "Hs 1.5 m";
}

// The closed form of the fraction of breaking waves against the implicit
// equation (1 - Qb) / ln Qb = -b^2: within 0.7 % from b = 0.5 to 0.9, none up
// to b = 0.2, all from b = 1 on.
TEST(WaveBreaking, BattjesJanssenFractionAgainstTheImplicitEquation) {
  double worst = 0.0, bworst = 0.0;
  for (int n = 0; n <= 40; ++n) {
    const double b = 0.5 + 0.01 * n, q = wave_bj78_fraction(b), ref = bj78_implicit(b);
    if (std::fabs(q / ref - 1.0) > worst) worst = std::fabs(q / ref - 1.0), bworst = b;
  }
  EXPECT_LT(worst, 0.007) << "largest relative departure " << worst << " at b = " << bworst;
  for (double b : {0.0, 0.1, 0.2}) EXPECT_EQ(wave_bj78_fraction(b), 0.0) << "b " << b;
  for (double b : {1.0, 1.3, 3.0}) EXPECT_EQ(wave_bj78_fraction(b), 1.0) << "b " << b;
  EXPECT_NEAR(wave_bj78_fraction(0.4), bj78_implicit(0.4), 1e-3 * bj78_implicit(0.4)) << "below b = 0.5";
}

// The BJ78 rate, d = 2 m (Hb = 1.46 m), Hs = 1.2 m, f = 0.1 Hz: b = 0.5813,
// Qb = 0.06195, brk = 0.02606 1/s, at the bin's frequency, in both copies;
// the inline record is the dissipation g Hrms^2 / 8 times the rate at the
// row's own frequency (8 s: 1.25 times the bin's).
TEST(WaveBreaking, BattjesJanssenRate) {
  EXPECT_NEAR(wave_bj78_fraction(0.5813), 0.06195, 2e-5) << "Qb at b = 0.5813";
  Row row(2.0f, 0.01f, 8.0f, 1.2f);  // the row's own period does not enter the rate
  for (WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    CellBreaking rec;
    const float brk = row.rate(2, copy, 0.0f, &rec);
    EXPECT_NEAR(brk, 0.02606f, 5e-5f) << "rate measured " << brk << " expected 0.02606";
    if (copy == WaveCopy::standalone) continue;
    const double hrms = 1.2 / std::sqrt(2.0), dis = -1.25 * 0.02606 * kG * hrms * hrms / 8.0;
    EXPECT_EQ(rec.ibrw, 1);
    EXPECT_NEAR(rec.dissw, dis, 3e-3 * std::fabs(dis)) << "inline record measured " << rec.dissw << " expected " << dis;
  }
  row.hs() = 0.0f;
  EXPECT_EQ(row.rate(2), 0.0f) << "no waves";
}

// Janssen and Battjes (2007), h = 2 m, T = 10 s: the inline copy's limit
// height is the coupling's Hmax = 1.2617 m; at Hs = 1.0 and 1.2 m, Qb =
// 0.27212 and 0.49045 and brk = 0.02041 and 0.04414 1/s.  The stand-alone
// copy holds the limit to at least 0.64 d = 1.28 m here (k d = 0.288): Qb =
// 0.25619 and 0.47328, brk = 0.019217 and 0.042602 1/s.
TEST(WaveBreaking, JanssenBattjesRate) {
  struct Case {
    float hs, inline_brk, standalone_brk;
  } cases[] = {{1.0f, 0.02041f, 0.019217f}, {1.2f, 0.04414f, 0.042602f}};
  for (const Case& c : cases) {
    Row row(2.0f, 0.0f, 10.0f, c.hs);
    CellBreaking rec;
    const float bi = row.rate(4, WaveCopy::inline_copy, 0.0f, &rec);
    EXPECT_NEAR(bi, c.inline_brk, 2e-3f * c.inline_brk) << "inline, Hs " << c.hs << ": measured " << bi
                                                         << " expected " << c.inline_brk;
    EXPECT_EQ(rec.ibrw, 1);
    const float bs = row.rate(4);
    EXPECT_NEAR(bs, c.standalone_brk, 2e-3f * c.standalone_brk)
        << "stand-alone, Hs " << c.hs << ": measured " << bs << " expected " << c.standalone_brk;
  }
}

// Chawla and Kirby: the dissipation grows as Hrms^7 for small waves and as
// Hrms^5 for large ones, the rate (dissipation over the energy) as Hrms^5
// and Hrms^3: twice the height, 32 and 8 times the rate.
TEST(WaveBreaking, ChawlaKirbyGrowthWithHeight) {
  for (WaveCopy copy : {WaveCopy::standalone, WaveCopy::inline_copy}) {
    Row row(2.0f, 0.01f, 10.0f, 0.05f);
    const float a = row.rate(3, copy);
    row.hs() = 0.1f;
    const float b = row.rate(3, copy);
    EXPECT_NEAR(b / a, 32.0f, 0.32f) << "small waves: rate ratio at twice the height";
    row.hs() = 50.0f;
    const float c = row.rate(3, copy);
    row.hs() = 100.0f;
    const float d = row.rate(3, copy);
    EXPECT_NEAR(d / c, 8.0f, 0.08f) << "large waves: rate ratio at twice the height";
  }
}

// Slopes of 0.04 and more switch the stand-alone Goda, Miche, BJ78 and CK
// rates off; a slope of 0 or less switches Goda and Miche off, not BJ78 and
// CK.  JB07 has no slope test.
TEST(WaveBreaking, SlopeSwitches) {
  Row row(2.0f, 0.01f, 10.0f, 1.8f);
  row.g.w().wlen0 = 156.0f;
  struct Case {
    float s;
    bool goda, miche, bj, ck;
  } cases[] = {{0.01f, true, true, true, true},
               {0.0399f, true, true, true, true},
               {0.04f, false, false, false, false},
               {0.1f, false, false, false, false},
               {0.0f, false, false, true, true},
               {-0.01f, false, false, true, true}};
  for (const Case& c : cases) {
    row.g.ws().kin.dhds[0] = c.s;
    EXPECT_EQ(row.rate(0) > 0.0f, c.goda) << "Goda, slope " << c.s;
    EXPECT_EQ(row.rate(1) > 0.0f, c.miche) << "Miche, slope " << c.s;
    EXPECT_EQ(row.rate(2) > 0.0f, c.bj) << "BJ78, slope " << c.s;
    EXPECT_EQ(row.rate(3) > 0.0f, c.ck) << "CK, slope " << c.s;
    EXPECT_GT(row.rate(4), 0.0f) << "JB07, slope " << c.s;
  }
}

// An opposing current lowers both of Goda's limits by the factor cf =
// 1.13 - 260 mc (at least 0.506), mc = |U| s^(1/4) L0 / (g^2 T^3): the rate
// at height Hs is the still-water rate at Hs / cf.  A following current
// changes nothing.
TEST(WaveBreaking, OpposingCurrentLowersTheGodaLimit) {
  Row row(2.0f, 0.01f, 10.0f, 1.0f);
  auto& w = row.g.w();
  w.wlen0 = 156.0f;
  w.tpk = 10.0f;
  const double m1 = std::pow(0.01, 0.25) * 156.0 / (kG * kG * 1000.0);  // mc per m/s
  struct Case {
    float uc;
    double cf;
  } cases[] = {{0.5f, 1.0},
               {-0.3f, 1.0},  // mc below 5e-4
               {static_cast<float>(-0.0015 / m1), 1.13 - 260.0 * 0.0015},
               {-5.0f, 0.506}};
  for (const Case& c : cases) {
    row.hs() = 1.0f;
    const float brk = row.rate(0, WaveCopy::standalone, c.uc);
    row.hs() = static_cast<float>(1.0 / c.cf);
    const float ref = row.rate(0);
    EXPECT_NEAR(brk, ref, 2e-3f * ref) << "current " << c.uc << " m/s: measured " << brk << " expected " << ref;
  }
}

// WVBRK4 breaks a cell above 0.72 Hmax, or one beside (rows j-1 .. j+1) a
// cell of the previous column flagged as breaking.
TEST(WaveBreaking, JanssenBattjesNeighbourFlags) {
  Row row(2.0f, 0.0f, 10.0f, 0.8f);  // 0.8 < 0.72 * 1.28
  auto& w = row.g.w();
  EXPECT_EQ(row.rate(4), 0.0f);
  for (int jj : {1, 2, 3}) {
    w.ibrw.fill(0);
    w.ibrw(1, jj) = 1;
    EXPECT_GT(row.rate(4), 0.0f) << "flag in row " << jj << " of the previous column";
  }
  w.ibrw.fill(0);
  w.ibrw(2, 1) = 1;  // the same column
  EXPECT_EQ(row.rate(4), 0.0f);
  row.hs() = 0.93f;
  EXPECT_GT(row.rate(4), 0.0f) << "above 0.72 Hmax";
}

// The option table: 5 and 6 give no rate in the stand-alone copy and Goda's
// in the inline one, as does any other value; the backward pass ends the
// stand-alone rates and those of the inline Miche and JB07 routines.
TEST(WaveBreaking, OptionTableAndBackwardPass) {
  Row row(2.0f, 0.01f, 10.0f, 1.8f);
  auto& w = row.g.w();
  w.wlen0 = 156.0f;
  w.tpk = 10.0f;
  const float goda = row.rate(0, WaveCopy::inline_copy);
  ASSERT_GT(goda, 0.0f);
  for (int opt : {5, 6, 9, -1}) {
    EXPECT_EQ(row.rate(opt), 0.0f) << "stand-alone option " << opt;
    EXPECT_EQ(row.rate(opt, WaveCopy::inline_copy), goda) << "inline option " << opt;
  }
  row.g.mr.ibackdone = 1;
  for (int opt = 0; opt <= 4; ++opt) EXPECT_EQ(row.rate(opt), 0.0f) << "stand-alone option " << opt;
  const bool goes_on[] = {true, false, true, true, false};
  for (int opt = 0; opt <= 4; ++opt)
    EXPECT_EQ(row.rate(opt, WaveCopy::inline_copy) > 0.0f, goes_on[opt]) << "inline option " << opt;
  // The inline BJ78 leaves the cell alone during the backward pass.
  row.g.mr.ibackpass = 1;
  CellBreaking rec;
  EXPECT_GT(row.rate(2, WaveCopy::inline_copy, 0.0f, &rec), 0.0f);
  EXPECT_FALSE(rec.write);
}

// The inline records: a breaking cell is flagged, and its dissipation is
// the rate times the energy g Hrms^2 / 8 (Hrms = Hs / sqrt 2; the
// coupling's formulas take g = 9.81).
TEST(WaveBreaking, InlineRecordsTheDissipationOfTheRate) {
  Row row(2.0f, 0.01f, 10.0f, 2.5f);
  row.g.w().wlen0 = 156.0f;
  row.g.w().tpk = 10.0f;
  for (int opt = 0; opt <= 4; ++opt) {
    CellBreaking rec;
    const float brk = row.rate(opt, WaveCopy::inline_copy, 0.0f, &rec);
    const double hrms = 2.5 / std::sqrt(2.0), energy = kG * hrms * hrms / 8.0;
    EXPECT_TRUE(rec.write) << "option " << opt;
    EXPECT_EQ(rec.ibrw, 1) << "option " << opt;
    EXPECT_NEAR(rec.dissw, -brk * energy, 1e-3 * brk * energy)
        << "option " << opt << ": dissipation " << rec.dissw << " rate " << brk;
  }
  // Low waves: no flag, no dissipation.
  row.hs() = 0.05f;
  for (int opt : {0, 1, 2, 4}) {
    CellBreaking rec;
    row.rate(opt, WaveCopy::inline_copy, 0.0f, &rec);
    EXPECT_TRUE(rec.write);
    EXPECT_EQ(rec.ibrw, 0) << "option " << opt;
    EXPECT_EQ(rec.dissw, 0.0f) << "option " << opt;
  }
}

// The stand-alone routines flag a cell whose waves break (BJ78 and JB07:
// more than 2 % of the waves breaking, as the inline ones; Goda and Miche:
// more than 2 % of the energy in heights above the downstream limit; CK: a
// dissipation above 1e-6 m^3/s^3, as the inline one), and record no
// dissipation; low waves raise no flag.
TEST(WaveBreaking, StandAloneFlagsWhereTheRateDissipates) {
  Row row(2.0f, 0.01f, 10.0f, 2.5f);
  row.g.w().wlen0 = 156.0f;
  row.g.w().tpk = 10.0f;
  for (int opt = 0; opt <= 4; ++opt) {
    CellBreaking rec;
    const float brk = row.rate(opt, WaveCopy::standalone, 0.0f, &rec);
    EXPECT_GT(brk, 0.0f) << "option " << opt;
    EXPECT_TRUE(rec.breaks) << "option " << opt << ": rate " << brk;
    EXPECT_FALSE(rec.write) << "option " << opt;
  }
  row.hs() = 0.05f;
  for (int opt = 0; opt <= 4; ++opt) {
    CellBreaking rec;
    const float brk = row.rate(opt, WaveCopy::standalone, 0.0f, &rec);
    EXPECT_FALSE(rec.breaks) << "option " << opt << ": rate " << brk;
  }
  // BJ78 at b = Hrms / Hb = 0.45 breaks 0.7 % of the waves (no flag), at
  // 0.55 4.2 % (a flag), by the implicit equation of the fraction.
  ASSERT_LT(bj78_implicit(0.45), 0.02);
  ASSERT_GT(bj78_implicit(0.55), 0.02);
  for (const double b : {0.45, 0.55}) {
    row.hs() = static_cast<float>(b * 0.73 * 2.0 * 1.414);
    CellBreaking rec;
    row.rate(2, WaveCopy::standalone, 0.0f, &rec);
    EXPECT_EQ(rec.breaks, bj78_implicit(b) > 0.02) << "b " << b;
  }
}

// In the column system the rate sits on the diagonal of every bin of the
// row; the inline copy flags the cell from the column's last frequency bin
// only.
TEST(WaveBreaking, RateOnTheDiagonalAndRecordFromTheLastBin) {
  ColumnGrid g(4, 5, 7, 1.5f, 10.0f, 10.0f, 0.1f);
  auto& w = g.w();
  w.wlen0 = 156.0f;
  w.tpk = 10.0f;
  // A slope along the march of 0.01 (cells and corners).
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 6; ++j) w.dcorn(i, j) = 1.52f - 0.01f * 10.0f * static_cast<float>(i - 1);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 5; ++j) w.dloc(i, j) = 0.5f * (w.dcorn(i, j) + w.dcorn(i + 1, j));
  std::fill(g.mr.hrow.begin(), g.mr.hrow.end(), 1.2f);
  w.nfw = 2;
  w.fw[1] = 0.12f;
  w.dfw[1] = 0.01f;
  auto diagonal = [&](int iwvbk, WaveCopy copy, int f) {
    w.iwvbk = iwvbk;
    SGMA(w, g.ws().kin, g.mr.kin, 2, 1, 5, f);
    const MarchRowState rows{&w.tpw, &g.mr.dirrow};
    VELOC(w, g.ws().kin, g.mr.kin, rows, 2, 1, 5, f);
    int neq = 0;
    SETAB(w, g.mr, g.ws(), copy, 2, 1, 5, neq, w.fw[f - 1], w.dfw[f - 1], f, 1);
    std::vector<float> a;
    for (int n = 1; n <= neq; ++n) a.push_back(g.ws().sys.amat(1, n));
    return a;
  };
  const std::vector<float> off = diagonal(6, WaveCopy::standalone, 1), on = diagonal(0, WaveCopy::standalone, 1);
  CellBreaking cell;
  const float brk = WVBRK({w, g.mr, g.ws().kin}, 1, 2, 3, 3, 0.0f, 0.0f, cell);
  ASSERT_GT(brk, 0.0f);
  EXPECT_TRUE(cell.breaks) << "a rate of " << brk << " 1/s dissipates";
  EXPECT_FALSE(cell.write) << "the stand-alone routine records no dissipation";
  for (int k = 1; k <= 7; ++k) {
    const int n = 2 * 7 + k;  // the middle row
    EXPECT_NEAR(on[n - 1] - off[n - 1], brk, 1e-4f * on[n - 1]) << "bin " << k;
  }
  diagonal(0, WaveCopy::inline_copy, 1);
  EXPECT_EQ(w.ibrw(2, 3), 0) << "first of two bins: no record";
  EXPECT_EQ(w.dissw(2, 3), 0.0f);
  diagonal(0, WaveCopy::inline_copy, 2);
  EXPECT_EQ(w.ibrw(2, 3), 1) << "last bin";
  // The dissipation is not the formula's record: it is what the solved
  // column loses to the rate, formed after the column step from the rate
  // kept per equation.
  EXPECT_EQ(w.dissw(2, 3), 0.0f);
  for (int k = 1; k <= 7; ++k) EXPECT_GT(g.ws().brkq(3, k), 0.0f) << "the rate kept for bin " << k;
  // The stand-alone copy flags the breaking cell from the last bin too, and
  // leaves the dissipation to the flux divergence after the march.
  w.ibrw.fill(0);
  w.dissw.fill(0.0f);
  diagonal(0, WaveCopy::standalone, 1);
  EXPECT_EQ(w.ibrw(2, 3), 0) << "stand-alone, first of two bins: no flag";
  diagonal(0, WaveCopy::standalone, 2);
  EXPECT_EQ(w.ibrw(2, 3), 1) << "stand-alone, last bin";
  EXPECT_EQ(w.dissw(2, 3), 0.0f);
  diagonal(6, WaveCopy::standalone, 2);
  EXPECT_EQ(w.ibrw(2, 3), 1) << "a flag is never taken back within the pass";
}
