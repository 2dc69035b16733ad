// Structured tidal databases: one file per constituent holding an amplitude
// and a phase grid on a regular longitude-latitude lattice, interpolated
// bilinearly as a vector (see tide_tdb.h).
//
// File layout (list-directed text): west limit and an unused longitude; south
// limit and an unused latitude; dlon, dlat; nlon, nlat; the undefined
// amplitude and phase values; then per row from the south, per block of 30
// columns, 30 amplitudes [cm] then 30 phases [deg] (the last block holds the
// rest of the row).  An FES2004 file ends each row with two more records,
// and its west limit is 360 degrees east of the one used here.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boundaries/tide_tdb.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/record_scanner.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Turns per-constituent lattice files into an amplitude in metres and a phase in degrees at each
// boundary point. TIDE_FES settles the constituent list and sizes the outputs, then FES_INTERP
// takes the constituents one by one: it builds the file name, loads the file into a fresh FesGrid
// and interpolates at the points. A grid lives for one pass of that loop, so one constituent is
// held in memory at a time. Header and data faults stop the run, while a point without defined
// corners gives a warning and a cleared coverage flag.
constexpr double kDegToRad = 0.017453292;
constexpr double kRadToDeg = 57.295776;
constexpr int kBlockCols = 30;

// Matches at position 0 only and is case-sensitive, so "FES95.2" passes for "FES95" but "fes95"
// does not.
bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Indices are 1-based, row 1 being the southernmost and column 1 the westernmost. With nlon = 720,
// a(3, 2) reads element 1 * 720 + 2 = 722. Amplitudes stay in the file's centimetres until
// interp_point converts them.
struct FesGrid {
  double west = 0, south = 0, dlon = 0, dlat = 0;
  int nlon = 0, nlat = 0;
  float undefa = 0, undefp = 0;
  std::vector<float> amp, pha;  // (nlon, nlat), column index fastest
  bool global = false;          // the columns go round the earth: column nlon is followed by column 1
  float a(int i, int j) const { return amp[static_cast<std::size_t>(j - 1) * nlon + (i - 1)]; }
  float p(int i, int j) const { return pha[static_cast<std::size_t>(j - 1) * nlon + (i - 1)]; }
  // The range test must come before a() and p(), which do not check their indices. It also makes a
  // corner beyond the lattice count the same as one on land, so interp_point needs no edge cases
  // of its own.
  bool defined(int i, int j) const {
    if (i < 1 || i > nlon || j < 1 || j > nlat) return false;
    return a(i, j) != undefa && p(i, j) != undefa;
  }
};

// A problem with the file as a whole is reported first, since a line number and an offending item
// mean something only when the scanner stopped at a particular value.
[[noreturn]] void fes_error(Model& m, const std::string& file, const RecordScanner& sc, const std::string& what) {
  if (!sc.problem().empty())
    DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file, "  The file " + sc.problem());
  DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file,
                   "  Line " + std::to_string(sc.line_number()) + ": " + what,
                   "  Found: " + (sc.bad_item().empty() ? std::string("nothing") : sc.bad_item()));
}

