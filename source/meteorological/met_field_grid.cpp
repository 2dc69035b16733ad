// Set-up of the gridded wind and pressure fields: the field grid's points in
// the flow grid's projection, the quad and corner weights of every flow cell
// (kept in the cache file "Intpcoef_wndfl.bin" beside the field files), the
// record arrays, the open field files and the first evaluation.
//
// The cache is a little-endian sequential unformatted file:
//   record 1      int32 version (5)
//   record 2      int32 ncells, ncellsD, nrow, ncol
//   record 3      the fingerprint: nrow, ncol, ytop, xleft, dy, dx; the field
//                 and flow grid projections; FNV-1a checksums of the field
//                 points and of the cell centres
//   then per cell k = 1..ncellsD   int32 (row, col), real32 w(1..4)
// A cache that differs in any of these, or is short or damaged, is rebuilt.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/framed_records.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_file.h"
#include "geospatial/proj_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_fields.h"
#include "meteorological/met_lib.h"
#include "meteorological/met_series.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A global grid of 0.1 degrees has 6.5 million points.
constexpr long kMaxFieldPoints = 20000000L;

void put_bytes(std::vector<unsigned char>& b, const void* p, std::size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  b.insert(b.end(), c, c + n);
}
void put_i32(std::vector<unsigned char>& b, std::int32_t v) {
  unsigned char w[4];
  store_u32(static_cast<std::uint32_t>(v), w, ByteOrder::little);
  put_bytes(b, w, 4);
}
void put_f32(std::vector<unsigned char>& b, float v) {
  std::uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  put_i32(b, static_cast<std::int32_t>(u));
}
void put_u64(std::vector<unsigned char>& b, std::uint64_t v) {
  put_i32(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  put_i32(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32)));
}
void put_proj(std::vector<unsigned char>& b, const PROJ_TYPE& p) {
  for (int v : {p.hdatum, p.hsystem, p.hzone, p.hunits, p.vdatum, p.vunits}) put_i32(b, v);
  put_f32(b, p.voffset);
}

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void add(const float* v, std::size_t n) {
    const auto* c = reinterpret_cast<const unsigned char*>(v);
    for (std::size_t k = 0; k < 4 * n; ++k) {
      h ^= c[k];
      h *= 1099511628211ull;
    }
  }
};

// The projected cell centres the coefficients are built for.
const Array<float>& cell_x(const Model& m) { return m.geo.ncellpoly > 0 ? m.geo.x : m.geo.xglob; }
const Array<float>& cell_y(const Model& m) { return m.geo.ncellpoly > 0 ? m.geo.y : m.geo.yglob; }

bool same_projection(const PROJ_TYPE& a, const PROJ_TYPE& b) {
  return a.hdatum == b.hdatum && a.hsystem == b.hsystem && a.hzone == b.hzone && a.hunits == b.hunits;
}

// The grid parameters from the first record header of an Oceanweather file.
void owi_grid(Model& m) {
  auto& met = m.met;
  MetFieldFile f;
  std::string problem, line;
  OwiHeader h;
  bool ok = met_open_field_file(met.wind_file, f, problem) && met_skip_line(f);
  if (ok) {
    ok = read_bounded_line(*f.in, line) == LineRead::ok && met_owi_header(line, h);
  }
  if (!ok) {
    DIAG_PRINT_ERROR(m, "Problem reading wind grid from Oceanweather file", "  File: " + met.wind_file,
                     "  Line 2 is the first record header: iLat in columns 6-9, iLong 16-19, DX 23-28,",
                     "  DY 32-37, SWLat 44-51, SWLon 58-65, date yyyymmddhhmm 69-80.");
  }
  met.metgrid_nrow = h.nrow;
  met.metgrid_ncol = h.ncol;
  met.metgrid_dx = h.dx;
  met.metgrid_dy = h.dy;
  met.metgrid_xleft = h.swlon;
  met.metgrid_ytop = static_cast<float>(h.nrow - 1) * h.dy + h.swlat;
}

