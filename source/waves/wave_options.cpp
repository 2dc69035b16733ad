#include "waves/wave_options.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "utilities/text_tools.h"
#include "waves/wave_option_rules.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// One option in file order: an integer or a real.
struct OptionRef {
  int* i = nullptr;
  float* r = nullptr;
};

// The position in this array is the option number used by kKeywords, wave_option_name and
// wave_check_option, so the order must agree in all of them. Numbers 10 to 13 are the four reals.
// The pointers lead into w itself, which must outlive them.
std::array<OptionRef, 25> option_refs(GLOBAL_INLINE& w) {
  return {OptionRef{&w.iprp},  {&w.icur},  {&w.ibk},    {&w.irs},     {&w.kout},   {&w.ibnd},  {&w.iwetopt},
          {&w.ibf},            {&w.iark},  {&w.iarkr},  {nullptr, &w.akap}, {nullptr, &w.bf},   {nullptr, &w.ark},
          {nullptr, &w.arkr},  {&w.iwvbk}, {&w.nonln},  {&w.igrav},   {&w.irunup}, {&w.imud},  {&w.iwnd},
          {&w.isolv},          {&w.ikova}, {&w.iproc},  {&w.iview},   {&w.iroll}};
}

ReadStatus read_option(ListReader& r, const OptionRef& o) { return o.i ? r.read(*o.i) : r.read(*o.r); }

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string first_cols(const std::string& line, std::size_t n) { return pad_to(line, n); }

// The keywords of the keyword form, in the order they are tested.
struct Keyword {
  // Compared with case and as a prefix, so "!iwet" also takes "!iwetopt".
  const char* word;
  int option;  // index into option_refs; -1 free text, 25 inest
  bool not_before_r = false;  // only when the next character is not "r"
};
// Where two words match at one column, the earlier entry wins. "!iark" and "!ark" stand before
// "!iarkr" and "!arkr" and would take their lines, hence the flag on both.
constexpr Keyword kKeywords[] = {{"!free", -1},  {"!iprp", 0},   {"!icur", 1},   {"!ibre", 2},    {"!irs", 3},
                                 {"!kout", 4},   {"!inest", 25}, {"!ibnd", 5},   {"!iwet", 6},    {"!ibf", 7},
                                 {"!iark", 8, true}, {"!iarkr", 9}, {"!akap", 10}, {"!bf", 11},   {"!ark", 12, true},
                                 {"!arkr", 13},  {"!iwvb", 14},  {"!nonln", 15}, {"!igrav", 16},  {"!irunu", 17},
                                 {"!imud", 18},  {"!iwnd", 19},  {"!isolv", 20}, {"!ikova", 21},  {"!iproc", 22},
                                 {"!iview", 23}, {"!iroll", 24}};

// Gives the keyword that starts furthest left, trying the whole table at one column before moving
// to the next; only starts in the first 75 columns count. The result points into the static table
// and is null when nothing matches.
const Keyword* find_keyword(const std::string& line) {
  for (std::size_t col = 0; col < 75 && col < line.size(); ++col) {
    for (const Keyword& k : kKeywords) {
      const std::string_view word(k.word);
      if (line.compare(col, word.size(), word) != 0) continue;
      // On "0.3 !arkr" the entry "!ark" matches, but an r follows, so the search goes on to
      // "!arkr" and option 13.
      if (k.not_before_r && col + word.size() < line.size() && line[col + word.size()] == 'r') continue;
      return &k;
    }
  }
  return nullptr;
}

[[noreturn]] void option_error(Model& m, const std::string& what, long line) {
  wave_stop(m, "Error reading the wave option file: " + what, "  File: " + m.waveglobal.units.opts.name(),
            "  Line: " + std::to_string(line));
}

// An option whose value cannot be read: named, with the text found.
[[noreturn]] void unreadable_option(Model& m, int k, const std::string& found, long line) {
  const bool integer = k < 10 || k > 13;
  option_error(m,
               "option " + std::to_string(k + 1) + " (" + wave_option_name(k) + ") is not " +
                   (integer ? "an integer" : "a finite number") + ": " + found,
               line);
}

