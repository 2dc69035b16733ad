/*
 * Reads a wave spectrum file through once, from the current position to its end, and stops the run
 * at the first record that fails a test. Each turn of the loop takes one record: its header, as a
 * text line in the nested layout or as five list values otherwise, then its block of energies.
 * Scan carries the bin widths that turn energies into a wave height, so they are set before the
 * loop. When the records pass, the reading position goes back to where it was.
 */
#include "waves/wave_spectra_check.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/text_tools.h"
#include "waves/wave_prep_spectrum.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Dates are double because a float keeps about seven digits and would blur a ten-digit yyyymmddhh.
constexpr double kMaxDate = 1.0e14;
constexpr float kMaxWind = 200.0f;    // [m/s]
constexpr float kMaxLevel = 1.0e5f;   // [m]
constexpr double kMaxHeight = 100.0;  // significant height of a record [m]

struct Scan {
  Model& m;
  WaveInput& f;
  const GLOBAL_INLINE& w;
  std::vector<float> df;  // frequency bin widths [Hz]
  double dth = 0.0;       // direction bin width [rad]

  [[noreturn]] void fail(long spectrum, long line, const std::string& what) const {
    wave_stop(m, "Error reading the wave spectrum file: spectrum " + std::to_string(spectrum) + " " + what,
              "  File: " + f.name(), "  Line: " + std::to_string(std::max(1L, line)));
  }

  // The header values of spectrum n read from line `line`; n_read of them
  // were given (the nested layout may end early).
  void check_header(long n, long line, int n_read, double date, const float (&v)[4]) const {
    // n_read counts the date as 1, so v[0] was read from 2 on and v[3] from 5. The negated form
    // also turns away a NaN.
    if (n_read >= 1 && !(date >= 0.0 && date < kMaxDate))
      fail(n, line, "has a date or index that is no date: " + in_number_text(date) +
                        " (an index from 0, or a date yyyymmddhh[mm])");
    if (n_read >= 2 && !(v[0] >= 0.0f && v[0] <= kMaxWind))
      fail(n, line, "has a wind speed outside 0 to 200 m/s: " + in_number_text(v[0]));
    if (n_read >= 3 && std::fabs(v[1]) > 360.0f)
      fail(n, line, "has a wind direction outside -360 to 360 degrees: " + in_number_text(v[1]));
    // The ends of the list are taken as the lowest and highest frequency, so it must ascend. The
    // margin of one part in a million lets a peak equal to an end frequency pass despite rounding.
    const float f1 = w.fin[0], f2 = w.fin[static_cast<std::size_t>(w.nfin - 1)];
    if (n_read >= 4 && v[2] != 0.0f && !(v[2] >= f1 * (1.0f - 1e-6f) && v[2] <= f2 * (1.0f + 1e-6f)))
      fail(n, line, "has a peak frequency outside the file's frequencies " + in_number_text(f1) + " to " +
                        in_number_text(f2) + " Hz: " + in_number_text(v[2]) +
                        " (0 takes the peak from the spectrum)");
    if (n_read >= 5 && std::fabs(v[3]) > kMaxLevel)
      fail(n, line, "has a water level beyond +-1e5 m: " + in_number_text(v[3]));
  }

