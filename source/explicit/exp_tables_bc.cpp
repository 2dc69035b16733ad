// Boundary tables of the explicit solver: flux strings and along-boundary
// records, on Cartesian and on telescoping grids.
//
// Flux strings: the string's side is the side on which most of its cells face
// a ghost cell (of sides tied so, the one whose opposite faces lead into the
// water: a one-cell string at a channel's end opens the end face); its cell
// list becomes the list of the faces the discharge
// enters through (a y face is named by the cell whose south face it is, an x
// face by the cell whose west face it is) and its discharge series becomes a
// unit-flux series q = Q / W [m^2/s], W the string's width along its side.
//
// Along-boundary records: for every pair of consecutive cells of a
// water-level string, the face between them, the distance of their centres
// and the cell whose wave forcing drives the along-boundary flux.
#include <algorithm>
#include <array>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

const char* const kSideName[4] = {"north", "east", "south", "west"};

// Fills rec from a string of n cells.  next(side, v, w): w is v's neighbour
// on side 0 north .. 3 west; len(v, w, yface): the face length.
template <class Next, class Len>
void fill_wabc(Model& m, WABC_TYPE& rec, const Array<int>& cells, int n, const std::string& name, Next&& next,
               Len&& len) {
  const auto& dx = m.geo.dx;
  const auto& dy = m.geo.dy;
  rec.name = name;
  for (Array<float>* a : {&rec.qab, &rec.dwse, &rec.dist, &rec.flen, &rec.qabn}) a->allocate(n);
  for (Array<int>* a : {&rec.fsign, &rec.fcell, &rec.ftype}) a->allocate(n);
  for (int k = 1; k <= n - 1; ++k) {
    const int v = cells(k);
    const int w = cells(k + 1);
    auto set = [&](int type, int sign, int cell, float dist, float flen) {
      rec.ftype(k) = type;
      rec.fsign(k) = sign;
      rec.fcell(k) = cell;
      rec.dist(k) = dist;
      rec.flen(k) = flen;
      rec.qab(k) = rec.dwse(k) = rec.qabn(k) = 0.0f;
    };
    if (next(2, v, w)) set(2, +1, v, (dy(v) + dy(w)) * 0.5f, len(v, w, true));
    if (next(0, v, w)) set(2, -1, w, (dy(v) + dy(w)) * 0.5f, len(v, w, true));
    if (next(3, v, w)) set(1, +1, v, (dx(v) + dx(w)) * 0.5f, len(v, w, false));
    if (next(1, v, w)) set(1, -1, w, (dx(v) + dx(w)) * 0.5f, len(v, w, false));
  }
}

// The along-boundary records of the water-level strings, when the treatment
// is on (coupled waves, or wind from a curve or a field).
template <class Next, class Len>
void make_wabc(Model& m, Next&& next, Len&& len) {
  auto& bc = m.exp.bc;
  auto& bnd = m.bnd;
  if (!bc.wabc_on && !m.met.wind_field_on && !m.met.wind_curve_on) return;
  if (bnd.nbnd_h > 0) {
    bc.wabc_s.assign(bnd.nbnd_h, WABC_TYPE{});
    bc.wabc_s_made = true;
    for (int i = 1; i <= bnd.nbnd_h; ++i)
      fill_wabc(m, bc.wabc_s[i - 1], bnd.bnd_h[i - 1].cells, bnd.bnd_h[i - 1].ncells, "SWABC_" + std::to_string(i),
                next, len);
  }
  // Every tidal string gets its record, as the first does.
  if (bnd.nbnd_th > 0) {
    bc.wabc_t.assign(bnd.nbnd_th, WABC_TYPE{});
    bc.wabc_t_made = true;
    for (int i = 1; i <= bnd.nbnd_th; ++i)
      fill_wabc(m, bc.wabc_t[i - 1], bnd.bnd_th[i - 1].cells, bnd.bnd_th[i - 1].ncells, "TWABC_" + std::to_string(i),
                next, len);
  }
  bc.wabc_m.assign(bnd.nbnd_mh, WABC_TYPE{});
  bc.wabc_m_made = true;
  for (int i = 1; i <= bnd.nbnd_mh; ++i)
    fill_wabc(m, bc.wabc_m[i - 1], bnd.bnd_mh[i - 1].cells, bnd.bnd_mh[i - 1].ncells, "MWABC_" + std::to_string(i),
              next, len);
}

