#include "waves/wave_sim_file.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "waves/wave_units.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

constexpr std::size_t kNameLen = 180;
constexpr float kMaxOrigin = 1.0e10f;  // a grid origin on Earth in any projection [m]

std::string cut(std::string s) {
  if (s.size() > kNameLen) s.resize(kNameLen);
  return s;
}

void set_defaults(GLOBAL_INLINE& w, WaveCopy copy) {
  static const std::array<const char*, 22> common = {
      "options.std", "dep.in",     "current.in", "spec.in",      "wavfld",      "selhts.out",
      "spec.out",    "nest.out",   "break",      "radstress",    "struct.dat",  "eta.in",
      "mud.dat",     "friction.dat", "forward.dat", "backward.dat", "wave.spc",  "wind.dat",
      "",            "",           "sea.wav",    "swell.wav"};
  for (std::size_t k = 0; k < common.size(); ++k) w.files[k] = common[k];
  const bool inl = copy == WaveCopy::inline_copy;
  w.kovafile = inl ? "zeb-wave_out.h5" : "zeb-wave_sol.h5";
  w.setupfile = inl ? "setup.wav" : "shipwakeinfo.txt";
}

// The slot a keyword field names and the keyword's length, or -1.  Tested in
// this order; each keyword over its own length.
std::pair<int, std::size_t> keyword_slot(std::string_view field) {
  struct Key {
    const char* word;
    int slot;
  };
  static const Key keys[] = {{"OPTS", 0},   {"DEP", 1},   {"CURR", 2},  {"SPEC ", 3}, {"WAVE", 4},  {"OBSE", 6},
                             {"SELHT", 5},  {"NEST", 7},  {"BREAK", 8}, {"RADS", 9},  {"STRUC", 10}, {"SUR", 11},
                             {"ETA", 11},   {"MUD", 12},  {"FRIC", 13}, {"FREF", 14}, {"BREF", 15}, {"WIND", 17},
                             {"SPEC2", 16}, {"SHIPW", 19}, {"KOVA", 18}};
  for (const Key& k : keys) {
    const std::string_view word(k.word);
    if (field.substr(0, word.size()) == word) return {k.slot, word.size()};
  }
  return {-1, 0};
}

std::size_t last_separator(const std::string& path, WaveCopy copy) {
  std::size_t p = path.rfind('/');
  if (p == std::string::npos && copy == WaveCopy::inline_copy) p = path.rfind('\\');
  return p;
}

}  // namespace

