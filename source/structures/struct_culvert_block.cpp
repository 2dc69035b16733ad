// The culvert block (CULVERT_BEGIN ... CULVERT_END): NUMBER_CULVERTS first,
// then the keywords in any order, each with one value (or one bay-sea pair)
// per culvert.  The block reads at most 20 lines, comments ('!', '#')
// included.  Loss coefficients are kept at 0 or above and the friction
// factors at 0.001 or above; RADIUS and WIDTH set each other, so the later of
// the two decides both.
#include <algorithm>
#include <set>
#include <string>

#include "core/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

using namespace struct_detail;

namespace {

// Reads a culvert block into the culvert table of m.structs and checks the result. NUMBER_CULVERTS
// sizes the arrays and fills in defaults; each later keyword overwrites one array or a bay-sea
// pair of arrays. The set of cards seen enforces that order and, once reading stops, shows which
// required cards are absent. check_culverts runs last, on the complete table.
constexpr int kCulvertLines = 20;
constexpr float kDegToRad = 0.017453292f;

// Sets ncv together with the array sizes, since loops over the culverts trust ncv as their bound.
// The active-cell ids in cv_cell are not sized here.
void allocate_culverts(STRUCT_DEF& s, int n) {
  s.ncv = n;
  s.cv.cv_cellfull.allocate(n, 2);
  for (auto* a : {&s.cv.cv_type, &s.cv.cv_flap}) a->allocate(n);
  for (auto* a : {&s.cv.cv_rad, &s.cv.cv_width, &s.cv.cv_height, &s.cv.cv_invbay, &s.cv.cv_invsea, &s.cv.cv_length, &s.cv.cv_entbay,
                  &s.cv.cv_exitbay, &s.cv.cv_entsea, &s.cv.cv_exitsea, &s.cv.cv_darcy, &s.cv.cv_mann, &s.cv.cv_q, &s.cv.cv_dqsea,
                  &s.cv.cv_dqbay, &s.cv.cv_vel, &s.cv.cv_angbay, &s.cv.cv_angsea})
    a->allocate(n);
}

}  // namespace

// Sizes the table only. The defaults for type, flap gate, friction and losses are set in
// CULVERT_BLOCK, so a caller of this function has to fill in those values itself.
void allocate_culvert_table(Model& m, int n) { allocate_culverts(m.structs, n); }

