// Salinity defaults, cards, boundary blocks and summary.  A card sets only
// what it names; when a card is given twice the later one wins.
#include <string>
#include <vector>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "main/subsystems.h"
#include "output/out_def.h"
#include "output/out_lib.h"
#include "salinity/sal_lib.h"
#include "salinity/scalar_cards.h"
#include "salinity/scalar_transport.h"
#include "utilities/diag_lib.h"
#include "utilities/short_number.h"
#include "utilities/text_tools.h"

namespace zeb {

using scalar::cut200;
using scalar::is_comment;
using scalar::kBlockLines;
using scalar::where;

// Turns the salinity cards into the settings of m.sal that the set-up and the step read later.
// SAL_CARDS handles one card per call and returns false, with nothing changed, for a card it does
// not know. A boundary block goes on to SAL_BND_BLOCK, which takes further lines from the same
// stream, while SAL_BLOCK hands its result back to its caller instead of storing it. SAL_DEFAULT
// has to run before the cards, because it replaces the whole record, drivers and fields included.
void SAL_DEFAULT(Model& m) { m.sal = SAL_DEF{}; }

namespace {

// A salinity on a card [ppt]: salt cannot be negative.
void require_salinity(Model& m, CardStream& cs, std::string_view card, float v) {
  // Both limits are accepted, so 0 and 1000 pass. A NaN fails the comparisons and is refused too.
  if (v >= SalTraits::lowest && v <= SalTraits::highest) return;
  DIAG_PRINT_ERROR(m, "Invalid salinity on card " + std::string(card) + ": " + short_number(v), where(cs),
                   v > SalTraits::highest ? "  A salinity cannot be above 1000 ppt."
                                          : "  A salinity cannot be below 0 ppt.");
}

}  // namespace

void SALSTR_RESIZE(Model& m) { scalar::str_resize<SalTraits>(m); }

void SAL_BND_BLOCK(Model& m, CardStream& cs) {
  auto& sal = m.sal;
  // Taken before the loop moves the stream on, so an unknown card is reported with the line where
  // its block began.
  const int first = cs.line_number();
  SALSTR_RESIZE(m);
  sal.salblockwhere.push_back(where(cs));
  const std::size_t d = sal.sal_str.size() - 1;
  // Comment lines count towards the ten. A block without an end card is left after the tenth
  // without a message.
  for (int n = 0; n < kBlockLines; ++n) {
    std::string w;
    if (!cs.next_card(w)) break;
    if (is_comment(w)) continue;
    if (card_is(w, {"SALINITY_CURVE"})) {
      CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, sal.sal_str[d].curvefile, sal.sal_str[d].curvepath, 1);
    } else if (card_is(w, {"SALINITY_CONSTANT"})) {
      card_read_required(m, cs, sal.sal_str[d].val);
      require_salinity(m, cs, w, sal.sal_str[d].val);
    } else if (card_is(w, {"SALINITY_BOUNDARY_END", "SALT_BOUNDARY_END", "END"})) {
      break;
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, w, "SALINITY_BOUNDARY_BEGIN", first);
    }
  }
}

// Only kind is reset: value, file and path keep what the caller passed unless their card appears.
// The later card decides kind, so a curve followed by a constant gives 1 with file and path still
// filled. Unknown words are skipped silently.
void SAL_BLOCK(Model& m, CardStream& cs, int& kind, float& value, std::string& file, std::string& path) {
  kind = 0;
  for (int n = 0; n < kBlockLines; ++n) {
    std::string w;
    if (!cs.next_card(w)) break;
    if (is_comment(w)) continue;
    if (card_is(w, {"SALINITY_CURVE"})) {
      CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, file, path, 1);
      kind = 2;
    } else if (card_is(w, {"SALINITY_CONSTANT"})) {
      card_read_required(m, cs, value);
      require_salinity(m, cs, w, value);
      kind = 1;
    } else if (card_is(w, {"SALINITY_END", "SALT_END", "SAL_END", "END"})) {
      break;
    }
  }
}

bool SAL_CARDS(Model& m, CardStream& cs, std::string_view card) {
  auto& sal = m.sal;
  int ierr = 0;
  if (card_is(card, {"WATER_SALINITY"})) {
    CARD_SCALAR(m, cs, "ppt", "ppt", sal.salic, ierr);
    require_salinity(m, cs, card, sal.salic);
    // The constant is shared with SALINITY_IC, but only this card sets watersalt: WATER_SALINITY
    // 30 followed by SALINITY_IC 20 leaves salic 20 and watersalt 30. salicopt is untouched, so a
    // dataset or scatter set chosen earlier stays in force.
    m.flow.watersalt = sal.salic;
  } else if (card_is(card, {"SALINITY_SCHMIDT_NUMBER"})) {
    card_read_required(m, cs, sal.schmidtsal);
    // The negated test also catches a NaN. Zero must not pass, because the assembly scales the
    // diffusion by 1 / schmidtsal.
    if (!(sal.schmidtsal > 0.0f)) {
      DIAG_PRINT_ERROR(m, "The salinity Schmidt number must be positive: " + fmt_f_widening(sal.schmidtsal, 0, 3),
                       where(cs), "  The diffusivity is the eddy viscosity divided by it.");
    }
  } else if (card_is(card, {"SALT_OUT_TIMES_LIST"})) {
    m.out.outgrp[kGrpSalt].tlistno = out_time_list_number(m, cs, card);
  } else if (card_is(card, {"CALC_SALINITY"})) {
    CARD_BOOLEAN(m, cs, sal.saltrans, ierr);
  } else if (card_is(card, {"SALINITY_MAX_ITERATIONS", "SALINITY_MAX_ITER"})) {
    card_read_required(m, cs, sal.maxitsal);
    if (sal.maxitsal < 0) {
      DIAG_PRINT_WARNING(m, "Negative salinity iteration count: " + std::to_string(sal.maxitsal), where(cs),
                         "  No salinity solve will run: the field keeps its start-of-step values.");
    }
  } else if (card_is(card, {"SALINITY_IC_CONSTANT", "SALINITY_IC"})) {
    CARD_SCALAR(m, cs, "ppt", "ppt", sal.salic, ierr);
    require_salinity(m, cs, card, sal.salic);
    sal.salicopt = 1;
  } else if (card_is(card, {"SALINITY_IC_DATASET"})) {
    CARD_DATASET(m, cs, m.geo.grdfile, m.run.flowpath, sal.salicfile, sal.salicpath, 0);
    sal.salicopt = 2;
  } else if (card_is(card, {"SALINITY_IC_ASCII", "SALINITY_IC_SCATTERSET"})) {
    std::string f;
    card_read_required(m, cs, as_name(f));
    sal.salscatfile = cut200(f);
    sal.salicopt = 3;
  } else if (card_is(card, {"SALINITY_CELLSTRING"})) {
    // The first word is read only to reach the name behind it.
    std::string word, name;
    card_read_required(m, cs, as_name(word), as_name(name));
    sal.salstrname.push_back(cut200(name));
  } else if (card_is(card, {"SALINITY_BOUNDARY_BEGIN"})) {
    SAL_BND_BLOCK(m, cs);
  } else if (card_is(card, {"SALINITY_CALC_INTERVAL"})) {
    // The value is read and dropped; the card is accepted but changes no setting.
    float ignored = 0.0f;
    card_read_required(m, cs, ignored);
  } else {
    return false;
  }
  return true;
}

void SAL_PRINT(Model& m) { scalar::print<SalTraits>(m); }

}  // namespace zeb