// A list of n cells (i, j) must be there before it is made room for.
void check_cells_held(Model& m, long n, const char* what) {
  auto& in = m.waveglobal.units.opts;
  // Two values make a cell, so a count of 3 asks for 6. Testing this first makes a mistyped huge
  // count end in a message instead of a huge allocation.
  const long want = 2 * n;
  if (const long held = in.items_left(want); held < want)
    option_error(m,
                 std::string(what) + " " + std::to_string(n) + " promises " + std::to_string(n) +
                     " cells (i, j), the file holds " + std::to_string(held) + " values after it",
                 in.line_number());
}

// n pairs (i, j) in one list read from the option file.
std::vector<WaveCell> read_pairs(Model& m, int n, const char* what) {
  auto& in = m.waveglobal.units.opts;
  check_cells_held(m, n, what);
  // n is at least 1 here, as both callers test the count first. It is widened before doubling,
  // since 2 * n can pass the range of int.
  std::vector<int> v(2 * static_cast<std::size_t>(n));
  const WaveRead got = in.read_values(v.data(), 2L * n);
  if (got != WaveRead::ok)
    option_error(m, got == WaveRead::end ? "the file ends inside a cell list" : "a cell of a list is not a number",
                 in.line_number());
  std::vector<WaveCell> cells(n);
  for (int k = 0; k < n; ++k) cells[k] = {v[2 * k], v[2 * k + 1]};
  return cells;
}

// After a cell list of the keyword form: blank lines are passed over (at most
// 80) and the next line is given back.  False at the end of the file.
bool skip_blank_lines(WaveInput& in) {
  std::string line;
  for (int k = 0; k < 80; ++k) {
    if (!in.read_line(line)) return false;
    if (!blank(first_cols(line, 10).substr(0, 10))) {
      in.backspace();
      return true;
    }
  }
  return true;
}

// A line of the keyword form without a keyword ends the options.  Only a
// note after the options can mean that: a line that holds a "!" word (a
// keyword misspelt), one before any option, or one followed by further
// option lines (which would be lost) is an error.
void check_ending_line(Model& m, WaveInput& in, long at, bool options_read) {
  // The caller has stepped back, so the stream stands in front of the ending line. Its position is
  // kept because the search below can run to the end of the file.
  const std::size_t pos = in.tell();
  std::string line;
  in.read_line(line);
  const std::string text(trim(line));
  if (text.find('!') != std::string::npos)
    option_error(m, "line " + std::to_string(at) + " holds no known option keyword: " + text, at);
  if (!options_read)
    option_error(m,
                 "line " + std::to_string(at) + " holds no option keyword, and no option comes before it (each "
                 "line gives a value and then its keyword, as in \"1 !iprp\"): " + text,
                 at);
  while (in.read_line(line)) {
    // A "!free" line has option -1 and sets nothing, so it may follow the ending line without an
    // error.
    if (const Keyword* k = find_keyword(first_cols(line, 80)); k && k->option >= 0)
      option_error(m,
                   "line " + std::to_string(at) + " holds no option keyword, and the options after it (" +
                       std::string(k->word) + " on line " + std::to_string(in.line_number()) +
                       ") would be lost: " + text,
                   at);
  }
  in.seek(pos);
}