void geographic_nad83(PROJ_TYPE& p) {
  p.hdatum = 1;
  p.hsystem = 0;
  p.hzone = 0;
  p.hunits = 4;
  p.vdatum = 9;
  p.vunits = 2;
  p.voffset = 0.0f;
}

// One line x y per grid point, rows outer.
void read_xy_file(Model& m, const std::string& file) {
  auto& met = m.met;
  std::vector<std::string> lines;
  std::string problem;
  if (!read_text_lines(file, lines, &problem))
    diag_file_error(m, problem, "Could not read wind location/coordinate file: " + file);
  std::size_t l = 0;
  for (int i = 1; i <= met.metgrid_nrow; ++i)
    for (int j = 1; j <= met.metgrid_ncol; ++j) {
      const long point = static_cast<long>(i - 1) * met.metgrid_ncol + j;
      if (l >= lines.size()) {
        DIAG_PRINT_ERROR(m, "Too few points in wind location/coordinate file: " + file,
                         "  Found " + std::to_string(lines.size()) + " lines, need " +
                             std::to_string(static_cast<long>(met.metgrid_nrow) * met.metgrid_ncol) +
                             " (one x y line per grid point, rows outer).");
      }
      float x = 0.0f, y = 0.0f;
      ListReader r(lines[l]);
      if (!r(x, y) || r.ended()) {
        DIAG_PRINT_ERROR(m, "Could not read wind location/coordinate file: " + file,
                         "  Line " + std::to_string(l + 1) + " (grid point " + std::to_string(point) +
                             "): " + std::string(rtrim(lines[l])).substr(0, 80),
                         "  Each line holds the x and y of one grid point.");
      }
      met.metgrid_x(i, j) = x;
      met.metgrid_y(i, j) = y;
      ++l;
    }
}

// Where the grid parameters were given, for messages.
std::string grid_source(const MET_DEF& met) {
  if (met.wind_format == 0) return "  File: " + met.wind_file + ", line 2 (the first record header)";
  if (!met.metgrid_card.empty()) return met.metgrid_card + " (the grid parameters)";
  return "  The grid parameters: nrow ncol ytop xleft dy dx.";
}

std::string real_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The Earth's circumference at the equator (40,075.017 km) in the units of a
// horizontal projection (0 radians, 1 US survey feet, 2 metres, 3 arc
// seconds, 4 degrees; metres for any other code).
std::pair<double, const char*> earth_round(int hunits) {
  switch (hunits) {
    case 0: return {2.0 * 3.14159265358979323846, "radians"};
    case 1: return {40075017.0 * 3937.0 / 1200.0, "ft"};
    case 3: return {360.0 * 3600.0, "arc seconds"};
    case 4: return {360.0, "degrees"};
    default: return {40075017.0, "m"};
  }
}

