// The command line and the console prompts: which files the run reads, the
// run mode, the steering interval and methods, and the run's derived names.
#include "main/command_line.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/console.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"
#include "utilities/tools.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A stop before the log is named: the message goes to the screen only.  The
// prompt, when there is one, is shown only at a terminal, where it waits.
[[noreturn]] void screen_stop(const std::vector<std::string>& lines, std::string_view prompt = {}) {
  for (const auto& l : lines) console_line(l);
  if (prompt.empty()) console_wait_key();
  else console_pause(prompt);
  throw RunStopped(lines.empty() ? std::string("stop") : lines.front(), 1);
}

// The older variant of the command line (GET_COM_ARG_V2) reports a missing
// file through the fatal-error routine, knows neither "tools" nor legacy
// project files, takes "INLINE" in upper case only, and derives the grid
// file name from the case name instead of looking up the grid card.
struct Variant {
  bool v2 = false;
};

[[noreturn]] void missing_file_stop(Model& m, const Variant& var, const std::string& item) {
  std::error_code ec;
  const std::string what =
      std::filesystem::is_directory(item, ec) ? item + " is a directory, not a file" : item + " does not exist";
  if (var.v2) DIAG_PRINT_ERROR(m, what);
  screen_stop({"ERROR: " + what}, "Press any key to continue.");
}

// One answer typed at a prompt.  End of input at a prompt ends the run.
std::string prompt_answer() {
  std::string line;
  if (!console_read_line(line)) {
    screen_stop({" ERROR: End of input while waiting for an answer at the console.",
                 " Give the card file (and the wave simulation file) on the command line to run in batch."});
  }
  return line;
}

// Reads the coupling cards of a card file: the first item of every line is
// offered to STEERING_CARDS, until the end of the file.
void read_coupling_cards(Model& m, const Variant& var, const std::string& file) {
  auto& run = m.run;
  CardStream cs;
  if (!cs.open(file, CardStream::Kind::cards)) return;
  std::string card;
  const std::string simfile = run.wavesimfile;
  while (cs.next_card(card)) STEERING_CARDS(m, cs, card);
  cs.close();
  if (run.wavesimfile == simfile) return;
  // A wave simulation file named on a card must exist, as one named on the
  // command line must: as written, or beside the card file.
  const std::string named = run.wavepath + run.wavesimfile;
  if (file_exists(named)) return;
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  if (!dir.empty() && file_exists(dir + named)) return;
  missing_file_stop(m, var, named);
}

struct Classified {
  bool card = false;  // a card file was given
  bool wave = false;  // a wave simulation file was given
};

// Takes a card file given on the command line or typed at a prompt; its
// stored name carries the extension given (a typed name gets "zbcards").
void take_card_file(Model& m, const Variant& var, const std::string& item, const std::string& ext, Classified& got) {
  auto& run = m.run;
  std::string dir, name, given_ext;
  FILEPARTS(item, dir, name, given_ext);
  run.ctlfile = name + "." + ext;
  run.flowpath = dir;
  run.casename = name;
  if (!file_exists(item)) missing_file_stop(m, var, item);
  run.flowon = true;
  got.card = true;
  read_coupling_cards(m, var, item);
}

void take_wave_file(Model& m, const Variant& var, const std::string& item, const std::string& ext, Classified& got) {
  auto& run = m.run;
  std::string dir, name, given_ext;
  FILEPARTS(item, dir, name, given_ext);
  run.wavesimfile = name + "." + ext;
  run.wavepath = dir;
  run.wavename = name;
  if (!file_exists(item)) missing_file_stop(m, var, item);
  run.waveon = true;
  run.runmode = 3;
  got.wave = true;
}

void classify(Model& m, const Variant& var, const std::string& item, int& n, Classified& got) {
  auto& run = m.run;
  std::string ext = FILEEXT(item);
  std::string low = TOLOWER(rtrim(item));
  std::string word = (low == "inline" || low == "tools") ? low : TOLOWER(ext);
  if (var.v2) {
    word = rtrim(item) == "INLINE" ? "inline" : TOLOWER(ext);
    if (word == "tools" || word == "flp") word.clear();
  }
  if (word == "zbcards") {
    take_card_file(m, var, item, ext, got);
  } else if (word == "sim") {
    take_wave_file(m, var, item, ext, got);
  } else if (word == "inline") {
    run.inlinewave = true;
    --n;
  } else if (word == "tools") {
    ZEB_TOOLS_DIALOG(m);  // never returns
  } else if (word == "flp") {
    // A legacy project file names no card file, so no run can be made of it.
    if (!file_exists(item)) missing_file_stop(m, var, item);
    screen_stop({" ERROR: Legacy project files (*.flp) are not supported: " + item,
                 " Give the card file (*.zbcards) of the case instead."});
  } else {
    screen_stop({"File not found: " + item}, "Press any key to continue.");
  }
}

