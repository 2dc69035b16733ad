// DEK ASCII hot-start files: the set-up of ASCII_HotStart, the writer of one
// state, the reader of a super file and the older single-file reader.
//
// A state is a super file listing one dataset file per field:
//   SUPER
//   SCAT2D  "ASCII_HotStart/<stem>.xy"
//   DATA    "ASCII_HotStart/<stem>_p.dat"      Water_Pressure      p
//   DATA    "ASCII_HotStart/<stem>_eta.dat"    Water_Elevation     eta
//   DATA    "ASCII_HotStart/<stem>_vel.dat"    Current_Velocity    (u, v) in world axes
//   DATA    "ASCII_HotStart/<stem>_wet.dat"    Wet                 iwet as 0.0 / 1.0
//   ... sediment, salinity, temperature, then the state carried between
//   steps (hot_carry_sup.cpp): more DATA lines and one line
//   STATE   "ASCII_HotStart/<stem>_state.txt"  the groups of the state
// Each dataset holds n values (ncells, or ncellsD in debug mode) and one
// step at the time of the write in hours.  Paths are relative to the
// working directory.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/console.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "hot_start/hot_lib.h"
#include "input/in_full_grid.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/unitconv_lib.h"

namespace zeb {

namespace {

namespace fs = std::filesystem;

const std::string kDir = "ASCII_HotStart";
const std::string kIcCopy = "ASCII_HotStart/InitialCondition.sup";

// The lines of a text file of the state; one that cannot be read (a
// directory, a device, a line without end) stops the run.
std::vector<std::string> lines_of(Model& m, const std::string& file) {
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem)) diag_file_error(m, problem, "Could not read the hot-start file: " + file);
  return lines;
}

// Written during the set-up into a staged file (core/setup_files.h), unless
// direct: the copy of the state to start from, which the set-up reads.
void write_lines(Model& m, const std::string& file, const std::vector<std::string>& lines, bool append,
                 bool direct = false) {
  std::ofstream out(direct ? file : setup_file(m, file, append), append ? std::ios::app : std::ios::trunc);
  for (const auto& l : lines) out << rtrim(l) << '\n';
  out.close();
  if (!out) DIAG_PRINT_ERROR(m, "Could not write the file: " + file);
}

void start_super_file(Model& m, const std::string& prefix) {
  write_lines(m, prefix + ".sup", {"SUPER", "SCAT2D  \"" + prefix + ".xy\""}, false);
}