// A regular grid: rows run south from ytop by dy, columns east from xleft by
// dx.  Both spacings are positive, and the grid spans a distance on the
// Earth: each spacing, and each span less one spacing (a last column may
// repeat the first of a grid round the Earth), is at most the Earth's
// circumference.  The far edges are reals.
void check_spacing(Model& m) {
  const auto& met = m.met;
  const double dx = met.metgrid_dx, dy = met.metgrid_dy;
  if (!(std::isfinite(dx) && std::isfinite(dy) && dx > 0.0 && dy > 0.0)) {
    DIAG_PRINT_ERROR(m, "Invalid wind grid spacing: dy = " + real_text(dy) + ", dx = " + real_text(dx), grid_source(met),
                     "  Both spacings must be positive: rows run south from ytop, columns east from xleft.");
  }
  const auto [round, unit] = earth_round(met.proj_met.hunits);
  const double span_x = (met.metgrid_ncol - 1) * dx, span_y = (met.metgrid_nrow - 1) * dy;
  if (dx > round || dy > round || span_x - dx > round || span_y - dy > round) {
    DIAG_PRINT_ERROR(m, "Invalid wind grid spacing: dy = " + real_text(dy) + ", dx = " + real_text(dx), grid_source(met),
                     "  The grid spans " + real_text(span_x) + " by " + real_text(span_y) + " " + unit +
                         " (columns by rows), more than the Earth's circumference of " + real_text(round) + " " +
                         unit + ".");
  }
  const double right = met.metgrid_xleft + (met.metgrid_ncol - 1) * dx;
  const double bottom = met.metgrid_ytop - (met.metgrid_nrow - 1) * dy;
  const double big = std::numeric_limits<float>::max();
  if (!(std::fabs(right) <= big && std::fabs(bottom) <= big)) {
    DIAG_PRINT_ERROR(m, "The wind grid reaches beyond the range of a real: x to " + real_text(right) + ", y to " +
                            real_text(bottom),
                     grid_source(met), "  Spacings: dy = " + real_text(dy) + ", dx = " + real_text(dx));
  }
}

// Every point a real, and quads of some area: the interpolation finds a
// cell's quad by its area.
void check_points(Model& m, bool regular) {
  const auto& met = m.met;
  const int nr = met.metgrid_nrow, nc = met.metgrid_ncol;
  const std::string source = regular ? grid_source(met) : "  File: " + met.metgrid_xyfile;
  for (int i = 1; i <= nr; ++i)
    for (int j = 1; j <= nc; ++j) {
      if (std::isfinite(met.metgrid_x(i, j)) && std::isfinite(met.metgrid_y(i, j))) continue;
      const long line = static_cast<long>(i - 1) * nc + j;
      DIAG_PRINT_ERROR(m, "Wind grid point (row " + std::to_string(i) + ", column " + std::to_string(j) +
                              ") is not a finite number in the flow grid's projection",
                       regular ? source : source + ", line " + std::to_string(line),
                       "  x = " + real_text(met.metgrid_x(i, j)) + ", y = " + real_text(met.metgrid_y(i, j)));
    }
  double area = 0.0;
  for (int i = 1; i < nr && area == 0.0; ++i)
    for (int j = 1; j < nc && area == 0.0; ++j) {
      // Twice the area: the cross product of the diagonals.
      const double ax = double(met.metgrid_x(i + 1, j + 1)) - met.metgrid_x(i, j);
      const double ay = double(met.metgrid_y(i + 1, j + 1)) - met.metgrid_y(i, j);
      const double bx = double(met.metgrid_x(i, j + 1)) - met.metgrid_x(i + 1, j);
      const double by = double(met.metgrid_y(i, j + 1)) - met.metgrid_y(i + 1, j);
      area = std::fabs(ax * by - ay * bx);
    }
  if (area == 0.0) {
    DIAG_PRINT_ERROR(m, "The wind grid covers no area: its points lie at one place or on one line", source,
                     "  First point: x = " + real_text(met.metgrid_x(1, 1)) + ", y = " + real_text(met.metgrid_y(1, 1)));
  }
}

}  // namespace

std::vector<unsigned char> met_cache_fingerprint(const Model& m) {
  const auto& met = m.met;
  std::vector<unsigned char> b;
  put_i32(b, met.metgrid_nrow);
  put_i32(b, met.metgrid_ncol);
  for (float v : {met.metgrid_ytop, met.metgrid_xleft, met.metgrid_dy, met.metgrid_dx}) put_f32(b, v);
  put_proj(b, met.proj_met);
  put_proj(b, m.geo.proj_grid);
  Fnv pts;
  pts.add(met.metgrid_x.data(), met.metgrid_x.size());
  pts.add(met.metgrid_y.data(), met.metgrid_y.size());
  put_u64(b, pts.h);
  Fnv cen;
  const std::size_t n = static_cast<std::size_t>(m.geo.ncellsD);
  const Array<float>& x = cell_x(m);
  const Array<float>& y = cell_y(m);
  cen.add(x.data(), std::min(n, x.size()));
  cen.add(y.data(), std::min(n, y.size()));
  put_u64(b, cen.h);
  return b;
}

