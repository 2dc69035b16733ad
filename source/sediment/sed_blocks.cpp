// Size-class and bed-layer records: the two growable arrays that hold them
// and the readers of their card blocks.
//
// A block reads the lines after its first card, up to its end card: at most
// 10 lines of a size-class block and 30 of a bed-layer block (comments and
// invalid cards count; blank lines do not).  At the limit the block ends and
// the lines left go back to the main card loop.  Inside a block "!" and "#"
// begin a comment; a "*" line is an invalid card.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/card_stream.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "input/card_parsers.h"
#include "sediment/sed_card_values.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace sedcards;

void SEDCLASS_RESIZE(Model& m) {
  auto& sed = m.sed;
  sed.sedclass.resize(static_cast<std::size_t>(std::max(sed.nsed, 0)));
}

void BEDLAY_RESIZE(Model& m) {
  auto& sed = m.sed;
  if (sed.nlay == 0) sed.nlay = 1;
  sed.bedlay.resize(static_cast<std::size_t>(std::max(sed.nlay, 0)));
}

namespace {

constexpr int kClassBlockLines = 10;
constexpr int kLayerBlockLines = 30;

bool is_comment(const std::string& w) { return !w.empty() && (w[0] == '!' || w[0] == '#'); }

// Reads up to `limit` lines, handing each card to `key`; ends at an end card,
// the limit or the end of the file.
template <class Key>
void read_block(CardStream& cs, int limit, std::initializer_list<std::string_view> ends, Key key) {
  for (int n = 0; n < limit; ++n) {
    std::string card;
    if (!cs.next_card(card)) break;
    if (is_comment(card)) continue;
    if (card_is(card, ends)) break;
    key(card);
  }
}

// The word after the card name, blank when the line has none.
std::string second_item(CardStream& cs) {
  ListReader r = card_line_reader(cs);
  std::string name, w;
  r(name, w);
  return w.substr(0, std::min<std::size_t>(w.size(), CardStream::kCardNameLength));
}

// Sorts the classes by characteristic diameter: each position takes the
// first smallest of the classes from it on, by a swap, so classes of equal
// diameter may change order.  Class numbers are positions in this order.
void sort_classes(std::vector<SED_CLASS>& c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t k = i;
    for (std::size_t j = i + 1; j < n; ++j)
      if (c[j].dchar < c[k].dchar) k = j;
    if (k != i) std::swap(c[i], c[k]);
  }
}

void class_card(Model& m, CardStream& cs, const std::string& card, SED_CLASS& c, int first) {
  if (card_is(card, {"NAME"})) {
    std::string name;
    card_read_required(m, cs, name);
    c.name = name.substr(0, std::min<std::size_t>(name.size(), 100));
  } else if (card_is(card, {"DIAMETER", "CHARACTERISTIC_DIAMETER"})) {
    c.dchar = read_scalar(m, cs, "mm", "mm");
    require_diameter(m, cs, card, c.dchar, "The diameter");
    c.idiam = 1;
  } else if (card_is(card, {"DIAMETER_LIMITS", "DIAMETER_BOUNDS"})) {
    float lo = 0.0f, hi = 0.0f;
    card_read_required(m, cs, lo, hi);
    require_diameter(m, cs, card, lo, "A limit diameter");
    require_diameter(m, cs, card, hi, "A limit diameter");
    c.dlow = lo;
    c.dhigh = hi;
    c.idiam = 2;
  } else if (card_is(card, {"COREY_SHAPE_FACTOR", "SHAPE_FACTOR", "SHAPE"})) {
    c.corey = read_real(m, cs);
    c.corey_given = true;
  } else if (card_is(card, {"FALL_VELOCITY"})) {
    const std::string w = second_item(cs);
    if (same_start(w, "SO", 2)) {
      c.ifall = 2;
    } else if (same_start(w, "WU", 2)) {
      c.ifall = 3;
    } else if (rtrim(w).empty()) {
      if (c.ifall == 1) DIAG_PRINT_ERROR(m, "No Fall Velocity specified for \"User Defined\" formula", sed_card_where(cs));
    } else {
      c.wsuser = read_scalar(m, cs, "m/s", "m/s");
      require_positive(m, cs, card, c.wsuser, "The fall velocity");
      c.ifall = 1;
    }
  } else if (card_is(card, {"FALL_VELOCITY_FORMULA"})) {
    const std::string w = read_word(m, cs);
    if (same_start(w, "SO", 2)) {
      c.ifall = 2;
    } else if (same_start(w, "WU", 2)) {
      c.ifall = 3;
    } else if (same_start(w, "MA", 2)) {
      c.ifall = 1;
    } else {
      DIAG_PRINT_WARNING(m, "Invalid Sediment Fall Velocity Formula", "  Using SOULSBY");
      c.ifall = 2;
    }
  } else if (card_is(card, {"SHIELDS_PARAMETER", "SHIELDS", "CRITICAL_SHIELDS", "CRITICAL_SHIELDS_PARAMETER"})) {
    c.shieldscr = read_real(m, cs);
    c.icrit = 1;
  } else if (card_is(card, {"CRITICAL_SHEAR_FORMULA", "CRITICAL_STRESS_FORMULA"})) {
    const std::string w = read_word(m, cs);
    if (same_start(w, "SO", 2)) {
      c.icrit = 3;
    } else if (same_start(w, "WU", 2)) {
      c.icrit = 4;
    } else {
      DIAG_PRINT_WARNING(m, "Invalid Sediment Critical Shear Stress Formula", "  Using SOULSBY");
      c.icrit = 3;
    }
  } else if (card_is(card, {"CRITICAL_SHEAR_STRESS", "CRITICAL_STRESS", "CRITICAL_SHEAR"})) {
    const std::string w = second_item(cs);
    if (same_start(w, "SO", 2)) {
      c.icrit = 3;
    } else if (same_start(w, "WU", 2)) {
      c.icrit = 4;
    } else {
      c.taucrit = read_scalar(m, cs, "Pa", "Pa");
      c.icrit = 2;
    }
  } else {
    ADDUNKNOWNCARD2LIST(m, cs, card, "SEDIMENT_SIZE_CLASS_BEGIN", first);
  }
}

}  // namespace

