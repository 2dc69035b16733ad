/*
 * Places a wave run in its steering sequence and prepares its wind input and output files. The run
 * name is parsed into a SteeringTag, which has to exist before either opening function is called.
 * The wind side uses it to restart its count of used cycles, the output side to choose which files
 * begin anew with a grid line. Both leave their results in the model's wave globals, where the
 * file units also live.
 */
#include "waves/wave_run_files.h"

#include <fstream>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "utilities/text_tools.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// The first line of a field output file: columns, rows, cell width.
std::string grid_line(const GLOBAL_INLINE& w) {
  return list_directed(w.niw) + list_directed(w.njw) + list_directed(w.dxcell);
}

void create_with_header(Model& m, WaveOutput& out, const std::string& name, const GLOBAL_INLINE& w) {
  wave_open_output(m, out, name, false);
  out.line(grid_line(w));
}

}  // namespace

// Works by fixed offsets from the end of the name. For "/1swsteer.sim" len is 13 and l is 14, so
// the tag is read from positions 3 to 9, the head is "/1s", and the backward search stops at the
// slash, leaving "1" as the cycle.
SteeringTag wave_steering_tag(const std::string& simname) {
  SteeringTag t;
  const std::string name(rtrim(simname));
  const long len = static_cast<long>(name.size());
  // Position (1-based) one past the name, at least 12 (14 for the cycle tests).
  const long l = std::max(len + 1, 12L);
  // Positions outside the name read as blanks, so a short name fails the comparison instead of
  // indexing out of range.
  auto at = [&](long pos) { return pos >= 1 && pos <= len ? name[pos - 1] : ' '; };
  auto text = [&](long from, long to) {
    std::string s;
    for (long p = from; p <= to; ++p) s += at(p);
    return s;
  };
  t.steering = text(l - 11, l - 5) == "swsteer";
  if (!t.steering) return t;
  const long lc = std::max(len + 1, 14L);
  const std::string head = text(lc - 13, lc - 11);
  // The separator must stand exactly two places before the tag; without that test cycle 12 would
  // pass for cycle 2.
  t.first = is_sep(head[0]) && head[1] == '1' && text(lc - 11, lc - 5) == "swsteer";
  t.second = is_sep(head[0]) && head[1] == '2' && text(lc - 11, lc - 5) == "swsteer";
  // The cycle number: after the last separator among the seven characters
  // in front of the tag (all seven without one).
  const long tag = l - 11;
  long from = tag - 7;
  for (long p = tag - 1; p >= tag - 7; --p)
    if (is_sep(at(p))) {
      from = p + 1;
      break;
    }
  long v = 0;
  const std::string digits(trim(text(std::max(from, 1L), tag - 1)));
  if (parse_fortran_int(digits, v)) t.cycle = static_cast<int>(v);
  return t;
}

constexpr int kMaxCycles = 100000;

int wave_read_counter(Model& m, const std::string& file) {
  if (!EXISTFILE(file)) return 0;
  WaveInput f;
  int n = 0;
  if (!f.open(file) || f.read(n) != WaveRead::ok)
    wave_stop(m, "The cycle counter file does not hold a number.", "  File: " + file, "  Line: 1");
  // Each cycle is one run of a sequence: a count beyond this is no count of
  // runs (and each cycle passes over one field of the wind file).
  if (n < 0 || n > kMaxCycles)
    wave_stop(m, "The cycle counter file holds no cycle number from 0 to " + std::to_string(kMaxCycles) + ": " +
                     std::to_string(n),
              "  File: " + file, "  Line: 1");
  return n;
}

void wave_write_counter(Model& m, const std::string& file, int n, const char* request) {
  // The stream is a temporary, so the file is closed before the messages begin.
  std::ofstream(setup_file(m, file)) << list_directed(n + 1) << '\n';
  wave_blank(m);
  wave_say(m, " *** Please check Cycle Number ***");
  wave_say(m, "     You are in Cycle" + list_directed(n + 1));
  wave_say(m, "     Check Cycle Number is correct not!!");
  wave_say(m, request);
  wave_blank(m);
}

