// The suspended-load correction table (BETA_LIB): its set-up, its bilinear
// look-ups and the closed-form factor of the exponential profile.
//
// Entry rule of the table.  Heights zeta are fractions of the depth from the
// bed, x = z0/h the level where the log velocity vanishes, a = 30 x the
// reference level that carries the lowest concentration:
//   levels   zeta_k = a + k (1 - a)/(n - 1),  k = 0 .. n - 1   (first exactly a, last exactly 1)
//   velocity u_k = ln(zeta_k / x)
//   exponential  c_k = exp(-y zeta_k)
//   Rouse        c_k = ((1 - zeta_k)/zeta_k a/(1 - a))^y   (exactly 0 at the surface)
//   beta = sum_k u_k c_k / ((ln(1/x) - 1) sum_k c_k)
// ln(1/x) - 1 is the exact depth mean of ln(zeta/x) over 0..1.  The table
// holds min(beta, 1) rounded to 0.001, from n = 100 levels, in double
// precision from the decimal axis points.  As n grows the sums become the
// integrals over a..1 (the closed form below for the exponential profile).
//
// Closed form (exponential profile, by parts, E1 the exponential integral):
//   beta = [ln 30 e^(-ya) + E1(ya) - ln(1/x) e^(-y) - E1(y)]
//          / [(ln(1/x) - 1)(e^(-ya) - e^(-y))],  bounded to 0.1 .. 1.
#pragma once

#include "sediment/sed_beta_def.h"

namespace zeb {

struct Model;

// The two concentration profiles of the table (the values of ibtk).
enum class BsProfile { exponential = 1, rouse = 2 };

// Builds the table of the profile that ibtk selects: exponential for 1, Rouse
// for any other value.  A second call rebuilds it.
void BS_INIT(Model& m);

// The entry rule's beta before the cap, on nlev levels (nlev >= 2).
double bs_rule_beta(BsProfile profile, double x, double y, int nlev);
// Sets the axis scalars of the profile (the other profile's stay 0) and fills
// the 120 x 100 table by the entry rule on nlev levels.
void bs_build_table(BETA_DEF& beta, BsProfile profile, int nlev = 100);

// Bilinear look-ups in single precision.  Any argument, NaN and infinities
// included, selects a cell inside the table; off the axes the weights are held
// to 0..1, so the factor keeps the edge values.  A NaN argument gives NaN.
float BSLOGEXP_TABLE(const BETA_DEF& beta, float x, float y);
float BSLOGROUSE_TABLE(const BETA_DEF& beta, float x, float y);

// The closed-form factor of the exponential profile, 0.1 .. 1 (0.1 when it is
// undefined, e.g. y = 0).
float BSLOGEXP(float x, float y);

}  // namespace zeb
