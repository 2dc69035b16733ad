// Wave set-up and the maximum water level of a spectrum, and the exchange of
// both (with the breaking flag) between the passes of a full-plane run
// through "setup.dat".
//
// With irs >= 2 the march's set-up is mended cell by cell: a wet cell the
// march left without set-up where the waves are still high gets half the
// height; the maximum water level is the set-up plus half the height, and at
// cells of large set-up (over 1 cm) away from the first and last column
// 2.5 times the set-up when that is more; the set-up never lowers the water
// below the bed of the depth file, is cut to 45 m and raised to -5 m, and
// carries the record's water level (unless run-up is given as levels,
// irunup 2).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_depth.h"
#include "waves/wave_march.h"
#include "waves/wave_output.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// The depth file again, into D (local frame) with the structure depths.
void depths_again(Model& m, const WaveOrient& o, WPlane& D) {
  auto& w = m.waveglobal;
  wave_reread_depths(m, [&](int i, int j, float d) {
    const WaveCell c = o.local(i, j);
    D(c.i, c.j) = d;
  });
  auto put = [&](int i, int j, float d) {
    if (i < 1 || i > o.NI || j < 1 || j > o.NJ) return;
    const WaveCell c = o.local(i, j);
    D(c.i, c.j) = d;
  };
  for (const WaveLandCell& s : w.nstr1) put(s.i, s.j, s.value);
  for (const WaveRunupCell& s : w.nrunup) put(s.i, s.j, -s.elev);
  for (const WaveMoundCell& s : w.nstr45) put(s.i, s.j, -s.crest);
}

// The three blocks of a first pass: columns from the last, rows from the last.
void write_exchange(const GLOBAL_INLINE& w, const WPlane& setup, const WPlane& etamax, std::ofstream& f) {
  std::vector<std::string> lines;
  for (int blk = 1; blk <= 3; ++blk)
    for (int i = w.nic; i >= 1; --i) {
      lines.clear();
      wave_record(lines, w.njc, 16, [&](int k, std::string& l) {
        const int j = w.njc + 1 - k;
        if (blk == 1) l += fmt_f(setup(i, j), 7, 3);
        else if (blk == 2) l += fmt_f(etamax(i, j), 9, 4);
        else l += fmt_f(static_cast<double>(w.ibrw(i, j)), 6, 0);
      });
      for (const std::string& s : lines) f << s << '\n';
    }
}

}  // namespace

