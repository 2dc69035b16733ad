/*
 * Reads the wave model's input spectra in two stages that share m.waveglobal and the read
 * positions of its open files. The set-up must come first: it opens or replaces the files, fixes
 * the bin counts and frequencies, checks the records and writes the output headers. Each pass then
 * reads its header and energy block from where the files stand, or, as a second pass without its
 * own file, works from the wind left by the first. A file that runs out is reported through
 * WaveSpecRead, while an energy that is no finite number stops the run on the spot.
 */
#include "waves/wave_spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "waves/wave_depth.h"
#include "waves/wave_orient.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_spectra_check.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// Ends the run, so callers need no return after it. The line number is held to at least 1 for a
// file of which no line has been counted yet.
[[noreturn]] void spec_error(Model& m, const WaveInput& f, const std::string& what) {
  wave_stop(m, "Error reading the wave spectrum file: " + what, "  File: " + f.name(),
            "  Line: " + std::to_string(std::max(1L, f.line_number())));
}

// The frequency lines of the spectral output files: five values per line.
void frequency_lines(WaveOutput& out, const GLOBAL_INLINE& w) {
  // Values collect in one string that is written after each fifth value and after the last: 12
  // frequencies give lines of 5, 5 and 2. With 10, the last value meets both conditions at once,
  // so no empty line follows.
  std::string line;
  for (int k = 0; k < w.nfin; ++k) {
    line += fmt_e(w.fin[k], 15, 7);
    if (k % 5 == 4 || k == w.nfin - 1) {
      out.line(line);
      line.clear();
    }
  }
}

// The header values of a record read as one text line (nested layout):
// date, speed, direction, peak frequency, level, x, y, height.  Returns the
// number of values read.
int decode_header(const std::string& line, double& date, float (&v)[7]) {
  // Only the first 150 characters count; a shorter line is padded with blanks. The date is
  // included in the count, so v[k] is valid only when the result is at least k + 2, and 8 means a
  // complete header. Entries not reached keep what the caller put there.
  ListReader r(pad_to(line, 150).substr(0, 150));
  if (!ListReader::succeeded(r.read(date))) return 0;
  int n = 1;
  for (float& x : v) {
    if (!ListReader::succeeded(r.read(x))) break;
    ++n;
  }
  return n;
}

// A list read of n energies: false when the file ends inside them; an item
// that is no number, or a number that is not finite, stops the run.
bool read_energies(Model& m, WaveInput& f, float* out, long n) {
  // Only the end of the file is handed back to the caller, who decides whether it is a normal end,
  // a damaged file or a reason to start again.
  const WaveRead got = f.read_values(out, n);
  if (got == WaveRead::end) return false;
  if (got == WaveRead::error) spec_error(m, f, "a spectral energy is no number");
  for (long k = 0; k < n; ++k)
    if (!std::isfinite(out[k])) spec_error(m, f, "a spectral energy is no finite number");
  return true;
}

// The block goes through a buffer, so ein changes only once all nfin x ndin values are in.
// Directions run fastest: with ndin = 35, v[35] is the first direction of the second frequency.
bool read_block(Model& m, WaveInput& f) {
  auto& w = m.waveglobal;
  std::vector<float> v(static_cast<std::size_t>(w.nfin) * w.ndin);
  if (!read_energies(m, f, v.data(), static_cast<long>(v.size()))) return false;
  std::size_t k = 0;
  for (int kf = 1; kf <= w.nfin; ++kf)
    for (int d = 1; d <= w.ndin; ++d) w.ein(kf, d) = v[k++];
  return true;
}

// Passes over n records; the plain form's headers are five values, the
// nested form's one text line.
bool skip_records(Model& m, WaveInput& f, long n, bool nested) {
  // The energies cannot be passed over without reading them, so ein is left holding the last
  // skipped block, and in the plain form kdate and kdatehi hold its date. Callers must read their
  // own record afterwards. With n = 0 nothing is read and the result is true.
  auto& w = m.waveglobal;
  std::string line;
  for (long k = 0; k < n; ++k) {
    if (nested) {
      if (!f.read_line(line)) return false;
    } else {
      double date = 0.0;
      float s, d, fp, l;
      if (f.read(date, s, d, fp, l) != WaveRead::ok) return false;
      wave_decode_date(date, w.kdate, w.kdatehi);
    }
    if (!read_block(m, f)) return false;
  }
  return true;
}

