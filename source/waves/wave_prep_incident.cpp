/*
 * Turns a pass's density spectrum into energy per bin, in stages that rewrite one working list in
 * place (nfw, fw, e1d, ein) and carry its peak in ps. wave_spectrum_summary comes first: it finds
 * the peak, then either generates wind sea, groups and extends the list, or trims its tails and
 * groups. wave_incident_energy follows once, because it multiplies ein by the bin widths.
 * Frequency and direction numbers count from 1, while fw, dfw and e1d are indexed from 0.
 */
#include "waves/wave_prep_incident.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_orient.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

constexpr int kMaxF = GLOBAL_INLINE::kMaxFreq;

std::string values(const float* v, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += list_directed(v[k]);
  return s;
}

// e1d(k)/e1max for k = k1..k2.
std::string normalized(const GLOBAL_INLINE& w, float e1max, int k1, int k2) {
  std::string s = "Normalized 1-D spec =";
  for (int k = k1; k <= k2; ++k) s += list_directed(e1max > 0.0f ? w.e1d[k - 1] / e1max : 0.0f);
  return s;
}

// The new frequency list of a stage: its count, frequencies, normalised
// spectrum and peak.
void list_report(Model& m, const WavePassSpec& ps, const std::string& total, const std::string& fixed) {
  auto& w = m.waveglobal;
  wave_blank(m);
  wave_say(m, total + list_directed(w.nfw));
  wave_say(m, fixed + values(w.fw.data(), w.nfw));
  wave_say(m, normalized(w, ps.e1max, 1, w.nfw));
  wave_say(m, "New Peak Index=" + list_directed(ps.ipk) + list_directed(w.fw[ps.ipk - 1]));
  // Besides reporting, this moves fpin to the new peak, but only when ibnd is set.
  if (w.ibnd >= 1) w.fpin = w.fw[ps.ipk - 1];
}

void move_bin(GLOBAL_INLINE& w, int from, int to) {
  w.fw[to - 1] = w.fw[from - 1];
  w.dfw[to - 1] = w.dfw[from - 1];
  w.e1d[to - 1] = w.e1d[from - 1];
  for (int d = w.idir1; d <= w.ndw; ++d) w.ein(to, d) = w.ein(from, d);
}

// e1d is a plain sum over directions without dth, so later stages use it only in ratios. hsor is
// saved before the seed so that wave_incident_energy can tell a real incident sea from a seeded
// one.
void seed_and_peak(Model& m, WavePassSpec& ps, bool report_log) {
  auto& w = m.waveglobal;
  ps.hsor = w.hs0;
  if (w.hs0 < 0.0001f) {
    int d = (w.ndw + 1) / 2;
    if (w.wspd >= 0.1f) {
      // The bin the wind blows towards (truncated), within the working bins.
      const float x = (w.wdir * w.pi / 180.0f + w.pi / 2.0f) / w.dth;
      // wdir is still in degrees here. With 5 degree bins, wdir = 2 gives x = 92/5 = 18.4 and bin
      // 18. The limits act before the cast because converting an out-of-range float to int is
      // undefined.
      d = std::max(x < static_cast<float>(w.ndw) ? static_cast<int>(std::max(x, -1.0f)) : w.ndw, w.idir1);
    }
    w.fpin = w.fw[w.nfw - 1];
    w.ein(w.nfw, d) = 0.0001f;
  }
  // The strict comparison below gives ties to the lower bin and leaves an empty spectrum with its
  // peak at nfw.
  ps.ipk = w.nfw;
  ps.e1max = 0.0f;
  for (int k = 1; k <= w.nfw; ++k) {
    float s = 0.0f;
    for (int d = w.idir1; d <= w.ndw; ++d) s += w.ein(k, d);
    w.e1d[k - 1] = s;
    if (s > ps.e1max) {
      ps.e1max = s;
      ps.ipk = k;
    }
  }
  const std::string lines[] = {
      "Total frequency bin =" + list_directed(w.nfw), "exist frequency bin =" + values(w.fw.data(), w.nfw),
      normalized(w, ps.e1max, 1, w.nfw),
      "Peak Index=" + list_directed(ps.ipk) + list_directed(w.fpin) + list_directed(w.fw[ps.ipk - 1])};
  for (const auto& l : lines) wave_say(m, l, report_log);
  if (w.fpin == 0.0f) w.fpin = w.fw[ps.ipk - 1];
}