void SEDCLASS_BLOCK(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  if (sed.nsed >= kSedMaxClasses)
    sed_card_error(m, cs, "SEDIMENT_SIZE_CLASS_BEGIN",
                   "At most " + std::to_string(kSedMaxClasses) + " size classes can be used.");
  sed.nsed += 1;
  SEDCLASS_RESIZE(m);
  const std::size_t k = static_cast<std::size_t>(sed.nsed - 1);
  const int first = cs.line_number();
  read_block(cs, kClassBlockLines, {"SEDIMENT_SIZE_CLASS_END", "END"},
             [&](const std::string& card) { class_card(m, cs, card, sed.sedclass[k], first); });
  if (sed.sedclass[k].dchar < 0.0f)
    DIAG_PRINT_ERROR(m, "No characteristic grain size specified for sediment size class", sed_card_where(cs));
  if (sed.nsed >= 2) sort_classes(sed.sedclass);
}

namespace {

// A fractions card of a layer block: exactly nsed fractions, none below 0,
// normalised to add up to 1 (a sum other than 1 is logged).  A second card
// replaces the first.
void layer_fractions(Model& m, CardStream& cs, const std::string& card, BED_LAYER& l, int L) {
  auto& sed = m.sed;
  const int n = read_int(m, cs);
  if (n < 1) sed_card_error(m, cs, card, "The count must be at least 1; it is " + std::to_string(n) + ".");
  if (n != sed.nsed)
    DIAG_PRINT_ERROR(m, "Number of sediment classes is defined incorrectly", "Check card: SEDIMENT_SIZE_CLASS_DIAMETER",
                     sed_card_where(cs));
  ListReader r = card_line_reader(cs);
  std::string name;
  int count = 0;
  r(name, count);
  std::vector<float> f(static_cast<std::size_t>(n), 0.0f);
  for (auto& v : f)
    if (r.read(v) != ReadStatus::ok)
      DIAG_PRINT_ERROR(m, "Could not read sediment size class fractions ", " " + std::string(" for bed layer ") + fmt_i(L, 12),
                       sed_card_where(cs));
  const float sum = check_fractions(m, cs, card, f, "block BED_LAYER_BEGIN of bed layer " + std::to_string(L));
  for (auto& v : f) v /= sum;
  l.frac = std::move(f);
  l.icomp = 4;
}

// Dpp_DATASET in a layer block: the dataset of percentile pp for this layer.
void layer_percentile(Model& m, CardStream& cs, const std::string& card, BED_LAYER& l) {
  const std::string_view t = std::string_view(card).substr(1, 2);
  const bool digits = std::isdigit(static_cast<unsigned char>(t[0])) && std::isdigit(static_cast<unsigned char>(t[1]));
  const int k = digits ? sed_percentile_slot(m, (t[0] - '0') * 10 + (t[1] - '0')) : 0;
  if (k == 0)
    sed_card_error(m, cs, card, "Characters 2 and 3 of the card name must be one of the percentiles "
                                "05 10 16 20 30 35 40 50 65 75 84 90 95.");
  std::string file, path;
  CARD_DATASET(m, cs, "", m.run.flowpath, file, path, 1);
  if (rtrim(file).empty() || rtrim(path).empty()) return;
  auto& slot = l.dper[static_cast<std::size_t>(k - 1)];
  slot.file = file;
  slot.path = path;
  slot.isset = path != "Datasets/";
}

}  // namespace