// Back to the first record: past the header line, the frequencies read again.
bool restart_file(GLOBAL_INLINE& w, WaveInput& f) {
  // Leaves the file at the first record. The counts in the header line are not decoded again; nfin
  // from the set-up still says how many frequencies to read.
  f.rewind();
  std::string header;
  return f.read_line(header) && f.read_values(w.fin.data(), w.nfin) == WaveRead::ok;
}

// Must run before the frequencies are read and enst is allocated, since both take their sizes from
// these counts.
void check_counts(Model& m, const WaveInput& f) {
  auto& w = m.waveglobal;
  if (w.nfin > GLOBAL_INLINE::kMaxFreq)
    wave_stop(m, "ERROR: Number of input frequencies " + list_directed(w.nfin),
              "  is larger than then maximum value of " + list_directed(GLOBAL_INLINE::kMaxFreq), "  File: " + f.name());
  if (w.ndin > GLOBAL_INLINE::kMaxDir)
    wave_stop(m, "ERROR: Number of input directions " + list_directed(w.ndin),
              "  is larger than then maximum value of " + list_directed(GLOBAL_INLINE::kMaxDir), "  File: " + f.name());
  if (w.nfin < 2 || w.ndin <= 0)
    wave_stop(m, "The wave spectrum file needs at least 2 frequencies and 1 direction bin.", "  File: " + f.name(),
              "  Frequencies: " + std::to_string(w.nfin) + ", directions: " + std::to_string(w.ndin));
}

// The second wave file holds spectra of the spectrum file's frequencies and
// directions, in the nested layout with nspt2 spectra per time.
void check_second_file(Model& m) {
  // Works on a file that is already positioned for the coming pass, so the position is saved here
  // and restored at the end. An unreadable header leaves nf and nd at 0, which cannot match counts
  // that passed check_counts. They must match because read_block uses the spectrum file's nfin and
  // ndin for both files.
  auto& w = m.waveglobal;
  auto& f = w.units.spec2;
  const std::size_t at = f.tell();
  f.rewind();
  std::string line;
  int nf = 0, nd = 0;
  if (f.read_line(line)) {
    ListReader r(pad_to(line, 150).substr(0, 150));
    r(nf, nd);
  }
  if (nf != w.nfin || nd != w.ndin)
    spec_error(m, f, "the second wave file gives " + std::to_string(nf) + " frequencies and " + std::to_string(nd) +
                         " directions, the spectrum file " + std::to_string(w.nfin) + " and " + std::to_string(w.ndin));
  if (w.nspt2 < 1) spec_error(m, f, "the number of spectra per time must be at least 1");
  std::vector<float> discard(static_cast<std::size_t>(nf));
  if (f.read_values(discard.data(), nf) != WaveRead::ok) spec_error(m, f, "the frequency list cannot be read");
  wave_check_spectrum_records(m, f, true, w.nspt2);
  f.seek(at);
}

// The nested form with "nest.dat": the header line of the current time, or
// the last complete time of the file once the file has run out.
bool nest_fallback(Model& m, WaveInput& f) {
  // Counts the complete times from the start, then goes back and passes over all but the last.
  // With nspcur = 3 and 7 records, times = 2, three records are skipped and the next header is
  // that of record 4. Needs nspcur of at least 1, since skipping zero records succeeds without
  // ever reaching the end.
  auto& w = m.waveglobal;
  if (!restart_file(w, f)) return false;
  long times = 0;
  while (skip_records(m, f, w.nspcur, true)) ++times;
  if (times == 0) return false;
  wave_blank(m);
  wave_say(m, " *** Reset Input Spectrum to No." + list_directed(static_cast<int>(times)));
  wave_blank(m);
  restart_file(w, f);
  skip_records(m, f, (times - 1) * w.nspcur, true);
  return true;
}

