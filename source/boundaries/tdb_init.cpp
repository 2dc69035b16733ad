// Set-up of one tidal-database boundary: from the cells' projected centres to
// per-cell constituents ready for the harmonic sum of the boundary evaluation
//   eta_j(T) = off + sum_k f_k A_jk cos(w_k T + V_k - g_jk)
// (T hours since 1 January 00:00 of the start year; f_k, V_k the nodal factor
// and equilibrium argument of that year from the constituent table).
#include <cmath>
#include <string>
#include <vector>

#include "boundaries/tide_lib.h"
#include "boundaries/tide_tdb.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/proj_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;

bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Uncovered cells take every amplitude and phase of the nearest covered cell
// of the string (the first found among equal distances, looking at the cells
// before first, then at those after).
void fill_uncovered(int n, const std::vector<float>& x, const std::vector<float>& y, const Array<int>& covered,
                    int ncon, Array<float, 2>& amp, Array<float, 2>& phase) {
  for (int i = 1; i <= n; ++i) {
    if (covered(i)) continue;
    int best = 0;
    double dbest = 0.0;
    auto look = [&](int j) {
      if (!covered(j)) return;
      const double dx = static_cast<double>(x[static_cast<std::size_t>(j - 1)]) - x[static_cast<std::size_t>(i - 1)];
      const double dy = static_cast<double>(y[static_cast<std::size_t>(j - 1)]) - y[static_cast<std::size_t>(i - 1)];
      const double d = std::sqrt(dx * dx + dy * dy);
      if (best == 0 || d < dbest) best = j, dbest = d;
    };
    for (int j = 1; j < i; ++j) look(j);
    for (int j = i + 1; j <= n; ++j) look(j);
    for (int k = 1; k <= ncon; ++k) {
      amp(i, k) = amp(best, k);
      phase(i, k) = phase(best, k);
    }
  }
}

// Amplitudes and phases [rad] of one pair of columns smoothed along the
// string as vectors; phases end in [0, 2 pi).
void smooth_pair(int niter, int width, int n, int ncon, Array<float, 2>& amp, Array<float, 2>& phase) {
  for (int k = 1; k <= ncon; ++k) {
    int w = width;
    SMOOTHAMPDIR(niter, w, n, &amp(1, k), &phase(1, k));
    for (int i = 1; i <= n; ++i)
      if (phase(i, k) < 0.0f) phase(i, k) += kTwoPi;
  }
}

void to_radians(Array<float, 2>& a) {
  for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] *= kDeg2Rad;
}

}  // namespace