// Fills g from one file in strict file order: five header pairs, then the rows. The header is
// checked before anything is allocated, because nlon and nlat set both the storage size and the
// number of values read.
void read_grid(Model& m, const std::string& file, bool fes2004, FesGrid& g) {
  RecordScanner sc;
  const std::string why = sc.open(file);
  if (!why.empty()) diag_file_error(m, why, "Could not find tidal database file: " + file);
  double h[10] = {};
  const char* what[5] = {"west limit and a second longitude expected", "south limit and a second latitude expected",
                         "longitude and latitude spacings expected", "numbers of columns and rows expected",
                         "undefined amplitude and phase values expected"};
  for (int k = 0; k < 5; ++k)
    if (!sc.read_reals(2, h + 2 * k)) fes_error(m, file, sc, what[k]);
  g.west = h[0], g.south = h[2], g.dlon = h[4], g.dlat = h[5];
  // The counts are kept as doubles until the check below has shown them to be whole, at least 1
  // and plausible for the file size; only then are they cast to int. Each cell needs an amplitude
  // and a phase of two characters each, hence the 4: a 720 x 361 grid needs at least 1,039,680
  // bytes. The negated condition also rejects NaN, for which each comparison is false.
  const double nlon = h[6], nlat = h[7];
  std::error_code ec;
  const double bytes = static_cast<double>(std::filesystem::file_size(file, ec));
  // Every value takes at least two characters of the file (a digit and a separator).
  if (!(g.dlon > 0.0 && g.dlat > 0.0 && std::isfinite(g.west) && std::isfinite(g.south) && nlon >= 1.0 &&
        nlat >= 1.0 && nlon == std::floor(nlon) && nlat == std::floor(nlat) && 4.0 * nlon * nlat <= bytes))
    DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file,
                     "  Header: spacings " + list_directed(g.dlon) + " " + list_directed(g.dlat) + ", columns " +
                         list_directed(nlon) + ", rows " + list_directed(nlat),
                     "  Spacings must be above 0 and the file must hold every column of every row");
  g.nlon = static_cast<int>(nlon), g.nlat = static_cast<int>(nlat);
  // The magnitude test keeps the casts to float below within range and catches NaN. One marker has
  // to serve both grids, so the two may differ by no more than 1e-5.
  if (!(std::fabs(h[8]) <= FLT_MAX && std::fabs(h[9]) <= FLT_MAX) || std::fabs(h[8] - h[9]) > 1e-5)
    DIAG_PRINT_ERROR(m, "FATAL ERROR: UNDEFa <> UNDEFp ", "  File: " + file,
                     "  Undefined values: " + list_directed(h[8]) + " " + list_directed(h[9]));
  g.undefa = static_cast<float>(h[8]), g.undefp = static_cast<float>(h[9]);
  if (fes2004) g.west -= 360.0;
  // Full circle if the columns span 360 degrees to within a thousandth of a spacing: 720 columns
  // of 0.5 qualify, 719 (359.5 degrees) do not.
  g.global = g.nlon * g.dlon >= 360.0 - 1e-3 * g.dlon;

  const std::size_t total = static_cast<std::size_t>(g.nlon) * static_cast<std::size_t>(g.nlat);
  g.amp.assign(total, g.undefa);
  g.pha.assign(total, g.undefa);
  std::vector<double> v(kBlockCols);
  for (int j = 1; j <= g.nlat; ++j) {
    // With nlon = 65 the blocks start at columns 1, 31 and 61 and hold 30, 30 and 5 columns.
    // Amplitudes and phases alternate per block, not per row, so both parts must be read before i1
    // moves on.
    for (int i1 = 1; i1 <= g.nlon; i1 += kBlockCols) {
      const int n = std::min(kBlockCols, g.nlon - i1 + 1);
      for (int part = 0; part < 2; ++part) {
        if (!sc.read_reals(n, v.data()))
          fes_error(m, file, sc, std::string(part == 0 ? "amplitudes" : "phases") + " of row " + std::to_string(j) +
                                     ", columns " + std::to_string(i1) + " to " + std::to_string(i1 + n - 1) +
                                     " expected");
        std::vector<float>& dst = part == 0 ? g.amp : g.pha;
        for (int k = 0; k < n; ++k) {
          if (!(std::fabs(v[static_cast<std::size_t>(k)]) <= FLT_MAX))
            fes_error(m, file, sc, "value out of range in row " + std::to_string(j));
          dst[static_cast<std::size_t>(j - 1) * g.nlon + static_cast<std::size_t>(i1 - 1 + k)] =
              static_cast<float>(v[static_cast<std::size_t>(k)]);
        }
      }
    }
    // Skipped once per row, after its last block; otherwise the next row's amplitudes would be
    // taken from these records.
    if (fes2004 && !sc.skip_records(2, 0)) fes_error(m, file, sc, "the two closing records of row " + std::to_string(j));
  }
}

// The grid near the points, for a look at the database with a plotting tool.
void write_debug_grids(const std::string& dbname, const std::string& con3, const FesGrid& g, double xmin, double xmax,
                       double ymin, double ymax) {
  // The stem has no directory, so the files land in the working directory and replace those of an
  // earlier run.
  const std::string stem = std::string(rtrim(dbname)) + "_" + con3;
  std::ofstream fa(stem + "_Amp.xyz"), fp(stem + "_Pha.xyz");
  // Limits the value before the cast, as converting a double outside the range of int is
  // undefined. The bound of 1e9 also leaves room to add or subtract the 100-cell margin without
  // overflow.
  auto clampi = [](double v) { return static_cast<int>(std::max(-1e9, std::min(1e9, std::floor(v)))); };
  const int j0 = std::max(1, clampi((ymin - g.south) / g.dlat + 1) - 100);
  const int j1 = std::min(g.nlat, clampi((ymax - g.south) / g.dlat + 2) + 100);
  const int i0 = std::max(1, clampi((xmin - g.west) / g.dlon + 1) - 100);
  const int i1 = std::min(g.nlon, clampi((xmax - g.west) / g.dlon + 2) + 100);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const std::string xy = fmt_f(g.west + (i - 1) * g.dlon, 14, 3) + " " + fmt_f(g.south + (j - 1) * g.dlat, 14, 3);
      // Amplitude and phase are tested separately, so a node defined in only one grid appears in
      // only one file.
      if (std::fabs(g.a(i, j) - g.undefa) > 1e-4f) fa << xy << " " << fmt_f(g.a(i, j), 14, 3) << "\n";
      if (std::fabs(g.p(i, j) - g.undefp) > 1e-4f) fp << xy << " " << fmt_f(g.p(i, j), 14, 3) << "\n";
    }
}