// The quoted name of a super-file DATA or STATE line, or empty.
std::string data_line_file(const std::string& line) {
  if (line.rfind("DATA", 0) != 0 && line.rfind("STATE", 0) != 0) return {};
  const auto a = line.find('"');
  const auto b = a == std::string::npos ? a : line.find('"', a + 1);
  return b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A number text of a kind: digits, or digits in parentheses.
bool parse_number(std::string_view s, int& n, bool parens) {
  if (parens) {
    if (s.size() < 3 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
  }
  if (!all_digits(s) || s.size() > 6) return false;
  n = std::stoi(std::string(s));
  return true;
}

// One kind text (the part of a file name after an underscore, before the extension).
HotKindText parse_kind(std::string_view t) {
  HotKindText k;
  auto starts = [&t](std::string_view p) { return t.substr(0, p.size()) == p; };
  if (t == "eta") k.kind = HotKind::eta;
  else if (t == "vel") k.kind = HotKind::vel;
  else if (t == "p") k.kind = HotKind::p;
  else if (t == "wet") k.kind = HotKind::wet;
  else if (t == "sal") k.kind = HotKind::sal;
  else if (starts("heat")) k.kind = HotKind::heat;
  else if (starts("dept")) k.kind = HotKind::depth;
  else if (starts("Flux")) {
    k.kind = HotKind::flux;
    k.bad_number = !parse_number(t.substr(4), k.n1, false);
  } else if (starts("conc")) {
    k.kind = HotKind::conc;
    std::string_view r = t.substr(4);
    if (!r.empty() && r.front() == '_') r.remove_prefix(1);
    k.bad_number = !r.empty() && !parse_number(r, k.n1, false);
    if (t.size() > 4 && r.empty()) k.bad_number = true;
  } else if (starts("thick")) {
    k.kind = HotKind::thick;
    std::string_view r = t.substr(5);
    k.bad_number = !(parse_number(r, k.n1, false) || parse_number(r, k.n1, true));
  } else if (starts("frac")) {
    k.kind = HotKind::frac;
    std::string_view r = t.substr(4);
    if (!r.empty() && r.front() == '_') r.remove_prefix(1);
    const auto dash = r.find('-');
    const auto paren = r.find('(');
    if (dash != std::string_view::npos) {
      k.bad_number = !(parse_number(r.substr(0, dash), k.n1, false) && parse_number(r.substr(dash + 1), k.n2, false));
    } else if (paren != std::string_view::npos) {
      k.bad_number = !(parse_number(r.substr(0, paren), k.n1, false) && parse_number(r.substr(paren), k.n2, true));
    } else {
      k.bad_number = true;
    }
  }
  return k;
}

struct KindInfo {
  const char* read_message;
  const char* problem;
};

KindInfo info(HotKind k) {
  switch (k) {
    case HotKind::eta: return {"   Read Initial Water Level:            ", "Problem reading Water_Elevation data from "};
    case HotKind::vel: return {"   Read Initial Current Velocities:     ", "Problem reading Current_Velocity data from "};
    case HotKind::p: return {"   Read Initial Water Pressure :        ", "Problem reading Water_Pressure data from "};
    case HotKind::wet: return {"   Read wet/dry states:                 ", "Problem reading Wet/Dry states from "};
    case HotKind::flux: return {"   Read cell-face fluxes:               ", "Problem reading cell-face fluxes from "};
    case HotKind::depth: return {"   Read Initial Water Depths:           ", "Problem reading Depth from "};
    case HotKind::conc:
      return {"   Read Initial Sediment Concentration: ", "Problem reading Initial Sediment Concentrations from "};
    case HotKind::thick:
      return {"   Read Initial Layer Thicknesses:      ", "Problem reading Initial Layer Thicknesses from "};
    case HotKind::frac: return {"   Read Initial Bed Composition:        ", "Problem reading Bed Composition from "};
    case HotKind::sal:
      return {"   Read Initial Salinity Concentration: ", "Problem reading Salinity Concentration from "};
    case HotKind::heat: return {"   Read Initial Temperatures:           ", "Problem reading Temperature from "};
    case HotKind::none: break;
  }
  return {"", ""};
}

// Whether the process a kind belongs to is on.
bool kind_wanted(const Model& m, HotKind k) {
  switch (k) {
    case HotKind::depth:
    case HotKind::conc:
    case HotKind::thick:
    case HotKind::frac: return m.sed.sedtrans;
    case HotKind::sal: return m.sal.saltrans;
    case HotKind::heat: return m.heat.heattrans;
    case HotKind::none: return false;
    default: return true;
  }
}

[[noreturn]] void out_of_range(Model& m, const std::string& what, int n, int most, const std::string& path) {
  DIAG_PRINT_ERROR(m, "Invalid " + what + " number in the name of a hot-start file: " + std::to_string(n),
                   "  File: " + path, "  It must lie between 1 and " + std::to_string(most) + ".");
}

// A dataset of another grid's size.
[[noreturn]] void size_error(Model& m, const std::string& path, int nd, int n, const char* stop) {
  DIAG_PRINT_ERROR(m, "Invalid initial conditions size", std::string("  Size of dataset does not match grid") + stop,
                   "  File: " + std::string(rtrim(path)),
                   "  Values per time step: " + std::to_string(nd) + ", cells of the grid: " + std::to_string(n));
}

// The time of the last step of a dataset of the state [h].
float last_hours(Model& m, const DAT_HEADER& d) {
  float t = d.times(d.ntimes);
  UNITCONV_SCAL(m, d.timeunits, "hrs", t);
  return t;
}

// Every dataset of the state bears the state's time.
void same_time(Model& m, float t, const std::string& path) {
  if (t != m.hot.ictime)
    DIAG_PRINT_ERROR(m, "Differing times in Hot Start files", "  File: " + path + ", time " + in_number_text(t) + " hrs",
                     "  Time of the state: " + in_number_text(m.hot.ictime) + " hrs", "Cannot continue");
}

// The stored time of a level, velocity or pressure dataset, in hours,
// starts the clock: every one of them must bear the same.
void check_time(Model& m, const DAT_HEADER& d, const std::string& path) {
  if (d.ntimes < 1) {
    DIAG_PRINT_ERROR(m, "The hot-start dataset holds no time step: " + path,
                     "  The start time cannot be checked.", "Cannot continue");
  }
  const float t = last_hours(m, d);
  hot_check_state_time(m, path, d.name, false, t);
  if (m.hot.ictime < 0.0f) m.hot.ictime = t;
  else same_time(m, t, path);
}

// The index of the last "TS" line of a dataset file's lines (the size when none).
std::size_t last_step(const std::vector<std::string>& lines) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    std::istringstream w(lines[i]);
    std::string first;
    if (w >> first && first == "TS") return i;
  }
  return lines.size();
}

