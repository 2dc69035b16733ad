// The carried state in the DEK ASCII hot-start form: each field a scalar
// dataset file listed in the state's super file, each group a block of the
// state file "<prefix>_state.txt", which the super file names on a STATE line
// (readers of the form pass over lines that are not DATA lines).
//
//   dataset                     file suffix
//   Flux1 ... FluxN             Flux1 ... FluxN    (read with the form's own kinds)
//   Water_Pressure_Gradient_X   dpx                dpx, in the grid's own axes
//   Water_Pressure_Gradient_Y   dpy                dpy
//   Held_Water_Depth            held
//   Depth                       depth              (dredging without sediment)
//   Dredge_Bed_Change           dredgebed
//   Total_Load_Correction[_NN]  btk[_NN]
//   Bed_Remainder               zbrem
// "Wet" is one of the form's own datasets.
//
// State file: a first line HOTSTART_STATE, then per group
//   GROUP "<name>"
//   REAL "<property>" <count>      or  INTEGER "<property>" <count>
//   <count> lines of one value each (reals written to 9 significant digits,
//   which keeps every single-precision value)
//   ...
//   ENDGROUP
// Blank lines are passed over.  Anything else stops the run, naming the
// file and the line.
//
// The dataset files keep six significant digits (1PE12.5).  So that a run
// continued from this form goes on exactly as the uninterrupted run, the
// group "Remainders" holds, per dataset file suffix (p, eta, vel_X, vel_Y,
// sal, heat, Flux1 ..., held, dpx, ...), what each cell's value loses in the
// file: value - (the value as the reader takes it from the file).  For the
// currents, which their file holds in world axes, that is the value the
// reader turns back into the grid's axes from the file's two rounded
// components.  The two are within a factor of two of each other, so the
// difference is exact in single precision and the reader's sum gives the
// value back bit for bit.  A file without the group is read at the file's
// digits.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "hot_start/hot_carry.h"
#include "hot_start/hot_lib.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

const std::string kStateHeader = "HOTSTART_STATE";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The file suffix of a carried dataset.
std::string suffix_of(const std::string& name) {
  static const std::map<std::string, std::string> fixed = {
      {"Water_Pressure_Gradient_X", "dpx"}, {"Water_Pressure_Gradient_Y", "dpy"},
      {"Held_Water_Depth", "held"},         {"Depth", "depth"},
      {"Dredge_Bed_Change", "dredgebed"},   {"Bed_Remainder", "zbrem"}};
  const auto f = fixed.find(name);
  if (f != fixed.end()) return f->second;
  const std::string btk = "Total_Load_Correction";
  if (name.rfind(btk, 0) == 0) return "btk" + name.substr(btk.size());
  return name;  // Flux1 ...
}

// What each value loses on its way through a dataset file: the value less
// the value as the reader takes it from the file; empty when nothing is lost.
std::vector<float> remainders(std::span<const float> v, const std::vector<float>& read) {
  std::vector<float> r(v.size(), 0.0f);
  bool any = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float d = v[i] - read[i];
    if (std::isfinite(v[i]) && std::isfinite(d) && d != 0.0f) {
      r[i] = d;
      any = true;
    }
  }
  if (!any) r.clear();
  return r;
}

std::vector<float> written_remainders(std::span<const float> v) {
  std::vector<float> read(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) read[i] = std::isfinite(v[i]) ? dek_as_written(v[i]) : v[i];
  return remainders(v, read);
}

const std::string kRemainders = "Remainders";
// The most a value written to six significant digits loses, relative to the
// value (half a unit of the sixth digit, with room for the currents' turn to
// world axes and back).
constexpr float kMostLost = 2.0e-5f;

struct Property {
  bool integer = false;
  std::vector<double> values;
  std::vector<int> lines;  // of each value in the file
};
using Group = std::map<std::string, Property>;

