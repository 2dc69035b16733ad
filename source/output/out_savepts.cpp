// Save points: time series of the five groups (HYDRO, SEDIMENT, SALINITY,
// WAVES, Morhology) at named points, each group at its own interval.
//
//   <flowpath><case>.spx            index: the label and every variable file
//   <flowpath><case>_<var>.sp       one per variable: header, then rows
//                                    " " 1PE11.4 time [h] "  " then " " 1PE11.4
//                                    per point (vectors: x, y of each point,
//                                    1000 values a line), closed by
//                                    SCALAR_TS_END / VECTOR_TS_END
//
// A point takes the active cell whose centre is nearest (world centres on
// Cartesian and telescoping grids).  Vectors are written in world axes,
// rotated from the local grid axes by the azimuth a (single precision):
//   X = p cos a - q sin a,   Y = p sin a + q cos a.
// Only the points' cells are sampled and rotated: the cost of a row is in
// proportion to the points, not the grid.
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kSavePtPerLine = 1000;  // values a line after the time

std::string key(std::string_view k) { return pad_to(k, 20); }
std::string two(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

std::string date_text(int year, int month, int day, int hour, int minute) {
  return fmt_i(year, 4) + "-" + two(month) + "-" + two(day) + " " + two(hour) + ":" + two(minute);
}

std::string quoted_label(const Model& m) { return "\"" + std::string(trim(m.out.savept_label)) + "\""; }

// The projection texts a header carries: blank in a cold start (the grid's
// own texts are left as they are), the grid's in a continued run.
struct HeaderProjection {
  std::string horiz, vert;
};
HeaderProjection header_projection(const Model& m) {
  if (m.hot.coldstart) return {};
  return {std::string(trim(m.geo.projhtext)), std::string(trim(m.geo.projvtext))};
}

float rad(const Model& m) { return m.geo.azimuth * 0.017453292f; }

void append_row(Model& m, int g, int j, std::span<const float> values) {
  const SAVE_PT_GROUP& s = m.out.savept[g];
  const std::string head = " " + fmt_pe(m.com.timehrs, 11, 4) + "  ";
  SeriesFile f(m, s.files[j - 1], "a");
  f.put(out_series_row(head, values, kSavePtPerLine));
  f.close();
}

// Values of a cell field at the points of group g.
std::vector<float> at_points(const SAVE_PT_GROUP& s, const Array<float>& a) {
  std::vector<float> v(static_cast<std::size_t>(s.npts));
  for (int p = 0; p < s.npts; ++p) v[p] = a(s.ids[p]);
  return v;
}

// Local (p, q) pairs at the points, given per cell by `local`, rotated to
// world axes and scaled per cell by `scale` (1 when absent): x1, y1, x2, ...
template <class Local>
std::vector<float> world_pairs(const Model& m, const SAVE_PT_GROUP& s, Local local, const Array<float>* scale) {
  const float a = rad(m);
  const float ca = std::cos(a), sa = std::sin(a);
  std::vector<float> v(2 * static_cast<std::size_t>(s.npts));
  for (int p = 0; p < s.npts; ++p) {
    const int c = s.ids[p];
    const auto [lp, lq] = local(c);
    float wx = ca * lp - sa * lq;
    float wy = sa * lp + ca * lq;
    if (scale != nullptr) {
      wx *= (*scale)(c);
      wy *= (*scale)(c);
    }
    v[2 * p] = wx;
    v[2 * p + 1] = wy;
  }
  return v;
}

std::vector<float> component(const std::vector<float>& pairs, int which) {
  std::vector<float> v(pairs.size() / 2);
  for (std::size_t p = 0; p < v.size(); ++p) v[p] = pairs[2 * p + which];
  return v;
}

void create_with_header(Model& m, int g, int j) {
  SAVE_PT_GROUP& s = m.out.savept[g];
  SeriesFile f(m, s.files[j - 1], "w");
  WRITE_SAVEPT_HEADER(m, f, s.npts, g, j);
  f.close();
}

}  // namespace

