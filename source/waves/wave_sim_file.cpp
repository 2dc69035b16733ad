#include "waves/wave_sim_file.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "utilities/text_tools.h"
#include "waves/wave_units.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

constexpr std::size_t kNameLen = 180;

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

// The slot a keyword field names, or -1.  Tested in this order; each keyword
// over its own length.
int keyword_slot(std::string_view field, WaveCopy copy) {
  struct Key {
    const char* word;
    int slot;
  };
  static const Key keys[] = {{"OPTS", 0},   {"DEP", 1},   {"CURR", 2},  {"SPEC ", 3}, {"WAVE", 4},  {"OBSE", 6},
                             {"SELHT", 5},  {"NEST", 7},  {"BREAK", 8}, {"RADS", 9},  {"STRUC", 10}, {"SUR", 11},
                             {"ETA", 11},   {"MUD", 12},  {"FRIC", 13}, {"FREF", 14}, {"BREF", 15}, {"WIND", 17},
                             {"SPEC2", 16}, {"SHIPW", 19}, {"KOVA", 18}};
  for (const Key& k : keys) {
    if (k.slot == 19 && copy != WaveCopy::standalone) continue;
    if (field.substr(0, std::string_view(k.word).size()) == k.word) return k.slot;
  }
  return -1;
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

  std::string header;
  if (!f.read_line(header)) return;  // empty: the default names in the working folder
  header = pad_to(header, 90);
  const std::string word = header.substr(0, 6);
  ListReader values(std::string_view(header).substr(10, 80));
  if (!values(w.x0w[0], w.x0w[1], w.x0w[2])) return;
  const float angle = w.x0w[2] * w.deg2rad;
  w.cosaw = std::cos(angle);
  w.sinaw = std::sin(angle);

  if (word.starts_with("TORVIK") || word.starts_with("PALUN") || word.starts_with("ZEB")) {
    std::string line;
    while (f.read_line(line)) {
      if (line.size() < 6) line.resize(6, ' ');
      const std::string field = line.substr(0, 6);
      std::string name = line.substr(6, kNameLen);
      const std::size_t first = name.find_first_not_of(' ');
      name = first == std::string::npos ? std::string() : std::string(rtrim(name.substr(first)));
      const int slot = keyword_slot(field, copy);
      if (slot >= 0) w.files[slot] = name;
    }
  }

  // Every file lies in the simulation file's folder.
  const std::string folder = wave_sim_folder(sim, copy);
  for (int k = 0; k < 22; ++k) {
    if (k == 19 && copy == WaveCopy::inline_copy) continue;  // the set-up file stays in the working folder
    std::string& name = w.files[k];
    const std::size_t p = last_separator(name, copy);
    name = cut(folder + (p == std::string::npos ? name : name.substr(p + 1)));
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