class TextGroupSink : public HotGroupSink {
 public:
  explicit TextGroupSink(std::vector<std::string>& lines) : lines_(lines) {}
  ~TextGroupSink() override { lines_.push_back("ENDGROUP"); }
  TextGroupSink(const TextGroupSink&) = delete;
  TextGroupSink& operator=(const TextGroupSink&) = delete;
  void ints(const std::string& name, const std::vector<int>& v) override {
    if (v.empty()) return;
    lines_.push_back("INTEGER \"" + name + "\" " + std::to_string(v.size()));
    for (int x : v) lines_.push_back("  " + std::to_string(x));
  }
  void floats(const std::string& name, const std::vector<float>& v) override {
    if (v.empty()) return;
    lines_.push_back("REAL \"" + name + "\" " + std::to_string(v.size()));
    char buf[32];
    for (float x : v) {
      std::snprintf(buf, sizeof buf, "  %.8E", static_cast<double>(x));
      lines_.push_back(buf);
    }
  }

 private:
  std::vector<std::string>& lines_;
};

class SupSink : public HotCarrySink {
 public:
  SupSink(Model& m, const std::string& stage) : m_(m), stage_(stage), n_(dek_count(m)) {}
  void field(const std::string& name, const Array<float>& values, const std::string&) override {
    if (name == "Wet") return;  // one of the form's own datasets
    WRITE_SCAL_DAT_FILE(m_, stage_, name, suffix_of(name), dek_values(values, n_), DekFile::hot_start);
    remainder(suffix_of(name), values);
  }
  // Keeps what the dataset file of this suffix loses of the values.
  void remainder(const std::string& suffix, const Array<float>& values) {
    auto r = written_remainders(dek_values(values, n_));
    if (!r.empty()) remainders_.emplace_back(suffix, std::move(r));
  }
  // The same for the currents, which their file holds in world axes: what
  // each component loses against the reader's turn back to the grid's axes.
  void current_remainders(const Array<float>& u, const Array<float>& v) {
    const DekAxes axes = dek_axes(m_);
    std::vector<float> ru(static_cast<std::size_t>(n_)), rv(ru.size());
    for (int i = 1; i <= n_; ++i) {
      float x = 0.0f, y = 0.0f;
      dek_to_world(axes, u(i), v(i), x, y);
      auto& a = ru[static_cast<std::size_t>(i - 1)];
      auto& b = rv[static_cast<std::size_t>(i - 1)];
      if (std::isfinite(x) && std::isfinite(y)) dek_to_grid(axes, dek_as_written(x), dek_as_written(y), a, b);
      else a = u(i), b = v(i);
    }
    for (auto& [suffix, values, read] : {std::tuple{"vel_X", &u, &ru}, std::tuple{"vel_Y", &v, &rv}}) {
      auto r = remainders(dek_values(*values, n_), *read);
      if (!r.empty()) remainders_.emplace_back(suffix, std::move(r));
    }
  }
  void vector(const std::string& name, const Array<float>& x, const Array<float>& y, const std::string& u) override {
    field(name + "_X", x, u);
    field(name + "_Y", y, u);
  }
  std::unique_ptr<HotGroupSink> group(const std::string& name) override {
    lines_.push_back("GROUP \"" + name + "\"");
    return std::make_unique<TextGroupSink>(lines_);
  }
  // The state file, listed in the staged super file.
  void finish() {
    if (!remainders_.empty()) {
      auto g = group(kRemainders);
      for (const auto& [suffix, r] : remainders_) g->floats(suffix, r);
    }
    const std::string file = stage_ + "_state.txt";
    std::ofstream out(file, std::ios::trunc);
    out << kStateHeader << '\n';
    for (const auto& l : lines_) out << l << '\n';
    out.close();
    if (!out) DIAG_PRINT_ERROR(m_, "Could not write the file: " + file);
    std::ofstream sup(stage_ + ".sup", std::ios::app);
    sup << "STATE   \"" << file << "\"\n";
    sup.close();
    if (!sup) DIAG_PRINT_ERROR(m_, "Could not write the file: " + stage_ + ".sup");
  }