void TDB_INIT(Model& m, const std::string& dbname, const std::string& dbpath, PROJ_TYPE& dbproj, int n,
              const Array<float>& x, const Array<float>& y, int niter, int width, int nreq,
              const std::vector<std::string>& reqnames, int& ncon, std::vector<std::string>& names,
              Array<float>& speed, Array<float>& nodalf, Array<float>& eqarg, Array<float, 2>& amp,
              Array<float, 2>& phase, TdbVelocity* vel, float* velangle, const std::string& label) {
  // 1. The constituent table of the start year.
  Array<std::string> tnames;
  Array<real4> tspeed, tf, tvu;
  Array<int> tspecies;
  TIDAL_DATA(m.com.startyear, tnames, tspeed, tspecies, tf, tvu);

  // 2. Projection of the database: geographic NAD83 degrees unless given.
  if (dbproj.hdatum == 2) {
    DIAG_PRINT_WARNING(m, "Tidal Database Horizontal Projection not specified",
                       " Assuming Projection: Geographic, NAD83, degrees");
    dbproj.hdatum = 1;
    dbproj.hsystem = 0;
    dbproj.hunits = 4;
    dbproj.vdatum = 9;
    dbproj.vunits = 2;
    dbproj.voffset = 0.0f;
  }

  // 3. The cells' centres in the database's projection.
  Array<float> xc(n), yc(n);
  for (int i = 1; i <= n; ++i) xc(i) = x(i), yc(i) = y(i);
  PROJ_HORIZ_CONV(m, m.geo.proj_grid, dbproj, n, xc.data(), yc.data());

  // 4. The database.
  const std::string name(rtrim(dbname));
  if (starts(name, "EC2001") || starts(name, "ENPAC2003")) {
    TIDE_ADCIRC(m, name, dbpath, n, xc, yc, nreq, reqnames, ncon, names, speed, amp, phase, vel);
  } else if (starts(name, "LEPROVOST") || starts(name, "FES")) {
    Array<int> covered;
    TIDE_FES(m, name, dbpath, n, xc, yc, nreq, reqnames, ncon, names, amp, phase, covered);
    speed.allocate(ncon);
    speed.fill(-1.0f);
    int ncov = 0;
    for (int i = 1; i <= n; ++i) ncov += covered(i);
    if (n > 0 && ncov == 0)
      DIAG_PRINT_ERROR(m, "No cell of the boundary lies where the tidal database has values", "  " + label,
                       "  Tidal database: " + name, "  Path: " + std::string(rtrim(dbpath)));
    std::vector<float> xs(xc.data(), xc.data() + n), ys(yc.data(), yc.data() + n);
    fill_uncovered(n, xs, ys, covered, ncon, amp, phase);
  } else if (starts(name, "TPXO")) {
    DIAG_PRINT_ERROR(m, "Tidal database TPXO is not supported", "  " + label);
  } else {
    DIAG_PRINT_ERROR(m, "Invalid Parent Grid Control File Extention", "  Tidal database: " + name, "  " + label);
  }

  // 5, 6. Speeds, nodal factors and equilibrium arguments from the table.
  nodalf.allocate(ncon);
  eqarg.allocate(ncon);
  for (int i = 1; i <= ncon; ++i) {
    const std::string& cname = names[static_cast<std::size_t>(i - 1)];
    const int k = cname == "STEADY" ? 0 : tidal_con_index(cname);
    nodalf(i) = 1.0f;
    eqarg(i) = 0.0f;
    if (k == 0 && cname != "STEADY") {
      if (speed(i) < 0.0f)
        DIAG_PRINT_ERROR(m, "Tidal constituent not found", "  Name: " + cname,
                         "  Speed: " + list_directed(speed(i)),
                         "  Neither the constituent table nor the tidal database gives its speed",
                         "  Tidal database: " + name, "  " + label);
      DIAG_PRINT_WARNING(m, "Tidal constituent not found", "  Name: " + cname, "  Speed: " + list_directed(speed(i)),
                         "  Setting nodal factor to 1.0", "  Setting equilibrium argument to 0.0");
      continue;
    }
    if (k == 0) {
      if (speed(i) < 0.0f) speed(i) = 0.0f;  // a steady level has no speed
      continue;
    }
    nodalf(i) = tf(k);
    eqarg(i) = tvu(k);
    if (speed(i) < 0.0f) {
      speed(i) = tspeed(k);
    } else if (std::fabs(speed(i) - tspeed(k)) > 1e-4f) {
      DIAG_PRINT_ERROR(m, "Invalid tidal constituent ", "  speed found in tidal database", "  Name: " + cname,
                       "  Speed: " + list_directed(speed(i)), "  Setting nodal factor to 1.0",
                       "  Setting equilibrium argument to 0.0",
                       "  Speed in the constituent table: " + list_directed(tspeed(k)) + " deg/h");
    }
  }

  // 7, 8. Radians, then smoothing along the string.
  for (int i = 1; i <= ncon; ++i) {
    eqarg(i) *= kDeg2Rad;
    speed(i) *= kDeg2Rad;
  }
  to_radians(phase);
  const bool smooth = niter >= 1 && width >= 3 && ncon >= 1 && n >= 1;
  if (smooth) smooth_pair(niter, width, n, ncon, amp, phase);

  // 9. Velocities: rotated into the grid's axes at evaluation.
  if (vel != nullptr) {
    if (velangle != nullptr) *velangle = m.geo.azimuth * kDeg2Rad;
    to_radians(vel->uphase);
    to_radians(vel->vphase);
    if (smooth) {
      smooth_pair(niter, width, n, ncon, vel->uamp, vel->uphase);
      smooth_pair(niter, width, n, ncon, vel->vamp, vel->vphase);
    }
  }
}

}  // namespace zeb