bool answer_is_none(const std::string& answer) {
  std::string a(trim(answer));
  return (!a.empty() && a[0] == '0') || a.substr(0, 4) == "none";
}

int clamped_answer(int lo, int hi) {
  std::string line = prompt_answer();
  int v = lo;
  ListReader r(line);
  if (r.read(v) != ReadStatus::ok) screen_stop({" ERROR: Could not read the answer: " + line});
  return std::clamp(v, lo, hi);
}

// Reads one number from a command-line argument, in free format.
template <class T>
T argument_value(const std::string& arg, int position) {
  T v{};
  ListReader r(arg);
  if (r.read(v) != ReadStatus::ok)
    screen_stop({" ERROR: Could not read command-line argument " + std::to_string(position) + ": " + arg});
  return v;
}

// A coupling method given on the command line: an integer 0..hi, or the
// run stops with the usage of the command line.
int method_argument(const std::string& arg, int position, const char* what, int hi) {
  const int v = argument_value<int>(arg, position);
  if (v < 0 || v > hi)
    screen_stop({" ERROR: Invalid " + std::string(what) + " method in command-line argument " +
                     std::to_string(position) + ": " + arg + " (0 to " + std::to_string(hi) + ")",
                 command_line_usage().front()});
  return v;
}

}  // namespace

bool asks_for_usage(const std::vector<std::string>& args) {
  return !args.empty() && (args.front() == "--help" || args.front() == "-h");
}

std::vector<std::string> command_line_usage() {
  return {" Usage: zeb2d cardfile [simfile [interval_hours [level_method 0-3 [current_method 0-1"
          " [bed_method 0-3]]]]]",
          "   zeb2d case.zbcards                 flow only",
          "   zeb2d case.sim                     waves only (stand-alone wave model; add inline for the inline one)",
          "   zeb2d case.zbcards case.sim        flow coupled to the wave model",
          "   zeb2d case.zbcards case.sim 3 1 1 1  steering interval [h] and the three flow-to-wave methods",
          "   zeb2d tools                        the tools menu",
          "   zeb2d                              asks for the files at the console",
          "   zeb2d --help (or -h)               this text",
          " Card files end in .zbcards and wave simulation files in .sim (in any letter case);",
          " the diagnostic log ZEB_DIAG.txt is written beside the card file."};
}

bool FINDCARD(const std::string& file, std::string_view card, std::string& value) {
  std::vector<std::string> lines;
  if (!read_text_lines(file, lines)) return false;
  for (const auto& line : lines) {
    std::string token = first_token(line, 80);
    if (rtrim(token) != rtrim(card) || token.empty()) continue;
    std::string whole = line.substr(0, std::min<std::size_t>(line.size(), 100));
    std::size_t pos = whole.find_first_not_of(" \t");
    pos = whole.find(token, pos == std::string::npos ? 0 : pos) + token.size();
    std::string rest = whole.substr(std::min(pos, whole.size()));
    std::size_t b = rest.find_first_not_of(" \t");
    if (b != std::string::npos && rest[b] == ',') b = rest.find_first_not_of(" \t", b + 1);
    value = b == std::string::npos ? std::string() : std::string(rtrim(rest.substr(b)));
    return true;
  }
  return false;
}

