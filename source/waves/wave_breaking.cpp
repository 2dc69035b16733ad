#include "waves/wave_breaking.h"

#include <algorithm>
#include <cmath>

#include "steering/wave_lib.h"
#include "waves/wave_march.h"

namespace zeb {

namespace {

constexpr float kG = 9.806f;              // gravity of these formulas [m/s^2]
constexpr float kRms = 1.414f;            // Hs / Hrms of the stand-alone formulas
constexpr float kRmsInline = 1.4142135f;  // and of the inline ones
constexpr float kSteep = 0.04f;           // slopes from here on break no waves (stand-alone)
constexpr float kBreakingShare = 0.02f;   // fraction of breaking waves from which a cell breaks
constexpr float kBreakerIndex = 0.73f;    // Battjes and Janssen's breaker height over the depth

// The row's representative wave.
struct RowWave {
  float d, s, L, k, C, sigma, hs, dx;
};

RowWave row_wave(const BreakingContext& c, int r, int j) {
  const ColumnKinematics& kin = c.kin;
  const float L = kin.wlen[r - 1];
  return {kin.dcel[r - 1], kin.dhds[r - 1], L,  c.w.pi2 / L, kin.ccel[r - 1], kin.scel[r - 1],
          c.mr.hrow[j - 1], c.mr.dxstep};
}

// The share of the height distribution between the limits h1 (upstream)
// and h2 (downstream), renewed at the rate C / dx.  A row without waves
// (q infinite) loses nothing.  breaks: more than kBreakingShare of the
// energy lies in waves above the downstream limit.
float two_limit_rate(float h1, float h2, const RowWave& a, bool* breaks = nullptr) {
  const float q1 = (1.6f * h1 / a.hs) * (1.6f * h1 / a.hs);
  const float q2 = (1.6f * h2 / a.hs) * (1.6f * h2 / a.hs);
  const float f1 = wave_exceedance(q1), f2 = wave_exceedance(q2);
  if (!(1.0f - f1 > 0.0f)) return 0.0f;  // a zero upstream limit
  if (breaks) *breaks = f2 > kBreakingShare;
  return (f2 - f1) / (1.0f - f1) * a.C / a.dx;
}

// Goda's limits lowered by an opposing current (uc < 0 against the march):
// mc = |U| / (g^2 T^3) s^(1/4) L0.
float goda_rate(const BreakingContext& c, const RowWave& a, float uc, float vc, bool* breaks = nullptr) {
  float cf = 1.0f;
  if (uc < 0.0f) {
    const float tp = c.w.tpk;
    const float mc = std::sqrt(uc * uc + vc * vc) / (kG * kG * tp * tp * tp) * std::pow(a.s, 0.25f) * c.w.wlen0;
    cf = mc < 5.0e-4f ? 1.0f : mc < 0.0024f ? 1.13f - 260.0f * mc : 0.506f;
  }
  float h1, h2;
  wave_goda_limits(a.d, a.s, c.w.wlen0, a.dx, cf, h1, h2);
  return two_limit_rate(h1, h2, a, breaks);
}

// The breaking dissipation of a rate: brk times the energy g Hrms^2 / 8.
float dissipation_of(float brk, float hrms) { return -kG * brk * hrms * hrms / 8.0f; }

// Chawla and Kirby's dissipation D over Hrms^5 (k the wave number, d the
// depth); the rate is D over the energy.
float chawla_kirby(float k, float d, float hrms) {
  const float x = k / std::tanh(k * d);
  const float a = 1.0f + (hrms * x / 0.6f) * (hrms * x / 0.6f);
  return 0.0529f * 0.4f * k * std::sqrt(kG * x) * (x / 0.6f) * (x / 0.6f) * (1.0f - std::pow(a, -2.5f));
}

// The limit height of the inline JB07 routine and the coupling's
// statistics; false when the wave number is too small.
bool coupling_breaking(const BreakingContext& c, const RowWave& a, CellBreaking& cell, float& brk) {
  if (!(a.k >= 1.0e-6f)) return false;
  float hmax = 0.0f, qb = 0.0f, dis = 0.0f;
  int ibr = 0;
  WAVE_HMAX(a.d, a.s, a.k, hmax);
  const float hrms = a.hs / kRmsInline, fm = a.sigma / c.w.pi2;
  WAVEBREAK_JB07(a.d, hmax, hrms, fm, qb, dis, ibr, brk);
  if (c.mr.ibackpass == 0) cell.dissw = dis, cell.ibrw = ibr;
  return true;
}

// The inline routines start from a cell that does not break.
void clear(CellBreaking& cell) { cell = {true, 0, 0.0f}; }

// Battjes and Janssen's rate at the angular frequency om: the fraction Qb
// of breaking waves under the breaker height hb, renewed at
// 0.04 0.707 8 Qb (hb / Hrms)^2 om.
float bj78_rate(float qb, float hb, float hrms, float om) {
  return 0.04f * 0.707f * 8.0f * qb * (hb / hrms) * (hb / hrms) * om;
}
float bj78_fraction(float hb, float hrms) {
  const double b = hb > 0.0f && hrms > 0.0f ? static_cast<double>(hrms) / hb : 0.0;
  return static_cast<float>(wave_bj78_fraction(b));
}

}  // namespace

float wave_exceedance(float q) {
  if (!(q <= 25.0f)) return 0.0f;
  return (1.0f + 0.7853982f * q) * std::exp(-0.7853982f * q);
}

void wave_goda_limits(float d, float s, float wlen0, float dx, float cf, float& h1, float& h2) {
  const float a = 1.0f + 15.0f * std::pow(s, 1.333333f);
  const float e = std::exp(-4.712389f * d * a / wlen0);
  const float u = 0.17f * wlen0 * (1.0f - e) * cf;
  const float o = 0.17f * 0.75f * 3.14159274f * dx * a * s * e * cf;
  h1 = u + o;
  h2 = u - o;
}

float wave_miche_limits(float d, float s, float wlen, float dx, float& h1, float& h2) {
  const float a = s <= 0.1f ? 5.0f * s + 0.8f : 1.3f;
  const float x = std::min(10.0f, 7.14f * a * d / wlen);
  const float hm = 0.14f * wlen * std::tanh(x);
  const float ch = std::cosh(x);
  const float c = 0.5f * s * dx * a / (ch * ch);
  h1 = hm + c;
  h2 = hm - c;
  return hm;
}

double wave_bj78_fraction(double b) {
  if (b <= 0.2) return 0.0;
  if (b >= 1.0) return 1.0;
  const double q0 = b > 0.5 ? (2.0 * b - 1.0) * (2.0 * b - 1.0) : 0.0;
  const double e = std::exp((q0 - 1.0) / (b * b));
  return q0 - b * b * (q0 - e) / (b * b - e);
}

float WVBRK(const BreakingContext& c, int code, int /*i*/, int r, int j, float uc, float vc, CellBreaking& cell) {
  const RowWave a = row_wave(c, r, j);
  if (a.s >= kSteep || c.mr.ibackdone == 1 || code >= 6 || a.s <= 0.0f) return 0.0f;
  return goda_rate(c, a, uc, vc, &cell.breaks);
}

float WVBRK_INLINE(const BreakingContext& c, int /*code*/, int /*i*/, int r, int j, float uc, float vc,
                   CellBreaking& cell) {
  clear(cell);
  const RowWave a = row_wave(c, r, j);
  if (a.s < 0.0f) return 0.0f;
  const float brk = goda_rate(c, a, uc, vc);
  if (brk > 1.0e-10f) cell.dissw = dissipation_of(brk, a.hs / kRmsInline), cell.ibrw = 1;
  return brk;
}

float WVBRK1(const BreakingContext& c, int code, int /*i*/, int r, int j, CellBreaking& cell) {
  const RowWave a = row_wave(c, r, j);
  if (a.L <= 0.0f || c.mr.ibackdone == 1 || code >= 6 || a.s <= 0.0f || a.s >= kSteep) return 0.0f;
  float h1, h2;
  wave_miche_limits(a.d, a.s, a.L, a.dx, h1, h2);
  return two_limit_rate(h1, h2, a, &cell.breaks);
}

// Inline: a cell breaks once its height reaches the Miche height, or when
// the previous cell of the row broke.
float WVBRK1_INLINE(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell) {
  clear(cell);
  const RowWave a = row_wave(c, r, j);
  if (a.L <= 0.0f || c.mr.ibackdone == 1 || code >= 6) return 0.0f;
  float h1, h2;
  const float hm = wave_miche_limits(a.d, a.s, a.L, a.dx, h1, h2), hrms = a.hs / kRmsInline;
  if (hm >= hrms && c.w.ibrw(std::max(1, i - 1), j) == 0) return 0.0f;
  const float brk = two_limit_rate(h1, h2, a);
  cell.dissw = dissipation_of(brk, hrms), cell.ibrw = 1;
  return brk;
}

float WVBRK2(const BreakingContext& c, int code, int /*i*/, int r, int j, float om, CellBreaking& cell) {
  const RowWave a = row_wave(c, r, j);
  if (c.mr.ibackdone == 1 || code >= 6 || a.s >= kSteep || a.k < 0.0f) return 0.0f;
  const float hb = kBreakerIndex * a.d, hrms = a.hs / kRms;
  const float qb = bj78_fraction(hb, hrms);
  if (!(qb > 0.0f)) return 0.0f;
  cell.breaks = qb > kBreakingShare;
  return bj78_rate(qb, hb, hrms, om);
}

// Inline: the stand-alone rate, the one Battjes and Janssen formula of both
// copies; the cell breaks where more than 2 % of the waves break, and its
// dissipation record is g Hrms^2 / 8 times the rate at the row's
// representative frequency.
float WVBRK2_VESK(const BreakingContext& c, int /*code*/, int /*i*/, int r, int j, float om, CellBreaking& cell) {
  if (c.mr.ibackpass == 0) clear(cell);
  const RowWave a = row_wave(c, r, j);
  if (!(a.k >= 1.0e-6f)) return 0.0f;
  const float hb = kBreakerIndex * a.d, hrms = a.hs / kRmsInline;
  const float qb = bj78_fraction(hb, hrms);
  if (!(qb > 0.0f)) return 0.0f;
  if (c.mr.ibackpass == 0 && qb > kBreakingShare)
    cell.ibrw = 1, cell.dissw = dissipation_of(bj78_rate(qb, hb, hrms, a.sigma), hrms);
  return bj78_rate(qb, hb, hrms, om);
}

float WVBRK3(const BreakingContext& c, int code, int /*i*/, int r, int j, CellBreaking& cell) {
  const RowWave a = row_wave(c, r, j);
  if (c.mr.ibackdone == 1 || code >= 6 || a.s >= kSteep || a.k < 0.0f) return 0.0f;
  const float hrms = a.hs / kRms;
  if (!(hrms > 0.0f)) return 0.0f;
  const float h5 = hrms * hrms * hrms * hrms * hrms;
  const float dd = chawla_kirby(a.k, a.d, hrms) * h5;
  cell.breaks = dd > 1.0e-6f;
  return dd * 8.0f / (a.sigma * hrms * hrms);
}

float WVBRK3_INLINE(const BreakingContext& c, int /*code*/, int /*i*/, int r, int j, CellBreaking& cell) {
  clear(cell);
  const RowWave a = row_wave(c, r, j);
  if (a.k < 0.0f) return 0.0f;
  const float hrms = a.hs / kRmsInline;
  if (!(hrms > 0.0f)) return 0.0f;
  const float dd = chawla_kirby(a.k, a.d, hrms) * hrms * hrms * hrms * hrms * hrms;
  cell.dissw = -dd;
  if (dd > 1.0e-6f) cell.ibrw = 1;
  return 8.0f * dd / (kG * hrms * hrms);
}

// Stand-alone JB07: a cell breaks when its height exceeds 0.72 Hmax or
// beside a cell of the previous column that broke.
float WVBRK4(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell) {
  const RowWave a = row_wave(c, r, j);
  if (c.mr.ibackdone == 1 || code >= 6) return 0.0f;
  const float kd = a.k * a.d;
  const float gamma = std::max(0.64f, 0.29f + 0.76f * kd);
  const float hmax = std::max(0.88f / a.k * std::tanh(gamma * kd / 0.88f), 0.64f * a.d);
  if (a.hs <= 0.72f * hmax) {
    const int ip = std::max(1, i - 1);
    int flags = 0;
    for (int jj = std::max(1, j - 1); jj <= std::min(c.w.njc, j + 1); ++jj) flags += c.w.ibrw(ip, jj);
    if (flags == 0) return 0.0f;
  }
  const float hrms = a.hs / kRms;
  if (!(hrms > 0.0f)) return 0.0f;
  const float R = hmax / hrms;
  const float tail = R < 10.0f ? 0.7523f * (R * R * R + 1.5f * R) / std::exp(R * R) : 0.0f;
  const float qb = tail + 1.0f - std::erf(R);
  cell.breaks = qb > kBreakingShare;
  return 2.60127f * 0.8154944f * (a.sigma / c.w.pi2) * qb * hrms / a.d;
}

float WVBRK4_VESK(const BreakingContext& c, int code, int /*i*/, int r, int j, CellBreaking& cell) {
  if (c.mr.ibackpass == 0) clear(cell);
  if (c.mr.ibackdone == 1 || code >= 6) return 0.0f;
  float brk = 0.0f;
  coupling_breaking(c, row_wave(c, r, j), cell, brk);
  return brk;
}

float wave_breaking_rate(const BreakingContext& c, WaveCopy copy, int code, int i, int r, int j, float uc, float vc,
                         float fr, CellBreaking& cell) {
  const int opt = c.w.iwvbk;
  if (copy == WaveCopy::standalone) {
    switch (opt) {
      case 0: return WVBRK(c, code, i, r, j, uc, vc, cell);
      case 1: return WVBRK1(c, code, i, r, j, cell);
      case 2: return WVBRK2(c, code, i, r, j, c.w.pi2 * fr, cell);
      case 3: return WVBRK3(c, code, i, r, j, cell);
      case 4: return WVBRK4(c, code, i, r, j, cell);
      default: return 0.0f;
    }
  }
  switch (opt) {
    case 1: return WVBRK1_INLINE(c, code, i, r, j, cell);
    case 2: return WVBRK2_VESK(c, code, i, r, j, c.w.pi2 * fr, cell);
    case 3: return WVBRK3_INLINE(c, code, i, r, j, cell);
    case 4: return WVBRK4_VESK(c, code, i, r, j, cell);
    default: return WVBRK_INLINE(c, code, i, r, j, uc, vc, cell);
  }
}

}  // namespace zeb