void WINDPRES_GRID(Model& m) {
  auto& met = m.met;
  // 1. Grid parameters.
  if (met.wind_format == 0) {
    owi_grid(m);
    geographic_nad83(met.proj_met);
  } else if (met.wind_format == 1) {
    met.metgrid_nrow = kBlendedLat;
    met.metgrid_ncol = kBlendedLon;
    met.metgrid_ytop = 89.75f;
    met.metgrid_xleft = 0.0f;
    met.metgrid_dy = met.metgrid_dx = 0.25f;
    geographic_nad83(met.proj_met);
  }
  // 2. A grid of at least 2 x 2 points: a quad is the interpolation's unit.
  if (met.metgrid_nrow == 0 || met.metgrid_ncol == 0) DIAG_PRINT_ERROR(m, "Must specify wind grid size");
  if (met.metgrid_nrow < 2 || met.metgrid_ncol < 2 ||
      static_cast<long>(met.metgrid_nrow) * met.metgrid_ncol > kMaxFieldPoints) {
    DIAG_PRINT_ERROR(m, "Invalid wind grid size: " + std::to_string(met.metgrid_nrow) + " rows, " +
                            std::to_string(met.metgrid_ncol) + " columns",
                     "  The field grid needs at least 2 points in each direction and at most " +
                         std::to_string(kMaxFieldPoints) + " in all.");
  }
  // 3, 4. The points.
  met.metgrid_x.allocate(met.metgrid_nrow, met.metgrid_ncol);
  met.metgrid_y.allocate(met.metgrid_nrow, met.metgrid_ncol);
  bool regular = true;
  if (met.metgrid_xyfile_on) {
    met.metgrid_xyfile = met_beside_card_file(m, met.metgrid_xyfile);
    if (file_exists(met.metgrid_xyfile)) {
      read_xy_file(m, met.metgrid_xyfile);
      regular = false;
    } else {
      DIAG_PRINT_MESSAGE(m, "", "WARNING: Could not find wind location/coordinate file: " + met.metgrid_xyfile,
                         "Computing Lat/Long from .win file.");
    }
  }
  if (regular) {
    check_spacing(m);
    for (int j = 1; j <= met.metgrid_ncol; ++j)
      for (int i = 1; i <= met.metgrid_nrow; ++i) {
        met.metgrid_x(i, j) = met.metgrid_xleft + static_cast<float>(j - 1) * met.metgrid_dx;
        met.metgrid_y(i, j) = met.metgrid_ytop - static_cast<float>(i - 1) * met.metgrid_dy;
      }
  }
  // 5. Into the flow grid's projection when any part of the horizontal
  // projection differs (datum, system, zone or units).
  if (!same_projection(met.proj_met, m.geo.proj_grid)) {
    const int n = met.metgrid_nrow * met.metgrid_ncol;
    PROJ_HORIZ_CONV(m, met.proj_met, m.geo.proj_grid, n, met.metgrid_x.data(), met.metgrid_y.data());
  }
  check_points(m, regular);
  // 6. The points as the run uses them.
  if (met.metgrid_out_on) {
    met.metgrid_outfile = met_beside_card_file(m, met.metgrid_outfile);
    std::FILE* f = std::fopen(met.metgrid_outfile.c_str(), "w");
    if (!f) DIAG_PRINT_ERROR(m, "Could not create wind grid file: " + met.metgrid_outfile);
    for (int i = 1; i <= met.metgrid_nrow; ++i)
      for (int j = 1; j <= met.metgrid_ncol; ++j)
        std::fprintf(f, "%.9g %.9g %.9g\n", met.metgrid_x(i, j), met.metgrid_y(i, j), met.anem_height);
    const bool bad = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || bad) DIAG_PRINT_ERROR(m, "Could not write wind grid file: " + met.metgrid_outfile);
  }
}