// The directional weights of the wind and, over an almost empty sea, the
// generated wind sea in the window of bins around half the wind direction.
void wind_sea(GLOBAL_INLINE& w) {
  const float g = w.gacc;
  wave_wind_weights(w);
  if (w.hs0 >= 0.05f) return;
  const float fc = std::min(0.33f, 3.0f * w.fseed / w.pi2);
  const float df = w.nfw >= 2 ? w.fw[w.nfw - 1] - w.fw[w.nfw - 2] : w.dfw[0];
  for (int k = 1; k <= w.nfw; ++k) {
    const float f = w.fw[k - 1];
    const float r = fc / f;
    const float a = std::pow(w.pi2 * f, 5.0f) * std::exp(0.74f * std::min(r * r * r * r, 10.0f)) / w.dth / df;
    // In the full plane the window reaches 90 degrees either side of wdir/2: a wind at 60 degrees
    // fills bins between -60 and 120. Values there are replaced, not added to.
    for (int d = w.idir1; d <= w.ndw; ++d)
      if (std::fabs(static_cast<float>(d) * w.dth - w.pi / 2.0f - w.dth / 2.0f - w.wdir / 2.0f) < w.pi / 2.0f)
        w.ein(k, d) = w.dsw[d - 1] / a * g * 2000.0f;
  }
}

}  // namespace

void wave_wind_weights(GLOBAL_INLINE& w) {
  const float g = w.gacc;
  // Needs wspd above zero, which the caller's 0.1 m/s test ensures. With g = 9.81 the 2 pi limit
  // holds below about 1.4 m/s.
  w.fseed = std::min(w.pi2, 0.9f * g / w.wspd);
  float b = w.wdir + w.pi / 2.0f;
  // Full-plane bin angles sit half a bin lower, so this shift keeps d dth - b equal to thb - wdir.
  if (w.iview >= 1) b += w.dth / 2.0f;
  const float c0 = 0.0002f * g * 1.333f / w.pi;
  for (int d = w.idir1; d <= w.ndw; ++d) {
    const float c = std::cos((static_cast<float>(d) * w.dth - b) / 2.0f);
    w.dsw[d - 1] = c0 * c * c * c * c;
  }
}

// Walks inwards from each end, folding bins into the peak until one exceeds 5% of it; the peak's
// direct neighbours are never folded. The low tail goes first, and its energy raises the reference
// for the high tail. Needs the peak from seed_and_peak.
void wave_trim_tails(Model& m, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  const int ipk = ps.ipk;
  const float wpk = w.dfw[ipk - 1];
  const auto fold = [&](int k) {
    // A density of 0.4 in a 0.01 Hz bin adds 0.2 to a 0.02 Hz peak bin: 0.004 either way.
    const float wt = w.dfw[k - 1] / wpk;
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(ipk, d) += wt * w.ein(k, d);
    return w.e1d[k - 1] * wt;
  };
  float low = 0.0f;
  int kl = std::max(ipk - 1, 1);
  for (int k = 1; k <= ipk - 2; ++k) {
    if (w.e1d[k - 1] / ps.e1max > 0.05f) {
      kl = k;
      break;
    }
    low += fold(k);
  }
  if (kl == ipk) kl = ipk - 1;
  kl = std::max(kl, 1);
  const float e1 = ps.e1max + low;
  float high = 0.0f;
  int kh = w.nfw >= ipk + 2 ? ipk + 1 : w.nfw;
  for (int k = w.nfw; k >= ipk + 2; --k) {
    if (w.e1d[k - 1] / e1 > 0.05f) {
      kh = k;
      break;
    }
    high += fold(k);
  }
  ps.e1max = e1 + high;
  w.e1d[ipk - 1] = ps.e1max;
  if (kh == ipk) kh = ipk + 1;
  kh = std::min(kh, w.nfw);
  const int n = kh - kl + 1;
  // Any folding leaves n below nfw, so this exit means the spectrum is untouched.
  if (n >= w.nfw) {
    wave_say(m, "NO CHANGE OF INPUT SPECTRUM");
    return;
  }
  wave_blank(m);
  wave_say(m, "Renew frequency bin =" + list_directed(n));
  wave_say(m, "Write frequency bin =" + values(w.fw.data() + kl - 1, n));
  wave_say(m, normalized(w, ps.e1max, kl, kh));
  wave_say(m, "New Peak Index=" + list_directed(ipk - kl + 1) + list_directed(w.fw[ipk - 1]));
  if (w.ibnd >= 1) w.fpin = w.fw[ipk - 1];
  float e = 0.0f;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = kl; k <= kh; ++k) e += w.ein(k, d) * w.dfw[k - 1];
  wave_say(m, "Truncated 4*sqrt(E) =" + list_directed(4.0f * std::sqrt(e * w.dth)) + "m");
  w.nfw = n;
  ps.ipk = ipk - kl + 1;
  // Going upwards, each bin is read before a later one lands on it. With kl = 1 the shorter nfw
  // alone cuts the list.
  if (kl != 1)
    for (int k = kl; k <= kh; ++k) move_bin(w, k, k - kl + 1);
}