void BEDLAY_BLOCK(Model& m, CardStream& cs) {
  auto& sed = m.sed;
  const int first = cs.line_number();
  if (sed.nbedlayin >= kSedMaxLayers)
    sed_card_error(m, cs, "BED_LAYER_BEGIN", "At most " + std::to_string(kSedMaxLayers) + " bed layers can be used.");
  sed.nbedlayin += 1;
  int L = sed.nbedlayin;
  // The records reach layer L; a card that set nlay alone (a single fall
  // velocity) may have left them short of nlay.
  auto reach = [&] {
    if (sed.nlay < L) {
      sed.nlay = L;
      BEDLAY_RESIZE(m);
    } else if (static_cast<int>(sed.bedlay.size()) < L) {
      BEDLAY_RESIZE(m);
    }
  };
  reach();
  read_block(cs, kLayerBlockLines, {"BED_LAYER_END", "END"}, [&](const std::string& card) {
    auto layer = [&]() -> BED_LAYER& { return sed.bedlay[static_cast<std::size_t>(L - 1)]; };
    if (card_is(card, {"BED_LAYER_NUMBER", "LAYER_NUMBER", "BED_LAYER_ID", "LAYER", "LAYER_ID"})) {
      const int n = read_int(m, cs);
      if (n < 1 || n > kSedMaxLayers)
        sed_card_error(m, cs, card, "A layer number must be 1 to " + std::to_string(kSedMaxLayers) + "; it is " +
                                        std::to_string(n) + ".");
      L = n;
      reach();
    } else if (card_is(card, {"INITIAL_THICKNESS_VALUE", "INITIAL_THICKNESS", "THICKNESS_VALUE", "THICKNESS",
                              "THICKNESS_CONSTANT"})) {
      layer().thick = read_scalar(m, cs, "m", "m");
      layer().ithick = 1;
    } else if (card_is(card, {"INITIAL_THICKNESS_DATASET", "THICKNESS_DATASET"})) {
      CARD_DATASET(m, cs, "", m.run.flowpath, layer().thickfile, layer().thickpath, 1);
      layer().ithick = 3;
    } else if (card_is(card, {"BED_COMPOSITION_INPUT", "COMPOSITION_INPUT", "COMPOSITION"})) {
      const std::string w = read_word(m, cs);
      for (int k = 1; k <= 6; ++k)
        if (same_start(w, kCompNames[static_cast<std::size_t>(k)], 3)) {
          layer().icomp = k;
          break;
        }
    } else if (card_is(card, {"SEDIMENT_STANDARD_DEVIATION", "GEOMETRIC_STANDARD_DEVIATION", "GEO_STD_DEV",
                              "STANDARD_DEVIATION", "SIGMA"})) {
      layer().sigma = std::clamp(read_scalar(m, cs, "mm", "mm"), 1.1f, 10.0f);
    } else if (card_is(card, {"SEDIMENT_SIZE_CLASS_FRACTIONS", "SIZE_CLASS_FRACTIONS", "FRACTIONS"})) {
      layer_fractions(m, cs, card, layer(), L);
    } else if (card_is(card, {"FRACTIONS_DATASET", "SEDIMENT_FRACTIONS_DATASET"})) {
      CARD_DATASET(m, cs, "", m.run.flowpath, layer().fracfile, layer().fracpath, 1);
      layer().icomp = 5;
    } else if (sed_is_percentile_card(card)) {
      layer_percentile(m, cs, card, layer());
    } else {
      ADDUNKNOWNCARD2LIST(m, cs, card, "BED_LAYER_BEGIN", first);
    }
  });
  auto& l = sed.bedlay[static_cast<std::size_t>(L - 1)];
  if (l.defined && L > 1)
    DIAG_PRINT_ERROR(m, "Problem specify sediment bed layers", " Bed layer " + fmt_i(L, 12) + " already specified",
                     sed_card_where(cs));
  l.defined = true;
}

}  // namespace zeb