// The items (blank or comma separated) of a line.
std::vector<std::string> items_of(std::string line) {
  std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream w(line);
  std::vector<std::string> items;
  for (std::string item; w >> item;) items.push_back(item);
  return items;
}

// The line of a dataset file that holds item k (from 1) of the values of
// its last step (nflags status flags before them), or 0 when not found.
int value_line(const std::vector<std::string>& lines, int nflags, long k) {
  long seen = -static_cast<long>(nflags);
  for (std::size_t i = last_step(lines) + 1; i < lines.size(); ++i)
    for (std::size_t j = 0, n = items_of(lines[i]).size(); j < n; ++j)
      if (++seen == k) return static_cast<int>(i) + 1;
  return 0;
}

// A wet/dry state of the file is 0 (dry) or 1 (wet).
void check_wet_flags(Model& m, const SCALDATTYPE& d, const std::string& path, int n) {
  for (int i = 1; i <= n; ++i) {
    const float v = d.val(i, d.ntimes);
    if (v == 0.0f || v == 1.0f) continue;
    std::vector<std::string> lines;
    read_text_lines(path, lines);
    const int line = value_line(lines, d.istat == 1 ? d.nd : 0, i);
    DIAG_PRINT_ERROR(m, "Invalid wet/dry state in a hot-start file: " + path,
                     "  Line " + std::to_string(line) + ": value " + std::to_string(i) + " of the last time step is " +
                         in_number_text(v),
                     "  A wet/dry state is 0 (dry) or 1 (wet).");
  }
}

// The number of values an item of a step stands for: 1, or r for a repeat
// r*value; 0 when the item is no value (a word, a "/").
long item_values(const std::string& item) {
  std::string value = item;
  long r = 1;
  if (const auto star = item.find('*'); star != std::string::npos) {
    const std::string count = item.substr(0, star);
    if (count.empty() || !all_digits(count)) return 0;
    r = count.size() > 12 ? std::numeric_limits<long>::max() / 2 : std::stol(count);
    value = item.substr(star + 1);
    if (value.empty()) return r;
  }
  ListReader reader(value);
  double v = 0.0;
  return reader.read(v) == ReadStatus::ok ? r : 0;
}

}  // namespace

void hot_sup_check_values(Model& m, const std::string& path, const DAT_HEADER& d, int ncomp) {
  std::vector<std::string> lines;
  if (!read_text_lines(path, lines)) return;  // read once already
  const long want = (d.istat == 1 ? d.nd : 0) + static_cast<long>(d.nd) * ncomp;
  long have = 0;
  for (std::size_t i = last_step(lines) + 1; i < lines.size(); ++i) {
    const auto items = items_of(lines[i]);
    if (!items.empty() && items[0] == "ENDDS") break;
    for (const auto& item : items) {
      const long k = item_values(item);
      if (k > 0 && have + k <= want) {
        have += k;
        continue;
      }
      DIAG_PRINT_ERROR(m, "Problem reading a hot-start dataset file: " + path,
                       "  Line " + std::to_string(i + 1) + ": " + lines[i].substr(0, 100),
                       k == 0 ? "  \"" + item.substr(0, 40) + "\" is no value."
                              : "  The last time step holds more than its " + std::to_string(want) + " values (ND " +
                                    std::to_string(d.nd) + (ncomp > 1 ? ", two components each" : "") +
                                    (d.istat == 1 ? ", with status flags" : "") + ").");
    }
  }
}

