// Dredge updates on a strip of a few cells: one row of Cartesian cells of
// 1 m depth extent (plan area = the column width), operations and placement
// areas set up directly as the set-up leaves them, and optional bed layers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model.h"
#include "derivatives/der_lib.h"
#include "dredge/dredge_lib.h"
#include "dredge/dredge_op.h"
#include "interpolation/interp_lib.h"
#include "support/grids.h"

namespace zeb::test {

struct Strip {
  Model m;

  // Cells 1..n with the given depths [m, down] and widths [m] (default 1).
  explicit Strip(const std::vector<float>& depths, std::vector<float> widths = {}) {
    if (widths.empty()) widths.assign(depths.size(), 1.0f);
    testgrids::build_cartesian(m, widths, {1.0f}, depths);
    // The gradients of the bed, which an update of DREDGE_EVAL refreshes.
    m.flow.iwet.allocate(m.geo.ncellsD);
    m.flow.iwet.fill(1);
    m.flow.iwet1 = m.flow.iwet;
    INTERP_COEF_CELL2FACE(m);
    DER_DEFAULT(m);
    DER_INIT(m);
    m.dredge.dredging = true;
    m.dredge.dredge_interval = 60.0f;
  }

  float depth(int c) const { return -m.geo.zb(c); }
  float area(int c) const { return dredge_cell_area(m, c); }
  // Sum over cells of zb * area [m^3]: the bed volume above a datum.
  double bed_volume(const std::vector<int>& cells) const {
    double v = 0.0;
    for (int c : cells) v += static_cast<double>(m.geo.zb(c)) * area(c);
    return v;
  }

  // An operation with its source cells and target depths.  The rate is in
  // m^3/s; one update of `dredge_interval` seconds removes rate * interval.
  DREDGE_OPERATIONS_TYPE& add_op(const std::vector<int>& cells, const std::vector<float>& targets, int start = 1,
                                 float rate = 1.0f) {
    auto& ops = m.dredge.dredge_operations;
    ops.emplace_back();
    auto& op = ops.back();
    op.nsrc = static_cast<int>(cells.size());
    op.src_cell.allocate(op.nsrc);
    op.src_depth.allocate(op.nsrc);
    for (int n = 1; n <= op.nsrc; ++n) {
      op.src_cell(n) = cells[static_cast<std::size_t>(n - 1)];
      op.src_depth(n) = targets.size() == 1 ? targets[0] : targets[static_cast<std::size_t>(n - 1)];
    }
    op.start_method = start;
    op.dredge_rate = rate;
    m.dredge.ndredge_operations = static_cast<int>(ops.size());
    return op;
  }
  // A placement area of the last operation, limits from the depths now, as
  // the set-up makes them (-999: no such limit).
  DREDGE_PLACEMENT_TYPE& add_area(const std::vector<int>& cells, int method = 1, float depth_limit = -999.0f,
                                  float thickness_limit = -999.0f, float percent = -999.0f) {
    auto& op = m.dredge.dredge_operations.back();
    op.pa.emplace_back();
    op.npa = static_cast<int>(op.pa.size());
    auto& a = op.pa.back();
    a.pa_method = method;
    a.pa_depth_limit = depth_limit;
    a.pa_thickness_limit = thickness_limit;
    a.pa_percent = percent;
    a.pa_ncells = static_cast<int>(cells.size());
    a.pa_cell.allocate(a.pa_ncells);
    a.pa_limit.allocate(a.pa_ncells);
    for (int i = 1; i <= a.pa_ncells; ++i) {
      const int c = cells[static_cast<std::size_t>(i - 1)];
      a.pa_cell(i) = c;
      a.pa_limit(i) = dredge_limit_depth(depth(c), depth_limit, thickness_limit);
      a.pa_area += area(c);
    }
    a.pa_ipos = 1;
    return a;
  }
  // Work arrays of the set-up, once every operation is added.
  void ready() {
    auto& dr = m.dredge;
    dr.dredge_csv_row.allocate(std::max(dr.ndredge_operations, 1), 10);
    dr.dredge_csv_file.assign(static_cast<std::size_t>(dr.ndredge_operations), nullptr);
    dr.dredge_dz_work.allocate(m.geo.ncells);
    if (!m.sed.singlesize) dr.dredge_frac_work.allocate(m.sed.nsed);
  }
  // Bed layers: nlay layers of thickness `thick` in every cell, all of
  // composition `frac`.
  void layers(int nsed, int nlay, float thick, const std::vector<float>& frac, float dbmin = 0.05f,
              float dbmax = 0.5f) {
    auto& sed = m.sed;
    sed.singlesize = false;
    sed.nsed = nsed;
    sed.nlay = nlay;
    sed.dbmin = dbmin;
    sed.dbmax = dbmax;
    sed.db.allocate(m.geo.ncellsD, nlay);
    sed.pbk.allocate(m.geo.ncellsD, nsed, nlay);
    sed.db.fill(thick);
    for (int c = 1; c <= m.geo.ncellsD; ++c)
      for (int l = 1; l <= nlay; ++l)
        for (int k = 1; k <= nsed; ++k) sed.pbk(c, k, l) = frac[static_cast<std::size_t>(k - 1)];
  }
  // Layer l of cell c: thickness and composition.
  void layer(int c, int l, float thick, const std::vector<float>& frac) {
    m.sed.db(c, l) = thick;
    for (int k = 1; k <= m.sed.nsed; ++k) m.sed.pbk(c, k, l) = frac[static_cast<std::size_t>(k - 1)];
  }

  // Hard bottoms at the given depths [m, down] under the given cells.
  void hard_bottom(const std::vector<int>& cells, const std::vector<float>& depths) {
    auto& sed = m.sed;
    sed.hardbottom = true;
    sed.nhardbottom = static_cast<int>(cells.size());
    sed.idhardbottom.allocate(sed.nhardbottom);
    sed.hardbottomdepth.allocate(sed.nhardbottom);
    sed.hardzb.allocate(m.geo.ncellsD);
    sed.hardzb.fill(-999.0f);
    for (int i = 1; i <= sed.nhardbottom; ++i) {
      const int c = cells[static_cast<std::size_t>(i - 1)];
      sed.idhardbottom(i) = c;
      sed.hardbottomdepth(i) = depths[static_cast<std::size_t>(i - 1)];
      sed.hardzb(c) = -sed.hardbottomdepth(i);
    }
  }

  DREDGE_OPERATIONS_TYPE& op(int k = 1) { return m.dredge.dredge_operations.at(static_cast<std::size_t>(k - 1)); }
  float row(int k, int col) const { return m.dredge.dredge_csv_row(k, col); }
  // One update of every operation after `elapsed` seconds.
  void update(float elapsed) {
    m.dredge.dredge_elapsed = elapsed;
    dredge_update(m);
    m.dredge.dredge_elapsed = 0.0f;
  }
};

}  // namespace zeb::test
