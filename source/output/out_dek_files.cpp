// DEK ASCII super, coordinate and dataset files (layouts in out_dek.h).
//
// Every call opens, writes and closes its files.  A step is appended to a
// dataset file by cutting the file back to the start of its last line
// ("ENDDS") and writing the new block after it: the values already in the
// file are never read or rewritten, so the cost of a step does not grow with
// the number of steps the file holds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "output/out_dek.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

namespace fs = std::filesystem;

constexpr int kObjectId = 17255;  // object id the post-processor expects on every set

std::string trimmed(std::string_view s) { return std::string(rtrim(s)); }

bool exists(const std::string& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

void remove_file(Model& m, const std::string& file) {
  std::string problem;
  if (!remove_regular_file(file, problem)) DIAG_PRINT_ERROR(m, "Could not delete the DEK ASCII file: " + file, "  " + problem);
}

[[noreturn]] void write_error(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Could not write the DEK ASCII file: " + file,
                   "  Check that its directory exists and can be written.");
}

// A text file being written, with a buffer of whole lines.
class TextOut {
 public:
  TextOut(Model& m, const std::string& file, const char* mode) : m_(m), file_(file) {
    f_ = std::fopen(file.c_str(), mode);
    if (f_ == nullptr) write_error(m, file);
    buf_.resize(kBuf);
  }
  ~TextOut() {
    if (f_ != nullptr) std::fclose(f_);
  }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  void line(std::string_view s) {
    room(s.size() + 1);
    for (char c : s) buf_[n_++] = c;
    buf_[n_++] = '\n';
  }
  // One value as 1PE12.5 (not a number: -999 as F12.0).
  void value(float v) {
    room(32);
    put_value(v);
    buf_[n_++] = '\n';
  }
  // Two components of one point, 1PE12.5 1X 1PE12.5 (first not a number: -999.-999.).
  void pair(float a, float b) {
    room(64);
    if (std::isnan(a)) {
      put_null();
      put_null();
    } else {
      put_value(a);
      buf_[n_++] = ' ';
      put_value(b);
    }
    buf_[n_++] = '\n';
  }
  void close() {
    flush();
    const bool bad = std::ferror(f_) != 0;
    const int rc = std::fclose(f_);
    f_ = nullptr;
    if (bad || rc != 0) write_error(m_, file_);
  }

 private:
  static constexpr std::size_t kBuf = 1 << 16;
  void room(std::size_t k) {
    if (n_ + k > buf_.size()) flush();
    if (k > buf_.size()) buf_.resize(k);
  }
  void flush() {
    if (n_ > 0 && std::fwrite(buf_.data(), 1, n_, f_) != n_) {
      std::fclose(f_);
      f_ = nullptr;
      write_error(m_, file_);
    }
    n_ = 0;
  }
  void put_null() {
    static constexpr char kNull[] = "       -999.";
    for (int k = 0; k < 12; ++k) buf_[n_++] = kNull[k];
  }
  void put_value(float v) {
    if (std::isnan(v)) {
      put_null();
      return;
    }
    if (std::isinf(v)) {
      const std::string s = fmt_pe(v, 12, 5);
      for (char c : s) buf_[n_++] = c;
      return;
    }
    // For every finite single-precision value the C layout of %12.5E is the
    // Fortran 1PE12.5 one: two exponent digits, five decimals, 12 columns.
    n_ += static_cast<std::size_t>(std::snprintf(buf_.data() + n_, 16, "%12.5E", static_cast<double>(v)));
  }

  Model& m_;
  std::string file_;
  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  std::size_t n_ = 0;
};

// Cuts the file back to `size` bytes.
void cut_to(Model& m, const std::string& file, std::uintmax_t size) {
  std::error_code ec;
  fs::resize_file(file, size, ec);
  if (ec) write_error(m, file);
}

// Cuts the file back to the start of its last line.
void step_back_last_line(Model& m, const std::string& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) write_error(m, file);
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) write_error(m, file);
  std::uintmax_t cut = 0;
  std::uintmax_t window = 64;
  std::string tail;
  for (;;) {
    const std::uintmax_t start = size > window ? size - window : 0;
    tail.resize(static_cast<std::size_t>(size - start));
    std::fseek(f, static_cast<long>(start), SEEK_SET);
    const std::size_t got = std::fread(tail.data(), 1, tail.size(), f);
    tail.resize(got);
    std::size_t end = tail.size();
    while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r')) --end;
    const std::size_t nl = end == 0 ? std::string::npos : tail.rfind('\n', end - 1);
    if (nl != std::string::npos) {
      cut = start + nl + 1;
      break;
    }
    if (start == 0) {
      cut = 0;
      break;
    }
    window *= 8;
  }
  std::fclose(f);
  cut_to(m, file, cut);
}

// The name a super-file DATA line quotes, or empty.
std::string data_line_name(const std::string& line) {
  std::string_view s(line);
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  if (s.substr(0, 4) != "DATA") return "";
  s.remove_prefix(4);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return "";
  return std::string(s.substr(1, s.size() - 2));
}

