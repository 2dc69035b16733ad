// Shared helpers of the input-reader tests: a model whose messages go to a
// log in a fresh directory (the screen is captured), the lines of the error
// that stopped a call, and small writers of the exchange layouts that the
// model's own writers produce (DEK ASCII datasets, time series, curves and
// text column files), used to build fixtures and round trips.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "main/drivers.h"
#include "support/run_program.h"

namespace zeb::test {

struct QuietModel {
  Model m;
  std::string dir;
  explicit QuietModel(const std::string& name) : dir(fresh_dir(name)) {
    m.run.dgfile = dir + "/ZEB_DIAG.txt";
    ::testing::internal::CaptureStdout();
  }
  ~QuietModel() {
    const std::string screen = ::testing::internal::GetCapturedStdout();
    if (::testing::Test::HasFailure()) std::printf("%s", screen.c_str());
  }
  QuietModel(const QuietModel&) = delete;
  QuietModel& operator=(const QuietModel&) = delete;

  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string write(const std::string& name, const std::string& text) const {
    write_file(path(name), text);
    return path(name);
  }
  std::vector<std::string> log() const { return read_lines(m.run.dgfile); }

  // Writes case.zbcards from the lines and reads it as a run does.
  void read_cards(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write("case.zbcards", text);
    m.run.flowpath = dir + "/";
    m.run.ctlfile = dir + "/case.zbcards";
    m.run.advfile = dir + "/advanced.zbcards";
    read_card_files(m);
  }

  // Runs the call, which must stop the run; returns the lines of the error
  // from its "ERROR: " line on, as the log holds them.
  template <class F>
  std::vector<std::string> stop_lines(F&& call) {
    const std::size_t before = log_size();
    bool stopped = false;
    try {
      call();
    } catch (const RunStopped&) {
      stopped = true;
    }
    EXPECT_TRUE(stopped) << "the call did not stop the run";
    std::vector<std::string> lines = log();
    std::vector<std::string> out;
    for (std::size_t k = before; k < lines.size(); ++k)
      if (!out.empty() || lines[k].rfind(" ERROR: ", 0) == 0) out.push_back(lines[k]);
    return out;
  }
  // Lines of the warnings written by the call.
  template <class F>
  std::vector<std::string> new_log_lines(F&& call) {
    const std::size_t before = log_size();
    call();
    std::vector<std::string> lines = log();
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(before, lines.size())), lines.end());
  }

 private:
  std::size_t log_size() const { return log().size(); }
};

// ---- A mesh held in memory ---------------------------------------------------------

// Five nodes; element 1 the triangle (1, 2, 3), element 2 the quadrilateral
// (1, 3, 4, 5); one dummy cell.  Full-grid values are node values here.
inline void tiny_mesh(Model& m) {
  auto& geo = m.geo;
  geo.igridtype = 2;
  geo.ncellpoly = 2;
  geo.ncells = 2;
  geo.ncellsD = 3;
  geo.nnodes = geo.ncellsfull = 5;
  geo.ncface.allocate(3);
  geo.ncface(1) = 3;
  geo.ncface(2) = 4;
  geo.ncface(3) = 1;
  geo.cell2node.allocate(4, 3);
  const int nodes[2][4] = {{1, 2, 3, 0}, {1, 3, 4, 5}};
  for (int c = 1; c <= 2; ++c)
    for (int k = 1; k <= geo.ncface(c); ++k) geo.cell2node(k, c) = nodes[c - 1][k - 1];
}

// ---- DEK ASCII dataset layout -------------------------------------------------

// One step of a DEK dataset: its time, its values (nd scalars, or nd x then nd
// y components) and, when given, one status flag per value.
struct DekStep {
  double time = 0.0;
  std::vector<float> v1;     // values, or x components
  std::vector<float> v2;     // y components (vectors)
  std::vector<int> flags;    // empty: the step line carries status 0
};

// -999 as fixed 12.0: Fortran writes the point even without decimals.
inline const std::string kDekMissing = "       -999.";

