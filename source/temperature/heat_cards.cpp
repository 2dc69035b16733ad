// Temperature defaults, cards, boundary blocks and summary.  A card sets only
// what it names; when a card is given twice the later one wins.
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "output/out_def.h"
#include "output/out_lib.h"
#include "salinity/scalar_cards.h"
#include "salinity/scalar_transport.h"
#include "temperature/heat_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using scalar::cut200;
using scalar::is_comment;
using scalar::kBlockLines;
using scalar::where;

// Fills the temperature state from control-file cards: HEAT_DEFAULT replaces the whole HEAT_DEF by
// a fresh one, so it must run before the cards, whose values it would otherwise discard.
// HEAT_CARDS then stores one card at a time and hands a boundary block to HEAT_BND_BLOCK, which
// reads from the same stream and edits the last entry of heat_str. The initial-condition cards
// share one selector, heaticopt, so their order matters. Resizing the drivers and printing the
// summary go to the shared scalar templates through HeatTraits.
void HEAT_DEFAULT(Model& m) { m.heat = HEAT_DEF{}; }

void HEATSTR_RESIZE(Model& m) { scalar::str_resize<HeatTraits>(m); }

// The lines of a temperature block act on the driver appended last; the
// begin card appends none.  A block cannot give a driver's series: the
// boundary temperatures come with the boundary strings.
void HEAT_BND_BLOCK(Model& m, CardStream& cs) {
  auto& heat = m.heat;
  // Kept from before the loop, so that an unknown word deep in the block is still reported with
  // the line where the block began.
  const int first = cs.line_number();
  auto last_driver = [&](const std::string& w) -> HEAT_DRIVER& {
    if (heat.heat_str.empty()) {
      DIAG_PRINT_ERROR(m, "No temperature driver for " + w + " to act on", where(cs),
                       "  Boundary temperatures are given with the boundary strings (properties Temperature",
                       "  and Temp_Times of each string's group in its KOVA boundary file).");
    }
    // back() is undefined on an empty vector, so this line relies on the error call above not
    // returning.
    return heat.heat_str.back();
  };
  // Comment lines and unknown words count towards the limit too. A block without an end card stops
  // after kBlockLines lines, and what follows is left in the stream for the caller.
  for (int n = 0; n < kBlockLines; ++n) {
    std::string w;
    if (!cs.next_card(w)) break;
    if (is_comment(w)) continue;
    if (card_is(w, {"HEAT_CURVE", "TEMPERATURE_CURVE"})) {
      auto& d = last_driver(w);
      CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, d.curvefile, d.curvepath, 1);
    } else if (card_is(w, {"HEAT_FILE_CURVE", "TEMPERATURE_FILE_CURVE"})) {
      DIAG_PRINT_ERROR(m, w + " names no file to read the temperature series from", where(cs),
                       "  Boundary temperatures are given with the boundary strings (properties Temperature",
                       "  and Temp_Times of each string's group in its KOVA boundary file).");
    } else if (card_is(w, {"HEAT_CONSTANT"})) {
      // The driver is looked up before the value is read, so a missing driver is reported ahead of
      // a bad number.
      card_read_required(m, cs, last_driver(w).val);
    } else if (card_is(w, {"HEAT_BOUNDARY_END", "END"})) {
      break;
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, w, "HEAT_BOUNDARY_BEGIN", first);
    }
  }
}

