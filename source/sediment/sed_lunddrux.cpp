// Lund-DRUX capacity: bed and suspended load under current and waves from the
// wave-current bed shear stresses, per cell and class; see sed_lunddrux.h for
// the formulas.  CtstarP = min(rho_s (qb + qs)/(varsigma U h), capmax) (the
// hiding factor divides both loads), rsk = qs/(qb + qs); the mixing
// coefficient epsvk and the reference concentration crefk come with it, and
// with wave-related transport the potential transport QwsP along the waves.
#include "sediment/sed_lunddrux.h"

#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "sediment/sed_capac.h"
#include "steering/wave_lib.h"

namespace zeb {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

inline float current_friction(float z, float h) {
  const float a = 0.4f / (std::log(z / h) + 1.0f);
  return std::min(2.0f * a * a, 0.3f);
}
// The ratio of orbital excursion to roughness is held at 1 or more. A ratio of 100 gives 0.021;
// below about 1.55 the cap of 0.3 applies. k must be positive.
inline float wave_friction(float A, float k) {
  const float r = std::max(A / k, 1.0f);
  return std::min(std::exp(5.2f * std::pow(r, -0.194f) - 5.98f), 0.3f);
}
// Length of the vector sum of two stresses with c the cosine of the angle between them: 3 and 4
// give 7 when aligned and 5 at right angles.
inline float combine(float a, float b, float c) { return std::sqrt(a * a + b * b + 2.0f * a * b * c); }

// The undertow and its transports for the rms height hrms and the second
// undertow term (breaking or roller) before the division by the trough depth.
void crossmean_core(float h, float hrms, float T, float L, float second, float rhos, float rhow, float d, float ws,
                    float fc, float taucr, float taucws, float taucwmaxs, float cr, float eps, float& uu, float& uo,
                    float& qsu, float& qso, float& qbu) {
  // htr is the depth below the wave troughs and c the phase speed. The caller has to make sure
  // that T, L and htr are positive, as they end up in denominators.
  const float htr = h - hrms / 2.0f, c = L / T;
  uu = 0.76f * 0.08f * 9.81f * hrms * hrms / (c * htr) + second / htr;
  // Below this speed the undertow is treated as absent, and the five outputs are set to zero so
  // that the caller can use them without a test.
  if (uu < 1.0e-4f) {
    uu = uo = qsu = qso = qbu = 0.0f;
    return;
  }
  // The return flow below the trough balances the flow above it: with h = 2 and hrms = 1, htr is
  // 1.5, and an undertow of 0.2 gives 0.3 over the height hrms.
  uo = uu * htr / hrms;
  const float e = std::exp(-ws * htr / eps);
  // Undertow times the exponential concentration profile integrated from the bed up to the trough
  // level.
  qsu = uu * cr * (eps / ws) * (1.0f - e);
  // Capping the argument at 10 limits 2 sinh to about 22000, so a fast-settling grain under high
  // waves cannot overflow it.
  qso = uo * cr * (eps / ws) * e * 2.0f * std::sinh(std::min(ws * hrms / (2.0f * eps), 10.0f));
  const float theta = taucws / ((rhos - rhow) * 9.81f * d);
  qbu = 12.0f * std::sqrt(fc / 2.0f) * d * uu * theta * std::exp(-4.5f * taucr / taucwmaxs);
}

}  // namespace

// Ripple height and length as multiples of the orbital excursion A. The branches nearly meet at
// psi = 10, where the second gives 0.223 and 1.249 against 0.22 and 1.25. From 250 on the bed is
// flat, and false tells the caller not to divide by lambda.
bool lund_wave_ripples(float psi, float A, float& eta, float& lambda) {
  if (psi <= 10.0f) {
    eta = 0.22f * A;
    lambda = 1.25f * A;
    return true;
  }
  if (psi < 250.0f) {
    eta = 2.8e-13f * std::pow(250.0f - psi, 5.0f) * A;
    lambda = 1.4e-6f * std::pow(250.0f - psi, 2.5f) * A;
    return true;
  }
  eta = lambda = 0.0f;
  return false;
}

