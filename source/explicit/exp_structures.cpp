// Set-up of the explicit solver's own structures: porous rubble mounds and
// circular culverts (cards STRUCT_RM... and STRUCT_CUL...).
//
// Rubble mounds.  Every face of a mound cell is a mound face: the momentum
// step replaces its ordinary update by the porous (Forchheimer) law
//   q' = [q + dt (-(g/2) T/dist + f q_other)] / [1 + dt g A + dt g B U],
// so that in steady seepage the level gradient is A U + B U^2.  A face is
// listed under the cell whose west (x) or south (y) face it is; a face
// between two mound cells belongs to the eastern (northern) one and takes the
// centre distance, a face to an open cell half the mound cell's size, and
// both take A and B of the mound cell.  The mound cells stand on the common
// base -rm_base_depth, which is also their hard bottom; their water is stored
// in the pores, so their transport volume is por (eta - zb) dx dy.
//
// Culverts.  The card cells become active cells, the discharges start at 0,
// and the distinct culvert cells are listed in ascending order, with each
// culvert's two positions in that list for the mass balance of the step.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "explicit/exp_lib.h"
#include "explicit/exp_transport.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// The active cell of a full-grid number given on `card`; an error otherwise.
int active_cell(Model& m, const char* card, int full) {
  const auto& geo = m.geo;
  const int act = full >= 1 && full <= geo.ncellsfull && geo.mapfull2act.allocated() ? geo.mapfull2act(full) : 0;
  if (act < 1 || act > geo.ncells)
    DIAG_PRINT_ERROR(m, std::string("Card ") + card + ": cell " + std::to_string(full) +
                            " is not an active cell of the grid (full-grid cells 1 to " +
                            std::to_string(geo.ncellsfull) + ").");
  return act;
}

// Every value of a broadcast card array must pass `ok`; an error names the
// card, the value and the rule otherwise.
template <class Ok>
void check_values(Model& m, const char* card, const Array<float>& a, Ok ok, const char* rule) {
  for (float v : a)
    if (!ok(v))
      DIAG_PRINT_ERROR(m, std::string("Card ") + card + ": the value " + exp_value_text(v) + " is not allowed.",
                       std::string("  It must be ") + rule + ".");
}

void warn_implicit_structures(Model& m) {
  const auto& s = m.structs;
  if (s.ntg + s.nwr + s.ncv + s.nrm <= 0) return;
  DIAG_PRINT_WARNING(m, "The tide gates, weirs, culverts and rubble mounds of the structure cards and blocks",
                     "  do not act on the flow of an explicit run: they only hold the bed of their cells",
                     "  where the bed changes.  The explicit solver's own structures are given by the",
                     "  cards STRUCT_RM... (rubble mounds) and STRUCT_CUL... (culverts).");
}

// The face tables of one direction.  own: the slot of the neighbour across
// the cell's own (west or south) face; far: the slot across the opposite one;
// size: dx or dy.
struct FaceTable {
  int& n;
  Array<int>& cell;
  Array<float>& dist;
  Array<float>& a;
  Array<float>& b;
};

void mound_faces(Model& m, const std::vector<char>& mound, const std::vector<float>& acell,
                 const std::vector<float>& bcell, int own, int far, const Array<float>& size, FaceTable t) {
  const auto& str = m.exp.str;
  const auto& c2c = m.geo.cell2cell;
  auto is_mound = [&](int c) { return c >= 1 && mound[static_cast<std::size_t>(c)] != 0; };
  int count = 0;
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = str.rm_cell(j);
    count += 1 + (!is_mound(c2c(far, c)) && c2c(far, c) >= 1 ? 1 : 0);
  }
  t.n = count;
  t.cell.allocate(count);
  t.dist.allocate(count);
  t.a.allocate(count);
  t.b.allocate(count);
  int k = 0;
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = str.rm_cell(j);
    const int w = c2c(own, c);
    const auto cc = static_cast<std::size_t>(c);
    ++k;
    t.cell(k) = c;
    t.dist(k) = is_mound(w) ? (size(c) + size(w)) / 2.0f : size(c) / 2.0f;
    t.a(k) = acell[cc];
    t.b(k) = bcell[cc];
    const int e = c2c(far, c);
    if (e >= 1 && !is_mound(e)) {
      ++k;
      t.cell(k) = e;
      t.dist(k) = size(c) / 2.0f;
      t.a(k) = acell[cc];
      t.b(k) = bcell[cc];
    }
  }
}

std::string cell_list_line(const Array<int>& cells) {
  std::string s;
  for (int c : cells) s += list_directed(c);
  return s;
}

