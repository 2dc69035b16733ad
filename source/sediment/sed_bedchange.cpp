// Bed change of one size class and the hard-bottom limiter.
#include "sediment/sed_bedchange.h"

#include "core/model.h"
#include "core/omp_grain.h"

namespace zeb {

void BEDCHANGE(Model& m) {
  auto& sed = m.sed;
  const int ncells = m.geo.ncells;
  // With morfac 1, dt = 60 s, solidfrac 0.6 and rhosed 2650 kg/m^3, f = 60 / 1590 = 0.0377, so a
  // net deposition of 0.001 kg/m^2/s raises the bed by 3.8e-5 m.
  const float f = sed.morfac * m.com.dt / sed.solidfrac / sed.rhosed;
  const float ws = sed.wsfall(1);
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i)
    sed.dzb(i) = f * (sed.alphat(i) * ws * (sed.Ctk(i, 1) - sed.Ctkstar(i, 1)) + sed.Sb(i, 1));
}

void sed_exchange_alloc(Model& m) {
  auto& sed = m.sed;
  const auto& geo = m.geo;
  sed.wscell.allocate(geo.ncellsD);
  sed.wscell.fill(sed.wsfall(1));
  if (sed.calcbedslope) sed.aslope.allocate(geo.nmaxfaces, geo.ncellsD);
  if (sed.wavesedtrans) sed.awave.allocate(geo.nmaxfaces, geo.ncellsD);
}

// Needs dzb of the current outer iteration. All classes shrink by the same factor, so the ratios
// between their capacities stay as they were.
void CHECK_HARDBOTTOM(Model& m) {
  auto& sed = m.sed;
  for (int j = 1; j <= sed.nhardbottom; ++j) {
    const int c = sed.idhardbottom(j);
    if (sed.hardzb(c) > sed.zb1(c) + sed.dzb(c))
      for (int k = 1; k <= sed.nsed; ++k) sed.CtstarP(c, k) *= 0.7f;
  }
}

}  // namespace zeb