// Position and height of nesting point p (from 0) from its decoded header.
void take_point(GLOBAL_INLINE& w, int p, int n, double date, const float (&v)[7], WaveCopy copy) {
  // The arrays grow on demand, so points may arrive in any number. As n includes the date, v[0] is
  // there from n = 2 on. Values the header lacks keep their earlier contents, except the height,
  // which becomes 0.
  if (static_cast<int>(w.xnst.size()) <= p) {
    w.xnst.resize(p + 1, 0.0f);
    w.ynst.resize(p + 1, 0.0f);
    w.hnst.resize(p + 1, 0.0f);
  }
  if (static_cast<int>(w.hdnst.size()) <= p) w.hdnst.resize(p + 1);
  WaveNestHead& hd = w.hdnst[p];
  hd.date = date;
  hd.nread = n;
  if (n >= 2) hd.wspd = v[0];
  if (n >= 4) hd.fpin = v[2];
  if (n >= 5) hd.wlev = v[3];
  if (n >= 6) w.xnst[p] = v[4];
  if (n >= 7) w.ynst[p] = v[5];
  w.hnst[p] = n >= 8 ? v[6] : 0.0f;
  // In the stand-alone copy a height beyond 900 in magnitude is treated like one not given.
  if (copy == WaveCopy::standalone && std::fabs(w.hnst[p]) > 900.0f) w.hnst[p] = 0.0f;
}

// The further nesting points of the time (2 .. nspcur): headers and spectra.
bool read_further_points(Model& m, WaveInput& f, WaveCopy copy) {
  // The caller has already read point 1, so the loop starts at the second. Index p counts from 0
  // but the third index of enst from 1: p = 1 fills enst(.., .., 2), and nothing is written to its
  // first slot here.
  auto& w = m.waveglobal;
  std::vector<float> block(static_cast<std::size_t>(w.nfin) * w.ndin);
  for (int p = 1; p < w.nspcur; ++p) {
    std::string line;
    if (!f.read_line(line)) return false;
    double date = 0.0;
    float v[7] = {};
    // The date is decoded before it is handed on (the order of the
    // arguments' evaluation is not the order they are written in).
    const int n = decode_header(line, date, v);
    take_point(w, p, n, date, v, copy);
    if (!read_energies(m, f, block.data(), static_cast<long>(block.size()))) return false;
    std::size_t k = 0;
    for (int kf = 1; kf <= w.nfin; ++kf)
      for (int d = 1; d <= w.ndin; ++d) w.enst(kf, d, p + 1) = block[k++];
  }
  return true;
}

// The second half-plane pass of the full-plane mode.
WaveSpecRead second_pass(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  // The wind direction comes in as radians and is turned by half a circle for the opposite
  // half-plane, in degrees: -30 becomes 330, then 150; 90 becomes -90.
  w.wdir = w.wdir / w.deg2rad;
  if (w.wdir < 0.0f) w.wdir += 360.0f;
  w.wdir -= 180.0f;
  if (w.l2nd == 1) {
    auto& f = w.units.spec2;
    std::string line;
    if (f.read_line(line)) {
      double date = 0.0;
      float v[7] = {};
      // Only a complete header replaces the turned wind of the first pass. A peak frequency of
      // about zero counts as not given and leaves fpin as it was.
      if (decode_header(line, date, v) == 8) {
        if (std::fabs(v[0]) < 0.001f) v[1] = 0.0f;
        w.wspd = v[0];
        w.wdir = v[1];
        if (std::fabs(v[2]) > 0.001f) w.fpin = v[2];
        if (w.iprpw == -2 || w.iprpw == 1) w.wspd = 0.0f;
        wave_say(m, "Wave Spc Input Index =" + list_directed(date));
      }
    }
    if (!read_block(m, f)) return WaveSpecRead::damaged;
    if (w.ibnd != 0 && !read_further_points(m, f, copy)) return WaveSpecRead::damaged;
    return WaveSpecRead::ok;
  }
  w.hs0 = 0.0f;
  // The turned direction decides: a first-pass wind of 0 degrees is now -180 and leaves nothing to
  // solve, one of 90 is now -90 and gives a seeded pass. A nonzero lwindf leads to the seeded pass
  // whatever the direction.
  if (std::fabs(w.wdir) >= 120.0f && w.lwindf == 0) {
    // Nothing to solve from the opposite side: the grid turned by 180 degrees.
    for (WPlane* p : {&w.hwp, &w.tpw, &w.dirw}) p->fill(0.0f);
    wave_local_grid(w, 2);
    return WaveSpecRead::nothing;
  }
  return WaveSpecRead::seed;
}

}  // namespace

