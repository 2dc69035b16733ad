// Observation cells: plain time series at listed cells, one text file per
// variable of the four lists, each list at its own increment.
//
//   list 1 Time_Series      u, v, eta, velpro (quasi-3D profiles only)
//   list 2 Flow_Rate        Qx = u h, Qy = v h  [m^2/s]
//   list 3 Transport        Csus, qtx, qty (sediment), sal (salinity), Csuspro (header only)
//   list 4 Bed_Composition  bed: one row per grain class, top-layer fractions
//
//   <flowpath><case>_<var>.txt:  "% time(hrs)" and the cells' full-grid numbers
//                                (I10, 255 a line), then rows " " F11.4 time [h]
//                                and " " 1PE11.4 per cell (255 a line)
//
// Values are taken as held, in local grid axes (nothing is rotated), and only
// at the listed cells.  A continued run goes on in its files: the rows up to
// its start stay, later ones (of an earlier, longer run) go.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kObsPerLine = 255;  // cells a line, in the header and in rows

std::string header_text(const OBS_CELL_TYPE& o) {
  std::string s;
  for (int c = 0; c < o.ncells; ++c) {
    if (c % kObsPerLine == 0) {
      if (c > 0) s += '\n';
      s += "% time(hrs)";
    }
    s += fmt_i(o.cells[c], 10);
  }
  if (o.ncells == 0) s += "% time(hrs)";
  s += '\n';
  return s;
}

std::string row_head(const Model& m) { return " " + fmt_f(m.com.timehrs, 11, 4); }

void append_row(Model& m, int k, int j, std::span<const float> values) {
  SeriesFile f(m, m.out.obscell[k].files[j - 1], "a");
  f.put(out_series_row(row_head(m), values, kObsPerLine));
  f.close();
}

template <class Value>
std::vector<float> at_cells(const OBS_CELL_TYPE& o, Value value) {
  std::vector<float> v(static_cast<std::size_t>(o.ncells));
  for (int c = 0; c < o.ncells; ++c) v[c] = value(o.cells[c]);
  return v;
}

// The active number of full-grid cell id, 0 when it is not an active cell.
int active_cell(const GEO_DEF& geo, int id) {
  if (geo.ncellpoly > 0 || !geo.mapfull2act.allocated()) return (id >= 1 && id <= geo.ncells) ? id : 0;
  if (id < 1 || id > geo.ncellsfull || id < geo.mapfull2act.lbound(1) || id > geo.mapfull2act.ubound(1)) return 0;
  const int a = geo.mapfull2act(id);
  return (a >= 1 && a <= geo.ncells) ? a : 0;
}

}  // namespace

bool obs_var_written(const Model& m, int k, int j) {
  if (k != 3) return true;
  const std::string& v = m.out.obscell[3].vars[j - 1];
  if (v == "Csus" || v == "qtx" || v == "qty") return m.sed.sedtrans;
  if (v == "sal") return m.sal.saltrans;
  return true;
}

void OBS_CELL_INIT(Model& m) {
  auto& out = m.out;
  const auto& geo = m.geo;
  const std::string stem = m.run.flowpath + m.run.casename;

  // Grain classes and bed fractions exist only with sediment transport.
  if (out.obscell[4].on && !m.sed.sedtrans) {
    DIAG_PRINT_WARNING(m, "The bed-composition observation cells are switched off:",
                       "  bed composition needs sediment transport, which this run does not simulate.");
    out.obscell[4].on = false;
  }
  for (int k = 1; k <= 4; ++k) {
    OBS_CELL_TYPE& o = out.obscell[k];
    o.lastrow = -1;
    if (!o.on) {
      o.increment = -1.0f;
      continue;
    }
    if (o.increment < m.com.dtime0) o.increment = static_cast<float>(m.com.dtime0);
    o.files.resize(static_cast<std::size_t>(o.nvar));
    for (int j = 1; j <= o.nvar; ++j) o.files[j - 1] = stem + "_" + std::string(trim(o.vars[j - 1])) + ".txt";
    // Every listed cell must be an active cell of the grid.
    for (int c = 0; c < o.ncells; ++c) {
      if (active_cell(geo, o.cells[c]) == 0) {
        const int nmax = geo.ncellpoly > 0 ? geo.ncells : geo.ncellsfull;
        DIAG_PRINT_ERROR(m, "Observation cell " + std::to_string(o.cells[c]) + " of the list " + o.name +
                                " is not an active cell of the grid.",
                         "  Card file: " + m.run.ctlfile,
                         "  Listed cells are numbered 1 to " + std::to_string(nmax) + " and must not be land.");
      }
    }
  }
  bool any = false;
  for (int k = 1; k <= 4; ++k) {
    const OBS_CELL_TYPE& o = out.obscell[k];
    if (!o.on) continue;
    any = true;
    const std::string header = header_text(o);
    for (int j = 1; j <= o.nvar; ++j) {
      if (!obs_var_written(m, k, j) || out_series_continues(m, o.files[j - 1])) continue;
      SeriesFile f(m, o.files[j - 1], "w");
      f.put(header);
      f.close();
    }
  }
  out.write_obscells = any;
  for (int k = 1; k <= 4; ++k) {
    OBS_CELL_TYPE& o = out.obscell[k];
    if (!o.on) continue;
    for (int c = 0; c < o.ncells; ++c) o.cells[c] = active_cell(geo, o.cells[c]);
  }
}

