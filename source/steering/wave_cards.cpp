// Constant-wave settings: waves of one height, period and direction over the
// whole flow grid (run mode 5).
#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "steering/steering.h"

namespace zeb {

// Has to run before the cards are read, since it overwrites every setting WAVE_CARDS can fill.
void WAVE_DEFAULT(Model& m) {
  auto& wave = m.wave;
  wave.waveconst = false;
  wave.whgtconst = 0.08f;
  wave.wperconst = 1.5f;
  wave.wdirconst = 0.0f;
  wave.ignore_brkrestr = false;
}

// Returns true once the card is one of this group and its value has been asked of cs; false leaves
// cs untouched, so the caller can offer the card to another parser.
bool WAVE_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& wave = m.wave;
  int ierr = 0;
  if (card_is(card, {"CONSTANT_WAVE_HEIGHT", "WAVE_HEIGHT_CONSTANT", "SIGNIFICANT_WAVE_HEIGHT_CONSTANT"})) {
    CARD_SCALAR(m, cs, "m", "m", wave.whgtconst, ierr);
    // One constant-wave card is enough to switch the mode on, and the other two quantities keep
    // their defaults: a height card of 1.2 m alone gives waves of 1.2 m, 1.5 s and 0 deg.
    wave.waveconst = true;
  } else if (card_is(card, {"CONSTANT_WAVE_PERIOD", "WAVE_PERIOD_CONSTANT", "PEAK_WAVE_PERIOD_CONSTANT"})) {
    CARD_SCALAR(m, cs, "s", "s", wave.wperconst, ierr);
    wave.waveconst = true;
  } else if (card_is(card, {"CONSTANT_WAVE_DIRECTION", "WAVE_DIRECTION_CONSTANT", "MEAN_WAVE_DIRECTION_CONSTANT"})) {
    CARD_SCALAR(m, cs, "deg", "deg", wave.wdirconst, ierr);
    wave.waveconst = true;
  } else if (card == "IGNORE_BREAKING_RESTRICTION") {
    // Leaves waveconst alone, so this card by itself does not turn constant waves on.
    CARD_BOOLEAN(m, cs, wave.ignore_brkrestr, ierr);
  } else {
    return false;
  }
  return true;
}

void WAVE_PRINT(Model& m) {
  const auto& wave = m.wave;
  ReportBlock out(m);
  if (wave.waveconst) {
    out.line("");
    out.line(" Constant Waves:");
    out.line(at_column(" " + std::string("  Significant wave height:"), 40, fmt_f(wave.whgtconst, 0, 2) + " m"));
    out.line(at_column(" " + std::string("  Peak wave period:"), 40, fmt_f(wave.wperconst, 0, 2) + " s"));
    out.line(at_column(" " + std::string("  Mean wave direction:"), 40, fmt_f(wave.wdirconst, 0, 2) + " deg"));
  }
}

}  // namespace zeb