// A date of 2021031512 splits into kdatehi = 20210 and kdate = 31512. Below 1e8 the split is
// undone and the whole number goes into kdate, with kdatehi = 0 marking a plain index for
// wave_index_text.
void wave_decode_date(double date, int& kdate, int& kdatehi) {
  kdate = static_cast<int>(std::fmod(date, 100000.0));
  kdatehi = static_cast<int>(date / 100000.0);
  if (date < 100000000.0) {
    kdatehi = 0;
    kdate = static_cast<int>(date);
  }
}

std::string wave_index_text(int& kdate, int kdatehi, int itms, int iidate) {
  std::string s = "Wave Input Index =";
  if (kdatehi < 1) {
    // Changes the caller's kdate too: a plain index never falls behind the time step or iidate.
    kdate = std::max({kdate, itms, iidate});
    return s + fmt_i(kdate, 8);
  }
  // The two parts must join without a gap. 20210 and 31512 print as 2021031512. For 20211 and 1512
  // a field of 5 would leave a blank, so the high part's last digit moves over: 2021 and 101512
  // print as 2021101512.
  if (kdate >= 10000) return s + fmt_i(kdatehi, 8) + fmt_i(kdate, 5);
  return s + fmt_i(kdatehi / 10, 7) + fmt_i(kdate + (kdatehi % 10) * 100000, 6);
}