void WRITE_SAVEPT_HEADER(Model& m, SeriesFile& f, int npts, int g, int j) {
  const auto& com = m.com;
  const SAVE_PT_GROUP& s = m.out.savept[g];
  const HeaderProjection proj = header_projection(m);
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  const bool vector = s.kinds[j - 1] == 2;
  f.line(key("SAVE_POINT_OUTPUT") + std::string(trim(s.vars[j - 1])));
  f.line(key("REFERENCE_TIME") +
         date_text(com.startyear, com.startmonth, com.startday, com.starthour, com.startmin) + ":00 UTC");
  f.line(key("SAVE_POINT_LABEL") + quoted_label(m));
  f.line(key("CREATION_DATE") + date_text(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                          local.tm_min));
  f.line(pad_to("ZEB_VERSION", 19) + fmt_f(m.run.progversion, 5, 2) + "." + two(m.run.progrevision));
  f.line(key("HORIZ_PROJECTION") + proj.horiz);
  f.line(key("VERT_DATUM") + proj.vert);
  f.line(key("OUTPUT_INTERVAL") + fmt_f(s.interval, 0, 2) + " sec");
  f.line(key("TIME_UNITS") + "hrs");
  f.line(key("OUTPUT_UNITS") + pad_to(s.units[j - 1], 10));
  f.line(key("NUMBER_POINTS") + std::to_string(npts));
  f.line(" ");
  f.line("NAME_BEGIN");
  for (int p = 0; p < npts; ++p) f.line("  " + std::string(trim(s.names[p])));
  f.line("NAME_END");
  f.line(" ");
  f.line("XY_BEGIN");
  for (int p = 0; p < npts; ++p) f.line("  " + fmt_f(s.x[p], 12, 4) + " " + fmt_f(s.y[p], 12, 4));
  f.line("XY_END");
  f.line(" ");
  f.line(key("EXAMPLE_TS_OUTPUT:") + (vector ? "'<time>  [<u_value(i)> <v_value(i)> ,i=1," : "'<time>  [<value(i)> ,i=1,") +
         std::to_string(npts) + "]'");
  f.line(vector ? "VECTOR_TS_BEGIN    !Global space" : "SCALAR_TS_BEGIN");
}

int savept_nearest_cell(const Model& m, float x, float y) {
  const auto& geo = m.geo;
  const bool mesh = geo.ncellpoly > 0;
  const Array<float>& cx = mesh ? geo.x : geo.xglob;
  const Array<float>& cy = mesh ? geo.y : geo.yglob;
  float best = 1.0e10f;
  int cell = 1;
  for (int i = 1; i <= geo.ncells; ++i) {
    const float dx = x - cx(i), dy = y - cy(i);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < best) {
      best = d;
      cell = i;
    }
  }
  return cell;
}

void SAVE_POINT_INIT(Model& m) {
  auto& out = m.out;
  const auto& geo = m.geo;
  const std::string stem = m.run.flowpath + m.run.casename;

  for (int g = 1; g <= 5; ++g) {
    SAVE_PT_GROUP& s = out.savept[g];
    if (s.interval < m.com.dt) s.interval = m.com.dt;
    s.files.resize(static_cast<std::size_t>(s.nvar));
    for (int j = 1; j <= s.nvar; ++j) s.files[j - 1] = stem + "_" + std::string(trim(s.vars[j - 1])) + ".sp";
    if (!s.on) s.interval = -1.0f;
    s.lastrow = -1;
  }
  if (!m.sed.sedtrans) out.savept[2].on = false;
  if (!m.sed.sedtrans && !geo.bathyupdate) out.savept[5].on = false;
  if (!m.sal.saltrans) out.savept[3].on = false;
  if (!m.run.waveon) out.savept[4].on = false;

  if (m.hot.coldstart) {
    for (int g = 1; g <= 5; ++g)
      for (const auto& file : out.savept[g].files) setup_remove(m, file, "");
    SeriesFile index(m, stem + ".spx", "w");
    index.line("ZEB_FLOW_SAVE_PTS_FILENAMES");
    index.line(key("SAVE_POINT_LABEL") + quoted_label(m));
    for (int g = 1; g <= 5; ++g) {
      const SAVE_PT_GROUP& s = out.savept[g];
      if (!s.on) continue;
      for (int j = 1; j <= s.nvar; ++j) {
        index.line(pad_to(s.files[j - 1], 200));
        create_with_header(m, g, j);
      }
    }
    index.close();
  } else {
    for (int g = 1; g <= 5; ++g) {
      const SAVE_PT_GROUP& s = out.savept[g];
      if (!s.on) continue;
      for (int j = 1; j <= s.nvar; ++j)
        if (!file_exists(s.files[j - 1])) create_with_header(m, g, j);
    }
  }

  const bool mesh = geo.ncellpoly > 0;
  for (int g = 1; g <= 5; ++g) {
    SAVE_PT_GROUP& s = out.savept[g];
    if (!s.on) continue;
    for (int p = 0; p < s.npts; ++p) {
      const int cell = savept_nearest_cell(m, s.x[p], s.y[p]);
      const int number = mesh ? cell : geo.mapact2full(cell);
      const int card = s.ids[p];
      if (card >= 1 && card <= geo.ncells && card != number) {
        const float wx = mesh ? geo.x(cell) : geo.xglob(cell);
        const float wy = mesh ? geo.y(cell) : geo.yglob(cell);
        DIAG_PRINT_WARNING(m, "Specific cell ID for Save Point may be incorrect",
                           " Specified Cell ID: " + list_directed(card), " Calculated Cell ID: " + list_directed(number),
                           " Calculated Coordinates: " + list_directed(wx) + list_directed(wy) + " m");
      }
      s.ids[p] = cell;
    }
  }
}