// Centres the groups on bins p, p + 3, ... so that the peak is itself a centre. With nfw = 20 and
// ipk = 11, p is 2, the centres are 2, 5, ..., 20 and the peak becomes group 4. The list is
// overwritten as it is read, which works because group n + 1 is stored only after the old bins it
// needs are read, and later groups start beyond it.
bool wave_group_by_three(Model& m, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  if (w.nfw < 18 || w.dfw[1] > 2.0f) return false;
  const auto F = [&w](int k) { return w.fw[k - 1]; };
  const int nfw = w.nfw;
  int p = ps.ipk % 3;
  if (p == 0) {
    p = 3;
    // With p = 3 the first group covers bins 2 to 4, so bin 1 would be lost unless added to bin 2.
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(2, d) += w.ein(1, d);
    w.e1d[1] += w.e1d[0];
  }
  const int groups = (nfw - p + 3) / 3;
  float wr = 0.0f, wsum = 1.0f;  // weights of the last general group
  int clast = 0;
  for (int n = 0; n < groups; ++n) {
    const int c = p + 3 * n, mb = n + 1;
    clast = c;
    if (c == 1 || c == nfw) {
      // A group centred on either end has only two bins; dividing by 3 counts the missing one as
      // zero.
      const int lo = c == 1 ? 1 : nfw - 1;
      w.fw[mb - 1] = F(c);
      w.e1d[mb - 1] = (w.e1d[lo - 1] + w.e1d[lo]) / 3.0f;
      for (int d = w.idir1; d <= w.ndw; ++d) w.ein(mb, d) = (w.ein(lo, d) + w.ein(lo + 1, d)) / 3.0f;
      continue;
    }
    const float wc = (F(c + 1) - F(c - 1)) / 2.0f;
    const float wl = c == 2 ? wc : (F(c) - F(c - 2)) / 2.0f;
    wr = c + 1 < nfw ? (F(c + 2) - F(c)) / 2.0f : wc;
    wsum = wl + wc + wr;
    w.fw[mb - 1] = F(c);
    w.e1d[mb - 1] = (wl * w.e1d[c - 2] + wc * w.e1d[c - 1] + wr * w.e1d[c]) / wsum;
    for (int d = w.idir1; d <= w.ndw; ++d)
      w.ein(mb, d) = (wl * w.ein(c - 1, d) + wc * w.ein(c, d) + wr * w.ein(c + 1, d)) / wsum;
    if (c == ps.ipk) {
      ps.ipk = mb;
      ps.e1max = w.e1d[mb - 1];
    }
  }
  // One bin can remain past the last group: nfw = 19 with p = 2 ends at centre 17, covering 18, so
  // bin 19 joins that group with its right-hand weight.
  if (nfw == clast + 2) {
    w.e1d[groups - 1] += wr * w.e1d[nfw - 1] / wsum;
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(groups, d) += wr * w.ein(nfw, d) / wsum;
  }
  w.nfw = groups;
  // A peak in the last bin took the edge branch, so its index is still nfw and becomes the last
  // group here.
  ps.ipk = std::min(ps.ipk, groups);
  list_report(m, ps, "New group total frequency bin =", "New group fixed frequency bin =");
  return true;
}

// Extends the list at its own spacing: 0.30 and 0.33 Hz are followed by 0.36 at half the density.
// dfw is left stale until wave_incident_energy recomputes it.
void wave_extension_bins(Model& m, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  // The list holds kMaxF frequencies: a full list gets no further bin.
  if (w.nfw < kMaxF && w.nfw >= 2) {
    const int n = w.nfw;
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(n + 1, d) = 0.5f * w.ein(n, d);
    w.fw[n] = 2.0f * w.fw[n - 1] - w.fw[n - 2];
    w.e1d[n] = 0.5f * w.e1d[n - 1];
    w.nfw = n + 1;
  }
  const float f0 = w.nfw >= 2 ? 2.0f * w.fw[0] - w.fw[1] : 0.0f;
  if (w.wspd >= 25.0f && f0 > 0.001f && w.fw[0] > 0.1f && w.nfw < kMaxF) {
    // Shifting up must start from the top, or each bin would overwrite the next before it is
    // copied.
    for (int k = w.nfw; k >= 1; --k) {
      w.fw[k] = w.fw[k - 1];
      w.e1d[k] = w.e1d[k - 1];
      for (int d = w.idir1; d <= w.ndw; ++d) w.ein(k + 1, d) = w.ein(k, d);
    }
    w.fw[0] = f0;
    for (int d = w.idir1; d <= w.ndw; ++d) w.ein(1, d) = 0.0f;
    w.nfw += 1;
    ps.ipk += 1;
  }
  list_report(m, ps, "Final total frequency bin =", "Final fixed frequency bin =");
}