// Reads one option per line: the first item is the value and the keyword tells which field gets
// it, so "2 !ibre" sets ibk to 2. A later line for the same option overwrites the earlier value.
// Reading ends with the file, at a line that is not blank and has no keyword, or after 500 passes.
void read_keyword_form(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& in = w.units.opts;
  const auto refs = option_refs(w);
  in.rewind();
  std::string line;
  bool options_read = false;
  for (int nline = 0; nline < 500; ++nline) {
    if (!in.read_line(line)) return;
    line = first_cols(line, 80);
    const Keyword* k = find_keyword(line);
    if (!k) {
      if (blank(line)) continue;
      in.backspace();
      const long at = in.line_number() + 1;
      check_ending_line(m, in, at, options_read);
      return;
    }
    if (k->option < 0) continue;
    options_read = true;
    ListReader r(line);
    // inest lies outside refs, whose last index is 24, and is read straight into its field.
    const ReadStatus s = k->option == 25 ? r.read(w.inest) : read_option(r, refs[k->option]);
    if (!ListReader::succeeded(s)) {
      if (s == ReadStatus::error) unreadable_option(m, k->option, r.last_item(), in.line_number());
      option_error(m, "no readable value before " + std::string(k->word), in.line_number());
    }
    // Comes before the count is used as the length of the list that follows.
    wave_check_option(m, w, k->option, in.name(), in.line_number(), copy);
    // Only a positive count is followed by cells in this form; zero or a negative kout brings no
    // list.
    if (k->option == 4 && w.kout >= 1) {
      w.koutij = read_pairs(m, w.kout, "kout");
      if (!skip_blank_lines(in)) return;
    } else if (k->option == 25 && w.inest >= 1) {
      const auto cells = read_pairs(m, w.inest, "inest");
      w.nesti.clear();
      w.nestj.clear();
      for (const auto& c : cells) {
        w.nesti.push_back(c.i);
        w.nestj.push_back(c.j);
      }
      if (!skip_blank_lines(in)) return;
    }
  }
}

}  // namespace

// Must run before any reading, since an option the file leaves out keeps what stands here. Counts
// and lists are reset together, so reading again does not add to old cells.
void wave_option_defaults(Model& m) {
  auto& w = m.waveglobal;
  w.iprp = 1;
  w.icur = w.ibk = w.irs = w.kout = w.ibnd = w.iwetopt = w.ibf = w.iark = w.iarkr = 0;
  w.akap = 1.0f;
  w.bf = 0.0f;
  w.ark = 0.5f;
  w.arkr = 0.3f;
  w.iwvbk = w.nonln = w.igrav = w.irunup = w.imud = w.iwnd = w.isolv = w.ikova = 0;
  w.iproc = 1;
  w.iview = w.iroll = 0;
  w.inest = 0;
  w.koutij.clear();
  w.nesti.clear();
  w.nestj.clear();
}

bool wave_read_option_file(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& in = w.units.opts;
  wave_option_defaults(m);
  std::string line;
  if (!in.read_line(line)) wave_stop(m, "The wave option file is empty.", "  File: " + in.name());
  line = pad_to(line, 150);
  if (line.substr(0, 80).find('!') != std::string::npos) {
    read_keyword_form(m, copy);
    return false;
  }
  // Line 1 holds the options in file order; a line that ends early leaves the
  // rest at their defaults.
  ListReader r(line);
  r.limit_items(kWaveOptionCount);
  const auto refs = option_refs(w);
  for (int k = 0; k < kWaveOptionCount; ++k) {
    // A refused repeat count is known by a last item ending in "*". It is tested first, as it
    // would otherwise be reported as a bad value of option k.
    const ReadStatus s = read_option(r, refs[k]);
    if (s == ReadStatus::error && r.last_item().ends_with('*'))
      option_error(m, "a repeat count of line 1 is 0 or reaches past the 25 options: " + r.last_item(), 1);
    if (s == ReadStatus::error) unreadable_option(m, k, r.last_item(), 1);
    // "1 0 2 /" sets iprp, icur and ibk, while irs and the options after it keep their defaults.
    if (s == ReadStatus::end || s == ReadStatus::slash) break;
    if (s == ReadStatus::ok) wave_check_option(m, w, k, in.name(), 1, copy);
  }
  return true;
}