void hot_sup_check_time(Model& m, const DAT_HEADER& d, const std::string& path) {
  same_time(m, last_hours(m, d), path);
}

std::vector<HotSupLine> hot_sup_lines(Model& m, const std::string& supfile) {
  std::vector<HotSupLine> out;
  int nline = 0;
  for (const auto& line : lines_of(m, supfile)) {
    ++nline;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != "DATA" && first != "STATE") continue;  // SUPER, SCAT2D and lines of other readers
    ListReader r(line);
    std::string keyword, path;
    r.read(keyword);
    if (keyword != first || !ListReader::succeeded(r.read(path)) || rtrim(path).empty())
      DIAG_PRINT_ERROR(m, "Invalid line in the hot-start super file: " + supfile,
                       "  Line " + std::to_string(nline) + ": " + line.substr(0, 100),
                       "  A " + first + " line names its file, in quotes.");
    out.push_back({first, std::string(rtrim(path)), nline});
  }
  return out;
}

HotKindText hot_kind_of(const std::string& path) {
  std::string_view s(path);
  const auto slash = s.find_last_of("/\\");
  if (slash != std::string_view::npos) s.remove_prefix(slash + 1);
  const auto dot = s.rfind('.');
  if (dot == std::string_view::npos) return {};
  s = s.substr(0, dot);
  // The writer's suffixes may hold an underscore themselves ("conc_01",
  // "frac_01(1)"): the shortest tail after an underscore that names a kind wins.
  std::size_t from = s.size();
  while (true) {
    const auto us = from == 0 ? std::string_view::npos : s.rfind('_', from - 1);
    const std::size_t begin = us == std::string_view::npos ? 0 : us + 1;
    const HotKindText k = parse_kind(s.substr(begin));
    if (k.kind != HotKind::none) return k;
    if (us == std::string_view::npos) return {};
    from = us;
  }
}

void HOTSTART_FILE_INIT(Model& m) {
  auto& hot = m.hot;
  hot.hotrecurfile = std::string(rtrim(hot.hotrecurstem)) + ".sup";
  hot.hotsinglefile = std::string(rtrim(hot.hotsinglestem)) + ".sup";
  out_make_directory(m, kDir);
  if (hot.coldstart) {
    DELETE_FILE(kIcCopy);
  } else if (file_exists(hot.icfile) && FILEEXT(hot.icfile) == "sup") {
    // The state to start from is kept apart before this run's super files
    // are started afresh: it may be one of them.
    write_lines(m, kIcCopy, lines_of(m, hot.icfile), false, true);
    hot.icfile = kIcCopy;
  }
  const std::string casename(rtrim(m.run.casename));
  if (hot.hotsingle) {
    const std::string prefix = kDir + "/" + std::string(rtrim(hot.hotsinglestem));
    WRITE_XY_FILE(m, prefix, casename);
    start_super_file(m, prefix);
  }
  if (hot.hotrecur) {
    const std::string prefix = kDir + "/" + std::string(rtrim(hot.hotrecurstem));
    WRITE_XY_FILE(m, prefix, casename);
    start_super_file(m, prefix);
  }
}