// Lists datfile in the super file unless a DATA line of it names the file
// exactly.  A super file that does not exist stops the run.
void list_in_super(Model& m, const std::string& sup, const std::string& datfile, bool remember) {
  auto& listed = m.out.dek_listed[sup];
  if (remember && listed.count(datfile) > 0) return;
  std::ifstream in(sup);
  if (!in) {
    DIAG_PRINT_ERROR(m, "The DEK ASCII super file does not exist: " + sup,
                     "  It lists the dataset file " + datfile + " and must be started first.");
  }
  bool found = false;
  std::string line;
  while (!found && std::getline(in, line)) found = data_line_name(line) == datfile;
  in.close();
  if (!found) {
    TextOut out(m, sup, "a");
    out.line("DATA    \"" + datfile + "\"");
    out.close();
  }
  if (remember) listed.insert(datfile);
}

std::string step_line(const char* status, double time) { return std::string("TS ") + status + " " + fmt_f(time, 12, 4); }

// The header lines from ND to TIMEUNITS.
void count_name_lines(TextOut& out, int count, const std::string& name, double reftime) {
  out.line("ND " + fmt_i(count, 6));
  out.line("NC " + fmt_i(count, 6));
  out.line("NAME \"" + name + "\"");
  out.line("RT_JULIAN " + fmt_f(reftime, 15, 3));
}

// Opens the dataset file of one step: the common part of the two live writers.
// Returns true when the file is new (its header must be written).
bool open_dataset(Model& m, const std::string& prefix, std::string_view shortname, DekFile kind, std::string& datfile,
                  std::string& mode) {
  datfile = prefix + "_" + trimmed(shortname) + ".dat";
  const bool hot = kind == DekFile::hot_start;
  const std::string sup = prefix + (hot ? ".sup" : "_sol.sup");
  // The super file is checked (and the file listed) before the dataset file is touched.
  list_in_super(m, sup, datfile, !hot);
  if (hot) remove_file(m, datfile);
  if (m.com.timehrs == 0.0f) remove_file(m, datfile);  // a run writing at time 0 starts every file afresh
  if (exists(datfile)) {
    step_back_last_line(m, datfile);
    mode = "a";
    return false;
  }
  mode = "w";
  return true;
}

}  // namespace

bool dek_read_steps(const std::string& file, DekSteps& steps) {
  steps = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::uintmax_t at = 0;
  for (std::string line; std::getline(in, line);) {
    // A dataset file begins with "DATASET".
    if (at == 0 && line.compare(0, 7, "DATASET") != 0) return false;
    // "TS <status> <time>"
    if (line.size() > 3 && line.compare(0, 3, "TS ") == 0) {
      const char* b = line.c_str() + 3;
      char* e = nullptr;
      std::strtol(b, &e, 10);
      const char* t = e;
      const double time = std::strtod(t, &e);
      if (e != t) {
        steps.times.push_back(time);
        steps.at.push_back(at);
      }
    }
    at += line.size() + 1;
  }
  return !in.bad();
}

void dek_keep_first_steps(Model& m, const std::string& file, const DekSteps& steps, std::size_t keep) {
  if (keep >= steps.at.size() || keep == 0) return;
  cut_to(m, file, steps.at[keep]);
  TextOut out(m, file, "a");
  out.line("ENDDS");
  out.close();
}

std::vector<std::string> dek_super_datasets(const std::string& sup) {
  std::vector<std::string> files;
  std::ifstream in(sup);
  for (std::string line; std::getline(in, line);) {
    std::string name = data_line_name(line);
    if (!name.empty()) files.push_back(std::move(name));
  }
  return files;
}

void dek_list_dataset(Model& m, const std::string& sup, const std::string& datfile) {
  list_in_super(m, sup, datfile, true);
}

int dek_count(const Model& m) { return m.diag.debug_mode ? m.geo.ncellsD : m.geo.ncells; }

std::string dek_prefix(const Model& m) {
  return trimmed(m.run.flowpath) + "ASCII_Solutions/" + trimmed(m.run.casename);
}

void WRITE_SUP_FILE(Model& m, std::string_view prefix) {
  const std::string p = trimmed(prefix);
  const std::string sup = p + "_sol.sup";
  TextOut out(m, sup, "w");
  out.line("SUPER");
  out.line("SCAT2D    \"" + p + ".xy\"");
  out.close();
  m.out.dek_listed[sup].clear();
}

DekAxes dek_axes(const Model& m) {
  const float a = m.geo.azimuth * 0.017453292f;
  return {std::cos(a), std::sin(a)};
}

void dek_to_world(const DekAxes& a, float u, float v, float& x, float& y) {
  x = u * a.ca - v * a.sa;
  y = u * a.sa + v * a.ca;
}

void dek_to_grid(const DekAxes& a, float x, float y, float& u, float& v) {
  u = x * a.ca + y * a.sa;
  v = y * a.ca - x * a.sa;
}

