// Scatter-set initial condition of a transported scalar: measured points
// (x, y, value) spread over the grid.  Each point's cell is held at its
// value, every driver cell at its driver's value and every dry cell at 0;
// the rest of the wet grid solves the discrete Laplace equation
//   sum_k (ds/dn)_k (c_nb - c_i) = 0,
// so each free cell is the face-weighted mean of its neighbours (between two
// held ends of a chain, the straight line).  The iteration starts from the
// inverse-distance-squared guess c = sum w_p v_p / sum w_p, w_p = 1/d_p^2.
//
// The traits record of the instance (scalar_transport.h) adds:
//   nscat, scat, scatfile          the points and their file
//   init_header1, init_header2     the screen heading of the iteration
//   scat_missing_msg, scat_card_msg, outside_msg   messages
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_flow.h"
#include "core/card_stream.h"
#include "core/list_reader.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "salinity/scalar_transport.h"
#include "solvers/solv_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb::scalar {

// Reads the scatter set: a header line, then x y value per line, every
// point of the file.  A file without points, a line that is not three
// finite numbers, or a file that cannot be read stops the run, naming the
// file and line.
template <class T>
void read_scatter(Model& m) {
  auto& s = T::state(m);
  // As written, else beside the card file (as the dataset cards look).
  std::string file(rtrim(T::scatfile(s)));
  if (!file_exists(file) && !m.run.flowpath.empty() && file_exists(m.run.flowpath + file)) file = m.run.flowpath + file;
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, T::scat_missing_msg, file, T::scat_card_msg);
  CardStream cs;
  if (!cs.open(file)) diag_file_error(m, cs.problem(), T::scat_missing_msg, file, T::scat_card_msg);
  std::string header;
  cs.read_line(header);
  std::vector<float> xs, ys, vs;
  std::string line;
  while (cs.read_line(line)) {
    if (trim(line).empty()) continue;
    float x = 0.0f, y = 0.0f, v = 0.0f;
    ListReader r(line);
    if (r.read(x) != ReadStatus::ok || r.read(y) != ReadStatus::ok || r.read(v) != ReadStatus::ok ||
        !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(v)) {
      DIAG_PRINT_ERROR(m, "Problem reading the scatter set: " + file,
                       "  Line " + std::to_string(cs.line_number()) + ": " + std::string(trim(line)),
                       "  Each line after the header holds x, y and the value (three finite numbers).");
    }
    check_lowest<T>(m, 1, &v, "  Scatter set: " + file, "  Line " + std::to_string(cs.line_number()), "Point");
    xs.push_back(x);
    ys.push_back(y);
    vs.push_back(v);
  }
  if (xs.empty()) {
    DIAG_PRINT_ERROR(m, "The scatter set holds no points: " + file,
                     "  Each line after the header holds x, y and the value.", T::scat_card_msg);
  }
  const int n = static_cast<int>(xs.size());
  T::nscat(s) = n;
  auto& scat = T::scat(s);
  scat.allocate(n, 4);
  for (int p = 1; p <= n; ++p) {
    scat(p, 1) = xs[static_cast<std::size_t>(p - 1)];
    scat(p, 2) = ys[static_cast<std::size_t>(p - 1)];
    scat(p, 3) = vs[static_cast<std::size_t>(p - 1)];
    scat(p, 4) = -1.0f;
  }
}

// Local grid coordinates of the points, and the cell holding each: the
// first active cell whose box holds it (a point on a border goes to the
// lower-numbered cell).
template <class T>
void locate_scatter(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  auto& scat = T::scat(s);
  if (!geo.dx.allocated() || !geo.dy.allocated()) {
    DIAG_PRINT_ERROR(m, T::outside_msg, "  File: " + std::string(rtrim(T::scatfile(s))),
                     "  Scatter points are located in the cells of Cartesian and telescoping grids only.");
  }
  const double a = geo.azimuth * 0.017453292;
  const double ca = std::cos(a), sa = std::sin(a);
  for (int p = 1; p <= T::nscat(s); ++p) {
    const double dx = scat(p, 1) - static_cast<double>(geo.xorigin);
    const double dy = scat(p, 2) - static_cast<double>(geo.yorigin);
    scat(p, 1) = static_cast<float>(dx * ca + dy * sa);
    scat(p, 2) = static_cast<float>(dy * ca - dx * sa);
    const float xp = scat(p, 1), yp = scat(p, 2);
    int cell = -1;
    for (int l = 1; l <= geo.ncells; ++l) {
      if (0.5f * geo.dx(l) >= std::fabs(xp - geo.x(l)) && 0.5f * geo.dy(l) >= std::fabs(yp - geo.y(l))) {
        cell = l;
        break;
      }
    }
    if (cell < 0) {
      DIAG_PRINT_ERROR(m, T::outside_msg, "  Point " + std::to_string(p) + " of " + std::string(rtrim(T::scatfile(s))));
    }
    scat(p, 4) = static_cast<float>(cell);
    const int ic = geo.icell.allocated() ? geo.icell(cell) : 0;
    const int jc = geo.jcell.allocated() ? geo.jcell(cell) : 0;
    console_line(list_directed(cell) + list_directed(ic) + list_directed(jc));
  }
}