 private:
  Model& m_;
  std::string stage_;
  int n_;
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, std::vector<float>>> remainders_;
};

[[noreturn]] void state_error(Model& m, const std::string& file, int line, const std::string& text,
                              const std::string& why) {
  DIAG_PRINT_ERROR(m, "Invalid line in the hot-start state file: " + file,
                   "  Line " + std::to_string(line) + ": " + text.substr(0, 100), "  " + why);
}

// The groups of a state file.
std::map<std::string, Group> read_state_file(Model& m, const std::string& file) {
  std::vector<std::string> text;
  std::string problem;
  if (!read_text_lines(file, text, &problem))
    diag_file_error(m, problem, "Could not open the hot-start state file: " + file);
  std::map<std::string, Group> groups;
  Group* group = nullptr;
  Property* prop = nullptr;
  long left = 0;  // values still to come of the property
  bool header = false;
  int nline = 0;
  std::string line, opened;
  for (const auto& l : text) {
    ++nline;
    line = l;
    if (rtrim(line).empty()) continue;
    ListReader r(line);
    if (left > 0) {
      if (prop->integer) {
        int v = 0;
        if (!r(v)) state_error(m, file, nline, line, "An integer value is expected here.");
        prop->values.push_back(v);
      } else {
        double v = 0.0;
        if (!r(v) || !(std::fabs(v) <= std::numeric_limits<float>::max()))
          state_error(m, file, nline, line, "A real value (single precision) is expected here.");
        prop->values.push_back(v);
      }
      std::string more;
      if (r.read(more) == ReadStatus::ok) state_error(m, file, nline, line, "One value to a line.");
      prop->lines.push_back(nline);
      --left;
      continue;
    }
    std::string key;
    r.read(key);
    if (!header) {
      if (key != kStateHeader) state_error(m, file, nline, line, "The file begins with " + kStateHeader + ".");
      header = true;
      continue;
    }
    std::string name, more;
    if (key == "GROUP") {
      if (group != nullptr) state_error(m, file, nline, line, "Group " + opened + " has no ENDGROUP before it.");
      if (!ListReader::succeeded(r.read(name)) || name.empty())
        state_error(m, file, nline, line, "A group name is expected after GROUP.");
      if (groups.count(name) != 0) state_error(m, file, nline, line, "Group " + name + " stands twice.");
      group = &groups[name];
      opened = name;
    } else if (key == "ENDGROUP") {
      if (group == nullptr) state_error(m, file, nline, line, "ENDGROUP without a GROUP.");
      group = nullptr;
    } else if (key == "REAL" || key == "INTEGER") {
      long count = 0;
      if (group == nullptr) state_error(m, file, nline, line, "A property stands outside a group.");
      if (!ListReader::succeeded(r.read(name)) || name.empty() || !r(count) || count < 1 || count > 100000000)
        state_error(m, file, nline, line, key + " is followed by the property's name and its count of values (1 or more).");
      if (group->count(name) != 0) state_error(m, file, nline, line, "Property " + name + " stands twice.");
      prop = &(*group)[name];
      prop->integer = key == "INTEGER";
      left = count;
    } else {
      state_error(m, file, nline, line, "GROUP, REAL, INTEGER or ENDGROUP is expected here.");
    }
    if (key != "REAL" && key != "INTEGER" && key != "GROUP" && r.read(more) == ReadStatus::ok)
      state_error(m, file, nline, line, "Nothing more is expected on this line.");
  }
  if (!header) DIAG_PRINT_ERROR(m, "The hot-start state file is empty: " + file);
  if (left > 0)
    DIAG_PRINT_ERROR(m, "The hot-start state file ends inside a property: " + file,
                     "  " + std::to_string(left) + " values of it are missing.");
  if (group != nullptr) DIAG_PRINT_ERROR(m, "The hot-start state file ends inside group " + opened + ": " + file);
  return groups;
}