int wave_read_std_dat(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  if (!EXISTFILE("std.dat")) return 0;
  wave_say(m, "*** std.dat FILE FOUND: options 7 to 25 replaced ***", m.run.runmode == 3);
  WaveInput f;
  std::string line, problem;
  if (!f.open("std.dat", &problem)) wave_stop(m, "The option override file cannot be read.", "  File: std.dat", "  The file " + problem + ".");
  if (!f.read_line(line)) wave_stop(m, "The option override file is empty.", "  File: std.dat");
  f.close();
  line = pad_to(line, 150);
  // Reading into w directly would also overwrite iprp, icur, irs and ibnd, which this file does
  // not replace.
  GLOBAL_INLINE scratch;
  const auto values = option_refs(scratch);
  ListReader r(line);
  r.limit_items(kWaveOptionCount);
  int nread = 0;
  for (const OptionRef& o : values) {
    const ReadStatus s = read_option(r, o);
    if (s == ReadStatus::error && r.last_item().ends_with('*'))
      wave_stop(m, "Error reading the option override file: a repeat count is 0 or reaches past the 25 options: " +
                       r.last_item(),
                "  File: std.dat", "  Line: 1");
    if (s == ReadStatus::error)
      wave_stop(m, "Error reading the option override file: option " + std::to_string(nread + 1) + " (" +
                       wave_option_name(nread) + ") is not a number: " + r.last_item(),
                "  File: std.dat", "  Line: 1");
    if (!ListReader::succeeded(s)) break;
    ++nread;
  }
  // The values taken: the breaking output index (3), kout with a full line
  // (5), and options 7 onwards.
  for (int k = 0; k < nread; ++k)
    if (k == 2 || (k == 4 && nread == 25) || k >= 6) wave_check_option(m, scratch, k, "std.dat", 1, copy);
  const auto refs = option_refs(w);
  for (int k = 6; k < nread; ++k) {
    if (refs[k].i) *refs[k].i = *values[k].i;
    else *refs[k].r = *values[k].r;
  }
  // In free form wave_read_cell_lists takes its list length from kout, so when it runs after this,
  // the option file must hold that many cells.
  if (nread == 25) w.kout = scratch.kout;
  return nread >= 3 ? scratch.ibk : 0;
}

// Settles iproc and hands it to OpenMP. A solver other than 0 gets one thread, and a count of 0
// becomes 1. With solver 0, a request of 8 with 4 threads offered becomes 4, and a negative count
// is kept and sets nothing.
void wave_set_threads(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  if (w.isolv != 0 || w.iproc == 0) w.iproc = 1;
  int offered = 1;
  if (copy == WaveCopy::standalone) {
#pragma omp parallel
    {
#pragma omp single
      offered = omp_get_max_threads();
    }
  } else {
    offered = omp_get_max_threads();
  }
  if (w.iproc > 1 && offered > 1) w.iproc = std::min(w.iproc, offered);
  // The setting holds for later parallel regions of the calling thread, also outside the wave
  // model. The inline copy leaves it alone in run mode 3.
  if (w.iproc >= 1 && (m.run.runmode != 3 || copy == WaveCopy::standalone)) omp_set_num_threads(w.iproc);
}

void wave_clamp_options(Model& m, int ibkmin) {
  auto& w = m.waveglobal;
  const bool log = m.run.runmode == 3;
  // ibk is raised but not lowered: 1 with a minimum of 2 becomes 2, and 2 with a minimum of 1
  // stays.
  if (ibkmin > w.ibk) {
    wave_say(m, "*** Reset dissipation index to" + list_directed(ibkmin) + " ***");
    w.ibk = ibkmin;
  }
  if (w.akap > 4.0f) {
    wave_say(m, "*** diffraction coef akap > 4, reset to 4 ***", log);
    w.akap = 4.0f;
  }
  if (w.bf > 1.0f) {
    wave_say(m, "*** bed friction index bf > 1, reset to 1 ***", log);
    w.bf = 1.0f;
  }
  // Stands after the clamp, so a bf above 1 is still reported when friction is off, and then
  // cleared.
  if (w.ibf == 0) w.bf = 0.0f;
  if (w.ark > 1.0f) {
    wave_say(m, "*** norm reflect index ark > 1, reset to 1 ***", log);
    w.ark = 1.0f;
  }
  if (w.arkr > 1.0f) {
    wave_say(m, "*** sea reflect index arkr > 1, reset to 1 ***", log);
    w.arkr = 1.0f;
  }
}

