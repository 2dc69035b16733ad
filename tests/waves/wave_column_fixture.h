// A wave storage in memory for the column-step tests: ni x nj cells of
// dx x dy, every depth (cells and corners) `depth`, still water, every cell
// coded 1, one frequency, nd half-plane direction bins, the march state
// sized for the grid and the solver GSM.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "core/model.h"
#include "waves/wave_march.h"

namespace zeb::coltest {

struct ColumnGrid {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  WaveMarch mr;
  int ni, nj, nd;

  GLOBAL_INLINE& w() { return model->waveglobal; }

  ColumnGrid(int ni_, int nj_, int nd_, float depth, float dx = 10.0f, float dy = 10.0f, float freq = 0.125f)
      : ni(ni_), nj(nj_), nd(nd_) {
    GLOBAL_INLINE& g = w();
    wave_allocate_grid(g, ni, nj);
    g.nic = ni, g.njc = nj, g.nicor = ni + 1, g.njcor = nj + 1;
    for (int i = 1; i <= ni + 1; ++i)
      for (int j = 1; j <= nj + 1; ++j) g.dcorn(i, j) = g.dloc(i, j) = depth;
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) g.kcell(i, j) = 1, g.tpw(i, j) = 1.0f / freq, g.hwp(i, j) = 1.0f;
    for (int i = 0; i <= ni; ++i) g.dxl[i] = dx;
    for (int j = 0; j <= nj; ++j) g.dyl[j] = dy;
    g.dxcell = dx;
    g.dmaxw = depth;
    g.tpk = 1.0f / freq;
    g.hs0 = 1.0f;
    g.iview = 0;
    g.idir1 = 1;
    g.ndw = nd;
    g.dth = 180.0f / static_cast<float>(nd + 1) * g.deg2rad;
    for (int d = 1; d <= nd; ++d) {
      const float th = static_cast<float>(d) * g.dth - g.pio2;
      g.thb[d - 1] = th, g.cthb[d - 1] = std::cos(th), g.sthb[d - 1] = std::sin(th);
    }
    g.nfw = 1;
    g.fw[0] = freq;
    g.dfw[0] = 0.01f;
    g.isolv = 2;
    g.iproc = 1;
    g.wspd = 0.0f;
    g.akap = 0.0f;

    const int rows = nj + 1;
    mr.nrows = rows;
    mr.ee.allocate(rows, GLOBAL_INLINE::kMaxFreq, GLOBAL_INLINE::kMaxDir);
    mr.ecol.allocate(rows, GLOBAL_INLINE::kMaxDir);
    mr.ecol0.allocate(rows, GLOBAL_INLINE::kMaxDir);
    mr.esum0.assign(rows, 0.0f);
    mr.erow.assign(rows, 0.0f);
    mr.dirrow.assign(rows, 0.0f);
    for (std::vector<float>* v : {&mr.hrow, &mr.pkdir, &mr.hsbuf}) v->assign(rows, 0.0f);
    mr.kin.allocate(rows);
    column_system_allocate(*model, mr.sys, rows, nd);
    mr.dxstep = dx;
  }

  // Bin whose direction is th [rad] (nearest).
  int bin(float th) const {
    const GLOBAL_INLINE& g = model->waveglobal;
    return static_cast<int>(std::lround((th + g.pio2) / g.dth));
  }
};

}  // namespace zeb::coltest