// Builds roughness from three parts (ripples, grains, moving sediment), turns it into friction
// factors and then into stresses. The outputs ending in s leave the ripple part out; BEDLUND works
// with those, SUSPLUND with the full ones.
void SHEARLUND(int iopt, float g, float h, float uc, float uw, float T, float phi, float rhos, float rhow, float d50,
               LUND_SHEAR& s) {
  const float rg = (rhos / rhow - 1.0f) * g;
  const float ks = 2.0f * d50;
  const float A = uw > 0.0f ? uw * T / kTwoPi : 0.0f;
  float krw = 0.0f, krc = 0.0f, kmw = 0.0f, kmc = 0.0f;
  if (iopt == 1 && uw > 0.0f) {
    float eta, lambda;
    // Ripple roughness is 7.5 eta^2/lambda. For A = 0.5 in the lowest range, eta = 0.11 and lambda
    // = 0.625 give 0.145.
    if (lund_wave_ripples(uw * uw / (rg * d50), A, eta, lambda)) krw = 30.0f * 0.25f * eta * eta / lambda;
  }
  if (iopt == 1 && uc > 0.0f) {
    // Current ripples scale with the grain alone, which makes krc about 153 d50: 0.0306 for d50 =
    // 0.0002.
    const float lambda = 1000.0f * d50, eta = lambda / 7.0f;
    krc = 30.0f * 0.25f * eta * eta / lambda;
  }
  if (uw > 0.0f && T > 0.0f) {
    // The moving-sediment roughness is a fit in the logarithm, so both uw and T must be positive.
    // The pieces almost join: at x = -5 they give -6.82 and -6.79.
    const float x = std::log(uw / (rg * T));
    float p;
    if (x < -5.0f) p = 0.03004f * x * x + 1.62956f * x + 0.58184f;
    else if (x < -3.0f) p = 0.1411f * x * x + 2.70983f * x + 3.23319f;
    else p = 2.43875f * x * x * x + 19.85308f * x * x + 56.02861f * x + 51.59618f;
    kmw = A * std::exp(p);
  }
  // The lower bounds on speed and depth keep the logarithm and its division finite; below them kmc
  // stays zero.
  if (uc > 0.001f && h >= 0.001f) {
    const float x = std::log(uc * uc / (rg * h));
    float q;
    if (x < -4.0f) q = 0.0083f * x * x + 1.269405f * x - 4.167248f;
    else if (x < -1.0f) q = 0.022333f * x * x + 1.376399f * x - 3.95803f;
    else q = 0.028461f * x * x * x + 0.086438f * x * x + 1.461098f * x - 3.907731f;
    kmc = h * std::exp(q);
  }
  float fcs = 0.0f, fws = 0.0f;
  s.fc = s.fw = 0.0f;
  if (h > 0.0f) {
    s.fc = current_friction((krc + ks + kmc) / 30.0f, h);
    fcs = current_friction((ks + kmc) / 30.0f, h);
  }
  if (A > 0.0f) {
    s.fw = wave_friction(A, krw + ks + kmw);
    fws = wave_friction(A, ks + kmw);
  }
  // The absolute value makes waves with and against the current count alike.
  const float cphi = std::fabs(std::cos(phi));
  s.tauc = 0.5f * rhow * s.fc * uc * uc;
  // The mean wave stress is half the peak one, hence 0.25 here and 0.5 in the next line.
  s.tauw = 0.25f * rhow * s.fw * uw * uw;
  s.tauwmax = 0.5f * rhow * s.fw * uw * uw;
  s.taucw = combine(s.tauc, s.tauw, cphi);
  s.taucwmax = combine(s.tauc, s.tauwmax, cphi);
  s.taucs = 0.5f * rhow * fcs * uc * uc;
  s.taucws = combine(s.taucs, 0.25f * rhow * fws * uw * uw, cphi);
  s.taucwmaxs = combine(s.taucs, 0.5f * rhow * fws * uw * uw, cphi);
  // Weights the two friction factors by the share of the current in the total speed; the test on
  // uc avoids 0/0 in still water.
  const float xv = uc != 0.0f ? std::fabs(uc) / (std::fabs(uc) + uw) : 0.0f;
  s.fcw = xv * s.fc + (1.0f - xv) * s.fw;
}