// The keyword form has its lists already and goes straight to the check. w.niw and w.njw must be
// set before the call, and in free form the stream must stand in front of the first kout cell.
void wave_read_cell_lists(Model& m, bool free_form) {
  auto& w = m.waveglobal;
  auto& in = w.units.opts;
  if (free_form) {
    // One pair (i, j) per line; the file must hold the cells it promises
    // before room is made for them.
    auto read_cells = [&](long n, const char* what, auto put) {
      check_cells_held(m, n, what);
      for (long k = 0; k < n; ++k) {
        int ij[2] = {0, 0};
        const WaveRead got = in.read_values(ij, 2);
        if (got != WaveRead::ok)
          option_error(m, std::string("cell ") + std::to_string(k + 1) + " of the " + what + " list cannot be read",
                       in.line_number());
        put(ij[0], ij[1]);
      }
    };
    // The sign of kout does not change the list length, so -3 also reads 3 cells. Widening first
    // keeps the absolute value of the lowest int in range where long is the wider type.
    const long n = std::labs(static_cast<long>(w.kout));
    w.koutij.clear();
    read_cells(n, "kout", [&](int i, int j) { w.koutij.push_back({i, j}); });
    w.nesti.clear();
    w.nestj.clear();
    w.inest = 0;
    // The nest count may be missing: a file that ends after the kout cells gives inest 0 and an
    // empty list.
    if (!in.at_end()) {
      const WaveRead got = in.read_values(&w.inest, 1);
      if (got == WaveRead::error)
        option_error(m, "the number of nest output cells (inest) is not an integer", in.line_number());
      if (got == WaveRead::end) w.inest = 0;
      wave_check_option(m, w, kWaveOptionInest, in.name(), in.line_number(), WaveCopy::inline_copy);
    }
    read_cells(w.inest, "inest", [&](int i, int j) {
      w.nesti.push_back(i);
      w.nestj.push_back(j);
    });
  }
  // Cells count from 1 and both ends belong to the grid: with niw = 100, column 100 passes, while
  // 0 or 101 stops the run.
  auto check = [&](int i, int j, const char* list) {
    if (i < 1 || i > w.niw || j < 1 || j > w.njw)
      wave_stop(m, std::string("A ") + list + " cell of the wave option file lies outside the wave grid.",
                "  File: " + in.name(), "  Cell: " + std::to_string(i) + " " + std::to_string(j),
                "  The grid has " + std::to_string(w.niw) + " columns and " + std::to_string(w.njw) + " rows.");
  };
  for (const auto& c : w.koutij) check(c.i, c.j, "selected");
  for (std::size_t k = 0; k < w.nesti.size(); ++k) check(w.nesti[k], w.nestj[k], "nest");
}

// Each option fills eight columns. kout gets three blanks and width 5 where its neighbours have
// five blanks and width 3, which leaves room for more digits and keeps the columns in step. inest
// is not echoed.
std::vector<std::string> wave_option_echo(const Model& m) {
  const auto& w = m.waveglobal;
  auto i3 = [](int v) { return fmt_i(v, 3); };
  const std::string x5(5, ' ');
  std::vector<std::string> out;
  out.push_back(" iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr");
  out.push_back(i3(w.iprp) + x5 + i3(w.icur) + x5 + i3(w.ibk) + x5 + i3(w.irs) + "   " + fmt_i(w.kout, 5) + x5 +
                i3(w.ibnd) + x5 + i3(w.iwetopt) + x5 + i3(w.ibf) + x5 + i3(w.iark) + x5 + i3(w.iarkr));
  out.push_back(" akap    bf      ark     arkr   iwvbk    nonln    igrav   irunup  imud    iwnd ");
  out.push_back(fmt_f(w.akap, 7, 4) + " " + fmt_f(w.bf, 7, 4) + " " + fmt_f(w.ark, 7, 4) + " " + fmt_f(w.arkr, 7, 4) +
                " " + i3(w.iwvbk) + x5 + i3(w.nonln) + x5 + i3(w.igrav) + x5 + i3(w.irunup) + x5 + i3(w.imud) + x5 +
                i3(w.iwnd));
  out.push_back(" isolv   ikova   iproc   iview   iroll");
  out.push_back(i3(w.isolv) + x5 + i3(w.ikova) + x5 + i3(w.iproc) + x5 + i3(w.iview) + x5 + i3(w.iroll));
  out.push_back("");
  return out;
}