void CULVERT_BLOCK(Model& m, CardStream& cs) {
  auto& s = m.structs;
  const int first = cs.line_number();
  const std::string here = block_where(cs, "CULVERT_BEGIN", first);
  // The stored place text starts with two spaces; substr(1) drops one, so the message reads "First
  // defined by the CULVERT_BEGIN block at line ...".
  if (!s.cv_where.empty())
    input_error(m, "Culverts are defined twice", here, "  First defined by the" + s.cv_where.substr(1));
  s.cv_where = here;
  s.cv_card = false;
  const std::string kind = "Culverts";

  std::set<std::string> seen;
  std::string card;
  // The end card, the end of the input and the line limit all leave this loop for the same checks
  // below.
  for (int n = 0; n < kCulvertLines; ++n) {
    if (!cs.next_card(card)) break;
    if (!card.empty() && (card[0] == '!' || card[0] == '#')) continue;
    const std::string at = where(cs);
    // Zero until NUMBER_CULVERTS has been read. The helpers below take it by reference and serve
    // only the card of this pass.
    const int N = s.ncv;
    // Values alternate by culvert, not by side: for two culverts, "-1.0 -1.5 -2.0 -2.5" gives bay
    // -1.0 and -2.0, sea -1.5 and -2.5.
    auto pairs = [&](Array<float>& bay, Array<float>& sea, const char* msg) {
      ListReader r = values_reader(cs);
      for (int k = 1; k <= N; ++k)
        if (!(read_one(r, bay(k)) && read_one(r, sea(k)))) input_error(m, msg, at);
    };
    auto values = [&](Array<float>& a, const char* msg) {
      ListReader r = values_reader(cs);
      if (!read_values(r, a, 1, N)) input_error(m, msg, at);
    };
    auto words = [&](const char* msg, auto&& store) {
      ListReader r = values_reader(cs);
      for (int k = 1; k <= N; ++k) {
        std::string w;
        if (r.read(w, 37) != ReadStatus::ok) input_error(m, msg, at);
        store(k, w);
      }
    };
    if (card == "CULVERT_END" || card == "END") break;
    if (card == "NUMBER_CULVERTS") {
      // A second count would resize the arrays under values already read, while their cards still
      // counted as seen. Other keywords may repeat, and the last one wins.
      if (seen.count(card)) input_error(m, kind + ": card NUMBER_CULVERTS is given twice", at);
      ListReader r = values_reader(cs);
      int nn = 0;
      if (!read_one(r, nn)) input_error(m, "Must specify the number of culverts", at);
      // Must come before the allocation, so that an absurd count stops here. Zero is accepted and
      // leaves an empty table.
      check_count(m, cs, nn, 1, "The number of culverts");
      allocate_culverts(s, nn);
      // Only optional cards get a default. The arrays of the required cards stay unset here, which
      // is why their absence is an error after the loop.
      for (int k = 1; k <= nn; ++k) {
        s.cv.cv_type(k) = 2;
        s.cv.cv_flap(k) = 0;
        s.cv.cv_darcy(k) = 0.04f;
        s.cv.cv_mann(k) = 0.02f;
        s.cv.cv_entbay(k) = s.cv.cv_exitbay(k) = s.cv.cv_entsea(k) = s.cv.cv_exitsea(k) = 0.5f;
      }
      seen.insert(card);
      continue;
    }
    static const std::set<std::string> keywords = {
        "CELLS",  "TYPE",   "FLAP_GATE",          "RADIUS",         "WIDTH",
        "HEIGHT", "LENGTH", "DARCY_FRICTION_FACTOR", "MANNINGS_COEFFICIENT", "INVERT_ELEVATIONS",
        "ENTRY_HEAD_LOSSES", "EXIT_HEAD_LOSSES", "OUTFLOW_ANGLES"};
    // Tested before the order rule, so a misspelt card ahead of NUMBER_CULVERTS is reported as
    // unknown and not as out of order.
    if (!keywords.count(card)) {
      unknown_card(m, cs, card, "CULVERT_BEGIN", first);
      continue;
    }
    if (!seen.count("NUMBER_CULVERTS"))
      input_error(m, kind + ": card " + card + " comes before NUMBER_CULVERTS, which sizes its values", at);
    if (card == "CELLS") {
      ListReader r = values_reader(cs);
      for (int k = 1; k <= N; ++k)
        if (!(read_one(r, s.cv.cv_cellfull(k, 1)) && read_one(r, s.cv.cv_cellfull(k, 2))))
          input_error(m, "Must specify bay and sea side cell IDs for each culvert", at);
    } else if (card == "TYPE") {
      // Only the start of the word counts: CIR and CIRCULAR both give 1, and any other word gives
      // 2, a box.
      words("Must specify a BOX or CIR type for each culvert",
            [&](int k, const std::string& w) { s.cv.cv_type(k) = w.rfind("CIR", 0) == 0 ? 1 : 2; });
    } else if (card == "FLAP_GATE") {
      // OFF does not begin with ON, so it gives 0, as does any word other than one starting with
      // ON.
      words("Must specify Flap Gate ON or OFF value for each culvert",
            [&](int k, const std::string& w) { s.cv.cv_flap(k) = w.rfind("ON", 0) == 0 ? 1 : 0; });
    } else if (card == "RADIUS") {
      values(s.cv.cv_rad, "Must specify a radius value for each culvert");
      // RADIUS 0.6 sets the width to 1.2; a later WIDTH 1.0 would bring the radius back to 0.5.
      // Changing one without the other would leave the table contradicting itself.
      for (int k = 1; k <= N; ++k) s.cv.cv_width(k) = 2.0f * s.cv.cv_rad(k);
    } else if (card == "WIDTH") {
      values(s.cv.cv_width, "Must specify a width value for each culvert");
      for (int k = 1; k <= N; ++k) s.cv.cv_rad(k) = 0.5f * s.cv.cv_width(k);
    } else if (card == "HEIGHT") {
      values(s.cv.cv_height, "Must specify a height value for each culvert");
    } else if (card == "LENGTH") {
      values(s.cv.cv_length, "Must specify a length value for each culvert");
    } else if (card == "DARCY_FRICTION_FACTOR") {
      values(s.cv.cv_darcy, "Must specify a Darcy friction value for each culvert");
      // A 0 in the file becomes 0.001 and so passes the greater-than-0 test in check_culverts.
      for (int k = 1; k <= N; ++k) s.cv.cv_darcy(k) = std::max(s.cv.cv_darcy(k), 0.001f);
    } else if (card == "MANNINGS_COEFFICIENT") {
      values(s.cv.cv_mann, "Must specify a Mannings coefficient value for each culvert");
      for (int k = 1; k <= N; ++k) s.cv.cv_mann(k) = std::max(s.cv.cv_mann(k), 0.001f);
    } else if (card == "INVERT_ELEVATIONS") {
      pairs(s.cv.cv_invbay, s.cv.cv_invsea, "Must specify a Bay and Sea side invert elevation value for each culvert");
    } else if (card == "ENTRY_HEAD_LOSSES") {
      pairs(s.cv.cv_entbay, s.cv.cv_entsea, "Must specify a Bay and Sea side entry head loss value for each culvert");
      for (int k = 1; k <= N; ++k) {
        s.cv.cv_entbay(k) = std::max(s.cv.cv_entbay(k), 0.0f);
        s.cv.cv_entsea(k) = std::max(s.cv.cv_entsea(k), 0.0f);
      }
    } else if (card == "EXIT_HEAD_LOSSES") {
      pairs(s.cv.cv_exitbay, s.cv.cv_exitsea, "Must specify a Bay and Sea side exit head loss value for each culvert");
      for (int k = 1; k <= N; ++k) {
        s.cv.cv_exitbay(k) = std::max(s.cv.cv_exitbay(k), 0.0f);
        s.cv.cv_exitsea(k) = std::max(s.cv.cv_exitsea(k), 0.0f);
      }
    } else if (card == "OUTFLOW_ANGLES") {
      pairs(s.cv.cv_angbay, s.cv.cv_angsea, "Must specify Bay and Sea outflow angle values for each culvert");
      for (int k = 1; k <= N; ++k) {
        // The file gives degrees: 90 becomes about 1.571 and 270 about 4.712. STRUCT_UV adds a jet
        // only for angles from 0 to 2 pi.
        s.cv.cv_angbay(k) *= kDegToRad;
        s.cv.cv_angsea(k) *= kDegToRad;
      }
    }
    // RADIUS is noted as WIDTH, so either card satisfies the requirement below.
    seen.insert(card == "RADIUS" ? "WIDTH" : card);
  }

  if (s.ncv > 0) {
    // These cards have no default. The message points to the block as a whole, because an absent
    // card has no line of its own.
    for (const char* c : {"CELLS", "WIDTH", "HEIGHT", "LENGTH", "INVERT_ELEVATIONS", "OUTFLOW_ANGLES"}) {
      if (seen.count(c)) continue;
      const std::string name = std::string(c) == "WIDTH" ? "WIDTH (or RADIUS)" : c;
      input_error(m, kind + ": card " + name + " is missing", here);
    }
  }
  // Kept after the search for absent cards, so that it does not judge entries that were never
  // read.
  check_culverts(m, here);
}

}  // namespace zeb