class TextGroupSource : public HotGroupSource {
 public:
  TextGroupSource(Model& m, const std::string& file, const std::string& name, const Group& g)
      : m_(m), file_(file), name_(name), g_(g) {}
  std::vector<int> ints(const std::string& name, int n) override {
    std::vector<int> v;
    for (double x : values(name, n, true)) v.push_back(static_cast<int>(x));
    return v;
  }
  std::vector<float> floats(const std::string& name, int n) override {
    std::vector<float> v;
    for (double x : values(name, n, false)) v.push_back(static_cast<float>(x));
    return v;
  }
  [[noreturn]] void refuse(const std::string& name, const std::string& what, int item = 0) override {
    const auto p = g_.find(name);
    if (item < 1 || p == g_.end() || item > static_cast<int>(p->second.lines.size())) fail(name, what);
    const auto k = static_cast<std::size_t>(item - 1);
    DIAG_PRINT_ERROR(m_, "Invalid value in the hot-start state file: " + file_,
                     "  Line " + std::to_string(p->second.lines[k]) + ": " + in_number_text(p->second.values[k]),
                     "  Group " + name_ + ", property " + name + ", value " + std::to_string(item) + ": " + what + ".");
  }

 private:
  std::vector<double> values(const std::string& name, int n, bool integer) {
    if (n <= 0) return {};
    const auto p = g_.find(name);
    if (p == g_.end()) fail(name, "is missing");
    if (p->second.integer != integer) fail(name, integer ? "holds reals where integers are expected" : "holds integers where reals are expected");
    const int have = static_cast<int>(p->second.values.size());
    if (have != n)
      fail(name, "holds " + std::to_string(have) + " values where this run's cards give " + std::to_string(n));
    return p->second.values;
  }
  [[noreturn]] void fail(const std::string& name, const std::string& what) {
    DIAG_PRINT_ERROR(m_, "The hot-start file does not fit this run: " + file_,
                     "  Group " + name_ + ", property " + name + " " + what + ".");
  }
  Model& m_;
  std::string file_, name_;
  const Group& g_;
};

// The state a super file lists.
class SupSource : public HotCarrySource {
 public:
  SupSource(Model& m, const std::string& supfile) : m_(m) {
    for (const auto& e : hot_sup_lines(m, supfile)) {
      if (e.keyword == "DATA") data_.push_back(e.path);
      else state_ = e.path;
    }
  }
  bool field(const std::string& name, Array<float>& into) override {
    const std::string tail = "_" + suffix_of(name) + ".dat";
    std::string path;
    for (const auto& p : data_)
      if (ends_with(p, tail)) path = p;
    if (path.empty()) return false;
    const std::string problem = "Problem reading " + name + " from " + path;
    if (!file_exists(path)) DIAG_PRINT_ERROR(m_, problem);
    int nscal = 0, nvec = 0;
    std::vector<SCALDATTYPE> scal;
    std::vector<VECDATTYPE> vec;
    READ_DAT(m_, path, nscal, scal, nvec, vec);
    if (nscal != 1 || nvec != 0) DIAG_PRINT_ERROR(m_, problem, "  The file must hold one scalar dataset.");
    const int n = dek_count(m_);
    if (scal[0].nd != n || scal[0].ntimes < 1)
      DIAG_PRINT_ERROR(m_, "Invalid initial conditions size", "  Size of dataset does not match grid.", "  File: " + path,
                       "  Values per time step: " + std::to_string(scal[0].nd) + ", cells of the grid: " +
                           std::to_string(n) + ", time steps: " + std::to_string(scal[0].ntimes));
    hot_sup_check_values(m_, path, scal[0], 1);
    if (m_.hot.ictime >= 0.0f) hot_sup_check_time(m_, scal[0], path);
    for (int i = 1; i <= n; ++i) {
      const float v = scal[0].val(i, scal[0].ntimes);
      if (!std::isfinite(v))
        DIAG_PRINT_ERROR(m_, problem, "  Value " + std::to_string(i) + " of the last time step is not a finite number.");
      into(i) = v;
    }
    add_remainder(suffix_of(name), into);
    return true;
  }
  // Adds what the dataset file of this suffix lost, when the state file
  // keeps it.  A remainder beyond what the file's six digits can lose of the
  // value it holds (for a current, of the sum of its two components' sizes:
  // other is the second component) stops the run.
  void add_remainder(const std::string& suffix, Array<float>& into, const Array<float>* other = nullptr) {
    if (group(kRemainders) == nullptr) return;
    const auto& g = groups_.at(kRemainders);
    if (g.count(suffix) == 0) return;
    const int n = dek_count(m_);
    TextGroupSource source(m_, state_, kRemainders, g);
    const auto r = source.floats(suffix, n);
    for (int i = 1; i <= n; ++i) {
      const float d = r[static_cast<std::size_t>(i - 1)];
      const float size = std::fabs(into(i)) + (other != nullptr ? std::fabs((*other)(i)) : 0.0f);
      if (!(std::fabs(d) <= kMostLost * size + std::numeric_limits<float>::min()))
        source.refuse(suffix, "more than the six digits of the dataset file can lose of its value " +
                                  in_number_text(into(i)), i);
      into(i) += d;
    }
  }
  bool vector(const std::string& name, Array<float>& x, Array<float>& y) override {
    Array<float> wx = x, wy = y;
    if (!field(name + "_X", wx) || !field(name + "_Y", wy)) return false;
    x = wx;
    y = wy;
    return true;
  }
  std::unique_ptr<HotGroupSource> group(const std::string& name) override {
    if (state_.empty()) return nullptr;
    if (!read_) {
      groups_ = read_state_file(m_, state_);
      read_ = true;
    }
    const auto g = groups_.find(name);
    if (g == groups_.end()) return nullptr;
    return std::make_unique<TextGroupSource>(m_, state_, name, g->second);
  }
  std::string where(const std::string& name) const override { return name; }
  bool wet_read() const override { return m_.hot.hotwetread; }
  bool flux_read() const override { return m_.hot.hotfluxread; }