void set_up_mounds(Model& m) {
  auto& str = m.exp.str;
  auto& g = m.exp.g;
  auto& geo = m.geo;
  auto& flow = m.flow;
  const int nd = geo.ncellsD;
  const int ncells = geo.ncells;

  check_values(m, "STRUCT_RM_POR", str.rm_por, [](float v) { return v > 0.0f && v <= 1.0f; }, "above 0 and at most 1");
  check_values(m, "STRUCT_RM_A", str.rm_a, [](float v) { return v >= 0.0f; }, "0 or more");
  check_values(m, "STRUCT_RM_B", str.rm_b, [](float v) { return v >= 0.0f; }, "0 or more");
  if (!std::isfinite(str.rm_base_depth))
    DIAG_PRINT_ERROR(m, "Card STRUCT_RM_BASE: the value " + exp_value_text(str.rm_base_depth) + " is not a depth.");

  // 1-2. Active numbers, flags and the cell values of A and B.
  std::vector<char> mound(static_cast<std::size_t>(nd) + 1, 0);
  std::vector<float> acell(static_cast<std::size_t>(nd) + 1, 0.0f), bcell = acell;
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = active_cell(m, "STRUCT_RM", str.rm_cell(j));
    str.rm_cell(j) = c;
    mound[static_cast<std::size_t>(c)] = 1;
    acell[static_cast<std::size_t>(c)] = str.rm_a(j);
    bcell[static_cast<std::size_t>(c)] = str.rm_b(j);
  }

  // 3-7. Face tables (Cartesian neighbour slots 1 N, 2 E, 3 S, 4 W).  No
  // telescoping routine reads them, so telescoping grids go without.
  if (geo.igridtype == 0) {
    mound_faces(m, mound, acell, bcell, 4, 2, geo.dx,
                {str.nrmx_exp, str.rmx_cell, str.rmx_dist, str.rmx_a, str.rmx_b});
    exp_message(m, " Structures - U face mod = " + list_directed(str.nrmx_exp) + list_directed(str.nrmx_exp));
    mound_faces(m, mound, acell, bcell, 3, 1, geo.dy,
                {str.nrmy_exp, str.rmy_cell, str.rmy_dist, str.rmy_a, str.rmy_b});
    exp_message(m, " SRM - u faces:");
    exp_message(m, cell_list_line(str.rmx_cell));
    exp_message(m, " SRM - v faces:");
    exp_message(m, cell_list_line(str.rmy_cell));
    exp_message(m, " Structures - V face mod = " + list_directed(str.nrmy_exp) + list_directed(str.nrmy_exp));
  } else {
    str.nrmx_exp = str.nrmy_exp = 0;
    DIAG_PRINT_WARNING(m, "Rubble mounds on a telescoping grid lower the bed of their cells and store water",
                       "  at their porosity, but add no flow resistance: the porous face law acts on",
                       "  Cartesian grids only.");
  }

  // 9. Bed at the mound base, which is also the cell's hard bottom.  The
  // cell's depth before is kept in rm_base.
  const float base = -str.rm_base_depth;
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = str.rm_cell(j);
    str.rm_base(j) = -geo.zb(c);
    geo.zb(c) = base;
  }
  auto& sed = m.sed;
  for (int j = 1; j <= sed.nhardbottom; ++j) {
    const int c = sed.idhardbottom(j);
    if (c >= 1 && c <= nd && mound[static_cast<std::size_t>(c)] != 0) sed.hardbottomdepth(j) = -geo.zb(c);
  }

  // 10. Start level: the datum, or a film of 0.9 hdry over a base above it.
  // A hot start keeps the loaded level (at least that film).
  const double film = 0.9 * static_cast<double>(g.hdry_exp);
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = str.rm_cell(j);
    const float filmed = static_cast<float>(static_cast<double>(geo.zb(c)) + film);
    float e;
    if (m.hot.coldstart) e = -geo.zb(c) > 0.9f * g.hdry_exp ? 0.0f : filmed;
    else e = std::max(flow.eta(c), filmed);
    flow.eta(c) = e;
    if (g.etan_exp.allocated()) g.etan_exp(c) = e;
  }

  // Ghost cells behind a mound cell take its bed and level.
  auto ghost = [&](int src, int gc) {
    if (mound[static_cast<std::size_t>(src)] == 0) return;
    geo.zb(gc) = geo.zb(src);
    flow.eta(gc) = flow.eta(src);
    if (g.etan_exp.allocated()) g.etan_exp(gc) = g.etan_exp(src);
  };
  if (geo.igridtype == 0) {
    const int nghost = static_cast<int>(g.ghost_src_exp.size());
    for (int k = 1; k <= std::min(nghost, nd - ncells); ++k) ghost(g.ghost_src_exp(k), ncells + k);
  } else {
    for (int k = 1; k <= g.nghost_tel; ++k) ghost(g.tel_ghost_pair(1, k), g.tel_ghost_pair(2, k));
  }

  // Per-cell porosity of the level and transport updates (1 off the mounds).
  str.por_cell_exp.allocate(nd);
  str.por_cell_exp.fill(1.0f);
  for (int j = 1; j <= str.nrm_exp; ++j) str.por_cell_exp(str.rm_cell(j)) = str.rm_por(j);

  // 11. Transport volumes of the mound cells.
  exp_mound_volumes(m);
}

