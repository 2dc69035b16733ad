// Stand-ins of the output steps while they are built.
#include "waves/wave_out_parts.h"

#include "core/fortran_format.h"

namespace zeb {

// When kdate has lost leading zeros, the last digit of kdatehi moves into the second number to
// keep them: 202 and 1512 give 20 and 201512, read as 20201512, with no gap.
std::string wave_date_stamp(int kdatehi, int kdate, bool pad5) {
  if (kdatehi < 1) return (pad5 ? std::string(5, ' ') : std::string()) + fmt_i(kdate, 8);
  if (kdate > 9999) return fmt_i(kdatehi, 8) + fmt_i(kdate, 5);
  return fmt_i(kdatehi / 10, 7) + fmt_i((kdatehi % 10) * 100000L + kdate, 6);
}

void wave_out_nest_spectra(Model&, WaveCopy) {}
void wave_out_obs_spectra(Model&, WaveCopy, const WaveOutFields&) {}
void wave_out_selected(Model&, WaveCopy, const WaveOutFields&) {}
void wave_out_ship_wakes(Model&, WaveOutFields&) {}
void KOVAOUT_INLINE(Model&, const WaveOutFields&) {}

}  // namespace zeb