 private:
  Model& m_;
  std::vector<std::string> data_;
  std::string state_;
  bool read_ = false;
  std::map<std::string, Group> groups_;
};

}  // namespace

void hot_write_sup_carried(Model& m, const std::string& stage) {
  SupSink sink(m, stage);
  // The form's own datasets, written before.
  const auto& flow = m.flow;
  sink.remainder("p", flow.p);
  sink.remainder("eta", flow.eta);
  sink.current_remainders(flow.u, flow.v);
  if (m.sal.saltrans) sink.remainder("sal", m.sal.sal);
  if (m.heat.heattrans) sink.remainder("heat", m.heat.heat);
  hot_write_carried(m, sink);
  sink.finish();
}

void hot_read_sup_carried(Model& m, const std::string& supfile) {
  SupSource src(m, supfile);
  hot_read_carried(m, src, supfile);
  // The form's own datasets (and the face fluxes, which it reads as its
  // own): what their files lost.
  auto& flow = m.flow;
  if (m.hot.hotpresread) src.add_remainder("p", flow.p);
  if (m.hot.hotwseread) src.add_remainder("eta", flow.eta);
  if (m.hot.hotvelread) {
    src.add_remainder("vel_X", flow.u, &flow.v);
    src.add_remainder("vel_Y", flow.v, &flow.u);
  }
  if (m.sal.saltrans && m.sal.sal.allocated()) src.add_remainder("sal", m.sal.sal);
  if (m.heat.heattrans && m.heat.heat.allocated()) src.add_remainder("heat", m.heat.heat);
  if (m.hot.hotfluxread) {
    Array<float> f(m.geo.ncellsD);
    for (int k = 1; k <= m.geo.nmaxfaces; ++k) {
      for (int i = 1; i <= m.geo.ncellsD; ++i) f(i) = flow.flux(k, i);
      src.add_remainder("Flux" + std::to_string(k), f);
      for (int i = 1; i <= m.geo.ncellsD; ++i) flow.flux(k, i) = f(i);
    }
  }
}

}  // namespace zeb
