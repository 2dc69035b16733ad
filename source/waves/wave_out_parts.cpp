// The date stamp that opens the records of the wave output files.
#include "waves/wave_out_parts.h"

#include "core/fortran_format.h"

namespace zeb {

std::string wave_date_stamp(int kdatehi, int kdate, bool pad5) {
  if (kdatehi < 1) return (pad5 ? std::string(5, ' ') : std::string()) + fmt_i(kdate, 8);
  if (kdate > 9999) return fmt_i(kdatehi, 8) + fmt_i(kdate, 5);
  return fmt_i(kdatehi / 10, 7) + fmt_i((kdatehi % 10) * 100000L + kdate, 6);
}

}  // namespace zeb