// The flux strings as face lists with unit-flux series.  across(side, c):
// the neighbour of c on side 0 north .. 3 west (the first on a side of two);
// entry(side, c): the face the discharge enters c through.
template <class Across, class Entry>
void make_flux_strings(Model& m, Across&& across, Entry&& entry, bool salinity_drivers) {
  auto& bnd = m.bnd;
  auto& bc = m.exp.bc;
  const auto& geo = m.geo;
  const int ncells = geo.ncells;
  if (bnd.nbnd_q < 1) return;
  bc.qstr_exp.assign(bnd.nbnd_q, QSTR_TYPE{});
  for (int i = 1; i <= bnd.nbnd_q; ++i) {
    auto& q = bnd.bnd_q[i - 1];
    const int n = q.ncells;
    std::array<int, 4> count{0, 0, 0, 0};
    for (int k = 1; k <= n; ++k)
      for (int s = 0; s < 4; ++s)
        if (across(s, q.cells(k)) > ncells) ++count[s];
    const int most = *std::max_element(count.begin(), count.end());
    // Sides that face the boundary equally often (a string of one cell at the
    // end of a channel one cell wide, or in a corner): the discharge enters
    // through the side whose opposite faces lead into the water, the end of
    // the channel, not through its side walls.
    std::array<int, 4> facing{0, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
      if (count[s] != most) continue;
      for (int k = 1; k <= n; ++k) {
        const int back = across((s + 2) % 4, q.cells(k));
        if (back >= 1 && back <= ncells) ++facing[s];
      }
    }
    int side = 0;
    for (int s = 1; s < 4; ++s)
      if (count[s] == most && (count[side] != most || facing[s] > facing[side])) side = s;
    int ties = 0;
    for (int s = 0; s < 4; ++s) ties += count[s] == most && facing[s] == facing[side] ? 1 : 0;
    if (ties > 1) {
      DIAG_PRINT_WARNING(m, "Flux boundary " + std::to_string(i) + " faces the boundary equally on several sides:",
                         std::string("  its discharge enters through its ") + kSideName[side] + " faces.");
    }
    auto& rec = bc.qstr_exp[i - 1];
    rec.yface = side == 0 || side == 2;
    rec.dirsign = side <= 1 ? -1 : +1;
    float width = 0.0f;
    for (int k = 1; k <= n; ++k) width += rec.yface ? geo.dx(q.cells(k)) : geo.dy(q.cells(k));
    for (int k = 1; k <= n; ++k) q.cells(k) = entry(side, q.cells(k));
    if (q.fluxmode == 1) {
      // A constant discharge becomes a series that covers any run.
      q.ntimes = 2;
      q.times.allocate(2);
      q.fluxcurve.allocate(2);
      q.times(1) = 0.0f;
      q.times(2) = 1.0e8f;
      q.fluxcurve(1) = q.fluxcurve(2) = q.flux;
    }
    for (int j = 1; j <= q.ntimes; ++j) q.fluxcurve(j) /= width;
    if (salinity_drivers && m.sal.saltrans && m.sal.nsalstr > 0 && i <= m.sal.nsalstr) {
      auto& drv = m.sal.sal_str[i - 1];
      for (int k = 1; k <= drv.ncellstr; ++k)
        if (drv.icells(k) > 0) drv.icells(k) = across(side, drv.icells(k));
    }
  }
  m.log.append(m.run.dgfile, {" finished initializing flow time series bcs"});
}

}  // namespace