  // The energy block of spectrum n: read whole, no value negative, a height
  // that can be meant.
  void check_block(long n, std::vector<float>& e, std::vector<long>& at) const {
    const long count = static_cast<long>(e.size());
    // A block begins on a new line. The height test reports this line, as the height belongs to no
    // single energy.
    const long first = f.line_number() + 1;
    const WaveBlockRead b = f.read_block(e.data(), count, at.data());
    const std::string what = "energies (" + std::to_string(w.nfin) + " frequencies of " + std::to_string(w.ndin) +
                             " directions)";
    switch (b.got) {
      case WaveBlockStatus::ok: break;
      case WaveBlockStatus::end: fail(n, b.line, "ends inside its " + what);
      case WaveBlockStatus::error: fail(n, b.line, "has an energy that is no finite number: " + b.found);
      case WaveBlockStatus::slash: fail(n, b.line, "has a slash after " + std::to_string(b.count) + " of its " + what);
      case WaveBlockStatus::null_item: fail(n, b.line, "has an empty item (two commas) among its " + what);
      case WaveBlockStatus::surplus: fail(n, b.line, "has more than its " + what + "; found after them: " + b.found);
    }
    double m0 = 0.0;
    for (long k = 0; k < count; ++k) {
      // Directions run fastest: with ndin 35, k = 36 is frequency 2, direction 2.
      const long kf = k / w.ndin + 1, d = k % w.ndin + 1;
      if (e[k] < 0.0f)
        fail(n, at[static_cast<std::size_t>(k)], "has a negative energy at frequency " + std::to_string(kf) + ", direction " + std::to_string(d) +
                           ": " + in_number_text(e[k]));
      m0 += static_cast<double>(e[k]) * df[static_cast<std::size_t>(kf - 1)] * dth;
    }
    const double hs = 4.0 * std::sqrt(m0);
    // The limit is reached at m0 = 625 m^2, as 4 sqrt(625) = 100.
    if (!(hs <= kMaxHeight))
      fail(n, first, "has a significant height 4 sqrt(m0) of " + in_number_text(hs) +
                         " m: energies that large cannot be meant (at most 100 m)");
  }
};

}  // namespace

void wave_check_spectrum_records(Model& m, WaveInput& f, bool nested, int nsp) {
  const auto& w = m.waveglobal;
  Scan s{m, f, w, std::vector<float>(static_cast<std::size_t>(w.nfin)), 0.0};
  wave_bin_widths(w.fin.data(), w.nfin, s.df.data());
  // With iview 0 and 35 directions the width is pi / 36, or 5 degrees.
  s.dth = w.pi / (w.iview >= 1 ? w.ndin : w.ndin + 1);
  const std::size_t start = f.tell();
  std::vector<float> e(static_cast<std::size_t>(w.nfin) * static_cast<std::size_t>(w.ndin));
  std::vector<long> at(e.size(), 0);  // the line of each energy
  long n = 0;
  for (;;) {
    double date = 0.0;
    float v[4] = {};
    int got = 0;
    long line = f.line_number() + 1;
    if (nested) {
      std::string text;
      if (!f.read_line(text)) break;
      if (trim(text).empty()) {
        // Blank lines between records pass; the file may end after them.
        if (f.items_left(1) == 0) break;
        continue;
      }
      ++n;
      // The header is parsed from its own line alone, so that when its last values are left out
      // the reader does not take energies from the next line in their place.
      ListReader r(pad_to(text, 150).substr(0, 150));
      if (ListReader::succeeded(r.read(date))) {
        got = 1;
        // A header with only a date and a wind speed leaves got at 2, and check_header then tests
        // those two alone.
        for (float& x : v) {
          if (!ListReader::succeeded(r.read(x))) break;
          ++got;
        }
      }
      if (got == 0) s.fail(n, line, "has a header line without a date: " + std::string(trim(text)));
    } else {
      // items_left does not move the position; trailing blank lines end the loop here instead of
      // passing for a broken record.
      if (f.items_left(1) == 0) break;
      ++n;
      const WaveRead h = f.read(date, v[0], v[1], v[2], v[3]);
      if (h == WaveRead::end) s.fail(n, line, "ends inside its header (date, wind speed, direction, peak frequency, level)");
      if (h == WaveRead::error) s.fail(n, line, "has a header value that is no number (date, wind speed, direction, peak frequency, level)");
      got = 5;
    }
    s.check_header(n, line, got, date, v);
    s.check_block(n, e, at);
  }
  if (n == 0) s.fail(1, f.line_number(), "is missing: the file holds no spectrum after its frequencies");
  // nsp must not be 0 for a nested file. With nsp 3 and 7 spectra read, 7 % 3 = 1, and the message
  // gives 1 of 3.
  if (nested && n % nsp != 0)
    s.fail(n, f.line_number(),
           "is the last, and the time it belongs to has " + std::to_string(n % nsp) + " of its " + std::to_string(nsp) +
               " spectra");
  f.seek(start);
}

}  // namespace zeb