void wave_setup_and_level(Model& m, WaveCopy copy, WPlane& etamax) {
  auto& w = m.waveglobal;
  WaveMarch& mr = *w.march;
  WPlane& setup = mr.setup;
  const bool add_level = w.irunup != 2;
  etamax.fill(0.0f);
  if (w.irs < 2) {
    const float lev = add_level ? w.wlev : 0.0f;
    for (int j = 1; j <= w.njc; ++j)
      for (int i = 1; i <= w.nic; ++i) etamax(i, j) = setup(i, j) + 0.5f * w.hsw(i, j) + lev;
    return;
  }

  // The date line of "setup.wav" and the first record of the exchange.  The
  // date stays as the record gave it: the exchange's single number cannot
  // carry a date of more than eight digits.
  const std::string xname = "setup.dat";
  if (w.kout >= 0 && w.ipass != 1 && w.ikova == 0 && w.units.setup.is_open())
    w.units.setup.line(wave_setup_date_line(w, copy));
  std::ofstream xout;
  WaveInput xin;
  if (w.ipass == 1) {
    xout.open(xname, std::ios::trunc);
    if (!xout) wave_stop(m, "Could not write the pass exchange file.", "  File: " + xname);
    xout << list_directed(w.isteer == 1 && w.kdate < 10000 ? w.iidate : w.kdate) << '\n';
  } else if (w.ipass == 2) {
    std::string problem;
    double v = 0.0;
    if (!xin.open(xname, &problem))
      wave_stop(m, "Could not read the pass exchange file: the file " + problem, "  File: " + xname);
    if (xin.read(v) != WaveRead::ok)
      wave_stop(m, "Error reading the pass exchange file: the first line does not give the date.", "  File: " + xname,
                "  Line: " + std::to_string(std::max(1L, xin.line_number())));
  }

  const WaveOrient o = wave_orient(w);
  WPlane& D = w.work[1];
  depths_again(m, o, D);
  const bool inl = copy == WaveCopy::inline_copy;
  // The backward pass leaves the cell codes mirrored; the forward march's
  // are kept beside them.
  const WIPlane& code = w.ibwdr == 1 && w.nrfb != 0 ? mr.kcellf : w.kcell;
  for (int j = 1; j <= w.njc; ++j)
    for (int i = 1; i <= w.nic; ++i) {
      const float d = std::max(-20.0f, D(i, j));
      const float h = w.hsw(i, j), s0 = setup(i, j);
      float dep = w.dloc(i, j);  // the cell's depth as the set-up sees it; the march's field is left alone
      if (s0 == 0.0f && h > 0.001f && w.hs0 > dep) setup(i, j) = dep = 0.5f * h;
      float mx = setup(i, j) + 0.5f * h;
      if (setup(i, j) == 0.0f && h < 0.25f * w.hs0) mx = 0.0f;
      float& e = etamax(i, j);
      if (s0 <= 0.01f || i == 1 || i == w.nic) {
        e = mx;
      } else if (j == 1 || j == w.njc) {
        const int jn = j == 1 ? 2 : w.njc - 1;
        e = mx;
        // The stand-alone copy spares a lateral boundary cell, the inline
        // copy a cell whose next cell along the march is one.
        const bool edge = inl ? code(i + 1, j) == 2 : code(i, j) == 2;
        const bool low = setup(i - 1, j) < 0.01f || setup(i + 1, j) < 0.01f || setup(i, jn) < 0.01f;
        if (!edge && low) e = std::max(2.5f * setup(i, j), mx);
      } else {
        e = h <= 1.0e-5f ? 0.0f : std::max(2.5f * setup(i, j), mx);
      }
      if (setup(i, j) + w.wlev + d < 0.0f && dep > 0.0f) setup(i, j) = dep - d - w.wlev;
      setup(i, j) = std::min(45.0f, setup(i, j));
      if (setup(i, j) <= -5.0f) setup(i, j) = -5.0f;
      if (e >= 1.0e-7f && add_level) {
        setup(i, j) += w.wlev;
        e += w.wlev;
      }
    }

  if (w.ipass == 1) {
    write_exchange(w, setup, etamax, xout);
    xout.close();
    if (!xout) wave_stop(m, "Could not write the pass exchange file.", "  File: " + xname);
  } else if (w.ipass == 2) {
    // The first pass wrote its columns and rows from the last: read in
    // order, each value is the first pass's at the cell turned by 180
    // degrees.
    std::vector<float> col(static_cast<std::size_t>(w.njc));
    for (int blk = 1; blk <= 3; ++blk)
      for (int i = 1; i <= w.nic; ++i) {
        const WaveRead got = xin.read_values(col.data(), w.njc);
        if (got != WaveRead::ok)
          wave_stop(m,
                    std::string("Error reading the pass exchange file: ") +
                        (got == WaveRead::end ? "the file ends before its three blocks of " : "a value is not a number in its blocks of ") +
                        std::to_string(w.nic) + " x " + std::to_string(w.njc) + " values.",
                    "  File: " + xname, "  Line: " + std::to_string(std::max(1L, xin.line_number())));
        for (int j = 1; j <= w.njc; ++j) {
          const float t = col[static_cast<std::size_t>(j - 1)];
          if (blk == 1) setup(i, j) = std::max(t, setup(i, j));
          else if (blk == 2) etamax(i, j) = std::max(t, etamax(i, j));
          else if (std::lround(t) > w.ibrw(i, j)) w.ibrw(i, j) = 1;
        }
      }
  }
}

}  // namespace zeb