void obs_cell_resume(Model& m) {
  auto& out = m.out;
  if (!out.write_obscells) return;
  const double start = m.com.timehrs;
  for (int k = 1; k <= 4; ++k) {
    OBS_CELL_TYPE& o = out.obscell[k];
    if (!o.on) continue;
    const std::size_t lines = static_cast<std::size_t>(std::max(1, (o.ncells + kObsPerLine - 1) / kObsPerLine));
    for (int j = 1; j <= o.nvar; ++j) {
      if (!obs_var_written(m, k, j)) continue;
      const bool profile = k == 1 && j == 4;  // one line per cell, each with its time
      out_series_resume(m, o.files[j - 1], lines, profile ? 1 : lines, start);
    }
    // The row at the start time is the earlier run's.
    const double n = std::round(m.com.timesec / o.increment);
    if (o.increment > 0.0f && std::fabs(m.com.timesec - n * o.increment) < 0.5) o.lastrow = static_cast<long>(n);
  }
}

void WRITE_OBS_VAR(Model& m, int k, int j, const Array<float>& values) {
  append_row(m, k, j, at_cells(m.out.obscell[k], [&](int i) { return values(i); }));
}

void WRITE_OBS_VELPRO(Model& m) {
  const auto& flow = m.flow;
  const OBS_CELL_TYPE& o = m.out.obscell[1];
  const int nlay = m.q3d.nq3dlay;
  SeriesFile f(m, o.files[3], "a");
  Q3dProfile prof;
  for (int c = 0; c < o.ncells; ++c) {
    const int i = o.cells[c];
    prof.a.assign(static_cast<std::size_t>(nlay), 0.0f);
    prof.b.assign(static_cast<std::size_t>(nlay), 0.0f);
    Q3D_VELPRO(m, i, nlay, m.q3d.q3dsig, prof);
    std::string s = " " + fmt_f(m.com.timehrs, 9, 3) + " " + fmt_i(prof.code, 3);
    for (const float v : {flow.h(i), flow.u(i), flow.v(i), flow.us(i), flow.vs(i)}) s += " " + fmt_pe(v, 11, 4);
    for (const float v : prof.par) s += " " + fmt_pe(v, 11, 4);
    for (int l = 0; l < nlay; ++l) s += " " + fmt_pe(prof.a[l], 11, 4) + " " + fmt_pe(prof.b[l], 11, 4);
    f.line(s);
  }
  f.close();
}

void WRITE_OBS_CELL(Model& m) {
  auto& out = m.out;
  const auto& flow = m.flow;
  const auto& sed = m.sed;
  for (int k = 1; k <= 4; ++k) {
    OBS_CELL_TYPE& o = out.obscell[k];
    if (!o.on || !out_row_due(m.com.timesec, o.increment, o.lastrow)) continue;
    switch (k) {
      case 1:
        append_row(m, 1, 1, at_cells(o, [&](int i) { return flow.u(i); }));
        append_row(m, 1, 2, at_cells(o, [&](int i) { return flow.v(i); }));
        append_row(m, 1, 3, at_cells(o, [&](int i) { return flow.eta(i); }));
        if (m.q3d.q3dmode) WRITE_OBS_VELPRO(m);
        break;
      case 2:
        append_row(m, 2, 1, at_cells(o, [&](int i) { return flow.u(i) * flow.h(i); }));
        append_row(m, 2, 2, at_cells(o, [&](int i) { return flow.v(i) * flow.h(i); }));
        break;
      case 3:
        if (sed.sedtrans) {
          append_row(m, 3, 1,
                     at_cells(o, [&](int i) { return static_cast<float>(flow.iwet(i)) * sed.Ct(i) * sed.rs(i); }));
          append_row(m, 3, 2, at_cells(o, [&](int i) { return sed.qtx(i); }));
          append_row(m, 3, 3, at_cells(o, [&](int i) { return sed.qty(i); }));
        }
        if (m.sal.saltrans) append_row(m, 3, 4, at_cells(o, [&](int i) { return m.sal.sal(i); }));
        break;
      case 4:
        for (int n = 1; n <= sed.nsed; ++n) append_row(m, 4, 1, at_cells(o, [&](int i) { return sed.pbk(i, n, 1); }));
        break;
    }
  }
}

}  // namespace zeb