inline std::string dek_value_line(float v) { return std::isnan(v) ? kDekMissing : fmt_pe(v, 12, 5); }

// A dataset block in the writer's layout: header, steps, and one final ENDDS.
inline std::string dek_block(bool vector, const std::string& name, double reftime, const std::vector<DekStep>& steps,
                             bool file_header = true) {
  const int nd = steps.empty() ? 0 : static_cast<int>(steps.front().v1.size());
  std::string s;
  if (file_header) s += "DATASET\nOBJTYPE \"scat2d\"\n";
  s += vector ? "BEGVEC\nVECTYPE 0\n" : "BEGSCL\n";
  s += "OBJID " + fmt_i(17255, 5) + "\n";
  s += "ND " + fmt_i(nd, 6) + "\n";
  s += "NC " + fmt_i(nd, 6) + "\n";
  s += "NAME \"" + name + "\"\n";
  s += "RT_JULIAN " + fmt_f(reftime, 15, 3) + "\n";
  s += "TIMEUNITS hours\n";
  for (const auto& st : steps) {
    s += "TS " + fmt_i(st.flags.empty() ? 0 : 1, 1) + " " + fmt_f(st.time, 12, 4) + "\n";
    for (int f : st.flags) s += fmt_i(f, 1) + "\n";
    for (std::size_t i = 0; i < st.v1.size(); ++i) {
      if (!vector) {
        s += dek_value_line(st.v1[i]) + "\n";
      } else if (std::isnan(st.v1[i])) {
        s += kDekMissing + kDekMissing + "\n";
      } else {
        s += fmt_pe(st.v1[i], 12, 5) + " " + fmt_pe(st.v2[i], 12, 5) + "\n";
      }
    }
  }
  s += "ENDDS\n";
  return s;
}

// ---- Time-series, curve and text column layouts -------------------------------

// "TIME_SERIES", the header line, then rows of the time (fixed 13.3), a blank
// and the values (fixed 11.4 each).
inline std::string tsd_text(const std::string& title, const std::string& name, int nvar, int nrows,
                            const std::string& date, const std::vector<std::vector<float>>& rows,
                            bool keyword = true) {
  std::string s = keyword ? "TIME_SERIES\n" : "";
  s += "\"" + title + "\"  \"" + name + "\"  " + fmt_i(nvar + 1, 6) + "  " + fmt_i(nrows, 6) + "  \"" + date + "\"\n";
  for (const auto& r : rows) {
    s += fmt_f(r[0], 13, 3) + " ";
    for (std::size_t k = 1; k < r.size(); ++k) s += fmt_f(r[k], 11, 4);
    s += "\n";
  }
  return s;
}

inline std::string fixed_trimmed(float v, int d) {
  std::string t = fmt_f(v, 10, d);
  return t.substr(t.find_first_not_of(' '));
}

// "XYS 2 n """, then one "x y" line per point (fixed 10.2, leading blanks off).
inline std::string xys_text(const std::vector<float>& x, const std::vector<float>& y) {
  std::string s = "XYS 2 " + std::to_string(x.size()) + " \"\"\n";
  for (std::size_t i = 0; i < x.size(); ++i) s += fixed_trimmed(x[i], 2) + " " + fixed_trimmed(y[i], 2) + "\n";
  return s;
}

// The count line, then 25 values (or pairs) to a line, scientific 10.3 each,
// two blanks after each but the last of a line.
inline std::string column_text(const std::vector<float>& a, const std::vector<float>* b = nullptr) {
  std::string s = std::to_string(a.size()) + " " + (b ? "2" : "1") + "     !Number of cells, Number of dimensions\n";
  for (std::size_t i = 0; i < a.size(); ++i) {
    s += fmt_e(a[i], 10, 3);
    if (b) s += " " + fmt_e((*b)[i], 10, 3);
    s += (i + 1) % 25 == 0 || i + 1 == a.size() ? "\n" : "  ";
  }
  return s;
}

}  // namespace zeb::test