namespace {

void get_com_arg(Model& m, const Variant& var, const std::vector<std::string>& args) {
  auto& run = m.run;
  int n = static_cast<int>(args.size());
  const bool no_arguments = args.empty();
  Classified got;

  if (no_arguments) {
    console_blank();
    console_line("Type name of ZEB-Flow Card File or ");
    console_line("  ZEB-Wave Sim File and Press <RETURN>");
    console_blank();
    std::string answer = first_name(prompt_answer());
    classify(m, var, answer, n, got);
  } else {
    for (int i = 0; i < std::min<int>(2, static_cast<int>(args.size())); ++i) classify(m, var, args[i], n, got);
  }

  // The second file, asked for only in an interactive start.
  if (n == 0 && no_arguments) {
    if (got.card && !got.wave) {
      console_blank();
      console_line("Type name of ZEB-Wave Sim File");
      console_line("or type 0 for none and Press <RETURN>");
      std::string answer = first_name(prompt_answer());
      if (!answer_is_none(answer)) take_wave_file(m, var, answer, "sim", got);
    } else if (got.wave && !got.card) {
      console_blank();
      console_line("Type name of ZEB-Flow Card File");
      console_line("  or type 0 for none and Press <RETURN>");
      console_blank();
      std::string answer = first_name(prompt_answer());
      if (!answer_is_none(answer)) take_card_file(m, var, answer, "zbcards", got);
    }
  }

  // Run mode.  Wave forcing may come from a simulation file or from the
  // coupling cards (wave datasets, mode 4).
  if (run.waveon && !got.card && n <= 1) {
    run.runmode = 1;
    run.casename = run.wavename;
  } else if (run.waveon && got.card && n >= 2) {
    run.runmode = 3;
  } else if (!run.waveon && got.card && n < 2) {
    run.runmode = 2;
  }

  // Steering interval and methods.
  if (n > 2) {
    run.dtsteer = argument_value<float>(args[2], 3) * 3600.0f;
    if (const std::string why = steering_interval_problem(run.dtsteer); !why.empty())
      screen_stop({" ERROR: Invalid steering interval in command-line argument 3: " + args[2], " " + why});
  }
  if (run.runmode == 3 && run.dtsteer < 0.0f) {
    if (n != 0) {
      run.dtsteer = 10800.0f;
    } else {
      console_blank();
      console_line("Type the steering interval");
      console_line("in hours and Press <RETURN>");
      console_blank();
      std::string line = prompt_answer();
      float hours = 0.0f;
      ListReader r(line);
      if (r.read(hours) != ReadStatus::ok) screen_stop({" ERROR: Could not read the steering interval: " + line});
      run.dtsteer = hours * 3600.0f;
      if (const std::string why = steering_interval_problem(run.dtsteer); !why.empty())
        screen_stop({" ERROR: Invalid steering interval: " + line, " " + why});
    }
  }
  if (n >= 4) run.wavewlmethod = method_argument(args[3], 4, "water-level", 3);
  if (n >= 5) run.wavevelmethod = method_argument(args[4], 5, "current", 1);
  if (n >= 6) run.wavezbmethod = method_argument(args[5], 6, "bed", 3);
  if (run.runmode == 3 && n == 0) {
    if (run.wavesimfile.empty()) {
      console_blank();
      console_line("Select the method for estimating the wave ");
      console_line("water levels from below and Press <RETURN>");
      console_line("  0 - wse(wave_time,wave_grid)=0.0");
      console_line("  1 - wse(wave_time,wave_grid)=wse(flow_time,flow_grid)");
      console_line("  2 - wse(wave_time,wave_grid)=tide(wave_time,flow_grid)");
      console_line("  3 - wse(wave_time,wave_grid)=wse(flow_time,flow_grid) ");
      console_line("        +tide(wave_time)-tide(flow_time)");
      run.wavewlmethod = clamped_answer(0, 3);
      console_blank();
      console_line("Select the method for estimating the wave ");
      console_line("current velocities from below and Press <RETURN>");
      console_line("  0 - vel(wave_time,wave_grid)=0.0");
      console_line("  1 - vel(wave_time,wave_grid)=vel(flow_time,flow_grid)");
      run.wavevelmethod = clamped_answer(0, 1);
      console_blank();
      console_line("Select the method for estimating the wave ");
      console_line("bed elevations from below and Press <RETURN>");
      console_line("  0 - zb(wave_grid)=zb(wave_grid)");
      console_line("  1 - zb(wave_time,wave_grid)=zb(flow_time,flow_grid)");
      run.wavezbmethod = clamped_answer(0, 1);
    } else {
      console_blank();
      console_line("--Using steering card values or wave steering parameter defaults");
    }
  }

  // Derived file names.
  if (run.wavepath.empty() && !run.flowpath.empty()) run.wavepath = run.flowpath;
  run.dgunit = 9;
  run.dgfile = "ZEB_DIAG.txt";
  if (got.card) run.dgfile = run.flowpath + run.dgfile;
  else if (got.wave) run.dgfile = run.wavepath + run.dgfile;
  if (run.runmode >= 2) {
    run.ctlfile = run.flowpath + run.ctlfile;
    run.mpfile = run.flowpath + run.casename + "_mp.h5";
    if (var.v2) {
      m.geo.telfile = run.flowpath + run.casename + ".tel";
      if (rtrim(m.geo.grdfile).empty()) m.geo.grdfile = run.flowpath + run.casename + "_grid.h5";
      return;
    }
    std::string ext;
    std::string grd;
    if (FINDCARD(run.ctlfile, "GRID_FILE", grd)) {
      REMOVEQUOTES(grd);
      m.geo.grdfile = grd;
      ext = FILEEXT(grd);
    }
    if (ext != "cart") m.geo.telfile = run.flowpath + run.casename + ".tel";
  }
}

}  // namespace

void GET_COM_ARG(Model& m, const std::vector<std::string>& args) { get_com_arg(m, Variant{false}, args); }

void GET_COM_ARG_V2(Model& m, const std::vector<std::string>& args) { get_com_arg(m, Variant{true}, args); }

}  // namespace zeb
