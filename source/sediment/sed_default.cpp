// Sediment defaults, the card reader's entry and the settings resolved once
// every card file has been read.
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "main/subsystems.h"
#include "sediment/sed_card_values.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

void SED_DEFAULT(Model& m) {
  auto& sed = m.sed;
  sed = SED_DEF{};
  // Percentile p sits in slot iperpos[p] of a bed layer's datasets.
  sed.iperpos.fill(0);
  for (int k = 1; k <= static_cast<int>(SED_DEF::iper.size()); ++k) sed.iperpos[SED_DEF::iper[k - 1]] = k;
}

int sed_percentile_slot(const Model& m, int p) {
  if (p < 1 || p >= static_cast<int>(m.sed.iperpos.size())) return 0;
  return m.sed.iperpos[p];
}

// Each card name has one action; only a name no keyword knows is tried as a
// percentile-dataset card.  An unknown name leaves the stream where it was.
bool SED_CARDS(Model& m, CardStream& cs, std::string_view card) {
  if (sed_general_cards(m, cs, card) || sed_grain_cards(m, cs, card) || sed_formula_cards(m, cs, card) ||
      sed_adaptation_cards(m, cs, card) || sed_layer_cards(m, cs, card) || sed_bed_process_cards(m, cs, card))
    return true;
  if (sed_is_percentile_card(card)) {
    sed_percentile_card(m, cs, card);
    return true;
  }
  return false;
}

void sed_resolve_after_cards(Model& m) {
  auto& sed = m.sed;
  if (sed.tstartmorph_after_ramp) sed.tstartmorph = m.com.rampdur;
  // A transport formulation chosen for a run that computes no sediment.
  if (!sed.sedtrans && !sed.sedform_where.empty()) {
    DIAG_PRINT_WARNING(m, "SED_TRAN_FORMULATION chooses a transport formulation, but sediment transport is off:",
                       "  the run computes no sediment (CALC_SEDIMENT_TRANSPORT ON switches it on).",
                       sed.sedform_where);
  }
}

}  // namespace zeb