void INTERP_COEF_WINDPRES2FL(Model& m) {
  auto& met = m.met;
  const int nc = m.geo.ncells, nd = m.geo.ncellsD;
  const std::string& file = met.intpcoef_wndfl_file;
  const std::vector<unsigned char> print = met_cache_fingerprint(m);
  if (file_exists(file)) {
    bool ok = false;
    {
      FramedRecordReader r(file, ByteOrder::little);
      std::int32_t version = 0, counts[4] = {0, 0, 0, 0};
      std::vector<unsigned char> fp;
      if (r.next_ints(1, &version) && version == kIntpcoefVersion && r.next_ints(4, counts) && counts[0] == nc &&
          counts[1] == nd && counts[2] == met.metgrid_nrow && counts[3] == met.metgrid_ncol && r.next(fp) &&
          fp == print) {
        DIAG_PRINT_MESSAGE(m, "", "Reading wind-to-flow interpolation coefficients", "");
        ok = true;
        for (int k = 1; k <= nd && ok; ++k) {
          std::int32_t c[2];
          float w[4];
          ok = r.next_ints(2, c) && r.next_floats(4, w);
          // Indices of a quad of this grid, or none.
          ok = ok && ((c[0] == 0 && c[1] == 0) ||
                      (c[0] >= 1 && c[0] < met.metgrid_nrow && c[1] >= 1 && c[1] < met.metgrid_ncol));
          for (float v : w) ok = ok && std::isfinite(v);
          if (!ok) break;
          met.intpcell_wndfl(1, k) = c[0];
          met.intpcell_wndfl(2, k) = c[1];
          for (int q = 0; q < 4; ++q) met.intpcoef_wndfl(q + 1, k) = w[q];
        }
      }
    }
    if (ok) return;
    setup_remove(m, file, "");
    met.intpcell_wndfl.fill(0);
    met.intpcoef_wndfl.fill(0.0f);
  }
  DIAG_PRINT_MESSAGE(m, "", "Calculating wind-to-flow interpolation coefficients");
  INTERP_COEF_CURV2PTS(m, met.metgrid_nrow, met.metgrid_ncol, met.metgrid_x, met.metgrid_y, nd, nd, cell_x(m),
                       cell_y(m), met.intpcell_wndfl, met.intpcoef_wndfl);
  DIAG_PRINT_MESSAGE(m, "Saving wind-to-flow interpolation coefficients", "");
  FramedRecordWriter w(setup_file(m, file), ByteOrder::little);
  const std::int32_t version = kIntpcoefVersion;
  const std::int32_t counts[4] = {nc, nd, met.metgrid_nrow, met.metgrid_ncol};
  w.write_ints(1, &version);
  w.write_ints(4, counts);
  w.write(print.data(), static_cast<std::uint32_t>(print.size()));
  for (int k = 1; k <= nd; ++k) {
    w.write_ints(2, &met.intpcell_wndfl(1, k));
    w.write_floats(4, &met.intpcoef_wndfl(1, k));
  }
  w.close();
  if (!w.good()) {
    setup_remove(m, file, "");
    DIAG_PRINT_WARNING(m, "Could not save wind-to-flow interpolation coefficients: " + file,
                       "  The next run computes them again.");
  }
}

