// Structure set-up on the grid (STRUCT_INIT), once the grid and the
// boundaries are known: the rubble mounds of the blocks become one-cell
// structures with their Forchheimer coefficients, the weir blocks become the
// weir arrays, every cell id goes from full-grid to active numbering, and
// the bed under the structures is set:
//   tide-gate cell   zb = max(zb, gate bottom elevation)
//   weir cell        zb = max(zb, crest elevation)
//   culvert cells    zb = min(zb, invert elevation at that end)
//   mound cell       zb = -base depth (mounds of blocks only)
// in this order, so a cell shared by two structures keeps the last value.
#include <algorithm>
#include <string>

#include "core/fortran_format.h"
#include "core/model.h"
#include "geospatial/geo_map.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "main/subsystems.h"
#include "structures/struct_lib.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace struct_detail;

namespace {

// Full-grid ids full(1..n) to active ids in act(1..n), allocated here.  An
// id without an active cell stops the run with the grid's mapping message
// and, after it, the structure that holds it (`who(j)` names the structure
// of list position j).
template <class Who>
void map_ids(Model& m, const Array<int>& full, Array<int>& act, int n, Who who) {
  const auto& geo = m.geo;
  act.allocate(n);
  for (int j = 1; j <= n; ++j) {
    const int id = full(j);
    const bool inside = id >= geo.mapfull2act.lbound(1) && id <= geo.mapfull2act.ubound(1);
    if (!inside || geo.mapfull2act(id) == 0)
      DIAG_PRINT_ERROR(m, "Problem mapping cell from full grid to active", "  Cell: " + list_directed(id),
                       "  Check all cell references including cell strings and structures.", "  " + who(j));
    act(j) = id;
  }
  MAP_CELL_FULL2ACTIVE(m, n, act);
}

// The structure k of a running-sum list that owns position j.
int owner(const Array<int>& start, int n, long j) {
  int k = 1;
  while (k < n && start(k) < j) ++k;
  return k;
}

// A dataset of the rubble-mound dataset form onto the active cells.
void read_mound_dataset(Model& m, const std::string& card, std::string file, const std::string& path,
                        Array<float>& values) {
  const auto& s = m.structs;
  if (rtrim(file).empty())
    input_error(m, "Rubble mounds: the dataset form needs card " + card, "  Dataset form set by:" + s.rbds_where.substr(1));
  file = std::string(trim(file));
  if (!file_exists(file) && file_exists(m.run.flowpath + file)) file = m.run.flowpath + file;
  const std::string ext = TOLOWER(FILEEXT(file));
  int status = 0;
  if (ext == "h5") {
    READSCALH5(m, file, std::string(trim(path)), values, status);
  } else if (ext == "txt") {
    READSCALTXT(m, file, values, status);
  } else {
    input_error(m, "Rubble mounds: the dataset of card " + card + " must be a KOVA (.h5) or text (.txt) file",
                "  File: " + file);
  }
  if (status < 0)
    input_error(m, "Rubble mounds: could not read the dataset of card " + card, "  File: " + file,
                "  Path: " + std::string(trim(path)));
}

void mounds_from_datasets(Model& m) {
  auto& s = m.structs;
  const auto& geo = m.geo;
  const int nwork = std::max(geo.ncellsD, geo.ncellsfull);
  for (auto* a : {&s.rb_dsmask, &s.rb_dsdiam, &s.rb_dsporo, &s.rb_dsdepth, &s.rb_dsmeth}) a->allocate(nwork);
  read_mound_dataset(m, "RUBBLE_MOUND_DATASET", s.rb_maskfile, s.rb_maskpath, s.rb_dsmask);
  // The values sit on the active cells, positions 1..ncells.
  int n = 0;
  for (int j = 1; j <= geo.ncells; ++j)
    if (s.rb_dsmask(j) > 0.0f) ++n;
  s.nrm = n;
  if (n == 0) return;
  s.rb.rb_start.allocate(Bounds(0, n));
  for (int k = 0; k <= n; ++k) s.rb.rb_start(k) = k;
  s.rb.rb_cellfull.allocate(n);
  for (auto* a : {&s.rb.rb_diam, &s.rb.rb_poro, &s.rb.rb_acoef, &s.rb.rb_bcoef, &s.rb.rb_depth}) a->allocate(n);
  s.rb.rb_meth.allocate(n);
  int k = 0;
  for (int j = 1; j <= geo.ncells; ++j)
    if (s.rb_dsmask(j) > 0.0f) s.rb.rb_cellfull(++k) = geo.mapact2full(j);

  struct Prop {
    const char* card;
    const std::string& file;
    const std::string& path;
    Array<float>& work;
  };
  const Prop props[] = {{"ROCK_DIAMETER_DATASET", s.rb_diamfile, s.rb_diampath, s.rb_dsdiam},
                        {"STRUCTURE_POROSITY_DATASET", s.rb_porofile, s.rb_poropath, s.rb_dsporo},
                        {"STRUCTURE_BASE_DEPTH_DATASET", s.rb_depthfile, s.rb_depthpath, s.rb_dsdepth},
                        {"FORCHHEIMER_COEFF_METHOD_DATASET", s.rb_methfile, s.rb_methpath, s.rb_dsmeth}};
  for (const Prop& p : props) {
    read_mound_dataset(m, p.card, p.file, p.path, p.work);
    // A property belongs to the mound cells: positive on exactly those.
    for (int j = 1; j <= geo.ncells; ++j) {
      const bool mound = s.rb_dsmask(j) > 0.0f;
      const bool positive = p.work(j) > 0.0f;
      if (mound != positive)
        input_error(m,
                    std::string("Rubble mounds: the dataset of card ") + p.card +
                        (mound ? " is not positive on a mound cell" : " is positive on a cell outside the mounds"),
                    "  File: " + std::string(trim(p.file)),
                    "  Cell: " + std::to_string(geo.mapact2full(j)) + ", value " +
                        std::string(trim(list_directed(p.work(j)))));
    }
  }
  k = 0;
  for (int j = 1; j <= geo.ncells; ++j) {
    if (!(s.rb_dsmask(j) > 0.0f)) continue;
    ++k;
    s.rb.rb_diam(k) = s.rb_dsdiam(j);
    s.rb.rb_poro(k) = s.rb_dsporo(j);
    s.rb.rb_depth(k) = s.rb_dsdepth(j);
    // The method, truncated toward zero; a value no method can be is 0.
    const float mv = s.rb_dsmeth(j);
    s.rb.rb_meth(k) = (mv > 0.0f && mv < 100.0f) ? static_cast<int>(mv) : 0;
    check_mound_entry(m, "Rubble mound cell " + std::to_string(geo.mapact2full(j)), s.rb.rb_diam(k), s.rb.rb_poro(k),
                      s.rb.rb_meth(k), "  Datasets of the RUBBLE_MOUND_BEGIN blocks");
  }
}

void mounds_from_constants(Model& m) {
  auto& s = m.structs;
  long n = 0;
  for (const RM_TYPE& r : s.mound_rec) {
    const std::string who = "Rubble mound block " + std::to_string(&r - s.mound_rec.data() + 1);
    if (!r.cells_read) input_error(m, who + ": card CELL_IDS is missing", r.where);
    check_mound_entry(m, who + " (cards ROCK_DIAMETER_CONSTANT, STRUCTURE_POROSITY_CONSTANT, FORCHHEIMER_COEFF_METHOD)",
                      r.rockdia, r.porosity, r.fcmethod, r.where);
    n += r.ncell;
  }
  s.nrm = static_cast<int>(n);
  s.rb.rb_start.allocate(Bounds(0, n));
  for (long k = 0; k <= n; ++k) s.rb.rb_start(k) = static_cast<int>(k);
  s.rb.rb_cellfull.allocate(n);
  for (auto* a : {&s.rb.rb_diam, &s.rb.rb_poro, &s.rb.rb_acoef, &s.rb.rb_bcoef, &s.rb.rb_depth}) a->allocate(n);
  s.rb.rb_meth.allocate(n);
  long k = 0;
  for (const RM_TYPE& r : s.mound_rec) {
    for (int j = 1; j <= r.ncell; ++j) {
      ++k;
      s.rb.rb_cellfull(k) = r.cell(j);
      s.rb.rb_diam(k) = r.rockdia;
      s.rb.rb_poro(k) = r.porosity;
      s.rb.rb_depth(k) = r.basedepth;
      s.rb.rb_meth(k) = r.fcmethod;
    }
  }
}

// Every cell of a gate or weir needs a face towards its sea side and one
// towards its bay side.
void check_sides(Model& m, const char* kind, int n, const Array<int>& start, const Array<int>& cells,
                 const Array<int>& facesea, const Array<int>& facebay, const std::string& where) {
  const auto& geo = m.geo;
  for (int k = 1; k <= n; ++k) {
    for (long j = start(k - 1) + 1; j <= start(k); ++j) {
      const int i = cells(j);
      bool sea = false, bay = false;
      for (int f = 1; f <= geo.ncface(i); ++f) {
        sea = sea || geo.idirface(f, i) == facesea(k);
        bay = bay || geo.idirface(f, i) == facebay(k);
      }
      if (!sea || !bay)
        input_error(m,
                    structure_name(kind, k) + ": cell " + std::to_string(geo.mapact2full(i)) + " has no " +
                        (sea ? "bay-side" : "sea-side") + " face (direction " +
                        std::to_string(sea ? facebay(k) : facesea(k)) + ") (card ORIENTATION)",
                    where);
    }
  }
}

}  // namespace