void wave_open_wind_files(Model& m, const SteeringTag& tag, WaveCopy copy) {
  auto& w = m.waveglobal;
  const bool log = m.run.runmode == 3 && copy == WaveCopy::inline_copy;
  auto& in = w.units.wind;
  w.iwnd = 0;
  w.lwindf = 0;
  auto try_open = [&](const std::string& file, const char* second) {
    wave_say(m, " *** wind FILE FOUND ***", log);
    wave_say(m, second, log);
    wave_blank(m, log);
    float a = 0.0f, b = 0.0f;
    w.lwindf = 0;
    // The field counts as present only if two numbers can be read; the rewind undoes this trial
    // read.
    if (in.open(file) && in.read(a, b) == WaveRead::ok) {
      w.lwindf = 1;
      in.rewind();
    }
  };
  if (EXISTFILE("wind.dat")) try_open("wind.dat", "      Read wind.dat");
  const bool field = EXISTFILE(w.windfile);
  // Shares its unit with wind.dat and clears lwindf first, so with both files present this one
  // decides, even when it cannot be read.
  if (field) try_open(w.windfile, "     Read wind file");

  const char* request = " *** Modify wind1.dat for correct cycle?";
  const bool counter = EXISTFILE("wind1.dat");
  w.ncycw = 0;
  if (counter) {
    w.ncycw = wave_read_counter(m, "wind1.dat");
    if (tag.first) {
      w.ncycw = 0;
      wave_say(m, "*** Wind Steering No.1 Cycle ***");
    }
    if (copy == WaveCopy::inline_copy) wave_write_counter(m, "wind1.dat", w.ncycw, request);
  }
  // When both writes run they start from the same ncycw, so a count of 4 gives 5 twice, not 6.
  // Without a counter file the count is 0 and 1 is written.
  if (field) wave_write_counter(m, "wind1.dat", w.ncycw, request);
}

void wave_open_output_files(Model& m, const SteeringTag& tag, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& u = w.units;
  const bool stand = copy == WaveCopy::standalone;
  if (stand) {
    if (w.ikova < 0) w.ikova = 0;
    // Looks for files already in the folder, so it must precede the opens below, which can create
    // these same names.
    if (EXISTFILE("swell.wav")) w.iwetopt = -3;
    else if (EXISTFILE("total.wav")) w.iwetopt = -2;
  }
  const bool fresh = !tag.steering || tag.first;
  if (w.ikova == 0) {
    create_with_header(m, u.wave, w.wavefile, w);
    if (w.ibk >= 1) create_with_header(m, u.brk, w.brkfile, w);
    w.isteer = tag.steering ? 1 : 0;
    if (tag.steering) w.iidate = tag.cycle;
  }
  auto sea_file = [&](WaveOutput& out, const std::string& name) {
    if (fresh) create_with_header(m, out, name, w);
    else wave_open_output(m, out, name, true);
  };
  // Here -1 opens swell and sea, -2 only the total, and other negative values, such as the -3 set
  // above, all three.
  if (w.ikova == 0 && w.iwetopt < 0) {
    // The total-wave file of both copies is "total.wav", headed like the
    // swell file.
    if (w.iwetopt != -1) sea_file(u.total, "total.wav");
    if (w.iwetopt != -2) {
      sea_file(u.swell, stand ? "swell.wav" : w.swellfile);
      sea_file(u.sea, stand ? "sea.wav" : w.seafile);
    }
  }
  if (w.ikova == 0 && w.kout >= 0 && w.irs >= 1) {
    create_with_header(m, u.rads, w.radsfile, w);
    if (w.irs >= 2) {
      // Only the inline copy with iwetopt at -2 goes on to the steering cases.
      if (stand || w.iwetopt != -2) {
        create_with_header(m, u.setup, "setup.wav", w);
      } else if (!tag.steering) {
        wave_open_output(m, u.setup, "setup.wav", true);
        u.setup.line(grid_line(w));
      } else if (tag.first) {
        create_with_header(m, u.setup, w.setupfile, w);
      } else {
        wave_open_output(m, u.setup, "setup.wav", true);
      }
    }
  }
}

}  // namespace zeb
