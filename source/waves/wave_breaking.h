// Depth-limited wave breaking in the column equations: the rate brk [1/s]
// at which breaking removes wave action from the cell of one row, added to
// the diagonal of every equation of the row by the coefficient routine.
//
// The routines read the row's representative wave as VELOC leaves it (depth
// d, slope s along the mean direction, length L, k = 2 pi / L, phase speed C,
// intrinsic frequency sigma, fm = sigma / 2 pi), the row's height Hs of the
// previous column and the march distance dx of the step.
//
//   Goda   two limits of the breaker height across the step,
//          Hb = A L0 (1 - exp(-1.5 pi d (1 + 15 s^4/3) / L0)), A = 0.17,
//          plus and minus its change over dx; the share of a Rayleigh
//          distribution of heights (exceedance F(q) = (1 + pi q / 4)
//          exp(-pi q / 4), q = (1.6 H / Hs)^2) between the two limits,
//          renewed at the rate C / dx:
//            brk = (F(q2) - F(q1)) / (1 - F(q1)) C / dx;
//          an opposing current lowers Hb (factor 1.13 - 260 mc, at least
//          0.506);
//   Miche  the same with Hm = 0.14 L tanh(2 pi a d / (0.88 L)),
//          a = 5 s + 0.8 (1.3 beyond s = 0.1);
//   BJ78   (Battjes and Janssen 1978) Hb = 0.73 d, the fraction of breaking
//          waves Qb of (1 - Qb) / ln Qb = -(Hrms / Hb)^2 in closed form,
//          brk = 0.04 0.707 8 Qb (Hb / Hrms)^2 omega at the bin's frequency;
//   CK     (Chawla and Kirby) a dissipation growing with Hrms k / tanh(kd);
//   JB07   (Janssen and Battjes 2007) Hmax = (0.88 / k) tanh(gamma k d / 0.88),
//          gamma = max(0.64, 0.29 + 0.76 k d), Qb = 1 + 0.7523 (R^3 + 1.5 R)
//          exp(-R^2) - erf(R), R = Hmax / Hrms; the dissipation
//          D = 2.60127 fm Qb Hrms^3 / d over the energy E = g Hrms^2 / 8:
//          brk = D / E.
// Hrms = Hs / sqrt(2) throughout.
//
// Option iwvbk chooses the formula.  The stand-alone copy: 0 Goda, 1 Miche,
// 2 BJ78 (closed form), 3 CK, 4 JB07 (Hmax at least 0.64 d); other values
// (5 relaxing and 6 lifting breaking) give no rate.  The inline copy: 1
// Miche, 2 BJ78 (the stand-alone's rate; its dissipation record at the
// row's representative frequency), 4 JB07 through the flow coupling's
// formulas, 3 CK, and every other value Goda; its routines also record
// whether the cell breaks (ibrw), which the coefficient routine stores from
// the last frequency bin of the column only, so the record is that of the
// serial order whatever order the bins are solved in, and the formula's own
// dissipation (dissw of CellBreaking, the rate at the previous column's
// height), which is not stored: the dissipation field is the energy the
// solved column loses (wave_march_loss, wave_stress.h);
// the stand-alone routines flag a breaking cell (ibrw 1) the same way.
#pragma once

#include "waves/wave_colsolve.h"
#include "waves/wave_global_def.h"
#include "waves/wave_kinematics.h"

namespace zeb {

struct WaveMarch;

// What a breaking routine reads besides its arguments: the storage (L0 =
// wlen0, the spectrum's period tpk and ibrw of the previous column), the
// march (row heights hrow, dxstep, ibackdone, ibackpass) and the kinematics
// of the segment's rows.
struct BreakingContext {
  const GLOBAL_INLINE& w;
  const WaveMarch& mr;
  const ColumnKinematics& kin;
};

// What a routine records for its cell.  The inline routines set the cell's
// breaking index and dissipation; the stand-alone routines only flag a cell
// whose waves break (where the rate dissipates: more than 2 % of the waves
// breaking, Qb for BJ78 and JB07, the share of the energy in heights above
// the downstream limit for Goda and Miche; for CK a dissipation above 1e-6
// m^3/s^3), which then counts as breaking (ibrw 1) for the rest of the pass.
struct CellBreaking {
  bool write = false;   // the routine sets ibrw and dissw of the cell
  int ibrw = 0;         // 1 breaking
  float dissw = 0.0f;   // breaking dissipation [m^3/s^3], negative or 0
  bool breaks = false;  // stand-alone: the cell is flagged breaking
};

// Arguments as the coefficient routine passes them: code the cell code, i
// the column, r the row's position in the segment (1 = its first row), j the
// row; uc, vc the current of the cell; om = 2 pi fr.  Each returns brk.
float WVBRK(const BreakingContext& c, int code, int i, int r, int j, float uc, float vc, CellBreaking& cell);
float WVBRK1(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);
float WVBRK2(const BreakingContext& c, int code, int i, int r, int j, float om, CellBreaking& cell);
float WVBRK3(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);
float WVBRK4(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);
float WVBRK_INLINE(const BreakingContext& c, int code, int i, int r, int j, float uc, float vc, CellBreaking& cell);
float WVBRK1_INLINE(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);
float WVBRK2_VESK(const BreakingContext& c, int code, int i, int r, int j, float om, CellBreaking& cell);
float WVBRK3_INLINE(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);
float WVBRK4_VESK(const BreakingContext& c, int code, int i, int r, int j, CellBreaking& cell);

// The routine of option iwvbk for the copy; 0 where the copy has none.
float wave_breaking_rate(const BreakingContext& c, WaveCopy copy, int code, int i, int r, int j, float uc, float vc,
                         float fr, CellBreaking& cell);

// Pieces of the formulas, for the tests: the Rayleigh exceedance F(q); the
// Goda limits (H1, H2) of a step of dx on slope s at depth d (cf the current
// factor); the Miche limits, returning the Miche height between them; the
// closed-form BJ78 fraction of breaking waves at b = Hrms / Hb.
float wave_exceedance(float q);
void wave_goda_limits(float d, float s, float wlen0, float dx, float cf, float& h1, float& h2);
float wave_miche_limits(float d, float s, float wlen, float dx, float& h1, float& h2);
double wave_bj78_fraction(double b);

}  // namespace zeb