void WRITE_HOTSTART_SUP(Model& m, const std::string& prefix_in) {
  const auto& flow = m.flow;
  const std::string prefix(rtrim(prefix_in));
  const int n = dek_count(m);
  // The datasets are written under a staging prefix with a super file of
  // their own, then renamed one by one over the state's files; the state's
  // super file gains the DATA lines of files it does not list yet.
  const std::string stage = prefix + ".writing";
  start_super_file(m, stage);
  Array<float> wet(m.geo.ncellsD);
  for (int i = 1; i <= m.geo.ncellsD; ++i) wet(i) = static_cast<float>(flow.iwet(i));
  WRITE_SCAL_DAT_FILE(m, stage, "Water_Pressure", "p", dek_values(flow.p, n), DekFile::hot_start);
  WRITE_SCAL_DAT_FILE(m, stage, "Water_Elevation", "eta", dek_values(flow.eta, n), DekFile::hot_start);
  WRITE_VEC_DAT_FILE(m, stage, "Current_Velocity", "vel", dek_values(flow.u, n), dek_values(flow.v, n),
                     DekFile::hot_start);
  WRITE_SCAL_DAT_FILE(m, stage, "Wet", "wet", dek_values(wet, n), DekFile::hot_start);
  hot_write_sup_sediment(m, stage);
  if (m.sal.saltrans)
    WRITE_SCAL_DAT_FILE(m, stage, "Salinity", "sal", dek_values(m.sal.sal, n), DekFile::hot_start);
  if (m.heat.heattrans)
    WRITE_SCAL_DAT_FILE(m, stage, "Heat", "heat", dek_values(m.heat.heat, n), DekFile::hot_start);
  hot_write_sup_carried(m, stage);

  std::vector<std::string> listed;
  for (const auto& l : lines_of(m, prefix + ".sup")) {
    const std::string f = data_line_file(l);
    if (!f.empty()) listed.push_back(f);
  }
  std::vector<std::string> added;
  for (const auto& l : lines_of(m, stage + ".sup")) {
    const std::string staged = data_line_file(l);
    if (staged.empty()) continue;
    const std::string final = prefix + staged.substr(stage.size());
    std::error_code ec;
    fs::rename(staged, final, ec);
    if (ec) DIAG_PRINT_ERROR(m, "Could not write the hot-start file: " + final, "  " + ec.message());
    bool known = false;
    for (const auto& f : listed) known = known || f == final;
    if (!known) added.push_back(l.substr(0, l.find('"')) + "\"" + final + "\"");
  }
  if (!added.empty()) write_lines(m, prefix + ".sup", added, true);
  DELETE_FILE(stage + ".sup");
}

