// The tidal-database groups of the boundary summary: per constituent the
// least, largest and vector-mean amplitude and phase over the string's cells
// (the mean of A e^{ig}, so that phases either side of 0 average to 0, not 180).
#include <algorithm>
#include <string>
#include <vector>

#include "boundaries/bnd_print_lines.h"
#include "boundaries/tide_tdb.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "utilities/smoothing.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Angles and speeds are held in radians and multiplied by this only while printing, so the minima,
// maxima and means are formed on the stored values. The stored speed is therefore in radians per
// hour, as its column is headed deg/hr.
constexpr double kRadToDeg = 57.2957763671875;

using namespace bnd_summary;

// kind 0 water level, 1 u, 2 v.
template <class R>
void table(std::vector<std::string>& out, const R& r, int kind, const Array<float, 2>& amp,
           const Array<float, 2>& phase) {
  // Indexed directly by kind, so kind must be 0, 1 or 2.
  static const char* titles[3] = {"      Summary of Water Level Constituents:", "      Summary of U-Velocity Constituents:",
                                  "      Summary of V-Velocity Constituents:"};
  out.push_back(heading(titles[kind]));
  out.push_back(heading("                             Amplitude            Phase         Nodal     Eq."));
  out.push_back(heading(kind == 0 ? "                  Speed         [m]               [deg]         Factor   Arg."
                                  : "                  Speed        [m/s]              [deg]         Factor   Arg."));
  out.push_back(heading("      ID  Name   [deg/hr]  Min   Max   Avg    Min   Max   Avg    [-]    [deg]"));
  const int n = r.ncells;
  for (int k = 1; k <= r.ncon; ++k) {
    // These zeros are what a string without cells prints: its rows still appear, one per
    // constituent.
    float amin = 0, amax = 0, pmin = 0, pmax = 0, am = 0, pm = 0;
    if (n > 0) {
      // The first cell seeds the extremes. Starting from 0 would hold the minimum of positive
      // amplitudes at 0.
      amin = amax = amp(1, k);
      pmin = pmax = phase(1, k);
      for (int c = 1; c <= n; ++c) {
        amin = std::min(amin, amp(c, k)), amax = std::max(amax, amp(c, k));
        // Plain numeric extremes, with no wrap at a full turn: phases of 359 and 1 degrees print
        // as least 1 and largest 359.
        pmin = std::min(pmin, phase(c, k)), pmax = std::max(pmax, phase(c, k));
      }
      // Takes the addresses of the first cell's values and reads n of them, so the cells of one
      // constituent must lie next to each other in memory.
      AVGAMPDIR(n, &amp(1, k), &phase(1, k), am, pm);
    }
    // Constituents count from 1 but the name list from 0. A list shorter than ncon gives a blank
    // name, padded below to six characters so that the columns still line up.
    const std::string name = k <= static_cast<int>(r.names.size()) ? r.names[static_cast<std::size_t>(k - 1)] : "";
    out.push_back(" " + std::string(6, ' ') + fmt_i(k, 2) + "  " + pad_to(name, 6) +
                  fmt_f(r.speed(k) * kRadToDeg, 9, 5) + " " + fmt_f(amin, 6, 3) + fmt_f(amax, 6, 3) +
                  fmt_f(am, 6, 3) + " " + fmt_f(pmin * kRadToDeg, 6, 1) + fmt_f(pmax * kRadToDeg, 6, 1) +
                  fmt_f(pm * kRadToDeg, 6, 1) + " " + fmt_f(r.nodalf(k), 6, 3) + "  " +
                  fmt_f(r.eqarg(k) * kRadToDeg, 6, 2));
  }
}

void projection_lines(const Model& m, std::vector<std::string>& out, const PROJ_TYPE& p) {
  const auto& geo = m.geo;
  out.push_back(heading("      Tidal Database Horizontal Projection"));
  out.push_back(line("        Coordinate System:", table_name(geo.hsystem_names, p.hsystem)));
  if (p.hsystem != 22) {
    out.push_back(line("        Datum:", table_name(geo.hdatum_names, p.hdatum)));
    // Zone 0 stands for no zone and prints no line.
    if (p.hzone != 0) {
      // The sign is taken off first so that the zeros go between it and the digits: -405 becomes
      // "405", then "0405", and prints as "-0405".
      std::string z = std::to_string(std::abs(p.hzone));
      if (z.size() < 4) z.insert(0, 4 - z.size(), '0');
      out.push_back(line("        Zone:", (p.hzone < 0 ? "-" : "") + z));
    }
  }
  out.push_back(line("        Units:", table_name(geo.hunit_names, p.hunits)));
}

}  // namespace

// Appends to out and leaves the lines already there, so the order of calls sets the order of the
// summary.
void bnd_summary_tdb(const Model& m, std::vector<std::string>& out) {
  const auto& bnd = m.bnd;
  int i = 0;
  for (const auto& r : bnd.bnd_nth) {
    out.push_back(line("    Tidal DB WSE Boundary:", std::to_string(++i)));
    string_lines(out, r);
    out.push_back(line("      Number of Constituents:", std::to_string(r.ncon)));
    table(out, r, 0, r.amp, r.phase);
    out.push_back(line("      WSE Forcing Correction:", onoff(r.windwave)));
    out.push_back(line("      WSE Output:", onoff(r.wseout)));
    projection_lines(m, out, r.tdbproj);
  }
  // The numbering starts again, so each of the two kinds of boundary counts from 1.
  i = 0;
  for (const auto& r : bnd.bnd_nthv) {
    out.push_back(line("    Tidal DB WSE and Vel Boundary:", std::to_string(++i)));
    string_lines(out, r);
    out.push_back(line("      Number of Constituents:", std::to_string(r.ncon)));
    table(out, r, 0, r.amp, r.phase);
    table(out, r, 1, r.uamp, r.uphase);
    table(out, r, 2, r.vamp, r.vphase);
    out.push_back(line("      WSE Forcing Correction:", onoff(r.windwave)));
    out.push_back(line("      WSE Output:", onoff(r.wseout)));
    out.push_back(line("      Velocity Output:", onoff(r.velout)));
    projection_lines(m, out, r.tdbproj);
  }
}

}  // namespace zeb