WaveSpecRead wave_spectral_setup(Model& m, const SteeringTag& tag, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& u = w.units;
  const bool coupled = m.run.runmode == 3 && copy == WaveCopy::inline_copy;
  const bool stand = copy == WaveCopy::standalone;
  // Defaults for what may not be read below: the plain form's header gives no nspt, and without a
  // second file nspt2 stays 1, yet both enter the size of enst.
  w.l2nd = 0;
  w.nspt2 = 1;
  w.nspt = 1;

  // Second wave file.
  if (stand) wave_say(m, "ok1, iview=" + list_directed(w.iview));
  bool second = true;
  if (w.iprp == 2 && w.iview == 2) {
    wave_say(m, "*** Conflict: iprp(=iview)= 2, reset to 0 ***");
    w.iprp = 0;
  } else if (w.iprp == 2 && w.iview == 1) {
    wave_say(m, "*** Given: iview=1 but iprp=2, reset to 0 ***");
    w.iview = 0;
    second = false;
  }
  if (second && w.iview >= 1) {
    // With iview = 1 no second file is opened and l2nd stays 0, so a second pass is seeded or
    // skipped instead.
    if (w.iview != 1 && EXISTFILE(w.spec2file)) {
      wave_say(m, " *** 2nd Wave FILE FOUND ***");
      wave_say(m, "     Read 2nd wave file");
      wave_blank(m);
      w.l2nd = 1;
      auto& f = u.spec2;
      std::string line;
      if (f.open(w.spec2file) && f.read_line(line)) {
        ListReader r(pad_to(line, 150).substr(0, 150));
        // These counts serve only for passing over records of this file; the spectrum file's
        // header overwrites them below, and check_second_file compares the two.
        r(w.nfin, w.ndin);
        if (!ListReader::succeeded(r.read(w.nspt2))) w.nspt2 = 1;
        wave_say(m, "2nd Wave File header =" + list_directed(w.nfin) + list_directed(w.ndin) + list_directed(w.nspt2));
        std::vector<float> discard(std::max(0, w.nfin));
        f.read_values(discard.data(), w.nfin);
      }
    }
    w.ncyc2 = 0;
    if ((!coupled || stand) && EXISTFILE("wave1.dat")) {
      w.ncyc2 = wave_read_counter(m, "wave1.dat");
      if (tag.first) {
        w.ncyc2 = 0;
        wave_say(m, "*** 2nd Wave Steering No.1 Cycle ***");
      }
    }
    if (w.l2nd == 1) {
      auto& f = u.spec2;
      if (tag.second) w.ncyc2 = 1;
      // One steering cycle uses one time of nspt2 records: ncyc2 = 3 with nspt2 = 2 passes over 6.
      if (tag.steering) skip_records(m, f, static_cast<long>(w.ncyc2) * w.nspt2, true);
      std::string line;
      // Reading a line tests whether a record is left; backspace then returns it for the pass. If
      // the file has run out, it starts again at its first record and the counter goes back to 0,
      // which is then saved.
      if (f.read_line(line)) {
        f.backspace();
      } else {
        f.rewind();
        if (f.read_line(line)) {
          ListReader r(line);
          r(w.nfin, w.ndin);
        }
        std::vector<float> discard(std::max(0, w.nfin));
        f.read_values(discard.data(), w.nfin);
        w.ncyc2 = 0;
      }
      if (tag.steering) wave_write_counter(m, "wave1.dat", w.ncyc2, " *** Modify wave1.dat for correct cycle?");
    }
  }
  if (w.iprp == 1 && w.l2nd == 0) w.iview = 0;

  // Spectrum file header.
  auto& f = u.spec;
  if (w.ibnd == 0) {
    if (f.read(w.nfin, w.ndin) != WaveRead::ok) spec_error(m, f, "the header line does not give nfin and ndin");
  } else {
    w.lnest = EXISTFILE("nest.dat") ? 1 : 0;
    if (w.lnest) {
      // nest.dat takes the place of the spectrum file in the same file object, so all later reads
      // of f come from it.
      f.close();
      std::string problem;
      if (!f.open("nest.dat", &problem))
        wave_stop(m, "The nested spectrum file cannot be read.", "  File: nest.dat", "  The file " + problem + ".");
      wave_blank(m);
      wave_say(m, " *** nest.dat FILE FOUND ***");
      wave_say(m, "     Read new nested spectral input file");
      wave_blank(m);
    }
    // ncycd is the number of times already used; wave_read_pass passes over that many before it
    // reads.
    w.ncycd = wave_read_counter(m, "nest1.dat");
    if (tag.first) {
      w.ncycd = 0;
      wave_say(m, "*** Start Steering No.1 Cycle ***");
    }
    if (w.lnest) wave_write_counter(m, "nest1.dat", w.ncycd, " *** Modify nest1.dat for correct cycle?");
    if (f.read(w.nfin, w.ndin, w.nspt, w.angpar) != WaveRead::ok)
      spec_error(m, f, "the header line does not give nfin, ndin, nspt and the parent grid angle");
  }
  check_counts(m, f);
  if (f.read_values(w.fin.data(), w.nfin) != WaveRead::ok) spec_error(m, f, "the frequency list cannot be read");
  for (int k = 0; k < w.nfin; ++k) {
    // Written as a negated condition so that NaN is refused as well; the order test below likewise
    // refuses equal frequencies.
    if (!(std::isfinite(w.fin[k]) && w.fin[k] > 0.0f))
      spec_error(m, f, "frequency " + std::to_string(k + 1) + " is not a positive number");
    if (k > 0 && !(w.fin[k] > w.fin[k - 1]))
      spec_error(m, f, "the frequencies do not increase: frequency " + std::to_string(k + 1) + " (" +
                           in_number_text(w.fin[k]) + " Hz) follows " + in_number_text(w.fin[k - 1]) + " Hz");
  }
  if (w.ibnd != 0) {
    if (w.nspt < 1) spec_error(m, f, "the number of spectra per time must be at least 1");
    // A spectrum takes at least one item, so a count above the items left must be wrong. It is
    // caught before enst is allocated with it.
    if (w.nspt > f.items_left(static_cast<long>(w.nspt)))
      spec_error(m, f, "the header gives " + std::to_string(w.nspt) + " spectra per time, more than the file can hold");
  }
  // Every record is read through now, so that a bad one stops the run before
  // anything is solved.
  wave_check_spectrum_records(m, f, w.ibnd != 0, w.ibnd != 0 && !w.lnest ? w.nspt : 1);
  if (w.l2nd == 1) check_second_file(m);
  // Both passes fill enst, so it is sized for whichever file has more points per time.
  if (w.ibnd != 0) w.enst.allocate(w.nfin, w.ndin, std::max(w.nspt, w.nspt2));

  // Spectral output headers.
  if (w.kout >= 1 && w.ikova != 2) {
    u.obse.line(list_directed(w.nfin) + list_directed(w.ndin));
    frequency_lines(u.obse, w);
  }
  int skipped = 0;
  WaveSpecRead result = WaveSpecRead::ok;
  if (coupled && m.run.nsteer == 1 && !m.hot.coldstart) {
    if (!(m.run.dtsteer > 0.0f))
      wave_stop(m, "A coupled run continued from a hot start needs a positive steering interval.",
                "  Steering interval: " + list_directed(m.run.dtsteer) + " s",
                "  The spectra already simulated cannot be passed over.");
    // The quotient is cut to whole steps: 7200 s at an interval of 1800 s skips 4 records. The
    // same number becomes itms at the end, so the step count carries on from there.
    skipped = static_cast<int>(m.com.ctime / m.run.dtsteer);
    wave_blank(m, true);
    wave_say(m, "Skipping " + list_directed(skipped) + " spectral records", true);
    // A file too short for the skip does not return at once: the output files are still set up and
    // the result is handed back at the end.
    if (!skip_records(m, f, skipped, w.ibnd != 0)) result = WaveSpecRead::damaged;
  }
  if (w.inest >= 1) {
    const std::string head = list_directed(w.nfin) + list_directed(w.ndin) + list_directed(w.inest) + list_directed(w.x0w[2]);
    u.nest.line(head);
    frequency_lines(u.nest, w);
    if (w.iview >= 1) {
      // Later steering cycles add to the existing file; the header is written only when the file
      // is begun anew, so it appears once.
      const bool append = EXISTFILE("wav.spc") && tag.steering && !tag.first;
      wave_open_output(m, u.wavspc, "wav.spc", append);
      if (!append) {
        u.wavspc.line(head);
        frequency_lines(u.wavspc, w);
      }
    }
    w.lnst = 0;
    // The first cycle starts nst.dat with its header and closes it, so that it can be reopened for
    // appending just below, as in later cycles.
    if (tag.first) {
      WaveOutput nst;
      wave_open_output(m, nst, "nst.dat", false);
      nst.line(head);
      frequency_lines(nst, w);
      nst.close();
    }
    if (EXISTFILE("nst.dat")) {
      w.lnst = 1;
      wave_open_output(m, u.nst, "nst.dat", true);
    }
  }

  // Ship tracks of the stand-alone copy.
  w.outkeep.ships.clear();
  if (stand && EXISTFILE(w.setupfile)) wave_read_ships(m);
  w.itms = skipped;
  w.imod = 0;
  return result;
}