void WINDPRES_INIT(Model& m) {
  auto& met = m.met;
  const int nd = m.geo.ncellsD;
  // 1. Pressure comes with a wind field.
  if (met.pres_field_on && !met.wind_field_on)
    DIAG_PRINT_ERROR(m, "Cannot have variable pressure field without variable wind field");
  // 2. The cache beside the field files (a relative directory beside the card file).
  if (rtrim(met.wind_path).empty()) met.wind_path = m.run.flowpath;
  std::string dir(rtrim(met.wind_path));
  if (!dir.empty() && dir.front() != '/' && !rtrim(m.run.flowpath).empty()) dir = std::string(rtrim(m.run.flowpath)) + dir;
  met.intpcoef_wndfl_file = dir + "Intpcoef_wndfl.bin";
  // 3.
  met.intpcell_wndfl.allocate(2, nd);
  met.intpcoef_wndfl.allocate(4, nd);
  // 4. The files exist; a single file has a record interval.
  if (met.wind_format == 0 || met.wind_format == 3 || met.wind_format == 6 || met.wind_format == 7) {
    met.wind_file = met_beside_card_file(m, met.wind_file);
    if (!file_exists(met.wind_file)) DIAG_PRINT_ERROR(m, "Could not find wind/pressure file: ", met.wind_file);
    if (met.wind_format == 0 && met.pres_field_on) {
      met.pres_file = met_beside_card_file(m, met.pres_file);
      if (!file_exists(met.pres_file)) DIAG_PRINT_ERROR(m, "Could not find pressure file: ", met.pres_file);
    }
  } else if (met.wind_format == 1) {
    met.wind_file = met_beside_card_file(m, met.wind_file);
  } else {
    DIAG_PRINT_ERROR(m, "Unknown wind field format: " + std::to_string(met.wind_format));
  }
  if ((met.wind_format == 6 || met.wind_format == 7) && !(met.wind_time_inc > 0.0f)) {
    DIAG_PRINT_ERROR(m, "Invalid wind/pressure time increment: " + std::string(VSTRLZ(met.wind_time_inc, "(F0.4)")) +
                            " hrs",
                     "  File: " + met.wind_file,
                     "  A file without dates needs WIND_PRESSURE_TIME_INCREMENT (the time between its records) > 0.");
  }
  // 5.  A single file is read through once first: a record cut short or a
  // line missing would otherwise shift every later value.
  WINDPRES_GRID(m);
  if (met.wind_format == 6 || met.wind_format == 7)
    met_check_single_file(m, met.wind_file, met.metgrid_nrow, met.metgrid_ncol);
  INTERP_COEF_WINDPRES2FL(m);
  // 6. Record arrays, zero.
  const int nr = met.metgrid_nrow, ncl = met.metgrid_ncol;
  if (met.wind_field_on) {
    met.metgrid_u.allocate(nr, ncl);
    met.metgrid_v.allocate(nr, ncl);
    for (auto* a : {&met.windx1, &met.windy1, &met.windx2, &met.windy2}) a->allocate(nd);
  }
  if (met.pres_field_on) {
    met.metgrid_p.allocate(nr, ncl);
    for (auto* a : {&met.pressatm, &met.pressatm1, &met.pressatm2, &met.pressatmdx, &met.pressatmdy})
      a->allocate(nd);
  }
  met.wind_time1 = met.wind_time2 = met.pres_time1 = met.pres_time2 = -1.0f;
  met.wind_started = met.wind_ended = met.pres_ended = met.pres_held = false;
  // 7. Open the field files for the run.
  std::string problem;
  if (met.wind_format != 1) {
    if (!met_open_field_file(met.wind_file, met.wind_fh, problem))
      diag_file_error(m, problem, "Could not open wind/pressure file: " + met.wind_file);
    if (met.wind_format == 0) met_skip_line(met.wind_fh);
    if (met.wind_format == 0 && met.pres_field_on) {
      if (!met_open_field_file(met.pres_file, met.pres_fh, problem))
        diag_file_error(m, problem, "Could not open pressure file: " + met.pres_file);
      met_skip_line(met.pres_fh);
    }
  }
  // 8.
  WINDPRESFIELD_EVAL(m);
}

}  // namespace zeb
