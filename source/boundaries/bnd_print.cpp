// The boundary block of the set-up summary: one group of labelled lines per
// boundary, type by type in code order, with the values from column 40.  The
// same text goes to the screen and to the diagnostic log; with the input echo
// on, the ASCII copies of the inputs follow.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_print_lines.h"
#include "boundaries/tide_tdb.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "utilities/time_lib.h"

namespace zeb {

namespace {

// Slightly below 180/pi (57.2957795), by about 5 parts in 10^8: a full turn of 2 pi comes out as
// about 359.99998 degrees.
constexpr double kRadToDeg = 57.2957763671875;

using namespace bnd_summary;

std::string fixed3(float v) { return VSTRLZ(v, "(f0.3)"); }
// Three decimals, no digit before the point below 1: .500, -.250.
std::string plain_fixed3(float v) {
  std::string s = fmt_f(v, 0, 3);
  // The prefix test removes only a lone zero before the point, so 10.500 stays as it is while 0
  // becomes .000.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}
std::string e9pair(float a, float b) { return " " + fmt_e(a, 9, 2) + " " + fmt_e(b, 9, 2); }

// A stored direction [deg] as the card gave it: 90 - a - azimuth, one turn
// of correction at most.
float card_direction(float a, float azimuth) {
  // The turn is its own inverse, so the same formula leads from card to stored value and back.
  // With azimuth 0 a stored -180 gives 270, and a stored 120 gives -30, then 330. Exactly 360 is
  // left as 360.
  float d = 90.0f - a - azimuth;
  if (d < 0.0f) d += 360.0f;
  else if (d > 360.0f) d -= 360.0f;
  return d;
}

// The stored gradients turned back to the axes of the card file, in the
// single precision of the card reader's turn, so that a gradient given along
// one axis comes back with 0 along the other (a turn in double precision
// leaves a few 1e-10 there on a grid of azimuth 360).
std::string turned_gradients(float gx, float gy, float azimuth) {
  // The minus sign makes this the reverse turn. For azimuth 90, c is about 0 and s is -1, so the
  // pair (gx, gy) comes back as (-gy, gx).
  const float th = -azimuth * 0.017453292f;
  const float c = std::cos(th), s = std::sin(th);
  float a = c * gx + s * gy;
  float b = c * gy - s * gx;
  // Single-precision cosines of a right angle are not exactly 0 (about 4e-8), so a gradient of
  // 1e-5 leaves some 4e-13 on the other axis; anything under 1e-10 is printed as 0.
  if (std::fabs(a) < 1e-10f) a = 0.0f;
  if (std::fabs(b) < 1e-10f) b = 0.0f;
  return e9pair(a, b);
}

// Writes one flux boundary. The stored flux is a total in m^3/s, and u is what one card unit
// amounts to in that measure, so flux / u gives the number in the units named below it. A total of
// 10 over 5 cells prints as 2 with units 0. Units 1 and unknown codes leave u at 1. A mode other
// than 1, 2 or 3 writes no value or curve lines.
void flux_group(std::vector<std::string>& out, const Q_TYPE& r, int i, float azimuth) {
  static const char* words[4] = {"m^3/s/cell", "m^3/s/boundary", "ft^3/s/boundary", "ft^3/s/cell"};
  float u = 1.0f;
  switch (r.fluxunits) {
    case 0: u = static_cast<float>(r.ncells); break;
    // Cubic feet to cubic metres; the per-cell case below also multiplies by the number of cells,
    // because the stored flux belongs to the whole string.
    case 2: u = 0.028316848f; break;
    case 3: u = 0.028316848f * static_cast<float>(r.ncells); break;
    default: break;
  }
  out.push_back(line("    Flux Boundary:", std::to_string(i)));
  string_lines(out, r);
  if (r.fluxmode == 1) {
    out.push_back(line("      Flux Value:", fmt_e(r.flux / u, 10, 3)));
  } else if (r.fluxmode == 2 || r.fluxmode == 3) {
    out.push_back(heading(r.fluxmode == 2 ? "      Flux Time Series:" : "      Stage-Flux Curve:"));
    out.push_back(line("        Data File:", text(r.fluxfile)));
    out.push_back(line("        Data Path:", text(r.fluxpath)));
    // A time series counts its times, a stage-flux curve its rating points; the two counts are
    // separate fields.
    out.push_back(line("        Number of Points:", std::to_string(r.fluxmode == 2 ? r.ntimes : r.nrating)));
  }
  // The code indexes the table of four words, so one outside 0 to 3 must not reach it; its units
  // are left blank instead.
  const bool known = r.fluxunits >= 0 && r.fluxunits <= 3;
  out.push_back(line("      Flux Input Units:", known ? words[r.fluxunits] : ""));
  out.push_back(line("      Direction:", fixed3(card_direction(r.angle, azimuth)) + " deg"));
  out.push_back(line("      Conveyance Coefficient:", fixed3(r.conveyance)));
}

// Mode 1 is a constant offset in metres, mode 2 a curve read from a file; with another mode the
// group has no offset line.
void offset_lines(std::vector<std::string>& out, int mode, float offset, const std::string& file) {
  if (mode == 1) out.push_back(line("      Water/Sea Level Change Offset:", fixed3(offset) + " m"));
  if (mode == 2) out.push_back(line("      Water/Sea Level Change Curve File:", text(file)));
}

// Writes a boundary made of harmonic terms under one of three headings: harmonic when tidal is
// off, station when a station name is present, plain tidal otherwise. The tidal flag also picks
// the table, since only constituents have a name, a nodal factor and an equilibrium argument.
// Speeds, phases and arguments are held in radians and turned to degrees for printing, amplitudes
// stay in metres.
void tidal_group(std::vector<std::string>& out, const TH_TYPE& r, int i, float azimuth) {
  if (!r.tidal) {
    out.push_back(line("    Harmonic Boundary:", std::to_string(i)));
  } else if (!rtrim(r.station).empty()) {
    out.push_back(line("    Tidal Station Boundary:", std::to_string(i)));
    out.push_back(line("      Station Name:", text(r.station)));
  } else {
    out.push_back(line("    Tidal Boundary:", std::to_string(i)));
  }
  string_lines(out, r);
  offset_lines(out, r.offsetmode, r.wseoffset, r.offsetfile);
  const bool grads = std::fabs(r.gradx) > 1e-9f || std::fabs(r.grady) > 1e-9f;
  // The pair as stored, in the axes of the grid; the line after the table gives the same gradients
  // turned back to the axes of the card.
  if (grads) out.push_back(line("      Water Level Gradients:", e9pair(r.gradx, r.grady)));
  // Values of -900 or less mark a boundary without an incident direction. The angle is in radians
  // here, unlike that of a flux boundary, so it goes to degrees before card_direction.
  if (r.angle > -900.0f) {
    const float deg = static_cast<float>(r.angle * kRadToDeg);
    out.push_back(line("      Incident Direction:", fixed3(card_direction(deg, azimuth)) + " deg"));
  }
  if (!r.tidal) {
    out.push_back(line("      Number of Harmonics:", std::to_string(r.ncon)));
    out.push_back(heading("      ID    Speed     Amplitude  Phase"));
    out.push_back(heading("           [deg/hr]      [m]     [deg]"));
    for (int k = 1; k <= r.ncon; ++k) {
      out.push_back(" " + std::string(6, ' ') + fmt_i(k, 2) + "  " + fmt_f(r.speed(k) * kRadToDeg, 9, 5) + "  " +
                    fmt_f(r.amp(k), 7, 3) + "  " + fmt_f(r.phase(k) * kRadToDeg, 8, 2));
    }
  } else {
    out.push_back(line("      Number of Constituents:", std::to_string(r.ncon)));
    out.push_back(heading("      ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg."));
    out.push_back(heading("                [deg/hr]      [m]     [deg]       [-]        [deg]"));
    for (int k = 1; k <= r.ncon; ++k) {
      // The names are a vector counted from 0 while the other columns count from 1. A constituent
      // beyond the end of the list gets a blank name, padded to six characters so that the later
      // columns stay in line.
      const std::string name = k <= static_cast<int>(r.names.size()) ? r.names[static_cast<std::size_t>(k - 1)] : "";
      out.push_back(" " + std::string(6, ' ') + fmt_i(k, 2) + "  " + pad_to(name, 6) +
                    fmt_f(r.speed(k) * kRadToDeg, 9, 5) + "  " + fmt_f(r.amp(k), 7, 3) + "  " +
                    fmt_f(r.phase(k) * kRadToDeg, 8, 2) + "   " + fmt_f(r.nodalf(k), 7, 3) + "    " +
                    fmt_f(r.eqarg(k) * kRadToDeg, 8, 2));
    }
  }
  if (grads) out.push_back(line("      Water Level Gradients:", turned_gradients(r.gradx, r.grady, azimuth)));
  out.push_back(line("      WSE Forcing Correction:", onoff(r.windwave)));
}

// Writes a boundary with one level for the whole string. A non-blank file name is what marks a
// series: then file, point count and interpolation order are shown, otherwise the constant value.
void single_group(std::vector<std::string>& out, const H_TYPE& r, int i, float azimuth) {
  out.push_back(line("    Single Water Level Boundary:", std::to_string(i)));
  string_lines(out, r);
  const bool series = !rtrim(r.wsefile).empty();
  if (!series) {
    out.push_back(line("      Water Level Value:", plain_fixed3(r.wsevalue) + " m"));
  } else {
    out.push_back(line("      Water Level Data File:", text(r.wsefile)));
    if (!rtrim(r.wsepath).empty()) out.push_back(line("      Water Level Data Path:", text(r.wsepath)));
    out.push_back(line("      Water Level Data Points:", std::to_string(r.ntimes)));
    out.push_back(line("      Temporal Interp Order:", std::to_string(r.order)));
  }
  offset_lines(out, r.offsetmode, r.wseoffset, r.offsetfile);
  if (std::fabs(r.gradx) > 1e-9f || std::fabs(r.grady) > 1e-9f)
    out.push_back(line("      Water Level Gradients:", turned_gradients(r.gradx, r.grady, azimuth)));
  out.push_back(line("      WSE Forcing Correction:", onoff(r.windwave)));
}

// Shared by the level and velocity parts of the multiple boundaries. Callers pass the time pair
// before the space pair; all four are plain integers, so a swapped order would compile and print
// under the wrong headings.
void smoothing_lines(std::vector<std::string>& out, int titer, int twidth, int siter, int swidth) {
  out.push_back(heading("        Temporal Smoothing:"));
  out.push_back(line("          Iterations:", std::to_string(titer)));
  out.push_back(line("          Width:", std::to_string(twidth)));
  out.push_back(heading("        Spatial Smoothing:"));
  out.push_back(line("          Iterations:", std::to_string(siter)));
  out.push_back(line("          Width:", std::to_string(swidth)));
}

void multi_group(std::vector<std::string>& out, const MH_TYPE& r, int i) {
  out.push_back(line("    Multi WSE Boundary: ", std::to_string(i)));
  string_lines(out, r);
  out.push_back(heading("      WSE Data:"));
  out.push_back(line("        File:", text(r.wsefile)));
  if (!rtrim(r.wsepath).empty()) out.push_back(line("        Path:", text(r.wsepath)));
  out.push_back(line("        Data Points:", std::to_string(r.ntimes)));
  smoothing_lines(out, r.tsmooth_iter, r.tsmooth_width, r.ssmooth_iter, r.ssmooth_width);
}

// Levels and velocities come from separate inputs, so each has its own file, path, number of times
// and smoothing settings; the velocity set carries the v prefix (nvtimes, vtsmooth_iter).
void multi_vel_group(std::vector<std::string>& out, const MHV_TYPE& r, int i) {
  out.push_back(line("    Multi WSE and Velocity Boundary: ", std::to_string(i)));
  string_lines(out, r);
  out.push_back(heading("      WSE Data:"));
  out.push_back(line("        File:", text(r.wsefile)));
  if (!rtrim(r.wsepath).empty()) out.push_back(line("        Path:", text(r.wsepath)));
  out.push_back(line("        Time Steps:", std::to_string(r.ntimes)));
  smoothing_lines(out, r.tsmooth_iter, r.tsmooth_width, r.ssmooth_iter, r.ssmooth_width);
  out.push_back(heading("      Velocity Data:"));
  out.push_back(line("        File:", text(r.velfile)));
  if (!rtrim(r.velpath).empty()) out.push_back(line("        Path:", text(r.velpath)));
  out.push_back(line("        Time Steps:", std::to_string(r.nvtimes)));
  smoothing_lines(out, r.vtsmooth_iter, r.vtsmooth_width, r.vssmooth_iter, r.vssmooth_width);
}

// ---- Nested boundaries ------------------------------------------------------
// The parent's card and grid files.
void nest_parent_lines(std::vector<std::string>& out, const PARSIM_TYPE& p) {
  out.push_back(line("        Control File:", text(p.parctlfile)));
  out.push_back(line("        Grid File:", text(p.pargridfile)));
}

// A solution input of the parent: its heading, its file and, when it has
// one, its dataset path.
void nest_input_lines(std::vector<std::string>& out, std::string_view heading_text, const std::string& file,
                      const std::string& path) {
  out.push_back(heading(heading_text));
  out.push_back(line("          File:", text(file)));
  if (!text(path).empty()) out.push_back(line("          Path:", text(path)));
}

// An output switch and, when on, the output file as its name and extension,
// then its directory when it has one.
void nest_output_lines(std::vector<std::string>& out, std::string_view label, bool on, const std::string& file) {
  out.push_back(line(label, onoff(on)));
  if (!on) return;
  std::string dir, name, ext;
  FILEPARTS(text(file), dir, name, ext);
  out.push_back(line("          File:", name + "." + ext));
  if (!dir.empty()) out.push_back(line("          Path:", dir));
}

// Closes a nested group with the parent's start time and horizontal projection. The names come
// from the tables in the model's geometry, while the codes that pick them are the parent's own.
void nest_tail_lines(std::vector<std::string>& out, const Model& m, const PARSIM_TYPE& p) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  JULIAN2CALENDAR(static_cast<double>(p.pstartjul), y, mo, d, h, mi, s);
  char date[64];
  std::snprintf(date, sizeof date, "%4d-%02d-%02d %02d:%02d:%02d UTC", y, mo, d, h, mi, s);
  std::string first = "         Start Date and Time:";
  // This line is put together by hand: the label is padded to 39 characters so that the date
  // starts in column 40 like the other values.
  first.resize(39, ' ');
  out.push_back(first + date);
  const auto& g = m.geo;
  const auto& pr = p.parproj;
  out.push_back(heading("        Horizontal Projection"));
  out.push_back(line("          Coordinate System:", table_name(g.hsystem_names, pr.hsystem)));
  // Coordinate system 22 is shown without datum or zone; the units are printed for each system.
  if (pr.hsystem != 22) {
    out.push_back(line("          Datum:", table_name(g.hdatum_names, pr.hdatum)));
    // Zone 0 means no zone and gets no line. Others are filled to four digits, so 405 prints as
    // 0405.
    if (pr.hzone != 0) {
      char z[16];
      std::snprintf(z, sizeof z, "%04d", pr.hzone);
      out.push_back(line("          Zone:", z));
    }
  }
  out.push_back(line("          Units:", table_name(g.hunit_names, pr.hunits)));
}

void nest_wse_group(std::vector<std::string>& out, const Model& m, const NH_TYPE& r, int i) {
  // parsim counts from 1, hence the subtraction. It must already name an entry of bnd_parsim,
  // because the index is not checked here.
  const auto& p = m.bnd.bnd_parsim[static_cast<std::size_t>(r.parsim - 1)];
  out.push_back(line("    Nested WSE Boundary: ", std::to_string(i)));
  string_lines(out, r);
  out.push_back(line("      Parent Simulation:", std::to_string(r.parsim)));
  nest_parent_lines(out, p);
  nest_input_lines(out, "        WSE Input:", p.wsefile, p.wsepath);
  // Inputs belong to the parent, which several boundaries can refer to by the same number, but
  // output switches and files belong to the boundary itself.
  nest_output_lines(out, "        WSE Output:", r.wseout, r.wseoutfile);
  nest_tail_lines(out, m, p);
}

void nest_wsevel_group(std::vector<std::string>& out, const Model& m, const NHV_TYPE& r, int i) {
  const auto& p = m.bnd.bnd_parsim[static_cast<std::size_t>(r.parsim - 1)];
  out.push_back(line("    Nested WSE and Velocity Boundary: ", std::to_string(i)));
  string_lines(out, r);
  out.push_back(line("      Parent Simulation:       ", std::to_string(r.parsim)));
  nest_parent_lines(out, p);
  nest_input_lines(out, "        WSE Iput:", p.wsefile, p.wsepath);
  nest_input_lines(out, "        Vel Input: ", p.velfile, p.velpath);
  nest_output_lines(out, "        WSE Output:", r.wseout, r.wseoutfile);
  nest_output_lines(out, "        Velocity Output:", r.velout, r.veloutfile);
  nest_tail_lines(out, m, p);
}

// After each boundary's string lines, the salinity series its driver reads.
// The drivers follow the boundaries in the order of this summary (type by
// type), and a ".bid" string's curve "<bid>_sal_<n>.xys" is numbered by that
// order, not by the string's number in its file: the line says which file
// each boundary takes.
void salinity_series_lines(const Model& m, std::vector<std::string>& out) {
  // Rebuilds the list, adding lines after each one that starts with the cells label. That label is
  // the only link between a boundary and its driver, so string_lines must write it once per
  // boundary, with one blank in front.
  const auto& drivers = m.sal.sal_str;
  if (!m.sal.saltrans || drivers.empty()) return;
  const std::string cells = " " + std::string(kCellsLabel);
  std::vector<std::string> with;
  with.reserve(out.size() + 2 * drivers.size());
  std::size_t k = 0;
  for (auto& l : out) {
    with.push_back(std::move(l));
    // The line has just been moved, so it is examined in its new place. Once the drivers run out,
    // the remaining lines are only copied over.
    if (with.back().compare(0, cells.size(), cells) != 0 || k >= drivers.size()) continue;
    // The driver is used up even when it has no file. If the second of three has a blank file, the
    // third boundary still gets the third driver and not the second.
    const auto& d = drivers[k++];
    if (text(d.strfile).empty()) continue;
    with.push_back(line("      Salinity Series File:", text(d.strfile)));
    if (!text(d.strpath).empty()) with.push_back(line("      Salinity Series Path:", text(d.strpath)));
  }
  out = std::move(with);
}

}  // namespace

// Builds the text without printing it. Numbering restarts at 1 for each type. The loops must keep
// the order of the type codes, because the salinity lines are matched to their drivers by position
// alone.
std::vector<std::string> bnd_summary_lines(const Model& m) {
  const auto& bnd = m.bnd;
  const float az = m.geo.azimuth;
  std::vector<std::string> out;
  out.push_back("");
  out.push_back(heading("  Boundaries"));
  if (bnd.bnd_veldamp > 1e-6f)
    out.push_back(line("    Open WSE Boundary Velocity Damping: ", fmt_e(bnd.bnd_veldamp, 10, 3)));
  int i = 0;
  for (const auto& r : bnd.bnd_q) flux_group(out, r, ++i, az);
  i = 0;
  for (const auto& r : bnd.bnd_th) tidal_group(out, r, ++i, az);
  i = 0;
  for (const auto& r : bnd.bnd_h) single_group(out, r, ++i, az);
  i = 0;
  for (const auto& r : bnd.bnd_mh) multi_group(out, r, ++i);
  i = 0;
  for (const auto& r : bnd.bnd_mhv) multi_vel_group(out, r, ++i);
  i = 0;
  for (const auto& r : bnd.bnd_cs) {
    out.push_back(line("    Cross-shore Boundary:", std::to_string(++i)));
    string_lines(out, r);
  }
  i = 0;
  for (const auto& r : bnd.bnd_nh) nest_wse_group(out, m, r, ++i);
  i = 0;
  for (const auto& r : bnd.bnd_nhv) nest_wsevel_group(out, m, r, ++i);
  // Tidal-database boundaries (types 9 and 10) close the block.
  bnd_summary_tdb(m, out);
  // Has to come last: it looks through all lines gathered so far, and the tidal-database
  // boundaries take their drivers from the end of the same sequence.
  salinity_series_lines(m, out);
  return out;
}

void BND_PRINT(Model& m) {
  const auto lines = bnd_summary_lines(m);
  {
    // One lock covers both the screen and the log, so output from another thread that takes this
    // mutex cannot fall between the lines. The inner block releases it before the ASCII copies are
    // written.
    std::lock_guard lock(m.log.mutex());
    for (const auto& l : lines) console_line(l);
    // Without a diagnostic file name the summary goes to the screen alone.
    if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, lines);
  }
  if (m.out.write_ascii_input) {
    WRITE_DATASETS_TO_ASCII(m);
    WRITE_BOUNDARY_TO_ASCII(m);
    WRITE_WIND_TO_ASCII(m);
    // The wind curves are freed only after the writers above have run. With the echo off this
    // function leaves them as they are, so code that comes later must test whether they are
    // allocated.
    if (m.met.wind_curve_speed.allocated()) {
      m.met.wind_curve_speed.deallocate();
      m.met.wind_curve_dir.deallocate();
    }
  }
}

}  // namespace zeb