void HOT_READ_SUP(Model& m, const std::string& supfile) {
  auto& hot = m.hot;
  auto& flow = m.flow;
  auto& geo = m.geo;
  if (!file_exists(supfile)) DIAG_PRINT_ERROR(m, "Could not open file: ", supfile);
  console_line("Starting Hot Start");
  const int n = dek_count(m);
  bool first_flux = true;
  bool first_conc = true;
  HotSupSeen seen;

  std::vector<std::pair<std::string, float>> times;  // of the datasets that do not start the clock
  for (const auto& entry : hot_sup_lines(m, supfile)) {
    if (entry.keyword != "DATA") continue;
    const std::string& path = entry.path;
    const HotKindText k = hot_kind_of(path);
    if (k.kind == HotKind::none || !kind_wanted(m, k.kind)) continue;
    const KindInfo ki = info(k.kind);

    // The numbers a kind carries must name a face, class or layer that exists.
    const bool one_class_conc = k.kind == HotKind::conc && m.sed.nsed == 1 && first_conc;
    if (k.bad_number && !one_class_conc)
      DIAG_PRINT_ERROR(m, "Invalid face, class or layer number in the name of a hot-start file: ", path);
    if (k.kind == HotKind::flux && (k.n1 < 1 || k.n1 > geo.nmaxfaces)) out_of_range(m, "face", k.n1, geo.nmaxfaces, path);
    if ((k.kind == HotKind::conc && !one_class_conc) || k.kind == HotKind::frac)
      if (k.n1 < 1 || k.n1 > m.sed.nsed) out_of_range(m, "class", k.n1, m.sed.nsed, path);
    if (k.kind == HotKind::thick && (k.n1 < 1 || k.n1 > m.sed.db.size(2)))
      out_of_range(m, "layer", k.n1, m.sed.db.size(2), path);
    if (k.kind == HotKind::frac && (k.n2 < 1 || k.n2 > m.sed.pbk.size(3)))
      out_of_range(m, "layer", k.n2, m.sed.pbk.size(3), path);

    const bool pressure_unused = k.kind == HotKind::p && hot.hotwseread;
    if (!file_exists(path)) DIAG_PRINT_ERROR(m, ki.problem + path);
    int nscal = 0, nvec = 0;
    std::vector<SCALDATTYPE> scal;
    std::vector<VECDATTYPE> vec;
    READ_DAT(m, path, nscal, scal, nvec, vec);
    const bool vector = k.kind == HotKind::vel;
    const DAT_HEADER* d = nullptr;
    if (vector ? nvec == 1 : nscal == 1) d = vector ? static_cast<const DAT_HEADER*>(&vec[0]) : &scal[0];
    if (pressure_unused) {
      // A water level was read first: the pressure file's values are not
      // used, but its time must agree.
      if (d == nullptr) DIAG_PRINT_ERROR(m, ki.problem + path);
      check_time(m, *d, path);
      continue;
    }
    if (d == nullptr) DIAG_PRINT_ERROR(m, ki.problem + path);
    if (d->nd != n) size_error(m, path, d->nd, n, ".");
    if (d->ntimes < 1) DIAG_PRINT_ERROR(m, "The hot-start dataset holds no time step: " + path, "Cannot continue");
    hot_sup_check_values(m, path, *d, vector ? 2 : 1);
    const int last = d->ntimes;
    if (k.kind != HotKind::flux || first_flux) DIAG_PRINT_MESSAGE(m, std::string(ki.read_message) + path);

    // Only the file's n cells are assigned: dummy cells keep their values.
    auto value = [&](int i) { return scal[0].val(i, last); };
    switch (k.kind) {
      case HotKind::eta:
        for (int i = 1; i <= n; ++i) flow.eta(i) = value(i);
        hot.hotwseread = true;
        if (!hot.hotpresread)
          for (int i = 1; i <= n; ++i) flow.p(i) = flow.grav * flow.eta(i);
        break;
      case HotKind::vel: {
        // The file holds the currents in world axes.
        const DekAxes axes = dek_axes(m);
        for (int i = 1; i <= n; ++i) dek_to_grid(axes, vec[0].val(i, 1, last), vec[0].val(i, 2, last), flow.u(i), flow.v(i));
        hot.hotvelread = true;
        break;
      }
      case HotKind::p:
        for (int i = 1; i <= n; ++i) {
          flow.p(i) = value(i);
          flow.eta(i) = flow.p(i) * flow.gravinv;
        }
        hot.hotpresread = true;
        break;
      case HotKind::wet:
        check_wet_flags(m, scal[0], path, n);
        for (int i = 1; i <= n; ++i) flow.iwet(i) = static_cast<int>(value(i));
        hot.hotwet = flow.iwet;
        hot.hotwetread = true;
        break;
      case HotKind::flux:
        for (int i = 1; i <= n; ++i) flow.flux(k.n1, i) = value(i);
        hot.hotfluxread = true;
        first_flux = false;
        break;
      case HotKind::depth:
        for (int i = 1; i <= n; ++i) geo.zb(i) = -value(i);
        if (m.sed.zb1.allocated())
          for (int i = 1; i <= n; ++i) m.sed.zb1(i) = geo.zb(i);
        seen.depth = true;
        break;
      case HotKind::conc: {
        const int j = one_class_conc ? 1 : k.n1;
        if (m.sed.Ctk.allocated())
          for (int i = 1; i <= n; ++i) m.sed.Ctk(i, j) = value(i);
        first_conc = false;
        ++seen.conc;
        break;
      }
      case HotKind::thick:
        for (int i = 1; i <= n; ++i) m.sed.db(i, k.n1) = value(i);
        ++seen.thick;
        break;
      case HotKind::frac:
        for (int i = 1; i <= n; ++i) m.sed.pbk(i, k.n1, k.n2) = value(i);
        ++seen.frac;
        break;
      case HotKind::sal:
        if (m.sal.sal.allocated())
          for (int i = 1; i <= n; ++i) m.sal.sal(i) = value(i);
        break;
      case HotKind::heat:
        if (m.heat.heat.allocated())
          for (int i = 1; i <= n; ++i) m.heat.heat(i) = value(i);
        break;
      case HotKind::none: break;
    }
    if (k.kind == HotKind::eta || k.kind == HotKind::vel || k.kind == HotKind::p) check_time(m, *d, path);
    else times.emplace_back(path, last_hours(m, *d));
  }
  if (hot.ictime >= 0.0f)
    for (const auto& [path, t] : times) same_time(m, t, path);
  hot_sup_sediment_fallbacks(m, seen);
  hot_read_sup_carried(m, supfile);
}