void save_point_resume(Model& m) {
  const auto& out = m.out;
  if (!out.write_savepts) return;
  for (int g = 1; g <= 5; ++g) {
    const SAVE_PT_GROUP& s = out.savept[g];
    if (!s.on) continue;
    // The header: eleven keyword lines, a blank, the names and the
    // coordinates between their begin and end lines with a blank after each,
    // the example line and the begin line of the series.
    const std::size_t header = 20 + 2 * static_cast<std::size_t>(s.npts);
    for (int j = 1; j <= s.nvar; ++j) {
      const int values = s.npts * (s.kinds[j - 1] == 2 ? 2 : 1);
      const std::size_t lines = static_cast<std::size_t>(std::max(1, (values + kSavePtPerLine - 1) / kSavePtPerLine));
      out_series_resume(m, s.files[j - 1], header, lines, m.com.timehrs);
    }
  }
}

void WRITE_SAVEPT_SCALAR(Model& m, int g, int j, const Array<float>& values) {
  append_row(m, g, j, at_points(m.out.savept[g], values));
}

void WRITE_SAVEPT_VECTOR(Model& m, int g, int j, const Array<float>& x, const Array<float>& y) {
  const SAVE_PT_GROUP& s = m.out.savept[g];
  append_row(m, g, j, world_pairs(m, s, [&](int c) { return std::pair{x(c), y(c)}; }, nullptr));
}

void WRITE_SAVE_POINT(Model& m) {
  auto& out = m.out;
  const auto& com = m.com;
  const auto& flow = m.flow;
  const auto& sed = m.sed;
  const auto& wave = m.wave;
  const auto& geo = m.geo;
  if (!m.hot.coldstart && com.timehrs == m.hot.hotbegintime) return;

  for (int g = 1; g <= 5; ++g) {
    SAVE_PT_GROUP& s = out.savept[g];
    if (!s.on || !out_row_due(com.timesec, s.interval, s.lastrow)) continue;
    switch (g) {
      case 1: {
        WRITE_SAVEPT_SCALAR(m, 1, 1, flow.eta);
        const auto current = [&](int c) { return std::pair{flow.u(c) - flow.us(c), flow.v(c) - flow.vs(c)}; };
        append_row(m, 1, 2, world_pairs(m, s, current, nullptr));
        append_row(m, 1, 3, world_pairs(m, s, current, &flow.h));
        WRITE_SAVEPT_SCALAR(m, 1, 4, flow.h);
        break;
      }
      case 2: {
        if (!sed.sedtrans) break;
        std::vector<float> conc(static_cast<std::size_t>(s.npts));
        for (int p = 0; p < s.npts; ++p) {
          const int c = s.ids[p];
          conc[p] = static_cast<float>(flow.iwet(c)) * sed.Ct(c) * sed.rs(c);
        }
        append_row(m, 2, 1, conc);
        const std::vector<float> trans =
            world_pairs(m, s, [&](int c) { return std::pair{sed.qtx(c), sed.qty(c)}; }, nullptr);
        append_row(m, 2, 2, trans);
        append_row(m, 2, 3, component(trans, 0));
        append_row(m, 2, 4, component(trans, 1));
        break;
      }
      case 3:
        if (m.sal.saltrans) WRITE_SAVEPT_SCALAR(m, 3, 1, m.sal.sal);
        break;
      case 4:
        if (!m.run.waveon) break;
        WRITE_SAVEPT_SCALAR(m, 4, 1, wave.Whgt);
        WRITE_SAVEPT_SCALAR(m, 4, 2, wave.Wper);
        append_row(m, 4, 3, world_pairs(m, s, [&](int c) {
          return std::pair{wave.Whgt(c) * wave.wunitx(c), wave.Whgt(c) * wave.wunity(c)};
        }, nullptr));
        WRITE_SAVEPT_SCALAR(m, 4, 4, wave.wavediss);
        break;
      case 5: {
        std::vector<float> depth(static_cast<std::size_t>(s.npts));
        for (int p = 0; p < s.npts; ++p) depth[p] = -geo.zb(s.ids[p]);
        append_row(m, 5, 1, depth);
        if (sed.sedtrans) {
          std::vector<float> change(static_cast<std::size_t>(s.npts));
          for (int p = 0; p < s.npts; ++p) change[p] = geo.zb(s.ids[p]) - geo.zb0(s.ids[p]);
          append_row(m, 5, 2, change);
        }
        break;
      }
    }
  }
}

void SAVE_POINT_CLOSE(Model& m) {
  const auto& out = m.out;
  for (int g = 1; g <= 5; ++g) {
    const SAVE_PT_GROUP& s = out.savept[g];
    if (!s.on) continue;
    for (int j = 1; j <= s.nvar; ++j) {
      SeriesFile f(m, s.files[j - 1], "a");
      f.line(s.kinds[j - 1] == 2 ? "VECTOR_TS_END" : "SCALAR_TS_END");
      f.close();
    }
  }
}

}  // namespace zeb