void exp_check_boundary_kinds(Model& m) {
  const auto& bnd = m.bnd;
  const std::array<std::pair<int, const char*>, 6> refused = {{{bnd.nbnd_cs, "cross-shore"},
                                                               {bnd.nbnd_nh, "nested water-level"},
                                                               {bnd.nbnd_nhv, "nested water-level and velocity"},
                                                               {bnd.nbnd_nth, "nested tidal-database"},
                                                               {bnd.nbnd_nthv, "nested tidal-database and velocity"},
                                                               {bnd.nbnd_parsim, "parent-simulation"}}};
  for (const auto& [count, kind] : refused) {
    if (count > 0) {
      DIAG_PRINT_ERROR(m, std::string("Boundary condition type not supported by the explicit solver: ") + kind,
                       "  File: " + m.run.ctlfile, "  Use SOLUTION_SCHEME IMPLICIT for this boundary.");
    }
  }
  for (int i = 1; i <= bnd.nbnd_q; ++i) {
    const auto& q = bnd.bnd_q[i - 1];
    if (q.fluxmode == 3) {
      DIAG_PRINT_ERROR(m, "Flux boundary " + std::to_string(i) + " is a rating curve:",
                       "  a rating curve is not supported by the explicit solver.", "  File: " + m.run.ctlfile);
    }
    if (q.ncells < 1) {
      DIAG_PRINT_ERROR(m, "Flux boundary " + std::to_string(i) + " has no cells.", "  File: " + m.run.ctlfile);
    }
  }
}

void exp_warn_unwritten_outputs(Model& m) {
  std::string list;
  auto add = [&](bool on, const char* what) {
    if (!on) return;
    if (!list.empty()) list += ", ";
    list += what;
  };
  const auto& st = m.stat;
  add(m.hot.hotout, "hot-start files");
  add(st.statglobal.on || st.statflow.on || st.statsed.on || st.statsal.on || st.statwave.on, "statistics");
  add(m.out.out_maxwse, "maximum water level");
  if (!list.empty()) DIAG_PRINT_WARNING(m, "The explicit solver does not write these requested outputs:", "  " + list);
  // The explicit step carries no temperature: the field stays as the set-up
  // left it, and the temperature output repeats it.
  if (m.heat.heattrans)
    DIAG_PRINT_WARNING(m, "The explicit solver carries no temperature (CALC_TEMPERATURE ON):",
                       "  the temperature keeps its initial field for the whole run.");
}

void INITIALIZE_BC(Model& m) {
  const auto& c2c = m.geo.cell2cell;
  make_flux_strings(
      m, [&](int s, int c) { return c2c(s + 1, c); },
      [&](int s, int c) { return s <= 1 ? c2c(s + 1, c) : c; }, true);
}

void INITIALIZE_BC_TEL(Model& m) {
  const auto& nbr = m.exp.tel.tel_nbr;
  const auto& face = m.exp.tel.tel_cellface;
  make_flux_strings(
      m, [&](int s, int c) { return nbr(2 * s + 1, c); }, [&](int s, int c) { return face(2 * s + 1, c); }, false);
}

void INITIALIZE_WABC(Model& m) {
  auto& bc = m.exp.bc;
  if (m.run.runmode == 3) bc.wabc_on = true;
  exp_message(m, std::string(" WABC = ") + (bc.wabc_on ? "T" : "F"));
  exp_message(m, " noptset = " + list_directed(m.run.runmode));
  const auto& c2c = m.geo.cell2cell;
  make_wabc(
      m, [&](int s, int v, int w) { return c2c(s + 1, v) == w; },
      [&](int v, int, bool yface) { return yface ? m.geo.dx(v) : m.geo.dy(v); });
}

// Telescoping grids: either slot of a side makes a neighbour; the face is as
// long as the smaller cell.
void INITIALIZE_WABC_TEL(Model& m) {
  auto& bc = m.exp.bc;
  if (m.run.runmode == 3) bc.wabc_on = true;
  const auto& nbr = m.exp.tel.tel_nbr;
  make_wabc(
      m, [&](int s, int v, int w) { return nbr(2 * s + 1, v) == w || nbr(2 * s + 2, v) == w; },
      [&](int v, int w, bool yface) {
        return yface ? std::min(m.geo.dx(v), m.geo.dx(w)) : std::min(m.geo.dy(v), m.geo.dy(w));
      });
}

}  // namespace zeb