// Builds the lines without printing them. A value outside the names given to pick adds no line, so
// an option missing from the summary holds a value its table does not name.
std::vector<std::string> wave_only_summary(const Model& m, const std::string& simname) {
  const auto& w = m.waveglobal;
  std::vector<std::string> out;
  auto put = [&](const std::string& label, const std::string& value) { out.push_back(at_column(" " + label, 40, value)); };
  auto text = [&](const std::string& label) { out.push_back(" " + label); };
  // Width 0 can drop the zero before the point; a result of ".50" is shown as "0.50".
  auto real = [](float v) { return fmt_f(v, 0, 2).starts_with(".") ? "0" + fmt_f(v, 0, 2) : fmt_f(v, 0, 2); };
  auto pick = [&](const std::string& label, int v, std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [k, name] : names)
      if (k == v) put(label, name);
  };
  const std::string sim(rtrim(simname));
  const std::size_t slash = sim.find_last_of("/\\");
  put("ZEB-Wave Sim File:", slash == std::string::npos ? sim : sim.substr(slash + 1));
  text("  Mode: Waves Only");
  if (w.iview == 0) text("  Half-Plane Spectral Forcing");
  if (w.iview == 1) text("  Full-Plane Spectral Forcing (ignore 'wave.spc')");
  if (w.iview == 2) text("  Full-Plane Spectral Forcing (read 'wave.spc')");
  pick("Wave Propagation:", w.iprp, {{0, "Waves and Wind"}, {1, "Waves (neglect wind input)"}, {-1, "Waves and Wind (Fast Mode)"}});
  pick("Wave modified by current:", w.icur,
       {{0, "OFF"}, {1, "ON, multiple currents read sequentially"}, {2, "ON, first current set only"}});
  pick("Breaking/Dissipation output:", w.ibk,
       {{0, "OFF"}, {1, "ON, Breaking Indices written"}, {2, "ON, Dissipation Fluxes written"}});
  if (w.irs == 0) put("Radiation Stress Output:", "OFF");
  if (w.irs == 1) put("Radiation Stress Output:", "ON");
  if (w.irs == 2) put("Radiation Stress and Wave Setup:", "Maximum water level written");
  if (w.kout == 0) {
    put("Spectral and Parameter Output:", "OFF");
  } else {
    put("Spectral and Parameter Output:", "ON");
    out.push_back(" " + std::string("  Output for ") + std::to_string(w.kout) + " cells");
  }
  pick("Nested Grid:", w.ibnd, {{0, "OFF"}, {1, "ON (Linear Interpolation)"}, {2, "ON (Morphic Interpolation)"}});
  // The sense is turned round here, as it is for imud and iwnd: 0 switches the process on.
  pick("Wetting/Drying:", w.iwetopt, {{0, "ON"}, {1, "OFF"}});
  pick("Bottom Friction:", w.ibf,
       {{0, "OFF"}, {1, "ON, Constant Darcy-Weisbach"}, {2, "ON, Variable Darcy-Weisbach"}, {3, "ON, Constant Manning's"},
        {4, "ON, Variable Manning's"}});
  if (w.ibf == 1 || w.ibf == 3) put("  Value: ", real(w.bf));
  pick("Forward Reflection:", w.iark, {{0, "OFF"}, {1, "ON, Constant"}, {2, "ON, Variable"}});
  if (w.iark == 1) put("  Value: ", real(w.ark));
  pick("Backward Reflection:", w.iarkr, {{0, "OFF"}, {1, "ON, Constant"}, {2, "ON, Variable"}});
  if (w.iarkr == 1) put("  Value: ", real(w.arkr));
  pick("Nonlinear Wave-Wave Interaction:", w.nonln, {{0, "OFF"}, {1, "ON"}});
  pick("Infragravity Waves:", w.igrav, {{0, "OFF"}, {1, "ON"}});
  pick("Wave Runup Calculations:", w.irunup,
       {{0, "OFF"}, {1, "ON (relative to absolute datum)"}, {2, "ON (relative to updated MWL)"}});
  // The mud field is read only when its file exists; without one the
  // bottom takes no energy, whatever imud says.
  if (w.imud == 0) {
    // The existence test takes the whole path without its trailing blanks; the folder is cut off
    // for display only.
    const std::string mud(rtrim(w.mudfile));
    const std::size_t cut = mud.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? mud : mud.substr(cut + 1);
    put("Muddy Bottom Calculations:", EXISTFILE(mud) ? "ON (read from '" + base + "')" : "OFF (no mud file '" + base + "')");
  }
  if (w.imud == 1) put("Muddy Bottom Calculations:", "OFF");
  pick("Wind Forcing:", w.iwnd,
       {{0, "ON (if 'wind.dat' exists)"}, {1, "OFF"}, {2, "ON (dismiss incident wave inflation under stronger wind forcing)"}});
  pick("Matrix Solver:", w.isolv, {{0, "GSR"}, {1, "ADI (no parallelization)"}});
  if (w.ikova == 0 || w.ikova == -1) put("Output:", "ASCII");
  if (w.ikova == 1) put("Output:", "KOVA");
  if (w.ikova == 2) put("Input/Output:", "KOVA");
  // Only the inline copy has a KOVA writer, and the stand-alone copy's
  // field files are ASCII output only: this run writes no wave field.
  if (w.ikova >= 1)
    text("  Note: only the inline wave model writes KOVA files (zeb2d <file>.sim inline); this run writes no wave "
         "field file");
  // wave_set_threads turns iproc into 1 for ADI, so the ADI wording below shows only if the
  // summary is built before that.
  if (w.iproc == 0 || w.iproc == 1) {
    put("Number of Processors:", "1");
  } else if (w.isolv != 0) {
    put("Number of Processors:", "1 (no parallelization with ADI)");
  } else {
    put("Number of Processors:", std::to_string(w.iproc));
    text("  Note: Processors should approximately equal Total Rows/300");
  }
  static const char* breakers[] = {"Extended Goda",     "Extended Miche",           "Battjes and Janssen",
                                   "Chawla and Kirby",  "Battjes and Janssen (2007)", "Relaxing Breaking",
                                   "Lifting Breaking"};
  // The range test keeps the index within the seven names, so a new formula needs both a name
  // above and a wider range here.
  if (w.iwvbk >= 0 && w.iwvbk <= 6) put("Wave Breaking Formula:", breakers[w.iwvbk]);
  put("Wave Roller effect:", std::to_string(w.iroll) + " (min. 0, max. 4)");
  put("Diffraction Intensity Factor:", real(w.akap) + " (min. 0, max. 4)");
  out.push_back("");
  return out;
}

// The start line is added to the copy, so it reaches the log but not the screen.
void WAVE_ONLY_PRINT(Model& m, const std::string& simname) {
  const auto lines = wave_only_summary(m, simname);
  for (const auto& l : lines) console_line(l);
  std::vector<std::string> log = lines;
  log.push_back(" *** Starting ZEB-Wave Run ***");
  m.log.append(m.run.dgfile, log);
}

}  // namespace zeb
