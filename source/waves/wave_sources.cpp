/*
 * Turns wind growth, whitecapping, bottom friction, mud damping and nonlinear transfer into one
 * coefficient per cell and direction bin, for one frequency in one column. The results chain:
 * factors of frequency and column feed the row's terms, and both feed the bin's, so they are
 * formed in that order. Heights and periods come from column i - 1, which must be finished first.
 * The bin step also raises energies in place, as does the spreading beside cells coded 6 or
 * higher.
 */
#include "waves/wave_sources.h"

#include <algorithm>
#include <cmath>

namespace zeb {

namespace {

constexpr float kMinDepth = 0.01f;     // depth of the dispersion relation at least 1 cm
constexpr float kCalm = 0.1f;          // wind speed from which the wind acts [m/s]
constexpr float kStill = 0.01f;        // below it there is no whitecapping in the forward march [m/s]
constexpr float kEmpty = 1e-10f;       // added to the action that divides the transfer
// Lower bound of the speed of a wind field in the stand-alone copy [m/s]
// (wmin); no input of the wave model sets it.
constexpr float kFieldWindMin = 0.0f;

float sq(float x) { return x * x; }

// The previous column's peak period of row j (the spectrum's own in the
// first column; 1 s on a dry grid).
float previous_period(const GLOBAL_INLINE& w, int i, int j) {
  if (i >= 2) return w.tpw(i - 1, j);
  return w.dmaxw < kMinDepth ? 1.0f : w.tpk;
}

}  // namespace

RowWind wave_cell_wind(const GLOBAL_INLINE& w, WaveCopy copy, int i, int j, RowWind carried) {
  if (w.lwindf <= 0) return carried;
  const float u = w.uwnd(i, j), v = w.vwnd(i, j);
  RowWind r{std::sqrt(u * u + v * v), std::atan2(v, u)};
  if (copy == WaveCopy::standalone) r.spd = std::max(kFieldWindMin, r.spd);
  return r;
}

SourceConstants wave_source_constants(const GLOBAL_INLINE& w, WaveCopy copy, int i, float fr, float dfr, int lim,
                                      RowWind entry) {
  SourceConstants c;
  const float g = w.gacc, dth = w.dth, om = w.pi2 * fr;
  c.om = om;
  const float om2 = om * om, om5 = om2 * om2 * om;
  c.cA = 2.0f * om5 * om2 * om / (sq(w.pi2 * dth) * dfr * dfr * dfr * g);
  c.cB = 0.5f * om5 / (sq(w.pi2) * sq(dfr) * sq(dfr) * g);
  c.cC = 0.5f * om2 / std::sqrt(g);
  // The wind builds up over the first columns: with a first column 100 m wide the factor is
  // tanh(0.5) = 0.46 at i = 1 and tanh(2) = 0.96 at i = 4.
  c.fw = std::tanh(50.0f * static_cast<float>(i) / w.dxl[0]) * entry.spd;

  const bool fast7 = w.ndw == 7 && w.iprpw == 2;
  c.cw1 = (fast7 ? 2.7e-5f : 2e-5f) * om2 / (g * dth * 0.03f);
  c.cw2 = (fast7 ? 0.012f : 0.01f) * std::pow(om, 3.5f) / (g * dth * dfr);
  const float dxi = w.dxl[i - 1];
  // Wide columns get weaker rates: at 1200 m cw1 is halved and cw2 falls to 0.25^0.6 = 0.44 of its
  // value.
  if (dxi > 300.0f) {
    c.cw1 *= std::sqrt(300.0f / dxi);
    c.cw2 *= std::pow(300.0f / dxi, 0.6f);
  }
  if (w.igrav == 3 && copy == WaveCopy::standalone) c.cw1 *= 2.0f;

  // A factor above 1 survives only beyond column lim and where ivary2 is nonzero.
  float kap = w.akap;
  if (i <= lim && w.akap >= 1.0f) kap = 1.0f;
  if (w.ivary2[i - 1] == 0) kap = std::min(1.0f, kap);
  c.kap = 1e-4f * kap;

  if (w.ifast == 2) c.fnl = std::pow(static_cast<float>(w.ndin + 1) / static_cast<float>(w.ndw + 1), 1.4f);

  // The wind sea's level does not depend on the wind speed: it is formed
  // whatever wind the call meets, so that a windy row after a calm one
  // (a wind field) finds it.
  if (entry.spd >= kCalm) c.rmax = w.hs0 < 0.5f ? 1.5f : 10.0f;
  // Dividing by cwind gives a Pierson-Moskowitz shape, om^-5 with a low-frequency cut-off; the cap
  // of 10 stops the exponent at 7.4.
  const float om0 = std::min(1.25f, 3.0f * w.fseed);
  c.cwind = om5 * std::exp(0.74f * std::min(10.0f, sq(sq(om0 / om)))) / (dth * 0.03f);
  return c;
}

RowSources wave_row_sources(const GLOBAL_INLINE& w, const SourceConstants& c, int i, int j, RowWind wind, bool boost) {
  RowSources rs;
  rs.wind = wind;
  const float g = w.gacc, om = c.om, d = w.dloc(i, j), hh = std::max(kMinDepth, d);
  const float T = previous_period(w, i, j);
  // Peak frequency over bin frequency. Under wind the period counts 1 s longer: T = 9 s against a
  // 10 s bin gives 1.11 in calm, 1.0 in wind.
  float rho = (w.pi2 / T) / om;
  if (wind.spd > kCalm) rho = (w.pi2 / (T + 1.0f)) / om;
  rs.cw = boost ? 1.5f * c.cw1 : c.cw1;

  if (w.nonln == 1) {
    // Both depth factors stay below 1: capping the argument at 9.424 holds cosh near 6191, just
    // under the divisor, and prevents overflow in deep water.
    const float fd = std::min(std::tanh(sq(d / 100.0f)), std::cosh(std::min(9.424f, om * om * std::fabs(d) / g)) / 6200.0f);
    const float r2 = sq(std::min(rho, c.rmax)), r4 = r2 * r2;
    const float q = r4 * r4 * r4 * fd * fd;
    rs.N1 = c.cA * q;
    rs.N2 = c.cB * q;
    // Tests the uncapped ratio, so bins far below the peak frequency get no transfer.
    rs.nl = rho < c.rmax;
  }

  rs.H = i >= 2 ? w.hwp(i - 1, j) : w.hs0;
  const float mud = std::min(1.0f, rs.H / (std::fabs(d) + 0.01f));
  rs.cf = w.imud >= 0 ? w.fmud(i, j) * mud : std::sqrt(2.0f * w.fmud(i, j) / om) * mud;

  rs.rr = i >= 2 ? w.hwp(i - 1, j) / std::sqrt(hh) : 0.01f;
  rs.F = w.fric(i, j);
  // Strong friction is compressed above 0.08 where waves are high for the depth: 0.12 becomes 0.09
  // for peak periods from 8 s, 0.10 for shorter ones.
  if (rs.F > 0.08f && rs.rr > 0.5f) rs.F = (rs.F - 0.08f) * (w.tpk >= 8.0f ? 0.25f : 0.5f) + 0.08f;
  return rs;
}

BinSources wave_bin_sources(const GLOBAL_INLINE& w, const WaveMarch& mr, Array<float, 2>& ecol, const SourceConstants& c,
                            const RowSources& rs, int i, int j, int k, int f, const BinWave& b, float brk) {
  const float om = c.om, d = w.dloc(i, j), U = rs.wind.spd, wdir = rs.wind.dir;
  const bool forward = mr.ibackpass == 0;
  float& e = ecol(j, k);

  // Whitecapping, with the relative wind speed capped.
  const float rel = std::sqrt(b.cgS * b.cgS + U * U + 2.0f * b.cgS * U * std::cos(wdir - b.thk) + 0.1f);
  // The 0.1 under the root keeps rel above 0.3 when the wind opposes the waves at exactly their
  // group speed.
  const float fwr = std::min(2.0f, (1.0f + 0.3f * U) / rel);
  float Y = 0.0f;
  if (e > 0.0f) Y = std::pow(2.0f * std::sqrt(e * om) / b.cS, 1.5f) * c.cw2 * b.cgS * fwr / std::tanh(b.kh);

  float Sw = 0.0f;
  if (forward) {
    const float hcap = std::tanh(w.hsrow[j - 1]);
    Y = Y / (5.0f * hcap + 1.0f);
    if (U >= kCalm) {
      // Wind component along the bin, less the group speed: what the wind has left to push with.
      float x = c.fw * std::cos(wdir - b.thk) - b.cgS;
      if (d < 5.0f) x = x * (2.0f - std::tanh(d / 2.0f));
      x = std::max(0.0f, x);
      if (w.nonln == 1) x = std::max(1.0f, x);
      // R = 1 makes the logarithm zero, so waves as fast as the wind gain nothing.
      const float R = U > b.cgS ? U / b.cgS : 1.0f;
      Sw = rs.cw * x * std::log10(R) / R;
      if (i >= 2) {
        // The tenth power narrows the growth around the wind: with the peak aligned, a bin 60
        // degrees off keeps 0.866^10 = 0.24.
        const float a = std::cos((mr.pkdir[j - 1] - wdir) / 2.0f) * std::cos((wdir - b.thk) / 2.0f);
        const float a2 = a * a, a4 = a2 * a2;
        Sw = Sw / (3.0f * hcap + 0.8f + 0.5f * (1.0f - std::tanh(d / 5.0f))) * (a4 * a4 * a2);
      }
      // Growth is proportional to energy and cannot start from zero, so the bin is lifted to a
      // wind-sea level, except just behind a nearly dry cell.
      float ew = x * w.dsw[k - 1] / R / c.cwind * c.fnl;
      if (i >= 2 && w.dloc(i - 1, j) < 0.1f) ew = 0.0f;
      e = std::max(e, ew);
    }
  }
  Sw = Sw * std::sqrt(c.fnl);
  if (w.iprpw == 3 && w.kcell(i, j) == 2) Sw = Y = 0.0f;
  if (U < kStill && forward) Y = 0.0f;

  float mud = 0.0f;
  if (w.imud >= 0)
    mud = rs.cf * 4.0f * om * om / (b.cS * b.cS);
  else
    mud = rs.cf * b.cgbar * b.kbar * b.kbar / (2.0f * b.kh + std::sinh(std::min(5.0f, 2.0f * b.kh)));
  // The cap bounds sinh at 74, avoiding overflow; friction is then negligible but finite.
  const float sh = std::sinh(std::min(5.0f, b.kh));
  const float Sf = rs.F * c.cC * rs.rr / (sh * sh);

  // Breaking and whitecapping do not add up: the larger one counts. A negative result means net
  // growth.
  float a = std::max(brk, Y) - Sw + Sf + mud;
  if (rs.nl) {
    const int k1 = w.idir1, k2 = w.ndw;
    // E is read after the lift above. At the end directions the bin stands in for its missing
    // neighbour, while missing frequencies count as zero.
    const float E = e, Em = k > k1 ? ecol(j, k - 1) : E, Ep = k < k2 ? ecol(j, k + 1) : E;
    const float n4 = sq(sq(b.nbar)), k3 = b.kbar * b.kbar * b.kbar;
    if (b.kh < w.pi) a = a - b.gam * (Em * Em * Em + Ep * Ep * Ep - 2.0f * E * E * E) * k3 * rs.N1 * n4 / (E + kEmpty);
    const float ec = mr.ee(j, f, k), em = f > 1 ? mr.ee(j, f - 1, k) : 0.0f, ep = f < w.nfw ? mr.ee(j, f + 1, k) : 0.0f;
    a = a - b.nbar * (3.0f * ep * ep * ep - 2.0f * ec * ec * ec - em * em * em) * k3 * rs.N2 * n4 / (E + kEmpty);
  }
  return {a, Sw, brk >= Y ? brk : 0.0f};
}

// Keeps the diagonal positive under strong wind by moving part of the gain to an explicit term;
// first minus second still equals aP. Were kWindGainMax 2, aP = -1 and Sw = 5 would give rest 4
// and the pair (2, 3).
WindSplit wave_wind_split(float aP, float Sw) {
  if (!(Sw > 0.0f)) return {aP, 0.0f};
  const float rest = aP + Sw;  // the diagonal without the wind input
  const float floor = rest / kWindGainMax;
  if (!(rest > 0.0f) || aP >= floor) return {aP, 0.0f};
  return {floor, Sw - (rest - floor)};
}

void wave_obstacle_spreading(const GLOBAL_INLINE& w, Array<float, 2>& ecol, int i, int j1, int j2) {
  const int k1 = w.idir1, k2 = w.ndw;
  const float nh = 0.5f * static_cast<float>(w.ifast == 2 ? w.ndw : w.ndin);
  float amax = 0.0f;
  int kmax = k1;
  auto peak = [&](int j) {
    amax = 0.0f;
    kmax = k1;
    for (int k = k1; k <= k2; ++k)
      if (ecol(j, k) > amax) amax = ecol(j, k), kmax = k;
  };
  // Sum of the squared weights 1..n, times 6.
  auto s6 = [](int n) {
    const float x = static_cast<float>(n);
    return (2.0f * x + 1.0f) * x * (x + 1.0f);
  };
  // Edge rows are left out because both lateral neighbours are read.
  for (int j = std::max(j1, 2); j <= std::min(j2, w.njc - 1); ++j) {
    if (w.kcell(i, j) != 1) continue;
    if (w.kcell(i, j - 1) >= 6) {
      peak(j);
      // With the peak in the first bin the lower side is empty and s would be zero, a division by
      // zero.
      if (kmax != k1) {
        const float s = s6(kmax - k1), s2 = s6(k2 - kmax + 1);
        const float den = std::fabs(static_cast<float>(kmax) - nh) + 1.0f;
        for (int k = k1; k <= kmax - 1; ++k)
          ecol(j, k) = std::max(ecol(j, k), (static_cast<float>(kmax - k) * amax / s) * 15.0f * 10.0f);
        for (int k = kmax; k <= k2; ++k)
          ecol(j, k) = std::max(ecol(j, k), (static_cast<float>(k - kmax + 1) * amax / s2) * 100.0f / den);
      }
    }
    // The mirrored case searches the peak again, since the first side may have raised bins of this
    // cell.
    if (w.kcell(i, j + 1) >= 6) {
      peak(j);
      if (kmax != k2) {
        const float s = s6(k2 - kmax), s2 = s6(kmax - k1 + 1);
        const float den = std::fabs(static_cast<float>(kmax) - nh) + 1.0f;
        for (int k = kmax + 1; k <= k2; ++k)
          ecol(j, k) = std::max(ecol(j, k), (static_cast<float>(k - kmax) * amax / s) * 15.0f * 10.0f);
        for (int k = k1; k <= kmax; ++k)
          ecol(j, k) = std::max(ecol(j, k), (static_cast<float>(kmax - k + 1) * amax / s2) * 100.0f / den);
      }
    }
  }
}

}  // namespace zeb