void SUSPLUND(float g, float h, float uc, float uw, float rhos, float rhow, float d, float ws, float dstar, float tauc,
              float /*tauw*/, float tauwmax, float taucw, float taucwmax, float fc, float fw, float db, float taucr,
              float& cr, float& eps, float& qs, float& lambda, float& ustarc, float& ustarw) {
  // Order matters here: shear velocities, then the mixing coefficient eps, then the reference
  // concentration cr, and last the depth integral that needs both.
  ustarc = std::sqrt(fc / 2.0f) * uc;
  ustarw = std::sqrt(fw / 2.0f) * uw;
  float sc = 0.0f, sw = 0.0f;
  if (ustarc > 0.0f) {
    const float r = ws / ustarc;
    // Both branches reach 3.9 at ws = ustarc, so the coefficient is continuous and peaks there.
    // The wave version below does the same with 1.65.
    if (r <= 1.0f) {
      const float sn = std::sin(kPi * ws / (2.0f * ustarc));
      sc = 0.4f + 3.5f * sn * sn;
    } else {
      const float sn = std::sin(kPi * ustarc / (2.0f * ws));
      sc = 1.0f + 2.9f * sn * sn;
    }
  }
  if (ustarw > 0.0f) {
    if (ws / ustarw <= 1.0f) {
      const float sn = std::sin(kPi * ws / (2.0f * ustarw));
      sw = 0.15f + 1.5f * sn * sn;
    } else {
      const float sn = std::sin(kPi * ustarw / (2.0f * ws));
      sw = 1.0f + 0.65f * sn * sn;
    }
  }
  float kc = 0.4f * sc / 6.0f, kw = 0.4f * sw / 9.42f;
  if (tauc > 0.0f && tauwmax > 0.0f) {
    // When current and waves act together, one coefficient weighted by stress replaces the
    // separate ones: tauc = 1 and tauwmax = 3 give a current weight of 0.25.
    const float x = tauc / (tauc + tauwmax), sig = x * sc + (1.0f - x) * sw;
    kc = 0.4f * sig / 6.0f;
    kw = 0.4f * sig / 9.42f;
  }
  // Stress times shear velocity over density is a velocity cubed, so the cube root times the depth
  // gives a diffusivity. The floor keeps eps usable as a divisor.
  eps = std::max(
      h * std::pow((1.0e-6f * db + kc * kc * kc * tauc * ustarc + kw * kw * kw * tauwmax * ustarw) / rhow, 1.0f / 3.0f),
      1.0e-6f);
  const float delta = (rhos - rhow) * g * d;
  const float thcw = taucw / delta, thcwmax = taucwmax / delta, thcr = taucr / delta;
  // At the cut-off the exponential is exp(-22.5), about 2e-10, so the jump to zero is negligible,
  // and the test also prevents a division by zero stress.
  cr = thcwmax > 0.2f * thcr ? 0.0035f * std::exp(-0.3f * dstar) * thcw * std::exp(-4.5f * thcr / thcwmax) : 0.0f;
  if (h > 0.0f && eps > 0.0f && ws > 0.0f) {
    // Depth integral of the exponential profile relative to the bed value, a length: ws = eps =
    // 0.02 and h = 2 give 0.865.
    lambda = (eps / ws) * (1.0f - std::exp(-ws * h / eps));
    qs = uc * cr * lambda;
  } else {
    lambda = 0.0f;
    qs = 0.0f;
  }
}

// The current stress alone stands under the root, so waves without a current give no net bed load.
// The cut-off is that of SUSPLUND.
void BEDLUND(float g, float rhos, float rhow, float taucs, float taucws, float taucwmaxs, float taucr, float& qb) {
  qb = taucwmaxs > 0.2f * taucr ? 12.0f * std::sqrt(taucs / rhow) * taucws * std::exp(-4.5f * taucr / taucwmaxs) /
                                      ((rhos - rhow) * g)
                                : 0.0f;
}