void wave_spectrum_summary(Model& m, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  const bool log = ps.copy == WaveCopy::inline_copy && m.run.runmode == 3 && m.run.nsteer == 1;
  seed_and_peak(m, ps, log);
  if (w.lwindf >= 1 || w.wspd > 10.0f) w.iwvbk = 2;
  // seed_and_peak reads wdir in degrees and the later stages in radians, so the conversion belongs
  // exactly here, once per pass.
  w.wdir = w.wdir * w.pi / 180.0f;
  const bool wind = w.wspd >= 0.1f;
  if (wind) wind_sea(w);
  else wave_trim_tails(m, ps);
  wave_group_by_three(m, ps);
  if (wind) wave_extension_bins(m, ps);
}

// From here ein holds energy rather than density, so a second call would apply the widths twice.
void wave_incident_energy(Model& m, WavePassSpec& ps) {
  auto& w = m.waveglobal;
  const bool stand = ps.copy == WaveCopy::standalone;
  wave_bin_widths(w);
  float s1 = 0.0f;
  for (int k = 1; k <= w.nfw; ++k) s1 += w.e1d[k - 1];
  float e = 0.0f, sx = 0.0f, sy = 0.0f;
  for (int d = w.idir1; d <= w.ndw; ++d)
    for (int k = 1; k <= w.nfw; ++k) {
      const float x = w.ein(k, d) * w.dth * w.dfw[k - 1];
      w.ein(k, d) = x;
      e += x;
      sx += x * w.cthb[d - 1];
      sy += x * w.sthb[d - 1];
    }
  const float thm = std::atan2(sy, sx);
  w.hs0 = 4.0f * std::sqrt(e);
  wave_blank(m);
  if (stand)
    wave_say(m, "Check 4*sqrt(E) =" + list_directed(w.hs0) + "m");
  else
    wave_say(m, "Check 4*sqrt(E) =" + list_directed(w.hs0) + "m, wind speed,dirs =" + list_directed(w.wspd) +
                    list_directed(w.wdir) + list_directed(thm));

  if (ps.hsor > 0.01f && w.ibnd == 0 && w.wspd >= 5.0f && w.iwnd <= 1) {
    w.wspd = std::min(w.wspd, 50.0f);
    const float c = std::cos(w.wdir - thm);
    // U = 20, fp = 0.1 and wdir = thm = 30 degrees give about 2.5 m; over a 1 m sea that is cut to
    // 2 m, and the energy grows by 4.
    float hw = std::pow(w.wspd, 1.5f) / std::sqrt(w.fpin * w.gacc) / 17.8f * (c * c * c * c) * std::fabs(std::sin(w.wdir));
    if (hw >= 2.0f * w.hs0) hw = 2.0f * w.hs0;
    if (hw > w.hs0) {
      wave_say(m, "Max Windwave(m) =" + list_directed(hw) + "m");
      wave_say(m, "*** Inflat incident wave ***");
      const float r = (hw / w.hs0) * (hw / w.hs0);
      for (float& x : w.ein) x *= r;
      w.hs0 = hw;
      // Boundary rows of the pass's local frame.
      const int nrows = wave_orient(w).nj;
      // The deepest row keeps its factor; one with a sixteenth of that depth gets half.
      float dmx = 0.0f;
      for (int j = 1; j <= nrows; ++j) dmx = j == 1 ? w.dloc(1, j) : std::max(dmx, w.dloc(1, j));
      // The row factors taper with the offshore depth; a closed offshore
      // column leaves them as they are.
      if (dmx > 0.0f)
        for (int j = 1; j <= nrows; ++j) w.efac[j - 1] *= std::pow(std::fabs(w.dloc(1, j)) / dmx, 0.25f);
    }
  }
  w.hcoef = 4.0f;
  if (stand) {
    float t = 1.0f;
    if (w.wspd < 0.01f && s1 > 0.01f) {
      // All energy in the peak bin gives t = 2, while a half share gives only about 1.007.
      t = 1.0f + std::exp(-10.0f * (1.0f - w.e1d[ps.ipk - 1] / s1));
      wave_blank(m);
      wave_say(m, "Effect transition between Hs (H_mo) & Hrms (H_mono)");
      wave_say(m, "Inflation of wave energy (in calculation) by" + list_directed(t));
      wave_blank(m);
    }
    // Lowering hcoef by sqrt(t) offsets the energy raised by t, so hcoef sqrt(sum ein) still
    // equals hs0.
    w.hcoef = std::sqrt(16.0f / t);
    for (float& x : w.ein) x *= t;
  }
  std::fill(w.hsrow.begin(), w.hsrow.end(), w.hs0);
  if (stand) wave_say(m, "Wsmag =" + list_directed(ps.wsmag));
  wave_blank(m);
}

}  // namespace zeb