void HOT_READ_DAT(Model& m) {
  auto& flow = m.flow;
  auto& com = m.com;
  const auto& geo = m.geo;
  int nscal = 0, nvec = 0;
  std::vector<SCALDATTYPE> scal;
  std::vector<VECDATTYPE> vec;
  READ_DAT(m, m.hot.icfile, nscal, scal, nvec, vec);
  auto hours = [&m](const DAT_HEADER& d) {
    float t = d.times(d.ntimes);
    UNITCONV_SCAL(m, d.timeunits, "hrs", t);
    return t;
  };
  auto onto_cells = [&](const auto& rec, auto values_of, Array<float>& cells) {
    Array<float> full(geo.ncellsfull);
    for (int i = 1; i <= geo.ncellsfull; ++i) full(i) = values_of(rec, i);
    in_full_to_cells(m, full, cells);
  };
  for (const auto& s : scal) {
    if (!(s.name == "Water_Elevation" || s.name == "Water_Surface_Elevation" || s.name == "Water_Level" ||
          s.name == "wse" || s.name == "WSE"))
      continue;
    if (s.nd != geo.ncellsfull) size_error(m, m.hot.icfile, s.nd, geo.ncellsfull, ".");
    if (s.ntimes < 1) break;
    const int last = s.ntimes;
    onto_cells(s, [last](const SCALDATTYPE& r, int i) { return r.val(i, last); }, flow.eta);
    if (s.stat.allocated()) {
      Array<float> flags(geo.ncellsD);
      onto_cells(s, [last](const SCALDATTYPE& r, int i) { return static_cast<float>(r.stat(i, last)); }, flags);
      for (int i = 1; i <= geo.ncells; ++i) flow.iwet(i) = static_cast<int>(flags(i));
    }
    for (int i = 1; i <= geo.ncellsD; ++i) flow.p(i) = flow.grav * flow.eta(i);
    com.timehrs = hours(s);
    break;
  }
  for (const auto& v : vec) {
    if (!(v.name == "Current_Velocity" || v.name == "Water_Velocity" || v.name == "Depth-Averaged_Current_Velocity" ||
          v.name == "Depth-Averaged_Velocity"))
      continue;
    if (v.nd != geo.ncellsfull) size_error(m, m.hot.icfile, v.nd, geo.ncellsfull, "");
    if (v.ntimes < 1) break;
    const int last = v.ntimes;
    onto_cells(v, [last](const VECDATTYPE& r, int i) { return r.val(i, 1, last); }, flow.u);
    onto_cells(v, [last](const VECDATTYPE& r, int i) { return r.val(i, 2, last); }, flow.v);
    if (v.stat.allocated()) {
      Array<float> flags(geo.ncellsD);
      onto_cells(v, [last](const VECDATTYPE& r, int i) { return static_cast<float>(r.stat(i, last)); }, flags);
      for (int i = 1; i <= geo.ncells; ++i) flow.iwet(i) = static_cast<int>(flags(i));
    }
    for (int i = 1; i <= geo.ncells; ++i) {
      flow.u(i) *= static_cast<float>(flow.iwet(i));
      flow.v(i) *= static_cast<float>(flow.iwet(i));
    }
    com.timehrs = hours(v);
    break;
  }
}

}  // namespace zeb