void CROSSMEAN(float h, float H, float T, float L, float qbr, float rhos, float rhow, float d, float ws, float fc,
               float taucr, float taucws, float taucwmaxs, float cr, float eps, float& uu, float& uo, float& qsu,
               float& qso, float& qbu) {
  // The division by sqrt(2) turns a significant height into the rms height; the second undertow
  // term grows with the breaking fraction qbr.
  const float hrms = H / 1.4142135f, c = L / T;
  crossmean_core(h, hrms, T, L, 1.12f * 0.08f * c * 0.78f * h * qbr, rhos, rhow, d, ws, fc, taucr, taucws, taucwmaxs,
                 cr, eps, uu, uo, qsu, qso, qbu);
}

void CROSSMEAN_ROL(float h, float H, float T, float L, float R, float rhos, float rhow, float d, float ws, float fc,
                   float taucr, float taucws, float taucwmaxs, float cr, float eps, float& uu, float& uo, float& qsu,
                   float& qso, float& qbu) {
  crossmean_core(h, H, T, L, 1.12f * R, rhos, rhow, d, ws, fc, taucr, taucws, taucwmaxs, cr, eps, uu, uo, qsu, qso,
                 qbu);
}

void ASYMMETRY(float g, float h, float hrms, float T, float /*L*/, float uwrep, float rhos, float rhow, float d,
               float fw, float taucr, float taucws, float taucwmaxs, float& qba) {
  // This number selects the fit for r. For h = 2, hrms = 0.5 and T = 6 it is 44, so x = 4.4 and r
  // is about 0.18. The second fit ends near 0.2096 at 2000, close to the constant 0.21 used
  // beyond.
  const float ur = g * hrms * T * T / (h * h);
  float r = 0.21f;
  if (ur < 290.0f) {
    const float x = ur / 10.0f;
    r = 0.049211383f + x * (0.046810836f + x * (-0.0050567635f + x * (0.00028412385f + x * (-7.9351275e-6f + x * 8.6494616e-8f))));
  } else if (ur < 2000.0f) {
    const float x = ur / 100.0f;
    r = 0.24426563f + x * (0.0023223518f + x * (-0.0009955405f + x * (9.043785e-5f + x * (-3.6777149e-6f + x * 5.6885128e-8f))));
  }
  const float theta = taucws / ((rhos - rhow) * g * d);
  qba = 6.0f * std::sqrt(fw / 2.0f) * d * 2.0f * (1.0f - 0.4f * hrms / h) * uwrep * r * theta *
        std::exp(-4.5f * taucr / taucwmaxs);
}

void BRWRATIO(float a, float b, float c, float& qb) {
  // The polynomial runs from nearly 0 at x = 0.13 to nearly 1 at x = 1, matching the constants
  // outside. For a = 2, b = 1, c = 0.78, x is 0.41 and the fraction about 0.12.
  const float y = b / c / a, x = y * y;
  if (x < 0.13f) qb = 0.0f;
  else if (x >= 1.0f) qb = 1.0f;
  else
    qb = 0.028625855f +
         x * (-0.40087873f + x * (1.2953117f + x * (0.9925639f + x * (-1.4201211f + x * 0.50469756f))));
}