// One point: bilinear weights of the defined corners, renormalised.  Returns
// false when no corner with weight carries a defined value.
bool interp_point(const FesGrid& g, double x, double y, float& amp, float& phase) {
  // Longitude into [west, west + 360).
  double xw = g.west + std::fmod(x - g.west, 360.0);
  // fmod keeps the sign of its first argument, so a point west of the limit comes out negative:
  // with west = 0, x = -30 gives -30 and becomes 330 here.
  if (xw < g.west) xw += 360.0;
  const double rr = std::floor((y - g.south) / g.dlat), cc = std::floor((xw - g.west) / g.dlon);
  // Catches NaN as well as huge quotients before the casts to int; such a point counts as
  // uncovered.
  if (!(std::fabs(rr) < 1e9 && std::fabs(cc) < 1e9)) {
    amp = phase = 0.0f;
    return false;
  }
  // Row and column of the cell's south-west corner. With south = -90, dlat = 0.5 and y = 10.3 the
  // quotient is 200.6, so r = 201 (latitude 10) and fy = 0.6. A point less than one spacing south
  // of the lattice gets r = 0: row 0 is undefined, but row 1 still supplies a value.
  const int r = static_cast<int>(rr) + 1, c = static_cast<int>(cc) + 1;
  // On a global grid the cell east of the last column closes on column 1; otherwise cn = nlon + 1,
  // which defined() rejects.
  const int cn = (c == g.nlon && g.global) ? 1 : c + 1;
  const double fy = (y - (g.south + (r - 1) * g.dlat)) / g.dlat;
  const double fx = (xw - (g.west + (c - 1) * g.dlon)) / g.dlon;
  // Corners run south-west, south-east, north-east, north-west, and the weights below must keep
  // that order. For fx = 0.25 and fy = 0.6 they are 0.30, 0.10, 0.15 and 0.45. If the north-east
  // corner is land, the sum drops to 0.85 and the other three are divided by it.
  const int ci[4] = {c, cn, cn, c}, ri[4] = {r, r, r + 1, r + 1};
  double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
  double sum = 0.0;
  for (int k = 0; k < 4; ++k) {
    if (!g.defined(ci[k], ri[k])) w[k] = 0.0;
    sum += w[k];
  }
  // A point lying exactly on an undefined node has no weight left on its other corners, so it is
  // uncovered even beside defined ones. The floor on div avoids a division by zero.
  const bool any = sum >= 1e-10;
  const double div = any ? sum : 1e-10;
  // Summing components rather than angles handles the wrap at 360: equal corners at 350 and 10
  // degrees average to 0, not 180.
  double cs = 0.0, sn = 0.0;
  for (int k = 0; k < 4; ++k) {
    if (w[k] == 0.0) continue;
    const double a = g.a(ci[k], ri[k]), ph = static_cast<double>(g.p(ci[k], ri[k])) * kDegToRad;
    cs += w[k] / div * a * std::cos(ph);
    sn += w[k] / div * a * std::sin(ph);
  }
  const double A = std::sqrt(cs * cs + sn * sn);
  double p = 0.0;
  if (A > 1e-6) {
    p = std::atan2(sn, cs) * kRadToDeg;
    if (p < 0.0) p += 360.0;
  } else if (sn < 0.0) {
    p = 360.0;  // a vanishing vector below the axis keeps the full turn
  }
  amp = static_cast<float>(A / 100.0);
  phase = static_cast<float>(p);
  // A double just below 360, such as 359.99999, rounds to 360 as a float, which would leave the
  // range [0, 360). The test on A spares the vanishing vector's 360 set above.
  if (A > 1e-6 && phase >= 360.0f) phase = 0.0f;
  return any;
}

}  // namespace

// The directory is joined as it stands, so dbpath must end in its separator: "tides/" and "M2    "
// give "tides/M2.legi" for LEPROVOST. Trailing blanks are trimmed after the cut to three
// characters, so short padded names work.
std::string fes_file_name(const std::string& dbname, const std::string& dbpath, const std::string& con) {
  const std::string c3(rtrim(con.substr(0, std::min<std::size_t>(3, con.size()))));
  const char* ext = starts(dbname, "FES95") ? ".fes95.2" : starts(dbname, "FES2004") ? "_fes2004.asc" : ".legi";
  return std::string(rtrim(dbpath)) + c3 + ext;
}

