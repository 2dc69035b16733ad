// The result fields of a spectrum before they are written: the output
// height with the reflected waves and the other half plane, the blocked rows
// and the alongshore-uniform columns.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/model.h"
#include "utilities/diag_lib.h"
#include "waves/wave_march.h"
#include "waves/wave_output.h"
#include "waves/wave_utils.h"

namespace zeb {

// Works cell by cell in the local frame: the backward height is added to the forward one, a first
// pass stores its sums, and a second pass joins its own with those. Pass 2 therefore needs the
// three stored planes filled on a grid of the same size.
void wave_merge_results(GLOBAL_INLINE& w) {
  const WaveMarch& mr = *w.march;
  const float r = w.deg2rad;
  for (int j = 1; j <= w.njc; ++j)
    for (int i = 1; i <= w.nic; ++i) {
      const float h = w.hwp(i, j), hb = mr.hback(i, j);
      if (w.ibwdr == 1) {
        // The two directions are averaged as vectors weighted by height, so 350 and 10 degrees at
        // equal heights give 0, not 180.
        const float a = w.dirw(i, j) * r, b = mr.dback(i, j) * r;
        w.dirw(i, j) = std::atan2(h * std::sin(a) + hb * std::sin(b), h * std::cos(a) + hb * std::cos(b)) / r;
      }
      w.hsw(i, j) = h + hb;
      if (w.ipass == 1) {
        w.dpass1(i, j) = w.dirw(i, j) * r;
        w.hpass1(i, j) = w.hsw(i, j);
        w.tpass1(i, j) = w.tpw(i, j);
      } else if (w.ipass == 2) {
        // The passes differ by half a turn: cell (1, 1) of a 10 x 8 grid is (10, 8) of the first
        // pass, and the stored direction needs pi added.
        const int it = w.nic + 1 - i, jt = w.njc + 1 - j;
        const float e1 = w.hpass1(it, jt) * w.hpass1(it, jt), e2 = w.hsw(i, j) * w.hsw(i, j);
        const float a = w.dirw(i, j) * r, c = w.dpass1(it, jt) + w.pi;
        // Heights join as energies, so 3 and 4 give 5; e2 is taken beforehand because this line
        // overwrites hsw.
        w.hsw(i, j) = std::sqrt(e2 + e1);
        w.dirw(i, j) = std::atan2(e2 * std::sin(a) + e1 * std::sin(c), e2 * std::cos(a) + e1 * std::cos(c)) / r;
        // The small term avoids 0 / 0 in a cell without energy, whose period becomes 0.
        w.tpw(i, j) = (w.tpw(i, j) * e2 + w.tpass1(it, jt) * e1) / (e2 + e1 + 1.0e-10f);
      }
    }
}

// Pass 1 stores its breaking planes; pass 2 reads them at the mirrored cell, keeping the larger
// index but summing the dissipation.
void wave_merge_breaking(GLOBAL_INLINE& w) {
  if (w.iview == 0 || !w.march) return;
  WaveMarch& mr = *w.march;
  const int ni = w.nic, nj = w.njc;
  if (w.ipass == 1) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        mr.brk1(i, j) = w.ibrw(i, j);
        mr.diss1(i, j) = w.dissw(i, j);
      }
  } else if (w.ipass == 2) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        const int it = ni + 1 - i, jt = nj + 1 - j;
        w.ibrw(i, j) = std::max(w.ibrw(i, j), mr.brk1(it, jt));
        w.dissw(i, j) += mr.diss1(it, jt);
      }
  }
}

void wave_block_rows(Model& m) {
  auto& w = m.waveglobal;
  const std::string name = "block.dat";
  WaveInput f;
  auto stop = [&](const std::string& what) {
    wave_stop(m, "Error reading the blocked row file: " + what, "  File: " + name,
              "  Line: " + std::to_string(std::max(1L, f.line_number())));
  };
  std::string problem;
  if (!f.open(name, &problem)) stop("the file " + problem);
  int n = 0;
  if (f.read(n) != WaveRead::ok || n < 0) stop("the first line does not give the number of entries");
  for (int k = 0; k < n; ++k) {
    int flag = 0, row = 0;
    const WaveRead got = f.read(flag, row);
    if (got != WaveRead::ok)
      stop(got == WaveRead::end ? "the file ends before its " + std::to_string(n) + " entries"
                                : "an entry does not give a flag and a row");
    // Tested before the row, so an entry with another flag may hold any row number without a
    // warning.
    if (flag != 1) continue;
    if (row < 1 || row > w.njc) {
      DIAG_PRINT_WARNING(m, "A row of the blocked row file lies outside the wave grid and is ignored.",
                         "  File: " + name, "  Line: " + std::to_string(f.line_number()),
                         "  Row: " + std::to_string(row) + " (rows 1 to " + std::to_string(w.njc) + ")");
      continue;
    }
    // Only column 1, where the incident spectrum enters, is zeroed.
    w.hsw(1, row) = 0.0f;
  }
}

void wave_uniform_columns(GLOBAL_INLINE& w) {
  // With fewer than two rows jm would be 0, outside rows 1 to njc.
  if (w.icur > 0 || w.wdir != 0.0f || w.ibwdr != 0 || w.blockfound != 0 || !w.nstr1.empty() || w.njc < 2) return;
  const int jm = w.njc / 2;
  for (int i = 1; i <= w.nic - 1; ++i) {
    // The first flagged column ends the flattening for every column beyond it as well.
    if (w.ivary2[static_cast<std::size_t>(i - 1)] == 1) break;
    for (int j = 1; j <= w.njc; ++j) {
      w.hsw(i, j) = w.hsw(i, jm);
      w.tpw(i, j) = w.tpw(i, jm);
      w.dirw(i, j) = w.dirw(i, jm);
      if (w.ibk == 1) w.ibrw(i, j) = w.ibrw(i, jm);
      if (w.ibk >= 2) w.dissw(i, j) = w.dissw(i, jm);
    }
    // The forcing of a first half-plane pass is handed over turned by 180
    // degrees and flattened with the second pass's own columns; flattening
    // it here as well would flatten the wrong columns.
    if (w.irs > 0 && w.ipass != 1 && !(i + 2 <= w.nic && w.ivary3[static_cast<std::size_t>(i - 1)] == 1))
      for (int j = 1; j <= w.njc; ++j) {
        // A column flagged in ivary3 keeps its own forcing, except column nic - 1, where the flag
        // is not consulted.
        w.sxw(i, j) = w.sxw(i, jm);
        w.syw(i, j) = w.syw(i, jm);
      }
  }
}

}  // namespace zeb