void STRUCT_INIT(Model& m) {
  auto& s = m.structs;
  auto& geo = m.geo;
  const auto& flow = m.flow;

  // Gates and weirs find their sides by the face directions, which a mesh
  // does not have.
  if (geo.igridtype == 2 || geo.ncellpoly > 0) {
    if (s.ntg > 0)
      input_error(m, "Tide gates need a Cartesian or telescoping grid: a mesh has no face directions",
                  s.tg_where);
    if (s.nwr > 0 || s.nwrb > 0)
      input_error(m, "Weirs need a Cartesian or telescoping grid: a mesh has no face directions",
                  s.nwrb > 0 ? s.wrb.front().where : s.wr_where);
  }
  if (s.ntg > 0 && s.tgsch_where.empty())
    input_error(m, "Tide gates: no operation schedule is given (card TIDE_GATE_OPERATION_SCHEDULE or SCHEDULE_BEGIN)",
                s.tg_where);

  // 1, 2: the rubble mounds of the blocks; 3: their coefficients, with the
  // gravity and viscosity of the whole card pass.
  if (s.rb_block == 1) {
    if (s.rb_dataset) mounds_from_datasets(m);
    else mounds_from_constants(m);
    for (int i = 1; i <= s.nrm; ++i)
      rubble_forchheimer(s.rb.rb_meth(i), flow.viscos, flow.grav, s.rb.rb_diam(i), s.rb.rb_poro(i), s.rb.rb_acoef(i),
                         s.rb.rb_bcoef(i));
  }

  // 4 to 8: cell ids to active numbering, beside the ids as read.
  if (s.ntg > 0)
    map_ids(m, s.tg.tgcellfull, s.tg.tgcell, s.tg.tgstart(s.ntg),
            [&](long j) { return structure_name("Tide gate", owner(s.tg.tgstart, s.ntg, j)) + ", card CELLS"; });
  if (s.nwrb > 0) WEIR_INIT(m);
  if (s.nwr > 0)
    map_ids(m, s.wr.wrcellfull, s.wr.wrcell, s.wr.wrstart(s.nwr),
            [&](long j) { return structure_name("Weir", owner(s.wr.wrstart, s.nwr, j)) + ", card CELLS"; });
  if (s.ncv > 0) {
    s.cv.cv_cell.allocate(s.ncv, 2);
    for (int c = 1; c <= 2; ++c) {
      Array<int> full(s.ncv), col;
      for (int k = 1; k <= s.ncv; ++k) full(k) = s.cv.cv_cellfull(k, c);
      map_ids(m, full, col, s.ncv, [&](long k) {
        return structure_name("Culvert", static_cast<int>(k)) + (c == 1 ? ", bay cell" : ", sea cell") + ", card CELLS";
      });
      for (int k = 1; k <= s.ncv; ++k) s.cv.cv_cell(k, c) = col(k);
    }
  }
  if (s.nrm > 0)
    map_ids(m, s.rb.rb_cellfull, s.rb.rb_cell, s.rb.rb_start(s.nrm), [&](long j) {
      return structure_name("Rubble mound entry", owner(s.rb.rb_start, s.nrm, j)) + ", card CELL_IDS";
    });

  if (s.ntg > 0) check_sides(m, "Tide gate", s.ntg, s.tg.tgstart, s.tg.tgcell, s.tg.tgfacesea, s.tg.tgfacebay, s.tg_where);
  if (s.nwr > 0) {
    const std::string where = s.nwrb > 0 ? s.wrb.front().where : s.wr_where;
    check_sides(m, "Weir", s.nwr, s.wr.wrstart, s.wr.wrcell, s.wr.wrfacesea, s.wr.wrfacebay, where);
  }

  // 9: the bed under the structures.
  auto& zb = geo.zb;
  for (int k = 1; k <= s.ntg; ++k)
    for (int j = s.tg.tgstart(k - 1) + 1; j <= s.tg.tgstart(k); ++j) zb(s.tg.tgcell(j)) = std::max(zb(s.tg.tgcell(j)), s.tg.tgzbot(k));
  for (int k = 1; k <= s.nwr; ++k)
    for (int j = s.wr.wrstart(k - 1) + 1; j <= s.wr.wrstart(k); ++j)
      zb(s.wr.wrcell(j)) = std::max(zb(s.wr.wrcell(j)), s.wr.wrcrest(k));
  for (int k = 1; k <= s.ncv; ++k) {
    zb(s.cv.cv_cell(k, 1)) = std::min(zb(s.cv.cv_cell(k, 1)), s.cv.cv_invbay(k));
    zb(s.cv.cv_cell(k, 2)) = std::min(zb(s.cv.cv_cell(k, 2)), s.cv.cv_invsea(k));
  }
  if (s.rb_block == 1)
    for (int k = 1; k <= s.nrm; ++k)
      for (int j = s.rb.rb_start(k - 1) + 1; j <= s.rb.rb_start(k); ++j) zb(s.rb.rb_cell(j)) = -s.rb.rb_depth(k);

  // The dataset work arrays are not needed again.
  for (auto* a : {&s.rb_dsmask, &s.rb_dsdiam, &s.rb_dsporo, &s.rb_dsdepth, &s.rb_dsmeth}) a->deallocate();
}

}  // namespace zeb