bool HEAT_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& heat = m.heat;
  int ierr = 0;
  if (card_is(card, {"WATER_HEAT"})) {
    CARD_SCALAR(m, cs, "c", "c", heat.heatic, ierr);
    // The flow's water temperature follows this card, but not HEAT_IC_CONSTANT. heaticopt is left
    // alone, so a dataset or scatter set chosen earlier stays in force.
    m.flow.watertemp = heat.heatic;
  } else if (card_is(card, {"HEAT_SCHMIDT_NUMBER"})) {
    card_read_required(m, cs, heat.schmidtheat);
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // numbers.
    if (!(heat.schmidtheat > 0.0f)) {
      DIAG_PRINT_ERROR(m, "The temperature Schmidt number must be positive: " + fmt_f_widening(heat.schmidtheat, 0, 3),
                       where(cs), "  The diffusivity is the eddy viscosity divided by it.");
    }
  } else if (card_is(card, {"HEAT_OUT_TIMES_LIST"})) {
    m.out.outgrp[kGrpTemperature].tlistno = out_time_list_number(m, cs, card);
    heat.heatoutlist_card = true;
  } else if (card_is(card, {"CALC_HEAT", "CALC_TEMPERATURE"})) {
    CARD_BOOLEAN(m, cs, heat.heattrans, ierr);
    // Tested before the reset below, because the message needs the old choice. With
    // HEAT_IC_DATASET first, heaticopt is 2 here, the warning names the dataset and the constant
    // takes over; with CALC_HEAT first, the later card sets 2 and it stays.
    if (heat.heaticopt != 1) {
      DIAG_PRINT_WARNING(m, std::string(card) + " sets the initial temperature back to the constant " +
                                fmt_f_widening(heat.heatic, 0, 3) + " deg C",
                         where(cs),
                         "  The " + std::string(heat.heaticopt == 2 ? "dataset " + heat.heaticfile
                                                                     : "scatter set " + heat.heatscatfile) +
                             " named before it is not used;",
                         "  give the initial-condition card after " + std::string(card) + " to use it.");
    }
    // Happens whichever value the card gave, even when it switches the transport off. The file
    // names remain stored; only the selector changes.
    heat.heaticopt = 1;
  } else if (card_is(card, {"HEAT_MAX_ITERATIONS", "HEAT_MAX_ITER", "TEMPERATURE_MAX_ITER"})) {
    card_read_required(m, cs, heat.maxitheat);
    if (heat.maxitheat < 0) {
      DIAG_PRINT_WARNING(m, "Negative temperature iteration count: " + std::to_string(heat.maxitheat), where(cs),
                         "  No temperature solve will run: the field keeps its start-of-step values.");
    }
  } else if (card_is(card, {"HEAT_IC_CONSTANT", "HEAT_IC"})) {
    CARD_SCALAR(m, cs, "c", "c", heat.heatic, ierr);
    heat.heaticopt = 1;
  } else if (card_is(card, {"HEAT_IC_DATASET", "TEMPERATURE_IC_DATASET"})) {
    CARD_DATASET(m, cs, m.geo.grdfile, m.run.flowpath, heat.heaticfile, heat.heaticpath, 0);
    heat.heaticopt = 2;
  } else if (card_is(card, {"HEAT_IC_ASCII", "HEAT_IC_SCATTERSET"})) {
    std::string f;
    card_read_required(m, cs, as_name(f));
    heat.heatscatfile = cut200(f);
    heat.heaticopt = 3;
  } else if (card_is(card, {"HEAT_CELLSTRING", "TEMPERATURE_CELLSTRING"})) {
    std::string word, name;
    card_read_required(m, cs, as_name(word), as_name(name));
    // Only the second name is kept; the first is read to get past it. Repeated cards add up here
    // instead of replacing each other, duplicates included.
    heat.heatstrname.push_back(cut200(name));
  } else if (card_is(card, {"HEAT_BOUNDARY_BEGIN", "TEMPERATURE_BEGIN"})) {
    HEAT_BND_BLOCK(m, cs);
  } else if (card_is(card, {"TEMPERATURE_CALC_INTERVAL"})) {
    // The value must be present and readable, but it is dropped: the card is accepted and changes
    // no setting.
    float ignored = 0.0f;
    card_read_required(m, cs, ignored);
  } else {
    // Nothing has been read from the stream or changed at this point, so the caller can still
    // offer the card elsewhere.
    return false;
  }
  return true;
}

void HEAT_PRINT(Model& m) { scalar::print<HeatTraits>(m); }

}  // namespace zeb