// The held cells of the spreading, later rules overriding earlier ones: dry
// cells at 0 (and cut off from their wet neighbours), driver cells at the
// driver's value, scatter cells at the point's value.
template <class T>
void boundinit(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  auto& flow = m.flow;
  auto& c = T::c(s);
  const int nc = geo.ncells;
  auto hold = [&](int i, float v) {
    for (int k = 1; k <= geo.nmaxfaces; ++k) flow.acoef(k, i) = 0.0f;
    flow.sp(i) = -1.0f;
    flow.su(i) = v;
  };
  for (int i = 1; i <= nc; ++i) {
    if (flow.iwet(i) == 0) {
      c(i) = 0.0f;
      hold(i, 0.0f);
    }
  }
  for (int i = 1; i <= nc; ++i) {
    if (flow.iwet(i) == 0) continue;
    for (int k = 1; k <= geo.ncface(i); ++k)
      if (flow.iwet(geo.cell2cell(k, i)) == 0) flow.acoef(k, i) = 0.0f;
  }
  for (const auto& d : T::drivers(s))
    for (int j = 1; j <= d.ncellstr; ++j)
      if (d.icells(j) != 0) hold(d.icells(j), d.val);
  const auto& scat = T::scat(s);
  for (int p = 1; p <= T::nscat(s); ++p) hold(static_cast<int>(scat(p, 4)), scat(p, 3));
}

// The scatter-set initial field: read and locate the points, the
// inverse-distance guess over every cell, then the Laplace iteration with
// the held cells, at most three times the step's iteration count.
template <class T>
void laplace(Model& m) {
  auto& s = T::state(m);
  const auto& geo = m.geo;
  auto& com = m.com;
  auto& c = T::c(s);
  read_scatter<T>(m);
  locate_scatter<T>(m);

  const auto& scat = T::scat(s);
  const int np = T::nscat(s);
  for (int i = 1; i <= geo.ncellsD; ++i) {
    double sw = 0.0, swv = 0.0;
    for (int p = 1; p <= np; ++p) {
      const double dx = static_cast<double>(geo.x(i)) - scat(p, 1);
      const double dy = static_cast<double>(geo.y(i)) - scat(p, 2);
      const double w = 1.0 / (dx * dx + dy * dy + 1e-15);
      sw += w;
      swv += w * scat(p, 3);
    }
    c(i) = static_cast<float>(swv / sw);
  }

  com.timesec = com.tstart;
  com.ctime = com.tstart;
  com.timehrs = com.ctime / 3600.0f;
  bnd_eval<T>(m);

  console_line(std::string(" ") + T::init_header1);
  console_line(std::string(" ") + T::init_header2);
  // The iteration assembles in the flow solver's face coefficients; the
  // explicit solver keeps none of its own, so they are sized for the spreading
  // alone and released after it.
  auto& acoef = m.flow.acoef;
  const bool borrowed = !acoef.allocated();
  if (borrowed) acoef.allocate(geo.nmaxfaces, geo.ncellsD);
  const int itmax = 3 * T::maxit(s);
  for (int it = 0; it < itmax;) {
    coeffinit<T>(m);
    boundinit<T>(m);
    SOLVE(m, acoef, m.flow.su, m.flow.sp, T::rs(s), c, 5);
    ++it;
    if (it % 5 == 0) console_line("     " + fmt_i(it, 10) + "    " + fmt_e(com.rsnorm[4], 13, 4) + " ");
    if (T::tol(s) >= com.rsnorm[4]) break;
  }
  if (borrowed) acoef.deallocate();
  BNDCOPY2GHOST(m, c);
}

// Drivers, fields, the initial field (a constant, a dataset or a scatter set), the time
// levels and the drivers' start values.
template <class T>
void init(Model& m) {
  auto& s = T::state(m);
  const int nd = m.geo.ncellsD;
  bc_init<T>(m);
  for (Array<float>* a : {&T::c(s), &T::c1(s), &T::dcx(s), &T::dcy(s), &T::src(s), &T::rs(s), &T::work(s)}) {
    a->allocate(nd);
    a->fill(0.0f);
  }
  auto& c = T::c(s);
  if (T::icopt(s) == 1) {
    c.fill(T::ic(s));
  } else if (T::icopt(s) == 2) {
    const std::string file(rtrim(T::icfile(s)));
    const std::string ext = TOLOWER(FILEEXT(file));
    int status = 0;
    if (ext == "h5") {
      READSCALH5(m, file, std::string(rtrim(T::icpath(s))), c, status);
    } else if (ext == "txt") {
      READSCALTXT(m, file, c, status);
    } else {
      DIAG_PRINT_ERROR(m, T::ic_dataset_msg, "  File: " + file,
                       "  The initial condition is read from a KOVA (.h5) or a text (.txt) file.");
    }
    if (status != 0) {
      const std::string path(rtrim(T::icpath(s)));
      DIAG_PRINT_ERROR(m, T::ic_dataset_msg, "  File: " + file, "  Path: " + path,
                       "  The values cannot be read as real numbers: the path holds " + in_kova_dataset_held(file, path));
    }
    check_lowest<T>(m, m.geo.ncells, &c(1), "  Initial condition dataset: " + file,
                    "  Path: " + std::string(rtrim(T::icpath(s))), "Cell");
  } else {
    laplace<T>(m);
  }
  auto& c1 = T::c1(s);
  for (int i = 1; i <= nd; ++i) c1(i) = c(i);
  if (m.com.ntsch == 2 || m.com.wtsch > 1.0e-4f) {
    T::c2(s).allocate(nd);
    for (int i = 1; i <= nd; ++i) T::c2(s)(i) = c1(i);
  }
  start_values<T>(m);
}

}  // namespace zeb::scalar