WaveSpecRead wave_read_pass(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  const bool coupled = m.run.runmode == 3 && copy == WaveCopy::inline_copy;
  auto& f = w.ipass == 2 && w.l2nd == 1 ? w.units.spec2 : w.units.spec;

  wave_blank(m);
  wave_say(m, "inside time loop, itms = " + list_directed(w.itms));
  if (coupled) m.log.append(m.run.dgfile, {" inside time loop, itms = " + list_directed(w.itms)});
  wave_blank(m);
  w.ndw = w.ndin;
  w.nfw = w.nfin;
  w.fw = w.fin;

  // The second pass leaves before the level, depth and date are touched, so it works with those of
  // the first pass.
  if (w.ipass == 2) return second_pass(m, copy);

  if (coupled) {
    for (int j = 1; j <= w.njw; ++j)
      for (int i = 1; i <= w.niw; ++i) {
        // Levels below -900 count as no level: a depth of 5 with -999 gives a total of 5, not
        // -994.
        if (w.etaw(i, j) < -900.0f) w.etaw(i, j) = 0.0f;
        w.dtot(i, j) = w.depstr(i, j) + w.etaw(i, j);
      }
  } else if (w.itms >= 2) {
    wave_reread_level_and_depth(m);
  }

  double date = 0.0;
  if (w.ibnd != 0) {
    std::string line;
    // The file ending while used times are skipped means damage; ending just before the next
    // header is the normal end. With nest.dat both cases fall back to its last complete time
    // instead.
    const bool skipped = skip_records(m, f, static_cast<long>(w.ncycd) * w.nspcur, true);
    if (!skipped && !w.lnest) return WaveSpecRead::damaged;
    if (!skipped || !f.read_line(line)) {
      if (!w.lnest) return WaveSpecRead::end;
      if (!nest_fallback(m, f) || !f.read_line(line)) return WaveSpecRead::damaged;
    }
    float v[7] = {};
    const int n = decode_header(line, date, v);
    float* dst[] = {&w.wspd, &w.wdir, &w.fpin, &w.wlev};
    // As n counts the date, n = 3 sets only speed and direction; the others keep their previous
    // values.
    for (int k = 0; k + 1 < n && k < 4; ++k) *dst[k] = v[k];
    take_point(w, 0, n, date, v, copy);
    if (n == 8) wave_decode_date(date, w.kdate, w.kdatehi);
  } else {
    // The file may end before a record, not inside its header line.
    const bool started = f.items_left(1) > 0;
    WaveRead got = f.read(date, w.wspd, w.wdir, w.fpin, w.wlev);
    if (got == WaveRead::end && started) return WaveSpecRead::damaged;
    // An uncoupled run ends here or reports damage. A coupled run goes on, starting again from the
    // first record.
    if (got != WaveRead::ok && !coupled) return got == WaveRead::end ? WaveSpecRead::end : WaveSpecRead::damaged;
    if (got != WaveRead::ok) {
      wave_blank(m);
      wave_say(m, " *** Reset Input Spectrum ***");
      wave_blank(m);
      if (!restart_file(w, f) || f.read(date, w.wspd, w.wdir, w.fpin, w.wlev) != WaveRead::ok)
        return WaveSpecRead::damaged;
      // The first record's date is moved on by the steps done, so the index keeps rising: a date
      // of 1 at itms = 5 gives 5.
      w.kdate = static_cast<int>(std::fmod(date, 100000.0)) + w.itms - 1;
      w.kdatehi = static_cast<int>(date / 100000.0);
    } else {
      wave_decode_date(date, w.kdate, w.kdatehi);
    }
  }
  if (w.iprpw == -2 || w.iprpw == 1) w.wspd = 0.0f;

  const std::string index = wave_index_text(w.kdate, w.kdatehi, w.itms, w.iidate);
  // The first 18 characters are the prefix "Wave Input Index =", which this message brings itself.
  if (copy == WaveCopy::standalone) DIAG_PRINT_MESSAGE(m, "Wave Input Index = " + index.substr(18));
  else wave_say(m, index);
  wave_blank(m);

  w.imod = 0;
  // The energy block follows its header directly, and the further points follow the first one's
  // block, so these reads must keep this order.
  if (!read_block(m, f)) return WaveSpecRead::damaged;
  if (w.ibnd != 0 && !read_further_points(m, f, copy)) return WaveSpecRead::damaged;
  return WaveSpecRead::ok;
}

}  // namespace zeb
