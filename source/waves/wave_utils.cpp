/*
 * Trims, splits and joins file names, formats run times, and writes messages to the screen and, on
 * request, to the diagnostic log. Folders are split off at the backslash alone, so a path written
 * with forward slashes counts as having none. Opening an output file ends the run on failure, so a
 * caller that gets control back holds an open file.
 */
#include "waves/wave_utils.h"

#include <cmath>
#include <filesystem>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "waves/wave_units.h"
#include "utilities/text_tools.h"

namespace zeb {

bool EXISTFILE(const std::string& name) {
  std::error_code ec;
  const std::string n(rtrim(name));
  return !n.empty() && std::filesystem::exists(n, ec);
}

std::string RUNNING_TIME(float t0, float t1) {
  const float d = t1 - t0;
  // Both casts cut toward zero and leave the rest to the next smaller unit: 3725.5 s gives h = 1,
  // mnt = 2 and s = 5.5.
  const int h = static_cast<int>(d / 3600.0f);
  const int mnt = static_cast<int>((d - 3600.0f * static_cast<float>(h)) / 60.0f);
  const float s = d - 3600.0f * static_cast<float>(h) - 60.0f * static_cast<float>(mnt);
  return " CPU-TIME= " + fmt_i(h, 4) + "h" + fmt_i(mnt, 2) + "m" + fmt_f(s, 10, 7) + "s";
}

void PRESSRETURN() {
  if (console_interactive()) console_line(" Press <RETURN> to continue...");
}

int GETPATH(const std::string& path, std::string& folder) {
  const std::size_t p = path.rfind('\\');
  if (p == std::string::npos) {
    folder.clear();
    return 0;
  }
  folder = path.substr(0, p + 1);
  // Turns the 0-based index into a 1-based position: for a\b, p is 1 and the result 2, which
  // leaves 0 free for "no folder".
  return static_cast<int>(p) + 1;
}

void STRIPPATH(std::string& name) {
  const std::string_view t = rtrim(name);
  const std::size_t p = t.rfind('\\');
  if (p != std::string::npos) {
    name = std::string(t.substr(p + 1));
    return;
  }
  const std::size_t first = t.find_first_not_of(" \t");
  name = first == std::string::npos ? std::string() : std::string(t.substr(first));
}

void SETPATH(const std::string& folder, std::string& name) {
  const std::size_t first = name.find_first_not_of(' ');
  std::string joined = std::string(rtrim(folder)) + (first == std::string::npos ? "" : name.substr(first));
  if (joined.size() > 180) joined.resize(180);
  name = joined;
}

void wave_say(Model& m, const std::string& text, bool log) {
  console_line(" " + text);
  if (log) m.log.append(m.run.dgfile, {" " + text});
}

void wave_blank(Model& m, bool log) {
  console_blank();
  if (log) m.log.append(m.run.dgfile, {""});
}

void wave_open_output(Model& m, WaveOutput& out, const std::string& path, bool append) {
  std::string why = output_file_problem(path);
  // Tried only when the check found nothing; path goes along as the name for messages, since
  // setup_file may give another place to write to.
  if (why.empty() && !out.open(setup_file(m, path, append), append, path)) why = "it cannot be opened for writing";
  if (!why.empty()) wave_stop(m, "The wave output file cannot be written: " + path, "  " + why + ".");
}

}  // namespace zeb