void SEDCAPAC_LUNDDRUX(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& wave = m.wave;
  const bool waves = sed_wave_forms(m);
  const bool wst = waves && sed.wavesedtrans && sed.QwsP.allocated() && wave.Whgt2.allocated();
  const int ncells = m.geo.ncells, nsed = sed.nsed;
  const float g = flow.grav, rhow = flow.rhow, rhos = sed.rhosed, hmin = flow.hmin;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    if (flow.iwet(i) == 0) {
      // A dry cell gets zero capacity and a suspended share of 1, the same share a wet cell
      // without transport ends up with.
      for (int k = 1; k <= nsed; ++k) sed.CtstarP(i, k) = 0.0f, sed.rsk(i, k) = 1.0f;
      continue;
    }
    const float h = flow.h(i), U = flow.uv(i);
    LUND_SHEAR s;
    float db = 0.0f, uw = 0.0f;
    if (waves) {
      uw = wave.Worb(i);
      const float phi = std::fabs(wave.Wang(i) - std::atan2(flow.v(i), flow.u(i)));
      SHEARLUND(1, g, h, U, uw, wave.Wper(i), phi, rhos, rhow, sed.d50(i), s);
      db = wave.wavediss(i);
    } else {
      // With no orbital velocity the period of 10 has no effect, since the terms that use it are
      // skipped.
      SHEARLUND(1, g, h, U, 0.0f, 10.0f, 0.0f, rhos, rhow, sed.d50(i), s);
    }
    // The tiny addition or floor keeps the division by the flow finite in still water; the
    // capacity is limited by capmax anyway.
    const float uh = waves ? U * h + 1.0e-15f : std::max(U * h, 1.0e-15f);
    float hrms = 0.0f, qbr = 0.0f, w = 0.0f;
    if (wst) {
      hrms = wave.Whgt(i) / 1.4142135f;
      BRKWAVRATIO(h, hrms, wave.Wlen(i), 0.78f, qbr);
      // Fades the undertow and roller parts with relative depth: a depth-to-height ratio up to 1
      // gives 1, a ratio of 2 gives 0.5, and 3 or more gives 0.
      w = 0.5f + 0.5f * std::cos(kPi * std::min(0.5f * std::max(h / std::max(wave.Whgt2(i), 0.01f) - 1.0f, 0.0f), 1.0f));
    }
    for (int k = 1; k <= nsed; ++k) {
      const float d = sed.diam(k), ws = sed.wsfall(k), taucr = sed.taucr(k);
      float cr, eps, qs, lambda, usc, usw, qb;
      SUSPLUND(g, h, U, uw, rhos, rhow, d, ws, sed.dstark(k), s.tauc, s.tauw, s.tauwmax, s.taucw, s.taucwmax, s.fc,
               s.fw, db, taucr, cr, eps, qs, lambda, usc, usw);
      sed.crefk(i, k) = cr;
      sed.epsvk(i, k) = eps;
      BEDLUND(g, rhos, rhow, s.taucs, s.taucws, s.taucwmaxs, taucr, qb);
      qb = sed.scalebed * qb / sed.varsigma(i, k);
      qs = sed.scalesus * qs / sed.varsigma(i, k);
      // Converts volume transport per width to a mass concentration: 0.0001 m^2/s over U h = 2
      // gives 2650 * 0.0001 / 2 = 0.13 kg/m^3.
      sed.CtstarP(i, k) = std::min(rhos * (qb + qs) / uh, sed.capmax);
      // Both floors are equal, so vanishing transport gives a share of 1 and not 0/0.
      sed.rsk(i, k) = std::max(qs, 1.0e-15f) / std::max(qb + qs, 1.0e-15f);
      if (wst && wave.Whgt(i) > 2.0f * hmin && h > 3.0f * hmin) {
        float uu, uo, qsu, qso, qbu, qba;
        CROSSMEAN(h, wave.Whgt(i), wave.Wper(i), wave.Wlen(i), qbr, rhos, rhow, d, ws, s.fc, taucr, s.taucws,
                  s.taucwmaxs, cr, eps, uu, uo, qsu, qso, qbu);
        ASYMMETRY(g, h, hrms, wave.Wper(i), wave.Wlen(i), wave.Worbrep(i), rhos, rhow, d, s.fw, taucr, s.taucws,
                  s.taucwmaxs, qba);
        // Positive is along the waves: asymmetry and roller add, undertow subtracts. The depth
        // weight w leaves the asymmetry part untouched.
        sed.QwsP(i, k) = rhos * (sed.coefasym * qba + w * (sed.coefroll * qso - sed.coefundsus * qsu - sed.coefundbed * qbu));
      }
    }
  }
}

}  // namespace zeb
