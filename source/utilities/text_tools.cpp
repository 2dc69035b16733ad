/*
 * Trims and converts short texts, takes file names apart and writes a real as compact text. Paths
 * and quoted texts pass through rtrim first, so blank padding does not count. FILEEXT and FILEPATH
 * run FILEPARTS and keep one of its pieces, while TOUPPER and TOLOWER copy the text and run the
 * in-place versions. Number formatting and parsing are left to the core helpers; the functions
 * here choose the layout and tidy the result.
 */
#include "utilities/text_tools.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/output_files.h"

namespace zeb {

namespace {
bool is_sep(char c) { return c == '/' || c == '\\'; }
}  // namespace

// Only the blank character is stripped, a tab stays. The result is a view into the caller's
// characters and must not outlive them.
std::string_view rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) {
  s = rtrim(s);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The outputs are cleared before path is read, so path must not be a view into dir, name or ext.
void FILEPARTS(std::string_view path, std::string& dir, std::string& name, std::string& ext) {
  path = rtrim(path);
  dir.clear();
  name.clear();
  ext.clear();
  std::size_t n = path.size();
  std::size_t p = 0;  // one past the last separator
  for (std::size_t i = n; i > 0; --i)
    if (is_sep(path[i - 1])) {
      p = i;
      break;
    }
  dir = std::string(path.substr(0, p));
  name = std::string(path.substr(p));
  // Searching backwards and stopping at p takes the last dot of the file name and ignores dots in
  // directories. run/a.b.nc gives run/, a.b and nc; .cfg gives an empty name and the extension
  // cfg.
  for (std::size_t d = n; d > p; --d)
    if (path[d - 1] == '.') {
      ext = std::string(path.substr(d));
      name = std::string(path.substr(p, d - 1 - p));
      break;
    }
}

std::string FILEEXT(std::string_view path) {
  std::string dir, name, ext;
  FILEPARTS(path, dir, name, ext);
  return ext;
}

std::string FILEPATH(std::string_view path) {
  std::string dir, name, ext;
  FILEPARTS(path, dir, name, ext);
  return dir;
}

void REMOVE_UNDERSCORES(std::string& text) { std::replace(text.begin(), text.end(), '_', ' '); }

void UPPERCASE(std::string& text) {
  // Only the 26 unaccented letters change; other bytes pass through, whatever the locale.
  for (auto& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void LOWERCASE(std::string& text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string TOUPPER(std::string_view text) {
  std::string s(text);
  UPPERCASE(s);
  return s;
}

std::string TOLOWER(std::string_view text) {
  std::string s(text);
  LOWERCASE(s);
  return s;
}

// Leading blanks count towards the length.
int TRIMSPACE(std::string_view text) { return static_cast<int>(rtrim(text).size()); }

void REMOVEQUOTES(std::string& text) {
  std::string_view t = rtrim(text);
  std::size_t i = t.find('"');
  // Without a complete pair of quotes the text stays as it was, trailing blanks included.
  if (i == std::string_view::npos || i + 1 >= t.size()) return;
  std::size_t j = t.find('"', i + 1);
  if (j == std::string_view::npos) return;
  // t views the storage of text itself, so the piece is copied into a new string before text is
  // overwritten.
  text = std::string(t.substr(i + 1, j - i - 1));
}

int COUNTQUOTES(std::string_view text) {
  text = rtrim(text);
  return static_cast<int>(std::count(text.begin(), text.end(), '"'));
}

// The problem text is dropped and nothing is returned; a caller that needs to know whether the
// file is gone has to check for itself.
void DELETE_FILE(const std::string& file) {
  std::string problem;
  remove_regular_file(file, problem);
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return false;
  // The error-code form does not throw on a failed query; a failure counts as no file. Symbolic
  // links are followed, so a link to a missing target gives false.
  auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

void SPLIT_REAL_TO_INTEGERS(float x, int& ndec, int& ipart, int& fpart) {
  // The clamped value goes back to the caller. With ndec = 3, 12.34 is written 12.340, the
  // trailing zero is cut, and the parts are 12 and 34.
  ndec = std::clamp(ndec, 2, 7);
  std::string s = fmt_f(x, 0, ndec);
  std::size_t point = s.find('.');
  std::string before = s.substr(0, point);
  std::string after = point == std::string::npos ? "" : s.substr(point + 1);
  while (after.size() > 1 && after.back() == '0') after.pop_back();
  long v = 0;
  ipart = parse_fortran_int(before, v) ? static_cast<int>(v) : 0;
  fpart = parse_fortran_int(after, v) ? static_cast<int>(v) : 0;
}

std::string INT2STR(long i) { return std::to_string(i); }

std::string VSTRLZ(float x, std::string_view fmt) {
  std::string f = TOLOWER(trim(fmt));
  std::string work;
  bool usable = true;
  if (f.empty()) {
    work = trim(list_directed(x));
  } else {
    if (f.front() == '(' && f.back() == ')') f = f.substr(1, f.size() - 2);
    bool scale1 = false;
    if (f.rfind("1p", 0) == 0) {
      scale1 = true;
      f = f.substr(2);
      if (!f.empty() && f.front() == ',') f = f.substr(1);
    }
    // d stays -1 when the format has no point; the branches below use this to demand decimals for
    // F and E and to refuse them for I.
    long w = -1, d = -1;
    auto wd = [&](std::string_view spec) {
      std::size_t dot = spec.find('.');
      if (dot == std::string_view::npos) return parse_fortran_int(spec, w) && w >= 0;
      return parse_fortran_int(spec.substr(0, dot), w) && parse_fortran_int(spec.substr(dot + 1), d) && w >= 0 &&
             d >= 0;
    };
    // F accepts width 0, whereas E needs a positive width. A 1P prefix is accepted with E only.
    if (!f.empty() && f[0] == 'f' && !scale1 && wd(f.substr(1)) && d >= 0) {
      work = fmt_f(x, static_cast<int>(w), static_cast<int>(d));
    } else if (!f.empty() && f[0] == 'e' && wd(f.substr(1)) && d >= 0 && w > 0) {
      work = scale1 ? fmt_pe(x, static_cast<int>(w), static_cast<int>(d))
                    : fmt_e(x, static_cast<int>(w), static_cast<int>(d));
    } else if (!f.empty() && f[0] == 'i' && !scale1 && wd(f.substr(1)) && d < 0) {
      // The cast drops the fraction, so 2.9 is written as 2.
      work = fmt_i(static_cast<long>(x), static_cast<int>(w));
    } else {
      usable = false;
    }
  }
  if (!usable) return "****";
  std::string t(trim(work));
  std::string r;
  // .5 becomes 0.5, and in the next branch -.5 becomes -0.5 with the zero placed behind the sign.
  if (!t.empty() && t[0] == '.') r = "0" + t;
  else if (t.size() > 1 && (t[0] == '-' || t[0] == '+') && t[1] == '.') r = std::string(1, t[0]) + "0." + t.substr(2);
  else r = t;
  if (r.size() > 20) r.resize(20);
  return r;
}

}  // namespace zeb
