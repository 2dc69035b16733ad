// Radiation stresses, the wave energy flux, the breaking dissipation field and
// the wave forcing handed to the flow, in the local frame of a pass (i along
// the march, j across it).  Stresses, flux, dissipation and forcing are the
// physical quantities divided by the water density; g = 9.806 m/s^2.
//
//   SXYCALC  the stresses of a finished column, summed over the bins
//            (E variance, th the bin direction, k the wave number, h the
//            depth averaged over the row and its two neighbours):
//              n   = (1 + 2kh / sinh(min(2kh, 10))) / 2
//              Sxx = g sum E ((1 + cos^2 th) n - 1/2)
//              Syy = g sum E ((1 + sin^2 th) n - 1/2)
//              Sxy = g sum E n sin th cos th                       [m^3/s^2]
//            so Sxx + Syy = gE(3n - 1), Sxx - Syy = gE n cos 2th.  The
//            backward pass of the reflected waves adds its Sxx and Syy and
//            takes off its Sxy (its march runs the other way).
//   DISSIP1  energy flux of a column, F = sum E cg (cos th, sin th) [m^3/s];
//   DISSIP   the bulk flux (H^2/16) cg(T, k) along the row's mean direction;
//            both smoothed over three rows (stand-alone copy).
//   DFDS     dissipation D = g min(0, three-row mean of div F) [m^3/s^3].
//   RSTRESS  the wave forcing F = -div S [m^2/s^2]:
//              Fx = -(dSxx/dx + dSxy/dy),  Fy = -(dSxy/dx + dSyy/dy),
//            centred differences, second-order one-sided at the first and
//            last columns, the lateral rows copying their neighbours; an
//            optional surface roller marched along x and fed by D; the
//            forcing beside dry cells held to 0.0005 x the cell diagonal
//            over the number of dry neighbours; in a full-plane run the
//            first pass's forcing turned by half a turn and added to the
//            second's.
//
// E is the waves' variance, hcoef^2 / 16 times the march's energy per bin:
// the stand-alone copy marches a narrow spectrum's energy inflated by up to
// 2 (its heights are hcoef sqrt(E) with hcoef = 4 / sqrt(inflation)), and
// its stresses and flux are those of the waves whose heights it reports.
//
// The gradients and the turns work on the computational cells 1..nic x
// 1..njc of grids of at least 3 x 3 cells (the depth file refuses smaller
// grids).  RSTRESS and DFDS use the storage's scratch planes work[0..3]
// within a call.
#pragma once

#include "waves/wave_global_def.h"
#include "waves/wave_sim_file.h"

namespace zeb {

struct Model;
struct WaveMarch;

// Radiation stresses of column ic from the march state of that column (ee,
// kin.wkn).  In the backward pass the depth is read from the mirrored
// column nicor - ic.
void SXYCALC(GLOBAL_INLINE& w, const WaveMarch& mr, int ic);
// The waves' variance per unit of the march's energy, hcoef^2 / 16.
inline float wave_variance_factor(const GLOBAL_INLINE& w) { return w.hcoef * w.hcoef / 16.0f; }
inline void SXYCALC_INLINE(GLOBAL_INLINE& w, const WaveMarch& mr, int ic) { SXYCALC(w, mr, ic); }

// Energy flux of column ic into efx, efy: spectral sum (DISSIP1) or bulk
// estimate (DISSIP).  The inline copy multiplies by g, writes rows
// 2..njc-1 only and does not smooth.
void DISSIP1(GLOBAL_INLINE& w, const WaveMarch& mr, WaveCopy copy, int ic);
void DISSIP(GLOBAL_INLINE& w, const WaveMarch& mr, int ic);
// The spectral energy flux (sx, sy) of row j of the column ee holds, at
// depth h, each bin's term times scale: sum of var E cg (cos, sin) theta.
void wave_spectral_flux(const GLOBAL_INLINE& w, const WaveMarch& mr, int j, float h, float scale, float& sx,
                        float& sy);
// The inline copy's dissipation of finished column j of the forward march,
// dissw(j, r) = -(what the march removed per unit area and time) [m^3/s^3]:
// g var times the breaking rate times the solved energy summed over the bins
// of the row's cell (ebrk of the column stepped, a rate per unit area that
// holds for every column of a step of several), plus what the row's height
// cap cut off (1 - ufac of its energy) over the flux it would have carried
// across the column, sx (1 - u) / u / dx.
void wave_march_loss(GLOBAL_INLINE& w, const WaveMarch& mr, int j);
inline void DISSIP1_INLINE(GLOBAL_INLINE& w, const WaveMarch& mr, int ic) {
  DISSIP1(w, mr, WaveCopy::inline_copy, ic);
}
inline void DISSIP_INLINE(GLOBAL_INLINE& w, const WaveMarch& mr, int ic) { DISSIP(w, mr, ic); }

// The dissipation field.  Stand-alone copy: from the divergence of efx,
// efy.  Inline copy: the breaking formulas' own dissw, losses kept (a gain
// becomes 0), lateral rows copied.  Both turn the flux fields by half a
// turn after a first half-plane pass.
void DFDS(GLOBAL_INLINE& w, WaveCopy copy);
inline void DFDS_INLINE(GLOBAL_INLINE& w) { DFDS(w, WaveCopy::inline_copy); }

// The wave forcing sxw, syw of the pass.  The copies differ in the roller's
// celerity (inline: also bounded by the peak wave's, 2 pi / (T k), which
// replaces the wave number per cell) and in the damping outside breaking
// cells in water deeper than hs0 (stand-alone copy only).
void RSTRESS(Model& m, WaveCopy copy);
inline void RSTRESS_INLINE(Model& m) { RSTRESS(m, WaveCopy::inline_copy); }

// Shared by the routines above.
// x derivative of f over rows 1..njc: (f(i+1) - f(i-1)) / dsx(i) with
// dsx(i) = dxc(i) + (dxc(i-1) + dxc(i+1)) / 2, second-order one-sided at
// columns 1 and nic.
void wave_ddx(const GLOBAL_INLINE& w, const WPlane& f, WPlane& d);
// y derivative of f over columns 1..nic, centred on rows 2..njc-1; rows 1
// and njc one-sided (one_sided_ends) or left alone.
void wave_ddy(const GLOBAL_INLINE& w, const WPlane& f, WPlane& d, bool one_sided_ends);
// Rows 1 and njc take the values of rows 2 and njc-1, columns 1..nic.
void wave_copy_edge_rows(const GLOBAL_INLINE& w, WPlane& a);
// Cell (i, j) and cell (nic + 1 - i, njc + 1 - j) change places, each
// multiplied by sign: the half turn of a scalar field (sign 1) or of one
// component of a vector field (sign -1).
void wave_turn_plane(WPlane& a, int nic, int njc, float sign);

}  // namespace zeb