std::string wave_sim_folder(const std::string& path, WaveCopy copy) {
  const std::size_t p = last_separator(path, copy);
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string GETSIMNAMEFILE(Model& m) {
  const auto& run = m.run;
  if (run.wavesimfile.empty()) return "none";
  std::string name = cut(std::string(rtrim(run.wavepath)) + run.wavesimfile);
  if (!EXISTFILE(name)) {
    console_line("!ERROR - Simulation file \"" + std::string(rtrim(name)) + "\" not found, use defaults.");
    return "none";
  }
  return name;
}

std::string GETSIMNAMEFILE_INLINE(Model& m) { return GETSIMNAMEFILE(m); }

std::string GETWAVEFILENAMES_INLINE(Model& m) {
  const std::string name = cut(std::string(rtrim(m.run.wavepath)) + m.run.wavesimfile);
  STWFILES_INLINE(m, name);
  return name;
}

void STWFILES_INLINE(Model& m, const std::string& simname) { STWFILES(m, simname, WaveCopy::inline_copy); }

void STWFILES(Model& m, const std::string& simname, WaveCopy copy) {
  auto& w = m.waveglobal;
  set_defaults(w, copy);
  const std::string sim(rtrim(simname));
  if (sim == "none") return;

  WaveInput f;
  std::string problem;
  if (!f.open(sim, &problem))
    wave_stop(m, "The wave simulation file cannot be read.", "  File: " + sim, "  The file " + problem + ".");
  auto fail = [&](const std::string& what, long line, const std::string& text) {
    wave_stop(m, "Error reading the wave simulation file: " + what, "  File: " + sim,
              "  Line " + std::to_string(line) + ": " + std::string(rtrim(text)));
  };

  // Header: the model word in columns 1-10, origin x, origin y and the grid
  // angle [deg] in columns 11-90.
  std::string header;
  if (!f.read_line(header))
    wave_stop(m, "The wave simulation file is empty.", "  File: " + sim,
              "  It begins with the model word and the grid origin and angle, then names the files of the run.");
  const std::string raw = header;
  header = pad_to(header, 90);
  const std::string word = header.substr(0, 6);
  ListReader values(std::string_view(header).substr(10, 80));
  values.limit_items(3);  // a repeat count may not reach past the three values
  if (!values(w.x0w[0], w.x0w[1], w.x0w[2]))
    fail("the header does not give the grid origin x, y and angle [deg] in columns 11 to 90 (after the model word "
         "in columns 1 to 10)",
         1, raw);
  for (int k = 0; k < 2; ++k)
    if (std::fabs(w.x0w[k]) > kMaxOrigin)
      fail(std::string("the grid origin ") + (k == 0 ? "x" : "y") + " lies beyond +-1e10 m: " + in_number_text(w.x0w[k]),
           1, raw);
  if (std::fabs(w.x0w[2]) > 360.0f)
    fail("the grid angle lies beyond -360 to 360 degrees: " + in_number_text(w.x0w[2]), 1, raw);
  const float angle = w.x0w[2] * w.deg2rad;
  w.cosaw = std::cos(angle);
  w.sinaw = std::sin(angle);
  const bool known = word.starts_with("TORVIK") || word.starts_with("PALUN") || word.starts_with("ZEB");
  if (!known) {
    // Another model's word: its keyword lines are not this model's, so the
    // default names are used, in the simulation file's folder.
    DIAG_PRINT_WARNING(m,
                       "The model word \"" + std::string(rtrim(header.substr(0, 10))) +
                           "\" of the wave simulation file does not begin with ZEB, PALUN or TORVIK:",
                       "  File: " + sim + ", line 1",
                       "  The file names after it are not read; every file takes its default name beside the "
                       "simulation file.");
  }

  // Keyword lines: a keyword in columns 1-6 (compared over its own length),
  // the file name from column 7, the whole word with its directories (quoted
  // when it holds blanks).  Blank lines and comments (! or # first) are
  // passed over; a line that names no file is passed over with a warning.
  std::string line;
  std::vector<long> named(22, 0);  // the line that named each slot
  while (known && f.read_line(line)) {
    const long n = f.line_number();
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '!' || text.front() == '#') continue;
    const std::string field = pad_to(line, 6).substr(0, 6);
    const auto [slot, length] = keyword_slot(field);
    if (slot < 0) {
      DIAG_PRINT_WARNING(m, "A line of the wave simulation file names no file; it is passed over:",
                         "  File: " + sim + ", line " + std::to_string(n) + ": " + std::string(rtrim(line)),
                         "  The keywords, upper case from column 1, are OPTS DEP CURR SPEC WAVE SELHT OBSE NEST "
                         "BREAK RADS STRUC SUR ETA MUD FRIC FREF BREF SPEC2 WIND KOVA SHIPW.");
      continue;
    }
    if (slot == 19 && copy == WaveCopy::inline_copy) {
      DIAG_PRINT_WARNING(m, "The inline wave model reads no ship tracks: the SHIPW line is passed over.",
                         "  File: " + sim + ", line " + std::to_string(n));
      continue;
    }
    // The rest of the keyword field may spell the keyword out (DEPTH, SPECTRA)
    // but may not hold the start of the name.
    const std::string_view tail = std::string_view(field).substr(length);
    const std::size_t blank = tail.find(' ');
    if (blank != std::string_view::npos && !trim(tail.substr(blank)).empty())
      fail("the file name must begin in column 7 or later, after the keyword field of columns 1 to 6", n, line);
    if (line.size() > 6 && field[5] != ' ' && line[6] != ' ')
      fail("the keyword runs past column 6: the file name must begin in column 7 or later, after a blank", n, line);
    ListReader r(line.size() > 6 ? std::string_view(line).substr(6) : std::string_view());
    std::string name;
    if (r.read_name(name) != ReadStatus::ok || name.empty()) fail("no file name after the keyword", n, line);
    if (!trim(r.rest_of_line()).empty())
      fail("text after the file name: " + std::string(trim(r.rest_of_line())) +
               " (write a name that holds blanks in quotes)",
           n, line);
    if (named[slot] != 0)
      DIAG_PRINT_WARNING(m, "The wave simulation file names the " + std::string(rtrim(field.substr(0, length))) + " file twice:",
                         "  File: " + sim + ", lines " + std::to_string(named[slot]) + " and " + std::to_string(n),
                         "  The name of line " + std::to_string(n) + " is used: " + name);
    w.files[slot] = cut(name);
    named[slot] = n;
  }

  // Inputs are found beside the simulation file, directories included;
  // outputs named without a directory go beside it, and one with a directory
  // is taken from the directory the program runs in.
  const std::string folder = wave_sim_folder(sim, copy);
  for (int k = 0; k < 22; ++k) {
    if (k == 19 && copy == WaveCopy::inline_copy) continue;  // the set-up file stays in the working folder
    std::string& name = w.files[k];
    if (name.starts_with('/')) continue;
    const bool output = k == 4 || k == 5 || k == 6 || k == 7 || k == 8 || k == 9 || k == 18 || k == 20 || k == 21;
    if (output && named[k] != 0 && last_separator(name, copy) != std::string::npos) continue;
    name = cut(folder + name);
  }
  if (copy == WaveCopy::inline_copy) {
    // The KOVA results go beside the simulation file, named after it.
    std::string stem = sim.substr(folder.size());
    const std::size_t dot = stem.find('.');
    if (dot != std::string::npos) stem.resize(dot);
    w.kovafile = cut(folder + stem + "_out.h5");
  }
}

}  // namespace zeb