float dek_as_written(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12.5E", static_cast<double>(v));
  return static_cast<float>(std::strtod(buf, nullptr));
}

void WRITE_XY_FILE(Model& m, std::string_view prefix, std::string_view name) {
  const auto& geo = m.geo;
  const std::string file = trimmed(prefix) + ".xy";
  const int n = dek_count(m);
  const auto [ca, sa] = dek_axes(m);
  TextOut out(m, file, "w");
  out.line("SCAT2D");
  out.line("BEGSET");
  out.line("NAME  \"" + trimmed(name) + "\"");
  out.line("ID " + fmt_i(kObjectId, 5));
  out.line("DELEV 0.0");
  out.line("IXY " + fmt_i(n, 6));
  for (int i = n; i >= 1; --i) {
    const float xw = geo.x(i) * ca + geo.xorigin - geo.y(i) * sa;
    const float yw = geo.x(i) * sa + geo.yorigin + geo.y(i) * ca;
    out.line(fmt_i(i, 8) + " " + fmt_f(xw, 12, 3) + " " + fmt_f(yw, 12, 3));
  }
  out.line("ENDSET");
  out.close();
}

void WRITE_SCAL_DAT_FILE(Model& m, std::string_view prefix, std::string_view dsname, std::string_view shortname,
                         std::span<const float> values, DekFile kind) {
  std::string datfile, mode;
  const bool fresh = open_dataset(m, trimmed(prefix), shortname, kind, datfile, mode);
  const int count = static_cast<int>(values.size());
  TextOut out(m, datfile, mode.c_str());
  if (fresh) {
    out.line("DATASET");
    out.line("OBJTYPE \"scat2d\"");
    out.line("BEGSCL");
    out.line("OBJID " + fmt_i(kObjectId, 5));
    count_name_lines(out, count, trimmed(dsname), m.com.reftime);
    out.line("TIMEUNITS hours");
  }
  out.line(step_line("0", m.com.timehrs));
  for (float v : values) out.value(v);
  out.line("ENDDS");
  out.close();
}

void WRITE_VEC_DAT_FILE(Model& m, std::string_view prefix, std::string_view dsname, std::string_view shortname,
                        std::span<const float> u, std::span<const float> v, DekFile kind) {
  if (u.size() != v.size()) {
    DIAG_PRINT_ERROR(m, "Vector dataset " + trimmed(dsname) + ": the two components have different counts");
  }
  std::string datfile, mode;
  const bool fresh = open_dataset(m, trimmed(prefix), shortname, kind, datfile, mode);
  const int count = static_cast<int>(u.size());
  const DekAxes axes = dek_axes(m);
  TextOut out(m, datfile, mode.c_str());
  if (fresh) {
    out.line("DATASET");
    out.line("OBJTYPE \"scat2d\"");
    out.line("BEGVEC");
    out.line("VECTYPE 0");
    out.line("OBJID " + fmt_i(kObjectId, 5));
    count_name_lines(out, count, trimmed(dsname), m.com.reftime);
    out.line("TIMEUNITS hours");
  }
  out.line(step_line("0", m.com.timehrs));
  for (std::size_t i = 0; i < u.size(); ++i) {
    float x = 0.0f, y = 0.0f;
    dek_to_world(axes, u[i], v[i], x, y);
    out.pair(x, y);
  }
  out.line("ENDDS");
  out.close();
}

void DEK_WRITE_DAT_SCAL(Model& m, std::string_view supprefix, std::string_view shortname, std::string_view stem,
                        double reftime, double time, int n, int nd, const float* values, const int* flags) {
  const std::string name = trimmed(stem);
  const std::string datfile = name + "_" + trimmed(shortname) + ".dat";
  const bool header = time < 0.000001;
  if (header) {
    const std::string sup = trimmed(supprefix) + "_sol.sup";
    if (!exists(sup)) {
      DIAG_PRINT_ERROR(m, "The DEK ASCII super file does not exist: " + sup,
                       "  It lists the dataset file " + datfile + " and must be started first.");
    }
    TextOut s(m, sup, "a");
    s.line("DATA    \"" + datfile + "\"");
    s.close();
  } else if (exists(datfile)) {
    step_back_last_line(m, datfile);
  }
  TextOut out(m, datfile, header ? "w" : "a");
  if (header) {
    out.line("DATASET");
    out.line("OBJTYPE \"scat2d\"");
    out.line("BEGSCL");
    out.line("OBJID " + fmt_i(kObjectId, 5));
    count_name_lines(out, nd, name, reftime);
    out.line("TIMEUNITS");
  }
  out.line(step_line(flags != nullptr ? "1" : "0", time));
  if (flags != nullptr)
    for (int i = 0; i < n; ++i) out.line(fmt_i(flags[i], 1));
  for (int i = 0; i < n; ++i) out.value(values[i]);
  out.line("ENDDS");
  out.close();
}

}  // namespace zeb