// Allocates covered but not amp and phase, which the caller must already have sized (npts, ncon).
void FES_INTERP(Model& m, const std::string& dbpath, const std::string& dbname, int npts, const Array<float>& x,
                const Array<float>& y, int ncon, const std::vector<std::string>& names, Array<float, 2>& amp,
                Array<float, 2>& phase, Array<int>& covered) {
  // Bounding box of the points, used only to limit the debug output.
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int i = 1; i <= npts; ++i) {
    xmin = i == 1 ? x(i) : std::min<double>(xmin, x(i)), xmax = i == 1 ? x(i) : std::max<double>(xmax, x(i));
    ymin = i == 1 ? y(i) : std::min<double>(ymin, y(i)), ymax = i == 1 ? y(i) : std::max<double>(ymax, y(i));
  }
  covered.allocate(npts);
  console_line("Reading in Tidal Database File(s): ");
  for (int k = 1; k <= ncon; ++k) {
    const std::string& con = names[static_cast<std::size_t>(k - 1)];
    const std::string file = fes_file_name(dbname, dbpath, con);
    if (!std::filesystem::exists(file)) diag_file_error(m, "does not exist", "Could not find tidal database file: " + file);
    console_line("  " + file);
    FesGrid g;
    read_grid(m, file, starts(dbname, "FES2004"), g);
    if (m.diag.debug_mode)
      write_debug_grids(dbname, std::string(rtrim(con.substr(0, std::min<std::size_t>(3, con.size())))), g, xmin, xmax,
                        ymin, ymax);
    int nout = 0, first = 0;
    for (int i = 1; i <= npts; ++i) {
      const bool in = interp_point(g, x(i), y(i), amp(i, k), phase(i, k));
      // nout increases only for uncovered points, and its old value of 0 marks the first, whose
      // coordinates go into the warning.
      if (!in && nout++ == 0) first = i;
      // Coverage comes from the first constituent alone, so the order of names matters. A gap in a
      // later file leaves covered unchanged and shows up only in the warning.
      if (k == 1) covered(i) = in ? 1 : 0;
    }
    if (nout > 0)
      DIAG_PRINT_WARNING(m, "No defined tidal database value around " + std::to_string(nout) + " boundary point(s)",
                         "  File: " + file,
                         "  First such point: longitude " + list_directed(x(first)) + ", latitude " +
                             list_directed(y(first)),
                         "  Amplitude and phase there are 0");
  }
}

void TIDE_FES(Model& m, const std::string& dbname, const std::string& dbpath, int npts, const Array<float>& x,
              const Array<float>& y, int nreq, const std::vector<std::string>& reqnames, int& ncon,
              std::vector<std::string>& names, Array<float, 2>& amp, Array<float, 2>& phase, Array<int>& covered) {
  // Requested names take precedence over the built-in lists. The min keeps the copy within
  // reqnames when nreq exceeds its length.
  if (nreq > 0) {
    names.assign(reqnames.begin(), reqnames.begin() + std::min<std::ptrdiff_t>(nreq, std::ssize(reqnames)));
    for (auto& s : names) s = std::string(rtrim(s));
  } else if (starts(dbname, "FES95")) {
    // List order fixes the columns of amp and phase; each built-in list starts with M2, which
    // therefore decides the coverage.
    names = {"M2", "S2", "N2", "K1", "O1", "2N2", "Q1", "K2"};
  } else if (starts(dbname, "FES2004")) {
    names = {"M2", "S2", "N2", "K1", "M4", "O1", "2N2", "S1", "MM", "MF", "Q1", "P1", "K2"};
  } else if (starts(dbname, "LEPROVOST")) {
    names = {"M2", "S2", "N2", "K1", "O1", "NU2", "MU2", "2N2", "Q1", "T2", "P1", "L2", "K2"};
  } else {
    DIAG_PRINT_ERROR(m, "Invalid Tidal Database Name " + std::string(rtrim(dbname)));
  }
  // ncon follows the list actually chosen and must be set before the allocations, since FES_INTERP
  // writes straight into amp(i, k) and phase(i, k).
  ncon = static_cast<int>(names.size());
  amp.allocate(npts, ncon);
  phase.allocate(npts, ncon);
  FES_INTERP(m, dbpath, dbname, npts, x, y, ncon, names, amp, phase, covered);
}

}  // namespace zeb