void set_up_culverts(Model& m) {
  auto& str = m.exp.str;
  const int n = str.ncul_exp;
  check_values(m, "STRUCT_CUL_DIA", str.cul_dia, [](float v) { return v > 0.0f; }, "above 0");
  check_values(m, "STRUCT_CUL_FRIC", str.cul_fric, [](float v) { return v >= 0.0f; }, "0 or more");
  check_values(m, "STRUCT_CUL_LEN", str.cul_len, [](float v) { return v >= 0.0f; }, "0 or more");
  check_values(m, "STRUCT_CUL_INVERT", str.cul_invert, [](float v) { return std::isfinite(v); }, "a finite level");

  // 1-3.
  str.cul_q.allocate(n);
  str.cul_q.fill(0.0f);
  if (m.sal.saltrans || m.exp.g.ad_on) {
    str.cul_salflux.allocate(n);
    str.cul_salflux.fill(0.0f);
  }
  for (int i = 1; i <= n; ++i) {
    str.cul_cell1(i) = active_cell(m, "STRUCT_CUL", str.cul_cell1(i));
    str.cul_cell2(i) = active_cell(m, "STRUCT_CUL", str.cul_cell2(i));
  }

  // 4. The distinct culvert cells, ascending, and each culvert's positions.
  std::vector<int> pos(static_cast<std::size_t>(m.geo.ncells) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    pos[static_cast<std::size_t>(str.cul_cell1(i))] = 1;
    pos[static_cast<std::size_t>(str.cul_cell2(i))] = 1;
  }
  int k = 0;
  for (int c = 1; c <= m.geo.ncells; ++c)
    if (pos[static_cast<std::size_t>(c)] != 0) pos[static_cast<std::size_t>(c)] = ++k;
  str.nculcell_exp = k;
  str.culcell_list.allocate(k);
  for (int c = 1; c <= m.geo.ncells; ++c)
    if (pos[static_cast<std::size_t>(c)] != 0) str.culcell_list(pos[static_cast<std::size_t>(c)]) = c;
  str.cul_pos1.allocate(n);
  str.cul_pos2.allocate(n);
  for (int i = 1; i <= n; ++i) {
    str.cul_pos1(i) = pos[static_cast<std::size_t>(str.cul_cell1(i))];
    str.cul_pos2(i) = pos[static_cast<std::size_t>(str.cul_cell2(i))];
  }
  str.cul_mass.assign(static_cast<std::size_t>(k), 0.0);
  str.cul_vol.assign(static_cast<std::size_t>(k), 0.0);

  // 5.
  for (int j = 1; j <= k; ++j)
    exp_message(m, list_directed(j) + list_directed(static_cast<float>(str.culcell_list(j))));
}

}  // namespace

std::string exp_value_text(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void exp_mound_volumes(Model& m) {
  auto& str = m.exp.str;
  auto& tr = m.exp.tr;
  const ExpVolume vol(m);
  const bool sal = m.sal.saltrans && tr.salrec.allocated();
  const bool ad = m.exp.g.ad_on && tr.sedrec.allocated();
  for (int j = 1; j <= str.nrm_exp; ++j) {
    const int c = str.rm_cell(j);
    const float v = vol(c, m.exp.g.etan_exp(c));
    if (sal) tr.salrec(c).sal_vol = v;
    if (ad) tr.sedrec(c).sed_vol = v;
  }
}

void INITIALIZE_STRUCTURES_QZT(Model& m) {
  warn_implicit_structures(m);
  auto& str = m.exp.str;
  if (!str.struct_exp) return;
  if (str.rm_on && str.nrm_exp > 0) set_up_mounds(m);
  if (str.cul_on && str.ncul_exp > 0) set_up_culverts(m);
}

}  // namespace zeb
